/*
 * Keeps idle prepared statements in a list ordered by recency, with a hash from text to list
 * position; list iterators stay valid as other entries come and go. Take moves ownership to the
 * caller, Give takes it back, and both structures and the byte total change together.
 */
#include "server/storage/StatementCache.h"

#include <sqlite3.h>

TStatementCache::~TStatementCache()
{
    Clear();
}

sqlite3_stmt* TStatementCache::Take(const QByteArray& sql, const QByteArray& scope)
{
    const auto found = index_.constFind(sql);
    if (found == index_.constEnd())
        return nullptr;
    const auto entry = found.value();
    if (entry->Scope != scope) {
        Drop(entry);
        return nullptr;
    }
    sqlite3_stmt* stmt = entry->Statement;
    bytes_ -= entry->Bytes;
    index_.erase(found);
    order_.erase(entry);
    return stmt;
}

void TStatementCache::Give(const QByteArray& sql, const QByteArray& scope, sqlite3_stmt* stmt)
{
    // A kept statement must not hold its read transaction, nor its bindings, until it runs again.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // Two runs of one text may both give back a statement; the later replaces the earlier, as the
    // index holds one entry per text.
    if (const auto found = index_.constFind(sql); found != index_.constEnd())
        Drop(found.value());
    const qint64 bytes = sql.size() + scope.size() + sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_MEMUSED, 0);
    if (bytes > kCapacityBytes) {
        sqlite3_finalize(stmt);
        return;
    }
    order_.push_front({sql, scope, stmt, bytes});
    index_.insert(sql, order_.begin());
    bytes_ += bytes;
    while (order_.size() > size_t(kCapacity) || bytes_ > kCapacityBytes)
        Drop(std::prev(order_.end()));
}

void TStatementCache::Clear()
{
    for (Entry& entry : order_)
        sqlite3_finalize(entry.Statement);
    order_.clear();
    index_.clear();
    bytes_ = 0;
}

void TStatementCache::Drop(std::list<Entry>::iterator entry)
{
    sqlite3_finalize(entry->Statement);
    bytes_ -= entry->Bytes;
    // The key is read from the entry, so the index goes first.
    index_.remove(entry->Sql);
    order_.erase(entry);
}
