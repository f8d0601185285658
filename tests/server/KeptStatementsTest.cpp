// The server's connections keep their statements: a text is prepared once and its statement used
// again, rewound and without bindings, while two uses at once each have their own; a statement
// waiting for its next use holds no read open, and it follows a change of the schema.

#include "server/storage/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class KeptStatementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        db = TDatabase::Open(folder.filePath("kept.db"), true);
        db->Exec("CREATE TABLE Rows (Name TEXT); INSERT INTO Rows VALUES ('a'), ('b');");
    }

    QTemporaryDir folder;
    std::unique_ptr<TDatabase> db;
};

TEST_F(KeptStatementsTest, ATextIsPreparedOnceAndUsedAgainRewound)
{
    const char* text = "SELECT Name FROM Rows WHERE Name >= ? ORDER BY Name";
    sqlite3_stmt* first = nullptr;
    {
        TStatement select(db->Handle(), text);
        select.Bind("a");
        ASSERT_TRUE(select.Step());  // left in the middle of its rows
        first = select.Handle();
    }
    TStatement again(db->Handle(), text);
    EXPECT_EQ(again.Handle(), first);
    EXPECT_FALSE(sqlite3_stmt_busy(again.Handle()));
    again.Bind("b");
    ASSERT_TRUE(again.Step());
    EXPECT_EQ(again.Text(0), "b") << "the binding of the last use is gone";
    TStatement meanwhile(db->Handle(), text);
    EXPECT_NE(meanwhile.Handle(), again.Handle()) << "a text in use gets a statement of its own";
}

TEST_F(KeptStatementsTest, AWaitingStatementHoldsNoReadAndFollowsTheSchema)
{
    const char* text = "SELECT * FROM Rows ORDER BY 1";
    {
        TStatement select(db->Handle(), text);
        ASSERT_TRUE(select.Step());
    }
    // Another connection checkpoints the whole log: nothing of this one is still reading.
    const std::unique_ptr<TDatabase> other = TDatabase::Open(folder.filePath("kept.db"), false);
    other->Exec("INSERT INTO Rows VALUES ('c')");
    EXPECT_EQ(other->Scalar("PRAGMA wal_checkpoint(TRUNCATE)").toInt(), 0) << "not blocked by a reader";
    db->Exec("DROP TABLE Rows; CREATE TABLE Rows (Code INTEGER, Name TEXT); INSERT INTO Rows VALUES (7, 'x');");
    TStatement select(db->Handle(), text);
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.ColumnCount(), 2);
    EXPECT_EQ(select.Integer(0), 7);
}

}  // namespace
