// The server program killed at random moments of bank reconciliation saves and of cancels by a
// range of check dates: after a restart each run is there whole or not at all, no line is
// half-marked and none is released by a cancel that did not finish.
#include "../TestDb.h"

#include "platform/SocketConnection.h"
#include "platform/calls/CashierCalls.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/CashierBooks.h"
#include "server/ledger/Ledger.h"
#include "server/storage/UnitOfWork.h"
#include "support/ServerFixture.h"
#include "support/ServerProcess.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>


#include <thread>

using namespace CashierCalls;

namespace {

constexpr int kLinesPerSide = 1500;

class ReconciliationKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.CreateStandardAccountSet();
        auto set = Fixture.OpenAccountSet();
        WriteSystemValue(set->Handle(), "RPOpenMonth", "1");
        const QString bank = set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1002'").toString();
        const QString day = set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
        TLedger ledger(set->Handle(), TServerFixture::kAdminId);
        TCashierBooks books(ledger);
        TUnitOfWork unit(set->Handle(), "write the lines to reconcile");
        for (int i = 0; i < kLinesPerSide; ++i)
            for (const int kind : {kBankJournal, kBankStatement}) {
                TCashierLine line;
                line.Kind = kind;
                line.AccountID = bank;
                line.Date = day;
                line.Period = 1;
                line.SerialNo = i + 1;
                (kind == kBankJournal ? line.Debit : line.Credit) = 10 + i;
                const qint64 id = books.SaveLine(line);
                (kind == kBankJournal ? JournalIds : StatementIds) << id;
            }
        unit.Commit();
        WriteSystemValue(set->Handle(), "RPInitOver", "1");
        SetFile = Fixture.DataDir() + "/" + TServerFixture::kDbName + ".db";
    }

    void StartServer()
    {
        ASSERT_TRUE(Server.Start()) << "the server does not answer";
        Client = Server.Connect();
        ASSERT_EQ(Fixture.Login(*Client, TServerFixture::kDbName, TServerFixture::kAdminId,
                                TServerFixture::kAdminPassword), 0);
    }
    int Call(QVariantList args)
    {
        Client->GetAppServer()->Call(MarkBankReconciliation.Id, args);
        return args[6].toInt();
    }
    void MarkEveryLine()
    {
        for (const auto& [side, ids] : {std::pair{kReconcileJournal, &JournalIds}, std::pair{kReconcileStatement, &StatementIds}})
            for (const qint64 id : *ids)
                ASSERT_EQ(Call({side, kMarkState, 1, int(id), "2026-01-31", "", 9}), 0);
    }

    // The call killed after delayMs; true when the server died before it answered.
    bool KilledDuring(const QVariantList& args, int delayMs)
    {
        std::thread killer = Server.KillAfter(std::chrono::microseconds(delayMs));
        bool died = true;
        try {
            died = Call(args) != 0;
        } catch (const std::exception&) {
        }
        killer.join();
        Server.WaitForEnd();
        Client.reset();
        return died;
    }

    // Every line reconciled or none; a reconciled line has its mark and check date.
    bool AllReconciled()
    {
        TestDb db(SetFile);
        const int reconciled = std::stoi(db.Scalar("SELECT (SELECT count(*) FROM AAAAAHU WHERE IsCheck = 1)"
                                                   " + (SELECT count(*) FROM AAAAAHT WHERE IsCheck = 1)"));
        EXPECT_EQ(db.Scalar("SELECT (SELECT count(*) FROM AAAAAHU WHERE IsCheck = 1 AND (IsAutoCheck <> '自' OR CheckDate <> '2026-01-31'))"
                            " + (SELECT count(*) FROM AAAAAHT WHERE IsCheck = 1 AND (IsAutoCheck <> '自' OR CheckDate <> '2026-01-31'))"
                            " + (SELECT count(*) FROM AAAAAHU WHERE IsCheck <> 1 AND (IsAutoCheck <> '' OR CheckDate <> ''))"),
                  "0")
            << "a half-marked line";
        EXPECT_TRUE(reconciled == 0 || reconciled == 2 * kLinesPerSide) << reconciled << " lines reconciled";
        return reconciled != 0;
    }

    TServerFixture Fixture;
    TServerProcess Server{Fixture.DataDir()};
    std::unique_ptr<TSocketConnection> Client;
    QList<qint64> JournalIds, StatementIds;
    QString SetFile;
};

TEST_F(ReconciliationKill, SavesAndCancelsAreWholeOrNotAtAll)
{
    if (!QFileInfo::exists(ServerProgramPath()))
        GTEST_SKIP() << "QuillServerCW is not built";
    QRandomGenerator random(7);
    int wholeSaves = 0, lostSaves = 0, wholeCancels = 0, lostCancels = 0;
    constexpr int kRuns = 24;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        StartServer();
        ASSERT_FALSE(HasFatalFailure());
        const bool reconciled = AllReconciled();
        // A delay of up to 60 ms lands before, inside and after the unit of work; the last runs
        // wait long enough for a loaded machine to finish both calls, so both outcomes are met.
        const int delay = run >= kRuns - 4 ? 3'000'000 : int(random.bounded(60'000));
        if (!reconciled) {
            MarkEveryLine();
            ASSERT_FALSE(HasFatalFailure());
            const bool died = KilledDuring({kReconcileRun, kSaveState, 0, 0, "2026-01-31", "", 9}, delay);
            ASSERT_TRUE(Server.Start());
            const bool saved = AllReconciled();
            EXPECT_TRUE(saved || died) << "a save answered as done was lost";
            ++(saved ? wholeSaves : lostSaves);
        } else {
            const bool died = KilledDuring({kReconcileCancelRange, kReleaseState, 0, 0, "2026-01-01", "2026-01-31", 9}, delay);
            ASSERT_TRUE(Server.Start());
            const bool stillReconciled = AllReconciled();
            EXPECT_TRUE(!stillReconciled || died) << "a cancel answered as done was undone";
            ++(stillReconciled ? lostCancels : wholeCancels);
        }
        Server.Stop();
    }
    // The random moments reach both outcomes of both calls.
    EXPECT_GT(wholeSaves, 0);
    EXPECT_GT(wholeCancels, 0);
    RecordProperty("outcomes", QString("saves %1 whole, %2 lost; cancels %3 whole, %4 lost")
                                   .arg(wholeSaves).arg(lostSaves).arg(wholeCancels).arg(lostCancels)
                                   .toStdString());
}

}  // namespace
