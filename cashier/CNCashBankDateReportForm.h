#pragma once
// The daily fund report ("现金、银行经营日报表"): for a range of cash and bank accounts and levels at
// a date, each account's opening, the day's debit and credit with their numbers of lines, the
// current balance, and a totals row of the leaf accounts.
#include "cashier/SCNCashDateReportForm.h"
#include "shell/BaseQueryForm.h"

#include <memory>

class TClientDataSet;

class TCNCashBankDateReportForm : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TCNCashBankDateReportForm(int module, QWidget* owner = nullptr);
    ~TCNCashBankDateReportForm() override;

    QAction *tbQuery, *tbExit;
    std::unique_ptr<TClientDataSet> QueryExDataSet;

    int ModuleNumber = 0;
    TCNCashBankDate Conditions;

    void SetupGrid();
    // Loads the report of the conditions; a refusal or a failed read leaves the grid as it was
    // after the message.
    void LoadReport();
    // Asks for the conditions again from the defaults and reloads when they are confirmed.
    void tbQueryClick();
};

void ShowCashBankDateReport(int module);
