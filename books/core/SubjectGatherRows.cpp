/*
 * Builds a subject summary table: the descriptions of its columns and its rows of cell texts, with
 * or without quantities. A layout tells at which index each figure stands, so the same helpers
 * fill both forms. Each record first becomes rounded cells, and its closing figures are then
 * worked out from those cells, as are the sums behind the total row. The layouts and the caption
 * lists must therefore keep the same column order.
 */
#include "books/core/SubjectGatherRows.h"

#include "shell/core/Conversions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinimumRows = 30;

QString Money(double value)
{
    return RoundByKind(3, value);
}

QString Quantity(double value)
{
    return RoundByKind(1, value);
}

double MoneyOf(const QString& cell)
{
    return StrToFloatSafe(3, cell);
}

double QuantityOf(const QString& cell)
{
    return StrToFloatSafe(1, cell);
}

// Goes through the cell's text, so sums match the figures shown.
qint64 FenOf(const QString& cell)
{
    return std::llround(MoneyOf(cell) * 100);
}

// Where each figure stands in a layout.
struct TLayout {
    // An index of -1 means that the form has no such column.
    int Columns, OpeningSide, OpeningQty, Opening, DebitQty, Debit, CreditQty, Credit;
    int YearDebitQty, YearDebit, YearCreditQty, YearCredit, ClosingSide, ClosingQty, Closing;
};
// The values are matched to the fields by position, so reordering the fields of TLayout means
// reordering both lists.
constexpr TLayout kAmounts{11, 3, -1, 4, -1, 5, -1, 6, -1, 7, -1, 8, 9, -1, 10};
constexpr TLayout kQuantities{17, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Lets callers write quantities without asking for the form; a column of -1 is passed over.
void Put(QStringList& cells, int column, const QString& text)
{
    if (column >= 0)
        cells[column] = text;
}

// The closing side, quantity and amount of a net amount a and quantity q.
void PutClosing(QStringList& cells, const TLayout& layout, double amount, double quantity, bool quantityWhenLevel)
{
    // The side follows the amount alone, and its sign is applied to both figures: -50 with a
    // quantity of -3 shows as credit, 50 and 3, while -50 with a quantity of 3 shows the quantity
    // as -3.
    cells[layout.ClosingSide] = GatherDirectionText(amount);
    if (amount == 0) {
        cells[layout.Closing] = QStringLiteral("0");
        // An account row shows "0" for its quantity when the amount is level; the total row leaves
        // the cell empty.
        if (quantityWhenLevel)
            Put(cells, layout.ClosingQty, QStringLiteral("0"));
        return;
    }
    const double sign = amount > 0 ? 1 : -1;
    cells[layout.Closing] = Money(sign * amount);
    Put(cells, layout.ClosingQty, Quantity(sign * quantity));
}

// Joins a figure with the sign held in the opening side cell, so that cell must be filled first.
// Any side other than "借" negates the value.
double Signed(const QStringList& cells, const TLayout& layout, int column, bool money)
{
    if (column < 0)
        return 0;
    const double value = money ? MoneyOf(cells[column]) : QuantityOf(cells[column]);
    return cells[layout.OpeningSide] == QStringLiteral("借") ? value : -value;
}

struct TSums {
    qint64 Opening = 0, Debit = 0, Credit = 0, YearDebit = 0, YearCredit = 0;  // fen
    double OpeningQty = 0, DebitQty = 0, CreditQty = 0;
};

void AddTopLevel(TSums& sums, const QStringList& cells, const TLayout& layout)
{
    // Openings are netted across accounts: 500 on the debit side and 200 on the credit side leave
    // 300.
    sums.Opening += std::llround(Signed(cells, layout, layout.Opening, true) * 100);
    sums.OpeningQty += Signed(cells, layout, layout.OpeningQty, false);
    sums.Debit += FenOf(cells[layout.Debit]);
    sums.Credit += FenOf(cells[layout.Credit]);
    // One test serves both quantities, as each layout has either both columns or neither.
    if (layout.DebitQty >= 0) {
        sums.DebitQty += QuantityOf(cells[layout.DebitQty]);
        sums.CreditQty += QuantityOf(cells[layout.CreditQty]);
    }
    sums.YearDebit += FenOf(cells[layout.YearDebit]);
    sums.YearCredit += FenOf(cells[layout.YearCredit]);
}

QStringList AccountCells(int number, const TSubjectGatherRecord& record, const TLayout& layout)
{
    QStringList cells(layout.Columns);
    cells[0] = QString::number(number);
    cells[1] = record.CodeName;
    cells[2] = record.LongName;
    // The amount is stored without its sign, and the side cell keeps it for Signed to restore
    // below.
    cells[layout.OpeningSide] = GatherDirectionText(record.InitTotal);
    cells[layout.Opening] = Money(std::fabs(record.InitTotal));
    Put(cells, layout.OpeningQty, Quantity(record.InitQty));
    cells[layout.Debit] = Money(record.DebitTotal);
    cells[layout.Credit] = Money(record.LendTotal);
    Put(cells, layout.DebitQty, Quantity(record.DebitQty));
    Put(cells, layout.CreditQty, Quantity(record.LendQty));
    // The year's figures are taken over as the texts the record holds, without rounding here.
    cells[layout.YearDebit] = record.AddDebit;
    cells[layout.YearCredit] = record.AddLend;
    Put(cells, layout.YearDebitQty, record.AddDebitQty);
    Put(cells, layout.YearCreditQty, record.AddLendQty);
    // From the rounded cells, so that every row adds up as it reads.
    const double amount = MoneyOf(cells[layout.Debit]) - MoneyOf(cells[layout.Credit])
                          + Signed(cells, layout, layout.Opening, true);
    const double quantity = layout.DebitQty < 0 ? 0
                                                : QuantityOf(cells[layout.DebitQty]) - QuantityOf(cells[layout.CreditQty])
                                                      + Signed(cells, layout, layout.OpeningQty, false);
    // An opening of 100.00 on the debit side, a debit of 30.00 and a credit of 150.00 give -20.00,
    // shown as 20.00 on the credit side.
    PutClosing(cells, layout, amount, quantity, true);
    return cells;
}

QStringList TotalCells(const TSums& sums, const TLayout& layout)
{
    QStringList cells(layout.Columns);
    cells[1] = QStringLiteral("合计");
    const double opening = double(sums.Opening) / 100;
    cells[layout.OpeningSide] = GatherDirectionText(opening);
    cells[layout.Opening] = Money(std::fabs(opening));
    Put(cells, layout.OpeningQty, Quantity(std::fabs(sums.OpeningQty)));
    Put(cells, layout.DebitQty, Quantity(sums.DebitQty));
    Put(cells, layout.CreditQty, Quantity(sums.CreditQty));
    cells[layout.Debit] = Money(double(sums.Debit) / 100);
    cells[layout.Credit] = Money(double(sums.Credit) / 100);
    cells[layout.YearDebit] = Money(double(sums.YearDebit) / 100);
    cells[layout.YearCredit] = Money(double(sums.YearCredit) / 100);
    // Worked out in whole fen, so balanced books come to exactly zero and PutClosing shows them as
    // level; summed doubles could leave a tiny remainder and a false side.
    const double closing = double(sums.Opening + sums.Debit - sums.Credit) / 100;
    PutClosing(cells, layout, closing, sums.OpeningQty + sums.DebitQty - sums.CreditQty, false);
    return cells;
}

}  // namespace

QString GatherDirectionText(double value)
{
    return value > 0 ? QStringLiteral("借") : value < 0 ? QStringLiteral("贷") : QStringLiteral("平");
}

std::vector<TSubjectGatherColumn> SubjectGatherColumns(bool withQuantities, bool summary)
{
    using K = TGatherCellKind;
    // The ideographic spaces (U+3000) belong to the captions.
    std::vector<TSubjectGatherColumn> columns =
        withQuantities
            ? std::vector<TSubjectGatherColumn>{
                  {"行号"}, {"科目编号"}, {"科目名称"}, {"期初|　方向　"}, {"期初|　数量　"}, {"期初|　余额　"},
                  {"本期借方|　数量"}, {"本期借方|　金额"}, {"本期贷方|数量　"}, {"本期贷方|金额　"},
                  {"本年借方|借方数量"}, {"本年借方|借方金额"}, {"本年贷方|贷方数量"}, {"本年贷方|贷方金额"},
                  {"期末|方向"}, {"期末|数量"}, {"期末|余额"}}
            : std::vector<TSubjectGatherColumn>{
                  {"行号"}, {"科目编号"}, {"科目名称"}, {"期初|方向　"}, {"期初|余额　"}, {"本期发生|借方金额"},
                  {"本期发生|贷方金额"}, {"本年发生|借方金额　"}, {"本年发生|贷方金额　"}, {"期末|方向"},
                  {"期末|余额"}};
    // The indices differ between the two forms, but in both a summary keeps the first three
    // columns and the year's figures and hides the opening, current and closing ones.
    const std::vector<int> hiddenInSummary =
        withQuantities ? std::vector<int>{3, 4, 5, 6, 7, 8, 9, 14, 15, 16} : std::vector<int>{3, 4, 5, 6, 9, 10};
    const int widths[] = {30, 80, 200};
    for (int c = 0; c < int(columns.size()); ++c) {
        TSubjectGatherColumn& column = columns[c];
        // Only the first three columns have widths of their own; the check on c also keeps the
        // index inside the array.
        column.Width = c < 3 ? widths[c] : 90;
        if (withQuantities && column.Caption.contains(QStringLiteral("数量")))
            column.Kind = K::Quantity;
        else if (column.Caption.contains(QStringLiteral("余额")) || column.Caption.contains(QStringLiteral("金额")))
            column.Kind = K::Money;
        column.Hidden = summary && std::find(hiddenInSummary.begin(), hiddenInSummary.end(), c) != hiddenInSummary.end();
    }
    return columns;
}

TSubjectGatherTable BuildSubjectGatherTable(const std::vector<TSubjectGatherRecord>& records, bool withQuantities,
                                            int subLevel)
{
    const TLayout& layout = withQuantities ? kQuantities : kAmounts;
    TSubjectGatherTable table;
    TSums sums;
    for (const TSubjectGatherRecord& record : records) {
        TSubjectGatherRow row;
        // The row number comes from the rows already added, so it starts at 1.
        row.Cells = AccountCells(int(table.Rows.size()) + 1, record, layout);
        row.Pool = {record.SelfID, record.Direction, QString::number(record.NodeIndex), QString::number(record.NodeSum)};
        // With a subLevel of 1, rows with a NodeIndex of 1 or 2 are coloured and one with 3 is
        // not; a NodeSum of zero leaves the default at any level.
        if (record.NodeIndex < subLevel + 2 && record.NodeSum > 0)
            row.ColourLevel = record.NodeIndex;
        // Rows with any other NodeIndex are shown but stay out of the total.
        if (record.NodeIndex == 1)
            AddTopLevel(sums, row.Cells, layout);
        table.Rows.push_back(row);
    }
    const int n = int(records.size());
    // A blank row and the total row follow only when there are at least two records.
    if (n >= 2) {
        table.Rows.push_back({QStringList(layout.Columns), {}, -1, false});
        table.Rows.push_back({TotalCells(sums, layout), {}, -1, true});
    }
    // This is more than the number of rows built, so it must not serve as a bound for indexing
    // Rows: 10 records give 30, and 40 give 43 against 42 rows.
    table.RowCount = std::max(kMinimumRows, n + 3);
    return table;
}
