/*
 * Pins the 26-character option text: eight auxiliary flags, "00", then sixteen custom flags, with
 * empty lists read as all zeros.
 */
#include "books/core/SummaryOptions.h"

#include <gtest/gtest.h>

TEST(SummaryOptions, TheBoxesGiveEightItemsTwoZerosAndSixteenCustomItems)
{
    QList<bool> auxiliary(8, true), custom(16, false);
    auxiliary[0] = false;
    custom[15] = true;
    EXPECT_EQ(SummaryOptionsText(auxiliary, custom), "01111111" "00" "0000000000000001");
    EXPECT_EQ(SummaryOptionsText({}, {}), QString(26, u'0'));
}
