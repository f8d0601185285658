// The multi-column book on the large book: a book of 20 column accounts below the account whose
// year holds the number of lines nearest to 10,000, read as the window reads it (the rows in two
// calls, the opening of the book account and of each column account) and built into its rows
// (target under 500 ms to the first screen).
#include "LargeBook.h"

#include "books/core/MultiColumnBookRows.h"
#include "platform/calls/MultiColumnBookCalls.h"
#include "server/ledger/BookQueries.h"
#include "server/ledger/Money.h"
#include "server/ledger/MultiColumnBooks.h"
#include "server/schema/Schema.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"

#include <benchmark/benchmark.h>

#include <QHash>

#include <cmath>

namespace {

const QString kOperator = QStringLiteral("00000");
constexpr int kColumns = 20;

struct TBenchBook {
    int Number = 0;
    QString AccountID;
    std::vector<TMultiColumnAccount> Columns;
};

// The account with at least 20 accounts below it whose lines come nearest to 10,000.
QString BookAccount(sqlite3* db)
{
    QHash<QString, int> perAccount;
    TStatement counts(db, "SELECT AccountID, count(*) FROM AAAAAHO GROUP BY AccountID");
    while (counts.Step())
        perAccount[counts.Text(0)] = int(counts.Integer(1));
    TStatement accounts(db, "SELECT a.SelfID, (SELECT count(*) FROM AAAAAGE b WHERE b.SelfID > a.SelfID"
                            " AND b.SelfID < a.SelfID || ':' AND b.deleted = 0) FROM AAAAAGE a WHERE a.deleted = 0");
    QString best;
    int bestLines = 0;
    while (accounts.Step()) {
        if (accounts.Integer(1) < kColumns)
            continue;
        const QString id = accounts.Text(0);
        int sum = 0;
        for (auto it = perAccount.cbegin(); it != perAccount.cend(); ++it)
            if (it.key().startsWith(id))
                sum += it.value();
        if (best.isEmpty() || std::abs(sum - 10000) < std::abs(bestLines - 10000)) {
            best = id;
            bestLines = sum;
        }
    }
    return best;
}

TBenchBook DefineBook(sqlite3* db)
{
    TBenchBook book;
    book.AccountID = BookAccount(db);
    book.Number = AddMultiColumnBook(db, kOperator, book.AccountID, QStringLiteral("多栏账"));
    if (book.Number == MultiColumnBookCalls::kAccountHasBook) {
        const TDataPacket headers = MultiColumnBookHeaders(db, kOperator);
        for (const auto& row : headers.Rows)
            if (row[1].toString() == book.AccountID)
                book.Number = row[0].toInt();
    }
    TStatement below(db, "SELECT SelfID, CodeName, LongName, Direction FROM AAAAAGE WHERE SelfID > ?1"
                         " AND SelfID < ?1 || ':' AND deleted = 0 ORDER BY SelfID LIMIT 20");
    below.Bind(book.AccountID);
    int order = 0;
    while (below.Step()) {
        AddMultiColumnBookColumn(db, kOperator, {book.Number, ++order, below.Text(0), below.Text(2)});
        book.Columns.push_back({below.Text(0), below.Text(1), below.Text(2), below.Text(3), 0});
    }
    return book;
}

void BM_MultiColumnBookOfTwentyColumns(benchmark::State& state)
{
    try {
        const TLargeBook large = CachedLargeBook(state.range(0) == 0 ? TLargeBookSize::Small : TLargeBookSize::Full);
        std::unique_ptr<TDatabase> set = TDatabase::Open(large.FilePath, false);
        sqlite3* db = set->Handle();
        PrepareAccountSetConnection(db);
        const TBenchBook book = DefineBook(db);
        TStatement yearStart(db, "SELECT date(StartDate, '-1 day') FROM AAAAAGH WHERE Period = 1");
        const QString dayBefore = yearStart.Scalar().toString();
        std::size_t rows = 0;
        for (auto _ : state) {
            TMultiColumnBookInput input;
            input.Direction = QStringLiteral("d");
            input.CurrentPeriod = 12;
            input.Columns = book.Columns;
            for (int batch = 0; batch < 2; ++batch) {
                TMultiColumnRowsRequest request;
                request.Book = book.Number;
                request.EndPeriod = int(state.range(1));
                request.Batch = batch;
                TDataPacket packet;
                if (MultiColumnBookRows(db, kOperator, request, packet) != 0)
                    throw std::runtime_error("the book's rows were refused");
                if (batch > 0)
                    continue;
                for (const auto& row : packet.Rows) {
                    TMultiColumnVoucher voucher{row[0].toString(), row[1].toString(), row[2].toString(),
                                                row[3].toString(), {}, {}};
                    for (int k = 0; k < int(book.Columns.size()); ++k) {
                        voucher.Debit.push_back(row[4 + 2 * k].toDouble());
                        voucher.Credit.push_back(row[5 + 2 * k].toDouble());
                    }
                    input.Vouchers.push_back(std::move(voucher));
                }
            }
            input.Opening = FenToAmount(OpeningFigures(db, book.AccountID, dayBefore, false).Balance);
            for (TMultiColumnAccount& column : input.Columns)
                column.Opening = FenToAmount(OpeningFigures(db, column.AccountID, dayBefore, false).Balance);
            rows = BuildMultiColumnBookRows(input).size();
        }
        TStatement lines(db, "SELECT count(*) FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
                             " WHERE o.AccountID >= ?1 AND o.AccountID < ?1 || ':' AND h.Period <= ?2");
        lines.Bind(book.AccountID).Bind(int(state.range(1)));
        state.counters["lines"] = double(lines.Scalar().toLongLong());
        state.counters["columns"] = double(book.Columns.size());
        state.counters["rows"] = double(rows);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
// Second argument: the last period, so that a quarter of the busy book comes near 10,000 lines.
BENCHMARK(BM_MultiColumnBookOfTwentyColumns)->Args({0, 12})->Args({1, 12})->Args({1, 3})->Unit(benchmark::kMillisecond);

}  // namespace
