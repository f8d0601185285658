/*
 * Shows the journal of one cash or bank account in a window. The condition dialog fills Condition,
 * QueryJournalLines leaves the matching lines in QueryExDataSet, and FillEveryDayCash joins them
 * with the opening balance and writes the finished rows to MainGrid. The query must therefore
 * succeed before the fill. WorkGrid is a hidden companion that records which MainGrid row each
 * opening or entry row landed in, together with its voucher id; the voucher command depends on it
 * to get from the current row to a voucher.
 */
#include "books/EveryDayCash.h"

#include "books/BookColumns.h"
#include "books/EveryDayCashCondition.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/BookCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/Services.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace {

const QColor kTotalRowColor(0xD9, 0xEE, 0xEE);  // $EEEED9: blue, green, red from the top

// The order must match the work array in WriteJournal, which is written by position; kWorkColumns
// stays last because it serves as the column count, 12.
enum TWorkColumn { wkJournalRow, wkDay, wkNumber, wkSummary, wkOpposite, wkDebit, wkCredit, wkDirection,
                   wkBalance, wkAbolish, wkPeriod, wkBillID, kWorkColumns };

// These take grid columns 5 to 8, after month, day and the three text columns named in the
// constructor; WriteJournal fills the nine by position.
const std::vector<TBookColumn> kJournalColumns = {
    {"借方", nullptr, true, false}, {"贷方", nullptr, true, false}, {"方;向", nullptr, false, false},
    {"余额", nullptr, true, false}};

// Starts from the first record wherever the cursor stands. An empty data set gives an empty
// vector, which WriteJournal handles as a case of its own.
std::vector<TJournalLine> ReadLines(TQueryDataSet& dataSet)
{
    std::vector<TJournalLine> lines;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        TJournalLine line;
        // A blank or unreadable id becomes 0, as toLongLong returns 0 on failure.
        line.BillID = FieldString(dataSet, "BillID").toLongLong();
        line.Date = FieldString(dataSet, "DATE");
        line.AccountID = FieldString(dataSet, "SelfID").trimmed();
        line.Number = FieldString(dataSet, "COMMENT");
        line.Summary = FieldString(dataSet, "SUMMARY");
        line.AccountName = FieldString(dataSet, "LongName");
        // Red is set by "T" alone, after padding is trimmed; WriteJournal later prints such
        // entries in red.
        line.Red = FieldString(dataSet, "OldAbolish").trimmed() == QLatin1String("T");
        line.Period = StrToIntSafe(FieldString(dataSet, "PERIOD"));
        line.Debit = StrToFloatSafe(3, FieldString(dataSet, "DEBITTOTAL"));
        line.Credit = StrToFloatSafe(3, FieldString(dataSet, "LENDTOTAL"));
        line.CountType = StrToIntSafe(FieldString(dataSet, "COUNTTYPE"));
        lines.push_back(line);
    }
    return lines;
}

// Entries and the year total get no background colour.
bool IsColouredRow(TJournalRowKind kind)
{
    return kind == TJournalRowKind::Opening || kind == TJournalRowKind::DayTotal
           || kind == TJournalRowKind::PeriodTotal;
}

}  // namespace

TFrmEveryDayCash::TFrmEveryDayCash(QChar kind, QWidget* owner)
    : TfrmBaseQueryForm(owner, true), Kind(kind), QueryExDataSet(NewProcedureDataSet())
{
    TWindowBuilder<TFrmEveryDayCash> b(this);
    b.Window("FrmEveryDayCash", QStringLiteral("现金、银行日记账"));
    lblCaption->setText(QStringLiteral("现金、银行日记账"));
    b.Add<QLabel>(pnlTitle, "Atype_Label", QStringLiteral("会计科目"), {8, 40, 60, 20});
    Atype_Edit = b.Add<QLabel>(pnlTitle, "Atype_Edit", QStringLiteral("______________________"), {72, 40, 300, 20});
    b.Add<QLabel>(pnlTitle, "Time_Label", QStringLiteral("会计期间"), {384, 40, 60, 20});
    Time_Edit = b.Add<QLabel>(pnlTitle, "Time_Edit", QStringLiteral("______________________"), {448, 40, 320, 20});
    MakeSecondTitleRow(*pnlTitle);

    tbDetail = ShowToolItem(*this, "tbDetail", QStringLiteral("账表打印"));
    tbBillMode = ShowToolItem(*this, "tbBillMode", QStringLiteral("凭证"));
    tbQuery = ShowToolItem(*this, "tbQuery", QStringLiteral("条件"));
    tbExit = ShowToolItem(*this, "tbExit");
    connect(tbDetail, &QAction::triggered, this, [] { Services().Books.OpenBookPrint(u'C'); });
    connect(tbBillMode, &QAction::triggered, this, &TFrmEveryDayCash::tbBillModeClick);
    connect(tbQuery, &QAction::triggered, this, &TFrmEveryDayCash::tbQueryClick);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);

    // This grid is never shown; it is a lookup table that has to be refilled whenever MainGrid is.
    WorkGrid = std::make_unique<TStringExGrid>();
    WorkGrid->hide();
    WorkGrid->SetColCount(kWorkColumns);
    for (int c = 0; c < kWorkColumns; ++c)
        WorkGrid->GridCols()->Items(c)->ColIndex = c;
    BuildBookColumns(*MainGrid, {QStringLiteral("凭证号数"), QStringLiteral("摘要"), QStringLiteral("对方科目")},
                     kJournalColumns, QString());
    MainGrid->SetReadOnly(true);
    MainGrid->SetHeaderHeight(30);
    resize(960, 600);
    FormCreate();
}

// Defaulted here because the header just forward-declares the grid and data set types, and
// unique_ptr needs the complete types to delete them.
TFrmEveryDayCash::~TFrmEveryDayCash() = default;

bool TFrmEveryDayCash::QueryJournalLines()
{
    // Works on a copy, as the next two lines replace fields that must not change in Condition. In
    // this query EAtypeId carries an option constant, not the end of an account range.
    TEveryRecord query = Condition;
    query.EAtypeId = BookCalls::kAllSummaryOptions;
    query.DepartmentId = QStringLiteral("00000");
    return OpenDetailLedgerQuery(u'E', query, *QueryExDataSet);
}

// AAAABEO: the balance on the day before the range and the year's movements before it.
TJournalInput TFrmEveryDayCash::ReadOpening() const
{
    // With a date range the start is already known; with periods it is looked up as the first date
    // of StartPeriod. The end date is filled by the same call but not needed here.
    QString start = Condition.StartDate, end;
    if (Condition.TimeMode == 0)
        Services().Setup.GetPeriodDates(Condition.StartPeriod, start, end);
    std::unique_ptr<TQueryDataSet> QDS_Qichu = NewProcedureDataSet();
    PrepareProcedure(*QDS_Qichu, QString::fromLatin1(BookCalls::JournalOpening.Code));
    TParams& params = QDS_Qichu->Params();
    // The voucher choice selects the source of the balance, so the opening follows the same rule
    // on unposted vouchers as the condition.
    params.ParamByName(QStringLiteral("@prm_select"))
        ->SetValue(Condition.Accounte ? QStringLiteral("AAAAAGE") : QStringLiteral("AccAccountInfo_A"));
    params.ParamByName(QStringLiteral("@prm_atypeid"))->SetValue(Condition.SAtypeId);
    // A range from 1 March asks for the balance as of the last day of February, so movements on
    // the first day are not counted twice.
    params.ParamByName(QStringLiteral("@prm_enddate"))->SetValue(PrevDayText(start));
    QDS_Qichu->Execute();
    // These are output parameters, so they may be read only after Execute.
    const auto out = [&params](const char* name) {
        return params.ParamByName(QString::fromLatin1(name))->Value().toDouble();
    };
    TJournalInput input;
    input.AccountID = Condition.SAtypeId;
    input.Direction = Condition.direction;
    // Inverted on purpose of the dialog's order: choice 0 is "expand", choice 1 is "do not
    // expand".
    input.ExpandOpposite = Condition.Other == 0;
    input.CurrentPeriod = StrToIntSafe(GetAccountPeriod());
    input.OpeningBalance = out("@prm_qicyue");
    input.OpeningDebit = out("@prm_ljdebit");
    input.OpeningCredit = out("@prm_ljlend");
    return input;
}

// Empties both grids before reading, so a failure cannot leave the previous account's rows under
// the new title. The title is written on success and on failure, and the exception then goes on to
// the caller.
void TFrmEveryDayCash::FillEveryDayCash()
{
    MainGrid->ClearRows();
    MainGrid->ClearRowStyles();
    WorkGrid->ClearRows();
    try {
        TJournalInput input = ReadOpening();
        input.Lines = ReadLines(*QueryExDataSet);
        WriteJournal(input, JournalEntryRows(input));
    } catch (...) {
        WriteTitle();
        throw;
    }
    WriteTitle();
}

void TFrmEveryDayCash::WriteJournal(const TJournalInput& input, const std::vector<TJournalRow>& entries)
{
    // Stays empty unless the entries end the year. With unposted vouchers included the totals are
    // computed from the journal itself; otherwise GetDailyOpeningBalance supplies them.
    std::optional<std::pair<double, double>> year;
    if (JournalEndsTheYear(entries) && Condition.Accounte) {
        year = JournalYearTotals(input, entries);
    } else if (JournalEndsTheYear(entries)) {
        double debit = 0, credit = 0;
        GetDailyOpeningBalance(0, Condition.SAtypeId, debit, credit);
        year = std::make_pair(debit, credit);
    }
    const std::vector<TJournalRow> rows = JournalRows(input, entries, year);
    const bool withoutLines = input.Lines.empty();
    MainGrid->BeginUpdate();
    const bool yearRow = !rows.empty() && rows.back().Kind == TJournalRowKind::YearTotal;
    // Row 0 is left for the heading. Ten journal rows give 12, leaving a blank row at the bottom,
    // or 11 when the last one is the year total. A journal without lines gets 2.
    MainGrid->SetRowCount(withoutLines ? 2 : int(rows.size()) + (yearRow ? 1 : 2));
    WorkGrid->SetRowCount(int(entries.size()) + 1);
    int workRow = 1;
    for (int n = 0; n < int(rows.size()); ++n) {
        const TJournalRow& row = rows[n];
        const int gridRow = n + 1;
        const QString cells[] = {row.Month, row.Day,   row.Number,    row.Summary, row.Opposite,
                                 row.Debit, row.Credit, row.Direction, row.Balance};
        for (int c = 0; c < 9; ++c)
            MainGrid->SetCells(c, gridRow, cells[c]);
        // The opening row stays uncoloured when it has no lines below it.
        if (IsColouredRow(row.Kind) && !(row.Kind == TJournalRowKind::Opening && withoutLines))
            MainGrid->SetRowColor(gridRow, kTotalRowColor);
        if (row.Kind == TJournalRowKind::Entry)
            MainGrid->SetRowFontColor(gridRow, row.Red ? QColor(Qt::red) : QColor(Qt::black));
        // Totals are left out of WorkGrid. If grid rows 1 to 4 are opening, entry, day total,
        // entry, then work rows 1, 2 and 3 hold grid rows 1, 2 and 4.
        if (row.Kind != TJournalRowKind::Opening && row.Kind != TJournalRowKind::Entry)
            continue;
        const QString work[] = {QString::number(gridRow), row.Day,       row.Number,  row.Summary,
                                row.Opposite,             row.Debit,     row.Credit,  row.Direction,
                                row.Balance,              row.Red ? "T" : "F", QString::number(row.Period),
                                QString::number(row.BillID)};
        for (int c = 0; c < kWorkColumns; ++c)
            WorkGrid->SetCells(c, workRow, work[c]);
        ++workRow;
    }
    MainGrid->AutoFitColWidths();
    MainGrid->EndUpdate();
}

void TFrmEveryDayCash::WriteTitle()
{
    const QString year = QString::number(GetLoginDate().year()) + QStringLiteral("年");
    // Columns 0 and 1 are month and day, so both carry the year above them.
    for (int position : {0, 1})
        MainGrid->GridCols()->Items(position)->SetCaption1(year);
    setWindowTitle(Condition.code + Condition.LongName + QStringLiteral("日记账"));
    lblCaption->setText(Condition.LongName + QStringLiteral("日记账"));
    Atype_Edit->setText(Condition.code + Condition.LongName);
    // For periods 1 to 3 this reads as month 1 to month 3, each with the login year; a date range
    // is shown as it was entered.
    Time_Edit->setText(Condition.TimeMode == 0
                           ? year + QString::number(Condition.StartPeriod) + QStringLiteral("月到") + year
                                 + QString::number(Condition.EndPeriod) + QStringLiteral("月")
                           : Condition.StartDate + QStringLiteral("到") + Condition.EndDate);
}

// Cancelling keeps the journal on screen, since SelectEveryAtype changes Condition only on
// confirmation. A failed query closes the window.
void TFrmEveryDayCash::tbQueryClick()
{
    if (!SelectEveryAtype(Kind, Condition))
        return;
    const TBusyCursor busy;
    if (QueryJournalLines())
        FillEveryDayCash();
    else
        close();
}

// Only an entry row opens its voucher; the other rows do nothing.
void TFrmEveryDayCash::tbBillModeClick()
{
    // The current row is looked up in WorkGrid; a total row has no match there, so the loop ends
    // without doing anything.
    const int current = MainGrid->Row();
    for (int row = 1; row < WorkGrid->RowCount(); ++row) {
        if (StrToIntSafe(WorkGrid->Cells(wkJournalRow, row)) != current)
            continue;
        // Work row 1 is the opening row, which belongs to no voucher; entries start at 2.
        if (row >= 2)
            Services().Vouchers.OpenVoucherWindow(1000, StrToIntSafe(WorkGrid->Cells(wkBillID, row)), u'D', u'I',
                                                  u'N');
        return;
    }
}

void TFrmEveryDayCash::MainGridDblClick()
{
    TfrmBaseQueryForm::MainGridDblClick();
    if (tbBillMode->isEnabled())
        tbBillModeClick();
}

void TFrmEveryDayCash::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are
    // tested.
    if (key == Qt::Key_Escape)
        close();
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && tbBillMode->isEnabled())
        tbBillModeClick();
}

// The window is shown before the condition is asked for, so cancelling leaves it open and empty;
// the operator can still set a condition from its toolbar.
void ShowEveryDayCash(int module, QChar kind)
{
    auto* window = new TFrmEveryDayCash(kind, QApplication::activeWindow());
    window->ModuleNumber = module;
    ShowAsChildWindow(window);
    if (!SelectEveryAtype(kind, window->Condition))
        return;
    const TBusyCursor busy;
    // Lets the closed dialog disappear and the window repaint before the query blocks the event
    // loop.
    QApplication::processEvents();
    if (window->QueryJournalLines())
        window->FillEveryDayCash();
}
