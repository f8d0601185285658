#pragma once
// The trial balance of a range of periods: every account down to a level with its opening
// balance, the movement of the range and its closing balance on both sides, and the total of
// the top-level accounts. The server computes the figures (AAAABGN); the window shows them.
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class QLabel;
class TQueryDataSet;

class TBalanceTableForm : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TBalanceTableForm(QWidget* owner = nullptr);
    ~TBalanceTableForm() override;

    QLabel *Time_Edit, *Class_Edit;
    QAction *tbBalance, *tbDetail, *tbCompare, *tbQuery, *tbExit;
    // The AAAABGN rows, kept open while the window lives: grid row n shows record n.
    std::unique_ptr<TQueryDataSet> QueryExDataSet;

    int ModuleNumber = 0;
    int IncludeUnposted = 0;
    int FirstPeriod = 0, LastPeriod = 0;

    void SetupColumns();
    bool ExecTrialBalanceProc(int level, int includeUnposted, int showEmpty, int firstPeriod, int lastPeriod);
    void FillTrialBalance();
    void tbQueryClick();
    void tbDetailClick();
    void tbCompareClick();
    // Esc in the grid closes the window, as "退出" does.
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // Asks for the condition and, when confirmed, shows the trial balance it asks for; the first
    // query applies the saved column layout before it.
    bool QueryAndFill(bool firstQuery);

private:
    // The SelfID of the record behind the current row; empty for the total and empty rows.
    QString CurrentAccountId() const;
};

void ShowBalanceTable(int module);
