// The cashier books as the client calls them, over the real transport: saving through AAAABJP,
// the next serial, one line with its status as parameter 0, the list, deleting through 5079, the
// balance, the voucher pick as "exec" text; and client SQL, which reads the line tables and may
// write none of them. The engine's cases are in CashierBooksTest.
#include "support/VoucherBook.h"

#include "platform/DataPacket.h"
#include "platform/Params.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/CashierBooks.h"

#include <gtest/gtest.h>

namespace {

// Lines are saved by procedure name, other actions by method number or as SQL text, and results
// are then fetched from a named provider, which holds what the latest call put there. A fetch
// therefore has to follow its own call before another one refills that provider.
class CashierMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteSystemValue(Book.Db(), "RPOpenMonth", "1");
        Fixture.Start();
        Client = Fixture.LoggedInClient();
        Cash = Book.AccountID("1001");
    }
    AppServer& Server() { return *Client->GetAppServer(); }
    // Sends one line of the given kind for the cash account and returns the procedure's status. A
    // nonzero changeId turns the call into a change of that line. The period is cut from the date,
    // so "2026-01-05" gives 1; the default is -1 because 0 is a period a caller may want to pass.
    int Save(int kind, const QString& date, int serial, double debit, double credit, qint64 billId = 0,
             int changeId = 0, int period = -1)
    {
        return ReturnValue(CallProcedure(
            Server(), "AAAABJP",
            {{"@Type", kind}, {"@UpdateType", changeId ? 1 : 0}, {"@DailyAcntID", changeId},
             {"@Period", period >= 0 ? period : date.mid(5, 2).toInt()}, {"@KeepAcntDate", date},
             {"@SerialNo", serial}, {"@BillID", int(billId)}, {"@AccountID", Cash}, {"@OtherATypeID", "1002"},
             {"@PersonID", ""}, {"@Summary", "O'Neil 100% 收款"}, {"@DebitTotal", debit}, {"@LendTotal", credit},
             {"@SettlementType", ""}, {"@SettlementNo", ""}, {"@SettlementDate", ""}, {"@OutDailyAcntID", changeId}}));
    }
    int Sql(const QString& text)
    {
        QVariantList args = {text, 0};
        Server().Call(5011, args);
        return args[1].toInt();
    }
    // Rows left by a numbered method, such as the single line read by 5075.
    TDataPacket QueryRows() { return DecodeDataPacket(Server().AS_DataRequest("QueryProvider", QVariant()).toByteArray()); }
    // Rows left by SQL text sent through 5011, "exec" calls included; these come on the second
    // provider.
    TDataPacket QueryRows2() { return DecodeDataPacket(Server().AS_DataRequest("QueryProvider2", QVariant()).toByteArray()); }

    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
    QString Cash;
};

// The list goes out in packets read on a snapshot of the set: a line another connection saves
// while its packets come is not in them, and the next list, read on the same kept reader, has it.
TEST_F(CashierMethods, TheListComesInPacketsAsTheSetStoodAtTheCall)
{
    // One debit line on each of the first five days, so the days of the rows alone tell which
    // lines a list holds.
    for (int day = 1; day <= 5; ++day)
        ASSERT_EQ(Save(0, Book.DateOf(1, day), 1, day, 0), 0);
    // Starts the list without fetching rows. The 2 given for state and for direction filters on
    // neither.
    const auto list = [this] {
        return ReturnValue(CallProcedure(Server(), "AAAABIW",
                                         {{"@Type", 0}, {"@SubjectID", Cash}, {"@StartDate", Book.DateOf(1, 1)},
                                          {"@EndDate", Book.DateOf(1, 31)}, {"@InState", 2}, {"@Direction", 2}}));
    };
    // Fetches the next rows of the list already started. With fromFirst the reading begins at the
    // first row; without it, it goes on where the previous packet ended.
    const auto packet = [this](int records, bool fromFirst) {
        int sent = 0;
        QVariant params, owner;
        return DecodeDataPacket(Server()
                                    .AS_GetRecords("DataSetProvider", records, sent,
                                                   kGetRecordsRepeatsAbove | (fromFirst ? kGetRecordsFromFirst : 0),
                                                   QString(), params, owner)
                                    .toByteArray());
    };
    // The first field of a row is its date; the last two characters are the day.
    const auto days = [](const TDataPacket& rows) {
        QStringList dates;
        for (const QVector<QVariant>& row : rows.Rows)
            dates << row[0].toString().right(2);
        return dates.join(',');
    };
    // Round 0 fetches days 01 and 02, then day 10 is saved, and the remaining packets bring 03, 04
    // and 05 without it. Round 1 starts a new list, which now ends with 10, while the line saved
    // for day 11 during that round stays out.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(list(), 0);
        TDataPacket rows = packet(2, true);
        TCashierLine line;
        line.AccountID = Cash;
        line.Date = Book.DateOf(1, 10 + round);
        line.Period = 1;
        line.SerialNo = 1;
        line.Debit = 1;
        // Written by the engine on the book's own database connection, between the first packet
        // and the rest, so it is another writer from the list's point of view.
        TCashierBooks(Book.Ledger(TServerFixture::kAdminId)).SaveLine(line);
        rows.Rows.append(packet(2, false).Rows);
        // Asks for more rows than can be left, so the list is read to its end.
        rows.Rows.append(packet(10, false).Rows);
        EXPECT_EQ(days(rows), round == 0 ? "01,02,03,04,05" : "01,02,03,04,05,10");
    }
}

TEST_F(CashierMethods, ALineGoesThroughEveryCall)
{
    const qint64 voucher = Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(1, 5),
                                           {{"1001", 80, 0, "收款"}, {"1002", 0, 80, "收款"}});
    ASSERT_EQ(Save(0, Book.DateOf(1, 5), 1, 80, 0, voucher), 0);
    // The same book, date and serial a second time: refused with -105 even though the amount
    // differs.
    EXPECT_EQ(Save(0, Book.DateOf(1, 5), 1, 10, 0), -105);

    // Kind and date go in, the next serial comes back in the third place: serial 1 is taken on
    // this day, so it is 2.
    QVariantList serial = {0, Book.DateOf(1, 5), 0};
    Server().Call(5074, serial);
    EXPECT_EQ(serial[2].toInt(), 2);

    // One line has been stored so far, so the query needs no condition to find its id.
    const qint64 id = Fixture.OpenAccountSet()->Scalar("SELECT CashDailyAcntID FROM AAAAAHX").toLongLong();
    // The 9 is a filler for the status. Finding 0 afterwards proves that the call wrote it, which
    // a starting 0 would not.
    QVariantList row = {0, int(id), 9};
    Server().Call(5075, row);
    EXPECT_EQ(row[2].toInt(), 0);
    QVariant owner;
    TParams params;
    params.FromVariant(Server().AS_GetParams("QueryProvider", owner));
    ASSERT_GE(params.Count(), 1);
    // The status is returned twice, in the call's own argument and as parameter 0 of the provider;
    // a client may look at either.
    EXPECT_EQ(params[0].AsInteger(), 0);
    const TDataPacket line = QueryRows();
    ASSERT_EQ(line.Rows.size(), 1);
    // The quote and the percent sign come back unchanged, so the text was neither cut nor treated
    // as a pattern or placeholder on the way.
    EXPECT_EQ(Field(line, 0, "Summary").toString(), "O'Neil 100% 收款");
    EXPECT_EQ(Field(line, 0, "vPeriod").toInt(), 1);
    EXPECT_EQ(Field(line, 0, "BillID").toLongLong(), voucher);
    EXPECT_FALSE(Field(line, 0, "vtShortName").toString().isEmpty());

    const TParams listed = CallProcedure(Server(), "AAAABIW",
                                         {{"@Type", 0}, {"@SubjectID", Cash}, {"@StartDate", Book.DateOf(1, 1)},
                                          {"@EndDate", Book.DateOf(2, 1)}, {"@InState", 2}, {"@Direction", 2}});
    EXPECT_EQ(ReturnValue(listed), 0);
    const TDataPacket list = DecodeDataPacket(Server().AS_DataRequest("DataSetProvider", QVariant()).toByteArray());
    ASSERT_EQ(list.Rows.size(), 1);
    EXPECT_DOUBLE_EQ(Field(list, 0, "DebitTotal").toDouble(), 80);
    // The list comes encoded as it is read; as "exec" text it is the same rows.
    EXPECT_EQ(Sql("exec AAAABIW 0,'" + Cash + "','" + Book.DateOf(1, 1) + "','" + Book.DateOf(2, 1) + "',2,0,'"
                  + Book.DateOf(1, 1) + "','" + Book.DateOf(2, 1) + "','','','',0,0,2"),
              0);
    const TDataPacket listedByText = QueryRows2();
    EXPECT_EQ(listedByText.Fields.size(), list.Fields.size());
    // Compared against the packet from the procedure call above, row by row and value by value.
    EXPECT_EQ(listedByText.Rows, list.Rows);

    // Kind, account and date go in; the balance comes back in the fourth place and the status in
    // the fifth.
    QVariantList balance = {0, Cash, Book.DateOf(1, 31), 0.0, 9};
    Server().Call(5067, balance);
    EXPECT_EQ(balance[4].toInt(), 0);
    EXPECT_DOUBLE_EQ(balance[3].toDouble(), 80);

    // The pick as "exec" text: the voucher is linked already, so it shows only when asked.
    EXPECT_EQ(Sql("exec AAAABJJ '" + Cash + "',1,0"), 0);
    EXPECT_EQ(QueryRows2().Rows.size(), 0);
    EXPECT_EQ(Sql("exec AAAABJJ '" + Cash + "',1,1"), 0);
    const TDataPacket picked = QueryRows2();
    ASSERT_EQ(picked.Rows.size(), 1);
    EXPECT_EQ(Field(picked, 0, "BillID").toLongLong(), voucher);

    // Deletes one line and returns the status from the nineteenth argument. Apart from the kind,
    // the 2 and the line id, the other places are sent empty or zero.
    auto remove = [&](qint64 lineId) {
        QVariantList args = {0, 2, int(lineId), 0, "", 0, 0, "", "", "", "", 0, 0, 0, "", "", 0, 0, 9};
        Server().Call(5079, args);
        return args[18].toInt();
    };
    // The settle date is set to the line's own day, which shows that the closed span includes that
    // day: the delete is refused with -107 and works once the date is cleared.
    WriteSystemValue(Fixture.OpenAccountSet()->Handle(), "RPSettleDate", Book.DateOf(1, 5));
    EXPECT_EQ(remove(id), -107);
    WriteSystemValue(Fixture.OpenAccountSet()->Handle(), "RPSettleDate", "");
    EXPECT_EQ(remove(id), 0);
    // The argument list is reused, so its status still holds the 0 of the first read; the -1 can
    // only come from this call.
    Server().Call(5075, row);
    EXPECT_EQ(row[2].toInt(), -1);
    params.FromVariant(Server().AS_GetParams("QueryProvider", owner));
    EXPECT_EQ(params[0].AsInteger(), -1);
}

// Client SQL reads the three line tables (the editor's serial check does) and may write none of
// them.
TEST_F(CashierMethods, ClientSqlReadsTheLinesAndWritesNone)
{
    // One line in each of the three books, so updates and deletes below would have something to
    // hit.
    ASSERT_EQ(Save(0, Book.DateOf(1, 5), 1, 80, 0), 0);
    ASSERT_EQ(Save(1, Book.DateOf(1, 5), 1, 80, 0), 0);
    ASSERT_EQ(Save(2, Book.DateOf(1, 5), 1, 0, 80), 0);
    // Two statements in one text, with the functions and spelling the client uses. The answer is a
    // row, so the status is only required not to be negative.
    EXPECT_GE(Sql("Set NoCount ON\nSelect isnull(max(SerialNo),0) as MaxNo from AAAAAHX where KeepAcntDate='"
                  + Book.DateOf(1, 5) + "' and Period=1"),
              0);
    EXPECT_EQ(Field(QueryRows2(), 0, "MaxNo").toInt(), 1);
    auto set = Fixture.OpenAccountSet();
    // Count and debit sum of two of the tables in one text. An insert would change the count and
    // the update to 1 would change the sum of 80, so either shows up in one comparison.
    const QString before = set->Scalar("SELECT (SELECT count(*) || sum(DebitTotal) FROM AAAAAHX) ||"
                                       " (SELECT count(*) || sum(DebitTotal) FROM AAAAAHU)").toString();
    for (const char* table : {"AAAAAHX", "AAAAAHU", "AAAAAHT"}) {
        for (const QString& text :
             {QString("INSERT INTO %1 (Period, KeepAcntDate, SerialNo, AccountID, DebitTotal) VALUES (1, '%2', 7, '%3', 5)")
                  .arg(table, Book.DateOf(1, 9), Cash),
              QString("UPDATE %1 SET DebitTotal = 1").arg(table), QString("DELETE FROM %1").arg(table)}) {
            SCOPED_TRACE(text.toStdString());
            // Each table is tried with insert, update and delete, and all of them must give the
            // same -2.
            EXPECT_EQ(Sql(text), -2);
        }
    }
    EXPECT_EQ(set->Scalar("SELECT (SELECT count(*) || sum(DebitTotal) FROM AAAAAHX) ||"
                          " (SELECT count(*) || sum(DebitTotal) FROM AAAAAHU)").toString(),
              before);
}

}  // namespace
