/*
 * Joins a line edit and a tool button into one cell editor and reports their events through
 * callbacks the owner assigns. The edit box's events pass through eventFilter first: EditKey lets
 * handlers consume or replace a key, while mouse and focus events are reported and, double clicks
 * apart, still reach the box. Text, icon and read-only state live in the child widgets.
 * LayoutParts leaves a strip free at the bottom, which paintEvent fills with the line.
 */
#include "vouchers/KivBtnEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>
#include <QValidator>

#include "controls/Colors.h"

namespace {
// A summary or account code is one line of text: tabs and line breaks that arrive with pasted or
// dropped text become single blanks.
class TSingleLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        static const QRegularExpression breaks(QStringLiteral("[\\t\\r\\n\\x{2028}\\x{2029}]+"));
        if (input.contains(breaks)) {
            const int before = int(input.size());
            input.replace(breaks, QStringLiteral(" "));
            // The cursor moves back by the number of characters lost: "a\r\nb" with the cursor at
            // 4 becomes "a b" with the cursor at 3. The bounds keep it inside the shortened text.
            pos = qBound(0, pos - (before - int(input.size())), int(input.size()));
        }
        // Input is rewritten but not refused.
        return Acceptable;
    }
};
}  // namespace

TKivBtnEdit::TKivBtnEdit(QWidget* parent)
    : QWidget(parent), button_(new QToolButton(this)), edit_(new QLineEdit(this)), bottomLineColor_(BgrColor(0x808080))
{
    button_->setAutoRaise(true);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    button_->resize(15, 16);
    edit_->setFrame(false);
    edit_->setGeometry(0, 0, 144, 18);
    edit_->setValidator(new TSingleLineValidator(edit_));
    // The edit-side callbacks depend on this filter; without it the box would handle its events
    // unreported.
    edit_->installEventFilter(this);
    edit_->lower();
    button_->raise();
    setFocusProxy(edit_);
    connect(button_, &QToolButton::clicked, this, [this] {
        // The callback is tested at click time, so the owner may assign it at any point after
        // construction.
        if (OnButtonClick)
            OnButtonClick(this);
    });
    connect(this, &QObject::objectNameChanged, this,
            [this](const QString& name) { edit_->setObjectName(name + QStringLiteral("Edit")); });
    resize(160, 19);
}

QString TKivBtnEdit::Text() const { return edit_->text(); }
void TKivBtnEdit::SetText(const QString& text) { edit_->setText(text); }
QString TKivBtnEdit::BtnCaption() const { return button_->text(); }
void TKivBtnEdit::SetBtnCaption(const QString& caption) { button_->setText(caption); }
QIcon TKivBtnEdit::Glyph() const { return button_->icon(); }
void TKivBtnEdit::SetGlyph(const QIcon& glyph) { button_->setIcon(glyph); }
bool TKivBtnEdit::ButtonEnabled() const { return button_->isEnabled(); }
void TKivBtnEdit::SetButtonEnabled(bool on) { button_->setEnabled(on); }
bool TKivBtnEdit::ReadOnly() const { return edit_->isReadOnly(); }
void TKivBtnEdit::SetReadOnly(bool on) { edit_->setReadOnly(on); }
void TKivBtnEdit::SetFocus() { edit_->setFocus(Qt::OtherFocusReason); }

void TKivBtnEdit::SetBKColor(const QColor& c)
{
    bkColor_ = c;
    // The colour is needed twice: as the edit box's Base, and in paintEvent for the area the
    // children leave uncovered.
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, c);
    edit_->setPalette(pal);
    update();
}

void TKivBtnEdit::SetBottomLineColor(const QColor& c)
{
    bottomLineColor_ = c;
    update();
}

void TKivBtnEdit::resizeEvent(QResizeEvent*) { LayoutParts(); }

void TKivBtnEdit::LayoutParts()
{
    // At 160 by 19 the edit box becomes 143 by 17 and the button 16 by 16 at x 144. A one-pixel
    // gap stays between them, and qMax keeps the sizes from going negative in a very small cell.
    const int editWidth = width() - 17;
    const int editHeight = height() - 2;
    edit_->setGeometry(0, 0, qMax(0, editWidth), qMax(0, editHeight));
    button_->setGeometry(editWidth + 1, 0, 16, qMax(0, editHeight - 1));
}

void TKivBtnEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), bkColor_);
    // As the edit box is two pixels lower than the widget, the line begins on the widget's last
    // row.
    p.fillRect(QRect(0, edit_->height() + 1, width(), 2), bottomLineColor_);
}

// Offers a key to the handlers in a fixed order and returns true as soon as one consumes it, which
// stops the event before the edit box. The later handlers then do not see that key.
bool TKivBtnEdit::EditKey(QKeyEvent* e)
{
    if (OnCtrlKeyDown) {
        TChildKeyMessage m{e->key(), edit_, 0};
        OnCtrlKeyDown(m);
        if (m.Result != 0)
            return true;
    }
    if (OnEditKeyDown) {
        // The handler works on a copy: setting it to 0 consumes the key, and any other new value
        // has no effect.
        int key = e->key();
        OnEditKeyDown(edit_, key, e->modifiers());
        if (key == 0)
            return true;
    }
    // Keys without text, such as the arrows, skip this step.
    if (OnKeyPress && !e->text().isEmpty()) {
        QChar ch = e->text().at(0);
        OnKeyPress(edit_, ch);
        if (ch.isNull())
            return true;
        if (ch != e->text().at(0)) {  // the handler put another character in its place
            // insert() replaces a selection as typing would; returning true then keeps the
            // original character out.
            edit_->insert(QString(ch));
            return true;
        }
    }
    return false;
}

bool TKivBtnEdit::EditKeyUp(QKeyEvent* e)
{
    if (!OnKeyUp)
        return false;
    int key = e->key();
    OnKeyUp(edit_, key, e->modifiers());
    return key == 0;
}

// The event must be a mouse event, since it is cast unchecked. Its position is relative to the
// edit box although the sender is this widget; the two agree because the box sits at the origin.
void TKivBtnEdit::EditMouse(const TMouseEvent& event, QEvent* e)
{
    if (!event)
        return;
    auto* m = static_cast<QMouseEvent*>(e);
    event(this, m->button(), m->modifiers(), int(m->position().x()), int(m->position().y()));
}

void TKivBtnEdit::SetAutoSize(bool on)
{
    autoSize_ = on;
    // The added 2 makes up for what LayoutParts subtracts, so the box gets exactly its hinted
    // height. This happens on the call alone, so a later font change needs another one.
    if (on)
        resize(width(), edit_->sizeHint().height() + 2);
}

bool TKivBtnEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != edit_)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::KeyPress:
        return EditKey(static_cast<QKeyEvent*>(e));
    case QEvent::KeyRelease:
        return EditKeyUp(static_cast<QKeyEvent*>(e));
    case QEvent::MouseButtonPress:
        EditMouse(OnMouseDown, e);
        break;
    case QEvent::MouseMove:
        EditMouse(OnMouseMove, e);
        break;
    case QEvent::MouseButtonDblClick:
        if (OnDblClick)
            OnDblClick(edit_);
        // A double click also acts as the button. Returning true keeps the edit box from selecting
        // the word under the mouse.
        if (OnButtonClick)
            OnButtonClick(edit_);
        return true;
    case QEvent::MouseButtonRelease:
        EditMouse(OnMouseUp, e);
        if (OnClick)
            OnClick(this);
        break;
    case QEvent::FocusIn:
        if (OnEnter)
            OnEnter(this);
        break;
    case QEvent::FocusOut: {
        // Another window taking the focus (a message, a dialog) is no exit from the editor.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // A popup, such as the box's own context menu, does not count as leaving either, while Tab
        // or a click on another control does.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && OnExit)
            OnExit(this);
        break;
    }
    default:
        break;
    }
    return false;
}
