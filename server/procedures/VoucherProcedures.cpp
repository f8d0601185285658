// Stored procedures of the vouchers: a line of a voucher being saved (AAAABFN), red reversal
// (AAAABIL), a copy into the drafts (AAAABDW) and the deletion of a draft or a red-reversed
// voucher (AAAABEA), a review action over a range (AAAABIS) and the list of drafts (AAAABGM). Each decodes its parameters, calls the session's ledger and answers the
// ledger's refusal as its return value (or the AppCode/ErrorMsg pair).
#include "server/procedures/Procedures.h"

#include "platform/calls/VoucherCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

namespace {

constexpr int kDone = 0;

template <typename Call>
int Answer(Call call)
{
    try {
        return call();
    } catch (const ELedgerError& refusal) {
        return refusal.Code;
    }
}

// AAAABFN: one line of the voucher being saved, with its custom values.
int AddVoucherLine(TProcedureCall& call)
{
    TVoucherLineInput line;
    line.BillID = call.Value("@BillID").toLongLong();
    line.AccountID = call.Text("@AccountID");
    line.ClientID = call.Text("@ClientID");
    line.PersonID = call.Text("@PersonID");
    line.DepartmentID = call.Text("@projectid");
    line.Debit = call.Float("@debittotal");
    line.Credit = call.Float("@lendtotal");
    line.Quantity = call.Float("@Quantity");
    line.Comment = call.Text("@comment");
    line.Orientation = call.Text("@Orientation");
    line.ReadOnly = call.Text("@readonly");
    line.Memo = call.Text("@memo");
    line.ItemsID = call.Text("@ItemsID");
    line.SettleID = call.Text("@SettleID");
    line.JBillNo = call.Text("@JBillNo");
    line.JDate = call.Text("@JDate");
    for (int item = 1; item <= 16; ++item)
        line.CustomItems[item - 1] = call.Value("@CustomItem" + QString::number(item));
    line.DebitForeign = call.Float("@DebitForeignTotal");
    line.CreditForeign = call.Float("@LendForeignTotal");
    line.ForeignRate = call.Float("@ForeignRate");
    return Answer([&] {
        call.Session.Ledger().AddVoucherLine(line);
        return kDone;
    });
}

// AAAABIL (@today, @nVchcode): 0 when the red voucher is written.
int RedReverse(TProcedureCall& call)
{
    return Answer([&] {
        call.Session.Ledger().RedReverse(call.Value("@nVchcode").toLongLong(), call.Text("@today"));
        return kDone;
    });
}

// AAAABDW (@BillID): the draft's id, negative when refused.
int CopyToDrafts(TProcedureCall& call)
{
    return Answer([&] { return int(call.Session.Ledger().CopyToDrafts(call.Value("@BillID").toLongLong())); });
}

// AAAABEA (@prm_vchcode, @prm_AppCode, @prm_ErrorMsg): AppCode below 0 with the reason.
int DeleteDraftOrReversal(TProcedureCall& call)
{
    try {
        call.Session.Ledger().DeleteDraftOrReversal(call.Value("@prm_vchcode").toLongLong());
        call.SetOutput("@prm_AppCode", kDone);
        call.SetOutput("@prm_ErrorMsg", QString());
    } catch (const ELedgerError& refusal) {
        call.SetOutput("@prm_AppCode", refusal.Code);
        call.SetOutput("@prm_ErrorMsg", refusal.Text);
    }
    return kDone;
}

// AAAABIS: the posting dialog's run over a range. @lVchCount comes back as the vouchers of the
// range, @lVchRow as those changed, @sNumber as the numbers of those refused; -131 when the
// range holds none.
int BatchChangeStates(TProcedureCall& call)
{
    static const QHash<QString, TReviewAction> actions = {
        {QStringLiteral("W"), TReviewAction::Post},
        {QStringLiteral("U"), TReviewAction::Unpost},
        {QStringLiteral("C"), TReviewAction::Unaudit},
    };
    const auto action = actions.constFind(call.Text("@cPubLib").trimmed().toUpper());
    if (action == actions.constEnd())
        throw EMethodError("Unknown batch operation \"" + call.Text("@cPubLib") + "\"");
    call.Session.RequireOperator(call.Text("@OperateID"));
    TBatchRange range;
    range.From = call.Text("@StartDate");
    range.To = call.Text("@EndDate");
    range.FirstNumber = call.Int("@lSNumber");
    range.LastNumber = call.Int("@lENumber");
    range.VoucherType = call.Int("@lNumber");
    // A refused run changed nothing: its counts are none.
    call.SetOutput("@lVchCount", 0);
    call.SetOutput("@lVchRow", 0);
    return Answer([&] {
        const TBatchOutcome outcome = call.Session.Ledger().ChangeStates(*action, range);
        call.SetOutput("@lVchCount", outcome.InRange);
        call.SetOutput("@lVchRow", outcome.Done);
        call.SetOutput("@sNumber", outcome.Refused.join(QLatin1Char(',')));
        return kDone;
    });
}

// AAAABGM (@begindate, @enddate): the drafts' lines.
int ListDrafts(TProcedureCall& call)
{
    call.Rows = call.Session.Ledger().DraftList(call.Text("@begindate"), call.Text("@enddate"));
    return kDone;
}

} // namespace

void RegisterVoucherProcedures(TProcedureTable& table)
{
    table.Add(VoucherCalls::AddVoucherLine, AddVoucherLine);
    table.Add(VoucherCalls::RedReverse, RedReverse);
    table.Add(VoucherCalls::CopyToDrafts, CopyToDrafts);
    table.Add(VoucherCalls::DeleteDraftOrReversal, DeleteDraftOrReversal);
    table.Add(VoucherCalls::BatchChangeStates, BatchChangeStates);
    table.Add(VoucherCalls::ListDrafts, ListDrafts);
}
