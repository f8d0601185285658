// Figures of the grid: filling and painting a large grid, repainting after a scroll, sorting
// large grids, and the memory a million cells take.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "controls/StringExGrid.h"

namespace {
constexpr int kCols = 12;

// Columns 3 and 4 are set up here, so cols must be at least 5. The extra row is the header, row 0,
// which Fill leaves alone.
std::unique_ptr<TStringExGrid> NewGrid(int rows, int cols)
{
    auto g = std::make_unique<TStringExGrid>();
    g->SetColCount(cols);
    g->SetRowCount(rows + 1);
    g->resize(1280, 800);
    g->GridCols()->Items(3)->SetDataTypePro(dpCurrency);
    g->GridCols()->Items(4)->SetControlType(ctCurrency);
    g->GridCols()->Items(4)->Width = 160;
    g->show();
    QApplication::processEvents();  // the window is exposed, so repaint() really paints
    return g;
}

void Fill(TStringExGrid& g, int rows, int cols)
{
    // The multiplier scatters the values so that rows don't arrive sorted: row 13 gives 102947,
    // cut to 2947, hence 29.47 in columns 3 and 4. The product must fit an int, which holds up to
    // about 271,000 rows.
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < cols; ++c)
            g.SetCells(c, r, c == 3 || c == 4 ? QString::number((r * 7919) % 100000 / 100.0)
                                              : QStringLiteral("文本%1-%2").arg((r * 7919) % rows).arg(c));
}

// Paints the whole visible grid into its window's backing store, as the screen gets it.
void PaintScreen(TStringExGrid& g, QImage&)
{
    // Unlike update(), repaint() paints before it returns, so the cost falls inside the timed
    // loop.
    g.repaint();
}

void BM_FillAndPaint(benchmark::State& state)
{
    QImage img(1280, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        auto g = NewGrid(10000, kCols);
        Fill(*g, 10000, kCols);
        PaintScreen(*g, img);
        // Destroying the grid is kept out of the figure, while building, showing and filling it
        // are counted.
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillAndPaint)->Unit(benchmark::kMillisecond);

void BM_RepaintAfterScroll(benchmark::State& state)
{
    auto g = NewGrid(10000, kCols);
    Fill(*g, 10000, kCols);
    QImage img(1280, 800, QImage::Format_RGB32);
    int top = 1;
    int paints = 0;
    // Hooked up after the setup, so paints made while the grid was shown and filled are not
    // counted.
    g->OnDrawHeader = [&](QObject*) { ++paints; };
    for (auto _ : state) {
        // Steps 1, 38, 75 up to 8992, then back to 1, so each pass moves to a different top row
        // within the 10,000.
        top = top + 37 > 9000 ? 1 : top + 37;
        g->SetTopRow(top);
        PaintScreen(*g, img);
    }
    state.counters["paintsPerIteration"] = double(paints) / double(state.iterations());
}
BENCHMARK(BM_RepaintAfterScroll)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state)
{
    const int col = int(state.range(0));
    auto g = NewGrid(100000, 6);
    Fill(*g, 100000, 6);
    for (auto _ : state) {
        // The direction flips before each sort, so a pass never asks for the order the previous
        // one left.
        g->SortOptions.SortDirection = g->SortOptions.SortDirection == sdAscending ? sdDescending : sdAscending;
        g->SortByColumn(col);
    }
}
BENCHMARK(BM_Sort)->Arg(1)->Arg(3)->ArgNames({"column(1=text,3=money)"})->Unit(benchmark::kMillisecond);

// Reads the second field of statm, the resident pages, and scales it by the page size. If the file
// can't be read, the result is 0.
long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void BM_MillionCellsMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const long before = ResidentBytes();
        auto g = NewGrid(100000, 10);
        Fill(*g, 100000, 10);
        // Read while the grid is still alive. The difference covers the whole process, including
        // the shown window, whereas storeMB is the grid's own count.
        const long after = ResidentBytes();
        state.counters["MB"] = double(after - before) / (1024.0 * 1024.0);
        state.counters["storeMB"] = double(g->CellStoreBytes()) / (1024.0 * 1024.0);
    }
}
// A single pass, because a later one could reuse memory freed by the first and show too small a
// growth.
BENCHMARK(BM_MillionCellsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
