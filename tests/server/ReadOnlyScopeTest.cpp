// The read-only scope nests: a procedure that reads inside read-only text leaves the
// connection read-only when it ends.
#include "server/storage/ReadOnlyScope.h"
#include "server/storage/Statement.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

TEST(ReadOnlyScope, AnInnerScopeLeavesTheOuterOneInForce)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ExecSql(db, "CREATE TABLE t (x INTEGER)");
    {
        const TReadOnlyScope outer(db);
        { const TReadOnlyScope inner(db); }
        EXPECT_NE(sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

}  // namespace
