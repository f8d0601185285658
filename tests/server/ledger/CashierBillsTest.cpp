// The bank bill register as the client reaches it, over the real transport (5072): the list by a
// part of the counterparty and by the finish filter, the refusals of bad, missing and finished
// bills, the register's right for every write, and the database keeping finished bills and the
// table away from SQL text.
#include "support/VoucherBook.h"

#include "platform/DataPacket.h"
#include "server/accountset/AccountSet.h"

#include <gtest/gtest.h>

namespace {

// These three refusals are compared by exact code. For badly filled bills the tests only ask for a
// negative status, so the codes behind them may change freely.
constexpr int kNoRight = -300;
constexpr int kBillNotFound = -137;
constexpr int kBillFinished = -138;

// Every write goes through the transport as a client sends it, while IdOf and Bill read the
// account set directly. A test therefore compares the stored row with what was sent, not with the
// server's own answer.
class CashierBills : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.Start();
        Client = Fixture.LoggedInClient();
    }
    // The server answers by overwriting the ninth argument, args[8]. It starts at -1 so that a
    // call that leaves it untouched reads as a refusal and not as 0, which is success.
    int Call(TSocketConnection& client, const QString& op, qint64 id, const QString& number, const QString& unit,
             const QVariant& amount, const QString& date, const QString& memo = QString(), int finish = 0)
    {
        QVariantList args = {op, id, number, unit, amount, date, memo, finish, -1};
        client.GetAppServer()->Call(5072, args);
        return args[8].toInt();
    }
    int Add(const QString& number, const QString& unit, double amount, const QString& date)
    {
        return Call(*Client, "I", 0, number, unit, amount, date);
    }
    // The number is pasted into the SQL text, so it must not hold a quote. The same goes for Bill.
    qint64 IdOf(const QString& number)
    {
        return Fixture.OpenAccountSet()->Scalar("SELECT ID FROM BankBill WHERE TicketNo = '" + number + "'").toLongLong();
    }
    // The numbers the list gives, in its order, or the status when it refused.
    QString List(const QString& unit, const QString& date, int finish)
    {
        // The "S" call only sets the filter and gives a status; the rows come from the
        // QueryProvider request after it. Both must use the same client, in this order.
        const int status = Call(*Client, "S", 0, QString(), unit, 0, date, QString(), finish);
        if (status < 0)
            return QString::number(status);
        const TDataPacket rows =
            DecodeDataPacket(Client->GetAppServer()->AS_DataRequest("QueryProvider", QVariant()).toByteArray());
        QStringList numbers;
        for (const auto& row : rows.Rows)
            numbers << row[1].toString();
        return numbers.join(QLatin1Char(','));
    }
    // Joining with || gives NULL as soon as one column is NULL, so an expected text ending in "|"
    // also proves that an empty remark is stored as an empty string.
    QString Bill(const QString& number)
    {
        return Fixture.OpenAccountSet()
            ->Scalar("SELECT TicketNo || '|' || BtypeName || '|' || ToDate || '|' || SumTo || '|' || Finish || '|' || Memo"
                     " FROM BankBill WHERE TicketNo = '" + number + "'")
            .toString();
    }
    // The status slot starts at 0 here, so a negative result can only have been written by the
    // server.
    int Sql(const QString& text)
    {
        QVariantList args = {text, 0};
        Client->GetAppServer()->Call(5011, args);
        return args[1].toInt();
    }

    // The order of the members matters: Book is built from Fixture, and Client, declared last, is
    // destroyed before the server it is connected to.
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
};

TEST_F(CashierBills, TheListFiltersByAPartOfTheCounterpartyAndByTheFinishFilter)
{
    // The bills are entered out of date order, so the expected B3,B1,B2,B4 can come only from
    // sorting by due date, not from the order of entry.
    ASSERT_EQ(Add("B1", "北京华联商厦", 1000, "2026-03-10"), 0);
    ASSERT_EQ(Add("B2", "上海华联超市", 2000.5, "2026-03-20"), 0);
    ASSERT_EQ(Add("B3", "北京燕莎", -50, "2026-03-05"), 0);
    ASSERT_EQ(Add("B4", "北京华联商厦", 300, "2026-04-01"), 0);
    ASSERT_EQ(Call(*Client, "F", IdOf("B2"), {}, {}, 0, {}, {}, 1), 0);
    // Finish is the filter: -1 takes all bills, 1 the finished, 0 the unfinished, and -2 the
    // unfinished ones due on or before Date. With 2026-03-31, B3 (5 March) and B1 (10 March)
    // qualify, B2 (20 March) is finished and B4 (1 April) is later, which leaves "B3,B1".
    const struct {
        const char* Why;
        QString Unit, Date;
        int Finish;
        QString Numbers;
    } cases[] = {
        {"all by due date", "", "", -1, "B3,B1,B2,B4"},
        {"finished", "", "", 1, "B2"},
        {"unfinished", "", "", 0, "B3,B1,B4"},
        {"due on the day and before", "", "2026-03-10", -2, "B3,B1"},
        {"due: a finished bill is not due", "", "2026-03-31", -2, "B3,B1"},
        {"a part of the name", "华联", "", -1, "B1,B2,B4"},
        {"a part of the name, unfinished", "华联", "", 0, "B1,B4"},
        {"the whole name, due", "北京华联商厦", "2026-04-01", -2, "B1,B4"},
        {"a wildcard is a character", "%", "", -1, ""},
        {"no such counterparty", "广州", "", -1, ""},
        {"an unknown filter", "", "", 5, "-139"},
        {"due without a reference date", "", "", -2, "-139"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(List(c.Unit, c.Date, c.Finish), c.Numbers);
    }
    // The "F" call passed an empty number, counterparty and date and an amount of 0, yet only the
    // finish mark of B2 changed.
    EXPECT_EQ(Bill("B2"), "B2|上海华联超市|2026-03-20|2000.5|1|");
}

TEST_F(CashierBills, BadBillsAreRefusedAndNothingIsWritten)
{
    // Each row spoils one field and keeps the others valid, so the refusal can be traced to that
    // field. Amount is a QVariant to let letters through to the server.
    const struct {
        const char* Why;
        QString Number, Unit;
        QVariant Amount;
        QString Date, Memo;
    } cases[] = {
        {"no number", "  ", "华联", 100.0, "2026-03-10", ""},
        {"no counterparty", "B1", " ", 100.0, "2026-03-10", ""},
        {"an amount of 0", "B1", "华联", 0.0, "2026-03-10", ""},
        {"an amount of letters", "B1", "华联", "abc", "2026-03-10", ""},
        {"an amount below a fen", "B1", "华联", 100.001, "2026-03-10", ""},
        {"no due date", "B1", "华联", 100.0, "", ""},
        {"a due date that is no date", "B1", "华联", 100.0, "2026-02-30", ""},
        {"a number of 26 characters", QString(26, QLatin1Char('9')), "华联", 100.0, "2026-03-10", ""},
        {"a counterparty of 51 characters", "B1", QString(51, QChar(u'华')), 100.0, "2026-03-10", ""},
        {"a remark of 101 characters", "B1", "华联", 100.0, "2026-03-10", QString(101, QLatin1Char('m'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_LT(Call(*Client, "I", 0, c.Number, c.Unit, c.Amount, c.Date, c.Memo), 0);
    }
    // One count after the loop covers all the rows, since a single bill let through would stay in
    // the table.
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT count(*) FROM BankBill").toInt(), 0);
    // The bill itself is valid here, so only the unknown operation can be the reason for the
    // refusal.
    EXPECT_LT(Call(*Client, "X", 0, "B1", "华联", 100.0, "2026-03-10"), 0);
}

TEST_F(CashierBills, AFinishedOrMissingBillIsNeitherChangedNorDeleted)
{
    ASSERT_EQ(Add("B1", "华联", 100, "2026-03-10"), 0);
    ASSERT_EQ(Add("B2", "燕莎", 200, "2026-03-11"), 0);
    // The ids are read now because B1 is about to be renamed and B2 deleted, after which a lookup
    // by these numbers would find nothing.
    const qint64 b1 = IdOf("B1"), b2 = IdOf("B2");
    // The blanks around the number are sent on purpose: the stored number is expected without
    // them.
    ASSERT_EQ(Call(*Client, "U", b1, " B1-1 ", "华联商厦", 150.25, "2026-03-15", "改期"), 0);
    EXPECT_EQ(Bill("B1-1"), "B1-1|华联商厦|2026-03-15|150.25|0|改期");
    ASSERT_EQ(Call(*Client, "F", b1, {}, {}, 0, {}, {}, 1), 0);
    // Finishing a finished bill again succeeds and changes nothing, unlike "U" and "D" on the same
    // bill.
    EXPECT_EQ(Call(*Client, "F", b1, {}, {}, 0, {}, {}, 1), 0);
    EXPECT_EQ(Call(*Client, "U", b1, "B1", "华联", 100.0, "2026-03-10"), kBillFinished);
    EXPECT_EQ(Call(*Client, "D", b1, {}, {}, 0, {}, {}, 1), kBillFinished);
    EXPECT_EQ(Bill("B1-1"), "B1-1|华联商厦|2026-03-15|150.25|1|改期");
    ASSERT_EQ(Call(*Client, "D", b2, {}, {}, 0, {}, {}, 1), 0);
    for (const QString op : {"U", "D", "F"}) {
        SCOPED_TRACE(op.toStdString());
        EXPECT_EQ(Call(*Client, op, b2, "B2", "燕莎", 200.0, "2026-03-11"), kBillNotFound);
        EXPECT_EQ(Call(*Client, op, 0, "B2", "燕莎", 200.0, "2026-03-11"), kBillNotFound);
    }
    // A new bill never takes the id of a deleted one.
    ASSERT_EQ(Add("B3", "燕莎", 300, "2026-03-12"), 0);
    // B2 was the last bill entered. SQLite's plain numbering takes the highest id plus one, so
    // after the deletion it would hand out b2 again.
    EXPECT_GT(IdOf("B3"), b2);
}

TEST_F(CashierBills, EveryWriteAsksTheRegistersRightAndSqlTextReachesNoBill)
{
    ASSERT_EQ(Add("B1", "华联", 100, "2026-03-10"), 0);
    const qint64 b1 = IdOf("B1");
    Fixture.AddOperator(TServerFixture::kDbName, "00009", "李四", "secret-9", false, QString(500, QLatin1Char('0')));
    auto clerk = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*clerk, TServerFixture::kDbName, "00009", "secret-9"), 0);
    // The arguments of these calls would be good for an operator with the right, so kNoRight is
    // due to the operator alone. The list below stays open to him.
    EXPECT_EQ(Call(*clerk, "I", 0, "B2", "华联", 100.0, "2026-03-10"), kNoRight);
    EXPECT_EQ(Call(*clerk, "U", b1, "B1", "华联", 999.0, "2026-03-10"), kNoRight);
    EXPECT_EQ(Call(*clerk, "D", b1, {}, {}, 0, {}, {}, 1), kNoRight);
    EXPECT_EQ(Call(*clerk, "F", b1, {}, {}, 0, {}, {}, 1), kNoRight);
    EXPECT_EQ(Call(*clerk, "S", 0, {}, {}, 0, {}, {}, -1), 0);

    // Sql sends through Client, who has just added a bill by call 5072. The refusal therefore
    // concerns the road taken and not the operator's rights.
    EXPECT_LT(Sql("Update BankBill set SumTo = 1 where ID = " + QString::number(b1)), 0);
    EXPECT_LT(Sql("Delete from BankBill"), 0);
    EXPECT_LT(Sql("Insert into BankBill (TicketNo, BtypeName, ToDate, SumTo) values ('X', 'Y', '2026-01-01', 1)"), 0);
    // The unchanged row answers for both halves of the test: the clerk's refused calls and the
    // refused SQL.
    EXPECT_EQ(Bill("B1"), "B1|华联|2026-03-10|100.0|0|");
}

}  // namespace
