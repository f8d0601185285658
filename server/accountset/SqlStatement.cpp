/*
 * Wraps a prepared SQLite statement and a write transaction so that errors become exceptions and
 * cleanup happens in destructors. A caller binds values in order, steps through rows and reads
 * columns, or calls Run, which leaves the statement ready for the next values.
 */
#include "server/accountset/SqlStatement.h"

#include <stdexcept>
#include <string>

SqlStatement::SqlStatement(sqlite3* db, const char* sql) : db_(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("Cannot prepare \"") + sql + "\": " + sqlite3_errmsg(db));
}

SqlStatement::~SqlStatement()
{
    sqlite3_finalize(statement_);
}

SqlStatement& SqlStatement::Bind(const QVariant& value)
{
    const int index = next_++;
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(statement_, index);
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        rc = sqlite3_bind_double(statement_, index, value.toDouble());
    } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
               || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::UInt) {
        rc = sqlite3_bind_int64(statement_, index, value.toLongLong());
    } else {
        // Types not listed above are bound as their text. SQLITE_TRANSIENT makes SQLite copy the
        // bytes, which is needed because this buffer is gone before the statement steps.
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(statement_, index, text.constData(), int(text.size()),
                               SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("Cannot bind a value: ") + sqlite3_errmsg(db_));
    return *this;
}

bool SqlStatement::Step()
{
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw std::runtime_error(std::string("Statement \"") + sqlite3_sql(statement_)
                             + "\" failed: " + sqlite3_errmsg(db_));
}

void SqlStatement::Run()
{
    while (Step()) {
    }
    Reset();
}

void SqlStatement::Reset()
{
    sqlite3_reset(statement_);
    // sqlite3_reset keeps the bound values; without this a parameter left unbound next time would
    // reuse the old one instead of NULL.
    sqlite3_clear_bindings(statement_);
    next_ = 1;
}

QString SqlStatement::Text(int column) const
{
    // The text is fetched before its byte count, so the count is that of the UTF-8 form. NULL
    // gives a null QString.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement_, column)) : QString();
}

qint64 SqlStatement::Integer(int column) const
{
    // NULL reads as 0; IsNull tells the two apart.
    return sqlite3_column_int64(statement_, column);
}

double SqlStatement::Real(int column) const
{
    return sqlite3_column_double(statement_, column);
}

bool SqlStatement::IsNull(int column) const
{
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

void ExecStatement(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copies the error text before sqlite3_free releases it.
        const std::string message = std::string("\"") + sql + "\" failed: "
                                    + (error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

SqlTransaction::SqlTransaction(sqlite3* db) : db_(db)
{
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway
    // through the work.
    ExecStatement(db_, "BEGIN IMMEDIATE");
}

SqlTransaction::~SqlTransaction()
{
    // Calls SQLite directly and ignores the result, since ExecStatement could throw out of a
    // destructor.
    if (open_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqlTransaction::Commit()
{
    ExecStatement(db_, "COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    open_ = false;
}
