// Opening rows by auxiliary item on a small book: the account follows the sum of its rows (and
// its class accounts and kept balances follow the account), each bad row is refused with nothing
// changed; and the opening figures of the fixed-asset cards against their two accounts.
#include "LedgerBook.h"

#include "server/ledger/OpeningBalances.h"
#include "server/ledger/OpeningCheck.h"
#include "server/ledger/OpeningItems.h"
#include "server/schema/WriteGuards.h"

namespace {

// Works on the chart of LedgerBook with two changes: 1403 is kept by department and quantity, and
// one customer exists for 1122. Tests build a row with Row, send it through Add or
// WriteOpeningItem, and read the account back as text with Account.
class OpeningItemsTest : public LedgerBook {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statements below already need db and its chart.
        LedgerBook::SetUp();
        // 原材料 by department and quantity; 应收账款 by customer as the chart has it.
        db->Exec("UPDATE AAAAAGE SET CheckDep = 1, CheckQty = 1 WHERE CodeName = '1403'");
        db->Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex) VALUES"
                 " ('00001', '00000', '01', '一车间', 1), ('00002', '00000', '02', '二车间', 1),"
                 " ('00003', '00000', '03', '生产部', 1)");
        // Marking 00003 as having children turns it into a class, which the "a class item" case
        // needs. 00001 and 00002 stay usable as departments.
        db->Exec("UPDATE AAAAABS SET NodeSum = 1 WHERE SelfID = '00003'");
        db->Exec("INSERT INTO AAAAABY (SelfID, ParentID, CodeName, LongName, NodeIndex, isClient) VALUES"
                 " ('00001', '00000', 'K1', '华东公司', 1, 1)");
    }
    // Slot 0 of Items is the department and slot 0 of Figures the opening, while slot 2 is the
    // year's debit. An empty department serves accounts without one, and the customer goes into
    // Items[3] by hand.
    TOpeningItemRow Row(const QString& code, const QString& department, double quantity, double opening,
                        double yearDebit = 0)
    {
        TOpeningItemRow row;
        row.AccountID = AccountId(code);
        row.Items[0] = department;
        row.Quantity = quantity;
        row.Figures[0] = opening;
        row.Figures[2] = yearDebit;
        return row;
    }
    qint64 Add(const TOpeningItemRow& row) { return WriteOpeningItem(*db, TOpeningItemWrite::Insert, row); }
    // Gives opening, year's debit and quantity as one text, such as "1200.15|40.0|7.5". An account
    // with no quantity row ends in a bare 0 from the coalesce, not in 0.0.
    std::string Account(const QString& code) const
    {
        return Scalar("SELECT DebitTTL00 || '|' || Debit00 || '|' || coalesce((SELECT Quantity FROM AAAAAGP"
                      " WHERE AccountID = SelfID), 0) FROM AAAAAGE WHERE CodeName = '" + code.toStdString() + "'");
    }
    // Period 0 of the kept balances holds the opening, so this must match the first part of
    // Account after a write.
    std::string KeptOpening(const QString& code) const
    {
        return Scalar("SELECT DebitTotal FROM AAAAAIM WHERE Period = 0 AND AccountID = (SELECT SelfID FROM"
                      " AAAAAGE WHERE CodeName = '" + code.toStdString() + "')");
    }
};

TEST_F(OpeningItemsTest, TheAccountIsTheSumOfItsRows)
{
    // The two rows add up to 1000.10 + 200.05 = 1200.15, a year's debit of 40 + 0 and a quantity
    // of 5 + 2.5 = 7.5. The id is kept for the update and the delete below.
    const qint64 first = Add(Row("1403", "00001", 5, 1000.10, 40));
    Add(Row("1403", "00002", 2.5, 200.05));
    EXPECT_EQ(Account("1403"), "1200.15|40.0|7.5");
    EXPECT_EQ(KeptOpening("1403"), "1200.15");
    EXPECT_EQ(Scalar("SELECT DebitTTL00 FROM AAAAAGE WHERE SelfID = '00001'"),
              Scalar("SELECT sum(DebitTTL00) FROM AAAAAGE WHERE ParentID = '00001'"));

    // An update replaces the whole row instead of adding to it: 300 + 200.05 = 500.05 and 1 + 2.5
    // = 3.5. The year's debit falls from 40 to 0 because this row leaves it at the default.
    TOpeningItemRow changed = Row("1403", "00001", 1, 300);
    changed.Id = first;
    WriteOpeningItem(*db, TOpeningItemWrite::Update, changed);
    EXPECT_EQ(Account("1403"), "500.05|0.0|3.5");

    const TDataPacket rows = OpeningItemRows(*db, AccountId("1403"));
    ASSERT_EQ(rows.Rows.size(), 2);
    EXPECT_EQ(rows.Fields[7].Name, "dtypename");
    EXPECT_EQ(rows.Rows[0][7].toString(), "一车间");
    EXPECT_EQ(rows.Rows[0][0].toLongLong(), first);

    // A delete is given just the id and the account. The second row then stands alone with 200.05
    // and 2.5.
    TOpeningItemRow removed;
    removed.Id = first;
    removed.AccountID = AccountId("1403");
    WriteOpeningItem(*db, TOpeningItemWrite::Delete, removed);
    EXPECT_EQ(Account("1403"), "200.05|0.0|2.5");
    // The account kept by item takes no figures as a whole.
    TOpeningEntry whole;
    whole.Opening = 5;
    EXPECT_EQ(CodeOf([&] { WriteAccountOpening(*db, AccountId("1403"), whole); }), OpeningCode::DatabaseError);
}

TEST_F(OpeningItemsTest, BadRowsAreRefusedWithTheirReason)
{
    // This row is what "the same items twice" collides with, and its figures must still stand
    // alone once the cases have run.
    Add(Row("1403", "00001", 1, 10));
    TOpeningItemRow customer = Row("1122", "", 0, 10);
    customer.Items[3] = "00001";
    // Differs from the customer row in the department alone, which 1122 does not keep.
    TOpeningItemRow wrongItem = customer;
    wrongItem.Items[0] = "00001";
    TOpeningItemRow missingRow = Row("1403", "00002", 1, 10);
    missingRow.Id = 999;
    const struct {
        const char* what;
        TOpeningItemRow row;
        TOpeningItemWrite write;
        const char* reason;
    } cases[] = {
        {"no auxiliary items", Row("1001", "", 0, 10), TOpeningItemWrite::Insert, "没有辅助核算"},
        {"an item the account does not keep", wrongItem, TOpeningItemWrite::Insert, "没有部门的辅助核算"},
        {"a kept item left empty", Row("1403", "", 1, 10), TOpeningItemWrite::Insert, "部门不能为空值"},
        {"an unknown item", Row("1403", "00009", 1, 10), TOpeningItemWrite::Insert, "不存在或已经删除"},
        {"a class item", Row("1403", "00003", 1, 10), TOpeningItemWrite::Insert, "是分类"},
        {"a quantity on an account without", [&] { auto r = customer; r.Quantity = 2; return r; }(),
         TOpeningItemWrite::Insert, "没有数量核算"},
        {"the same items twice", Row("1403", "00001", 2, 20), TOpeningItemWrite::Insert, "已经存在"},
        {"a row that is not there", missingRow, TOpeningItemWrite::Update, "不存在"},
        {"a class account", Row("1012", "", 0, 10), TOpeningItemWrite::Insert, "分类科目"},
    };
    // Each case must give a negative code and a reason containing the quoted words, so a refusal
    // for some other cause fails the test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString reason;
        EXPECT_LT(CodeOf([&] { WriteOpeningItem(*db, c.write, c.row); }, &reason), 0);
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
    }
    EXPECT_EQ(Account("1403"), "10.0|0.0|1.0");
    EXPECT_EQ(Scalar("SELECT count(*) FROM OpeningItem"), "1");

    // The customer row goes in as it stands, which shows that the cases built from it were refused
    // for their altered field.
    Add(customer);
    WriteSystemValue(*db, "INIOVER", "1");
    EXPECT_EQ(CodeOf([&] { Add(Row("1403", "00002", 1, 10)); }), OpeningCode::BooksOpened);
    EXPECT_EQ(Account("1122"), "10.0|0.0|0");
}

TEST_F(OpeningItemsTest, BusinessFiguresOfTheOpeningCardsAgainstTheirAccounts)
{
    {
        // Cards as the fixed-asset engine keeps them; only its writers may write them.
        const TLedgerWriting engine(*db);
        // A1 and A2 count: 5000 + 3000 = 8000 of cost and 1200.5 + 300 = 1500.5 of depreciation.
        // A3 with isStart 1 and A4 with Deleted 1 must stay out of both sums.
        db->Exec("INSERT INTO AAAAAID (CodeName, LongName, OriTotal, Hisdep, isStart, Deleted) VALUES"
                 " ('A1', '车床', 5000, 1200.5, 0, 0), ('A2', '铣床', 3000, 300, 0, 0),"
                 " ('A3', '新车', 9000, 0, 1, 0), ('A4', '旧车', 700, 70, 0, 1)");
    }
    // Reads the comparison afresh on each call. The -1 for an account that is not listed keeps it
    // apart from a listed one without a business figure, which gives 0 as for 1001.
    auto business = [&](const char* code, int column) {
        const TDataPacket rows = OpeningBusinessComparison(*db);
        for (const QVariantList& row : rows.Rows)
            if (row[0].toString() == AccountId(code))
                return row[column].toDouble();
        return -1.0;
    };
    EXPECT_EQ(business("1601", 5), 8000);
    EXPECT_EQ(business("1602", 6), 1500.5);
    EXPECT_EQ(business("1001", 5), 0);

    TOpeningEntry figures;
    // One short of the cards' 8000. With 1601 alone the books do not balance, and that is reported
    // first; the difference from the cards shows once 3001 carries the same 7999.
    figures.Opening = 7999;
    WriteAccountOpening(*db, AccountId("1601"), figures);
    EXPECT_EQ(OpeningRefusal(*db), OpeningStatus::NotBalanced);
    WriteAccountOpening(*db, AccountId("3001"), figures);
    EXPECT_EQ(OpeningRefusal(*db), OpeningStatus::FixedAssetCostDiffers);

    // Taking the card figures puts 8000 on 1601 and 1500.5 on the credit side of 1602. Against the
    // 7999 still on 3001 the books are out of balance until capital becomes 6499.5.
    TakeBusinessOpening(*db, AccountId("1601"));
    TakeBusinessOpening(*db, AccountId("1602"));
    EXPECT_EQ(Scalar("SELECT LendTTL00 FROM AAAAAGE WHERE CodeName = '1602'"), "1500.5");
    EXPECT_EQ(OpeningRefusal(*db), OpeningStatus::NotBalanced);
    figures.Opening = 8000 - 1500.5;
    WriteAccountOpening(*db, AccountId("3001"), figures);
    EXPECT_EQ(OpeningRefusal(*db), OpeningStatus::Done);

    EXPECT_EQ(CodeOf([&] { TakeBusinessOpening(*db, AccountId("1001")); }), OpeningCode::NoSuchAccount);
    // Once 1602 is kept by department, its figure can no longer be taken as a whole.
    db->Exec("UPDATE AAAAAGE SET CheckDep = 1 WHERE CodeName = '1602'");
    EXPECT_EQ(CodeOf([&] { TakeBusinessOpening(*db, AccountId("1602")); }), OpeningCode::ClassNotPulled);
}

}  // namespace
