#pragma once
// The bank openings ("银行存款期初录入") of one bank account: the journal's and the statement's
// opening balances, each adjusted by the other side's outstanding opening items, which the
// journal window's opening-items mode keeps; only shown once the cashier books are enabled.
#include "setup/SubjectSelect.h"
#include "shell/BaseEditForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TExEdit;

class TfrmIniBankAdjust : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmIniBankAdjust(QWidget* owner = nullptr);

    TExEdit* edtSubject;
    QLabel* labPrompt;
    QLineEdit *edtBankTotal00, *edtCheckTotal00, *edtBankIn, *edtBankOut, *edtCoIn, *edtCoOut;
    QLineEdit *edtBankAdjustTotal, *edtCheckAdjustTotal;
    QPushButton *btnCoNotIn, *btnBankNotIn, *btnOk, *btnCancel;

    bool Changed = false;
    double BankTotal = 0, CheckTotal = 0;
    double BankIn = 0, BankOut = 0, CoIn = 0, CoOut = 0;
    TSubjectList Subject;
    const bool BooksEnabled;

    void LoadBankAccount();
    // The four outstanding-item sums; false after the message when they could not be read.
    bool LoadAdjustments();
    void ShowFigures();
    void BalanceChanged(QLineEdit* box);
    bool SaveBalances();
    void btnOkClick();
    void OutstandingClick(int kind);
    void edtSubjectButtonClick();
    void done(int result) override;

private:
    bool Closing = false;
};

void ShowIniBankAdjust();
