// The cheque register as the client reaches it, over the real transport: purchases through 5078
// (never a number twice for a bank account, bad purchases refused, the register's right), and the
// uses and the delete mark written by SQL text through 5011, where the database keeps the state
// table, the limits and the dates for every writer.
#include "support/VoucherBook.h"

#include "platform/DataPacket.h"
#include "server/accountset/AccountSet.h"

#include <gtest/gtest.h>

namespace {

// Status that 5078 writes into its last argument when the operator lacks the register's right; the
// same lack met through 5011 comes back as -2.
constexpr int kNoRight = -300;

// Purchases go in over the client's connection, while the checks read the table on a separately
// opened account set, so a test sees what was stored and not what the call claims. Members are
// destroyed in reverse order: the client connection goes first, then Book, and last the server
// fixture both depend on.
class CashierCheques : public ::testing::Test {
protected:
    // The two system values are written straight to the database before the server starts, so no
    // client call or login is involved in them. The account id has to be known before the first
    // Buy, which falls back on it.
    void SetUp() override
    {
        WriteSystemValue(Book.Db(), "RPOpenMonth", "1");
        WriteSystemValue(Book.Db(), "RPInitOver", "1");
        Bank = Book.AccountID("1002");
        Fixture.Start();
        Client = Fixture.LoggedInClient();
    }
    AppServer& Server() { return *Client->GetAppServer(); }
    // Returns the status of one purchase: 0 registered, 2 for a number already bought, negative
    // when refused. An empty bankId is replaced by Bank, so an empty account never reaches the
    // server through this helper.
    int Buy(const QString& number, const QString& bankId = QString(), const QString& time = "2026-03-02 10-20-30",
            const QString& buyer = "张三", int kind = 1)
    {
        // The seventh argument is both input and output. It starts at -1, so a call that left it
        // untouched would count as refused and not as a registered cheque.
        QVariantList args = {"工行东城支行", time, number, buyer, kind, bankId.isEmpty() ? Bank : bankId, -1};
        Server().Call(5078, args);
        return args[6].toInt();
    }
    // Sends one statement as client SQL and returns the status the server writes into the second
    // argument.
    int Sql(const QString& text)
    {
        QVariantList args = {text, 0};
        Server().Call(5011, args);
        return args[1].toInt();
    }
    // Exactly 0 counts as done; a positive status such as the 2 of a repeated purchase would not.
    static bool Done(int status) { return status == 0; }
    // Reads one column on a newly opened account set, past the client connection. The row is found
    // by number alone, without the bank, so a test using it should hold a number at one bank only.
    QString Column(const QString& number, const char* column)
    {
        return Fixture.OpenAccountSet()->Scalar(
            QString("SELECT %1 FROM AAAAAHW WHERE checknum = '%2'").arg(QLatin1String(column), number)).toString();
    }
    // The id stays text because the callers append it to the where clause of an update.
    QString IdOf(const QString& number) { return Column(number, "id"); }

    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
    QString Bank;
};

TEST_F(CashierCheques, APurchaseRegistersAnUnusedLiveChequeOnce)
{
    // Buy's defaults send kind 1 and a time with dashes between hours, minutes and seconds; the
    // checks below expect both back unchanged.
    ASSERT_EQ(Buy("0098"), 0);
    EXPECT_EQ(Column("0098", "status"), "0");
    EXPECT_EQ(Column("0098", "deleted"), "0");
    EXPECT_EQ(Column("0098", "checktype"), "1");
    EXPECT_EQ(Column("0098", "buytime"), "2026-03-02 10-20-30");
    EXPECT_EQ(Column("0098", "bankid"), Bank);
    // A repeated number has its own positive status, which tells it apart from the negative
    // refusals of malformed purchases.
    EXPECT_EQ(Buy("0098"), 2);
    // A deleted number stays bought.
    ASSERT_TRUE(Done(Sql("Update AAAAAHW set deleted = 1 where id = " + IdOf("0098"))));
    // The delete mark is a column of the row and the row itself stays, so the number is still
    // found as taken.
    EXPECT_EQ(Buy("0098"), 2);
    // The same text is another bank's own number; another width is another number.
    EXPECT_EQ(Buy("098"), 0);
    // Two rows: the marked 0098 and the live 098. The two repeated purchases of 0098 added none.
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT count(*) FROM AAAAAHW").toString(), "2");
}

TEST_F(CashierCheques, BadPurchasesAreRefusedAndRegisterNothing)
{
    // Each row spoils one thing, named in Why. An empty BankId means Buy's default account, so the
    // rows that name an account are the ones testing the account itself. The buyer of two blanks
    // shows that blank text counts as missing.
    const struct {
        const char* Why;
        QString Number, BankId, Time, Buyer;
        int Kind;
    } cases[] = {
        {"letters", "12a4", "", "2026-03-02 10-20-30", "张三", 0},
        {"empty number", "", "", "2026-03-02 10-20-30", "张三", 0},
        {"21 digits", QString(21, QLatin1Char('1')), "", "2026-03-02 10-20-30", "张三", 0},
        {"no time", "1000", "", "2026-03-02", "张三", 0},
        {"no buyer", "1000", "", "2026-03-02 10-20-30", "  ", 0},
        {"unknown kind", "1000", "", "2026-03-02 10-20-30", "张三", 2},
        {"the cash account", "1000", Book.AccountID("1001"), "2026-03-02 10-20-30", "张三", 0},
        {"no account", "1000", "9999999", "2026-03-02 10-20-30", "张三", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        // Any negative status passes; the exact code of each refusal is not fixed by this test.
        EXPECT_LT(Buy(c.Number, c.BankId, c.Time, c.Buyer, c.Kind), 0);
    }
    // Counted once after the loop, so a row left behind by any of the cases fails here even if its
    // status was negative.
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT count(*) FROM AAAAAHW").toString(), "0");
}

TEST_F(CashierCheques, TheRegistersRightIsAskedOfThePurchaseAndOfTheUses)
{
    // Bought by the first client, so the clerk's update below has an existing unused cheque to aim
    // at.
    ASSERT_EQ(Buy("5001"), 0);
    // The new operator is no administrator in this test's sense: the 500 zeros passed with the
    // login leave both calls below without the right they ask for.
    Fixture.AddOperator(TServerFixture::kDbName, "00009", "李四", "secret-9", false, QString(500, QLatin1Char('0')));
    auto clerk = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*clerk, TServerFixture::kDbName, "00009", "secret-9"), 0);
    QVariantList args = {"工行", "2026-03-02 10-20-30", "5002", "李四", 0, Bank, -1};
    clerk->GetAppServer()->Call(5078, args);
    EXPECT_EQ(args[6].toInt(), kNoRight);
    // The same kind of change, drawer, time after the purchase and status 1, is accepted from the
    // usual client in the state table test, so the refusal here comes from who sends it.
    QVariantList use = {"Update AAAAAHW set useman = '李四', usetime = '2026-03-05 09:00:00', status = 1 where id = "
                            + IdOf("5001"),
                        0};
    clerk->GetAppServer()->Call(5011, use);
    EXPECT_EQ(use[1].toInt(), -2);
    // Read from the table, since a refusal status alone would not show that the update had no
    // effect.
    EXPECT_EQ(Column("5001", "status"), "0");
}

// Each change through SQL text from a cheque in a state: allowed or refused.
TEST_F(CashierCheques, TheDatabaseKeepsTheStateTableForSqlText)
{
    // The three assignments carry what their target state demands: a person in useman and a time
    // no earlier than the purchase, and for statuses 2 and 3 also hxr. The refused cases further
    // down drop or spoil one of these parts.
    const QString draw = "useman = '王五', usetime = '2026-03-05 09:00:00', status = 1";
    const QString writeOff = "useman = '王五', blankouttime = '2026-03-06 09:00:00', hxr = '赵六', status = 2";
    const QString voidIt = "useman = '王五', blankouttime = '2026-03-06 09:00:00', hxr = '赵六', status = 3";
    // The amount rows fix the bound as inclusive: with a limit of 100, 100 passes and 100.01 does
    // not, and an amount with no limit set is refused too. The date rows use days before the
    // purchase day, so the order of times within that day is not covered.
    const struct {
        const char* Why;
        QString Before;  // brings the cheque into its state, empty for unused
        QString Change;
        bool Allowed;
    } cases[] = {
        {"unused to drawn", "", draw, true},
        {"unused to written off", "", writeOff, true},
        {"unused to void", "", voidIt, true},
        {"unused deleted", "", "deleted = 1", true},
        {"drawn again", draw, "useman = '王五', usetime = '2026-03-07 09:00:00', status = 1", true},
        {"drawn to written off", draw, writeOff, true},
        {"drawn to void", draw, voidIt, true},
        {"written off again", writeOff, writeOff + ", used = '房租'", true},
        {"void again", voidIt, voidIt + ", gathereid = '某公司'", true},
        {"drawn back to unused", draw, "status = 0", false},
        {"drawn deleted", draw, "deleted = 1", false},
        {"written off to drawn", writeOff, "status = 1", false},
        {"written off to void", writeOff, "status = 3", false},
        {"void saved as drawn", voidIt, "status = 1", false},
        {"void to unused", voidIt, "status = 0", false},
        {"an unknown status", "", "useman = '王五', status = 7", false},
        {"deleted and drawn at once", "", draw + ", deleted = 1", false},
        {"drawn without a drawer", "", "usetime = '2026-03-05 09:00:00', status = 1", false},
        {"written off without a person", "", "useman = '王五', blankouttime = '2026-03-06 09:00:00', status = 2", false},
        {"amount above the limit", "", draw + ", uselimit = 100, usemoney = 100.01", false},
        {"amount without a limit", "", draw + ", usemoney = 100", false},
        {"amount within the limit", "", draw + ", uselimit = 100, usemoney = 100", true},
        {"drawn before the purchase", "", "useman = '王五', usetime = '2026-03-01 23:59:59', status = 1", false},
        {"void before the purchase",
         "", "useman = '王五', blankouttime = '2026-02-28 09:00:00', hxr = '赵六', status = 3", false},
        {"an unused cheque's details alone", "", "useman = '王五'", false},
        {"another number", "", "checknum = '7777'", false},
        {"another bank", "", "bankid = '9999999'", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        // A cheque of its own for each case, since states cannot be walked back: n = 1 gives
        // "8001", n = 12 gives "8012".
        const QString number = QString("8%1").arg(++n, 3, 10, QLatin1Char('0'));
        ASSERT_EQ(Buy(number), 0);
        const QString where = " where id = " + IdOf(number);
        if (!c.Before.isEmpty()) {
            // The starting state is reached through the same SQL road, so Before must itself be an
            // allowed change. The empty case is skipped because an update with nothing to set is
            // no statement.
            ASSERT_TRUE(Done(Sql("Update AAAAAHW set " + c.Before + where)));
        }
        // Status, delete mark and drawer joined into one text; a cheque drawn by 王五 reads "10王五".
        // Taken after Before was applied, so it holds the state the refused change must leave.
        const QString before = Column(number, "status") + Column(number, "deleted") + Column(number, "useman");
        const int status = Sql("Update AAAAAHW set " + c.Change + where);
        EXPECT_EQ(Done(status), c.Allowed) << status;
        if (!c.Allowed) {
            // This also covers the refused change of number: had it gone through, the lookup by
            // the old number would find no row and the texts would differ.
            EXPECT_EQ(Column(number, "status") + Column(number, "deleted") + Column(number, "useman"), before);
        }
    }
}

TEST_F(CashierCheques, SqlTextNeitherInsertsNorRemovesCheques)
{
    ASSERT_EQ(Buy("6001"), 0);
    // 6002 was never bought, so the insert cannot fail merely as a repeated number.
    EXPECT_LT(Sql("Insert into AAAAAHW (bankid, checknum, buytime, status, deleted) values ('" + Bank
                  + "', '6002', '2026-03-02 10-20-30', 0, 0)"),
              0);
    EXPECT_LT(Sql("Delete from AAAAAHW where checknum = '6001'"), 0);
    ASSERT_TRUE(Done(Sql("Update AAAAAHW set deleted = 1 where checknum = '6001'")));
    // The mark goes one way: setting it is allowed for an unused cheque, taking it back is not.
    EXPECT_LT(Sql("Update AAAAAHW set deleted = 0 where checknum = '6001'"), 0);
    // Row count and sum of marks in one text: "1/1" means 6001 is the single row and still marked,
    // so neither the insert nor the delete nor the unmarking took effect.
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT count(*) || '/' || sum(deleted) FROM AAAAAHW").toString(), "1/1");
}

}  // namespace
