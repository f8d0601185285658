/*
 * Keeps one tab for each MDI sub-window of a suitable border style and ties the active window to
 * the current tab in both directions. Children and the tabs share their indexes, so both must be
 * changed together. Updating marks tab changes made by the code itself, which Change then ignores;
 * Synchronising is lowered while activations must not move the current tab. Nothing is followed
 * until Loaded has hooked the area. New windows and captions are picked up from zero timers, after
 * the current event.
 */
#include "shell/MDITabs.h"

#include <QChildEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>

namespace {

// The BorderStyle property of the hosted widget decides; without it, a frameless sub-window counts
// as bsToolWindow, which gets a tab that a double click does not close, and others as bsSizeable.
QString BorderStyleOf(const QMdiSubWindow* child)
{
    const QWidget* widget = child->widget();
    const QVariant style = widget ? widget->property("BorderStyle") : QVariant();
    if (style.isValid())
        return style.toString();
    return child->windowFlags().testFlag(Qt::FramelessWindowHint) ? QStringLiteral("bsToolWindow")
                                                                  : QStringLiteral("bsSizeable");
}

}  // namespace

bool ChildHasTab(const QMdiSubWindow* child)
{
    const QString style = BorderStyleOf(child);
    return style == "bsSingle" || style == "bsSizeable" || style == "bsToolWindow";
}

bool ChildClosableByTab(const QMdiSubWindow* child)
{
    const QString style = BorderStyleOf(child);
    return style == "bsSingle" || style == "bsSizeable";
}

TMDITabs::TMDITabs(QWidget* owner, QMdiArea* clientWindow) : QTabBar(owner), ClientWindow(clientWindow)
{
    // Loaded and the handlers use ClientWindow without testing it, so a null area has to be
    // refused here.
    if (!clientWindow)
        throw EComponentError("FormStyle 必须为 fsMDIForm");
    setObjectName("tabModule");
    setFixedHeight(22);
    setShape(QTabBar::RoundedNorth);
    setExpanding(false);
    setDrawBase(true);
    connect(this, &QTabBar::currentChanged, this, &TMDITabs::Change);
}

TMDITabs::~TMDITabs()
{
    // The area may be going away too; only a viewport that still exists is given back.
    if (Hooked && Viewport)
        Viewport->removeEventFilter(this);
}

void TMDITabs::Loaded()
{
    // A second call would connect the activation signal twice.
    if (Hooked)
        return;
    Hooked = true;
    Viewport = ClientWindow->viewport();
    Viewport->installEventFilter(this);
    connect(ClientWindow, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
        if (Synchronising)
            SelectActiveChild();
    });
    // Windows opened before the hook raised no event here, so they are taken over now, oldest
    // first.
    for (QMdiSubWindow* child : ClientWindow->subWindowList(QMdiArea::CreationOrder))
        ChildCreated(child);
}

// An index out of range, such as the -1 of an empty bar or a click beside the tabs, gives null.
QMdiSubWindow* TMDITabs::TabChild(int index) const { return Children.value(index); }

int TMDITabs::TabOf(const QObject* child) const
{
    for (int i = 0; i < Children.size(); ++i)
        if (Children.at(i) == child)
            return i;
    return -1;
}

bool TMDITabs::eventFilter(QObject* watched, QEvent* event)
{
    // A sub-window is announced while it is still being built, so the area's list is read once
    // the current event has finished.
    if (watched == Viewport && event->type() == QEvent::ChildAdded && !ScanPending) {
        // Several windows added during one event share a single scan; ChildCreated skips those
        // that already have a tab.
        ScanPending = true;
        QTimer::singleShot(0, this, [this] {
            ScanPending = false;
            for (QMdiSubWindow* child : ClientWindow->subWindowList(QMdiArea::CreationOrder))
                ChildCreated(child);
        });
    }
    return QTabBar::eventFilter(watched, event);
}

void TMDITabs::ChildCreated(QMdiSubWindow* child)
{
    if (!ChildHasTab(child) || TabOf(child) >= 0)
        return;
    // Adding the first tab makes it current and emits currentChanged; without the flag, Change
    // would activate that window.
    Updating = true;
    Synchronising = false;
    Children.append(child);
    addTab(QStringLiteral("..."));
    connect(child, &QObject::destroyed, this, &TMDITabs::ChildDestroyed);
    connect(child, &QWidget::windowTitleChanged, this, &TMDITabs::ScheduleRefresh);
    Updating = false;
    Synchronising = true;
    SelectActiveChild();
    ScheduleRefresh();
}

// Runs while the sub-window's base QObject is being destroyed, so child serves only as an address
// to look up and must not be cast or used as a window.
void TMDITabs::ChildDestroyed(QObject* child)
{
    const int index = TabOf(child);
    if (index < 0)
        return;
    Updating = true;
    // With A, B and C open, destroying B removes index 1 from both lists, and C moves from 2 to 1
    // in each.
    Children.removeAt(index);
    removeTab(index);
    Updating = false;
    SelectActiveChild();
}

void TMDITabs::SelectActiveChild()
{
    const int index = TabOf(ClientWindow->activeSubWindow());
    // No active window, or an active one without a tab, leaves the current tab as it is.
    if (index < 0)
        return;
    Updating = true;
    setCurrentIndex(index);
    Updating = false;
}

// The frame refreshes its window menu whenever children come and go; the tabs take the
// captions at that moment.
void TMDITabs::ScheduleRefresh()
{
    if (RefreshPending)
        return;
    RefreshPending = true;
    // Further requests before the timer fires are covered by this one refresh, which also replaces
    // the "..." of new tabs.
    QTimer::singleShot(0, this, [this] {
        RefreshPending = false;
        RefreshTabTexts();
    });
}

void TMDITabs::RefreshTabTexts()
{
    for (int i = 0; i < Children.size(); ++i) {
        const QWidget* widget = Children.at(i)->widget();
        setTabText(i, widget ? widget->windowTitle() : Children.at(i)->windowTitle());
    }
}

void TMDITabs::Change(int index)
{
    if (Updating)
        return;
    // Restoring and activating a window emit subWindowActivated; with the flag down, that signal
    // cannot move the current tab halfway through.
    Synchronising = false;
    if (QMdiSubWindow* child = TabChild(index)) {
        if (child->isMinimized())
            child->showNormal();
        ClientWindow->setActiveSubWindow(child);
        child->raise();
    }
    Synchronising = true;
}

void TMDITabs::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        QMdiSubWindow* child = TabChild(tabAt(event->position().toPoint()));
        // The tab is removed by ChildDestroyed, not here, so a window that refuses to close keeps
        // its tab.
        if (child && ChildClosableByTab(child))
            child->close();
    }
    QTabBar::mouseDoubleClickEvent(event);
}
