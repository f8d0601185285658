// Server methods of the financial statements: preparing the account figures of a report month
// (3075, 5005, 5047) and the cash-flow items' totals of a date range (5032); reading and saving
// the reports' rows (5035, 5012, 5055). Each decodes its arguments, calls the session's engine
// and answers a refusal as its negative status.
#include "server/methods/Methods.h"

#include "platform/calls/StatementCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"
#include "server/statements/ReportRows.h"
#include "server/storage/StorageError.h"

#include <QLoggingCategory>

#include <functional>

Q_LOGGING_CATEGORY(lcStatementMethods, "quill.server.statements")

namespace {

constexpr int kDone = 0;

// Runs the preparation and puts its outcome into the status argument.
void Answer(QVariantList& args, int statusArg, const std::function<void()>& prepare)
{
    try {
        prepare();
        args[statusArg] = kDone;
    } catch (const ELedgerError& refusal) {
        qCInfo(lcStatementMethods) << refusal.Text;
        args[statusArg] = refusal.Code;
    } catch (const EStorageError& failure) {
        qCWarning(lcStatementMethods) << failure.what();
        args[statusArg] = LedgerCode::DatabaseError;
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

// 5035: (owner, var status) -> QueryProvider.
QVariant GetReportRows(TSession& session, QVariantList& args)
{
    TDataPacket rows;
    Answer(args, 1, [&] { rows = session.ReportRows().Rows(args.value(0).toInt()); });
    if (args[1].toInt() == kDone && rows.Rows.isEmpty())
        args[1] = ReportRowStatus::NoRows;
    session.Prepare(Providers::QueryProvider, std::move(rows));
    return {};
}

// 5012: (text, var status).
QVariant ExecSQLText(TSession& session, QVariantList& args)
{
    Answer(args, 1, [&] { session.ReportRows().StageRow(args.value(0).toString()); });
    return {};
}

// 5055: (owner, batch key, var status).
QVariant CommitReportRows(TSession& session, QVariantList& args)
{
    Answer(args, 2, [&] { session.ReportRows().Commit(args.value(0).toInt(), args.value(1).toLongLong()); });
    return {};
}

}  // namespace

void RegisterStatementMethods(TMethodTable& table)
{
    table.Add(StatementCalls::PrepareReportPeriod, PrepareMonth);
    table.Add(StatementCalls::PrepareReportBalances, PrepareReportBalances);
    table.Add(StatementCalls::PrepareReportTotals, PrepareMonth);
    table.Add(StatementCalls::PrepareReportDateRange, PrepareReportDateRange);
    table.Add(StatementCalls::GetReportRows, GetReportRows);
    table.Add(StatementCalls::ExecSQLText, ExecSQLText);
    table.Add(StatementCalls::CommitReportRows, CommitReportRows);
}
