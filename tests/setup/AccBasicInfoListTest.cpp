// The basic-information browser and its record commands against the server: levels, classes,
// the path, the buttons, the account tabs and pseudo parents, and what each command does.
#include "SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "platform/ClientDataSet.h"
#include "setup/AccBasicInfoList.h"
#include "setup/SetupWidgets.h"
#include "shell/BaseForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace {

// The tests call the list window's own methods, then read its grid, buttons and messages and the
// database. A modal dialog blocks the command that opens it, so its answer must be queued in a
// ScopedResponder before the command is given.
class AccBasicInfoListTest : public SetupTest {
protected:
    // Departments: 财务部 (a class with 会计组 and 出纳组) and 销售部.
    void SetUp() override
    {
        SetupTest::SetUp();
        // A child's SelfID is its parent's with five more digits, so 0000100001 lies under 00001.
        // NodeSum counts the children, 2 for 财务部, and must agree with the rows inserted. In the
        // top list row 1 is thus a class and row 2 a record without children.
        Sql("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex, NodeSum) VALUES "
            "('00001', '00000', 'D1', '财务部', 1, 2), ('0000100001', '00001', 'D101', '会计组', 2, 0), "
            "('0000100002', '00001', 'D102', '出纳组', 2, 0), ('00002', '00000', 'D2', '销售部', 1, 0)");
    }
    std::unique_ptr<TfrmAccBasicInfoList> Open(QChar kind, const QString& root = "00000")
    {
        auto window = std::make_unique<TfrmAccBasicInfoList>();
        // EXPECT, because ASSERT cannot be used in a function that returns a value; after a failed
        // Start the window is still returned.
        EXPECT_TRUE(window->Start(kind == 'A' ? 319 : 317, kind, root));
        return window;
    }
    static QStringList Column(TfrmAccBasicInfoList& w, int column)
    {
        QStringList texts;
        // Row 0 holds the headings. Blank rows follow the records, so the walk ends at the first
        // empty cell in column 0, not only at RowCount.
        for (int row = 1; row < w.MainGrid->RowCount() && !w.MainGrid->Cells(0, row).isEmpty(); ++row)
            texts << w.MainGrid->Cells(column, row);
        return texts;
    }
    static void Select(TfrmAccBasicInfoList& w, int row)
    {
        w.MainGrid->SetRow(row);
        w.UpdateRowState(row);
    }
    static void Press(TfrmAccBasicInfoList& w, int key)
    {
        int k = key;
        // The handler is called directly, without a key event, so the window needs no focus.
        w.MainGridKeyDown(k, Qt::NoModifier);
    }
};

TEST_F(AccBasicInfoListTest, WalksIntoAClassAndBackWithThePath)
{
    auto w = Open('D');
    EXPECT_EQ(w->windowTitle(), "基本信息--公司部门");
    // The arrow marks a record with children, which Return can enter.
    EXPECT_EQ(Column(*w, 0), (QStringList{"1 ↓", "2"}));
    EXPECT_EQ(Column(*w, 2), (QStringList{"财务部", "销售部"}));
    EXPECT_EQ(w->MainGrid->RowCount(), 18);
    Select(*w, 1);
    Press(*w, Qt::Key_Return);
    EXPECT_EQ(Column(*w, 2), (QStringList{"会计组", "出纳组"}));
    EXPECT_EQ(w->lblStatus->text(), "路径：\\\\财务部\\会计组");
    EXPECT_EQ(w->Level, 2);
    // Leaving from row 2 gives the later check on row 1 its meaning: a row number merely kept
    // would still be 2.
    Select(*w, 2);
    Press(*w, Qt::Key_Escape);
    EXPECT_EQ(Column(*w, 2), (QStringList{"财务部", "销售部"}));
    EXPECT_EQ(w->MainGrid->Row(), 1) << "back at the row the class was entered from";
    EXPECT_EQ(w->Path, "\\");
    Press(*w, Qt::Key_Escape);
    EXPECT_EQ(Column(*w, 2), (QStringList{"财务部", "销售部"})) << "nothing above the root";

    // Only two rows hold records here, so row 5 is blank. Edit, delete and classify need a record;
    // add does not.
    Select(*w, 5);  // an empty row
    EXPECT_FALSE(w->tbEdit->isEnabled());
    EXPECT_FALSE(w->tbDel->isEnabled());
    EXPECT_FALSE(w->tbClass->isEnabled());
    EXPECT_TRUE(w->tbAdd->isEnabled());
}

TEST_F(AccBasicInfoListTest, DeleteAsksFirstAndShowsTheServersRefusal)
{
    auto w = Open('D');
    // The employee's BranchID points to 销售部, which makes the server refuse to delete that
    // department.
    Sql("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeIndex, BranchID) VALUES "
        "('00001', '00000', 'E1', '张三', 1, '00002')");
    Select(*w, 2);
    {
        ScopedResponder modal;
        modal.AnswerMessage("mycancel");
        EXPECT_FALSE(w->RunRecordCommand('D'));
        modal.AnswerMessage("myok").AnswerMessage("myok");
        EXPECT_FALSE(w->RunRecordCommand('D'));
        // Shown runs on across commands: index 0 is the cancelled question, 1 the second question
        // and 2 the refusal. The next command adds 3 and 4.
        EXPECT_EQ(modal.Shown()[2].Text, "此记录还有相关职员数据，不能删除！");
        EXPECT_EQ(modal.Shown()[2].Caption, "提示");
        modal.AnswerMessage("myok").AnswerMessage("myok");
        Select(*w, 1);
        EXPECT_FALSE(w->RunRecordCommand('D'));
        EXPECT_EQ(modal.Shown()[4].Text, "此记录为一个结点，不能删除！");
    }
    Sql("DELETE FROM AAAAADG");
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    Select(*w, 2);
    EXPECT_TRUE(w->RunRecordCommand('D'));
    EXPECT_EQ(Column(*w, 2), (QStringList{"财务部"}));
    // One record is left, so row 2 is now blank: the selection is kept by number and does not move
    // to the remaining record.
    EXPECT_EQ(w->MainGrid->Row(), 2) << "the same row again";
}

TEST_F(AccBasicInfoListTest, ClassifyOpensTheCardBelowAndShowsTheNewClass)
{
    auto w = Open('D');
    Select(*w, 1);
    ScopedResponder modal;
    EXPECT_FALSE(w->RunRecordCommand('S')) << "a record with children does nothing";
    EXPECT_TRUE(modal.Shown().isEmpty());
    Select(*w, 2);
    modal.OnDialog([](QDialog& card) {
        card.findChild<TExEdit*>("EditName")->setText("华南组");
        card.findChild<TExEdit*>("EditCode")->setText("D201");
        ClickButton(card, "OkButton");
    });
    ASSERT_TRUE(w->RunRecordCommand('S'));
    // The list has moved down into 销售部, so the new child is the only record shown.
    EXPECT_EQ(Column(*w, 2), (QStringList{"华南组"}));
    EXPECT_TRUE(w->Path.endsWith("销售部\\"));
    EXPECT_EQ(w->MainGrid->Row(), 1);
    EXPECT_EQ(Value("SELECT ParentID FROM AAAAABS WHERE CodeName = 'D201'").toString(), "00002");
}

TEST_F(AccBasicInfoListTest, AddKeepsOpeningTheCardWhileItSaves)
{
    auto w = Open('D');
    Select(*w, 2);
    ScopedResponder modal;
    // The card opens again after each save, so three dialogs are queued: two that save and a last
    // one that cancels to end the loop. The command still returns true after that cancel.
    for (const char* name : {"采购部", "仓储部"})
        modal.OnDialog([name](QDialog& card) {
            card.findChild<TExEdit*>("EditName")->setText(QString::fromUtf8(name));
            card.findChild<TExEdit*>("EditCode")->setText(QString::fromUtf8(name).left(2));
            ClickButton(card, "OkButton");
        });
    modal.OnDialog([](QDialog& card) { ClickButton(card, "CancelButton"); });
    EXPECT_TRUE(w->RunRecordCommand('A'));
    EXPECT_EQ(Column(*w, 2), (QStringList{"财务部", "销售部", "采购部", "仓储部"}));
}

TEST_F(AccBasicInfoListTest, AnEmptyTreeStartsWithTheFirstRecordCard)
{
    // Must exist before Open, because Start itself shows the card when the tree is empty.
    ScopedResponder modal;
    modal.OnDialog([](QDialog& card) {
        EXPECT_EQ(card.windowTitle(), "基本信息--地区录入框");
        card.findChild<TExEdit*>("EditName")->setText("华东");
        card.findChild<TExEdit*>("EditCode")->setText("01");
        ClickButton(card, "OkButton");
    });
    auto w = Open('Z');
    EXPECT_EQ(Column(*w, 2), (QStringList{"华东"}));
    EXPECT_FALSE(w->tbClass->isVisible()) << "areas have no classes";
}

TEST_F(AccBasicInfoListTest, AccountTabsAndTheCashAndBankView)
{
    auto w = Open('A', "00001");
    // The window is not shown in this test, so isVisibleTo asks whether the tabs would be seen if
    // it were.
    EXPECT_TRUE(w->Main_PageControl->isVisibleTo(w.get()));
    EXPECT_EQ(w->Main_PageControl->tabText(2), "损益类");
    EXPECT_FALSE(w->Main_PageControl->isTabVisible(5));
    // Changing the tab makes the window take another ParentId and reload the grid.
    w->Main_PageControl->setCurrentIndex(2);
    EXPECT_EQ(w->ParentId, "9999399994");
    const QStringList profitAndLoss = Column(*w, 1);
    // The loop below would pass on an empty list, so the list must have rows first.
    ASSERT_FALSE(profitAndLoss.isEmpty());
    for (const QString& code : profitAndLoss)
        EXPECT_EQ(code.size(), 4) << "first-level accounts of income and outlay only";
    w->Main_PageControl->setCurrentIndex(6);
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    Select(*w, 1);
    EXPECT_FALSE(w->RunRecordCommand('A'));
    EXPECT_TRUE(modal.Shown()[0].Text.contains("不能在所有科目"));

    auto cash = Open('A', "CASHANDBANK");
    EXPECT_EQ(cash->windowTitle(), "基本信息--现金银行");
    EXPECT_EQ(Column(*cash, 1), (QStringList{"1001", "1002"}));
    modal.AnswerMessage("myok");
    cash->tbAddClick();
    // One responder serves both windows, and index 0 is the refusal from the first.
    EXPECT_EQ(modal.Shown()[1].Text, "现金银行科目信息中,不能增加根科目,增加子科目请点击分类！");
}

TEST_F(AccBasicInfoListTest, AClosedListLeavesNoEmptyFrameInTheMainWindow)
{
    QMdiArea area;
    auto* window = new TfrmAccBasicInfoList;
    ASSERT_TRUE(window->Start(317, 'D', "00000"));
    ShowInArea(&area, window);
    ASSERT_EQ(area.subWindowList().size(), 1);
    window->close();
    // processEvents alone does not carry out deferred deletes, so they are sent explicitly. The
    // rounds repeat because deleting one object can post the deletion of another.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

// A list window opens at its design size or wider where its row of buttons needs it, inside the
// part of the area that is seen; in an area too small for it, as large as the area.
TEST_F(AccBasicInfoListTest, AListOpensWholeInsideTheVisibleArea)
{
    const TClientLook saved = ClientLook();
    ClientLook().AutoMaxWindows = false;
    for (const QSize areaSize : {QSize(1400, 900), QSize(500, 300)}) {
        SCOPED_TRACE(areaSize.width());
        QMdiArea area;
        area.resize(areaSize);
        area.show();
        auto* window = new TfrmAccBasicInfoList;
        ASSERT_TRUE(window->Start(317, 'D', "00000"));
        ShowInArea(&area, window);
        // value(0) gives null for an empty list, so a missing frame is reported by the ASSERT
        // below.
        QMdiSubWindow* frame = area.subWindowList().value(0);
        ASSERT_TRUE(frame);
        const QRect seen = area.viewport()->rect();
        EXPECT_TRUE(seen.contains(frame->geometry())) << frame->geometry().x() << "," << frame->geometry().y();
        if (areaSize.width() > 1000) {
            // Lower bounds, because the row of buttons may need more than 636. The 500 by 300 area
            // is smaller than this size both ways, so there the frame must match the area instead.
            EXPECT_GE(window->width(), 636);
            EXPECT_GE(window->height(), 455);
            EXPECT_GE(window->width(), window->minimumSizeHint().width()) << "no button is cut off";
        } else {
            EXPECT_EQ(frame->size(), seen.size());
        }
    }
    ClientLook() = saved;
}

}  // namespace
