/*
 * Builds the common list window: a toolbar, a title strip with a quick filter, a tree beside the
 * main grid, a status strip and a bottom bar. The constructor creates the widgets and the whole
 * set of toolbar actions, most of them hidden; FormCreate then turns the actions into bottom
 * buttons, so it belongs after a descendant's own building. Finding, filtering, column setup and
 * export go straight to MainGrid. Adding, editing, deleting, classing and the clipboard commands
 * only write a work-log entry here, and refresh hands the window a WM_LAYOUT_OR_RELOAD message.
 */
#include "shell/BaseQueryForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "controls/WindowMessages.h"
#include "controls/print/PrintButton.h"
#include "shell/ClientSettings.h"
#include "shell/DataModule1.h"
#include "shell/PublicUtils.h"

namespace {

constexpr int kNotPrintedTag = 99;  // a Tag from 99 to 999 keeps a control off the print


// The wait between a double click in the tree and TimerTreeTimer.
constexpr int kTreeTimerMs = 200;

// One row of the toolbar table. BuildToolbar recognises a separator by its null Name, so a
// separator row must leave that null as well as the caption.
struct TToolItemDef {
    const char* Name;
    const char* Caption;  // nullptr for a separator
    bool Shown;
};

// In toolbar order; only the items marked shown are visible until a descendant shows more.
const TToolItemDef kToolItems[] = {
    {"tbOpen", "打开", false}, {"tbSelect", "选择", false}, {"tbAdd", "增加", false},
    {"tbEdit", "修改", false}, {"tbDel", "删除", false}, {"tbClass", "分类", false},
    {"tbCut", "剪切", false}, {"tbCopy", "复制", false}, {"tbPaste", "粘贴", false},
    {"tbAll", "全部", false}, {"tbClear", "清空", false}, {"tbCommit", "提交", false},
    {"tbRed", "红冲", false}, {"tbUnRed", "反红冲", false}, {nullptr, nullptr, false},
    {"tbStock", "仓库", false}, {"tbDistribution", "分布", false}, {"tbJob", "批次", false},
    {"tbPrice", "价格", false}, {"tbClient", "单位", false}, {"tbBalance", "对账", false},
    {"tbNoCheck", "未盘点", false}, {"tbCheck", "盘点", false}, {"tbDetail", "明细账", false},
    {"tbList", "列表", false}, {"tbDraft", "草稿", false}, {"tbConversion", "转换", false},
    {"tbTaxExport", "导出", false}, {"tbBillMode", "单据", false}, {"tbCompare", "比较", false},
    {"tbMemo", "备忘录", false}, {"tbSerialNo", "序列号", false}, {"tbColorSize", "尺码", false},
    {"tbUnit", "单位转换", false}, {nullptr, nullptr, false},
    {"tbAnalyse", "分析", false}, {"tbTree", "树型", false}, {"tbLog", "日志", false},
    {"tbQuery", "查询", false}, {"tbGraph", "图形", false}, {"tbPicture", "图片", false},
    {"tbDate", "日期", false}, {nullptr, nullptr, false},
    {"tbFind", "查找", true}, {"tbFiltrate", "过滤", true}, {"tbSetup", "配置", true},
    {nullptr, nullptr, false}, {"tbRefresh", "刷新", false}, {"tbSave", "保存", false},
    {nullptr, nullptr, false}, {"tbExport", "导出", true}, {"tbPrint", "打印", true},
    {"tbSmall", "短信", false}, {"tbHelp", "帮助", true}, {"tbExit", "退出", true},
};

// The title panel's small buttons: flat, hinted, hidden until the window is created.
void SetTitleButtonLook(QToolButton* button, const char* hint)
{
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    button->setFixedSize(23, 22);
    button->hide();
}

}  // namespace

TfrmBaseQueryForm::TfrmBaseQueryForm(QWidget* parent, bool mdiChild) : TfrmBaseForm(parent, mdiChild)
{
    TWindowBuilder b(this);
    b.Window("frmBaseQueryForm", "通用进销存查询");
    QVBoxLayout* column = b.Column(this);

    TBDockTop = b.Add<QWidget>(this, "TBDockTop", {}, column);
    TBToolbar1 = b.Add<QToolBar>(TBDockTop, "TBToolbar1", "功能按钮窗口", b.Row(TBDockTop));
    TBToolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    pnlTitle = b.Add<QFrame>(this, "pnlTitle", {}, column);
    pnlTitle->setAutoFillBackground(true);
    // White is only the starting colour; FormCreate replaces it.
    QPalette white = pnlTitle->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlTitle->setPalette(white);
    pnlTitle->setFixedHeight(32);
    QHBoxLayout* title = b.Row(pnlTitle, QMargins(6, 2, 6, 2), -1);
    imgTitle = b.Add<QLabel>(pnlTitle, "imgTitle", {}, title);
    lblCaption = b.Add<QLabel>(pnlTitle, "lblCaption", {}, {title, 1});
    lblSpeedFind = b.Add<QLabel>(pnlTitle, "lblSpeedFind", "快速过滤", title);
    edtSpeedFind = b.Add<TExEdit>(pnlTitle, "edtSpeedFind", {}, title);
    edtSpeedFind->setFixedWidth(150);
    edtSpeedFind->Button()->SetVisible(true);
    edtSpeedFind->OnButtonClick = [this](QObject*) { edtSpeedFindButtonClick(); };
    // Through this filter, Enter in the box does the same as its button.
    edtSpeedFind->installEventFilter(this);
    // The speed find is a tool of the screen, not part of what the window prints.
    for (QWidget* tool : {static_cast<QWidget*>(lblSpeedFind), static_cast<QWidget*>(edtSpeedFind)})
        tool->setProperty("Tag", kNotPrintedTag);
    sb_ql_Filtrate = b.Add<QToolButton>(pnlTitle, "sb_ql_Filtrate", {}, title, &TfrmBaseQueryForm::tbFiltrateClick);
    SetTitleButtonLook(sb_ql_Filtrate, "筛选");
    sb_ql_Find = b.Add<QToolButton>(pnlTitle, "sb_ql_Find", {}, title, &TfrmBaseQueryForm::tbFindClick);
    SetTitleButtonLook(sb_ql_Find, "定位");
    sb_ql_Setup = b.Add<QToolButton>(pnlTitle, "sb_ql_Setup", {}, title, &TfrmBaseQueryForm::tbSetupClick);
    SetTitleButtonLook(sb_ql_Setup, "列配置");

    SplitterTree = b.Add<QSplitter>(this, "SplitterTree", {}, {column, 1});
    TreeView = b.Add<QTreeWidget>(SplitterTree, "TreeView");
    TreeView->setHeaderHidden(true);
    TreeView->hide();
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this] { TreeViewDblClick(); });
    MainGrid = b.Add<TStringExGrid>(SplitterTree, "MainGrid");
    MainGrid->setProperty("Hint", QStringLiteral("明细数据"));  // the dataset its rows print under
    MainGrid->GridCols()->Items(0)->SetCaption(QStringLiteral("行号"));
    MainGrid->OnHeaderDblClick = [this](int col, bool& canLock) { MainGridHeaderDblClick(col, canLock); };
    MainGrid->OnDblClick = [this](QObject*) { MainGridDblClick(); };
    MainGrid->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) { MainGridKeyDown(key, shift); };
    MainGrid->OnMouseDown = [this](QObject*, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        MainGridMouseDown(b, s, x, y);
    };
    GridImage = b.Add<QLabel>(SplitterTree, "GridImage");
    GridImage->hide();
    // Index 1 is MainGrid, the second widget put into the splitter, so it takes the extra width
    // when the window grows.
    SplitterTree->setStretchFactor(1, 1);

    pnlStatus = b.Add<QFrame>(this, "pnlStatus", {}, column);
    lblStatus = b.Add<QLabel>(pnlStatus, "lblStatus", "lblStatus");
    pnlStatus->hide();
    pnlButtomBar = b.Add<QFrame>(this, "pnlButtomBar", {}, column);
    pnlButtomBar->setFixedHeight(29);
    pnlButtomBar->hide();
    pnlButtomBar->installEventFilter(this);

    PrintPopupMenu = b.Add<TPrintPopupMenu>(this, "PrintPopupMenu");
    PrintPopupMenu->SotcketConnet = PrintConnection();
    // The handler runs before a print and passes on the document ids and the user as they stand at
    // that moment.
    PrintPopupMenu->OnBeforePrint = [this](QObject* sender, bool& canPrint) {
        PrintPopupMenuBeforePrint(sender, canPrint);
    };
    PopupGridExport = b.Add<QMenu>(this, "PopupGridExport");
    mSaveToDoc = b.Add<QAction>(PopupGridExport, "mSaveToDoc", "导出到Word", {}, &TfrmBaseQueryForm::mSaveToDocClick);
    mSaveToExcel = b.Add<QAction>(PopupGridExport, "mSaveToExcel", "导出到Excel", {}, &TfrmBaseQueryForm::mSaveToExcelClick);
    mSaveToHTML = b.Add<QAction>(PopupGridExport, "mSaveToHTML", "导出到HTML", {}, &TfrmBaseQueryForm::mSaveToHTMLClick);

    TimerTree = b.Add<QTimer>(this, "TimerTree", {}, {}, &TfrmBaseQueryForm::TimerTreeTimer);
    TimerTree->setInterval(kTreeTimerMs);
    // This comes last because it attaches PopupGridExport and PrintPopupMenu to their items, and
    // both must exist by then.
    BuildToolbar();
}

void TfrmBaseQueryForm::BuildToolbar()
{
    for (const TToolItemDef& def : kToolItems) {
        if (!def.Name) {
            TBToolbar1->addSeparator();
            continue;
        }
        QAction* item = TBToolbar1->addAction(QString::fromUtf8(def.Caption));
        item->setObjectName(QString::fromLatin1(def.Name));
        // Hidden items are created too, so each named one gets a hidden bottom button. Showing the
        // action later then brings the button up through SyncBottomButton, with no need to build
        // the row again.
        item->setVisible(def.Shown);
    }
    // The names passed here must stand in kToolItems, since ToolItem gives null for others and
    // nothing would be connected. Where a handler is virtual, the call through the member pointer
    // reaches the descendant's override.
    auto on = [this](const char* name, void (TfrmBaseQueryForm::*handler)()) {
        connect(ToolItem(QString::fromLatin1(name)), &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    on("tbFind", &TfrmBaseQueryForm::tbFindClick);
    on("tbFiltrate", &TfrmBaseQueryForm::tbFiltrateClick);
    on("tbSetup", &TfrmBaseQueryForm::tbSetupClick);
    on("tbPrint", &TfrmBaseQueryForm::tbPrintClick);
    on("tbExport", &TfrmBaseQueryForm::mSaveToExcelClick);
    on("tbHelp", &TfrmBaseQueryForm::tbHelpClick);
    on("tbTree", &TfrmBaseQueryForm::tbTreeClick);
    on("tbRefresh", &TfrmBaseQueryForm::tbRefreshClick);
    on("tbAdd", &TfrmBaseQueryForm::tbAddClick);
    on("tbEdit", &TfrmBaseQueryForm::tbEditClick);
    on("tbDel", &TfrmBaseQueryForm::tbDelClick);
    on("tbClass", &TfrmBaseQueryForm::tbClassClick);
    on("tbCut", &TfrmBaseQueryForm::tbCutClick);
    on("tbCopy", &TfrmBaseQueryForm::tbCopyClick);
    on("tbPaste", &TfrmBaseQueryForm::tbPasteClick);
    // The export entries are copied into a new popup when the bottom button is made, whereas the
    // print button is given PrintPopupMenu itself.
    ToolItem("tbExport")->setMenu(PopupGridExport);
    ToolItem("tbPrint")->setMenu(PrintPopupMenu);
    ToolItem("tbPrint")->setShortcut(Qt::Key_F12);
    ToolItem("tbHelp")->setShortcut(Qt::Key_F1);
    auto* unitMenu = new QMenu(this);
    // MakeBottomControl looks this menu up by name and uses it directly instead of copying it, so
    // it can stay empty here and be filled later. Under another name the tbUnit button would find
    // no menu.
    unitMenu->setObjectName(QStringLiteral("PopupUnit"));
    ToolItem("tbUnit")->setMenu(unitMenu);
}

// Returns null for an unknown name. Several callers use the result unchecked, so a name in
// kToolItems is a precondition. Separators have empty names, so an empty argument would return the
// first of them.
QAction* TfrmBaseQueryForm::ToolItem(const QString& name) const
{
    for (QAction* a : TBToolbar1->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QString TfrmBaseQueryForm::HelpTopic() const
{
    const QString caption = windowTitle();
    const int bracket = caption.indexOf(QStringLiteral("【"));
    // A title such as 库存查询【仓库】 gives the topic 库存查询, so windows that differ only in the bracketed
    // part share one help page. A title without the bracket is used whole.
    return bracket < 0 ? caption : caption.left(bracket);
}

void TfrmBaseQueryForm::FormCreate()
{
    TfrmBaseForm::FormCreate();
    lblStatus->clear();
    imgTitle->hide();
    QPalette title = pnlTitle->palette();
    title.setColor(QPalette::Window, QColor(0xD8, 0xE1, 0xEA));  // $EAE1D8
    pnlTitle->setPalette(title);
    // Items should have their final captions before this call: only the build adds the Alt letter
    // and measures the width, while a later text is copied to the button as it stands. Visibility
    // and enabling may change at any time afterwards.
    BuildBottomButtons(pnlButtomBar, TBToolbar1);
    sb_ql_Filtrate->show();
    sb_ql_Find->show();
    sb_ql_Setup->show();
}

// A list window in the main window's area frees itself; one run modally (a selector) belongs to
// the function that runs it, which frees it after reading its result.
void TfrmBaseQueryForm::FormClose()
{
    if (!isModal())
        deleteLater();
}

void TfrmBaseQueryForm::closeEvent(QCloseEvent* e)
{
    TfrmBaseForm::closeEvent(e);
    // The dialog's own handler can refuse the close, and then the window must stay alive.
    if (e->isAccepted())
        FormClose();
}

void TfrmBaseQueryForm::resizeEvent(QResizeEvent* e)
{
    TfrmBaseForm::resizeEvent(e);
    if (IsMdiChild())
        raise();
}

bool TfrmBaseQueryForm::eventFilter(QObject* watched, QEvent* e)
{
    // The bottom buttons keep to the right edge as the window is sized.
    if (watched == pnlButtomBar && e->type() == QEvent::Resize)
        LayoutBottomButtons(pnlButtomBar);
    if (watched == edtSpeedFind && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            edtSpeedFindButtonClick();
            // Swallowed here, Enter cannot travel on to the dialog and press a default button
            // there.
            return true;
        }
    }
    return TfrmBaseForm::eventFilter(watched, e);
}

void TfrmBaseQueryForm::tbFindClick() { MainGrid->ShowFindDialog(); }

void TfrmBaseQueryForm::tbFiltrateClick() { MainGrid->ShowFilterDialog(false, QString()); }

void TfrmBaseQueryForm::tbSetupClick() { MainGrid->ShowColCustom(); }

void TfrmBaseQueryForm::edtSpeedFindButtonClick()
{
    MainGrid->ShowFilterDialog(true, edtSpeedFind->text());
    // With the text selected, the next typing replaces the old filter text.
    edtSpeedFind->selectAll();
}

void TfrmBaseQueryForm::tbPrintClick() { PrintPopupMenu->MenuItemClick(nullptr); }

void TfrmBaseQueryForm::tbPrintPopup()
{
    QWidget* anchor = findChild<QWidget*>(QStringLiteral("bb_tbPrint"));
    // The point (0, height) is the button's lower left corner, so the menu drops down beneath it.
    // Until FormCreate has built the button there is no anchor, and the menu opens at the mouse.
    PrintPopupMenu->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}

void TfrmBaseQueryForm::PrintPopupMenuBeforePrint(QObject*, bool& canPrint)
{
    canPrint = true;
    TPrintIDInfo info;
    info.EmployeeID = GetCurrentUserID();
    // The four ids are read at print time, so a window whose ids follow the current row has to
    // update them before printing starts, not when it is created.
    info.DocID1 = PrintDocID1;
    info.DocID2 = PrintDocID2;
    info.DocID3 = PrintDocID3;
    info.DocID4 = PrintDocID4;
    info.OperatorName = GetCurrentUserName();
    PrintPopupMenu->SetPrintIDInfo(info);
}

void TfrmBaseQueryForm::tbExportPopup()
{
    QWidget* anchor = findChild<QWidget*>(QStringLiteral("bb_tbExport"));
    // Placed like the print menu: under the bottom button, or at the mouse when there is none yet.
    PopupGridExport->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}

void TfrmBaseQueryForm::mSaveToExcelClick() { MainGrid->ExportToExcel(QString(), QString()); }

void TfrmBaseQueryForm::mSaveToDocClick() { MainGrid->ExportToWord(QString()); }

// The grid proposes "导出表格.Htm" in the program folder and exports to the chosen file.
void TfrmBaseQueryForm::mSaveToHTMLClick() { MainGrid->ExportToHtml(QString()); }

void TfrmBaseQueryForm::tbHelpClick() { ShowHelpTopic(HelpTopic()); }

// isHidden asks for the tree's own flag, so the switch also works while the window itself is not
// on screen; isVisible would then be false in both states.
void TfrmBaseQueryForm::tbTreeClick() { TreeView->setVisible(TreeView->isHidden()); }

void TfrmBaseQueryForm::TreeViewDblClick()
{
    if (AllowTreeTimer)
        TimerTree->start();
}

void TfrmBaseQueryForm::TimerTreeTimer()
{
    // A QTimer repeats by default; without the stop this would run again every 200 ms.
    TimerTree->stop();
    MainGrid->FilterCopyStale = true;
}

void TfrmBaseQueryForm::tbRefreshClick() { PostWindowMessage(this, WM_LAYOUT_OR_RELOAD, 0, 0); }

// Writes one log entry from the window title and the item's current caption, so itemName must be
// in kToolItems. Once the bottom buttons are built the caption includes its Alt letter: user 甲,
// item 增加(&Z) and title 商品 give the text 甲增加(&Z)商品.
void TfrmBaseQueryForm::LogCommand(const char* itemName)
{
    const QAction* item = ToolItem(QString::fromLatin1(itemName));
    const QString caption = windowTitle();
    WriteWorkLog(caption, item->text(), GetCurrentUserName() + item->text() + caption);
}

// These seven commands change no data at this level; each only names its own item to LogCommand.
void TfrmBaseQueryForm::tbAddClick() { LogCommand("tbAdd"); }
void TfrmBaseQueryForm::tbEditClick() { LogCommand("tbEdit"); }
void TfrmBaseQueryForm::tbDelClick() { LogCommand("tbDel"); }
void TfrmBaseQueryForm::tbClassClick() { LogCommand("tbClass"); }
void TfrmBaseQueryForm::tbCutClick() { LogCommand("tbCut"); }
void TfrmBaseQueryForm::tbCopyClick() { LogCommand("tbCopy"); }
void TfrmBaseQueryForm::tbPasteClick() { LogCommand("tbPaste"); }

// Answers yes whichever column was double-clicked; the column number is not looked at.
void TfrmBaseQueryForm::MainGridHeaderDblClick(int, bool& canLock) { canLock = true; }
