// Opening balances on a small book: class accounts follow their children, the kept balances of
// period 0 follow the leaves, and opening and reversing the books answer their refusal codes.
#include "LedgerBook.h"

#include "server/ledger/OpeningBalances.h"

namespace {

// Openings are written straight to the database by account code, and the tests read back the
// account's own figures and the kept balance of period 0.
class OpeningBalancesTest : public LedgerBook {
protected:
    void Write(const QString& code, double opening, double yearDebit = 0, double yearCredit = 0)
    {
        TOpeningEntry figures;
        figures.Opening = opening;
        figures.YearDebit = yearDebit;
        figures.YearCredit = yearCredit;
        WriteAccountOpening(*db, AccountId(code), figures);
    }
    // Takes an account id instead of a code, so a test can also pass an id that does not exist,
    // and returns the refusal as a code.
    int WriteCode(const QString& accountId, double opening)
    {
        TOpeningEntry figures;
        figures.Opening = opening;
        return CodeOf([&] { WriteAccountOpening(*db, accountId, figures); });
    }
    // The order is opening debit, opening credit, year debit, year credit, so
    // "300.25|0.0|50.0|20.0" is an account with a debit opening.
    std::string Figures(const QString& code) const
    {
        return Scalar("SELECT DebitTTL00 || '|' || LendTTL00 || '|' || Debit00 || '|' || Lend00"
                      " FROM AAAAAGE WHERE CodeName = '" + code.toStdString() + "'");
    }
    std::string Kept(const QString& code) const
    {
        return Scalar("SELECT DebitTotal || '|' || LendTotal FROM AAAAAIM WHERE Period = 0 AND"
                      " AccountID = (SELECT SelfID FROM AAAAAGE WHERE CodeName = '"
                      + code.toStdString() + "')");
    }
    // Debits of 1000.10 and 200 meet a credit of 1200.10 on 3001, so the books can be opened.
    void Balanced()
    {
        Write("1001", 1000.10);
        Write("101201", 200);
        Write("3001", 1200.10);
    }
};

TEST_F(OpeningBalancesTest, ClassAccountsAndKeptBalancesFollowTheLeaves)
{
    Write("101201", 300.25, 50, 20);
    Write("101202", 100);
    Write("2001", 400.25);
    EXPECT_EQ(Figures("101201"), "300.25|0.0|50.0|20.0");
    // 1012 is the sum of its children: 300.25 and 100 make 400.25, and the year figures come from
    // 101201 alone.
    EXPECT_EQ(Figures("1012"), "400.25|0.0|50.0|20.0");
    // A credit account keeps its opening on the credit side.
    EXPECT_EQ(Figures("2001"), "0.0|400.25|0.0|0.0");
    EXPECT_EQ(Kept("1012"), "400.25|0.0");
    // Rewriting a figure replaces it.
    Write("101202", 0);
    EXPECT_EQ(Figures("1012"), "300.25|0.0|50.0|20.0");
    EXPECT_EQ(Kept("1012"), "300.25|0.0");

    const TDataPacket chart = OpeningChart(*db);
    ASSERT_FALSE(chart.Rows.isEmpty());
    auto field = [&](const char* name) {
        for (int i = 0; i < chart.Fields.size(); ++i)
            if (chart.Fields[i].Name == QLatin1String(name))
                return i;
        return -1;
    };
    const int selfId = field("SelfID"), debit = field("DEBITTTL00");
    ASSERT_GE(selfId, 0);
    // The chart's shape is fixed at 26 fields with WaibiFlat as the last, at index 25.
    ASSERT_EQ(chart.Fields.size(), 26);
    ASSERT_EQ(field("WaibiFlat"), 25);
    bool seen = false;
    for (const QVariantList& row : chart.Rows)
        if (row[selfId].toString() == AccountId("1012")) {
            EXPECT_DOUBLE_EQ(row[debit].toDouble(), 300.25);
            seen = true;
        }
    // Without this the loop would pass silently if the chart lacked the account.
    EXPECT_TRUE(seen);
}

TEST_F(OpeningBalancesTest, WritesRefusedLeaveEverythingAsItWas)
{
    Write("101201", 10);
    EXPECT_EQ(WriteCode(AccountId("1012"), 5), OpeningCode::ClassAccount);
    EXPECT_EQ(WriteCode("9999999999", 5), OpeningCode::NoSuchAccount);
    // The flag is set by hand because a lone opening of 10 does not balance, and OpenBooks would
    // refuse it.
    WriteSystemValue(*db, "INIOVER", "1");
    EXPECT_EQ(WriteCode(AccountId("101201"), 99), OpeningCode::BooksOpened);
    EXPECT_EQ(Figures("101201"), "10.0|0.0|0.0|0.0");
    EXPECT_EQ(Figures("1012"), "10.0|0.0|0.0|0.0");
}

// Each fault is removed before the next one is made, so every code answers a single cause.
TEST_F(OpeningBalancesTest, OpeningRefusesEachFaultWithItsCode)
{
    Write("1001", 100);
    EXPECT_EQ(OpenBooks(*db), OpeningStatus::NotBalanced);
    // A difference of one fen is enough for a refusal.
    Write("3001", 100.01);
    EXPECT_EQ(OpenBooks(*db), OpeningStatus::NotBalanced);
    Write("3001", 100);
    // The sides agree again at 130 each, so what remains wrong is the opening on an expense
    // account.
    Write("560202", 30);
    Write("2001", 30);
    EXPECT_EQ(OpenBooks(*db), OpeningStatus::IncomeOrExpense);
    Write("560202", 0);
    Write("2001", 0);

    db->Exec("INSERT INTO AAAAAGV (ForeignId, ShortName, Flat, deleted) VALUES (1, '美元', '$', 0)");
    // The account now keeps a foreign currency that has no rate. A rate of 0 still counts as
    // missing, and the opening passes only with 7.1.
    db->Exec("UPDATE AAAAAGE SET CheckWaiBi = 1, CheckWaiBiID = 1 WHERE CodeName = '101203'");
    EXPECT_EQ(OpenBooks(*db), OpeningStatus::RatesMissing);
    db->Exec("INSERT INTO AAAAAGW (ForeignID, Year, Period, Rate, IsOvervch) VALUES (1, 2026, 1, 0, 0)");
    EXPECT_EQ(OpenBooks(*db), OpeningStatus::RatesMissing);
    db->Exec("UPDATE AAAAAGW SET Rate = 7.1");
    // None of the refusals so far may have marked the books as opened.
    EXPECT_EQ(Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'INIOVER'"), "0");

    EXPECT_EQ(OpenBooks(*db), OpeningStatus::Done);
    EXPECT_EQ(Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'INIOVER'"), "1");
    EXPECT_EQ(Kept("1001"), "100.0|0.0");
    EXPECT_EQ(OpenBooks(*db), OpeningStatus::AlreadyOpened);
}

TEST_F(OpeningBalancesTest, ReversingIsRefusedOnceAVoucherIsPosted)
{
    Balanced();
    ASSERT_EQ(OpenBooks(*db), OpeningStatus::Done);
    EXPECT_EQ(ReverseOpening(*db), OpeningStatus::Done);
    EXPECT_EQ(Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'INIOVER'"), "0");
    // These writes would be refused while the books are open, so they also show that the reversal
    // took effect. 900.10 and 200 balance against 1100.10.
    Write("1001", 900.10);
    Write("3001", 1100.10);
    ASSERT_EQ(OpenBooks(*db), OpeningStatus::Done);
    SavePosted("2026-01-10", 50);
    EXPECT_EQ(ReverseOpening(*db), OpeningStatus::PostedVouchers);
    // The refused reversal leaves the books open.
    EXPECT_EQ(Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'INIOVER'"), "1");
}

}  // namespace
