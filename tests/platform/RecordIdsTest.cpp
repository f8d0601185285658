/*
 * Checks tree ids built from five digits per level: dropping the last five gives the parent, and
 * the path lists every prefix from the top down, without the root 00000.
 */
#include "platform/RecordIds.h"

#include <gtest/gtest.h>

TEST(RecordIds, ParentAndPathOfTreeIds)
{
    struct TCase {
        QString SelfId;
        QString Parent;
        QStringList Path;
    };
    const TCase cases[] = {
        {"", "00000", {}},
        {"00001", "00000", {"00001"}},
        {"0000100002", "00001", {"00001", "0000100002"}},
        {"000010000200003", "0000100002", {"00001", "0000100002", "000010000200003"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.SelfId.toStdString());
        EXPECT_EQ(ParentOf(c.SelfId), c.Parent);
        EXPECT_EQ(PathOf(c.SelfId), c.Path);
    }
}
