// The opening-figures window from the command to the painted grid, on the standard account set
// with an opening figure on every leaf account, over loopback.
#include "controls/StringExGrid.h"
#include "setup/InitialAccountDataInput.h"
#include "SetupBench.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

void BM_OpeningWindowToPaintedGrid(benchmark::State& state)
{
    static TSetupBench bench([](TDatabase& db) {
        db.Exec("UPDATE AAAAAGE SET DebitTTL00 = 1234.56, Debit00 = 100, Lend00 = 50 WHERE NodeSum = 0");
    });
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
BENCHMARK(BM_OpeningWindowToPaintedGrid)->Unit(benchmark::kMillisecond);

}  // namespace
