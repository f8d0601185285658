// Temporary tables of client SQL text through the real transport: they belong to the session that
// made them, are never written to the account set's file, and are gone when the session ends.
#include "support/ServerFixture.h"

#include "platform/DataPacket.h"

namespace {

class ClientSqlSessionTablesTest : public ServerTest {
protected:
    static int OpenSql(AppServer& server, const QString& text)
    {
        QVariantList args{text, 99};
        server.Call(5011, args);
        return args[1].toInt();
    }
};

TEST_F(ClientSqlSessionTablesTest, TemporaryTablesBelongToTheirSession)
{
    auto first = Fixture.LoggedInClient();
    auto second = Fixture.LoggedInClient();
    ASSERT_EQ(OpenSql(*first->GetAppServer(), "select PersonID into #mine from AAAAAHA select count(*) from #mine"), 0);
    ASSERT_EQ(OpenSql(*first->GetAppServer(), "create table ##shared (x int) insert into ##shared values (1) select x from ##shared"), 0);
    EXPECT_EQ(OpenSql(*first->GetAppServer(), "select count(*) from #mine"), 0) << "kept between texts";

    EXPECT_EQ(OpenSql(*second->GetAppServer(), "select count(*) from #mine"), -2) << "another session's table";
    EXPECT_EQ(OpenSql(*second->GetAppServer(), "select count(*) from tempdb..##shared"), -2);
    EXPECT_EQ(OpenSql(*second->GetAppServer(), "select name from sysobjects where name like '#%'"), -2);

    const auto file = Fixture.OpenAccountSet();
    EXPECT_EQ(file->Scalar("select count(*) from sqlite_master where name like '#%'").toInt(), 0);

    first.reset();
    auto again = Fixture.LoggedInClient();
    EXPECT_EQ(OpenSql(*again->GetAppServer(), "IF OBJECT_ID('tempdb..#mine') IS NULL select 1 as Gone"), 0);
    EXPECT_EQ(OpenSql(*again->GetAppServer(), "select count(*) from #mine"), -2);
}

}  // namespace
