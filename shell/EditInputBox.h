#pragma once
// The one-line input box.
#include "shell/BaseEditForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmEditInputBox : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmEditInputBox(QWidget* owner = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* ok_button;
    QPushButton* cancel_button;
    int Result = 0;  // 1 = confirmed

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Confirm();
};

// Mode 1 hides the cancel button, mode 2 shows it. Text receives what the box holds when it
// closes (also when not confirmed). 1 when confirmed, else 0.
int EditInputBox(int mode, const QString& caption, const QString& prompt, QString& text,
                 bool masked);
