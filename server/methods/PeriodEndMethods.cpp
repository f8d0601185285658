// Server methods of the period end: closing the current period and reopening the last one
// (5029), renumbering the period's vouchers (5004). Each decodes its arguments, calls the session's ledger and answers the ledger's
// refusal as its status.
#include "server/methods/Methods.h"

#include "platform/calls/PeriodEndCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"

namespace {

// 5029: ("C" close or "U" reverse the close, var status).
QVariant CloseMonth(TSession& session, QVariantList& args)
{
    const QString mode = args.value(0).toString().trimmed().toUpper();
    if (mode != "C" && mode != "U")
        throw EMethodError("Unknown period closing mode \"" + args.value(0).toString() + "\"");
    TLedger& ledger = session.Ledger();
    try {
        if (mode == "C")
            ledger.CloseMonth();
        else
            ledger.ReverseCloseMonth();
        args[1] = 0;
    } catch (const ELedgerError& refusal) {
        args[1] = refusal.Code;
    }
    return {};
}

// 5004: (1 numbers restart every month, else 0; var status): the count of numbers changed.
QVariant RenumberVouchers(TSession& session, QVariantList& args)
{
    try {
        args[1] = session.Ledger().RenumberVouchers(args.value(0).toInt() == 1);
    } catch (const ELedgerError& refusal) {
        args[1] = refusal.Code;
    }
    return {};
}

} // namespace

void RegisterPeriodEndMethods(TMethodTable& table)
{
    table.Add(PeriodEndCalls::CloseMonth, CloseMonth);
    table.Add(PeriodEndCalls::RenumberVouchers, RenumberVouchers);
}
