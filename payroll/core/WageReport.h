#pragma once
// The wage reports without their windows: the enabled pay items as report columns, one row's
// amounts in whole fen with its four totals, where an amount of the server's sums goes (the first
// row whose id is a prefix of the employee's id), the month names of the personal detail and the
// statements the reports send, every text value a quoted literal.
//
// The money block of a report row, in column order: "基本工资", "计件工资", each addition item,
// "应发合计", each deduction item, "应扣合计", "实发合计", "含税合计".

#include "payroll/core/WageSheet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <vector>

struct TWageRowAmounts {
    qint64 Base = 0, Piece = 0;
    std::vector<qint64> Additions, Deductions;

    qint64 Gross() const;
    qint64 DeductionTotal() const;
    qint64 Net() const { return Gross() - DeductionTotal(); }
    void Add(const TWageRowAmounts& other);
};

class TReportItems {
public:
    TReportItems() = default;
    TReportItems(std::vector<TWageItem> additions, std::vector<TWageItem> deductions);

    int I() const { return int(Additions.size()); }
    int D() const { return int(Deductions.size()); }
    const std::vector<TWageItem>& AdditionItems() const { return Additions; }
    const std::vector<TWageItem>& DeductionItems() const { return Deductions; }
    // The income-tax item's place among the deductions (the wage sheet writes the tax into item
    // 0), -1 when it is not enabled: the net including tax is then the net.
    int TaxDeduction() const;

    TWageRowAmounts EmptyRow() const;
    // Adds a wage amount of the server's SalaryID to the row: -1 is the base wage, otherwise the
    // addition of that id or, failing that, the deduction. False (and dropped) for an item
    // without a column, such as a disabled one.
    bool AddAmount(TWageRowAmounts& row, const QString& salaryId, qint64 fen) const;
    qint64 NetWithTax(const TWageRowAmounts& row) const;

    int MoneyColumnCount() const { return I() + D() + 6; }
    QStringList MoneyCaptions() const;
    QStringList MoneyTexts(const TWageRowAmounts& row) const;
    // The hidden system columns: the ID of each addition, then of each deduction.
    QStringList IdCaptions() const;

private:
    std::vector<TWageItem> Additions, Deductions;
    // The place of each id among the additions and the deductions (the first of an id twice).
    QHash<QString, int> AdditionOfId, DeductionOfId;
};

qint64 FenOf(double yuan);
// Two decimals in their shortest form, as every amount of the reports is written.
QString YuanText(qint64 fen);

// "一月" .. "十二月" by period number; empty for any other number.
QString MonthName(int period);

// What the report's amount statements are narrowed to; empty texts narrow nothing, and a class
// of "00000" is the whole tree.
struct TWageReportFilter {
    QString EmployeeId, DepartmentId, ClassId;
    QString StartDate, EndDate;
};

// The piece-rate sums per PersonID of the range (fields PersonID, SumTo).
QString PieceRateSumsSql(const TWageReportFilter& filter);
// The statements whose rows add up to the wage amounts of the range per employee SelfID and
// SalaryID (fields SelfID, SalaryID, SumTo; an employee and item may come in several rows). A
// range holding a whole calendar year reads that year from the year totals and only the dates
// around it from the amounts.
QStringList WageAmountSumsSqls(const TWageReportFilter& filter);
// The calendar year whose every day lies in the range, if there is one (the first of them).
std::optional<int> WholeYearIn(const QString& startDate, const QString& endDate);

// One row of a report level or of the staff list: an employee or an employee class.
struct TWageReportRow {
    QString DepartmentName, CodeName, LongName, BranchId, SelfId, NodeSum, ParentId;
    TWageRowAmounts Amounts;
    bool IsClass() const { return NodeSum.toInt() > 0; }
};

// A department's row of the statistics: the sums of the rows of that BranchID.
struct TDepartmentSum {
    QString BranchId, Name;
    TWageRowAmounts Amounts;
};

// The rows of a level (or of the staff list) with the server's sums attributed to them.
class TWageReportRows {
public:
    explicit TWageReportRows(const TReportItems& items) : Items(items) {}

    void Append(TWageReportRow row);
    const std::vector<TWageReportRow>& Rows() const { return RowList; }
    // The sums go to the first row whose SelfID is a prefix of the employee's id; false (and
    // dropped) when no row is.
    bool AddPieceRate(const QString& personId, qint64 fen);
    bool AddWageAmount(const QString& selfId, const QString& salaryId, qint64 fen);
    bool HasClasses() const;
    TWageRowAmounts Total() const;
    // Grouped by BranchID, in the order each department first occurs, classes included.
    std::vector<TDepartmentSum> ByDepartment() const;

private:
    TWageReportRow* RowOf(const QString& personId);

    const TReportItems& Items;
    std::vector<TWageReportRow> RowList;
    QHash<QString, size_t> FirstRowOfId;
    std::set<int> IdLengths;
};

// The rows of one level: the records whose parent is the class, narrowed like the amounts.
QString ReportLevelSql(const TWageReportFilter& filter);
// The staff list: every employee (no class) at any depth below the class, not deleted.
QString StaffListSql(const TWageReportFilter& filter);
// The LongName of the record of that SelfID.
QString RecordNameSql(const QString& selfId);
