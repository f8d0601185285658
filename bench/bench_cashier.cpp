// The cashier books on the large book, with every cash and bank line of its vouchers registered
// as a journal line through the cashier engine (kept in the bench cache after the first run):
// the year of the busiest bank account from "确定" to the painted first screen (target under
// 500 ms), the list procedure alone against the bare SQLite query of the same rows (at most
// twice), a month of it (under 100 ms), the cash journal's year (under 80 ms), a line saved
// through the editor with the month loaded again (under 150 ms) and the voucher pick of a busy
// month painted (under 100 ms).
#include "LargeBook.h"
#include "LargeBookClient.h"

#include "cashier/DailyAccount.h"
#include "cashier/ModifyDaily.h"
#include "cashier/VoucherSelect.h"
#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "platform/RecordIds.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/CashierBooks.h"
#include "server/ledger/Ledger.h"
#include "server/schema/Schema.h"
#include "server/storage/Database.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"
#include "shell/QueryDataSet.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>

#include <map>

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

// The large book with its journals, made once in the bench cache.
const TLargeBook& JournalBook()
{
    static const TLargeBook book = [] {
        const TLargeBook large = CachedLargeBook(TLargeBookSize::Full);
        const QString folder = QDir(large.DataDir).absoluteFilePath("../cashier");
        if (!QFile::exists(folder + "/journals")) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            const TLargeBook copy = CopyOfLargeBook(large, folder);
            RegisterJournalLines(copy.FilePath);
            QFile mark(folder + "/journals");
            mark.open(QIODevice::WriteOnly);
        }
        TLargeBook copy = large;
        copy.DataDir = folder;
        copy.FilePath = AccountSetFilePath(folder, large.DbName);
        return copy;
    }();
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

// "确定" to the painted first screen: the prior balance, the lines, the grid filled and painted.
void ShowJournal(TfrmDailyAccount& window, benchmark::State& state)
{
    if (!window.LoadJournalList())
        state.SkipWithError("the journal did not load");
    window.FillJournalGrid();
    benchmark::DoNotOptimize(window.MainGrid->grab());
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
        for (auto _ : state)
            ShowJournal(window, state);
        state.counters["lines"] = double(window.qdsDailyAccountList->RecordCount());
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
            rows = TCashierBooks(ledger).Lines(c).Rows.size();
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

void BM_VoucherPickOfABusyMonth(benchmark::State& state)
{
    try {
        const TBusiest busiest = Busiest(1);
        TLargeBookClient client(JournalBook());
        TfrmVoucherSelect pick(busiest.AccountID, busiest.Period);
        pick.show();
        pick.chkHaveSelected->setChecked(true);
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
BENCHMARK(BM_VoucherPickOfABusyMonth)->Unit(benchmark::kMillisecond);

}  // namespace
