#pragma once
// The base of nearly every window: the client's look on every grid and edit box, a centred
// position, automatic maximising of child windows, and the bottom button row that list windows
// make from their toolbar. Descendants build their components and then call FormCreate.
#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QSize>

class QAction;
class QToolBar;
class QWidget;

// The look settings the main window reads from the client settings file at its creation.
struct TClientLook {
    bool GridUseCurrency = false;   // money lines
    bool GridUseFixDecimal = false; // fixed decimals
    bool AutoMaxWindows = true;
    QColor GridBodyColor = QColor(255, 255, 255);      // clWindow
    QColor GridFooterColor = QColor(0xF0, 0xEF, 0xF5); // $F5EFF0 (BGR)
    QColor GridZebraColor = QColor(0xFB, 0xFB, 0xFF);  // $FFFBFB (BGR)
    bool NoBaseTree = false;
    bool GridUseZebra = false;
    int EditFlatStyle = 1;  // read from the settings; no window applies it
    bool ToolBarShown = false;
    // The border style the base window gives edit boxes: 0 unless something sets it.
    int EditBorderStyle = 0;
    // Set by the interface settings and read by nothing else; each run starts without them.
    int ToolShowMode = 0;
    bool ShowModuleTool = false;
    bool CustomMenu = false;
};
TClientLook& ClientLook();

// The screen the windows are centred and maximised against; tests put in a size of their own
// (an empty size returns to the primary screen).
QSize BaseFormScreenSize();
void SetBaseFormScreenSize(const QSize& size);

class QAbstractButton;

class TfrmBaseForm : public QDialog {
    Q_OBJECT
public:
    // mdiChild: the window will live in the main window's MDI area.
    explicit TfrmBaseForm(QWidget* parent = nullptr, bool mdiChild = false);

    bool IsMdiChild() const { return MdiChild; }

    // Builds a bottom control for every plain and sub-menu item of the toolbar, hides the
    // toolbar and shows the panel.
    void BuildBottomButtons(QWidget* panel, QToolBar* toolbar);
    // Copies the item's state to its bottom control (or popup item) and lays the row out again.
    void SyncBottomButton(QWidget* panel, QAction* item);
    // Places the visible bottom controls of the panel from the right edge; where several of
    // them show the same Alt letter, the letter presses the leftmost (see ShareAltLetters).
    void LayoutBottomButtons(QWidget* panel);

protected:
    // Applies the look settings and centres the window.
    void FormCreate();
    // The centred position for the window's current size.
    QPoint CentredPosition() const;
    // Maximises a child window when asked to.
    void FormActivate();
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QWidget* MakeBottomControl(QWidget* panel, QAction* item);
    void ApplyAccelerator(QWidget* control, QAction* item);
    void SizeBottomControl(QWidget* panel, QWidget* control);
    void ShareAltLetters(const QList<QAbstractButton*>& leftToRight);
    bool MdiChild = false;
};
