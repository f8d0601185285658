#pragma once
// How many commits this server's connections have made to each account-set file. A reader that
// keeps what it read from the file may use it as long as the count has not moved since: every
// prepared connection counts its commits once they are visible to the others, so a count read
// before a statement starts covers at least what that statement sees. Only files in WAL mode are
// counted (their commits are the ones the hook sees); a connection to anything else gets no count.

#include <sqlite3.h>

#include <atomic>
#include <cstdint>

using TCommitCount = std::atomic<std::uint64_t>;

// Makes the connection count its commits to its main file, and keeps SQLite's automatic
// checkpoint of the log as it was (the count takes the log's hook). PrepareAccountSetConnection
// calls it on every account-set connection; it reads nothing of the file.
void CountCommitsOf(sqlite3* db);

// The count of the connection's main file, or null when the connection's commits are not counted
// (a file not in WAL mode, a database in memory, a connection that was not prepared). It reads
// the file's state: call it once per connection, not per read.
const TCommitCount* CommitCountOf(sqlite3* db);

// A connection whose automatic checkpoints wait until its owner has time for them: a session
// answers its client first and checkpoints once it would otherwise wait for the next request, so
// that no save waits while the log of every session's saves is copied into the file. From the call
// until ForgetDeferredCheckpoints (TDatabase calls it before the connection closes), a commit that
// leaves the log past SQLite's checkpoint size marks the checkpoint due instead of running it.
void DeferCheckpoints(sqlite3* db);
void ForgetDeferredCheckpoints(sqlite3* db);
// Runs the checkpoints the connection's commits made due, passive as SQLite's own: none waits for
// a reader or a writer of another connection. While the connection has a transaction open they
// stay due.
void RunDueCheckpoints(sqlite3* db);
