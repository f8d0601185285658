/*
 * Checks which of a user's saved settings is applied when a book opens, and the query text that
 * reads them for one person and one module.
 */
#include "books/core/SavedBookSets.h"

#include <gtest/gtest.h>

// The set applied on opening: the last one marked used last, else the first.
TEST(SavedBookSets, TheLastSetMarkedUsedLastIsApplied)
{
    struct Case {
        QList<bool> marks;
        int applied;
    };
    // No sets give -1, so a caller has to test the result before using it as an index.
    const Case cases[] = {{{}, -1}, {{false, false, false}, 0}, {{false, true, true}, 2},
                          {{true, false, false}, 0}, {{false, true, false}, 1}};
    for (const Case& c : cases) {
        QList<TSavedBookSet> sets;
        for (bool mark : c.marks)
            sets.append({QStringLiteral("set"), mark, {}});
        SCOPED_TRACE(c.applied);
        EXPECT_EQ(SetToApply(sets), c.applied);
    }
}

TEST(SavedBookSets, TheStoredSetsAreReadWithEveryTextQuoted)
{
    // The quote inside the person's number is doubled and so stays part of the text.
    EXPECT_EQ(SavedBookSetsSql("00'1", "MXZ", false),
              "SELECT * FROM AAAAAHE WHERE PersonID = '00''1' AND ModuleName = 'MXZ'");
    EXPECT_EQ(SavedBookSetsSql("00000", "SUMMARY", true),
              "SELECT BookName, Condition01 FROM AAAAAHE WHERE PersonID = '00000' AND ModuleName = 'SUMMARY'");
}
