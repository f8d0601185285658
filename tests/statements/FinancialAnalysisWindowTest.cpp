// The financial analysis window on the demo set against its saved statements: with January's
// balance sheet, income statement and cash-flow statement audited in the report window, an
// analysis names February's missing balance sheet; with February's audited too, every cell of
// the ten analyses (the months, the year and the first quarter) equals a recomputation from the
// saved statements' lines by the ratio's own formula, every intermediate result rounded to two
// decimals.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "shell/core/Conversions.h"
#include "statements/BalanceSheetReport.h"
#include "statements/DlgAutoRepData.h"
#include "statements/EditUserReport.h"
#include "statements/frmFAReport.h"
#include "statements/core/ReportCalculation.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <functional>
#include <optional>

namespace {

// Recomputes the cells of the analysis grids from the statement rows in the set's own tables.
// Lines() ties an item number to a statement cell and a rule for its months, Expected() holds each
// analysis as a list of small ratio functions, and ExpectColumn feeds Figure's results to them and
// compares the resulting text with the grid. A few ratios read other rows back from the grid
// itself, so the order of the rows counts. A month's statements have to be audited before its
// columns are compared, because Saved reads audited ones only.
const QString kDemo = QStringLiteral("DEMO");

// A value, or none for a zero divisor.
using V = std::optional<double>;

// Rounds by way of text, as if the value were read back from a cell: RoundByKind gives the text
// and StrToFloatSafe parses it, so 2/3 goes on as 0.67 and not with all its digits.
double R(double v)
{
    return StrToFloatSafe(3, RoundByKind(3, v));
}
// An absent value passes through as it is, so a zero divisor deep inside a formula still reaches
// the cell and is not taken for 0.
V Rd(V v)
{
    return v ? V(R(*v)) : v;
}
// Add, Sub, Mul and Div give none as soon as one operand is none. They do not round; a formula
// wraps them in Rd where the result goes into a further operation.
V Add(V a, V b)
{
    return a && b ? V(*a + *b) : std::nullopt;
}
V Sub(V a, V b)
{
    return a && b ? V(*a - *b) : std::nullopt;
}
V Mul(V a, V b)
{
    return a && b ? V(*a * *b) : std::nullopt;
}
V Div(V a, V b)
{
    // A divisor rounded to two decimals is either 0 or at least 0.01 in size, so the limit of
    // 0.001 catches a zero that carries a tiny floating-point remainder without taking such a
    // figure for zero.
    return a && b && std::fabs(*b) >= 0.001 ? V(*a / *b) : std::nullopt;
}
// The average of an opening and a closing figure, as the formulas write it: ((a+b)/2).
V Average(V a, V b)
{
    // The sum is rounded before it is halved, and the half once more: 1000 and 1234.5 give 2234.5
    // and then 1117.25.
    return Rd(Div(Rd(Add(a, b)), 2.0));
}

QString Shown(V v, bool percent)
{
    if (!v)
        return QStringLiteral("+∞");
    // The factor 100 comes before the rounding, so 0.1234 is shown as 12.34%; rounding first would
    // leave only 12.
    return percent ? RoundByKind(3, *v * 100) + "%" : RoundByKind(3, *v);
}

// The basic items as the demo's statements caption them: statement, caption column, caption,
// value column, kind.
struct TLine {
    int Tag;
    // The balance sheet has two halves side by side: assets are captioned in A with amounts in C
    // and D, liabilities and equity in E with amounts in G and H. The caption must be sought in
    // the half its amount belongs to.
    const char* CaptionColumn;
    const char* Caption;
    const char* ValueColumn;
    // Decides which months Figure reads: a sum over the period, the month before it, its first
    // month or its last.
    enum { Month, LastMonth, Opening, Closing } Kind;
};

const QMap<int, TLine>& Lines()
{
    // One statement cell may serve several items: 31 and 41 both read 一、营业收入 in column C and
    // differ only in their kind. The numbers have gaps, and Figure relies on a formula naming only
    // those listed here.
    static const QMap<int, TLine> lines{
        {1, {-1, "A", "货币资金", "D", TLine::Closing}},     {2, {-1, "A", "短期投资", "D", TLine::Closing}},
        {4, {-1, "A", "应收账款", "D", TLine::Closing}},     {5, {-1, "A", "存货", "D", TLine::Closing}},
        {6, {-1, "A", "流动资产合计", "D", TLine::Closing}}, {7, {-1, "A", "固定资产", "D", TLine::Closing}},
        {8, {-1, "A", "非流动资产合计", "D", TLine::Closing}}, {9, {-1, "A", "资产总计", "D", TLine::Closing}},
        {10, {-1, "A", "应收账款", "C", TLine::Opening}},    {11, {-1, "A", "存货", "C", TLine::Opening}},
        {12, {-1, "A", "流动资产合计", "C", TLine::Opening}}, {13, {-1, "A", "资产总计", "C", TLine::Opening}},
        {14, {-1, "E", "流动负债合计", "H", TLine::Closing}}, {15, {-1, "E", "非流动负债合计", "H", TLine::Closing}},
        {16, {-1, "E", "负债合计", "H", TLine::Closing}},    {17, {-1, "E", "所有者权益合计", "H", TLine::Closing}},
        {18, {-1, "E", "所有者权益合计", "G", TLine::Opening}},
        {31, {-2, "A", "一、营业收入", "C", TLine::Month}},   {32, {-2, "A", "减：营业成本", "C", TLine::Month}},
        {33, {-2, "A", "税金及附加", "C", TLine::Month}},     {34, {-2, "A", "销售费用", "C", TLine::Month}},
        {35, {-2, "A", "管理费用", "C", TLine::Month}},       {36, {-2, "A", "财务费用", "C", TLine::Month}},
        {37, {-2, "A", "二、营业利润", "C", TLine::Month}},   {38, {-2, "A", "三、利润总额", "C", TLine::Month}},
        {40, {-2, "A", "四、净利润", "C", TLine::Month}},     {41, {-2, "A", "一、营业收入", "C", TLine::LastMonth}},
        {42, {-2, "A", "四、净利润", "C", TLine::LastMonth}}, {43, {-2, "A", "二、营业利润", "C", TLine::LastMonth}},
        {51, {-3, "A", "经营活动产生的现金流量净额", "C", TLine::Month}},
        {52, {-3, "A", "投资活动产生的现金流量净额", "C", TLine::Month}},
        {53, {-3, "A", "筹资活动产生的现金流量净额", "C", TLine::Month}},
        {54, {-3, "A", "现金及现金等价物净增加额", "C", TLine::Month}},
        {55, {-3, "A", "经营活动现金流入小计", "C", TLine::Month}}, {56, {-3, "A", "经营活动现金流出小计", "C", TLine::Month}},
        {57, {-3, "A", "投资活动现金流入小计", "C", TLine::Month}}, {58, {-3, "A", "投资活动现金流出小计", "C", TLine::Month}},
        {59, {-3, "A", "筹资活动现金流入小计", "C", TLine::Month}}, {60, {-3, "A", "筹资活动现金流出小计", "C", TLine::Month}},
    };
    return lines;
}

// What a formula reads: the basic items of the period and the other rows as shown.
struct TOperands {
    std::function<double(int)> D;
    // Takes a grid row counted from 1, not an item number, and gives what that row shows in the
    // same column.
    std::function<double(int)> C;
};
using TRatio = std::function<V(const TOperands&)>;

// The place in the list is the grid row less one, so a row put in or moved also shifts the rows
// that C addresses.
struct TExpectedRow {
    const char* Caption;
    TRatio Ratio;  // none for a heading
    bool Percent = false;
};

// The change against the earlier figure, as a fraction: 120 after 100 gives 20 / 100 = 0.2. An
// earlier figure of 0 gives none, which is how January's growth over the month before comes to
// show +∞.
V GrowthOf(const TOperands& o, int now, int before)
{
    return Div(Rd(Sub(o.D(now), o.D(before))), o.D(before));
}
// The amount over the average balance: 500 with balances of 1000 and 1500 gives 500 / 1250 = 0.4.
V TurnoverOf(const TOperands& o, int amount, int opening, int closing)
{
    return Div(o.D(amount), Average(o.D(opening), o.D(closing)));
}

const QMap<int, QList<TExpectedRow>>& Expected()
{
    using O = const TOperands&;
    // The inner function captures the item number by value because it is stored in the table and
    // outlives this call.
    static const auto d = [](int n) { return [n](O o) { return V(o.D(n)); }; };
    static const auto ratio = [](int a, int b) { return [a, b](O o) { return Div(o.D(a), o.D(b)); }; };
    static const TRatio margin = [](O o) { return Div(Rd(Sub(o.D(31), o.D(32))), o.D(31)); };
    // Profit with the finance costs added back, over those costs: 90 and 10 give 100 / 10 = 10.
    static const TRatio interest = [](O o) { return Div(Rd(Add(o.D(38), o.D(36))), o.D(36)); };
    static const TRatio assetTurnover = [](O o) { return TurnoverOf(o, 31, 13, 9); };
    static const TRatio cashRatio = [](O o) { return Div(Rd(Add(o.D(1), o.D(2))), o.D(14)); };
    // Keyed by the window's AnalysisId. Longer sums are nested Adds with a rounding at each step.
    // C(5) in -6 is the row 速动资产. In -9 the product of rows 2 to 4 is divided by 100 because row 2
    // is shown as a percentage: 12.34, 0.5 and 2 give 6.17, then 12.34, then 0.1234.
    static const QMap<int, QList<TExpectedRow>> expected{
        {-1,
         {{"一、利润构成", {}}, {"营业收入", d(31)}, {"营业成本", d(32)}, {"营业利润", d(37)}, {"利润总额", d(38)}, {"净利润", d(40)},
          {"二、利润率", {}}, {"营业毛利率", margin, true}, {"营业利润率", ratio(37, 31), true}, {"销售净利率", ratio(40, 31), true},
          {"成本费用利润率",
           [](O o) { return Div(o.D(38), Rd(Add(Rd(Add(Rd(Add(Rd(Add(o.D(32), o.D(33))), o.D(34))), o.D(35))), o.D(36)))); }, true},
          {"三、增长率", {}}, {"营业收入增长率", [](O o) { return GrowthOf(o, 31, 41); }, true},
          {"净利润增长率", [](O o) { return GrowthOf(o, 40, 42); }, true}}},
        {-2,
         {{"一、资产结构", {}}, {"流动资产合计", d(6)}, {"非流动资产合计", d(8)}, {"资产总计", d(9)},
          {"流动资产比率", ratio(6, 9), true}, {"固定资产比率", ratio(7, 9), true}, {"二、资本结构", {}}, {"负债合计", d(16)},
          {"所有者权益合计", d(17)}, {"资产负债率", ratio(16, 9), true}, {"所有者权益比率", ratio(17, 9), true},
          {"产权比率", ratio(16, 17), true}, {"三、增长率", {}}, {"总资产增长率", [](O o) { return GrowthOf(o, 9, 13); }, true},
          {"所有者权益增长率", [](O o) { return GrowthOf(o, 17, 18); }, true}}},
        {-3,
         {{"经营活动产生的现金流量净额", d(51)}, {"投资活动产生的现金流量净额", d(52)}, {"筹资活动产生的现金流量净额", d(53)},
          {"现金及现金等价物净增加额", d(54)},
          {"经营活动现金流入占比", [](O o) { return Div(o.D(55), Rd(Add(Rd(Add(o.D(55), o.D(57))), o.D(59)))); }, true},
          {"经营活动现金流出占比", [](O o) { return Div(o.D(56), Rd(Add(Rd(Add(o.D(56), o.D(58))), o.D(60)))); }, true},
          {"经营活动现金流入流出比", ratio(55, 56)}, {"经营现金净流量与净利润比", ratio(51, 40)}}},
        {-4,
         {{"营业收入增长率", [](O o) { return GrowthOf(o, 31, 41); }, true},
          {"营业利润增长率", [](O o) { return GrowthOf(o, 37, 43); }, true}, {"营业毛利率", margin, true},
          {"期间费用率", [](O o) { return Div(Rd(Add(Rd(Add(o.D(34), o.D(35))), o.D(36))), o.D(31)); }, true},
          {"总资产周转率", assetTurnover}, {"应收账款周转率", [](O o) { return TurnoverOf(o, 31, 10, 4); }},
          {"存货周转率", [](O o) { return TurnoverOf(o, 32, 11, 5); }}}},
        {-5,
         {{"流动比率", ratio(6, 14)}, {"速动比率", [](O o) { return Div(Rd(Sub(o.D(6), o.D(5))), o.D(14)); }},
          {"现金比率", cashRatio}, {"资产负债率", ratio(16, 9), true}, {"产权比率", ratio(16, 17), true},
          {"现金流动负债比率", ratio(51, 14), true}, {"利息保障倍数", interest}}},
        {-6,
         {{"流动资产合计", d(6)}, {"流动负债合计", d(14)}, {"营运资金", [](O o) { return Sub(o.D(6), o.D(14)); }},
          {"流动比率", ratio(6, 14)}, {"速动资产", [](O o) { return Sub(o.D(6), o.D(5)); }},
          {"速动比率", [](O o) { return Div(o.C(5), o.D(14)); }}, {"现金比率", cashRatio}}},
        {-7,
         {{"存货周转率", [](O o) { return TurnoverOf(o, 32, 11, 5); }}, {"应收账款周转率", [](O o) { return TurnoverOf(o, 31, 10, 4); }},
          {"流动资产周转率", [](O o) { return TurnoverOf(o, 31, 12, 6); }}, {"总资产周转率", assetTurnover}}},
        {-8,
         {{"资产负债率", ratio(16, 9), true}, {"产权比率", ratio(16, 17), true}, {"权益乘数", ratio(9, 17)},
          {"长期负债比率", ratio(15, 9), true}, {"已获利息倍数", interest}}},
        {-9,
         {{"营业毛利率", margin, true}, {"销售净利率", ratio(40, 31), true}, {"总资产周转率", assetTurnover},
          {"权益乘数", [](O o) { return Div(Average(o.D(13), o.D(9)), Average(o.D(18), o.D(17))); }},
          {"总资产净利率", [](O o) { return Div(o.D(40), Average(o.D(13), o.D(9))); }, true},
          {"净资产收益率", [](O o) { return Div(o.D(40), Average(o.D(18), o.D(17))); }, true},
          {"净资产收益率（杜邦分解）", [](O o) { return Div(Rd(Mul(Rd(Mul(o.C(2), o.C(3))), o.C(4))), 100.0); }, true}}},
        {-10,
         {{"现金流动负债比", ratio(51, 14)}, {"现金债务总额比", ratio(51, 16)}, {"销售现金比率", ratio(51, 31)},
          {"盈余现金保障倍数", ratio(51, 40)}, {"全部资产现金回收率", [](O o) { return Div(o.D(51), Average(o.D(13), o.D(9))); }, true},
          {"经营现金流入流出比", ratio(55, 56)}}},
    };
    return expected;
}

class FinancialAnalysisWindowTest : public SetupTest {
protected:
    // The standard set's server with the demo set beside it, the client logged in to the demo.
    void SetUp() override
    {
        // Both settings are put in ahead of the base SetUp, so that they hold for whatever it
        // starts; the login to the demo set follows it.
        Fixture.Settings().CreateDemoOnFirstStart = true;
        Fixture.Settings().AdminPassword = TServerFixture::kAdminPassword;
        SetupTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture, kDemo));
        Module->LoginDate = QDate(2026, 2, 27);
        ASSERT_TRUE(LoadSystemAccountIDs());
        InitBasicInfoCache();
    }

    // The statement of the month computed and audited in the report window.
    static void Audit(int reportTag, int month)
    {
        TfrmZcfz window(212, reportTag);
        ASSERT_TRUE(window.OpenReportWindow());
        ScopedResponder modal;
        // February is audited just as the window opens. For another month the refresh command asks
        // for the period first, and the list index counts from 0, so January is index 0.
        if (month != 2) {
            modal.OnDialogOf<TDlgAutoRepData>([month](TDlgAutoRepData& dialog) {
                dialog.rbMonth->setChecked(true);
                dialog.cbMonth->setCurrentIndex(month - 1);
                dialog.btnOK->click();
            });
            window.tbRefreshClick();
        }
        modal.OnDialogOf<TfmEditUserReport>([](TfmEditUserReport& dialog) { dialog.btnOK->click(); });
        window.tbSelect->trigger();
        // A failed ASSERT leaves only this helper, which is why the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(window.State.Audited) << reportTag << "/" << month;
    }

    // A line's value in the audited statement of the month, read from the set's file.
    double Saved(const TLine& line, int month) const
    {
        // Column names cannot be bound as parameters, so they are put into the text, while the
        // caption, tag and month are bound. The highest SelfID among the audited records wins if a
        // month was audited more than once.
        const QVariant value = Fixture.OpenAccountSet(kDemo)->Scalar(
            QString("SELECT k.[%1] FROM AAAAAGK k WHERE k.[%2] = ? AND k.SelfID = (SELECT max(SelfID) FROM AAAAAGN"
                    " WHERE Tag = ? AND Version = ? AND AuditEID <> '')")
                .arg(line.ValueColumn, line.CaptionColumn),
            {QString::fromUtf8(line.Caption), line.Tag, QString::number(month)});
        // An EXPECT, because ASSERT cannot be used in a function that returns a value; after a
        // failure the line counts as 0.
        EXPECT_TRUE(value.isValid()) << line.Caption << " of month " << month;
        return value.toString().toDouble();
    }

    // A basic item over the months first to last of a period.
    double Figure(int item, int first, int last) const
    {
        // Indexing a const QMap gives a copy, which the reference keeps alive. An unlisted number
        // would yield a default line instead of an error.
        const TLine& line = Lines()[item];
        switch (line.Kind) {
        case TLine::Month: {
            double sum = 0;
            for (int month = first; month <= last; ++month)
                sum += Saved(line, month);
            return sum;
        }
        // January has no month before it in the year, so the figure is 0. The year's column begins
        // with month 1 too and gets the same 0.
        case TLine::LastMonth: return first > 1 ? Saved(line, first - 1) : 0;
        // Over months 1 to 2 the opening figure is January's and the closing one below is
        // February's.
        case TLine::Opening: return Saved(line, first);
        default: return Saved(line, last);
        }
    }

    // Every row of the column against its ratio over the months first to last; C reads the
    // column as the window shows it.
    void ExpectColumn(const TStringExGrid& grid, int col, int first, int last, const QList<TExpectedRow>& rows) const
    {
        const TOperands operands{[&](int item) { return Figure(item, first, last); },
                                 [&](int row) {
                                     const QString text = grid.Cells(col, row);
                                     // A row without a value is read as 0 by the rows that use it.
                                     return text == "+∞" ? 0.0 : StrToFloatSafe(3, text);
                                 }};
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(grid.Cells(1, i + 1), QString::fromUtf8(rows[i].Caption));
            // A heading has no ratio, and its cell must be empty.
            const QString expected = rows[i].Ratio ? Shown(rows[i].Ratio(operands), rows[i].Percent) : QString();
            EXPECT_EQ(grid.Cells(col, i + 1), expected) << rows[i].Caption << " in column " << col;
        }
    }

};

// The order matters: the notice can be seen only while February is unaudited, so its statements
// are audited after the first window has been checked.
TEST_F(FinancialAnalysisWindowTest, EveryCellEqualsItsRatioOfTheSavedStatementsAndAMissingMonthIsNamed)
{
    for (int tag : {ReportTag::BalanceSheet, ReportTag::IncomeStatement, ReportTag::CashFlowStatement})
        ASSERT_NO_FATAL_FAILURE(Audit(tag, 1));
    {
        TfrmFAReport window(438);
        // The analysis is chosen before the grid is set up and loaded.
        window.AnalysisId = -2;
        window.InitFinanceAnalysis();
        ScopedResponder modal;
        modal.AnswerMessage("myok").OnSystemMessage([](const TSystemMessageRequest&) { return IDOK; });
        ASSERT_TRUE(window.LoadFinanceAnalysis());
        ASSERT_EQ(modal.Shown().size(), 2u);
        EXPECT_EQ(modal.Shown()[0].Caption, "提示信息");
        EXPECT_EQ(modal.Shown()[0].Text, "缺少报表:2月份资产负债表请完成此报表再查看。");
        EXPECT_EQ(modal.Shown()[1].Text, "缺少部分报表和报表项目,请先统计。\r\r缺少报表：\r2月份资产负债表");
        // Row 1 of this analysis is a heading, so row 2 is the first that can hold a figure.
        EXPECT_FALSE(window.MainGrid->Cells(2, 2).isEmpty()) << "January is computed";
        EXPECT_TRUE(window.MainGrid->Cells(3, 2).isEmpty()) << "February's column is emptied";
    }

    for (int tag : {ReportTag::BalanceSheet, ReportTag::IncomeStatement, ReportTag::CashFlowStatement})
        ASSERT_NO_FATAL_FAILURE(Audit(tag, 2));
    for (auto analysis = Expected().begin(); analysis != Expected().end(); ++analysis) {
        SCOPED_TRACE(analysis.key());
        // The number passed in runs in two groups: -1 to -5 give 439 down to 435, and -6 to -10
        // give 444 down to 440.
        TfrmFAReport window(analysis.key() >= -5 ? 440 + analysis.key() : 450 + analysis.key());
        window.AnalysisId = analysis.key();
        window.InitFinanceAnalysis();
        ASSERT_TRUE(window.LoadFinanceAnalysis());
        ExpectColumn(*window.MainGrid, 2, 1, 1, analysis.value());
        ExpectColumn(*window.MainGrid, 3, 2, 2, analysis.value());
        // Month 1 stands in column 2 and month 2 in column 3, while 14 is the year, which so far
        // covers months 1 to 2.
        ExpectColumn(*window.MainGrid, 14, 1, 2, analysis.value());
        window.tbBalanceClick();
        EXPECT_TRUE(window.QuarterViewShown());
        EXPECT_EQ(window.tbBalance->text(), "月报表(&M)");
        ExpectColumn(*window.gdQuarter, 2, 1, 2, analysis.value());
        for (int row = 1; row <= analysis.value().size(); ++row) {
            // Column 6 follows the four quarters and repeats the year's figures from the month
            // view.
            EXPECT_EQ(window.gdQuarter->Cells(6, row), window.MainGrid->Cells(14, row));
            EXPECT_TRUE(window.gdQuarter->Cells(3, row).isEmpty()) << "the second quarter has not begun";
        }
        window.tbBalanceClick();
        EXPECT_FALSE(window.QuarterViewShown());
        if (analysis.key() == -1) {
            EXPECT_EQ(window.lblNotice->text(), "[+∞]表示计算公式中分母的计算结果为0") << "January has no month before it";
        }
    }
}

}  // namespace
