// The cashier books on the large book, with every cash and bank line of its vouchers registered
// as a journal line through the cashier engine (kept in the bench cache after the first run):
// the year of the busiest bank account from "确定" to the painted first screen (target under
// 500 ms; the window paints it from the first packet of lines, and the whole list read is
// reported beside it), the list procedure alone against the bare SQLite query of the same rows (at most
// twice), a month of it (under 100 ms), the cash journal's year (under 80 ms), a line saved
// through the editor with the month loaded again (under 150 ms) and the voucher pick of a busy
// month painted (under 100 ms), as it opens and with the linked vouchers listed.
//
// The bank reconciliation on a copy with all but 10,000 lines of the busiest bank account
// reconciled and a bench-made statement mirroring those (2 % missing, 2 % extra, 1 % with another
// amount): both grids loaded (under 300 ms), the automatic run with its mark calls (under 1 s; its
// calls at most 1.5 times as many bare round trips), the matching alone (under 30 ms) and the
// save (under 200 ms); the cashier-to-ledger check of the busiest bank account's year to the
// painted grid (under 400 ms); the start month's balances and the openings check (under 10 ms).
//
// The registers and reports: the daily fund report of every cash and bank account at the busiest
// date to the painted grid (under 100 ms); the balance reconciliation statement of the busiest
// bank account at the year's end with 2,000 outstanding items (all its other journal lines
// reconciled) to the painted grid (under 200 ms); the cheque register of 10,000 cheques and the
// bill register of 10,000 bills to the painted grid (under 200 ms each), and a purchase of 50
// cheque numbers (under 100 ms).
#include "FirstScreen.h"
#include "LargeBook.h"
#include "LargeBookClient.h"

#include "cashier/BankBalanceAdjust.h"
#include "cashier/BankCheck.h"
#include "cashier/BuyCheck.h"
#include "cashier/CNCashBankDateReportForm.h"
#include "cashier/CheckManage.h"
#include "cashier/Ticket.h"
#include "cashier/CashierServerCalls.h"
#include "cashier/DailyAccount.h"
#include "cashier/ModifyDaily.h"
#include "cashier/RPAndAccountCheck.h"
#include "cashier/VoucherSelect.h"
#include "cashier/core/BankAutoCheck.h"
#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/RecordIds.h"
#include "platform/calls/CashierCalls.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/CashierBills.h"
#include "server/ledger/CashierBooks.h"
#include "server/ledger/CashierCheques.h"
#include "server/ledger/CashierReconciliation.h"
#include "server/ledger/Ledger.h"
#include "server/schema/Schema.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"
#include "shell/DataModule1.h"
#include "shell/QueryDataSet.h"
#include "shell/core/Conversions.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

#include <functional>
#include <map>

using namespace CashierCalls;

namespace {

// Every cash (1001…) and bank (1002…) line of the vouchers as a line of its journal.
void RegisterJournalLines(const QString& file)
{
    std::unique_ptr<TDatabase> db = TDatabase::Open(file, false);
    PrepareAccountSetConnection(db->Handle());
    TLedger ledger(db->Handle(), QString(kAdministratorId));
    TCashierBooks books(ledger);
    books.SetStartMonth(1);
    TUnitOfWork unit(db->Handle(), "register the journal lines");
    TStatement lines(db->Handle(),
                     "SELECT h.BillID, h.Date, h.Period, o.AccountID, substr(g.CodeName, 1, 4), o.Comment,"
                     " o.DebitTotal, o.LendTotal FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
                     " JOIN AAAAAGE g ON g.SelfID = o.AccountID WHERE h.Draft = 2 AND g.NodeSum = 0"
                     " AND (g.CodeName LIKE '1001%' OR g.CodeName LIKE '1002%') ORDER BY h.Date, h.BillID, o.BillSerial");
    std::map<std::pair<int, QString>, int> serials;
    while (lines.Step()) {
        TCashierLine line;
        line.Kind = lines.Text(4) == QLatin1String("1001") ? 0 : 1;
        line.BillID = lines.Integer(0);
        line.Date = lines.Text(1);
        line.Period = int(lines.Integer(2));
        line.AccountID = lines.Text(3);
        line.Summary = lines.Text(5);
        line.Debit = lines.Real(6);
        line.Credit = lines.Real(7);
        line.SerialNo = ++serials[{line.Kind, line.Date}];
        if ((line.Debit == 0) == (line.Credit == 0))
            continue;
        books.SaveLine(line);
    }
    unit.Commit();
    books.EnableBooks();
}

TLargeBook CachedCopy(const TLargeBook& base, const char* name, const char* mark,
                      const std::function<void(const TLargeBook&)>& make)
{
    return CachedCopyOfLargeBook(base, QLatin1String(name), QLatin1String(mark), make);
}

// The large book with its journals.
const TLargeBook& JournalBook()
{
    static const TLargeBook book = CachedCopy(CachedLargeBook(TLargeBookSize::Full), "cashier", "journals",
                                              [](const TLargeBook& copy) { RegisterJournalLines(copy.FilePath); });
    return book;
}

struct TBusiest {
    QString AccountID;
    int Period = 0;
    QString StartDate, EndDate;
};

// The account of the kind with the most lines, and its busiest month.
TBusiest Busiest(int kind)
{
    std::unique_ptr<TDatabase> db = TDatabase::Open(JournalBook().FilePath, true);
    PrepareAccountSetConnection(db->Handle());
    const char* table = kind == 0 ? "AAAAAHX" : "AAAAAHU";
    TStatement account(db->Handle(), QString("SELECT AccountID FROM %1 GROUP BY AccountID ORDER BY count(*) DESC LIMIT 1").arg(table));
    TBusiest busiest;
    busiest.AccountID = account.Scalar().toString();
    TStatement month(db->Handle(), QString("SELECT Period FROM %1 WHERE AccountID = ? GROUP BY Period ORDER BY count(*) DESC LIMIT 1").arg(table));
    month.Bind(busiest.AccountID);
    busiest.Period = month.Scalar().toInt();
    TStatement dates(db->Handle(), "SELECT StartDate, EndDate FROM AAAAAGH WHERE Period = ?");
    dates.Bind(busiest.Period);
    dates.Step();
    busiest.StartDate = dates.Text(0);
    busiest.EndDate = dates.Text(1);
    return busiest;
}

TDailyQueryCond Conditions(const QString& account, const QString& start, const QString& end)
{
    TDailyQueryCond c;
    c.SubjectID = account;
    c.StartDate = c.RangeStart = start;
    c.EndDate = c.RangeEnd = end;
    c.InState = 2;
    c.Direction = 2;
    return c;
}

void JournalBench(benchmark::State& state, int kind, bool wholeYear)
{
    try {
        const TBusiest busiest = Busiest(kind);
        TLargeBookClient client(JournalBook());
        TfrmDailyAccount window(405, kind, false);
        window.resize(1280, 800);
        window.show();
        window.SetupJournalGrid();
        window.Conditions = Conditions(busiest.AccountID, busiest.StartDate, busiest.EndDate);
        if (wholeYear) {
            std::unique_ptr<TDatabase> db = TDatabase::Open(JournalBook().FilePath, true);
            PrepareAccountSetConnection(db->Handle());
            TStatement year(db->Handle(), "SELECT min(StartDate), max(EndDate) FROM AAAAAGH WHERE Period BETWEEN 1 AND 12");
            year.Step();
            window.Conditions = Conditions(busiest.AccountID, year.Text(0), year.Text(1));
        }
        QCoreApplication::processEvents();  // on the screen, as it is when its condition is accepted
        // "确定" to the painted first screen (the prior balance, the list's first packet, the grid
        // painted), and to the whole list read and its last screen painted.
        TFirstScreen first(*window.MainGrid, [&window] { return window.Rows != nullptr; });
        TimeFirstScreen(state, window, first, [&] {
            window.Rows.reset();
            if (!window.LoadJournalList())
                state.SkipWithError("the journal did not load");
        });
        state.counters["rows"] = double(window.TotalsRow);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void BM_BankJournalYear(benchmark::State& state) { JournalBench(state, 1, true); }
BENCHMARK(BM_BankJournalYear)->Unit(benchmark::kMillisecond);
void BM_BankJournalMonth(benchmark::State& state) { JournalBench(state, 1, false); }
BENCHMARK(BM_BankJournalMonth)->Unit(benchmark::kMillisecond);
void BM_CashJournalYear(benchmark::State& state) { JournalBench(state, 0, true); }
BENCHMARK(BM_CashJournalYear)->Unit(benchmark::kMillisecond);

// The list procedure of the bank year on the server, and the bare query of the same rows.
void BM_BankListProcedure(benchmark::State& state)
{
    try {
        const TBusiest busiest = Busiest(1);
        std::unique_ptr<TDatabase> db = TDatabase::Open(JournalBook().FilePath, true);
        PrepareAccountSetConnection(db->Handle());
        TLedger ledger(db->Handle(), QString(kAdministratorId));
        TCashierListConditions c;
        c.Kind = 1;
        c.AccountIDs = {busiest.AccountID};
        std::size_t rows = 0;
        for (auto _ : state)
            rows = size_t(TCashierBooks(ledger).Lines(c).RowCount);
        state.counters["lines"] = double(rows);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_BankListProcedure)->Unit(benchmark::kMillisecond);

void BM_BankListBareQuery(benchmark::State& state)
{
    try {
        const TBusiest busiest = Busiest(1);
        std::unique_ptr<TDatabase> db = TDatabase::Open(JournalBook().FilePath, true);
        PrepareAccountSetConnection(db->Handle());
        std::size_t rows = 0;
        for (auto _ : state) {
            TStatement select(db->Handle(),
                              "SELECT l.KeepAcntDate, l.SerialNo, l.Period, l.Summary, h.VoucherNo, t.vtShortName,"
                              " l.OtherATypeID, l.DebitTotal, l.LendTotal, e.LongName, l.IsAutoCheck, l.SettlementDate,"
                              " j.LongName, l.SettlementNo, l.BankDailyAcntID, l.BillID, l.PersonID, l.IsCheck"
                              " FROM AAAAAHU l LEFT JOIN AAAAAHR h ON h.BillID = l.BillID LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
                              " LEFT JOIN AAAAADG e ON e.SelfID = l.PersonID LEFT JOIN AAAAAIK j ON j.SelfID = l.SettlementType"
                              " WHERE l.AccountID = ? AND l.Period BETWEEN 1 AND 12 ORDER BY l.KeepAcntDate, l.SerialNo");
            select.Bind(busiest.AccountID);
            rows = select.Packet().Rows.size();
        }
        state.counters["lines"] = double(rows);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_BankListBareQuery)->Unit(benchmark::kMillisecond);

// A line saved through the editor (serial check, save) and the month's list loaded again.
void BM_SaveLineThroughTheEditor(benchmark::State& state)
{
    try {
        const TBusiest busiest = Busiest(1);
        const QString folder = QDir::temp().filePath("cashier-bench-save");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const TLargeBook copy = CopyOfLargeBook(JournalBook(), folder);
        TLargeBookClient client(copy);
        TfrmDailyAccount window(405, 1, false);
        window.SetupJournalGrid();
        window.Conditions = Conditions(busiest.AccountID, busiest.StartDate, busiest.EndDate);
        TfrmModifyDaily editor(1, 1, window.Conditions, false, 0);
        editor.InitJournalLineEditor();
        for (auto _ : state) {
            editor.edtDebitTotal->setText("12.5");
            editor.edtLendTotal->setText("0");
            editor.edtSummary->setText("bench");
            if (!editor.SaveJournalLine())
                state.SkipWithError("the line was not saved");
            window.ReloadJournal();
        }
        QDir(copy.DataDir).removeRecursively();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_SaveLineThroughTheEditor)->Unit(benchmark::kMillisecond);

// The pick as it opens (the vouchers no line links yet: none here, as every line is registered,
// so this measures finding that out) and with the linked ones listed too.
void VoucherPickBench(benchmark::State& state, bool withLinked)
{
    try {
        const TBusiest busiest = Busiest(1);
        TLargeBookClient client(JournalBook());
        TfrmVoucherSelect pick(busiest.AccountID, busiest.Period);
        pick.show();
        pick.chkHaveSelected->setChecked(withLinked);
        for (auto _ : state) {
            pick.LoadVoucherPickList();
            pick.FillVoucherPickGrid();
            benchmark::DoNotOptimize(pick.MainGrid->grab());
        }
        state.counters["vouchers"] = double(pick.dstVoucherList->RecordCount());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
void BM_VoucherPickOfABusyMonth(benchmark::State& state) { VoucherPickBench(state, true); }
BENCHMARK(BM_VoucherPickOfABusyMonth)->Unit(benchmark::kMillisecond);
void BM_VoucherPickOfABusyMonthUnlinked(benchmark::State& state) { VoucherPickBench(state, false); }
BENCHMARK(BM_VoucherPickOfABusyMonthUnlinked)->Unit(benchmark::kMillisecond);

constexpr int kOpenLines = 10'000;

// All but the last 10,000 lines of the busiest bank account reconciled; the statement of those.
void MakeStatement(const QString& file, const QString& account)
{
    std::unique_ptr<TDatabase> db = TDatabase::Open(file, false);
    PrepareAccountSetConnection(db->Handle());
    TLedger ledger(db->Handle(), QString(kAdministratorId));
    TStatement select(db->Handle(), "SELECT BankDailyAcntID, KeepAcntDate, DebitTotal, LendTotal, SettlementType,"
                                    " SettlementNo FROM AAAAAHU WHERE AccountID = ? ORDER BY KeepAcntDate, SerialNo");
    select.Bind(account);
    struct TOwn {
        qint64 Id;
        QString Date;
        double Debit, Credit;
        QString Type, No;
    };
    QList<TOwn> lines;
    while (select.Step())
        lines.append({select.Integer(0), select.Text(1), select.Real(2), select.Real(3), select.Text(4), select.Text(5)});
    TBankReconciliationRun run;
    TBankReconciliation reconciliation(ledger, run);
    for (qsizetype i = 0; i + kOpenLines < lines.size(); ++i)
        reconciliation.Mark(kReconcileJournal, lines[i].Id, true, lines[i].Date);
    reconciliation.Save();
    TCashierBooks books(ledger);
    TUnitOfWork unit(db->Handle(), "write the bench statement");
    std::map<QString, int> serials;
    const auto write = [&](const QString& date, double debit, double credit, const QString& type, const QString& no) {
        TCashierLine line;
        line.Kind = kBankStatement;
        line.AccountID = account;
        line.Date = date;
        line.Period = ledger.PeriodOfDate(date);
        line.SerialNo = ++serials[date];
        line.Debit = debit;
        line.Credit = credit;
        line.SettlementType = type;
        line.SettlementNo = no;
        books.SaveLine(line);
    };
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - kOpenLines), n = 0; i < lines.size(); ++i, ++n) {
        const TOwn& own = lines[i];
        if (n % 50 == 7)
            continue;  // not at the bank yet
        const double other = n % 100 == 3 ? 1 : 0;  // booked by the bank with another amount
        write(own.Date, own.Credit == 0 ? 0 : own.Credit + other, own.Debit == 0 ? 0 : own.Debit + other, own.Type, own.No);
        if (n % 50 == 11)
            write(own.Date, 0, 3.5, QString(), QString());  // the bank's own item
    }
    unit.Commit();
}

const TLargeBook& ReconciliationBook()
{
    static const TLargeBook book = CachedCopy(JournalBook(), "reconciliation", "statement", [](const TLargeBook& copy) {
        MakeStatement(copy.FilePath, Busiest(1).AccountID);
    });
    return book;
}

// The window on the busiest bank account, its grids loaded.
struct TReconciliationWindow {
    TReconciliationWindow() : Client(ReconciliationBook()), Window(408)
    {
        Window.resize(1280, 800);
        Window.show();
        Window.Subject.Clear();
        Window.Subject.Add(Busiest(1).AccountID, QStringLiteral("bank"), QString(), 0);
        Window.Prepare();
    }
    void Drop()
    {
        CashierServer::MarkBankReconciliation(*DataModule1->GetServer(), kReconcileRun, kReleaseState, 0, 0, QString(), QString());
        Window.LoadGrids();
    }
    TLargeBookClient Client;
    TfrmBankCheck Window;
};

void BM_ReconciliationGridsLoaded(benchmark::State& state)
{
    try {
        TReconciliationWindow w;
        for (auto _ : state)
            if (!w.Window.LoadGrids())
                state.SkipWithError("the grids did not load");
        state.counters["journal"] = double(w.Window.dstBankDaily->RecordCount());
        state.counters["statement"] = double(w.Window.dstBankCheck->RecordCount());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_ReconciliationGridsLoaded)->Unit(benchmark::kMillisecond);

// "自动对账" up to its message: the matching, the mark calls and the sums.
void BM_AutomaticRun(benchmark::State& state)
{
    try {
        TReconciliationWindow w;
        for (auto _ : state) {
            w.Window.RunAutoCheck();
            w.Window.SumMarkedRows(QStringLiteral("自"));
            state.PauseTiming();
            state.counters["pairs"] = w.Window.JournalDebit + w.Window.JournalCredit > 0 ? 1 : 0;
            w.Drop();
            state.ResumeTiming();
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_AutomaticRun)->Unit(benchmark::kMillisecond);

// The bare round trips the run makes, for the ratio of its mark calls.
void BM_AutomaticRunBareRoundTrips(benchmark::State& state)
{
    try {
        TReconciliationWindow w;
        const int calls = 2 * int(w.Window.dstBankCheck->RecordCount());
        for (auto _ : state)
            for (int i = 0; i < calls; ++i)
                CashierServer::MarkBankReconciliation(*DataModule1->GetServer(), 9, 9, 0, 0, QString(), QString());
        state.counters["calls"] = calls;
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_AutomaticRunBareRoundTrips)->Unit(benchmark::kMillisecond);

void BM_AutomaticMatchingAlone(benchmark::State& state)
{
    try {
        TReconciliationWindow w;
        const auto rows = [](const TStringExGrid& grid) {
            std::vector<TBankCheckRow> read;
            for (int r = 1; r < grid.RowCount() && !grid.LinkGrid()->Cells(1, r).isEmpty(); ++r) {
                TBankCheckRow row;
                row.Debit = StrToFloatSafe(3, grid.Cells(6, r));
                row.Credit = StrToFloatSafe(3, grid.Cells(7, r));
                row.SettlementDate = grid.Cells(2, r);
                read.push_back(row);
            }
            return read;
        };
        const std::vector<TBankCheckRow> journal = rows(*w.Window.MainGrid), statement = rows(*w.Window.CheckGrid);
        for (auto _ : state)
            benchmark::DoNotOptimize(MatchBankRows(journal, statement, {}, 0.001));
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_AutomaticMatchingAlone)->Unit(benchmark::kMillisecond);

void BM_ReconciliationSave(benchmark::State& state)
{
    try {
        TReconciliationWindow w;
        for (auto _ : state) {
            state.PauseTiming();
            w.Window.RunAutoCheck();
            w.Window.Balanced = w.Window.Changed = true;
            state.ResumeTiming();
            if (!w.Window.SaveRun())
                state.SkipWithError("the run was not saved");
            state.PauseTiming();
            CashierServer::MarkBankReconciliation(*DataModule1->GetServer(), kReconcileCancelRange, kReleaseState, 0, 0,
                                                  w.Window.CheckDateText(), w.Window.CheckDateText());
            w.Window.LoadGrids();
            state.ResumeTiming();
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_ReconciliationSave)->Unit(benchmark::kMillisecond);

// The busiest bank account's year, from the conditions to the painted grid.
void BM_LedgerCheckOfTheYear(benchmark::State& state)
{
    try {
        TLargeBookClient client(JournalBook());
        TfrmRPAndAccountCheck window(407);
        window.resize(1280, 800);
        window.show();
        window.SetupGrid();
        std::unique_ptr<TDatabase> db = TDatabase::Open(JournalBook().FilePath, true);
        PrepareAccountSetConnection(db->Handle());
        TStatement year(db->Handle(), "SELECT min(StartDate), max(EndDate) FROM AAAAAGH WHERE Period BETWEEN 1 AND 12");
        year.Step();
        window.Conditions = Conditions(Busiest(1).AccountID, year.Text(0), year.Text(1));
        for (auto _ : state) {
            if (!window.PrepareCheck())
                state.SkipWithError("the check did not load");
            window.FillGrid();
            benchmark::DoNotOptimize(window.MainGrid->grab());
        }
        state.counters["days"] = double(window.dstRPCheck->RecordCount());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_LedgerCheckOfTheYear)->Unit(benchmark::kMillisecond);

void BM_StartMonthBalances(benchmark::State& state)
{
    try {
        std::unique_ptr<TDatabase> db = TDatabase::Open(JournalBook().FilePath, true);
        PrepareAccountSetConnection(db->Handle());
        TLedger ledger(db->Handle(), QString(kAdministratorId));
        for (auto _ : state)
            benchmark::DoNotOptimize(TCashierBooks(ledger).StartMonthBalances(7));
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_StartMonthBalances)->Unit(benchmark::kMillisecond);

void BM_CheckBankOpeningBalanced(benchmark::State& state)
{
    try {
        std::unique_ptr<TDatabase> db = TDatabase::Open(JournalBook().FilePath, true);
        PrepareAccountSetConnection(db->Handle());
        TLedger ledger(db->Handle(), QString(kAdministratorId));
        for (auto _ : state)
            benchmark::DoNotOptimize(TCashierBooks(ledger).FirstDisagreeingBankAccount());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_CheckBankOpeningBalanced)->Unit(benchmark::kMillisecond);


// ------------------------------------------------------------------ registers and reports ---

// The year's first and last days of the book.
std::pair<QString, QString> YearOf(const TLargeBook& book)
{
    std::unique_ptr<TDatabase> db = TDatabase::Open(book.FilePath, true);
    PrepareAccountSetConnection(db->Handle());
    TStatement year(db->Handle(), "SELECT min(StartDate), max(EndDate) FROM AAAAAGH WHERE Period BETWEEN 1 AND 12");
    year.Step();
    return {year.Text(0), year.Text(1)};
}

void BM_FundDailyReportOfABusyDate(benchmark::State& state)
{
    try {
        QString busiest;
        {
            std::unique_ptr<TDatabase> db = TDatabase::Open(JournalBook().FilePath, true);
            PrepareAccountSetConnection(db->Handle());
            TStatement day(db->Handle(), "SELECT KeepAcntDate FROM AAAAAHU GROUP BY KeepAcntDate ORDER BY count(*) DESC LIMIT 1");
            busiest = day.Scalar().toString();
        }
        TLargeBookClient client(JournalBook());
        TCNCashBankDateReportForm window(412);
        window.resize(1280, 800);
        window.show();
        window.SetupGrid();
        window.Conditions = {QStringLiteral("1001"), QStringLiteral("1002"), 2, 5, busiest};
        for (auto _ : state) {
            window.LoadReport();
            benchmark::DoNotOptimize(window.MainGrid->grab());
        }
        state.counters["accounts"] = double(window.MainGrid->RowCount());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_FundDailyReportOfABusyDate)->Unit(benchmark::kMillisecond);

constexpr int kOutstandingItems = 2'000;

// All but the last 2,000 journal lines of the busiest bank account reconciled, no statement.
const TLargeBook& AdjustmentBook()
{
    static const TLargeBook book = CachedCopy(JournalBook(), "adjustment", "outstanding", [](const TLargeBook& copy) {
        const QString account = Busiest(1).AccountID;
        std::unique_ptr<TDatabase> db = TDatabase::Open(copy.FilePath, false);
        PrepareAccountSetConnection(db->Handle());
        TLedger ledger(db->Handle(), QString(kAdministratorId));
        TStatement select(db->Handle(), "SELECT BankDailyAcntID, KeepAcntDate FROM AAAAAHU WHERE AccountID = ?"
                                        " ORDER BY KeepAcntDate, SerialNo");
        select.Bind(account);
        QList<std::pair<qint64, QString>> lines;
        while (select.Step())
            lines.append({select.Integer(0), select.Text(1)});
        TBankReconciliationRun run;
        TBankReconciliation reconciliation(ledger, run);
        for (qsizetype i = 0; i + kOutstandingItems < lines.size(); ++i)
            reconciliation.Mark(kReconcileJournal, lines[i].first, true, lines[i].second);
        reconciliation.Save();
    });
    return book;
}

void BM_BalanceAdjustmentAtTheYearsEnd(benchmark::State& state)
{
    try {
        const TLargeBook& book = AdjustmentBook();
        const QString account = Busiest(1).AccountID;
        TLargeBookClient client(book);
        TfrmBankBalanceAdjust window(409);
        window.resize(1280, 800);
        window.show();
        window.SetupGrid();
        window.Subjects.Clear();
        window.Subjects.Add(account, QStringLiteral("bank"), QString(), 0);
        {
            const QSignalBlocker quiet(window.dtpEndDate);
            window.dtpEndDate->setDate(QDate::fromString(YearOf(book).second, Qt::ISODate));
        }
        for (auto _ : state) {
            window.ShowStatement();
            benchmark::DoNotOptimize(window.MainGrid->grab());
        }
        state.counters["rows"] = double(window.MainGrid->RowCount());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_BalanceAdjustmentAtTheYearsEnd)->Unit(benchmark::kMillisecond);

constexpr int kRegisterRows = 10'000;

// 10,000 cheques of the busiest bank account bought over the year, every tenth drawn, and
// 10,000 bank bills, a third of them finished.
const TLargeBook& RegistersBook()
{
    static const TLargeBook book = CachedCopy(JournalBook(), "registers", "registers", [](const TLargeBook& copy) {
        const QString account = Busiest(1).AccountID;
        const auto [first, last] = YearOf(copy);
        std::unique_ptr<TDatabase> db = TDatabase::Open(copy.FilePath, false);
        PrepareAccountSetConnection(db->Handle());
        TLedger ledger(db->Handle(), QString(kAdministratorId));
        TUnitOfWork unit(db->Handle(), "write the bench registers");
        TCashierCheques cheques(ledger);
        TCashierBills bills(ledger);
        const QDate start = QDate::fromString(first, Qt::ISODate);
        for (int n = 0; n < kRegisterRows; ++n) {
            const QString day = start.addDays(n * 360 / kRegisterRows).toString(Qt::ISODate);
            const QString number = QStringLiteral("%1").arg(n + 1, 8, 10, QLatin1Char('0'));
            cheques.Purchase({QStringLiteral("工商银行"), day + QStringLiteral(" 09-00-00"), number, QStringLiteral("出纳"), n % 2,
                              account});
            if (n % 10 == 0) {
                const TLedgerWriting writing(db->Handle());
                TStatement draw(db->Handle(), "UPDATE AAAAAHW SET useman = '采购', usetime = ?, uselimit = 5000, usemoney = 4200,"
                                              " status = 1 WHERE bankid = ? AND checknum = ?");
                draw.Bind(day + QStringLiteral(" 10:00:00")).Bind(account).Bind(number).Run();
            }
            const qint64 bill = bills.Add({QStringLiteral("PJ%1").arg(n + 1, 8, 10, QLatin1Char('0')),
                                           QStringLiteral("往来单位%1").arg(n % 300), day, double(100 + n % 997), QString()});
            if (n % 3 == 0)
                bills.Finish(bill);
        }
        unit.Commit();
    });
    return book;
}

void BM_ChequeRegisterOf10000(benchmark::State& state)
{
    try {
        const TLargeBook& book = RegistersBook();
        const auto [first, last] = YearOf(book);
        TLargeBookClient client(book);
        TFrm_checkmanage window(414);
        window.resize(1280, 800);
        window.show();
        window.SetupGrid();
        window.Date1->setDate(QDate::fromString(first, Qt::ISODate));
        window.Date2->setDate(QDate::fromString(last, Qt::ISODate));
        for (auto _ : state) {
            window.RefreshList();
            benchmark::DoNotOptimize(window.MainGrid->grab());
        }
        state.counters["cheques"] = double(window.ClientDataSet1->RecordCount());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_ChequeRegisterOf10000)->Unit(benchmark::kMillisecond);

void BM_BillRegisterOf10000(benchmark::State& state)
{
    try {
        TLargeBookClient client(RegistersBook());
        TfrmTicket window(239);
        window.resize(1280, 800);
        window.show();
        window.SetupGrid();
        for (auto _ : state) {
            window.RefreshList();
            benchmark::DoNotOptimize(window.MainGrid->grab());
        }
        state.counters["rows"] = double(window.MainGrid->RowCount());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_BillRegisterOf10000)->Unit(benchmark::kMillisecond);

// "确定" of the purchase dialog for 50 new numbers: the range checked, each number registered.
void BM_PurchaseOf50Cheques(benchmark::State& state)
{
    try {
        TLargeBookClient client(RegistersBook());
        const QString account = Busiest(1).AccountID;
        qint64 next = 90'000'001 + qint64(QDateTime::currentSecsSinceEpoch() % 100'000) * 1000;
        for (auto _ : state) {
            state.PauseTiming();
            TFrm_buycheck dialog;
            dialog.BankID = account;
            dialog.KivPickEdit1->setText(QStringLiteral("工商银行"));
            dialog.Edit1->setText(QString::number(next));
            dialog.Edit2->setText(QString::number(next + 49));
            dialog.Edit3->setText(QStringLiteral("出纳"));
            next += 50;
            state.ResumeTiming();
            dialog.b_okClick();
            if (!dialog.Purchased)
                state.SkipWithError("the purchase registered nothing");
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_PurchaseOf50Cheques)->Unit(benchmark::kMillisecond);

}  // namespace
