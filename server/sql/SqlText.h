#pragma once
// Runs a client's SQL text (SQL Server dialect) on a SQLite connection and answers with the
// status the client branches on and the rows of the last result:
//  - a SELECT with rows: 0; without rows: -2 (an aggregate without GROUP BY always has its row);
//  - INSERT, UPDATE, DELETE that run: 0, whatever the number of rows changed;
//  - EXEC <procedure> <arguments>: the procedure's return value, with its rows;
//  - "select <negative integer>" as the last result (the "if not exists ... select -100 else ..."
//    form): that number;
//  - a batch: the last SELECT or EXEC decides as above, 0 when there is none; nothing run at all
//    (an IF whose condition is false and that has no ELSE, an empty text): -2 and no rows; SET
//    options (SET NOCOUNT ON) count as run;
//  - anything that fails (syntax, missing object, constraint, a refused action): -2, no rows, the
//    reason in Error; a batch of several steps runs as one unit of work and leaves nothing
//    written when it fails.
// Client statements are prepared under ClientSqlAuthorizerGuard. The connection needs
// RegisterSqlServerFunctions (and the server's text collation in its tables).

#include "platform/DataPacket.h"
#include "platform/PacketWire.h"
#include "server/sql/SqlTranslator.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <stdexcept>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

struct SqlExecResult {
    bool Known = true;     // false: there is no such procedure (the text then fails)
    int ReturnValue = 0;   // parameter 0 of the procedure
    bool HasRows = false;  // the procedure produced a result set
    TDataPacket Rows;
};

// Runs a procedure that the text calls with EXEC: its name (without owner prefix) and its
// positional arguments (texts, qint32 or qlonglong, doubles, nulls). An exception it raises
// fails the text. In a batch of several steps it runs inside the batch's unit of work; a
// TUnitOfWork the procedure opens then nests inside it.
using ExecHandler = std::function<SqlExecResult(const QString& procedure, const QVariantList& args)>;

struct SqlTextResult {
    int Status = -2;
    TDataPacket Rows;  // the last result set; no fields and no rows when there is none
    QString Error;     // why the text failed, empty otherwise
};

SqlTextResult RunSqlText(sqlite3* db, const QString& text, const ExecHandler& exec);
SqlTextResult RunSqlText(sqlite3* db, const QString& text, const ExecHandler& exec, const SqlDialectOptions& options);

// How much memory the kept translations hold (bounded by kSqlTranslationCacheBytes).
qsizetype SqlTranslationCacheBytes();

// Raised by ReadSqlRows when a step fails.
class SqlRunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Steps a prepared statement to its end and returns its rows as a packet: bit/Boolean columns
// (declared type containing "BIT" or "BOOL") as Booleans, integer columns as ftInteger (ftLargeint
// when a value needs 64 bits), REAL/NUMERIC/DECIMAL/MONEY columns as ftFloat, text columns as
// ftString with Size n for a declared (var)char(n), blobs as ftBlob; an expression column takes the
// type of its values. Nulls stay nulls; numbers in a text column are written by SqlNumberText.
// A repeated column name (without regard to case) gets "_1", "_2", ...
TDataPacket ReadSqlRows(sqlite3_stmt* stmt);

// The same rows a batch at a time, for a long list sent in packets as it is read: the cells as
// ReadSqlRows gives them, its fields settled by the declared columns (a column without a declared
// type, or an integer column, by its first value). A later value that would give its column
// another type in ReadSqlRows (a text or a real in an integer column, a 64-bit number after
// 32-bit ones) raises SqlRunError, as does a failed step. The statement steps to its first row
// when the reader is made.
class TSqlRowBatches {
public:
    explicit TSqlRowBatches(sqlite3_stmt* stmt);
    ~TSqlRowBatches();
    TSqlRowBatches(const TSqlRowBatches&) = delete;
    TSqlRowBatches& operator=(const TSqlRowBatches&) = delete;

    const QList<TFieldDef>& Fields() const { return Columns; }
    // The next `count` rows; fewer only at the end.
    QList<QVector<QVariant>> Next(qsizetype count);

private:
    struct TColumn;
    void Settle(int column);
    QVariant Cell(int column);

    sqlite3_stmt* Stmt;
    int Rc;  // of the last step
    QList<TFieldDef> Columns;
    std::unique_ptr<TColumn[]> Info;
};

// The same rows already in the RepeatsAbove wire form: exactly the bytes of
// EncodeDataPacket(ReadSqlRows(stmt), TPacketForm::RepeatsAbove), written as the statement steps,
// without building the rows.
TEncodedPacket EncodeSqlRows(sqlite3_stmt* stmt);
