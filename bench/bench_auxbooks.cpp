// The auxiliary books' server side on the large book: the customer book (account-item) of 2,000
// customers over a year with each row's opening figures (target under 500 ms to the first
// screen), and the three-column book of one customer with 5,000 lines (target under 200 ms).
//
// The large book names a handful of customers; a copy of it spreads the lines of its customer
// accounts over 2,000 customers, and 5,000 lines of one account over one more customer.
#include "LargeBook.h"

#include "server/ledger/AuxiliaryBooks.h"
#include "server/schema/Schema.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kCustomers = 2000;
const QString kOneCustomer = QStringLiteral("19999");

struct TCustomerBook {
    QTemporaryDir Folder;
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
    const QString path = book->Folder.filePath("customers.db");
    if (!QFile::copy(large.FilePath, path))
        throw std::runtime_error("the large book cannot be copied");
    book->Db = TDatabase::Open(path, false);
    sqlite3* db = book->Db->Handle();
    PrepareAccountSetConnection(db);
    // The copy is the bench's own: its posted lines may be given other customers.
    for (const char* trigger : {"AAAAAHO_guard_update", "AAAAAHO_round_update"})
        Exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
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
    Exec(db, "COMMIT");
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
        TAuxBookCondition condition{u'C', book.Account, {}, book.Customers, 1, 12, false};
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
        TAuxBookCondition condition{u'C', book.Account, {}, {}, 1, 12, false};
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
        TAuxBookCondition condition{u'C', book.Account, {}, {}, 1, 12, false};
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

}  // namespace
