// The operators' saved book conditions: one set per name, one marked used last per operator and
// module, and every refusal answered with its text instead of a change.
#include "server/ledger/SavedBookQueries.h"
#include "support/ServerFixture.h"

#include <gtest/gtest.h>

namespace {

// Runs the saved-set functions directly on a database handle and compares what SavedBookSets lists
// afterwards, so a change is judged by the stored rows as well as by the returned text. An empty
// return means success. Three owners share set names but differ in operator or module, which shows
// that a change for one leaves the others alone. SetUp must create the account set before opening
// it, and Set is declared after Fixture so the database closes first.
class SavedBookQueries : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.CreateAccountSet();
        Set = Fixture.OpenAccountSet();
    }

    // name:LastUses:Condition01 of every set of the owner, in order.
    QStringList Listed(const TSavedBookOwner& owner) const
    {
        QStringList sets;
        for (const QVariantList& row : SavedBookSets(Set->Handle(), owner).Rows)
            sets << row[0].toString() + ":" + row[1].toString() + ":" + row[2].toString();
        return sets;
    }

    TServerFixture Fixture;
    std::unique_ptr<TDatabase> Set;
    const TSavedBookOwner Mine{"00000", "MXZ", false};
    const TSavedBookOwner Summaries{"00000", "SUMMARY", true};
    const TSavedBookOwner Others{"00001", "MXZ", false};
};

}  // namespace

TEST_F(SavedBookQueries, SetsAreAddedReplacedMarkedAndDeletedPerOperatorAndModule)
{
    sqlite3* db = Set->Handle();
    EXPECT_EQ(AddSavedBookSet(db, Mine, "一季度", {"1", "3", "0", "10001"}), "");
    EXPECT_EQ(AddSavedBookSet(db, Mine, "全年", {"1", "12"}), "");
    EXPECT_EQ(AddSavedBookSet(db, Summaries, "全年", {"1111"}), "");
    EXPECT_EQ(AddSavedBookSet(db, Others, "一季度", {"2"}), "");
    // Sets of the same names were also added for the other two owners. Only Mine's two come back,
    // both unmarked.
    EXPECT_EQ(Listed(Mine), QStringList({"一季度:0:1", "全年:0:1"}));

    EXPECT_EQ(ReplaceSavedBookSet(db, Mine, "全年", {"7", "12"}), "");
    EXPECT_EQ(MarkSavedBookSetUsed(db, Mine, "一季度"), "");
    EXPECT_EQ(MarkSavedBookSetUsed(db, Mine, "全年"), "");
    // Marking the second set clears the first one's mark, and replacing 全年 changes its first
    // condition from 1 to 7 without moving it in the list.
    EXPECT_EQ(Listed(Mine), QStringList({"一季度:0:1", "全年:1:7"}));
    EXPECT_EQ(Listed(Others), QStringList({"一季度:0:2"}));
    EXPECT_EQ(Listed(Summaries), QStringList({"全年:0:1111"}));

    EXPECT_EQ(DeleteSavedBookSet(db, Mine, "全年"), "");
    // Deleting the marked set does not pass its mark on to the one that remains.
    EXPECT_EQ(Listed(Mine), QStringList({"一季度:0:1"}));
    EXPECT_EQ(Listed(Summaries), QStringList({"全年:0:1111"}));
}

TEST_F(SavedBookQueries, RefusalsNameTheirReasonAndChangeNothing)
{
    sqlite3* db = Set->Handle();
    ASSERT_EQ(AddSavedBookSet(db, Mine, "一季度", {"1"}), "");
    struct Case {
        const char* what;
        QString refusal;
        const char* expected;
    };
    // The calls run in order while this array is filled, before any expectation is checked, and
    // they all work on the one set added above. Texts are compared as prefixes, so a case may give
    // only the start of its message. The slot of 513 one-byte characters is one byte over its
    // limit. The name with quotes must be taken literally and match no set.
    const Case cases[] = {
        {"an empty name", AddSavedBookSet(db, Mine, "  ", {}), "我的账簿名称不能为空！"},
        {"an empty summary name", AddSavedBookSet(db, Summaries, "", {}), "我的摘要名称不能为空！"},
        {"a name in use", AddSavedBookSet(db, Mine, "一季度", {"9"}), "名称“一季度”已经存在，请换一个名称！"},
        {"a name too long", AddSavedBookSet(db, Mine, QString(26, u'账'), {}), "名称“"},
        {"a slot too long", AddSavedBookSet(db, Mine, "长", {QString(513, u'x')}), "条件1超过了512个字节！"},
        {"replacing a missing set", ReplaceSavedBookSet(db, Mine, "没有", {"9"}), "没有找到名为“没有”的记录！"},
        {"marking a missing set", MarkSavedBookSetUsed(db, Mine, "没有"), "没有找到名为“没有”的记录！"},
        {"deleting another's set", DeleteSavedBookSet(db, Others, "一季度"), "没有找到名为“一季度”的记录！"},
        {"a name with quotes", ReplaceSavedBookSet(db, Mine, "x' OR '1'='1", {"9"}), "没有找到名为"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.refusal.startsWith(QString::fromUtf8(c.expected))) << c.refusal.toStdString();
    }
    // The condition is still 1 although two of the refused calls carried 9 for this owner.
    EXPECT_EQ(Listed(Mine), QStringList({"一季度:0:1"}));
}
