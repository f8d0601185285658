#pragma once
// How a connection's commits reach the disk, for the code that changes it for a while: the group
// commit of a session (TDatabase::SetSyncEachCommit) and a preparation that writes only derived
// figures.

#include <sqlite3.h>

// Whether the connection's main file runs with a write-ahead log.
bool InWalMode(sqlite3* db);

// While it lives, the commits of the connection's main file do not wait for the disk, when the
// file runs in WAL and no transaction is open (SQLite changes the level only between
// transactions); otherwise nothing changes. The level found is restored at the end.
class TUnsyncedCommits {
public:
    explicit TUnsyncedCommits(sqlite3* db);
    ~TUnsyncedCommits();
    TUnsyncedCommits(const TUnsyncedCommits&) = delete;
    TUnsyncedCommits& operator=(const TUnsyncedCommits&) = delete;
    bool Active() const { return Restored >= 0; }

private:
    sqlite3* Db;
    int Restored = -1;
};
