#pragma once
// The journal window of the cashier: the cash journal, the bank journal or the bank statement of
// one account over a date range, with the prior balance, running balances, a total after each day
// and the totals row; lines are added and changed through the line editor, deleted through the
// server, and the voucher behind a line opened. In opening-items mode it is a modal window over
// the outstanding items of the start (period 0).
#include "shell/BaseQueryForm.h"
#include "shell/CashierConditions.h"

#include <memory>

class QAction;
class QLabel;
class TDailyAccountRows;
class TQueryDataSet;

class TfrmDailyAccount : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    TfrmDailyAccount(int module, int kind, bool openingItems, QWidget* owner = nullptr);
    ~TfrmDailyAccount() override;

    QLabel *labSubjectName, *labSubject, *labTotalName, *labPriorTotal;
    QAction *tbAdd, *tbEdit, *tbDel, *tbBillMode, *tbQuery, *tbExit;
    std::unique_ptr<TQueryDataSet> qdsDailyAccountList;

    int ModuleNumber = 0;
    const int Kind;
    const bool OpeningItems;
    TDailyQueryCond Conditions;
    double PriorBalance = 0;
    double TotalDebit = 0, TotalCredit = 0;
    double OpeningBalance = 0;
    int TotalsRow = 0;
    // The rows the grid takes its texts from; empty before the first fill.
    std::shared_ptr<const TDailyAccountRows> Rows;

    void SetJournalCaptions();
    void SetupJournalGrid();
    void InitJournalCondition();
    bool AskJournalCondition();
    // Loads the prior balance and the lines; false (and a message) when the server could not be
    // reached or refused, and then the grid is left as it was.
    bool LoadJournalList();
    void FillJournalGrid();
    // Loads and fills; the grid stays as it was when loading failed.
    void ReloadJournal();

    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void tbBillModeClick();
    void tbQueryClick();
    void MainGridDblClick() override;

private:
    int CurrentLineId() const;
};

// The entry function: the journal of the kind (0 cash journal, 1 bank journal, 2 bank statement);
// in opening-items mode the modal window over the account's opening items.
void OpenCashJournal(int module, int kind, const QString& accountId, bool openingItems);
