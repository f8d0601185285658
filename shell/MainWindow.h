#pragma once
// The program's main window: the MDI frame with the main menu, the toolbars, the tab strip of
// open windows and the start page. Showing it arms a one-shot 1 ms timer that runs the real
// start-up: login, then the checks of the account set. It also changes account set and
// operator, arranges the child windows and asks before the program ends.
#include <QMainWindow>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolBar;
class QWidget;
class TMDITabs;


// Creates the main window (owned by the caller).
QWidget* CreateMainWindow();

class TfrmMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMainWindow(QWidget* parent = nullptr);
    ~TfrmMainWindow() override;

    QToolBar* ToolBarMain;
    QToolBar* ToolBarCashier;
    QWidget* pnlModule;
    TMDITabs* tabModule;
    QMdiArea* MdiArea;
    QTimer* Timer1;

    // Set when the login is cancelled: the program then ends without the exit question and
    // without the automatic backup.
    bool Closing() const { return ClosingFlag; }

    // Child windows other than the start page.
    int OpenWindowCount() const;

    // Event handlers and commands handled here.
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    bool FormCloseQuery();
    void FormResize();
    void ChangeAccountSet();   // "更换账套" (N34)
    void ChangeOperator();     // "更换用户" (N30)
    void ChangePassword();     // "修改密码" (N282)
    void InterfaceSetup();     // "界面设置" (N61)
    void TileWindows();        // "平铺窗口"
    void CascadeWindows();     // "层叠窗口"
    void PreviousWindow();     // "上一窗口"
    void NextWindow();         // "下一窗口"
    void CloseAllWindows();    // "全部关闭"
    // Applies SkinFile of the client settings: empty or "（Windows默认界面）" means no skin.
    void ApplyStoredSkin();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReadLookSettings();
    void BuildToolBars();
    void BindMenuCommands();
    bool CheckDatabaseVersion();
    void UpdateCaption();
    QList<QMdiSubWindow*> ChildWindows() const;

    bool ClosingFlag = false;
    bool Shown = false;
};

// The main window while it exists.
extern TfrmMainWindow* frmMainWindow;
