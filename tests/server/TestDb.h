#pragma once
// A database opened straight through SQLite, for the tests that look beneath the server's methods:
// the first value of a query as text, statements run the way the server runs them, and the
// message of a refusal. Writes to what the ledger guards are refused to it as to any client.

#include "server/schema/WriteGuards.h"
#include "server/schema/Schema.h"

#include <sqlite3.h>

#include <QFile>
#include <QString>

#include <functional>
#include <stdexcept>
#include <string>

class TestDb {
public:
    // A fresh in-memory database with nothing registered on it.
    TestDb() { sqlite3_open(":memory:", &db_); }
    // A database as the server opens it: with the text collation and the rounding functions its
    // tables and triggers rely on.
    explicit TestDb(const QString& path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &db_);
        RegisterTextCollation(db_);
        RegisterRoundingFunctions(db_);
        RegisterWriteGuardFunctions(db_);
    }
    ~TestDb() { sqlite3_close(db_); }
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;
    operator sqlite3*() const { return db_; }

    // First column of the first row as text ("" when no row, "NULL" for NULL).
    std::string Scalar(const std::string& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return "error: " + std::string(sqlite3_errmsg(db_));
        std::string result;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        sqlite3_finalize(statement);
        return result;
    }
    void Exec(const std::string& sql) const { ExecSql(db_, sql, "test statement"); }

private:
    sqlite3* db_ = nullptr;
};

// The message of the error the action throws, or "" when it succeeds.
inline std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}
