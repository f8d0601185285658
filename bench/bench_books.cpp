// The account books' server queries on the large book: the detail ledger's entry rows of the
// account with the most lines in the year against the bare SQLite query of the same rows (target
// at most twice), and the general ledger's year of every account of the chart (target under
// 100 ms for the whole chart).
#include "LargeBook.h"

#include "server/ledger/BookQueries.h"
#include "server/schema/Schema.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<TDatabase> OpenLargeBook(benchmark::State& state)
{
    const TLargeBook book = CachedLargeBook(state.range(0) == 0 ? TLargeBookSize::Small : TLargeBookSize::Full);
    std::unique_ptr<TDatabase> db = TDatabase::Open(book.FilePath, false);
    PrepareAccountSetConnection(db->Handle());
    return db;
}

// The leaf account with the most lines.
QString BusiestAccount(sqlite3* db)
{
    TStatement busiest(db, "SELECT AccountID FROM AAAAAHO GROUP BY AccountID ORDER BY count(*) DESC LIMIT 1");
    return busiest.Scalar().toString();
}

void BM_DetailLedgerEntries(benchmark::State& state)
{
    try {
        const auto db = OpenLargeBook(state);
        TBookPeriods periods{BusiestAccount(db->Handle()), 1, 12, false};
        std::size_t rows = 0;
        for (auto _ : state) {
            rows = DetailLedgerEntries(db->Handle(), periods).Rows.size();
            benchmark::DoNotOptimize(OpeningFigures(db->Handle(), periods.AccountID, "2025-12-31", false));
        }
        state.counters["lines"] = double(rows);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_DetailLedgerEntries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same rows by the plainest query: the lines of the account joined to their headers.
void BM_DetailLedgerBareQuery(benchmark::State& state)
{
    try {
        const auto db = OpenLargeBook(state);
        const QString account = BusiestAccount(db->Handle());
        std::size_t rows = 0;
        for (auto _ : state) {
            TStatement bare(db->Handle(),
                            "SELECT h.Period, h.Date, h.Abolish, h.VoucherNo, o.Comment, o.AccountID, o.DebitTotal,"
                            " o.debitqty, o.DebitForeignTotal, o.LendTotal, o.lendqty, o.LendForeignTotal, h.BillID"
                            " FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID WHERE o.AccountID = ?"
                            " AND trim(h.AccountE) <> '' ORDER BY h.Period, h.Date, h.VoucherNo");
            bare.Bind(account);
            rows = bare.Packet().Rows.size();
        }
        state.counters["lines"] = double(rows);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_DetailLedgerBareQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GeneralLedgerOfTheWholeChart(benchmark::State& state)
{
    try {
        const auto db = OpenLargeBook(state);
        TStatement ids(db->Handle(), "SELECT SelfID FROM AAAAAGE WHERE deleted = 0");
        QStringList accounts;
        while (ids.Step())
            accounts << ids.Text(0);
        for (auto _ : state)
            for (const QString& account : accounts)
                benchmark::DoNotOptimize(GeneralLedgerYear(db->Handle(), account));
        state.counters["accounts"] = double(accounts.size());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_GeneralLedgerOfTheWholeChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
