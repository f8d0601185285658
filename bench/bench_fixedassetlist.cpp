// The asset list and the business accounting subjects over 10,000 cards, on loopback: the list
// window from "确定" to the painted grid, the list procedure alone against the bare SQLite query of
// the same rows, and the business subjects dialog to its painted tabs.
#include "SetupBench.h"
#include "controls/StringExGrid.h"
#include "fixedassets/FixList.h"
#include "fixedassets/FixSet.h"
#include "server/ledger/FixedAssets.h"
#include "server/ledger/Ledger.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/Statement.h"
#include "setup/Setup.h"
#include "support/ServerFixture.h"

#include <benchmark/benchmark.h>

#include <QTabWidget>

namespace {

constexpr int kCards = 10000;

// Two departments, the three basic items and 10,000 cards with a depreciation line each, made by
// one recursive insert (a year of additions and one run would leave them so).
void Seed(TDatabase& db)
{
    // The IndexIDs 1 and 2 are what the card insert picks in turn with 1 + i % 2.
    db.Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex, IndexID) VALUES"
            " ('00001', '00000', '01', '车间', 1, 1), ('00002', '00000', '02', '办公室', 1, 2)");
    // The basic items go through the asset engine, since the cards need the ids it returns.
    TLedger ledger(db.Handle(), QStringLiteral("00000"));
    TFixedAssets assets(ledger);
    const int category = assets.AddItem(u'C', {QStringLiteral("机器设备"), 0, {}});
    const QString payable = db.Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '2241'").toString();
    const int mode = assets.AddItem(u'A', {QStringLiteral("购入"), 0, payable});
    const int state = assets.AddItem(u'U', {QStringLiteral("在用"), 0, {}});
    // Lives to the end of the function, so it covers the cards as well as the depreciation lines
    // after them.
    const TLedgerWriting engine(db.Handle());
    // The recursion starts at 0 and stops when i + 1 reaches ?1, giving i from 0 to 9,999. The net
    // value is written out as cost less depreciation: card 123 is L00123 in department 2, costs
    // 1,123, has 33 depreciated and 1,090 left, which is 990 + 123 - 23.
    TStatement cards(db.Handle(),
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1)"
                     " INSERT INTO AAAAAID (CodeName, LongName, Date, FixTypeID, DepartmentID, Addminus, StateID,"
                     " Stand, OriTotal, Hisdep, Netvalue, Pvalrate, Pvalue, Deptype, Pmonth, Amonth, Period, isStart,"
                     " DoFixDep, IsBaseInfo, Deleted, LessFix) SELECT printf('L%05d', i), '设备' || i, '2026-01-05', ?2,"
                     " 1 + i % 2, ?3, ?4, 'XK-' || i, 1000 + i, 10 + i % 50, 990 + i - i % 50, 5, 50, '平均年限法',"
                     " 60, 1, i % 12, 1, 1, 0, 0, 0 FROM n");
    cards.Bind(kCards).Bind(category).Bind(mode).Bind(state);
    cards.Run();
    // Has to follow the cards, as it takes one row from each of them. FixCode receives the card's
    // BillID, the key by which the bare query joins the two tables.
    db.Exec("INSERT INTO AAAAAIC (BillID, FixCode, Period, draft, SumTo, nOrder, DepAmonth, OperateID)"
            " SELECT BillID, BillID, 1, 2, 10 + BillID % 50, 1, 1, '00000' FROM AAAAAID");
}

TSetupBench& Bench()
{
    static TSetupBench bench([](TDatabase& db) { Seed(db); });
    // A second static makes the registration run once, after the server is up, however many
    // benchmarks call this function. The cast to void below keeps the compiler from warning of an
    // unused variable.
    static const bool ready = [] {
        LoadSystemAccountIDs();
        RegisterSetupServices();
        return true;
    }();
    (void)ready;
    return bench;
}

void BM_AssetListOfTenThousandCardsToThePaintedGrid(benchmark::State& state)
{
    Bench();
    // The window is made once outside the loop, so the figure holds filling and painting but not
    // its construction.
    TfrmFixList list(nullptr, false);
    // A fixed size keeps the painted area the same from run to run.
    list.resize(1000, 560);
    for (auto _ : state) {
        list.Fill(0, QStringLiteral("0"));
        benchmark::DoNotOptimize(list.MainGrid->grab());
    }
    // With the heading in row 0, the last card stands in row 10,000 and must be L09999. One cell
    // thus proves both the number of rows and their order by code. The check follows the loop and
    // costs no measured time.
    if (list.MainGrid->Cells(1, kCards) != QStringLiteral("L%1").arg(kCards - 1, 5, 10, QChar(u'0')))
        state.SkipWithError("the list does not hold every card");
}
BENCHMARK(BM_AssetListOfTenThousandCardsToThePaintedGrid)->Unit(benchmark::kMillisecond);

void BM_AssetListProcedureOfTenThousandCards(benchmark::State& state)
{
    Bench();
    AppServer& server = *DataModule1->GetServer();
    for (auto _ : state) {
        // The procedure call and the request for its data are timed together, without a window or
        // a grid.
        CallProcedure(server, "AAAABKM", {{"@szCurOperateID", "00000"}, {"@lM1", 0}, {"@lM2", 0}, {"@szDepID", "0"}});
        benchmark::DoNotOptimize(server.AS_DataRequest(QStringLiteral("DataSetProvider"), QVariant()));
    }
}
BENCHMARK(BM_AssetListProcedureOfTenThousandCards)->Unit(benchmark::kMillisecond);

// The same rows read by SQLite alone, every column of every row stepped through.
void BM_AssetListBareSqliteQuery(benchmark::State& state)
{
    Bench();
    // A connection of its own, opened before the clock starts, so that no server call is part of
    // this figure.
    const auto db = Bench().Fixture.OpenAccountSet();
    for (auto _ : state) {
        // Prepared anew in each round, so preparing counts too. The left joins keep cards that
        // lack a name or a depreciation line, and the sums are grouped by card before joining, so
        // a card with several lines still gives one row.
        TStatement rows(db->Handle(),
                        "SELECT c.CodeName, c.LongName, c.Stand, coalesce(d.LongName, ''), coalesce(m.LongName, ''),"
                        " coalesce(u.LongName, ''), c.Deptype, c.Date, c.OriTotal, round(coalesce(y.YearDep, 0), 2),"
                        " c.LessFix, round(c.Netvalue + coalesce(y.YearDep, 0), 2), c.Pmonth, c.Pvalue, c.Hisdep,"
                        " c.Netvalue, c.BillID FROM AAAAAID c LEFT JOIN AAAAABS d ON d.IndexID = c.DepartmentID"
                        " LEFT JOIN AAAAAIA m ON m.IndexID = c.Addminus LEFT JOIN AAAAAIA u ON u.IndexID = c.StateID"
                        " LEFT JOIN (SELECT FixCode, sum(SumTo) AS YearDep FROM AAAAAIC GROUP BY FixCode) y"
                        " ON y.FixCode = c.BillID WHERE c.IsBaseInfo = 0 AND c.Deleted = 0 ORDER BY c.CodeName, c.BillID");
        int count = 0;
        while (rows.Step()) {
            // The 17 must match the columns selected above. Reading each one as text makes SQLite
            // hand over the values and not merely step past the rows.
            for (int c = 0; c < 17; ++c)
                benchmark::DoNotOptimize(rows.Text(c));
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_AssetListBareSqliteQuery)->Unit(benchmark::kMillisecond);

void BM_BusinessSubjectsDialogToThePaintedTabs(benchmark::State& state)
{
    Bench();
    for (auto _ : state) {
        // Unlike the list window, the dialog is built in every round, so its construction is part
        // of the figure.
        TfrmFixSet dialog;
        dialog.LoadGrids();
        benchmark::DoNotOptimize(dialog.grab());
        // A tab widget paints just its current page, so the second tab has to be brought to the
        // front and grabbed separately.
        dialog.PageControl1->setCurrentIndex(1);
        benchmark::DoNotOptimize(dialog.grab());
    }
}
BENCHMARK(BM_BusinessSubjectsDialogToThePaintedTabs)->Unit(benchmark::kMillisecond);

}  // namespace
