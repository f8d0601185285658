// The opening-figures window from the command to the painted grid, on the standard account set
// and on the enterprise chart of the set-up wizard, with an opening figure on every leaf
// account, over loopback.
#include "controls/StringExGrid.h"
#include "setup/InitialAccountDataInput.h"
#include "SetupBench.h"
#include "server/accountset/AccountSet.h"
#include "server/setupdata/IndustryCharts.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

void SeedFigures(TDatabase& db)
{
    db.Exec("UPDATE AAAAAGE SET DebitTTL00 = 1234.56, Debit00 = 100, Lend00 = 50 WHERE NodeSum = 0");
}

void PaintWindow(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        TfrmInitialAccountDataInput window;
        window.resize(1000, 700);
        window.Start(331);
        QImage image(window.size(), QImage::Format_ARGB32);
        window.render(&image);
        rows = int(window.Records.size());
    }
    state.counters["accounts"] = rows;
}

void BM_OpeningWindowToPaintedGrid(benchmark::State& state)
{
    static TSetupBench bench(SeedFigures);
    PaintWindow(state);
}
BENCHMARK(BM_OpeningWindowToPaintedGrid)->Unit(benchmark::kMillisecond);

void BM_OpeningWindowEnterpriseChart(benchmark::State& state)
{
    static TSetupBench bench([](TDatabase& db) {
        if (LoadIndustryChart(db.Handle(), DefaultResourceDir(), 0) != IndustryChartStatus::Loaded)
            throw std::runtime_error("the enterprise chart did not load");
        SeedFigures(db);
    });
    PaintWindow(state);
}
BENCHMARK(BM_OpeningWindowEnterpriseChart)->Unit(benchmark::kMillisecond);

}  // namespace
