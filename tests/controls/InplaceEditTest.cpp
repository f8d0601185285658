/*
 * Drives a shown grid and its in-place editor with synthetic keys and clicks, covering combo,
 * check, date, button, money, read-only and pasted input. A test first sets up column 2 or 3 and
 * puts a value in the cell, then opens the editor on it, sends input and reads the result back
 * from the grid. Several kinds of edit reach the cell through a posted commit, so the event queue
 * has to run between the input and the look at the cell. Tests that visit several cells hide the
 * editor before they open it on the next one, so that each opening picks up the settings just
 * made.
 */
#include <QClipboard>
#include <QTableView>
#include <QToolButton>

#include "GridFixture.h"
#include "controls/InplaceEdit.h"
#include "controls/MoneyStyle.h"
#include "controls/WindowMessages.h"

namespace {
class InplaceEditTest : public FocusedGridTest {
protected:
    // Focuses the cell first, then makes the window active and runs the events, because a widget
    // gets real keyboard focus only in an active window. ShowEditor comes after that, and the
    // editor takes the focus last so that keys sent by the tests land in it.
    TInplaceEdit* OpenEditor(int col, int row)
    {
        grid->FocusCell(col, row, true);
        grid->activateWindow();
        QApplication::processEvents();
        grid->setFocus();
        grid->ShowEditor();
        TInplaceEdit* e = grid->InplaceEditor();
        // The ASSERT macros return without a value and so cannot stand in a function that returns
        // a pointer; the check is therefore a non-fatal EXPECT, followed by a guard before the
        // focus call.
        EXPECT_NE(e, nullptr);
        if (e)
            e->setFocus();
        return e;
    }
    void Key(QWidget* w, int key) { QTest::keyClick(w, Qt::Key(key)); }
};
}  // namespace

TEST_F(InplaceEditTest, ComboKeysStepThroughTheItemsAndCommit)
{
    TGridCol* c = grid->GridCols()->Items(2);
    c->SetControlType(ctCombo);
    // The walk starts on B at index 1: Down goes to C, a second Down wraps round to A, and Up on A
    // stays there. Only Down wraps.
    c->ComboItems = {"A", "B", "C"};
    grid->SetCells(2, 2, QStringLiteral("B"));
    TInplaceEdit* e = OpenEditor(2, 2);
    ASSERT_NE(e->PickList(), nullptr);
    EXPECT_EQ(e->ActiveDropDown(), e->PickList());
    Key(e, Qt::Key_Down);
    EXPECT_EQ(e->text(), QStringLiteral("C"));
    QApplication::processEvents();  // the posted commit
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("C"));
    Key(e, Qt::Key_Down);
    EXPECT_EQ(e->text(), QStringLiteral("A"));
    Key(e, Qt::Key_Up);
    EXPECT_EQ(e->text(), QStringLiteral("A"));
    EXPECT_EQ(grid->Row(), 2);  // Up and Down stay in the cell

    // A text that is not among the items is allowed in the cell; Down then starts at the first
    // item, A.
    grid->SetCells(2, 3, QStringLiteral("不在列表"));
    grid->HideEditor();
    e = OpenEditor(2, 3);
    Key(e, Qt::Key_Down);
    EXPECT_EQ(e->text(), QStringLiteral("A"));
}

TEST_F(InplaceEditTest, ComboListIsAtMostSixItemsHighAndChoosesOnRelease)
{
    TGridCol* c = grid->GridCols()->Items(2);
    c->SetControlType(ctCombo);
    for (int i = 0; i < 10; ++i)
        c->ComboItems << QStringLiteral("项%1").arg(i);
    TInplaceEdit* e = OpenEditor(2, 2);
    // F2 opens whatever the cell drops down: here the list, in date cells the calendar, and in
    // button cells it runs the handler.
    QTest::keyClick(e, Qt::Key_F2);
    TPopupListbox* list = e->PickList();
    ASSERT_TRUE(list->isVisible());
    const int rowH = list->sizeHintForRow(0);
    // Ten items would need ten rows, so this shows the limit: with rows 18 pixels high the list is
    // 6 * 18 + 4 = 112 pixels high.
    EXPECT_EQ(list->height(), 6 * rowH + 4);
    // The items are numbered from 0, so index 2 is the third row and carries the text ending in 2.
    // The click goes to the viewport, which is where an item view receives its mouse events.
    const QRect third = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(e->text(), QStringLiteral("项2"));
    QApplication::processEvents();
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("项2"));
}

TEST_F(InplaceEditTest, PickListSearchesWhatIsTypedQuickly)
{
    TGridCol* c = grid->GridCols()->Items(2);
    c->SetControlType(ctCombo);
    c->ComboItems = {"apple", "abacus", "banana", "abx"};
    TInplaceEdit* e = OpenEditor(2, 2);
    QTest::keyClick(e, Qt::Key_F2);
    TPopupListbox* list = e->PickList();
    // The two keys build one search text. The first item that starts with "ab" wins in list order,
    // so abacus is chosen and not abx further down.
    QTest::keyClicks(list, QStringLiteral("ab"));
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("abacus"));
    // Changing the time of the last key ends the running search. The next b therefore stands alone
    // and finds banana; joined to the old text it would have made "abb", which matches nothing.
    list->SetLastKeyTime(2500);
    QTest::keyClicks(list, QStringLiteral("b"));
    EXPECT_EQ(list->SearchText(), QStringLiteral("b"));
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("banana"));
    // Forty more characters are typed to pass the limit; the search text stops growing at 32.
    QTest::keyClicks(list, QString(40, u'x'));
    EXPECT_EQ(list->SearchText().size(), 32);
    // Backspace drops the whole search text, not just its last character.
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_TRUE(list->SearchText().isEmpty());
}

TEST_F(InplaceEditTest, CheckCellsToggleTheirOwnValuePair)
{
    // start is the cell's first value, once the value after Space, and twice the value after a
    // further mouse click.
    struct Case {
        QString checkValue, start, once, twice;
    };
    // The check value decides the pair: T goes with F, 1 with 0, True with False. A start value
    // that is not the check value counts as unchecked, so x turns into T first and then into F.
    const Case cases[] = {
        {QStringLiteral("T"), QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("T")},
        {QStringLiteral("T"), QStringLiteral("x"), QStringLiteral("T"), QStringLiteral("F")},
        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")},
        {QStringLiteral("True"), QString(), QStringLiteral("True"), QStringLiteral("False")},
    };
    // Each case works in a row of its own, so nothing left by the case before can pass for a
    // result.
    int row = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.checkValue.toStdString() + "/" + k.start.toStdString());
        TGridCol* c = grid->GridCols()->Items(3);
        c->SetControlType(ctCheck);
        c->CheckValue = k.checkValue;
        grid->SetCells(3, row, k.start);
        TInplaceEdit* e = OpenEditor(3, row);
        EXPECT_TRUE(e->CheckMode());
        // The editor refuses typed text in check mode, yet Space and a click still change the
        // cell: they toggle the value and do not edit the text.
        EXPECT_TRUE(e->isReadOnly());
        Key(e, Qt::Key_Space);
        // No events are run before this look at the cell, so the toggle has to write it during the
        // key press itself, unlike the combo's posted commit.
        EXPECT_EQ(grid->Cells(3, row), k.once);
        QTest::mouseClick(e, Qt::LeftButton);
        EXPECT_EQ(grid->Cells(3, row), k.twice);
        grid->HideEditor();
        ++row;
    }
}

TEST_F(InplaceEditTest, CalendarFormatsTheChosenDateByKind)
{
    struct Case {
        TDataTypePro kind;
        QString prefix;
        int length;
    };
    // The kind sets how much of the date is written: year and month make 7 characters, a full date
    // 10. With the time the prefix takes 11 characters with its space, and a time such as 12:30:00
    // adds 8, which gives 19. The time itself is not compared, only its length.
    const Case cases[] = {{dpDateMonth, QStringLiteral("2024-03"), 7},
                          {dpDate, QStringLiteral("2024-03-15"), 10},
                          {dpDateTime, QStringLiteral("2024-03-15 "), 19}};
    int row = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.kind));
        TGridCol* c = grid->GridCols()->Items(2);
        c->SetControlType(ctDate);
        c->SetDataTypePro(k.kind);
        TInplaceEdit* e = OpenEditor(2, row);
        QTest::keyClick(e, Qt::Key_F2);
        TPopupMonthCalendar* cal = e->Calendar();
        ASSERT_NE(cal, nullptr);
        ASSERT_TRUE(cal->isVisible());
        cal->setSelectedDate(QDate(2024, 3, 15));
        // The argument true accepts the selected date. The text then reaches the cell through the
        // event queue, which is why events run before the cell is read.
        e->CloseUp(true);
        EXPECT_FALSE(cal->isVisible());
        QApplication::processEvents();
        EXPECT_TRUE(grid->Cells(2, row).startsWith(k.prefix)) << grid->Cells(2, row).toStdString();
        EXPECT_EQ(grid->Cells(2, row).size(), k.length);
        grid->HideEditor();
        ++row;
    }
}

TEST_F(InplaceEditTest, CalendarStaysOpenForNavigationAndClosesWithoutChangeElsewhere)
{
    TGridCol* c = grid->GridCols()->Items(2);
    c->SetControlType(ctDate);
    grid->SetCells(2, 2, QStringLiteral("2024-03-15"));
    TInplaceEdit* e = OpenEditor(2, 2);
    QTest::keyClick(e, Qt::Key_F2);
    TPopupMonthCalendar* cal = e->Calendar();
    ASSERT_TRUE(cal->isVisible());
    // The calendar opens on the date already in the cell; the search for a day further down relies
    // on March 2024 being shown.
    EXPECT_EQ(cal->selectedDate(), QDate(2024, 3, 15));
    // Qt's calendar widget gives its inner buttons and its table these object names. They are
    // internal to Qt, so a missing child stops the test here instead of crashing it.
    QToolButton* next = cal->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_TRUE(cal->isVisible());
    // The month has been turned by now, but turning pages selects nothing for the cell: Escape
    // leaves the old date.
    QTest::keyClick(cal, Qt::Key_Escape);
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("2024-03-15"));
    // The private message closes it without accepting.
    QTest::keyClick(e, Qt::Key_F2);
    ASSERT_TRUE(cal->isVisible());
    // The message is posted, not sent, so the calendar closes only when the events run.
    PostWindowMessage(cal, WM_RELOAD_STATUS);
    QApplication::processEvents();
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("2024-03-15"));
    // A click on a day closes it with that day.
    QTest::keyClick(e, Qt::Key_F2);
    ASSERT_TRUE(cal->isVisible());
    auto* view = cal->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    QModelIndex day;
    for (int r = 0; r < view->model()->rowCount() && !day.isValid(); ++r)
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QModelIndex i = view->model()->index(r, c);
            // The first model row holds the day names and the second the first week, where a 20th
            // of the shown month cannot stand, so the search takes matches from row 2 on. The
            // outer loop stops as soon as day is valid.
            if (i.data().toString() == QStringLiteral("20") && r > 1) {
                day = i;
                break;
            }
        }
    ASSERT_TRUE(day.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(day).center());
    EXPECT_FALSE(cal->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("2024-03-20"));
}

TEST_F(InplaceEditTest, ButtonCellsRunTheGridHandlerWithTheEditorAsSender)
{
    // The handler must get the editor as its sender, not the small button inside it, whether F2 or
    // the mouse sets it off.
    QObject* sender = nullptr;
    grid->OnButtonClick = [&](QObject* s) { sender = s; };
    grid->GridCols()->Items(2)->SetControlType(ctButton);
    TInplaceEdit* e = OpenEditor(2, 2);
    EXPECT_TRUE(e->InnerButton()->isVisible());
    EXPECT_EQ(e->Button()->GlyphName(), QStringLiteral("GRID_DETAIL"));
    QTest::keyClick(e, Qt::Key_F2);
    EXPECT_EQ(sender, e);
    // Cleared so that the second check cannot pass on the value left by F2.
    sender = nullptr;
    QTest::mouseClick(e->InnerButton(), Qt::LeftButton);
    EXPECT_EQ(sender, e);
    grid->HideEditor();
    // The glyph is looked at on a newly opened editor, after the mode has changed.
    grid->ButtonGlyphMode = bmSEARCH;
    e = OpenEditor(2, 3);
    EXPECT_EQ(e->Button()->GlyphName(), QStringLiteral("GRID_SEARCH"));
    grid->HideEditor();
    // Column 3 was given no control type here, so the editor must hide the button it showed in
    // column 2.
    e = OpenEditor(3, 3);
    EXPECT_FALSE(e->InnerButton()->isVisible());
}

TEST_F(InplaceEditTest, MoneyCellsEditInDigitBoxesOnlyWithMoneyLines)
{
    TGridCol* c = grid->GridCols()->Items(2);
    c->SetControlType(ctCurrency);
    grid->SetColWidths(2, 150);
    grid->SetCells(2, 2, QStringLiteral("123.45"));
    TInplaceEdit* e = OpenEditor(2, 2);
    EXPECT_TRUE(e->Currency()->DrawCurrency());
    EXPECT_EQ(e->Currency()->Digits(), 2);
    // The cursor counts digit boxes from the right: with two decimals, 1 and 2 are the decimals
    // and 3 is the units place. A 6 typed there goes in behind the 3, so 123.45 becomes 1236.45.
    EXPECT_EQ(e->CursorPos(), 3);
    QTest::keyClicks(e, QStringLiteral("6"));
    QApplication::processEvents();
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("1236.45"));
    QTest::keyClicks(e, QStringLiteral("x"));  // no letter spoils the amount
    QApplication::processEvents();
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("1236.45"));
    grid->HideEditor();

    // Without money lines the editor is a plain text field: what is typed replaces the old 5 as a
    // whole, and the cell follows without a run of the event queue.
    grid->CurrencyStyle()->SetDrawCurrency(false);
    grid->SetCells(2, 3, QStringLiteral("5"));
    e = OpenEditor(2, 3);
    EXPECT_FALSE(e->Currency()->DrawCurrency());
    QTest::keyClicks(e, QStringLiteral("7.5"));
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("7.5"));
}

TEST_F(InplaceEditTest, ReadOnlyColumnsOpenNoEditor)
{
    // Two kinds of read-only are told apart. A read-only column ignores keys typed on the grid,
    // while EditReadOnly still opens an editor that shows the text but takes no input.
    grid->GridCols()->Items(2)->SetReadOnly(true);
    grid->FocusCell(2, 2, true);
    QTest::keyClicks(grid.get(), QStringLiteral("abc"));
    EXPECT_TRUE(grid->Cells(2, 2).isEmpty());
    grid->GridCols()->Items(3)->EditReadOnly = true;
    grid->SetCells(3, 2, QStringLiteral("keep"));
    TInplaceEdit* e = OpenEditor(3, 2);
    ASSERT_TRUE(e->isVisible());
    EXPECT_TRUE(e->isReadOnly());
    QTest::keyClicks(e, QStringLiteral("zz"));
    EXPECT_EQ(grid->Cells(3, 2), QStringLiteral("keep"));
}

TEST_F(InplaceEditTest, CalendarClosesWithoutChangeWhenTheFocusGoesElsewhere)
{
    QWidget window;
    // The grid is put beside a second focusable widget in one window, so that focus can leave both
    // the editor and its calendar without leaving the application.
    auto* host = new QWidget(&window);
    auto* other = new TExEdit(&window);
    grid->setParent(host);
    host->setGeometry(0, 0, 600, 260);
    other->setGeometry(0, 270, 100, 20);
    window.resize(620, 300);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    grid->GridCols()->Items(2)->SetControlType(ctDate);
    grid->SetCells(2, 2, QStringLiteral("2024-03-15"));
    TInplaceEdit* e = OpenEditor(2, 2);
    QTest::keyClick(e, Qt::Key_F2);
    ASSERT_TRUE(e->Calendar()->isVisible());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(e->Calendar()->isVisible());
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("2024-03-15"));
    // The fixture still holds the grid. It has to leave this window before the window is
    // destroyed, because a QWidget deletes its children and the grid would then be deleted twice.
    grid->setParent(nullptr);
}

TEST_F(InplaceEditTest, PastedTextObeysTheColumnRules)
{
    struct Case {
        TDataTypePro kind;
        TControlType control;
        QString clip;
        QString cell;
    };
    // Integers lose their letters: 12a3 gives 123. Codes are put in capitals and end at the first
    // tab. The eight characters of plain text are cut to the data width of 6. Money gets its two
    // decimals, so 12.5 becomes 12.50, and text without an amount leaves the cell empty.
    const Case cases[] = {
        {dpInteger, ctDefault, QStringLiteral("12a3"), QStringLiteral("123")},
        {dpCode, ctDefault, QStringLiteral("ab\tcd\nef"), QStringLiteral("AB")},
        {dpString, ctDefault, QStringLiteral("一二三四五六七八"), QStringLiteral("一二三四五六")},
        {dpCurrency, ctCurrency, QStringLiteral("12.5"), QStringLiteral("12.50")},
        {dpCurrency, ctCurrency, QStringLiteral("abc"), QStringLiteral("")},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.toStdString());
        TGridCol* col = grid->GridCols()->Items(2);
        col->SetControlType(c.control);
        col->SetDataTypePro(c.kind);
        col->SetDataWidth(6);
        // The clipboard is shared by the whole application, so each case fills it anew before it
        // pastes.
        QApplication::clipboard()->setText(c.clip);
        TInplaceEdit* e = OpenEditor(2, row);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(grid->Cells(2, row), c.cell);
        grid->HideEditor();
        ++row;
    }
}
