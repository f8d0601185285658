// Stored procedures of the period end: the carry-forward of profit and loss (AAAABFT). Each
// decodes its parameters, calls the session's ledger and answers a refusal as its return value
// with the reason in @ErrorMessage.
#include "server/procedures/Procedures.h"

#include "platform/calls/PeriodEndCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

namespace {

// AAAABFT (@lAccount 1 posts the voucher at once, @OperateID, @CheckDate, @ErrorMessage): the
// new voucher's id. The operator is the session's, who must be the one the client names.
int CarryForwardProfitLoss(TProcedureCall& call)
{
    call.Session.RequireOperator(call.Text("@OperateID"));
    try {
        const qint64 billId = call.Session.Ledger().CarryForwardProfitLoss(call.Value("@lAccount").toInt() == 1);
        call.SetOutput("@ErrorMessage", QString());
        return int(billId);
    } catch (const ELedgerError& refusal) {
        call.SetOutput("@ErrorMessage", refusal.Text);
        return refusal.Code;
    }
}

} // namespace

void RegisterPeriodEndProcedures(TProcedureTable& table)
{
    table.Add(PeriodEndCalls::CarryForwardProfitLoss, CarryForwardProfitLoss);
}
