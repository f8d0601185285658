#pragma once
// The cash-flow allocation of one voucher: for each cash-flow item an inflow and an outflow,
// entered in a dialog that starts from the voucher's stored allocation, then sent to the server
// step by step.
#include "shell/BaseEditForm.h"

class QPushButton;
class TClientDataSet;
class TStringExGrid;

class TMoneySAllot : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TMoneySAllot(QWidget* owner = nullptr);

    TStringExGrid* MainGrid;
    QPushButton *bbSave, *btbExit, *bbDebitTotal, *bbLenderTotal;
    TClientDataSet* Get_MoneyStreamDataSet;
    int VoucherID = 0;
    double CashNet = 0, CashDebit = 0, CashCredit = 0;
    int StoreMode = 0;
    bool Confirmed = false;

    // The columns, the items and the voucher's stored allocation.
    void BuildGrid();
    void bbSaveClick();
    void TakeCash(double amount);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool LoadItems();
    void LoadAllocation();
};

// Shows the dialog for voucher billId; on a save the rows are copied into rows (Tag 2) and
// storeMode set (1 balanced, 0 a difference accepted). False when the operator left without saving.
bool AllocateVoucherCashFlow(int billId, int& storeMode, TStringExGrid* rows, double cashNet, double cashDebit,
                             double cashCredit);
// Sends the allocation in rows for voucher billId: the balance step, the clearing step, then the
// rows with an item and an amount. Store modes other than 0 and 1 send nothing.
void StoreVoucherCashFlow(int billId, int storeMode, TStringExGrid* rows);
