/*
 * Checks the table behind a voucher, whose rows and columns count from 1 and whose cells are kept
 * as texts. Typed setters such as SetDebit round a number and store its text, getters parse that
 * text again, and SetCells writes the text directly. The debit and credit totals have to follow
 * whichever way a cell or row changes. A bad position or amount raises ERangeError, which
 * RangeErrorOf turns into its message for comparison.
 */
#include <gtest/gtest.h>

#include "vouchers/core/VoucherLines.h"

namespace {
// The lines of a small voucher: debits 100 and 200, one credit of 300.
void FillThree(TVoucherLines& lines)
{
    // The rows must exist before they are filled, since setters throw for a row beyond the count.
    lines.SetRowCount(3);
    const char* codes[] = {"1001", "1002", "6001"};
    for (int r = 1; r <= 3; ++r) {
        lines.SetSubjectCode(r, QString::fromLatin1(codes[r - 1]));
        lines.SetAbstract(r, QStringLiteral("摘要%1").arg(r));
    }
    lines.SetDebit(1, 100);
    lines.SetDebit(2, 200);
    lines.SetLend(3, 300);
}

// Runs the action and returns the text of the ERangeError it throws. If nothing is thrown, the "no
// error" text makes the comparison fail with a readable message; other exceptions pass through.
QString RangeErrorOf(const std::function<void()>& act)
{
    try {
        act();
    } catch (const ERangeError& e) {
        return e.Text();
    }
    return QStringLiteral("no error");
}
}  // namespace

TEST(VoucherLines, NewLinesHoldOneEmptyLine)
{
    TVoucherLines lines;
    EXPECT_EQ(lines.RowCount(), 1);
    EXPECT_EQ(lines.GetAbstract(1), QString());
    EXPECT_EQ(lines.GetDebitTotal(), 0);
    EXPECT_TRUE(lines.GetRowFlag(1));  // never flagged counts as editable
    // A voucher keeps at least one line, so a count of 0 leaves one.
    lines.SetRowCount(0);
    EXPECT_EQ(lines.RowCount(), 1);
}

TEST(VoucherLines, NumbersAreStoredAsTheirTexts)
{
    TVoucherLines lines;
    lines.SetDebit(1, 12.345);
    EXPECT_EQ(lines.GetCells(vcDebit, 1), QStringLiteral("12.35"));
    lines.SetDebit(1, 3);
    EXPECT_EQ(lines.GetCells(vcDebit, 1), QStringLiteral("3"));
    lines.SetCells(vcDebit, 1, QStringLiteral("1 234.5"));
    // Spaces inside a typed amount are skipped on reading, for the single cell and for the total
    // alike.
    EXPECT_DOUBLE_EQ(lines.GetDebit(1), 1234.5);
    EXPECT_DOUBLE_EQ(lines.GetDebitTotal(), 1234.5);
    // Each kind of number has its own precision: rates five decimals, prices four, so 2.00004
    // becomes 2, and quantities fifteen significant digits.
    lines.SetOutRate(1, 6.123456);
    EXPECT_EQ(lines.GetCells(vcOutRate, 1), QStringLiteral("6.12346"));
    lines.SetPrice(1, 2.00004);
    EXPECT_EQ(lines.GetCells(vcPrice, 1), QStringLiteral("2"));
    lines.SetQty(1, 1.0 / 3);
    EXPECT_EQ(lines.GetCells(vcQty, 1), QStringLiteral("0.333333333333333"));
    lines.SetCells(vcQty, 1, QStringLiteral("件"));
    EXPECT_EQ(lines.GetQty(1), 0);  // a cell that holds no number reads as 0
}

TEST(VoucherLines, RangeErrorsNameTheRowAndColumn)
{
    TVoucherLines lines;
    lines.SetRowCount(2);
    EXPECT_EQ(RangeErrorOf([&] { lines.SetAbstract(0, QStringLiteral("x")); }),
              QStringLiteral("行数=0 不在有效范围。"));
    EXPECT_EQ(RangeErrorOf([&] { lines.SetDebit(3, 1); }), QStringLiteral("行数=3 不在有效范围。"));
    EXPECT_EQ(RangeErrorOf([&] { lines.SetCells(22, 1, QString()); }),
              QStringLiteral("列数=22,行数=1 不在有效范围。"));
    // GetCells and GetRowFlag throw for a bad position, unlike the named getters at the end of
    // this test.
    EXPECT_EQ(RangeErrorOf([&] { lines.GetCells(0, 2); }), QStringLiteral("列数=0,行数=2 不在有效范围。"));
    EXPECT_EQ(RangeErrorOf([&] { lines.GetRowFlag(5); }), QStringLiteral("行数=5 不在有效范围。"));
    // Inserting goes before an existing row, so with two rows position 3 is refused and cannot be
    // used to append.
    EXPECT_EQ(RangeErrorOf([&] { lines.InsertRow(3); }), QStringLiteral("行数=3 不在有效范围。"));
    // Getters of lines outside the voucher give nothing.
    EXPECT_EQ(lines.GetAbstract(0), QString());
    EXPECT_EQ(lines.GetDebit(9), 0);
}

TEST(VoucherLines, AmountsBeyondThirteenIntegerDigitsAreRefusedAndTheStoredOneKept)
{
    TVoucherLines lines;
    lines.SetDebit(1, 9999999999999.99);
    EXPECT_EQ(lines.GetCells(vcDebit, 1), QStringLiteral("9999999999999.99"));
    // The limit itself is already too large, and negative amounts are measured by their size. NaN
    // needs its own case because comparing it with a limit is false either way.
    for (double bad : {1e13, -12345678901234.5, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(lines.SetDebit(1, bad), ERangeError);
        EXPECT_THROW(lines.SetOutAmount(1, bad), ERangeError);
    }
    EXPECT_THROW(lines.SetCells(vcLend, 1, QStringLiteral("12345678901234")), ERangeError);
    // A refused amount must be rejected before the cell is touched, so the old text and the total
    // stay.
    EXPECT_EQ(lines.GetCells(vcDebit, 1), QStringLiteral("9999999999999.99"));
    EXPECT_EQ(lines.GetCells(vcLend, 1), QString());
    EXPECT_DOUBLE_EQ(lines.GetDebitTotal(), 9999999999999.99);

    TVoucherLines cells(1e10);  // a limit of the owner's own
    EXPECT_THROW(cells.SetLend(1, 1e10), ERangeError);
    cells.SetLend(1, 9999999999.99);
}

TEST(VoucherLines, TotalsFollowEveryChange)
{
    TVoucherLines lines;
    FillThree(lines);
    EXPECT_DOUBLE_EQ(lines.GetDebitTotal(), 300);
    EXPECT_DOUBLE_EQ(lines.GetLendTotal(), 300);
    lines.SetCells(vcLend, 3, QStringLiteral("250"));
    EXPECT_DOUBLE_EQ(lines.GetLendTotal(), 250);
    // Removes the debit of 100, leaving 200 in row 1 and the credit of 250 in row 2, which the
    // shrink to one row then drops.
    lines.DeleteRow(1);
    EXPECT_DOUBLE_EQ(lines.GetDebitTotal(), 200);
    lines.SetRowCount(1);  // the dropped credit line leaves the total
    EXPECT_DOUBLE_EQ(lines.GetLendTotal(), 0);

    // Without automatic totals the stored figures stay until read or recomputed.
    lines.SetAutoCalcTotal(false);
    lines.SetDebit(1, 50);
    EXPECT_DOUBLE_EQ(lines.GetDebitTotal(), 50);  // read: recomputed first
    lines.SetRowCount(2);
    lines.SetLend(2, 50);
    // The credit was entered while automatic totals were off, so switching them on has to lead to
    // a total that includes it.
    lines.SetAutoCalcTotal(true);
    EXPECT_DOUBLE_EQ(lines.GetLendTotal(), 50);
}

TEST(VoucherLines, InsertDeleteAndResizeMoveWholeLines)
{
    TVoucherLines lines;
    FillThree(lines);
    lines.SetRowFlag(3, false);
    // Rows 2 and 3 move to 3 and 4 with their flags, and the new row 2 starts empty.
    lines.InsertRow(2);
    ASSERT_EQ(lines.RowCount(), 4);
    EXPECT_EQ(lines.GetSubjectCode(1), QStringLiteral("1001"));
    EXPECT_EQ(lines.GetSubjectCode(2), QString());
    EXPECT_EQ(lines.GetDebit(2), 0);
    EXPECT_EQ(lines.GetSubjectCode(3), QStringLiteral("1002"));
    EXPECT_EQ(lines.GetSubjectCode(4), QStringLiteral("6001"));
    EXPECT_FALSE(lines.GetRowFlag(4));
    EXPECT_DOUBLE_EQ(lines.GetDebitTotal(), 300);

    // Takes out 1002 with its 200, so the total falls from 300 to 100.
    lines.DeleteRow(3);
    EXPECT_EQ(lines.RowCount(), 3);
    EXPECT_EQ(lines.GetSubjectCode(3), QStringLiteral("6001"));
    EXPECT_DOUBLE_EQ(lines.GetDebitTotal(), 100);

    lines.SetRowCount(1);
    lines.DeleteRow(1);  // the only line stays, with its data
    EXPECT_EQ(lines.RowCount(), 1);
    EXPECT_EQ(lines.GetAbstract(1), QStringLiteral("摘要1"));
    // Row 3 held 摘要3 before the shrink; growing again must give empty rows, not the old contents.
    lines.SetRowCount(3);
    EXPECT_EQ(lines.GetAbstract(3), QString());
}

TEST(VoucherLines, RowFlagsAndCurrency)
{
    TVoucherLines lines;
    lines.SetRowFlag(1, false);
    EXPECT_EQ(lines.GetCells(vcRowFlag, 1), QStringLiteral("0"));
    EXPECT_FALSE(lines.GetRowFlag(1));
    // An empty flag counts as editable; the stored "0" is what locks the row.
    lines.SetCells(vcRowFlag, 1, QString());
    EXPECT_TRUE(lines.GetRowFlag(1));
    EXPECT_FALSE(lines.HasOutKind(1));
    lines.SetOutKind(1, QStringLiteral("USD"));
    EXPECT_TRUE(lines.HasOutKind(1));
    // Row 2 does not exist here, and the question is answered with false instead of an exception.
    EXPECT_FALSE(lines.HasOutKind(2));
}
