// The large account set: loading the shared data set through the ledger engine (every voucher
// saved, audited and posted), opening the loaded set, and the eight figures of a line's current
// balance on it (target under 1 ms on 1,000,000 lines). Argument 0 is the small data set,
// 1 the full one.
#include "LargeBook.h"

#include "server/ledger/AccountFigures.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/SubjectSummary.h"
#include "server/ledger/TrialBalance.h"
#include "server/sql/SqlText.h"
#include "server/storage/Database.h"
#include "server/storage/Storage.h"

#include <benchmark/benchmark.h>

#include <QDir>

namespace {

TLargeBookSize SizeOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? TLargeBookSize::Small : TLargeBookSize::Full;
}

// Runs a benchmark body; a data set that cannot be made or loaded skips it with the reason.
template <typename Body>
void Guarded(benchmark::State& state, Body body)
{
    try {
        body();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

// Each load goes into a folder of the cache; the first one is kept for the other benchmarks.
void BM_LoadLargeBook(benchmark::State& state)
{
    Guarded(state, [&] {
        const TLargeBookSize size = SizeOf(state);
        const TLargeBookFiles files = LargeBookFiles(size);
        TLargeBook book;
        for (auto _ : state) {
            state.PauseTiming();
            const QString folder = LargeBookLoadFolder(size);
            state.ResumeTiming();
            book = LoadLargeBook(files, folder);
            state.PauseTiming();
            if (!KeepLargeBook(size, book))
                QDir(folder).removeRecursively();
            state.ResumeTiming();
        }
        state.counters["vouchers"] = book.Vouchers;
        state.counters["lines"] = book.Lines;
        state.counters["lines/s"] = benchmark::Counter(book.Lines, benchmark::Counter::kIsRate);
    });
}
BENCHMARK(BM_LoadLargeBook)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// Opening the account set as a session does it (connection, schema check, SQL functions, the
// master list attached) and the ledger on it.
void BM_OpenLargeBook(benchmark::State& state)
{
    Guarded(state, [&] {
        const TLargeBook book = CachedLargeBook(SizeOf(state));
        TStorage storage(book.DataDir);
        const std::unique_ptr<TDatabase> master = storage.OpenMaster();
        for (auto _ : state) {
            const std::unique_ptr<TDatabase> set = storage.OpenAccountSet(*master, book.DbName);
            const TLedger ledger(set->Handle(), QStringLiteral("00000"));
            benchmark::DoNotOptimize(ledger.CurrentPeriod());
        }
        state.counters["lines"] = book.Lines;
    });
}
BENCHMARK(BM_OpenLargeBook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The current-balance window's SQL text: eight figures of the busiest account, period 12.
QString CurrentBalanceText(const QString& accountId)
{
    const QString account = "'" + accountId + "'";
    QString text = "select ";
    const char* figures[][2] = {{"0,0", "DebetTTL"}, {"0,1", "LendTTL"},  {"1,2", "Debet"},
                                {"1,3", "lend"},     {"2,2", "DebetAll"}, {"2,3", "lendAll"},
                                {"2,0", "DebetY"},   {"2,1", "lendY"}};
    for (const auto& figure : figures)
        text += QStringLiteral("dbo.AAAAAOJ(%1,%2,0,12) %3, ").arg(account, figure[0], figure[1]);
    return text + "Direction,CodeName, LongName, CheckQty, CheckDep, CheckClient,CheckBType,"
                  " CheckEType,QtyUnit from AAAAAGE where SelfID =" + account;
}

void BM_CurrentBalanceFigures(benchmark::State& state)
{
    Guarded(state, [&] {
        const TLargeBook book = CachedLargeBook(SizeOf(state));
        RegisterAccountFigureFunction();
        TStorage storage(book.DataDir);
        const std::unique_ptr<TDatabase> master = storage.OpenMaster();
        const std::unique_ptr<TDatabase> set = storage.OpenAccountSet(*master, book.DbName);
        const QString text = CurrentBalanceText(
            set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {"1002010101"}).toString());
        const ExecHandler noProcedures = [](const QString&, const QVariantList&) {
            return SqlExecResult{};
        };
        for (auto _ : state) {
            const SqlTextResult result = RunSqlText(set->Handle(), text, noProcedures);
            if (result.Status != 0 || result.Rows.Rows.size() != 1)
                state.SkipWithError(("the figures failed: " + result.Error).toStdString().c_str());
            benchmark::DoNotOptimize(result);
        }
        state.counters["lines"] = book.Lines;
    });
}
BENCHMARK(BM_CurrentBalanceFigures)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The trial balance of one period over the whole chart, as the procedure answers it: the rows
// from the kept balances and their packet.
void BM_TrialBalanceOnePeriod(benchmark::State& state)
{
    Guarded(state, [&] {
        const TLargeBook book = CachedLargeBook(SizeOf(state));
        TStorage storage(book.DataDir);
        const std::unique_ptr<TDatabase> master = storage.OpenMaster();
        const std::unique_ptr<TDatabase> set = storage.OpenAccountSet(*master, book.DbName);
        TTrialBalanceCondition condition;
        condition.FirstPeriod = condition.LastPeriod = 6;
        condition.Depth = TTrialBalanceCondition::kAllDepths;
        for (auto _ : state) {
            const TDataPacket rows = TrialBalancePacket(TrialBalance(set->Handle(), condition));
            if (rows.Rows.isEmpty())
                state.SkipWithError("the trial balance has no rows");
            benchmark::DoNotOptimize(rows);
        }
        state.counters["lines"] = book.Lines;
    });
}
BENCHMARK(BM_TrialBalanceOnePeriod)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The subject balance table of the whole year down to the fourth level, as 5030 answers it: with
// no limit from the kept balances (target under 50 ms), and limited to a voucher type and a maker,
// which the kept balances cannot answer, from the lines (target under 2 s). The limits are those
// of every voucher of the set, so the filtered table reads every line.
void BM_SubjectSummaryOfTheYear(benchmark::State& state)
{
    Guarded(state, [&] {
        const TLargeBook book = CachedLargeBook(SizeOf(state));
        TStorage storage(book.DataDir);
        const std::unique_ptr<TDatabase> master = storage.OpenMaster();
        const std::unique_ptr<TDatabase> set = storage.OpenAccountSet(*master, book.DbName);
        TSubjectSummaryCondition condition;
        condition.Period = 0;
        condition.ZeroFilter = 2;
        if (state.range(1) == 1) {
            condition.VoucherTypeID = set->Scalar("SELECT CountType FROM AAAAAHR LIMIT 1").toInt();
            condition.MakerID = set->Scalar("SELECT AuditingMan FROM AAAAAHR LIMIT 1").toString();
        }
        for (auto _ : state) {
            const TSubjectSummary summary = SubjectSummary(set->Handle(), condition);
            if (summary.Rows.empty())
                state.SkipWithError("the table has no rows");
            benchmark::DoNotOptimize(SubjectSummaryPacket(summary));
            state.counters["vouchers"] = summary.Vouchers;
        }
        state.counters["lines"] = book.Lines;
    });
}
BENCHMARK(BM_SubjectSummaryOfTheYear)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
