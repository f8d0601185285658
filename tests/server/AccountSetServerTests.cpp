// A fresh account set and the demo set opened through the real server and transport: the client
// logs in as the administrator with the server's first password and reads the books with SQL text.
#include "support/ServerFixture.h"

#include "platform/DataPacket.h"
#include "server/accountset/AccountSet.h"
#include "server/accountset/DemoAccountSet.h"
#include "server/storage/Storage.h"

namespace {

// Both sets are written before the server starts, and each test then logs in over a connection of
// its own, so a figure checked here has passed through creation, login and the transport.
class AccountSetThroughTheServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        TStorage storage(Fixture.DataDir());
        storage.Initialise();
        std::unique_ptr<TDatabase> master = storage.OpenMaster();
        NewAccountSetOptions fresh;
        fresh.dbName = "FRESH";
        fresh.companyName = "新建公司";
        fresh.chartName = "企业会计准则";
        fresh.year = 2025;
        fresh.adminPassword = TServerFixture::kAdminPassword;
        CreateAccountSet(master->Handle(), Fixture.DataDir(), fresh);
        CreateDemoAccountSet(master->Handle(), Fixture.DataDir(), {TServerFixture::kAdminPassword, TServerFixture::kAdminPassword});
        Fixture.Start();
    }

    // The first column of the first row of a SELECT sent as the client sends it (5011).
    static std::string Select(AppServer& server, const QString& text)
    {
        // The second argument is the status slot: the call overwrites the 99, and a negative value
        // there means the statement was refused or failed.
        QVariantList args{text, 99};
        server.Call(5011, args);
        // A failure comes back as text such as "status -2", so the comparison in the test fails
        // and shows the status instead of a bare empty value.
        if (args[1].toInt() < 0)
            return "status " + args[1].toString().toStdString();
        // The 5011 call returns only the status; the rows it leaves behind are fetched by this
        // second request.
        const TDataPacket rows =
            DecodeDataPacket(server.AS_DataRequest("QueryProvider", QVariant()).toByteArray());
        return rows.Rows.isEmpty() ? std::string() : rows.Rows[0][0].toString().toStdString();
    }

    TServerFixture Fixture;
};

TEST_F(AccountSetThroughTheServer, BothSetsOpenWithTheirTablesPeriodsAndSystemAccounts)
{
    for (const QString dbName : {"FRESH", "DEMO"}) {
        SCOPED_TRACE(dbName.toStdString());
        auto client = Fixture.Connect();
        ASSERT_EQ(Fixture.Login(*client, dbName), 0);
        AppServer& server = *client->GetAppServer();
        EXPECT_EQ(Select(server, "select count(*) as n from AAAAAGH"), "12");
        // Twelve periods give eleven neighbouring pairs. A pair counts only when the later start
        // is not the day after the earlier end, so 2025-01-31 followed by 2025-02-01 adds nothing.
        EXPECT_EQ(Select(server, "select count(*) as n from AAAAAGH a, AAAAAGH b where b.Period = a.Period + 1"
                                 " and b.StartDate <> date(a.EndDate, '+1 day')"),
                  "0");
        // The brackets make the underscore literal, as a bare one would match any character. The
        // join drops roles whose AccountID names no account, so 25 counts only roles that resolve.
        EXPECT_EQ(Select(server, "select count(*) as n from AAAAAGF f, AAAAAGE a where a.SelfID = f.AccountID"
                                 " and f.ProjectID = '00000' and f.ProjectNameEn like 'ACCOUNT[_]%'"),
                  "25");
        EXPECT_EQ(Select(server, "select count(*) as n from AAAAAHR where Period >= '1'"),
                  dbName == "DEMO" ? "48" : "0");
    }
}

TEST_F(AccountSetThroughTheServer, TheDemoBalances)
{
    auto client = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*client, "DEMO"), 0);
    AppServer& server = *client->GetAppServer();
    // Debits and credits are compared voucher by voucher; the tolerance of half a hundredth lets
    // floating-point remainders pass but not a difference of 0.01.
    EXPECT_EQ(Select(server, "select count(*) as n from (select BillID from AAAAAHO group by BillID"
                             " having abs(sum(DEBITTOTAL) - sum(LENDTOTAL)) >= 0.005) x"),
              "0");
    // Only accounts without children are summed, so an amount held on both a parent and its child
    // could not count twice.
    EXPECT_EQ(Select(server, "select sum(DebitTTL00) - sum(LendTTL00) as n from AAAAAGE where NodeSum = 0"),
              "0");
    EXPECT_EQ(Select(server, "select count(*) as n from AAAAAHR where [checke] = '' "), "10");
}

} // namespace
