// The cashier's start, openings, reconciliation and ledger check as the client calls them, over
// the real transport: the state rules through SetSysValue (5061) and client SQL (5011), the
// openings as "exec" text and their figures, a reconciliation run kept by its connection, and
// the day rows with their status. The engine's cases are in CashierStateTest.
#include "support/VoucherBook.h"

#include "platform/DataPacket.h"
#include "platform/Params.h"
#include "platform/calls/CashierCalls.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/CashierBooks.h"

#include <gtest/gtest.h>

using namespace CashierCalls;

namespace {

// Lines are prepared by the engine, while the rules under test are reached through client calls.
// Two ways of talking to the server are needed: helpers that take the connection as a parameter,
// for the test with two clients, and those that use the fixture's own.
class CashierReconciliationMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteSystemValue(Book.Db(), "RPOpenMonth", "1");
        Fixture.Start();
        Client = Fixture.LoggedInClient();
        Bank = Book.AccountID("1002");
    }
    TCashierBooks Books() { return TCashierBooks(Book.Ledger(TServerFixture::kAdminId)); }
    // Saves a working line for the one bank account and returns its id. Period and serial follow
    // from the date, so the callers need to care only about the day and the amount.
    qint64 Add(int kind, const QString& date, double debit, double credit)
    {
        TCashierLine line;
        line.Kind = kind;
        line.AccountID = Bank;
        line.Date = date;
        line.Period = date.mid(5, 2).toInt();
        line.SerialNo = Books().NextSerial(kind, false, date);
        line.Debit = debit;
        line.Credit = credit;
        return Books().SaveLine(line);
    }
    // A method's description supplies both its number and the place of its status. The arguments
    // are a copy and just the status is returned, so tests that need other results call the server
    // themselves.
    static int Call(TSocketConnection& client, const TMethodCall& call, QVariantList args)
    {
        client.GetAppServer()->Call(call.Id, args);
        return args[call.StatusArg].toInt();
    }
    // One method serves marking, saving, dropping and cancelling, chosen by op and state. For a
    // cancelled range, date and text carry its first and last day; saving and dropping pass id 0,
    // as they concern the whole run.
    static int Mark(TSocketConnection& client, int op, int state, qint64 id, const QString& date = "2026-01-31",
                    const QString& text = QString())
    {
        return Call(client, MarkBankReconciliation, {op, state, 0, int(id), date, text, 9});
    }
    TDataPacket BankRows(TSocketConnection& client, int side)
    {
        QVariantList args = {side, Bank, 1, 9};
        client.GetAppServer()->Call(ListBankCheckRows.Id, args);
        return DecodeDataPacket(client.GetAppServer()->AS_DataRequest("QueryProvider", QVariant()).toByteArray());
    }
    // How a line looks to this connection: "√" pending in its own run, "手" reconciled and saved,
    // empty for neither. "gone" tells a missing row from an unmarked one, which would otherwise
    // both be empty.
    QString MarkOf(TSocketConnection& client, int side, qint64 id)
    {
        const TDataPacket rows = BankRows(client, side);
        for (qsizetype r = 0; r < rows.Rows.size(); ++r)
            if (Field(rows, int(r), "DailyAcntID").toLongLong() == id)
                return Field(rows, int(r), "IsAutoCheck").toString();
        return "gone";
    }
    // The call is described on the spot: number 5061, four arguments, status at index 3. The 9 is
    // replaced by the server's answer.
    int SetSysValue(const QString& name, const QString& value)
    {
        return Call(*Client, {5061, "SetSysValue", 4, 3}, {name, value, QString(), 9});
    }
    int Sql(const QString& text)
    {
        QVariantList args = {text, 0};
        Client->GetAppServer()->Call(5011, args);
        return args[1].toInt();
    }

    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
    QString Bank;
};

TEST_F(CashierReconciliationMethods, TheStateRulesHoldOnEveryRoad)
{
    // The starting state is written directly to the database, ahead of the calls whose rules are
    // being tested.
    WriteSystemValue(Book.Db(), "OpenPeriod", "2");
    WriteSystemValue(Book.Db(), "RPOpenMonth", "");
    EXPECT_NE(SetSysValue("RPOpenMonth", "1"), 0) << "before the opening period";
    EXPECT_EQ(SetSysValue("RPOpenMonth", "2"), 0);
    // Side 1 is the journal and side 2 the statement. With 500 on one side and nothing on the
    // other, enabling must fail until the second opening is entered below.
    ASSERT_EQ(Sql("exec AAAABJM 1, '" + Bank + "', 500.00, 0"), 0);
    EXPECT_NE(SetSysValue("RPInitOver", "1"), 0) << "the journal's opening 500 against the statement's 0";
    // Besides a negative status the check returns the account whose two openings differ, so the
    // client can name it.
    QVariantList balanced = {QVariant(), 9};
    Client->GetAppServer()->Call(CheckBankOpeningBalanced.Id, balanced);
    EXPECT_LT(balanced[1].toInt(), 0);
    EXPECT_EQ(balanced[0].toString(), Bank);
    ASSERT_EQ(Sql("exec AAAABJM 2, '" + Bank + "', 500.00, 0"), 0);
    EXPECT_EQ(SetSysValue("RPInitOver", "1"), 0);
    EXPECT_NE(Sql("exec AAAABJM 2, '" + Bank + "', 600.00, 0"), 0) << "the openings are closed once enabled";
    // Once the books are enabled the open month is fixed too, even for a later month.
    EXPECT_NE(SetSysValue("RPOpenMonth", "3"), 0);
    // The same state cannot be reached around the calls: writes to the system values, the
    // reconciled flag and the openings are refused as client SQL.
    for (const char* text : {"UPDATE AAAAAHJ SET SysValue = '0' WHERE SysName = 'RPInitOver'",
                             "UPDATE AAAAAHU SET IsCheck = 1", "DELETE FROM CashierBankOpening"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Sql(text), -2);
    }
    Add(kBankJournal, "2026-02-03", 10, 0);
    EXPECT_NE(SetSysValue("RPInitOver", "0"), 0) << "disabling with entries";
    // Refusals must leave both values as the accepted calls set them, so they are read back at the
    // end.
    EXPECT_EQ(ReadSystemValue(Book.Db(), "RPInitOver"), "1");
    EXPECT_EQ(ReadSystemValue(Book.Db(), "RPOpenMonth"), "2");
}

TEST_F(CashierReconciliationMethods, OpeningsGoInAsExecTextAndComeBackByTheirSides)
{
    EXPECT_EQ(Sql("exec AAAABJM 0, '" + Book.AccountID("1001") + "', 1234.50, 0"), 0);
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT DebitTotal FROM AAAAAHV").toDouble(), 1234.5);
    // An unknown account and a class account, got by cutting the bank account's id to its first
    // five characters, are refused with the same code.
    EXPECT_EQ(Sql("exec AAAABJM 0, '99999', 1.00, 0"), -101);
    EXPECT_EQ(Sql("exec AAAABJM 0, '" + Book.AccountID("1002").left(5) + "', 1.00, 0"), -101) << "a class";
    EXPECT_EQ(Sql("exec AAAABJM 1, '" + Bank + "', 1000.00, 0"), 0);

    TCashierLine item;
    item.Kind = kBankStatement;
    item.AccountID = Bank;
    item.Date = Book.DateOf(1, 1);
    item.SerialNo = 1;
    item.Credit = 200;
    Books().SaveLine(item);
    // The line object is reused for the second item, so the credit has to be cleared; otherwise
    // the item would carry both sides.
    item.Credit = 0;
    item.Debit = 50;
    item.SerialNo = 2;
    Books().SaveLine(item);
    // The journal's opening stays 1000: the two statement items are reported as adjustments and
    // not added into it.
    QVariantList opening = {kBankJournal, Bank, 0.0, 9};
    Client->GetAppServer()->Call(GetBankOpeningBalance.Id, opening);
    EXPECT_EQ(opening[3].toInt(), 0);
    EXPECT_EQ(opening[2].toDouble(), 1000);
    // Two figures come back before the status: first the statement's credits that the journal
    // lacks, 200, then its debits, 50.
    QVariantList adjustments = {1, Bank, 0.0, 0.0, 9};
    Client->GetAppServer()->Call(GetBankOpeningAdjustments.Id, adjustments);
    EXPECT_EQ(adjustments[4].toInt(), 0);
    EXPECT_EQ(adjustments[2].toDouble(), 200) << "银收企未收";
    EXPECT_EQ(adjustments[3].toDouble(), 50) << "银付企未付";

    // The balance list asked for as text arrives on the second provider, like other results of SQL
    // text.
    EXPECT_EQ(Sql("exec AAAABJE 1"), 0);
    const TDataPacket balances = DecodeDataPacket(Client->GetAppServer()->AS_DataRequest("QueryProvider2", QVariant()).toByteArray());
    ASSERT_GE(balances.Rows.size(), 2);
    EXPECT_FALSE(Field(balances, 0, "LongName").toString().isEmpty());
    EXPECT_FALSE(Field(balances, 0, "SelfID").toString().isEmpty());
    EXPECT_TRUE(Field(balances, 0, "Balance").isValid());
}

TEST_F(CashierReconciliationMethods, ARunBelongsToItsConnection)
{
    WriteSystemValue(Book.Db(), "RPInitOver", "1");
    // Both lines raise their balance by 500, one by a debit in the journal and one by a credit on
    // the statement.
    const qint64 journal = Add(kBankJournal, "2026-01-05", 500, 0);
    const qint64 statement = Add(kBankStatement, "2026-01-06", 0, 500);
    // A second login at the same server; the marks of one connection must not appear in the rows
    // of the other.
    auto other = Fixture.LoggedInClient();
    ASSERT_EQ(Mark(*Client, kReconcileJournal, kMarkState, journal), 0);
    ASSERT_EQ(Mark(*Client, kReconcileStatement, kMarkState, statement), 0);
    EXPECT_EQ(MarkOf(*Client, kReconcileJournal, journal), "√");
    EXPECT_EQ(MarkOf(*other, kReconcileJournal, journal), "");
    EXPECT_EQ(Mark(*other, kReconcileRun, kReleaseState, 0, "", ""), 0) << "the other's drop leaves this run alone";

    // A pending mark is no lock: the other connection may mark the same line, and whoever saves
    // first wins.
    ASSERT_EQ(Mark(*other, kReconcileJournal, kMarkState, journal), 0);
    EXPECT_EQ(Mark(*other, kReconcileRun, kSaveState, 0), 0);
    // The journal line was pending here when the other run reconciled it. Saving checks the lines
    // again and refuses, as this run no longer matches the table.
    EXPECT_EQ(Mark(*Client, kReconcileRun, kSaveState, 0), Codes::RunLineChanged) << "reconciled meanwhile";
    EXPECT_EQ(MarkOf(*Client, kReconcileStatement, statement), "√") << "refused whole: the statement line stays pending";
    // From now on the line cannot be marked at all, and the code differs from that of a run
    // overtaken at saving.
    EXPECT_EQ(Mark(*Client, kReconcileJournal, kMarkState, journal), Codes::LineAlreadyReconciled);

    // The end of the connection drops its run.
    Client.reset();
    // A new connection starts without a run, so the statement line that was pending before shows
    // no mark.
    Client = Fixture.LoggedInClient();
    EXPECT_EQ(MarkOf(*Client, kReconcileStatement, statement), "");
    ASSERT_EQ(Mark(*Client, kReconcileStatement, kMarkState, statement), 0);
    // The run holds the statement line alone, its counterpart having been saved by the other
    // connection, and is accepted.
    EXPECT_EQ(Mark(*Client, kReconcileRun, kSaveState, 0), 0);
    EXPECT_EQ(MarkOf(*Client, kReconcileStatement, statement), "手");
    // The first day lies after the last, so no line can fall between them; the call reports that
    // and does not claim success.
    EXPECT_EQ(Mark(*Client, kReconcileCancelRange, kReleaseState, 0, "2026-02-01", "2026-01-01"), Codes::NothingInRange);
    // January covers the 5th and the 6th, so the cancellation releases both lines, including the
    // one that the other connection reconciled.
    EXPECT_EQ(Mark(*Client, kReconcileCancelRange, kReleaseState, 0, "2026-01-01", "2026-01-31"), 0);
    EXPECT_EQ(MarkOf(*Client, kReconcileStatement, statement), "");
    EXPECT_EQ(MarkOf(*Client, kReconcileJournal, journal), "");
}

TEST_F(CashierReconciliationMethods, TheLedgerCheckPreparesItsDaysWithAStatus)
{
    WriteSystemValue(Book.Db(), "RPInitOver", "1");
    // The journal has 80 on the 5th and the ledger has its 80 on the 6th, so each day differs
    // although the month agrees.
    Add(kBankJournal, Book.DateOf(1, 5), 80, 0);
    Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(1, 6), {{"1002", 80, 0, "收款"}, {"1001", 0, 80, "收款"}});
    QVariantList args = {Bank, Book.DateOf(1, 1), Book.DateOf(1, 31), 2, 9};
    Client->GetAppServer()->Call(PrepareCashierLedgerCheck.Id, args);
    EXPECT_EQ(args[4].toInt(), 0);
    const TDataPacket days = DecodeDataPacket(Client->GetAppServer()->AS_DataRequest("QueryProvider", QVariant()).toByteArray());
    // Only the days with a movement on either side get a row, two of the thirty-one asked for.
    ASSERT_EQ(days.Rows.size(), 2);
    EXPECT_EQ(Field(days, 0, "Day").toInt(), 5);
    // Day by day the journal minus the ledger: 80 - 0 on the 5th and 0 - 80 on the 6th. The
    // Balance column carries on over the days, so it ends at 80 - 80 = 0.
    EXPECT_EQ(Field(days, 0, "DebitBalance").toDouble(), 80);
    EXPECT_EQ(Field(days, 1, "DebitBalance").toDouble(), -80);
    EXPECT_EQ(Field(days, 1, "Balance").toDouble(), 0);
    QVariant owner;
    TParams params;
    // As with the single line, the status can also be read as parameter 0 of the provider holding
    // the rows.
    params.FromVariant(Client->GetAppServer()->AS_GetParams("QueryProvider", owner));
    ASSERT_GE(params.Count(), 1);
    EXPECT_EQ(params[0].AsInteger(), 0);
}

}  // namespace
