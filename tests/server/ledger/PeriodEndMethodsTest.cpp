// The period-end calls as the client makes them, over the real transport: the carry-forward
// (AAAABFT), the close and reverse close (5029), the backup (1216) and the year-end close (5058),
// with their statuses and refusal texts.
#include "support/VoucherBook.h"

#include "platform/Params.h"
#include "server/accountset/AccountSet.h"
#include "server/storage/Database.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Drives the period-end calls through a logged-in client against a running server, then checks the
// outcome in the database and in the backup files on disk. The fixture's helpers pack the
// arguments of one call each and return the status the server leaves in the last argument, or the
// whole parameter set for the carry-forward. State builds up within a test, since each call
// depends on the period and vouchers left by the earlier ones. The last test uses its own server
// fixture, because its files must exist before the start.
class PeriodEndMethods : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteSystemValue(Book.Db(), "INIOVER", "1");
        // A balanced posted voucher, 80 on each side. It is the single voucher the first backup is
        // expected to hold.
        Book.AddVoucher(TVoucherBook::kOwnOnly, Book.DateOf(1, 5), {{"1002", 80, 0, "销售"}, {"5001", 0, 80, "销售"}},
                        TBookState::Posted);
        Fixture.Start();
        Client = Fixture.LoggedInClient();
    }

    AppServer& Server() { return *Client->GetAppServer(); }

    int CloseMonth(const QString& mode)
    {
        QVariantList args{mode, 0};
        Server().Call(5029, args);
        return args[1].toInt();
    }

    TParams CarryForward(int post)
    {
        // The empty message goes in as a parameter so that the refusal text can be read from the
        // returned set.
        return CallProcedure(Server(), "AAAABFT", {{"@lAccount", post},
                                                   {"@OperateID", TServerFixture::kAdminId},
                                                   {"@CheckDate", Book.DateOf(1, 20)},
                                                   {"@ErrorMessage", QString()}});
    }

    int Backup(const QString& database, const QString& name)
    {
        QVariantList args{"CW", database, name, QStringLiteral("测试账套"), 0};
        Server().Call(1216, args);
        return args[4].toInt();
    }
    int CloseYear()
    {
        QVariantList args{0, 0};
        Server().Call(5058, args);
        return args[1].toInt();
    }
    QString BackupFile(const QString& name) const { return Fixture.DataDir() + "/Backup/" + name + ".bak"; }
    int VouchersIn(const QString& path) const
    {
        // Opens the backup as a database in its own right, so the count comes from the copy and
        // not from the live set.
        auto copy = TDatabase::Open(path, false);
        return copy->Scalar("SELECT count(*) FROM AAAAAHR WHERE Draft = 2").toInt();
    }

    // Declaration order matters: Book is built from Fixture, and Client, declared last, is
    // destroyed before both.
    TServerFixture Fixture;
    TVoucherBook Book{Fixture};
    std::unique_ptr<TSocketConnection> Client;
};

TEST_F(PeriodEndMethods, CarryForwardCloseAndReverse)
{
    // The close is refused until the carry-forward below has been made.
    EXPECT_EQ(CloseMonth("C"), -125);

    const TParams made = CarryForward(1);
    EXPECT_GT(ReturnValue(made), 0);
    EXPECT_EQ(made.ParamByName("@ErrorMessage")->AsString(), "");
    const TParams again = CarryForward(1);
    EXPECT_EQ(ReturnValue(again), -124);
    EXPECT_EQ(again.ParamByName("@ErrorMessage")->AsString(), " 已经结转损益,不能结转损益。");

    EXPECT_EQ(CloseMonth("C"), 0);
    EXPECT_EQ(ReadSystemValue(Book.Db(), "period"), "2");
    EXPECT_EQ(CloseMonth("U"), 0);
    // The first reverse close already brought period 2 back to 1, so there is no closed month left
    // to reopen.
    EXPECT_EQ(CloseMonth("U"), -128);
    EXPECT_EQ(ReadSystemValue(Book.Db(), "period"), "1");
}

TEST_F(PeriodEndMethods, BackupOfTheOpenSetAndTheYearEndClose)
{
    const QString name = "Y" + TServerFixture::kDbName + "20261231";
    // The lower-case set name is accepted as the open set.
    EXPECT_EQ(Backup(TServerFixture::kDbName.toLower(), name), 0);
    EXPECT_EQ(VouchersIn(BackupFile(name)), 1);
    // The name is kept, another set is not the operator's, and a name must be a plain file name.
    EXPECT_EQ(Backup(TServerFixture::kDbName, name), -1);
    EXPECT_EQ(Backup("DEMO", "other"), -2);
    EXPECT_EQ(Backup(TServerFixture::kDbName, "../outside"), -2);
    // From the Backup folder, "../outside" would land directly in the data folder, so that is
    // where a stray file is looked for.
    EXPECT_FALSE(QFile::exists(Fixture.DataDir() + "/outside.bak"));

    EXPECT_EQ(CloseYear(), -191);
    // Setting the period directly skips eleven month closes; the year-end close then gets past
    // -191 and stops at -163 until the carry-forward is made.
    WriteSystemValue(Book.Db(), "period", "12");
    EXPECT_EQ(CloseYear(), -163);
    EXPECT_GT(ReturnValue(CarryForward(1)), 0);
    EXPECT_EQ(CloseYear(), 0);
    EXPECT_EQ(ReadSystemValue(Book.Db(), "period"), "1");
    // The close kept its own copy of the year it closed.
    const QString own = "Y" + TServerFixture::kDbName + QDate::currentDate().toString("yyyyMMdd") + "-close";
    // Two vouchers: the one from SetUp and the one the carry-forward made.
    EXPECT_EQ(VouchersIn(BackupFile(own)), 2);

    // A second close on the same day keeps the first one's copy, the only one of its year.
    WriteSystemValue(Book.Db(), "period", "12");
    EXPECT_EQ(CloseYear(), 0);
    EXPECT_EQ(VouchersIn(BackupFile(own)), 2);
    // The second copy has a suffixed name and no posted vouchers, as the first close left none in
    // the open set.
    EXPECT_EQ(VouchersIn(BackupFile(own + "-2")), 0);
}

TEST(Backups, APartLeftByAStoppedServerGoesAtTheNextStart)
{
    TServerFixture fixture;
    QDir().mkpath(fixture.DataDir() + "/Backup");
    const QString part = fixture.DataDir() + "/Backup/YBOOK20261227.bak.0123456789abcdef.part";
    const QString kept = fixture.DataDir() + "/Backup/YBOOK20261226.bak";
    // Both files are empty; only their names tell them apart.
    for (const QString& path : {part, kept}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    fixture.Start();
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_TRUE(QFile::exists(kept));
}

} // namespace
