#pragma once
// The pick of a voucher for a journal line: the vouchers of a period that touch the journal's
// account, one of which may be looked at and picked; its id, number, amounts, summary and
// counter-account codes go back to the line.
#include "shell/BaseEditForm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TClientDataSet;
class TStringExGrid;

class TfrmVoucherSelect : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TfrmVoucherSelect(const QString& accountId, int period, QWidget* owner = nullptr);
    ~TfrmVoucherSelect() override;

    QLabel* lblTitle;
    QComboBox* cbPeriod;
    QCheckBox* chkHaveSelected;
    TStringExGrid *MainGrid, *PoolGrid;
    QPushButton *btnOk, *btnCancel, *btnDetail;
    std::unique_ptr<TClientDataSet> dstVoucherList;

    QString AccountID, OtherAccounts;
    int Period = 1;
    int VoucherID = 0;
    QString VoucherNo, Summary;
    double Debit = 0, Credit = 0;

    void SetupVoucherPickGrid();
    void LoadVoucherPickList();
    void FillVoucherPickGrid();
    void btnOkClick();
    void btnDetailClick();
    // The counter-accounts of the voucher; false when they could not be read.
    bool ReadVoucherCounterAccounts();
};

// The pick; true when a voucher was picked, and then every var argument is replaced.
bool SelectVoucherBill(const QString& accountId, int& period, int& voucherId, QString& voucherNo, double& debit,
                       double& credit, QString& otherAccounts, QString& summary);
