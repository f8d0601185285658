/*
 * Tests the SQL and stored procedure helpers against the server of the data module fixture.
 * OpenSQL turns a statement into a loaded data set or a plain false. The procedure helpers are
 * used in a fixed order: prepare, fill in the parameters, execute, read the return value, load the
 * rows. To see what travels to the server, one test puts a TRecordingServer between a data set and
 * the real connection and compares the recorded requests afterwards.
 */
#include "DataModuleFixture.h"
#include "support/ModalResponder.h"

#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"

#include <QList>

namespace {

// Passes every request on to the real server and keeps the owner data each one carried.
class TRecordingServer : public TCustomRemoteServer, public AppServer {
public:
    explicit TRecordingServer(TCustomRemoteServer& real) : Real(real) {}

    struct TRequest {
        QString Kind;
        QVariant OwnerData;
        QVariant Params;
    };
    QList<TRequest> Requests;

    // The recorder hands itself out as the application server, so a data set connected to it sends
    // its requests here first.
    AppServer* GetAppServer() override { return this; }

    QVariant Call(int dispId, QVariantList& args) override { return Next()->Call(dispId, args); }
    QVariant CallByName(const QString& name, QVariantList& args) override
    {
        return Next()->CallByName(name, args);
    }
    QVariant AS_GetParams(const QString& provider, QVariant& ownerData) override
    {
        // The request is noted before it is forwarded. It therefore stays in the list when the
        // real server raises, and it shows the owner data as sent, since the callee gets a
        // reference and may change it.
        Requests.append({"GetParams", ownerData, {}});
        return Next()->AS_GetParams(provider, ownerData);
    }
    QVariant AS_GetRecords(const QString& provider, int count, int& recsOut, int options,
                           const QString& commandText, QVariant& params, QVariant& ownerData) override
    {
        Requests.append({"GetRecords", ownerData, params});
        return Next()->AS_GetRecords(provider, count, recsOut, options, commandText, params, ownerData);
    }
    QVariant AS_DataRequest(const QString& provider, const QVariant& data) override
    {
        // This request has no owner data argument, so an invalid value stands in its place and the
        // data itself is kept under Params.
        Requests.append({"DataRequest", QVariant(), data});
        return Next()->AS_DataRequest(provider, data);
    }
    QVariant AS_Execute(const QString& provider, const QString& commandText, QVariant& params,
                        QVariant& ownerData) override
    {
        Requests.append({"Execute", ownerData, params});
        return Next()->AS_Execute(provider, commandText, params, ownerData);
    }
    QVariant AS_RowRequest(const QString& provider, const QVariant& row, int requestType,
                           QVariant& ownerData) override
    {
        Requests.append({"RowRequest", ownerData, {}});
        return Next()->AS_RowRequest(provider, row, requestType, ownerData);
    }

private:
    // Asks the real connection again for every request instead of keeping a pointer that a
    // reconnect could outdate.
    AppServer* Next() { return Real.GetAppServer(); }
    TCustomRemoteServer& Real;
};

class SqlAccessTest : public DataModuleTest {
protected:
    // The id also serves as the code name, so a test needs to give just an id and a name.
    void SeedAccount(const QString& selfId, const QString& name)
    {
        Fixture.OpenAccountSet()->Query(
            "INSERT INTO AAAAAGE (SelfID, CodeName, LongName) VALUES (?, ?, ?)",
            {selfId, selfId, name});
    }
};

}  // namespace

TEST_F(SqlAccessTest, OpenSQLLoadsRowsOnlyOnStatusZero)
{
    SeedAccount("00001", "现金");
    SeedAccount("00002", "银行");
    TClientDataSet* dataSet = Module->QueryDataSet2;
    EXPECT_TRUE(OpenSQL("SELECT SelfID, LongName FROM AAAAAGE ORDER BY SelfID", dataSet));
    ASSERT_EQ(dataSet->RecordCount(), 2);
    EXPECT_EQ(dataSet->FieldByName("LongName")->AsString(), "现金");

    // No row: status -2, the dataset is left closed.
    EXPECT_FALSE(OpenSQL("SELECT SelfID FROM AAAAAGE WHERE SelfID = 'none'", dataSet));
    EXPECT_FALSE(dataSet->Active());

    // A statement without rows needs no dataset (the set-up wizard's switch).
    Fixture.OpenAccountSet()->Exec("INSERT INTO AAAAAHK (ConID, ShortName, Stats) VALUES (73, '系统使用表结法', 0)");
    EXPECT_TRUE(OpenSQL("Update AAAAAHK Set Stats=1 Where ConID=73", nullptr));
    EXPECT_EQ(Fixture.OpenAccountSet()->Scalar("SELECT Stats FROM AAAAAHK WHERE ConID = 73").toInt(), 1);
}

TEST_F(SqlAccessTest, OpenSQLClearsParametersAndFilterEvenWhenTheRequestFails)
{
    TClientDataSet* dataSet = Module->QueryDataSet2;
    // A leftover parameter and filter imitate an earlier use of the shared data set. Without
    // clearing, they would affect the next statement run through it.
    dataSet->Params().CreateParam(TFieldType::ftString, "@old", ptInput);
    dataSet->SetFilter("SelfID = '1'");
    EXPECT_FALSE(OpenSQL("SELECT no_such_column FROM no_such_table", dataSet));
    EXPECT_TRUE(dataSet->Params().IsEmpty());
    EXPECT_TRUE(dataSet->Filter().isEmpty());
}

TEST_F(SqlAccessTest, OpenSQLNeverRaisesOnALostRequest)
{
    Module->QueryDataSet->SetRemoteServer(nullptr);  // the load itself fails
    // The caller gets false, not an exception, when the data set has no server to load from.
    EXPECT_FALSE(OpenSQL("SELECT 1 AS One", Module->QueryDataSet));
}

TEST_F(SqlAccessTest, ProcedureRequestsCarryClassAndProcedure)
{
    // Declared before the data set, so it is destroyed after it and the data set's server pointer
    // stays valid throughout.
    TRecordingServer recorder(*Module->ComConnect);
    TQueryDataSet dataSet;
    dataSet.SetRemoteServer(&recorder);
    dataSet.SetProviderName("DataSetProvider");
    // Has to come first, because it gives the data set the parameters of the procedure, among them
    // the @szSql filled in next.
    PrepareProcedure(dataSet, "AAAABED");
    dataSet.Params().ParamByName("@szSql")->SetAsString("SELECT 1 AS One");
    // Parameters of every direction travel with the execution.
    for (TParamType type : {ptUnknown, ptOutput, ptInputOutput})
        dataSet.Params().CreateParam(TFieldType::ftInteger, QString("@p%1").arg(int(type)), type);
    dataSet.Execute();
    LoadProcedureRows(dataSet);
    EXPECT_EQ(dataSet.FieldByName("One")->AsInteger(), 1);
    dataSet.Close();
    dataSet.Open();
    // The recorder has already noted the request when an exception arrives here, so swallowing it
    // loses nothing for the comparison below.
    try {
        dataSet.RowRequest(QVariant(), 0);
    } catch (const std::exception&) {
        // Whether the provider answers row requests does not matter here.
    }

    // The owner data names the class of the requesting data set first, then the procedure.
    const QVariant expected = QVariantList{"TQueryDataSet", "AAAABED"};
    QStringList kinds;
    for (const auto& request : recorder.Requests) {
        kinds << request.Kind;
        SCOPED_TRACE(request.Kind.toStdString());
        if (request.Kind == "DataRequest")
            EXPECT_FALSE(request.OwnerData.isValid());
        else
            EXPECT_EQ(request.OwnerData, expected);
        if (request.Kind == "Execute") {
            // Unpacks the parameters as they were sent. The result and @szSql come from the
            // procedure and the three added above follow in the order they were created, so the
            // sequence of directions shows that none was dropped or moved.
            TParams sent;
            sent.FromVariant(request.Params);
            QList<int> directions;
            for (int i = 0; i < sent.Count(); ++i)
                directions << sent[i].ParamType();
            EXPECT_EQ(directions, (QList<int>{ptResult, ptInput, ptUnknown, ptOutput, ptInputOutput}));
        }
    }
    // The rows come in packets, the last one short; then the open and the row request.
    EXPECT_EQ(kinds, (QStringList{"GetParams", "Execute", "GetRecords", "GetRecords", "RowRequest"}));
}

TEST_F(SqlAccessTest, GenericSelectThatFindsNothingGivesMinusTwoAndNoRows)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, "AAAABED");
    dataSet->Params().ParamByName("@szSql")->SetAsString("SELECT SelfID FROM AAAAAGE WHERE 1 = 0");
    dataSet->Execute();
    // The return value can be read once Execute has run, before any row is loaded. It is the same
    // -2 that makes OpenSQL answer false for a select without rows.
    EXPECT_EQ(ProcedureReturnValue(*dataSet), -2);
    LoadProcedureRows(*dataSet);
    EXPECT_TRUE(dataSet->IsEmpty());
}

TEST_F(SqlAccessTest, GetFieldBySelfIDFindsAnIdHoldingAQuote)
{
    // Pasted into a statement as it stands, the quote in this id would end the string literal
    // early and the lookup would fail.
    SeedAccount("00'1", "引号科目");
    QString value = "unchanged";
    GetFieldBySelfID("AAAAAGE", "00'1", "LongName", value);
    EXPECT_EQ(value, "引号科目");
    // The lookup borrows a shared data set and must leave it closed for the next user.
    EXPECT_FALSE(Module->QueryDataSet2->Active());

    value = "unchanged";
    // Taken as a plain value this text matches no SelfID, so the output stays untouched. Read as
    // part of the statement, its OR would match the seeded row and change the value.
    GetFieldBySelfID("AAAAAGE", "' OR ''='", "LongName", value);
    EXPECT_EQ(value, "unchanged");
}

TEST(CloneClientDataSet, GivesNoneWithoutDefinitionsAndAnEmptyOpenDataSetOtherwise)
{
    TFieldDefs none;
    // A null pointer and an empty list of definitions are treated alike: there are no columns to
    // build, so the result is null and callers have to test for it.
    EXPECT_EQ(CloneClientDataSet(nullptr), nullptr);
    EXPECT_EQ(CloneClientDataSet(&none), nullptr);

    TFieldDefs defs;
    defs.Add("Code", TFieldType::ftString, 20);
    defs.Add("Amount", TFieldType::ftFloat);
    // The result is a raw pointer that belongs to the caller, so it goes straight into a smart
    // pointer.
    std::unique_ptr<TClientDataSet> clone(CloneClientDataSet(&defs));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->Active());
    EXPECT_EQ(clone->RecordCount(), 0);
    EXPECT_EQ(clone->FieldCount(), 2);
    EXPECT_NE(clone->FindField("Amount"), nullptr);
}

TEST_F(SqlAccessTest, AssistBookProcReadsTheNamedFieldOfTheRecord)
{
    SeedAccount("00001", "现金");
    QVariant value;
    EXPECT_TRUE(ExecAssistBookProc(u'A', "00001", "LongName", value));
    EXPECT_EQ(value.toString(), "现金");

    // No such record: an empty name, no message.
    EXPECT_TRUE(ExecAssistBookProc(u'A', "00000", "LongName", value));
    EXPECT_TRUE(value.toString().isEmpty());

    // A kind the server does not know is refused with the message of its code.
    ScopedResponder modal;
    // Scripted only now, since the two calls above are expected to show no window.
    modal.AnswerMessage("myok");
    value = "kept";
    EXPECT_FALSE(ExecAssistBookProc(u'Q', "00001", "LongName", value));
    // A refusal leaves the caller's variable as it was, unlike a missing record, which overwrites
    // it with an empty name.
    EXPECT_EQ(value.toString(), "kept");
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "数据库操作失败，或查询不到相应的数据！");
}
