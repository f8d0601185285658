// The base window: position, the look given to grids and edit boxes, maximising of children and
// the bottom buttons made from a toolbar.
#include "controls/Colors.h"
#include "controls/ExEdit.h"
#include "controls/MoneyStyle.h"
#include "controls/print/PrintTestWindow.h"
#include "controls/StringExGrid.h"
#include "controls/print/PrintReport.h"
#include "shell/BaseEditForm.h"
#include "shell/BaseForm.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// A base window that creates its grid and edit box before FormCreate runs, so both are already
// there when the form gives its children their look. The tests read the result from the two public
// pointers.
class LookWindow : public TfrmBaseForm {
public:
    LookWindow(QSize size, bool child) : TfrmBaseForm(nullptr, child)
    {
        // The size has to be set before FormCreate, because the expected positions are worked out
        // from the window's own width and height.
        resize(size);
        grid = new TStringExGrid(this);
        edit = new TExEdit(this);
        FormCreate();
    }
    using TfrmBaseForm::CentredPosition;
    TStringExGrid* grid;
    TExEdit* edit;
};

// A dialog with two edit boxes that differ in one thing, the Tag property, so a difference in
// colour between them can come from nothing else.
class Dialog : public TfrmBaseEditForm {
public:
    Dialog()
    {
        plain = new TExEdit(this);
        tagged = new TExEdit(this);
        // The tag is set before FormCreate, which is the last step of the constructor; the box
        // without a tag serves as the comparison.
        tagged->setProperty("Tag", 88);
        FormCreate();
    }
    TExEdit* plain;
    TExEdit* tagged;
};

// ClientLook() hands out a reference to settings shared by the whole process, and the screen size
// is shared too. The fixture keeps a copy of the look and puts it back, so a test may change
// either freely without upsetting the next one.
class BaseFormTest : public ::testing::Test {
protected:
    void SetUp() override { saved = ClientLook(); }
    void TearDown() override
    {
        ClientLook() = saved;
        SetBaseFormScreenSize(QSize());
    }
    TClientLook saved;
};

// Horizontally a window is simply centred: (1024 - 636) / 2 = 194. Vertically it starts from the
// centred value and is then raised by an amount that depends on the kind of window and on whether
// the main toolbar is shown.
TEST_F(BaseFormTest, CentresChildrenAndOtherWindowsByTheirRules)
{
    struct Case {
        QSize screen, window;
        bool child, toolbar;
        QPoint expected;
    };
    // For height 455 the centre is (768 - 455) / 2 = 156 in whole numbers. A child is raised by 45
    // to 111, or by 75 to 81 with the toolbar. Another window is raised by 10 to 146, or stays at
    // 156 with the toolbar. For height 700 the centre is 34, and a child goes to 34 - 45 = -11: a
    // negative top is kept, not cut to 0.
    const QList<Case> cases{
        {{1024, 768}, {636, 700}, true, false, {194, -11}},
        {{1024, 768}, {636, 455}, false, false, {194, 146}},
        {{1024, 768}, {636, 455}, true, false, {194, 111}},
        {{1024, 768}, {636, 455}, true, true, {194, 81}},
        {{1024, 768}, {636, 455}, false, true, {194, 156}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.height() << (c.child ? " child" : " window")
                                          << (c.toolbar ? " toolbar" : ""));
        // Screen size and toolbar flag must be in place before the window is built, since its
        // position is read straight after construction, without showing it.
        SetBaseFormScreenSize(c.screen);
        ClientLook().ToolBarShown = c.toolbar;
        LookWindow window(c.window, c.child);
        EXPECT_EQ(window.pos(), c.expected);
    }
}

// Escape makes a QDialog reject and hide itself. Inside an MDI frame that would hide the contents
// and leave the frame standing, so a child has to ignore the key while a free dialog still obeys
// it.
TEST_F(BaseFormTest, EscapeNeverLeavesAChildWindowsFrameEmptyButStillCancelsADialog)
{
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto* child = new TfrmBaseForm(nullptr, true);
    // The area takes over the frame, and the frame the child, so neither is deleted here.
    QMdiSubWindow* frame = area.addSubWindow(child);
    frame->show();
    QTest::keyClick(child, Qt::Key_Escape);
    EXPECT_TRUE(child->isVisible()) << "the window stays in its frame";

    TfrmBaseForm dialog;
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The settings are changed first and the window built afterwards, because the look is handed to
// the grid and the edit box during creation. The currency switch is checked on both controls, as
// each holds its own currency style.
TEST_F(BaseFormTest, GridsAndEditBoxesTakeTheLookSettings)
{
    ClientLook().GridUseZebra = true;
    ClientLook().GridUseCurrency = false;
    ClientLook().GridZebraColor = BgrColor(0x123456);
    ClientLook().EditBorderStyle = 2;
    LookWindow window({300, 200}, false);
    EXPECT_TRUE(window.grid->DrawZebra());
    EXPECT_EQ(window.grid->ZebraColor(), BgrColor(0x123456));
    EXPECT_FALSE(window.grid->CurrencyStyle()->DrawCurrency());
    EXPECT_EQ(window.grid->DefaultDecimal(), -1);
    EXPECT_EQ(window.grid->Ctl3DThickNess(), 2);
    EXPECT_TRUE(window.edit->BorderCtl3D());
    EXPECT_FALSE(window.edit->Currency()->DrawCurrency());
}

// The box tagged 88 gets a colour of its own. The plain box is checked not to have it, so giving
// that colour to every box would fail here.
TEST_F(BaseFormTest, DialogEditBoxesTaggedForValuesGetTheirColour)
{
    Dialog dialog;
    EXPECT_EQ(dialog.tagged->Color(), BgrColor(0xF7FFEE));
    EXPECT_NE(dialog.plain->Color(), BgrColor(0xF7FFEE));
    EXPECT_EQ(dialog.plain->FocusColor(), BgrColor(0xF7F9FF));
    EXPECT_TRUE(dialog.plain->BorderCtl3D());
    EXPECT_FALSE(dialog.plain->ShowDownLine());
}

namespace {
// Two boxes marked to move on with Enter, a third left to its own Enter, and a default button.
class EnterDialog : public TfrmBaseEditForm {
public:
    // The constructor marks two of the three boxes. The list passed to EnterMovesToNextBox names
    // the boxes in which Enter is taken over, not the places it may lead to: Enter in the second
    // box goes to the third, which is not in the list.
    EnterDialog()
    {
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        third = new QLineEdit(this);
        ok = new QPushButton(QStringLiteral("确定"), this);
        // A QDialog clicks its default button when a line edit lets Enter through. Without a
        // default button the count would stay at 0 whatever the boxes did, and the test would
        // prove nothing.
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { ++pressed; });
        EnterMovesToNextBox({first, second});
        FormCreate();
    }
    QLineEdit *first, *second, *third;
    QPushButton* ok;
    // Counts clicks of the default button, so a press that slips through while the focus moves is
    // noticed as well.
    int pressed = 0;
};
}  // namespace

TEST_F(BaseFormTest, EnterInAMarkedBoxMovesOnWithoutPressingTheDefaultButton)
{
    EnterDialog dialog;
    dialog.show();
    // QApplication::focusWidget() is null while no window of the program is active, so the window
    // is activated and the events are processed before the first key is sent.
    dialog.activateWindow();
    dialog.first->setFocus();
    QApplication::processEvents();
    QTest::keyClick(dialog.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.second);
    // The keypad's Enter has a key code of its own, different from Return. Both have to move the
    // focus on.
    QTest::keyClick(dialog.second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.third);
    EXPECT_EQ(dialog.pressed, 0);
    QTest::keyClick(dialog.third, Qt::Key_Return);
    EXPECT_EQ(dialog.pressed, 1) << "an unmarked box leaves Enter to the dialog";
}

namespace {
// A list window whose own command and the standard help both take B from their pinyin.
class SharedLetterWindow : public TfrmBaseForm {
public:
    SharedLetterWindow()
    {
        resize(636, 455);
        auto* toolbar = new QToolBar(this);
        for (const auto& [name, caption] : QList<QPair<QString, QString>>{
                 {"tbDistribution", "部门统计"}, {"tbHelp", "帮助"}, {"tbExit", "退出"}}) {
            QAction* item = toolbar->addAction(caption);
            // The bottom buttons are found by the item's object name with "bb_" in front, so the
            // name must be set before BuildBottomButtons runs.
            item->setObjectName(name);
            // The name is captured by value, since the list it comes from is gone once the loop
            // ends.
            connect(item, &QAction::triggered, this, [this, name] { pressed << name; });
        }
        panel = new QWidget(this);
        panel->setObjectName("pnlButtomBar");
        panel->setGeometry(0, 420, 636, 35);
        BuildBottomButtons(panel, toolbar);
        distribution = toolbar->actions().at(0);
    }
    // Alt+letter, then the events until a button's delayed click has come (or a second passed).
    void AltKey(Qt::Key key)
    {
        // Comparing with the count from before the key lets the wait end as soon as one more click
        // is recorded. If no button answers, the loop gives up after 100 waits of 10 ms and the
        // caller's check fails.
        const qsizetype before = pressed.size();
        QTest::keyClick(this, key, Qt::AltModifier);
        for (int i = 0; i < 100 && pressed.size() == before; ++i)
            QTest::qWait(10);
    }
    QWidget* panel;
    QAction* distribution;
    QStringList pressed;
};
}  // namespace

// 部 and 帮 both give the letter B, so two visible buttons carry the same accelerator. Qt treats
// such a shortcut as ambiguous and would not click either at once, so the window has to choose:
// its own command comes before the standard help.
TEST_F(BaseFormTest, AnAltLetterSharedInTheBottomRowPressesTheWindowsOwnButton)
{
    SharedLetterWindow window;
    window.show();
    window.activateWindow();
    // Shortcuts are matched in the active window, so an Alt key sent earlier could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.panel->findChild<QPushButton*>("bb_tbDistribution")->text(), "部门统计(&B)");
    EXPECT_EQ(window.panel->findChild<QPushButton*>("bb_tbHelp")->text(), "帮助(&B)");
    window.AltKey(Qt::Key_B);
    EXPECT_EQ(window.pressed, QStringList{"tbDistribution"});
    // Hiding the toolbar item takes its button out of the row, which leaves help as the one holder
    // of B. Showing it again must restore the first choice, so the choice has to follow the
    // present state of the row.
    window.distribution->setVisible(false);
    window.AltKey(Qt::Key_B);
    EXPECT_EQ(window.pressed, (QStringList{"tbDistribution", "tbHelp"})) << "with no other B button, 帮助 takes it";
    window.distribution->setVisible(true);
    window.AltKey(Qt::Key_B);
    EXPECT_EQ(window.pressed.last(), "tbDistribution");
}

// A screen 800 wide maximises the child even with the setting off, while on one 1024 wide the
// setting decides. The area keeps the same size in all three cases, so the outcome depends on the
// given screen size and the setting.
TEST_F(BaseFormTest, ChildrenAreMaximisedOnSmallScreensOrWhenAsked)
{
    struct Case {
        QSize screen;
        bool autoMax, maximised;
    };
    for (const Case& c : QList<Case>{{{1024, 768}, false, false}, {{1024, 768}, true, true}, {{800, 600}, false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.screen.width() << " auto " << c.autoMax);
        SetBaseFormScreenSize(c.screen);
        ClientLook().AutoMaxWindows = c.autoMax;
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        auto* window = new LookWindow({300, 200}, true);
        QMdiSubWindow* frame = area.addSubWindow(window);
        frame->show();
        area.setActiveSubWindow(frame);
        // The activation event is sent directly and handled before sendEvent returns, so the check
        // does not hang on when the platform activates the window.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window, &activate);
        EXPECT_EQ(frame->isMaximized(), c.maximised);
    }
}

class ListWindow : public TfrmBaseForm {
public:
    ListWindow()
    {
        resize(636, 455);
        toolbar = new QToolBar(this);
        for (const auto& [name, caption] : QList<QPair<QString, QString>>{
                 {"tbAdd", "增加"}, {"tbDelete", "删除"}, {"tbFind", "查找"}, {"tbPaste", "粘贴(&V)"}, {"tbExit", "退出"}}) {
            QAction* item = toolbar->addAction(caption);
            item->setObjectName(name);
            // Paste brings its own accelerator in its caption and carries a tag at the lower limit
            // for getting none, so the text must come through unchanged instead of gaining a
            // second letter.
            if (name == "tbPaste")
                item->setProperty("Tag", 100000);
        }
        panel = new QWidget(this);
        panel->setObjectName("pnlBottom");
        panel->setGeometry(0, 420, 636, 35);
        BuildBottomButtons(panel, toolbar);
    }
    // Returns null when the panel has no such button, so a caller has to check before using the
    // result.
    QPushButton* Button(const char* name) const { return panel->findChild<QPushButton*>(name); }
    QToolBar* toolbar;
    QWidget* panel;
};

TEST_F(BaseFormTest, BottomButtonsTakeTheirCaptionsAcceleratorsAndPlaces)
{
    ListWindow window;
    QPushButton* add = window.Button("bb_tbAdd");
    QPushButton* del = window.Button("bb_tbDelete");
    ASSERT_TRUE(add && del);
    EXPECT_EQ(add->text(), "增加(&Z)");
    EXPECT_EQ(del->text(), "删除(&S)");
    // The new caption is written back to the toolbar item as well, so code that reads the item's
    // text later sees the accelerator too.
    EXPECT_EQ(window.toolbar->actions()[0]->text(), "增加(&Z)");
    EXPECT_EQ(window.Button("bb_tbPaste")->text(), "粘贴(&V)") << "a tag of 100000 or more gives no accelerator";
    // An item may have a button that stays hidden, so finding a button does not mean that the user
    // sees it.
    EXPECT_TRUE(window.Button("bb_tbFind")->isHidden());
    EXPECT_TRUE(window.Button("bbExit")) << "on pnlBottom the exit button is renamed";
    EXPECT_TRUE(window.toolbar->isHidden());
    EXPECT_EQ(add->height(), 21);
    EXPECT_LT(add->x(), del->x()) << "the first toolbar item is leftmost";

    // Hiding an item hides its button and closes the gap.
    const int deleteLeft = del->x();
    const int addLeft = add->x();
    window.toolbar->actions()[1]->setVisible(false);
    EXPECT_TRUE(del->isHidden());
    // The row is packed against the right, so the add button takes over the right edge of the
    // hidden one: its left plus its width equals the old left plus width of delete. With equal
    // widths it lands exactly on deleteLeft.
    EXPECT_EQ(add->x(), deleteLeft + del->width() - add->width());
    EXPECT_GT(add->x(), addLeft);

    // A click on a bottom button runs the toolbar item.
    int runs = 0;
    QObject::connect(window.toolbar->actions()[0], &QAction::triggered, [&] { ++runs; });
    add->click();
    EXPECT_EQ(runs, 1);
}

// A grid that counts how often a print job reads it.
class CountingGrid : public TestPrintGrid {
public:
    using TestPrintGrid::TestPrintGrid;
    int PrintRowCount() const override
    {
        ++Reads;
        return TestPrintGrid::PrintRowCount();
    }
    // Mutable because the print job calls PrintRowCount through a const method, which still has to
    // count.
    mutable int Reads = 0;
};

// A window whose toolbar print command prints with the current style, as the list windows' does.
class PrintingWindow : public TfrmBaseForm {
public:
    PrintingWindow()
    {
        resize(636, 455);
        grid = new CountingGrid(this);
        grid->AddCol("序号", dpString, 30);
        grid->AddCol("摘要", dpString, 200);
        grid->SetRowCount(2);
        auto* menu = new TPrintPopupMenu(this);
        menu->setObjectName("PrintPopupMenu");
        toolbar = new QToolBar(this);
        QAction* print = toolbar->addAction("打印");
        print->setObjectName("tbPrint");
        // The toolbar item prints through the popup menu, so a bottom button that runs the item
        // must not start the menu's print as well.
        QObject::connect(print, &QAction::triggered, menu, [menu] { menu->MenuItemClick(nullptr); });
        toolbar->addAction("退出")->setObjectName("tbExit");
        panel = new QWidget(this);
        panel->setObjectName("pnlBottom");
        panel->setGeometry(0, 420, 636, 35);
        BuildBottomButtons(panel, toolbar);
    }
    CountingGrid* grid;
    QToolBar* toolbar;
    QWidget* panel;
};

TEST_F(BaseFormTest, OneClickOfTheBottomPrintButtonPrintsOnce)
{
    TempProgramFolder folder;
    // The target is a static setting that outlives the window, so it is set before the first print
    // and changed again at the end.
    TPrintReport::SetPrintToFile(folder.Path("print.pdf"));
    PrintingWindow window;
    window.toolbar->actions()[0]->trigger();
    // A job may read the row count several times, so the number is measured with one run of the
    // toolbar command instead of being fixed. If a job reads it 3 times, a click that printed
    // twice would give 6 and fail the comparison below.
    const int readsPerJob = window.grid->Reads;
    ASSERT_GT(readsPerJob, 0) << "the toolbar command prints";
    ASSERT_TRUE(QFile::exists(folder.Path("print.pdf")));

    window.grid->Reads = 0;
    auto* button = window.panel->findChild<QPushButton*>("bb_tbPrint");
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(window.grid->Reads, readsPerJob) << "one click, one print job";
    TPrintReport::SetPrintToFile(QString());
}

}  // namespace
