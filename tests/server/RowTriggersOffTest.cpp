// Statements run without row triggers only inside the scope: a statement prepared before it skips
// them inside and runs them again once the outermost scope has ended, so no kept statement goes on
// with the program it was prepared with.
#include "server/storage/RowTriggersOff.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

int LoggedRows(sqlite3* db)
{
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM log", -1, &count, nullptr);
    sqlite3_step(count);
    const int rows = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    return rows;
}

TEST(RowTriggersOff, AKeptStatementFollowsTheScopeItRunsIn)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE t (x INTEGER); CREATE TABLE log (x INTEGER);"
                           " CREATE TRIGGER t_logged AFTER INSERT ON t BEGIN INSERT INTO log VALUES (NEW.x); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (1)", -1, &insert, nullptr), SQLITE_OK);
    const auto insertOnce = [&] {
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    };

    insertOnce();
    EXPECT_EQ(LoggedRows(db), 1);
    {
        const TRowTriggersOff outer(db);
        insertOnce();
        { const TRowTriggersOff inner(db); }
        insertOnce();
        EXPECT_EQ(LoggedRows(db), 1);
    }
    insertOnce();
    EXPECT_EQ(LoggedRows(db), 2);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

}  // namespace
