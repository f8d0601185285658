// The client dataset against the real server: opening on a provider, the empty data request,
// and the parameter round trip of a stored procedure.
#include "support/ServerFixture.h"
#include "platform/ClientDataSet.h"

#include <gtest/gtest.h>

namespace {

// What a stored-procedure dataset adds: the owner data that names its procedure.
class ProcedureDataSet : public TClientDataSet {
public:
    QString ProcedureName;

protected:
    QVariant RequestOwnerData() override { return QVariantList{"TQueryDataSet", ProcedureName}; }
};

class ClientDataSetServer : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        Client = Fixture.LoggedInClient();
    }

    int OpenSqlText(const QString& sql)
    {
        QVariantList args{sql, 0};
        Client->GetAppServer()->Call(5011, args);
        return args[1].toInt();
    }

    std::unique_ptr<TSocketConnection> Client;
};

}  // namespace

TEST_F(ClientDataSetServer, OpenAndEmptyDataRequestLoadTheRowsTheServerPrepared)
{
    ASSERT_EQ(OpenSqlText("select 1 as ID, '库存现金' as LongName, null as Memo union all "
                          "select 2, 'O''Brien', 'x'"),
              0);
    TClientDataSet ds;
    ds.SetProviderName("QueryProvider2");
    ds.SetRemoteServer(Client.get());
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName("longname")->AsString(), "库存现金");
    EXPECT_TRUE(ds.FieldByName("Memo")->IsNull());
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 1);

    TClientDataSet other;
    other.SetProviderName("QueryProvider");
    other.SetRemoteServer(Client.get());
    other.LoadFromDataRequest();
    ASSERT_EQ(other.RecordCount(), 2);
    EXPECT_TRUE(other.Locate("LongName", "O'Brien"));
    EXPECT_EQ(other.FieldByName("ID")->AsInteger(), 2);
}

TEST_F(ClientDataSetServer, StoredProcedureParamsFetchExecuteAndLoad)
{
    ProcedureDataSet ds;
    ds.SetProviderName("DataSetProvider");
    ds.SetRemoteServer(Client.get());
    ds.ProcedureName = "AAAABED";
    ds.FetchParams();
    ASSERT_GE(ds.Params().Count(), 2);
    EXPECT_EQ(ds.Params()[0].ParamType(), ptResult);
    ds.Params().ParamByName("@szsql")->SetAsString("select 'a' as Code union all select 'b'");
    ds.Execute();
    EXPECT_NE(ds.Params()[0].AsInteger(), -2);
    ds.LoadFromDataRequest();
    EXPECT_EQ(ds.RecordCount(), 2);

    // Opening runs the procedure with the parameters as they stand.
    ds.Close();
    ds.Params().ParamByName("@szSql")->SetAsString("select 'only' as Code");
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("Code")->AsString(), "only");
}

TEST_F(ClientDataSetServer, ProviderRequestsNeedAProviderAndAServer)
{
    TClientDataSet noServer;
    noServer.setObjectName("cdsQuery");
    noServer.SetProviderName("QueryProvider");
    try {
        noServer.LoadFromDataRequest();
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("cdsQuery"), std::string::npos) << e.what();
    }
    TClientDataSet noProvider;
    noProvider.SetRemoteServer(Client.get());
    EXPECT_THROW(noProvider.Open(), EDatabaseError);
    EXPECT_THROW(noProvider.FetchParams(), EDatabaseError);

    TClientDataSet unknown;
    unknown.SetProviderName("NoSuchProvider");
    unknown.SetRemoteServer(Client.get());
    EXPECT_THROW(unknown.Open(), EServerError);
    EXPECT_FALSE(unknown.Active());
}

// A result larger than one reply may hold is read whole in packets, the last one short (or
// empty when the rows fill the packets exactly), from a provider's prepared rows and from a
// procedure's alike; the rows come in their order, and a new read starts again at the first.
TEST(ClientDataSetPackets, ReadEveryRowOfAResultLargerThanOneReply)
{
    TServerFixture fixture;
    fixture.Settings().MaxReplyBytes = 64 * 1024;
    fixture.Start();
    fixture.CreateAccountSet();
    auto client = fixture.LoggedInClient();
    const QString rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                         " SELECT i AS Number, printf('第%05d行的摘要文字', i) AS Memo FROM n";
    QVariantList args{rows, 0};
    client->GetAppServer()->Call(5011, args);
    ASSERT_EQ(args[1].toInt(), 0);

    TClientDataSet prepared;
    prepared.SetProviderName("QueryProvider2");
    prepared.SetRemoteServer(client.get());
    EXPECT_THROW(prepared.LoadFromDataRequest(), std::exception) << "one reply cannot hold the rows";
    ProcedureDataSet procedure;
    procedure.SetProviderName("DataSetProvider");
    procedure.SetRemoteServer(client.get());
    procedure.ProcedureName = "AAAABED";
    procedure.FetchParams();
    procedure.Params().ParamByName("@szSql")->SetAsString(rows);
    procedure.Execute();

    for (TClientDataSet* dataSet : std::initializer_list<TClientDataSet*>{&prepared, &procedure}) {
        for (const int records : {700, 1000, 1200}) {
            SCOPED_TRACE(dataSet->ProviderName().toStdString() + " by " + std::to_string(records));
            dataSet->LoadInPackets(records);
            ASSERT_EQ(dataSet->RecordCount(), 3000);
            int expected = 0;
            for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
                if (dataSet->FieldByName("Number")->AsInteger() != ++expected)
                    break;
            EXPECT_EQ(expected, 3000);
            dataSet->Last();
            EXPECT_EQ(dataSet->FieldByName("Memo")->AsString(), "第03000行的摘要文字");
        }
    }
}
