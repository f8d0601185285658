#pragma once
// The password of one operator, typed for the operator window.
#include "shell/BaseEditForm.h"

class QLineEdit;
class QPushButton;

class TfrmAccInputPass : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAccInputPass(QWidget* owner = nullptr);

    QLineEdit* Edit1;  // the name, read only
    QLineEdit* Edit2;  // the password
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// True and the typed password, untrimmed, after "确定".
bool InputPassword(const QString& operatorName, QString& password);
