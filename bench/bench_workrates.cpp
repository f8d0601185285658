// What piece-rate users wait for: the record list of a month of 20,000 records from the call to
// the painted grid; a 500-line template saved as a batch over loopback; and on the server one
// employee's piece-rate total (5113, the wage sheet's column) over a month of 100,000 records.
#include "SetupBench.h"

#include "controls/StringExGrid.h"
#include "payroll/ESalaryPform.h"
#include "payroll/WorkOrderTemplateQuery.h"
#include "server/ledger/Ledger.h"
#include "server/payroll/Payroll.h"
#include "shell/DataModule1.h"

#include <QCheckBox>
#include <QDateEdit>
#include <benchmark/benchmark.h>

namespace {

// Employee ids are a 9 followed by a five-digit index, 900000 to 900999. Bench, SeedRecords and
// the total benchmark each build them separately, so a change of format must be made in all of
// them.
constexpr int kEmployees = 1000;
// Must not exceed kEmployees, since template line i names employee i.
constexpr int kTemplateLines = 500;

// The column name is spliced into the SQL text because a placeholder can only stand for a value,
// so pass fixed column names only.
QString PeriodDate(TDatabase& db, int period, const char* column)
{
    return db.Scalar(QString("SELECT %1 FROM AAAAAGH WHERE Period = ?").arg(column), {period}).toString();
}

// A month's records of one procedure: `count` of them spread over the employees and the days.
void SeedRecords(TDatabase& db, int period, int count)
{
    // The placeholders bind in text order: count, start date, kEmployees. Day offsets stay within
    // 0 to 27, so even a 28-day month holds them. Row 30, for example, falls two days after the
    // start, belongs to employee 900030 and has quantity 3 and sum 3.75.
    db.Query("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
             " INSERT INTO AAAAAIT (Date, PersonID, workoid, Quantity, SumTo)"
             " SELECT date(?, '+' || (i % 28) || ' days'), printf('9%05d', i % ?), 1, 1 + i % 7, (1 + i % 7) * 1.25 FROM n",
             {count, PeriodDate(db, period, "StartDate"), kEmployees});
}

// The first call seeds the data and later calls return the same bench, so the benchmarks share one
// database. Saving works with the dates of period 3, apart from the records seeded in periods 1
// and 2.
TSetupBench& Bench()
{
    static TSetupBench bench([](TDatabase& db) {
        for (int i = 0; i < kEmployees; ++i)
            db.Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, deleted)"
                     " VALUES (?, '00000', ?, ?, 0, 1, ?, 0)",
                     {QString("9%1").arg(i, 5, 10, QChar('0')), QString("E%1").arg(i), QStringLiteral("职员%1").arg(i),
                      100000 + i});
        db.Exec("INSERT INTO AAAAAIQ (id, ShortName, memo) VALUES (1, '车工', '')");
        db.Exec("INSERT INTO AAAAAIS (id, ShortName, ParentID, cost, display) VALUES (1, '粗车', 1, 1.25, 0)");
        db.Exec("INSERT INTO PieceTemplate (ID, CodeName, ShortName, [Use]) VALUES (1, '01', '日常', 1)");
        // Counting starts at 0 here, unlike in SeedRecords, and stops at 499: 500 lines for
        // employees 900000 to 900499.
        db.Query("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)"
                 " INSERT INTO PieceTemplateLine (IndexID, ID, PersonID, OID, Quantity, [Use])"
                 " SELECT i + 1, 1, printf('9%05d', i), 1, 1 + i % 9, 1 FROM n",
                 {kTemplateLines});
        // Gives each employee exactly 100 records in period 1.
        SeedRecords(db, 1, 100000);
        SeedRecords(db, 2, 20000);
    });
    return bench;
}

void BM_RecordListOf20000ToThePaintedGrid(benchmark::State& state)
{
    auto db = Bench().Fixture.OpenAccountSet();
    TESalaryPform window;
    window.Year = 2026;
    window.Month = 2;
    window.PeriodStart = PeriodDate(*db, 2, "StartDate");
    window.PeriodEnd = PeriodDate(*db, 2, "EndDate");
    window.ckbCurrent->setChecked(true);
    window.resize(1000, 700);
    for (auto _ : state) {
        window.LoadPieceRateRecords();
        // Grabbing paints the grid into a pixmap at once, so the painting is timed although the
        // window is never shown.
        benchmark::DoNotOptimize(window.MainGrid->grab());
    }
    state.counters["rows"] = window.MainGrid->RowCount() - 1;
}
BENCHMARK(BM_RecordListOf20000ToThePaintedGrid)->Unit(benchmark::kMillisecond);

void BM_TemplateOf500LinesSavedAsABatch(benchmark::State& state)
{
    auto db = Bench().Fixture.OpenAccountSet();
    for (auto _ : state) {
        // Every pass gets a fresh window, and its preparation stays off the clock.
        state.PauseTiming();
        TfrmWorkOrderTemplateQuery window;
        window.OfferedDate = PeriodDate(*db, 3, "StartDate");
        window.PeriodStart = window.OfferedDate;
        window.PeriodEnd = PeriodDate(*db, 3, "EndDate");
        window.Prepare();
        state.ResumeTiming();
        window.tbSaveClick();
        if (!window.Saved)
            state.SkipWithError("the batch was not saved");
    }
}
BENCHMARK(BM_TemplateOf500LinesSavedAsABatch)->Unit(benchmark::kMillisecond)->Iterations(5);

// The engine itself, as the server runs 5113 for one employee of a month of 100,000 records.
void BM_PieceRateTotalOfAMonthOf100000(benchmark::State& state)
{
    auto db = Bench().Fixture.OpenAccountSet();
    const QString from = PeriodDate(*db, 1, "StartDate"), to = PeriodDate(*db, 1, "EndDate");
    TLedger ledger(db->Handle(), QStringLiteral("00000"));
    TPayroll payroll(ledger);
    int employee = 0;
    // Successive passes ask for successive employees, and pass 1001 returns to 900000.
    for (auto _ : state)
        benchmark::DoNotOptimize(payroll.PieceRateTotal(QString("9%1").arg(employee++ % kEmployees, 5, 10, QChar('0')), from, to));
}
BENCHMARK(BM_PieceRateTotalOfAMonthOf100000)->Unit(benchmark::kMicrosecond);

} // namespace
