/*
 * Pins what evaluating a formula and ordering a table's cells answer, by comparing texts. Single
 * formulas run through CalcCell on a fixed grid, and Outcome folds a value, a thrown error or a
 * message given to the context into one string, so two tables of cases can drive one parameterised
 * test. Account functions are tried with lambdas as hooks, which record their arguments, call back
 * into the evaluator or give infinity. Whole tables go through ComputeCells, which writes results
 * back into the table, so its cells are read after that call.
 */
#include "statements/core/CellOrder.h"
#include "statements/core/FormulaCalc.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A small grid of the report's shape: titles and columns A to D, the header and rows 1 to 3.
TPlainFormulaTable SmallGrid()
{
    // The sizes count the title column and row, so 5 by 4 leaves columns 1 to 4 and rows 1 to 3
    // for data. E1 and A4 are thus just out of range, and a larger grid would break those cases.
    TPlainFormulaTable grid(5, 4);
    grid.SetCell(1, 1, "10");
    grid.SetCell(2, 1, "4");
    grid.SetCell(2, 2, "2.5");
    // A text that is no number counts as 0 when referred to. So does the formula in D1, which
    // CalcCell does not compute first: =C1+1 and =D1+1 both give 1.
    grid.SetCell(3, 1, "资产");
    grid.SetCell(4, 1, "=1+1");
    grid.SetCell(1, 3, "-5");
    return grid;
}

// The cell's text after CalcCell, or "!" and the error's text, or "?" and the message shown.
QString Outcome(const QString& cellText, const TAccountHooks* hooks = nullptr)
{
    const TPlainFormulaTable grid = SmallGrid();
    QString shown;
    // The callback appends to shown by reference, so shown has to be declared before the context
    // and outlive it.
    TFormulaContext context{hooks, [&shown](const QString& message) { shown += message; }};
    try {
        const QString result = CalcCell(grid, cellText, context);
        // A message does not stop CalcCell: its result still follows the bar, as in "?公式无效：|=A1B",
        // where the cell's text comes back unchanged. If an error is thrown, messages shown before
        // it are dropped.
        return shown.isEmpty() ? result : "?" + shown + "|" + result;
    } catch (const EFormulaError& error) {
        return "!" + error.Text();
    }
}

struct TCase {
    const char* Formula;
    const char* Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TCase.
void PrintTo(const TCase& c, std::ostream* os) { *os << c.Formula; }

// Holds no state, since Outcome builds a new grid for each case; it only ties both case tables to
// one test body.
class FormulaCase : public testing::TestWithParam<TCase> {};

// Formulas hold characters no test name may: the cases are numbered, and print their formula.
std::string CaseNumber(const testing::TestParamInfo<TCase>& info) { return "Case" + std::to_string(info.index); }

TEST_P(FormulaCase, GivesItsValueOrItsMessage)
{
    EXPECT_EQ(Outcome(QString::fromUtf8(GetParam().Formula)), QString::fromUtf8(GetParam().Expected));
}

// Fractions are shown to two decimals here: 90`30`36 is 90 + 30/60 + 36/3600 = 90.51 degrees, or
// 1.5797 radians, shown as 1.58. The % operator cuts its operands to integers, so 7.9%3.2 is 7%3 =
// 1. Addition binds tighter than &, so 1+1&1 is 2&1 = 0. The literal with \x01 is split in two
// because the hex escape would otherwise swallow the 2 after it.
const TCase kLanguage[] = {
    // lists, the outermost comma, parentheses
    {"=1+2;3*4", "12"}, {"=1+2,xyz", "3"}, {"=(1+2))", "!语法错误，请检查"}, {"=(1;2)", "!语法错误，请检查"},
    {"=", "0"}, {"= 1 + 2", "3"}, {" plain text ", " plain text "}, {"=1\t+\x01" "2", "3"},
    // power
    {"=0**3", "1"}, {"=0**0", "1"}, {"=-2**2", "-4"}, {"=2**3**2", "!语法错误，请检查"},
    {"=2**-1", "!语法错误，请检查"}, {"=2**(-1)", "0.5"}, {"=(-2)**0.5", "!Invalid floating point operation"},
    // integer operators and division
    {"=7%3", "1"}, {"=-1%3", "2"}, {"=-5%3", "-2"}, {"=7.9%3.2", "1"}, {"=7%0", "!Division by zero"},
    {"=-$8000000000000000%-1", "0"}, {"=$8000000000000000%2", "!Invalid floating point operation"},
    {"=1/0", "!除数不能为零。"}, {"=0/5", "0"}, {"=50%%20", "10"},
    {"=1<2<3", "1"}, {"=1+1&1", "0"}, {"=5|2", "7"}, {"=6^3", "5"}, {"=~0", "-1"},
    {"=!0", "1"}, {"=!1", "0"}, {"=!2", "1"}, {"=--5", "5"}, {"=1<>2", "1"}, {"=1><1", "0"},
    // number forms
    {"=$ff", "255"}, {"=0xFF", "255"}, {"=0ffh", "255"}, {"=0b101", "5"}, {"=$fg", "!语法错误，请检查"},
    {"=90`", "1.57"}, {"=450`", "1.57"}, {"=90`30`36", "1.58"}, {"=1.5e3", "1500"}, {"=1.5e-1", "0.15"},
    {"=15e3", "!语法错误，请检查"}, {"=.5", "!语法错误，请检查"}, {"=1.5e", "!语法错误，请检查"},
    {"=2abc", "!语法错误，请检查"}, {"=1.0e999999", "!Floating point overflow"}, {"=0.0e999999", "0"},
    // functions and names
    {"=sqrt(0)", "0"}, {"=sqrt(-1)", "!负数不能求根"}, {"=ln(0)", "!零不能求对数"}, {"=log2(0)", "!零不能求对数"},
    {"=ln(-1)", "!Invalid floating point operation"}, {"=asin(2)", "!Invalid floating point operation"},
    {"=exp(1000)", "!Floating point overflow"}, {"=trunc(1.0e300)", "!Invalid floating point operation"},
    {"=round(2.5)", "2"}, {"=round(3.5)", "4"}, {"=frac(-2.75)", "-0.75"}, {"=sgn(-3)", "0"},
    {"=sign(-3)", "-1"}, {"=xsgn(-3)", "0"}, {"=xsgn(3)", "3"}, {"=e", "2.72"}, {"=PI", "3.14"},
    {"=radtodeg(pi)", "180"}, {"=ceil(1.2)+floor(-1.2)", "0"},
    {"=foo(1)", "!公式无效： \"foo\"."}, {"=x=1", "!公式无效： \"x\"."}, {"=abs(1,2)", "!语法错误，请检查"},
    {"=abcdefghijklmnopqrstuvwxyzabcdefg", "!公式无效： \"abcdefghijklmnopqrstuvwxyzabcdef\"."},
    {"=中文", "!语法错误，请检查"}, {"=1#2", "!语法错误，请检查"},
    // account functions without their hooks
    {"=SY(101,本期借方累计)", "!公式无效： \"sy\"."}, {"=SY(101,期末借方)", "!语法错误，请检查\r\n正确语法：=..+SY(101,本期借方累计)+.."},
    {"=xjll(101,本年借方累计)", "!语法错误，请检查\r\n正确语法：=..+XJLL(101,流入)+.."},
    {"=zcfz(101,期初借方", "!语法错误，请检查\r\n正确语法：=..+ZCFZ(101,期初借方)+.."},
    {"=SY(,本期借方累计)", "!语法错误，请检查"}, {"=SY(101;本期借方累计)", "!语法错误，请检查"},
    {"=SY(A1,本期借方累计)", "?公式无效：|=SY(A1,本期借方累计)"},
};
INSTANTIATE_TEST_SUITE_P(Language, FormulaCase, testing::ValuesIn(kLanguage), CaseNumber);

// A negative cell behaves as if its text were written in place: A3 holds -5, so A3**2 is -(5**2) =
// -25, not 25. The G10 in LOG10 and the E3 in 1.5E3 are not taken for cells. In =A1<=B1 the error
// names b1, so a reference right after an equals sign reaches the evaluator as a plain name.
const TCase kReferences[] = {
    {"=A1+B2", "12.5"}, {"=a1+b2", "12.5"}, {"=C1+1", "1"}, {"=D1+1", "1"}, {"=A3**2", "-25"},
    {"=2*A3", "-10"}, {"=B1-A3", "9"}, {"=LOG10(100)", "2"}, {"=2*1.5E3", "3000"},
    {"=A1<B1", "0"}, {"=A1<>B1", "1"}, {"=A1<=B1", "!公式无效： \"b1\"."}, {"=A1!=B1", "!公式无效： \"b1\"."},
    {"=E1", "?行值或列值超出范围。|=E1"}, {"=A4", "?行值或列值超出范围。|=A4"},
    {"=A99999999999999", "?行值或列值超出范围。|=A99999999999999"}, {"=A0", "=A0"},
    {"=A1B", "?公式无效：|=A1B"}, {"=A1,2", "?公式无效：|=A1,2"}, {"=A1==B1", "?公式无效：|=A1==B1"},
    {"=A1;B1", "?公式无效：|=A1;B1"},
};
INSTANTIATE_TEST_SUITE_P(References, FormulaCase, testing::ValuesIn(kReferences), CaseNumber);

TEST(FormulaCalc, EvaluateFormulaAnswersFalseForAnEmptyText)
{
    // Starts away from 0, so that the reset on an empty text can be seen.
    double value = 7;
    EXPECT_FALSE(EvaluateFormula("   ", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(EvaluateFormula("2*3", value));
    EXPECT_EQ(value, 6);
}

TEST(FormulaCalc, RemoveBlanksKeepsTabs)
{
    EXPECT_EQ(RemoveBlanks(" a b\tc "), "ab\tc");
}

TEST(FormulaCalc, HugeAndDeepFormulasAreAnsweredWithoutExhaustingTheStack)
{
    QString sum = "=1";
    // Stops at 65536 characters: "=1" and 32767 times "+1", hence 32768 ones, which is also the
    // sum expected.
    while (sum.size() < 64 * 1024)
        sum += "+1";
    EXPECT_EQ(Outcome(sum), QString::number(sum.count(u'1')));
    // Nesting has a limit somewhere between 50 and 10000 levels, and passing it reads as a syntax
    // error. Chained signs count as nesting too.
    EXPECT_EQ(Outcome("=" + QString(10000, u'(') + "1" + QString(10000, u')')), "!语法错误，请检查");
    EXPECT_EQ(Outcome("=" + QString(10000, u'-') + "1"), "!语法错误，请检查");
    EXPECT_EQ(Outcome("=" + QString(50, u'(') + "1" + QString(50, u')')), "1");
}

// The hooks keep a pointer to this object, so a copy's hooks would still write to the Calls of the
// original.
struct THookCalls {
    QStringList Calls;
    TAccountHooks Hooks;
    THookCalls()
    {
        auto record = [this](const char* name, double figure, bool answer) {
            // Name, figure and answer are captured by value because the hook runs long after
            // record has returned.
            return [this, name, figure, answer](double& value, const QString& code, const QString& keyword) {
                Calls << QString("%1 %2 %3").arg(name, code, keyword);
                value = figure;
                return answer;
            };
        };
        Hooks.Sy = record("sy", 100, true);
        // Answers false although it sets 7, to show that the figure of a refusing hook is not
        // added.
        Hooks.Xjll = record("xjll", 7, false);
        Hooks.Zcfz = record("zcfz", 2.5, true);
    }
};

TEST(FormulaCalc, AccountFunctionsReachTheirHooksWithCodeAndKeywordAsWritten)
{
    THookCalls hooks;
    // 100 + 2.5*2 + 0 = 105; the codes keep their leading zeros on the way to the hooks.
    EXPECT_EQ(Outcome("=SY(101,本期借方累计) + zcfz(0000100001,期末贷方)*2 + XJLL(0101,流入)", &hooks.Hooks), "105");
    EXPECT_EQ(hooks.Calls, QStringList({"sy 101 本期借方累计", "zcfz 0000100001 期末贷方", "xjll 0101 流入"}));
}

TEST(FormulaCalc, AHookThatEvaluatesIsRefusedAndTheOuterFormulaGoesOn)
{
    TAccountHooks hooks;
    QString inner;
    hooks.Sy = [&inner](double& value, const QString&, const QString&) {
        // The nested call's error is caught inside the hook, so that it cannot end the outer
        // formula, which goes on with 1 + 3*2 = 7.
        try {
            double ignored = 0;
            EvaluateFormula("1+1", ignored);
        } catch (const ECalculate& error) {
            inner = error.Text();
        }
        value = 3;
        return true;
    };
    EXPECT_EQ(Outcome("=1+SY(1,本年贷方累计)*2", &hooks), "7");
    EXPECT_FALSE(inner.isEmpty());
}

TEST(FormulaCalc, AHookGivingNoFiniteValueIsAnArithmeticError)
{
    TAccountHooks hooks;
    hooks.Zcfz = [](double& value, const QString&, const QString&) {
        // The hook answers true, so only a check of the figure itself can turn this into an error.
        value = std::numeric_limits<double>::infinity();
        return true;
    };
    EXPECT_EQ(Outcome("=zcfz(1,期初借方)", &hooks), "!Floating point overflow");
}

// The whole table computed in reference order.
QString Computed(TPlainFormulaTable& table, QStringList& failures)
{
    for (const TCellFailure& failure : ComputeCells(table, {}))
        failures << CellName(failure.Col, failure.Row) + ":" + failure.Message;
    QStringList cells;
    for (int row = 1; row < table.RowCount(); ++row)
        for (int col = 1; col < table.ColCount(); ++col)
            cells << table.Cell(col, row);
    return cells.join(u'|');
}

TEST(CellOrder, ACellIsComputedAfterTheCellsItRefersTo)
{
    struct TTableCase {
        QStringList Cells;  // A1 B1 A2 B2
        const char* Expected;
        QStringList Failures;
    };
    // Third case: B2 is 3, so A2 = 4, B1 = 5 and A1 = 10. In the fourth, A1 and B1 refer to each
    // other, keep their texts and give one failure between them; A2 still computes, counting the
    // text of A1 as 0.
    const TTableCase cases[] = {
        {{"=5", "=A1+1", "", ""}, "5|6||", {}},
        {{"=B1+1", "=5", "", ""}, "6|5||", {}},
        {{"=B1*2", "=A2+1", "=B2+1", "=3"}, "10|5|4|3", {}},
        {{"=B1", "=A1", "=A1+1", "x"}, "=B1|=A1|1|x", {"A1:公式循环引用：A1,B1"}},
        {{"=A1+1", "=1/0", "=1+", "7"}, "=A1+1|=1/0|=1+|7",
         {"A1:公式循环引用：A1", "B1:除数不能为零。", "A2:语法错误，请检查"}},
    };
    for (const TTableCase& c : cases) {
        SCOPED_TRACE(c.Cells.join(u' ').toStdString());
        TPlainFormulaTable table(3, 3);
        for (int i = 0; i < 4; ++i)
            table.SetCell(1 + i % 2, 1 + i / 2, c.Cells.at(i));
        QStringList failures;
        // Has to come before the comparison of failures, since Computed fills that list.
        EXPECT_EQ(Computed(table, failures), c.Expected);
        EXPECT_EQ(failures, c.Failures);
    }
}

TEST(CellOrder, ALongChainOfReferencesUpwardsIsComputed)
{
    // Each cell needs the one below it, so computing A1 first means following 19999 references
    // down to the 1 in the last row.
    const int rows = 20000;
    TPlainFormulaTable table(2, rows + 1);
    for (int row = 1; row < rows; ++row)
        table.SetCell(1, row, QString("=A%1+1").arg(row + 1));
    table.SetCell(1, rows, "1");
    EXPECT_TRUE(ComputeCells(table, {}).isEmpty());
    EXPECT_EQ(table.Cell(1, 1), QString::number(rows));
}

TEST(CellOrder, BeforeCellIsToldEachFormulaCellInTheOrderComputed)
{
    TPlainFormulaTable table(3, 2);
    table.SetCell(1, 1, "=B1");
    table.SetCell(2, 1, "=2");
    QStringList order;
    ComputeCells(table, {}, [&order](int col, int row) { order << CellName(col, row); });
    EXPECT_EQ(order, QStringList({"B1", "A1"}));
}

}  // namespace
