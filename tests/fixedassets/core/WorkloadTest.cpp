// The rule of a workload cell: a figure below 1 refused, the total not exceeded, whole numbers
// kept, and a locked asset's figure only cut to its whole part.
#include "fixedassets/core/Workload.h"

#include <gtest/gtest.h>

TEST(WorkloadCell, TypedFiguresAsTheyLeaveTheirCell)
{
    const QString belowOne = QStringLiteral("请录入正确的本期工作量！");
    const QString aboveTotal = QStringLiteral("录入的工作量不能大于工作总量");
    const struct {
        const char* typed;
        double total, accumulated;
        bool locked;
        const char* text;
        QString refusal;
    } cases[] = {
        {"0.5", 100, 0, false, "", belowOne},
        {"1", 100, 0, false, "1", {}},
        {"2.7", 100, 0, false, "2", {}},
        {"", 100, 0, false, "0", {}},
        {"abc", 100, 0, false, "", belowOne},
        {"60", 100, 40, false, "60", {}},    // exactly the total
        {"61", 100, 40, false, "", aboveTotal},
        {"5000", 0, 40, false, "5000", {}},  // no total set
        {"0.5", 100, 0, true, "0", {}},      // locked: cut, unchecked
        {"300.9", 100, 0, true, "300", {}},
    };
    for (const auto& c : cases) {
        const TWorkloadCell cell = CheckWorkloadCell(QString::fromLatin1(c.typed), c.total, c.accumulated, c.locked);
        EXPECT_EQ(cell.Text, QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(cell.Refusal, c.refusal) << c.typed;
    }
}
