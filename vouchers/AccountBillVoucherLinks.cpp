// The voucher window's views from the line under the cursor (detail ledger, current balance,
// unit and employee cards, the source document) and the cash-flow allocation of the voucher.
#include "vouchers/AccountBillVoucherForm.h"

#include "controls/ExEdit.h"
#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SetupWidgets.h"
#include "shell/BasicInfoCard.h"
#include "shell/DataModule1.h"
#include "shell/RecordLookups.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "vouchers/AccountVoucherCurrentBalance.h"
#include "vouchers/MoneyStreamMoneyAssign.h"
#include "vouchers/VLAccountGrid.h"

#include <QLabel>

namespace {

// Serves the line under the cursor and the voucher's cash flow. The view commands read the current
// row of normal_grid or its line record, take one key from it and open the matching window; a
// blank key opens nothing. The cash-flow command runs in three steps: GetCashFlowTotals adds up
// the flagged lines, AllocateVoucherCashFlow fills MoneyStreamGrid and PendingCashFlowMode, and
// the result is then stored or marked as pending, depending on whether the voucher has a BillID.
constexpr int kDetailLedgerModule = 210;
constexpr int kHandMadeVoucher = 1000;

// The sign is dropped, so a negative amount counts as present just like a positive one; an amount
// equal to the tolerance does not.
bool IsPresent(double amount) { return qAbs(amount) > AmountTolerance(); }

}  // namespace

void TfrmBill_AccountForm::acDetailAccountExecute()
{
    const QString code = normal_grid->GetSubjectCode(normal_grid->CurrentRow()).trimmed();
    if (code.isEmpty())
        return;
    std::unique_ptr<TQueryDataSet> account = NewProcedureDataSet();
    TQueryDataSet& q = *account;
    if (!SelectThroughProcedure(q, QStringLiteral("SELECT *   FROM AAAAAGE where Deleted=0 and CodeName = ")
                                       + QuotedStr(code))
        || q.IsEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("没有找到对应的科目信息！"));
        return;
    }
    TEveryRecord condition;
    // Start and end get the same account, and further down the same period, so the ledger opens on
    // one account in one period.
    condition.SAtypeId = condition.EAtypeId = q.FieldByName("SelfID")->AsString();
    condition.code = q.FieldByName("CodeName")->AsString();
    condition.LongName = q.FieldByName("LongName")->AsString();
    condition.direction = q.FieldByName("DIRECTION")->AsString();
    condition.CheckQty = q.FieldByName("CHECKQTY")->AsInteger() != 0;
    condition.Visable = 1;
    // The period follows the voucher's own date; when the date yields 0 or less, the current
    // period is used instead.
    const int period = PeriodOfDate(date_edit->text());
    condition.StartPeriod = condition.EndPeriod = period > 0 ? period : GetCurrentPeriod();
    Services().Books.OpenDetailLedgerForAccount(kDetailLedgerModule, condition, false);
}

void TfrmBill_AccountForm::acCurrentBalanceExecute()
{
    const QString accountId = Line(normal_grid->CurrentRow()).AccountID.trimmed();
    if (!accountId.isEmpty())
        ShowCurrentBalance(accountId);
}

void TfrmBill_AccountForm::acBTypeDetailExecute()
{
    const QString unitId = Line(normal_grid->CurrentRow()).ClientID.trimmed();
    if (!unitId.isEmpty())
        ShowBusinessUnitCard(u'B', unitId);
}

void TfrmBill_AccountForm::acETypeDetailExecute()
{
    const QString employeeId = Line(normal_grid->CurrentRow()).PersonID.trimmed();
    if (!employeeId.isEmpty())
        ShowBusinessUnitCard(u'E', employeeId);
}

void TfrmBill_AccountForm::acSourceBillExecute()
{
    // Tested before BillID, so a voucher of kind 1000 gets the message even when it is not yet
    // stored.
    if (HeaderKind == kHandMadeVoucher) {
        Notify(QStringLiteral("提示"), QStringLiteral("这张凭证没有对应的物流单据!"));
        return;
    }
    if (BillID > 0)
        OpenVoucherWindow(HeaderKind, BillID, u'D', u'I', u'Y');
}

void TfrmBill_AccountForm::lblJxcBillNumberVClick()
{
    OpenJxcBill(QString::number(OriginBillType), QString::number(OriginBillID), QString());
}

bool TfrmBill_AccountForm::GetCashFlowTotals(double& net, double& debit, double& credit)
{
    debit = credit = 0;
    bool any = false;
    // This dataset is shared through DataModule1, so it is closed after each line's lookup, before
    // the next query opens on it.
    TClientDataSet* q = DataModule1->QueryDataSet2;
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        const QString accountId = Line(row).AccountID;
        if (accountId.isEmpty())
            continue;
        // A failed query, an account not found and a CheckMoneySpare other than 1 all count as no
        // cash flow, and the line is left out.
        const bool cashFlow = OpenSQL(QStringLiteral("select * from AAAAAGE where SelfID= ") + QuotedStr(accountId), q)
                              && !q->IsEmpty() && q->FieldByName("CheckMoneySpare")->AsInteger() == 1;
        q->Close();
        if (!cashFlow)
            continue;
        debit += normal_grid->GetDebit(row);
        credit += normal_grid->GetLend(row);
        // Presence is noted line by line because the sums can cancel out: flagged debits of 100
        // and -100 leave net, debit and credit at 0, yet the voucher still has amounts to
        // allocate.
        any = any || IsPresent(normal_grid->GetDebit(row)) || IsPresent(normal_grid->GetLend(row));
    }
    net = debit - credit;
    return any || IsPresent(net) || IsPresent(debit) || IsPresent(credit);
}

void TfrmBill_AccountForm::acCashFlowExecute()
{
    if (CashFlowLock == 1) {
        Notify(QStringLiteral("提示"), QStringLiteral("该凭证当前已被锁定，不能进行现金流量分配!"));
        return;
    }
    double net = 0, debit = 0, credit = 0;
    if (!GetCashFlowTotals(net, debit, credit)) {
        Notify(QStringLiteral("提示"), QStringLiteral("该凭证没有需要核算现金流量的科目，不用进行分配！"));
        return;
    }
    if (!AllocateVoucherCashFlow(BillID, PendingCashFlowMode, MoneyStreamGrid, net, debit, credit))
        return;
    // Storing needs a BillID. Without one the allocation stays in MoneyStreamGrid and only the
    // flag records that it is waiting.
    if (BillID > 0)
        StoreVoucherCashFlow(BillID, PendingCashFlowMode, MoneyStreamGrid);
    else
        PendingCashFlow = true;
}
