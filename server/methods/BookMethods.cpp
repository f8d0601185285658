// Server methods of the account books: the subject summary and balance tables (5030), the
// months of an account (5041), the operator list the books limit a table to (5042) and the
// journals' year totals (5063). Each
// decodes its arguments, asks the ledger's book queries and prepares the rows for
// "QueryProvider".
#include "server/methods/Methods.h"

#include "platform/calls/BookCalls.h"
#include "server/accountset/LoginOperators.h"
#include "server/ledger/AccountGraph.h"
#include "server/ledger/BookQueries.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/Reconciliation.h"
#include "server/ledger/Money.h"
#include "server/ledger/SubjectSummary.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"

namespace {

constexpr int kOk = 0;
constexpr int kRefused = -1;

QStringList IdList(const QVariant& commaText)
{
    return commaText.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// 5030: (operator id, zero filter, period, voucher type, debit ids, credit ids, logic, debit
// condition, credit condition, maker, level, range mode, range start, range end, voucher state,
// var status).
QVariant PrepareSubjectSummary(TSession& session, QVariantList& args)
{
    session.RequireOperator(args.value(0).toString().trimmed());
    TSubjectSummaryCondition condition;
    condition.ZeroFilter = args.value(1).toInt();
    condition.Period = args.value(2).toInt();
    condition.VoucherTypeID = args.value(3).toInt();
    condition.DebitAccountIDs = IdList(args.value(4));
    condition.CreditAccountIDs = IdList(args.value(5));
    condition.EitherAccountLimit = args.value(6).toInt() == 1;
    condition.ExcludeDebitAccounts = args.value(7).toInt() == 1;
    condition.ExcludeCreditAccounts = args.value(8).toInt() == 1;
    condition.MakerID = args.value(9).toString().trimmed();
    condition.SubLevel = args.value(10).toInt();
    condition.ByDates = args.value(11).toInt() == 1;
    condition.RangeStart = args.value(12).toString().trimmed();
    condition.RangeEnd = args.value(13).toString().trimmed();
    condition.VoucherState = args.value(14).toInt();
    TSubjectSummary summary;
    const int status = SubjectSummaryConditionError(condition).isEmpty() ? kOk : kRefused;
    if (status == kOk)
        summary = SubjectSummary(session.Ledger().Database(), condition);
    session.Prepare(Providers::QueryProvider, SubjectSummaryPacket(summary), SubjectSummaryParams(status, summary));
    args[15] = status;
    return {};
}

// 5041: (account id, var status); an account not in the chart is refused.
QVariant GetAccountGraphData(TSession& session, QVariantList& args)
{
    TDataPacket months = MonthlyAccountFigures(session.Ledger().Database(), args.value(0).toString());
    args[1] = months.Rows.isEmpty() ? kRefused : kOk;
    session.Prepare(Providers::QueryProvider, std::move(months));
    return {};
}

// 5042: (var status).
QVariant GetOperatorList(TSession& session, QVariantList& args)
{
    session.Prepare(Providers::QueryProvider, OperatorList(session.CurrentDatabase()));
    args[0] = kOk;
    return {};
}

// 5063 GetDailyOpeningBalance (kind, account id, var debit, var credit): every kind answers the
// account's posted year from the kept balances.
QVariant DailyOpeningBalance(TSession& session, QVariantList& args)
{
    const TYearTotals totals = YearTotals(session.Ledger().Database(), args.value(1).toString().trimmed());
    args[2] = FenToAmount(totals.Debit);
    args[3] = FenToAmount(totals.Credit);
    return {};
}

// 5040: (account id, start date, end date); the lines go to "SubProvider".
QVariant GetAccountReconcileRows(TSession& session, QVariantList& args)
{
    session.Prepare("SubProvider", ReconcileLines(session.Ledger().Database(), args.value(0).toString(),
                                                  args.value(1).toString(), args.value(2).toString()));
    return {};
}

// 5024: (negated line serial, group, source, var status).
QVariant SetReconcileGroupMethod(TSession& session, QVariantList& args)
{
    const qint64 serial = -args.value(0).toLongLong();
    const bool stored = serial > 0
                        && SetReconcileGroup(session.Ledger().Database(), serial, args.value(1).toLongLong(),
                                             args.value(2).toString());
    args[3] = stored ? kOk : kRefused;
    return {};
}

}  // namespace

void RegisterBookMethods(TMethodTable& table)
{
    RegisterReconcileOpeningFunction();
    table.Add(BookCalls::GetAccountReconcileRows, GetAccountReconcileRows);
    table.Add(BookCalls::SetReconcileGroup, SetReconcileGroupMethod);
    table.Add(BookCalls::PrepareSubjectSummary, PrepareSubjectSummary);
    table.Add(BookCalls::GetAccountGraphData, GetAccountGraphData);
    table.Add(BookCalls::GetOperatorList, GetOperatorList);
    table.Add(BookCalls::DailyOpeningBalance, DailyOpeningBalance);
}
