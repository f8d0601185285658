/*
 * Keeps wage figures in two row-major grids: a pool holding what is loaded and saved, and visible
 * cells copied from it by BuildRows, which also allocates them. Departments, employees and stored
 * amounts therefore go in first, then BuildRows, and only then the cell edits, the formula run or
 * the tax run. Those runs read cells; an item's new amount is written to both grids, while plain
 * cell texts and totals stay in the cells. Saving and the department summary read the pool alone.
 * Sums are taken in whole fen and turned back into yuan at the end.
 */
#include "payroll/core/WageSheet.h"

#include "payroll/core/LaborageCaleSalaryPublic.h"
#include "shell/core/Conversions.h"

#include <cmath>
#include <cstdio>

namespace {

// Names the department of an employee whose BranchId matches no department, both in the sheet and
// as the summary row that collects such employees.
const QString kOther = QStringLiteral("其他");
// This text and the next serve as function names for the script and as captions to look up, so
// they must stay identical to the spellings in PoolCaption.
const QString kBaseWage = QStringLiteral("基本工资");
const QString kPieceWage = QStringLiteral("计件工资");

// Money is added in whole fen so that a sum of two-decimal amounts is exact.
qint64 Fen(double amount)
{
    // Rounding absorbs the binary error of the product: 1.1 * 100 is 110.00000000000001 and
    // becomes 110. Truncating could lose a fen when the product falls just below the whole number.
    return std::llround(amount * 100.0);
}

}  // namespace

// Most amounts lie within a ten-thousandth of a fen of a whole fen, and then their text with two
// decimals is that fen's: the number is the fen's, made without the text. The rest go by way of
// their text, which they keep.
TWageSheet::TFigure TWageSheet::TFigure::OfAmount(double amount)
{
    TFigure figure;
    figure.Kind = TKind::Amount;
    // The shortcut holds only while kind 3 shows two decimals. The size limit keeps the product
    // precise enough for the test below, and a NaN fails the comparison and goes by way of its
    // text.
    if (DecimalsOfKind(3) == 2 && std::fabs(amount) < 1e9) {
        const double fen = std::nearbyint(amount * 100);
        // 1234.5 gives exactly 123450 fen and is taken here. 0.125 gives 12.5, half a fen from
        // either neighbour, so RoundByKind decides that one.
        if (std::fabs(amount * 100 - fen) < 1e-4) {
            // The test for zero turns a negative zero into a plain one, so no sign can reach the
            // text. Written stays null, which tells Text() to make the text from Number.
            figure.Number = fen == 0 ? 0.0 : fen / 100;
            return figure;
        }
    }
    // The number is read back from the rounded text, not taken from the amount, so sums use the
    // figure the cell shows.
    figure.Written = RoundByKind(3, amount);
    figure.Number = StrToFloatSafe(3, figure.Written);
    return figure;
}

TWageSheet::TFigure TWageSheet::TFigure::OfText(const QString& text)
{
    TFigure figure;
    figure.Kind = TKind::Text;
    figure.Written = text;
    return figure;
}

QString TWageSheet::TFigure::Text() const
{
    // A null Written marks an amount without a kept text. Empty figures and texts return Written
    // as it is, which for an empty figure is a null string.
    return Kind == TKind::Amount && Written.isNull() ? RoundByKind(3, Number) : Written;
}

double TWageSheet::TFigure::Value() const
{
    switch (Kind) {
    case TKind::Empty:
        return 0;
    case TKind::Amount:
        return Number;
    case TKind::Text:
        break;
    }
    // A text is parsed at each call and its number is not stored, so the figure keeps exactly what
    // was written until a commit replaces it.
    return StrToFloatSafe(3, Written);
}

QString WageNumberText(long double value)
{
    // Handles zero apart so that a negative zero does not come out as "-0".
    if (value == 0)
        return QStringLiteral("0");
    char text[64];
    std::snprintf(text, sizeof text, "%.15LG", value);
    QString result = QString::fromLatin1(text);
    // "1.5E+20" is written "1.5E20", "1E-05" "1E-5".
    const qsizetype e = result.indexOf(u'E');
    // Numbers in plain notation are finished here, and so are "INF" and "NAN", which contain no E.
    if (e < 0)
        return result;
    QString mantissa = result.left(e);
    QString exponent = result.mid(e + 1);
    const bool negative = exponent.startsWith(u'-');
    // The G format writes a sign before the exponent even when it is positive, so one character
    // can be dropped without a test. The loop then strips leading zeros but leaves the last digit.
    exponent.remove(0, 1);
    while (exponent.size() > 1 && exponent.startsWith(u'0'))
        exponent.remove(0, 1);
    return mantissa + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
}

TWageSheet::TWageSheet(std::vector<TWageItem> incomes, std::vector<TWageItem> deductions)
    : IncomeItems(std::move(incomes)), DeductionItems(std::move(deductions))
{
    Captions << QStringLiteral("序号") << QStringLiteral("部门") << QStringLiteral("用户编码");
    // Pool columns 1 to nI + nD + 7 supply the visible captions from "姓名" on, which makes nI + nD
    // + 10 captions with the three above, one per visible column.
    for (int c = 1; c <= nI() + nD() + 7; ++c)
        Captions << PoolCaption(c);
    for (int c = 0; c < Captions.size(); ++c)
        CaptionColumns.insert(Captions[c], c);  // the last column of a caption wins
    // A stored record's id: the first income item with it, else the first deduction item.
    for (int i = nD() - 1; i >= 0; --i)
        PoolColumnOfItemId.insert(DeductionItems[size_t(i)].Id, nI() + 5 + i);
    // Inserting replaces an earlier entry, so walking backwards lets the first item of an id win,
    // and doing incomes after deductions lets an income win over a deduction. With income ids 5, 7
    // and deduction ids 7, 9, id 7 is first put at pool column 7 and ends at 5.
    for (int i = nI() - 1; i >= 0; --i)
        PoolColumnOfItemId.insert(IncomeItems[size_t(i)].Id, 4 + i);
    for (auto item = PoolColumnOfItemId.cbegin(); item != PoolColumnOfItemId.cend(); ++item) {
        bool isNumber = false;
        const int number = item.key().toInt(&isNumber);
        // Only ids that equal their number's own text are entered: "7" is, "007" is not. Two
        // different ids can therefore not claim the same number, and the numeric lookup agrees
        // with the text lookup.
        if (isNumber && QString::number(number) == item.key())
            PoolColumnOfItemNumber.insert(number, item.value());
    }
}

QString TWageSheet::Caption(int col) const
{
    return Captions.value(col);
}

// Walks the pool layout from left to right, each test relying on the ones before it. With two
// incomes and one deduction, columns 4-5 are incomes, 6 is "应发合计", 7 the deduction, 8-10 the
// closing totals, 11-12 the income ids and 13 the deduction id. Columns after that have no
// caption.
QString TWageSheet::PoolCaption(int poolCol) const
{
    static const char* const kFirst[] = {"Emp_ID", "姓名", "基本工资", "计件工资"};
    if (poolCol < 4)
        return QString::fromUtf8(kFirst[poolCol]);
    if (poolCol < nI() + 4)
        return IncomeItems[size_t(poolCol - 4)].Name;
    if (poolCol == nI() + 4)
        return QStringLiteral("应发合计");
    if (poolCol < nI() + nD() + 5)
        return DeductionItems[size_t(poolCol - nI() - 5)].Name;
    if (poolCol < nI() + nD() + 8) {
        static const char* const kTotals[] = {"应扣合计", "实发合计", "含税合计"};
        return QString::fromUtf8(kTotals[poolCol - nI() - nD() - 5]);
    }
    if (poolCol < 2 * nI() + nD() + 8)
        return IncomeItems[size_t(poolCol - nI() - nD() - 8)].Id;
    if (poolCol < 2 * nI() + 2 * nD() + 8)
        return DeductionItems[size_t(poolCol - 2 * nI() - nD() - 8)].Id;
    return QString();
}

bool TWageSheet::IsItemColumn(int col) const
{
    // Base and piece wage lie before the first range and "应发合计" between the two, so none of them
    // is an item column. Without deductions the second range is empty.
    return (col >= FirstIncomeColumn && col < GrossColumn()) || (col >= TaxColumn() && col < DeductionTotalColumn());
}

// Replaces the list and its index together, since the index holds positions in the list. BuildRows
// copies department names into cells, so a later change shows there only after another BuildRows.
void TWageSheet::SetDepartments(std::vector<TWageDepartment> departments)
{
    DepartmentRows = std::move(departments);
    DepartmentOfSelfId.clear();
    for (int i = int(DepartmentRows.size()) - 1; i >= 0; --i)
        DepartmentOfSelfId.insert(DepartmentRows[size_t(i)].SelfId, i);  // the first of an id wins
}

int TWageSheet::DepartmentIndex(const QString& branchId) const
{
    // An empty BranchId is refused before the lookup, so it cannot match a department whose own
    // SelfId is empty.
    return branchId.isEmpty() ? -1 : DepartmentOfSelfId.value(branchId, -1);
}

QString TWageSheet::DepartmentName(int row) const
{
    const int index = DepartmentIndex(Employee(row).BranchId);
    return index < 0 ? kOther : DepartmentRows[size_t(index)].Name;
}

void TWageSheet::ReserveRows(int rows)
{
    Employees.reserve(size_t(rows));
    PoolFigures.reserve(size_t(rows) * size_t(PoolAmountColumnCount()));
}

int TWageSheet::AddEmployee(const TWageEmployee& employee, double baseWage)
{
    Employees.push_back(employee);
    // Appends one row of empty figures, which count as 0 until an amount is placed. Employees and
    // PoolFigures must grow together, because PoolFigure finds a row by its position.
    PoolFigures.resize(PoolFigures.size() + size_t(PoolAmountColumnCount()));
    const int row = RowCount();
    PoolFigure(2, row) = TFigure::OfAmount(baseWage);
    return row;
}

QString TWageSheet::Pool(int poolCol, int row) const
{
    return IsPoolAmountColumn(poolCol) ? PoolFigure(poolCol, row).Text() : PoolEmployeeText(poolCol, row);
}

double TWageSheet::PoolValue(int poolCol, int row) const
{
    return IsPoolAmountColumn(poolCol) ? PoolFigure(poolCol, row).Value() : StrToFloatSafe(3, PoolEmployeeText(poolCol, row));
}

// "Emp_ID" and "姓名" first, the employee's code, parent, NodeSum, SelfID and BranchID last; the
// totals and the item-id columns between hold nothing.
QString TWageSheet::PoolEmployeeText(int poolCol, int row) const
{
    // Cases count back from the end of the pool, where the five employee fields sit after the item
    // ids. With two incomes and one deduction there are 20 columns, so -5 is column 15.
    const TWageEmployee& employee = Employee(row);
    switch (poolCol - PoolColumnCount()) {
    case -5:
        return employee.CodeName;
    case -4:
        return employee.ParentId;
    case -3:
        return employee.NodeSum;
    case -2:
        return employee.SelfId;
    case -1:
        return employee.BranchId;
    default:
        break;
    }
    if (poolCol == 0)
        return QString::number(employee.IndexId);
    return poolCol == 1 ? employee.Name : QString();
}

int TWageSheet::PoolColumnOfItem(const QString& salaryId) const
{
    // The stored record's id is trimmed before the lookup, so padding around it does not matter.
    return PoolColumnOfItemId.value(salaryId.trimmed(), -1);
}

bool TWageSheet::PlaceWageAmount(int row, const QString& salaryId, double amount)
{
    const int poolCol = PoolColumnOfItem(salaryId);
    if (poolCol < 0)
        return false;
    // A second record for the same item replaces the first and is not added to it. The visible
    // cell follows at the next BuildRows.
    PoolFigure(poolCol, row) = TFigure::OfAmount(amount);
    return true;
}

bool TWageSheet::PlaceWageAmount(int row, int salaryId, double amount)
{
    const int poolCol = PoolColumnOfItemNumber.value(salaryId, -1);
    if (poolCol < 0)
        return false;
    PoolFigure(poolCol, row) = TFigure::OfAmount(amount);
    return true;
}

void TWageSheet::SetBaseWage(int row, double amount)
{
    PoolFigure(2, row) = TFigure::OfAmount(amount);
}

void TWageSheet::SetPieceWage(int row, double amount)
{
    PoolFigure(3, row) = TFigure::OfAmount(amount);
}

void TWageSheet::BuildRows()
{
    // Every cell is discarded and made anew, so texts written only into cells are lost, while
    // committed item amounts come back from the pool.
    CellFigures.assign(Employees.size() * size_t(ColumnCount()), TFigure());
    for (int row = 1; row <= RowCount(); ++row) {
        CellFigure(SequenceColumn, row) = TFigure::OfText(QString::number(row));
        CellFigure(DepartmentColumn, row) = TFigure::OfText(DepartmentName(row));
        CellFigure(CodeColumn, row) = TFigure::OfText(Employee(row).CodeName);
        CellFigure(NameColumn, row) = TFigure::OfText(Employee(row).Name);
        // The copied range includes the pool's "应发合计" column, which no method here fills.
        // CalcRowTotals, called next, writes that cell.
        for (int c = BaseWageColumn; c < DeductionTotalColumn(); ++c)
            CellFigure(c, row) = PoolFigure(c - 2, row);
        CalcRowTotals(row);
    }
}

void TWageSheet::SetItemAmount(int col, int row, double amount)
{
    const TFigure figure = TFigure::OfAmount(amount);
    CellFigure(col, row) = figure;
    // The pool gets the same rounded figure as the cell, so what is saved agrees with what is
    // shown.
    PoolFigure(col - 2, row) = figure;
}

bool TWageSheet::CommitCell(int col, int row)
{
    if (!IsItemColumn(col))
        return false;
    // Value parses the typed text, and writing it back as an amount replaces that text with its
    // two-decimal form. The totals follow because they are summed from the cells.
    SetItemAmount(col, row, Value(col, row));
    CalcRowTotals(row);
    return true;
}

// Sums the row's cells, not the pool, so a text written into a wage cell counts here. Incomes of
// 5000 + 300 + 200 and deductions of 100 tax + 50 give gross 5500, deductions 150, net 5350 and,
// with the tax added back, 5450. Only cells are written.
void TWageSheet::CalcRowTotals(int row)
{
    qint64 gross = 0, deductions = 0;
    for (int c = BaseWageColumn; c < GrossColumn(); ++c)
        gross += Fen(Value(c, row));
    for (int c = TaxColumn(); c < DeductionTotalColumn(); ++c)
        deductions += Fen(Value(c, row));
    // Without a deduction item the "tax column" is "应扣合计", which holds no tax.
    const qint64 tax = HasDeductionItem() ? Fen(Value(TaxColumn(), row)) : 0;
    CellFigure(GrossColumn(), row) = TFigure::OfAmount(double(gross) / 100.0);
    CellFigure(DeductionTotalColumn(), row) = TFigure::OfAmount(double(deductions) / 100.0);
    CellFigure(NetColumn(), row) = TFigure::OfAmount(double(gross - deductions) / 100.0);
    CellFigure(TaxedNetColumn(), row) = TFigure::OfAmount(double(gross - deductions + tax) / 100.0);
}

QString TWageSheet::ColumnTotal(int col) const
{
    qint64 total = 0;
    // Each row is rounded to fen before it is added, so the total equals the sum of the
    // two-decimal figures, whatever the number of rows.
    for (int row = 1; row <= RowCount(); ++row)
        total += Fen(Value(col, row));
    return RoundByKind(3, double(total) / 100.0);
}

// --- the formula run ---------------------------------------------------------------------------

void TWageSheet::RegisterFunctions(TCale& cale) const
{
    // The row is the context's first line: the "序号" the run handed over.
    const auto cellOf = [this](const QString& caption) {
        // The lambda keeps a pointer to this sheet, so the sheet must stay alive and in place
        // while the interpreter can call it. The column is looked up at each call. An unknown
        // caption, an empty context or a row outside the sheet gives 0.
        return [this, caption](const TCaleStringList& context, const std::vector<TCaleValue>&) -> TCaleValue {
            const int col = ColumnOfCaption(caption);
            const int row = context.Count() > 0 ? StrToIntSafe(context[0]) : 0;
            if (col < 0 || row < 1 || row > RowCount())
                return 0;
            return Value(col, row);
        };
    };
    cale.AddFunction(kBaseWage, cellOf(kBaseWage));
    cale.AddFunction(kPieceWage, cellOf(kPieceWage));
}

namespace {

// What an item cell reckons with once a result's text is committed: StrToFloatSafe of
// WageNumberText. Its fen is the nearest one unless the result lies within a ten-thousandth of
// a fen of a half fen, where the text's own rounding decides; fifteen digits of an amount below
// 1e9 are off by less than a millionth, so the nearest fen is the text's.
double CommittedScriptAmount(TCaleValue value)
{
    if (DecimalsOfKind(3) == 2 && std::isfinite(value) && std::fabs(value) < 1e9L) {
        const TCaleValue fen100 = value * 100;
        const TCaleValue fen = std::nearbyint(fen100);
        // 12.344 is 1234.4 fen, clearly nearest to 1234, and gives 12.34 without any text. 12.345
        // is 1234.5 fen and goes by way of its text.
        if (std::fabs(fen100 - fen) < 0.5L - 1e-4L)
            return fen == 0 ? 0.0 : double(fen) / 100;
    }
    return StrToFloatSafe(3, WageNumberText(value));
}

}  // namespace

bool TWageSheet::RunFormulas(TCale& cale, bool editable)
{
    bool changed = false;
    for (int row = 1; row <= RowCount(); ++row) {
        cale.Context.Clear();
        // Hands the row number over as the text of its "序号" cell, which BuildRows has filled. The
        // registered functions read it back to find the row.
        cale.Context.Add(Cell(SequenceColumn, row));
        // The script finishes before any of its results is stored, so its functions see the row as
        // it was and not the results of the same run.
        cale.ExecuteScript();
        bool committed = false;
        // Each commit computes the row's totals again, so a total written by the script lasts
        // only when no item follows it; the totals are computed once, after the row's results.
        std::vector<std::pair<int, QString>> totalsAfterLastCommit;
        for (const TCaleResult& result : cale.Results()) {
            const int col = ColumnOfCaption(result.Name);
            // Leaves out both a result whose name is no caption (-1) and "序号" (0), whose text the
            // functions need to find the row.
            if (col <= SequenceColumn)
                continue;
            if (editable && IsItemColumn(col)) {
                SetItemAmount(col, row, CommittedScriptAmount(result.Value));
                committed = true;
                // A total written before this item would have been overwritten by the item's
                // commit, so it is forgotten.
                totalsAfterLastCommit.clear();
                continue;
            }
            const QString text = WageNumberText(result.Value);
            SetCell(col, row, text);
            if (IsTotalColumn(col))
                totalsAfterLastCommit.emplace_back(col, text);
        }
        if (committed) {
            // Totals are computed once, after all items are in, and the script's later totals are
            // then put back over them. In a row without a commit the computed totals are not
            // refreshed, and texts stay as the script wrote them.
            CalcRowTotals(row);
            for (const auto& [col, text] : totalsAfterLastCommit)
                SetCell(col, row, text);
            changed = true;
        }
    }
    return changed;
}

// --- the income tax ----------------------------------------------------------------------------

std::vector<TWageSheet::TTaxableColumn> TWageSheet::TaxableColumns(bool pieceWageTaxable) const
{
    // Sign carries the direction, so TaxableBase can add incomes and subtract deductions in one
    // loop.
    std::vector<TTaxableColumn> columns{{BaseWageColumn, 1}};
    if (pieceWageTaxable)
        columns.push_back({PieceWageColumn, 1});
    for (int i = 0; i < nI(); ++i)
        if (IncomeItems[size_t(i)].Tax == QLatin1String("1"))
            columns.push_back({FirstIncomeColumn + i, 1});
    // The first deduction is the tax itself and never enters its own base.
    for (int i = 1; i < nD(); ++i)
        if (DeductionItems[size_t(i)].Tax == QLatin1String("1"))
            columns.push_back({TaxColumn() + i, -1});
    return columns;
}

bool TWageSheet::HasTaxAmounts() const
{
    for (int row = 1; row <= RowCount(); ++row)
        if (Value(TaxColumn(), row) != 0)
            return true;
    return false;
}

double TWageSheet::TaxableBase(int row, const std::vector<TTaxableColumn>& columns) const
{
    qint64 base = 0;
    // A base wage of 5000, a taxable income of 300 and a taxable deduction of 200 give 5100. The
    // base may become negative when deductions exceed incomes.
    for (const TTaxableColumn& column : columns)
        base += column.Sign * Fen(Value(column.Column, row));
    return double(base) / 100.0;
}

void TWageSheet::RunIncomeTax(double threshold, const std::vector<TTaxBracket>& brackets, bool pieceWageTaxable)
{
    // The choice depends on the item flags and not on a row, so it is made once for all rows.
    const std::vector<TTaxableColumn> columns = TaxableColumns(pieceWageTaxable);
    for (int row = 1; row <= RowCount(); ++row) {
        // The tax cell is not part of the base, so running this again does not tax the earlier
        // tax. The totals must follow the write, because the tax counts among the deductions.
        SetItemAmount(TaxColumn(), row, IncomeTaxOf(TaxableBase(row, columns), threshold, brackets));
        CalcRowTotals(row);
    }
}

// --- saving ------------------------------------------------------------------------------------

double TWageSheet::PoolNet() const
{
    qint64 net = 0;
    for (int row = 1; row <= RowCount(); ++row) {
        // Only rows whose NodeSum is exactly "0" count; an empty NodeSum is left out too.
        // SaveAmounts makes the same test, so the net covers the employees it sends.
        if (Employee(row).NodeSum != QLatin1String("0"))
            continue;
        for (int c = 2; c < nI() + 4; ++c)
            net += Fen(PoolValue(c, row));
        // Starts one column after "应发合计", so no total enters the net.
        for (int c = nI() + 5; c < nI() + nD() + 5; ++c)
            net -= Fen(PoolValue(c, row));
    }
    return double(net) / 100.0;
}

std::vector<TWageAmount> TWageSheet::SaveAmounts() const
{
    std::vector<TWageAmount> amounts;
    amounts.reserve(size_t(RowCount() * (nI() + nD() + 1) + 1));
    // The items in column order: incomes at pool columns 4..., deductions after "应发合计".
    std::vector<std::pair<int, int>> items;  // item id, pool column
    // Ids are turned into numbers once here, ahead of the rows, since they are the same for every
    // employee.
    for (int i = 0; i < nI(); ++i)
        items.emplace_back(StrToIntSafe(IncomeItems[size_t(i)].Id), 4 + i);
    for (int i = 0; i < nD(); ++i)
        items.emplace_back(StrToIntSafe(DeductionItems[size_t(i)].Id), nI() + 5 + i);
    for (int row = 1; row <= RowCount(); ++row) {
        if (Employee(row).NodeSum != QLatin1String("0") || Pool(0, row).isEmpty())
            continue;
        const int employee = Employee(row).IndexId;
        for (const auto& [item, poolCol] : items)
            amounts.push_back({employee, item, PoolValue(poolCol, row)});
        // The base wage follows the employee's items under item -1. Piece wage gets no entry of
        // its own, though PoolNet includes it.
        amounts.push_back({employee, -1, PoolValue(2, row)});
    }
    // Appended after all employees, and also when there are none; the list then holds this one
    // entry with amount 0.
    amounts.push_back({-100, -100, PoolNet()});
    return amounts;
}

// --- the department summary --------------------------------------------------------------------

QStringList TWageSheet::SummaryCaptions() const
{
    QStringList captions{QStringLiteral("序号"), QStringLiteral("部门名称")};
    for (int c = BaseWageColumn; c < ColumnCount(); ++c)
        captions << Caption(c);
    // The empty caption belongs to the hidden last column, which keeps the captions as many as the
    // cells of a summary row.
    captions << QString();
    return captions;
}

std::vector<QStringList> TWageSheet::DepartmentSummary() const
{
    // Summary column k sums pool column k (base wage at 2 ... the last deduction).
    const int columns = ColumnCount() - 1;
    const int departments = int(DepartmentRows.size());
    // The extra last row of sums collects employees without a matching department.
    std::vector<std::vector<qint64>> sums(size_t(departments + 1), std::vector<qint64>(size_t(columns), 0));
    for (int row = 1; row <= RowCount(); ++row) {
        const int index = DepartmentIndex(Employee(row).BranchId);
        std::vector<qint64>& sum = sums[size_t(index < 0 ? departments : index)];
        // "应发合计" is skipped because the pool does not hold it; it is computed below from the
        // summed items.
        for (int c = 2; c < nI() + nD() + 5; ++c)
            if (c != nI() + 4)
                sum[size_t(c)] += Fen(PoolValue(c, row));
    }
    const int gross = nI() + 4, deductionTotal = nI() + nD() + 5, net = nI() + nD() + 6, taxedNet = nI() + nD() + 7;
    const int tax = nI() + 5;
    std::vector<qint64> grand(size_t(columns), 0);
    std::vector<QStringList> rows;
    // One turn more than there are departments, so the "其他" row is written even when nobody falls
    // into it.
    for (int d = 0; d <= departments; ++d) {
        std::vector<qint64>& sum = sums[size_t(d)];
        // Totals are built in the order of their dependence: gross and deductions from the items,
        // net from those two, and the net including tax from the net.
        for (int c = 2; c < gross; ++c)
            sum[size_t(gross)] += sum[size_t(c)];
        for (int c = gross + 1; c < deductionTotal; ++c)
            sum[size_t(deductionTotal)] += sum[size_t(c)];
        sum[size_t(net)] = sum[size_t(gross)] - sum[size_t(deductionTotal)];
        sum[size_t(taxedNet)] = sum[size_t(net)] + (HasDeductionItem() ? sum[size_t(tax)] : 0);
        QStringList cells{QString::number(d + 1), d < departments ? DepartmentRows[size_t(d)].Name : kOther};
        for (int c = 2; c <= taxedNet; ++c)
            cells << RoundByKind(3, double(sum[size_t(c)]) / 100.0);
        cells << (d < departments ? DepartmentRows[size_t(d)].SelfId : QString());
        rows.push_back(cells);
        for (int c : {gross, deductionTotal, net, taxedNet})
            grand[size_t(c)] += sum[size_t(c)];
        // Without deductions the tax index equals that of "应扣合计", which the loop above has already
        // added, so the test prevents counting it twice.
        if (HasDeductionItem())
            grand[size_t(tax)] += sum[size_t(tax)];
    }
    QStringList last{QString(), QString()};
    for (int c = 2; c <= taxedNet; ++c) {
        // Other columns stay blank in the last row. The tax column is named apart because it is an
        // item, not a computed total.
        const bool total = c == gross || c == deductionTotal || c == net || c == taxedNet || (c == tax && HasDeductionItem());
        last << (total ? RoundByKind(3, double(grand[size_t(c)]) / 100.0) : QString());
    }
    last << QString();
    rows.push_back(last);
    return rows;
}
