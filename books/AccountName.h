#pragma once
// The name of a new saved book condition or summary option set.
#include "shell/BaseEditForm.h"

class QLineEdit;
class QPushButton;

class TFrm_AccountName : public TfrmBaseEditForm {
    Q_OBJECT
public:
    // Kind "0" names a book condition, "1" a summary option set.
    TFrm_AccountName(const QString& kind, QWidget* owner = nullptr);

    QLineEdit* Edit_Name;
    QPushButton *Butt_Yes, *Butt_No;

    QString Name;  // the name confirmed, or empty after "取消(&X)"
    bool Answered = false;

private:
    void Butt_YesClick();
    bool eventFilter(QObject* watched, QEvent* event) override;
    const QString Kind;
};

// Shows the dialog; name becomes the name given, empty when cancelled, and stays as it was when
// the window is closed by its title bar.
void NewMyBookName(const QString& kind, QString& name);
