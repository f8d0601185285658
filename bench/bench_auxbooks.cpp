// The auxiliary books on the large book: the customer book (account-item) of 2,000 customers over
// a year with each row's opening figures (target under 500 ms to the first screen), and the
// three-column book of one customer with 5,000 lines (target under 200 ms); each as the server
// computes it, and as the window shows it through a server on the copy, to the painted grid.
//
// The large book names a handful of customers; a copy of it spreads the lines of its customer
// accounts over 2,000 customers, and 5,000 lines of one account over one more customer, and gives
// each of them an opening row on that account.
#include "LargeBookClient.h"

#include "books/AssistantCount.h"
#include "controls/StringExGrid.h"
#include "server/accountset/AccountSet.h"
#include "setup/Setup.h"

#include "server/ledger/AuxiliaryBooks.h"
#include "server/schema/Schema.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int kCustomers = 2000;
const QString kOneCustomer = QStringLiteral("19999");

struct TCustomerBook {
    QTemporaryDir Folder;  // a server data folder with the copy
    TLargeBook Copy;
    std::unique_ptr<TDatabase> Db;
    QString Account;  // the customer account with the most lines
    QStringList Customers;
    QString DayBeforeTheYear;
};

void Exec(sqlite3* db, const QString& sql)
{
    TStatement statement(db, sql);
    statement.Run();
}

// The copy, made once per size.
TCustomerBook& CustomerBook(benchmark::State& state)
{
    static std::map<int64_t, std::unique_ptr<TCustomerBook>> books;
    auto& book = books[state.range(0)];
    if (book)
        return *book;
    const TLargeBook large = CachedLargeBook(state.range(0) == 0 ? TLargeBookSize::Small : TLargeBookSize::Full);
    book = std::make_unique<TCustomerBook>();
    book->Copy = CopyOfLargeBook(large, book->Folder.path());
    book->Db = TDatabase::Open(book->Copy.FilePath, false);
    sqlite3* db = book->Db->Handle();
    PrepareAccountSetConnection(db);
    // The copy is the bench's own: its posted lines may be given other customers.
    for (const char* trigger : {"AAAAAHO_guard_update", "AAAAAHO_round_update"})
        Exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
    {
        Exec(db, "BEGIN");
        TStatement insert(db, "INSERT INTO AAAAABY (SelfID, CodeName, LongName, isClient) VALUES (?, ?, ?, 1)");
        for (int n = 0; n <= kCustomers; ++n) {
            const QString id = n < kCustomers ? QString::number(10001 + n) : kOneCustomer;
            insert.Reset();
            insert.Bind(id).Bind(QStringLiteral("K%1").arg(id)).Bind(QStringLiteral("客户%1").arg(id));
            insert.Run();
            if (n < kCustomers)
                book->Customers << id;
        }
        TStatement busiest(db, "SELECT o.AccountID FROM AAAAAHO o JOIN AAAAAGE a ON a.SelfID = o.AccountID"
                               " WHERE a.CheckClient <> 0 GROUP BY o.AccountID ORDER BY count(*) DESC LIMIT 1");
        book->Account = busiest.Scalar().toString();
        TStatement spread(db, "UPDATE AAAAAHO SET ClientID = CAST(10001 + BillSerial % ?1 AS TEXT)"
                              " WHERE AccountID IN (SELECT SelfID FROM AAAAAGE WHERE CheckClient <> 0)");
        spread.Bind(kCustomers);
        spread.Run();
        TStatement one(db, "UPDATE AAAAAHO SET ClientID = ?1 WHERE BillSerial IN (SELECT BillSerial FROM AAAAAHO"
                           " WHERE AccountID = ?2 ORDER BY BillSerial LIMIT 5000)");
        one.Bind(kOneCustomer).Bind(book->Account);
        one.Run();
        // Each customer brings an opening balance into the year.
        TStatement opening(db, "INSERT INTO OpeningItem (AccountID, client2id, DebitTTL00) VALUES (?, ?, 100)");
        for (const QString& customer : book->Customers + QStringList{kOneCustomer}) {
            opening.Reset();
            opening.Bind(book->Account).Bind(customer);
            opening.Run();
        }
        Exec(db, "COMMIT");
    }
    // A set at rest: its changes are in the file, not waiting in the log.
    Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    TStatement first(db, "SELECT date(StartDate, '-1 day') FROM AAAAAGH WHERE Period = 1");
    book->DayBeforeTheYear = first.Scalar().toString();
    return *book;
}

// The rows of the customer book and the opening figures of each, as the window asks for them.
void BM_CustomerBookOfTwoThousandCustomers(benchmark::State& state)
{
    try {
        TCustomerBook& book = CustomerBook(state);
        sqlite3* db = book.Db->Handle();
        TAuxBookCondition condition{u'C', book.Account, {}, book.Customers, 1, 12, false, {}};
        std::size_t rows = 0;
        for (auto _ : state) {
            const TDataPacket packet = AccountItemRows(db, condition);
            rows = packet.Rows.size();
            for (const QVector<QVariant>& row : packet.Rows) {
                TAuxItems items;
                items.Unit = row[0].toString();
                benchmark::DoNotOptimize(ItemOpeningFigures(db, book.Account, items, book.DayBeforeTheYear, false));
            }
        }
        state.counters["customers"] = double(rows);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_CustomerBookOfTwoThousandCustomers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The three-column book of the customer with 5,000 lines: its account list, period rows and
// opening; and the detail listing's entry rows of the same customer.
void BM_ThreeColumnBookOfOneCustomer(benchmark::State& state)
{
    try {
        TCustomerBook& book = CustomerBook(state);
        sqlite3* db = book.Db->Handle();
        TAuxBookCondition condition{u'C', book.Account, {}, {}, 1, 12, false, {}};
        condition.Items.Unit = kOneCustomer;
        std::size_t periods = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(AuxBookAccounts(db, u'C'));
            periods = ThreeColumnRows(db, condition).Rows.size();
            benchmark::DoNotOptimize(ItemOpeningFigures(db, book.Account, condition.Items, book.DayBeforeTheYear, false));
        }
        state.counters["periods"] = double(periods);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_ThreeColumnBookOfOneCustomer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DetailListingOfOneCustomer(benchmark::State& state)
{
    try {
        TCustomerBook& book = CustomerBook(state);
        sqlite3* db = book.Db->Handle();
        TAuxBookCondition condition{u'C', book.Account, {}, {}, 1, 12, false, {}};
        condition.Items.Unit = kOneCustomer;
        condition.SummaryOptions = QString(30, QLatin1Char('1'));
        std::size_t lines = 0;
        for (auto _ : state)
            lines = AuxDetailEntries(db, "SL", condition).Rows.size();
        state.counters["lines"] = double(lines);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_DetailListingOfOneCustomer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

QString QuotedList(const QStringList& ids)
{
    return QStringLiteral("'") + ids.join(QStringLiteral("','")) + QStringLiteral("'");
}

// The window on the copy with a book's condition as its dialogs leave it.
struct TBookWindow {
    TBookWindow(TCustomerBook& book, const QString& code) : Client(book.Copy)
    {
        RegisterSetupServices();  // the period dates of the openings
        Window.resize(1200, 800);
        Window.InitBookWindow();
        Window.BookCode = code;
        Window.Atypeid = book.Account;
        Window.SPeriod = 1;
        Window.EPeriod = 12;
    }

    TLargeBookClient Client;
    TFrmAssistantCount Window;
    QImage Image{Window.size(), QImage::Format_ARGB32};
};

// A book filled in the window on the copy and its first screen painted, the condition set as
// the dialogs leave it.
void MeasurePaintedBook(benchmark::State& state, const QString& code,
                        const std::function<void(TCustomerBook&, TFrmAssistantCount&)>& condition,
                        void (TFrmAssistantCount::*fill)())
{
    try {
        TCustomerBook& book = CustomerBook(state);
        TBookWindow shown(book, code);
        condition(book, shown.Window);
        for (auto _ : state) {
            (shown.Window.*fill)();
            shown.Window.render(&shown.Image);
        }
        state.counters["rows"] = shown.Window.MainGrid->RowCount();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

// The customer book of the 2,000 customers chosen in the several-items dialog: the book's rows,
// one opening call per customer, the built rows in the grid and its first screen painted.
void BM_CustomerBookWindowToPaintedGrid(benchmark::State& state)
{
    MeasurePaintedBook(state, QStringLiteral("CKX"), [](TCustomerBook& book, TFrmAssistantCount& window) {
        window.AtypeSQL = QuotedList(book.Customers);
    }, &TFrmAssistantCount::FillItemAccountBook);
}
BENCHMARK(BM_CustomerBookWindowToPaintedGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The three-column book of the customer with 5,000 lines, to the painted grid.
void BM_ThreeColumnBookWindowToPaintedGrid(benchmark::State& state)
{
    MeasurePaintedBook(state, QStringLiteral("CSL"), [](TCustomerBook&, TFrmAssistantCount& window) {
        window.Xtypeid = kOneCustomer;
    }, &TFrmAssistantCount::FillThreeColumnBook);
}
BENCHMARK(BM_ThreeColumnBookWindowToPaintedGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
