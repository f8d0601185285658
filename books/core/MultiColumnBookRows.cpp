/*
 * Lays out a multi-column book in one pass over vouchers sorted by date, carrying a running
 * balance and two sets of sums, one for the month and one accumulated. Each voucher moves the
 * balance and the month's sums. A change of month writes the two closing rows, folds the month
 * into the accumulated sums and starts the next month from zero. The opening row must come before
 * the first month end, because it may add the columns' openings to the accumulated amounts.
 */
#include "books/core/MultiColumnBookRows.h"

#include "shell/core/Conversions.h"

#include <cmath>

namespace {

// Rounds to the nearest fen instead of cutting off: 0.29 * 100 is slightly below 29 in binary and
// would otherwise become 28.
qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

QString Money(qint64 fen)
{
    return RoundByKind(3, double(fen) / 100.0);
}

// Sums of a month or of the range so far: the row's debit and credit, and each column's amount.
struct TColumnSums {
    qint64 Debit = 0, Credit = 0;
    std::vector<qint64> Columns;

    explicit TColumnSums(size_t count) : Columns(count, 0) {}
};

class TBookBuilder {
public:
    explicit TBookBuilder(const TMultiColumnBookInput& input)
        : Input(input), DebitBook(IsDebitDirection(input.Direction)), Month(input.Columns.size()),
          Accumulated(input.Columns.size()), Balance(Fen(input.Opening))
    {
        Accumulated.Debit = Fen(input.AccumulatedDebit);
        Accumulated.Credit = Fen(input.AccumulatedCredit);
        for (size_t k = 0; k < input.Columns.size(); ++k) {
            // The column's net is turned to the book's side: a debit of 300 and a credit of 100
            // start it at 200 in a debit book and at -200 in a credit book.
            const qint64 net = Fen(input.Columns[k].AccumulatedDebit) - Fen(input.Columns[k].AccumulatedCredit);
            Accumulated.Columns[k] = DebitBook ? net : -net;
        }
    }

    std::vector<TMultiColumnRow> Build()
    {
        // Also guards front() below, which needs at least one voucher.
        if (Input.Vouchers.empty())
            return {};
        QString month = Input.Vouchers.front().Date.mid(5, 2);
        AddOpening(month);
        for (const TMultiColumnVoucher& voucher : Input.Vouchers) {
            const QString voucherMonth = voucher.Date.mid(5, 2);
            // A month is closed as soon as the month text changes, so this relies on the vouchers'
            // order. Months without vouchers get no rows.
            if (voucherMonth != month) {
                AddMonthEnd(month);
                month = voucherMonth;
            }
            AddVoucher(voucher);
        }
        // The loop closes a month only when another follows, so the last one is closed here.
        AddMonthEnd(month);
        TMultiColumnRow blank = NewRow(TMultiColumnRowKind::Blank);
        Rows.push_back(blank);
        return std::move(Rows);
    }

private:
    // Every cell is created empty so that it can be set by index; with 3 column accounts the row
    // has 11 cells, 0 to 10.
    TMultiColumnRow NewRow(TMultiColumnRowKind kind) const
    {
        TMultiColumnRow row;
        row.Kind = kind;
        for (int c = 0; c < kMultiColumnFixedColumns + int(Input.Columns.size()); ++c)
            row.Cells << QString();
        return row;
    }

    void SetBalance(TMultiColumnRow& row) const
    {
        // A positive balance lies on the book's own side and a negative one on the other: -50 in a
        // credit book shows as debit 50. The direction cell carries the sign, so the amount is
        // written without it.
        row.Cells[6] = Balance == 0 ? QStringLiteral("平")
                                    : DirectionText((Balance > 0) == DebitBook ? QStringLiteral("d") : QStringLiteral("l"));
        row.Cells[7] = Money(std::llabs(Balance));
    }

    // The opening row keeps its balance signed, beside the book's own side.
    void AddOpening(const QString& month)
    {
        TMultiColumnRow row = NewRow(TMultiColumnRowKind::Opening);
        row.Cells[0] = month;
        row.Cells[2] = QStringLiteral("期初余额");
        row.Cells[6] = DirectionText(Input.Direction);
        row.Cells[7] = Money(Balance);
        for (size_t k = 0; k < Input.Columns.size(); ++k) {
            const TMultiColumnAccount& column = Input.Columns[k];
            // A column whose side differs from the book's is negated: an opening of 50 on a credit
            // column shows as -50 in a debit book.
            const qint64 opening = IsDebitDirection(column.Direction) == DebitBook ? Fen(column.Opening)
                                                                                    : -Fen(column.Opening);
            // Done once per build; repeating it would count the openings twice in every
            // accumulated row.
            if (Input.OpeningInAccumulated)
                Accumulated.Columns[k] += opening;
            row.Cells[kMultiColumnFixedColumns + int(k)] = Money(opening);
        }
        Rows.push_back(row);
    }

    void AddVoucher(const TMultiColumnVoucher& voucher)
    {
        TMultiColumnRow row = NewRow(TMultiColumnRowKind::Voucher);
        row.BillID = voucher.BillID;
        row.Cells[0] = voucher.Date.mid(5, 2);
        row.Cells[1] = voucher.Date.mid(8, 2);
        row.Cells[2] = voucher.Number;
        row.Cells[3] = voucher.Comment;
        qint64 debit = 0, credit = 0;
        for (size_t k = 0; k < Input.Columns.size(); ++k) {
            // A voucher may hold fewer amounts than there are columns; those not given count as
            // zero.
            const qint64 d = k < voucher.Debit.size() ? Fen(voucher.Debit[k]) : 0;
            const qint64 c = k < voucher.Credit.size() ? Fen(voucher.Credit[k]) : 0;
            const qint64 amount = DebitBook ? d - c : c - d;
            Month.Columns[k] += amount;
            row.Cells[kMultiColumnFixedColumns + int(k)] = Money(amount);
            debit += d;
            credit += c;
        }
        Month.Debit += debit;
        Month.Credit += credit;
        // The balance follows the sums over all columns, in the same sense as each column's
        // amount.
        Balance += DebitBook ? debit - credit : credit - debit;
        row.Cells[4] = Money(debit);
        row.Cells[5] = Money(credit);
        SetBalance(row);
        Rows.push_back(row);
    }

    // The month's total and the accumulated row; a column's accumulated amount and the row's
    // debit and credit run on from what the builder started them at.
    void AddMonthEnd(const QString& month)
    {
        // The month text is compared as a number: "03" is past when the current period is 5, and
        // "05" is still running.
        const bool past = month.toInt() < Input.CurrentPeriod;
        TMultiColumnRow total = NewRow(TMultiColumnRowKind::MonthTotal);
        total.Cells[0] = month;
        total.Cells[2] = past ? QStringLiteral("本月合计") : QStringLiteral("当前合计");
        total.Cells[4] = Money(Month.Debit);
        total.Cells[5] = Money(Month.Credit);
        // The month is added before the accumulated row is filled, so that row includes the month
        // it closes.
        Accumulated.Debit += Month.Debit;
        Accumulated.Credit += Month.Credit;
        TMultiColumnRow accumulated = NewRow(TMultiColumnRowKind::Accumulated);
        accumulated.Cells[0] = month;
        accumulated.Cells[2] = past ? QStringLiteral("本月累计") : QStringLiteral("当前累计");
        accumulated.Cells[4] = Money(Accumulated.Debit);
        accumulated.Cells[5] = Money(Accumulated.Credit);
        for (size_t k = 0; k < Input.Columns.size(); ++k) {
            Accumulated.Columns[k] += Month.Columns[k];
            total.Cells[kMultiColumnFixedColumns + int(k)] = Money(Month.Columns[k]);
            accumulated.Cells[kMultiColumnFixedColumns + int(k)] = Money(Accumulated.Columns[k]);
        }
        // Both rows repeat the balance after the month's last voucher.
        SetBalance(total);
        SetBalance(accumulated);
        Rows.push_back(total);
        Rows.push_back(accumulated);
        // Only the month's sums restart; the accumulated ones and the balance run on.
        Month = TColumnSums(Input.Columns.size());
    }

    const TMultiColumnBookInput& Input;
    const bool DebitBook;
    TColumnSums Month, Accumulated;
    qint64 Balance;
    std::vector<TMultiColumnRow> Rows;
};

}  // namespace

std::vector<TMultiColumnRow> BuildMultiColumnBookRows(const TMultiColumnBookInput& input)
{
    return TBookBuilder(input).Build();
}

QString MultiColumnHeader(const QString& bookDirection, const QString& name, int columnCount)
{
    return DirectionText(bookDirection) + (columnCount == 1 ? QStringLiteral("方;") : QStringLiteral("方|")) + name;
}
