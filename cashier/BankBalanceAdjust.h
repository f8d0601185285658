#pragma once
// The bank deposit balance reconciliation statement ("银行存款余额调节表") of one bank account at a
// cut-off date: the enterprise's and the bank's outstanding items side by side, the two adjusted
// balances in the last row, and whether they agree. The window changes no data.
#include "setup/SubjectSelect.h"
#include "shell/BaseQueryForm.h"

#include <memory>

class QDateEdit;
class TClientDataSet;
class TExEdit;

class TfrmBankBalanceAdjust : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmBankBalanceAdjust(int module, QWidget* owner = nullptr);
    ~TfrmBankBalanceAdjust() override;

    TExEdit* edtSubject;
    QDateEdit* dtpEndDate;
    QLabel *labEQ, *labNotEQ;
    QAction* tbExit;
    std::unique_ptr<TClientDataSet> dstBankBalance;

    int ModuleNumber = 0;
    TSubjectList Subjects;

    void SetupGrid();
    // The first bank leaf account and the default cut-off date, then the statement.
    void ChooseDefaults();
    // The statement of the chosen account at the cut-off; nothing before the cashier's start, and
    // when the server refuses the statement the last one stays on screen after the message.
    void ShowStatement();
    void edtSubjectButtonClick();
    void dtpEndDateExit();
    QString CashierStartDate() const;
    QString EndDateText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGrid();
};

void ShowBankBalanceAdjust(int module);
