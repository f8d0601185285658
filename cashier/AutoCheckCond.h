#pragma once
// The rules of the automatic reconciliation ("自动对账条件"); equal amounts always count.
#include "cashier/core/BankAutoCheck.h"
#include "shell/BaseEditForm.h"

class QCheckBox;
class QPushButton;

class TfrmAutoCheckCond : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TfrmAutoCheckCond(const TAutoCheckRules& rules, QWidget* owner = nullptr);

    QCheckBox *chkTotal, *chkDate, *chkType, *chkNo;
    QPushButton *btnOk, *btnCancel;

    TAutoCheckRules Rules() const;
};

// True, and the rules replaced, when the dialog is confirmed.
bool SelectAutoCheckRules(TAutoCheckRules& rules);
