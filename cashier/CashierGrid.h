#pragma once
// Column set-up of the cashier windows' grids.
#include <QList>
#include <QStringList>

class TStringExGrid;

// The grid's columns with their captions (logical column = position), widths (none: the grid's)
// and the columns whose texts are right-aligned.
void SetupCashierGrid(TStringExGrid& grid, const QStringList& captions, const QList<int>& widths,
                      const QList<int>& rightAligned);
