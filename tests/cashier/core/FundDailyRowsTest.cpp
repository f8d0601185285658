// The daily fund report's rows: the direction and amount of the opening and of the current
// balance, and a totals row that adds the lowest accounts listed.
#include "cashier/core/FundDailyRows.h"

#include <gtest/gtest.h>

namespace {

TEST(FundDailyRows, DirectionsAndAmountsOfTheOpeningAndTheCurrentBalance)
{
    const struct {
        const char* Why;
        TFundDailyFigures Figures;
        QStringList Cells;  // columns 3 to 10
    } cases[] = {
        {"an even opening", {"1001", "现金", 0, 5000, 5000, 0, 0, 0, 0}, {"平", "", "0", "0", "平", "", "0", "0"}},
        {"debit opening, credit balance", {"1001", "现金", 0, 10000, 0, 5000, 20000, 1, 2},
         {"借", "100", "50", "200", "贷", "50", "1", "2"}},
        {"credit opening evened by the day", {"1002", "银行存款", 0, 0, 1, 1, 0, 1, 0},
         {"贷", "0.01", "0.01", "0", "平", "", "1", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        const QStringList row = FundDailyRow(3, c.Figures);
        ASSERT_EQ(row.size(), 11);
        EXPECT_EQ(row.mid(0, 3), QStringList({"3", c.Figures.Code, c.Figures.Name}));
        EXPECT_EQ(row.mid(3), c.Cells);
    }
}

TEST(FundDailyRows, TheTotalsRowAddsTheLowestAccountsListed)
{
    const std::vector<TFundDailyFigures> accounts = {
        {"1002", "银行存款", 2, 30000, 0, 7000, 1000, 3, 1},
        {"100201", "工行", 0, 10000, 0, 5000, 1000, 2, 1},
        {"100202", "建行", 0, 20000, 0, 2000, 0, 1, 0},
        {"1001", "现金", 0, 0, 500, 0, 0, 0, 0},
    };
    const QStringList totals = FundDailyTotalsRow(FundDailyTotals(accounts));
    EXPECT_EQ(totals, QStringList({"", "合计", "", "借", "295", "70", "10", "借", "355", "3", "1"}));

    // Listed to the first level only, the bank deposits' class stands for its sub-accounts.
    const std::vector<TFundDailyFigures> firstLevel = {accounts[0], accounts[3]};
    EXPECT_EQ(FundDailyTotalsRow(FundDailyTotals(firstLevel)),
              QStringList({"", "合计", "", "借", "295", "70", "10", "借", "355", "3", "1"}));
}

}  // namespace
