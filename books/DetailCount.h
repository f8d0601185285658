#pragma once
// The detail ledger of one account: an opening row, its entries with the running balance, and
// each period's total and accumulated rows, in three display formats. Opened for one account
// (the drill-down of the voucher window and the other books) it steps through no list.
#include "shell/BaseQueryForm.h"
#include "shell/SqlAccess.h"

#include <future>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class TExEdit;
class TDetailLedger;
class TStringExGrid;

class TFrmDetailCount : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TFrmDetailCount(QWidget* owner = nullptr);
    ~TFrmDetailCount() override;

    QComboBox* DisMode_Box;
    QLabel* Edit_Month;
    TExEdit* Atype_Edit;
    QLabel* Edit_AccPath;
    QAction *tbUpSub, *tbDownSub, *tbBillMode, *tbJob, *tbDetail, *tbQuery, *tbExit;

    int ModuleNumber = 0;
    TEveryRecord Condition;
    // The condition as last confirmed here (its range, not the account stepped to), which the
    // next 查询 shows again.
    TEveryRecord LastQuery;
    // The accounts of the chosen range, and the row of the one shown (from 1).
    std::unique_ptr<TStringExGrid> AccountList;
    int Position = 0;

    void SetVoucherAndSummary(bool enabled);
    void FillDisplayFormats(bool withQuantities);
    void SetupColumns();
    void FillDetailLedger();
    void QueryWithCondition();
    void ShowAccountAt(int row);
    void tbQueryClick();
    void tbUpSubClick();
    void tbDownSubClick();
    void Atype_EditButtonClick();

    void tbRefreshClick() override;
    void MainGridDblClick() override;
    void tbBillModeClick();
    void tbJobClick();

    // The entry rows of the first packet (a screen and more) and of each one after it.
    int FirstPacketRows = kFirstPacketRows;
    int RowsPerPacket = kRowsPerPacket;

private:
    bool RunCondition(bool rebuildFormats);
    void ClearLedger();
    void ReadLedger();
    void ShowLedger(std::shared_ptr<const TDetailLedger> ledger);
    void ShowReadFailure(const QString& reason);
    // The ledger the grid shows; one taken away goes on a thread of its own, as freeing a long
    // ledger takes a while and the next one is being read meanwhile.
    std::shared_ptr<const TDetailLedger> Shown;
    std::future<void> Freeing;
};

// The menu's entry: the condition dialog, then the ledger of the first account of its range.
void OpenDetailLedger(int module, const QString& accountCode, const QString& departmentId,
                      bool enableVoucherAndSummary);

// The drill-down: the condition's account and periods.
void OpenDetailLedgerForAccount(int module, const TEveryRecord& condition, bool enableVoucherAndSummary);
