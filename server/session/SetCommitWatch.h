#pragma once
// Which rows of the account sets this server's connections committed, counted by the server
// itself: asking SQLite whether another connection committed (PRAGMA data_version) is a read
// transaction of its own, too dear for a check made on every request or every line of a run.
//
// Only this server writes its account sets (it holds the data folder's exclusive lock), and every
// write of a set while a session has it open runs on a session's watched connection: client
// text, the methods and procedures, the triggers, the password store's adoption at open.
// Creating, restoring or rebuilding a set holds it for one session alone, whose watch is new.

#include <QtGlobal>

#include <array>

struct sqlite3;

// Rows whose readers keep what they read between requests or lines.
enum class TWatchedRows {
    OperatorList,  // the operators and their stored rights
    RunCards,      // what a depreciation line checks: cards, decreases, workloads, lines, system values
};

class TSetCommitWatch {
public:
    // Watches the writes of the connection until it goes; one watch per connection.
    explicit TSetCommitWatch(sqlite3* set);
    ~TSetCommitWatch();
    TSetCommitWatch(const TSetCommitWatch&) = delete;
    TSetCommitWatch& operator=(const TSetCommitWatch&) = delete;

    // The server's commits that wrote these rows, of any set: a reader that saw another count
    // reads them again. Told after each commit has ended, so a reader that takes the count
    // before reading meets a later commit at its next look.
    static quint64 Commits(TWatchedRows rows);
    // The same for a connection with a watch; 0 for one without (a tool's or a test's), whose
    // reader must ask SQLite instead.
    static quint64 CommitsIfWatched(sqlite3* db, TWatchedRows rows);

    // The rows of this kind this connection has written (committed or not) since it opened.
    quint64 Writes(TWatchedRows rows) const { return Of(rows).Writes; }

    // Called once the request's work is done: what this connection has committed is told to
    // every reader. A transaction still open is told of once it has ended.
    void RequestDone();

private:
    struct TRowsWritten {
        quint64 Writes = 0;
        bool Untold = false;  // written since this connection last told the others
    };
    static void Noticed(void* watch, int, const char*, const char* table, long long);
    TRowsWritten& Of(TWatchedRows rows) { return Written[size_t(rows)]; }
    const TRowsWritten& Of(TWatchedRows rows) const { return Written[size_t(rows)]; }
    void TellUntold();

    sqlite3* Set;
    std::array<TRowsWritten, 2> Written;
};
