#pragma once
// The moment a grid has painted its first screen of rows: a long book's window paints it from
// the first packet of rows while the rest of the list comes.
#include "controls/StringExGrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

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

private:
    TStringExGrid& Grid;
    std::function<bool()> Shows;
    bool Inside = false;
};
