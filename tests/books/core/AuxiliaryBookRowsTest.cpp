/*
 * These tests cover the functions that turn auxiliary book figures into display rows, with no
 * window or database involved. A builder fills cells by role, and a layout says which column a
 * role has for a given grid mode and format, so rows and layouts can be checked apart. Balances
 * are kept relative to the account's own side, "d" for debit and "l" for credit, and the tests
 * follow them through period totals, year totals and changes of side.
 */
#include "books/core/AuxiliaryBookRows.h"

#include <gtest/gtest.h>

using R = TAuxRole;

namespace {

// Only the opening balance and the period's debit and credit vary; quantities and foreign amounts
// keep their defaults. The first text, 00001, comes back as the Link of the built row.
TAuxBookLine Line(const QString& direction, double opening, double debit, double credit)
{
    TAuxBookLine line{"00001", "1122", "应收账款", direction};
    line.Opening.Balance = opening;
    line.Movement.Debit = debit;
    line.Movement.Credit = credit;
    return line;
}

}  // namespace

TEST(AuxiliaryBookRows, LayoutsGiveEachRoleItsColumn)
{
    struct TCase {
        TAuxGridMode Mode;
        TAuxFormat Format;
        int Columns;
        R Role;
        int Column;
    };
    // Columns count from 0, so a balance in column 7 of 8 is the last one. For DuoLan the first
    // analysis column equals the header count: analysis columns begin just after the fixed
    // headers. DetailSub has two columns more than Detail in each format.
    const TCase cases[] = {
        {TAuxGridMode::Detail, TAuxFormat::Amount, 8, R::Balance, 7},
        {TAuxGridMode::Detail, TAuxFormat::QuantityAmount, 13, R::BalancePrice, 11},
        {TAuxGridMode::Detail, TAuxFormat::ForeignAmount, 11, R::BalanceForeign, 9},
        {TAuxGridMode::DetailSub, TAuxFormat::Amount, 10, R::Summary, 5},
        {TAuxGridMode::DetailSub, TAuxFormat::QuantityAmount, 15, R::Balance, 14},
        {TAuxGridMode::DetailSub, TAuxFormat::ForeignAmount, 13, R::Direction, 10},
        {TAuxGridMode::DuoLan, TAuxFormat::Amount, 7, R::FirstAnalysis, 7},
        {TAuxGridMode::DuoLan, TAuxFormat::QuantityAmount, 7, R::FirstAnalysis, 7},
        {TAuxGridMode::DuoLan, TAuxFormat::ForeignAmount, 10, R::FirstAnalysis, 10},
        {TAuxGridMode::DepZhongNoQty, TAuxFormat::Amount, 8, R::Opening, 3},
        {TAuxGridMode::DepZhongNoQty, TAuxFormat::QuantityAmount, 14, R::OpeningPrice, 4},
        {TAuxGridMode::DepZhongNoQty, TAuxFormat::ForeignAmount, 12, R::OpeningForeign, 3},
    };
    for (const TCase& c : cases) {
        const TAuxLayout layout = AuxBookLayout(c.Mode, c.Format, "科目编号", "科目全名");
        // The headers are printed with a failure, which tells the table's cases apart.
        SCOPED_TRACE(layout.Headers.join(',').toStdString());
        EXPECT_EQ(layout.Headers.size(), c.Columns);
        EXPECT_EQ(layout.Column(c.Role), c.Column);
        EXPECT_EQ(layout.NoFixedColumns, c.Mode == TAuxGridMode::DepZhongNoQty);
    }
    const TAuxLayout amounts = AuxBookLayout(TAuxGridMode::DepZhongNoQty, TAuxFormat::Amount, "客户编号", "客户全名");
    EXPECT_EQ(amounts.Headers.mid(0, 3), (QStringList{"客户编号", "客户全名", "期初方向"}));
    // A role without a column in the layout gives -1, so a caller has to test for it before using
    // the result as an index.
    EXPECT_EQ(amounts.Column(R::DebitQty), -1);
    EXPECT_EQ(amounts.Column(R::OpeningForeign), -1);
    EXPECT_TRUE(AuxBookLayout(TAuxGridMode::None, TAuxFormat::Amount, "", "").Headers.isEmpty());
    // An unknown format name falls back to plain amounts.
    EXPECT_EQ(AuxFormatOf("别的"), TAuxFormat::Amount);
}

TEST(AuxiliaryBookRows, ColumnKindsFollowTheHeaderWords)
{
    // The word 数量 alone does not decide the kind: under 期初 it gives Quantity, under 借方 it gives
    // Currency. The first header also has a full-width space after the bar, which is part of the
    // text compared.
    const std::pair<const char*, TAuxColumnKind> cases[] = {
        {"余额|　数量", TAuxColumnKind::Currency}, {"期初|数量", TAuxColumnKind::Quantity},
        {"期初|单价", TAuxColumnKind::Price},      {"借方|数量", TAuxColumnKind::Currency},
        {"摘要", TAuxColumnKind::Text},            {"期初金额", TAuxColumnKind::Currency}};
    for (const auto& [header, kind] : cases)
        EXPECT_EQ(AuxColumnKindOf(header), kind) << header;
}

TEST(AuxiliaryBookRows, ItemAccountClosingsAndTheirNetTotal)
{
    struct TCase {
        const char* Direction;
        double Opening, Debit, Credit;
        const char* Side;
        const char* Closing;
    };
    // A debit account closes at opening + debit - credit, 100 + 30 - 50 = 80; a credit account at
    // opening - debit + credit, 100 - 30 + 50 = 120. A closing of zero shows 平 and an empty cell.
    const TCase cases[] = {
        {"d", 100, 30, 50, "借", "80"},
        {"l", 100, 30, 50, "贷", "120"},
        {"d", 10, 0, 30, "贷", "20"},  // crosses zero: the other side, the magnitude
        {"d", 10, 10, 20, "平", ""},
    };
    for (const TCase& c : cases) {
        const std::vector<TAuxRow> rows = BuildItemAccountRows({Line(c.Direction, c.Opening, c.Debit, c.Credit)});
        // One line gives two rows, because the total row is always added.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].Cell(R::Direction), c.Side) << c.Direction << c.Opening;
        EXPECT_EQ(rows[0].Cell(R::Balance), c.Closing);
        EXPECT_EQ(rows[0].Link, "00001");
    }
    // Closings on both sides net out in the total row; equal sides give "贷" and 0.
    const std::vector<TAuxRow> rows =
        BuildItemAccountRows({Line("d", 100, 30, 50), Line("d", 10, 0, 30), Line("l", 5, 0, 0)});
    EXPECT_EQ(rows.back().Cell(R::Name), "合计");
    EXPECT_EQ(rows.back().Cell(R::Direction), "借");
    EXPECT_EQ(rows.back().Cell(R::Balance), "55");
    const std::vector<TAuxRow> even = BuildItemAccountRows({Line("d", 20, 0, 0), Line("l", 20, 0, 0)});
    // The total row treats zero differently from an account row, which would show 平 and an empty
    // cell.
    EXPECT_EQ(even.back().Cell(R::Direction), "贷");
    EXPECT_EQ(even.back().Cell(R::Balance), "0");

    TAuxBookLine quantities = Line("d", 0, 0, 0);
    quantities.Opening.ForeignBalance = -3;
    const TAuxRow row = BuildItemAccountRows({quantities}).front();
    EXPECT_EQ(row.Cell(R::OpeningPrice), "");  // no opening quantity
    // The foreign opening keeps its minus sign; it is not turned into a magnitude on the other
    // side.
    EXPECT_EQ(row.Cell(R::OpeningForeign), "-3");
}

TEST(AuxiliaryBookRows, ThreeColumnPeriodsCarryTheBalanceAndTheYear)
{
    TThreeColumnInput input;
    input.Direction = "d";
    input.Opening.Balance = 100;
    // The 7 was debited earlier in the year. It counts in the year's totals only, as the opening
    // balance of 100 already contains it.
    input.Opening.Debit = 7;
    input.CurrentPeriod = 4;
    // In each list of six the second number is the debit amount and the fifth the credit amount.
    input.Periods = {{3, {0, 30, 0, 0, 50, 0}}, {5, {0, 10, 0, 0, 0, 0}}};
    const std::vector<TAuxRow> rows = BuildThreeColumnRows(input);
    // One opening row, then a month row and a year row for each of the two periods.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].Cell(R::Summary), "期初余额");
    EXPECT_EQ(rows[0].Cell(R::Direction), "借");
    EXPECT_EQ(rows[1].Cell(R::Summary), "本月合计");
    EXPECT_EQ(rows[1].Cell(R::Month), "03");
    EXPECT_EQ(rows[1].Cell(R::Balance), "80");
    EXPECT_EQ(rows[2].Cell(R::Summary), "本月累计");
    // The year's debit is 7 + 30 = 37, and period 5 brings it to 47. The balance runs on
    // separately: 100 + 30 - 50 = 80, then 80 + 10 = 90.
    EXPECT_EQ(rows[2].Cell(R::Debit), "37");
    EXPECT_EQ(rows[2].Cell(R::Balance), "80");
    // Period 5 is past the current period 4, so its captions say 当前 instead of 本月.
    EXPECT_EQ(rows[3].Cell(R::Summary), "当前合计");
    EXPECT_EQ(rows[4].Cell(R::Summary), "当前累计");
    EXPECT_EQ(rows[4].Cell(R::Debit), "47");
    EXPECT_EQ(rows[4].Cell(R::Balance), "90");
    EXPECT_EQ(rows[1].Cell(R::UnitPrice), "");

    input.Direction = "l";
    EXPECT_EQ(BuildThreeColumnRows(input)[1].Cell(R::Balance), "120");

    // No period moved: the end period's two rows with the opening balance.
    input.Periods.clear();
    input.EndPeriod = 6;
    const std::vector<TAuxRow> still = BuildThreeColumnRows(input);
    ASSERT_EQ(still.size(), 3u);
    EXPECT_EQ(still[1].Cell(R::Month), "06");
    // A month without movement leaves the cell empty, while the year row still shows the earlier
    // 7.
    EXPECT_EQ(still[1].Cell(R::Debit), "");
    EXPECT_EQ(still[2].Cell(R::Debit), "7");
    EXPECT_EQ(still[2].Cell(R::Balance), "100");
}

TEST(AuxiliaryBookRows, DetailBlocksWithPeriodTotals)
{
    TAuxDetailBlock block{"00002", "C02", "华南客户", "d"};
    // The caption is put before the words of the opening row; the second block has none and shows
    // those words alone.
    block.OpeningCaption = "华南客户";
    block.Opening.Balance = 10;
    block.Opening.Credit = 4;
    // The flag after the summary makes the row red, and the last text becomes its Link.
    block.Entries = {{3, "2026-03-05", "记-0001", " 收款", false, {2, 20, 0, 0, 0, 0}, "7"},
                     {3, "2026-03-09", "记-0002", "x", true, {2, 0, 0, 2, 5, 0}, "8"},
                     {5, "2026-05-01", "记-0003", " 回款", false, {0, 0, 0, 0, 40, 0}, "9"}};
    TAuxDetailBlock second{"00003", "C03", "华北客户", "d"};
    second.WithCodeAndName = true;
    second.Entries = {{4, "2026-04-01", "记-0004", " 销售", false, {0, 1, 0, 0, 0, 0}, "10"}};
    // The blocks are built one after the other, each with its own running balance and a blank row
    // at its end. With current period 4, period 3 closes with 本月 rows, periods 4 and 5 with 当前
    // rows.
    const std::vector<TAuxRow> rows = BuildAuxDetailRows({block, second}, 4);
    QStringList outline;
    for (const TAuxRow& row : rows)
        outline << row.Cell(R::Summary);
    EXPECT_EQ(outline, (QStringList{"华南客户期    初", "收款", "", "本月合计", "本月累计", "回款", "当前合计", "当前累计", "",
                                    "期    初", "销售", "当前合计", "当前累计", ""}));
    EXPECT_EQ(rows[1].Cell(R::Balance), "30");
    EXPECT_EQ(rows[1].Cell(R::Month), "03");
    EXPECT_EQ(rows[1].Cell(R::Day), "05");
    EXPECT_EQ(rows[1].Link, "7");
    EXPECT_TRUE(rows[2].Red);
    EXPECT_EQ(rows[2].Cell(R::UnitPrice), "");  // equal quantities on both sides
    EXPECT_EQ(rows[3].Cell(R::Debit), "20");
    EXPECT_EQ(rows[3].Cell(R::Credit), "5");
    // The opening credit of 4 plus the 5 of period 3 makes 9.
    EXPECT_EQ(rows[4].Cell(R::Credit), "9");  // the year before the first period counts
    EXPECT_EQ(rows[6].Cell(R::Direction), "贷");
    // The balance runs 10 + 20 - 5 - 40 = -15, shown as 15 on the credit side.
    EXPECT_EQ(rows[6].Cell(R::Balance), "15");
    EXPECT_EQ(rows[0].Cell(R::Code), "");
    // Code and name are filled only for the block that asks for them with WithCodeAndName.
    EXPECT_EQ(rows[10].Cell(R::Code), "C03");
    EXPECT_EQ(rows[9].Cell(R::Name), "华北客户");
    // Equal first and last months give one month, different ones a range. The trailing blanks
    // belong to the label.
    EXPECT_EQ(AuxMonthLabel(2026, 3, 3), "月份：2026年03月     ");
    EXPECT_EQ(AuxMonthLabel(2026, 3, 5), "月份：2026年03月～2026年05月     ");
}
