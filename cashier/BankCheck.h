#pragma once
// The bank reconciliation ("银行对账"): the bank journal of one account above its bank statement;
// lines are paired by hand (double-click, then "手工对账") or by rules ("自动对账"), the run saved
// or dropped, and reconciled lines released by a range of check dates. The run's marks stay with
// this connection on the server until it is saved.
#include "cashier/core/BankAutoCheck.h"
#include "setup/SubjectSelect.h"
#include "shell/BaseQueryForm.h"

#include <memory>

class QAction;
class QCheckBox;
class QDateEdit;
class QProgressBar;
class TClientDataSet;
class TExEdit;

class TfrmBankCheck : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmBankCheck(int module, QWidget* owner = nullptr);
    ~TfrmBankCheck() override;

    TStringExGrid* CheckGrid;
    TExEdit* edtSubject;
    QDateEdit* dtpCheckDate;
    QCheckBox* chkHaveChecked;
    QProgressBar* pbCheck;
    QAction *tbDel, *tbBalance, *tbCheck, *tbQuery, *tbSave, *tbExit;
    std::unique_ptr<TClientDataSet> dstBankDaily, dstBankCheck;

    int ModuleNumber = 0;
    QString RangeStart, RangeEnd;
    bool Changed = false;
    bool Balanced = false;
    TSubjectList Subject;
    TAutoCheckRules Rules;
    double JournalDebit = 0, JournalCredit = 0, StatementDebit = 0, StatementCredit = 0;

    // Opening: the default account, the drop of a run left behind, the check date, the grids.
    void Prepare();
    // Loads and fills both grids; false after the message when a side could not be read.
    bool LoadGrids();
    void SumMarkedRows(const QString& mark);
    bool SumsAgree() const;
    void ToggleRow(TStringExGrid& grid, int side);
    void tbBalanceClick();
    void tbCheckClick();
    void RunAutoCheck();
    void tbQueryClick();
    void tbSaveClick();
    // The save of a balanced, changed run; false after the message when it failed.
    bool SaveRun();
    void tbDelClick() override;
    void chkHaveCheckedClick();
    void edtSubjectButtonClick();
    void MainGridDblClick() override;
    void MainGridMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int) override;
    // The check date as "YYYY-MM-DD".
    QString CheckDateText() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillGrid(TStringExGrid& grid, TClientDataSet& lines);
    void RecolourMarkedRows(TStringExGrid& grid);
    void SetMark(TStringExGrid& grid, int row, const QString& mark, bool withCheckDate);
};

void ShowBankCheck(int module);
