/*
 * Checks how a bar chart's axis gets its ends and mark texts: the top lies just above the largest
 * value, and a negative smallest value is mirrored below zero.
 */
#include "books/core/BarChartScale.h"

#include <gtest/gtest.h>

TEST(BarChartScale, TheTopIsRaisedByOneUnitOfTheSecondSignificantDigit)
{
    // 12345 counts as 12 thousands and rises to 13, and an exact 12000 rises as well; a value with
    // a single digit, like 7 or 0.7, stays.
    const std::pair<double, double> cases[] = {{12345, 13000}, {70, 71},     {0.0523, 0.053}, {0.99, 1},
                                               {7, 7},         {0.7, 0.7},   {99000, 100000}, {12000, 13000},
                                               {1999, 2000},   {12345.6, 13000}, {0.1, 0.1}};
    for (const auto& [value, top] : cases)
        EXPECT_DOUBLE_EQ(RaiseBySecondDigit(value), top) << value;
}

TEST(BarChartScale, ZeroAndNegativeValuesSetTheEnds)
{
    EXPECT_DOUBLE_EQ(BarChartScale(0, 0).Top, 1);
    EXPECT_DOUBLE_EQ(BarChartScale(-5, -120).Top, 1);
    // 120 is raised to 130 and negated.
    EXPECT_DOUBLE_EQ(BarChartScale(-5, -120).Bottom, -130);
    EXPECT_DOUBLE_EQ(BarChartScale(12000, 0).Bottom, 0);
}

TEST(BarChartScale, MarkTexts)
{
    const std::pair<double, const char*> cases[] = {{0, "0"},          {1e-9, "0"},      {13000, "1.3E4"},
                                                    {1000, "1000"},    {0.5, "0.5"},     {0.0005, "5E-4"},
                                                    {-26000, "-2.6E4"}, {12.34567, "12.3457"}, {100000, "1E5"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ScaleMarkText(value), text) << value;
}
