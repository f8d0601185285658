// The voucher window walking the voucher file: first, previous, next and last voucher, a voucher
// found by the search or located by type and number, the voucher-type box and the number button,
// all protecting a changed voucher first.
#include "vouchers/AccountBillVoucherForm.h"

#include "controls/ExEdit.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"
#include "vouchers/AccountSearchVoucherQuery.h"
#include "vouchers/AccountVoucherFindLocalizer.h"
#include "vouchers/VLAccountGrid.h"
#include "vouchers/VoucherServerCalls.h"

#include <QAction>
#include <QComboBox>

namespace {

constexpr int kUnsavedKey = 99999999;
constexpr int kLocate = 2;
constexpr int kSearchModule = 201;

}  // namespace

bool TfrmBill_AccountForm::SaveBeforeLeaving(const QString& buttons, bool moveFocus)
{
    if (!Modified)
        return true;
    if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("凭证内容已经修改，是否要保存?"), buttons, QString(),
                        QString())
        != QLatin1String("myok"))
        return true;
    StoreEditedSummary();
    if (moveFocus)
        MoveToNextControl();
    StoreLineAmounts();
    if (ValidateVoucher(u'A')) {
        if (FocusControl)
            FocusControl->setFocus();
        return false;
    }
    return SaveVoucher();
}

void TfrmBill_AccountForm::acFirstExecute() { acPrevExecute(acFirst); }
void TfrmBill_AccountForm::acNextExecute() { acPrevExecute(acNext); }
void TfrmBill_AccountForm::acLastExecute() { acPrevExecute(acLast); }

void TfrmBill_AccountForm::acPrevExecute(QAction* sender)
{
    // The cell being typed in is ended first: its text counts as a change of this voucher and is
    // not left drawn over the next one.
    StoreEditedSummary();
    normal_grid->HideCellEditor();
    if (!SaveBeforeLeaving(QStringLiteral("myokcancel"), true))
        return;
    MoveToNextControl();
    const int direction = sender->data().toInt();
    const QVariant key = direction <= 1 ? QVariant(BillID == 0 ? kUnsavedKey : BillID) : QVariant(GetCurrentPeriod());
    const int found = VoucherServer::FindVoucher(*DataModule1->GetServer(), direction, key, GetCurrentUserID());
    if (found == -1)
        return;
    if (found == 0) {
        LoadVoucher(Kind, 0, u'B');
        SetEditableMode();
    } else {
        LoadVoucher(Kind, found, u'D');
    }
    ResetModified();
}

void TfrmBill_AccountForm::acSearchExecute()
{
    if (!SaveBeforeLeaving(QStringLiteral("myokcancel"), true))
        return;
    MoveToNextControl();
    const int found = OpenVoucherSearch(kSearchModule, u'L');
    if (found > 0) {
        LoadVoucher(Kind, found, u'D');
        ResetModified();
    }
}

void TfrmBill_AccountForm::acGetVoucherExecute()
{
    if (!SaveBeforeLeaving(QStringLiteral("myokcancel"), false))
        return;
    int voucherType = VoucherTypeID;
    QString number;
    LocateVoucher(voucherType, number);
    if (number.isEmpty())
        return;
    const int found =
        VoucherServer::FindVoucher(*DataModule1->GetServer(), kLocate, number, QString::number(voucherType));
    if (found <= 0) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("这张凭证不存在！"), QStringLiteral("myok"), QString(),
                        QString());
        return;
    }
    LoadVoucher(Kind, found, u'D');
    ResetModified();
}

void TfrmBill_AccountForm::lblVoucherTypeClick()
{
    cbCountType->setVisible(cbCountType->isEnabled());
    if (cbCountType->isVisible())
        cbCountType->setFocus();
}

void TfrmBill_AccountForm::number_editButtonClick() { number_edit->setText(NextNumber()); }
