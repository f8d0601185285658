// The trial balance window on the large book, from the query to the painted grid: AAAABGN for
// one period of the whole chart over the transport, the rows and the total filled into the grid,
// and the window rendered (target under 100 ms).
#include "LargeBookClient.h"

#include "books/AccountTrialBalanceTableQuery.h"
#include "controls/StringExGrid.h"
#include "shell/QueryDataSet.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

void BM_TrialBalanceWindowToPaintedGrid(benchmark::State& state)
{
    try {
        TLargeBookClient client(state.range(0) == 0 ? TLargeBookSize::Small : TLargeBookSize::Full);
        TBalanceTableForm window;
        window.resize(1200, 800);
        window.SetupColumns();
        QImage image(window.size(), QImage::Format_ARGB32);
        for (auto _ : state) {
            if (!window.ExecTrialBalanceProc(6, 0, 1, 6, 6))
                throw std::runtime_error("the trial balance was refused");
            window.FillTrialBalance();
            window.render(&image);
        }
        state.counters["rows"] = window.QueryExDataSet->RecordCount();
        state.counters["lines"] = client.Book.Lines;
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_TrialBalanceWindowToPaintedGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
