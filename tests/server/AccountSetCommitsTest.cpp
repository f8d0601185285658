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

// A connection that defers its checkpoints leaves the log to grow past SQLite's checkpoint size
// until its owner runs the checkpoints due, which then copy every page into the file; not while a
// transaction of its own is open. Forgotten, it checkpoints as each commit ends again.
TEST(AccountSetCommits, ADeferringConnectionCheckpointsWhenItsOwnerRunsTheDueCheckpoints)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("set.db");
    TestDb db(path);
    db.Exec("PRAGMA journal_mode = WAL");
    db.Exec("CREATE TABLE Pages (Id INTEGER PRIMARY KEY, Filler BLOB)");
    CountCommitsOf(db);
    DeferCheckpoints(db);
    const int pageSize = std::stoi(db.Scalar("PRAGMA page_size"));
    const auto fileSize = [&] { return QFileInfo(path).size(); };
    const auto writePages = [&](int commits) {
        for (int i = 0; i < commits; ++i)
            db.Exec("INSERT INTO Pages (Filler) VALUES (zeroblob(" + std::to_string(100 * pageSize) + "))");
    };

    const qint64 empty = fileSize();
    writePages(15);  // 1,500 pages
    EXPECT_EQ(fileSize(), empty) << "no checkpoint ran at a commit";
    db.Exec("BEGIN; SELECT count(*) FROM Pages");
    RunDueCheckpoints(db);
    EXPECT_EQ(fileSize(), empty) << "none within a transaction";
    db.Exec("COMMIT");
    RunDueCheckpoints(db);
    EXPECT_GE(fileSize(), empty + qint64(1500) * pageSize);

    ForgetDeferredCheckpoints(db);
    const qint64 checkpointed = fileSize();
    writePages(15);
    EXPECT_GE(fileSize(), checkpointed + qint64(900) * pageSize) << "checkpointed as its commits end";
}

} // namespace
