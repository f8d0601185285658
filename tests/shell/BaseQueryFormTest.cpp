// The base list window: its parts after creation, speed find, help topic, tree timer, refresh
// message and the operation-log records of its editing commands on the real server.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "DataModuleFixture.h"
#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowMessages.h"
#include "controls/XpButton.h"
#include "server/schema/WorkLogTable.h"
#include "shell/BaseQueryForm.h"
#include "shell/ConfigSwitches.h"
#include "support/ModalResponder.h"
#include "support/TypeText.h"

namespace {

// A list window as descendants make it: extra toolbar items shown, then FormCreate.
class ListWindow : public TfrmBaseQueryForm {
public:
    explicit ListWindow(const QString& caption)
    {
        // Items are made visible and the grid is filled before FormCreate, because FormCreate
        // turns the toolbar into the bottom row and gives the row-number column its caption.
        setWindowTitle(caption);
        for (const char* name : {"tbAdd", "tbEdit", "tbDel", "tbTree", "tbRefresh"})
            ToolItem(QString::fromLatin1(name))->setVisible(true);
        MainGrid->SetColCount(3);
        MainGrid->SetRowCount(5);
        MainGrid->GridCols()->Items(1)->SetCaption(QStringLiteral("名称"));
        MainGrid->GridCols()->Items(2)->SetCaption(QStringLiteral("编号"));
        const QStringList names{QStringLiteral("现金"), QStringLiteral("银行存款"), QStringLiteral("应收账款")};
        // Row 0 is the heading, so the data starts at row 1: 现金 with 1001, 银行存款 with 1002 and 应收账款
        // with 1003. The row after them stays empty.
        for (int r = 1; r <= 3; ++r) {
            MainGrid->SetCells(1, r, names[r - 1]);
            MainGrid->SetCells(2, r, QStringLiteral("100%1").arg(r));
        }
        FormCreate();
        resize(800, 500);
    }
    // The number of reload messages that have reached this window.
    int reloads = 0;

protected:
    // Takes the reload message before the base class sees it and reports it as handled. Other
    // events go on to the base class, which needs them for its normal work.
    bool event(QEvent* e) override
    {
        if (IsWindowMessage(e, WM_LAYOUT_OR_RELOAD)) {
            ++reloads;
            return true;
        }
        return TfrmBaseQueryForm::event(e);
    }
};

// Finds the bottom button of a toolbar item, for example bb_tbAdd for tbAdd. The result is null
// when the row has no such button.
QWidget* Bottom(QWidget& w, const char* item) { return w.findChild<QWidget*>(QStringLiteral("bb_") + item); }

}  // namespace

TEST(BaseQueryForm, CreationTurnsTheToolbarIntoBottomButtonsAndShowsTheTitleButtons)
{
    // Made with new and not deleted: the window frees itself after close() at the end of the test.
    auto* w = new ListWindow(QStringLiteral("科目列表"));
    w->show();
    EXPECT_TRUE(w->TBToolbar1->isHidden());
    EXPECT_FALSE(w->pnlButtomBar->isHidden());
    for (const char* shown : {"tbAdd", "tbEdit", "tbDel", "tbPrint", "tbHelp", "tbExit"}) {
        ASSERT_TRUE(Bottom(*w, shown)) << shown;
        EXPECT_TRUE(Bottom(*w, shown)->isVisible()) << shown;
    }
    // An item that is not offered may have no button or a hidden one. Both are accepted, and the
    // first half of the condition keeps a null pointer from being used.
    for (const char* hidden : {"tbFind", "tbFiltrate", "tbSetup", "tbExport", "tbClass", "tbOpen"})
        EXPECT_FALSE(Bottom(*w, hidden) && Bottom(*w, hidden)->isVisible()) << hidden;
    for (QToolButton* b : {w->sb_ql_Filtrate, w->sb_ql_Find, w->sb_ql_Setup})
        EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(w->sb_ql_Find->toolTip(), QStringLiteral("定位"));
    EXPECT_TRUE(w->lblStatus->text().isEmpty());
    EXPECT_TRUE(w->imgTitle->isHidden());
    EXPECT_TRUE(w->TreeView->isHidden());
    EXPECT_EQ(w->MainGrid->GridCols()->Items(0)->Caption(), QStringLiteral("行号"));
    EXPECT_EQ(w->ToolItem("tbPrint")->shortcut(), QKeySequence(Qt::Key_F12));
    // The row keeps to the right edge of the sized window: 退出 last, 5 pixels from the edge.
    const QWidget* exit = Bottom(*w, "tbExit");
    EXPECT_EQ(exit->x() + exit->width() + 4, w->pnlButtomBar->width() - 5);
    // After a resize the row must be laid out again. With the panel at 900 the exit button ends at
    // 900 - 5 - 4 = 891, the 4 being room beside the button itself.
    w->resize(900, 500);
    QApplication::processEvents();
    EXPECT_EQ(exit->x() + exit->width() + 4, w->pnlButtomBar->width() - 5);
    EXPECT_EQ(w->pnlButtomBar->width(), 900);
    // The handler answers through this reference. It starts as false, so true can come only from
    // the window's own handler.
    bool canLock = false;
    w->MainGrid->OnHeaderDblClick(1, canLock);
    EXPECT_TRUE(canLock);
    w->close();
}

TEST(BaseQueryForm, AChildWindowFreesItselfWhenClosedButAModalOneStaysWithItsCaller)
{
    // A QPointer turns null when its object is destroyed, so the test can ask about the window
    // after it has gone.
    QPointer<TfrmBaseQueryForm> child = new ListWindow(QStringLiteral("科目列表"));
    child->show();
    child->close();
    // Closing only schedules the deletion. The pending deferred deletes are carried out here by
    // name, since ordinary event processing outside a running event loop may leave them waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());

    // Closed from its system menu while modal: the caller still reads it and frees it.
    QPointer<TfrmBaseQueryForm> modal = new ListWindow(QStringLiteral("选择框"));
    ScopedResponder responder;
    // The answer is arranged before ExecModal, which does not return until the dialog is closed.
    responder.OnDialog([](QDialog& d) { d.close(); });
    EXPECT_EQ(ExecModal(*modal), QDialog::Rejected);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(modal.isNull());
    EXPECT_EQ(modal->windowTitle(), QStringLiteral("选择框"));
    // The modal window did not free itself, so the caller has to.
    delete modal;
}

// The topic ends where 【 begins, so windows for different periods share one help page. A caption
// without the bracket is used whole.
TEST(BaseQueryForm, HelpTopicIsTheCaptionBeforeTheBracket)
{
    TfrmBaseQueryForm w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("通用进销存查询"));
    w.setWindowTitle(QStringLiteral("现金日记账【2026年1期】"));
    EXPECT_EQ(w.HelpTopic(), QStringLiteral("现金日记账"));
    w.setWindowTitle(QStringLiteral("科目列表"));
    EXPECT_EQ(w.HelpTopic(), QStringLiteral("科目列表"));
}

// The letters yh are the initials of 银行. Filtering moves the matching record up to row 1 and
// empties the rows after it, so the test reads cells and not row visibility. Once the box is
// empty, the search brings 应收账款 back to row 3.
TEST(BaseQueryForm, SpeedFindFiltersThroughPinyinAndAnEmptyTextShowsAllRowsAgain)
{
    ListWindow w(QStringLiteral("科目列表"));
    w.show();
    w.edtSpeedFind->setFocus();
    TypeText(w.edtSpeedFind, QStringLiteral("yh"));
    QTest::keyClick(w.edtSpeedFind, Qt::Key_Return);
    EXPECT_EQ(w.MainGrid->Cells(1, 1), QStringLiteral("银行存款"));
    EXPECT_TRUE(w.MainGrid->Cells(1, 2).isEmpty());
    // The text is left selected after the search, so the next typing replaces it.
    EXPECT_EQ(w.edtSpeedFind->selectedText(), QStringLiteral("yh"));
    w.edtSpeedFind->clear();
    w.edtSpeedFindButtonClick();
    EXPECT_EQ(w.MainGrid->Cells(1, 3), QStringLiteral("应收账款"));
}

// A double click in the tree starts a 200 ms timer, and its tick does the work. The tick handler
// is called directly here, so the test need not wait, and it must also stop the timer or it would
// go on firing.
TEST(BaseQueryForm, TreeDoubleClickStartsTheTimerOnlyWhenAllowedAndItsTickRetakesTheFilterCopy)
{
    ListWindow w(QStringLiteral("科目列表"));
    QTest::mouseClick(qobject_cast<QPushButton*>(Bottom(w, "tbTree")), Qt::LeftButton);
    EXPECT_FALSE(w.TreeView->isHidden());
    w.TreeViewDblClick();
    EXPECT_FALSE(w.TimerTree->isActive());
    w.AllowTreeTimer = true;
    w.TreeViewDblClick();
    EXPECT_TRUE(w.TimerTree->isActive());
    EXPECT_EQ(w.TimerTree->interval(), 200);
    // Filtering makes the grid keep a copy of its rows, which counts as fresh from then on. The
    // tick has to mark it stale, or a later filter would work on rows from before the tree
    // selection.
    w.MainGrid->ShowFilterDialog(true, QStringLiteral("现"));
    EXPECT_FALSE(w.MainGrid->FilterCopyStale);
    w.TimerTreeTimer();
    EXPECT_FALSE(w.TimerTree->isActive());
    EXPECT_TRUE(w.MainGrid->FilterCopyStale);
}

TEST(BaseQueryForm, RefreshPostsTheReloadMessageToTheWindow)
{
    // The message is counted by this window's event override after it has gone through the event
    // queue, which is why the count is still 0 right after the click.
    ListWindow w(QStringLiteral("科目列表"));
    w.tbRefreshClick();
    EXPECT_EQ(w.reloads, 0) << "posted, not sent";
    QApplication::processEvents();
    EXPECT_EQ(w.reloads, 1);
    TfrmBaseQueryForm plain;
    plain.tbRefreshClick();
    QApplication::processEvents();  // nothing handles it: nothing happens
}

class BaseQueryFormLogTest : public DataModuleTest {
protected:
    // Counts the records on the server itself, so the tests see what was stored and not what the
    // client meant to send.
    int LogRows() { return Fixture.OpenAccountSet()->Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + kWorkLogTable).toInt(); }
};

TEST_F(BaseQueryFormLogTest, EditingCommandsWriteOneRecordEachWhileTheLogIsOn)
{
    ListWindow w(QStringLiteral("科目列表"));
    // With no switches set the command still runs but writes no record. Turning on switch 95 is
    // the one difference before the next click.
    SetConfigSwitches({});
    QTest::mouseClick(qobject_cast<QPushButton*>(Bottom(w, "tbAdd")), Qt::LeftButton);
    EXPECT_EQ(LogRows(), 0);

    SetConfigSwitches({{95, true}});
    QTest::mouseClick(qobject_cast<QPushButton*>(Bottom(w, "tbAdd")), Qt::LeftButton);
    // The handler is called without its button, which shows that the record is written by the
    // command and not by the click.
    w.tbDelClick();
    ASSERT_EQ(LogRows(), 2);
    const QList<QVariantList> rows = Fixture.OpenAccountSet()->Query(
        QStringLiteral("SELECT OperatorID, ModuleName, ModuleEvent, WorkContent FROM ") + kWorkLogTable + " ORDER BY ID");
    EXPECT_EQ(rows[0][0].toString(), TServerFixture::kAdminId);
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("科目列表"));
    // The item's caption as the bottom row left it, with its accelerator.
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("增加(&Z)"));
    // The content is the operator's name, the item's caption and the window title joined without
    // separators.
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("系统管理员增加(&Z)科目列表"));
    EXPECT_EQ(rows[1][2].toString(), QStringLiteral("删除(&S)"));
    // The switches are shared by the whole process, so they are cleared for the tests that follow.
    SetConfigSwitches({});
}

TEST_F(BaseQueryFormLogTest, TheServerRecordsOnlyTheSessionsOwnOperatorAndListsAndDeletes)
{
    QVariantList args{QStringLiteral("someone-else"), QString(), QStringLiteral("I"), "pc", "1.2.3.4", "2026-01-01",
                      "m", "e", "c", QString(), QString(), 0};
    EXPECT_ANY_THROW(Module->GetServer()->Call(1324, args));
    EXPECT_EQ(LogRows(), 0);
    args[0] = TServerFixture::kAdminId;
    Module->GetServer()->Call(1324, args);
    EXPECT_EQ(args[11].toInt(), 0);
    QVariantList list{TServerFixture::kAdminId, QString(), QStringLiteral("Q"), "", "", "", "", "", "", "", "", 0};
    Module->GetServer()->Call(1324, list);
    EXPECT_EQ(list[11].toInt(), 0);
    QVariantList drop{TServerFixture::kAdminId, QString(), QStringLiteral("D"), "", "", "", "", "", "", "", "", 0};
    Module->GetServer()->Call(1324, drop);
    EXPECT_EQ(drop[11].toInt(), 1);
    // The list arguments are used again and still hold 0 from the first call, so -2 shows that the
    // server wrote a new result for an empty log.
    Module->GetServer()->Call(1324, list);
    EXPECT_EQ(list[11].toInt(), -2);
}
