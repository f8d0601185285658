#pragma once
// One SQLite connection of the server (WAL, a busy timeout so concurrent sessions wait for each
// other's writes instead of failing), the scoped transaction every multi-row change runs in, and
// small helpers for the server's own statements.

#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <stdexcept>

class EStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TDatabase {
public:
    // Opens (creating when allowed) the file; throws EStorageError naming the file on failure.
    static std::unique_ptr<TDatabase> Open(const QString& path, bool create);
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    sqlite3* Handle() const { return Db; }
    const QString& Path() const { return FilePath; }

    // Runs statements without results; throws EStorageError with SQLite's message.
    void Exec(const QString& sql);
    // Runs one statement with positional bindings; returns the rows as variants.
    QList<QVariantList> Query(const QString& sql, const QVariantList& binds = {});
    // The first column of the first row (invalid when there is no row).
    QVariant Scalar(const QString& sql, const QVariantList& binds = {});
    int Changes() const;

private:
    TDatabase(sqlite3* db, const QString& path) : Db(db), FilePath(path) {}
    sqlite3* Db = nullptr;
    QString FilePath;
};

// BEGIN IMMEDIATE on creation; rolls back on destruction unless Commit() was called.
class TTransaction {
public:
    explicit TTransaction(sqlite3* db);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;
    void Commit();

private:
    sqlite3* Db;
    bool Done = false;
};
