/*
 * Checks the table that ties each entry of the rights editor's pages to a position in the
 * 500-character rights string, and StoreRights, which writes the ticks back through that table.
 */
#include "maintenance/core/RightsTable.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(RightsTable, SevenPagesOf135DifferentRights)
{
    const auto pages = RightsPages();
    ASSERT_EQ(pages.size(), 7u);
    const int sizes[] = {22, 23, 21, 24, 14, 16, 15};
    QSet<int> numbers;
    for (int p = 0; p < 7; ++p) {
        EXPECT_EQ(int(pages[p].Items.size()), sizes[p]) << pages[p].Caption;
        for (const TRightItem& item : pages[p].Items) {
            EXPECT_TRUE(item.Number >= 1 && item.Number <= 500);
            numbers.insert(item.Number);
        }
    }
    // The page sizes add up to 135, so a set of 135 numbers means that no position is used twice.
    EXPECT_EQ(numbers.size(), 135);
    // Outside the table: the administrator's, the supervisors' and the log's.
    for (const int outside : {10, 224, 104, 253})
        EXPECT_FALSE(numbers.contains(outside)) << outside;
    EXPECT_EQ(QString::fromUtf8(pages[5].Items[3].Caption), "工资费用分配");
    EXPECT_EQ(pages[5].Items[3].Number, 173);
    EXPECT_EQ(QString::fromUtf8(pages[4].Caption), " 固定资产 ");
}

TEST(RightsTable, StoringWritesOnlyTheTablesPositions)
{
    QString rights(500, QLatin1Char(' '));
    rights[224 - 1] = QLatin1Char('1');
    rights[200 - 1] = QLatin1Char('Y');
    StoreRights(rights, [](int page, int item) { return page == 1 && item == 0; });
    EXPECT_EQ(rights[200 - 1], '1');
    EXPECT_EQ(rights[201 - 1], '0');
    EXPECT_EQ(rights[224 - 1], '1');
    // Of 135 table positions one is granted, which leaves 134 zeros; the mark at 224 is the 136th
    // character that is not blank.
    EXPECT_EQ(rights.count('0'), 134);
    EXPECT_EQ(rights.count(' '), 500 - 136);
}
