/*
 * Runs the window of one financial report, in which cell formulas are calculated into a statement
 * that can be edited, locked, audited, rounded, imported and exported. The formulas live in the
 * hidden gdPool; CalculateReport copies them out, evaluates them with Functions, then writes the
 * figures to MainGrid and the formulas to FormulaGrid. An edit goes from the edit box or cell
 * through CommitFormulaEdit into gdPool, and SetModified then recalculates. State carries tag,
 * period, lock and audit between the handlers and the load and save calls. OpenReportWindow must
 * follow the constructor, because it sets the period and loads accounts and rows before the first
 * calculation.
 */
#include "statements/BalanceSheetReport.h"

#include "controls/GridCol.h"
#include "controls/GridFile.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/ServerResult.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "statements/BalanceFormula.h"
#include "statements/DlgAutoRepData.h"
#include "statements/EditUserReport.h"
#include "statements/FormulaCheckReport.h"
#include "statements/FormulaWizard.h"
#include "statements/ReportRelationFormula.h"
#include "statements/SelectAutoReportMode.h"
#include "statements/StatementServerCalls.h"
#include "statements/core/ReportCalculation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtEndian>

#include <exception>
#include <functional>

namespace {

// Row count given to gdPool while the columns of a system statement are laid out, before its
// stored rows are loaded.
constexpr int kMinimumRows = 200;
const QString kAdministrator = QStringLiteral("00000");

// One column of a statement: Caption is a UTF-8 literal, so it has to be read with
// QString::fromUtf8, and Width is in pixels.
struct TColumn {
    const char* Caption;
    int Width;
};

// The columns of each system statement, column 0 the fixed number column.
const QList<TColumn>& ColumnsOf(int reportTag, bool fiveColumnCashFlow)
{
    // The amount columns hold a billion with its two decimals: at 70 pixels a sum of millions lost
    // its first digits on screen.
    static const QList<TColumn> balanceSheet = {{"序号", 26}, {"资产", 156}, {"行次", 28}, {"年初数", 96},
                                                {"期末数", 96}, {"负债及所有者权益", 156}, {"行次　", 40},
                                                {"年初数　", 96}, {"期末数　", 96}};
    static const QList<TColumn> income = {{"序号", 32}, {"项目", 220}, {"行次", 32}, {"本月数", 120}, {"本年累计数", 120}};
    static const QList<TColumn> cashFlow = {{"序号", 32}, {"项目", 320}, {"行次", 48}, {"金额", 120}};
    // The same statement with a second amount column; ColumnsOf picks it when its caller asks for
    // five columns.
    static const QList<TColumn> cashFlowFive = {{"序号", 32}, {"项目", 320}, {"行次", 48}, {"本期金额", 120},
                                                {"上期金额", 120}};
    static const QList<TColumn> distribution = {{"序号", 32}, {"项目", 220}, {"行次", 32}, {"本年实际", 120},
                                                {"上年实际", 120}};
    switch (reportTag) {
    // Nine columns: the number column, then two halves of four, columns 1 to 4 and 5 to 8. The
    // repeated captions of the right half end in a full-width space, so they stay different
    // strings from those on the left. ShiftFormulaRows relies on this split.
    case ReportTag::BalanceSheet: return balanceSheet;
    case ReportTag::IncomeStatement: return income;
    case ReportTag::CashFlowStatement: return fiveColumnCashFlow ? cashFlowFive : cashFlow;
    // Any tag not named above lands here. SetReportColumns is reached for tags -4 to -1, so no
    // custom report gets these columns.
    default: return distribution;
    }
}

const char* CaptionOf(int reportTag)
{
    switch (reportTag) {
    case ReportTag::BalanceSheet: return "资产负债表";
    case ReportTag::IncomeStatement: return "利润表";
    case ReportTag::CashFlowStatement: return "现金流量表";
    default: return "利润分配表";
    }
}

void ShowPreparationError()
{
    ShowSystemMessageBox(QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
}

// A preparation call: a negative status or a failure shows the message and the sequence goes on.
void Prepare(const std::function<int()>& call)
{
    // Starts as a failure, so that a call that throws before returning a status is reported just
    // like one that returns a negative status.
    int status = -1;
    try {
        status = call();
    } catch (const std::exception&) {
    }
    // Zero and positive results count as success.
    if (status < 0)
        ShowPreparationError();
}

// Takes a snapshot of all the grid's cells, header rows and number column included, under the same
// column and row indexes. Callers can then write to the grid while still reading its former
// contents.
TPlainFormulaTable TableOf(const TStringExGrid& grid)
{
    TPlainFormulaTable table(grid.ColCount(), grid.RowCount());
    for (int row = 0; row < grid.RowCount(); ++row)
        for (int col = 0; col < grid.ColCount(); ++col)
            table.SetCell(col, row, grid.Cells(col, row));
    return table;
}

// The table's cells from column 1 into the grid, which takes its size; column 0 keeps the row
// numbers, shown from firstNumber on.
void ShowTable(TStringExGrid& grid, const TPlainFormulaTable& table, int firstNumberedRow, int numberOffset)
{
    grid.SetColCount(table.ColCount());
    // The grid keeps at least two rows, a caption row and one below it, even for a table with
    // fewer; a row the table lacks is not written.
    grid.SetRowCount(std::max(table.RowCount(), 2));
    for (int row = 0; row < table.RowCount(); ++row) {
        for (int col = 1; col < table.ColCount(); ++col)
            grid.SetCells(col, row, table.Cell(col, row));
        // MainGrid is shown with 1 and 0, so its row 1 gets number 1; FormulaGrid with 2 and 1, so
        // its row 2 gets number 1 too. A statement line therefore has the same number on both
        // tabs.
        if (row >= firstNumberedRow)
            grid.SetCells(0, row, QString::number(row - numberOffset));
    }
}

// A key of the widget (or, in a window context, of its window) that runs the handler.
void AddKey(QWidget* widget, const QKeySequence& key, Qt::ShortcutContext context, const std::function<void()>& handler)
{
    // The action is a child of the widget and dies with it, which also ends the shortcut, so
    // callers keep no pointer.
    auto* action = new QAction(widget);
    action->setShortcut(key);
    action->setShortcutContext(context);
    widget->addAction(action);
    QObject::connect(action, &QAction::triggered, widget, handler);
}

// Runs the handler for a key pressed in the widget before the widget sees it.
class TKeyHook : public QObject {
public:
    // The filter becomes a child of the widget it watches. It can be created with a bare new, and
    // it lives exactly as long as there are keys to filter.
    TKeyHook(QWidget* widget, int key, std::function<void()> handler)
        : QObject(widget), Key(key), Handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The type is tested first because the cast to QKeyEvent holds only for key events.
        // Returning false lets the widget handle the event as usual.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Key)
            return false;
        Handler();
        // True swallows the key, so neither the widget nor its parents act on it as well.
        return true;
    }

private:
    int Key;
    std::function<void()> Handler;
};

// Makes the button without placing it: the caller has to add it to a layout. With toggle set, it
// keeps a pressed state that can be read with isChecked.
QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& caption, const QString& hint, bool toggle)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setCheckable(toggle);
    return button;
}

// The report file the operator names in the dialog of that title; empty when cancelled.
QString AskReportFile(QWidget* parent, const QString& title, bool save)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QString::fromLatin1(save ? "SaveDialog" : "OpenDialog"));
    dialog.setWindowTitle(title);
    // Qt's own dialog is used instead of the platform's, so the object name set above belongs to
    // the widget that is really shown.
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("报表文件(*.REP)"));
    // Added when the operator types a name without a suffix: "a" becomes "a.REP".
    dialog.setDefaultSuffix(QStringLiteral("REP"));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// Whether the file is a whole grid data file: a header naming at least one column and row, and a
// terminated text for each of their cells. Checked before any grid is touched, so that a file
// that is empty, cut short or of another format leaves the grids as they were (and a stranger's
// header cannot make a grid of millions of cells).
bool IsWholeReportFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than the header gives fewer bytes here, which the size test below turns into
    // a refusal.
    const QByteArray header = file.read(kGridFileHeaderSize);
    const qsizetype nameEnd = header.indexOf('\0');
    // The header opens with a zero-terminated name, followed by two 16-bit counts. The terminator
    // and the four bytes behind it must lie inside the header: with nameEnd 3 the counts occupy
    // bytes 4 to 7, so at least 8 bytes are needed.
    if (header.size() != kGridFileHeaderSize || nameEnd < 0 || nameEnd + 5 > header.size())
        return false;
    // The counts are signed and little-endian whatever the machine; a stored value above 32767
    // reads as negative and is refused below.
    const qint64 cols = qFromLittleEndian<qint16>(header.constData() + nameEnd + 1);
    const qint64 rows = qFromLittleEndian<qint16>(header.constData() + nameEnd + 3);
    // readAll continues behind the header. Each cell's text ends in a zero byte, so 3 columns and
    // 10 rows need at least 30 of them; more are accepted.
    return cols >= 1 && rows >= 1 && file.readAll().count('\0') >= cols * rows;
}

// Reads a checked report file into the grid; false (said, naming the file) when it is none.
bool ReadReportFile(TStringExGrid& grid, const QString& fileName)
{
    // A failed check, a load that returns false and a load that throws all end at the one message
    // below.
    try {
        if (IsWholeReportFile(fileName) && grid.LoadFromFile(fileName))
            return true;
    } catch (const EGridFileError&) {
    }
    ShowSystemMessageBox(QStringLiteral("文件[") + fileName + QStringLiteral("]不是完整的报表文件，不能导入。"),
                         QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
    return false;
}

}  // namespace

// Builds the widgets, connects them and ends with FormCreate. The order matters: the popup menus
// mirror toolbar actions, and Grids copies grid pointers, so both come after the objects they
// refer to. The report's accounts and rows are loaded later, by OpenReportWindow.
TfrmZcfz::TfrmZcfz(int moduleNo, int reportTag, QWidget* owner)
    : TfrmBaseQueryForm(owner, true), ModuleNo(moduleNo)
{
    TWindowBuilder<TfrmZcfz> b(this);
    b.Window("frmZcfz", QString());
    // The tag selects columns, figures, commands and wizard in the methods below, so it is set
    // before any of them can run.
    State.ReportTag = reportTag;
    QHBoxLayout* title = qobject_cast<QHBoxLayout*>(pnlTitle->layout());
    // Each caption stands close to its box, so that the print names the box's field after it.
    const auto pair = [title] {
        auto* box = new QHBoxLayout;
        box->setSpacing(2);
        title->addLayout(box);
        return box;
    };
    QHBoxLayout* unit = pair();
    Label1 = b.Add<QLabel>(pnlTitle, "Label1", QStringLiteral("制表单位："), {unit});
    KivEdit1 = b.Add<QLineEdit>(pnlTitle, "KivEdit1", QString(), {unit});
    QHBoxLayout* date = pair();
    Label2 = b.Add<QLabel>(pnlTitle, "Label2", QStringLiteral("制表日期："), {date});
    DatePicker = b.Add<QDateEdit>(pnlTitle, "DatePicker", QString(), {date});
    QHBoxLayout* money = pair();
    Label3 = b.Add<QLabel>(pnlTitle, "Label3", QStringLiteral("单位："), {money});
    KivEdit2 = b.Add<QLineEdit>(pnlTitle, "KivEdit2", QString(), {money});
    KivEdit1->setFixedWidth(220);
    KivEdit2->setFixedWidth(40);
    KivEdit2->setText(QStringLiteral("元"));
    // Hidden on the screen, printed: the period of the report.
    Label4 = b.Add<QLabel>(pnlTitle, "Label4", QStringLiteral("报表日期"), {0, 0, 60, 16});
    edit_Print_Date = b.Add<QLabel>(pnlTitle, "edit_Print_Date", QString(), {62, 0, 160, 16});
    Label4->setProperty("Tag", 112);
    edit_Print_Date->setProperty("Tag", 113);
    Label4->hide();
    edit_Print_Date->hide();
    DatePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DatePicker->setDate(QDate::currentDate());

    auto* column = qobject_cast<QVBoxLayout*>(layout());
    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    // The tab order is a fixed convention: index 0 is the statement, 1 the formulas. SetTab,
    // import, export and the row commands test these numbers.
    TabControl1->addTab(QStringLiteral("报表"));
    TabControl1->addTab(QStringLiteral("计算公式"));
    // The position is looked up, so the tabs stand directly above the splitter whatever the base
    // window has placed before it.
    column->insertWidget(column->indexOf(SplitterTree), TabControl1);
    connect(TabControl1, &QTabBar::currentChanged, this, &TfrmZcfz::SetTab);

    pnlFormula = b.Add<QWidget>(SplitterTree, "pnlFormula");
    QVBoxLayout* formulaColumn = b.Column(pnlFormula, QMargins(0, 2, 0, 0), 2);
    auto* editRow = new QHBoxLayout;
    formulaColumn->addLayout(editRow);
    pnlCell = b.Add<QLabel>(pnlFormula, "pnlCell", QStringLiteral("A1"), {editRow});
    pnlCell->setFixedWidth(60);
    btnInsert = SpeedButton(pnlFormula, "btnInsert", QStringLiteral("插入"), QStringLiteral("在当前光标处插入一空行\n快捷键：Insert"), false);
    btnDelete = SpeedButton(pnlFormula, "btnDelete", QStringLiteral("删除"), QStringLiteral("删除当前光标所在行\n快捷键：Ctrl+Delete"), false);
    btnReIndex = SpeedButton(pnlFormula, "btnReIndex", QStringLiteral("规整"), QStringLiteral("自动规整公式"), true);
    btnAllowHand = SpeedButton(pnlFormula, "btnAllowHand", QStringLiteral("手工"), QStringLiteral("是否允许手工修改计算公式"), true);
    for (QToolButton* button : {btnInsert, btnDelete, btnReIndex, btnAllowHand})
        editRow->addWidget(button);
    // Both buttons are pressed before toggled is connected further down. With the connection
    // already made, this would start a calculation while FormulaEdit and the grids do not yet
    // exist.
    btnReIndex->setChecked(true);
    btnAllowHand->setChecked(true);
    FormulaEdit = b.Add<QLineEdit>(pnlFormula, "FormulaEdit", QString(), {editRow, 1});
    FormulaGrid = b.Add<TStringExGrid>(pnlFormula, "FormulaGrid", QString(), {formulaColumn, 1});
    pnlFormula->hide();
    // The formulas as they are calculated: captions in row 1, report lines from row 2. FormulaGrid
    // shows the result of a calculation, so a change written only there is lost at the next one.
    gdPool = b.Add<TStringExGrid>(this, "gdPool");
    gdPool->hide();
    // Receives the marker table that BalanceRounding produces beside the rounded values.
    gdCarry = b.Add<TStringExGrid>(this, "gdCarry");
    gdCarry->hide();
    cdsSubjectAccount = new TClientDataSet(this);
    cdsSubjectAccount->setObjectName(QStringLiteral("cdsSubjectAccount"));
    cdsSubjectCapital = new TClientDataSet(this);
    cdsSubjectCapital->setObjectName(QStringLiteral("cdsSubjectCapital"));
    for (TClientDataSet* dataSet : {cdsSubjectAccount, cdsSubjectCapital}) {
        dataSet->SetProviderName(QStringLiteral("QueryProvider2"));
        dataSet->SetRemoteServer(DataModule1->ComConnect);
    }

    // Reuses the toolbar action of that name if the base window has one, otherwise adds it, and
    // makes it visible in either case. An empty hint falls back to the caption.
    const auto show = [this](const char* name, const QString& caption, const QString& hint) {
        QAction* item = ToolItem(QString::fromLatin1(name));
        if (!item) {
            item = TBToolbar1->addAction(caption);
            item->setObjectName(QString::fromLatin1(name));
        }
        item->setText(caption);
        item->setToolTip(hint.isEmpty() ? caption : hint);
        item->setVisible(true);
        return item;
    };
    tbOpen = show("tbOpen", QStringLiteral("打开报表"), QString());
    tbSelect = show("tbSelect", QStringLiteral("审核"), QString());
    tbConversion = show("tbConversion", QStringLiteral("表内"), QStringLiteral("表内关系"));
    tbCompare = show("tbCompare", QStringLiteral("表间关系"), QString());
    tbLockFormula = show("tbLockFormula", QStringLiteral("锁定"), QStringLiteral("锁定公式"));
    tbCheckFormula = show("tbCheckFormula", QStringLiteral("检查"), QStringLiteral("检查公式"));
    tbFormulaGuide = show("tbFormulaGuide", QStringLiteral("向导"), QString());
    tbRefresh = show("tbRefresh", QStringLiteral("计算"), QStringLiteral("计算公式"));
    tbSave = show("tbSave", QStringLiteral("保存"), QStringLiteral("保存公式"));
    tbExit = show("tbExit", QStringLiteral("退出"), QString());
    tbSelect->setCheckable(true);
    tbLockFormula->setCheckable(true);
    // Drops every connection from this action to this window, so that a click runs tbRefreshClick
    // and no handler made earlier. It has to stand before the connect below, which it would
    // otherwise remove too.
    disconnect(tbRefresh, nullptr, this, nullptr);
    connect(tbRefresh, &QAction::triggered, this, &TfrmZcfz::tbRefreshClick);
    connect(tbSave, &QAction::triggered, this, &TfrmZcfz::tbSaveClick);
    connect(tbOpen, &QAction::triggered, this, &TfrmZcfz::tbOpenClick);
    connect(tbLockFormula, &QAction::triggered, this, &TfrmZcfz::tbLockFormulaClick);
    connect(tbSelect, &QAction::triggered, this, &TfrmZcfz::tbSelectClick);
    connect(tbCheckFormula, &QAction::triggered, this, &TfrmZcfz::tbCheckFormulaClick);
    connect(tbFormulaGuide, &QAction::triggered, this, &TfrmZcfz::tbFormulaGuideClick);
    connect(tbConversion, &QAction::triggered, this, &TfrmZcfz::tbConversionClick);
    connect(tbCompare, &QAction::triggered, this, &TfrmZcfz::tbCompareClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    connect(btnInsert, &QToolButton::clicked, this, &TfrmZcfz::InsertFormulaRow);
    connect(btnDelete, &QToolButton::clicked, this, &TfrmZcfz::DeleteFormulaRow);
    // The pressed state is part of FormulaEditable, so SetLocked is called with the unchanged lock
    // just to refresh the read-only flags. The calculation takes the state as an argument as well
    // and therefore runs again.
    connect(btnAllowHand, &QToolButton::toggled, this, [this] {
        SetLocked(State.Locked);
        CalculateReport();
    });
    // The edit box and the cell mirror each other while either is typed in.
    connect(FormulaEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The text reaches only the visible cell while typing; gdPool gets it in
        // CommitFormulaEdit, which is why a cancel has nothing to undo there.
        if (FormulaEditable())
            FormulaGrid->SetCells(EditCol, EditRow, text);
        SetEditActionsEnabled(true);
    });
    // The setText here does not answer back: QLineEdit emits textEdited for the user's typing, not
    // for text set by code, so the two mirrors cannot call each other in a loop.
    FormulaGrid->OnSetEditText = [this](QObject*, int col, int row, const QString& text) {
        if (col == EditCol && row == EditRow)
            FormulaEdit->setText(text);
    };
    FormulaGrid->OnEditing = [this](QObject*) { SetEditActionsEnabled(true); };
    FormulaGrid->OnEdited = [this](QObject*) { CommitFormulaEdit(); };
    connect(FormulaEdit, &QLineEdit::returnPressed, this, &TfrmZcfz::CommitFormulaEdit);
    // Enter raises both this signal and returnPressed. The second call finds the text equal to
    // CellTextAtSelection and returns, so the report is not calculated twice.
    connect(FormulaEdit, &QLineEdit::editingFinished, this, &TfrmZcfz::CommitFormulaEdit);
    connect(KivEdit1, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the focus merely leaves the box. The modified flag
        // limits the write to text that was typed, and clearing it keeps the next focus change
        // from storing the same name again.
        if (KivEdit1->isModified()) {
            SetSysValue(QStringLiteral("CO_LongName"), KivEdit1->text(), QStringLiteral("单位全名"));
            KivEdit1->setModified(false);
        }
    });
    FormulaGrid->OnSelectCell = [this](QObject*, int col, int row, bool&) { FormulaCellSelected(col, row); };
    FormulaGrid->OnDblClick = [this](QObject*) { tbFormulaGuideClick(); };
    // The statement's figures come from calculation, import or a saved report, not from typing.
    MainGrid->SetReadOnly(true);
    // An event filter rather than a shortcut: Escape restores the cell's text and goes no further.
    // The hook belongs to FormulaEdit.
    new TKeyHook(FormulaEdit, Qt::Key_Escape, [this] { CancelFormulaEdit(); });
    // 1 - index switches between tabs 0 and 1 from anywhere in the window.
    AddKey(this, QKeySequence(Qt::CTRL | Qt::Key_Tab), Qt::WindowShortcut,
           [this] { SetTab(1 - TabControl1->currentIndex()); });
    // Widget context: these keys work while the grid itself has the focus, so Insert and
    // Ctrl+Delete keep their usual meaning in the edit box.
    AddKey(FormulaGrid, Qt::Key_Insert, Qt::WidgetShortcut, [this] { InsertFormulaRow(); });
    AddKey(FormulaGrid, QKeySequence(Qt::CTRL | Qt::Key_Delete), Qt::WidgetShortcut, [this] { DeleteFormulaRow(); });
    AddKey(FormulaGrid, Qt::Key_F2, Qt::WidgetShortcut, [this] { FormulaEdit->setFocus(); });

    // Needs the toolbar actions made above, because the menu entries trigger and follow them.
    BuildPopupMenus();
    acEditOK = b.Add<QAction>(this, "acEditOK", QString(), {}, &TfrmZcfz::CommitFormulaEdit);
    acEditCancel = b.Add<QAction>(this, "acEditCancel", QString(), {}, &TfrmZcfz::CancelFormulaEdit);
    SetEditActionsEnabled(false);
    SetLocked(false);
    // The bundle handed to the load and save calls, in the order pool, statement, formulas. It
    // holds the window's own grids, so what those calls fill in shows here directly.
    Grids = {gdPool, MainGrid, FormulaGrid};
    resize(960, 620);
    FormCreate();
    MainGrid->SetFixTotal2Decimal(true);  // a statement shows its amounts as money, with two decimals
}

TfrmZcfz::~TfrmZcfz() = default;

void TfrmZcfz::BuildPopupMenus()
{
    TWindowBuilder<TfrmZcfz> b(this);
    PopData = b.Add<QMenu>(this, "PopData");
    popFormula = b.Add<QMenu>(this, "popFormula");
    acBalanceFormula = b.Add<QAction>(this, "acBalanceFormula", QStringLiteral("舍位平衡"), {}, &TfrmZcfz::acBalanceFormulaExecute);
    acImport = b.Add<QAction>(this, "acImport", QStringLiteral("从文件导入"), {}, &TfrmZcfz::acImportExecute);
    acExport = b.Add<QAction>(this, "acExport", QStringLiteral("导出到文件"), {}, &TfrmZcfz::acExportExecute);
    // The menus' items run the toolbar's commands.
    const auto item = [this](QMenu* menu, const QString& caption, QAction* command) {
        // The entry triggers the command itself. For a checkable command, trigger flips the check
        // before the handler runs, just as a click on the toolbar does, so the handlers need not
        // know where the click came from.
        QAction* entry = menu->addAction(caption, command, &QAction::trigger);
        // The entry copies the command's state whenever that changes, so commands hidden by
        // InitReportWindow or disabled by SetCommandsEnabled are so in the menus as well.
        connect(command, &QAction::changed, entry, [entry, command] {
            entry->setEnabled(command->isEnabled());
            entry->setVisible(command->isVisible());
        });
    };
    item(PopData, QStringLiteral("审核报表"), tbSelect);
    item(PopData, QStringLiteral("表间关系"), tbCompare);
    item(PopData, QStringLiteral("表内关系"), tbConversion);
    PopData->addAction(acBalanceFormula);
    item(PopData, QStringLiteral("打开报表"), tbOpen);
    item(popFormula, QStringLiteral("锁定公式"), tbLockFormula);
    item(popFormula, QStringLiteral("表间关系"), tbCompare);
    item(popFormula, QStringLiteral("表内关系"), tbConversion);
    item(popFormula, QStringLiteral("检查公式"), tbCheckFormula);
    item(popFormula, QStringLiteral("公式向导"), tbFormulaGuide);
    item(popFormula, QStringLiteral("计算"), tbRefresh);
    for (QMenu* menu : {PopData, popFormula}) {
        menu->addAction(acImport);
        menu->addAction(acExport);
        QAction* help = menu->addAction(QStringLiteral("帮助"), this, &TfrmZcfz::tbHelpClick);
        help->setShortcut(Qt::Key_F1);
    }
    for (auto [grid, menu] : {std::pair{MainGrid, PopData}, std::pair{FormulaGrid, popFormula}}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal gives the position in the grid's own coordinates, while popup expects a
        // screen position.
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](const QPoint& at) { menu->popup(grid->mapToGlobal(at)); });
    }
}

// Tags -4 to -1 are the built-in statements with columns fixed in this source; for any other tag
// InitReportWindow loads a header first.
bool TfrmZcfz::IsSystemStatement() const
{
    return State.ReportTag >= -4 && State.ReportTag <= -1;
}

// The year comes from the login date, the month from State as it stands: in 2024, "03" gives
// 2024年03月报表 and a whole year 2024年报表. The callers choose whether the month is padded at that
// moment.
QString TfrmZcfz::PeriodCaption() const
{
    const QString year = GetLoginDate().toString(QStringLiteral("yyyy"));
    if (WholeYear)
        return year + QStringLiteral("年报表");
    return year + QStringLiteral("年") + State.ReportMonth + QStringLiteral("月报表");
}

// Sets the period and roots in Functions, then loads and calculates. On false the window is not
// usable, and ShowFinancialReport discards it.
bool TfrmZcfz::OpenReportWindow()
{
    State.ReportMonth = GetPeriodText();
    // Both months start equal. A later recalculation may change ReportMonth, while CurrentMonth
    // keeps the period the window was opened in, for comparison and for whole-year reports.
    Functions.ReportMonth = Functions.CurrentMonth = State.ReportMonth;
    // The ids are passed by position: capital, debt, income, outlay, power.
    Functions.SetRootIds({GetSystemAccountID("ACCOUNT_ROOT_CAPITAL_ID"), GetSystemAccountID("ACCOUNT_ROOT_DEBT_ID"),
                          GetSystemAccountID("ACCOUNT_ROOT_INCOME_ID"), GetSystemAccountID("ACCOUNT_ROOT_OUTLAY_ID"),
                          GetSystemAccountID("ACCOUNT_ROOT_POWER_ID")});
    Modified = false;
    if (State.ReportTag >= -3 && State.ReportTag <= -1)
        TabControl1->setTabText(0, PeriodCaption());
    // setText leaves the box unmodified, so the name just read is not stored again when the box
    // loses the focus.
    KivEdit1->setText(GetSysValue(QStringLiteral("CO_LongName")));
    MainGrid->LoadColSetup(QString());
    TBusyCursor busy;
    return InitReportWindow();
}

// Gives gdPool and MainGrid the same columns, so that a column index means the same in both, and
// marks the amount columns of the statement as right-aligned currency.
void TfrmZcfz::SetReportColumns()
{
    // The five-column form applies to the cash flow statement when the stored setting is 9; a
    // setting that is no number converts to 0 and keeps four columns.
    const bool fiveColumns = State.ReportTag == ReportTag::CashFlowStatement
                             && GetSysValue(QStringLiteral("AccountVocation")).trimmed().toInt() == 9;
    const QList<TColumn>& columns = ColumnsOf(State.ReportTag, fiveColumns);
    for (TStringExGrid* grid : {gdPool, MainGrid}) {
        grid->SetColCount(int(columns.size()));
        for (int c = 0; c < columns.size(); ++c)
            grid->SetColWidths(c, columns[c].Width);
    }
    gdPool->SetRowCount(kMinimumRows);
    for (int c = 0; c < columns.size(); ++c) {
        const QString caption = QString::fromUtf8(columns[c].Caption);
        MainGrid->GridCols()->Items(c)->SetCaption(caption);
        if (IsAmountColumn(State.ReportTag, c)) {
            MainGrid->GridCols()->Items(c)->SetControlType(ctCurrency);
            MainGrid->GridCols()->Items(c)->Alignment = taRightJustify;
        }
        MainGrid->SetCells(c, 0, caption);
        gdPool->SetCells(c, 1, caption);
    }
    State.Caption = QString::fromUtf8(CaptionOf(State.ReportTag));
}

// The order is binding: columns or custom header, figures and accounts, rows, lock state, and the
// calculation last, as it uses all of them. A custom header or rows that cannot be loaded end the
// opening; a failed preparation is merely reported.
bool TfrmZcfz::InitReportWindow()
{
    if (IsSystemStatement()) {
        SetReportColumns();
        // The cash flow statement works on a date range and needs the cash flow items as well as
        // the accounts; the other statements use the monthly figures.
        if (State.ReportTag == ReportTag::CashFlowStatement) {
            PrepareCashFlowFigures();
            LoadReportAccounts();
            LoadCashFlowItems();
        } else {
            PrepareReportFigures();
            LoadReportAccounts();
        }
    } else {
        if (!LoadCustomReportHeader(State, Grids, true))
            return false;
        PrepareReportFigures();
        LoadReportAccounts();
    }
    setWindowTitle(State.Caption);
    lblCaption->setText(State.Caption);
    const bool statementCheck = State.ReportTag >= -3 && State.ReportTag <= -1;
    tbCheckFormula->setVisible(statementCheck);
    // The relation commands are offered for these three statements, not for cash flow or custom
    // reports.
    const bool equations = State.ReportTag == ReportTag::BalanceSheet || State.ReportTag == ReportTag::IncomeStatement
                           || State.ReportTag == ReportTag::ProfitDistribution;
    tbConversion->setVisible(equations);
    tbCompare->setVisible(equations);
    if (!LoadReportRows(Grids, ReportRowsOwner(State.ReportTag)))
        return false;
    LoadLockState(State);
    // LoadLockState fills State; this applies it to the edit box and the formula grid.
    SetLocked(State.Locked);
    tbLockFormula->setChecked(State.LockChecked);
    tbLockFormula->setEnabled(State.LockEnabled);
    CalculateReport();
    SetTab(0);
    return true;
}

// Has the server prepare the month's figures, in this order. Each call is wrapped on its own, so a
// failure shows its message and the next one still runs.
void TfrmZcfz::PrepareReportFigures()
{
    AppServer& server = *DataModule1->GetServer();
    const int month = State.ReportMonth.toInt();
    // While the setting iniover is not "1", one more balance preparation, for month 0, comes
    // before those of the month.
    if (GetSysValue(QStringLiteral("iniover")).trimmed() != QStringLiteral("1"))
        Prepare([&] { return StatementServer::PrepareReportBalances(server, QStringLiteral("B"), 0); });
    Prepare([&] { return StatementServer::PrepareReportPeriod(server, month); });
    Prepare([&] { return StatementServer::PrepareReportBalances(server, QStringLiteral("N"), month); });
    Prepare([&] { return StatementServer::PrepareReportTotals(server, month); });
}

void TfrmZcfz::PrepareCashFlowFigures()
{
    QString start, end;
    // For a whole year no dates are looked up, and the range is sent with both ends empty.
    if (!WholeYear)
        Services().Setup.GetPeriodDates(State.ReportMonth.toInt(), start, end);
    Prepare([&] { return StatementServer::PrepareReportDateRange(*DataModule1->GetServer(), start, end); });
}

// Loads the accounts that are not deleted into Functions. The data set stays filled afterwards,
// because the formula wizard walks through it for its account list. If the query fails, Functions
// is left as it was.
void TfrmZcfz::LoadReportAccounts()
{
    if (!OpenSQL(QStringLiteral("Select * from AAAAAGE where Deleted=0 and NodeIndex>0 ORDER BY CodeName"),
                 cdsSubjectAccount)) {
        ShowPreparationError();
        return;
    }
    Functions.LoadAccounts(cdsSubjectAccount->Data());
}

void TfrmZcfz::LoadCashFlowItems()
{
    if (!OpenSQL(QStringLiteral("Select * from AAAAAGJ ORDER BY CodeName"), cdsSubjectCapital)) {
        ShowPreparationError();
        return;
    }
    Functions.LoadCashFlowItems(cdsSubjectCapital->Data());
}

// Evaluates the pool and redraws both visible grids from the result. Every change to formulas,
// period or hand mode ends here. Afterwards the report counts as neither saved nor audited.
void TfrmZcfz::CalculateReport()
{
    // An audited report keeps the figures it was audited with, so nothing below may replace them.
    if (State.Audited)
        return;
    TBusyCursor busy;
    Functions.WholeYear = WholeYear;
    TPlainFormulaTable pool = TableOf(*gdPool);
    bool diagnosticShown = false;
    TFormulaContext context;
    // A run may raise many diagnostics, but the operator sees the first one alone. Capturing the
    // local flag by reference is sound because the context does not outlive this method.
    context.Diagnostic = [&diagnosticShown](const QString& message) {
        if (diagnosticShown)
            return;
        diagnosticShown = true;
        ShowSystemMessageBox(message, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
    };
    // The leading :: selects the free function; without it the name would mean this method.
    const TReportResult result = ::CalculateReport(pool, Functions, State.ReportTag, btnAllowHand->isChecked(), context);
    // The pool table is a local of this method while Functions lives as long as the window, so no
    // pointer to it may stay behind.
    Functions.Pool = nullptr;
    // Copies the pool back as the calculation left it. Rows 0 and 1 and the number column are not
    // touched.
    for (int row = 2; row < pool.RowCount(); ++row)
        for (int col = 1; col < pool.ColCount(); ++col)
            gdPool->SetCells(col, row, pool.Cell(col, row));
    ShowTable(*MainGrid, result.Values, 1, 0);
    ShowTable(*FormulaGrid, result.Formulas, 2, 1);
    // The formula grid's headings come from row 0 of the values, so both tabs name their columns
    // alike.
    for (int c = 0; c < result.Values.ColCount(); ++c)
        FormulaGrid->GridCols()->Items(c)->SetCaption(result.Values.Cell(c, 0));
    // ImportFormulas reads this to tell whether an imported file calculated without a message.
    CalculationErrorShown = !result.Failures.isEmpty() || diagnosticShown;
    // If a diagnostic has been shown, a second box for the same run is left out; otherwise the
    // first failure stands for all.
    if (!result.Failures.isEmpty() && !diagnosticShown)
        ShowSystemMessageBox(result.Failures.first().Message, QStringLiteral("错误"), MB_OK, MB_ICONNONE);
    // Lowered again so that the next SetModified(true) gets past its guard and recalculates; left
    // raised, it would make further edits go uncalculated.
    Modified = false;
    // FormulaGrid was just rewritten, so the edit box and CellTextAtSelection must be taken from
    // it afresh.
    ShowFormulaCell();
    State.Audited = false;
    State.AuditOperator.clear();
    tbSelect->setChecked(false);
    tbSelect->setEnabled(true);
    State.SavedReportId = 0;
}

// Raising the flag is what starts a calculation. A call that does not change it does nothing, so
// callers must have written their change to gdPool before.
void TfrmZcfz::SetModified(bool flag)
{
    if (flag == Modified)
        return;
    Modified = flag;
    if (flag)
        CalculateReport();
}

void TfrmZcfz::SetTab(int index)
{
    // setCurrentIndex emits currentChanged, which enters this method again. By then the index
    // matches, so the test stops the recursion after one step.
    if (TabControl1->currentIndex() != index)
        TabControl1->setCurrentIndex(index);
    MainGrid->setVisible(index == 0);
    pnlFormula->setVisible(index == 1);
    if (index == 1)
        FormulaGrid->setFocus();
}

// A memo held in State takes precedence; the unit and date boxes supply the text only while it is
// empty.
QString TfrmZcfz::GetTitleText() const
{
    if (!State.Memo.isEmpty())
        return State.Memo;
    return QStringLiteral("制表单位:") + KivEdit1->text() + QStringLiteral("，制表日期：")
           + DatePicker->date().toString(QStringLiteral("yyyy-MM-dd"));
}

// Asks for a period, calculates it and stores the result as the working record. The period must be
// in State and Functions before the figures are prepared, since both the server calls and the
// formulas read it.
void TfrmZcfz::tbRefreshClick()
{
    if (!CheckUserRight(152, true))
        return;
    int month = State.ReportMonth.toInt();
    if (!SelectReportPeriod(month))
        return;
    // Month 0 is the answer for the whole year. The report month then falls back to the period the
    // window was opened in.
    if (month == 0) {
        State.ReportMonth = Functions.CurrentMonth;
        WholeYear = true;
        TabControl1->setTabText(0, PeriodCaption());
    } else {
        WholeYear = false;
        // The caption is made from the bare number, the month is padded afterwards: 3 gives "3月"
        // on the tab and "03" in State, which is the text compared with CurrentMonth below.
        State.ReportMonth = QString::number(month);
        TabControl1->setTabText(0, PeriodCaption());
        State.ReportMonth = State.ReportMonth.rightJustified(2, u'0');
    }
    Functions.ReportMonth = State.ReportMonth;
    // The balance sheet has its figures prepared again for the opening period, which includes the
    // whole-year case. The cash flow statement needs a new date range for each choice.
    if (State.ReportTag == ReportTag::BalanceSheet && State.ReportMonth == Functions.CurrentMonth)
        PrepareReportFigures();
    else if (State.ReportTag == ReportTag::CashFlowStatement) {
        PrepareCashFlowFigures();
        LoadCashFlowItems();
    }
    CalculateReport();
    State.Memo = GetTitleText();
    if (SaveReportHeader(State, Grids, windowTitle(), State.Memo, SavedReportTag(State))) {
        // Saving the header leaves the record's id in SavedReportId. It moves to WorkingRecordId,
        // because tbSelectClick takes a positive SavedReportId as a saved report whose audit can
        // be withdrawn. The values are stored under the same id.
        State.WorkingRecordId = State.SavedReportId;
        State.SavedReportId = 0;
        SaveReportValues(Grids, State.WorkingRecordId);
    }
    SetTab(0);
}

void TfrmZcfz::tbSaveClick()
{
    if (!CheckUserRight(156, true))
        return;
    // Text still in the edit box goes into gdPool first, so the rows are saved with it.
    CommitFormulaEdit();
    SaveReportRows(State, Grids);
}

// Editing needs both the pressed hand button and an unlocked report; releasing the button makes
// the formulas read-only even without a lock.
bool TfrmZcfz::FormulaEditable() const
{
    return btnAllowHand->isChecked() && !State.Locked;
}

// Changes the window's own state alone; storing the lock is left to tbLockFormulaClick.
void TfrmZcfz::SetLocked(bool locked)
{
    State.Locked = locked;
    FormulaEdit->setReadOnly(!FormulaEditable());
    FormulaGrid->SetReadOnly(!FormulaEditable());
}

void TfrmZcfz::SetEditActionsEnabled(bool enabled)
{
    acEditOK->setEnabled(enabled);
    acEditCancel->setEnabled(enabled);
}

void TfrmZcfz::tbLockFormulaClick()
{
    // The click has already flipped the button, so this is the state asked for. It is put back at
    // once and set again only after the right and the lock's owner have been checked; each early
    // return thus leaves the old state showing.
    const bool checked = tbLockFormula->isChecked();
    tbLockFormula->setChecked(!checked);  // the command decides the state
    if (!CheckUserRight(157, true))
        return;
    const QString me = GetCurrentUserID();
    // A lock set by another operator can be changed by that operator alone; an empty LockOperator
    // means nobody holds it.
    if (!State.LockOperator.isEmpty() && State.LockOperator != me)
        return;
    tbLockFormula->setChecked(checked);
    // State has to be complete before SaveLockState, which writes from it. Unlocking clears the
    // operator, so anyone with the right may lock next.
    State.LockOperator = checked ? me : QString();
    SetLocked(checked);
    State.LockChecked = checked;
    SaveLockState(State, Grids);
}

// Audits the report or withdraws its audit. The button shows State.Audited at every exit, whatever
// the click did to it, and an audit set by one operator is closed to the others.
void TfrmZcfz::tbSelectClick()
{
    const bool checked = tbSelect->isChecked();
    tbSelect->setChecked(State.Audited);  // the audit decides the state
    if (!CheckUserRight(157, true))
        return;
    const QString me = GetCurrentUserID();
    if (!State.AuditOperator.isEmpty() && State.AuditOperator != me)
        return;
    // Withdrawing: the operator is cleared before the header is saved, since the header is written
    // from State, and Audited falls only when that save succeeded.
    if (State.Audited && State.SavedReportId > 0 && !checked) {
        State.AuditOperator.clear();
        if (SaveReportHeader(State, Grids, TabControl1->tabText(0), State.Memo, State.ReportTag))
            State.Audited = false;
        tbSelect->setChecked(State.Audited);
        return;
    }
    QString name = TabControl1->tabText(0);
    QString memo = GetTitleText();
    if (!EditUserReport(name, memo))
        return;
    // Remembered before anything changes: a report already audited has its name and memo saved
    // again, but not its values.
    const bool auditing = !State.Audited;
    if (State.AuditOperator.isEmpty())
        State.AuditOperator = me;
    State.Memo = memo;
    if (SaveReportHeader(State, Grids, name, memo, State.ReportTag) && auditing) {
        // The id comes from the header save just done, so the header must be stored before the
        // values.
        if (SaveReportValues(Grids, State.SavedReportId)) {
            State.Audited = true;
        } else {
            // No audited report without its values: the header's audit is withdrawn again.
            State.AuditOperator.clear();
            SaveReportHeader(State, Grids, name, memo, State.ReportTag);
        }
    }
    tbSelect->setChecked(State.Audited);
}

void TfrmZcfz::tbOpenClick()
{
    if (!CheckUserRight(158, true))
        return;
    const int selfId = ShowReportList(State.ReportTag);
    if (selfId <= 0)
        return;
    // Set before the definition is loaded, so that from here on the window refers to the chosen
    // record.
    State.SavedReportId = selfId;
    if (!LoadReportDefinition(State, selfId))
        return;
    TabControl1->setTabText(0, State.FirstTabCaption);
    tbSelect->setChecked(State.SelectChecked);
    tbSelect->setEnabled(State.SelectEnabled);
    // Brings in the stored figures as they were saved, without calculating them again.
    LoadSavedReportValues(Grids, selfId);
    SetCommandsEnabled(true);
    SetTab(0);
}

// tbOpen and tbExit are not in the list: after an import that does not calculate, the operator can
// still open another report or leave.
void TfrmZcfz::SetCommandsEnabled(bool flag)
{
    for (QAction* item : {tbSelect, tbConversion, tbCompare, tbLockFormula, tbCheckFormula, tbFormulaGuide, tbRefresh,
                          tbSave})
        item->setEnabled(flag);
}

void TfrmZcfz::tbCheckFormulaClick()
{
    ShowFormulaCheckReport(CheckFormulas(Functions, State.ReportTag), State.ReportTag, this);
}

void TfrmZcfz::tbFormulaGuideClick()
{
    if (State.Locked)
        return;
    // The wizard starts from the cell in gdPool, so text still being typed has to get there first.
    CommitFormulaEdit();
    QList<TWizardAccount> accounts;
    for (cdsSubjectAccount->First(); !cdsSubjectAccount->Eof(); cdsSubjectAccount->Next()) {
        const auto text = [this](const char* field) { return cdsSubjectAccount->FieldByName(QString::fromLatin1(field))->AsString().trimmed(); };
        accounts.append({text("SelfID"), text("ParentID"), text("CodeName"), text("LongName")});
    }
    QString formula = gdPool->Cells(EditCol, EditRow);
    // The tags are negative, with the cash flow statement lowest and the balance sheet highest in
    // this range. Reports outside it use the other wizard.
    const bool oneFunction = State.ReportTag >= ReportTag::CashFlowStatement && State.ReportTag <= ReportTag::BalanceSheet;
    // formula goes in as the present text and comes back changed; on false neither grid is
    // touched.
    if (!(oneFunction ? ShowFormulaWizard2(State.ReportTag, accounts, formula)
                      : ShowFormulaWizard1(State.ReportTag, accounts, formula)))
        return;
    gdPool->SetCells(EditCol, EditRow, formula);
    FormulaGrid->SetCells(EditCol, EditRow, formula);
    SetModified(true);
}

void TfrmZcfz::tbConversionClick()
{
    if (CheckUserRight(159, true))
        ShowReportRelationFormula(State.ReportTag, true);
}

void TfrmZcfz::tbCompareClick()
{
    // No single report here: tag 0 and false ask for the relations between reports, whereas
    // tbConversionClick passes its own tag and true.
    if (CheckUserRight(159, true))
        ShowReportRelationFormula(0, false);
}

// Rounds the figures now on screen and fits them to the balance formulas. The result goes to
// MainGrid and gdCarry but not to gdPool, so the next calculation brings the unrounded amounts
// back.
void TfrmZcfz::acBalanceFormulaExecute()
{
    if (!CheckUserRight(153, true))
        return;
    QString equations;
    int digits = 0;
    // Cancelling and a digit count of 0 or less both leave the figures alone.
    if (!ShowBalanceFormula(State.ReportTag, equations, digits) || digits <= 0)
        return;
    TPlainFormulaTable values = TableOf(*MainGrid);
    TPlainFormulaTable markers(0, 0);
    BalanceRounding(values, markers, State.ReportTag, equations, digits);
    // Row 0 and column 0 hold captions and line numbers and are skipped.
    for (int row = 1; row < values.RowCount(); ++row)
        for (int col = 1; col < values.ColCount(); ++col)
            MainGrid->SetCells(col, row, values.Cell(col, row));
    // The marker table starts empty and is sized by BalanceRounding, so the grid takes its size
    // before the cells are written.
    gdCarry->SetColCount(markers.ColCount());
    gdCarry->SetRowCount(markers.RowCount());
    for (int row = 0; row < markers.RowCount(); ++row)
        for (int col = 0; col < markers.ColCount(); ++col)
            gdCarry->SetCells(col, row, markers.Cell(col, row));
}

void TfrmZcfz::acExportExecute()
{
    if (!CheckUserRight(154, true))
        return;
    const QString fileName = AskReportFile(this, QStringLiteral("导出到文件"), true);
    if (fileName.isEmpty())
        return;
    // The visible tab decides what is written: the figures or the formulas. Import follows the
    // same rule, so a file has to be read back on the tab it was exported from.
    TStringExGrid* grid = TabControl1->currentIndex() == 0 ? MainGrid : FormulaGrid;
    try {
        grid->SaveToFile(fileName);
    } catch (const EGridFileError&) {
        ShowSystemMessageBox(QStringLiteral("导出到文件[") + fileName + QStringLiteral("]失败."), QStringLiteral("错误"),
                             MB_OK, MB_ICONSTOP);
        return;
    }
    ShowSystemMessageBox(QStringLiteral("导出到文件[") + fileName + QStringLiteral("]成功."), QStringLiteral("提示"), MB_OK,
                         MB_ICONNONE);
}

void TfrmZcfz::acImportExecute()
{
    if (!CheckUserRight(154, true))
        return;
    const bool formulas = TabControl1->currentIndex() == 1;
    // A lock protects the formulas, not the figures, which may still be imported.
    if (formulas && State.Locked)
        return;
    const QString fileName = AskReportFile(this, QStringLiteral("从文件导入"), false);
    if (fileName.isEmpty())
        return;
    if (formulas)
        ImportFormulas(fileName);
    else
        ImportValues(fileName);
}

// Puts the file straight into the statement. The formulas stay as they are, so a later calculation
// replaces the imported figures.
void TfrmZcfz::ImportValues(const QString& fileName)
{
    if (!ReadReportFile(*MainGrid, fileName))
        return;
    // The imported figures are not those that were saved or audited, so the tie to that record is
    // cut and the audit starts over.
    State.Audited = false;
    State.AuditOperator.clear();
    tbSelect->setChecked(false);
    tbSelect->setEnabled(true);
    State.SavedReportId = 0;
    ShowSystemMessageBox(QStringLiteral("导入文件[") + fileName + QStringLiteral("]成功."), QStringLiteral("提示"), MB_OK,
                         MB_ICONNONE);
}

// Replaces the pool with the file's formulas and calculates at once, which shows whether they
// work. The success message and the commands depend on that outcome.
void TfrmZcfz::ImportFormulas(const QString& fileName)
{
    if (!ReadReportFile(*gdPool, fileName))
        return;
    CalculateReport();
    if (!CalculationErrorShown) {
        // Lifts the block that an earlier import may have left on the commands.
        SetCommandsEnabled(true);
        ShowSystemMessageBox(QStringLiteral("导入文件[") + fileName + QStringLiteral("]成功."), QStringLiteral("提示"),
                             MB_OK, MB_ICONNONE);
    } else if (IsSystemStatement()) {
        // A formula file that does not calculate can be neither saved nor audited.
        SetCommandsEnabled(false);
    }
}

void TfrmZcfz::PrintPopupMenuBeforePrint(QObject* sender, bool& canPrint)
{
    // The hidden label takes the tab's present caption, the period of the report, before the base
    // class goes on with the print.
    edit_Print_Date->setText(TabControl1->tabText(0));
    TfrmBaseQueryForm::PrintPopupMenuBeforePrint(sender, canPrint);
}

void TfrmZcfz::FormulaCellSelected(int col, int row)
{
    // The commit still writes to the old EditCol and EditRow, and ShowFormulaCell then moves them.
    // In the other order the typed text would end up in the newly selected cell.
    CommitFormulaEdit();
    ShowFormulaCell(col, row);
}

void TfrmZcfz::ShowFormulaCell()
{
    ShowFormulaCell(FormulaGrid->Col(), FormulaGrid->Row());
}

void TfrmZcfz::ShowFormulaCell(int col, int row)
{
    // Column 0 holds the numbers and rows 0 and 1 are headings, so the nearest formula cell is
    // used instead.
    col = std::max(1, col);
    row = std::max(2, row);
    EditCol = col;
    EditRow = row;
    // The text to compare with: CommitFormulaEdit uses it to detect a change, CancelFormulaEdit to
    // restore the cell.
    CellTextAtSelection = FormulaGrid->Cells(col, row);
    FormulaEdit->setText(CellTextAtSelection);
    FormulaEdit->setModified(false);
    pnlCell->setText(ReportColumnLetter(col) + QString::number(row - 1));
}

// Moves a finished edit into gdPool and recalculates. Several signals can report the same edit, so
// calls without a change are expected and end early.
void TfrmZcfz::CommitFormulaEdit()
{
    SetEditActionsEnabled(false);
    if (!FormulaEditable())
        return;
    // The edit box's text when it was typed in, the cell's when the cell was.
    const QString text = FormulaEdit->isModified() ? FormulaEdit->text() : FormulaGrid->Cells(EditCol, EditRow);
    FormulaEdit->setModified(false);
    if (text == CellTextAtSelection)
        return;
    // Updated before the calculation and the focus change, so a commit caused by either finds
    // nothing left to do.
    CellTextAtSelection = text;
    gdPool->SetCells(EditCol, EditRow, text);
    FormulaGrid->SetCells(EditCol, EditRow, text);
    SetModified(true);
    if (pnlFormula->isVisible())
        FormulaGrid->setFocus();
}

// Puts the former text back in the box and the cell. gdPool needs no repair, as it receives text
// on commit only.
void TfrmZcfz::CancelFormulaEdit()
{
    FormulaEdit->setText(CellTextAtSelection);
    FormulaEdit->setModified(false);
    FormulaGrid->SetCells(EditCol, EditRow, CellTextAtSelection);
    Modified = false;
    SetEditActionsEnabled(false);
}

// Inserts or deletes a line at the current row by rewriting gdPool from a snapshot. FormulaGrid is
// not touched here; the caller's SetModified redraws it through the calculation.
void TfrmZcfz::ShiftFormulaRows(bool insert)
{
    const int row = std::max(2, FormulaGrid->Row());
    // Reading from the grid itself would go wrong: on insert, each row would copy the one just
    // overwritten above it.
    const TPlainFormulaTable pool = TableOf(*gdPool);
    // The balance sheet moves only the half of the current column: the assets (columns 1 to 4)
    // or the liabilities and equity (5 to 8); the other reports move whole rows.
    int first = 1, last = pool.ColCount() - 1;
    if (State.ReportTag == ReportTag::BalanceSheet) {
        const bool right = FormulaGrid->Col() >= 5;
        first = right ? 5 : 1;
        last = std::min(last, right ? 8 : 4);
    }
    // True when the moved columns are all the pool's columns but the number column. Then the row
    // count changes; a half leaves the other half's lines in place.
    const bool wholeRows = first == 1 && last == pool.ColCount() - 1;
    // Looks at the moving columns alone, since text in the other half's last row is not pushed
    // out.
    const auto lastRowFilled = [&] {
        for (int col = first; col <= last; ++col)
            if (!pool.Cell(col, pool.RowCount() - 1).isEmpty())
                return true;
        return false;
    };
    int rows = pool.RowCount();
    // Whole rows grow or shrink by one. A half grows only on an insert that would push text off
    // the end; otherwise its empty last row is used up, and on delete its last row becomes blank.
    if (wholeRows)
        rows += insert ? 1 : -1;
    else if (insert && lastRowFilled())
        ++rows;
    gdPool->SetRowCount(rows);
    for (int r = 2; r < rows; ++r) {
        for (int col = 1; col < pool.ColCount(); ++col) {
            // With current row 4, an insert leaves row 4 blank and row 5 takes old row 4; a delete
            // makes row 4 take old row 5. Cells above the row or outside the moving columns copy
            // themselves.
            int from = r;
            if (col >= first && col <= last && r >= row)
                from = insert ? r - 1 : r + 1;
            // -1 marks the new blank line, which the range test below turns into empty text.
            if (insert && r == row && col >= first && col <= last)
                from = -1;
            // The upper bound covers the last row of a half on delete, whose source lies one past
            // the end of the snapshot.
            QString text = from < 0 || from >= pool.RowCount() ? QString() : pool.Cell(col, from);
            // With the 规整 button pressed, a moved formula has its row references adjusted too.
            // Formulas count lines, not grid rows, so grid row 4 is passed as 3. Text without a
            // leading = is copied unchanged.
            if (col >= first && col <= last && r >= row && btnReIndex->isChecked() && text.trimmed().startsWith(u'='))
                text = ShiftRowReferences(text.trimmed(), row - 1, insert);
            gdPool->SetCells(col, r, text);
        }
    }
}

void TfrmZcfz::InsertFormulaRow()
{
    // The insert key and button can arrive on either state, so the lock and the formula tab are
    // tested here.
    if (State.Locked || TabControl1->currentIndex() != 1)
        return;
    ShiftFormulaRows(true);
    SetModified(true);
}

void TfrmZcfz::DeleteFormulaRow()
{
    if (State.Locked || TabControl1->currentIndex() != 1)
        return;
    // Three rows are two headings and a single line, and that last line is not deleted. The
    // question comes up only when there is a line to spare.
    if (FormulaGrid->RowCount() > 3
        && ShowSystemMessageBox(QStringLiteral("确定要删除当前行吗？删除后不能恢复。"), QStringLiteral("删除"), MB_OKCANCEL,
                                MB_ICONEXCLAMATION) == IDOK)
        ShiftFormulaRows(false);
    SetModified(true);
}

void TfrmZcfz::closeEvent(QCloseEvent* event)
{
    if (Modified) {
        const int answer = ShowSystemMessageBox(QStringLiteral("数据已经被更改，保存否？"), QString(), MB_YESNOCANCEL,
                                                MB_ICONQUESTION);
        // Cancel must return before the base class sees the event, or the window would close all
        // the same. No closes it without saving the rows.
        if (answer == IDCANCEL) {
            event->ignore();
            return;
        }
        if (answer == IDYES)
            SaveReportRows(State, Grids);
    }
    TfrmBaseQueryForm::closeEvent(event);
}

void ShowFinancialReport(int moduleNo, int reportTag)
{
    auto* window = new TfrmZcfz(moduleNo, reportTag, QApplication::activeWindow());
    // A window that could not load is released without being shown. deleteLater leaves the
    // deletion to the event loop.
    if (!window->OpenReportWindow()) {
        window->deleteLater();
        return;
    }
    ShowAsChildWindow(window);
}
