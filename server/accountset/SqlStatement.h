#pragma once
// A prepared SQLite statement with Qt-typed binding, for the account-set writers.

#include <sqlite3.h>

#include <QString>
#include <QVariant>

class SqlStatement {
public:
    SqlStatement(sqlite3* db, const char* sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Binds parameters 1, 2, … in order: QString as text, int/qlonglong as integer, double as
    // real, a null QVariant as NULL.
    SqlStatement& Bind(const QVariant& value);
    // Steps once; true while a row is ready. Throws std::runtime_error on an error.
    bool Step();
    // Steps to the end and resets the statement for the next set of values.
    void Run();
    void Reset();

    QString Text(int column) const;
    qint64 Integer(int column) const;
    double Real(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    int next_ = 1;
};

// Runs one statement without results; throws std::runtime_error naming what failed.
void ExecStatement(sqlite3* db, const char* sql);

// One BEGIN … COMMIT that rolls back unless Commit() was called.
class SqlTransaction {
public:
    explicit SqlTransaction(sqlite3* db);
    ~SqlTransaction();
    void Commit();

private:
    sqlite3* db_;
    bool open_ = true;
};
