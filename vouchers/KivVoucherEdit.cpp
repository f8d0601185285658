/*
 * Gives an amount its display, keys and mouse handling, while the digits, sign and cursor position
 * live in digits_. Key presses enter through event(), where ChildKey takes Left and Right and
 * offers the navigation keys to the owner; the rest reach TypeKey, which edits. The CanChange hook
 * passes a proposed value on to OnChange. The blink timer runs between gaining and losing focus
 * and toggles just the underline.
 */
#include "vouchers/KivVoucherEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>


namespace {
int Round(double v) { return int(std::lround(v)); }
}  // namespace

TKivVoucherEdit::TKivVoucherEdit(QWidget* parent)
    : TMoneyBoxes(parent, QPalette().color(QPalette::Base)), cursorColor_(Qt::black)
{
    setFocusPolicy(Qt::StrongFocus);
    resize(110, 42);
    digits_.CanChange = [this](double v) {
        // Starting from true means that a change is allowed when no handler is set or the handler
        // leaves the flag alone.
        bool can = true;
        if (OnChange)
            OnChange(this, v, can);
        return can;
    };
    blink_.setInterval(int(flashTime_));
    connect(&blink_, &QTimer::timeout, this, &TKivVoucherEdit::BlinkCursor);
}

void TKivVoucherEdit::SetValue(double value)
{
    if (digits_.SetValue(value))
        update();
}

void TKivVoucherEdit::SetCaption(const QString& text)
{
    if (digits_.SetCaption(text))
        update();
}

void TKivVoucherEdit::SetRedWord(bool on)
{
    if (digits_.SetNegative(on))
        update();
}

// The type is a parameter so that colours come by const reference and the rest by value, matching
// the declarations. An equal value returns early and causes no repaint.
#define KIV_SETTER(Name, member, Type) \
    void TKivVoucherEdit::Set##Name(Type v) \
    {                                       \
        if (member == v)                    \
            return;                         \
        member = v;                         \
        update();                           \
    }
KIV_SETTER(NeedDrawZero, needDrawZero_, bool)
KIV_SETTER(ReadOnly, readOnly_, bool)
KIV_SETTER(CursorColor, cursorColor_, const QColor&)
KIV_SETTER(CursorHeight, cursorHeight_, int)
#undef KIV_SETTER

void TKivVoucherEdit::SetFlashTime(unsigned ms)
{
    flashTime_ = ms;
    // A running timer takes up the new interval at once, so this also works while the cell has the
    // focus.
    blink_.setInterval(int(ms));
}

QRect TKivVoucherEdit::CursorRect() const
{
    const QFontMetrics fm(font());
    const double box = BoxWidth();
    // Boxes count from the right. With a width of 120 and boxes of 10, position 1 gives left 110
    // and right 119, and the underline covers x 112 to 118. A cursor height below 1 still gives
    // one row.
    const int left = Round(width() - CursorPos() * box);
    const int right = Round(left + box) - 1;
    const int top = Round((height() + fm.height()) / 2.0 + 2);
    return QRect(QPoint(left + 2, top), QPoint(right - 1, top + qMax(1, cursorHeight_) - 1));
}

void TKivVoucherEdit::BlinkCursor()
{
    cursorDrawn_ = !cursorDrawn_;
    update(CursorRect());
}

bool TKivVoucherEdit::event(QEvent* e)
{
    // Tab and Backtab have to be caught here, because QWidget::event() uses them to move the focus
    // before keyPressEvent() would see them.
    if (e->type() == QEvent::KeyPress && ChildKey(static_cast<QKeyEvent*>(e)))
        return true;
    return QWidget::event(e);
}

bool TKivVoucherEdit::ChildKey(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Left:
        digits_.Left();
        update();
        return true;
    case Qt::Key_Right:
        digits_.Right();
        update();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (OnControlKeyDown) {
            TChildKeyMessage m{e->key(), this, 0};
            OnControlKeyDown(m);
            // A key left with Result 0 carries on through QWidget::event(), so an unclaimed Tab
            // still moves the focus.
            return m.Result != 0;
        }
        return false;
    default:
        return false;
    }
}

void TKivVoucherEdit::keyPressEvent(QKeyEvent* e)
{
    // The base handler ignores the event, which lets it travel up to the parent; keys that TypeKey
    // takes end here.
    if (!TypeKey(e))
        QWidget::keyPressEvent(e);
}

bool TKivVoucherEdit::TypeKey(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Home:
        digits_.Home();
        break;
    case Qt::Key_End:
        digits_.End();
        break;
    case Qt::Key_Backspace:
        // A read-only cell still consumes the key, so it does not reach the window.
        if (!readOnly_)
            digits_.Backspace();
        break;
    case Qt::Key_Delete:
        if (!readOnly_)
            digits_.Delete();
        break;
    case Qt::Key_Space:
        if (!readOnly_ && OnSpaceKey)
            OnSpaceKey(this);
        break;
    default: {
        const QString text = e->text();
        if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;  // shortcuts and keys without a character go on to the window
        // Every character is the cell's: digits, "." and "-" edit, "=" balances, the rest is
        // swallowed, so a letter never reaches the amount.
        if (!readOnly_) {
            // One event can carry several characters, so each is handled in turn, including a
            // blank or "=" among them.
            for (const QChar ch : text) {
                if (ch == u'.')
                    digits_.TypePoint();
                else if (ch == u'-')
                    digits_.TypeMinus();
                else if (ch == u'=') {
                    if (OnEqualKey)
                        OnEqualKey(this);
                } else if (ch == u' ') {
                    if (OnSpaceKey)
                        OnSpaceKey(this);
                } else
                    digits_.TypeDigit(ch);
            }
        }
    }
    }
    update();
    return true;
}

void TKivVoucherEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    DrawBoxes(p);
    // A zero stays blank until the cell gains the focus, unless NeedDrawZero is on.
    if (Value() != 0 || needDrawZero_ || hasFocus()) {
        const QFontMetrics fm(font());
        const int w0 = fm.horizontalAdvance(u'0');
        const int y = (r.top() + r.bottom() + 1 - fm.height()) / 2;
        const double box = BoxWidth();
        p.setPen(RedWord() ? QColor(Qt::red) : QColor(Qt::black));
        const QString& d = digits_.Digits();
        const int n = int(d.size());
        // k counts boxes from the right, as CursorPos does: for "1234", k = 1 draws the 4 in the
        // last box and k = 4 draws the 1.
        for (int k = 1; k <= n; ++k) {
            const int x = Round(r.right() + 1 - k * box + (box - w0) / 2.0);
            p.drawText(QRect(x, y, w0 + 2, fm.height()), Qt::AlignLeft | Qt::AlignTop, QString(d[n - k]));
        }
    }
    if (cursorDrawn_ && hasFocus())
        p.fillRect(CursorRect(), cursorColor_);
}

void TKivVoucherEdit::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    // Turns x into a box number counted from the right: with twelve boxes in 120 pixels, x = 35
    // falls in the fourth from the left, which is box 9.
    const int box = TMoneyDigits::kBoxes - int(e->position().x() * TMoneyDigits::kBoxes / width());
    if (digits_.ClickBox(box))
        update();
}

void TKivVoucherEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // Dragging out of the cell before letting go cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
        OnClick(this);
}

void TKivVoucherEdit::focusInEvent(QFocusEvent*)
{
    blink_.start();
    digits_.ResetCursor();
    // Shows the underline at once instead of after the first timer interval.
    cursorDrawn_ = true;
    update();
}

void TKivVoucherEdit::focusOutEvent(QFocusEvent*)
{
    blink_.stop();
    cursorDrawn_ = false;
    // The whole cell is repainted, not just the underline, because a zero may have to disappear
    // with the focus.
    update();
}
