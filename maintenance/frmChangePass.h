#pragma once
// The logged-in operator changes his own password; the server checks the old one.
#include "shell/BaseEditForm.h"

class QLineEdit;
class QPushButton;

class TfrmChangePass : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmChangePass(QWidget* owner = nullptr);

    QLineEdit *edtOldPWD, *edtNewPWD, *edtConfirm;
    QPushButton *btnOk, *btnCancel;

    void btnOkClick();

protected:
    void showEvent(QShowEvent* event) override;
};

// True when the password was changed.
bool ShowChangePass();
