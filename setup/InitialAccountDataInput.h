#pragma once
// The list window of the chart's opening figures: the year-start balance, the year's movements
// before the books start, the opening balance and the year's profit-and-loss movement of every
// account, local and foreign, as the server keeps them. From it one account's figures are
// edited and the opening trial balance is shown.
#include "shell/BaseQueryForm.h"
#include "setup/InitialAccountDataShowInfo.h"

#include <QString>
#include <memory>
#include <vector>

class QAction;
class TQueryDataSet;

// One account of the loaded chart.
struct TBeginRecord {
    QString SelfID, CodeName, LongName, Direction, AuxFlags, CheckMtypeID, Waibiname, WaibiFlat;
    int NodeSum = 0, NodeIndex = 1;
    bool CheckWaiBi = false;
    // DEBITTTL00, LENDTTL00, DEBIT00, LEND00, DEBITLEND and the same five in foreign currency.
    double Figures[10] = {};

    bool IsDebit() const { return Direction.trimmed().toLower() == QLatin1String("d"); }
    // The opening balance in the account's direction; foreign = 5 for the foreign one.
    double Opening(int foreign = 0) const;
    // The opening balance less the year's movements before the books start.
    double YearStart(int foreign = 0) const;
};

// The trial balance of the opening figures over the leaf accounts; class ids are the five-digit
// roots of assets, equity, liabilities, cost and common accounts, in this order.
TBeginTotals BeginTrialBalance(const std::vector<TBeginRecord>& records, const QString (&classIds)[5]);

class TfrmInitialAccountDataInput : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmInitialAccountDataInput(QWidget* owner = nullptr);
    ~TfrmInitialAccountDataInput() override;

    QAction *tbEdit, *tbCheck, *tbCompare, *tbExit;
    int ModuleNumber = 0;
    std::unique_ptr<TQueryDataSet> QueryExDataSet;
    std::vector<TBeginRecord> Records;

    void SetBeginDataCols();
    bool QueryBeginData();
    void FillBeginDataGrid();
    void Start(int module);
    void EditAccountBeginData();
    void CheckBeginBalance();

    void tbEditClick() override;
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    void Reload();
};

void ShowInitialAccountDataInput(int module);
