// The account books' server queries on the large book: the detail ledger's entry rows of the
// account with the most lines in the year against the bare SQLite query of the same rows (target
// at most twice), the general ledger's year of every account of the chart (target under 100 ms
// for the whole chart), and the cash journal of the busiest month (target under 150 ms).
#include "LargeBook.h"

#include "books/core/JournalRows.h"
#include "platform/calls/BookCalls.h"
#include "server/ledger/BookQueries.h"
#include "server/schema/Schema.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"

#include <benchmark/benchmark.h>

#include <QDate>

namespace {

std::unique_ptr<TDatabase> OpenLargeBook(benchmark::State& state)
{
    const TLargeBook book = CachedLargeBook(state.range(0) == 0 ? TLargeBookSize::Small : TLargeBookSize::Full);
    std::unique_ptr<TDatabase> db = TDatabase::Open(book.FilePath, false);
    PrepareAccountSetConnection(db->Handle());
    return db;
}

// The leaf account whose year has the number of lines nearest to the figure's 10,000 (the
// busiest one of the small book).
QString BusiestAccount(sqlite3* db)
{
    TStatement busiest(db, "SELECT AccountID FROM AAAAAHO GROUP BY AccountID ORDER BY abs(count(*) - 10000) LIMIT 1");
    return busiest.Scalar().toString();
}

void BM_DetailLedgerEntries(benchmark::State& state)
{
    try {
        const auto db = OpenLargeBook(state);
        TBookPeriods periods{BusiestAccount(db->Handle()), 1, 12, false, BookCalls::kAllSummaryOptions};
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

// The cash journal of the cash account's busiest month, from the server's lines and opening to
// the journal's rows (target under 150 ms for a month of about 3,000 lines).
void BM_CashJournalOfTheBusiestMonth(benchmark::State& state)
{
    try {
        const auto db = OpenLargeBook(state);
        TStatement busiest(db->Handle(),
                           "SELECT o.AccountID, h.Period, count(*) FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
                           " JOIN AAAAAGE a ON a.SelfID = o.AccountID WHERE a.CodeName LIKE '1001%'"
                           " GROUP BY o.AccountID, h.Period ORDER BY count(*) DESC LIMIT 1");
        if (!busiest.Step())
            throw std::runtime_error("the book has no cash lines");
        TJournalCondition condition;
        condition.AccountID = busiest.Text(0);
        condition.StartPeriod = condition.EndPeriod = int(busiest.Integer(1));
        TStatement start(db->Handle(), "SELECT StartDate FROM AAAAAGH WHERE Period = ?");
        start.Bind(condition.StartPeriod);
        const QString dayBefore =
            QDate::fromString(start.Scalar().toString(), Qt::ISODate).addDays(-1).toString(Qt::ISODate);
        std::size_t lines = 0, rows = 0;
        for (auto _ : state) {
            const TDataPacket packet = JournalLines(db->Handle(), condition);
            const TOpeningFigures opening = OpeningFigures(db->Handle(), condition.AccountID, dayBefore, false);
            TJournalInput input;
            input.AccountID = condition.AccountID;
            input.Direction = "d";
            input.CurrentPeriod = 13;
            input.OpeningBalance = opening.Balance / 100.0;
            input.OpeningDebit = opening.Debit / 100.0;
            input.OpeningCredit = opening.Credit / 100.0;
            for (const QVector<QVariant>& row : packet.Rows) {
                TJournalLine line;
                line.BillID = row[0].toLongLong();
                line.Date = row[1].toString();
                line.AccountID = row[2].toString();
                line.Number = row[3].toString();
                line.Summary = row[4].toString();
                line.AccountName = row[5].toString();
                line.Red = row[6].toString() == QLatin1String("T");
                line.Period = row[7].toInt();
                line.Debit = row[8].toDouble();
                line.Credit = row[9].toDouble();
                line.CountType = row[10].toInt();
                input.Lines.push_back(line);
            }
            rows = JournalRows(input, JournalEntryRows(input), std::nullopt).size();
            lines = packet.Rows.size();
        }
        state.counters["lines"] = double(lines);
        state.counters["rows"] = double(rows);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_CashJournalOfTheBusiestMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
