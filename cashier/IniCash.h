#pragma once
// The cash opening balance ("现金期初录入") of one cash account; only shown once the cashier
// books are enabled.
#include "setup/SubjectSelect.h"
#include "shell/BaseEditForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TExEdit;

class TfrmIniCash : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmIniCash(QWidget* owner = nullptr);

    TExEdit* edtSubject;
    QLabel* labPrompt;
    QLineEdit* edtBalance;
    QPushButton *btnOk, *btnCancel;

    bool Changed = false;
    const bool BooksEnabled;
    double Balance = 0;
    TSubjectList Subject;

    void LoadCashAccount();
    void edtBalanceExit();
    // True when saved, or when nothing is to be saved.
    bool SaveBalance();
    void btnOkClick();
    void edtSubjectButtonClick();
    void done(int result) override;

private:
    bool Closing = false;
};

void ShowIniCash();
