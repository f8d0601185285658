#pragma once
// Printing reads the program's string grid through IPrintableGrid. The grid's hint (the name its
// dataset prints under) is its "Hint" property, else its tool tip.
#include <QObject>

#include "controls/print/PrintGrid.h"

class TStringExGrid;

class TStringGridPrint : public QObject, public IPrintableGrid {
    Q_OBJECT

public:
    explicit TStringGridPrint(TStringExGrid* grid);

    QWidget* PrintWidget() override;
    QString PrintHint() const override;
    int PrintFixCols() const override;
    int PrintColCount() const override;
    int PrintRowCount() const override;
    const TGridCol* PrintCol(int position) const override;
    QString PrintCell(int position, int row) const override;
    bool PrintDrawFooter() const override;
    QFont PrintFont() const override;
    int PrintFlagValue() const override;
    const IPrintableGrid* PrintLinkGrid() const override;
    bool PrintEmptyRows() const override;  // the grid's "PrintEmptyRows" property

    // The print view of a grid, made once and kept as a child of the grid.
    static TStringGridPrint* Of(TStringExGrid* grid);

private:
    TStringExGrid* grid_;
};
