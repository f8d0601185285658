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
#include "controls/WindowMessages.h"
#include "controls/print/PrintButton.h"
#include "shell/ClientSettings.h"
#include "shell/DataModule1.h"
#include "shell/PublicUtils.h"

namespace {

constexpr int kTreeTimerMs = 200;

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

QToolButton* TitleButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(23, 22);
    b->hide();
    return b;
}

}  // namespace

TfrmBaseQueryForm::TfrmBaseQueryForm(QWidget* parent, bool mdiChild) : TfrmBaseForm(parent, mdiChild)
{
    setObjectName(QStringLiteral("frmBaseQueryForm"));
    setWindowTitle(QStringLiteral("通用进销存查询"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TBDockTop = new QWidget(this);
    TBDockTop->setObjectName(QStringLiteral("TBDockTop"));
    auto* dockLayout = new QHBoxLayout(TBDockTop);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    TBToolbar1 = new QToolBar(QStringLiteral("功能按钮窗口"), TBDockTop);
    TBToolbar1->setObjectName(QStringLiteral("TBToolbar1"));
    TBToolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    dockLayout->addWidget(TBToolbar1);
    layout->addWidget(TBDockTop);

    pnlTitle = new QFrame(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setAutoFillBackground(true);
    QPalette white = pnlTitle->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnlTitle->setPalette(white);
    pnlTitle->setFixedHeight(32);
    auto* titleLayout = new QHBoxLayout(pnlTitle);
    titleLayout->setContentsMargins(6, 2, 6, 2);
    imgTitle = new QLabel(pnlTitle);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    lblCaption = new QLabel(pnlTitle);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblSpeedFind = new QLabel(QStringLiteral("快速过滤"), pnlTitle);
    lblSpeedFind->setObjectName(QStringLiteral("lblSpeedFind"));
    edtSpeedFind = new TExEdit(pnlTitle);
    edtSpeedFind->setObjectName(QStringLiteral("edtSpeedFind"));
    edtSpeedFind->setFixedWidth(150);
    edtSpeedFind->Button()->SetVisible(true);
    edtSpeedFind->OnButtonClick = [this](QObject*) { edtSpeedFindButtonClick(); };
    edtSpeedFind->installEventFilter(this);
    sb_ql_Filtrate = TitleButton(pnlTitle, "sb_ql_Filtrate", QStringLiteral("筛选"));
    sb_ql_Find = TitleButton(pnlTitle, "sb_ql_Find", QStringLiteral("定位"));
    sb_ql_Setup = TitleButton(pnlTitle, "sb_ql_Setup", QStringLiteral("列配置"));
    connect(sb_ql_Filtrate, &QToolButton::clicked, this, [this] { tbFiltrateClick(); });
    connect(sb_ql_Find, &QToolButton::clicked, this, [this] { tbFindClick(); });
    connect(sb_ql_Setup, &QToolButton::clicked, this, [this] { tbSetupClick(); });
    titleLayout->addWidget(imgTitle);
    titleLayout->addWidget(lblCaption, 1);
    titleLayout->addWidget(lblSpeedFind);
    titleLayout->addWidget(edtSpeedFind);
    titleLayout->addWidget(sb_ql_Filtrate);
    titleLayout->addWidget(sb_ql_Find);
    titleLayout->addWidget(sb_ql_Setup);
    layout->addWidget(pnlTitle);

    SplitterTree = new QSplitter(Qt::Horizontal, this);
    SplitterTree->setObjectName(QStringLiteral("SplitterTree"));
    TreeView = new QTreeWidget(SplitterTree);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->hide();
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this] { TreeViewDblClick(); });
    MainGrid = new TStringExGrid(SplitterTree);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->GridCols()->Items(0)->SetCaption(QStringLiteral("行号"));
    MainGrid->OnHeaderDblClick = [this](int col, bool& canLock) { MainGridHeaderDblClick(col, canLock); };
    MainGrid->OnDblClick = [this](QObject*) { MainGridDblClick(); };
    MainGrid->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) { MainGridKeyDown(key, shift); };
    MainGrid->OnMouseDown = [this](QObject*, Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        MainGridMouseDown(b, s, x, y);
    };
    GridImage = new QLabel(SplitterTree);
    GridImage->setObjectName(QStringLiteral("GridImage"));
    GridImage->hide();
    SplitterTree->setStretchFactor(1, 1);
    layout->addWidget(SplitterTree, 1);

    pnlStatus = new QFrame(this);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    lblStatus = new QLabel(QStringLiteral("lblStatus"), pnlStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    pnlStatus->hide();
    layout->addWidget(pnlStatus);
    pnlButtomBar = new QFrame(this);
    pnlButtomBar->setObjectName(QStringLiteral("pnlButtomBar"));
    pnlButtomBar->setFixedHeight(29);
    pnlButtomBar->hide();
    pnlButtomBar->installEventFilter(this);
    layout->addWidget(pnlButtomBar);

    PrintPopupMenu = new TPrintPopupMenu(this);
    PrintPopupMenu->setObjectName(QStringLiteral("PrintPopupMenu"));
    PrintPopupMenu->OnBeforePrint = [this](QObject* sender, bool& canPrint) {
        PrintPopupMenuBeforePrint(sender, canPrint);
    };
    PopupGridExport = new QMenu(this);
    PopupGridExport->setObjectName(QStringLiteral("PopupGridExport"));
    mSaveToDoc = PopupGridExport->addAction(QStringLiteral("导出到Word"));
    mSaveToDoc->setObjectName(QStringLiteral("mSaveToDoc"));
    mSaveToExcel = PopupGridExport->addAction(QStringLiteral("导出到Excel"));
    mSaveToExcel->setObjectName(QStringLiteral("mSaveToExcel"));
    mSaveToHTML = PopupGridExport->addAction(QStringLiteral("导出到HTML"));
    mSaveToHTML->setObjectName(QStringLiteral("mSaveToHTML"));
    connect(mSaveToDoc, &QAction::triggered, this, [this] { mSaveToDocClick(); });
    connect(mSaveToExcel, &QAction::triggered, this, [this] { mSaveToExcelClick(); });
    connect(mSaveToHTML, &QAction::triggered, this, [this] { mSaveToHTMLClick(); });

    TimerTree = new QTimer(this);
    TimerTree->setObjectName(QStringLiteral("TimerTree"));
    TimerTree->setInterval(kTreeTimerMs);
    connect(TimerTree, &QTimer::timeout, this, [this] { TimerTreeTimer(); });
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
        item->setVisible(def.Shown);
    }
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
    ToolItem("tbExport")->setMenu(PopupGridExport);
    ToolItem("tbPrint")->setMenu(PrintPopupMenu);
    ToolItem("tbPrint")->setShortcut(Qt::Key_F12);
    ToolItem("tbHelp")->setShortcut(Qt::Key_F1);
    auto* unitMenu = new QMenu(this);
    unitMenu->setObjectName(QStringLiteral("PopupUnit"));
    ToolItem("tbUnit")->setMenu(unitMenu);
}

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
    edtSpeedFind->selectAll();
}

void TfrmBaseQueryForm::tbPrintClick() { PrintPopupMenu->MenuItemClick(nullptr); }

void TfrmBaseQueryForm::tbPrintPopup()
{
    QWidget* anchor = findChild<QWidget*>(QStringLiteral("bb_tbPrint"));
    PrintPopupMenu->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}

void TfrmBaseQueryForm::PrintPopupMenuBeforePrint(QObject*, bool& canPrint)
{
    canPrint = true;
    TPrintIDInfo info;
    info.EmployeeID = GetCurrentUserID();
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
    PopupGridExport->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}

void TfrmBaseQueryForm::mSaveToExcelClick() { MainGrid->ExportToExcel(QString(), QString()); }

void TfrmBaseQueryForm::mSaveToDocClick() { MainGrid->ExportToWord(QString()); }

// The grid proposes "导出表格.Htm" in the program folder and exports to the chosen file.
void TfrmBaseQueryForm::mSaveToHTMLClick() { MainGrid->ExportToHtml(QString()); }

void TfrmBaseQueryForm::tbHelpClick() { ShowHelpTopic(HelpTopic()); }

void TfrmBaseQueryForm::tbTreeClick() { TreeView->setVisible(TreeView->isHidden()); }

void TfrmBaseQueryForm::TreeViewDblClick()
{
    if (AllowTreeTimer)
        TimerTree->start();
}

void TfrmBaseQueryForm::TimerTreeTimer()
{
    TimerTree->stop();
    MainGrid->FilterCopyStale = true;
}

void TfrmBaseQueryForm::tbRefreshClick() { PostWindowMessage(this, WM_LAYOUT_OR_RELOAD, 0, 0); }

void TfrmBaseQueryForm::LogCommand(const char* itemName)
{
    const QAction* item = ToolItem(QString::fromLatin1(itemName));
    const QString caption = windowTitle();
    WriteWorkLog(caption, item->text(), GetCurrentUserName() + item->text() + caption);
}

void TfrmBaseQueryForm::tbAddClick() { LogCommand("tbAdd"); }
void TfrmBaseQueryForm::tbEditClick() { LogCommand("tbEdit"); }
void TfrmBaseQueryForm::tbDelClick() { LogCommand("tbDel"); }
void TfrmBaseQueryForm::tbClassClick() { LogCommand("tbClass"); }
void TfrmBaseQueryForm::tbCutClick() { LogCommand("tbCut"); }
void TfrmBaseQueryForm::tbCopyClick() { LogCommand("tbCopy"); }
void TfrmBaseQueryForm::tbPasteClick() { LogCommand("tbPaste"); }

void TfrmBaseQueryForm::MainGridHeaderDblClick(int, bool& canLock) { canLock = true; }
