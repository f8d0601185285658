/*
 * Checks how trial balance records become grid rows of text: a row number, code, name and six
 * amounts for each record, then one total row. Records go in as plain values, so no window or
 * database is needed. The period label is checked on its own, for one month and for a range.
 */
#include "books/core/TrialBalanceRows.h"

#include <gtest/gtest.h>

// Only the top-level accounts make the total, amounts are rounded to the fen, and every zero
// (in the total row too) is an empty cell.
TEST(TrialBalanceRows, TheTotalSumsTheTopLevelAccountsAndZerosAreEmpty)
{
    // The ten-digit IDs are child accounts that repeat their parents' amounts, so counting them
    // too would make the first total 200 instead of 100. 0.001 rounds to zero and so must also
    // come out empty.
    const std::vector<TTrialBalanceRecord> records = {
        {"00001", "", "资产类", {100.004, 0, 20.5, 0, 120.5, 0}},
        {"0000100001", "1001", "库存现金", {100, 0, 20.5, 0, 120.5, 0}},
        {"00002", "", "负债类", {0, 100, 0, 20.5, 0, 120.5}},
        {"0000200001", "2001", "短期借款", {0, 100, 0, 20.5, 0, 120.5}},
        {"00005", "", "所有者权益类", {0, 0.001, 0, 0, 0, 0}},
    };
    const std::vector<QStringList> rows = TrialBalanceGridRows(records);
    ASSERT_EQ(rows.size(), records.size() + 1);
    EXPECT_EQ(rows[0], QStringList({"1", "", "资产类", "100", "", "20.5", "", "120.5", ""}));
    EXPECT_EQ(rows[3], QStringList({"4", "2001", "短期借款", "", "100", "", "20.5", "", "120.5"}));
    EXPECT_EQ(rows[4], QStringList({"5", "", "所有者权益类", "", "", "", "", "", ""}));
    EXPECT_EQ(rows.back(), QStringList({"", "合计", "", "100", "100", "20.5", "20.5", "120.5", "120.5"}));
}

TEST(TrialBalanceRows, AnEmptyResultStillHasItsTotalRow)
{
    const std::vector<QStringList> rows = TrialBalanceGridRows({});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], QStringList({"", "合计", "", "", "", "", "", "", ""}));
}

TEST(TrialBalanceRows, ThePeriodLabelNamesOneMonthOrARange)
{
    EXPECT_EQ(TrialBalancePeriodText(3, 3), "3月");
    EXPECT_EQ(TrialBalancePeriodText(1, 12), "从1月到12月");
}
