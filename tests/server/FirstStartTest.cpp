// The server's first start with an empty data folder, and account sets the server created
// reached through the real transport.
#include "support/ServerFixture.h"

#include "platform/DataPacket.h"

namespace {

// Asks the server for its account sets over the client's own connection. The order matters: 1207
// opens Master, 1108 sets the query, and only then does the data request fetch that query's rows,
// from which the third column is kept.
QStringList ListedDatabases(AppServer& server)
{
    QVariantList open{"Master", 99, "CW9.31"};
    server.Call(1207, open);
    QVariantList list{"QuillDataBaseCW Where isNull(SetHide,0) <> 1 Order By [ID]", 99};
    server.Call(1108, list);
    QStringList names;
    for (const auto& row :
         DecodeDataPacket(server.AS_DataRequest("QueryProvider", QVariant()).toByteArray()).Rows)
        names << row[2].toString();
    return names;
}

TEST(FirstStart, CreatesTheDemoSetOnceAndItsAdministratorLogsIn)
{
    TServerFixture fixture;
    // Set before Start, since the set is created during the start itself.
    fixture.Settings().CreateDemoOnFirstStart = true;
    fixture.Start();
    {
        // The block lets go of this client before the restart, so the second listing has to come
        // through a new connection.
        auto client = fixture.Connect();
        EXPECT_EQ(ListedDatabases(*client->GetAppServer()), QStringList{"DEMO"});
        EXPECT_EQ(fixture.Login(*client, "DEMO", "00000", TServerFixture::kAdminPassword), 0);
        QVariantList value{"TabVersion", QVariant()};
        client->GetAppServer()->Call(5060, value);
        EXPECT_EQ(value[1].toString(), "CW9.31");
    }
    fixture.Restart();
    auto client = fixture.Connect();
    // Comparing the whole list catches a set lost in the restart as well as one created twice.
    EXPECT_EQ(ListedDatabases(*client->GetAppServer()), QStringList{"DEMO"});
}

// The demo's other operators start with a password of their own, not the administrator's.
TEST(FirstStart, TheDemoOperatorsLogInWithTheirOwnFirstPassword)
{
    TServerFixture fixture;
    fixture.Settings().CreateDemoOnFirstStart = true;
    fixture.Settings().DemoPassword = QStringLiteral("clerk-first");
    fixture.Start();
    auto client = fixture.Connect();
    ASSERT_EQ(fixture.Login(*client, "DEMO", "00000", TServerFixture::kAdminPassword), 0);
    QVariantList others{"SELECT PersonID FROM AAAAAHA WHERE PersonID <> '00000' ORDER BY PersonID", 99};
    client->GetAppServer()->Call(5011, others);
    const TDataPacket operators =
        DecodeDataPacket(client->GetAppServer()->AS_DataRequest("QueryProvider", QVariant()).toByteArray());
    // Stops here on any other count, as an empty result would let the loop below pass without
    // trying a login.
    ASSERT_EQ(operators.Rows.size(), 3);
    for (const QVariantList& row : operators.Rows) {
        const QString id = row[0].toString();
        SCOPED_TRACE(id.toStdString());
        // Each attempt has a fresh connection, so the refused login cannot affect the one that
        // follows.
        EXPECT_NE(fixture.Login(*fixture.Connect(), "DEMO", id, TServerFixture::kAdminPassword), 0);
        EXPECT_EQ(fixture.Login(*fixture.Connect(), "DEMO", id, "clerk-first"), 0);
    }
}

TEST(FirstStart, AStandardAccountSetAnswersTheStartUpReads)
{
    TServerFixture fixture;
    fixture.Start();
    fixture.CreateStandardAccountSet("BOOKS", "华北贸易有限公司");
    auto client = fixture.Connect();
    ASSERT_EQ(fixture.Login(*client, "BOOKS"), 0);
    AppServer& server = *client->GetAppServer();
    for (const char* name : {"SYS_GD_IN", "SYS_GZ_IN", "SYS_CW_IN", "SYS_CN_IN"}) {
        // The last element goes in as 99 and is expected back as 0, so a call that leaves it
        // untouched fails.
        QVariantList set{name, "1", "", 99};
        server.Call(5061, set);
        EXPECT_EQ(set[3].toInt(), 0) << name;
    }
    // The non-ASCII name must survive both the set's creation and the transport back unchanged.
    QVariantList company{"CO_LongName", QVariant()};
    server.Call(5060, company);
    EXPECT_EQ(company[1].toString(), QString("华北贸易有限公司"));
    // Uses the day of the run, and checks only that the query is answered with 0, not which period
    // it finds.
    QVariantList periods{"SELECT ISNULL(Period, 0) Period FROM AAAAAGH WHERE '" +
                             QDate::currentDate().toString("yyyy-MM-dd") +
                             "' Between StartDate AND EndDate",
                         99};
    server.Call(5011, periods);
    EXPECT_EQ(periods[1].toInt(), 0);
}

}  // namespace
