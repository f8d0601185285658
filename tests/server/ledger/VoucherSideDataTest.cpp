// The data beside the vouchers: the cash-flow allocation of a voucher, the summary-phrase
// library, and the check of an exchange-file line before it is imported.
#include "support/VoucherBook.h"

#include "server/ledger/CashFlowAllocation.h"
#include "server/ledger/SummaryPhrases.h"
#include "server/ledger/VoucherImportChecks.h"
#include "server/storage/Statement.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a book with one cash voucher and a small tree of cash-flow items. The voucher
// belongs to the user who sees his own vouchers alone, so access can be tried from both sides.
class VoucherSideData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Item 1 is the parent, with 5 in D_ttl03 for the openings test. Below it are item 2 with
        // direction '+' and item 3 with '-'.
        ExecSql(Book.Db(), "INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName, Direction,"
                           " D_ttl03) VALUES (1, 0, 1, '01', '经营活动', '+', 5),"
                           " (2, 1, 0, '0101', '销售商品收到的现金', '+', 0),"
                           " (3, 1, 0, '0102', '支付的其他现金', '-', 0)");
        // Entered by kOwnOnly, which makes him the maker whose allocation the tests store.
        Voucher = Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(1),
                                  {{"101201", 100, 0, "收款"}, {"1122", 0, 100, "收款", true}});
    }

    // The row may be left out, as the Balanced and Clear steps are called without one. The viewer
    // is looked up anew on each call, so one test can switch users freely.
    bool Store(const QString& viewer, TCashFlowStep step, TCashFlowRow row = {})
    {
        return StoreCashFlowStep(Book.Db(), VoucherViewerOf(Book.Db(), viewer), Voucher, step, row);
    }

    // Book is built from Fixture, and members are constructed in the order they are declared, so
    // Fixture has to stay above it.
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    qint64 Voucher = 0;
};

TEST_F(VoucherSideData, AnAllocationIsStoredInStepsAndReadBackByItem)
{
    const QString maker = TVoucherBook::kOwnOnly;
    // Each step is asserted, since the later ones build on what the earlier ones stored.
    ASSERT_TRUE(Store(maker, TCashFlowStep::Balanced));
    ASSERT_TRUE(Store(maker, TCashFlowStep::Clear));
    // A row gives the item, the amount in, the amount out and the date. Amounts go in as
    // hundredths and come back as units: 2000 is read below as 20.
    ASSERT_TRUE(Store(maker, TCashFlowStep::Row, {3, 0, 2000, "2026-01-05"}));
    // Item 2 is stored after item 3 but is read back first, so the rows do not follow the order of
    // storing.
    ASSERT_TRUE(Store(maker, TCashFlowStep::Row, {2, 12000, 0, "2026-01-05"}));
    const TDataPacket rows = VoucherCashFlowRows(Book.Db(), VoucherViewerOf(Book.Db(), maker), Voucher);
    ASSERT_EQ(rows.Rows.size(), 2);
    EXPECT_EQ(Field(rows, 0, "msdType").toInt(), 2);
    EXPECT_EQ(Field(rows, 0, "mstusercode").toString(), "0101");
    EXPECT_EQ(Field(rows, 0, "mstname").toString(), "销售商品收到的现金");
    EXPECT_DOUBLE_EQ(Field(rows, 0, "input").toDouble(), 120);
    EXPECT_DOUBLE_EQ(Field(rows, 1, "output").toDouble(), 20);
    EXPECT_TRUE(HasCashFlowAllocation(Book.Db(), Voucher));

    // Storing again starts from a cleared allocation.
    ASSERT_TRUE(Store(maker, TCashFlowStep::Clear));
    // Clear alone is enough to make the voucher count as having no allocation.
    EXPECT_FALSE(HasCashFlowAllocation(Book.Db(), Voucher));
    EXPECT_TRUE(VoucherCashFlowRows(Book.Db(), VoucherViewerOf(Book.Db(), maker), Voucher).Rows.isEmpty());
}

TEST_F(VoucherSideData, AllocationRefusals)
{
    // Made by a different user, to give kOwnOnly a voucher outside his view.
    const qint64 others = Book.AddVoucher(TVoucherBook::kSeesOthers, Book.DateOf(1),
                                          {{"101201", 5, 0, "收款"}, {"1122", 0, 5, "收款", true}});
    EXPECT_FALSE(StoreCashFlowStep(Book.Db(), VoucherViewerOf(Book.Db(), TVoucherBook::kOwnOnly),
                                   others, TCashFlowStep::Balanced))
        << "a voucher he may not see";
    // The same step on another maker's voucher is allowed to a viewer who may see it; being its
    // maker is not required.
    EXPECT_TRUE(Store(TVoucherBook::kSupervisor, TCashFlowStep::Balanced));
    EXPECT_FALSE(Store(TVoucherBook::kOwnOnly, TCashFlowStep::Row, {99, 100, 0, "2026-01-05"}))
        << "no such item";
    // Locks all vouchers of the book. It stands after the successful store above, which needs an
    // unlocked voucher.
    ExecSql(Book.Db(), "UPDATE AAAAAHR SET CashFlowLock = 1");
    EXPECT_FALSE(Store(TVoucherBook::kOwnOnly, TCashFlowStep::Clear)) << "locked";
    // The administrator asks here, and the id is 100 past the existing voucher, so no header is
    // found for it.
    EXPECT_FALSE(StoreCashFlowStep(Book.Db(), VoucherViewerOf(Book.Db(), TServerFixture::kAdminId),
                                   Voucher + 100, TCashFlowStep::Clear))
        << "no such voucher";
}

// A changed voucher is saved as a new copy that takes the old one's place; its allocation stays.
TEST_F(VoucherSideData, AllocationStaysWithTheVoucherItsCopyReplaces)
{
    ASSERT_TRUE(Store(TVoucherBook::kOwnOnly, TCashFlowStep::Row, {2, 10000, 0, "2026-01-05"}));
    TLedger& maker = Book.Ledger(TVoucherBook::kOwnOnly);
    // An edit starts from a loaded voucher; the copy that is to replace it is then written from
    // scratch.
    maker.LoadVoucherHeader(Voucher);
    TVoucherHeaderInput header;
    // A different day in the same period, so the copy is not identical to the voucher it replaces.
    header.Date = Book.DateOf(1, 2);
    header.VoucherTypeID = 1;
    header.Summary = QStringLiteral("收款（改）");
    const qint64 copy = maker.AddVoucherHeader(header);
    // Both sides rise to 120 from the 100 of the original, which makes it visible whether the
    // allocation follows the amount.
    for (const auto& [code, debit, credit] :
         {std::tuple{"101201", 120.0, 0.0}, std::tuple{"1122", 0.0, 120.0}}) {
        TVoucherLineInput line;
        line.BillID = copy;
        line.AccountID = Book.AccountID(code);
        line.Debit = debit;
        line.Credit = credit;
        line.ClientID = Book.CustomerID;
        maker.AddVoucherLine(line);
    }
    maker.ReplaceVoucher(Voucher, copy);
    const TDataPacket rows = VoucherCashFlowRows(Book.Db(), maker.Viewer(), Voucher);
    ASSERT_EQ(rows.Rows.size(), 1);
    // Still the 100 stored before the edit, although the voucher now stands at 120: the
    // replacement keeps the allocation as it was and does not recalculate it.
    EXPECT_DOUBLE_EQ(Field(rows, 0, "input").toDouble(), 100);
    // The allocation stays under the old id, and nothing is filed under the id of the copy.
    EXPECT_FALSE(HasCashFlowAllocation(Book.Db(), copy));
}

TEST_F(VoucherSideData, CashFlowItemsInCodeOrder)
{
    // Code order is 01, 0101, 0102, so the parent comes in front of its two items.
    const TDataPacket items = CashFlowItemRows(Book.Db(), false);
    ASSERT_EQ(items.Rows.size(), 3);
    EXPECT_EQ(Field(items, 1, "CodeName").toString(), "0101");
    EXPECT_EQ(Field(items, 1, "ParentID").toInt(), 1);
    EXPECT_EQ(Field(items, 0, "NodeSum").toInt(), 1);
    // With true the rows also carry the opening columns: 24 more beside the 4 of the plain list.
    const TDataPacket openings = CashFlowItemRows(Book.Db(), true);
    EXPECT_DOUBLE_EQ(Field(openings, 0, "D_Ttl03").toDouble(), 5);
    EXPECT_EQ(openings.Fields.size(), 4 + 24);
}

TEST_F(VoucherSideData, PhraseLibrary)
{
    // A phrase is given as id, kind, text, query code and code. Kind 0 makes the entry a kind
    // itself, and the blanks around its text are dropped before it is stored.
    ASSERT_TRUE(AddSummaryPhrase(Book.Db(), {0, 0, " 收款类 ", "", ""}));
    ASSERT_TRUE(AddSummaryPhrase(Book.Db(), {0, 0, "付款类", "", ""}));
    const TDataPacket kinds = PhraseKindRows(Book.Db());
    ASSERT_EQ(kinds.Rows.size(), 2);
    EXPECT_EQ(Field(kinds, 0, "Abstract").toString(), "收款类");
    // The database hands out the ids, so they are read back instead of being assumed.
    const int receipts = Field(kinds, 0, "Id").toInt();
    const int payments = Field(kinds, 1, "Id").toInt();

    // No query code is given here, so one is made from the text; the check on SDHK below reads it.
    ASSERT_TRUE(AddSummaryPhrase(Book.Db(), {0, receipts, "收到货款", "", "01"}));
    ASSERT_TRUE(AddSummaryPhrase(Book.Db(), {0, receipts, "收到押金", "SDYJ", "02"}));
    ASSERT_TRUE(AddSummaryPhrase(Book.Db(), {0, payments, "支付货款", "", "03"}));
    // The two kinds are not counted among the phrases.
    EXPECT_EQ(AllPhraseRows(Book.Db()).Rows.size(), 3);
    const TDataPacket ofReceipts = PhraseRowsOfKind(Book.Db(), receipts);
    ASSERT_EQ(ofReceipts.Rows.size(), 2);
    EXPECT_EQ(Field(ofReceipts, 0, "Bopomofo").toString(), "SDHK") << "the pinyin initials";

    // A lookup finds a phrase by its code, its query code or its text.
    for (const QString key : {"02", "sdyj", "收到押金"}) {
        const TDataPacket match = PhraseRowsMatching(Book.Db(), key);
        ASSERT_EQ(match.Rows.size(), 1) << key.toStdString();
        EXPECT_EQ(Field(match, 0, "Abstract").toString(), "收到押金");
    }
    // Two phrases begin with these characters, but a lookup wants the whole text and finds
    // neither.
    EXPECT_TRUE(PhraseRowsMatching(Book.Db(), "收到").Rows.isEmpty());

    // Refusals: no text, a text longer than its column, a phrase of no kind, a phrase of a
    // phrase, a change of nothing, a kind turned into a phrase.
    EXPECT_FALSE(AddSummaryPhrase(Book.Db(), {0, receipts, "  ", "", ""}));
    EXPECT_FALSE(AddSummaryPhrase(Book.Db(), {0, receipts, QString(51, QChar(u'款')), "", ""}));
    EXPECT_FALSE(AddSummaryPhrase(Book.Db(), {0, 999, "收到", "", ""}));
    const int phrase = Field(ofReceipts, 0, "Id").toInt();
    // The parent here is itself a phrase. Kinds and phrases make two levels and no more.
    EXPECT_FALSE(AddSummaryPhrase(Book.Db(), {0, phrase, "收到", "", ""}));
    EXPECT_FALSE(ChangeSummaryPhrase(Book.Db(), {999, receipts, "收到", "", ""}));
    // Giving the kind a parent would turn it into a phrase while it still has a phrase under it.
    EXPECT_FALSE(ChangeSummaryPhrase(Book.Db(), {payments, receipts, "付款类", "", ""}));

    // A phrase moves to another kind; a kind goes with its phrases.
    ASSERT_TRUE(ChangeSummaryPhrase(Book.Db(), {phrase, payments, "收到货款", "SDHK", "01"}));
    // The moved phrase joins the one the kind already had.
    EXPECT_EQ(PhraseRowsOfKind(Book.Db(), payments).Rows.size(), 2);
    ASSERT_TRUE(DeleteSummaryPhrase(Book.Db(), payments));
    // Both phrases of the deleted kind are gone, which leaves the deposit phrase under receipts.
    EXPECT_EQ(AllPhraseRows(Book.Db()).Rows.size(), 1);
    EXPECT_FALSE(DeleteSummaryPhrase(Book.Db(), payments));
    // Empties the kind but keeps the kind itself, unlike DeleteSummaryPhrase above; the last check
    // still finds it.
    DeletePhrasesOfKind(Book.Db(), receipts);
    EXPECT_TRUE(AllPhraseRows(Book.Db()).Rows.isEmpty());
    EXPECT_EQ(PhraseKindRows(Book.Db()).Rows.size(), 1);
}

TEST_F(VoucherSideData, ImportLineChecks)
{
    // isClient 2 makes this partner a supplier. The cases can then offer a supplier where a
    // customer belongs, and the other way round.
    ExecSql(Book.Db(), "INSERT INTO AAAAABY (SelfID, CodeName, LongName, isClient) VALUES"
                       " ('00002', 'S01', '原料供应商', 2)");
    const QString bank = Book.AccountID("101201");
    // A line holds maker, employee, department, account, supplier, customer and whether it has a
    // quantity. In "unknown names" the two partners do exist but are swapped, so each is looked up
    // in the wrong role and not found.
    const struct {
        const char* Case;
        TImportLine Line;
        // Fields stand in the same order as in the line, with Passed in place of the quantity
        // flag.
        TImportLineIds Expected;
    } cases[] = {
        {"names", {"张三", "张三", "财务部", "101201", "原料供应商", "华东客户", false},
         {"00001", "00001", "00001", bank, "00002", "00001", true}},
        {"codes", {"", "001", "01", "101201", "S01", "C01", false},
         {"", "00001", "00001", bank, "00002", "00001", true}},
        {"unknown names", {"无名", "", "", "101201", "华东客户", "原料供应商", false},
         {kImportNotFound, "", "", bank, kImportNotFound, kImportNotFound, false}},
        {"a class account", {"", "", "", "1012", "", "", false},
         {"", "", "", kImportNotFound, "", "", false}},
        {"no account", {"张三", "", "", " ", "", "", false},
         {"00001", "", "", kImportNotFound, "", "", false}},
        {"a quantity on an account without", {"", "", "", "101201", "", "", true},
         {"", "", "", kImportNotFound, "", "", false}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.Case);
        // The fields are resolved independently: in "no account" the maker still gets his id
        // although the line fails. An empty optional field stays empty and does no harm, while a
        // blank account counts as not found.
        const TImportLineIds ids = CheckImportLine(Book.Db(), item.Line);
        EXPECT_EQ(ids.Maker, item.Expected.Maker);
        EXPECT_EQ(ids.Employee, item.Expected.Employee);
        EXPECT_EQ(ids.Department, item.Expected.Department);
        EXPECT_EQ(ids.Account, item.Expected.Account);
        EXPECT_EQ(ids.Supplier, item.Expected.Supplier);
        EXPECT_EQ(ids.Customer, item.Expected.Customer);
        // One field that is not found is enough to fail the line.
        EXPECT_EQ(ids.Passed, item.Expected.Passed);
    }
}

}  // namespace
