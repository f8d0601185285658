/*
 * Adapts one string grid to the interface that printing reads, forwarding the questions to the
 * grid at the moment they are asked, so a print reflects the grid's present columns, cells and
 * font. Callers come in through Of, which ties a view to its grid by parentage, and PrintLinkGrid
 * goes through Of again to hand out a view of the linked grid.
 */
#include "controls/print/StringGridPrint.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"

TStringGridPrint::TStringGridPrint(TStringExGrid* grid) : QObject(grid), grid_(grid)
{
    setObjectName(QStringLiteral("qt_print_view"));
}

TStringGridPrint* TStringGridPrint::Of(TStringExGrid* grid)
{
    // Passing null through lets PrintLinkGrid hand over LinkGrid() untested.
    if (!grid)
        return nullptr;
    // The search stops at direct children, so the view of a grid nested deeper is not taken for
    // this one's.
    if (auto* view = grid->findChild<TStringGridPrint*>(QString(), Qt::FindDirectChildrenOnly))
        return view;
    return new TStringGridPrint(grid);
}

QWidget* TStringGridPrint::PrintWidget() { return grid_; }

QString TStringGridPrint::PrintHint() const
{
    // A hint set to an empty string is still valid and is returned empty, without falling back to
    // the tool tip.
    const QVariant hint = grid_->property("Hint");
    return hint.isValid() ? hint.toString() : grid_->toolTip();
}

int TStringGridPrint::PrintFixCols() const { return grid_->PrintFixCols; }
int TStringGridPrint::PrintColCount() const { return grid_->ColCount(); }
int TStringGridPrint::PrintRowCount() const { return grid_->RowCount(); }
const TGridCol* TStringGridPrint::PrintCol(int position) const { return grid_->GridCols()->Items(position); }
QString TStringGridPrint::PrintCell(int position, int row) const { return grid_->CellsPos(position, row); }
bool TStringGridPrint::PrintDrawFooter() const { return grid_->DrawFooter(); }
QFont TStringGridPrint::PrintFont() const { return grid_->font(); }
int TStringGridPrint::PrintFlagValue() const { return grid_->PrintFlag; }
const IPrintableGrid* TStringGridPrint::PrintLinkGrid() const { return Of(grid_->LinkGrid()); }
bool TStringGridPrint::PrintEmptyRows() const { return grid_->property("PrintEmptyRows").toBool(); }
