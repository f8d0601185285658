/*
 * Turns mouse, keyboard and click events into a dropped menu or an OnClick call. The arrow button
 * acts on the press itself when it has a menu, and leaves the rest to the ordinary click. The
 * two-part button keeps its arrow as a separate sibling widget, so its event handlers must copy
 * each change of parent, place, size and visibility to it.
 */
#include "controls/print/MenuButton.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// Milliseconds since the first call, which starts the timer; the clock is not tied to the time of
// day.
qint64 TickCount()
{
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    return since.elapsed();
}
}  // namespace

TCustomMenuButton::TCustomMenuButton(QWidget* parent) : TXpButton(QStringLiteral("↓"), parent)
{
    resize(13, height());
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TCustomMenuButton::SetMenuFlag(bool value)
{
    menuFlag_ = value;
    update();
}

// OnBeforeDrop runs before the menu is looked at, so it may still set or replace it. OnDropDown
// can then fill the menu before it pops up.
void TCustomMenuButton::DropDown()
{
    if (OnBeforeDrop)
        OnBeforeDrop(this);
    if (!menu_)
        return;
    if (OnDropDown)
        OnDropDown(menu_);
    menu_->popup(mapToGlobal(QPoint(MenuOffset, height())));
}

void TCustomMenuButton::Click()
{
    if (menu_)
        DropDown();
    else if (OnClick)
        OnClick(this);
}

void TCustomMenuButton::mousePressEvent(QMouseEvent* e)
{
    TXpButton::mousePressEvent(e);
    // buttons() must equal the left button alone, so a press with another button held, or with a
    // modifier key, drops nothing.
    if (menu_ && e->buttons() == Qt::LeftButton && e->modifiers() == Qt::NoModifier) {
        DropDown();
        lastDrop_ = TickCount();
        // The press ends here, so the release that follows makes no click (and the popup takes
        // the mouse anyway); no click needs swallowing afterwards.
        setDown(false);
        Look().Pressed = false;
        Look().Hot = false;
        update();
    }
}

void TCustomMenuButton::keyPressEvent(QKeyEvent* e)
{
    // A held key repeats its press event; only the first one drops the menu.
    if (menu_ && e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        DropDown();
        e->accept();
        return;
    }
    TXpButton::keyPressEvent(e);
}

void TCustomMenuButton::keyReleaseEvent(QKeyEvent* e)
{
    // The press never reached the base class, so its release is kept from it too.
    if (menu_ && e->key() == Qt::Key_Space) {
        e->accept();
        return;
    }
    TXpButton::keyReleaseEvent(e);
}

TCustomMenuButtonEx::TCustomMenuButtonEx(QWidget* parent) : TXpBitBtn(parent)
{
    // A child widget would be clipped to the button's own rectangle, so the arrow is made in the
    // parent to stand beside it.
    arrow_ = new TCustomMenuButton(parent);
    resize(65, 24);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

// The arrow is a sibling in the parent, so it goes with the button explicitly.
TCustomMenuButtonEx::~TCustomMenuButtonEx() { delete arrow_; }

void TCustomMenuButtonEx::PlaceArrow()
{
    if (!arrow_)
        return;
    // A button at x 10 with width 65 puts the arrow at x 75. MenuOffset becomes -65, so the menu
    // opens at x 10, under the left edge of the main part.
    arrow_->setGeometry(x() + width(), y(), 13, height());
    arrow_->MenuOffset = -width();
}

bool TCustomMenuButtonEx::event(QEvent* e)
{
    const bool result = TXpBitBtn::event(e);
    // Null while the base class is being set up, and again if the parent freed the arrow first.
    if (!arrow_)
        return result;
    switch (e->type()) {
    case QEvent::ParentChange:
        // setParent hides a widget, so the arrow's visibility has to be set again after the move.
        arrow_->setParent(parentWidget());
        PlaceArrow();
        arrow_->setVisible(!isHidden());
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::HideToParent:
    case QEvent::ShowToParent:
        arrow_->setVisible(!isHidden());
        break;
    default:
        break;
    }
    return result;
}

void TCustomMenuButtonEx::moveEvent(QMoveEvent* e)
{
    TXpBitBtn::moveEvent(e);
    PlaceArrow();
}

void TCustomMenuButtonEx::resizeEvent(QResizeEvent* e)
{
    TXpBitBtn::resizeEvent(e);
    PlaceArrow();
}

TPopMenuButton::TPopMenuButton(QWidget* parent) : TXpBitBtn(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TPopMenuButton::Click()
{
    if (PopupMenu)
        PopupMenu->popup(mapToGlobal(QPoint(0, height())));
    else if (OnClick)
        OnClick(this);
}
