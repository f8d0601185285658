// The server program killed at random moments while a client allocates and pays a month's wages
// as the two windows do (header, lines, commit, hand-over, marker): after a restart every stored
// bill has its lines, its ledger voucher and its marker, a bill in flight is stored whole or not
// at all, and no acknowledged one is lost.
#include "platform/SocketConnection.h"
#include "platform/calls/PayrollVoucherCalls.h"
#include "server/ledger/Ledger.h"
#include "server/storage/Database.h"
#include "support/ServerFixture.h"
#include "support/ServerProcess.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>


#include <thread>

namespace {

// Runs a payroll client against a separate server process, kills that process after a random delay
// and inspects the account set it leaves behind. SetUp seeds the book before the server's first
// start; WorkUntilKilled then sends the calls and records in Paid, PaymentsInFlight and Allocated
// what was acknowledged. Check opens the same account set once the process has ended and holds the
// stored bills, markers and vouchers against those counters. Data and counters carry over from run
// to run, so a restart also has to keep what earlier runs left.
class PayrollVoucherKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.CreateStandardAccountSet();
        auto db = Fixture.OpenAccountSet();
        db->Exec("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Incumbency)"
                 " VALUES ('00001', '00000', 'E1', '张三', 0, 1, 101, 1)");
        // With switch 86 on, bills go to the ledger by the hand-over, and Check demands a voucher
        // for each of them.
        db->Exec("INSERT OR REPLACE INTO AAAAAHK (ConID, ShortName, Stats) VALUES (86, '', 1)");
        Start = db->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
        Expense = db->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '560201'").toString();
        Wages = db->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '221101'").toString();
        Bank = db->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1002'").toString();
    }

    // Turns a refused call into an exception, so that it leaves the work loop by the same catch as
    // a lost connection.
    static void Require(bool done)
    {
        if (!done)
            throw std::runtime_error("refused");
    }
    int Header(AppServer& server)
    {
        QVariantList args = {0, Start, "", 1000, "", "", "00001", "", 0, TServerFixture::kAdminId, 1, 0, 0.0, "", ""};
        const int bill = server.Call(5096, args).toInt();
        Require(bill > 0);
        return bill;
    }
    void Line(AppServer& server, int bill, const QString& account, double debit, double credit)
    {
        QVariantList args = {bill, Start, 0, account, "", "00001", "", debit, credit, 0.0, 0.0, "x", "1", 1000, "F", "F", ""};
        Require(server.Call(5095, args).toInt() == 0);
    }
    void Commit(AppServer& server, int bill)
    {
        QVariantList args = {bill, QString()};
        Require(server.Call(5097, args).toInt() > 0);
    }
    void HandOver(AppServer& server, int bill)
    {
        Require(ReturnValue(CallProcedure(server, "AAAABFO",
                                          {{"@ModeNo", 3}, {"@BillID", bill}, {"@Vchtype", 1000}, {"@ErrorMessage", ""}}))
                == 0);
    }
    // The status comes back in the last argument. It goes in as 9, so an argument left untouched
    // does not pass for success.
    void Marker(AppServer& server, int employee, const QString& date)
    {
        QVariantList args = {employee, employee, date, 1.0, 9};
        server.Call(5117, args);
        Require(args[4].toInt() == 0);
    }

    // Allocates (each allocation replaces the month's earlier one) and pays, until killed.
    void WorkUntilKilled(QRandomGenerator& random)
    {
        auto connection = Server.Connect();
        // A failed ASSERT only returns from this function; the killer thread does not exist yet,
        // so nothing is left to join.
        ASSERT_EQ(Fixture.Login(*connection, TServerFixture::kDbName, TServerFixture::kAdminId, TServerFixture::kAdminPassword), 0);
        AppServer& server = *connection->GetAppServer();
        // A delay of 5 to 304 ms, started after the login so that the kill falls into the work.
        std::thread killer = Server.KillAfter(std::chrono::milliseconds(5 + random.bounded(300)));
        try {
            for (;;) {
                const int allocation = Header(server);
                Line(server, allocation, Expense, 1, 0);
                Line(server, allocation, Wages, 0, 1);
                Commit(server, allocation);
                HandOver(server, allocation);
                // Clears a 1 left by an earlier run that was killed in its hand-over; this run has
                // no payment under way yet.
                PaymentsInFlight = 0;
                Marker(server, -400, Start);
                // The marker is the allocation's last call, so from here on one allocation must be
                // found after every kill, in later runs too.
                Allocated = true;
                const int payment = Header(server);
                Line(server, payment, Wages, 1, 0);
                Line(server, payment, Bank, 0, 1);
                // A payment sends its marker before the commit, the allocation after its
                // hand-over. Eight characters keep year and month: 2026-01-31 gives 2026-01-01.
                Marker(server, -300, Start.left(8) + "01");
                Commit(server, payment);
                // Until the hand-over returns, the client cannot know whether the payment was
                // stored. A kill in between leaves the 1 standing for Check.
                PaymentsInFlight = 1;
                HandOver(server, payment);
                PaymentsInFlight = 0;
                ++Paid;
            }
        } catch (const std::exception&) {
            // The server is gone.
        }
        // The catch lets control reach this join; destroying a joinable std::thread would end the
        // test program.
        killer.join();
        Server.WaitForEnd();
    }

    // Returns the first mismatch as text, or an empty string when the book is whole.
    std::string Check()
    {
        auto db = Fixture.OpenAccountSet();
        const auto count = [&](const QString& sql) { return db->Scalar(sql).toInt(); };
        const int payments = count("SELECT count(*) FROM PayrollBill WHERE Kind = -300");
        // With 12 acknowledged and one in flight, 12 or 13 stored payments pass; 11 means one was
        // lost.
        if (payments < Paid || payments > Paid + PaymentsInFlight)
            return "payments stored " + std::to_string(payments) + ", acknowledged " + std::to_string(Paid);
        // A payment in flight that went through counts as acknowledged from now on, so the next
        // run may not lose it.
        Paid = payments;
        const int allocations = count("SELECT count(*) FROM PayrollBill WHERE Kind = -400");
        if (allocations > 1 || (Allocated && allocations == 0))
            return "allocations stored " + std::to_string(allocations);
        // All payments share the month's one marker, so three payments still make one row.
        if (count("SELECT count(*) FROM AAAAAIP WHERE ETypeRec = -400") != allocations
            || count("SELECT count(*) FROM AAAAAIP WHERE ETypeRec = -300") != (payments > 0 ? 1 : 0))
            return "a marker without its bill or a bill without its marker";
        // Bill and voucher must name each other: LedgerBillID points to the voucher, OriginVchcode
        // back to the bill.
        if (count("SELECT count(*) FROM PayrollBill b WHERE (SELECT count(*) FROM PayrollBillLine l WHERE l.BillID = b.BillID) <> 2"
                  " OR NOT EXISTS (SELECT 1 FROM AAAAAHR h WHERE h.BillID = b.LedgerBillID AND h.ModeNo = 3"
                  " AND h.OriginVchcode = b.BillID AND h.Draft = 2)") != 0)
            return "a bill without its lines or its ledger voucher";
        // The reverse search: a replaced allocation must have taken its voucher along.
        if (count("SELECT count(*) FROM AAAAAHR h WHERE h.ModeNo = 3 AND h.Draft = 2 AND NOT EXISTS"
                  " (SELECT 1 FROM PayrollBill b WHERE b.LedgerBillID = h.BillID)") != 0)
            return "a ledger voucher without its bill";
        const QStringList differences = TLedger(db->Handle(), QString(TServerFixture::kAdminId)).CheckBalances();
        return differences.join("\n").toStdString();
    }

    // Declared before Server, whose initialiser reads the fixture's data directory.
    TServerFixture Fixture;
    TServerProcess Server{Fixture.DataDir()};
    QString Start, Expense, Wages, Bank;
    int Paid = 0, PaymentsInFlight = 0;
    bool Allocated = false;
};

TEST_F(PayrollVoucherKill, AKilledServerLeavesEveryBillWholeWithItsVoucherAndMarker)
{
    if (!QFileInfo::exists(ServerProgramPath()))
        GTEST_SKIP() << "QuillServerCW is not built";
    QRandomGenerator random(20261227);
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(Server.Start()) << "the server does not answer";
        WorkUntilKilled(random);
        // Needed because an ASSERT inside WorkUntilKilled does not stop the test by itself.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Check(), "");
    }
    // Runs in which no payment finished would satisfy Check as well, so at least 16 stored
    // payments are demanded.
    EXPECT_GT(Paid, 15) << "the kills came too early to test anything";
}

}  // namespace
