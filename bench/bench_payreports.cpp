// What the wage reports cost a large company: 10,000 employees, 9,000 of them in nine classes of
// 1,000 and 1,000 at the top level (the piece-rate query lists those), 40 pay items, twelve saved
// months, and a month of 100,000 piece-rate records over 200 procedures.
// Each measure runs from the user's command to the painted grid: the report of the year at the
// top level, a drill-down into a class of 1,000, the staff list of every employee and the
// piece-rate query of the month.
#include "SetupBench.h"

#include "controls/StringExGrid.h"
#include "payroll/PayReport.h"
#include "payroll/PayReportList.h"
#include "payroll/PayReportQuery.h"
#include "payroll/WorkOIdQuery.h"
#include "payroll/core/WorkRateQuery.h"
#include "platform/calls/PayrollCalls.h"
#include "platform/gui/Modal.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/OpeningBalances.h"
#include "server/payroll/Payroll.h"
#include "server/storage/Database.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

// kProcedures must be a multiple of 10, as the seeding spreads the procedures evenly over ten work
// types. Since kTopLevel is a multiple of kProcedures, each top-level employee gets records of one
// procedure only: 100,000 / 1,000 = 100 records per employee and 500 per procedure.
constexpr int kClasses = 9, kPerClass = 1000, kTopLevel = 1000, kItems = 40, kProcedures = 200, kPieceRecords = 100000;

// The employees: class c is "0000c" (c = 1 … 9) with its employees "0000c" + five digits, and
// the top-level employees "00100" on.
void SeedStaffAndWages(TDatabase& db)
{
    // A class row carries kPerClass in NodeSum while employees carry 0; the wage seeding below
    // relies on that to leave classes out.
    for (int c = 1; c <= kClasses; ++c)
        db.Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Emolument,"
                 " Incumbency, deleted, BranchID) VALUES (?, '00000', ?, ?, ?, 1, ?, 0, 1, 0, '')",
                 {QString("%1").arg(c, 5, 10, QChar('0')), QString("C%1").arg(c), QStringLiteral("分类%1").arg(c),
                  kPerClass, c});
    // For i = 1000, i / 1000 + 1 = 2 and i % 1000 + 1 = 1, giving employee "0000200001" under
    // class "00002" with IndexID 101000. The '%05d' of printf passes through arg() untouched
    // because arg() fills the lowest-numbered markers first, here %1 and %2; a statement with five
    // arguments would overwrite it.
    db.Exec(QString("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                    " INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID,"
                    " Emolument, Incumbency, deleted, BranchID)"
                    " SELECT printf('%05d%05d', i / %2 + 1, i % %2 + 1), printf('%05d', i / %2 + 1),"
                    " 'E' || i, '职员' || i, 0, 2, 100000 + i, 3000, 1, 0, '' FROM n")
                .arg(kClasses * kPerClass - 1)
                .arg(kPerClass));
    // Starting at 100 keeps these ids, "00100" to "01099", clear of the class ids. IndexID starts
    // at 200000, beyond the 108999 of the last class employee, because the wage rows identify an
    // employee by IndexID alone.
    db.Exec(QString("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                    " INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID,"
                    " Emolument, Incumbency, deleted, BranchID)"
                    " SELECT printf('%05d', 100 + i), '00000', 'T' || i, '职员T' || i, 0, 1, 200000 + i, 3000, 1, 0, ''"
                    " FROM n")
                .arg(kTopLevel - 1));
}

TSetupBench& Bench()
{
    // Built on the first call and shared by the measures after it; it is never deleted, so no
    // teardown runs at exit.
    static TSetupBench* bench = [] {
        auto* made = new TSetupBench(SeedStaffAndWages);
        auto db = made->Fixture.OpenAccountSet();
        TLedger ledger(db->Handle(), QStringLiteral("00000"));
        TPayroll payroll(ledger);
        const QString wages = SystemAccount(db->Handle(), "ACCOUNT_SHOULD_WAGE_ID");
        // Makes 38 items: 1 to 20 are additions booked to the wages account, 21 to 38 are
        // deductions without an account.
        for (int i = 1; i < kItems - 1; ++i) {
            const bool addition = i <= 20;
            payroll.SavePayItem({0, i, QStringLiteral("项目%1").arg(i), addition ? "I" : "D", "Enabled",
                                 addition ? wages : QString(), 0},
                                true);
        }
        // Ten types of 20 procedures each make up the 200 of kProcedures.
        for (int t = 1; t <= 10; ++t) {
            payroll.SaveWorkType(0, QStringLiteral("工种%1").arg(t), QString(), true);
            for (int p = 1; p <= kProcedures / 10; ++p)
                payroll.SaveWorkProcedure(0, QStringLiteral("工种%1").arg(t), QStringLiteral("工序%1").arg(p), 1.5, true);
        }
        // Every employee's amounts of every item (the base wage and the tax among them) in each
        // month, and the month's marker; then the month's piece-rate records.
        db->Exec("BEGIN");
        // UNION keeps each id once, so adding -1 cannot double an employee's amounts. Temp tables
        // belong to this connection, so the inserts that read them must use the same db.
        db->Exec("CREATE TEMP TABLE items AS SELECT Id FROM AAAAAIR UNION SELECT -1");
        // A cross join of employees, items and months: 10,000 employees over twelve months give
        // 120,000 rows per item. Amounts lie between 10 and 99; IndexID 200000 with item -1 gets
        // 10 + 199999 % 90 = 29.
        db->Exec("INSERT INTO AAAAAIP (ETypeRec, SalaryID, SumTo, Date)"
                 " SELECT e.IndexID, i.Id, 10 + (e.IndexID + i.Id) % 90, p.StartDate"
                 " FROM AAAAADG e, temp.items i, AAAAAGH p WHERE e.NodeSum = 0 AND e.SelfID <> '00000'"
                 " AND p.Period BETWEEN 1 AND 12");
        db->Exec(QString("INSERT INTO AAAAAIP (ETypeRec, SalaryID, SumTo, Date) SELECT %1, %1, 0, StartDate"
                         " FROM AAAAAGH WHERE Period BETWEEN 1 AND 12")
                     .arg(PayrollCalls::kSavedMonth));
        // Numbers the procedures from 0 without gaps whatever their ids are, so that i %
        // kProcedures finds one for each record.
        db->Exec("CREATE TEMP TABLE procedures AS SELECT id, row_number() OVER (ORDER BY id) - 1 AS k FROM AAAAAIS");
        // Record 1234 goes to employee "00334" (100 + 234) and procedure k = 34, with the sum 1 +
        // 1234 % 97 = 71.
        db->Exec(QString("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                         " INSERT INTO AAAAAIT (Date, PersonID, workoid, Quantity, SumTo)"
                         " SELECT (SELECT StartDate FROM AAAAAGH WHERE Period = 5),"
                         " printf('%05d', 100 + i % %2),"
                         " p.id, 1, 1 + i % 97 FROM n JOIN temp.procedures p ON p.k = i % %3")
                     .arg(kPieceRecords - 1)
                     .arg(kTopLevel)
                     .arg(kProcedures));
        db->Exec("COMMIT");
        return made;
    }();
    return *bench;
}

// The condition dialog answered as a user choosing the whole year.
struct TWholeYear : TModalResponder {
    // Only the end month is set, to the twelfth entry; the start month stays as the dialog offers
    // it. Any other dialog is rejected so that a run cannot hang on it.
    void RespondDialog(QDialog& dialog) override
    {
        if (auto* query = qobject_cast<TfrmPayReportQuery*>(&dialog)) {
            query->cbMonth2->setCurrentIndex(11);
            query->btnOK->click();
        } else {
            dialog.reject();
        }
    }
    std::optional<QString> RespondMessage(const TMessageRequest&) override { return QStringLiteral("myok"); }
    std::optional<int> RespondSystemMessage(const TSystemMessageRequest&) override { return 1; }
};

// Does not call Bench() itself, so a measure has to do that first.
std::unique_ptr<TfrmPayReport> OpenTheYear()
{
    auto report = std::make_unique<TfrmPayReport>();
    report->BuildItemColumns();
    report->resize(1200, 800);
    TWholeYear answers;
    // The responder lives on this stack frame, so the previous one must be put back before
    // returning.
    TModalResponder* previous = SetModalResponder(&answers);
    report->tbQueryClick();
    SetModalResponder(previous);
    report->show();
    // repaint() paints at once, where update() would leave the painting to an event loop that is
    // not run here.
    report->MainGrid->repaint();
    return report;
}

void BM_WageReportOfTheYearAtTheTopLevel(benchmark::State& state)
{
    // Seeds before the loop, so the first iteration does not pay for it.
    Bench();
    // The returned window is destroyed within the iteration, so closing it counts too.
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenTheYear());
}
BENCHMARK(BM_WageReportOfTheYearAtTheTopLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WageReportDrillDownIntoAClassOf1000(benchmark::State& state)
{
    Bench();
    auto report = OpenTheYear();
    for (auto _ : state) {
        // Selects the first data row anew, so each iteration drills into the same class.
        report->MainGrid->SetRow(1);
        report->MainGridDblClick();
        report->MainGrid->repaint();
        state.PauseTiming();
        // Escape leaves the class again, untimed, so that the next double-click starts from the
        // top level.
        int escape = Qt::Key_Escape;
        report->MainGridKeyDown(escape, Qt::NoModifier);
        state.ResumeTiming();
    }
}
// With a fixed count the library calls the function once, instead of repeating it, and the year's
// report it opens first, to find a count.
BENCHMARK(BM_WageReportDrillDownIntoAClassOf1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StaffListOf10000(benchmark::State& state)
{
    Bench();
    auto report = OpenTheYear();
    // Taken from the opened report, so the list covers the same items and dates; "00000" is the
    // parent id of the classes and top-level employees.
    const TPayReportListCondition condition{report->Items,
                                            {QString(), QString(), "00000", report->StartDate, report->EndDate},
                                            report->lblD->text(), report->lblE->text(), "全部",
                                            report->lblDate->text(), 1, 12};
    for (auto _ : state) {
        TfrmPayReportList list(condition);
        list.resize(1200, 800);
        list.LoadList();
        list.show();
        list.MainGrid->repaint();
    }
}
BENCHMARK(BM_StaffListOf10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PieceRateQueryOfAMonthOf100000Records(benchmark::State& state)
{
    Bench();
    QString start;
    {
        // Period 5 is the one month the piece-rate records were seeded in; another would give an
        // empty grid.
        start = Bench().Fixture.OpenAccountSet()->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 5").toString();
    }
    for (auto _ : state) {
        TWorkOIdQuery query;
        query.resize(1200, 800);
        // FillGrid is not passed the dates, so both bounds are set before it runs.
        query.StartDate = start;
        query.EndDate = MonthEndBound(start);
        query.LoadLookups();
        query.FillGrid("ALL");
        query.show();
        query.MainGrid->repaint();
    }
}
BENCHMARK(BM_PieceRateQueryOfAMonthOf100000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
