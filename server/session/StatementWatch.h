#pragma once
// Interrupts the client SQL a call runs once it passes the statement time limit, once the client
// that asked for it has gone, or once the server stops, so that no statement holds its session
// (or the server's shutdown) for longer than that. One watch covers a whole call: a watch opened
// inside another on the same thread adds its connection to the outer one's.

#include <QString>

#include <chrono>
#include <functional>

struct sqlite3;

class TStatementWatch {
public:
    // abandoned: true once the caller no longer waits for the answer (asked now and then).
    TStatementWatch(sqlite3* db, int limitMs, std::function<bool()> abandoned);
    ~TStatementWatch();
    TStatementWatch(const TStatementWatch&) = delete;
    TStatementWatch& operator=(const TStatementWatch&) = delete;

    // Why the statements were interrupted; empty while they were not.
    const QString& Reason() const;

private:
    struct TState;
    static int OnProgress(void* state);
    static thread_local TState* ActiveState;  // the outermost watch of this thread
    static thread_local sqlite3* ActiveDb;

    sqlite3* Db;
    TState* State;        // the outermost watch's
    bool Outermost;
    bool Installed;       // this watch put the handler on Db
};
