#include "shell/MDITabs.h"

#include <QChildEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTimer>

namespace {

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
    if (Hooked && ClientWindow && ClientWindow->viewport())
        ClientWindow->viewport()->removeEventFilter(this);
}

void TMDITabs::Loaded()
{
    if (Hooked)
        return;
    Hooked = true;
    ClientWindow->viewport()->installEventFilter(this);
    connect(ClientWindow, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
        if (Synchronising)
            SelectActiveChild();
    });
    for (QMdiSubWindow* child : ClientWindow->subWindowList(QMdiArea::CreationOrder))
        ChildCreated(child);
}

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
    // The area is told of every sub-window added to it; the sub-window is complete only once
    // addSubWindow returns, so it is taken up from the event queue.
    if (watched == ClientWindow->viewport() && event->type() == QEvent::ChildAdded) {
        if (auto* child = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child())) {
            QPointer<QMdiSubWindow> guard(child);
            QTimer::singleShot(0, this, [this, guard] {
                if (guard && TabOf(guard) < 0)
                    ChildCreated(guard);
            });
        }
    }
    return QTabBar::eventFilter(watched, event);
}

void TMDITabs::ChildCreated(QMdiSubWindow* child)
{
    if (!ChildHasTab(child) || TabOf(child) >= 0)
        return;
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

void TMDITabs::ChildDestroyed(QObject* child)
{
    const int index = TabOf(child);
    if (index < 0)
        return;
    Updating = true;
    Children.removeAt(index);
    removeTab(index);
    Updating = false;
    SelectActiveChild();
}

void TMDITabs::SelectActiveChild()
{
    const int index = TabOf(ClientWindow->activeSubWindow());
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
        if (child && ChildClosableByTab(child))
            child->close();
    }
    QTabBar::mouseDoubleClickEvent(event);
}
