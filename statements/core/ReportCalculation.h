#pragma once
// Computing a report: the formula pool (row 0 the column letters, row 1 the captions, the cells
// from row 2) becomes the value grid (the captions in row 0, pool row r + 1 in row r) with every
// formula replaced by its value, computed in the order of the cells' references and counted by
// the account functions; and the formula grid, the pool's rows with the account functions shown
// in the user's codes. Also the formula check's lists and the rounding balance.

#include "statements/core/AccountFunctions.h"
#include "statements/core/CellOrder.h"

#include <QList>
#include <QString>
#include <QStringList>

// Report tags: the four system statements; a custom report's SelfID otherwise.
namespace ReportTag {
inline constexpr int BalanceSheet = -1;
inline constexpr int IncomeStatement = -2;
inline constexpr int CashFlowStatement = -3;
inline constexpr int ProfitDistribution = -4;
}  // namespace ReportTag

// Whether a column of the report's value grid holds amounts (every column of a custom report).
bool IsAmountColumn(int reportTag, int col);

struct TReportResult {
    TPlainFormulaTable Values{0, 0};
    TPlainFormulaTable Formulas{0, 0};
    QList<TCellFailure> Failures;  // the value pass's, in order; the window shows the first
};

// Both passes over the pool, with the use counts cleared first; the pool takes the account ids
// of the codes its formulas named. manualEditing keeps the function names in the formula grid.
TReportResult CalculateReport(TPlainFormulaTable& pool, TAccountFunctions& functions, int reportTag,
                              bool manualEditing, const TFormulaContext& context = {});

// One row of the formula check: code, name, the four counts shown and the cells.
struct TFormulaCheckRow {
    QString Code, Name;
    QString Counts[4];
    QString Cells;
};

struct TFormulaCheck {
    QStringList CountCaptions;         // the four (or two) count columns' captions
    QList<TFormulaCheckRow> Leaves;    // used other than exactly once per kind, or not at all
    QList<TFormulaCheckRow> Parents;   // records with sub-records that a formula uses
    QList<TUnknownCode> Unknown;       // codes that name no record
};

// The check of the last calculation's counts for the report: a balance sheet leaves out the
// accounts of classes 3 and 4, an income statement those of 1, 2 and 5; a custom report lists
// only its unknown codes.
TFormulaCheck CheckFormulas(const TAccountFunctions& functions, int reportTag);

// A formula with its row references moved for a row inserted (insert) or deleted at cell row
// row: a letter and digits standing at the end or before an operator is a reference, unless the
// letter stands inside a name (log10); its row n
// becomes n + 1 when inserting and n >= row, n - 1 when deleting and n > row. Texts that are no
// formula come back unchanged.
QString ShiftRowReferences(const QString& formula, int row, bool insert);

// One rounding balance formula: the cell that must equal the formula after rounding.
struct TBalancePair {
    QString Cell, Formula;
};
// The pairs of a stored text (lines in pairs: a cell, its formula; a missing last formula is
// empty), and the text of pairs, every line ended by CR LF but the last.
QList<TBalancePair> ReadBalancePairs(const QString& text);
QString WriteBalancePairs(const QList<TBalancePair>& pairs);

// The rounding balance of a value grid: every plain amount of the amount columns divided by
// 10^digits, rounded (four decimals, half to even, then shown with two), its marker in the marker
// table (">" or "<" and the four-decimal value, or "="); then each equation of the text (the
// pairs above) restored cent by cent on the cells of its right side. A negative amount is
// rounded like a positive one, so a report in thousands shows every amount in thousands.
// Nothing happens for digits of 0 or less.
void BalanceRounding(TPlainFormulaTable& values, TPlainFormulaTable& markers, int reportTag,
                     const QString& equations, int digits);
