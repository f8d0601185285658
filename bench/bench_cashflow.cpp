// The cash-flow data preparation on the large book: January's vouchers with a cash or bank line
// from "确定" in the period dialog to the painted grid (target under 500 ms), the list call alone
// against the bare SQLite query of the same rows (at most twice), moving to another voucher (its
// allocation read and the lines grid filled, under 20 ms) and a lock switched (under 10 ms); and
// on a copy with one allocation row per bank line, the year's cash-flow totals prepared (5032,
// under 50 ms).
#include "LargeBook.h"
#include "LargeBookClient.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "platform/RecordIds.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/CashFlowItems.h"
#include "server/ledger/CashFlowPreparation.h"
#include "server/ledger/Ledger.h"
#include "server/schema/Schema.h"
#include "server/schema/VoucherSideTables.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"
#include "statements/MoneyStreamFilter.h"
#include "statements/MoneyStreamReady.h"
#include "statements/StatementServerCalls.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Serves both as the Period key looked up in AAAAAGH and as the one-based month for the dialog,
// where AnswerPeriods turns 1 into combo index 0.
constexpr int kMonth = 1;

// The static is filled on the first call, which the benchmarks make inside their try blocks, so a
// failure to get the book is reported as that benchmark's error. An initialiser that throws leaves
// the static unset, and the next call tries again.
const TLargeBook& Book()
{
    static const TLargeBook book = CachedLargeBook(TLargeBookSize::Full);
    return book;
}

// Start and End keep the text stored in the book, so they can be bound directly to comparisons
// with h.Date. Year is what the dialog's year box needs.
struct TMonthDates {
    int Year = 0;
    QString Start, End;
};

// The connection is local and closes on return, before the callers open their own client or
// database. A month without a row in AAAAAGH throws instead of giving empty dates.
TMonthDates MonthDates(const QString& file, int month)
{
    std::unique_ptr<TDatabase> db = TDatabase::Open(file, true);
    PrepareAccountSetConnection(db->Handle());
    TStatement dates(db->Handle(), "SELECT StartDate, EndDate FROM AAAAAGH WHERE Period = ?");
    dates.Bind(month);
    if (!dates.Step())
        throw std::runtime_error("the book has no such period");
    // The year comes from the period's first day, so the benchmarks follow whatever year the book
    // holds.
    return {QDate::fromString(dates.Text(0), Qt::ISODate).year(), dates.Text(0), dates.Text(1)};
}

// The period dialog answered with the month, done vouchers included or not.
void AnswerPeriods(ScopedResponder& modal, int year, int month)
{
    // Year and month are captured by value because the handler runs after this function has
    // returned.
    modal.OnDialogOf<TMoneyStreamFilter>([year, month](TMoneyStreamFilter& d) {
        d.uYear->setValue(year);
        // The combo boxes count from zero, so month 1 selects index 0. Both ends get the same
        // index, which limits the range to one month.
        d.cobMonth1->setCurrentIndex(month - 1);
        d.cobMonth2->setCurrentIndex(month - 1);
        d.cbCash->setChecked(true);
        d.btnOK->click();
    });
}

// The answer has to be registered before the click, because the query opens the dialog and needs
// it answered there. The responder lives until the function ends, so it covers the whole call.
void LoadMonth(TMoneyStreamReady& window, int year)
{
    ScopedResponder modal;
    AnswerPeriods(modal, year, kMonth);
    window.tbQueryClick();
}

TLargeBook CachedCopy(const char* name, const std::function<void(const TLargeBook&)>& make)
{
    return CachedCopyOfLargeBook(Book(), QLatin1String(name), QStringLiteral("made"), make);
}

void BM_PreparationListOfAMonth(benchmark::State& state)
{
    try {
        const TMonthDates month = MonthDates(Book().FilePath, kMonth);
        // Declared before the window so that it is destroyed after it; the window needs the
        // client's server connection for as long as it exists.
        TLargeBookClient client(Book());
        TMoneyStreamReady window(nullptr, false);
        window.resize(1280, 800);
        window.show();
        // Each pass runs the dialog, the query and the grid fill again. Grabbing the grid renders
        // it at once, so painting falls inside the measured time instead of waiting for the event
        // loop.
        for (auto _ : state) {
            LoadMonth(window, month.Year);
            benchmark::DoNotOptimize(window.MainGrid->grab());
        }
        // Two of the grid's rows are not voucher lines, so a grid of 102 rows reports 100.
        state.counters["lines"] = double(window.MainGrid->RowCount() - 2);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_PreparationListOfAMonth)->Unit(benchmark::kMillisecond);

// The list call's engine on the server, and the bare query of the same rows.
void BM_CashFlowVoucherList(benchmark::State& state)
{
    try {
        const TMonthDates month = MonthDates(Book().FilePath, kMonth);
        std::unique_ptr<TDatabase> db = TDatabase::Open(Book().FilePath, true);
        PrepareAccountSetConnection(db->Handle());
        // Built outside the loop, so only the list call is timed; the ledger supplies the viewer
        // for whom the rows are read.
        TLedger ledger(db->Handle(), QString(kAdministratorId));
        std::size_t rows = 0;
        for (auto _ : state)
            rows = CashFlowVoucherRows(db->Handle(), ledger.Viewer(), month.Start, month.End, true).Rows.size();
        // The same counter is set by the bare query, so equal figures show that the two timings
        // cover the same number of rows.
        state.counters["lines"] = double(rows);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_CashFlowVoucherList)->Unit(benchmark::kMillisecond);

void BM_CashFlowVoucherListBareQuery(benchmark::State& state)
{
    try {
        const TMonthDates month = MonthDates(Book().FilePath, kMonth);
        std::unique_ptr<TDatabase> db = TDatabase::Open(Book().FilePath, true);
        PrepareAccountSetConnection(db->Handle());
        std::size_t rows = 0;
        for (auto _ : state) {
            // The EXISTS clause picks vouchers with at least one line on an account whose
            // CheckMoneySpare is 1, but the join returns all their lines: one such line beside
            // three others gives four rows. The left joins keep lines that have no matching
            // account, type or done row. Preparing the statement is part of each pass.
            TStatement select(db->Handle(),
                              "SELECT h.BillID, a.CheckMoneySpare, d.Done, '', h.CashFlowLock, h.Date, t.vtShortName,"
                              " h.VoucherNo, a.CodeName, a.LongName, l.Comment, l.DebitTotal, l.LendTotal"
                              " FROM AAAAAHR h JOIN AAAAAHO l ON l.BillID = h.BillID"
                              " LEFT JOIN AAAAAGE a ON a.SelfID = l.AccountID LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
                              " LEFT JOIN CashFlowDone d ON d.BillID = h.BillID"
                              " WHERE h.Date >= ? AND h.Date <= ? AND h.Draft = 2 AND EXISTS (SELECT 1 FROM AAAAAHO c"
                              " JOIN AAAAAGE ca ON ca.SelfID = c.AccountID WHERE c.BillID = h.BillID AND ca.CheckMoneySpare = 1)"
                              " ORDER BY h.Date, h.CountType, h.VoucherNo, h.BillID, l.BillSerial");
            // Bound in the order of the placeholders; both dates are inclusive.
            select.Bind(month.Start).Bind(month.End);
            rows = select.Packet().Rows.size();
        }
        state.counters["lines"] = double(rows);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_CashFlowVoucherListBareQuery)->Unit(benchmark::kMillisecond);

// The first lines of the list's second and third vouchers, entered in turn: each entry reads the
// voucher's allocation (5033) and fills the lines grid.
void BM_MoveToAnotherVoucher(benchmark::State& state)
{
    try {
        const TMonthDates month = MonthDates(Book().FilePath, kMonth);
        TLargeBookClient client(Book());
        TMoneyStreamReady window(nullptr, false);
        window.resize(1280, 800);
        window.show();
        LoadMonth(window, month.Year);
        QList<int> firstLines;
        // A filled column 0 marks a voucher's first line, and its further lines leave it blank.
        // Row 0 is skipped as the heading, and the search stops at three hits.
        for (int row = 1; row < window.MainGrid->RowCount() && firstLines.size() < 3; ++row)
            if (!window.MainGrid->Cells(0, row).isEmpty())
                firstLines.append(row);
        if (firstLines.size() < 3)
            throw std::runtime_error("the month lists fewer than three vouchers");
        int turn = 0;
        for (auto _ : state) {
            // The index runs 1, 2, 1, 2, so each pass enters a different voucher from the pass
            // before. Index 2 is why three vouchers are required.
            window.MainGridSelectCell(firstLines[1 + turn]);
            turn = 1 - turn;
            benchmark::DoNotOptimize(window.MainGrid2->grab());
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_MoveToAnotherVoucher)->Unit(benchmark::kMillisecond);

// The lock command on the first voucher, locking and unlocking in turn, on a copy of the book.
void BM_LockAndUnlock(benchmark::State& state)
{
    try {
        // Locking writes to the book, so it runs on a copy; the empty function leaves that copy's
        // contents as they are.
        const TLargeBook copy = CachedCopy("cashflow-lock", [](const TLargeBook&) {});
        const TMonthDates month = MonthDates(copy.FilePath, kMonth);
        TLargeBookClient client(copy);
        TMoneyStreamReady window(nullptr, false);
        window.show();
        LoadMonth(window, month.Year);
        window.MainGrid->FocusCell(1, 1, true);
        for (auto _ : state) {
            window.tbEdit->trigger();
            if (!window.tbEdit->isEnabled())
                state.SkipWithError("the lock was refused");
        }
        // An odd number of passes leaves the voucher locked. One more trigger, outside the timing,
        // releases it so that a later run on the cached copy starts unlocked again.
        if (window.tbEdit->isChecked())
            window.tbEdit->trigger();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_LockAndUnlock)->Unit(benchmark::kMillisecond);

// One allocation row per bank line of the set, to one item of its own, as the line moves.
void AllocateBankLines(const TLargeBook& copy)
{
    std::unique_ptr<TDatabase> db = TDatabase::Open(copy.FilePath, false);
    PrepareAccountSetConnection(db->Handle());
    TCashFlowItemInput input;
    input.Code = QStringLiteral("01");
    input.Name = QStringLiteral("银行收支");
    input.Direction = QStringLiteral("+");
    const int item = WriteCashFlowItem(db->Handle(), input);
    // Without a valid item id the rows below would be allocated to nothing, so the preparation
    // stops here.
    if (item <= 0)
        throw std::runtime_error("the cash-flow item was not added");
    // A debit of 500 on a 1002 account becomes Inflow 500 and Outflow 0, dated by its voucher. The
    // table name goes in through arg because SQL cannot bind identifiers, while the item id is
    // bound. The percent sign in '1002%' survives arg because no digit follows it. As a single
    // statement, the insert adds all the rows or none.
    TStatement insert(db->Handle(), QStringLiteral("INSERT INTO [%1] (BillID, ItemID, Inflow, Outflow, Date)"
                                                   " SELECT l.BillID, ?, l.DebitTotal, l.LendTotal, h.Date"
                                                   " FROM AAAAAHO l JOIN AAAAAHR h ON h.BillID = l.BillID"
                                                   " JOIN AAAAAGE a ON a.SelfID = l.AccountID"
                                                   " WHERE h.Draft = 2 AND a.CodeName LIKE '1002%'")
                                        .arg(QLatin1String(kCashFlowAllocationTable)));
    insert.Bind(item).Run();
}

void BM_YearCashFlowTotals(benchmark::State& state)
{
    try {
        const TLargeBook copy = CachedCopy("cashflow-allocated", AllocateBankLines);
        TLargeBookClient client(copy);
        {
            // The inner block closes this connection before the timed loop starts, so only the
            // client's access to the copy remains.
            std::unique_ptr<TDatabase> db = TDatabase::Open(copy.FilePath, true);
            TStatement rows(db->Handle(), QStringLiteral("SELECT count(*) FROM [%1]").arg(QLatin1String(kCashFlowAllocationTable)));
            state.counters["allocations"] = double(rows.Scalar().toLongLong());
        }
        // Only the server call is timed, with no window or painting; a negative result counts as a
        // failure.
        for (auto _ : state)
            if (StatementServer::PrepareReportDateRange(*DataModule1->GetServer(), QString(), QString()) < 0)
                state.SkipWithError("the totals were not prepared");
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_YearCashFlowTotals)->Unit(benchmark::kMillisecond);

}  // namespace
