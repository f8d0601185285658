/*
 * Prepares, binds, steps and reads SQLite statements; a failure inside TStatement becomes an
 * EStorageError. A constructor first looks in the connection's idle pool for a statement of the
 * same text and prepares one only when none waits there; the destructor offers it to that pool or
 * finalizes it. Connections that never went through KeepStatementsOf have no pool, so theirs are
 * prepared and finalized each time.
 */
#include "server/storage/Statement.h"

#include "server/sql/SqlText.h"

#include <sqlite3.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The reset statements of the connections that keep theirs, by text. Each connection is used by
// one thread at a time; the lock guards only the list of connections.
struct TIdleStatements {
    // Only statements out of use stand here: a constructor takes one off the vector, so two live
    // TStatements of one text never share a sqlite3_stmt.
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> ByText;
    std::size_t Count = 0;
};

// Texts built with varying parts (lists of values) would otherwise keep growing the pool.
constexpr std::size_t kMostIdleStatements = 256;

std::mutex& KeepingLock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<sqlite3*, TIdleStatements>& Keeping()
{
    static std::unordered_map<sqlite3*, TIdleStatements> connections;
    return connections;
}

// The pointer outlives the lock because an unordered_map does not move its elements when others
// are added or erased; it holds until FinalizeKeptStatementsOf erases this connection's own entry.
// Null means the connection keeps no statements.
TIdleStatements* IdleStatementsOf(sqlite3* db)
{
    const std::lock_guard guard(KeepingLock());
    const auto found = Keeping().find(db);
    return found == Keeping().end() ? nullptr : &found->second;
}

}  // namespace

void KeepStatementsOf(sqlite3* db)
{
    const std::lock_guard guard(KeepingLock());
    Keeping().try_emplace(db);
}

void FinalizeKeptStatementsOf(sqlite3* db)
{
    // The pool is moved out under the lock and finalized after it, so other connections do not
    // wait for that. Statements still in use are not in it: their destructors find no pool and
    // finalize them.
    TIdleStatements idle;
    {
        const std::lock_guard guard(KeepingLock());
        const auto found = Keeping().find(db);
        if (found == Keeping().end())
            return;
        idle = std::move(found->second);
        Keeping().erase(found);
    }
    for (auto& [text, statements] : idle.ByText)
        for (sqlite3_stmt* statement : statements)
            sqlite3_finalize(statement);
}

TStatement::TStatement(sqlite3* db, const char* sql) : Db(db)
{
    unsigned int flags = 0;
    if (TIdleStatements* idle = IdleStatementsOf(db)) {
        KeptText = sql;
        const auto found = idle->ByText.find(KeptText);
        if (found != idle->ByText.end() && !found->second.empty()) {
            Statement = found->second.back();
            found->second.pop_back();
            --idle->Count;
            return;
        }
        flags = SQLITE_PREPARE_PERSISTENT;
    }
    if (sqlite3_prepare_v3(db, sql, -1, flags, &Statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(Statement);
        throw EStorageError(std::string("Cannot prepare \"") + sql + "\": " + sqlite3_errmsg(db));
    }
}

TStatement::TStatement(sqlite3* db, const QString& sql) : TStatement(db, sql.toUtf8().constData())
{
}

TStatement::~TStatement()
{
    if (!KeptText.empty()) {
        // Rewound and without bindings it holds no read open while it waits for its next use.
        sqlite3_reset(Statement);
        sqlite3_clear_bindings(Statement);
        // Looked up again, not remembered, because the pool may have been finalized since the
        // constructor ran. With 256 statements idle, this one is finalized instead of joining
        // them.
        TIdleStatements* idle = IdleStatementsOf(Db);
        if (idle && idle->Count < kMostIdleStatements) {
            idle->ByText[std::move(KeptText)].push_back(Statement);
            ++idle->Count;
            return;
        }
    }
    sqlite3_finalize(Statement);
}

// SQLite refuses an index beyond the last parameter, so one value too many throws; parameters left
// without a value stay NULL.
TStatement& TStatement::Bind(const QVariant& value)
{
    if (BindSqlValue(Statement, Next++, value) != SQLITE_OK)
        Fail("Cannot bind a value of");
    return *this;
}

TStatement& TStatement::BindAll(const QVariantList& values)
{
    for (const QVariant& value : values)
        Bind(value);
    return *this;
}

bool TStatement::Step()
{
    const int rc = sqlite3_step(Statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Fail("Statement failed");
}

void TStatement::Run()
{
    while (Step()) {
    }
    Reset();
}

void TStatement::Reset()
{
    sqlite3_reset(Statement);
    sqlite3_clear_bindings(Statement);
    Next = 1;
}

int TStatement::ColumnCount() const
{
    return sqlite3_column_count(Statement);
}

QString TStatement::Text(int column) const
{
    // The text is asked for before its length, so that the length counts the UTF-8 bytes just
    // produced, even for a number converted to text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(Statement, column)) : QString();
}

qint64 TStatement::Integer(int column) const
{
    return sqlite3_column_int64(Statement, column);
}

double TStatement::Real(int column) const
{
    return sqlite3_column_double(Statement, column);
}

QByteArrayView TStatement::Bytes(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(Statement, column));
    return QByteArrayView(text, text ? sqlite3_column_bytes(Statement, column) : 0);
}

// Moves only the ends of the view, so the result points into the same memory: "  a b " gives "a
// b", and a tab at either end stays.
QByteArrayView WithoutBlanks(QByteArrayView text)
{
    while (text.startsWith(' '))
        text = text.sliced(1);
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

bool TStatement::IsNull(int column) const
{
    return sqlite3_column_type(Statement, column) == SQLITE_NULL;
}

QVariant TStatement::Value(int column) const
{
    return SqlColumnValue(Statement, column);
}

QList<QVariantList> TStatement::Rows()
{
    QList<QVariantList> rows;
    const int columns = ColumnCount();
    while (Step()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(Value(c));
        rows.append(std::move(row));
    }
    return rows;
}

QVariant TStatement::Scalar()
{
    // Leaves the statement on its row, so a later call reads the next one, and the read stays open
    // until the last step, a Reset or the destructor.
    return Step() && ColumnCount() > 0 ? Value(0) : QVariant();
}

template <typename Read>
auto TStatement::Reading(Read read)
{
    // The readers step the raw statement themselves, so their SqlRunError has to be turned here
    // into the EStorageError that callers of Step also get.
    try {
        return read(Statement);
    } catch (const SqlRunError& e) {
        throw EStorageError(std::string("Statement \"") + sqlite3_sql(Statement) + "\" failed: "
                            + e.what());
    }
}

TDataPacket TStatement::Packet()
{
    return Reading(ReadSqlRows);
}

TEncodedPacket TStatement::EncodedPacket()
{
    return Reading(EncodeSqlRows);
}

void TStatement::Fail(const char* what) const
{
    throw EStorageError(std::string(what) + " \"" + sqlite3_sql(Statement) + "\": "
                        + sqlite3_errmsg(Db));
}

int BindSqlValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QByteArray: {
        // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, since this array is gone
        // by the time the statement steps.
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// Parameters count from 1 but columns from 0. Text and blobs are copied into the variant, so the
// value survives the next step, unlike the memory SQLite lends.
QVariant SqlColumnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                          sqlite3_column_bytes(statement, column)));
    }
}

void ExecSql(sqlite3* db, const std::string& sql, const char* what)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return;
    const std::string subject = what ? std::string(what) : "\"" + sql + "\"";
    // Built before the free, since it reads the buffer SQLite allocated. Statements ahead of the
    // failing one have already run and are not undone unless a transaction around them is rolled
    // back.
    const std::string message = subject + " failed: " + (error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    throw EStorageError(message);
}
