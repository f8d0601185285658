/*
 * Drives a shown grid with simulated keys, mouse and wheel events and checks the current cell, the
 * editor and the column order that result. Keys go to whichever widget has the focus, so the same
 * calls reach the grid at first and its in-place editor once that has opened; a test that starts
 * over hides the editor and gives the focus back to the grid. Columns are counted in two ways:
 * Cells takes the logical column, while CellsPos, FocusCell and GridCols()->Items take the current
 * position, and ColIndex leads from a position back to the logical column. The two agree until a
 * column is moved, hidden, pinned or scrolled past as a frozen one.
 */
#include "GridFixture.h"
#include "controls/InplaceEdit.h"

#include <QDialog>

namespace {
class GridInputTest : public FocusedGridTest {
protected:
    // Sends a key to whatever has the focus (the grid or its editor).
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The target is looked up for each key because the previous one may have opened or closed
        // the editor. Without any focus widget the key goes to the grid.
        QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : grid.get();
        QTest::keyClick(w, Qt::Key(key), mods);
    }
    void Type(const QString& text)
    {
        // Each character is sent as a key press with key code 0 and only its text, which also
        // works for characters such as 中 that have no key of their own. The first one can open the
        // editor and move the focus, so the receiver is looked up again for every character.
        for (const QChar ch : text) {
            QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : grid.get();
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    }
    // The editor pointer may still be null, so it is tested before its visibility.
    bool EditorShown() const { return grid->InplaceEditor() && grid->InplaceEditor()->isVisible(); }
};
}  // namespace

TEST_F(GridInputTest, ArrowsHomeEndAndShiftSelection)
{
    ASSERT_TRUE(grid->hasFocus());
    // The walk starts at column 1, row 1, the first cell outside the fixed column and header. Home
    // therefore stops at column 1, not 0.
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    Key(Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 2);
    Key(Qt::Key_End);
    EXPECT_EQ(grid->Col(), 5);
    Key(Qt::Key_Home);
    EXPECT_EQ(grid->Col(), 1);
    // Shift keeps the anchor in row 2 while the current row moves on to 4, so the selection spans
    // rows 2 to 4.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    const TGridRect s = grid->Selection();
    EXPECT_EQ(s.Top, 2);
    EXPECT_EQ(s.Bottom, 4);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->Col(), 5);
    EXPECT_EQ(grid->Row(), 9);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    Key(Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 1);  // never into the header
}

TEST_F(GridInputTest, CharacterFilterPerColumnKind)
{
    struct Case {
        TDataTypePro kind;
        int decimals;
        QString typed;
        QString cell;
    };
    // The filter judges characters as they arrive and does not check whether the whole text is a
    // number or a date: "1-" stays in an integer column and "2024/3.5" in a date column. For
    // "1.5.2x" with two decimals the second point and the x are dropped, giving 1.52; with no
    // decimals even the first point goes, so 1.5 becomes 15.
    const Case cases[] = {
        {dpInteger, 0, QStringLiteral("a1-"), QStringLiteral("1-")},
        {dpCode, 0, QStringLiteral("ab-1_?"), QStringLiteral("AB-1_")},
        {dpDecimal, 0, QStringLiteral("1.5"), QStringLiteral("15")},
        {dpDecimal, 2, QStringLiteral("1.5.2x"), QStringLiteral("1.52")},
        {dpDate, 0, QStringLiteral("2024/3.x5"), QStringLiteral("2024/3.5")},
        {dpDateTime, 0, QStringLiteral("1 2:3a"), QStringLiteral("1 2:3")},
        {dpString, 0, QStringLiteral("中文a"), QStringLiteral("中文a")},
    };
    int row = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // All cases reuse column 2 under a new data type, and each types into its own row, so no
        // text from an earlier case is in the way.
        TGridCol* col = grid->GridCols()->Items(2);
        col->SetDataTypePro(c.kind);
        if (IsNumericKind(c.kind)) {
            col->SetDataWidth(15);
            col->SetDataDec(c.decimals);
        }
        // The editor of the previous case still has the focus. It is closed and the grid focused
        // first, or the characters would go into the old editor.
        grid->HideEditor();
        grid->setFocus();
        grid->FocusCell(2, row, true);
        Type(c.typed);
        // The cell is read while the editor is still open, so every accepted character must
        // already have been written through to it.
        EXPECT_EQ(grid->CellsPos(2, row), c.cell);
        ++row;
    }
}

TEST_F(GridInputTest, AutoNextJumpsOverReadOnlyColumnsAndWrapsToTheNextRow)
{
    grid->AutoNext = true;
    // Column 3 is skipped, so Enter goes from 2 to 4, then to 5, and from there to column 1 of the
    // next row.
    grid->GridCols()->Items(3)->SetReadOnly(true);
    grid->FocusCell(2, 1, true);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->Col(), 4);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->Col(), 5);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 1);
    // Last row, last column: nothing to move to, so Enter toggles the editor instead.
    grid->HideEditor();
    grid->setFocus();
    grid->FocusCell(5, 9, true);
    Key(Qt::Key_Return);
    EXPECT_EQ(grid->Row(), 9);
    EXPECT_EQ(grid->Col(), 5);
    EXPECT_TRUE(EditorShown());
}

TEST_F(GridInputTest, TabSkipsHiddenColumnsAndWraps)
{
    grid->SetOptions(grid->Options() | goTabs);
    // The hidden column goes behind the visible ones. Logical column 5 slides to position 4, and
    // position 5 holds the hidden one, which Tab must not enter: from position 4 it wraps to
    // column 1 of row 3, and Shift+Tab takes the same way back.
    grid->HideColumn(4);
    grid->FocusCell(4, 2, true);  // the last visible column (logical 5)
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 1);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 4);
}

TEST_F(GridInputTest, EscapeRestoresTheLoadedTextAndKeepsTheEditorOpen)
{
    grid->SetCells(2, 3, QStringLiteral("abc"));
    grid->FocusCell(2, 3, true);
    Key(Qt::Key_F2);
    ASSERT_TRUE(EditorShown());
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("abc"));
    Type(QStringLiteral("de"));
    EXPECT_EQ(grid->CellsPos(2, 3), QStringLiteral("abcde"));  // F2 leaves the caret at the end
    // Typing has already changed the cell to "abcde", so Escape must put back both the editor text
    // and the cell, using the text that was loaded when the editor opened.
    Key(Qt::Key_Escape);
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("abc"));
    EXPECT_EQ(grid->CellsPos(2, 3), QStringLiteral("abc"));
    // Enter without AutoNext hides the editor; the arrows leave the cell with its text kept.
    Key(Qt::Key_Return);
    EXPECT_FALSE(EditorShown());
    // Typing on a cell whose editor is closed replaces its text: the result is "z", not "abcz". F2
    // is the way to continue the existing text.
    Type(QStringLiteral("z"));
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->CellsPos(2, 3), QStringLiteral("z"));
    EXPECT_EQ(grid->Row(), 4);
}

TEST_F(GridInputTest, LeftLeavesTheEditorOnlyWithAlwaysShowEditor)
{
    grid->SetCells(2, 3, QStringLiteral("abc"));
    grid->FocusCell(2, 3, true);
    Key(Qt::Key_F2);
    // Home puts the caret before the first character, so Left has no further to go within the
    // text. Without goAlwaysShowEditor it must still stay in the cell.
    Key(Qt::Key_Home);
    Key(Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 2);
    grid->HideEditor();
    grid->SetOptions(grid->Options() | goAlwaysShowEditor);
    grid->FocusCell(2, 3, true);
    ASSERT_TRUE(EditorShown());
    grid->InplaceEditor()->setFocus();
    // Removes the selection and sets the caret to the start, so that Left is pressed at the edge
    // of the text; only then does it move on to column 1.
    grid->InplaceEditor()->Deselect();
    grid->InplaceEditor()->setCursorPosition(0);
    Key(Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 1);
}

TEST_F(GridInputTest, MouseClicksAndTheHeaderMenu)
{
    QTest::mouseClick(grid.get(), Qt::LeftButton, Qt::NoModifier, CellCenter(3, 4));
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 4);
    int mouseDowns = 0;
    grid->OnMouseDown = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++mouseDowns; };
    // A right click on the header opens the menu and is used up by it, so the mouse handler is not
    // called. With the menu switched off the same click reaches the handler.
    QTest::mouseClick(grid.get(), Qt::RightButton, Qt::NoModifier, CellCenter(2, 0));
    EXPECT_EQ(mouseDowns, 0);
    ASSERT_NE(grid->HeaderMenu(), nullptr);
    EXPECT_TRUE(grid->HeaderMenu()->isVisible());
    grid->HeaderMenu()->hide();
    QStringList names;
    // findChildren searches the whole tree below the menu, so an item counts even if it sits in a
    // submenu.
    for (QAction* a : grid->HeaderMenu()->findChildren<QAction*>())
        names << a->objectName();
    for (const char* n : {"HMenuItem1", "HMenuItem2", "HMenuItem3", "HMenuItem4", "HMenuItem5"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;

    grid->SetCanHeaderMenu(false);
    QTest::mouseClick(grid.get(), Qt::RightButton, Qt::NoModifier, CellCenter(2, 0));
    EXPECT_EQ(mouseDowns, 1);
}

TEST_F(GridInputTest, HeaderMenuItemsAskTheWindowFirst)
{
    int ran = 0;
    grid->MenuCommands[QStringLiteral("HMenuItem1")] = [&](TStringExGrid*) { ++ran; };
    bool allow = false;
    // The handler decides through its reference argument whether the command runs. It reads the
    // captured variable at each click, so the first trigger is refused and the second goes
    // through.
    grid->OnClickMenuEvent = [&](QAction*, bool& can) { can = allow; };
    QAction* find = grid->HeaderMenu()->findChild<QAction*>(QStringLiteral("HMenuItem1"));
    ASSERT_NE(find, nullptr);
    find->trigger();
    EXPECT_EQ(ran, 0);
    allow = true;
    find->trigger();
    EXPECT_EQ(ran, 1);
}

TEST_F(GridInputTest, CtrlClickFlagsRowsAndPinsColumns)
{
    grid->SetOptions(grid->Options() | goMoreRowSelect);
    // Ctrl+click toggles the flag of the row: the first click sets it, the second clears it.
    QTest::mouseClick(grid.get(), Qt::LeftButton, Qt::ControlModifier, CellCenter(2, 6));
    EXPECT_TRUE(grid->GetRowFlag(6));
    QTest::mouseClick(grid.get(), Qt::LeftButton, Qt::ControlModifier, CellCenter(2, 6));
    EXPECT_FALSE(grid->GetRowFlag(6));

    grid->CtrlFixCol = true;
    // Ctrl+click on a header adds the column to the fixed ones. FixedCols goes from 1 to 2, and
    // logical column 3 moves to position 1, right behind the fixed column.
    QTest::mouseClick(grid.get(), Qt::LeftButton, Qt::ControlModifier, CellCenter(3, 0));
    EXPECT_EQ(grid->FixedCols(), 2);
    EXPECT_EQ(grid->GridCols()->Items(1)->ColIndex, 3);
}

TEST_F(GridInputTest, WheelMovesTheCurrentRow)
{
    grid->FocusCell(2, 5, true);
    // An angle of 120 is one notch of a usual wheel, and a negative value turns it towards the
    // user. One notch is one row: 5 to 6, then two notches up to 4.
    QWheelEvent down(QPointF(50, 50), grid->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.get(), &down);
    EXPECT_EQ(grid->Row(), 6);
    QWheelEvent up(QPointF(50, 50), grid->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.get(), &up);
    QApplication::sendEvent(grid.get(), &up);
    EXPECT_EQ(grid->Row(), 4);
}

TEST_F(GridInputTest, PageKeysScrollTheRows)
{
    // With 200 rows the grid has to scroll. A cell rectangle that is not empty means the current
    // row was brought into view.
    grid->SetRowCount(200);
    Key(Qt::Key_PageDown);
    EXPECT_GT(grid->Row(), 5);
    EXPECT_GT(grid->TopRow(), 1);
    const QRect r = grid->CellRect(grid->Col(), grid->Row());
    EXPECT_FALSE(r.isEmpty());
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 199);
    EXPECT_FALSE(grid->CellRect(grid->Col(), 199).isEmpty());
}

TEST_F(GridInputTest, DraggingAHeaderMovesTheColumnAndItsGroup)
{
    Fill();
    const QPoint from = CellCenter(2, 0);
    const QPoint to = CellCenter(4, 0);
    // Pressing on a header already starts the move and its 60 ms timer, before the mouse has
    // travelled at all. Releasing must stop the timer and return the state to normal.
    QTest::mousePress(grid.get(), Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_EQ(grid->GridState(), gsColMoving);
    EXPECT_TRUE(grid->DragTimer().isActive());
    EXPECT_EQ(grid->DragTimer().interval(), 60);
    QTest::mouseMove(grid.get(), to);
    // This event states explicitly that the left button is held during the move, which a drag
    // needs.
    QMouseEvent move(QEvent::MouseMove, to, grid->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.get(), &move);
    QTest::mouseRelease(grid.get(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(grid->GridState(), gsNormal);
    EXPECT_FALSE(grid->DragTimer().isActive());
    EXPECT_EQ(grid->GridCols()->Items(4)->ColIndex, 2);
    // Moving a column changes only where it is shown. Its text is still found under logical column
    // 2 and now also under position 4.
    EXPECT_EQ(grid->Cells(2, 5), QStringLiteral("2,5"));
    EXPECT_EQ(grid->CellsPos(4, 5), QStringLiteral("2,5"));
}

TEST_F(GridInputTest, DraggingAColumnBorderSizesItAndADoubleClickFitsIt)
{
    const QRect h = grid->CellRect(2, 0);
    // QRect::right() is the last pixel inside the cell, so one more lies on the border, where a
    // press starts sizing instead of moving.
    const QPoint border(h.right() + 1, h.center().y());
    QTest::mousePress(grid.get(), Qt::LeftButton, Qt::NoModifier, border);
    EXPECT_EQ(grid->GridState(), gsColSizing);
    const QPoint to = border + QPoint(30, 0);
    QMouseEvent move(QEvent::MouseMove, to, grid->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.get(), &move);
    // Counting starts at -1, so 0 after the release means exactly one call. The width change by
    // code further down must leave it at 0.
    int sized = -1;
    grid->OnColumnSize = [&](QObject*, int) { ++sized; };
    EXPECT_FALSE(grid->LayoutChanged);
    QTest::mouseRelease(grid.get(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_NEAR(grid->ColWidths(2), 64 + 30, 1);
    EXPECT_EQ(sized, 0);
    EXPECT_TRUE(grid->LayoutChanged);
    grid->SetColWidths(2, 70);  // a width set by code is no user change
    EXPECT_EQ(sized, 0);

    grid->SetCells(2, 3, QStringLiteral("一段相当长的摘要文字内容"));
    const QRect h2 = grid->CellRect(2, 0);
    // A double click on the border fits the column to its longest text. The twelve Chinese
    // characters count two bytes each, so the width is that of 26 letters A less 3 pixels.
    QTest::mouseDClick(grid.get(), Qt::LeftButton, Qt::NoModifier, QPoint(h2.right() + 1, h2.center().y()));
    const QFontMetrics fm(grid->font());
    EXPECT_EQ(grid->ColWidths(2), fm.horizontalAdvance(u'A') * (24 + 2) - 3);  // 24 bytes + 2
}

TEST_F(GridInputTest, FrozenColumnsStayWhileTheGridScrolls)
{
    grid->SetColCount(14);
    for (int c = 0; c < 14; ++c)
        grid->SetCells(c, 1, QString::number(c));
    grid->SetFrozenColCount(1);
    ASSERT_EQ(grid->FrozenColCount(), 1);
    // Scrolling keeps a frozen column in view by moving it in the column order: with column 3
    // leftmost, logical column 1 sits at position 3. Scrolling back must restore the order
    // completely, which the loop over all 14 columns checks.
    grid->SetLeftCol(3);
    EXPECT_EQ(grid->LeftCol(), 3);
    EXPECT_EQ(grid->GridCols()->Items(3)->ColIndex, 1);  // the frozen column moved along
    EXPECT_EQ(grid->CellsPos(3, 1), QStringLiteral("1"));
    grid->SetLeftCol(1);
    EXPECT_EQ(grid->GridCols()->Items(1)->ColIndex, 1);
    for (int c = 0; c < 14; ++c)
        EXPECT_EQ(grid->Cells(c, 1), QString::number(c));
    // A move into the frozen block is refused.
    grid->MoveColumn(5, 1);
    EXPECT_EQ(grid->GridCols()->Items(1)->ColIndex, 1);
}

TEST_F(GridInputTest, RowSelectMovesWholeRows)
{
    grid->SetOptions(grid->Options() | goRowSelect);
    EXPECT_FALSE(grid->Options().testFlag(goAlwaysShowEditor));
    const TGridRect s = grid->Selection();
    EXPECT_EQ(s.Left, 1);
    EXPECT_EQ(s.Right, 5);
    // A selected row spans all columns outside the fixed one, so Left and Right have no cell to
    // move to and step one row up or down instead.
    Key(Qt::Key_Right);
    EXPECT_EQ(grid->Row(), 2);
    Key(Qt::Key_Left);
    EXPECT_EQ(grid->Row(), 1);
    Type(QStringLiteral("abc"));
    EXPECT_FALSE(EditorShown());
}

TEST_F(GridInputTest, TextColumnsLimitTypingToTheirDataWidth)
{
    // The limit applies to typing only: of "abcdefg" four characters arrive, while a longer text
    // that is already stored passes through the editor unchanged.
    grid->GridCols()->Items(2)->SetDataWidth(4);
    grid->FocusCell(2, 2, true);
    Type(QStringLiteral("abcdefg"));
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("abcd"));
    // A longer stored text is not cut when the editor opens on it.
    grid->HideEditor();
    grid->setFocus();
    grid->SetCells(2, 3, QStringLiteral("longer text"));
    grid->FocusCell(2, 3, true);
    Key(Qt::Key_F2);
    EXPECT_EQ(grid->InplaceEditor()->text(), QStringLiteral("longer text"));
    Key(Qt::Key_Down);
    EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("longer text"));
}

TEST_F(GridInputTest, TabInsideTheEditorMovesToTheNextCellWithGoTabs)
{
    grid->SetOptions(grid->Options() | goTabs);
    grid->FocusCell(2, 2, true);
    Type(QStringLiteral("x"));
    ASSERT_TRUE(EditorShown());
    // Makes sure the Tab below is sent to the editor and not to the grid. QLineEdit would normally
    // let Tab move the focus to another widget.
    ASSERT_EQ(QApplication::focusWidget(), grid->InplaceEditor());
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("x"));
}

TEST(GridInDialogTest, AnEscapeTheGridDoesNotUseClosesTheDialog)
{
    for (const bool handlerTakesIt : {false, true}) {
        SCOPED_TRACE(handlerTakesIt ? "a key handler takes the Escape" : "nothing takes the Escape");
        QDialog dialog;
        auto* grid = new TStringExGrid(&dialog);
        grid->SetColCount(3);
        grid->SetRowCount(4);
        int handled = 0;
        if (handlerTakesIt)
            grid->OnKeyDown = [&handled](QObject*, int& key, Qt::KeyboardModifiers) {
                // Setting the key to 0 marks it as used, so the dialog does not get it and stays
                // open. Without a handler the grid ignores the Escape, it goes on to the dialog,
                // and QDialog rejects itself.
                if (key == Qt::Key_Escape) {
                    key = 0;
                    ++handled;
                }
            };
        int rejected = 0;
        QObject::connect(&dialog, &QDialog::rejected, [&rejected] { ++rejected; });
        dialog.show();
        grid->setFocus();
        QApplication::processEvents();
        QTest::keyClick(grid, Qt::Key_Escape);
        EXPECT_EQ(dialog.isVisible(), handlerTakesIt);
        EXPECT_EQ(rejected, handlerTakesIt ? 0 : 1);
        EXPECT_EQ(handled, handlerTakesIt ? 1 : 0);
    }
}
