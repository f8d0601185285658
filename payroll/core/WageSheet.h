#pragma once
// The monthly wage sheet without its window: the hidden pool of employee rows, the column layout
// of the visible sheet, the commit of a typed cell, the row and column totals, the formula run
// over the salary script, the income-tax run, the amounts a save sends and the department
// summary of the payroll list.
//
// Visible columns: 0 "序号", 1 "部门", 2 "用户编码", 3 "姓名", 4 "基本工资", 5 "计件工资", the
// income items, "应发合计", the deduction items (the first is the income tax), "应扣合计",
// "实发合计", "含税合计". Visible column c shows pool column c - 2; the pool is what is saved.
// Rows count from 1, one per employee. A cell holds an amount as the number its two-decimal text
// reads as, its text made when it is asked for; a text written into a cell is kept as written.

#include "payroll/core/IncomeTax.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class TCale;

struct TWageItem {
    QString Id;
    QString Name;
    QString Tax;  // "1" when the item's amount enters the taxable base
};

struct TWageEmployee {
    int IndexId = 0;
    QString Name, CodeName, ParentId, NodeSum, SelfId, BranchId;
};

struct TWageDepartment {
    QString SelfId, Name;
};

// One call of a save: an employee (or the saved-month marker), an item (or -1 / the marker).
struct TWageAmount {
    int Employee = 0;
    int Item = 0;
    double Amount = 0;
};

class TWageSheet {
public:
    TWageSheet(std::vector<TWageItem> incomes, std::vector<TWageItem> deductions);

    const std::vector<TWageItem>& Incomes() const { return IncomeItems; }
    const std::vector<TWageItem>& Deductions() const { return DeductionItems; }

    // --- layout ---
    int ColumnCount() const { return nI() + nD() + 10; }
    int PoolColumnCount() const { return 2 * (nI() + nD()) + 14; }
    static constexpr int SequenceColumn = 0, DepartmentColumn = 1, CodeColumn = 2, NameColumn = 3;
    static constexpr int BaseWageColumn = 4, PieceWageColumn = 5, FirstIncomeColumn = 6;
    int GrossColumn() const { return nI() + 6; }
    int TaxColumn() const { return nI() + 7; }
    int DeductionTotalColumn() const { return nI() + nD() + 7; }
    int NetColumn() const { return nI() + nD() + 8; }
    int TaxedNetColumn() const { return nI() + nD() + 9; }
    QString Caption(int col) const;
    // The header of a pool column: "Emp_ID", "姓名", ..., "含税合计", the item ids.
    QString PoolCaption(int poolCol) const;
    // The item columns, where amounts are typed.
    bool IsItemColumn(int col) const;
    bool IsTotalColumn(int col) const { return col >= DeductionTotalColumn() || col == GrossColumn(); }
    // The last column captioned so, -1 when none (the formula run's and its functions' lookup).
    int ColumnOfCaption(const QString& caption) const { return CaptionColumns.value(caption, -1); }

    // --- rows ---
    void SetDepartments(std::vector<TWageDepartment> departments);
    const std::vector<TWageDepartment>& Departments() const { return DepartmentRows; }
    // Room for that many employees' rows, so that adding them copies none.
    void ReserveRows(int rows);
    // A pool row for the employee with his base wage; returns its row.
    int AddEmployee(const TWageEmployee& employee, double baseWage);
    int RowCount() const { return int(Employees.size()); }
    const TWageEmployee& Employee(int row) const { return Employees[size_t(row - 1)]; }
    // The department name of the employee's row: "其他" for none, a class or a deleted one.
    QString DepartmentName(int row) const;

    // The amount of a stored record: the first income item with that id, else the first
    // deduction item; false (nothing placed) for an id of no enabled item.
    bool PlaceWageAmount(int row, const QString& salaryId, double amount);
    // The same for an id read as a number: the item whose id is its decimal text.
    bool PlaceWageAmount(int row, int salaryId, double amount);
    void SetBaseWage(int row, double amount);
    void SetPieceWage(int row, double amount);
    QString Pool(int poolCol, int row) const;
    double PoolValue(int poolCol, int row) const;
    // Visible cells from the pool, with every row's totals.
    void BuildRows();

    QString Cell(int col, int row) const { return CellFigure(col, row).Text(); }
    double Value(int col, int row) const { return CellFigure(col, row).Value(); }
    // Display only: the pool is untouched.
    void SetCell(int col, int row, const QString& text) { CellFigure(col, row) = TFigure::OfText(text); }

    // The commit of a typed cell of an editable sheet: an item cell becomes its number with two
    // decimals (0 for text that is none), goes into the pool and the row's totals are computed
    // again. True when it was an item cell; any other column keeps its text.
    bool CommitCell(int col, int row);
    void CalcRowTotals(int row);
    // The sum of a numeric column over every row, with two decimals.
    QString ColumnTotal(int col) const;

    // --- the formula run ---
    // Registers the functions "基本工资" and "计件工资" (the row's own figures) on the interpreter.
    void RegisterFunctions(TCale& cale) const;
    // Runs the script for every row; each result goes to the last column of its caption ("序号"
    // skipped) as its shortest text of 15 digits and, in an item column of an editable sheet,
    // is committed. An ECale goes to the caller with the rows before computed and the current and
    // later rows as they were. True when any item cell was committed (the sheet changed).
    bool RunFormulas(TCale& cale, bool editable);

    // --- the income tax ---
    struct TTaxableColumn {
        int Column;
        int Sign;
    };
    // "基本工资" always, "计件工资" when piece-rate wages are taxable, the items marked taxable
    // (deductions subtracting) and never the tax column itself.
    std::vector<TTaxableColumn> TaxableColumns(bool pieceWageTaxable) const;
    bool HasDeductionItem() const { return nD() > 0; }
    // Whether any row already holds a tax amount.
    bool HasTaxAmounts() const;
    double TaxableBase(int row, const std::vector<TTaxableColumn>& columns) const;
    // Writes every row's tax into its tax cell and pool and computes its totals again.
    void RunIncomeTax(double threshold, const std::vector<TTaxBracket>& brackets, bool pieceWageTaxable);

    // --- saving ---
    // Over the pool: base wage + piece-rate wage + income items - deduction items, to the fen.
    double PoolNet() const;
    // Per employee his items in column order and his base wage (-1), then the saved-month
    // marker with the pool's net.
    std::vector<TWageAmount> SaveAmounts() const;

    // --- the payroll list's department summary ---
    // Captions: "序号", "部门名称", the sheet's "基本工资" ... "含税合计", and the hidden SelfID.
    QStringList SummaryCaptions() const;
    // One row per leaf department, then "其他", then the grand totals of the four totals and the
    // tax column. The totals are computed from the summed items.
    std::vector<QStringList> DepartmentSummary() const;

private:
    // A cell: empty, an amount, or a text as written. An amount keeps the number its text reads
    // as (what the sheet reckons with) and makes its text when asked; the rare amount whose text
    // is not made back from that number keeps its text too.
    class TFigure {
    public:
        TFigure() = default;
        // The amount rounded as its cell shows it (StrToFloatSafe of RoundByKind, kind 3).
        static TFigure OfAmount(double amount);
        static TFigure OfText(const QString& text);
        QString Text() const;
        double Value() const;

    private:
        enum class TKind : unsigned char { Empty, Amount, Text };
        double Number = 0;
        QString Written;
        TKind Kind = TKind::Empty;
    };

    // The pool keeps figures for its amount columns, base wage to the last deduction; its other
    // columns are the employee's own fields or stay empty.
    static constexpr int FirstPoolAmountColumn = 2;
    int PoolAmountColumnCount() const { return nI() + nD() + 3; }
    bool IsPoolAmountColumn(int poolCol) const
    {
        return poolCol >= FirstPoolAmountColumn && poolCol < FirstPoolAmountColumn + PoolAmountColumnCount();
    }
    TFigure& PoolFigure(int poolCol, int row)
    {
        return PoolFigures[size_t(row - 1) * size_t(PoolAmountColumnCount()) + size_t(poolCol - FirstPoolAmountColumn)];
    }
    const TFigure& PoolFigure(int poolCol, int row) const
    {
        return PoolFigures[size_t(row - 1) * size_t(PoolAmountColumnCount()) + size_t(poolCol - FirstPoolAmountColumn)];
    }
    QString PoolEmployeeText(int poolCol, int row) const;
    TFigure& CellFigure(int col, int row) { return CellFigures[size_t(row - 1) * size_t(ColumnCount()) + size_t(col)]; }
    const TFigure& CellFigure(int col, int row) const { return CellFigures[size_t(row - 1) * size_t(ColumnCount()) + size_t(col)]; }
    // An item cell's commit: the amount into the cell and the pool.
    void SetItemAmount(int col, int row, double amount);
    int nI() const { return int(IncomeItems.size()); }
    int nD() const { return int(DeductionItems.size()); }
    int DepartmentIndex(const QString& branchId) const;
    int PoolColumnOfItem(const QString& salaryId) const;

    std::vector<TWageItem> IncomeItems, DeductionItems;
    QStringList Captions;
    QHash<QString, int> CaptionColumns;
    std::vector<TWageDepartment> DepartmentRows;
    QHash<QString, int> DepartmentOfSelfId;
    QHash<QString, int> PoolColumnOfItemId;
    QHash<int, int> PoolColumnOfItemNumber;  // the ids that are a number's decimal text
    std::vector<TWageEmployee> Employees;
    // Row after row, PoolAmountColumnCount() and ColumnCount() cells a row.
    std::vector<TFigure> PoolFigures;
    std::vector<TFigure> CellFigures;
};

// The shortest general text of a number with up to 15 significant digits ("1234.5678", "1E20").
QString WageNumberText(long double value);
