/*
 * Rebuilds a grid's columns from position-matched lists inside one BeginUpdate/EndUpdate pair,
 * then sets the widths once more through the grid itself.
 */
#include "cashier/CashierGrid.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"

void SetupCashierGrid(TStringExGrid& grid, const QStringList& captions, const QList<int>& widths,
                      const QList<int>& rightAligned)
{
    grid.BeginUpdate();
    grid.ResetColumns();
    grid.SetColCount(int(captions.size()));
    for (int c = 0; c < int(captions.size()); ++c) {
        TGridCol* column = grid.GridCols()->Items(c);
        column->ColIndex = c;
        column->SetCaption(captions[c]);
        column->ColName = captions[c];
        if (c < widths.size())
            column->Width = widths[c];
        column->Alignment = rightAligned.contains(c) ? taRightJustify : taLeftJustify;
    }
    grid.EndUpdate();
    // Both bounds matter: a width beyond the last caption has no column, and a short list leaves
    // the remaining columns alone.
    for (int c = 0; c < int(widths.size()) && c < int(captions.size()); ++c)
        grid.SetColWidths(c, widths[c]);
}
