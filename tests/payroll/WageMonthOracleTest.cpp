// A seeded random month through the wage sheet: 20 employees, 12 items, a script with IF blocks,
// piece-rate records and one taxable deduction, opened, computed, typed, taxed and saved. Every
// stored amount, each net and the saved-month marker equal a plain recomputation written here;
// the payroll list shows the same, and its department summary is the sum of its rows.
#include "WageSheetFixture.h"

#include <random>

namespace {

using namespace PayrollCalls;

// The monthly table since 2019 as stored, and the law's quick-deduction form of it.
const std::vector<TPayroll::TBracket> kBrackets = {
    {0, 3000, 0.03, 0},          {3000, 12000, 0.10, 90},     {12000, 25000, 0.20, 990}, {25000, 35000, 0.25, 3590},
    {35000, 55000, 0.30, 6090}, {55000, 80000, 0.35, 12090}, {80000, 0, 0.45, 20840},
};
// One band of the tax on whole fen; UpToFen is its inclusive upper end. Integer money keeps the
// recomputation free of binary fractions.
struct TLawRow {
    qint64 UpToFen;
    int RatePercent;
    qint64 QuickDeductionFen;
};
// Both tables give the same tax. For 10000 yuan above the allowance, kBrackets yields 90 + 7000 *
// 0.10 = 790 and this one 10000 * 10% - 210 = 790. INT64_MAX lets the last band take whatever is
// left.
const TLawRow kLaw[] = {{300000, 3, 0},         {1200000, 10, 21000},   {2500000, 20, 141000}, {3500000, 25, 266000},
                        {5500000, 30, 441000}, {8000000, 35, 716000}, {INT64_MAX, 45, 1516000}};

// Takes the first band that reaches x, so the table must ascend: 300000 fen falls under 3 percent,
// 300001 under 10.
const TLawRow& LawRowOf(qint64 xFen)
{
    for (const TLawRow& row : kLaw)
        if (xFen <= row.UpToFen)
            return row;
    return kLaw[6];
}

// Half away from zero, of a whole number over a divisor.
qint64 RoundedDivision(qint64 value, qint64 divisor)
{
    // Doubling both sides adds half a divisor without a fraction: 25 over 10 is (50 + 10) / 20 =
    // 3. Integer division cuts toward zero, so a negative value is rounded as its mirror image.
    // The divisor must be positive.
    return value >= 0 ? (value * 2 + divisor) / (divisor * 2) : -((-value * 2 + divisor) / (divisor * 2));
}

// The 500000 fen taken off are the 5000 yuan the test stores as TaxInitTotal; the two must agree.
// A base of 1500000 leaves 1000000, so the tax is 100000 - 21000 = 79000 fen.
qint64 OracleTaxFen(qint64 baseFen)
{
    const qint64 x = baseFen - 500000;
    if (x <= 0)
        return 0;
    const TLawRow& row = LawRowOf(x);
    return RoundedDivision(x * row.RatePercent, 100) - row.QuickDeductionFen;
}

// True when the tax before the quick deduction ends in exactly half a fen, as for x = 50 at 3
// percent, which is 1.5 fen.
bool TaxIsATie(qint64 baseFen)
{
    const qint64 x = baseFen - 500000;
    return x > 0 && (x * LawRowOf(x).RatePercent) % 100 == 50;
}

// Rounds because a product such as 4.35 * 100 falls just below 435 in binary. Text that is no
// number, an empty cell included, counts as 0.
qint64 Fen(const QString& text)
{
    return std::llround(text.toDouble() * 100);
}

QString Yuan(qint64 fen)
{
    return QString::number(double(fen) / 100.0, 'f', 2);
}

// Incomes in column order, then the deductions (the tax first).
enum Item { Allowance, Bonus, Meals, HeatPay, Travel, Overtime, Tax, Pension, Medical, Union, OtherDeduction, Rent, kItems };
// Indexed by Item, as is kTaxable; a change in the order of the enum has to be made in both.
const char* const kNames[kItems] = {"津贴", "奖金", "餐补", "高温费", "交通补", "加班费",
                                    "个人所得税", "养老保险", "医疗保险", "工会费", "其他扣款", "房租"};
constexpr bool kTaxable[kItems] = {true, true, false, true, true, false, false, true, false, false, false, false};
constexpr Item kTyped[] = {Travel, Overtime, Medical, Union, OtherDeduction, Rent};

// A piece-rate wage of 600 gives a bonus of 120, one of 300 gives 50 and none gives 0.
const char kScript[] = "津贴=基本工资*0.1\r\n"
                       "IF 计件工资>500\r\n"
                       "奖金=计件工资*0.2\r\n"
                       "ELSE IF 计件工资>0\r\n"
                       "奖金=50\r\n"
                       "ELSE\r\n"
                       "奖金=0\r\n"
                       "END\r\n"
                       "餐补=220\r\n"
                       "IF 基本工资>=8000\r\n"
                       "高温费=300\r\n"
                       "ELSE\r\n"
                       "高温费=150\r\n"
                       "END\r\n"
                       "养老保险=(基本工资+津贴)*0.08\r\n";

// Amounts holds deductions as positive numbers too; an item's place before or from Tax on decides
// whether it is added or taken off.
struct TOracleRow {
    int IndexId = 0;
    QString Department;
    qint64 BaseFen = 0, PieceFen = 0;
    qint64 Amounts[kItems] = {};
    qint64 Gross() const
    {
        qint64 gross = BaseFen + PieceFen;
        for (int i = Allowance; i <= Overtime; ++i)
            gross += Amounts[i];
        return gross;
    }
    qint64 Deductions() const
    {
        qint64 deductions = 0;
        for (int i = Tax; i < kItems; ++i)
            deductions += Amounts[i];
        return deductions;
    }
    qint64 Net() const { return Gross() - Deductions(); }
};

class WageMonthOracleTest : public WageSheetTest {};

TEST_F(WageMonthOracleTest, AWholeMonthEqualsItsPlainRecomputation)
{
    // The seed fixes the generator, but the standard leaves the mapping of the distribution to the
    // library, so no expectation may rest on particular drawn values.
    std::mt19937 random(20261227);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Db->Exec("DELETE FROM AAAAADG WHERE SelfID <> '00000'");
    Db->Exec("DELETE FROM AAAAABS");
    Db->Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeSum, deleted) VALUES"
             " ('00001', '00000', 'D1', '行政部', 0, 0), ('00002', '00000', 'D2', '车间', 0, 0),"
             " ('00003', '00000', 'D3', '销售部', 0, 0)");
    // The empty entry makes employees without a department, the fourth row of the summary.
    const QStringList departments{"00001", "00002", "00003", ""};
    const QString wages = SystemAccount(Db->Handle(), "ACCOUNT_SHOULD_WAGE_ID");
    int ids[kItems];
    for (int i = 0; i < kItems; ++i) {
        if (i == Tax) {
            ids[i] = kIncomeTaxItem;
            continue;
        }
        ids[i] = Payroll->SavePayItem({0, i + 1, QString::fromUtf8(kNames[i]), i < Tax ? "I" : "D", "Enabled",
                                       i < Tax ? wages : QString(), 0},
                                      true);
        Payroll->SetTaxable(ids[i], kTaxable[i]);
    }
    Payroll->ReplaceTaxBrackets(kBrackets);
    WriteSystemValue(Db->Handle(), "TaxInitTotal", "5000");
    WriteSystemValue(Db->Handle(), "TaxWorkOrder", "1");
    QString start, end;
    ASSERT_TRUE(GetPeriodDates(1, start, end));

    // A record is of a procedure the set keeps.
    Payroll->SaveWorkType(0, "车工", "", true);
    const int procedure = Payroll->SaveWorkProcedure(0, "车工", "粗车", 1, true);
    std::vector<TOracleRow> oracle(20);
    for (int e = 0; e < 20; ++e) {
        TOracleRow& row = oracle[size_t(e)];
        row.IndexId = 500 + e;
        // Between 3000 and 30000 yuan, a range that spans the script's limit of 8000. Being a
        // multiple of 1000 fen, it gives an allowance and a pension with no rounding.
        row.BaseFen = qint64(between(300, 3000)) * 1000;  // whole tens of yuan
        const QString department = departments[between(0, 3)];
        const QString selfId = QString("00%1").arg(500 + e);
        Db->Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, Emolument,"
                  " Incumbency, deleted, BranchID) VALUES (?, '00000', ?, ?, 0, 1, ?, ?, 1, 0, ?)",
                  {selfId, QString("C%1").arg(e), QString("职员%1").arg(e), row.IndexId, double(row.BaseFen) / 100, department});
        for (int r = between(0, 3); r > 0; --r) {
            const qint64 fen = between(1, 60000);
            row.PieceFen += fen;
            Payroll->SavePieceRateRecord({0, start, selfId, procedure, 1, double(fen) / 100});
        }
        // The script written out by hand.
        row.Amounts[Allowance] = row.BaseFen / 10;
        // The limit of 500 yuan is 50000 fen, and exactly 50000 still gets the fixed 50 yuan.
        // 60003 fen earn 12000.6, rounded to 12001.
        row.Amounts[Bonus] = row.PieceFen > 50000 ? RoundedDivision(row.PieceFen * 2, 10) : row.PieceFen > 0 ? 5000 : 0;
        row.Amounts[Meals] = 22000;
        row.Amounts[HeatPay] = row.BaseFen >= 800000 ? 30000 : 15000;
        row.Amounts[Pension] = RoundedDivision((row.BaseFen + row.Amounts[Allowance]) * 8, 100);
        for (Item typed : kTyped)
            row.Amounts[typed] = between(0, 50000);
        // Reads the row anew at each call, so raising the travel pay, a taxable income, moves the
        // base off the tie. The tax itself is not counted, so its slot may still be empty.
        const auto taxable = [&row] {
            qint64 base = row.BaseFen + row.PieceFen;
            for (int i = 0; i < kItems; ++i)
                if (kTaxable[i])
                    base += i < Tax ? row.Amounts[i] : -row.Amounts[i];
            return base;
        };
        // Half a fen of tax is rounded by each side's arithmetic; the month avoids it.
        while (TaxIsATie(taxable()))
            ++row.Amounts[Travel];
        row.Amounts[Tax] = OracleTaxFen(taxable());
        row.Department = department;
    }

    WriteScript(QString::fromUtf8(kScript));
    auto sheet = Open(0, 1);
    ASSERT_EQ(sheet->Sheet->RowCount(), 20);
    sheet->tbCompareClick();
    // A column stands between the last income and the tax, hence the extra step: Travel goes to
    // FirstIncomeColumn + 4, Medical to FirstIncomeColumn + 9. Employee e is expected in row e +
    // 1.
    for (int e = 0; e < 20; ++e)
        for (Item typed : kTyped)
            Type(*sheet, TWageSheet::FirstIncomeColumn + typed + (typed >= Tax ? 1 : 0), e + 1, Yuan(oracle[size_t(e)].Amounts[typed]));
    // The typed travel pay belongs to the tax base, so the typing comes before this step.
    sheet->tbQueryClick();
    Save(*sheet);

    qint64 marker = 0;
    for (const TOracleRow& row : oracle) {
        SCOPED_TRACE(row.IndexId);
        for (int i = 0; i < kItems; ++i)
            EXPECT_EQ(Fen(Stored(row.IndexId, ids[i])), row.Amounts[i]) << kNames[i];
        EXPECT_EQ(Fen(Stored(row.IndexId, kBaseWageItem)), row.BaseFen);
        const int visible = RowOf(*sheet, QString("职员%1").arg(row.IndexId - 500));
        EXPECT_EQ(Fen(sheet->MainGrid->Cells(sheet->Sheet->NetColumn(), visible)), row.Net());
        EXPECT_EQ(Fen(sheet->MainGrid->Cells(sheet->Sheet->TaxedNetColumn(), visible)), row.Net() + row.Amounts[Tax]);
        marker += row.Net();
    }
    EXPECT_EQ(Fen(Stored(kSavedMonth, kSavedMonth)), marker);
    // Twenty employees with twelve items and the base wage each, plus the marker: 20 * 13 + 1 =
    // 261.
    EXPECT_EQ(StoredCount(), 20 * (kItems + 1) + 1);

    // Reopened as the payroll list: the same figures, and a summary that sums its rows.
    auto list = Open(1, 1);
    ASSERT_EQ(list->Sheet->RowCount(), 20);
    for (int row = 1; row <= 20; ++row)
        for (int col = TWageSheet::BaseWageColumn; col < list->MainGrid->ColCount(); ++col)
            EXPECT_EQ(Fen(list->MainGrid->Cells(col, row)), Fen(sheet->MainGrid->Cells(col, row))) << row << "/" << col;
    const int summaryColumns = list->MainGrid_Dep->ColCount();
    // Summary column col corresponds to list column col + 2. Rows 1 to 4 are the three departments
    // and the employees without one; row 5 is the grand total checked at the end. The last column
    // is left out.
    for (int col = 2; col < summaryColumns - 1; ++col) {
        qint64 departmentSum = 0;
        for (int row = 1; row <= 4; ++row)
            departmentSum += Fen(list->MainGrid_Dep->Cells(col, row));
        qint64 rowSum = 0;
        for (int row = 1; row <= 20; ++row)
            rowSum += Fen(list->MainGrid->Cells(col + 2, row));
        EXPECT_EQ(departmentSum, rowSum) << list->MainGrid_Dep->Cells(col, 0).toStdString();
    }
    EXPECT_EQ(Fen(list->MainGrid_Dep->Cells(list->Sheet->NetColumn() - 2, 5)), marker) << "the grand net";
}

}  // namespace
