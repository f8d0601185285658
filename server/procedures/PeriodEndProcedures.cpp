// Stored procedures of the period end: the carry-forward of profit and loss (AAAABFT), the
// exchange gain and loss (AAAABEC) and its undo (AAAABHM). Each
// decodes its parameters, calls the session's ledger and answers a refusal as its return value
// with the reason in @ErrorMessage.
#include "server/procedures/Procedures.h"

#include "platform/calls/PeriodEndCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

#include <functional>

namespace {

// Runs a ledger call that answers a voucher id (or 0); a refusal becomes the return value with
// its text in @ErrorMessage.
int AnswerWithErrorMessage(TProcedureCall& call, const std::function<qint64()>& run)
{
    try {
        const qint64 result = run();
        call.SetOutput("@ErrorMessage", QString());
        return int(result);
    } catch (const ELedgerError& refusal) {
        call.SetOutput("@ErrorMessage", refusal.Text);
        return refusal.Code;
    }
}

// AAAABFT (@lAccount 1 posts the voucher at once, @OperateID, @CheckDate, @ErrorMessage): the
// new voucher's id. The operator is the session's, who must be the one the client names.
int CarryForwardProfitLoss(TProcedureCall& call)
{
    call.Session.RequireOperator(call.Text("@OperateID"));
    return AnswerWithErrorMessage(call, [&] {
        return call.Session.Ledger().CarryForwardProfitLoss(call.Value("@lAccount").toInt() == 1);
    });
}

// AAAABEC (@Period, @Year, the items of the gain-and-loss line, custom items, @ErrorMessage): the
// new voucher's id.
int MakeExchangeGainLoss(TProcedureCall& call)
{
    TVoucherLineInput items;
    items.ClientID = call.Text("@ClientID");
    items.PersonID = call.Text("@PersonID");
    items.DepartmentID = call.Text("@Projectid");
    items.ItemsID = call.Text("@ItemsID");
    items.SettleID = call.Text("@SettleID");
    items.JBillNo = call.Text("@JBillNo");
    items.JDate = call.Text("@JDate");
    return AnswerWithErrorMessage(call, [&] {
        return call.Session.Ledger().MakeExchangeGainLoss(call.Text("@Period").trimmed().toInt(),
                                                          call.Value("@Year").toInt(), items);
    });
}

// AAAABHM (@Period, @Year, @ErrorMessage): 0 when the period's voucher and mark are removed.
int UndoExchangeGainLoss(TProcedureCall& call)
{
    return AnswerWithErrorMessage(call, [&] {
        call.Session.Ledger().UndoExchangeGainLoss(call.Value("@Period").toInt(), call.Value("@Year").toInt());
        return qint64(0);
    });
}

} // namespace

void RegisterPeriodEndProcedures(TProcedureTable& table)
{
    table.Add(PeriodEndCalls::CarryForwardProfitLoss, CarryForwardProfitLoss);
    table.Add(PeriodEndCalls::MakeExchangeGainLoss, MakeExchangeGainLoss);
    table.Add(PeriodEndCalls::UndoExchangeGainLoss, UndoExchangeGainLoss);
}
