#pragma once
// The journal window of the cashier: the cash journal, the bank journal or the bank statement of
// one account over a date range, with the prior balance, running balances, a total after each day
// and the totals row; lines are added and changed through the line editor, deleted through the
// server, and the voucher behind a line opened. In opening-items mode it is a modal window over
// the outstanding items of the start (period 0).
#include "shell/BaseQueryForm.h"
#include "shell/CashierConditions.h"
#include "shell/SqlAccess.h"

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
    // The rows the grid takes its texts from, as far as they are read; empty before the first
    // fill and after a read broken off.
    std::shared_ptr<TDailyAccountRows> Rows;
    // The lines of the first packet (a screen and more) and of each one after it.
    int FirstPacketRows = kFirstPacketRows;
    int RowsPerPacket = kRowsPerPacket;

    void SetJournalCaptions();
    void SetupJournalGrid();
    void InitJournalCondition();
    bool AskJournalCondition();
    // Loads the prior balance and the lines into the grid: the first screen is painted from the
    // first packet, and each packet after it adds its rows below. False (and a message) when the
    // server could not be reached or refused, and then the grid is left as it was; a read that
    // breaks off after the first packet takes away what was shown and says so.
    bool LoadJournalList();
    void ReloadJournal();

    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void tbBillModeClick();
    void tbQueryClick();
    void MainGridDblClick() override;

private:
    int CurrentLineId() const;
    // The prior balance; the list's query run, its rows not read yet. Raises when refused.
    double RunJournalQuery();
    void ShowJournalRows(bool first);
};

// The entry function: the journal of the kind (0 cash journal, 1 bank journal, 2 bank statement);
// in opening-items mode the modal window over the account's opening items.
void OpenCashJournal(int module, int kind, const QString& accountId, bool openingItems);
