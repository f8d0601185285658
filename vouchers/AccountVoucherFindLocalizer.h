#pragma once
// The small dialog that asks for a voucher type and number; the voucher window looks the voucher
// up itself.
#include "shell/BaseEditForm.h"

class QComboBox;
class QPushButton;
class QSpinBox;
class TClientDataSet;

class TfrmGetVoucher : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmGetVoucher(QWidget* owner = nullptr);

    QComboBox* cmbVoucherType;
    QSpinBox* SpinEdit1;
    QPushButton *btnFind, *btnGiveUp;
    TClientDataSet* dstVoucherTypes;
    int VoucherTypeID = 0;
    QString VoucherNumberText;

    // The voucher types of the group in use, the first one chosen.
    void FillVoucherTypes();
    void btnFindClick();
    void btnGiveUpClick();
};

// The type and number chosen; an empty number text when the operator gave up.
void LocateVoucher(int& voucherType, QString& numberText);
