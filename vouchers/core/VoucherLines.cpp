/*
 * Holds the voucher lines as column texts and keeps the debit and credit totals in step with them.
 * The public setters check the row, format the value and pass through StoreAndShow, which stores
 * the text, notifies the derived class and then refreshes the affected total. Index 0 of lines_ is
 * an unused slot, so row numbers index the vector directly. With automatic totals off, sums are
 * computed when they are asked for.
 */
#include "vouchers/core/VoucherLines.h"

#include <cmath>

#include "vouchers/core/VoucherNumbers.h"

// Two slots make one usable line, since slot 0 is never a row.
TVoucherLines::TVoucherLines(double amountLimit) : lines_(2), amountLimit_(amountLimit) {}

void TVoucherLines::CheckRow(int row) const
{
    if (!RowInRange(row))
        throw ERangeError(QStringLiteral("行数=%1 不在有效范围。").arg(row));
}

void TVoucherLines::CheckCell(int col, int row) const
{
    if (col < 1 || col >= kVoucherColumnCount || !RowInRange(row))
        throw ERangeError(QStringLiteral("列数=%1,行数=%2 不在有效范围。").arg(col).arg(row));
}

bool TVoucherLines::AmountFits(double value) const
{
    // VoucherRoundTo turns infinity and NaN into 0, so they must be refused first. Rounding comes
    // before the comparison: at the default limit 9999999999999.999 rounds to 1e13 and does not
    // fit.
    return std::isfinite(value) && std::fabs(VoucherRoundTo(value, 2)) < amountLimit_;
}

void TVoucherLines::CheckAmount(double value) const
{
    if (!AmountFits(value))
        throw ERangeError(QStringLiteral("金额 %1 超出有效范围。").arg(value, 0, 'f', 2));
}

void TVoucherLines::StoreCell(int col, int row, const QString& text)
{
    TLine& line = lines_[size_t(row)];
    line.cells[size_t(col)] = text;
    // The parsed amount is cached beside the text so that totals add doubles without reading every
    // cell again.
    if (col == vcDebit)
        line.debit = VoucherStrToFloat(text);
    else if (col == vcLend)
        line.lend = VoucherStrToFloat(text);
}

void TVoucherLines::StoreAndShow(int row, int col, const QString& text)
{
    StoreCell(col, row, text);
    // The hook runs before the total is refreshed, so with automatic totals on an override still
    // reads the previous sum here.
    CellStored(row, col);
    if (autoCalcTotal_ && (col == vcDebit || col == vcLend))
        RecalcColumnTotal(col);
}

void TVoucherLines::SetText(int row, int col, const QString& text)
{
    CheckRow(row);
    StoreAndShow(row, col, text);
}

QString TVoucherLines::Text(int row, int col) const
{
    return RowInRange(row) ? Cell(col, row) : QString();
}

double TVoucherLines::Number(int row, int col) const
{
    return RowInRange(row) ? VoucherStrToFloat(Cell(col, row)) : 0;
}

void TVoucherLines::SetAmount(int row, int col, double value)
{
    CheckRow(row);
    CheckAmount(value);
    StoreAndShow(row, col, VoucherFloatToStr2(value));
}

void TVoucherLines::SetOutRate(int row, double value)
{
    CheckRow(row);
    StoreAndShow(row, vcOutRate, VoucherFloatToStr5(value));
}

void TVoucherLines::SetQty(int row, double value)
{
    CheckRow(row);
    StoreAndShow(row, vcQty, ShortestNumberText(value));
}

void TVoucherLines::SetPrice(int row, double value)
{
    CheckRow(row);
    StoreAndShow(row, vcPrice, VoucherFloatToStr4(value));
}

void TVoucherLines::SetCells(int col, int row, const QString& text)
{
    CheckCell(col, row);
    // Only the check uses the parsed number; the cell keeps the text as typed, and text that holds
    // no number counts as 0 and passes.
    if (col == vcDebit || col == vcLend || col == vcOutAmount)
        CheckAmount(VoucherStrToFloat(text));
    StoreAndShow(row, col, text);
}

QString TVoucherLines::GetCells(int col, int row) const
{
    CheckCell(col, row);
    return Cell(col, row);
}

void TVoucherLines::SetRowFlag(int row, bool editable)
{
    CheckRow(row);
    const QString text = editable ? QStringLiteral("1") : QStringLiteral("0");
    // An unchanged flag gives no notice. A changed one is reported through RowFlagChanged alone,
    // because StoreCell bypasses CellStored.
    if (Cell(vcRowFlag, row) == text)
        return;
    StoreCell(vcRowFlag, row, text);
    RowFlagChanged(row);
}

bool TVoucherLines::GetRowFlag(int row) const
{
    CheckRow(row);
    // Anything but "0" is editable, including the empty cell of a new line.
    return Cell(vcRowFlag, row) != QLatin1String("0");
}

bool TVoucherLines::HasOutKind(int row) const
{
    return RowInRange(row) && !Cell(vcOutKind, row).isEmpty();
}

void TVoucherLines::SetRowCount(int count)
{
    count = qMax(1, count);
    if (count == RowCount())
        return;
    // One slot more than the count, for the unused slot 0.
    lines_.resize(size_t(count) + 1);
    if (autoCalcTotal_)  // dropped lines take their amounts with them
        RecalcTotals();
    RowCountChanged();
}

void TVoucherLines::InsertRow(int row)
{
    // The row must already exist, so this cannot append after the last line. The new line has zero
    // amounts, which leaves the totals valid.
    CheckRow(row);
    lines_.insert(lines_.begin() + row, TLine());
    RowInserted(row);
}

void TVoucherLines::DeleteRow(int row)
{
    // The only line stays with its contents, and the row is passed on unchecked.
    if (RowCount() == 1) {
        RowDeleted(row, false);
        return;
    }
    CheckRow(row);
    lines_.erase(lines_.begin() + row);
    RowDeleted(row, true);
    RecalcTotals();
}

void TVoucherLines::SetAutoCalcTotal(bool on)
{
    const bool was = autoCalcTotal_;
    autoCalcTotal_ = on;
    // Changes made while it was off never reached the stored totals, so they are rebuilt once on
    // the switch.
    if (on && !was)
        RecalcTotals();
}

double TVoucherLines::GetDebitTotal()
{
    // This refresh does not call TotalsChanged.
    if (!autoCalcTotal_)
        RecalcDebitTotal();
    return debitTotal_;
}

double TVoucherLines::GetLendTotal()
{
    if (!autoCalcTotal_)
        RecalcLendTotal();
    return lendTotal_;
}

void TVoucherLines::RecalcDebitTotal()
{
    double total = 0;
    for (size_t r = 1; r < lines_.size(); ++r)
        total += lines_[r].debit;
    debitTotal_ = total;
}

void TVoucherLines::RecalcLendTotal()
{
    double total = 0;
    for (size_t r = 1; r < lines_.size(); ++r)
        total += lines_[r].lend;
    lendTotal_ = total;
}

void TVoucherLines::RecalcTotals()
{
    RecalcDebitTotal();
    RecalcLendTotal();
    TotalsChanged();
}

void TVoucherLines::RecalcColumnTotal(int col)
{
    if (col == vcDebit)
        RecalcDebitTotal();
    else
        RecalcLendTotal();
    TotalsChanged();
}
