/*
 * Edits the current cell of a grid in a line edit laid over it, with a pick list, a calendar or a
 * button added according to the column's type. Move and UpdateLoc position the editor and fix its
 * kind, and UpdateContents loads the cell text. Typed changes go back through the grid's
 * UpdateText, while values chosen from a popup also post WM_EDITOR_COMMIT. KeyDown and KeyPress
 * keep a key, hand it to the grid or cancel it by clearing it. loading_ keeps text set by the
 * program from being written back.
 */
#include "controls/InplaceEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <cmath>
#include <QKeyEvent>
#include <QPainter>
#include <QTime>
#include <QToolButton>

#include "controls/CustomExGrid.h"
#include "controls/GridText.h"
#include "controls/MoneyStyle.h"
#include "controls/WindowMessages.h"

namespace {
constexpr int kMaxSearch = 32;
// In milliseconds; a longer pause starts a new search text.
constexpr qint64 kSearchPause = 2000;
constexpr int kMaxListRows = 6;

bool IsChecked(const QString& t)
{
    return t == QStringLiteral("True") || t == QStringLiteral("T") || t == QStringLiteral("1");
}
}  // namespace

// ---- drop-down list ------------------------------------------------------------------------

TPopupListbox::TPopupListbox(TInplaceEdit* owner)
    : QListWidget(nullptr), owner_(owner)
{
    // The list is a window without a parent, so the connection below has to delete it with its
    // owner. It takes no focus, so the keys stay with the editor.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setObjectName(QStringLiteral("PickList"));
    lastKey_.start();
    connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
}

void TPopupListbox::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Escape) {
        searchText_.clear();
        QListWidget::keyPressEvent(e);
        return;
    }
    if (!t.isEmpty() && t.at(0).unicode() >= 32) {
        // lastKeyOffset_ replaces the measured pause once and is then switched off with -1. Typing
        // "a" and "b" within two seconds searches for "ab"; after a longer pause, for "b" alone.
        const qint64 since = lastKeyOffset_ >= 0 ? lastKeyOffset_ : lastKey_.elapsed();
        lastKeyOffset_ = -1;
        if (since > kSearchPause)
            searchText_.clear();
        lastKey_.restart();
        if (searchText_.size() < kMaxSearch)
            searchText_ += t.at(0);
        for (int i = 0; i < count(); ++i)
            if (item(i)->text().startsWith(searchText_, Qt::CaseInsensitive)) {
                setCurrentRow(i);
                break;
            }
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        if (QListWidgetItem* it = itemAt(e->position().toPoint()))
            setCurrentItem(it);
        // Also runs when the release hits no item; the current item is then taken.
        owner_->CloseUp(true);
        return;
    }
    QListWidget::mouseReleaseEvent(e);
}

// ---- drop-down calendar --------------------------------------------------------------------

TPopupMonthCalendar::TPopupMonthCalendar(TInplaceEdit* owner)
    : QCalendarWidget(nullptr), owner_(owner)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("Calendar"));
    setGridVisible(true);
    // A click on a day closes with that day; navigation keeps the calendar open.
    connect(this, &QCalendarWidget::clicked, this, [this](QDate) { owner_->CloseUp(true); });
    connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
    // Key presses arrive at the inner widgets, so each of them is filtered for Enter and Escape.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    installEventFilter(this);
    // Unlike the list, the calendar can take the focus, so it has to notice by itself when the
    // focus goes elsewhere. The close is posted so that it runs after the focus change.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (isVisible() && now && now != this && !isAncestorOf(now))
            PostWindowMessage(this, WM_RELOAD_STATUS);
    });
}

bool TPopupMonthCalendar::event(QEvent* e)
{
    if (IsWindowMessage(e, WM_RELOAD_STATUS)) {
        // The calendar may have been closed between the post and its delivery.
        if (isVisible())
            owner_->CloseUp(false);
        return true;
    }
    return QCalendarWidget::event(e);
}

bool TPopupMonthCalendar::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            owner_->CloseUp(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            owner_->CloseUp(false);
            return true;
        }
    }
    return QCalendarWidget::eventFilter(watched, e);
}

// ---- the editor ----------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TCustomExGrid* grid) : TCustomExEdit(grid), grid_(grid)
{
    setObjectName(QStringLiteral("InplaceEdit"));
    setContextMenuPolicy(Qt::NoContextMenu);  // paste only through the filtered path
    SetBorderStyle(bsNone);
    setFrame(false);
    resize(110, 42);
    hide();
    // Typing passes to the grid with each change; text set while loading_ is true or the editor is
    // hidden does not.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!loading_ && isVisible())
            grid_->UpdateText();
    });
}

TGridCol* TInplaceEdit::CurrentColumn() const
{
    const int c = grid_->Col();
    return c >= 0 && c < grid_->ColCount() ? grid_->GridCols()->Items(c) : nullptr;
}

void TInplaceEdit::SyncModes()
{
    const TGridCol* col = CurrentColumn();
    const bool money = col && col->ControlType() == ctCurrency && grid_->CurrencyStyle()->DrawCurrency();
    Currency()->SetDrawCurrency(money);
    checkMode_ = col && col->ControlType() == ctCheck;
    // A check cell is read-only for typing, as its text changes through ToggleCheck. Without a
    // column the read-only state stays as it was.
    if (col)
        setReadOnly(col->ReadOnly() || col->EditReadOnly || checkMode_);
}

// Posted, not called, so the grid handles the commit after the key or click at hand is finished.
void TInplaceEdit::PostCommit() { PostWindowMessage(grid_, WM_EDITOR_COMMIT); }

void TInplaceEdit::InternalMove(const QRect& r, bool redraw)
{
    if (r.isEmpty()) {
        Hide();
        return;
    }
    // kind_ is fixed here and steers the button, the popups and the keys until the next move.
    // Popups are made on first use and kept.
    const TGridCol* col = CurrentColumn();
    kind_ = col ? col->ControlType() : ctDefault;
    if (kind_ == ctCombo) {
        if (!pickList_)
            pickList_ = new TPopupListbox(this);
        activeDropDown_ = pickList_;
    } else if (kind_ == ctDate) {
        if (!calendar_)
            calendar_ = new TPopupMonthCalendar(this);
        activeDropDown_ = calendar_;
    } else {
        activeDropDown_ = nullptr;
    }
    SyncModes();
    if (Currency()->DrawCurrency()) {
        const TMoneyStyle* ms = grid_->CurrencyStyle();
        Currency()->SetCurrencySymbol(ms->CurrencySymbol());
        Currency()->SetKiloBitColor(ms->KilobitColor());
        Currency()->SetSpliterColor(ms->CompartColor());
        Currency()->SetDecimalColor(ms->RadixColor());
        Currency()->SetDigits(ms->Digits());
        Currency()->SetBorderColor(grid_->Color());
    }
    redraw = redraw || !isVisible();
    setGeometry(r);
    show();
    raise();
    PrepareButton();
    if (redraw)
        update();
    // Takes over the focus just when the grid has it, so a move does not pull it from another
    // control.
    if (grid_->hasFocus())
        setFocus();
}

void TInplaceEdit::PrepareButton()
{
    if (kind_ == ctButton || kind_ == ctCombo || kind_ == ctDate) {
        const bool search = grid_->ButtonGlyphMode == bmSEARCH;
        Button()->SetGlyphName(kind_ == ctButton ? (search ? QStringLiteral("GRID_SEARCH")
                                                           : QStringLiteral("GRID_DETAIL"))
                                                 : QStringLiteral("GRID_DOWN"));
        Button()->Transparent = search;
        Button()->NumGlyphs = 1;
        Button()->SetVisible(true);
        PlaceButton(true);
        if (kind_ == ctButton) {
            if (grid_->OnButtonClick) {
                // The handler is copied, so a change to the grid's OnButtonClick takes effect at
                // the next move.
                auto handler = grid_->OnButtonClick;
                OnButtonClick = [handler](QObject* sender) { handler(sender); };
            }
        } else {
            if (kind_ == ctCombo) {
                const TGridCol* col = CurrentColumn();
                pickList_->setPalette(palette());
                pickList_->setFont(font());
                pickList_->clear();
                pickList_->addItems(col->ComboItems);
                // An empty list has no row height, so 16 stands in. With 10 items of that height
                // the list becomes 6 * 16 + 4 = 100 high.
                const int rowH = pickList_->sizeHintForRow(0) > 0 ? pickList_->sizeHintForRow(0) : 16;
                pickList_->resize(width(), qMin<int>(int(col->ComboItems.size()), kMaxListRows) * rowH + 4);
                SelectTextItem();
            }
            OnButtonClick = [this](QObject*) { DropDown(); };
        }
    } else {
        Button()->SetVisible(false);
        PlaceButton(false);
        OnButtonClick = nullptr;
    }
}

void TInplaceEdit::SelectTextItem()
{
    if (!pickList_)
        return;
    // Cleared first: a text that is not in the list must leave no current item, or CloseUp(true)
    // would take a wrong one.
    pickList_->setCurrentRow(-1);
    pickList_->clearSelection();
    if (text().isEmpty())
        return;
    for (int i = 0; i < pickList_->count(); ++i)
        if (pickList_->item(i)->text().compare(text(), Qt::CaseInsensitive) == 0) {
            pickList_->setCurrentRow(i);
            return;
        }
}

void TInplaceEdit::Move(const QRect& r) { InternalMove(r, true); }

void TInplaceEdit::UpdateLoc(const QRect& r) { InternalMove(r, false); }

void TInplaceEdit::Hide()
{
    Button()->SetVisible(false);
    if (isVisible()) {
        // CloseUp comes before the focus is read, since it may bring the focus back from the
        // calendar; hasFocus comes before hide, which drops it.
        CloseUp(false);
        const bool hadFocus = hasFocus();
        hide();
        if (hadFocus)
            grid_->setFocus();
    }
}

void TInplaceEdit::UpdateContents()
{
    loading_ = true;
    clear();
    ResetDigits();
    const int col = grid_->Col(), row = grid_->Row();
    const QString t = grid_->GetEditText(col, row);
    // A mask of only "c" places (text columns without a mask of their own) limits the length.
    const QString mask = grid_->GetEditMask(col, row);
    // The smaller of limit and mask length counts: limit 10 with six "c" places gives 6, but a
    // stored text of 8 raises it to 8. The limit must be set before setText, which cuts to the
    // maximum length.
    int limit = grid_->GetEditLimit();
    if (!mask.isEmpty() && mask.count(u'c') == mask.size())
        limit = limit > 0 ? qMin(limit, int(mask.size())) : int(mask.size());
    // A stored text longer than the limit stays whole; the limit only stops typing beyond it.
    if (limit > 0 && t.size() > limit)
        limit = int(t.size());
    setMaxLength(limit > 0 ? limit : 32767);
    setText(t);
    loadedText_ = t;
    loading_ = false;
}

void TInplaceEdit::SetTextSilently(const QString& t)
{
    loading_ = true;
    setText(t);
    loading_ = false;
}

void TInplaceEdit::RestoreLoadedText()
{
    // Not silent: while the editor is visible, the grid is told of the old text as well.
    if (text() != loadedText_)
        setText(loadedText_);
}

void TInplaceEdit::Deselect()
{
    deselect();
    setCursorPosition(int(text().size()));
}

void TInplaceEdit::SetFocus()
{
    if (isVisible())
        setFocus();
}

void TInplaceEdit::TypeChar(QChar ch)
{
    // The event carries the character without a key code, so it takes the same way through the
    // filters as a typed one.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(this, &press);
}

void TInplaceEdit::DropDown()
{
    if (!hasFocus())
        setFocus();
    if (kind_ == ctCombo && pickList_) {
        SelectTextItem();
        pickList_->resize(width(), pickList_->height());
    }
    if ((kind_ == ctCombo || kind_ == ctDate) && activeDropDown_) {
        if (kind_ == ctDate) {
            QDateTime dt;
            // An unreadable text leaves the calendar on its last selected date.
            if (ReadDateTimeText(text(), dt))
                calendar_->setSelectedDate(dt.date());
            activeDropDown_->adjustSize();
        }
        // The popups are windows of their own, so the position must be global.
        activeDropDown_->move(mapToGlobal(QPoint(0, height())));
        activeDropDown_->show();
        activeDropDown_->raise();
    }
}

// Does nothing when no popup is visible, so callers need not check. With accept, the chosen value
// replaces the text and a commit is posted; without it the text stays.
void TInplaceEdit::CloseUp(bool accept)
{
    if (kind_ == ctCombo && pickList_ && pickList_->isVisible()) {
        if (accept && pickList_->currentItem()) {
            const QString chosen = pickList_->currentItem()->text();
            if (!chosen.isEmpty()) {
                setText(chosen);
                PostCommit();
            }
        }
        pickList_->setCurrentRow(-1);
        pickList_->hide();
    } else if (kind_ == ctDate && calendar_ && calendar_->isVisible()) {
        if (accept) {
            const QDate d = calendar_->selectedDate();
            const TGridCol* col = CurrentColumn();
            const TDataTypePro kind = col ? col->DataTypePro() : dpDate;
            QString t;
            // The column's kind picks the form: "2024-05" for a month, or the day with the current
            // time of day for a date-time, since the calendar offers no time.
            if (kind == dpDateMonth)
                t = d.toString(QStringLiteral("yyyy-MM"));
            else if (kind == dpDateTime)
                t = d.toString(QStringLiteral("yyyy-MM-dd")) + u' ' +
                    QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
            else
                t = d.toString(QStringLiteral("yyyy-MM-dd"));
            if (!t.isEmpty()) {
                setText(t);
                PostCommit();
            }
        }
        // Read before hide, which would move the focus away.
        const bool hadFocus = calendar_->hasFocus() || calendar_->isAncestorOf(QApplication::focusWidget());
        calendar_->hide();
        if (hadFocus)
            setFocus();
    }
}

void TInplaceEdit::ToggleCheck()
{
    const TGridCol* col = CurrentColumn();
    const QString cv = col ? col->CheckValue : QStringLiteral("1");
    // CheckValue "True" pairs with "False", "T" with "F", and anything else gives "1" and "0". A
    // text other than the on value, an empty one included, turns on.
    QString on = QStringLiteral("1"), off = QStringLiteral("0");
    if (cv == QStringLiteral("True")) {
        on = QStringLiteral("True");
        off = QStringLiteral("False");
    } else if (cv == QStringLiteral("T")) {
        on = QStringLiteral("T");
        off = QStringLiteral("F");
    }
    SetTextSilently(text() == on ? off : on);
    grid_->SetEditText(grid_->Col(), grid_->Row(), text());
    update();
}

// Clearing key means the key is used up; what stays set goes on to the grid's handler and the base
// class.
void TInplaceEdit::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (kind_ == ctCheck && key == Qt::Key_Space) {
        ToggleCheck();
        key = 0;
        return;
    }
    if (kind_ == ctCombo && activeDropDown_ == pickList_ && pickList_) {
        const bool open = pickList_->isVisible();
        // Enter and Escape are not cleared here: after the popup closes they go on to the grid in
        // the switch below, with the chosen text already set.
        if (open && (key == Qt::Key_Return || key == Qt::Key_Enter))
            CloseUp(true);
        else if (open && key == Qt::Key_Escape)
            CloseUp(false);
        else if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // A closed list is first lined up with the text, then each step writes and commits its
            // item; an open one just moves the highlight.
            if (!open)
                SelectTextItem();
            const int cur = pickList_->currentRow();
            const int n = pickList_->count();
            if (n > 0) {
                // Down wraps from the last item to the first; Up stops at the first.
                if (cur < 0)
                    pickList_->setCurrentRow(0);
                else if (key == Qt::Key_Up && cur > 0)
                    pickList_->setCurrentRow(cur - 1);
                else if (key == Qt::Key_Down)
                    pickList_->setCurrentRow(cur < n - 1 ? cur + 1 : 0);
                if (!open && pickList_->currentItem()) {
                    setText(pickList_->currentItem()->text());
                    PostCommit();
                }
            }
            key = 0;
            return;
        }
    }
    if (kind_ == ctDate && activeDropDown_ == calendar_ && calendar_ && calendar_->isVisible()) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            CloseUp(true);
        else if (key == Qt::Key_Escape)
            CloseUp(false);
    }
    const bool always = grid_->Options().testFlag(goAlwaysShowEditor);
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const int len = int(text().size());
    const bool allSelected = selectedText().size() == len && selectionStart() == 0;
    // The grid gets a copy, so whatever it does to the key, the editor treats it as used up.
    auto toGrid = [&] {
        int k = key;
        grid_->KeyDown(k, shift);
        key = 0;
    };
    switch (key) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape: case Qt::Key_F3:
        toGrid();
        return;
    case Qt::Key_Insert:
        if (shift == Qt::NoModifier)
            toGrid();
        else if (shift == Qt::ShiftModifier && !grid_->CanEditModify())
            key = 0;
        return;
    case Qt::Key_Left: case Qt::Key_Home:
        // With an editor that is always shown, these keys leave the cell when the cursor stands at
        // the start or the whole text is selected; with Ctrl they leave at once. Otherwise they
        // move the cursor.
        if (always && (ctrl || (cursorPosition() == 0 && (!hasSelectedText() || allSelected)) ||
                       (hasSelectedText() && selectionStart() == 0 && allSelected)))
            toGrid();
        break;
    case Qt::Key_Right: case Qt::Key_End:
        if (always && (ctrl || (cursorPosition() == len && (!hasSelectedText() || allSelected))))
            toGrid();
        break;
    case Qt::Key_F2:
        if ((kind_ == ctButton || kind_ == ctCombo || kind_ == ctDate) && Button()->Visible()) {
            ButtonClick();
            key = 0;
        }
        return;
    case Qt::Key_Tab: case Qt::Key_Backtab:
        if (!shift.testFlag(Qt::AltModifier))
            toGrid();
        return;
    case Qt::Key_Delete:
        if (!grid_->CanEditModify())
            key = 0;
        break;
    default:
        break;
    }
    if (key == 0)
        return;
    // The grid's own handler also sees the keys the editor keeps, and can cancel them by clearing
    // key.
    if (grid_->OnKeyDown)
        grid_->OnKeyDown(grid_, key, shift);
    if (key != 0)
        TCustomExEdit::KeyDown(key, shift);
    if (Currency()->DrawCurrency())
        PostCommit();
}

void TInplaceEdit::KeyPress(QChar& key)
{
    grid_->KeyPress(key);
    if (key.isNull())
        return;
    const ushort c = key.unicode();
    if (c >= 32 && !grid_->CanEditAcceptKey(key)) {
        key = QChar(0);
        return;
    }
    // KeyDown has already given Tab and Escape to the grid, so they must not end up as text.
    if (c == 9 || c == 27) {
        key = QChar(0);
        return;
    }
    // Enter switches between selecting the whole text and placing the cursor at its end.
    if (c == 13) {
        if (selectedText().size() == text().size() && hasSelectedText())
            Deselect();
        else
            selectAll();
        key = QChar(0);
        return;
    }
    // Backspace, Ctrl+V, Ctrl+X and printable characters change the text, so the cell must allow
    // it; Ctrl+C, code 3, passes.
    if ((c == 8 || c == 22 || c == 24 || c >= 32) && !grid_->CanEditModify()) {
        key = QChar(0);
        return;
    }
    TCustomExEdit::KeyPress(key);
    if (Currency()->DrawCurrency())
        PostCommit();
}

// With goTabs the editor wants Tab itself (it hands it to the grid) instead of moving the focus.
bool TInplaceEdit::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress && grid_->Options().testFlag(goTabs)) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            keyPressEvent(ke);
            return true;
        }
    }
    return TCustomExEdit::event(e);
}

// Every key is handled here or handed to the grid explicitly; none may travel on to the grid as
// an unhandled event, which would type it a second time.
void TInplaceEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste)) {
        PasteFiltered();
        e->accept();
        return;
    }
    if ((e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Delete)) && !grid_->CanEditModify()) {
        e->accept();
        return;
    }
    TCustomExEdit::keyPressEvent(e);
    e->accept();
}

// A paste goes through the same rules as typing: only the first line up to the first tab (one
// cell's worth), each character passed by the column's filter, and nothing into a read-only cell.
void TInplaceEdit::PasteFiltered()
{
    if (isReadOnly() || !grid_->CanEditModify())
        return;
    QString text = QApplication::clipboard()->text();
    const int cut = int(text.indexOf(QRegularExpression(QStringLiteral("[\t\r\n]"))));
    if (cut >= 0)
        text.truncate(cut);
    if (Currency()->DrawCurrency()) {
        double v = 0;
        // An amount is replaced as a whole. "1,234.50" is not read because of the comma and leaves
        // the cell as it was.
        if (ReadFloatText(text, v) && std::fabs(v) < 99999999999999.0) {
            setText(FormatFixed(MoneyRound4(v), Currency()->Digits()));
            PostCommit();
        }
        return;
    }
    QString accepted;
    for (QChar ch : text) {
        if (ch.unicode() < 32)
            continue;
        // KeyPress gets the loop's own copy and nulls it to refuse the character.
        grid_->KeyPress(ch);
        if (!ch.isNull())
            accepted += ch;
    }
    insert(accepted);
}

void TInplaceEdit::keyReleaseEvent(QKeyEvent* e)
{
    int key = e->key();
    grid_->KeyUp(key, e->modifiers());
}

void TInplaceEdit::paintEvent(QPaintEvent* e)
{
    if (checkMode_) {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        const TGridCol* col = CurrentColumn();
        TCustomExGrid::DrawCheckBox(p, rect(), IsChecked(text()) ? Qt::Checked : Qt::Unchecked,
                                    !(col && col->ReadOnly()));
        return;
    }
    TCustomExEdit::paintEvent(e);
}

void TInplaceEdit::mousePressEvent(QMouseEvent* e)
{
    if (checkMode_) {
        ToggleCheck();
        return;
    }
    // A press that follows clickTime_ within the double-click interval counts as the second half
    // of a double click and goes to the grid. The time is cleared so that it is used once.
    if (e->button() == Qt::LeftButton && !Currency()->DrawCurrency() && clickTime_ != 0 &&
        e->timestamp() - clickTime_ < quint64(QApplication::doubleClickInterval())) {
        clickTime_ = 0;
        grid_->DblClick();
        return;
    }
    clickTime_ = 0;
    TCustomExEdit::mousePressEvent(e);
}

void TInplaceEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends the second press of a quick pair as a double click, so it must toggle too.
    if (checkMode_) {
        ToggleCheck();
        return;
    }
    if (Currency()->DrawCurrency()) {
        TCustomExEdit::mouseDoubleClickEvent(e);
        return;
    }
    grid_->DblClick();
}

void TInplaceEdit::focusInEvent(QFocusEvent* e)
{
    SyncModes();
    SetFocusColor(FocusColor());
    if (checkMode_) {
        setCursor(Qt::ArrowCursor);
        QWidget::focusInEvent(e);
        update();
        return;
    }
    TCustomExEdit::focusInEvent(e);
}

void TInplaceEdit::focusOutEvent(QFocusEvent* e)
{
    TCustomExEdit::focusOutEvent(e);
    unsetCursor();
    // The calendar is left out here because it can take the focus itself and has its own watch on
    // it.
    if (activeDropDown_ && activeDropDown_ == pickList_ && pickList_->isVisible()) {
        QWidget* now = QApplication::focusWidget();
        if (now != pickList_)
            CloseUp(false);
    }
}
