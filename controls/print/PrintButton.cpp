/*
 * Connects the print menu and the print button to a print job. The menu recognises its items by
 * object name, keeps the current style as a number counted from 1, and rebuilds the style list
 * from the settings each time it opens. The button's main part skips the menu but takes the style,
 * mode, connection and ids from it. Both paths end in CallFormPrint inside RunReporting, which
 * turns exceptions into messages. The program folder that all print files hang on is settled here
 * too.
 */
#include "controls/print/PrintButton.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>

#include "controls/print/FromPrint.h"
#include "controls/print/PrintModal.h"
#include "controls/print/PrintSettings.h"
#include "controls/print/PrintSetup.h"

namespace {
// A static inside a function is built on first use, so the path can be asked for at any time
// during start-up. Empty means the application's own folder.
QString& ProgramPathOverride()
{
    static QString path;
    return path;
}
const QString kSplit = QStringLiteral("MenuManner_Split");
const QString kSetup = QStringLiteral("PrintMenu_Setup");
}  // namespace

namespace {
// A job that fails (no Report folder, no printer, a server error on the way) ends with its
// message; nothing may leave a menu or button handler as an exception.
template <class F>
void RunReporting(F job)
{
    try {
        job();
    } catch (const std::exception& e) {
        // The text is read as UTF-8, which is what toStdString produces where the print code
        // raises its own errors.
        PrintFail(QString::fromUtf8(e.what()));
    }
}
}  // namespace

QString GetProgramFileName() { return QCoreApplication::applicationFilePath(); }

QString GetProgramPath()
{
    QString path = ProgramPathOverride().isEmpty() ? QCoreApplication::applicationDirPath()
                                                   : ProgramPathOverride();
    // Callers append names directly, so "/opt/app" must become "/opt/app/" before "Report" is
    // added.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

void SetProgramPath(const QString& path) { ProgramPathOverride() = path; }

TPrintPopupMenu::TPrintPopupMenu(QWidget* owner) : QMenu(owner), owner_(owner)
{
    AddItem(this, QStringLiteral("MenuPrint"), QStringLiteral("开始打印"));
    AddItem(this, QStringLiteral("MenuPreview"), QStringLiteral("打印预览"));
    AddItem(this, QStringLiteral("MenuDesign"), QStringLiteral("样式设计"));
    addSeparator();
    AddItem(this, QStringLiteral("MenuResume"), QStringLiteral("恢复默认"));
    menuSelect_ = addMenu(QStringLiteral("打印样式"));
    menuSelect_->setObjectName(QStringLiteral("MenuSelect"));
    menuSelect_->menuAction()->setObjectName(QStringLiteral("MenuSelect"));
    // The styles may change between two openings, so they are read again just before the menu
    // shows. Until the first rebuild CurrentStyle is 0.
    connect(this, &QMenu::aboutToShow, this, &TPrintPopupMenu::DoPopup);
}

QAction* TPrintPopupMenu::AddItem(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    // The action is passed on as the sender, and MenuItemClick tells items apart by the name set
    // above. Captions can therefore change freely, but names cannot.
    connect(action, &QAction::triggered, this, [this, action] { MenuItemClick(action); });
    return action;
}

// Copies field by field: a field added to TPrintIDInfo reaches the print job only when it is
// copied here too.
void TPrintPopupMenu::SetPrintIDInfo(const TPrintIDInfo& info)
{
    printIDInfo_.UnitID = info.UnitID;
    printIDInfo_.EmployeeID = info.EmployeeID;
    printIDInfo_.DocID1 = info.DocID1;
    printIDInfo_.DocID2 = info.DocID2;
    printIDInfo_.DocID3 = info.DocID3;
    printIDInfo_.DocID4 = info.DocID4;
    printIDInfo_.OperatorName = info.OperatorName;
    printIDInfo_.WareIDList = info.WareIDList;
    printIDInfo_.RowsPerPage = info.RowsPerPage;
}

// The form the menu belongs to: a window of its own or the form inside an MDI frame, never the
// main window around that frame (it would print every open window's controls).
QWidget* TPrintPopupMenu::PrintedWindow() const
{
    // Climbs from the owner and stops at the first widget that is a window or sits directly in an
    // MDI frame. Null when the owner is already gone.
    for (QWidget* w = owner_; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            return w;
    return nullptr;
}

void TPrintPopupMenu::DoPopup()
{
    RebuildStyleMenu();
    // A missing entry counts as true. When WinPrintFileExists says no, the last value stays, which
    // is false at first.
    if (WinPrintFileExists())
        selectAfterPrint_ = ReadCommonPrintSetting(QStringLiteral("SelectAfterPrint"), true);
}

void TPrintPopupMenu::RebuildStyleMenu()
{
    // The items are owned by the menu (their parent); none of them is running here.
    qDeleteAll(menuSelect_->actions());
    const QString section = PrintSectionName(PrintedWindow());
    const int count = ReadPrintMenuCount(section);
    // Style i stands at position i - 1, and the split and setup items follow after the last style.
    // MenuItemClick relies on this order to get the number back from the position.
    for (int i = 1; i <= count; ++i) {
        QAction* item = AddItem(menuSelect_, QStringLiteral("MenuManner%1").arg(i), ReadStyleName(section, i));
        item->setCheckable(true);
    }
    QAction* split = menuSelect_->addSeparator();
    split->setObjectName(kSplit);
    AddItem(menuSelect_, kSetup, QStringLiteral("打印菜单设置..."));
    currentStyle_ = ReadPrintMenuIndex(section);
    const QList<QAction*> items = menuSelect_->actions();
    // The stored number may be out of range. With three styles the list has five actions, so 4
    // would hit the separator; the checkable test rules that out, as only styles are checkable.
    if (currentStyle_ >= 1 && currentStyle_ <= items.size() && items[currentStyle_ - 1]->isCheckable())
        items[currentStyle_ - 1]->setChecked(true);
}

void TPrintPopupMenu::Run(int action)
{
    RunReporting([&] {
        CallFormPrint(PrintedWindow(), action, currentStyle_, FormMode, SotcketConnet, printIDInfo_,
                      PrintDataSets);
    });
}

void TPrintPopupMenu::MenuItemClick(QObject* sender)
{
    auto* action = qobject_cast<QAction*>(sender);
    const QString name = sender ? sender->objectName() : QString();
    const QList<QAction*> styles = menuSelect_->actions();
    // Picking a style first makes it current and saves it. Without SelectAfterPrint the click ends
    // there; otherwise it goes on and previews in that style.
    if (action && styles.contains(action) && name != kSplit && name != kSetup) {
        // The actions are not in an exclusive group, so the old mark has to be cleared by hand.
        for (QAction* a : styles)
            a->setChecked(false);
        action->setChecked(true);
        // Position 0 is style 1, so the third item gives 3.
        currentStyle_ = int(styles.indexOf(action)) + 1;
        RunReporting([&] { WritePrintMenuIndex(PrintSectionName(PrintedWindow()), currentStyle_); });
        if (!selectAfterPrint_)
            return;
    }
    if (OnBeforePrint) {
        // Starts as false, so a handler has to agree explicitly. It is asked for design, restore
        // and setup as well as for printing.
        bool canPrint = false;
        OnBeforePrint(this, canPrint);
        if (!canPrint)
            return;
    }
    // A call without a sender may come before the menu was ever opened, so the current style is
    // read from the settings first.
    if (!sender) {
        RebuildStyleMenu();
        Run(paPrint);
    } else if (name == QLatin1String("MenuResume")) {
        if (PrintConfirm(QStringLiteral("提示"),
                         QStringLiteral("此功能会把当前打印样式恢复为最初设计，请确认要恢复默认样式？")))
            Run(paRestore);
    } else if (name == QLatin1String("MenuDesign")) {
        Run(paDesign);
    } else if (name == QLatin1String("MenuPrint")) {
        Run(paPrint);
    } else if (name == QLatin1String("MenuPreview")) {
        Run(paPreview);
    } else if (name.contains(QLatin1String("MenuManner"))) {
        // "MenuManner" has ten characters, so the rest is the style number: "MenuManner12" gives
        // 12.
        currentStyle_ = name.mid(10).toInt();
        Run(paPreview);
    } else if (name == kSetup) {
        ShowPrintSetup(PrintSectionName(PrintedWindow()));
    }
    if (OnAfterPrint)
        OnAfterPrint(this, true);
}

namespace {
// The glyph of the print button: a small printer.
QIcon PrinterGlyph()
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 8, 5);
    p.setBrush(QColor(0xA0, 0xA0, 0xA0));
    p.drawRect(1, 6, 14, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 8, 5);
    p.setPen(QColor(0x20, 0xA0, 0x20));
    p.drawPoint(13, 8);
    return QIcon(pixmap);
}
}  // namespace

TPrintButton::TPrintButton(QWidget* parent) : TCustomMenuButtonEx(parent)
{
    setText(QStringLiteral("打　印"));
    setIcon(PrinterGlyph());
    // The base class calls OnClick for the main part only; the arrow has its own handling.
    // Assigning another OnClick replaces printing.
    OnClick = [this](QObject*) { PrintClick(); };
}

TPrintPopupMenu* TPrintButton::DropDownMenu() const
{
    // Null when there is no arrow, no menu, or a menu of another class.
    return MenuButton() ? qobject_cast<TPrintPopupMenu*>(MenuButton()->DropdownMenu()) : nullptr;
}

void TPrintButton::SetDropDownMenu(TPrintPopupMenu* menu)
{
    if (MenuButton())
        MenuButton()->SetDropdownMenu(menu);
}

void TPrintButton::SetSotcketConnet(TSocketConnection* connection)
{
    if (connection == connection_)
        return;
    connection_ = connection;
    // PrintClick and the menu items read the connection from the menu, so keeping it in the button
    // alone would not reach a job.
    if (TPrintPopupMenu* menu = DropDownMenu())
        menu->SotcketConnet = connection;
}

void TPrintButton::PrintClick()
{
    TPrintPopupMenu* menu = DropDownMenu();
    if (!menu)
        return;
    // Style 0 means the list has not been read yet, as when the user prints before ever opening
    // the menu.
    if (menu->CurrentStyle() == 0)
        menu->RebuildStyleMenu();
    RunReporting([&] {
        CallFormPrint(window(), paPrint, menu->CurrentStyle(), menu->FormMode, menu->SotcketConnet,
                      menu->PrintIDInfo(), TPrintDataSets());
    });
}

void CallFormPrint(QWidget* window, int action, int style, TFormMode formMode,
                   TSocketConnection* connection, const TPrintIDInfo& printID,
                   const TPrintDataSets& extraDataSets)
{
    ExecuteFormPrint(window, action, style, formMode, connection, printID, extraDataSets);
}

void ShowPrintSetup(const QString& section)
{
    TfrmPrintSetup dialog;
    // Set before the dialog runs, so that it knows whose styles it works on.
    dialog.SectionName = section;
    PrintExecModal(dialog);
}
