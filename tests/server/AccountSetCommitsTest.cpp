// The commit count of an account-set file: every prepared connection's commits move it, a
// connection that was not prepared gets none, and the log is still checkpointed as SQLite does
// by itself, so it does not grow without end.
#include "server/schema/AccountSetCommits.h"
#include "TestDb.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(AccountSetCommits, EveryPreparedConnectionsCommitMovesTheCountAndTheLogIsStillCheckpointed)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("set.db");
    TestDb first(path);
    first.Exec("PRAGMA journal_mode = WAL");
    first.Exec("CREATE TABLE Pages (Id INTEGER PRIMARY KEY, Filler BLOB)");
    TestDb unprepared(path);
    EXPECT_EQ(CommitCountOf(unprepared), nullptr);
    TestDb memory;
    CountCommitsOf(memory);
    EXPECT_EQ(CommitCountOf(memory), nullptr);

    CountCommitsOf(first);
    TestDb second(path);
    CountCommitsOf(second);
    const TCommitCount* count = CommitCountOf(first);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(CommitCountOf(second), count) << "one count per file";

    const std::uint64_t before = count->load();
    first.Exec("INSERT INTO Pages (Filler) VALUES (zeroblob(100))");
    EXPECT_EQ(count->load(), before + 1);
    second.Exec("BEGIN; INSERT INTO Pages (Filler) VALUES (zeroblob(100)); INSERT INTO Pages (Filler) VALUES (1); COMMIT");
    EXPECT_EQ(count->load(), before + 2);
    second.Exec("BEGIN; INSERT INTO Pages (Filler) VALUES (1); ROLLBACK");
    EXPECT_EQ(count->load(), before + 2) << "a rollback commits nothing";

    // 4,000 pages written in 40 commits; without checkpoints the log would hold them all.
    const int pageSize = std::stoi(first.Scalar("PRAGMA page_size"));
    for (int i = 0; i < 40; ++i)
        second.Exec("INSERT INTO Pages (Filler) VALUES (zeroblob(" + std::to_string(100 * pageSize) + "))");
    EXPECT_EQ(count->load(), before + 42);
    EXPECT_LT(QFileInfo(path + "-wal").size(), qint64(2000) * pageSize);
}

} // namespace
