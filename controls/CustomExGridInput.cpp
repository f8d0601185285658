// Keyboard and mouse of TCustomExGrid.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "controls/CustomExGrid.h"
#include "controls/InplaceEdit.h"
#include "controls/MoneyStyle.h"

namespace {
// Width in pixels of the grab zone around a column border. SizingColumnAt halves it in integer
// arithmetic, so a border is caught from 3 pixels before it to 3 pixels after it.
constexpr int kSizingZone = 7;
}

// ---- keys ----------------------------------------------------------------------------------

int TCustomExGrid::NextTabColumn(int col, int& row, bool forward) const
{
    // The starting cell is kept so that the search ends after one full round of the grid when no
    // other column qualifies. The row is changed through the reference as the search wraps.
    const int start = col, startRow = row;
    do {
        if (forward) {
            ++col;
            // Going forward, a column narrower than 1 counts as the end of the row, like running
            // past the last column. The search then goes on at the first non-fixed column of the
            // next row, and from the last row it returns to the first non-fixed one: with 5 rows
            // and 1 fixed, row 4 is followed by row 1.
            if (col >= ColCount() || ColWidths(col) < 1) {
                col = fixedCols_;
                row = row + 1 < rowCount_ ? row + 1 : fixedRows_;
            }
        } else {
            --col;
            if (col < fixedCols_) {
                col = ColCountV() - 1;
                row = row - 1 >= fixedRows_ ? row - 1 : rowCount_ - 1;
            }
        }
        if (TabStops(col) && ColWidths(col) >= 1)
            return col;
    } while (!(col == start && row == startRow));
    return col;
}

// Works out a wanted cell and a wanted scroll position from the key, then scrolls, clamps the cell
// to the non-fixed area and moves there. Setting key to 0 tells the caller that the key was used
// up; keyPressEvent relies on this for Escape.
void TCustomExGrid::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Escape && editor_ && editor_->isVisible()) {
        editor_->RestoreLoadedText();
        key = 0;
        return;
    }
    // The handler runs before CanGridAcceptKey and gets the key by reference, so it can replace
    // the key or cancel it with 0.
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    scrolledByMouse_ = false;
    if (key != 0 && !CanGridAcceptKey(key, shift))
        key = 0;
    if (key == 0)
        return;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const bool rowSelect = options_.testFlag(goRowSelect);
    int col = cur_.X, row = cur_.Y;
    int left = topLeft_.X, top = topLeft_.Y;
    const int pageRows = VisibleRowCount();
    const int pageCols = VisibleColCount();
    bool handled = true;
    keyMoveLeft_ = false;
    switch (key) {
    case Qt::Key_Up:
        // With Ctrl the view scrolls by a row while the current cell stays where it is.
        if (ctrl) --top; else --row;
        break;
    case Qt::Key_Down:
        if (ctrl) ++top; else ++row;
        break;
    case Qt::Key_Left:
        keyMoveLeft_ = true;
        if (rowSelect) --row;
        else if (ctrl) { col -= pageCols; left -= pageCols; }
        else --col;
        break;
    case Qt::Key_Right:
        if (rowSelect) ++row;
        else if (ctrl) { col += pageCols; left += pageCols; }
        else ++col;
        break;
    case Qt::Key_PageUp:
        if (ctrl) row = top;
        else { row -= pageRows; top -= pageRows; }
        // Row and top row shift by the same amount, so the current cell keeps its place on the
        // screen. With top row 21, current row 23 and 10 visible rows, the wanted values are 13
        // and 11.
        break;
    case Qt::Key_PageDown:
        // Ctrl goes to the last row in view without scrolling: top row 11 with 10 visible rows
        // gives row 20.
        if (ctrl) row = top + pageRows - 1;
        else { row += pageRows; top += pageRows; }
        break;
    case Qt::Key_Home:
        if (ctrl) { col = fixedCols_; row = fixedRows_; }
        else if (rowSelect) row = fixedRows_;
        else col = fixedCols_;
        break;
    case Qt::Key_End:
        if (ctrl) { col = ColCountV() - 1; row = rowCount_ - 1; }
        else if (rowSelect) row = rowCount_ - 1;
        else col = ColCountV() - 1;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Alt+Tab is left alone, so it moves nothing in the grid.
        if (shift.testFlag(Qt::AltModifier)) {
            handled = false;
            break;
        }
        col = NextTabColumn(col, row, key == Qt::Key_Tab && !shift.testFlag(Qt::ShiftModifier));
        break;
    case Qt::Key_F2:
        // F2 opens the editor on the current cell and returns at once, since there is no movement
        // to clamp or apply.
        editorMode_ = true;
        UpdateEdit();
        if (editor_ && editor_->isVisible())
            editor_->Deselect();
        return;
    default:
        handled = false;
    }
    if (!handled)
        return;
    // Frozen block: leaving the column after the block to the left scrolls back by one first.
    if (keyMoveLeft_ && frozenColCount_ > 0 && cur_.X == LeftCol() + frozenColCount_ &&
        LeftCol() > fixedCols_ && col < cur_.X) {
        // With left column 5 and 2 frozen columns, the step applies from column 7: the view goes
        // to left column 4 and the cell to column 4 + 2 - 1 = 5. Reading the left column back into
        // left matters, because the old value would make the next test scroll the view back again.
        ApplyTopLeft(LeftCol() - 1, TopRow());
        col = LeftCol() + frozenColCount_ - 1;
        left = LeftCol();
    }
    if (left != topLeft_.X || top != topLeft_.Y)
        ApplyTopLeft(left, top);
    row = qBound(fixedRows_, row, rowCount_ - 1);
    // The upper limit is raised to fixedCols_ when no visible column lies beyond the fixed ones,
    // because qBound needs a maximum that is not below its minimum.
    col = qBound(fixedCols_, col, qMax(fixedCols_, ColCountV() - 1));
    if (col != cur_.X || row != cur_.Y) {
        // Shift with a movement key leaves the anchor in place and so extends the selection. For
        // Tab, Shift means direction instead, so the anchor moves along with the cell.
        MoveCurrent(col, row, !shift.testFlag(Qt::ShiftModifier) || key == Qt::Key_Tab ||
                                  key == Qt::Key_Backtab, true);
        UpdateEdit();
    }
}

// Handles Enter, then lets OnKeyPress see the character, then filters it by the column's data
// type. A null key on return means the character was consumed or refused, and keyPressEvent then
// does not pass it to the editor.
void TCustomExGrid::KeyPress(QChar& key)
{
    const ushort ch = key.unicode();
    // When an editor exists but editor mode is off, Enter opens it. This comes before the AutoNext
    // step, so the first Enter edits the cell and a later one can move on.
    if (ch == '\r' && editor_ && !editorMode_) {
        ShowEditor();
        key = QChar(0);
        return;
    }
    if (ch == '\r' && AutoNext) {
        bool moved = false, hiddenReached = false;
        int c = cur_.X + 1;
        // Looks to the right for the next column that is not read-only. A hidden column ends the
        // search, just as NextTabColumn takes it for the end of the row.
        for (; c < ColCount(); ++c) {
            const TGridCol* gc = cols_->Items(c);
            if (ColWidths(c) < 1) {
                hiddenReached = true;
                break;
            }
            if (gc->ReadOnly())
                continue;
            break;
        }
        if (c < ColCount() && !hiddenReached) {
            FocusCell(c, cur_.Y, true);
            moved = true;
        } else if (cur_.Y + 1 < rowCount_) {
            // The next row is entered at its first editable column, or at the first non-fixed
            // column when all visible ones are read-only.
            int first = fixedCols_;
            for (int k = fixedCols_; k < ColCountV(); ++k)
                if (!cols_->Items(k)->ReadOnly()) {
                    first = k;
                    break;
                }
            FocusCell(first, cur_.Y + 1, true);
            moved = true;
        }
        // On the last row a hidden column to the right still uses up the Enter although nothing
        // moves. Without a hidden column the Enter falls through to the editor toggle at the end.
        if (moved || hiddenReached) {
            key = QChar(0);
            return;
        }
    }
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (key.isNull())
        return;
    // These characters skip the type filter. Enter (13) has to be among them: an integer column
    // refuses everything else, and Enter would never reach the editor toggle below.
    const bool alwaysPass = key.unicode() == 3 || key.unicode() == 8 || key.unicode() == 13 ||
                            key.unicode() == 22 || key.unicode() == 24 || key == u'-' ||
                            (key >= u'0' && key <= u'9') || key.unicode() == 127;
    if (!alwaysPass && cur_.X >= 0 && cur_.X < ColCount()) {
        const TGridCol* c = cols_->Items(cur_.X);
        const TDataTypePro kind = c->DataTypePro();
        const QChar k = key;
        bool ok = true;
        if (kind == dpInteger) {
            // Digits and minus have already passed, so nothing more is allowed in an integer
            // column.
            ok = false;
        } else if (c->ControlType() == ctCurrency && currencyStyle_->DrawCurrency()) {
            ok = true;
        } else if (IsNumericKind(kind)) {
            const bool editorHasPoint = editor_ && editor_->isVisible() && editor_->text().contains(u'.');
            // A decimal point needs a column with at least one decimal and an open editor, if
            // there is one, whose text has no point yet: after 12.5 a second point is dropped.
            ok = k == u'*' || k == u'+' || k == u'/' || (k == u'.' && c->DataDec() >= 1 && !editorHasPoint);
        } else if (kind == dpDate || kind == dpDateMonth) {
            ok = k == u'.' || k == u'/';
        } else if (kind == dpDateTime) {
            ok = k == u' ' || k == u'.' || k == u'/' || k == u':';
        } else if (kind == dpCode) {
            // Lower-case letters are converted rather than refused. The change is made in key
            // itself, so the editor receives B when b was typed.
            if (k >= u'a' && k <= u'z')
                key = k.toUpper();
            else
                ok = k == u'*' || k == u'.' || k == u'_' || (k >= u'A' && k <= u'Z');
        }
        if (!ok)
            key = QChar(0);
    }
    if (key.unicode() == '\r' && !options_.testFlag(goAlwaysShowEditor)) {
        if (editor_ && editor_->isVisible())
            HideEditor();
        else
            ShowEditor();
        key = QChar(0);
    }
}

void TCustomExGrid::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

// Runs KeyDown for the key and then KeyPress for its character. A character that survives both can
// start the editor.
void TCustomExGrid::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    KeyDown(key, e->modifiers());
    // An Escape the grid did not use (no edit to undo, no handler took it) belongs to the
    // window: a dialog closes on it as it does from any other box.
    if (key == Qt::Key_Escape) {
        // An ignored event travels on to the parent widget. Returning here also keeps the Escape
        // character away from KeyPress.
        e->ignore();
        return;
    }
    const QString text = e->text();
    if (!text.isEmpty() && !(e->modifiers() & Qt::AltModifier)) {
        QChar ch = text.at(0);
        // KeyPress tests for carriage return alone, so a line feed is turned into one to act as
        // Enter too.
        if (ch.unicode() == '\n')
            ch = QChar(u'\r');
        KeyPress(ch);
        // The test uses the character as KeyPress left it, so a refused one is dropped and a
        // converted one arrives converted. Backspace is the one control character that goes on to
        // the editor.
        if (!ch.isNull() && options_.testFlag(goEditing) && (ch.unicode() == 8 || ch.unicode() >= 32) &&
            ch.unicode() != 127)
            ShowEditorChar(ch);
    }
    e->accept();
}

void TCustomExGrid::keyReleaseEvent(QKeyEvent* e)
{
    int key = e->key();
    KeyUp(key, e->modifiers());
    e->accept();
}

// ---- mouse ---------------------------------------------------------------------------------

int TCustomExGrid::HeaderColumnAt(int x) const
{
    // LeftPos counts from the client area, so the border offset is removed from x first.
    const int cx = x - ClientRect().left();
    for (int i = 0; i < ColCount(); ++i) {
        // Columns between the fixed ones and the left column are scrolled out of view, and their
        // positions must not match.
        if (i >= fixedCols_ && i < LeftCol())
            continue;
        const TGridCol* c = cols_->Items(i);
        if (c->Width <= 0)
            continue;
        // The first shown column whose right edge plus 4 lies beyond x wins, so a click just past
        // a border still belongs to the column on its left. With position 100 and width 64, x up
        // to 167 gives that column. Past the last column the result is -1.
        if (c->LeftPos + c->Width + 4 > cx)
            return i;
    }
    return -1;
}

bool TCustomExGrid::InFooter(int y) const
{
    const QRect f = FooterRect();
    return drawFooter_ && y >= f.top() && y <= f.bottom();
}

// The column whose right border lies within the sizing zone at x, in the header row; -1 if none.
int TCustomExGrid::SizingColumnAt(int x, int y) const
{
    if (!options_.testFlag(goColSizing) || fixedRows_ < 1)
        return -1;
    const QRect c = ClientRect();
    // Borders can be grabbed within the height of row 0, not further down among the cells.
    if (y - c.top() < 0 || y - c.top() >= RowHeights(0))
        return -1;
    const int cx = x - c.left();
    int edge = 0;
    for (int i = 0; i < ColCount(); ++i) {
        if (i >= fixedCols_ && i < LeftCol())
            continue;
        const int span = ColSpanOf(i);
        if (span == 0)
            continue;
        // Right edges are summed over the shown columns. Spans of 65 and 65 put them at 65 and
        // 130, so x from 62 to 68 gives the first column.
        edge += span;
        if (qAbs(cx - edge) <= kSizingZone / 2)
            return i;
        // The edges only grow from here on, so no later column can match.
        if (edge > cx + kSizingZone)
            break;
    }
    return -1;
}

// Tries the targets in order of priority: column border, header or footer, then cells. A plain
// left press may also set state_, which MouseMove, TimerTick and MouseUp then act on until the
// button is released.
void TCustomExGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool dbl)
{
    // Focus is not taken while the editor has it, since the editor belongs to the grid and would
    // lose its input.
    if (!hasFocus() && !(editor_ && editor_->hasFocus()))
        setFocus(Qt::MouseFocusReason);
    // The column positions read below, also by HeaderColumnAt, have to be current before the hit
    // tests.
    LayoutColumns();
    const QRect client = ClientRect();
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    if (button == Qt::LeftButton && (ctrl || dbl)) {
        const int sizing = SizingColumnAt(x, y);
        const int cy = y - client.top();
        if (sizing >= 0) {
            const int col = HeaderColumnAt(x);
            if (col < 0)
                return;
            if (dbl && OnSizeLineDblClick) {
                // The pointer's distance from the column's right edge is kept across the handler,
                // which may change the width. If the edge moves from 164 to 200, a pointer at 166
                // is put at 202 and stays on the border.
                const int offset = x - (client.left() + cols_->Items(col)->LeftPos + cols_->Items(col)->Width);
                bool canLock = false;
                OnSizeLineDblClick(col, canLock);
                LayoutColumns();
                const QPoint to(client.left() + cols_->Items(col)->LeftPos + cols_->Items(col)->Width + offset, y);
                QCursor::setPos(mapToGlobal(to));
                // The columns from the left one up to this one become frozen: left column 2 and
                // column 4 give a count of 3.
                if (canLock)
                    SetFrozenColCount(col - LeftCol() + 1);
            }
            return;
        }
        if (cy > 0 && cy < headerHeight_ && fixedRows_ > 0) {
            const int col = HeaderColumnAt(x);
            if (col < 0)
                return;
            if (ctrl && (CtrlFixCol || OnHeaderDblClick)) {
                bool canLock = false;
                if (OnHeaderDblClick)
                    OnHeaderDblClick(col, canLock);
                if (canLock || CtrlFixCol) {
                    // The same gesture works both ways: a column already among the fixed ones is
                    // released, any other is fixed.
                    if (col < fixedCols_)
                        UnfixColumn(col);
                    else
                        FixColumn(col);
                }
            }
            return;
        }
        if (ctrl) {
            const TGridCoord cell = MouseCoord(x, y);
            // Ctrl+click flips the row's flag without moving the current cell. The row test also
            // rules out the fixed rows and a negative row.
            if (options_.testFlag(goMoreRowSelect) && cell.Y >= fixedRows_) {
                SetRowFlag(cell.Y, !GetRowFlag(cell.Y));
                InvalidateRow(cell.Y);
            }
            return;
        }
        DblClick();
        return;
    }
    if (button == Qt::LeftButton) {
        // The border test comes before the cell test because the grab zone overlaps the cells on
        // both sides.
        const int sizing = SizingColumnAt(x, y);
        if (sizing >= 0) {
            state_ = gsColSizing;
            sizingIndex_ = sizing;
            sizingPos_ = x;
            // Stores x minus the width, so that x minus this offset is the new width at any later
            // point. Pressed at 200 on a column 64 wide, the offset is 136, and a release at 220
            // gives 84.
            sizingOffset_ = x - ColWidths(sizing);
            return;
        }
        if (InFooter(y))
            return;
        const TGridCoord cell = MouseCoord(x, y);
        if (cell.X < 0 || cell.Y < 0)
            return;
        // Fixed cells start a row or column move when the options allow it. The corner, fixed in
        // both directions, starts neither, and no press on a fixed cell changes the selection.
        if (cell.X < fixedCols_ || cell.Y < fixedRows_) {
            if (options_.testFlag(goRowMoving) && cell.X < fixedCols_ && cell.Y >= fixedRows_) {
                state_ = gsRowMoving;
                moveIndex_ = movePos_ = cell.Y;
                dragTimer_.start();
            } else if (options_.testFlag(goColMoving) && cell.Y < fixedRows_ && cell.X >= fixedCols_) {
                state_ = gsColMoving;
                moveIndex_ = movePos_ = cell.X;
                dragTimer_.start();
            }
            return;
        }
        if (!options_.testFlag(goEditing)) {
            state_ = gsSelecting;
            dragTimer_.start();
            if (shift.testFlag(Qt::ShiftModifier) && options_.testFlag(goRangeSelect)) {
                const TGridRect old = Selection();
                // With the mouse, extending a selection moves the anchor while the current cell
                // stays. Shift with the keys does the opposite.
                anchor_ = cell;
                // In row selection the anchor sits in the last column, so that the selection
                // reaches across the row.
                if (options_.testFlag(goRowSelect))
                    anchor_.X = ColCount() - 1;
                SelectionMoved(old);
            } else {
                MoveCurrent(cell.X, cell.Y, true, true);
            }
            return;
        }
        // The first click on a cell makes it current, and a click on the current cell opens the
        // editor.
        if (cell == cur_) {
            ShowEditor();
        } else {
            scrolledByMouse_ = true;
            if (shift.testFlag(Qt::ShiftModifier) && options_.testFlag(goRangeSelect)) {
                const TGridRect old = Selection();
                anchor_ = cell;
                SelectionMoved(old);
            } else {
                MoveCurrent(cell.X, cell.Y, true, true);
            }
            state_ = gsSelecting;
            dragTimer_.start();
            if (options_.testFlag(goAlwaysShowEditor) && !options_.testFlag(goRowSelect))
                ShowEditor();
            else
                UpdateEdit();
        }
        // In an editing grid OnClick is raised on the press; without goEditing MouseUp raises it.
        // The two conditions exclude each other, so a click is not reported twice.
        if (OnClick)
            OnClick(this);
        return;
    }
    if (button == Qt::RightButton && fixedRows_ > 0 && y - client.top() < headerHeight_ &&
        ColCount() > fixedCols_) {
        if (CanHeaderMenu() && HeaderMenu()) {
            HeaderMenu()->popup(mapToGlobal(QPoint(x, y)));
            return;
        }
    }
    // Left presses have all returned by now, so OnMouseDown is raised for the other buttons.
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
    UpdateEdit();
}

void TCustomExGrid::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    scrolledByMouse_ = true;
    switch (state_) {
    case gsSelecting: {
        const TGridCoord cell = MouseCoord(x, y);
        if (cell.X >= fixedCols_ && cell.Y >= fixedRows_ && !(cell == anchor_) &&
            options_.testFlag(goRangeSelect)) {
            const TGridRect old = Selection();
            anchor_ = cell;
            if (options_.testFlag(goRowSelect))
                anchor_.X = ColCount() - 1;
            SelectionMoved(old);
        }
        break;
    }
    case gsColSizing:
        // During the drag just the position is recorded and repainted. The width is set once, in
        // MouseUp.
        sizingPos_ = x;
        update();
        break;
    case gsColMoving: case gsRowMoving: {
        const TGridCoord cell = MouseCoord(x, y);
        // The target changes only over a non-fixed column, so the last valid one is kept while the
        // pointer is outside.
        if (state_ == gsColMoving && cell.X >= fixedCols_)
            movePos_ = cell.X;
        if (state_ == gsRowMoving && cell.Y >= fixedRows_)
            movePos_ = cell.Y;
        update();
        break;
    }
    default:
        if (SizingColumnAt(x, y) >= 0)
            setCursor(Qt::SplitHCursor);
        else
            unsetCursor();
    }
}

void TCustomExGrid::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int)
{
    scrolledByMouse_ = true;
    const TGridState s = state_;
    // The state is reset before the work is done, so handlers and virtual methods called from here
    // find the grid idle. The switch uses the saved copy.
    state_ = gsNormal;
    update();
    switch (s) {
    case gsSelecting:
        dragTimer_.stop();
        if (OnClick && !options_.testFlag(goEditing))
            OnClick(this);
        break;
    case gsColSizing: {
        const int w = x - sizingOffset_;
        mouseSizing_ = true;
        // A width of 1 or less is ignored, so dragging a border too far left cannot hide the
        // column.
        if (w > 1)
            SetColWidths(sizingIndex_, w);
        mouseSizing_ = false;
        break;
    }
    case gsColMoving:
        dragTimer_.stop();
        // Dropping a column where it was picked up changes nothing.
        if (movePos_ != moveIndex_ && movePos_ >= 0)
            MoveColumn(moveIndex_, movePos_, true);
        break;
    case gsRowMoving:
        dragTimer_.stop();
        if (movePos_ != moveIndex_ && movePos_ >= 0) {
            MoveRow(moveIndex_, movePos_);
            AfterRowMoved(moveIndex_, movePos_);
        }
        break;
    default:
        break;
    }
    UpdateEdit();
}

// Asks for the pointer position itself, because no move events arrive while the pointer rests.
// This keeps a selection scrolling when it is held outside the cells.
void TCustomExGrid::TimerTick()
{
    const QPoint pos = mapFromGlobal(QCursor::pos());
    const QRect c = ClientRect();
    if (state_ == gsSelecting) {
        // The directions are combined as bits, so a pointer beyond a corner scrolls both ways at
        // once.
        unsigned dir = 0;
        if (pos.x() < c.left()) dir |= sdLeft;
        if (pos.x() > c.right()) dir |= sdRight;
        if (pos.y() < c.top()) dir |= sdUp;
        if (pos.y() > c.top() + RowAreaHeight()) dir |= sdDown;
        if (dir)
            TimedScroll(dir);
    } else if (state_ == gsColMoving || state_ == gsRowMoving) {
        MouseMove(Qt::NoModifier, pos.x(), pos.y());
    }
}

// Moves the anchor by one cell in the given directions, stopping at the edge of the non-fixed
// area, and scrolls to keep it in view.
void TCustomExGrid::TimedScroll(unsigned direction)
{
    TGridCoord a = anchor_;
    if (direction & sdLeft) a.X = qMax(fixedCols_, a.X - 1);
    if (direction & sdRight) a.X = qMin(ColCountV() - 1, a.X + 1);
    if (direction & sdUp) a.Y = qMax(fixedRows_, a.Y - 1);
    if (direction & sdDown) a.Y = qMin(rowCount_ - 1, a.Y + 1);
    if (a == anchor_)
        return;
    // The old selection has to be taken before the anchor changes, since SelectionMoved needs the
    // former rectangle.
    const TGridRect old = Selection();
    anchor_ = a;
    int left = topLeft_.X, top = topLeft_.Y;
    if (a.Y < top) top = a.Y;
    // With top row 1 and 10 visible rows, an anchor moving to row 11 makes row 2 the top row.
    if (a.Y >= top + VisibleRowCount()) ++top;
    if (a.X < left && a.X >= fixedCols_) left = a.X;
    if (a.X >= left + VisibleColCount()) ++left;
    ApplyTopLeft(left, top);
    SelectionMoved(old);
}

void TCustomExGrid::mousePressEvent(QMouseEvent* e)
{
    // Tested before MouseDown, which can itself open the editor, so the time is handed over only
    // when the editor was already open.
    if (editor_ && editor_->isVisible() && e->button() == Qt::LeftButton)
        editor_->SetClickTime(e->timestamp());
    MouseDown(e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y(), false);
}

void TCustomExGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends this event in place of the second press, so for the other buttons it is handled as
    // an ordinary press.
    MouseDown(e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y(),
              e->button() == Qt::LeftButton);
}

void TCustomExGrid::mouseMoveEvent(QMouseEvent* e)
{
    MouseMove(e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}

void TCustomExGrid::mouseReleaseEvent(QMouseEvent* e)
{
    MouseUp(e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
    // Raised after MouseUp, when a resize or move is already done and the state is back to normal.
    if (OnMouseUp)
        OnMouseUp(this, e->button(), e->modifiers(), e->position().toPoint().x(), e->position().toPoint().y());
}

// Moves the current cell by one row per event, whatever the size of the turn. The event is
// accepted even at the first or last row, so a surrounding scroll area does not start to scroll.
void TCustomExGrid::wheelEvent(QWheelEvent* e)
{
    const int dy = e->angleDelta().y();
    if (dy < 0 && cur_.Y < rowCount_ - 1)
        FocusCell(cur_.X, cur_.Y + 1, true);
    else if (dy > 0 && cur_.Y > fixedRows_)
        FocusCell(cur_.X, cur_.Y - 1, true);
    e->accept();
}
