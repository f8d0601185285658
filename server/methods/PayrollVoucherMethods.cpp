// Server methods of the payroll vouchers: a bill's header (5096), a payment line (5095) and the
// commit (5097). The rules live in server/payroll; these handlers decode the arguments and answer
// its refusals as negative results.
#include "server/methods/Methods.h"

#include "platform/calls/PayrollVoucherCalls.h"
#include "server/ledger/LedgerError.h"
#include "server/methods/MethodTable.h"
#include "server/payroll/Payroll.h"
#include "server/session/Session.h"

using namespace PayrollVoucherCalls;

namespace {

// 5096: date (1), handler (6), handler's department (7), operator (9).
QVariant Header(TSession& session, QVariantList& args)
{
    try {
        return session.Payroll().Vouchers().AddHeader(args[1].toString(), args[6].toString(), args[7].toString(),
                                                      args[9].toString());
    } catch (const ELedgerError& refusal) {
        return refusal.Code;
    }
}

// 5095: bill id, date, period, account, unit, employee, department, debit, credit, ..., summary.
QVariant Line(TSession& session, QVariantList& args)
{
    TPayrollBillLine line;
    line.AccountID = args[3].toString();
    line.ClientID = args[4].toString();
    line.PersonID = args[5].toString();
    line.DepartmentID = args[6].toString();
    line.Debit = args[7].toDouble();
    line.Credit = args[8].toDouble();
    line.Comment = args[11].toString();
    try {
        session.Payroll().Vouchers().AddLine(args[0].toInt(), line);
        return 0;
    } catch (const ELedgerError& refusal) {
        return refusal.Code;
    }
}

// 5097: bill id, var error text.
QVariant Commit(TSession& session, QVariantList& args)
{
    try {
        session.Payroll().Vouchers().Commit(args[0].toInt());
        args[1] = QString();
        return args[0].toInt();
    } catch (const ELedgerError& refusal) {
        args[1] = refusal.Text;
        return refusal.Code < 0 ? refusal.Code : Codes::Refused;
    } catch (const std::exception& failure) {
        args[1] = QString::fromUtf8(failure.what());
        return Codes::Refused;
    }
}

}  // namespace

void RegisterPayrollVoucherMethods(TMethodTable& table)
{
    table.Add(AddPayrollBillHeader, Header);
    table.Add(AddPayrollBillLine, Line);
    table.Add(CommitPayrollBill, Commit);
}
