/*
 * Asks for a voucher type and number and hands both back as plain values. LocateVoucher fills the
 * type list before showing the dialog, then reads the two result members once the modal loop has
 * ended. Both button handlers write to those members, and an empty number text is what tells
 * giving up from a real choice.
 */
#include "vouchers/AccountVoucherFindLocalizer.h"

#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "vouchers/VoucherTypeBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

TfrmGetVoucher::TfrmGetVoucher(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TfrmGetVoucher;
    TWindowBuilder<T> b(this);
    b.Window("frmGetVoucher", QStringLiteral("凭证定位"), {300, 140});
    b.Add<QLabel>(this, "Label1", QStringLiteral("选择凭证类型："), {16, 18, 100, 20});
    cmbVoucherType = b.Add<QComboBox>(this, "cmbVoucherType", QString(), {120, 16, 160, 22});
    b.Add<QLabel>(this, "Label2", QStringLiteral("录入凭证编号："), {16, 54, 100, 20});
    SpinEdit1 = b.Add<QSpinBox>(this, "SpinEdit1", QString(), {120, 52, 160, 22});
    btnFind = b.Add<QPushButton>(this, "btnFind", QStringLiteral("查 找"), {110, 100, 80, 26}, &T::btnFindClick);
    btnGiveUp = b.Add<QPushButton>(this, "btnGiveUp", QStringLiteral("放 弃"), {200, 100, 80, 26}, &T::btnGiveUpClick);
    // A spin box stops at 99 by default, so the range is widened before a value is set. The lower
    // bound of 1 keeps zero out of a confirmed number.
    SpinEdit1->setRange(1, std::numeric_limits<int>::max());
    SpinEdit1->setValue(1);
    btnFind->setDefault(true);
    dstVoucherTypes = new TClientDataSet(this);
    dstVoucherTypes->SetProviderName(QStringLiteral("QueryProvider2"));
    dstVoucherTypes->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

void TfrmGetVoucher::FillVoucherTypes()
{
    FillVoucherTypeBox(cmbVoucherType, dstVoucherTypes);
    dstVoucherTypes->Close();
}

void TfrmGetVoucher::btnFindClick()
{
    // With nothing selected, currentData() is an invalid variant and toInt() makes it 0.
    VoucherTypeID = cmbVoucherType->currentData().toInt();
    VoucherNumberText = QString::number(SpinEdit1->value());
    accept();
}

void TfrmGetVoucher::btnGiveUpClick()
{
    VoucherTypeID = cmbVoucherType->currentData().toInt();
    VoucherNumberText.clear();
    reject();
}

void LocateVoucher(int& voucherType, QString& numberText)
{
    TfrmGetVoucher dialog(QApplication::activeWindow());
    dialog.FillVoucherTypes();
    // If the dialog closes without either handler running, this text stays empty and the caller
    // sees that as giving up.
    dialog.VoucherNumberText.clear();
    ExecModal(dialog);
    voucherType = dialog.VoucherTypeID;
    numberText = dialog.VoucherNumberText;
}
