/*
 * Lowers a connection's synchronous level for the lifetime of an object. The constructor notes the
 * level found in Restored before changing it; a Restored still at -1 tells the destructor that
 * there is nothing to put back.
 */
#include "server/storage/CommitSync.h"

#include "server/storage/Statement.h"

#include <string>

// Asked without raising: a connection that cannot tell keeps its durable commits.
bool InWalMode(sqlite3* db)
{
    sqlite3_stmt* mode = nullptr;
    const bool wal = sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &mode, nullptr) == SQLITE_OK
                     && sqlite3_step(mode) == SQLITE_ROW && sqlite3_column_text(mode, 0)
                     && sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") == 0;
    // Also reached when the prepare failed; finalizing a null statement does nothing.
    sqlite3_finalize(mode);
    return wal;
}

TUnsyncedCommits::TUnsyncedCommits(sqlite3* db) : Db(db)
{
    if (sqlite3_get_autocommit(db) == 0 || !InWalMode(db))
        return;
    TStatement level(db, "PRAGMA main.synchronous");
    level.Step();
    Restored = int(level.Integer(0));
    ExecSql(db, "PRAGMA main.synchronous = NORMAL");
}

TUnsyncedCommits::~TUnsyncedCommits()
{
    // Plain sqlite3_exec reports failure by its result, and an exception must not leave a
    // destructor.
    if (Active())
        sqlite3_exec(Db, ("PRAGMA main.synchronous = " + std::to_string(Restored)).c_str(), nullptr, nullptr, nullptr);
}
