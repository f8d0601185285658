#pragma once
// What printing reads of a grid. The program's string grid implements it; printing finds the
// grids of a window by this interface, so it needs nothing else of the grid classes.
#include <QFont>
#include <QString>

class TGridCol;
class QWidget;

class IPrintableGrid {
public:
    virtual ~IPrintableGrid() = default;

    virtual QWidget* PrintWidget() = 0;       // the grid as a control of its window
    virtual QString PrintHint() const = 0;    // the name its dataset is printed under
    virtual int PrintFixCols() const = 0;     // first position printed as data
    virtual int PrintColCount() const = 0;
    virtual int PrintRowCount() const = 0;    // row 0 holds the captions
    virtual const TGridCol* PrintCol(int position) const = 0;
    virtual QString PrintCell(int position, int row) const = 0;
    virtual bool PrintDrawFooter() const = 0;
    virtual QFont PrintFont() const = 0;
    virtual int PrintFlagValue() const = 0;   // the grid's PrintFlag
    virtual const IPrintableGrid* PrintLinkGrid() const = 0;
    // Rows laid out as printed pages keep their empty rows; other grids print only rows with data.
    virtual bool PrintEmptyRows() const { return false; }
};
