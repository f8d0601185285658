/*
 * Checks a ledger that spreads each voucher over several account columns beside its total debit,
 * credit and balance. The main test works out all figures again in whole fen while it walks the
 * rows, so it relies on their order: opening, then for each month its vouchers, month total and
 * accumulated row, and a blank row at the end. Column figures are signed by the side of the book:
 * in a debit book a debit counts as plus, in a credit book as minus. Smaller tests fix the labels,
 * sides and column headers.
 */
#include "books/core/MultiColumnBookRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

qint64 Fen(const QString& cell)
{
    return std::llround(cell.toDouble() * 100);
}

TMultiColumnVoucher Voucher(int number, const char* date, std::vector<double> debit, std::vector<double> credit)
{
    return {QString::fromLatin1(date), QStringLiteral("记-%1").arg(number, 4, 10, QLatin1Char('0')),
            QString::number(number), QStringLiteral("摘要"), std::move(debit), std::move(credit)};
}

// Month, label, direction and balance of every row, for one comparison.
QStringList Outline(const std::vector<TMultiColumnRow>& rows)
{
    QStringList lines;
    for (const TMultiColumnRow& row : rows)
        lines << QStringList{row.Cells[0], row.Cells[2], row.Cells[6], row.Cells[7]}.join('/');
    return lines;
}

}  // namespace

// On random books, debit and credit: each voucher row's debit and credit are the sums of its
// columns' debits and credits, the month rows the sums of the month, the accumulated rows the
// sums since the first period (a column's from its opening, or, in the book of an item, the
// book's and each column's from the year's movement before the first period), the balance runs
// from the opening.
TEST(MultiColumnBookRows, FiguresEqualARecomputationFromTheVouchers)
{
    std::mt19937 random(142);
    for (const char* direction : {"d", "l"})
    for (const bool fromYear : {false, true}) {
        SCOPED_TRACE(direction);
        SCOPED_TRACE(fromYear ? "accumulated from the year" : "accumulated from the opening");
        TMultiColumnBookInput input;
        input.Direction = QString::fromLatin1(direction);
        input.Opening = 1234.56;
        input.CurrentPeriod = 6;
        // The fourth column belongs to a credit account and the others to debit accounts, so each
        // book meets columns of its own side and of the other. Their openings add up to 1000 and
        // not to the book's 1234.56, which shows that the two are handled apart.
        for (int k = 0; k < 4; ++k)
            input.Columns.push_back({QString::number(k), QString::number(k), QStringLiteral("栏%1").arg(k),
                                     k == 3 ? QStringLiteral("l") : QStringLiteral("d"), 100.0 * (k + 1),
                                     fromYear ? 10.0 * (k + 1) : 0, fromYear ? 0.25 * k : 0});
        if (fromYear) {
            input.AccumulatedDebit = 500;
            input.AccumulatedCredit = 200.25;
            input.OpeningInAccumulated = false;
        }
        // A month gets 0 to 4 vouchers, so some may have none, and months after the current period
        // 6 are covered too. Days fall within a month, as n counts down; the rows are still
        // expected in the order of the input.
        for (int month = 1; month <= 9; ++month)
            for (int n = int(random() % 5); n > 0; --n) {
                std::vector<double> debit, credit;
                for (int k = 0; k < 4; ++k) {
                    // About half of the debits and a third of the credits are filled, so a column
                    // may have both, one or neither.
                    debit.push_back(random() % 2 ? double(random() % 100000) / 100 : 0);
                    credit.push_back(random() % 3 ? 0 : double(random() % 100000) / 100);
                }
                const QByteArray date = QStringLiteral("2026-%1-%2").arg(month, 2, 10, QLatin1Char('0'))
                                            .arg(n + 10).toLatin1();
                input.Vouchers.push_back(Voucher(int(input.Vouchers.size()) + 1, date.constData(), debit, credit));
            }
        const bool debitBook = input.Direction == "d";
        const std::vector<TMultiColumnRow> rows = BuildMultiColumnBookRows(input);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().Kind, TMultiColumnRowKind::Blank);

        // The running sums are in fen: the opening 1234.56 is 123456, and the year's 500 and
        // 200.25 below are 50000 and 20025.
        qint64 balance = 123456, monthDebit = 0, monthCredit = 0;
        qint64 allDebit = fromYear ? 50000 : 0, allCredit = fromYear ? 20025 : 0;
        std::vector<qint64> monthColumns(4, 0), accumulatedColumns(4, 0);
        // Each column starts from its movement in the year, debit less credit, turned round for a
        // credit book. For k = 2 that is 30 - 0.50 = 29.50, or 2950 fen. The side of the column's
        // own account plays no part here, unlike in the opening row.
        for (int k = 0; fromYear && k < 4; ++k)
            accumulatedColumns[k] = (debitBook ? 1 : -1) * (1000 * (k + 1) - 25 * k);
        size_t voucher = 0;
        for (const TMultiColumnRow& row : rows) {
            const auto column = [&row](int k) { return Fen(row.Cells[kMultiColumnFixedColumns + k]); };
            switch (row.Kind) {
            case TMultiColumnRowKind::Opening:
                EXPECT_EQ(Fen(row.Cells[7]), 123456);
                for (int k = 0; k < 4; ++k) {
                    // A column's opening is given on the side of its own account and shown on that
                    // of the book. In a debit book the credit column k = 3 with 400 reads -400; in
                    // a credit book it reads 400 and the other three turn negative.
                    const bool sameSide = (k != 3) == debitBook;
                    EXPECT_EQ(column(k), (sameSide ? 1 : -1) * 10000 * (k + 1));
                    // Only in this mode does the opening enter the accumulated columns; otherwise
                    // they have already been set from the year's movement, and adding it would
                    // count too much.
                    if (!fromYear)
                        accumulatedColumns[k] += column(k);
                }
                break;
            case TMultiColumnRowKind::Voucher: {
                // The counter ties each voucher row to the next voucher of the input, so a
                // missing, repeated or reordered row fails on its figures or its bill number.
                const TMultiColumnVoucher& v = input.Vouchers[voucher++];
                qint64 debit = 0, credit = 0;
                for (int k = 0; k < 4; ++k) {
                    const qint64 d = std::llround(v.Debit[k] * 100), c = std::llround(v.Credit[k] * 100);
                    EXPECT_EQ(column(k), debitBook ? d - c : c - d);
                    debit += d;
                    credit += c;
                    monthColumns[k] += column(k);
                }
                EXPECT_EQ(Fen(row.Cells[4]), debit);
                EXPECT_EQ(Fen(row.Cells[5]), credit);
                EXPECT_EQ(row.BillID, v.BillID);
                monthDebit += debit;
                monthCredit += credit;
                balance += debitBook ? debit - credit : credit - debit;
                break;
            }
            case TMultiColumnRowKind::MonthTotal:
                EXPECT_EQ(Fen(row.Cells[4]), monthDebit);
                EXPECT_EQ(Fen(row.Cells[5]), monthCredit);
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(column(k), monthColumns[k]);
                break;
            case TMultiColumnRowKind::Accumulated:
                // The accumulated row follows the month total, so the month's sums may be added
                // and cleared only here. Clearing them at the month total would leave this row
                // without the month.
                allDebit += monthDebit;
                allCredit += monthCredit;
                EXPECT_EQ(Fen(row.Cells[4]), allDebit);
                EXPECT_EQ(Fen(row.Cells[5]), allCredit);
                for (int k = 0; k < 4; ++k) {
                    accumulatedColumns[k] += monthColumns[k];
                    EXPECT_EQ(column(k), accumulatedColumns[k]);
                    monthColumns[k] = 0;
                }
                monthDebit = monthCredit = 0;
                break;
            case TMultiColumnRowKind::Blank:
                break;
            }
            if (row.Kind != TMultiColumnRowKind::Opening && row.Kind != TMultiColumnRowKind::Blank) {
                EXPECT_EQ(Fen(row.Cells[7]), std::llabs(balance));
                // The balance is kept positive on the book's own side, so its sign has to be read
                // together with the direction. In a credit book -5 gives false == false, hence 借;
                // in a debit book the same -5 gives 贷.
                const QString side = balance == 0 ? "平" : ((balance > 0) == debitBook ? "借" : "贷");
                EXPECT_EQ(row.Cells[6], side);
            }
        }
        // Catches vouchers dropped at the end of the book, which the walk over the rows would not
        // notice.
        EXPECT_EQ(voucher, input.Vouchers.size());
    }
}

TEST(MultiColumnBookRows, MonthsLabelsAndBalanceSides)
{
    TMultiColumnBookInput input;
    input.Direction = "d";
    input.Opening = -50;
    input.CurrentPeriod = 4;
    input.Columns.push_back({"1", "1", "甲", "d", -50});
    // The balance goes -50 + 20 = -30, then 0, then -10.5. The opening row keeps its sign and the
    // book's side, 借/-50, whereas later rows show a positive amount with the side it is on. May
    // comes after the current period 4, so its totals read 当前.
    input.Vouchers = {Voucher(1, "2026-03-02", {20}, {0}), Voucher(2, "2026-03-09", {30}, {0}),
                      Voucher(3, "2026-05-01", {0}, {10.5})};
    EXPECT_EQ(Outline(BuildMultiColumnBookRows(input)),
              QStringList({"03/期初余额/借/-50", "03/记-0001/贷/30", "03/记-0002/平/0", "03/本月合计/平/0",
                           "03/本月累计/平/0", "05/记-0003/贷/10.5", "05/当前合计/贷/10.5",
                           "05/当前累计/贷/10.5", "///"}));

    // A book without vouchers gives no rows, not even the opening.
    input.Vouchers.clear();
    EXPECT_TRUE(BuildMultiColumnBookRows(input).empty());
}

TEST(MultiColumnBookRows, ColumnHeadersShowTheBookSide)
{
    // The number is the column's place: the first is joined with a semicolon, later ones with a
    // bar. The side in front is that of the book.
    EXPECT_EQ(MultiColumnHeader("d", "办公费", 1), "借方;办公费");
    EXPECT_EQ(MultiColumnHeader("d", "办公费", 2), "借方|办公费");
    EXPECT_EQ(MultiColumnHeader("l", "主营业务收入", 3), "贷方|主营业务收入");
}
