#pragma once
// Creating an account set on the server: the master-list row in QuillDataBaseCW, the SQLite file
// <dataDir>/<DBName>.db with the schema, its system values, the 12 accounting periods of a year,
// the voucher types, the configuration switches, the administrator "00000" and a chart of
// accounts. The master row and the file come or go together: on any failure neither is left.

#include <sqlite3.h>

#include <QString>

#include <functional>

struct Chart;

struct NewAccountSetOptions {
    QString dbName;           // letters, digits, "_" and "-"; unique without regard to case
    QString caption;          // DBCaption; the company name when empty
    QString companyName;      // system value CO_LongName
    QString chartName = QStringLiteral("小企业会计准则"); // a file of <resourceDir>/charts/
    int year = 0;             // accounting year of the periods; 0 = the current year
    QString adminPassword;    // first password of "00000": a server setting, never a literal
    QString operatorPassword; // first password of the other operators: a setting of its own
    bool hidden = false;      // SetHide 1
    QString resourceDir;      // folder holding charts/ and demo/; empty = DefaultResourceDir()
};

struct CreatedAccountSet {
    int id = 0;        // QuillDataBaseCW.ID
    QString dbName;
    QString filePath;
};

// The data folder built into the program (the source tree's data/).
QString DefaultResourceDir();

// <dataDir>/<dbName>.db
QString AccountSetFilePath(const QString& dataDir, const QString& dbName);

// Throws std::runtime_error unless the name is 1..50 letters, digits, "_" or "-", does not begin
// with "-" and names none of the server's own files (TStorage::IsServerFileName).
void ValidateDatabaseName(const QString& dbName);

// Creates the account set; throws std::runtime_error naming the cause (an existing database
// name, a bad chart file, a file that cannot be written, ...). Runs its own transaction on the
// master connection (call it outside one); the master must be prepared.
CreatedAccountSet CreateAccountSet(sqlite3* master, const QString& dataDir,
                                   const NewAccountSetOptions& options);

// Fills a prepared, empty account-set connection (inside the caller's transaction) with what a
// new account set holds. Tests and the fixture use it on files of their own.
void InitializeAccountSet(sqlite3* db, const NewAccountSetOptions& options, const Chart& chart);

// Like CreateAccountSet, with a last step that adds its own data inside the same transaction.
using AccountSetFiller = std::function<void(sqlite3* db, const Chart& chart)>;
CreatedAccountSet CreateAccountSetWith(sqlite3* master, const QString& dataDir,
                                       const NewAccountSetOptions& options,
                                       const AccountSetFiller& fill);

// Inserts or replaces one system value (the name matches without regard to case); an empty
// description keeps the one stored.
void WriteSystemValue(sqlite3* db, const QString& name, const QString& value,
                      const QString& description = {});
QString ReadSystemValue(sqlite3* db, const QString& name);
