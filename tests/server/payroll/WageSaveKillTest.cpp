// The server program killed at random moments while a client saves a month's wages as the wage
// sheet does (every amount, then the saved-month marker): after a restart the month is the one
// saved last, or the one whose marker was in flight, whole; never a mix.
#include "platform/SocketConnection.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/PayrollCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/OpeningBalances.h"
#include "server/payroll/Payroll.h"
#include "server/storage/Database.h"
#include "support/ServerFixture.h"
#include "support/ServerProcess.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>


#include <map>
#include <thread>

namespace {

using namespace PayrollCalls;

// Saves numbered versions of one month's wages through a server process that is killed at a random
// moment, then works out which version the account set holds. Each amount is computed from
// version, employee and item, so the stored rows can be checked without keeping a copy of what was
// sent. SaveUntilKilled notes the version acknowledged last and the one whose marker was on its
// way; StoredVersion tests the stored month against these two. Versions and data continue through
// all runs, and the result of one run is the starting point of the next.
constexpr int kEmployees = 20;

class WageSaveKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.CreateStandardAccountSet();
        auto db = Fixture.OpenAccountSet();
        // IndexID runs from 701 to 720; SelfID is the same number padded to five digits, such as
        // 00701.
        for (int e = 1; e <= kEmployees; ++e)
            db->Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Incumbency)"
                      " VALUES (?, '00000', ?, ?, 0, 1, ?, 1)",
                      {QString("%1").arg(700 + e, 5, 10, QChar('0')), QString("K%1").arg(e), QString("职员%1").arg(e), 700 + e});
        TLedger ledger(db->Handle(), QString(TServerFixture::kAdminId));
        TPayroll payroll(ledger);
        const QString wages = SystemAccount(db->Handle(), "ACCOUNT_SHOULD_WAGE_ID");
        // Two built-in items and four new ones, two additions and two deductions, make six amounts
        // per employee.
        Items = {kIncomeTaxItem, kBaseWageItem};
        for (int i = 1; i <= 4; ++i)
            Items << payroll.SavePayItem({0, i, QString("项目%1").arg(i), i <= 2 ? "I" : "D", "Enabled", i <= 2 ? wages : QString(), 0},
                                         true);
        Date = db->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
    }

    // The amount of one employee and item in the month's version v, in fen.
    static qint64 AmountFen(int version, int employee, int item) { return 100 + (version * 7919 + employee * 31 + item * 17) % 500000; }
    // The marker's total is the plain sum of all 120 amounts, deductions included.
    qint64 MarkerFen(int version) const
    {
        qint64 total = 0;
        for (int e = 1; e <= kEmployees; ++e)
            for (int item : Items)
                total += AmountFen(version, 700 + e, item);
        return total;
    }

    // Saves versions one after the other until the server is killed.
    void SaveUntilKilled(QRandomGenerator& random)
    {
        auto connection = Server.Connect();
        ASSERT_EQ(Fixture.Login(*connection, TServerFixture::kDbName, TServerFixture::kAdminId, TServerFixture::kAdminPassword), 0);
        AppServer& server = *connection->GetAppServer();
        std::thread killer = Server.KillAfter(std::chrono::milliseconds(5 + random.bounded(200)));
        try {
            for (;;) {
                // Counted up before the first amount is sent and not reset between runs, so a
                // version cut off halfway does not lend its number to another.
                const int version = ++LastSent;
                for (int e = 1; e <= kEmployees; ++e)
                    for (int item : Items)
                        if (CallForStatus(server, SaveWageAmount,
                                          {700 + e, item, Date, double(AmountFen(version, 700 + e, item)) / 100, 0})
                            != 0)
                            throw std::runtime_error("refused");
                // Set only now: a kill among the amounts must leave the month as it was, while a
                // kill during the marker may leave either version.
                InFlight = version;
                // A refused marker leaves Acknowledged as it was and the loop goes on with the
                // next version.
                if (CallForStatus(server, SaveWageAmount, {kSavedMonth, kSavedMonth, Date, double(MarkerFen(version)) / 100, 0})
                    == 0)
                    Acknowledged = version;
                InFlight = 0;
            }
        } catch (const std::exception&) {
            // The server is gone.
        }
        killer.join();
        Server.WaitForEnd();
    }

    // The version the stored month is, -1 for a mix; 0 for none stored.
    int StoredVersion(const std::vector<int>& candidates)
    {
        auto db = Fixture.OpenAccountSet();
        std::map<std::pair<int, int>, qint64> stored;
        // Amounts are sent as a double, 29767 fen as 297.67; rounding back to whole fen allows an
        // exact comparison.
        for (const QVariantList& row : db->Query("SELECT ETypeRec, SalaryID, CAST(round(SumTo * 100) AS INTEGER) FROM AAAAAIP"
                                                 " WHERE Date = ?",
                                                 {Date}))
            stored[{row[0].toInt(), row[1].toInt()}] = row[2].toLongLong();
        if (stored.empty())
            return 0;
        for (int version : candidates) {
            // 0 stands for no version at all, so it cannot be matched.
            if (version <= 0)
                continue;
            // 20 employees with 6 items and the marker make 121 rows. The count catches a surplus
            // row; a missing one reads as 0 from the map and matches no amount.
            bool same = stored.size() == size_t(kEmployees * Items.size() + 1)
                        && stored[{kSavedMonth, kSavedMonth}] == MarkerFen(version);
            for (int e = 1; e <= kEmployees && same; ++e)
                for (int item : Items)
                    same = same && stored[{700 + e, item}] == AmountFen(version, 700 + e, item);
            if (same)
                return version;
        }
        return -1;
    }

    TServerFixture Fixture;
    TServerProcess Server{Fixture.DataDir()};
    QList<int> Items;
    QString Date;
    // LastSent numbers the versions; in the other two, 0 means none.
    int LastSent = 0, InFlight = 0, Acknowledged = 0;
};

TEST_F(WageSaveKill, AKilledServerLeavesTheMonthAsSavedLastOrWhollySavedWithItsMarker)
{
    if (!QFileInfo::exists(ServerProgramPath()))
        GTEST_SKIP() << "QuillServerCW is not built";
    QRandomGenerator random(20261227);
    int saved = 0;
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(Server.Start()) << "the server does not answer";
        SaveUntilKilled(random);
        ASSERT_FALSE(HasFatalFailure());
        // Copied and cleared, so that the next run does not inherit a marker that was in flight in
        // this one.
        const int lastInFlight = InFlight;
        InFlight = 0;
        // With version 7 acknowledged and 8 in flight, a whole 7 or a whole 8 passes; anything
        // else comes back as -1.
        const int version = StoredVersion({Acknowledged, lastInFlight});
        ASSERT_GE(version, 0) << "the month is a mix of versions";
        // An empty month is allowed only as long as no save has been acknowledged.
        if (Acknowledged > 0) {
            ASSERT_NE(version, 0) << "the saved month " << Acknowledged << " was lost";
        }
        ASSERT_TRUE(version == Acknowledged || version == lastInFlight)
            << "the month is version " << version << ", saved last " << Acknowledged;
        Acknowledged = version;  // a marker in flight that went through counts from now on
        // Counts the runs that end with a whole month stored, not the single saves.
        saved += version > 0;
    }
    // Empty months would pass the checks above, so at least 16 of the 30 runs must end with a
    // saved one.
    EXPECT_GT(saved, 15) << "the kills came too early to test anything";
}

}  // namespace
