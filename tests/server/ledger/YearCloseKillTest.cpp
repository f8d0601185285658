// The server program killed at moments during a year-end close: after a restart the account set
// holds either the whole year as it was or the whole next year, never a part of each, and its
// kept balances agree with its openings and lines.
#include "../TestDb.h"

#include "platform/SocketConnection.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/KeptBalances.h"
#include "server/ledger/Ledger.h"
#include "server/storage/Statement.h"
#include "support/ServerFixture.h"
#include "support/ServerProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>


#include <thread>

namespace {

const QString kAuditorId = QStringLiteral("00009");
constexpr int kVouchers = 1200;

// The fixture writes a full year once and keeps a copy of the file, so that each killed close
// starts from the same books.
class YearCloseKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.CreateStandardAccountSet();
        Fixture.AddOperator(TServerFixture::kDbName, kAuditorId, "审核员", "pw", false, QString(500, QLatin1Char('1')));
        WriteTheYear();
        SetFile = Fixture.DataDir() + "/" + TServerFixture::kDbName + ".db";
        // Only the .db file is copied, without any write-ahead log beside it. The copy therefore
        // has to come after WriteTheYear has returned and its account set has gone out of scope.
        ASSERT_TRUE(QFile::copy(SetFile, Pristine.filePath("set.db")));
    }

    // A year of cash paid into the bank and back, every voucher posted, period 12 closed.
    void WriteTheYear()
    {
        auto set = Fixture.OpenAccountSet();
        WriteSystemValue(set->Handle(), "INIOVER", "1");
        const QString cash = set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1001'").toString();
        const QString bank = set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1002'").toString();
        TLedger maker(set->Handle(), TServerFixture::kAdminId);
        TLedger auditor(set->Handle(), kAuditorId);
        QList<qint64> ids;
        for (int i = 0; i < kVouchers; ++i) {
            // Integer division spreads the vouchers evenly, 100 to a period: i = 99 gives 1 + 1188
            // / 1200 = 1, i = 100 gives 2, and i = 1199 gives 1 + 11 = 12.
            const int period = 1 + i * 12 / kVouchers;
            TVoucherHeaderInput header;
            header.Date = set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = ?", {period}).toString();
            header.VoucherTypeID = 1;
            const qint64 id = maker.AddVoucherHeader(header);
            for (int line = 0; line < 3; ++line)
                for (const bool debit : {true, false}) {
                    TVoucherLineInput input;
                    input.BillID = id;
                    // Even vouchers debit the bank and credit cash, odd ones the reverse. Both
                    // sides of a line pair get the same amount, for example 1 + 23 + 0.25 = 24.25
                    // for i = 3 and line = 2, so every voucher balances. Quarters are exact in
                    // binary, so adding them up brings no rounding error.
                    input.AccountID = (debit == (i % 2 == 0)) ? bank : cash;
                    (debit ? input.Debit : input.Credit) = 1 + (i * 7 + line) % 500 + 0.25;
                    input.Comment = QStringLiteral("存取现金");
                    maker.AddVoucherLine(input);
                }
            maker.CommitVoucher(id);
            // The audit is made by a second operator, through a ledger of his own on the same
            // connection.
            auditor.ChangeState(TReviewAction::Audit, id);
            ids << id;
        }
        for (int period = 1; period <= 12; ++period) {
            QList<qint64> ofPeriod;
            for (const qint64 id : ids)
                if (set->Scalar("SELECT Period FROM AAAAAHR WHERE BillID = ?", {id}).toInt() == period)
                    ofPeriod << id;
            // The months are taken in order, each made current, posted and then closed. The
            // vouchers are chosen by the period stored in their headers, not by the formula above.
            WriteSystemValue(set->Handle(), "period", QString::number(period));
            auditor.PostVouchers(ofPeriod);
            maker.CloseMonth();
        }
        // The bank's net balance over the whole year, kept as the figure that the next year must
        // open with.
        Closing = set->Scalar("SELECT round(sum(DebitTotal) - sum(LendTotal), 2) FROM AAAAAIM WHERE AccountID = ?",
                              {bank}).toDouble();
        Bank = bank;
    }

    // The login is part of the check, as it shows that the set can be opened. A failed ASSERT
    // leaves only this helper, so callers must test HasFatalFailure afterwards.
    void StartServer()
    {
        ASSERT_TRUE(Server.Start()) << "the server does not answer";
        Client = Server.Connect();
        ASSERT_EQ(Fixture.Login(*Client, TServerFixture::kDbName, TServerFixture::kAdminId,
                                TServerFixture::kAdminPassword), 0);
    }

    // The close, killed after delayMs unless negative; its status, or 1 when the server died.
    int CloseYear(int delayMs)
    {
        std::thread killer = Server.KillAfter(std::chrono::milliseconds(delayMs));
        // Stays 1 when the call throws. A killed run can still return 0 if the answer came before
        // the kill.
        int status = 1;
        try {
            QVariantList args{0, 0};
            Client->GetAppServer()->Call(5058, args);
            status = args[1].toInt();
        } catch (const std::exception&) {
            // The server is gone.
        }
        // A std::thread destroyed while joinable ends the program, so the join has to be reached
        // on the failure path too, which the catch above provides.
        if (killer.joinable())
            killer.join();
        // Waiting for the process to end keeps the next start or file check from meeting a server
        // that is still dying.
        if (delayMs >= 0)
            Server.WaitForEnd();
        Client.reset();
        return status;
    }

    // Either the year whole or the next year whole; true for the next.
    bool CheckTheSet()
    {
        // Reads the file directly, past the server, which the test stops before each call.
        TestDb db(SetFile);
        const int vouchers = std::stoi(db.Scalar("SELECT count(*) FROM AAAAAHR WHERE Draft = 2"));
        const std::string period = db.Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'period'");
        const std::string start = db.Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1");
        const double bankOpening = std::stod(db.Scalar("SELECT DebitTTL00 - LendTTL00 FROM AAAAAGE WHERE SelfID = '"
                                                       + Bank.toStdString() + "'"));
        const QStringList differences = CheckBalances(db);
        EXPECT_TRUE(differences.isEmpty()) << differences.join("\n").toStdString();
        // The count of finished vouchers alone decides which year is expected. Period, start date
        // and bank opening must then all fit that choice, so a mixture of the two years fails in
        // either branch.
        const bool closed = vouchers == 0;
        if (closed) {
            EXPECT_EQ(period, "1");
            EXPECT_EQ(start.substr(0, 4), "2027");
            EXPECT_DOUBLE_EQ(bankOpening, Closing);
            EXPECT_EQ(db.Scalar("SELECT count(*) FROM AAAAAIM WHERE Period <> 0"), "0");
        } else {
            EXPECT_EQ(vouchers, kVouchers);
            EXPECT_EQ(period, "12");
            EXPECT_EQ(start.substr(0, 4), "2026");
            EXPECT_DOUBLE_EQ(bankOpening, 0);
        }
        return closed;
    }

    void RestoreTheYear()
    {
        // A write-ahead log left by the killed server belongs to the old file, and SQLite could
        // replay it into the restored one. The main file has to go as well, because QFile::copy
        // does not overwrite.
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(SetFile + suffix);
        ASSERT_TRUE(QFile::copy(Pristine.filePath("set.db"), SetFile));
        QFile(SetFile).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    TServerFixture Fixture;
    QTemporaryDir Pristine;
    // Takes its folder from Fixture, which must therefore be declared first. Destruction runs in
    // reverse, so the client and the server go before the fixture.
    TServerProcess Server{Fixture.DataDir()};
    std::unique_ptr<TSocketConnection> Client;
    QString SetFile, Bank;
    double Closing = 0;
};

TEST_F(YearCloseKill, AKilledCloseLeavesTheYearWholeOrTheNextYearWhole)
{
    if (!QFileInfo::exists(ServerProgramPath()))
        GTEST_SKIP() << "QuillServerCW is not built";
    StartServer();
    ASSERT_FALSE(HasFatalFailure());
    QElapsedTimer timer;
    timer.start();
    // The first close runs undisturbed. It proves that the close succeeds and measures how long it
    // takes, which sets the scale for the kills.
    ASSERT_EQ(CloseYear(-1), 0);
    const int closeMs = std::max<int>(int(timer.elapsed()), 10);
    Server.Stop();
    EXPECT_TRUE(CheckTheSet());

    int closedRuns = 0;
    constexpr int kRuns = 8;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        RestoreTheYear();
        StartServer();
        ASSERT_FALSE(HasFatalFailure());
        // Spreads the kills from the start of the close to its measured end. With closeMs = 700
        // the delays are 0, 100, 200 and so on up to 700.
        CloseYear(closeMs * run / (kRuns - 1));
        StartServer();  // the set opens again after the kill
        ASSERT_FALSE(HasFatalFailure());
        Server.Stop();
        closedRuns += CheckTheSet() ? 1 : 0;
        if (HasFailure())
            return;
    }
    // The early kills leave the year as it was.
    EXPECT_LT(closedRuns, kRuns);
}

} // namespace
