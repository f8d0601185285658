#include "server/schema/AccountSetCommits.h"

#include "server/storage/CommitSync.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {

// One count per file, by device and inode, so that two paths of one file share it. Counts live
// as long as the process: a connection's hook points at its count.
std::mutex& CountsLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::pair<dev_t, ino_t>, std::unique_ptr<TCommitCount>>& Counts()
{
    static std::map<std::pair<dev_t, ino_t>, std::unique_ptr<TCommitCount>> counts;
    return counts;
}

TCommitCount* CountOfFile(const char* path)
{
    struct stat file {};
    if (!path || !*path || stat(path, &file) != 0)
        return nullptr;
    const std::lock_guard guard(CountsLock());
    std::unique_ptr<TCommitCount>& count = Counts()[{file.st_dev, file.st_ino}];
    if (!count)
        count = std::make_unique<TCommitCount>(0);
    return count.get();
}

// The pragma's one value as text, empty when it gives none.
std::string PragmaValue(sqlite3* db, const char* pragma)
{
    sqlite3_stmt* statement = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW
        && sqlite3_column_text(statement, 0))
        value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return value;
}

// SQLite's own automatic checkpoint, as a connection has it when opened: once the log holds this
// many pages after a commit (0: never).
int CheckpointPages(sqlite3* db)
{
    static const int pages = std::atoi(PragmaValue(db, "PRAGMA wal_autocheckpoint").c_str());
    return pages;
}

// The connections that defer their checkpoints, with the schemas whose checkpoint is due.
std::mutex DeferringLock;
std::map<sqlite3*, std::set<std::string>> Deferring;

// True when the connection defers its checkpoints; the schema's is due then.
bool MarkCheckpointDue(sqlite3* db, const char* schema)
{
    const std::lock_guard guard(DeferringLock);
    const auto found = Deferring.find(db);
    if (found == Deferring.end())
        return false;
    found->second.insert(schema);
    return true;
}

// Called after each commit of the connection in WAL mode, once the commit is visible to the
// others. The main file is the one counted; an attached file's commit counts for it too, which
// only makes a reader read again.
int AfterCommit(void* count, sqlite3* db, const char* schema, int pages)
{
    static_cast<TCommitCount*>(count)->fetch_add(1, std::memory_order_release);
    const int checkpointPages = CheckpointPages(db); // read before any hook was set
    if (checkpointPages > 0 && pages >= checkpointPages && !MarkCheckpointDue(db, schema))
        sqlite3_wal_checkpoint(db, schema);
    return SQLITE_OK;
}

}  // namespace

// Nothing here reads the file, so preparing a connection waits for no other. A file that is not
// in WAL mode gets the hook too, which then never runs.
void CountCommitsOf(sqlite3* db)
{
    CheckpointPages(db); // read before the hook takes SQLite's own place
    if (TCommitCount* count = CountOfFile(sqlite3_db_filename(db, "main")))
        sqlite3_wal_hook(db, AfterCommit, count);
}

const TCommitCount* CommitCountOf(sqlite3* db)
{
    CheckpointPages(db); // read before the hook takes SQLite's own place
    if (!InWalMode(db))
        return nullptr;
    TCommitCount* count = CountOfFile(sqlite3_db_filename(db, "main"));
    if (!count)
        return nullptr;
    // Setting the hook again hands back the one it replaces: unless that was this count, the
    // connection was not prepared, and its commits so far went uncounted. The hook stays set
    // either way; it checkpoints as SQLite's own does.
    return sqlite3_wal_hook(db, AfterCommit, count) == count ? count : nullptr;
}

void DeferCheckpoints(sqlite3* db)
{
    const std::lock_guard guard(DeferringLock);
    Deferring.try_emplace(db);
}

void ForgetDeferredCheckpoints(sqlite3* db)
{
    const std::lock_guard guard(DeferringLock);
    Deferring.erase(db);
}

void RunDueCheckpoints(sqlite3* db)
{
    if (!sqlite3_get_autocommit(db))
        return;  // due still, until the open transaction has ended
    std::set<std::string> due;
    {
        const std::lock_guard guard(DeferringLock);
        const auto found = Deferring.find(db);
        if (found == Deferring.end())
            return;
        due.swap(found->second);
    }
    for (const std::string& schema : due)
        sqlite3_wal_checkpoint(db, schema.c_str());
}
