#pragma once
// Column layouts of a grid kept in "WinGrid.Dat" in the program folder: up to five styles per
// grid and window, each the order, captions, visibility and widths of the columns. The grid's
// LoadColSetup, SaveColSetup and ShowColCustom (declared in StringExGrid.h) live in
// GridColSetup.cpp.
#include <QString>
#include <QStringList>

class TStringExGrid;

// The full name of "WinGrid.Dat" (in GetProgramPath, which tests point at a temporary folder).
QString WinGridFileName();

// The layout key of a grid: caller key + "_" + grid name + "_" + the owning window's caption
// without the part from the first "【" on. Empty when the grid has no owning window.
QString GridLayoutKey(const TStringExGrid& grid, const QString& callerKey);

// The INI section of one style of a layout key.
inline QString GridLayoutSection(const QString& key, int style)
{
    return key + QLatin1Char('_') + QString::number(style);
}

// One stored style as read from the file.
struct TStoredColLayout {
    int ColCount = 0;
    QStringList ColIndex, ColCaption, ColVisibe, ColWidth;
};
TStoredColLayout ReadStoredColLayout(const QString& key, int style);

// True when a stored style fits the grid as it is now: same column count, every stored logical
// number names one of its user columns once, and the width and visibility lists are readable
// and as long as the order list. A style that does not fit is ignored whole.
bool StoredLayoutFits(const TStringExGrid& grid, const TStoredColLayout& layout);

// Whether the grid's options let the user move columns (stored column order is applied only then).
bool GridAllowsColMoving(const TStringExGrid& grid);
