#pragma once
// The condition dialog of the daily fund report ("出纳-现金银行日报表查询条件选择"): a range of
// account codes, a range of account levels and the report date.
#include "shell/BaseEditForm.h"
#include "shell/CashierConditions.h"

#include <memory>

class QDateEdit;
class QPushButton;
class QSpinBox;
class TClientDataSet;
class TExEdit;
class TStringExGrid;


class TSCNCashDateReportForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TSCNCashDateReportForm(QWidget* owner = nullptr);
    ~TSCNCashDateReportForm() override;

    QDateEdit* Cur_DateEdit;
    TExEdit *StartAtype_Edit, *EndAtype_Edit;
    QSpinBox *StartClass_Edit, *EndClass_Edit;
    QPushButton *OkAction, *CloseAction;
    TStringExGrid* Main_Grid;
    std::unique_ptr<TClientDataSet> QueryExDataSet;

    // Reads the server's cash and bank accounts into the hidden account grid; false after the
    // message when they cannot be read.
    bool LoadAccounts();
    void OkActionExecute();
    // The picker over the hidden account grid; the chosen account's code goes into the box.
    void ChooseAccount(TExEdit& box);
    TCNCashBankDate Conditions() const;
};

// True when confirmed; conditions then hold the dialog's values, the levels the dialog's plus 1
// (a first-level account is 2). Every call starts from the defaults.
bool SelectCashBankDateCondition(TCNCashBankDate& conditions);
