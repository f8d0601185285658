#pragma once
// A connection made read-only (query_only) for the scope's lifetime, for text that may only read.
// Client text cannot change it back, since the client authorizer refuses every PRAGMA that sets
// something. Scopes nest: the outermost one ends it.

struct sqlite3;

class TReadOnlyScope {
public:
    explicit TReadOnlyScope(sqlite3* db);
    ~TReadOnlyScope();
    TReadOnlyScope(const TReadOnlyScope&) = delete;
    TReadOnlyScope& operator=(const TReadOnlyScope&) = delete;

private:
    sqlite3* Db;
    bool WasReadOnly = false;
};
