/*
 * Checks a helper that builds a window by code, one call for each component. A call creates the
 * component under a given parent, names it, sets its caption, puts it at a rectangle or into a
 * layout, connects its handler and hands back the typed pointer. The first test builds a window of
 * mixed components and then sets each handler off; the second covers layout places.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "controls/WindowBuilder.h"

namespace {

// Collects the handlers' calls in order, so one comparison shows that each ran once and in the
// expected sequence.
struct TSample : QWidget {
    QStringList Calls;
    void OkClick() { Calls << "ok"; }
};

}  // namespace

TEST(WindowBuilder, EachLineNamesCaptionsPlacesAndWiresItsComponent)
{
    TSample window;
    TWindowBuilder b(&window);
    b.Window("frmSample", "样本", {300, 200});
    auto* label = b.Add<QLabel>(&window, "Label1", "名称", {12, 10, 100, 18});
    auto* group = b.Add<QGroupBox>(&window, "GroupBox1", "选项", {12, 40, 200, 80});
    // The button's parent is the group box, but its handler is a member of the window: the builder
    // calls it on the window it was made for.
    auto* ok = b.Add<QPushButton>(group, "btnOK", "确定", {10, 20, 75, 25}, &TSample::OkClick);
    auto* combo = b.Add<QComboBox>(&window, "cbx1", {}, {12, 130, 80, 22}, [&] { window.Calls << "chosen"; });
    auto* menu = b.Add<QMenu>(&window, "PopupMenu1", "菜单");
    auto* action = b.Add<QAction>(menu, "mItem", "项目", {}, [&] { window.Calls << "item"; });
    auto* timer = b.Add<QTimer>(&window, "Timer1", {}, {}, [&] { window.Calls << "tick"; });

    EXPECT_EQ(window.objectName(), "frmSample");
    EXPECT_EQ(window.windowTitle(), "样本");
    EXPECT_EQ(window.size(), QSize(300, 200));
    EXPECT_EQ(window.findChild<QLabel*>("Label1"), label);
    EXPECT_EQ(label->text(), "名称");
    EXPECT_EQ(label->geometry(), QRect(12, 10, 100, 18));
    EXPECT_EQ(group->title(), "选项");
    EXPECT_EQ(ok->parent(), group);
    EXPECT_EQ(ok->text(), "确定");
    EXPECT_EQ(menu->title(), "菜单");
    EXPECT_TRUE(menu->actions().contains(action));
    EXPECT_EQ(timer->parent(), &window);

    window.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    combo->addItem("a");
    combo->setCurrentIndex(0);  // a change by the program is no choice of the user
    // QComboBox emits activated only for a choice by the user, so the test emits it by hand. The
    // index change above must add no second "chosen".
    emit combo->activated(0);
    action->trigger();
    // One shot with no delay gives exactly one tick; the wait below runs the event loop that
    // delivers it.
    timer->setSingleShot(true);
    timer->start(0);
    QTest::qWait(20);
    EXPECT_EQ(window.Calls, QStringList({"ok", "chosen", "item", "tick"}));
}

TEST(WindowBuilder, LayoutSlotsKeepOrderAndStretch)
{
    QWidget window;
    TWindowBuilder b(&window);
    QVBoxLayout* column = b.Column(&window);
    auto* top = b.Add<QLabel>(&window, "lblTop", {}, column);
    // The second value of the slot is the stretch factor, so this label takes the spare height of
    // the column.
    auto* fill = b.Add<QLabel>(&window, "lblFill", {}, {column, 1});
    EXPECT_EQ(column->indexOf(top), 0);
    EXPECT_EQ(column->indexOf(fill), 1);
    EXPECT_EQ(column->stretch(1), 1);
    EXPECT_EQ(column->contentsMargins(), QMargins());
}
