#pragma once
// Computing a whole table of cells: every formula cell is computed after the cells its formula
// refers to, so a reference to a cell further down or to the right reads that cell's value. The
// cells of a circular reference keep their formula text and are reported by name.

#include "statements/core/FormulaCalc.h"

#include <QList>
#include <QString>

#include <functional>

// A table whose cells can be rewritten (the value grid of a report).
class TFormulaTable : public TFormulaCells {
public:
    virtual void SetCell(int col, int row, const QString& text) = 0;
};

// A plain table of texts, rows of columns, column 0 and row 0 included.
class TPlainFormulaTable : public TFormulaTable {
public:
    TPlainFormulaTable(int colCount, int rowCount);
    int ColCount() const override { return Cols; }
    int RowCount() const override { return Rows; }
    QString Cell(int col, int row) const override;
    void SetCell(int col, int row, const QString& text) override;

private:
    int Cols, Rows;
    QList<QString> Texts;
};

// The name of a cell: its column letter (column 1 is A) and its row number, as in A1 or C12.
QString CellName(int col, int row);

// A cell that could not be computed and why.
struct TCellFailure {
    int Col = 0;
    int Row = 0;
    QString Message;
};

// Computes every cell from row 1 and column 1 with CalcCell in reference order, rewriting it
// with its value; beforeCell is told each cell just before it is computed (the account functions
// count their uses by it). A cell whose evaluation fails keeps its text. The failures in the
// order they happened: evaluation errors, and one per circular reference naming its cells
// ("公式循环引用：A1,B1").
QList<TCellFailure> ComputeCells(TFormulaTable& table, const TFormulaContext& context,
                                 const std::function<void(int col, int row)>& beforeCell = {});
