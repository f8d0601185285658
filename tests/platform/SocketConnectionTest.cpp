// The client's socket connection against the real server: connecting, the remote data module
// check, a broken connection, and the cost of a call.
#include "support/ServerFixture.h"

#include "platform/ClientDataSet.h"
#include "platform/SocketConnection.h"
#include "platform/TransportLocalServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>

namespace {

// The tests are parameterised, and INSTANTIATE_WIRE_TESTS near the end of the file supplies the
// values they run with.
class SocketConnectionTest : public WireTest {};

TEST_P(SocketConnectionTest, DefaultsNameThePortAndTheRemoteDataModule)
{
    TSocketConnection connection;
    EXPECT_EQ(connection.Port, 211);
    EXPECT_EQ(connection.ServerName, "VelaServerAll.DataModuleServer");
    EXPECT_FALSE(connection.ServerGUID.isEmpty());
    EXPECT_EQ(connection.ConnectTimeoutMs, 10000);
    EXPECT_FALSE(connection.Connected());
    // Asking a closed connection for the server raises; it neither returns null nor opens the
    // connection by itself.
    EXPECT_THROW(connection.GetAppServer(), EConnectionError);
}

TEST_P(SocketConnectionTest, RefusedOpeningsLeaveItClosed)
{
    // Listening for a moment lets the system choose a free port. Once closed, nobody answers
    // there, which the first case below needs.
    QTcpServer unused;
    ASSERT_TRUE(unused.listen(QHostAddress::LocalHost));
    const quint16 deadPort = unused.serverPort();
    unused.close();

    struct Case {
        const char* name;
        quint16 port;
        QString serverName, classId;
    };
    // The last two cases reach the running server with one wrong identification each, so Open has
    // to check the name and the class id separately.
    const QList<Case> cases{
        {"nobody listening", deadPort, Frame::kServerName, Frame::kServerClassId},
        {"other server name", Fixture.Port(), "Other.DataModule", Frame::kServerClassId},
        {"other class id", Fixture.Port(), Frame::kServerName,
         "{00000000-0000-0000-0000-000000000000}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto connection = Fixture.NewConnection();
        connection->Port = c.port;
        connection->ServerName = c.serverName;
        connection->ServerGUID = c.classId;
        // Keeps a case that gets no answer from waiting the default ten seconds.
        connection->ConnectTimeoutMs = 2000;
        EXPECT_THROW(connection->Open(), EConnectionError);
        EXPECT_FALSE(connection->Connected());
    }
}

TEST_P(SocketConnectionTest, HostNameIsResolvedWhenNoAddressIsGiven)
{
    const auto connection = Fixture.NewConnection();
    connection->Address.clear();
    connection->Host = "localhost";
    ASSERT_NO_THROW(connection->Open());
    EXPECT_TRUE(connection->Connected());
    connection->Close();
    EXPECT_FALSE(connection->Connected());
}

TEST_P(SocketConnectionTest, ABrokenConnectionRaisesAndStaysDown)
{
    auto client = Fixture.LoggedInClient();
    // The pointer is fetched while the connection still works, because GetAppServer raises once it
    // is down.
    AppServer* server = client->GetAppServer();
    Fixture.Stop();
    QVariantList args{"CW", 0};
    EXPECT_THROW(server->Call(1206, args), EConnectionError);
    // After the failed call the client counts as closed and does not reconnect by itself; Open has
    // to be called again.
    EXPECT_FALSE(client->Connected());
    EXPECT_THROW(client->GetAppServer(), EConnectionError);

    Fixture.Start();
    ASSERT_NO_THROW(client->Open());
    // The server object is fetched anew after Open instead of reusing the earlier pointer. Call
    // writes its results back into args, and the status is read from index 1.
    client->GetAppServer()->Call(1206, args);
    EXPECT_EQ(args[1].toInt(), 0);
}

TEST_P(SocketConnectionTest, CallsAreNotHeldBackByNagle)
{
    auto client = Fixture.Connect();
    AppServer& server = *client->GetAppServer();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 200; ++i) {
        QVariantList args{"CW", 0};
        server.Call(1206, args);
    }
    // With the length and the body written apart each call would wait ~40 ms.
    EXPECT_LT(timer.elapsed(), 2000);
}

// A procedure's parameter list is asked of the server once per connection: the second request
// is answered while the server is down, and a new connection asks again.
TEST_P(SocketConnectionTest, AProcedureParameterListIsFetchedOncePerConnection)
{
    auto client = Fixture.LoggedInClient();
    AppServer& server = *client->GetAppServer();
    // Asks for the parameter list of one procedure and decodes the answer; an error from the
    // connection or the server passes through to the caller.
    const auto fetch = [&server](const char* procedure) {
        QVariant owner = QVariantList{"TQueryDataSet", procedure};
        TParams params;
        params.FromVariant(server.AS_GetParams("DataSetProvider", owner));
        return params;
    };
    ASSERT_EQ(fetch("AAAABED").Count(), 2);
    Fixture.Stop();
    // With the server stopped only a kept list can answer. The lower case name must find the list
    // fetched as AAAABED, so case does not matter here.
    const TParams kept = fetch("aaaabed");
    ASSERT_EQ(kept.Count(), 2);
    EXPECT_EQ(kept.Items(1)->Name(), "@szSql");
    EXPECT_THROW(fetch("AAAABFN"), EConnectionError) << "a list not fetched yet needs the server";

    Fixture.Start();
    // Opening again drops the kept lists, so the next request travels to the server. EServerError
    // means the server answered and refused, EConnectionError that no answer came.
    ASSERT_NO_THROW(client->Open());
    EXPECT_THROW(fetch("AAAABED"), EServerError) << "the new connection is not logged in: the server says so";
}

// A dataset that names its procedure in the owner data, as the client's procedure dataset does.
class TProcedureDataSet : public TClientDataSet {
public:
    QString Procedure;

protected:
    // The value is built when it is asked for, so Procedure must be set before FetchParams.
    QVariant RequestOwnerData() override { return QVariantList{"TQueryDataSet", Procedure}; }
};

TEST_P(SocketConnectionTest, ClientDataSetsLoadThroughTheConnection)
{
    auto client = Fixture.LoggedInClient();
    // The 99 only fills the place of the status. Finding 0 there afterwards proves that the call
    // wrote it.
    QVariantList sql{"SELECT PersonID, LongName FROM AAAAAHA", 99};
    // This call hands the query to the server. The dataset below names just the provider and sends
    // no SQL of its own, so the call must come before Open and on the same connection.
    client->GetAppServer()->Call(5011, sql);
    ASSERT_EQ(sql[1].toInt(), 0);
    TClientDataSet opened;
    opened.SetRemoteServer(client.get());
    opened.SetProviderName("QueryProvider");
    opened.Open();
    ASSERT_EQ(opened.RecordCount(), 1);
    EXPECT_EQ(opened.FieldByName("longname")->AsString(), QString("系统管理员"));

    TProcedureDataSet procedure;
    procedure.Procedure = "AAAABED";
    procedure.SetRemoteServer(client.get());
    procedure.SetProviderName("DataSetProvider");
    // The parameters come from the server, so this must run before ParamByName, which raises for a
    // name not in the list.
    procedure.FetchParams();
    procedure.Params().ParamByName("@szSql")->SetAsString("SELECT PersonID FROM AAAAAHA");
    procedure.Execute();
    // Execute brings back the return value as parameter 0. The rows are loaded by a separate step,
    // LoadFromDataRequest.
    EXPECT_EQ(procedure.Params().Items(0)->AsInteger(), 0);
    procedure.LoadFromDataRequest();
    ASSERT_EQ(procedure.RecordCount(), 1);
    EXPECT_EQ(procedure.FieldByName("PersonID")->AsString(), "00000");
}

INSTANTIATE_WIRE_TESTS(SocketConnectionTest);

TEST(LocalServerLock, HeldWhileTheLockObjectLives)
{
    // The process id in the name keeps test runs going on at the same time from taking each
    // other's lock.
    const QString program = QString("QuillLockTest%1").arg(QCoreApplication::applicationPid());
    EXPECT_TRUE(LocalServerLockPath(program).endsWith(program.toUpper() + "_MUTEX"));
    EXPECT_FALSE(IsLocalServerRunning(program));
    {
        TLocalServerLock lock(program);
        ASSERT_TRUE(lock.Acquired());
        EXPECT_TRUE(IsLocalServerRunning(program));
        // A second lock on the same name fails even within one process, and it reports this
        // through Acquired instead of raising.
        TLocalServerLock second(program);
        EXPECT_FALSE(second.Acquired());
    }
    // Leaving the block destroyed both lock objects, and that alone releases the name.
    EXPECT_FALSE(IsLocalServerRunning(program));
    QFile::remove(LocalServerLockPath(program));
}

}  // namespace
