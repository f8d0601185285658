#pragma once
// The wage reports without their windows: the enabled pay items as report columns, one row's
// amounts in whole fen with its four totals, where an amount of the server's sums goes (the first
// row whose id is a prefix of the employee's id), the month names of the personal detail and the
// statements the reports send, every text value a quoted literal.
//
// The money block of a report row, in column order: "基本工资", "计件工资", each addition item,
// "应发合计", each deduction item, "应扣合计", "实发合计", "含税合计".

#include "payroll/core/WageSheet.h"

#include <QString>
#include <QStringList>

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
};

qint64 FenOf(double yuan);
// Two decimals in their shortest form, as every amount of the reports is written.
QString YuanText(qint64 fen);

// "一月" .. "十二月" by period number; empty for any other number.
QString MonthName(int period);

// The first of the row ids (in order) that is a prefix of the employee's id: his own row or the
// row of the class holding him. -1 when none is.
int AttributedRow(const QStringList& rowIds, const QString& personId);

// What the report's amount statements are narrowed to; empty texts narrow nothing, and a class
// of "00000" is the whole tree.
struct TWageReportFilter {
    QString EmployeeId, DepartmentId, ClassId;
    QString StartDate, EndDate;
};

// The piece-rate sums per PersonID of the range (fields PersonID, SumTo).
QString PieceRateSumsSql(const TWageReportFilter& filter);
// The wage amounts per employee SelfID and SalaryID of the range (fields SelfID, SalaryID, SumTo).
QString WageAmountSumsSql(const TWageReportFilter& filter);
