// The wage sheet's model: its layout, the commit of a typed cell and the totals, the amounts a
// save sends, the formula run, the income tax against the quick-deduction form of the law, and
// the department summary.
#include "payroll/core/LaborageCaleSalaryPublic.h"
#include "payroll/core/WageSheet.h"
#include "shell/core/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// The monthly table since 2019 in the stored form, and its quick deductions.
const std::vector<TTaxBracket> kLawBrackets = {
    {0, 3000, 0.03, 0},          {3000, 12000, 0.10, 90},     {12000, 25000, 0.20, 990}, {25000, 35000, 0.25, 3590},
    {35000, 55000, 0.30, 6090}, {55000, 80000, 0.35, 12090}, {80000, 0, 0.45, 20840},
};

// The law's own form: x x rate - quick deduction, in whole fen.
qint64 OracleTaxFen(double x)
{
    // UpTo is the inclusive upper bound of the row, and QuickDeduction is taken off the tax on the
    // whole of x. The stored table works the other way round: it taxes the part above Min and adds
    // its last field. For x = 4000 both give 190: 4000 x 0.10 - 210 here, 1000 x 0.10 + 90 there.
    struct TRow {
        double UpTo, Rate, QuickDeduction;
    };
    static const TRow kRows[] = {{3000, 0.03, 0},         {12000, 0.10, 210},     {25000, 0.20, 1410},
                                 {35000, 0.25, 2660},     {55000, 0.30, 4410},    {80000, 0.35, 7160},
                                 {INFINITY, 0.45, 15160}};
    if (x <= 0)
        return 0;
    // The rows must stay in rising order, as the first bound not below x decides. On an edge the
    // neighbouring rows agree: 3000 gives 90 by the first row and 300 - 210 = 90 by the second.
    for (const TRow& row : kRows)
        if (x <= row.UpTo)
            return std::llround((x * row.Rate - row.QuickDeduction) * 100);
    return 0;
}

// Turns a cell's text into whole fen so that amounts compare as integers: "12.35" becomes 1235.
// Text that is no number counts as 0.
qint64 Fen(const QString& text)
{
    return std::llround(text.toDouble() * 100);
}

// Incomes 岗位津贴 (1, taxable), 奖金 (2), 加班费 (3, taxable); deductions 个人所得税 (0, marked taxable
// to show it never counts) and 养老保险 (5, taxable).
TWageSheet SmallSheet()
{
    // Incomes come first, then deductions, each as id, caption and taxable flag. The item with id
    // 0 is the one the sheet treats as the income tax.
    TWageSheet sheet({{"1", "岗位津贴", "1"}, {"2", "奖金", "0"}, {"3", "加班费", "1"}},
                     {{"0", "个人所得税", "1"}, {"5", "养老保险", "1"}});
    sheet.SetDepartments({{"00001", "办公室"}, {"00002", "销售部"}});
    sheet.AddEmployee({101, "张三", "E1", "00000", "0", "00101", "00001"}, 8000);
    // Department 00009 is not in the list above, which is what puts this employee under 其他 in the
    // tests.
    sheet.AddEmployee({102, "李四", "E2", "00000", "0", "00102", "00009"}, 3000.5);
    return sheet;
}

TEST(WageSheet, ColumnsFollowTheItems)
{
    TWageSheet sheet = SmallSheet();
    // Ten fixed columns plus the five items; the sheet without items below has just those ten.
    EXPECT_EQ(sheet.ColumnCount(), 15);
    EXPECT_EQ(sheet.PoolColumnCount(), 24);
    QStringList captions;
    for (int c = 0; c < sheet.ColumnCount(); ++c)
        captions << sheet.Caption(c);
    EXPECT_EQ(captions, QStringList({"序号", "部门", "用户编码", "姓名", "基本工资", "计件工资", "岗位津贴", "奖金", "加班费",
                                     "应发合计", "个人所得税", "养老保险", "应扣合计", "实发合计", "含税合计"}));
    EXPECT_EQ(sheet.Caption(sheet.TaxColumn()), "个人所得税");
    EXPECT_EQ(sheet.PoolCaption(0), "Emp_ID");
    // In this part of the pool the captions are item ids: the three incomes start at 13, so the
    // first deduction is at 16.
    EXPECT_EQ(sheet.PoolCaption(13), "1");
    EXPECT_EQ(sheet.PoolCaption(16), "0");
    // Items lie in two ranges, 6 to 8 for incomes and 10 to 11 for deductions. The columns refused
    // below are the piece-rate wage, the gross total between the ranges and the deduction total
    // after them.
    EXPECT_TRUE(sheet.IsItemColumn(6) && sheet.IsItemColumn(11));
    EXPECT_FALSE(sheet.IsItemColumn(5) || sheet.IsItemColumn(9) || sheet.IsItemColumn(12));

    TWageSheet empty({}, {});
    EXPECT_EQ(empty.ColumnCount(), 10);
    EXPECT_EQ(empty.Caption(9), "含税合计");
    EXPECT_FALSE(empty.HasDeductionItem());
}

TEST(WageSheet, CommittedCellsAreRoundedIntoThePoolAndTotalled)
{
    TWageSheet sheet = SmallSheet();
    // Blanks around the id are ignored, so this reaches item 1.
    EXPECT_TRUE(sheet.PlaceWageAmount(1, " 1 ", 500));
    EXPECT_FALSE(sheet.PlaceWageAmount(1, "77", 9)) << "an id of no enabled item is ignored";
    sheet.SetPieceWage(1, 120.25);
    sheet.BuildRows();
    EXPECT_EQ(sheet.Cell(1, 1), "办公室");
    EXPECT_EQ(sheet.Cell(1, 2), "其他") << "a department that is no leaf of the list";
    // 8000 + 500 + 120.25, so the piece-rate wage counts towards the gross.
    EXPECT_EQ(sheet.Cell(sheet.GrossColumn(), 1), "8620.25");

    sheet.SetCell(7, 1, "12.346");
    // The commit does three things that SetCell leaves undone: it rounds the text, copies it to
    // the pool and computes the row's totals again.
    EXPECT_TRUE(sheet.CommitCell(7, 1));
    EXPECT_EQ(sheet.Cell(7, 1), "12.35");
    // The pool has its amounts two columns to the left of the sheet, so column 7 is pool column 5.
    EXPECT_EQ(sheet.Pool(5, 1), "12.35");
    sheet.SetCell(sheet.TaxColumn(), 1, "100");
    sheet.CommitCell(sheet.TaxColumn(), 1);
    sheet.SetCell(11, 1, "abc");
    sheet.CommitCell(11, 1);
    EXPECT_EQ(sheet.Cell(11, 1), "0") << "text that is no number becomes 0";
    // 8620.25 plus the committed 12.35; the rounded amount is what counts, not the 12.346 that was
    // typed.
    EXPECT_EQ(sheet.Cell(sheet.GrossColumn(), 1), "8632.6");
    EXPECT_EQ(sheet.Cell(sheet.DeductionTotalColumn(), 1), "100");
    EXPECT_EQ(sheet.Cell(sheet.NetColumn(), 1), "8532.6");
    // The net with the tax put back: 8532.6 + 100.
    EXPECT_EQ(sheet.Cell(sheet.TaxedNetColumn(), 1), "8632.6");
    EXPECT_FALSE(sheet.CommitCell(4, 1)) << "the base wage is not typed here";
    // The sum over both employees, 8000 + 3000.5.
    EXPECT_EQ(sheet.ColumnTotal(4), "11000.5");
}

// What a cell showed and reckoned with when it held the text of its amount: the amount's text
// with the amount decimals, and the number read back from that text.
QString ShownText(double amount)
{
    return RoundByKind(3, amount);
}

double ReadBack(double amount)
{
    // Goes through the text on purpose: the expected number is what a reader of the cell would
    // get, not the amount rounded in binary.
    return StrToFloatSafe(3, RoundByKind(3, amount));
}

// Half cases, binary values just off a fen, negative zero, the bounds of whole-fen reckoning,
// amounts too large for it, what is no number, and a sweep of seeded amounts of every size.
std::vector<double> AwkwardAmounts()
{
    // 1.005 and 2.675 have no exact double and lie slightly below the half, so plain binary
    // rounding can go the wrong way. 4503599627370495.5 is the largest double that still has a
    // fraction.
    std::vector<double> amounts = {0,       -0.0,          1.005,        2.675,       1.115,        0.125,       -0.125,
                                   12.345,  -12.345,       0.004,        -0.004,      0.005,        -0.005,      0.0049999,
                                   0.01,    -0.01,         0.1 + 0.2,    1234.5678,   99.99999,     -99.99999,   8000.00005,
                                   1e-300,  -1e-300,       999999999.99, 999999999.995, 1e9,        -1e9,        1e9 + 0.005,
                                   123456789012.345, 4503599627370495.5, 1e15, 1e20, -1e20,       1.7976931348623157e308,
                                   std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed repeats the same amounts on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(47);
    std::uniform_int_distribution<qint64> fen(-100000000, 100000000);
    std::uniform_real_distribution<double> offset(-2e-6, 2e-6), wide(-1e10, 1e10), exponent(-8, 16);
    for (int i = 0; i < 4000; ++i) {
        // Five kinds per round: whole fen up to a million, the same kind moved off by at most
        // 0.000002, amounts with a third decimal, which include exact halves such as 12.345,
        // arbitrary ones up to ten thousand million, and powers from 1e-8 to 1e16 with alternating
        // sign.
        amounts.push_back(double(fen(random)) / 100);
        amounts.push_back(double(fen(random)) / 100 + offset(random));
        amounts.push_back(double(fen(random)) / 1000);
        amounts.push_back(wide(random));
        amounts.push_back(std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1));
    }
    return amounts;
}

TEST(WageSheet, AmountsShowReckonAndSaveAsTheTextOfTheirTwoDecimals)
{
    const std::vector<double> amounts = AwkwardAmounts();
    TWageSheet sheet({{"1", "岗位津贴", "1"}}, {{"0", "个人所得税", "0"}});
    for (double amount : amounts) {
        const int row = sheet.AddEmployee({sheet.RowCount() + 1000, "x", "", "", "0", "", ""}, amount);
        // The negated amount puts the opposite sign through the same path, and since it cancels
        // the base wage, the gross comes down to the piece-rate wage.
        sheet.PlaceWageAmount(row, "1", -amount);
        sheet.SetPieceWage(row, amount / 3);
    }
    sheet.BuildRows();
    const std::vector<TWageAmount> saved = sheet.SaveAmounts();
    for (int row = 1; row <= sheet.RowCount(); ++row) {
        // Sheet rows count from 1, the vector from 0.
        const double amount = amounts[size_t(row - 1)];
        // Seventeen digits identify a double exactly, so the failing amount can be copied from the
        // output.
        SCOPED_TRACE(QString::number(amount, 'g', 17).toStdString());
        EXPECT_EQ(sheet.Pool(2, row), ShownText(amount));
        EXPECT_EQ(sheet.Cell(TWageSheet::BaseWageColumn, row), ShownText(amount));
        EXPECT_EQ(sheet.Cell(TWageSheet::PieceWageColumn, row), ShownText(amount / 3));
        EXPECT_EQ(sheet.Cell(TWageSheet::FirstIncomeColumn, row), ShownText(-amount));
        const double value = sheet.Value(TWageSheet::BaseWageColumn, row);
        EXPECT_EQ(value, ReadBack(amount));
        EXPECT_FALSE(value == 0 && std::signbit(value)) << "no amount reads as negative zero";
        EXPECT_EQ(sheet.Value(TWageSheet::FirstIncomeColumn, row), ReadBack(-amount));
        // An employee takes three entries here: the income item, the tax item and the base wage.
        // Hence the step of 3, with the base wage at offset 2.
        EXPECT_EQ(saved[size_t(row - 1) * 3].Amount, ReadBack(-amount)) << "the item as saved";
        EXPECT_EQ(saved[size_t(row - 1) * 3 + 2].Amount, ReadBack(amount)) << "the base wage as saved";
        // The gross must be the sum of the rounded parts in whole fen. For an amount of 100 that
        // is 10000 + 3333 - 10000 = 3333, shown as 33.33.
        const qint64 grossFen = std::llround(ReadBack(amount) * 100) + std::llround(ReadBack(amount / 3) * 100)
                                + std::llround(ReadBack(-amount) * 100);
        EXPECT_EQ(sheet.Cell(sheet.GrossColumn(), row), RoundByKind(3, double(grossFen) / 100.0));
    }
}

TEST(WageSheet, EmptyTypedAndNegativeZeroCellsShowAndTotalAsTheirText)
{
    TWageSheet sheet = SmallSheet();
    // Too small to show, but stored all the same: the cell must read 0, unlike an item that was
    // given no amount, which stays empty.
    sheet.PlaceWageAmount(1, "1", 0.004);
    sheet.BuildRows();
    EXPECT_EQ(sheet.Cell(7, 1), "") << "an item without a stored amount is empty";
    EXPECT_EQ(sheet.Pool(5, 1), "");
    EXPECT_EQ(sheet.Pool(sheet.GrossColumn() - 2, 1), "") << "the pool keeps no totals";
    EXPECT_EQ(sheet.Pool(0, 1), "101");
    // After the amounts the pool goes on with the employee's own fields, so these are counted back
    // from its end: the code is fifth from last, the department last.
    EXPECT_EQ(sheet.Pool(sheet.PoolColumnCount() - 5, 1), "E1");
    EXPECT_EQ(sheet.Pool(sheet.PoolColumnCount() - 1, 1), "00001");
    EXPECT_EQ(sheet.Cell(6, 1), "0") << "0.004 shows as 0";
    // Entry 1 is employee 101's second income, the one whose cell is empty; a save turns that into
    // 0.
    EXPECT_EQ(sheet.SaveAmounts()[1].Amount, 0);

    // Halves go away from zero, so -0.005 becomes -0.01 while -0.004 becomes a plain 0 without a
    // sign. Text after a leading number is dropped, as in " 7.5abc".
    const struct {
        const char* Typed;
        const char* Shown;
    } typed[] = {{"", "0"}, {"-0", "0"}, {"-0.004", "0"}, {"-0.005", "-0.01"}, {" 7.5abc", "7.5"}, {"1e3", "1000"},
                 {"12.345", "12.35"}, {"-12.345", "-12.35"}, {"1.005", "1.01"}, {"abc", "0"}};
    for (const auto& t : typed) {
        SCOPED_TRACE(t.Typed);
        sheet.SetCell(7, 1, t.Typed);
        // Checked before the commit: Value already reads the raw text, not yet rounded to two
        // decimals.
        EXPECT_EQ(sheet.Value(7, 1), StrToFloatSafe(3, t.Typed)) << "a typed text reckons as what it reads";
        ASSERT_TRUE(sheet.CommitCell(7, 1));
        EXPECT_EQ(sheet.Cell(7, 1), t.Shown);
        EXPECT_EQ(sheet.Pool(5, 1), t.Shown);
        EXPECT_FALSE(sheet.Value(7, 1) == 0 && std::signbit(sheet.Value(7, 1)));
        // 800000 fen is the base wage, and the 0.004 placed above adds nothing. For "12.345" the
        // sum is 800000 + 1235, shown as 8012.35.
        const qint64 grossFen = 800000 + std::llround(QString(t.Shown).toDouble() * 100);
        EXPECT_EQ(sheet.Cell(sheet.GrossColumn(), 1), RoundByKind(3, double(grossFen) / 100.0));
        // The second employee's cell in this column is empty, so the column's total is this one
        // amount.
        EXPECT_EQ(sheet.ColumnTotal(7), t.Shown);
    }
    // A text written into a total stays as written until the row's totals are computed again.
    sheet.SetCell(sheet.NetColumn(), 1, "不详");
    EXPECT_EQ(sheet.Cell(sheet.NetColumn(), 1), "不详");
    // The text counts as nothing, which leaves the second employee's 3000.5.
    EXPECT_EQ(sheet.ColumnTotal(sheet.NetColumn()), "3000.5");
    sheet.SetCell(6, 1, "-0.00");
    // Committing an item cell is what replaces the text in the net; the last typed value in column
    // 7 was "abc", now 0, so the base wage alone remains.
    sheet.CommitCell(6, 1);
    EXPECT_EQ(sheet.Cell(sheet.NetColumn(), 1), "8000") << "the row's totals again, over the cleared allowance";
    EXPECT_EQ(sheet.Cell(sheet.DeductionTotalColumn(), 1), "0");
}

TEST(WageSheet, AmountsFollowOtherAmountDecimals)
{
    // The two sets differ in the third entry alone, the one that governs amounts here.
    const int threeDecimals[5] = {4, 4, 3, 2, 2}, usual[5] = {4, 4, 2, 2, 2};
    SetNumberDecimals(threeDecimals, 0.00001);
    TWageSheet sheet = SmallSheet();
    sheet.PlaceWageAmount(1, "1", 12.3456);
    sheet.BuildRows();
    // The texts and the value are read while three decimals are in force, since the setting is
    // changed back before they are compared.
    const QString shown = sheet.Cell(6, 1), pooled = sheet.Pool(4, 1);
    const double value = sheet.Value(6, 1);
    // The setting outlives this test and other tests expect two decimals, so it is put back before
    // the checks.
    SetNumberDecimals(usual, 0.00001);
    EXPECT_EQ(shown, "12.346");
    EXPECT_EQ(pooled, "12.346");
    EXPECT_EQ(value, 12.346);
}

TEST(WageSheet, AnIdReadAsANumberFindsTheItemOfItsText)
{
    // The id 3 occurs as an income and as a deduction, and 007 has leading zeros, so the lookup
    // has to choose in the first case and to refuse a number in the second.
    TWageSheet sheet({{"007", "津贴", "0"}, {"3", "奖金", "0"}}, {{"0", "个人所得税", "0"}, {"3", "重复", "0"}, {"-2", "扣款", "0"}});
    sheet.AddEmployee({101, "张三", "E1", "00000", "0", "00101", ""}, 1000);
    EXPECT_FALSE(sheet.PlaceWageAmount(1, 7, 1)) << "7 is not the text 007";
    EXPECT_TRUE(sheet.PlaceWageAmount(1, "007", 2));
    // Lands in 奖金, the income, and leaves the deduction 重复 empty.
    EXPECT_TRUE(sheet.PlaceWageAmount(1, 3, 30.333));
    EXPECT_TRUE(sheet.PlaceWageAmount(1, 0, 40));
    EXPECT_TRUE(sheet.PlaceWageAmount(1, -2, 5));
    EXPECT_FALSE(sheet.PlaceWageAmount(1, 77, 9));
    sheet.BuildRows();
    QStringList cells;
    // Runs from the first income up to the last deduction, so the gross lies in between: 1000 + 2
    // + 30.33 = 1032.33.
    for (int c = TWageSheet::FirstIncomeColumn; c < sheet.DeductionTotalColumn(); ++c)
        cells << sheet.Cell(c, 1);
    EXPECT_EQ(cells, QStringList({"2", "30.33", "1032.33", "40", "", "5"})) << "a repeated id is the income item's";
}

TEST(WageSheet, ASaveSendsEveryItemThenTheBaseWageThenTheMarkerWithTheNet)
{
    TWageSheet sheet = SmallSheet();
    sheet.PlaceWageAmount(1, "1", 500);
    sheet.PlaceWageAmount(1, "0", 120.1);
    sheet.PlaceWageAmount(2, "5", 0.3);
    sheet.SetPieceWage(2, 0.1);
    sheet.BuildRows();
    const std::vector<TWageAmount> amounts = sheet.SaveAmounts();
    // Two employees with five items and a base wage each, plus the closing marker.
    ASSERT_EQ(amounts.size(), 13u);
    // Item -1 stands for the base wage. The marker is left out of this list, so the loop stops
    // before it, and it is checked on its own below.
    const std::vector<std::pair<int, int>> expected = {{101, 1}, {101, 2}, {101, 3}, {101, 0}, {101, 5}, {101, -1},
                                                       {102, 1}, {102, 2}, {102, 3}, {102, 0}, {102, 5}, {102, -1}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(amounts[i].Employee, expected[i].first) << i;
        EXPECT_EQ(amounts[i].Item, expected[i].second) << i;
    }
    EXPECT_EQ(amounts[0].Amount, 500);
    EXPECT_EQ(amounts[5].Amount, 8000);
    EXPECT_EQ(amounts[1].Amount, 0) << "an empty amount is sent as 0";
    // 8000 + 500 - 120.1 + 3000.5 + 0.1 (piece-rate, not stored) - 0.3, exact to the fen.
    EXPECT_EQ(amounts.back().Employee, -100);
    EXPECT_EQ(amounts.back().Item, -100);
    EXPECT_EQ(std::llround(amounts.back().Amount * 100), 1138020);
}

TEST(WageSheet, FormulaResultsGoToTheLastColumnOfTheirCaption)
{
    TWageSheet sheet = SmallSheet();
    sheet.BuildRows();
    TCale cale;
    sheet.RegisterFunctions(cale);
    // A result goes to the column whose caption equals its name. 未知 has no column and is dropped,
    // and 序号 has one that refuses the write.
    cale.Script.SetText("岗位津贴=基本工资*0.0012345678\n序号=5\n实发合计=1\n奖金=计件工资+1\n"
                        "IF 基本工资>5000\n加班费=1\nELSE\n加班费=2\nEND\n未知=3\n养老保险=加班费*10\n养老保险=7");
    EXPECT_TRUE(sheet.RunFormulas(cale, true));
    EXPECT_EQ(sheet.Cell(6, 1), "9.88") << "8000 x 0.0012345678, with two decimals";
    EXPECT_EQ(sheet.Cell(0, 1), "1") << "the row number is never written";
    EXPECT_EQ(sheet.Cell(7, 1), "1");
    // 8000 is above 5000 and takes the IF branch, 3000.5 takes the ELSE, so the script is run
    // separately for each row with that row's wages.
    EXPECT_EQ(sheet.Cell(8, 1), "1");
    EXPECT_EQ(sheet.Cell(8, 2), "2");
    EXPECT_EQ(sheet.Cell(11, 1), "7") << "the later of two results lands last";
    // 8000 + 9.88 + 1 + 1 - 7; the 1 that the script gave for 实发合计 is gone.
    EXPECT_EQ(sheet.Cell(sheet.NetColumn(), 1), "8004.88") << "a total written before an item is computed again";

    // A read-only sheet only shows what the script gives.
    TWageSheet shown = SmallSheet();
    shown.BuildRows();
    TCale display;
    shown.RegisterFunctions(display);
    display.Script.SetText("岗位津贴=1234.5678\n应发合计=1");
    // With false the results are written to the cells as they are: no rounding to two decimals, no
    // copy in the pool, and no new totals, so the script's own 应发合计 stays.
    EXPECT_FALSE(shown.RunFormulas(display, false));
    EXPECT_EQ(shown.Cell(6, 1), "1234.5678");
    EXPECT_EQ(shown.Pool(4, 1), "");
    EXPECT_EQ(shown.Cell(shown.GrossColumn(), 1), "1");
}

// Results at and around half a fen, off a fen by the script's arithmetic, negative zero, large
// and small, and a seeded sweep: each committed as the cell's commit of its text would.
TEST(WageSheet, ScriptResultsCommitAsTheirFifteenDigitText)
{
    // 1.0049999999999999 is below half a fen, but at fifteen digits its text is 1.005, and that
    // commits as 1.01. Rounding the number directly would give 1.
    std::vector<TCaleValue> results = {0,       -0.0L,   1.005L,  2.675L,  -2.675L, 0.125L,  0.0049999L, -0.005L,
                                       1.0049999999999999L,    3037.0L / 21.75L,  4000.0L * 0.15L,  1e-20L,
                                       999999999.995L,         1e9L,    -1e9L - 0.005L,   1e15L,   1e20L,
                                       0.1L + 0.2L,            123.455L, -123.455L, 7.0L / 3.0L,
                                       12345678901234.5649L,   -98765432109876.5449L};
    std::mt19937_64 random(4710);
    std::uniform_int_distribution<qint64> halfFen(-20000000, 20000000);
    std::uniform_real_distribution<double> wide(-2e9, 2e9), nudge(-1e-7, 1e-7), exponent(6, 16);
    for (int i = 0; i < 3000; ++i) {
        // Exact half fen, such as 12.345 from 1234; the next line moves such values off by at most
        // 0.0000001, to either side.
        results.push_back((TCaleValue(halfFen(random)) + 0.5L) / 100);
        results.push_back((TCaleValue(halfFen(random)) + 0.5L) / 100 + TCaleValue(nudge(random)));
        results.push_back(TCaleValue(wide(random)) / 7);
        // The larger the number, the fewer decimals fit into fifteen digits, so this tries results
        // whose text has few decimals or none.
        results.push_back(std::pow(10.0L, TCaleValue(exponent(random))) / 3);
    }
    TWageSheet sheet({{"1", "岗位津贴", "0"}}, {{"0", "个人所得税", "0"}});
    for (size_t i = 0; i < results.size(); ++i)
        sheet.AddEmployee({int(i), "x", "", "", "0", "", ""}, 0);
    sheet.BuildRows();
    TCale cale;
    cale.AddFunction("结果", [&results](const TCaleStringList& context, const std::vector<TCaleValue>&) {
        // The first context line is the row number, counted from 1. The lambda holds a reference
        // to results, so the vector must outlive the run.
        return results[size_t(StrToIntSafe(context[0]) - 1)];
    });
    cale.Script.SetText("岗位津贴=结果");
    ASSERT_TRUE(sheet.RunFormulas(cale, true));
    for (int row = 1; row <= sheet.RowCount(); ++row) {
        const QString text = WageNumberText(results[size_t(row - 1)]);
        SCOPED_TRACE(text.toStdString());
        // The long way round, as a typed cell would go: fifteen-digit text, read as a number, then
        // rounded to the amount decimals.
        const QString committed = RoundByKind(3, StrToFloatSafe(3, text));
        EXPECT_EQ(sheet.Cell(6, row), committed);
        EXPECT_EQ(sheet.Pool(4, row), committed);
        EXPECT_EQ(sheet.Value(6, row), StrToFloatSafe(3, committed));
        // Larger results are left out of this comparison; their cells and pool entries are still
        // checked above.
        if (std::fabs(results[size_t(row - 1)]) < 1e12L) {
            EXPECT_EQ(sheet.Cell(sheet.NetColumn(), row), committed) << "the totals reckon in fen";
        }
    }
}

TEST(WageSheet, AScriptErrorStopsTheRunAtItsRow)
{
    TWageSheet sheet = SmallSheet();
    sheet.AddEmployee({103, "王五", "E3", "00000", "0", "00103", "00002"}, 10);
    sheet.BuildRows();
    TCale cale;
    sheet.RegisterFunctions(cale);
    // The undefined name stands inside the IF, so the first row, with 8000, passes it by and the
    // second, with 3000.5, is the first to reach it.
    cale.Script.SetText("岗位津贴=基本工资+1\nIF 基本工资<5000\n奖金=没有这一项\nEND");
    EXPECT_THROW(sheet.RunFormulas(cale, true), ECale);
    EXPECT_EQ(sheet.Cell(6, 1), "8001");
    // The totals of the first row are already up to date when the second one fails: 8000 + 8001.
    EXPECT_EQ(sheet.Cell(sheet.GrossColumn(), 1), "16001");
    // The script had computed 岗位津贴 for this row before the error, so the empty cell shows that a
    // row's results are written only once its script has ended.
    EXPECT_EQ(sheet.Cell(6, 2), "") << "the failing row keeps what it had";
    EXPECT_EQ(sheet.Cell(6, 3), "") << "later rows are not computed";
}

TEST(WageSheet, WageNumberTextIsTheShortestOfFifteenDigits)
{
    EXPECT_EQ(WageNumberText(1234.5678L), "1234.5678");
    EXPECT_EQ(WageNumberText(0.1L + 0.2L), "0.3");
    // The exponent has neither a plus sign nor leading zeros, unlike the usual C form 1e+20.
    EXPECT_EQ(WageNumberText(1e20L), "1E20");
    EXPECT_EQ(WageNumberText(-0.00001L), "-1E-5");
    EXPECT_EQ(WageNumberText(0), "0");
}

TEST(IncomeTax, EveryBracketEdgeEqualsTheQuickDeductionForm)
{
    // The values are taxable amounts above the threshold; 0 stands for an income exactly on it.
    std::vector<double> xs{0};
    for (const TTaxBracket& bracket : kLawBrackets)
        for (double bound : {bracket.Min, bracket.Max})
            if (bound > 0)
                for (double x : {bound - 0.01, bound, bound + 0.01})
                    xs.push_back(x);
    xs.push_back(250000);
    for (double x : xs) {
        SCOPED_TRACE(x);
        // Adding the threshold to x and passing the same 5000 makes IncomeTaxOf come back to x,
        // give or take binary noise; both sides are then compared in whole fen.
        EXPECT_EQ(std::llround(IncomeTaxOf(5000 + x, 5000, kLawBrackets) * 100), OracleTaxFen(x));
    }
    // The sheet writes the same, to the fen, into the tax column.
    TWageSheet sheet({}, {{"0", "个人所得税", "0"}});
    for (double x : xs)
        sheet.AddEmployee({int(x * 100), "x", "", "", "0", "", ""}, 5000 + x);
    sheet.BuildRows();
    // With no income items the base wage is the whole base, so row n must carry the tax on the
    // n-th value of xs.
    sheet.RunIncomeTax(5000, kLawBrackets, true);
    for (int row = 1; row <= sheet.RowCount(); ++row) {
        SCOPED_TRACE(xs[size_t(row - 1)]);
        EXPECT_EQ(Fen(sheet.Cell(sheet.TaxColumn(), row)), OracleTaxFen(xs[size_t(row - 1)]));
    }
}

TEST(IncomeTax, TheExampleTableWithThreshold1600)
{
    const std::vector<TTaxBracket> brackets = {{0, 500, 0.05, 0}, {500, 2000, 0.10, 25}, {2000, 5000, 0.15, 175}};
    // The part above 1600 is taxed: 2100 leaves 500, which is 25, and 3000 leaves 1400, so 900 x
    // 0.10 + 25 = 115. 100000 lies beyond the last bound and still takes the last bracket: 96400 x
    // 0.15 + 175 = 14635.
    const struct {
        double Base, Tax;
    } cases[] = {{1600, 0}, {1500, 0}, {2000, 20}, {2100, 25}, {3000, 115}, {100000, 14635}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Base);
        EXPECT_DOUBLE_EQ(IncomeTaxOf(c.Base, 1600, brackets), c.Tax);
    }
    EXPECT_EQ(IncomeTaxOf(99999, 0, {}), 0) << "no bracket, no tax";
    // Bounds out of order: the first match in the table's order is taken.
    EXPECT_DOUBLE_EQ(IncomeTaxOf(1000, 0, {{0, 5000, 0.2, 0}, {0, 2000, 0.1, 0}}), 200);
}

TEST(IncomeTax, TheBaseTakesTheTaxableColumnsButNeverTheTaxItself)
{
    TWageSheet sheet = SmallSheet();
    sheet.PlaceWageAmount(1, "1", 1000);  // taxable
    sheet.PlaceWageAmount(1, "2", 500);   // not taxable
    sheet.PlaceWageAmount(1, "0", 999);   // the tax, marked taxable: never in its own base
    sheet.PlaceWageAmount(1, "5", 200);   // a taxable deduction lowers the base
    sheet.SetPieceWage(1, 300);
    sheet.BuildRows();
    const auto columns = sheet.TaxableColumns(true);
    // The untaxed 500 and the 999 in the tax column are missing from this sum; the argument true
    // is what brings in the piece-rate 300.
    EXPECT_DOUBLE_EQ(sheet.TaxableBase(1, columns), 8000 + 300 + 1000 - 200);
    EXPECT_DOUBLE_EQ(sheet.TaxableBase(1, sheet.TaxableColumns(false)), 8000 + 1000 - 200);
    EXPECT_TRUE(sheet.HasTaxAmounts());
    sheet.RunIncomeTax(5000, kLawBrackets, true);
    const QString first = sheet.Cell(sheet.TaxColumn(), 1);
    EXPECT_EQ(first, "200") << "(9100 - 5000 - 3000) x 0.1 + 90";
    // The first run has put 200 where 999 stood. Had the tax been part of its own base, this run
    // would start from another base and give another tax.
    sheet.RunIncomeTax(5000, kLawBrackets, true);
    EXPECT_EQ(sheet.Cell(sheet.TaxColumn(), 1), first) << "a second run gives the same tax";
    EXPECT_EQ(sheet.Pool(sheet.TaxColumn() - 2, 1), "200");
    EXPECT_EQ(sheet.Cell(sheet.TaxedNetColumn(), 1), "9600") << "gross 9800 - 400 + 200";
}

TEST(WageSheet, TheDepartmentSummarySumsItemsPerLeafDepartment)
{
    TWageSheet sheet = SmallSheet();
    sheet.AddEmployee({103, "王五", "E3", "00000", "0", "00103", "00001"}, 2000);
    sheet.PlaceWageAmount(1, "1", 100);
    sheet.PlaceWageAmount(3, "1", 50);
    sheet.PlaceWageAmount(1, "0", 30);
    sheet.PlaceWageAmount(2, "5", 10.5);
    sheet.BuildRows();
    // Row number, department, two wages, three incomes, the gross, two deductions, three more
    // totals and the department's code.
    EXPECT_EQ(sheet.SummaryCaptions().size(), 14);
    const std::vector<QStringList> rows = sheet.DepartmentSummary();
    // The two listed departments, then 其他 for the employee whose department is not in the list,
    // then the grand totals.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].mid(0, 5), QStringList({"1", "办公室", "10000", "0", "150"}));
    EXPECT_EQ(rows[0][7], "10150") << "应发合计";
    EXPECT_EQ(rows[0][10], "30") << "应扣合计";
    EXPECT_EQ(rows[0][11], "10120");
    EXPECT_EQ(rows[0][12], "10150");
    EXPECT_EQ(rows[0][13], "00001");
    EXPECT_EQ(rows[1][1], "销售部");
    // A department without employees still gets its row, with zero amounts.
    EXPECT_EQ(rows[1][11], "0");
    EXPECT_EQ(rows[2][1], "其他");
    // 3000.5 less the deduction of 10.5.
    EXPECT_EQ(rows[2][11], "2990");
    // The last row: the grand totals of the four totals and the tax column only.
    EXPECT_EQ(rows[3][2], "");
    EXPECT_EQ(rows[3][7], "13150.5");
    EXPECT_EQ(rows[3][8], "30");
    // 10120 + 0 + 2990, the nets of the three rows above.
    EXPECT_EQ(rows[3][11], "13110");
    double nets = 0;
    for (int row = 1; row <= sheet.RowCount(); ++row)
        nets += sheet.Value(sheet.NetColumn(), row);
    // The summary must agree with the sheet, so the nets of the single employees are added up as a
    // second way to the same total.
    EXPECT_DOUBLE_EQ(rows[3][11].toDouble(), nets);
}

}  // namespace
