#pragma once
// The cash-flow data preparation ("现金流量数据准备"): the lines of the vouchers of a period
// range that move cash, the cash-flow items allotted to the selected voucher below them, and the
// commands that allot a voucher's cash movement through the vouchers' allocation dialog, open the
// voucher and lock or unlock its allocation.
#include "shell/BaseQueryForm.h"

#include <vector>

class QAction;
class QLabel;
class QSplitter;
class TClientDataSet;

class TMoneyStreamReady : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TMoneyStreamReady(QWidget* owner = nullptr, bool mdiChild = true);

    QAction *tbEdit, *tbPrice, *tbBillMode, *tbQuery, *tbExit;
    QSplitter* Splitter1;
    TStringExGrid* MainGrid2;
    TStringExGrid* MoneyStreamGrid;
    TClientDataSet* MoneySRDataSet;
    QLabel *Shape1, *Shape2, *Shape3, *lblUndone, *lblDone, *lblLocked, *lblYear, *lblPeriod;

    int ModuleNumber = 0;
    QString StartDate, EndDate, Year, FirstMonth, LastMonth;
    int CurrentVoucherID = -1;
    bool IncludeDone = false;
    double CashNet = 0;

    void OpenPreparation();
    void LoadVouchers();
    void LoadVoucherCashFlow(int voucherId);
    double VoucherCashNet(int voucherId) const;
    double VoucherCashDebit(int voucherId) const;
    double VoucherCashCredit(int voucherId) const;

    void MainGridSelectCell(int row);
    void tbPriceClick();
    void tbEditClick() override;
    void tbBillModeClick();
    void tbQueryClick();
    void MainGridDblClick() override;

private:
    void SetTitle();
    // The voucher of a row of the list, 0 on rows without one; the list's link column holds the
    // same ids, kept here as numbers because every load and move looks them up line by line.
    int VoucherOfRow(int row) const;
    bool RowHasAccount(int row) const;
    // The commands as the selected row's holder and lock state allow them.
    void UpdateCommands(int row);
    void ShowVoucherCashFlowAndReload(int voucherId);
    double VoucherCash(int voucherId, int column) const;

    std::vector<int> RowVouchers;  // by row of the list
};

// Opens the window in the main window and asks for its period range.
void ShowMoneyStreamReady(int module);
