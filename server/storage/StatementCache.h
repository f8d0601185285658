#pragma once
// Prepared statements of one connection kept by their text, so that a text run again skips
// SQLite's prepare. A statement is taken out while it runs and given back afterwards, so a text
// that runs again inside itself (a procedure calling client text) prepares a copy of its own.
// Each statement is kept with a scope, the conditions it was prepared under: it is only handed out
// again under the same scope. The cache is bounded by the count of statements and by the bytes
// they hold (texts and prepared code), so that large distinct texts cannot pile up in memory.
//
// SQLite prepares a kept statement again by itself when the schema has changed since; whoever
// steps one must hold whatever governed its first prepare (the client-text authorizer, for client
// text) while it steps.

#include <QByteArray>
#include <QHash>

#include <list>

struct sqlite3_stmt;

class TStatementCache {
public:
    static constexpr int kCapacity = 64;
    static constexpr qint64 kCapacityBytes = 8 * 1024 * 1024;

    TStatementCache() = default;
    ~TStatementCache();
    TStatementCache(const TStatementCache&) = delete;
    TStatementCache& operator=(const TStatementCache&) = delete;

    // The statement kept for sql under scope, reset and without bindings, now the caller's; null
    // when none is kept.
    sqlite3_stmt* Take(const QByteArray& sql, const QByteArray& scope);
    // Keeps stmt (reset here) for a later Take; the statements given back longest ago go while
    // the cache is over its count or its bytes. A statement larger than the whole cache is
    // finalised instead of kept.
    void Give(const QByteArray& sql, const QByteArray& scope, sqlite3_stmt* stmt);
    void Clear();
    int Size() const { return int(order_.size()); }
    qint64 Bytes() const { return bytes_; }

private:
    struct Entry {
        QByteArray Sql;
        QByteArray Scope;
        sqlite3_stmt* Statement = nullptr;
        qint64 Bytes = 0;
    };
    void Drop(std::list<Entry>::iterator entry);

    std::list<Entry> order_;  // most recently given back first
    QHash<QByteArray, std::list<Entry>::iterator> index_;
    qint64 bytes_ = 0;
};
