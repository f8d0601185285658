// Server methods of payroll: the month's wage records (5108, 5117), the pay items as the wage
// sheet's columns (5110), an employee's piece-rate total (5113) and the base wages (5116). The
// rules live in server/payroll; these handlers decode the arguments and answer its refusals.
#include "server/methods/Methods.h"

#include "platform/calls/PayrollCalls.h"
#include "server/ledger/LedgerError.h"
#include "server/methods/MethodTable.h"
#include "server/payroll/Payroll.h"
#include "server/session/Session.h"

using namespace PayrollCalls;

namespace {

constexpr int kOk = 0;

// A money argument: a number (or its text), never a Boolean the variant would read as one.
double AmountArgument(const QVariant& value, int code, const char* what)
{
    bool isNumber = false;
    const double amount = value.toDouble(&isNumber);
    if (!isNumber || value.typeId() == QMetaType::Bool)
        throw ELedgerError(code, QString("%1 is a number").arg(QLatin1String(what)));
    return amount;
}

// 5108 GetWageAmounts (employee or marker, start, end, var status).
QVariant WageAmounts(TSession& session, QVariantList& args)
{
    session.Prepare(Providers::QueryProvider,
                    session.Payroll().WageAmounts(args[0].toInt(), args[1].toString(), args[2].toString()), TParams());
    args[3] = kOk;
    return QVariant();
}

// 5110 ListPayItems (var status): -100 when there is no item.
QVariant PayItemColumns(TSession& session, QVariantList& args)
{
    TDataPacket rows = session.Payroll().PayItemColumns();
    args[0] = rows.Rows.isEmpty() ? Codes::NoItems : kOk;
    session.Prepare(Providers::QueryProvider, std::move(rows), TParams());
    return QVariant();
}

// 5113 GetPieceRateTotal (employee SelfID, start, end, var amount, var status).
QVariant PieceRateTotal(TSession& session, QVariantList& args)
{
    args[3] = FenToAmount(session.Payroll().PieceRateTotal(args[0].toString(), args[1].toString(), args[2].toString()));
    args[4] = kOk;
    return QVariant();
}

// 5116 SaveBaseWage (IndexID, base wage, in service, var status).
QVariant BaseWage(TSession& session, QVariantList& args)
{
    try {
        const double wage = AmountArgument(args[1], Codes::BadBaseWage, "A base wage");
        session.Payroll().SaveBaseWage(args[0].toInt(), wage, args[2].toInt());
        args[3] = kOk;
    } catch (const ELedgerError& refusal) {
        args[3] = refusal.Code;
    }
    return QVariant();
}

// 5117 SaveWageAmount (employee or marker, item or marker, key date, amount, var status).
QVariant WageAmount(TSession& session, QVariantList& args)
{
    try {
        const double amount = AmountArgument(args[3], Codes::AmountNotInFen, "A wage amount");
        // A paid or allocated month's marker goes with the session's payroll voucher.
        if (!session.Payroll().Vouchers().TakesMarker(args[0].toInt(), args[1].toInt(), args[2].toString(), amount))
            session.Payroll().SaveWageAmount(args[0].toInt(), args[1].toInt(), args[2].toString(), amount);
        args[4] = kOk;
    } catch (const ELedgerError& refusal) {
        args[4] = refusal.Code;
    }
    return QVariant();
}

}  // namespace

void RegisterPayrollMethods(TMethodTable& table)
{
    table.Add(GetWageAmounts, WageAmounts);
    table.Add(ListPayItems, PayItemColumns);
    table.Add(GetPieceRateTotal, PieceRateTotal);
    table.Add(SaveBaseWage, BaseWage);
    table.Add(SaveWageAmount, WageAmount);
}
