// The summaries of the detail ledger's entry rows carry the line's items that the book summary
// options ask for, and only those.
#include "server/ledger/BookQueries.h"
#include "support/VoucherBook.h"

#include <gtest/gtest.h>

// Each test writes vouchers through its own fixture, asks DetailLedgerEntries for the rows of
// account 1122 and compares them with a list of cases. The options string works by position: a '1'
// at places 1 to 4 asks for department, person, supplier and customer, and custom item n sits at
// place 10 + n. A string that ends early leaves the rest off, so "01" adds only the person.
TEST(BookSummaries, TheSummaryCarriesTheItemsTheOptionsAskFor)
{
    TServerFixture fixture;
    TVoucherBook book(fixture);
    book.AddVoucher(TVoucherBook::kOwnOnly, book.DateOf(2, 3),
                    {{"1122", 50, 0, "赊销", true}, {"5001", 0, 50, "赊销"}}, TBookState::Posted);
    struct Case {
        QString options;
        const char* summary;
    };
    // The summary opens with a space, and each item asked for adds another space and its name in a
    // fixed order, so empty options still leave " 赊销".
    const Case cases[] = {
        {QString(30, u'1'), " 赊销 财务部 张三 华东客户"},
        {QString(), " 赊销"},
        {"01", " 赊销 张三"},
        {"1", " 赊销 财务部"},
        {"0001", " 赊销"},  // the unit is a customer, not a supplier
        {"0010", " 赊销 华东客户"},
        {QString(10, u'0') + QString(16, u'1'), " 赊销"},  // no account keeps custom items
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.toStdString());
        TBookPeriods periods{book.AccountID("1122"), 1, 12, false, c.options};
        const TDataPacket rows = DetailLedgerEntries(book.Db(), periods);
        // Only the 1122 line becomes a row; the 5001 line of the same voucher does not. ASSERT
        // leaves the test here, so Field is not asked for a missing row.
        ASSERT_EQ(rows.Rows.size(), 1);
        ASSERT_EQ(rows.Fields.size(), 13);
        EXPECT_EQ(Field(rows, 0, "summary").toString(), QString::fromUtf8(c.summary));
        EXPECT_EQ(Field(rows, 0, "comment").toString().right(5), "-0001");
    }
}

TEST(BookSummaries, CustomItemsFollowTheirOwnOptions)
{
    TServerFixture fixture;
    TVoucherBook book(fixture);
    book.AddVoucher(TVoucherBook::kOwnOnly, book.DateOf(2, 3), {{"1122", 50, 0, "赊销", true}, {"5001", 0, 50, "赊销"}});
    auto set = fixture.OpenAccountSet();
    // The mask has one character per custom item: items 1 and 11 are on, and the first case shows
    // both.
    set->Exec("UPDATE AAAAAGE SET CustomItemSelect = '1000000000100000' WHERE CodeName = '1122'");
    set->Exec("UPDATE AAAAAHM SET CustomItem1 = '批次A', CustomItem11 = 2.5, CustomItem12 = 0"
              " WHERE BillSerial IN (SELECT o.BillSerial FROM AAAAAHO o JOIN AAAAAGE a ON a.SelfID = o.AccountID"
              " WHERE a.CodeName = '1122')");
    struct Case {
        QString options;
        const char* summary;
    };
    const Case cases[] = {
        {QString(30, u'1'), " 赊销 财务部 张三 华东客户 批次A 2.5"},
        {QString(10, u'0') + "1", " 赊销 批次A"},
        {QString(20, u'0') + "11", " 赊销 2.5"},  // custom item 12 holds 0: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.toStdString());
        const TDataPacket rows = DetailLedgerEntries(book.Db(), {book.AccountID("1122"), 1, 12, true, c.options});
        ASSERT_EQ(rows.Rows.size(), 1);
        EXPECT_EQ(Field(rows, 0, "summary").toString(), QString::fromUtf8(c.summary));
    }
}

// A department given narrows the entry rows to that department's lines; none gives them all.
TEST(BookSummaries, TheEntryRowsFollowTheDepartmentAsked)
{
    TServerFixture fixture;
    TVoucherBook book(fixture);
    book.AddVoucher(TVoucherBook::kOwnOnly, book.DateOf(2, 3),
                    {{"1122", 50, 0, "赊销", true}, {"5001", 0, 50, "赊销"}}, TBookState::Posted);
    book.AddVoucher(TVoucherBook::kOwnOnly, book.DateOf(2, 4),
                    {{"1122", 7, 0, "零售", false, {}, {}, book.CustomerID}, {"5001", 0, 7, "零售"}}, TBookState::Posted);
    // The braced list needs one element type, so each pair must deduce to QString and int.
    for (const auto& [department, rows] : {std::pair{QString(), 2}, std::pair{book.DepartmentID, 1},
                                           std::pair{QStringLiteral("99999"), 0}}) {
        SCOPED_TRACE(department.toStdString());
        TBookPeriods periods{book.AccountID("1122"), 1, 12, false};
        periods.DepartmentID = department;
        const TDataPacket entries = DetailLedgerEntries(book.Db(), periods);
        ASSERT_EQ(entries.Rows.size(), rows);
        if (rows == 1) {
            // 50 is the amount of the line with the department; 7 would mean the wrong voucher was
            // kept.
            EXPECT_EQ(Field(entries, 0, "debittotal").toDouble(), 50);
        }
    }
}
