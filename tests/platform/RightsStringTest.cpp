/*
 * Checks rights held as text, one character per position, where 1 grants: merging, form, padding
 * to 500 and lookup.
 */
#include "platform/RightsString.h"

#include <gtest/gtest.h>

TEST(RightsString, TheUnionHasAOneOrABlankAtEachPosition)
{
    EXPECT_EQ(RightsString::Union({}), "");
    QString a(500, '0'), b = "01";
    a[2] = '1';
    // Index 2 of a and index 1 of b supply the two ones. Zeros, the Y and missing positions all
    // become blanks, 500 - 2 = 498.
    const QString u = RightsString::Union({a, b, "Y"});
    ASSERT_EQ(u.size(), 500);
    EXPECT_EQ(u.left(4), " 11 ");
    EXPECT_EQ(u.count('1'), 2);
    EXPECT_EQ(u.count(' '), 498);
    // Only the first 500 positions count.
    EXPECT_EQ(RightsString::Union({QString(501, '1')}), QString(500, '1'));
}

TEST(RightsString, FormAndGrants)
{
    EXPECT_TRUE(RightsString::IsWellFormed(""));
    EXPECT_TRUE(RightsString::IsWellFormed(QString(500, ' ') ));
    EXPECT_FALSE(RightsString::IsWellFormed(QString(501, '0')));
    EXPECT_FALSE(RightsString::IsWellFormed("01Y"));
    EXPECT_EQ(RightsString::Lengthened("1").size(), 500);
    EXPECT_EQ(RightsString::Lengthened(QString(600, '1')).size(), 600);
    // Positions count from 1; position 0 and those past the end grant nothing.
    EXPECT_TRUE(RightsString::Grants("01", 2));
    EXPECT_FALSE(RightsString::Grants("01", 1));
    EXPECT_FALSE(RightsString::Grants("01", 3));
    EXPECT_FALSE(RightsString::Grants("01", 0));
}
