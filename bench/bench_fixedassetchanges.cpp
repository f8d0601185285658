// What users wait for with the changes of asset cards, on loopback: a change of the original value
// saved as the change card saves it (its voucher through AAAABKF, then the record through
// AAAABKE), and the period's change deleted again with its voucher (AAAABJZ), on a set of 10,000
// cards of the enterprise chart.
#include "SetupBench.h"
#include "server/accountset/AccountSet.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/ledger/FixedAssets.h"
#include "server/ledger/Ledger.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/Statement.h"
#include "support/ServerFixture.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCards = 10000;

// What Seed finds out for the benchmarks: the ids and the date their procedure calls pass on.
// Server is a pointer because the struct has to exist before the server is made, whose seeding
// fills the other fields.
struct TChangeBench {
    QString Date, ExpenseAccount;
    int Mode = 0, State = 0, Card = 0;
    std::unique_ptr<TSetupBench> Server;
};

// 10,000 cards whose life is used up, so that any of them may be changed without a depreciation
// run; the books opened in period 1.
void Seed(TDatabase& db, TChangeBench& bench)
{
    // The chart comes first, because the accounts 6602 and 2241 are looked up in it by code below.
    ReplaceChart(db.Handle(), LoadChart(DefaultResourceDir(), "企业会计准则"));
    // IndexID 1 is the department that the card insert and the change record name as a plain 1.
    db.Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex, IndexID) VALUES"
            " ('00001', '00000', '01', '车间', 1, 1)");
    bench.Date = db.Scalar("SELECT date(StartDate, '+5 days') FROM AAAAAGH WHERE Period = 1").toString();
    bench.ExpenseAccount = db.Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '6602'").toString();
    const QString payable = db.Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '2241'").toString();
    {
        // The ledger, the write guard and the statement live only in this block and are gone
        // before the system values are written.
        TLedger ledger(db.Handle(), QStringLiteral("00000"));
        TFixedAssets assets(ledger);
        const int category = assets.AddItem(u'C', {QStringLiteral("机器设备"), 0, {}});
        bench.Mode = assets.AddItem(u'A', {QStringLiteral("购入"), 0, payable});
        bench.State = assets.AddItem(u'U', {QStringLiteral("在用"), 0, {}});
        // Held while the loop writes straight into the card table, past TFixedAssets.
        const TLedgerWriting engine(db.Handle());
        // Numbered parameters let one value serve twice: the net value is ?7 - ?8, and ?9 fills
        // both Depatypeid and WorkUnite. Pmonth and Amonth are both 24, which is what makes the
        // life used up.
        TStatement insert(db.Handle(),
                          "INSERT INTO AAAAAID (CodeName, LongName, Date, FixTypeID, DepartmentID, Addminus, StateID,"
                          " OriTotal, Hisdep, Netvalue, Pvalrate, Pvalue, Deptype, Pmonth, Amonth, Depatypeid,"
                          " WorkUnite, Period, isStart, DoFixDep, IsBaseInfo) VALUES (?1, ?2, ?3, ?4, 1, ?5, ?6, ?7,"
                          " ?8, ?7 - ?8, 0, 0, '平均年限法', 24, 24, ?9, ?9, 0, 0, 1, 0)");
        for (int i = 0; i < kCards; ++i) {
            // Spreads the costs between 1,000 and 500,999 without a random source, so each run has
            // the same cards: card 0 costs 1,000, card 100 costs 1,000 + 291,900 = 292,900.
            const double cost = 1000 + (i * 7919 % 500000);
            // The nine values go in the order of ?1 to ?9. The eighth, depreciation so far, is 60
            // percent of the cost rounded to two decimals: 600 of 1,000, which leaves a net value
            // of 400.
            insert.Bind(QStringLiteral("Z%1").arg(i, 5, 10, QChar(u'0'))).Bind(QStringLiteral("设备%1").arg(i))
                .Bind(bench.Date).Bind(category).Bind(bench.Mode).Bind(bench.State).Bind(cost)
                .Bind(std::round(cost * 60) / 100).Bind(bench.ExpenseAccount);
            insert.Run();
        }
    }
    WriteSystemValue(db.Handle(), "INIOVER", "1");
    WriteSystemValue(db.Handle(), "period", "1");
    // Used as a BillID, 5000, by the calls and by CardCost, so the ids of the seeded cards must
    // include it.
    bench.Card = kCards / 2;
}

TChangeBench& Bench()
{
    // The seeding callback holds a reference to the local made, so it has to run while TSetupBench
    // is being constructed.
    static TChangeBench bench = [] {
        TChangeBench made;
        made.Server = std::make_unique<TSetupBench>([&made](TDatabase& db) { Seed(db, made); });
        return made;
    }();
    return bench;
}

// The change card's save: the voucher of +100, then the record with the card's new figures.
int SaveChange(AppServer& server, const TChangeBench& bench, double cost)
{
    // The voucher is made first because the record carries its code as @acountcode. Its amount of
    // 100 is the same as the rise in @OriTotal below.
    const int code = ReturnValue(CallProcedure(
        server, "AAAABKF",
        {{"@cType", "A"}, {"@Date", bench.Date}, {"@Period", 1}, {"@AuditingMan", "00000"}, {"@AccountID", ""},
         {"@SumTo", 100.0}, {"@szTmp", "设备->变更"}, {"@lTmp", 0.0}, {"@lClearnin", 0.0}, {"@lClearnout", 0.0},
         {"@Projectid", "00001"}, {"@Addmins", bench.Mode}}));
    // The caller gets the result of this second call, where a negative value means refused. The
    // cost passed in is the one before the change: 292,900 is sent as 292,900 + 100 = 293,000.
    return ReturnValue(CallProcedure(
        server, "AAAABKE",
        {{"@szCurOperateID", "00000"}, {"@BillID", 0}, {"@FixCode", bench.Card}, {"@DepartmentID", 1},
         {"@StateID", bench.State}, {"@OriTotal", cost + 100}, {"@Pvalrate", 0.0}, {"@Pvalue", 0.0},
         {"@Deptype", "平均年限法"}, {"@Pmonth", 24}, {"@Depatypeid", bench.ExpenseAccount}, {"@DoFixDep", true},
         {"@LessFix", 0.0}, {"@acountcode", code}, {"@Comment", "固定资产设备变更"}, {"@period", 1},
         {"@Year", bench.Date.left(4).toInt()}, {"@Monthrate", 0.0}, {"@Monthdep", 0.0}, {"@Netvalue", 0.0},
         {"@ChangeType", "C"}, {"@StockPlace", ""}}));
}

int DeleteChange(AppServer& server, const TChangeBench& bench)
{
    // Names the change by card, period and type, not by an id, so the type must be the "C" that
    // SaveChange used. Zero means deleted.
    return ReturnValue(CallProcedure(server, "AAAABJZ",
                                     {{"@fixcode", bench.Card}, {"@period", 1}, {"@ErrorMessage", ""},
                                      {"@ChangeType", "C"}}));
}

double CardCost(const TChangeBench& bench)
{
    return bench.Server->Fixture.OpenAccountSet()
        ->Scalar("SELECT OriTotal FROM AAAAAID WHERE BillID = ?", {bench.Card})
        .toDouble();
}

void BM_SaveAssetChangeWithVoucher(benchmark::State& state)
{
    const TChangeBench& bench = Bench();
    AppServer& server = *DataModule1->GetServer();
    // Read once ahead of the loop. Each round starts from this same cost, because the change is
    // deleted again before the next one is saved.
    const double cost = CardCost(bench);
    for (auto _ : state) {
        if (SaveChange(server, bench, cost) < 0)
            state.SkipWithError("the change was refused");
        // The deletion is only there to restore the card and is not timed. Without it the changes
        // of one card would pile up in the same period.
        state.PauseTiming();
        DeleteChange(server, bench);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveAssetChangeWithVoucher)->Unit(benchmark::kMillisecond);

void BM_DeletePeriodChangeWithVoucher(benchmark::State& state)
{
    const TChangeBench& bench = Bench();
    AppServer& server = *DataModule1->GetServer();
    const double cost = CardCost(bench);
    for (auto _ : state) {
        // The mirror of the benchmark above: here the save is the untimed preparation and the
        // deletion is the figure.
        state.PauseTiming();
        SaveChange(server, bench, cost);
        state.ResumeTiming();
        if (DeleteChange(server, bench) != 0)
            state.SkipWithError("the change was not deleted");
    }
}
BENCHMARK(BM_DeletePeriodChangeWithVoucher)->Unit(benchmark::kMillisecond);

}  // namespace
