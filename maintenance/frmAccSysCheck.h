#pragma once
// Another operator takes over the running program: he picks his name and types his password,
// which the server checks; his rights come from his user groups.
#include "shell/BaseEditForm.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class TClientDataSet;

class TfrmAccSysCheck : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAccSysCheck(QWidget* owner = nullptr);
    ~TfrmAccSysCheck() override;

    QComboBox* cbUserName;
    QLineEdit* edtPassword;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    std::unique_ptr<TClientDataSet> dstLoginUser;
    int WrongPasswords = 0;

    void PrepareOperatorChoice();
    void btnOkClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// True when a new operator is logged in.
bool ShowOperatorLogin();
