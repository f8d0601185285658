#include "server/storage/Database.h"

#include <QFile>

namespace {

constexpr int kBusyTimeoutMs = 10000;

[[noreturn]] void Throw(sqlite3* db, const QString& what)
{
    throw EStorageError((what + ": " + QString::fromUtf8(sqlite3_errmsg(db))).toStdString());
}

void Bind(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()),
                                   SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        Throw(db, "Cannot bind a value");
}

QVariant ColumnValue(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, col)),
                                   sqlite3_column_bytes(stmt, col)));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
            sqlite3_column_bytes(stmt, col)));
    }
}

}  // namespace

std::unique_ptr<TDatabase> TDatabase::Open(const QString& path, bool create)
{
    if (!create && !QFile::exists(path))
        throw EStorageError(("Database file not found: " + path).toStdString());
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString("no memory");
        sqlite3_close(db);
        throw EStorageError(("Cannot open database " + path + ": " + message).toStdString());
    }
    std::unique_ptr<TDatabase> result(new TDatabase(db, path));
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    result->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    return result;
}

TDatabase::~TDatabase()
{
    sqlite3_close_v2(Db);
}

void TDatabase::Exec(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(Db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(Db));
        sqlite3_free(error);
        throw EStorageError(("SQL failed in " + FilePath + ": " + message).toStdString());
    }
}

QList<QVariantList> TDatabase::Query(const QString& sql, const QVariantList& binds)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(Db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        Throw(Db, "Cannot prepare \"" + sql + "\"");
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(stmt, sqlite3_finalize);
    for (int i = 0; i < binds.size(); ++i)
        Bind(Db, stmt, i + 1, binds[i]);
    QList<QVariantList> rows;
    const int columns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(ColumnValue(stmt, c));
        rows.append(row);
    }
    if (rc != SQLITE_DONE)
        Throw(Db, "Statement failed \"" + sql + "\"");
    return rows;
}

QVariant TDatabase::Scalar(const QString& sql, const QVariantList& binds)
{
    const QList<QVariantList> rows = Query(sql, binds);
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

int TDatabase::Changes() const
{
    return sqlite3_changes(Db);
}

TTransaction::TTransaction(sqlite3* db) : Db(db)
{
    char* error = nullptr;
    if (sqlite3_exec(Db, "BEGIN IMMEDIATE", nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(Db);
        sqlite3_free(error);
        throw EStorageError("Cannot begin a transaction: " + message);
    }
}

TTransaction::~TTransaction()
{
    if (!Done)
        sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void TTransaction::Commit()
{
    char* error = nullptr;
    if (sqlite3_exec(Db, "COMMIT", nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(Db);
        sqlite3_free(error);
        throw EStorageError("Cannot commit a transaction: " + message);
    }
    Done = true;
}
