/*
 * Builds the MDI frame and runs the program from first show to exit. The constructor creates menu,
 * toolbars, tab strip and timer, then binds the commands and reads the stored look, since the
 * later steps use widgets made by the earlier ones. The first show opens the start page and starts
 * Timer1, whose tick does the login, sets the system values and compares the database version. A
 * change of account set starts the same timer again, so both go one way. Menu items and toolbar
 * buttons meet in RunMenuCommand, and closing the window passes through FormCloseQuery.
 */
#include "shell/MainWindow.h"

#include "controls/Colors.h"
#include "shell/BaseForm.h"
#include "shell/ClientSettings.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/LoginFace.h"
#include "shell/Login.h"
#include "shell/MDITabs.h"
#include "shell/MainMenu.h"
#include "shell/MessageForm.h"
#include "shell/Services.h"
#include "shell/SystemValues.h"
#include "shell/WebNavigate.h"
#include "platform/gui/SystemMessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TfrmMainWindow* frmMainWindow = nullptr;

namespace {

const QString kClientConfig = QStringLiteral("ClientConfig");
// Object name that tells the start page from the other child windows when they are counted or
// closed; the page has to carry exactly this name.
const QString kStartPageName = QStringLiteral("frmWebNavigate");

// A colour as the settings file keeps it: a colour name ("clWindow"), "$00BBGGRR" or a decimal
// BGR number.
QColor ColorFromText(const QString& text, const QColor& fallback)
{
    // Keys are lower case because the lookup lowers the text first. Values are in BGR order:
    // clskyblue, 0xF0CAA6, is blue F0, green CA, red A6.
    static const QMap<QString, quint32> names{{"clwindow", 0xFFFFFF}, {"clwhite", 0xFFFFFF},
                                              {"clblack", 0x000000}, {"clbtnface", 0xF0F0F0},
                                              {"clcream", 0xF0FBFF}, {"clmoneygreen", 0xC0DCC0},
                                              {"clskyblue", 0xF0CAA6}, {"clinfobk", 0xE1FFFF}};
    const QString t = text.trimmed();
    if (names.contains(t.toLower()))
        return BgrColor(names.value(t.toLower()));
    bool ok = false;
    // "$00F5EFF0" loses its "$" and is read as hex, giving blue F5, green EF, red F0. Text that is
    // no unsigned number, an empty one included, leaves ok false and yields the fallback.
    const quint32 value = t.startsWith('$') ? t.mid(1).toUInt(&ok, 16) : t.toUInt(&ok, 10);
    // The mask drops the top byte, so only the three colour bytes reach BgrColor.
    return ok ? BgrColor(value & 0xFFFFFF) : fallback;
}

// The comparison is exact: "true" or "1" in the settings file counts as off, so whatever writes
// these settings must write "True".
bool FlagSetting(const QString& key, const QString& defaultValue)
{
    return ReadClientIni(key, defaultValue, kClientConfig) == "True";
}

// Captions of the buttons from left to right. Each must equal a menu command's caption character
// for character, as BuildToolBars finds the command by it.
const QStringList& MainToolbarCommands()
{
    static const QStringList captions{"凭证录入", "凭证查找", "固定资产增加", "工资数据录入", "科目余额表", "资产负债表",
                                      "利润表", "现金流量表", "自定义报表", "查看帮助", "退出系统"};
    return captions;
}

const QStringList& CashierToolbarCommands()
{
    static const QStringList captions{"现金日记账录入", "银行日记账录入", "出纳轧账", "支票管理", "银行对账单",
                                      "银行对账", "余额调节表", "资金日报表", "查看帮助", "退出系统"};
    return captions;
}

// Takes the first command with this caption and passes over submenu headings, which may bear the
// same text. The pointer leads into the list of MainMenuCommands and is valid as long as that list
// is; null means no such command.
const TMenuCommand* CommandByCaption(const QString& caption)
{
    for (const TMenuCommand& command : MainMenuCommands())
        if (!command.IsSubMenu && command.Caption == caption)
            return &command;
    return nullptr;
}

// Start-up and a change of operator reload the switches when account-set setup is part of the
// program; without it there are none to load.
void LoadSystemConfigIfBound()
{
    if (Services().Setup.LoadSystemConfig)
        Services().Setup.LoadSystemConfig();
}

}  // namespace

QWidget* CreateMainWindow() { return new TfrmMainWindow; }

TfrmMainWindow::TfrmMainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("frmMainWindow");
    frmMainWindow = this;
    resize(1137, 587);
    setMinimumSize(640, 480);
    setFont(QFont("宋体", 9));

    // The menu has to exist before FormCreate, which looks up some of its items by object name to
    // hide them.
    BuildMainMenu(*this);
    BuildToolBars();

    auto* centre = new QWidget(this);
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlModule = new QWidget(centre);
    pnlModule->setObjectName("pnlModule");
    pnlModule->setFixedHeight(22);
    MdiArea = new QMdiArea(centre);
    MdiArea->setObjectName("MdiArea");
    tabModule = new TMDITabs(pnlModule, MdiArea);
    auto* tabLayout = new QVBoxLayout(pnlModule);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(tabModule);
    layout->addWidget(pnlModule);
    layout->addWidget(MdiArea);
    setCentralWidget(centre);
    tabModule->Loaded();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // The tick comes from the event loop, so the login starts after the show event has returned
    // and not inside it.
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TfrmMainWindow::Timer1Timer);

    BindMenuCommands();
    FormCreate();
}

TfrmMainWindow::~TfrmMainWindow()
{
    // Clears the global only if it still points here; a window created later has put itself there
    // and must stay reachable.
    if (frmMainWindow == this)
        frmMainWindow = nullptr;
}

// Fills both bars from their caption lists. A caption without a matching command still gets its
// button, but a click on it does nothing.
void TfrmMainWindow::BuildToolBars()
{
    ToolBarMain = addToolBar("快捷工具栏");
    ToolBarMain->setObjectName("ToolBarMain");
    ToolBarCashier = addToolBar("出纳工具栏");
    ToolBarCashier->setObjectName("ToolBarCashier");
    for (auto [bar, captions] : {std::pair{ToolBarMain, &MainToolbarCommands()},
                                 std::pair{ToolBarCashier, &CashierToolbarCommands()}}) {
        bar->setMovable(false);
        for (const QString& caption : *captions) {
            QAction* item = bar->addAction(caption);
            if (const TMenuCommand* command = CommandByCaption(caption)) {
                // The component is copied into the handler, so a click does not depend on the
                // command row. It runs the same entry as the menu item.
                const QString component = command->Component;
                connect(item, &QAction::triggered, this, [component] { RunMenuCommand(component); });
            }
        }
    }
}

// Ties the components to this window's methods. RunMenuCommand reaches the same entries, which is
// how CheckDatabaseVersion starts a change of account set through N34. The entries hold this
// window's pointer and are usable only while it exists.
void TfrmMainWindow::BindMenuCommands()
{
    SetMenuEntry("N34", [this](auto&) { ChangeAccountSet(); });
    SetMenuEntry("N30", [this](auto&) { ChangeOperator(); });
    SetMenuEntry("N282", [this](auto&) { ChangePassword(); });
    SetMenuEntry("N61", [this](auto&) { InterfaceSetup(); });
    // Exit goes through close() and therefore through closeEvent, with its question and the
    // automatic backup.
    SetMenuEntry("N44", [this](auto&) { close(); });
    SetMenuEntry("N54", [this](auto&) { TileWindows(); });
    SetMenuEntry("N55", [this](auto&) { CascadeWindows(); });
    SetMenuEntry("N57", [this](auto&) { PreviousWindow(); });
    SetMenuEntry("N58", [this](auto&) { NextWindow(); });
    SetMenuEntry("N60", [this](auto&) { CloseAllWindows(); });
}

void TfrmMainWindow::FormCreate()
{
    LoadAppIcon();
    setWindowTitle(GetAppTitle());
    ClosingFlag = false;
    ReadLookSettings();
    ApplyStoredSkin();
    // Both bars start hidden, and ToolBarShown is set to match; the flag and the bars have to
    // change together.
    ToolBarMain->hide();
    ToolBarCashier->hide();
    ClientLook().ToolBarShown = false;
    // Gives the window the free area of the primary screen before it is maximized. Without a
    // screen the size from the constructor stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    for (const char* hidden : {"N21", "N39", "N46", "N52"})
        if (QAction* item = findChild<QAction*>(hidden))
            item->setVisible(false);
}

// Fills the shared ClientLook from the settings file. Each colour's fallback equals its default
// text, so an unreadable entry gives the same colour as a missing one.
void TfrmMainWindow::ReadLookSettings()
{
    TClientLook& look = ClientLook();
    look.GridUseCurrency = FlagSetting("GridUseCurrency", "False");
    look.GridUseFixDecimal = FlagSetting("GridUseFixDecimal", "False");
    look.AutoMaxWindows = FlagSetting("AutoMaxWindows", "True");
    look.GridBodyColor = ColorFromText(ReadClientIni("GridBodyColor", "clWindow", kClientConfig), BgrColor(0xFFFFFF));
    look.GridFooterColor = ColorFromText(ReadClientIni("GridFooterColor", "$00F5EFF0", kClientConfig), BgrColor(0xF5EFF0));
    look.GridZebraColor = ColorFromText(ReadClientIni("GridZebraColor", "$00FFFBFB", kClientConfig), BgrColor(0xFFFBFB));
    look.NoBaseTree = FlagSetting("NoBaseTree", "False");
    look.GridUseZebra = FlagSetting("GridUseZebra", "False");
    look.EditFlatStyle = StrToIntSafe(ReadClientIni("EditFlatStyle", "1", kClientConfig));
}

void TfrmMainWindow::ApplyStoredSkin()
{
    // The style sheet belongs to the whole application: it replaces the previous one and reaches
    // windows that are already open.
    qApp->setStyleSheet(SkinStyleSheet(ReadClientIni("SkinFile", "", kClientConfig)));
}

void TfrmMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events come again when the window is hidden and shown later. The flag is set before
    // FormShow, so a show event arriving during it cannot begin a second start-up.
    if (!Shown) {
        Shown = true;
        FormShow();
    }
}

// The start page opens before anyone has logged in; Timer1Timer tells it to refresh once the login
// has succeeded.
void TfrmMainWindow::FormShow()
{
    OpenStartPage(MdiArea);
    Timer1->start();
    FreeLoginFace();
}

QList<QMdiSubWindow*> TfrmMainWindow::ChildWindows() const
{
    // Creation order does not change when windows are activated, unlike stacking order;
    // CloseAllWindows relies on this to close the newest first.
    return MdiArea->subWindowList(QMdiArea::CreationOrder);
}

// A child without an inner widget counts as open. With the start page and two other windows the
// result is 2.
int TfrmMainWindow::OpenWindowCount() const
{
    int count = 0;
    for (QMdiSubWindow* child : ChildWindows())
        if (!child->widget() || child->widget()->objectName() != kStartPageName)
            ++count;
    return count;
}

// Runs at start-up and again after ChangeAccountSet, so each step must bear repetition. The
// connection is closed first, and the login begins without the previous account set's connection.
void TfrmMainWindow::Timer1Timer()
{
    Timer1->stop();
    DataModule1->ComConnect->Close();
    if (!ExecuteLogin()) {
        // Must be set before close(), which calls FormCloseQuery at once and would otherwise ask
        // about open windows and run the backup.
        ClosingFlag = true;
        close();
        return;
    }
    PostStartPageMessage(WM_NAVIGATE_REFRESH);
    LoadSystemAccountIDs();
    for (const char* flag : {"SYS_GD_IN", "SYS_GZ_IN", "SYS_CW_IN", "SYS_CN_IN"})
        SetSysValue(flag, "1", "");
    UpdateCaption();
    // The configuration is loaded last, so that of a refused database is never read here.
    if (!CheckDatabaseVersion())
        return;
    LoadSystemConfigIfBound();
}

// Without a company name the plain title is shown, which also removes the name of the account set
// used before.
void TfrmMainWindow::UpdateCaption()
{
    const QString company = GetSysValue("CO_LongName");
    setWindowTitle(company.isEmpty() ? GetAppTitle() : GetAppTitle() + "【" + company + "】");
}

// False when the start-up stops here (another system's database, or the window closes).
bool TfrmMainWindow::CheckDatabaseVersion()
{
    const QString version = GetSysValue("TabVersion");
    const QString client = QString::fromLatin1(kClientVersion);
    // The first two characters identify the system, the rest the release. A version that differs
    // only later goes on to the age checks below.
    if (version.left(2) != client.left(2)) {
        ShowSystemMessageBox("您连接的不是" + GetAppTitle() + "的数据库！", "错误", MB_OK, MB_ICONSTOP);
        // N34 is ChangeAccountSet, which starts Timer1 again; returning false ends this run so
        // that the next tick can begin anew with the login.
        RunMenuCommand("N34");
        return false;
    }
    if (version == client)
        return true;
    if (IsDatabaseNewer(version)) {
        ShowSystemMessageBox("您连接的数据库版本比当前客户端更新，不能升级！", "错误", MB_OK, MB_ICONSTOP);
        // Unlike after a cancelled login, ClosingFlag is not set, so this close takes the usual
        // way through FormCloseQuery.
        close();
        return false;
    }
    if (!Services().Maintenance.ShowUpdateForm) {
        ShowSystemMessageBox("您连接的数据库版本" + version + "比当前客户端旧，本程序还不能升级该数据库！", "错误",
                             MB_OK, MB_ICONSTOP);
        close();
        return false;
    }
    // An older database is accepted only when the upgrade form reports success; otherwise the
    // program closes.
    if (!Services().Maintenance.ShowUpdateForm(1)) {
        close();
        return false;
    }
    return true;
}

// Open windows block the change. Otherwise the timer repeats the whole start-up, so cancelling
// that login ends the program as well.
void TfrmMainWindow::ChangeAccountSet()
{
    if (OpenWindowCount() > 0) {
        ShowMessageForm("提示", "你有窗口还未关闭，请先关闭所有打开的窗口使用该功能！", "myok", "", "info");
        return;
    }
    if (Services().Setup.InitBasicInfoCache)
        Services().Setup.InitBasicInfoCache();
    Timer1->start();
}

// Keeps the connection and account set, so the timer is not needed: only the switches and the
// start page are renewed. A cancelled login changes nothing here.
void TfrmMainWindow::ChangeOperator()
{
    if (!Services().Maintenance.ShowOperatorLogin())
        return;
    LoadSystemConfigIfBound();
    PostStartPageMessage(WM_NAVIGATE_REFRESH);
}

void TfrmMainWindow::ChangePassword()
{
    Services().Maintenance.ShowChangePass();
}

void TfrmMainWindow::InterfaceSetup()
{
    if (!Services().Maintenance.ShowEditSkinSetup) {
        ShowUnderConstruction();
        return;
    }
    Services().Maintenance.ShowEditSkinSetup();
    // Read again after the dialog returns, so a newly stored skin shows without a restart.
    ApplyStoredSkin();
}

void TfrmMainWindow::TileWindows() { MdiArea->tileSubWindows(); }
void TfrmMainWindow::CascadeWindows() { MdiArea->cascadeSubWindows(); }

void TfrmMainWindow::PreviousWindow()
{
    // The start page counts here, so one other window beside it is enough to switch.
    if (ChildWindows().size() > 1)
        MdiArea->activatePreviousSubWindow();
}

void TfrmMainWindow::NextWindow()
{
    if (ChildWindows().size() > 1)
        MdiArea->activateNextSubWindow();
}

void TfrmMainWindow::CloseAllWindows()
{
    // The list is a copy, so closing windows does not disturb the loop. A window that refuses to
    // close stays open and the others are still tried.
    const QList<QMdiSubWindow*> children = ChildWindows();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (!(*it)->widget() || (*it)->widget()->objectName() != kStartPageName)
            (*it)->close();
}

// The order matters: a cancelled login skips everything, a refused question stops before the
// backup, and the backup runs only when the program is really going to end.
bool TfrmMainWindow::FormCloseQuery()
{
    if (ClosingFlag)
        return true;
    if (OpenWindowCount() > 0 &&
        ShowMessageForm("提示", "你有窗口还未关闭，是否强制退出系统？", "myokcancel", "", "info") != "myok")
        return false;
    if (Services().Maintenance.RunAutoBackup)
        Services().Maintenance.RunAutoBackup();
    return true;
}

void TfrmMainWindow::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TfrmMainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

// Tells the start page to arrange itself anew, since the space it has changes with the main
// window.
void TfrmMainWindow::FormResize() { PostStartPageMessage(WM_NAVIGATE_LAYOUT); }
