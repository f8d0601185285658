#pragma once
// The detail ledger of one account: an opening row, its entries with the running balance, and
// each period's total and accumulated rows, in three display formats. Opened for one account
// (the drill-down of the voucher window and the other books) it steps through no list.
#include "shell/BaseQueryForm.h"
#include "shell/SqlAccess.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

class TFrmDetailCount : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TFrmDetailCount(QWidget* owner = nullptr);

    QComboBox* DisMode_Box;
    QLabel* Edit_Month;
    QLineEdit* Atype_Edit;
    QLabel* Edit_AccPath;
    QAction *tbUpSub, *tbDownSub, *tbBillMode, *tbJob, *tbDetail, *tbQuery, *tbExit;

    int ModuleNumber = 0;
    TEveryRecord Condition;

    void SetVoucherAndSummary(bool enabled);
    void FillDisplayFormats(bool withQuantities);
    void SetupColumns();
    void FillDetailLedger();

    void tbRefreshClick() override;
    void MainGridDblClick() override;
    void tbBillModeClick();
};

// The drill-down: the condition's account and periods.
void OpenDetailLedgerForAccount(int module, const TEveryRecord& condition, bool enableVoucherAndSummary);
