#pragma once
// The server's one prepared statement: values bound in order (or all at once), stepped row by
// row with typed column getters, or read whole into a data packet for a provider. Server code
// builds its queries with "?" and binds every value; it never quotes a literal into the text.
// On the server's own connections a text is prepared once and its statement used again.

#include "platform/DataPacket.h"
#include "platform/PacketWire.h"
#include "server/storage/StorageError.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class TStatement {
public:
    // Throws EStorageError with SQLite's reason when the text does not prepare.
    TStatement(sqlite3* db, const char* sql);
    TStatement(sqlite3* db, const QString& sql);
    ~TStatement();
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    // Binds the next parameter (1, 2, … in order): null (or an invalid variant) as NULL; booleans
    // and whole numbers as integers; doubles as reals; byte arrays as blobs; anything else as its
    // text.
    TStatement& Bind(const QVariant& value);
    TStatement& BindAll(const QVariantList& values);

    // Steps once; true while a row is ready. Throws EStorageError when the step fails.
    bool Step();
    // Steps to the end, then resets for the next set of values.
    void Run();
    // Clears the bindings and rewinds, so the statement runs again with new values.
    void Reset();

    int ColumnCount() const;
    QString Text(int column) const;
    qint64 Integer(int column) const;
    double Real(int column) const;
    // The column's text as SQLite holds it, without a copy: valid until the next step or reset;
    // null for a null column.
    QByteArrayView Bytes(int column) const;
    bool IsNull(int column) const;
    // The column as SQLite holds it: qlonglong, double, QString, QByteArray or a null variant.
    QVariant Value(int column) const;

    // Every remaining row, each as its column values.
    QList<QVariantList> Rows();
    // The first column of the next row; a null variant when there is no row.
    QVariant Scalar();
    // Every remaining row as a data packet, fields typed from the declared columns the way
    // client SQL results are.
    TDataPacket Packet();
    // The same rows already encoded in the RepeatsAbove form, for a provider to send as they are.
    TEncodedPacket EncodedPacket();

    sqlite3_stmt* Handle() const { return Statement; }

private:
    [[noreturn]] void Fail(const char* what) const;
    // Runs a whole-result reader, naming the statement in the error of a failed step.
    template <typename Read>
    auto Reading(Read read);

    sqlite3* Db;
    sqlite3_stmt* Statement = nullptr;
    int Next = 1;
    std::string KeptText;  // the text it is kept under when its connection keeps statements
};

// The text without the blanks around it, as SQL's trim() takes them off (blanks only).
QByteArrayView WithoutBlanks(QByteArrayView text);

// A connection that keeps its statements: a TStatement of a text used before on it takes that
// statement, prepared once, instead of preparing the text again, and hands it back rewound when
// it goes. The connection's owner finalizes them before it closes the connection.
void KeepStatementsOf(sqlite3* db);
void FinalizeKeptStatementsOf(sqlite3* db);

// The one value binder and column reader behind TStatement, for code that steps statements of
// its own (the client SQL runner): binding returns SQLite's result code.
int BindSqlValue(sqlite3_stmt* statement, int index, const QVariant& value);
QVariant SqlColumnValue(sqlite3_stmt* statement, int column);

// Runs SQL text without results (any number of statements); throws EStorageError naming what
// failed (the text itself when `what` is null) with SQLite's reason.
void ExecSql(sqlite3* db, const std::string& sql, const char* what = nullptr);
