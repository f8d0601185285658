// The system operation log: its window lists the server's records and empties the log; the
// server lets only an operator with right 224 list or empty it.
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"
#include "shell/DataModuleFixture.h"

#include "controls/StringExGrid.h"
#include "maintenance/frmSystemWorkLog.h"
#include "server/accountset/OperationLog.h"

#include <QAction>
#include <QApplication>

namespace {

const QString kNoLog = QStringLiteral("对不起，找不到符合条件的日志！");

// Fills the log directly in the account set and looks at it through the window, so what the grid
// shows can be compared with records whose content is known. Record n carries n in its machine
// name and its content, which lets a test predict any row. The window's refresh and its deletion
// are finished by events, so the tests send the posted events themselves before they look.
class SystemWorkLogTest : public DataModuleTest {
protected:
    void WriteRecords(int count)
    {
        // Numbering goes on from what is stored, so record n stays in row n over several calls.
        // This holds because the log is emptied only as a whole.
        const int first = StoredRecords() + 1;
        auto set = Fixture.OpenAccountSet();
        for (int i = first; i < first + count; ++i)
            WriteOperationRecord(set->Handle(), {TServerFixture::kAdminId, QStringLiteral("PC-%1").arg(i), "10.0.0.1",
                                                 "2026-12-27", "科目列表", "增加", QStringLiteral("内容%1").arg(i)});
    }
    int StoredRecords() const
    {
        return Fixture.OpenAccountSet()->Scalar("SELECT COUNT(*) FROM SysWorkLog").toInt();
    }
    // ShowSystemWorkLog reports just success, so the window is looked for among the application's
    // children and then among the top-level windows. The result is null when none is found, and
    // callers have to check it.
    TfrmSystemWorkLog* OpenWindow()
    {
        // An ASSERT cannot be used in a function that returns a value, so a failure is noted here
        // and the search goes on.
        EXPECT_TRUE(ShowSystemWorkLog(224));
        auto* window = qApp->findChild<TfrmSystemWorkLog*>();
        if (!window)
            for (QWidget* top : QApplication::topLevelWidgets())
                if ((window = qobject_cast<TfrmSystemWorkLog*>(top)))
                    break;
        return window;
    }
};

TEST_F(SystemWorkLogTest, AnEmptyLogSaysSoAndTheWindowDoesNotStayOpen)
{
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    EXPECT_FALSE(ShowSystemWorkLog(224));
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, kNoLog);
    EXPECT_EQ(modal.Shown()[0].Caption, "提示信息");
    EXPECT_EQ(modal.Shown()[0].Icon, "info");
    // A widget given to deleteLater() exists until its DeferredDelete event is handled. Without an
    // event loop the test has to send that event, or the loop below could still meet the closed
    // window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmSystemWorkLog*>(top), nullptr);
}

TEST_F(SystemWorkLogTest, TheGridHoldsEveryRecordInItsColumnsWithTwoRowsMoreButAtLeast28)
{
    // The row count is the larger of records + 2 and 28: 3 records give 28, 26 give exactly 28 and
    // 30 give 32. Row 0 is the heading, so one spare row follows the last record at the least.
    for (const auto& [records, rows] : {std::pair{3, 28}, std::pair{26, 28}, std::pair{30, 32}}) {
        SCOPED_TRACE(records);
        // Tops the log up to the wanted number: 3 records, then 23 more, then 4 more.
        WriteRecords(records - StoredRecords());
        TfrmSystemWorkLog* window = OpenWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "系统日志查询");
        EXPECT_EQ(window->MainGrid->ColWidths(9), 260) << "a layout never saved keeps the given widths";
        EXPECT_EQ(window->MainGrid->RowCount(), rows);
        EXPECT_EQ(window->MainGrid->Cells(0, records), QString::number(records));
        EXPECT_EQ(window->MainGrid->Cells(3, records), QStringLiteral("PC-%1").arg(records));
        EXPECT_EQ(window->MainGrid->Cells(9, records), QStringLiteral("内容%1").arg(records));
        // The record was written with the operator's id; the grid shows the name that belongs to
        // it.
        EXPECT_EQ(window->MainGrid->Cells(1, 1), "系统管理员");
        EXPECT_EQ(window->MainGrid->Cells(7, 1), "科目列表");
        EXPECT_FALSE(window->MainGrid->Cells(6, 1).isEmpty());
        EXPECT_TRUE(window->MainGrid->Cells(0, records + 1).isEmpty());
        window->close();
        // The closed window has to be gone before the next round, or OpenWindow could find it in
        // place of the new one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SystemWorkLogTest, DeletingAsksAndRefreshesWhateverTheAnswer)
{
    WriteRecords(2);
    TfrmSystemWorkLog* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDCANCEL);
        window->tbDel->trigger();
        WriteRecords(1);  // the refresh shows what the server holds now
        // The refresh waits as a posted event. The third record was written after the trigger and
        // before this line, so seeing it proves that the query ran now and not before.
        QApplication::sendPostedEvents(window);
        // The question is the one message: after the cancel the log still has records, so the
        // refresh has nothing to report.
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, "您确定要删除全部日志吗？");
        EXPECT_EQ(modal.Shown()[0].Caption, "询问");
        EXPECT_EQ(modal.Shown()[0].SystemButtons, MB_OKCANCEL);
        EXPECT_EQ(modal.Shown()[0].SystemIcon, MB_ICONQUESTION);
    }
    EXPECT_EQ(StoredRecords(), 3);
    EXPECT_EQ(window->MainGrid->Cells(0, 3), "3");
    {
        ScopedResponder modal;
        // Two answers in the order they are needed: the question whether to delete, then the
        // message that the refresh found no records.
        modal.AnswerSystemMessage(IDOK).AnswerMessage("myok");
        window->tbDel->trigger();
        QApplication::sendPostedEvents(window);
        ASSERT_EQ(modal.Shown().size(), 2);
        EXPECT_EQ(modal.Shown()[1].Text, kNoLog);
    }
    EXPECT_EQ(StoredRecords(), 0);
    // The failed query after the deletion leaves the rows shown before.
    EXPECT_EQ(window->MainGrid->Cells(0, 3), "3");
    window->close();
}

TEST_F(SystemWorkLogTest, RefreshQueriesAgain)
{
    WriteRecords(1);
    TfrmSystemWorkLog* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    WriteRecords(1);
    window->tbRefresh->trigger();
    QApplication::sendPostedEvents(window);
    EXPECT_EQ(window->MainGrid->Cells(0, 2), "2");
    window->close();
}

// Listing and emptying the log need right 224 on the server, whatever the client sends; writing
// the session's own record does not.
TEST(SystemWorkLogRights, OnlyAnOperatorWithRight224ListsOrEmptiesTheLog)
{
    TServerFixture fixture;
    fixture.Start();
    fixture.CreateAccountSet();
    QString withoutLog(500, QLatin1Char('1'));
    // Right 224 is the character at index 223.
    withoutLog[223] = QLatin1Char('0');
    fixture.AddOperator(TServerFixture::kDbName, "00001", "记账员", "pw", false, withoutLog);
    fixture.AddOperator(TServerFixture::kDbName, "00002", "主管", "pw", false, QString(500, QLatin1Char('1')));
    auto call = [](TSocketConnection& client, const QString& operatorId, const char* mode) {
        // The last argument is where the call leaves its result. It starts as 99, a value no check
        // here expects, so a call that did not set it would not pass for a success.
        QVariantList args{operatorId, "", mode, "PC", "10.0.0.1", "", "", "", "", "", "", 99};
        client.GetAppServer()->Call(1324, args);
        return args[11].toInt();
    };
    auto clerk = fixture.NewConnection();
    clerk->Open();
    ASSERT_EQ(fixture.Login(*clerk, TServerFixture::kDbName, "00001", "pw"), 0);
    EXPECT_EQ(call(*clerk, "00001", "I"), 0);
    for (const char* mode : {"Q", "D", "d"}) {
        SCOPED_TRACE(mode);
        // The clerk's session sends the administrator's id, and the answer is still the refusal:
        // the server goes by who is logged in, not by the id in the call. The lower-case d gets no
        // further than the capital.
        EXPECT_EQ(call(*clerk, "00000", mode), -300);
    }
    // The one record is the clerk's own from mode I; the refused calls neither added to the log
    // nor emptied it.
    EXPECT_EQ(fixture.OpenAccountSet()->Scalar("SELECT COUNT(*) FROM SysWorkLog").toInt(), 1);

    auto keeper = fixture.NewConnection();
    keeper->Open();
    ASSERT_EQ(fixture.Login(*keeper, TServerFixture::kDbName, "00002", "pw"), 0);
    EXPECT_EQ(call(*keeper, "00002", "Q"), 0);
    EXPECT_GE(call(*keeper, "00002", "D"), 0);
    // The same query gave 0 while the log held a record; -2 is the answer once it is empty.
    EXPECT_EQ(call(*keeper, "00002", "Q"), -2);
}

}  // namespace
