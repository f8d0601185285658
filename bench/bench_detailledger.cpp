// The detail ledger window on the large book, through a server on it: the account with the most
// lines (about 131,000 of the full set), from the moment its
// condition is accepted to the first screen painted (target under 300 ms; the window paints it
// from the first packet of rows) and to the last screen painted after a jump to the end (the
// whole list, target under 1 s); and a copy of the
// book with 500,000 lines on one account, larger than one reply of the transport (target: shown
// whole, first screen under 500 ms). Argument 0 is the small set's busiest account, 1 the full
// set's, 2 the copy.
#include "FirstScreen.h"
#include "LargeBookClient.h"

#include "books/DetailCount.h"
#include "controls/StringExGrid.h"
#include "server/ledger/BookQueries.h"
#include "server/schema/Schema.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"
#include "setup/Setup.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

namespace {

constexpr int kLinesOfTheLargeLedger = 500000;

struct TLedgerAccount {
    QString SelfID, Code, Name, Direction;
    int Lines = 0;
};

// The account with the most lines of its own.
TLedgerAccount BusiestAccount(sqlite3* db)
{
    TStatement busiest(db, "SELECT a.SelfID, a.CodeName, a.LongName, a.Direction, l.lines"
                           " FROM (SELECT AccountID, count(*) AS lines FROM AAAAAHO GROUP BY AccountID"
                           "  ORDER BY lines DESC LIMIT 1) l JOIN AAAAAGE a ON a.SelfID = l.AccountID");
    if (!busiest.Step())
        throw std::runtime_error("the book has no accounts");
    return {busiest.Text(0), busiest.Text(1), busiest.Text(2), busiest.Text(3), int(busiest.Integer(4))};
}

// A copy of the full book whose first 500,000 lines are moved onto one leaf account.
struct TLargeLedgerBook {
    QTemporaryDir Folder;
    TLargeBook Copy;
};

const TLargeBook& LargeLedgerBook()
{
    static std::unique_ptr<TLargeLedgerBook> book;
    if (book)
        return book->Copy;
    book = std::make_unique<TLargeLedgerBook>();
    book->Copy = CopyOfLargeBook(CachedLargeBook(TLargeBookSize::Full), book->Folder.path());
    std::unique_ptr<TDatabase> db = TDatabase::Open(book->Copy.FilePath, false);
    PrepareAccountSetConnection(db->Handle());
    // The copy is the bench's own: its posted lines may move to another account.
    for (const char* trigger : {"AAAAAHO_guard_update", "AAAAAHO_round_update"})
        db->Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
    const QString leaf = db->Scalar("SELECT SelfID FROM AAAAAGE a WHERE CodeName <> '' AND NOT EXISTS"
                                    " (SELECT 1 FROM AAAAAGE b WHERE b.ParentID = a.SelfID) ORDER BY SelfID LIMIT 1")
                             .toString();
    db->Query("UPDATE AAAAAHO SET AccountID = ? WHERE BillSerial IN (SELECT BillSerial FROM AAAAAHO"
              " ORDER BY BillSerial LIMIT ?)", {leaf, kLinesOfTheLargeLedger});
    db->Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return book->Copy;
}

const TLargeBook& BookOf(const benchmark::State& state)
{
    if (state.range(0) == 2)
        return LargeLedgerBook();
    static std::map<int64_t, TLargeBook> cached;
    auto found = cached.find(state.range(0));
    if (found == cached.end())
        found = cached.emplace(state.range(0), CachedLargeBook(state.range(0) == 0 ? TLargeBookSize::Small
                                                                                   : TLargeBookSize::Full))
                    .first;
    return found->second;
}

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_DetailLedgerWindow(benchmark::State& state)
{
    try {
        const TLargeBook& book = BookOf(state);
        TLedgerAccount account;
        {
            const std::unique_ptr<TDatabase> db = TDatabase::Open(book.FilePath, false);
            PrepareAccountSetConnection(db->Handle());
            account = BusiestAccount(db->Handle());
        }
        TLargeBookClient client(book);
        RegisterSetupServices();  // the period dates of the opening figures
        TFrmDetailCount window;
        window.resize(1200, 800);
        window.Condition.SAtypeId = account.SelfID;
        window.Condition.code = account.Code;
        window.Condition.LongName = account.Name;
        window.Condition.direction = account.Direction;
        window.Condition.StartPeriod = 1;
        window.Condition.EndPeriod = 12;
        window.Condition.EAtypeId = QString(30, QLatin1Char('1'));
        window.FillDisplayFormats(false);
        window.SetupColumns();
        window.show();
        QCoreApplication::processEvents();  // on the screen, as it is when its condition is accepted
        TFirstScreen first(*window.MainGrid);
        TimeFirstScreen(state, window, first, [&window] { window.FillDetailLedger(); });
        state.counters["lines"] = account.Lines;
        state.counters["rows"] = window.MainGrid->RowCount() - 1;
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_DetailLedgerWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The entry rows alone as the server computes them for the window's account.
void BM_DetailLedgerEntryRows(benchmark::State& state)
{
    try {
        const std::unique_ptr<TDatabase> db = TDatabase::Open(BookOf(state).FilePath, false);
        PrepareAccountSetConnection(db->Handle());
        db->Query("PRAGMA mmap_size = 1073741824");  // as the server maps an account set
        const TBookPeriods periods{BusiestAccount(db->Handle()).SelfID, 1, 12, false, QString(30, QLatin1Char('1'))};
        std::size_t rows = 0;
        for (auto _ : state)
            rows = DetailLedgerEntries(db->Handle(), periods).Rows.size();
        state.counters["lines"] = double(rows);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_DetailLedgerEntryRows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same rows as the server streams them: to its first packet (as the window asks for it) and
// to its last.
void BM_DetailLedgerEntryStream(benchmark::State& state)
{
    try {
        const std::unique_ptr<TDatabase> db = TDatabase::Open(BookOf(state).FilePath, false);
        PrepareAccountSetConnection(db->Handle());
        db->Query("PRAGMA mmap_size = 1073741824");
        const TBookPeriods periods{BusiestAccount(db->Handle()).SelfID, 1, 12, false, QString(30, QLatin1Char('1'))};
        constexpr int kFirstPacket = 200, kPacket = 10000;
        Clock::duration first{}, whole{};
        qsizetype rows = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            TDetailLedgerEntryStream stream(db->Handle(), periods);
            rows = stream.Next(kFirstPacket).size();
            first += Clock::now() - start;
            for (qsizetype more = kPacket; more == kPacket;) {
                more = stream.Next(kPacket).size();
                rows += more;
            }
            whole += Clock::now() - start;
        }
        const double n = double(state.iterations());
        state.counters["lines"] = double(rows);
        state.counters["first_packet_ms"] = Milliseconds(first) / n;
        state.counters["whole_ms"] = Milliseconds(whole) / n;
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_DetailLedgerEntryStream)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
