// The server program killed at random moments while clients save, replace, audit and post
// vouchers: after a restart every voucher the server acknowledged is there whole, no voucher is
// left half written, and the kept balances agree with the posted lines.
#include "../TestDb.h"

#include "platform/SocketConnection.h"
#include "platform/TransportLocalServer.h"
#include "server/ledger/KeptBalances.h"
#include "server/storage/Statement.h"
#include "support/ServerFixture.h"
#include "support/ServerProcess.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>
#include <gtest/gtest.h>


#include <atomic>
#include <map>
#include <set>
#include <thread>

namespace {

const QString kAuditorId = QStringLiteral("00009");
const QString kAuditorPassword = QStringLiteral("pw");

// What a voucher holds, as far as the test checks it: its lines and their debit in fen.
struct TContent {
    // A lost voucher reads as 0 lines and 0 fen, which equals no acknowledged content, since the
    // test's vouchers have at least two lines.
    int Lines = 0;
    qint64 DebitFen = 0;
    bool operator==(const TContent&) const = default;
};

// Each run works until the kill, restarts the server and compares the database file with what the
// answers had promised. The maps live across all runs, so a voucher acknowledged early is checked
// again after each later kill.
class LedgerKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.CreateStandardAccountSet();
        Fixture.AddOperator(TServerFixture::kDbName, kAuditorId, "审核员", kAuditorPassword, false,
                            QString(500, QLatin1Char('1')));
        auto set = Fixture.OpenAccountSet();
        // The voucher calls take an account's SelfID, not its code, so both ids are looked up once
        // here.
        Cash = set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1001'").toString();
        Bank = set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1002'").toString();
        Date = set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
    }

    // A failed ASSERT returns from this helper alone, so the test body has to ask HasFatalFailure
    // after each call.
    void StartServer() { ASSERT_TRUE(Server.Start()) << "the server does not answer"; }

    std::unique_ptr<TSocketConnection> LoggedIn(const QString& operatorId, const QString& password) const
    {
        auto connection = Server.Connect();
        if (Fixture.Login(*connection, TServerFixture::kDbName, operatorId, password) != 0)
            throw std::runtime_error("cannot log in");
        return connection;
    }

    // Header, lines and the commit (newId 0) or the replacement of replacedId.
    static int Save(AppServer& server, const QString& date, const QList<std::pair<QString, double>>& lines,
                    qint64 replacedId, qint64* writtenId)
    {
        QVariantList header = {0, date, 0, 0, 1000, "", 1, 0, "F", "F", 1, "", "", TServerFixture::kAdminId, 3, 0,
                               "", ""};
        const int id = server.Call(5002, header).toInt();
        if (id <= 0)
            return id;
        *writtenId = id;
        // The sign picks the side: an amount of 2.50 becomes debit 2.50 and credit 0, and -7.50
        // becomes debit 0 and credit 7.50.
        for (const auto& [account, amount] : lines)
            CallProcedure(server, "AAAABFN", {{"@BillID", id}, {"@AccountID", account},
                                              {"@debittotal", amount > 0 ? amount : 0.0},
                                              {"@lendtotal", amount < 0 ? -amount : 0.0}});
        // A replacement passes the old id first and the freshly written one second; both branches
        // answer 0 when the server took the voucher.
        if (replacedId > 0) {
            QVariantList replace = {int(replacedId), id, QString()};
            return server.Call(5000, replace).toInt();
        }
        QVariantList commit = {id, 0, 0, QString()};
        return server.Call(5003, commit).toInt();
    }

    // One run: random work until the server is killed.
    void WorkUntilKilled(QRandomGenerator& random)
    {
        // Both logins stand before the killer thread and outside the try, so a failed login fails
        // the test instead of passing for the server's end.
        auto maker = LoggedIn(TServerFixture::kAdminId, TServerFixture::kAdminPassword);
        auto auditor = LoggedIn(kAuditorId, kAuditorPassword);
        // The kill comes 5 to 254 ms later, at whatever point of a call the server has reached.
        std::thread killer = Server.KillAfter(std::chrono::milliseconds(5 + random.bounded(250)));
        try {
            for (;;) {
                // 0 and 1 save a new voucher, 2 replaces one, 3 audits and posts one; with nothing
                // unposted left to work on, the run saves a new one whatever was drawn.
                const int operation = int(random.bounded(4));
                const qint64 fen = 1 + random.bounded(1000000);
                const int parts = 1 + int(random.bounded(3));
                QList<std::pair<QString, double>> lines;
                for (int i = 0; i < parts; ++i)
                    lines.append({Cash, double(fen) / 100.0});
                lines.append({Bank, -double(fen * parts) / 100.0});
                // With fen 250 and parts 3 there are three cash debits of 2.50 and one bank credit
                // of 7.50, so the content is 4 lines and 750 fen.
                const TContent content{parts + 1, fen * parts};
                if (operation <= 1 || Unposted.empty()) {
                    qint64 id = 0;
                    // Set before the call and reset after it: when Save throws because the server
                    // died, the reset is skipped and InFlight still tells what was under way. A
                    // new voucher has no id yet, hence the 0.
                    InFlight = {0, content};
                    if (Save(*maker->GetAppServer(), Date, lines, 0, &id) == 0)
                        Acknowledged[id] = content;
                    InFlight = {};
                    Unposted.insert(id);
                } else if (operation == 2) {
                    const qint64 id = *Unposted.begin();
                    QVariantList load = {int(id), 0};
                    maker->GetAppServer()->Call(5039, load);
                    qint64 written = 0;
                    // The replacement is remembered under the old id, because the server keeps
                    // that id for the new content. If the answer gets lost, either content may be
                    // found there later.
                    InFlight = {id, content};
                    if (Save(*maker->GetAppServer(), Date, lines, id, &written) == 0)
                        Acknowledged[id] = content;
                    InFlight = {};
                } else {
                    const qint64 id = *Unposted.begin();
                    QVariantList audit = {"O", int(id), "", "", kAuditorId, "", 9};
                    auditor->GetAppServer()->Call(5045, audit);
                    // The code starts as 9 and is read back from the list after the call, so the
                    // voucher counts as posted only if the server wrote a 0 there. The audit's own
                    // answer is not looked at: an earlier run may have been cut off between the
                    // two calls, with the audit already done.
                    QVariantList post = {"P", int(id), "", "", kAuditorId, "", 9};
                    auditor->GetAppServer()->Call(5045, post);
                    if (post[6].toInt() == 0) {
                        Posted.insert(id);
                        Unposted.erase(id);
                    }
                }
            }
        } catch (const std::exception&) {
            // The server is gone.
        }
        // The thread must be joined before it goes out of scope, or the program would terminate;
        // waiting for the process then keeps the next start from overlapping with the old server.
        killer.join();
        Server.WaitForEnd();
    }

    // After the restart: what was acknowledged is there whole, and nothing half written is.
    void CheckTheBook()
    {
        // A session's first voucher call opens the ledger, which removes unfinished saves.
        auto client = LoggedIn(TServerFixture::kAdminId, TServerFixture::kAdminPassword);
        QVariantList number = {2, 1000, Date, "", 1, QVariant()};
        client->GetAppServer()->Call(5018, number);

        TestDb db(Fixture.DataDir() + "/" + TServerFixture::kDbName + ".db");
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM AAAAAHR WHERE Draft <> 2"), "0");
        // Catches a header without lines as well as lines that do not balance. Both sums are
        // rounded to whole fen before they are subtracted, so floating point remainders do not
        // count as a difference.
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM AAAAAHR h WHERE NOT EXISTS (SELECT 1 FROM AAAAAHO o"
                            " WHERE o.BillID = h.BillID) OR (SELECT round(sum(DebitTotal) * 100) -"
                            " round(sum(LendTotal) * 100) FROM AAAAAHO o WHERE o.BillID = h.BillID) <> 0"),
                  "0");
        for (auto& [id, content] : Acknowledged) {
            const std::string bill = std::to_string(id);
            // The coalesce gives 0 for a voucher without lines, where the bare sum would be NULL
            // and leave nothing to convert.
            const TContent stored{std::stoi(db.Scalar("SELECT count(*) FROM AAAAAHO WHERE BillID = " + bill)),
                                  std::stoll(db.Scalar("SELECT CAST(round(coalesce(sum(DebitTotal), 0) * 100)"
                                                       " AS INTEGER) FROM AAAAAHO WHERE BillID = " + bill))};
            // The voucher cut off in its replacement may hold the old content or the new one, but
            // no mixture of the two.
            const bool inFlight = LastInFlight.first == id && stored == LastInFlight.second;
            EXPECT_TRUE(stored == content || inFlight)
                << "voucher " << id << " holds " << stored.Lines << " lines of " << stored.DebitFen
                << " fen, acknowledged " << content.Lines << " of " << content.DebitFen;
            content = stored;  // an unacknowledged replacement that went through counts from now on
        }
        for (const qint64 id : Posted)
            EXPECT_NE(db.Scalar("SELECT trim(AccountE) FROM AAAAAHR WHERE BillID = " + std::to_string(id)), "")
                << "voucher " << id << " lost its posting";
        const QStringList differences = CheckBalances(db);
        EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
        // Whatever came through of an unacknowledged save counts from now on.
        Unposted.clear();
        // Reading the table again also drops vouchers whose posting went through although its
        // answer was lost, and adds new ones whose commit did.
        TStatement unposted(db, "SELECT BillID FROM AAAAAHR WHERE trim(AccountE) = ''");
        while (unposted.Step())
            Unposted.insert(unposted.Integer(0));
    }

    TServerFixture Fixture;
    // Declared after Fixture because it needs its data directory; members are destroyed in reverse
    // order, so the server object goes first.
    TServerProcess Server{Fixture.DataDir()};
    QString Cash, Bank, Date;
    std::map<qint64, TContent> Acknowledged;
    std::set<qint64> Unposted, Posted;
    std::pair<qint64, TContent> InFlight, LastInFlight;
};

TEST_F(LedgerKill, EveryAcknowledgedVoucherSurvivesAKilledServer)
{
    if (!QFileInfo::exists(ServerProgramPath()))
        GTEST_SKIP() << "QuillServerCW is not built";
    // The seed fixes the sequence of draws, but the kill follows the clock, so two runs of the
    // test do not stop at the same points.
    QRandomGenerator random(20261226);
    StartServer();
    ASSERT_FALSE(HasFatalFailure());
    for (int run = 0; run < 50; ++run) {
        SCOPED_TRACE(run);
        WorkUntilKilled(random);
        // The check needs the work cut off in this run, while InFlight has to be empty before the
        // next one.
        LastInFlight = InFlight;
        InFlight = {};
        StartServer();
        ASSERT_FALSE(HasFatalFailure());
        CheckTheBook();
        // A damaged book would fail again in each later run, so the first bad run ends the test.
        if (HasFailure())
            return;
    }
    // Without these floors the test could pass although the server was killed before it had done
    // much work.
    EXPECT_GT(Acknowledged.size(), 50u);
    EXPECT_GT(Posted.size(), 10u);
}

} // namespace
