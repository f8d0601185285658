// The multi-column book of 20 column accounts over a year of about 10,000 lines (target under
// 500 ms to the painted first screen).
//
// No account of the large book has 20 sub-accounts with that many lines, so a copy of it gets a
// new account with 20 sub-accounts beside the leaf account whose year comes nearest to 10,000
// lines, and that account's lines are spread over the 20 (the vouchers stay balanced). The
// window bench runs a server on the copy and measures the window's fill from the first call to
// the rendered grid: the columns, the row batches and the openings over the transport, the rows
// built and filled in, the widths fitted and the window painted. The server bench measures the
// first batch of rows alone, on a plain connection (the server's own also maps the file).
#include "LargeBookClient.h"

#include "books/AccountBookMoreColumnDetailQuery.h"
#include "controls/StringExGrid.h"
#include "server/ledger/MultiColumnBooks.h"
#include "server/schema/Schema.h"
#include "server/setupdata/AccountCards.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"
#include "setup/Setup.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include <map>

namespace {

const QString kOperator = QStringLiteral("00000");
constexpr int kColumns = 20;
constexpr int kLinesWanted = 10000;

struct TTwentyColumnBook {
    QTemporaryDir Folder;
    TLargeBook Copy;
    QString AccountID, Direction;
    int Number = 0;
    int Lines = 0;
};

void Exec(sqlite3* db, const QString& sql)
{
    TStatement statement(db, sql);
    statement.Run();
}

// The leaf account below another account whose lines come nearest to the wanted number.
QString LeafNearestTo(sqlite3* db, int lines)
{
    TStatement nearest(db, "SELECT o.AccountID FROM AAAAAHO o JOIN AAAAAGE a ON a.SelfID = o.AccountID"
                           " WHERE length(a.ParentID) > 5"
                           " AND NOT EXISTS (SELECT 1 FROM AAAAAGE c WHERE c.ParentID = a.SelfID)"
                           " GROUP BY o.AccountID ORDER BY abs(count(*) - ?1) LIMIT 1");
    nearest.Bind(lines);
    return nearest.Scalar().toString();
}

// Adds the book account beside the leaf, through the account cards as a user would, with its 20
// sub-accounts; answers the book account's id.
QString AddBookAccounts(TDatabase& set, const QString& leaf, QString& direction)
{
    sqlite3* db = set.Handle();
    TStatement account(db, "SELECT a.ParentID, trim(p.CodeName), trim(a.CodeName), a.Direction FROM AAAAAGE a"
                           " JOIN AAAAAGE p ON p.SelfID = a.ParentID WHERE a.SelfID = ?");
    account.Bind(leaf);
    if (!account.Step())
        throw std::runtime_error("the busy account is not in the chart");
    const QString parent = account.Text(0), parentCode = account.Text(1);
    const QString code = parentCode + QString(account.Text(2).size() - parentCode.size(), '9');
    direction = account.Text(3);
    SetupData::TAccountFields fields;
    fields.Code = code;
    fields.Name = fields.FullName = QStringLiteral("多栏测试");
    fields.Direction = direction;
    SetupData::AddAccount(set, fields, parent);
    TStatement added(db, "SELECT SelfID FROM AAAAAGE WHERE ParentID = ? AND trim(CodeName) = ?");
    added.Bind(parent).Bind(code);
    const QString bookAccount = added.Scalar().toString();
    for (int k = 1; k <= kColumns; ++k) {
        fields.Code = code + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        fields.Name = fields.FullName = QStringLiteral("明细%1").arg(k);
        SetupData::AddAccount(set, fields, bookAccount);
    }
    return bookAccount;
}

// The leaf's lines go to the sub-accounts in turn; the copy is the bench's own, so its posted
// lines may change.
void SpreadLines(sqlite3* db, const QString& leaf, const QStringList& columns)
{
    Exec(db, "DROP TRIGGER IF EXISTS AAAAAHO_guard_update");
    Exec(db, "BEGIN");
    for (int k = 0; k < int(columns.size()); ++k) {
        TStatement move(db, "UPDATE AAAAAHO SET AccountID = ?1 WHERE AccountID = ?2 AND BillSerial % ?3 = ?4");
        move.Bind(columns[k]).Bind(leaf).Bind(int(columns.size())).Bind(k);
        move.Run();
    }
    Exec(db, "COMMIT");
}

int DefineBook(sqlite3* db, const QString& bookAccount, const QStringList& columns)
{
    const int number = AddMultiColumnBook(db, kOperator, bookAccount, QStringLiteral("多栏账"));
    if (number <= 0)
        throw std::runtime_error("the book was refused");
    for (int k = 0; k < int(columns.size()); ++k)
        if (AddMultiColumnBookColumn(db, kOperator, {number, k + 1, columns[k], QStringLiteral("明细%1").arg(k + 1)}) != 0)
            throw std::runtime_error("a column was refused");
    return number;
}

// The copy, made once per size.
TTwentyColumnBook& TwentyColumnBook(int64_t size)
{
    static std::map<int64_t, std::unique_ptr<TTwentyColumnBook>> books;
    auto& book = books[size];
    if (book)
        return *book;
    const TLargeBook large = CachedLargeBook(size == 0 ? TLargeBookSize::Small : TLargeBookSize::Full);
    auto made = std::make_unique<TTwentyColumnBook>();
    made->Copy = CopyOfLargeBook(large, made->Folder.path());
    std::unique_ptr<TDatabase> set = TDatabase::Open(made->Copy.FilePath, false);
    sqlite3* db = set->Handle();
    PrepareAccountSetConnection(db);
    const QString leaf = LeafNearestTo(db, kLinesWanted);
    made->AccountID = AddBookAccounts(*set, leaf, made->Direction);
    QStringList columns;
    TStatement below(db, "SELECT SelfID FROM AAAAAGE WHERE ParentID = ? ORDER BY SelfID");
    below.Bind(made->AccountID);
    while (below.Step())
        columns << below.Text(0);
    SpreadLines(db, leaf, columns);
    made->Number = DefineBook(db, made->AccountID, columns);
    TStatement lines(db, "SELECT count(*) FROM AAAAAHO WHERE AccountID > ?1 AND AccountID < ?1 || ':'");
    lines.Bind(made->AccountID);
    made->Lines = int(lines.Scalar().toLongLong());
    book = std::move(made);
    return *book;
}

void BM_TwentyColumnBookToPaintedFirstScreen(benchmark::State& state)
{
    try {
        TTwentyColumnBook& book = TwentyColumnBook(state.range(0));
        TLargeBookClient client(book.Copy);
        RegisterSetupServices();
        TFrmDLASonCol window;
        window.resize(1400, 900);
        window.StartPeriod = 1;
        window.EndPeriod = 12;
        window.BookNumber = book.Number;
        window.BookAccountID = book.AccountID;
        window.BookDirection = book.Direction;
        QImage image(window.size(), QImage::Format_ARGB32);
        for (auto _ : state) {
            window.FillMoreColumnBook();
            window.render(&image);
        }
        state.counters["lines"] = book.Lines;
        state.counters["rows"] = window.MainGrid->RowCount();
        state.counters["cols"] = window.MainGrid->ColCount();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_TwentyColumnBookToPaintedFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TwentyColumnBookRowsOnTheServer(benchmark::State& state)
{
    try {
        TTwentyColumnBook& book = TwentyColumnBook(state.range(0));
        std::unique_ptr<TDatabase> set = TDatabase::Open(book.Copy.FilePath, false);
        sqlite3* db = set->Handle();
        PrepareAccountSetConnection(db);
        TMultiColumnRowsRequest request;
        request.Book = book.Number;
        request.EndPeriod = 12;
        TDataPacket packet;
        for (auto _ : state)
            if (MultiColumnBookRows(db, kOperator, request, packet) != 0)
                throw std::runtime_error("the book's rows were refused");
        state.counters["rows"] = double(packet.Rows.size());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_TwentyColumnBookRowsOnTheServer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
