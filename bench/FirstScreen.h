#pragma once
// The moment a grid has painted its first screen of rows: a long book's window paints it from
// the first packet of rows while the rest of the list comes.
#include "controls/StringExGrid.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

using Clock = std::chrono::steady_clock;

class TFirstScreen : public QObject {
public:
    // `shows`: whether the grid shows the list's rows (by default: more rows than the empty
    // grid's two).
    explicit TFirstScreen(TStringExGrid& grid, std::function<bool()> shows = {})
        : Grid(grid), Shows(shows ? std::move(shows) : [&grid] { return grid.RowCount() > 2; })
    {
        Grid.installEventFilter(this);
    }
    ~TFirstScreen() override { Grid.removeEventFilter(this); }
    void Reset() { Painted.reset(); }
    std::optional<Clock::time_point> Painted;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || Painted || Inside || !Shows())
            return false;
        // The paint itself is part of the first screen: it is delivered here, then timed.
        Inside = true;
        QCoreApplication::sendEvent(watched, event);
        Inside = false;
        Painted = Clock::now();
        return true;
    }

    TStringExGrid& Grid;

private:
    std::function<bool()> Shows;
    bool Inside = false;
};

// Runs `load` once per iteration on the window shown, from "确定" to the whole list read and its
// last screen painted; the counters first_screen_ms (to the first screen painted) and
// whole_list_ms give the mean times.
inline void TimeFirstScreen(benchmark::State& state, QWidget& window, TFirstScreen& first,
                            const std::function<void()>& load)
{
    QImage image(window.size(), QImage::Format_ARGB32);
    TStringExGrid& grid = first.Grid;
    Clock::duration firstScreen{}, wholeList{};
    for (auto _ : state) {
        first.Reset();
        const auto start = Clock::now();
        load();
        grid.SetRow(grid.RowCount() - 1);
        window.render(&image);
        if (!first.Painted)
            throw std::runtime_error("the first screen was not painted before the whole list");
        firstScreen += *first.Painted - start;
        wholeList += Clock::now() - start;
    }
    const auto milliseconds = [&state](Clock::duration duration) {
        return std::chrono::duration<double, std::milli>(duration).count() / double(state.iterations());
    };
    state.counters["first_screen_ms"] = milliseconds(firstScreen);
    state.counters["whole_list_ms"] = milliseconds(wholeList);
}
