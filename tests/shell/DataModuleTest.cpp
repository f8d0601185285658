/*
 * Tests the data module alone and against the in-process server. The first group builds a module
 * without connecting and checks its components, the clearing of its datasets and the operator
 * fields. The second group is logged in by the fixture, then stops the server and calls GetServer,
 * which retries silently, counts failures and asks the user; prepared answers decide whether it
 * reconnects, goes on asking or ends the program. Answers must be queued before that call, because
 * it does not return until the matter is settled.
 */
#include "DataModuleFixture.h"
#include "support/ModalResponder.h"

#include "platform/DataPacket.h"
#include "shell/SqlAccess.h"

#include <QList>

namespace {

const QString kLostConnectionText = QStringLiteral(
    "客户端和服务连接中断，可能是网络断开或服务器已关闭，\r点[确定]重新连接，[取消]进入离线模式，[忽略]强制退出。");

// Thrown in place of ending the process. It carries the exit code out of GetServer to the test.
struct ProgramEnded {
    int code;
};

// While alive, ending the program raises ProgramEnded instead.
class ScopedExitHandler {
public:
    ScopedExitHandler()
        : previous_(SetProgramExitHandler([](int code) { throw ProgramEnded{code}; }))
    {
    }
    // Also runs while an exception passes through, so the earlier handler comes back even when a
    // test ends early.
    ~ScopedExitHandler() { SetProgramExitHandler(previous_); }

private:
    TProgramExitHandler previous_;
};

// The smallest packet that opens a dataset: one text field and one row holding "a", which the
// filters in the tests either match or leave out.
TDataPacket OneRowPacket()
{
    TDataPacket packet;
    packet.Fields = {TFieldDef{"Name", TFieldType::ftString, 10}};
    packet.Rows = {{QVariant(QString("a"))}};
    return packet;
}

}  // namespace

TEST(DataModule, ComponentsHaveTheirNamesProvidersAndSettings)
{
    TDataModule1 module;
    EXPECT_EQ(module.objectName(), "DataModule1");
    // Two datasets, SubDataSet and TSeleDataSet, share one provider, so provider names cannot be
    // used to tell datasets apart.
    const QList<QPair<TClientDataSet*, QString>> dataSets{
        {module.QueryDataSet, "QueryProvider"}, {module.QueryDataSet2, "QueryProvider2"},
        {module.SubDataSet, "SubProvider"},     {module.TSeleDataSet, "SubProvider"},
        {module.BasicDataSet, "BasicProvider"}};
    for (const auto& [dataSet, provider] : dataSets) {
        SCOPED_TRACE(dataSet->objectName().toStdString());
        EXPECT_EQ(dataSet->ProviderName(), provider);
        EXPECT_EQ(dataSet->RemoteServer(), module.ComConnect);
        // The lookup by name works only if the dataset is a child of the module and its object
        // name is set.
        EXPECT_EQ(module.findChild<TClientDataSet*>(dataSet->objectName()), dataSet);
    }
    EXPECT_TRUE(module.QueryDataSet->Filtered());
    EXPECT_EQ(module.ComConnect->Tag, 1);
    EXPECT_EQ(module.ComConnect->Port, 211);
    EXPECT_EQ(module.ComConnect->Address, "127.0.0.1");
    EXPECT_EQ(module.ImageList->Count(), 281);
    // Indexes start at 0, so 280 is the last of the 281 images.
    EXPECT_EQ(module.ImageList->Image(280).size(), QSize(24, 24));
    EXPECT_EQ(module.FailureCount(), 0);
}

TEST(DataModule, ClosingAnyDataSetClearsItsParametersAndFilter)
{
    TDataModule1 module;
    for (TClientDataSet* dataSet : {module.QueryDataSet, module.QueryDataSet2, module.SubDataSet,
                                    module.TSeleDataSet, module.BasicDataSet}) {
        SCOPED_TRACE(dataSet->objectName().toStdString());
        dataSet->SetData(OneRowPacket());
        dataSet->Params().CreateParam(TFieldType::ftString, "@x", ptInput);
        dataSet->SetFilter("Name = 'a'");
        dataSet->SetFiltered(true);
        dataSet->Close();
        EXPECT_TRUE(dataSet->Params().IsEmpty());
        EXPECT_TRUE(dataSet->Filter().isEmpty());
        EXPECT_FALSE(dataSet->Filtered());

        // Reloading an open dataset closes it on the way: nothing survives that either.
        dataSet->SetData(OneRowPacket());
        dataSet->SetFilter("Name = 'b'");
        dataSet->SetFiltered(true);
        dataSet->Params().CreateParam(TFieldType::ftString, "@y", ptInput);
        // The filter for 'b' would hide the single row 'a', so a record count of 1 shows that the
        // reload dropped the filter and did not just empty its text.
        dataSet->SetData(OneRowPacket());
        EXPECT_TRUE(dataSet->Params().IsEmpty());
        EXPECT_TRUE(dataSet->Filter().isEmpty());
        EXPECT_EQ(dataSet->RecordCount(), 1);
    }
}

TEST(DataModule, SupervisorNameSurvivesTheLoginOfANonSupervisor)
{
    TDataModule1 module;
    // The global functions read the operator through this pointer. It is set back to null at the
    // end, before the local module is destroyed.
    DataModule1 = &module;
    module.SetLoggedInOperator("00002", "张主管", true, "11");
    // The second login replaces the current operator but leaves the supervisor's name, which only
    // a supervisor's login sets.
    module.SetLoggedInOperator("00003", "李会计", false, "1");
    EXPECT_EQ(GetCurrentUserID(), "00003");
    EXPECT_EQ(GetCurrentUserName(), "李会计");
    EXPECT_FALSE(IsCurrentUserManager());
    EXPECT_EQ(GetManagerName(), "张主管");
    // The operator fields keep their byte limits: 25 for the id, 50 for the name.
    module.SetLoggedInOperator(QString(30, '1'), QString(30, QChar(0x4E2D)), false, "");
    EXPECT_EQ(GetCurrentUserID().size(), 25);
    EXPECT_EQ(GetCurrentUserName().size(), 25);
    DataModule1 = nullptr;
}

// The failure counter at each question of a lost connection, answered in turn.
class ReconnectTest : public DataModuleTest {
protected:
    // Answers the questions in order; the last answer also brings the server back first.
    QList<int> RunLostConnection(const QStringList& answers)
    {
        // Holds the failure counter as it stood at each question, in order, so a test can tell how
        // many attempts came before it.
        QList<int> countersAtQuestion;
        ScopedResponder modal;
        for (int i = 0; i < answers.size(); ++i) {
            const bool last = i == answers.size() - 1;
            // Answer and last are captured by value, because the handler runs later, inside
            // GetServer, when the loop has moved on.
            modal.OnMessage([&, answer = answers[i], last](const TMessageRequest& request) {
                EXPECT_EQ(request.Caption, "提示");
                EXPECT_EQ(request.Text, kLostConnectionText);
                EXPECT_EQ(request.Buttons, "myokcancelignore");
                EXPECT_EQ(request.Icon, "");
                countersAtQuestion.append(Module->FailureCount());
                // The server is started before the answer is returned, so the attempt that follows
                // succeeds and GetServer can finish. After Ignore no attempt follows.
                if (last && answer != "myignore")
                    Fixture.Start();
                return answer;
            });
        }
        // Stopped only now, with all answers queued; GetServer then finds the connection gone.
        Fixture.Stop();
        AppServer* server = Module->GetServer();
        EXPECT_NE(server, nullptr);
        return countersAtQuestion;
    }
};

TEST_F(ReconnectTest, ThreeSilentAttemptsThenTheQuestionAndTheSessionGoesOn)
{
    // The three silent attempts fail and bring the counter to 3, where the question comes. The
    // attempt after OK succeeds and sets it to 0.
    EXPECT_EQ(RunLostConnection({"myok"}), QList<int>{3});
    EXPECT_EQ(Module->FailureCount(), 0);
    EXPECT_TRUE(Module->ComConnect->Connected());
    // The operator's session survived: a call that needs a logged-in operator works again.
    EXPECT_TRUE(SetSysValue("ReconnectProbe", "1", ""));
    EXPECT_EQ(GetSysValue("ReconnectProbe"), "1");
}

TEST_F(ReconnectTest, OkResetsTheCounterCancelKeepsIt)
{
    // After OK its failing attempt is followed by two more silent ones: the next question
    // comes at a counter of 3 again. After Cancel the question returns at once.
    EXPECT_EQ(RunLostConnection({"myok", "myok"}), (QList<int>{3, 3}));
    // The run before ended with a successful reconnect and so with a counter of 0, which is why
    // this one begins at 3 again.
    EXPECT_EQ(RunLostConnection({"mycancel", "mycancel", "myok"}), (QList<int>{3, 4, 5}));
}

TEST_F(ReconnectTest, IgnoreEndsTheProgramWithExitCodeZero)
{
    // Must be in place before GetServer is called, or the answer would end the test program
    // itself.
    ScopedExitHandler exitHandler;
    ScopedResponder modal;
    modal.AnswerMessage("myignore");
    Fixture.Stop();
    try {
        Module->GetServer();
        ADD_FAILURE() << "the program went on after Ignore";
    } catch (const ProgramEnded& ended) {
        EXPECT_EQ(ended.code, 0);
    }
}

TEST_F(DataModuleTest, ARefusedDatabaseLeavesTheConnectionOpenAndCountsTheFailure)
{
    Module->CurrentDatabase = "NOSUCHSET";
    // The open connection belongs to the old account set, so it is closed to make GetServer log in
    // to the new one.
    Module->ComConnect->Close();
    // The server is reachable and refuses only the database, so the caller still gets a server.
    // One failure is counted, below the three that lead to the question.
    EXPECT_NE(Module->GetServer(), nullptr);
    EXPECT_TRUE(Module->ComConnect->Connected());
    EXPECT_EQ(Module->FailureCount(), 1);
}
