#pragma once
// The start month of the cashier books ("设置出纳账启用月份"): the month with the ledger balances
// of the cash and bank accounts at its start; read-only once the cashier books are enabled.
#include "shell/BaseEditForm.h"

#include <memory>

class QComboBox;
class QPushButton;
class TClientDataSet;
class TStringExGrid;

class TfrmRPOpenMonth : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmRPOpenMonth(QWidget* owner = nullptr);
    ~TfrmRPOpenMonth() override;

    QComboBox* cbOpenMonth;
    TStringExGrid* MainGrid;
    QPushButton *btnOk, *btnCancel;
    std::unique_ptr<TClientDataSet> dstCashBankBalance;

    // The state, the month and its balances as the dialog opens.
    void Prepare();
    void LoadBalances(int month);
    void cbOpenMonthChange();
    void btnOkClick();
};

void ShowRPOpenMonth();
