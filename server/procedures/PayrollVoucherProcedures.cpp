// The stored procedures of the payroll vouchers: an allocation line (AAAABLJ), the hand-over to
// the ledger (AAAABFO), the month markers (AAAABLP), the undo of an allocation (AAAABJS), the
// re-opening of a month (AAAABJT) and the month's actual wage total (AAAABLI). The rules live in
// server/payroll; these handlers decode the parameters and answer its refusals.
#include "server/procedures/Procedures.h"

#include "platform/calls/PayrollVoucherCalls.h"
#include "server/ledger/LedgerError.h"
#include "server/payroll/Payroll.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

#include <functional>

using namespace PayrollVoucherCalls;

namespace {

// Runs the action; a refusal answers its code and, where the procedure has one, its text.
int Answer(TProcedureCall& call, bool withMessage, const std::function<void()>& action)
{
    try {
        action();
        if (withMessage)
            call.SetOutput("@ErrorMessage", QString());
        return 0;
    } catch (const ELedgerError& refusal) {
        if (withMessage)
            call.SetOutput("@ErrorMessage", refusal.Text);
        return refusal.Code < 0 ? refusal.Code : Codes::Refused;
    } catch (const std::exception& failure) {
        if (withMessage)
            call.SetOutput("@ErrorMessage", QString::fromUtf8(failure.what()));
        return Codes::Refused;
    }
}

int AllocationLine(TProcedureCall& call)
{
    TPayrollBillLine line;
    line.AccountID = call.Text("@AccountID");
    line.ClientID = call.Text("@ClientID");
    line.PersonID = call.Text("@PersonID");
    line.DepartmentID = call.Text("@Projectid");
    line.ItemsID = call.Text("@ItemsID");
    line.Debit = call.Float("@debittotal");
    line.Credit = call.Float("@lendtotal");
    line.DebitQty = call.Float("@Debitqty");
    line.LendQty = call.Float("@Lendqty");
    line.Comment = call.Text("@comment");
    return Answer(call, false, [&] { call.Session.Payroll().Vouchers().AddLine(call.Int("@BillID"), line); });
}

int HandOver(TProcedureCall& call)
{
    return Answer(call, true, [&] {
        if (call.Int("@ModeNo") != 3)
            throw ELedgerError(Codes::Refused, QStringLiteral("工资凭证的 @ModeNo 是 3"));
        call.Session.Payroll().Vouchers().HandOver(call.Int("@BillID"));
    });
}

int Markers(TProcedureCall& call)
{
    call.Rows = call.Session.Payroll().Vouchers().MonthMarkers(call.Int("@lEID"), call.Text("@szStartDate"),
                                                              call.Text("@szEndDate"));
    return 0;
}

int Undo(TProcedureCall& call)
{
    return Answer(call, true, [&] { call.Session.Payroll().Vouchers().UndoAllocation(); });
}

int Reopen(TProcedureCall& call)
{
    return Answer(call, true, [&] { call.Session.Payroll().Vouchers().Reopen(call.Int("@BillMode")); });
}

int ActualWages(TProcedureCall& call)
{
    return Answer(call, false, [&] {
        const TFen total = call.Session.Payroll().Vouchers().ActualWageTotal(call.Text("@sStart"), call.Text("@sStop"));
        call.Rows.Fields = {{"SumTo", TFieldType::ftFloat, 0}};
        call.Rows.Rows = {QVector<QVariant>{FenToAmount(total)}};
    });
}

}  // namespace

void RegisterPayrollVoucherProcedures(TProcedureTable& table)
{
    table.Add(AddAllocationLine, AllocationLine);
    table.Add(HandOverPayrollBill, HandOver);
    table.Add(MonthMarkers, Markers);
    table.Add(UndoAllocation, Undo);
    table.Add(ReopenMonth, Reopen);
    table.Add(ActualWageTotal, ActualWages);
}
