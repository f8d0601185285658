// Server methods of the financial statements: preparing the account figures of a report month
// (3075, 5005, 5047) and the cash-flow items' totals of a date range (5032). Each decodes its
// arguments, calls the session's ledger and answers a refusal as its negative status.
#include "server/methods/Methods.h"

#include "platform/calls/StatementCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"

#include <functional>

namespace {

constexpr int kDone = 0;

// Runs the preparation and puts its outcome into the status argument.
void Answer(QVariantList& args, int statusArg, const std::function<void()>& prepare)
{
    try {
        prepare();
        args[statusArg] = kDone;
    } catch (const ELedgerError& refusal) {
        args[statusArg] = refusal.Code;
    }
}

// 3075 and 5047: (month, var status).
QVariant PrepareMonth(TSession& session, QVariantList& args)
{
    Answer(args, 1, [&] { session.Ledger().PrepareReportFigures(args.value(0).toInt()); });
    return {};
}

// 5005: ("B", 0, var status) before the books are started: the figures of the current period;
// ("N", month, var status) those of the month.
QVariant PrepareReportBalances(TSession& session, QVariantList& args)
{
    const QString mode = args.value(0).toString().trimmed().toUpper();
    Answer(args, 2, [&] {
        TLedger& ledger = session.Ledger();
        if (mode == "B")
            ledger.PrepareReportFigures(qBound(1, ledger.CurrentPeriod(), 12));
        else if (mode == "N")
            ledger.PrepareReportFigures(args.value(1).toInt());
        else
            throw ELedgerError(LedgerCode::Failed, "Unknown preparation mode \"" + mode + "\"");
    });
    return {};
}

// 5032: (start date, end date, var status).
QVariant PrepareReportDateRange(TSession& session, QVariantList& args)
{
    Answer(args, 2, [&] {
        session.Ledger().PrepareCashFlowTotals(args.value(0).toString().trimmed(),
                                               args.value(1).toString().trimmed());
    });
    return {};
}

}  // namespace

void RegisterStatementMethods(TMethodTable& table)
{
    table.Add(StatementCalls::PrepareReportPeriod, PrepareMonth);
    table.Add(StatementCalls::PrepareReportBalances, PrepareReportBalances);
    table.Add(StatementCalls::PrepareReportTotals, PrepareMonth);
    table.Add(StatementCalls::PrepareReportDateRange, PrepareReportDateRange);
}
