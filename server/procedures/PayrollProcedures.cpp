// The stored procedures of the pay items: listing (AAAABLR), adding or changing (AAAABLM) and
// deleting (AAAABLF) one. The rules live in server/payroll; these handlers decode the parameters
// and answer its refusals as negative return values.
#include "server/procedures/Procedures.h"

#include "platform/calls/PayrollCalls.h"
#include "server/ledger/LedgerError.h"
#include "server/payroll/Payroll.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

using namespace PayrollCalls;

namespace {

int PayItemRows(TProcedureCall& call)
{
    call.Rows = call.Session.Payroll().PayItems();
    return call.Rows.Rows.isEmpty() ? Codes::NoItems : 0;
}

int SaveItem(TProcedureCall& call)
{
    const QString mode = call.Text("@cModal").trimmed().toUpper();
    if (mode != "A" && mode != "U")
        return Codes::BadKind;
    TPayItem item;
    item.Id = call.Int("@lId");
    item.Name = call.Text("@szName");
    item.Type = call.Text("@cType").trimmed().toUpper();
    item.State = call.Text("@szState").trimmed();
    item.Undel = call.Int("@lUndel");
    item.OrderId = call.Int("@lOrderid");
    item.AccountID = call.Text("@szATypeID");
    try {
        return call.Session.Payroll().SavePayItem(item, mode == "A");
    } catch (const ELedgerError& refusal) {
        return refusal.Code;
    }
}

int DeleteItem(TProcedureCall& call)
{
    try {
        call.Session.Payroll().DeletePayItem(call.Int("@lId"));
        return 0;
    } catch (const ELedgerError& refusal) {
        return refusal.Code;
    }
}

}  // namespace

void RegisterPayrollProcedures(TProcedureTable& table)
{
    table.Add(ListPayItemRows, PayItemRows);
    table.Add(SavePayItem, SaveItem);
    table.Add(DeletePayItem, DeleteItem);
}
