// The tab strip follows the MDI area: one tab per child in creation order, captions after the
// refresh, double click closes list windows but not the start page.
#include "shell/MDITabs.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MDITabsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area.resize(800, 600);
        tabs = new TMDITabs(&area, &area);
        tabs->Loaded();
        area.show();
    }

    QMdiSubWindow* AddChild(const QString& caption, const char* borderStyle = nullptr,
                            Qt::WindowFlags flags = {})
    {
        auto* widget = new QWidget;
        widget->setWindowTitle(caption);
        // Closing such a child deletes it through a posted event, which is why the tests deliver
        // DeferredDelete events after a close.
        widget->setAttribute(Qt::WA_DeleteOnClose);
        if (borderStyle)
            widget->setProperty("BorderStyle", borderStyle);
        // The property is set before the child joins the area, so the strip can already read it
        // when it learns of the child.
        QMdiSubWindow* child = area.addSubWindow(widget, flags);
        child->show();
        return child;
    }

    // The tabs are made, and then captioned, from the event queue.
    static void Settle()
    {
        // One round is not relied on, because handling the event that makes a tab leads to a
        // further one that sets its caption.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        return texts;
    }

    void DoubleClickTab(int index)
    {
        QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        // processEvents leaves deferred deletions to the event loop, and no loop runs in a test,
        // so they are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QMdiArea area;
    TMDITabs* tabs = nullptr;
};

TEST_F(MDITabsTest, OneTabPerChildInCreationOrderWithCaptionsAfterTheRefresh)
{
    // The frameless child plays the start page here and in the double click test.
    AddChild("首页", nullptr, Qt::FramelessWindowHint);
    QMdiSubWindow* second = AddChild("凭证列表");
    AddChild("科目余额表");
    AddChild("对话框", "bsDialog");
    AddChild("现金日记账");
    QCoreApplication::sendPostedEvents();
    // Tabs are made from the queue; their captions come with the refresh that follows.
    QApplication::processEvents();
    // Five children give four tabs, since the one with the bsDialog border style gets none.
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(Texts(), QStringList({"首页", "凭证列表", "科目余额表", "现金日记账"}));

    // The closed child is in the middle, so the tabs behind it must move up without changing their
    // order.
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Texts(), QStringList({"首页", "科目余额表", "现金日记账"}));
}

TEST_F(MDITabsTest, NewTabReadsDotsUntilTheRefresh)
{
    AddChild("凭证列表");
    // Delivering just the queued calls makes the tab but leaves the refresh waiting, which is the
    // one moment when the placeholder can be seen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "...");
    QApplication::processEvents();
    EXPECT_EQ(tabs->tabText(0), "凭证列表");
}

TEST_F(MDITabsTest, DoubleClickClosesListWindowsButNotTheStartPage)
{
    AddChild("首页", nullptr, Qt::FramelessWindowHint);
    AddChild("凭证列表");
    Settle();
    ASSERT_EQ(tabs->count(), 2);
    DoubleClickTab(0);
    EXPECT_EQ(tabs->count(), 2);
    DoubleClickTab(1);
    EXPECT_EQ(Texts(), QStringList({"首页"}));
    // The strip could drop a tab and keep its window, so the area is asked as well: just the start
    // page may remain.
    EXPECT_EQ(area.subWindowList().size(), 1);
}

TEST_F(MDITabsTest, ClickingTheTabOfAMinimisedChildRestoresAndActivatesIt)
{
    QMdiSubWindow* first = AddChild("凭证列表");
    QMdiSubWindow* second = AddChild("科目余额表");
    Settle();
    // Minimising the first child and activating the second puts the current tab at 1, so the click
    // on tab 0 has to restore, activate and move the selection.
    first->showMinimized();
    area.setActiveSubWindow(second);
    ASSERT_EQ(tabs->currentIndex(), 1);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_FALSE(first->isMinimized());
    EXPECT_EQ(area.activeSubWindow(), first);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST(MDITabsOwner, RequiresAnMdiArea)
{
    QWidget plain;
    try {
        TMDITabs tabs(&plain, nullptr);
        // Reached when the constructor accepts a plain widget without an area; the expected path
        // jumps from the line above to the catch block.
        FAIL() << "no error";
    } catch (const EComponentError& e) {
        EXPECT_STREQ(e.what(), "FormStyle 必须为 fsMDIForm");
    }
}

}  // namespace
