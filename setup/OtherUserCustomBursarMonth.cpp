/*
 * Keeps the start and end dates of the twelve accounting periods, stored on the server, in one
 * process-wide cache, and lets the user edit them in a grid. Server reads and writes of the period
 * rows go through MaintainAccountPeriods with an operation letter, and an "S" call comes before
 * the data set is opened. The lookup functions empty and reload the cache before they answer,
 * while the window fills its grid from it. In the grid the periods form a chain: a changed date or
 * day count is checked, then carried down to period 12. Rows must be ensured before the grid is
 * filled, and the cache must be marked incomplete after a write, or old dates are shown.
 */
#include "setup/OtherUserCustomBursarMonth.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/DateDialogs.h"
#include "shell/MessageForm.h"
#include "shell/ServerResult.h"
#include "shell/ShellServerCalls.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kPeriods = 12;
constexpr int colPeriod = 0, colStart = 1, colEnd = 2, colDays = 3;

// The period cache: start dates 1 to 13, end dates 1 to 12.
struct TPeriodCache {
    // Index 0 stays unused so that a period number is its own index. Slot 13 gives period 12 a
    // following start date, so that the code looking at period + 1 needs no special case for the
    // last one.
    QString StartDates[kPeriods + 2];
    QString EndDates[kPeriods + 1];
};

// The one cache shared by the free functions and the window, created on first use.
TPeriodCache& Cache()
{
    static TPeriodCache cache;
    return cache;
}

// A single blank start date among periods 1 to 12 makes the cache count as not loaded. Clearing
// slot 1 is therefore enough to force the next load; the end dates and slot 13 are not looked at.
bool CacheComplete()
{
    for (int p = 1; p <= kPeriods; ++p)
        if (Cache().StartDates[p].isEmpty())
            return false;
    return true;
}

// Day number of a date text; a blank text is the login date.
int DayOf(const QString& text)
{
    if (text.trimmed().isEmpty())
        return DateStrToInt(LoginDateText(), true);
    return DateStrToInt(text, true);
}

QString TextOfDay(int day) { return DayNumberText(day); }

// MaintainAccountPeriods (period, start, end, op): the status.
int MaintainAccountPeriods(int period, const QString& start, const QString& end, const QString& op)
{
    // Just the first character of op is sent, so op must not be empty.
    return ShellServer::MaintainAccountPeriods(*DataModule1->GetServer(), period, start, end, op.at(0));
}

void ResetDataSet(TClientDataSet& dataSet)
{
    // Closed first, then stripped of filter and parameters, so that nothing from an earlier query
    // narrows the next one.
    dataSet.Close();
    dataSet.SetFiltered(false);
    dataSet.Params().Clear();
}

// The calendar month p of the login date's year.
void CalendarDates(int period, QString& start, QString& end)
{
    // The first day of the next month less one day gives the month's end whatever its length:
    // period 2 with a login date in 2024 runs from 2024-02-01 to 2024-02-29.
    const int year = QDate::fromString(LoginDateText(), QStringLiteral("yyyy-MM-dd")).year();
    const QDate first(year, period, 1);
    start = first.toString(QStringLiteral("yyyy-MM-dd"));
    end = first.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
}

// The carrier of the period rows for the functions that show no window.
std::unique_ptr<TClientDataSet> NewPeriodDataSet()
{
    auto dataSet = std::make_unique<TClientDataSet>();
    dataSet->SetProviderName(QStringLiteral("QueryProvider"));
    dataSet->SetRemoteServer(DataModule1->ComConnect);
    return dataSet;
}

void LoadCacheThrough(TClientDataSet& dataSet)
{
    // A complete cache is kept as it is, so a caller that wants fresh dates has to clear at least
    // one start date before.
    if (CacheComplete())
        return;
    // Cleared before the server is asked: if the query fails or reports no rows, the cache stays
    // incomplete and the next call tries again.
    Cache().StartDates[1].clear();
    ResetDataSet(dataSet);
    if (MaintainAccountPeriods(0, QString(), QString(), QStringLiteral("S")) <= 0)
        return;
    dataSet.Open();
    int row = 0;
    // The row's position is taken as the period number; no period field is read, so the dates
    // depend on the server delivering the rows in period order. Rows beyond the twelfth are
    // ignored.
    for (dataSet.First(); !dataSet.Eof() && row < kPeriods; dataSet.Next()) {
        ++row;
        Cache().StartDates[row] = dataSet.FieldByName(QStringLiteral("StartDate"))->AsString().trimmed();
        Cache().EndDates[row] = dataSet.FieldByName(QStringLiteral("EndDate"))->AsString().trimmed();
        // No row holds a thirteenth start, so it is derived from the last end date: an end of
        // 2024-12-31 gives 2025-01-01.
        if (row == kPeriods)
            Cache().StartDates[kPeriods + 1] = TextOfDay(DayOf(Cache().EndDates[kPeriods]) + 1);
    }
    dataSet.Close();
}

// Always goes back to the server, because clearing first defeats the early return in
// LoadCacheThrough.
void ReloadPeriodCache()
{
    ClearPeriodCache();
    std::unique_ptr<TClientDataSet> dataSet = NewPeriodDataSet();
    LoadCacheThrough(*dataSet);
}

// Makes sure that the periods have rows with usable start dates. If the query for period 0 fails,
// all twelve are inserted as calendar months; otherwise each period is examined alone and existing
// good dates are left untouched.
void EnsureRowsThrough(TClientDataSet& dataSet)
{
    QString start, end;
    if (MaintainAccountPeriods(0, QString(), QString(), QStringLiteral("S")) < 0) {
        for (int p = 1; p <= kPeriods; ++p) {
            CalendarDates(p, start, end);
            MaintainAccountPeriods(p, start, end, QStringLiteral("I"));
        }
        return;
    }
    for (int p = 1; p <= kPeriods; ++p) {
        int status = MaintainAccountPeriods(p, QString(), QString(), QStringLiteral("S"));
        // A missing period is first inserted without dates and then queried again. The second
        // query decides whether to go on, and it also precedes the Open below, where the blank
        // start date leads to the calendar dates being stored.
        if (status < 0) {
            MaintainAccountPeriods(p, QString(), QString(), QStringLiteral("I"));
            status = MaintainAccountPeriods(p, QString(), QString(), QStringLiteral("S"));
        }
        if (status < 0)
            continue;
        ResetDataSet(dataSet);
        dataSet.Open();
        const QString stored = dataSet.IsEmpty()
                                   ? QString()
                                   : dataSet.FieldByName(QStringLiteral("StartDate"))->AsString().trimmed();
        // The start date alone decides; when it is blank or unreadable, both dates are overwritten
        // with the calendar month.
        if (stored.isEmpty() || IsBadDateText(stored)) {
            CalendarDates(p, start, end);
            MaintainAccountPeriods(p, start, end, QStringLiteral("U"));
        }
        dataSet.Close();
    }
}

}  // namespace

QString PeriodStartDate(int index)
{
    // An index outside 1 to 13 gives an empty text instead of reading past the array. Nothing is
    // loaded here, so the answer is whatever the cache holds.
    return index >= 1 && index <= kPeriods + 1 ? Cache().StartDates[index] : QString();
}

QString PeriodEndDate(int index)
{
    return index >= 1 && index <= kPeriods ? Cache().EndDates[index] : QString();
}

bool ClearPeriodCache()
{
    // Blanking the start dates is what makes CacheComplete fail; the end dates stay until the next
    // load overwrites them.
    for (int p = 1; p <= kPeriods; ++p)
        Cache().StartDates[p].clear();
    return true;
}

bool GetPeriodDates(int period, QString& startDate, QString& endDate)
{
    startDate.clear();
    endDate.clear();
    if (period < 1 || period > kPeriods)
        return false;
    try {
        ReloadPeriodCache();
        startDate = Cache().StartDates[period];
        const QString next = Cache().StartDates[period + 1];
        // The end is derived from the following period's start and not from the stored end date: a
        // next start of 2024-02-01 gives 2024-01-31. A blank next start counts as the login date
        // in DayOf.
        endDate = TextOfDay(DayOf(next) - 1);
        if (startDate.isEmpty())
            startDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Returns the period that contains the date, or 0 when the text is no valid date or no period
// covers it. Each call with a valid date reloads the cache from the server, which matters when it
// is called in a loop.
int PeriodOfDate(const QString& dateText)
{
    if (IsBadDateText(dateText))
        return 0;
    ReloadPeriodCache();
    for (int p = 1; p <= kPeriods; ++p) {
        const QString& start = Cache().StartDates[p];
        const QString& next = Cache().StartDates[p + 1];
        // The texts are compared as strings, which follows the calendar because they are written
        // year first with fixed widths. The next start is excluded: with starts 2024-01-01 and
        // 2024-02-01, 2024-01-31 is in period 1 and 2024-02-01 in period 2.
        if (!start.isEmpty() && !next.isEmpty() && start <= dateText && dateText < next)
            return p;
    }
    return 0;
}

bool CurrentPeriodDates(QString& startDate, QString& endDate)
{
    try {
        const int period = GetCurrentPeriod();
        // Without a current period both dates become the login date and the result is false, so
        // the caller still gets usable texts.
        if (period < 1) {
            startDate = endDate = LoginDateText();
            return false;
        }
        GetPeriodDates(period, startDate, endDate);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Creates missing period rows without showing a window. The cache is not cleared here.
bool OpenPeriodSetup()
{
    std::unique_ptr<TClientDataSet> dataSet = NewPeriodDataSet();
    EnsureRowsThrough(*dataSet);
    return true;
}

bool ShowPeriodSetup(int /*moduleNumber*/)
{
    TfrmAccCustomMonth window(QApplication::activeWindow());
    // The order matters: the emptied cache makes FillPeriodGrid read what EnsurePeriodRows has
    // just completed on the server. That completion is written before the user confirms anything,
    // so leaving the window does not take it back.
    ClearPeriodCache();
    window.PrepareWindow();
    window.EnsurePeriodRows();
    window.FillPeriodGrid();
    ExecModal(window);
    return window.Changed();
}

TfrmAccCustomMonth::TfrmAccCustomMonth(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TfrmAccCustomMonth;
    TWindowBuilder b(this);
    b.Window("frmAccCustomMonth", "用户自定义期间号", {520, 470});
    b.Add<QLabel>(this, "Label1", "请选择开账期号：", {12, 12, 120, 22});
    cbx1 = b.Add<QComboBox>(this, "cbx1", {}, {136, 12, 80, 22});
    for (int p = 1; p <= kPeriods; ++p)
        cbx1->addItem(QString::number(p));

    GridMain = b.Add<TStringExGrid>(this, "GridMain", {}, {12, 44, 496, 300});
    GridMain->SetColCount(4);
    GridMain->SetFixedCols(0);
    GridMain->SetRowCount(kPeriods + 1);
    GridMain->SetScrollBars(ssNone);
    const char* captions[] = {"期间号", "起始日期", "结账日期", "天数"};
    for (int c = 0; c < 4; ++c) {
        TGridCol* column = GridMain->GridCols()->Items(c);
        column->ColIndex = c;
        column->SetCaption(QString::fromUtf8(captions[c]));
    }
    GridMain->GridCols()->Items(colStart)->SetDataTypePro(dpDate);
    GridMain->GridCols()->Items(colStart)->SetControlType(ctDate);
    GridMain->GridCols()->Items(colEnd)->SetDataTypePro(dpDate);
    GridMain->GridCols()->Items(colEnd)->SetControlType(ctDate);
    GridMain->GridCols()->Items(colDays)->SetDataTypePro(dpInteger);
    // The grid asks before it moves to another cell, which is where the cell being left gets
    // checked.
    GridMain->OnSelectCell = [this](QObject*, int col, int row, bool& canSelect) {
        GridMainSelectCell(col, row, canSelect);
    };
    GridMain->installEventFilter(this);

    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", "提示", {12, 352, 330, 100});
    b.Add<QLabel>(GroupBox1, "Label2", "在这里你可以自已定义会计期间的日期段。", {10, 24, 310, 20});
    b.Add<QLabel>(GroupBox1, "Label3", "你可以修改结账日期或天数来调整期间的日期段。", {10, 52, 310, 20});

    bbYes = b.Add<QPushButton>(this, "bbYes", "确   定", {360, 360, 140, 26}, &T::bbYesClick);
    bbAutCreate = b.Add<QPushButton>(this, "bbAutCreate", "自动生成", {360, 392, 140, 26}, &T::bbAutCreateClick);
    bbExit = b.Add<QPushButton>(this, "bbExit", "退   出", {360, 424, 140, 26}, &T::bbExitClick);

    ClientDataSet = b.Add<TClientDataSet>(this, "ClientDataSet");
    ClientDataSet->SetProviderName(QStringLiteral("QueryProvider"));
    ClientDataSet->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

TfrmAccCustomMonth::~TfrmAccCustomMonth() = default;

// Scales the period column by the grid's width over the present sum of the columns and splits the
// rest among the other three. With a width of 496 and columns adding up to 256, the first gets 96,
// the rest is 133 each, and the others become 131, 131 and 128. The few pixels taken off keep the
// sum below the grid's width.
void TfrmAccCustomMonth::SetColumnWidths()
{
    int used = 0;
    for (int c = 0; c < GridMain->ColCount(); ++c)
        used += GridMain->ColWidths(c);
    const int width = GridMain->width();
    const int first = used > 0 ? 50 * width / used : 50;
    GridMain->SetColWidths(colPeriod, first);
    const int rest = (width - first) / 3;
    GridMain->SetColWidths(colStart, rest - 2);
    GridMain->SetColWidths(colEnd, rest - 2);
    GridMain->SetColWidths(colDays, rest - 5);
}

const TGridOptions kReadOnlyCell = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine
                                   | goColSizing | goTabs;
const TGridOptions kEditableCell = kReadOnlyCell | goDrawFocusSelected | goEditing;

void TfrmAccCustomMonth::SetCellOptions(int col, int row)
{
    // The start of periods 2 to 12 follows from the end of the period before, so just the first
    // start can be typed. The options hold for the whole grid, which is why they are set anew for
    // each selected cell.
    const bool readOnly = col == colPeriod || (col == colStart && row >= 2);
    GridMain->SetOptions(readOnly ? kReadOnlyCell : kEditableCell);
}

void TfrmAccCustomMonth::PrepareWindow()
{
    changed_ = false;
    iniover_ = StrToIntSafe(GetSysValue(QStringLiteral("iniover")));
    const int openPeriod = StrToIntSafe(GetSysValue(QStringLiteral("OpenPeriod")));
    // The list index is the period less one; a stored value outside 1 to 12 selects period 1.
    cbx1->setCurrentIndex(openPeriod >= 1 && openPeriod <= kPeriods ? openPeriod - 1 : 0);
    SetColumnWidths();
    // A nonzero iniover locks the grid, the starting period and both writing buttons, leaving the
    // window for viewing.
    const bool editable = iniover_ == 0;
    bbYes->setEnabled(editable);
    bbAutCreate->setEnabled(editable);
    cbx1->setEnabled(editable);
    GridMain->setEnabled(editable);
    GridMain->SetOptions(kReadOnlyCell);
}

void TfrmAccCustomMonth::EnsurePeriodRows() { EnsureRowsThrough(*ClientDataSet); }

void TfrmAccCustomMonth::LoadPeriodCache() { LoadCacheThrough(*ClientDataSet); }

void TfrmAccCustomMonth::FillPeriodGrid()
{
    LoadPeriodCache();
    for (int r = 1; r <= kPeriods; ++r) {
        const QString start = Cache().StartDates[r];
        const QString end = Cache().EndDates[r];
        GridMain->SetCells(colPeriod, r, QString::number(r));
        GridMain->SetCells(colStart, r, start);
        GridMain->SetCells(colEnd, r, end);
        // Both end days count, so 2024-01-01 to 2024-01-31 gives 31. Unusable dates get 1, and so
        // does a period that starts and ends on the same day, for which 1 is the true count.
        const bool valid = !IsBadDateText(start) && !IsBadDateText(end) && end > start;
        GridMain->SetCells(colDays, r,
                           valid ? QString::number(DateStrToInt(end, true) - DateStrToInt(start, true) + 1)
                                 : QStringLiteral("1"));
    }
}

// Carries a change in the current row down to period 12, so that each period starts the day after
// the one before ends. With fromDays the day counts are kept and the end dates computed; without
// it the current row's count is computed from its dates, and later rows keep their lengths. Rows
// above are not touched.
void TfrmAccCustomMonth::RecalcPeriodRows(bool fromDays)
{
    auto day = [this](int col, int r) { return DateStrToInt(GridMain->Cells(col, r).trimmed(), true); };
    auto days = [this](int r) { return StrToIntSafe(GridMain->Cells(colDays, r).trimmed()); };
    for (int r = qMax(1, GridMain->Row()); r <= kPeriods; ++r) {
        if (GridMain->Cells(colPeriod, r).trimmed().isEmpty())
            continue;
        if (fromDays)
            GridMain->SetCells(colEnd, r, TextOfDay(day(colStart, r) + days(r) - 1));
        else
            GridMain->SetCells(colDays, r, QString::number(day(colEnd, r) - day(colStart, r) + 1));
        if (r < kPeriods) {
            GridMain->SetCells(colStart, r + 1, TextOfDay(day(colEnd, r) + 1));
            // The next row's end moves along with its start before the loop reaches it, otherwise
            // its day count would change. If period 1 now ends on 2024-01-25, period 2 of 29 days
            // runs from 2024-01-26 to 2024-02-23.
            if (!fromDays)
                GridMain->SetCells(colEnd, r + 1, TextOfDay(day(colStart, r + 1) + days(r + 1) - 1));
        }
    }
}

bool TfrmAccCustomMonth::CheckCurrentCell()
{
    // A message shown by the check can take the focus from the grid and so lead back here through
    // GridMainExit. The nested call is answered with false and without a second message.
    if (checking_)
        return false;
    checking_ = true;
    const bool good = CheckCell();
    checking_ = false;
    return good;
}

// Checks the cell the grid stands on and, when it is good, recalculates the rows from there down,
// even if its text was not changed. Cells that cannot be edited pass without any action.
bool TfrmAccCustomMonth::CheckCell()
{
    const int c = GridMain->Col();
    const int r = GridMain->Row();
    const QString text = GridMain->Cells(c, r).trimmed();
    if (c == colEnd || (c == colStart && r == 1)) {
        if (IsBadDateText(text)) {
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("请输入正确的日期。"),
                            QStringLiteral("myok"), QString(), QString());
            return false;
        }
        const QString start = GridMain->Cells(colStart, r).trimmed();
        // An end before its start is put back without a message, using the row's day count: a
        // start of 2024-03-01 with 31 days restores 2024-03-31. The result is still false, so the
        // selection stays on the cell.
        if (c == colEnd && text < start) {
            const int days = StrToIntSafe(GridMain->Cells(colDays, r).trimmed());
            GridMain->SetCells(colEnd, r, TextOfDay(DateStrToInt(start, true) + days - 1));
            return false;
        }
        // A first period that would start after its own end is refused like a bad date.
        if (c == colStart && text > GridMain->Cells(colEnd, r).trimmed()) {
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("请输入正确的日期。"),
                            QStringLiteral("myok"), QString(), QString());
            return false;
        }
        RecalcPeriodRows(false);
        return true;
    }
    if (c == colDays) {
        if (text.isEmpty() || StrToIntSafe(text) < 1) {
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("请输入正确的天数。"),
                            QStringLiteral("myok"), QString(), QString());
            return false;
        }
        // Written back as a plain number before the end dates are computed from it.
        GridMain->SetCells(colDays, r, QString::number(StrToIntSafe(text)));
        RecalcPeriodRows(true);
        return true;
    }
    return true;
}

// Goes through all rows, since a cell check looks at its own row and corrects just those below. A
// one-day period and a gap between periods are accepted; a start on the previous end date is
// refused, because that day would belong to both.
bool TfrmAccCustomMonth::GridIsInOrder()
{
    QString previousEnd;
    for (int r = 1; r <= kPeriods; ++r) {
        const QString start = GridMain->Cells(colStart, r).trimmed();
        const QString end = GridMain->Cells(colEnd, r).trimmed();
        if (IsBadDateText(start) || IsBadDateText(end) || end < start
            || (!previousEnd.isEmpty() && start <= previousEnd))
            return false;
        previousEnd = end;
    }
    return true;
}

void TfrmAccCustomMonth::bbYesClick()
{
    // Comes first because the cell may still hold an entry not yet carried into the rows below,
    // and those rows are what gets saved.
    if (!CheckCurrentCell())
        return;
    if (iniover_ != 0) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("期初已过，不能修改！"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    // Periods that overlap or run backwards would put one date into two periods.
    if (!GridIsInOrder()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("请输入正确的日期。"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    if (ShowMessageForm(QStringLiteral("提示"), QStringLiteral("你确定要保存所有的更改？"),
                        QStringLiteral("myokcancel"), QString(), QString())
        != QStringLiteral("myok"))
        return;
    // The starting period is stored after all twelve rows were accepted, so a refused row leaves
    // both system values as they were.
    if (!SavePeriodRows())
        return;
    const QString starting = QString::number(cbx1->currentIndex() + 1);
    SetSysValue(QStringLiteral("period"), starting, QString());
    SetSysValue(QStringLiteral("OpenPeriod"), starting, QString());
    // The cache still holds the dates from before the save; blanking the first start makes
    // LoadPeriodCache fetch the new ones.
    Cache().StartDates[1].clear();
    LoadPeriodCache();
    changed_ = true;
    accept();
}

// Stores the grid's dates period by period and stops at the first the server refuses, naming
// it; the window stays open with the grid as typed, and the cache reloads what was stored.
bool TfrmAccCustomMonth::SavePeriodRows()
{
    for (int p = 1; p <= kPeriods; ++p) {
        const int status = MaintainAccountPeriods(p, GridMain->Cells(colStart, p).trimmed(),
                                                  GridMain->Cells(colEnd, p).trimmed(), QStringLiteral("U"));
        // Each period is stored by its own call, so the periods before p keep their new dates. If
        // period 5 is refused, the message names period 5 and says that 5 to 12 still have their
        // old dates.
        if (!CheckServerResult(status, QStringLiteral("\n第%1期的日期未能保存，第%1期至第%2期仍是原来的日期。")
                                           .arg(p)
                                           .arg(kPeriods))) {
            Cache().StartDates[1].clear();
            return false;
        }
    }
    return true;
}

void TfrmAccCustomMonth::bbExitClick() { reject(); }

void TfrmAccCustomMonth::bbAutCreateClick()
{
    // Works on the server at once, without waiting for the confirm button, so closing the window
    // afterwards does not restore the former dates. If the call is refused, the cache and the grid
    // stay as they are.
    if (!CheckServerResult(MaintainAccountPeriods(0, QString(), QString(), QStringLiteral("D")), QString()))
        return;
    Cache().StartDates[1].clear();
    EnsurePeriodRows();
    FillPeriodGrid();
}

void TfrmAccCustomMonth::GridMainSelectCell(int col, int row, bool& canSelect)
{
    // The check concerns the cell being left, while col and row name the one to be entered. A
    // refused check keeps the selection in place, and the editing options change after a
    // successful one.
    canSelect = CheckCurrentCell();
    if (canSelect)
        SetCellOptions(col, row);
}

void TfrmAccCustomMonth::GridMainExit()
{
    // An invalid entry brings the focus back, so the user has to correct it before working
    // elsewhere in the window.
    if (!CheckCurrentCell())
        GridMain->setFocus();
}

void TfrmAccCustomMonth::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        bbExitClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmAccCustomMonth::eventFilter(QObject* watched, QEvent* event)
{
    // The event is watched and then passed on, so the grid still handles its own loss of focus.
    if (watched == GridMain && event->type() == QEvent::FocusOut)
        GridMainExit();
    return QDialog::eventFilter(watched, event);
}
