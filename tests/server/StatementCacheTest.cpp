// The kept statements of a connection stay within their count and their bytes, however many
// large distinct texts arrive.
#include "server/storage/StatementCache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class StatementCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK); }
    void TearDown() override
    {
        cache.Clear();
        sqlite3_close(db);
    }
    // A statement of a text with a literal of about `bytes` bytes, different for each n.
    QByteArray Text(int n, int bytes) const
    {
        return "SELECT " + QByteArray::number(n) + ", '" + QByteArray(bytes, 'x') + "'";
    }
    void Keep(const QByteArray& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr), SQLITE_OK);
        cache.Give(sql, "scope", stmt);
    }

    sqlite3* db = nullptr;
    TStatementCache cache;
};

TEST_F(StatementCacheTest, LargeTextsAreKeptWithinTheBytes)
{
    for (int n = 0; n < 100; ++n)
        Keep(Text(n, 1024 * 1024));
    EXPECT_LE(cache.Bytes(), TStatementCache::kCapacityBytes);
    EXPECT_GT(cache.Size(), 0);
    EXPECT_LT(cache.Size(), 8);
    // The latest is kept, the earliest went.
    sqlite3_stmt* latest = cache.Take(Text(99, 1024 * 1024), "scope");
    ASSERT_NE(latest, nullptr);
    sqlite3_finalize(latest);
    EXPECT_EQ(cache.Take(Text(0, 1024 * 1024), "scope"), nullptr);
    cache.Clear();
    EXPECT_EQ(cache.Bytes(), 0);
}

TEST_F(StatementCacheTest, SmallTextsAreBoundedByTheirCountAndATooLargeOneIsNotKept)
{
    for (int n = 0; n < 100; ++n)
        Keep(Text(n, 10));
    EXPECT_EQ(cache.Size(), TStatementCache::kCapacity);
    Keep(Text(1000, int(TStatementCache::kCapacityBytes)));
    EXPECT_EQ(cache.Take(Text(1000, int(TStatementCache::kCapacityBytes)), "scope"), nullptr);
    EXPECT_EQ(cache.Size(), TStatementCache::kCapacity) << "the kept ones stay";
}

}  // namespace
