// The operators' multi-column books on the server: definitions added, changed and deleted per
// operator with their refusals, and a book's rows against the voucher lines the test wrote.
#include "platform/calls/MultiColumnBookCalls.h"
#include "server/ledger/MultiColumnBooks.h"
#include "support/VoucherBook.h"

#include <gtest/gtest.h>

#include <QHash>

#include <cmath>
#include <random>

using namespace MultiColumnBookCalls;

namespace {

// The book functions are called directly on the database with an operator id, without a server
// session. The vouchers come from Book, which lets the tests compare the rows with figures they
// wrote themselves.
class MultiColumnBooks : public ::testing::Test {
protected:
    sqlite3* Db() const { return Book.Db(); }
    QString Id(const char* code) const { return Book.AccountID(QString::fromLatin1(code)); }

    // "order:code:name" of each column of the book.
    QStringList Columns(int book, const QString& operatorId = kMine) const
    {
        QStringList columns;
        const TDataPacket packet = MultiColumnBookColumns(Db(), operatorId, book);
        for (int row = 0; row < packet.Rows.size(); ++row)
            columns << QStringLiteral("%1:%2:%3").arg(Field(packet, row, "ORDERID").toInt())
                           .arg(Field(packet, row, "CodeName").toString(), Field(packet, row, "LongName").toString());
        return columns;
    }

    // A book on 5602 with the columns the server proposes for it.
    int OfficeCostsBook()
    {
        const int book = AddMultiColumnBook(Db(), kMine, Id("5602"), "管理费用多栏账");
        TDataPacket proposed;
        EXPECT_EQ(ProposeMultiColumnBookColumns(Db(), Id("5602"), proposed), 0);
        // The proposal's order numbers and names are taken over unchanged, so the columns are
        // numbered from 1 and the tests can address them by those numbers.
        for (int row = 0; row < proposed.Rows.size(); ++row)
            EXPECT_EQ(AddMultiColumnBookColumn(Db(), kMine, {book, Field(proposed, row, "ORDERID").toInt(),
                                                             Field(proposed, row, "SelfID").toString(),
                                                             Field(proposed, row, "LongName").toString()}),
                      0);
        return book;
    }

    // Two different operators: the first owns the books under test, the second tries to reach
    // them.
    static inline const QString kMine = TVoucherBook::kOwnOnly;
    static inline const QString kOther = TVoucherBook::kSeesOthers;
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
};

}  // namespace

TEST_F(MultiColumnBooks, ProposalIsTheDirectSubAccountsOfTheBookAccount)
{
    TDataPacket proposed;
    ASSERT_EQ(ProposeMultiColumnBookColumns(Db(), Id("5602"), proposed), 0);
    ASSERT_GE(proposed.Rows.size(), 2);
    for (int row = 0; row < proposed.Rows.size(); ++row) {
        EXPECT_EQ(Field(proposed, row, "ORDERID").toInt(), row + 1);
        const QString child = Field(proposed, row, "SelfID").toString();
        // A direct sub-account's id is the parent's id plus five characters; a grandchild's would
        // be ten longer and fail here.
        EXPECT_TRUE(child.startsWith(Id("5602")) && child.size() == Id("5602").size() + 5);
    }
    // An account without sub-accounts has nothing to propose, and an id that does not exist is
    // answered like a deleted account.
    EXPECT_EQ(ProposeMultiColumnBookColumns(Db(), Id("560202"), proposed), kAccountNeedsSubAccounts);
    EXPECT_EQ(ProposeMultiColumnBookColumns(Db(), "99999", proposed), kAccountDeleted);
}

TEST_F(MultiColumnBooks, BooksAreKeptPerOperatorAndRefusalsChangeNothing)
{
    const int book = OfficeCostsBook();
    ASSERT_GE(book, 1);
    // Kept as the reference for the end of the test, after all refused changes.
    const QStringList columns = Columns(book);
    ASSERT_GE(columns.size(), 2);
    EXPECT_EQ(MultiColumnBookHeaders(Db(), kMine).Rows.size(), 1);
    EXPECT_EQ(MultiColumnBookHeaders(Db(), kOther).Rows.size(), 0);
    EXPECT_EQ(Columns(book, kOther), QStringList());

    // The code is the answer already received: the calls run while the array is being filled, not
    // in the loop that checks them.
    struct Case {
        const char* what;
        int code;
        int expected;
    };
    // The entries are evaluated from top to bottom on the same data. Order number 90 is free, so
    // the account alone causes the refusal in the cases that use it.
    const Case cases[] = {
        {"a second book on the account", AddMultiColumnBook(Db(), kMine, Id("5602"), "又一本"), kAccountHasBook},
        {"a book on an account without sub-accounts", AddMultiColumnBook(Db(), kMine, Id("560202"), "x"),
         kAccountNeedsSubAccounts},
        {"moving a book onto an account that has one", [&] {
             // The move needs a second book to start from, so this case first makes one on 1012.
             // That book stays, and from here on the first operator has two.
             const int other = AddMultiColumnBook(Db(), kMine, Id("1012"), "其他货币资金");
             return ChangeMultiColumnBook(Db(), kMine, other, Id("5602"), "x");
         }(), kAccountHasBook},
        {"a column outside the book account", AddMultiColumnBookColumn(Db(), kMine, {book, 90, Id("101201"), "外"}),
         kRefused},
        {"the book account as its own column", AddMultiColumnBookColumn(Db(), kMine, {book, 90, Id("5602"), "自"}),
         kRefused},
        {"a column account twice", AddMultiColumnBookColumn(Db(), kMine, {book, 90, Id("560202"), "重"}), kAlreadyThere},
        {"an order number twice", AddMultiColumnBookColumn(Db(), kMine, {book, 1, Id("560203"), "重"}), kAlreadyThere},
        {"a column in another's book", AddMultiColumnBookColumn(Db(), kOther, {book, 90, Id("560202"), "他"}), kNotThere},
        {"a blank column name", RenameMultiColumnBookColumn(Db(), kMine, book, 1, "   "), kRefused},
        {"renaming a missing column", RenameMultiColumnBookColumn(Db(), kMine, book, 99, "无"), kNotThere},
        {"deleting another's book", DeleteMultiColumnBook(Db(), kOther, book), kNotThere},
        {"a name with quotes", RenameMultiColumnBookColumn(Db(), kMine, book + 100, 1, "x' OR '1'='1"), kNotThere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.code, c.expected);
    }
    // Equal lists show that none of the refused additions and renames left a trace in the book.
    EXPECT_EQ(Columns(book), columns);
    EXPECT_EQ(MultiColumnBookHeaders(Db(), kOther).Rows.size(), 0);

    // Another operator may keep a book on the same account.
    EXPECT_GE(AddMultiColumnBook(Db(), kOther, Id("5602"), "我的管理费用"), 1);
}

TEST_F(MultiColumnBooks, ColumnsAreRenamedAndDeletedAndGoWithTheirBook)
{
    const int book = OfficeCostsBook();
    const QStringList before = Columns(book);
    EXPECT_EQ(RenameMultiColumnBookColumn(Db(), kMine, book, 2, "办公用品"), 0);
    // Columns come in the order of their numbers, so the column with number 2 stands at index 1.
    EXPECT_TRUE(Columns(book)[1].endsWith(":办公用品"));
    EXPECT_EQ(DeleteMultiColumnBookColumn(Db(), kMine, book, 1), 0);
    EXPECT_EQ(Columns(book).size(), before.size() - 1);
    // A successful change answers the book's number, not 0. Keeping the same account does not
    // count as a clash with the book itself.
    EXPECT_EQ(ChangeMultiColumnBook(Db(), kMine, book, Id("5602"), "改名"), book);
    EXPECT_EQ(Field(MultiColumnBookHeaders(Db(), kMine), 0, "LongName").toString(), "改名");

    EXPECT_EQ(DeleteMultiColumnBook(Db(), kMine, book), 0);
    EXPECT_EQ(MultiColumnBookHeaders(Db(), kMine).Rows.size(), 0);
    // The columns have to go too, not just the header; a second deletion then finds nothing.
    EXPECT_EQ(Columns(book), QStringList());
    EXPECT_EQ(DeleteMultiColumnBook(Db(), kMine, book), kNotThere);
}

TEST_F(MultiColumnBooks, RowsCarryEachColumnAccountsLinesOfTheVoucher)
{
    const int book = OfficeCostsBook();
    const TDataPacket columns = MultiColumnBookColumns(Db(), kMine, book);
    // Random vouchers over 5602's sub-accounts and the bank, posted or not; the sums written per
    // voucher and column account, in fen.
    std::mt19937 random(29);
    // The third account lies outside 5602: a voucher drawn entirely from it must not appear in the
    // book, and in a mixed voucher its amount must not reach any column.
    const QStringList leaves = {"560202", "560203", "101201"};
    // Voucher id, then column account code, then the debit at index 0 and the credit at index 1. A
    // missing entry is created as two zeros on access, which is just what a column without lines
    // should show.
    QHash<qint64, QHash<QString, std::array<qint64, 2>>> written;
    QList<qint64> posted, all;
    for (int n = 0; n < 60; ++n) {
        const int period = int(random() % 6) + 1;
        std::vector<TBookLine> lines;
        qint64 total = 0;
        for (int k = int(random() % 3) + 1; k > 0; --k) {
            const qint64 fen = qint64(random() % 100000) + 1;
            lines.push_back({leaves[int(random() % leaves.size())], fen / 100.0, 0, "费用"});
            total += fen;
        }
        // The bank takes the sum of the cost lines as a credit, so costs of 1.00 and 2.50 are paid
        // with 3.50.
        lines.push_back({"1002", 0, total / 100.0, "付款"});
        // Without these lines the credit side of all columns would be zero. They also bring a
        // voucher into the book whose other lines are all on 101201.
        if (random() % 4 == 0) {  // a refund credited to a column account
            lines.push_back({"1002", 12.34, 0, "退回"});
            lines.push_back({"560203", 0, 12.34, "退回"});
        }
        const bool isPosted = random() % 3 != 0;
        const qint64 id = Book.AddVoucher(kMine, Book.DateOf(period, int(random() % 28) + 1), lines,
                                          isPosted ? TBookState::Posted : TBookState::Entered);
        for (const TBookLine& line : lines)
            if (line.AccountCode.startsWith("5602")) {
                // The first six characters are the code of the direct sub-account, which is what a
                // column stands for. Several lines on one account add up, and the rounding turns
                // the amounts back into whole fen.
                written[id][line.AccountCode.left(6)][0] += std::llround(line.Debit * 100);
                written[id][line.AccountCode.left(6)][1] += std::llround(line.Credit * 100);
            }
        // An entry exists only if some line touched 5602, so vouchers that do not belong to the
        // book are left out of the expectation.
        if (written.contains(id)) {
            all << id;
            if (isPosted)
                posted << id;
        }
    }
    for (const bool withUnposted : {false, true}) {
        SCOPED_TRACE(withUnposted ? "with unposted" : "posted only");
        TMultiColumnRowsRequest request;
        request.Book = book;
        request.EndPeriod = 12;
        request.WithUnposted = withUnposted;
        TDataPacket rows;
        ASSERT_EQ(MultiColumnBookRows(Db(), kMine, request, rows), 0);
        QList<qint64> ids;
        for (int row = 0; row < rows.Rows.size(); ++row) {
            const qint64 id = Field(rows, row, "BillID").toLongLong();
            ids << id;
            for (int c = 0; c < columns.Rows.size(); ++c) {
                const QString code = Field(columns, c, "CodeName").toString();
                // Each column account has two fields named after its code, such as debit560202 and
                // lend560202.
                const QByteArray debit = ("debit" + code).toLatin1(), lend = ("lend" + code).toLatin1();
                EXPECT_EQ(std::llround(Field(rows, row, debit.constData()).toDouble() * 100), written[id][code][0]);
                EXPECT_EQ(std::llround(Field(rows, row, lend.constData()).toDouble() * 100), written[id][code][1]);
            }
            // Rows must not go back in time; the order among vouchers of the same day is left
            // open.
            if (row > 0) {
                EXPECT_LE(Field(rows, row - 1, "DATE").toString(), Field(rows, row, "DATE").toString());
            }
        }
        // Both lists are sorted because this comparison is about which vouchers appear. A voucher
        // shown on two rows would make the list longer and fail too.
        std::sort(ids.begin(), ids.end());
        QList<qint64> expected = withUnposted ? all : posted;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected);

        // The next batch holds the same rows in the same order without columns.
        request.Batch = 1;
        TDataPacket next;
        ASSERT_EQ(MultiColumnBookRows(Db(), kMine, request, next), 0);
        // Four fields leave no room for the debit and lend pairs, while the row count must stay
        // the same.
        EXPECT_EQ(next.Fields.size(), 4);
        ASSERT_EQ(next.Rows.size(), rows.Rows.size());
        for (int row = 0; row < rows.Rows.size(); ++row)
            EXPECT_EQ(next.Rows[row][2], rows.Rows[row][2]);
    }
}

TEST_F(MultiColumnBooks, ARowsSummaryIsTheHeadersOrElseTheSmallestCommentOfItsBookLines)
{
    const int book = OfficeCostsBook();
    // The header takes the first line's summary: blank in the first voucher. Comments compare
    // without ASCII case, and the bank line's comment is not the book's.
    const qint64 blank = Book.AddVoucher(kMine, Book.DateOf(2, 3),
                                         {{"1002", 0, 30, "  "}, {"560202", 10, 0, "B差旅"}, {"560203", 20, 0, "a办公"}},
                                         TBookState::Posted);
    // Here the header has a summary of its own, and the row shows it without looking at the
    // comments.
    const qint64 named = Book.AddVoucher(kMine, Book.DateOf(2, 4), {{"560202", 5, 0, "报销"}, {"1002", 0, 5, "付款"}},
                                         TBookState::Posted);
    TMultiColumnRowsRequest request;
    request.Book = book;
    request.StartPeriod = 2;
    request.EndPeriod = 2;
    TDataPacket rows;
    ASSERT_EQ(MultiColumnBookRows(Db(), kMine, request, rows), 0);
    ASSERT_EQ(rows.Rows.size(), 2);
    // The rows come by date, so the voucher of the 3rd is row 0 and that of the 4th row 1.
    EXPECT_EQ(Field(rows, 0, "BillID").toLongLong(), blank);
    EXPECT_EQ(Field(rows, 0, "Comment").toString(), "a办公");
    EXPECT_EQ(Field(rows, 1, "BillID").toLongLong(), named);
    EXPECT_EQ(Field(rows, 1, "Comment").toString(), "报销");
}

TEST_F(MultiColumnBooks, RowsOfABookWhoseAccountsWereDeletedAreRefused)
{
    const int book = OfficeCostsBook();
    TDataPacket rows;
    TMultiColumnRowsRequest request;
    request.Book = book;
    request.EndPeriod = 12;
    // For an operator who does not own it, the book has no rows, even though the request names an
    // existing number.
    EXPECT_EQ(MultiColumnBookRows(Db(), kOther, request, rows), kNoRows);
    // The mark is set directly in the table, which leaves the book with a column whose account is
    // deleted.
    sqlite3_exec(Db(), QStringLiteral("UPDATE AAAAAGE SET deleted = 1 WHERE SelfID = '%1'")
                           .arg(Id("560203")).toUtf8().constData(), nullptr, nullptr, nullptr);
    EXPECT_EQ(MultiColumnBookRows(Db(), kMine, request, rows), kAccountDeleted);
    // The stale column may still be deleted, and the book reads again.
    const QStringList columns = Columns(book);
    // The column is still listed although its account is deleted. Its code is the second part of
    // "order:code:name", and the first part is the number the deletion needs.
    for (const QString& column : columns)
        if (column.section(':', 1, 1) == "560203") {
            EXPECT_EQ(DeleteMultiColumnBookColumn(Db(), kMine, book, column.section(':', 0, 0).toInt()), 0);
        }
    EXPECT_EQ(MultiColumnBookRows(Db(), kMine, request, rows), 0);
}
