/*
 * Checks the rows of two ledgers, read by column caption. The detail ledger lists its entries
 * between an opening row and, for each period, a total and an accumulated row; the labels of these
 * depend on whether the period lies before the current one. The general ledger has no single
 * entries but works from twelve monthly sums. In both, the balance runs on from row to row and is
 * shown as a positive amount with its side, 借 or 贷, or as 平 when nothing is left.
 */
#include "books/core/DetailLedgerRows.h"

#include <gtest/gtest.h>

namespace {

TLedgerEntry Entry(int period, const char* date, double debit, double credit, double debitQty = 0,
                   double creditQty = 0)
{
    TLedgerEntry entry;
    entry.Period = period;
    entry.Date = QString::fromLatin1(date);
    // The leading blank is deliberate: the rows are expected to show the summary without it.
    entry.Summary = QStringLiteral(" 收款");
    entry.Debit = debit;
    entry.Credit = credit;
    entry.DebitQty = debitQty;
    entry.CreditQty = creditQty;
    entry.BillID = QStringLiteral("7");
    return entry;
}

// 摘要, 月, 方;向 and 余额|金额 of every row, joined for one comparison.
QStringList Outline(const std::vector<TLedgerRow>& rows)
{
    // The cells are looked up by caption, and a caption the row lacks gives an empty text. A
    // renamed column would therefore show up here as an empty field.
    QStringList lines;
    for (const TLedgerRow& row : rows)
        lines << row.Cells.value("摘要") + "/" + row.Cells.value("月") + "/" + row.Cells.value("方;向")
                     + "/" + row.Cells.value("余额|金额");
    return lines;
}

}  // namespace

TEST(DetailLedgerRows, PeriodsCloseWithTheirTotalsAndTheCurrentOneWithItsMonth)
{
    struct Case {
        const char* name;
        int currentPeriod;
        std::vector<TLedgerEntry> entries;
        QStringList outline;
    };
    // Every case starts from 100 on the debit side. With two closed periods it goes 100 + 50 =
    // 150, then 150 - 150.01 = -0.01, shown as 贷/0.01. A balance of exactly nothing reads 平 with
    // an empty amount. Periods from the current one on are labelled 当前, which is why both periods
    // of the last case have that label.
    const std::vector<Case> cases = {
        {"no entries", 3, {},
         {"期    初//借/100", "当前合计//借/100", "当前累计//借/100"}},
        {"two closed periods", 3,
         {Entry(1, "2026-01-05", 50, 0), Entry(2, "2026-02-07", 0, 150.01)},
         {"期    初//借/100", "收款/01/借/150", "本月合计/01/借/150",
          "本月累计/01/借/150", "收款/02/贷/0.01", "本月合计/02/贷/0.01", "本月累计/02/贷/0.01"}},
        {"the current period", 2,
         {Entry(1, "2026-01-05", 0, 100), Entry(2, "2026-02-09", 0.1, 0.2)},
         {"期    初//借/100", "收款/01/平/", "本月合计/01/平/", "本月累计/01/平/",
          "收款/02/贷/0.1", "当前合计/02/贷/0.1", "当前累计/02/贷/0.1"}},
        {"the current period before the last", 1,
         {Entry(1, "2026-01-05", 1, 0), Entry(2, "2026-02-09", 1, 0)},
         {"期    初//借/100", "收款/01/借/101", "当前合计//借/101",
          "当前累计//借/101", "收款/02/借/102", "当前合计/02/借/102",
          "当前累计/02/借/102"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDetailLedgerInput input;
        input.Direction = "d";
        input.CurrentPeriod = c.currentPeriod;
        input.Opening.Balance = 100;
        input.Entries = c.entries;
        EXPECT_EQ(Outline(BuildDetailLedgerRows(input)), c.outline);
    }
}

// Sums in whole fen: a thousand lines of 0.1 make exactly 100.00, and the accumulated row adds the
// year before the range; a credit account's balance grows with its credits.
TEST(DetailLedgerRows, TotalsAreExactAndOnTheAccountsSide)
{
    TDetailLedgerInput input;
    input.Direction = "l";
    input.CurrentPeriod = 12;
    input.Opening.Balance = 5;
    input.Opening.Debit = 1;
    input.Opening.Credit = 6;
    // Added up as doubles, a thousand times 0.1 misses 100 by a tiny amount, so this many lines
    // would reveal a sum that is not kept in whole fen.
    for (int n = 0; n < 1000; ++n)
        input.Entries.push_back(Entry(4, "2026-04-30", 0, 0.1));
    const std::vector<TLedgerRow> rows = BuildDetailLedgerRows(input);
    ASSERT_EQ(rows.size(), 1003u);
    // Row 0 is the opening and rows 1 to 1000 are the entries. The balance is 5 + 100 = 105, while
    // the accumulated credit is 6 + 100 = 106.
    const TLedgerRow& total = rows[1001];
    const TLedgerRow& accumulated = rows[1002];
    EXPECT_EQ(total.Cells.value("贷方|金额"), "100");
    EXPECT_EQ(total.Cells.value("余额|金额"), "105");
    EXPECT_EQ(total.Cells.value("方;向"), "贷");
    EXPECT_EQ(accumulated.Cells.value("借方|金额"), "1");
    EXPECT_EQ(accumulated.Cells.value("贷方|金额"), "106");
    EXPECT_EQ(rows[1].Cells.value("摘要"), "收款");
    EXPECT_EQ(rows[1].BillID, "7");
    EXPECT_TRUE(total.BillID.isEmpty());
}

// Each period's total holds that period's lines alone; the accumulated row runs on over the year.
TEST(DetailLedgerRows, EachPeriodsTotalStartsAfreshAndTheAccumulationRunsOn)
{
    TDetailLedgerInput input;
    input.Direction = "d";
    // A current period after the last entry keeps all three periods closed. With 3 here, March
    // would be labelled 当前合计 and 当前累计 and drop out of both lists.
    input.CurrentPeriod = 4;
    input.Entries = {Entry(1, "2026-01-05", 50, 0), Entry(1, "2026-01-20", 0, 20), Entry(2, "2026-02-07", 30, 0),
                     Entry(3, "2026-03-03", 0, 5)};
    QStringList totals, accumulated;
    for (const TLedgerRow& row : BuildDetailLedgerRows(input)) {
        const QString figures = row.Cells.value("月") + "/" + row.Cells.value("借方|金额") + "/" + row.Cells.value("贷方|金额");
        if (row.Cells.value("摘要") == "本月合计")
            totals << figures;
        else if (row.Cells.value("摘要") == "本月累计")
            accumulated << figures;
    }
    EXPECT_EQ(totals, QStringList({"01/50/20", "02/30/0", "03/0/5"}));
    EXPECT_EQ(accumulated, QStringList({"01/50/20", "02/80/20", "03/80/25"}));
}

TEST(DetailLedgerRows, QuantityFormatShowsUnitPrices)
{
    TDetailLedgerInput input;
    input.Format = TLedgerFormat::QuantityAmount;
    input.Direction = "d";
    input.CurrentPeriod = 5;
    input.Opening.Quantity = 10;
    input.Opening.Balance = 30;
    // A price is the amount divided by the quantity: the opening gives 30 / 10 = 3, the first
    // entry 20 / 5 = 4, and the balance after it 50 / 15 = 3.33. The second entry has 2 on both
    // sides, which leaves no quantity to divide by, so its price stays empty.
    input.Entries = {Entry(5, "2026-05-02", 20, 0, 5, 0), Entry(5, "2026-05-03", 10, 10, 2, 2)};
    const std::vector<TLedgerRow> rows = BuildDetailLedgerRows(input);
    EXPECT_EQ(rows[0].Cells.value("余额|数量"), "10");
    EXPECT_EQ(rows[0].Cells.value("余额|单价"), "3");
    EXPECT_EQ(rows[1].Cells.value("单价"), "4");
    EXPECT_EQ(rows[1].Cells.value("余额|数量"), "15");
    EXPECT_EQ(rows[1].Cells.value("余额|单价"), "3.33");
    EXPECT_EQ(rows[2].Cells.value("单价"), "");  // equal quantities on both sides
    EXPECT_FALSE(rows[1].Cells.contains("借方|外币"));
}

#include "books/core/GeneralLedgerRows.h"

// The general ledger: months without movement have no rows, the current month's cumulative row
// says so, and the year's total follows a December that moves.
TEST(GeneralLedgerRows, MonthsWithMovementEachGiveTheirRowAndTheirCumulativeRow)
{
    TGeneralLedgerInput input;
    input.CurrentPeriod = 3;
    // The opening counts in the balance but not in the cumulative movement, which begins at 5 and
    // not at 15.
    input.OpeningDebit = 10;
    // Months are indexed from 0, so 0, 2 and 11 are January, March and December; the first figure
    // is the debit and the third the credit. The balance goes 10 + 5 = 15, 15 - 15.01 = -0.01 and
    // -0.01 + 0.02 = 0.01, changing sides twice.
    input.Months[0] = {5, 0, 0, 0};
    input.Months[2] = {0, 0, 15.01, 0};
    input.Months[11] = {0.02, 0, 0, 0};
    QStringList outline;
    for (const TLedgerRow& row : BuildGeneralLedgerRows(input))
        outline << row.Cells.value("月") + "/" + row.Cells.value("摘要") + "/" + row.Cells.value("借方|金额")
                       + "/" + row.Cells.value("贷方|金额") + "/" + row.Cells.value("方;向") + "/"
                       + row.Cells.value("余额|金额");
    EXPECT_EQ(outline, QStringList({"/期初余额///借/10", "01//5/0/借/15", "/累    计/5/0//",
                                    "03//0/15.01/贷/0.01", "/当前累计/5/15.01//", "12//0.02/0/借/0.01",
                                    "/累    计/5.02/15.01//", "/本年累计/5.02/15.01/借/0.01"}));
    // Without any movement only the opening row is left, with no cumulative or year row after it.
    EXPECT_EQ(BuildGeneralLedgerRows(TGeneralLedgerInput()).size(), 1u);
}
