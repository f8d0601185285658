// The server program killed at random moments while a client saves base wages as the base-wage
// window does, many calls in flight and their commits synced in groups: after a restart every
// wage the client saw answered as saved is in the database, and every employee holds a wage that
// was sent.
#include "platform/CallsInFlight.h"
#include "platform/SocketConnection.h"
#include "platform/calls/PayrollCalls.h"
#include "server/storage/Database.h"
#include "support/ServerFixture.h"
#include "support/ServerProcess.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>


#include <thread>

namespace {

constexpr int kEmployees = 300;
constexpr int kFirstIndexId = 5000;

// The wage of an employee in version v: the version can be read back from it.
double WageOf(int version, int employee)
{
    return version * 10000.0 + employee;
}

class BaseWageKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.CreateStandardAccountSet();
        auto db = Fixture.OpenAccountSet();
        for (int e = 1; e <= kEmployees; ++e)
            db->Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Emolument,"
                      " Incumbency, deleted) VALUES (?, '00000', ?, '职员', 0, 1, ?, ?, 1, 0)",
                      {QString("7%1").arg(e, 4, 10, QChar('0')), QString("W%1").arg(e), kFirstIndexId + e, WageOf(0, e)});
        Acknowledged.assign(kEmployees + 1, 0);
    }

    // Saves versions of every wage, each a run of calls in flight, until the server is killed.
    void SaveUntilKilled(QRandomGenerator& random)
    {
        auto connection = Server.Connect();
        ASSERT_EQ(Fixture.Login(*connection, TServerFixture::kDbName, TServerFixture::kAdminId,
                                TServerFixture::kAdminPassword),
                  0);
        AppServer& server = *connection->GetAppServer();
        std::thread killer = Server.KillAfter(std::chrono::milliseconds(5 + random.bounded(150)));
        try {
            for (;;) {
                const int version = ++LastSent;
                TCallsInFlight run(server);
                for (int e = 1; e <= kEmployees; ++e)
                    run.Call(PayrollCalls::SaveBaseWage, {kFirstIndexId + e, WageOf(version, e), 1, 0},
                             [this, e, version](const TCallAnswer& answer) {
                                 if (FailedAnswer(answer, PayrollCalls::SaveBaseWage.StatusArg))
                                     throw std::runtime_error("refused");
                                 Acknowledged[size_t(e)] = version;
                                 ++Answers;
                                 return true;
                             },
                             true);
                run.Finish();
            }
        } catch (const std::exception&) {
            // The server is gone.
        }
        killer.join();
        Server.WaitForEnd();
    }

    TServerFixture Fixture;
    TServerProcess Server{Fixture.DataDir()};
    std::vector<int> Acknowledged;  // per employee the last version answered as saved
    int LastSent = 0;
    int Answers = 0;  // answered as saved, over every run
};

TEST_F(BaseWageKill, EveryWageAnsweredAsSavedSurvivesAKill)
{
    if (!QFileInfo::exists(ServerProgramPath()))
        GTEST_SKIP() << "QuillServerCW is not built";
    QRandomGenerator random(20261228);
    int runsWithAnswers = 0;
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(Server.Start()) << "the server does not answer";
        const int answersBefore = Answers;
        SaveUntilKilled(random);
        ASSERT_FALSE(HasFatalFailure());
        auto db = Fixture.OpenAccountSet();
        for (const QVariantList& row : db->Query("SELECT IndexID, Emolument FROM AAAAADG WHERE IndexID > ?", {kFirstIndexId})) {
            const int e = row[0].toInt() - kFirstIndexId;
            const double wage = row[1].toDouble();
            const int version = int((wage - e) / 10000.0);
            ASSERT_EQ(WageOf(version, e), wage) << "employee " << e << " holds a wage never sent";
            ASSERT_GE(version, Acknowledged[size_t(e)]) << "employee " << e << ": a wage answered as saved was lost";
            ASSERT_LE(version, LastSent);
            Acknowledged[size_t(e)] = version;  // a save in flight that went through counts from now on
        }
        runsWithAnswers += Answers > answersBefore;
    }
    EXPECT_GT(runsWithAnswers, 6) << "the kills came too early to test anything";
}

}  // namespace
