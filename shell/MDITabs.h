#pragma once
// The tab strip under the main menu: one tab per open child window of the main window's MDI area,
// in the order the children were created, kept in step with them without any help from them. A
// click on a tab activates its child (restoring a minimised one); a double click closes it.
//
// A child's border style is its widget's "BorderStyle" property: "bsDialog" and "bsNone" get no
// tab; "bsToolWindow" (the start page) gets a tab that a double click does not close; no
// property, "bsSingle" or "bsSizeable" gets a closable tab. A frameless child without the
// property counts as a tool window.
#include <QList>
#include <QPointer>
#include <QTabBar>
#include <stdexcept>

class QMdiArea;
class QMdiSubWindow;

class EComponentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMDITabs : public QTabBar {
    Q_OBJECT
public:
    // The client window must be the owner's MDI area; without one the strip raises
    // EComponentError "FormStyle 必须为 fsMDIForm".
    TMDITabs(QWidget* owner, QMdiArea* clientWindow);
    ~TMDITabs() override;

    // Starts following the MDI area (once).
    void Loaded();

    QMdiSubWindow* TabChild(int index) const;
    // Every tab's text becomes its child's current caption.
    void RefreshTabTexts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ChildCreated(QMdiSubWindow* child);
    void ChildDestroyed(QObject* child);
    void SelectActiveChild();
    void Change(int index);
    int TabOf(const QObject* child) const;
    void ScheduleRefresh();

    QPointer<QMdiArea> ClientWindow;
    QPointer<QWidget> Viewport;
    QList<QMdiSubWindow*> Children;  // parallel to the tabs
    bool Hooked = false;
    bool Updating = false;
    bool Synchronising = true;
    bool RefreshPending = false;
    bool ScanPending = false;
};

// Whether a child window gets a tab, and whether a double click on its tab closes it.
bool ChildHasTab(const QMdiSubWindow* child);
bool ChildClosableByTab(const QMdiSubWindow* child);
