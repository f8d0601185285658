#pragma once
// The cashier-to-ledger check ("会计对账"): day by day over a date range, the journal of one cash or
// bank account against the ledger's lines on it, with the differences and the balances at the end
// of each day.
#include "shell/BaseQueryForm.h"
#include "shell/CashierConditions.h"

#include <memory>

class QAction;
class QLabel;
class TClientDataSet;
class TQueryDataSet;

class TfrmRPAndAccountCheck : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmRPAndAccountCheck(int module, QWidget* owner = nullptr);
    ~TfrmRPAndAccountCheck() override;

    QLabel *labSubject, *labDate;
    QAction *tbQuery, *tbExit;
    std::unique_ptr<TClientDataSet> dstRPCheck;
    std::unique_ptr<TQueryDataSet> Qdsdz;

    int ModuleNumber = 0;
    double JournalEndBalance = 0;
    double LedgerEndBalance = 0;
    TDailyQueryCond Conditions;

    void InitConditions();
    void SetupGrid();
    // Asks the conditions, then prepares and fills; nothing when the dialog is cancelled.
    void tbQueryClick();
    // The end balances and the day rows; false after the message when a call failed, and then
    // the grid stays as it was.
    bool PrepareCheck();
    void FillGrid();
};

void ShowRPAndAccountCheck(int module);
