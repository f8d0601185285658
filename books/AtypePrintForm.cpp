/*
 * Prepares and prints the ledger of one account through a hidden grid, Pool_Grid. Preparing asks
 * the server for the year's entries, reads the opening balance, builds the rows into the grid,
 * then reads them back and replaces them with rows cut into pages. Ready is set when both stages
 * succeed, and printing is refused without it. Record carries the account and its settings through
 * all of this, while CurrentAccountID is the key used to read them. The window caption is switched
 * around printing because styles and templates are found by it.
 */
#include "books/AtypePrintForm.h"

#include "books/AtypePrintConfig.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "controls/print/FromPrint.h"
#include "controls/print/PrintButton.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/BookCalls.h"
#include "platform/calls/BookPrintCalls.h"
#include "platform/calls/CallMethod.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/AccBaseArray.h"
#include "setup/SubjectSelect.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/ServerResult.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

namespace {

// The neutral caption, set by the constructor and again after a print; in between the window shows
// the account's name.
const QString kWindowCaption = QStringLiteral("账表打印框");
// The caption the job prints under: its print styles and templates are kept by it.
const QString kPrintCaption = QStringLiteral("1001-现金日记账");
const QString kDetailData = QStringLiteral("明细数据");
const QString kMasterData = QStringLiteral("主项数据");
// These captions are the grid's column headers and also the field names in the template, so a
// changed caption changes the expression that looks the column up. A template file already saved
// would still hold the old name.
const char* const kPoolCaptions[kBookPrintColumns] = {"日期", "凭证编号", "凭证摘要", "借方",
                                                      "贷方", "方向", "余额", "红字"};
// The order must match TStep, because StepChecked and SetStepChecked use the enum value as the
// list row.
const char* const kSteps[] = {"进行打印配置", "读取打印配置", "进行数据库查询", "对打印表格进行排列",
                              "重排完毕，进行打印"};

QString OnOff(bool on, const char* onText, const char* offText)
{
    return QString::fromUtf8(on ? onText : offText);
}

// Builds one template cell. A framed cell gets the same thin black line on its four sides; titles
// and the page-number line pass false to stay without one.
TReportCell LedgerCell(const QString& text, int width, THAlign align = THAlign::Left, bool framed = true)
{
    TReportCell cell;
    cell.Text = text;
    cell.Width = width;
    cell.HAlign = align;
    if (framed) {
        const TFrameSide side{TPenStyle::psSolid, 1, Qt::black};
        cell.Left = cell.Top = cell.Right = cell.Bottom = side;
    }
    return cell;
}

// The starting template of the ledger: on every page the account, the date made and the page
// number, the column headers; one line per row of the print grid, which already holds the carry
// rows, so the template sums nothing.
TReportDocument LedgerTemplate()
{
    TReportDocument doc;
    // The header prints the total page count, which is not known until the pages have been laid
    // out once, hence two passes.
    doc.TwoPass = true;
    doc.DetailDataSet = kDetailData;
    // A text starting with "=" is an expression: here the field of the master data set that
    // SetBookPrintMasterData fills. The width of 718 is that of the whole table below.
    TReportLine title{30, TBand::PageHeader, {LedgerCell(QStringLiteral("=主项数据.会计科目"), 718, THAlign::Center, false)}};
    title.Cells[0].Font.Size = 14;
    title.Cells[0].Font.Bold = true;
    // The seven widths add up to the table's width: 70 + 510 + 24 + 30 + 40 + 24 + 20 = 718.
    // Widening one cell means narrowing another to keep the right edges aligned.
    TReportLine made{20, TBand::PageHeader,
                     {LedgerCell(QStringLiteral("制单日期："), 70, THAlign::Left, false),
                      LedgerCell(QStringLiteral("=主项数据.制单日期"), 510, THAlign::Left, false),
                      LedgerCell(QStringLiteral("第"), 24, THAlign::Right, false),
                      LedgerCell(QStringLiteral("=页码#"), 30, THAlign::Center, false),
                      LedgerCell(QStringLiteral("页　共"), 40, THAlign::Left, false),
                      LedgerCell(QStringLiteral("=总页数#"), 24, THAlign::Center, false),
                      LedgerCell(QStringLiteral("页"), 20, THAlign::Left, false)}};
    // Again 718 in total: 76 + 84 + 210 + 96 + 96 + 36 + 120. Both arrays run parallel to the
    // first seven captions.
    const int widths[] = {76, 84, 210, 96, 96, 36, 120};
    const THAlign aligns[] = {THAlign::Left, THAlign::Left, THAlign::Left, THAlign::Right,
                              THAlign::Right, THAlign::Center, THAlign::Right};
    TReportLine header{20, TBand::PageHeader, {}};
    TReportLine detail{18, TBand::Detail, {}};
    // Seven of the grid's columns are printed; the last caption, 红字, stays in the grid without a
    // cell in the template.
    for (int c = 0; c < 7; ++c) {
        const QString field = QString::fromUtf8(kPoolCaptions[c]);
        header.Cells.append(LedgerCell(field, widths[c], THAlign::Center));
        header.Cells.last().Background = QColor(0xD8, 0xE0, 0xE0);
        // For the first column this gives "=明细数据.日期", which resolves because the print grid
        // carries kDetailData as its Hint property.
        detail.Cells.append(LedgerCell(QLatin1Char('=') + kDetailData + QLatin1Char('.') + field, widths[c], aligns[c]));
    }
    doc.Lines = {title, made, header, detail};
    return doc;
}

// A template kept for the print caption is the user's; the ledger's own is written only when
// there is none.
void EnsureLedgerTemplate(QWidget* window)
{
    ForceReportDir();
    TFormPrintClass job;
    // The file name depends on the window's caption, so the caller must have set kPrintCaption
    // before this runs; BeforePrint does so.
    job.Window = window;
    const QString starting = StyleFileName(job, true);
    // Both names that StyleFileName gives are checked, and a file under either one is enough to
    // leave the user's templates alone.
    if (!QFileInfo::exists(starting) && !QFileInfo::exists(StyleFileName(job, false)))
        LedgerTemplate().SaveToFile(starting);
}

}  // namespace

TAtypePrintForm::TAtypePrintForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TAtypePrintForm;
    TWindowBuilder<T> b(this);
    b.Window("AtypePrintForm", kWindowCaption, {560, 330});
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ToolBar1 = b.Add<QToolBar>(this, "ToolBar1", QString(), {0, 0, 560, 30});
    PrepareAction = b.Add<QAction>(this, "PrepareAction", QStringLiteral("准备数据(&R)"), {}, &T::PrepareActionClick);
    ConfigAction = b.Add<QAction>(this, "ConfigAction", QStringLiteral("配置"), {}, &T::ConfigActionClick);
    PrintAction = b.Add<QAction>(this, "PrintAction", QStringLiteral("打印"), {}, &T::PrintActionClick);
    CancelAction = b.Add<QAction>(this, "CancelAction", QStringLiteral("取消(&X)"), {}, [this] { reject(); });
    for (QAction* action : {PrepareAction, ConfigAction, PrintAction, CancelAction})
        ToolBar1->addAction(action);

    AtypeGroupBox = b.Add<QGroupBox>(this, "AtypeGroupBox", QStringLiteral("当前所选的科目及配置"), {8, 36, 360, 230});
    AtypeNameLabel = b.Add<QLineEdit>(AtypeGroupBox, "AtypeNameLabel", QString(), {12, 22, 240, 22});
    AtypeNameLabel->setReadOnly(true);
    Select_Button = b.Add<QPushButton>(AtypeGroupBox, "Select_Button", QStringLiteral("选择科目(&S)"), {260, 21, 88, 24},
                                       &T::SelectButtonClick);
    // The two arrays run in parallel: each label pointer is filled with the widget created under
    // the name at the same index.
    QLabel** labels[] = {&NextPage_Label, &NextTotal_Label, &BeforePage_Label, &BeforeTotal_Label, &MonthNewPage_Label,
                         &AllYear_Label, &PageRowCount_Label, &PrintedPageCount_Label, &TotalPageCount_Label};
    const char* names[] = {"NextPage_Label", "NextTotal_Label", "BeforePage_Label", "BeforeTotal_Label",
                           "MonthNewPage_Label", "AllYear_Label", "PageRowCount_Label", "PrintedPageCount_Label",
                           "TotalPageCount_Label"};
    // Two labels to a line: even indexes start at x = 12 and odd ones at 184, with 32 between
    // lines. The ninth, i = 8, stands alone at x = 12, y = 182.
    for (int i = 0; i < 9; ++i)
        *labels[i] = b.Add<QLabel>(AtypeGroupBox, names[i], QString(), {12 + (i % 2) * 172, 54 + (i / 2) * 32, 168, 20});

    PageGroupBox = b.Add<QGroupBox>(this, "PageGroupBox", QStringLiteral("本次打印的起始页和终止页"), {8, 272, 360, 50});
    BeginPage_Edit = b.Add<QLineEdit>(PageGroupBox, "BeginPage_Edit", QString(), {12, 20, 120, 22});
    b.Add<QLabel>(PageGroupBox, "To_Label", QStringLiteral("至"), {150, 22, 20, 20});
    EndPage_Edit = b.Add<QLineEdit>(PageGroupBox, "EndPage_Edit", QString(), {180, 20, 120, 22});
    // The page range is for display: ArrangeBookPages fills it in and the user cannot type there.
    BeginPage_Edit->setEnabled(false);
    EndPage_Edit->setEnabled(false);

    CheckListBox1 = b.Add<QListWidget>(this, "CheckListBox1", QString(), {376, 42, 176, 280});
    for (const char* step : kSteps) {
        auto* item = new QListWidgetItem(QString::fromUtf8(step), CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled);  // the window checks them, not the user
        item->setCheckState(Qt::Unchecked);
    }

    // The print grid lies outside the window's visible part; it prints whatever its place.
    Pool_Grid = b.Add<TStringExGrid>(this, "Pool_Grid", QString(), {600, 0, 10, 10});
    Pool_Grid->setProperty("Tag", 102);
    Pool_Grid->setProperty("Hint", kDetailData);
    Pool_Grid->setProperty("PrintEmptyRows", true);  // a page holds its empty and filler rows too
    Pool_Grid->SetColCount(kBookPrintColumns + 1);
    // The fixed column takes the index after the data columns, which frees 0 and up for the data.
    // SetPoolRows and PoolRows can then address a column by its place in kPoolCaptions.
    Pool_Grid->GridCols()->Items(0)->ColIndex = kBookPrintColumns;  // the fixed column, never printed
    for (int c = 0; c < kBookPrintColumns; ++c) {
        Pool_Grid->GridCols()->Items(c + 1)->ColIndex = c;
        Pool_Grid->GridCols()->Items(c + 1)->SetCaption(QString::fromUtf8(kPoolCaptions[c]));
    }
    // The header row and one empty line, until rows are prepared.
    Pool_Grid->SetRowCount(2);

    PrintPopupMenu = b.Add<TPrintPopupMenu>(this, "PrintPopupMenu");
    PrintPopupMenu->SotcketConnet = PrintConnection();
    // The menu reports back through these two hooks: the first sets up caption, master data and
    // template before the job, the second puts the neutral caption back afterwards.
    PrintPopupMenu->OnBeforePrint = [this](QObject*, bool& canPrint) { BeforePrint(canPrint); };
    PrintPopupMenu->OnAfterPrint = [this](QObject*, bool) { setWindowTitle(kWindowCaption); };
    // Undoes the caption switch made by PrintActionClick. The test keeps a caption set by
    // something else from being overwritten.
    connect(PrintPopupMenu, &QMenu::aboutToHide, this, [this] {
        if (windowTitle() == kPrintCaption)
            setWindowTitle(AtypeNameLabel->text());
    });

    const auto remote = [](const char* provider) {
        auto dataSet = std::make_unique<TClientDataSet>();
        dataSet->SetProviderName(QString::fromLatin1(provider));
        dataSet->SetRemoteServer(DataModule1->ComConnect);
        return dataSet;
    };
    // Both of these data sets are filled by the server through a provider. MasterDataSet has none,
    // as its single row is made locally.
    MemoDataSet = remote("MemoProvider");
    QueryExDataSet = remote("QueryProvider");
    MasterDataSet = std::make_unique<TClientDataSet>();
    // The entry keeps a plain pointer to MasterDataSet. It is declared after it in the class, so
    // it is destroyed first and never outlives what it points to.
    masterEntry_ = std::make_unique<TPrintDataSet>(MasterDataSet.get(), kMasterData);
    FormCreate();
}

// Defined here because the owning pointers need the complete data set types, which the header only
// declares.
TAtypePrintForm::~TAtypePrintForm() = default;

bool TAtypePrintForm::StepChecked(TStep step) const
{
    return CheckListBox1->item(step)->checkState() == Qt::Checked;
}

void TAtypePrintForm::SetStepChecked(TStep step, bool checked)
{
    CheckListBox1->item(step)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Looks the settings up by CurrentAccountID, not by Record.AccountID, so that field must be set
// first. Defaults are used both when nothing is stored and when the read failed, in the latter
// case after its message.
void TAtypePrintForm::ReadSettings()
{
    if (!ReadBookPrintSettings(*QueryExDataSet, CurrentAccountID, Record))
        SetDefaultBookPrintSettings(Record, CurrentAccountID);
}

void TAtypePrintForm::ShowBookPrintSettings()
{
    // Code and name are joined without a separator, so 1001 and 现金 show as "1001现金". The same text
    // becomes the window caption and, in SetBookPrintMasterData, the account title on the printed
    // pages.
    AtypeNameLabel->setText(Record.CodeName + Record.LongName);
    setWindowTitle(AtypeNameLabel->text());
    NextPage_Label->setText(OnOff(Record.PrintNextPage, "打印见次页行", "不打印见次页行"));
    NextTotal_Label->setText(OnOff(Record.PrintNextTotal, "打印见次页合计", "不打印见次页合计"));
    BeforePage_Label->setText(OnOff(Record.PrintBeforePage, "打印承前页行", "不打印承前页行"));
    BeforeTotal_Label->setText(OnOff(Record.PrintBeforeTotal, "打印承前页合计", "不打印承前页合计"));
    MonthNewPage_Label->setText(OnOff(Record.PrintMonthNewPage, "每月报表使用新的一页", "每月报表不使用新的一页"));
    AllYear_Label->setText(OnOff(Record.PrintAllYear, "打印全年的报表", "不打印全年的报表"));
    PageRowCount_Label->setText(QStringLiteral("每页打印的行数：") + QString::number(Record.PageRowCount));
    PrintedPageCount_Label->setText(QStringLiteral("已经打印的页数：") + QString::number(Record.PrintedPageCount));
    TotalPageCount_Label->setText(QStringLiteral("账表的总页数：") + QString::number(Record.TotalPageCount));
}

void TAtypePrintForm::SelectButtonClick()
{
    TAccBaseRecord chosen;
    // Cancelling the picker leaves the current account and its settings as they were.
    if (!SelectOneSubject(u'Q', QString(), u'0', chosen, true))
        return;
    Record.AccountID = chosen.SelfID;
    Record.CodeName = chosen.CodeName;
    Record.LongName = chosen.LongName;
    // The picker gives no side; the balance must run on the chosen account's own.
    GetFieldBySelfID(QStringLiteral("AAAAAGE"), chosen.SelfID, QStringLiteral("Direction"), Record.Direction);
    // Has to precede ReadSettings, which would otherwise fetch the settings of the account shown
    // before.
    CurrentAccountID = Record.AccountID;
    ReadSettings();
    ShowBookPrintSettings();
}

void TAtypePrintForm::ConfigActionClick()
{
    // Settings the dialog took but that were not stored must not reach the pages: the window's
    // record changes only with what the server holds.
    TAtypePrintRecord edited = Record;
    // The short-circuit matters: a cancelled dialog writes nothing. In both failing cases the
    // edited copy is simply dropped.
    if (!EditBookPrintConfig(edited) || !WriteBookPrintSettings(edited))
        return;
    // Reading the row back makes the window show what was stored. Account, names and side are
    // refreshed with it, while TotalPageCount stays because it is not part of the row.
    if (!ReadBookPrintSettings(*QueryExDataSet, CurrentAccountID, Record))
        return;
    ShowBookPrintSettings();
    // Pages already prepared were cut to the old settings, so the user is told to prepare again
    // and the steps are unticked. Before a first query there is nothing to redo and no message
    // appears.
    if (StepChecked(stQuery)) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("您已经更改了打印的配置，请重新准备数据！"),
                        QStringLiteral("myok"), QString(), QString());
        for (TStep step : {stConfigure, stReadConfig, stQuery})
            SetStepChecked(step, false);
    }
}

void TAtypePrintForm::PrepareActionClick()
{
    // Cleared first, so that a failure, or an exception on the way, leaves printing blocked. The
    // order of the two calls is fixed, since the arrangement works on the rows that the first one
    // puts in the grid.
    Ready = false;
    Ready = PrepareBookPrintData() && ArrangeBookPages();
}

bool TAtypePrintForm::PrepareBookPrintData()
{
    // While the data is fetched, the user must not start a second run, close the window or choose
    // another account.
    for (QAction* action : {PrepareAction, CancelAction})
        action->setEnabled(false);
    Select_Button->setEnabled(false);
    // The guard enables the controls again on whichever way the function is left, including an
    // exception.
    const auto enableAgain = qScopeGuard([this] {
        for (QAction* action : {PrepareAction, CancelAction})
            action->setEnabled(true);
        Select_Button->setEnabled(true);
    });
    // The first two steps are ticked ahead of the server call and taken back if it fails.
    SetStepChecked(stConfigure, true);
    SetStepChecked(stReadConfig, true);
    if (!FillBookPrintRows(u'A', Record.AccountID)) {
        SetStepChecked(stConfigure, false);
        SetStepChecked(stReadConfig, false);
        return false;
    }
    SetStepChecked(stQuery, true);
    return true;
}

// The balance before the first period of the year, on the account's side. (The day before the
// period's start, so that no line of the year's first day counts twice.)
double TAtypePrintForm::ReadYearOpening(const QString& accountId)
{
    // Starts as January 1 of the login year, for example 2024-01-01, and is then handed to
    // GetPeriodDates for the dates of period 1. The balance is read up to the day before start.
    QString start = QString::number(GetLoginDate().year()) + QStringLiteral("-01-01"), end;
    Services().Setup.GetPeriodDates(1, start, end);
    std::unique_ptr<TQueryDataSet> opening = NewProcedureDataSet();
    PrepareProcedure(*opening, QString::fromLatin1(BookCalls::JournalOpening.Code));
    TParams& params = opening->Params();
    params.ParamByName(QStringLiteral("@prm_select"))->SetValue(QStringLiteral("AccAccountInfo_A"));
    params.ParamByName(QStringLiteral("@prm_atypeid"))->SetValue(accountId);
    // The partner, employee and department style filters are passed empty, leaving the account id
    // as the filter that is filled in.
    for (const char* item : {"@prm_btypeid", "@prm_etypeid", "@prm_dtypeid"})
        params.ParamByName(QString::fromLatin1(item))->SetValue(QString());
    params.ParamByName(QStringLiteral("@prm_enddate"))->SetValue(PrevDayText(start));
    // The output parameters are given numeric values before the call; @prm_qicyue is the one read
    // afterwards.
    for (const char* out : {"@prm_qicqty", "@prm_qicyue", "@prm_ljdebitqty", "@prm_ljdebit", "@prm_ljlendqty", "@prm_ljlend"})
        params.ParamByName(QString::fromLatin1(out))->SetValue(0.0);
    opening->Execute();
    return params.ParamByName(QStringLiteral("@prm_qicyue"))->Value().toDouble();
}

bool TAtypePrintForm::FillBookPrintRows(QChar mode, const QString& accountId)
{
    const TBusyCursor waiting;
    // The grid is emptied before the server is asked, so a refused call leaves no rows of an
    // earlier account behind.
    Pool_Grid->ClearRows();
    // Closed here and opened after the call has succeeded, because the rows are produced by that
    // call and an open data set would still show the previous ones.
    MemoDataSet->Close();
    const int status = CallForStatus(*DataModule1->GetServer(), BookPrintCalls::PrepareBookPrint,
                                     {QString(mode), GetCurrentUserID(), accountId, 0});
    if (!CheckServerResult(status, QString()))
        return false;
    MemoDataSet->Open();
    std::vector<TBookPrintEntry> entries;
    entries.reserve(size_t(MemoDataSet->RecordCount()));
    const auto text = [this](const char* field) { return MemoDataSet->FieldByName(QString::fromLatin1(field))->AsString(); };
    const auto amount = [this](const char* field) { return MemoDataSet->FieldByName(QString::fromLatin1(field))->AsFloat(); };
    for (MemoDataSet->First(); !MemoDataSet->Eof(); MemoDataSet->Next())
        entries.push_back({text("DATE"), text("NUMBER"), text("COMMENT"), text("Abolish"),
                           MemoDataSet->FieldByName(QStringLiteral("PERIOD"))->AsInteger(), amount("DEBITTOTAL"),
                           amount("LENDTOTAL")});
    // The running balance starts from the year's opening and follows Record.Direction, so the side
    // must belong to the account being printed. SelectButtonClick fetches it for a newly chosen
    // account.
    SetPoolRows(BuildBookPrintRows(Record.Direction, ReadYearOpening(accountId), entries));
    return true;
}

bool TAtypePrintForm::ArrangeBookPages()
{
    // Four settings steer the cut: rows per page, the two carry totals and the new page for each
    // month.
    const TBookPageSettings settings{Record.PageRowCount, Record.PrintNextTotal, Record.PrintBeforeTotal,
                                     Record.PrintMonthNewPage};
    // The leading :: calls the free function; without it the name would find this method. The
    // input is the grid itself, which is overwritten below, so a second run without refilling
    // would cut rows that have already been cut.
    const std::optional<TBookPages> pages = ::ArrangeBookPages(PoolRows(), settings);
    // The uncut rows stay in the grid, but Ready remains false and they cannot be printed.
    if (!pages)
        return false;
    BeginPage_Edit->setText(QStringLiteral("1"));
    EndPage_Edit->setText(QString::number(pages->PageCount));
    SetPoolRows(pages->Rows);
    // Kept apart from Record, whose row count may change in the settings dialog after the pages
    // were cut. The print job must use the number that matches the rows in the grid.
    arrangedRowsPerPage_ = settings.RowsPerPage;
    // The book's page count, shown with the settings (it is not stored with them).
    Record.TotalPageCount = pages->PageCount;
    TotalPageCount_Label->setText(QStringLiteral("账表的总页数：") + QString::number(Record.TotalPageCount));
    return true;
}

// Replaces the whole content. Row 0 holds the headers, so 40 rows make a grid of 41 and row r goes
// to line r + 1; an empty list leaves just the header line.
void TAtypePrintForm::SetPoolRows(const std::vector<TBookPrintRow>& rows)
{
    Pool_Grid->ClearRows();
    Pool_Grid->SetRowCount(int(rows.size()) + 1);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < kBookPrintColumns; ++c)
            Pool_Grid->SetCells(c, r + 1, rows[size_t(r)].value(c));
}

// The reverse of SetPoolRows: skips the header line and returns the texts in column order. A grid
// with nothing but headers gives an empty list.
std::vector<TBookPrintRow> TAtypePrintForm::PoolRows() const
{
    std::vector<TBookPrintRow> rows;
    rows.reserve(size_t(Pool_Grid->RowCount()));
    for (int r = 1; r < Pool_Grid->RowCount(); ++r) {
        TBookPrintRow row;
        for (int c = 0; c < kBookPrintColumns; ++c)
            row.append(Pool_Grid->Cells(c, r));
        rows.push_back(row);
    }
    return rows;
}

void TAtypePrintForm::PrintActionClick()
{
    if (!Ready) {
        ShowSystemMessageBox(QStringLiteral("请先准备数据！"), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
        return;
    }
    // The style submenu is read under the caption the job prints with, so the styles offered are
    // the ones the print uses; the account's caption comes back when the menu closes.
    setWindowTitle(kPrintCaption);
    // The menu opens at the lower left corner of the toolbar button, or at the mouse pointer if
    // the action has no button there.
    QWidget* button = ToolBar1->widgetForAction(PrintAction);
    PrintPopupMenu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

void TAtypePrintForm::BeforePrint(bool& canPrint)
{
    // Set again because the closing menu may already have restored the account's caption. It comes
    // before EnsureLedgerTemplate, which looks for the template files under this caption.
    setWindowTitle(kPrintCaption);
    canPrint = true;
    // Filled again before each job, so the pages carry today's date and the account shown now.
    SetBookPrintMasterData();
    TPrintIDInfo info;
    info.OperatorName = GetCurrentUserName();
    info.RowsPerPage = arrangedRowsPerPage_;  // a printed page is a page of the arrangement
    PrintPopupMenu->SetPrintIDInfo(info);
    try {
        EnsureLedgerTemplate(this);
    } catch (const std::exception&) {
        // A folder that cannot be written is reported by the print job itself; without the
        // ledger's template the job prints one generated from the window.
    }
}

void TAtypePrintForm::SetBookPrintMasterData()
{
    // One row with two fields, named exactly as the template's "=主项数据.制单日期" and "=主项数据.会计科目"
    // expect. The row's values must stay in the order of the fields.
    TDataPacket master;
    master.Fields = {{QStringLiteral("制单日期"), TFieldType::ftString, 30}, {QStringLiteral("会计科目"), TFieldType::ftString, 30}};
    master.Rows = {{QDate::currentDate().toString(Qt::ISODate), AtypeNameLabel->text()}};
    MasterDataSet->SetData(std::move(master));
    printDataSets_ = {masterEntry_.get()};
    PrintPopupMenu->PrintDataSets = printDataSets_;
}

void OpenBookPrintWindow(QChar kind, const TAtypePrintRecord& record)
{
    TAtypePrintForm window(QApplication::activeWindow());
    // Record and CurrentAccountID must be in place before ReadSettings, which needs the key and
    // updates the record. The caller's record is const, so choices made in the window do not come
    // back to it.
    window.Record = record;
    window.Kind = kind;
    window.CurrentAccountID = record.AccountID;
    window.ReadSettings();
    window.ShowBookPrintSettings();
    ExecModal(window);
}
