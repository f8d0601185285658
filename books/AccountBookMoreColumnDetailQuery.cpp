/*
 * Shows the multi-column book in a child window: asks for the period range and book, reads the
 * data from the server and lays the computed rows into the grid. QueryAndFill and the query button
 * both go through AskBookCondition, which sets the condition members, and then FillMoreColumnBook,
 * which works from those members alone. The fill has a fixed order: columns, vouchers restricted
 * by those columns, opening balances, row building, grid output. The titles come last because
 * rebuilding the columns puts the placeholder captions back.
 */
#include "books/AccountBookMoreColumnDetailQuery.h"

#include "books/AccountBookMoreColumnDetailCondition.h"
#include "books/BookColumns.h"
#include "books/MultiColumnBookStore.h"
#include "books/core/MultiColumnBookRows.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/BookCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/RecordLookups.h"
#include "shell/ServerResult.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

const QColor kBookRowColor(0xDB, 0xE8, 0xEE);  // $EEE8DB: blue, green, red from the top

// The year in the first two captions is a placeholder that WriteTitle replaces with the login
// year. The list is indexed up to kMultiColumnFixedColumns, so it needs at least that many
// entries, in the order of the leading cells of a row.
const QStringList kFixedCaptions = {QStringLiteral("2003年|月"), QStringLiteral("2003年|日"), QStringLiteral("凭证号数"),
                                    QStringLiteral("凭证摘要"),  QStringLiteral("借方"),      QStringLiteral("贷方"),
                                    QStringLiteral("方;向"),     QStringLiteral("余额")};

}  // namespace

TFrmDLASonCol::TFrmDLASonCol(QWidget* owner)
    : TfrmBaseQueryForm(owner, true), QDS_Account(NewProcedureDataSet()), QDS_Init(NewProcedureDataSet())
{
    TWindowBuilder<TFrmDLASonCol> b(this);
    b.Window("FrmDLASonCol", QStringLiteral("多栏账簿"));
    lblCaption->setText(QStringLiteral("多栏账簿"));
    Label_Atype = b.Add<QLabel>(pnlTitle, "Label_Atype", QStringLiteral("会计科目："), {8, 40, 64, 20});
    Edit_Atype = b.Add<QLabel>(pnlTitle, "Edit_Atype", QString(), {72, 40, 300, 20});
    Label_Month = b.Add<QLabel>(pnlTitle, "Label_Month", QStringLiteral("月份："), {380, 40, 40, 20});
    Edit_Month = b.Add<QLabel>(pnlTitle, "Edit_Month", QString(), {420, 40, 320, 20});
    MakeSecondTitleRow(*pnlTitle);
    tbBillMode = ShowToolItem(*this, "tbBillMode", QStringLiteral("凭证"));
    tbQuery = ShowToolItem(*this, "tbQuery");
    tbExit = ShowToolItem(*this, "tbExit");
    connect(tbBillMode, &QAction::triggered, this, &TFrmDLASonCol::tbBillModeClick);
    connect(tbQuery, &QAction::triggered, this, &TFrmDLASonCol::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    SetupBookMainGrid(*MainGrid);
    ResetGrid();
    FormCreate();
}

// Defined here because the header only forward-declares TQueryDataSet, and the unique_ptr members
// need the complete type to delete it.
TFrmDLASonCol::~TFrmDLASonCol() = default;

void TFrmDLASonCol::QueryAndFill()
{
    if (!AskBookCondition())
        return;
    MainGrid->LoadColSetup(QString());
    // Lets pending paint events run, so the window is drawn before the server reads begin.
    QApplication::processEvents();
    FillMoreColumnBook();
}

// The chosen values land in the members that the fill, the opening balances and the titles read
// later. False stops the caller before the grid is touched.
bool TFrmDLASonCol::AskBookCondition()
{
    return SelectMoreColumnBook(StartPeriod, EndPeriod, IncludeUnposted, BookNumber, BookAccountID, BookDirection);
}

// Gives the empty window its fixed columns before a book is chosen; SetColumns replaces them once
// the columns of the book are known.
void TFrmDLASonCol::ResetGrid()
{
    MainGrid->ClearRows();
    MainGrid->ClearRowStyles();
    std::vector<TGridColumnSpec> specs;
    for (int c = 0; c < kMultiColumnFixedColumns; ++c)
        specs.push_back({kFixedCaptions[c], c == 3 ? 180 : 90, c == 4 || c == 5 || c == 7, false, c < 2});
    BuildGridColumns(*MainGrid, specs);
    MainGrid->SetFixedCols(3);
}

// Column i of the book lands at grid column kMultiColumnFixedColumns + i, the same order in which
// the cells of a row are written. The last flag is set for book columns only when there are
// several of them.
void TFrmDLASonCol::SetColumns(const std::vector<TMultiColumnAccount>& columns)
{
    std::vector<TGridColumnSpec> specs;
    for (int c = 0; c < kMultiColumnFixedColumns; ++c)
        specs.push_back({kFixedCaptions[c], c == 3 ? 180 : 90, c == 4 || c == 5 || c == 7, false, c < 2});
    const int count = int(columns.size());
    for (const TMultiColumnAccount& column : columns)
        specs.push_back({MultiColumnHeader(BookDirection, column.Name, count), 90, true, false, count > 1});
    BuildGridColumns(*MainGrid, specs);
    MainGrid->SetFixedCols(3);
}

// The account's balance on the day before the first period, on its own side.
double TFrmDLASonCol::OpeningBalance(const QString& accountId)
{
    // Only the start date is used. For a period that begins on 1 March the figures are asked up to
    // the last day of February.
    QString start, end;
    Services().Setup.GetPeriodDates(StartPeriod, start, end);
    PrepareProcedure(*QDS_Init, BookCalls::OpeningFigures.Code);
    TParams& params = QDS_Init->Params();
    params.ParamByName("@prm_select")->SetValue(IncludeUnposted == 0 ? QStringLiteral("AccAccountInfo_A")
                                                : IncludeUnposted == 1 ? QStringLiteral("AAAAAGE")
                                                                        : QString());
    params.ParamByName("@prm_atypeid")->SetValue(accountId);
    params.ParamByName("@prm_enddate")->SetValue(PrevDayText(start));
    QDS_Init->Execute();
    // The result comes back in an output parameter, not in a row, so it has to be read before
    // QDS_Init is prepared for the next account.
    return params.ParamByName("@prm_qicyue")->Value().toDouble();
}

void TFrmDLASonCol::FillMoreColumnBook()
{
    MainGrid->ClearRows();
    MainGrid->ClearRowStyles();
    QString code, name;
    GetBasicInfoUserCode(u'A', BookAccountID, code);
    GetFieldBySelfID(QStringLiteral("AAAAAGE"), BookAccountID, QStringLiteral("LongName"), name);
    Edit_Atype->setText(code + QStringLiteral(" ") + name + QStringLiteral("    "));
    const TBusyCursor waiting;
    TMultiColumnBookChoice choice;
    choice.Book = BookNumber;
    choice.StartPeriod = StartPeriod;
    choice.EndPeriod = EndPeriod;
    choice.Check = IncludeUnposted;
    std::vector<TMultiColumnAccount> columns;
    // A failed read leaves the grid cleared with its former columns, since SetColumns has not run
    // yet.
    if (!ReadMultiColumnAccounts(*QDS_Account, choice, columns))
        return;
    SetColumns(columns);
    TMultiColumnBookInput input;
    if (!ReadMultiColumnVouchers(*QDS_Account, choice, columns, input.Vouchers))
        return;
    // One server call per column plus one for the book account itself: a book of five columns
    // makes six calls.
    for (TMultiColumnAccount& column : columns)
        column.Opening = OpeningBalance(column.AccountID);
    input.Direction = BookDirection;
    input.Opening = OpeningBalance(BookAccountID);
    input.CurrentPeriod = StrToIntSafe(GetAccountPeriod());
    input.Columns = std::move(columns);
    const std::vector<TMultiColumnRow> rows = BuildMultiColumnBookRows(input);

    MainGrid->BeginUpdate();
    // Grid row 0 is the header, so data row n goes to grid row n + 1. With no rows the count is
    // max(2, 1) = 2, which keeps one empty line under the header; ten rows give 11.
    MainGrid->SetRowCount(std::max(2, int(rows.size()) + 1));
    for (int n = 0; n < int(rows.size()); ++n) {
        const TMultiColumnRow& row = rows[n];
        for (int c = 0; c < row.Cells.size(); ++c)
            MainGrid->SetCells(c, n + 1, row.Cells[c]);
        // The voucher id is kept in the linked grid at the same row index, apart from the cells
        // the user sees.
        MainGrid->LinkGrid()->SetCells(1, n + 1, row.BillID);
        // Tints the rows that are neither vouchers nor blank, so totals stand out from postings.
        if (row.Kind != TMultiColumnRowKind::Voucher && row.Kind != TMultiColumnRowKind::Blank)
            MainGrid->SetRowColor(n + 1, kBookRowColor);
    }
    MainGrid->EndUpdate();
    // Must follow SetColumns, which has just written the placeholder year into the captions again.
    WriteTitle();
    MainGrid->AutoFitColWidths();
}

// The login year over the month and day, and the period range.
void TFrmDLASonCol::WriteTitle()
{
    const QString year = QString::number(GetLoginDate().year()) + QStringLiteral("年");
    for (int c : {0, 1})
        MainGrid->GridCols()->Items(c)->SetCaption1(year);
    // With login year 2024, periods 1 to 3 give "2024年01月～2024年03月", while 1 to 1 gives
    // "2024年01月".
    const QString start = ZeroPad2(StartPeriod), end = ZeroPad2(EndPeriod);
    Edit_Month->setText((StartPeriod == EndPeriod ? year + start + QStringLiteral("月")
                                                  : year + start + QStringLiteral("月～") + year + end + QStringLiteral("月"))
                        + QStringLiteral("     "));
}

void TFrmDLASonCol::MainGridDblClick()
{
    TfrmBaseQueryForm::MainGridDblClick();
    if (tbBillMode->isEnabled())
        tbBillModeClick();
}

// Unlike QueryAndFill, this does not load the column setup again; cancelling keeps the book on
// show.
void TFrmDLASonCol::tbQueryClick()
{
    if (AskBookCondition())
        FillMoreColumnBook();
}

void TFrmDLASonCol::tbBillModeClick()
{
    OpenVoucherOfCurrentRow(*MainGrid);
}

// The window is shown first so that the condition dialog opens over it. Cancelling that dialog
// leaves the window open with its empty grid, ready for the query button.
void ShowMoreColumnBook(int module)
{
    auto* window = new TFrmDLASonCol(QApplication::activeWindow());
    window->ModuleNumber = module;
    ShowAsChildWindow(window);
    window->QueryAndFill();
}
