#include "server/storage/Database.h"

#include "server/schema/AccountSetCommits.h"
#include "server/storage/Statement.h"

#include <QFile>

#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int kBusyTimeoutMs = 10000;

}  // namespace

void SetDurableCommits(sqlite3* db, const QString& schema)
{
    ExecSql(db, ("PRAGMA \"" + schema + "\".synchronous = FULL").toStdString(), "durable commits");
}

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
    KeepStatementsOf(db);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // The nested units of work are savepoints: the pages a savepoint changes are kept in a
    // sub-journal until it is released, and a temporary file would take every one of them past
    // 64 KiB (gigabytes over an import). In memory they cost what one unit changes.
    result->Exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA temp_store=MEMORY;");
    SetDurableCommits(db);
    return result;
}

void TDatabase::SetSyncEachCommit(bool sync)
{
    if (sync == SyncEachCommit)
        return;
    ExecSql(Db, sync ? "PRAGMA main.synchronous = FULL" : "PRAGMA main.synchronous = NORMAL",
            sync ? "durable commits" : "commits synced in groups");
    SyncEachCommit = sync;
}

bool TDatabase::SyncLog()
{
    sqlite3_file* log = nullptr;
    if (sqlite3_file_control(Db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK)
        return false;
    // No log open: nothing was committed through it.
    if (!log || !log->pMethods)
        return true;
    return log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) == SQLITE_OK;
}

namespace {

std::future<bool> Finished(bool synced)
{
    std::promise<bool> done;
    done.set_value(synced);
    return done.get_future();
}

}  // namespace

std::future<bool> TDatabase::SyncLogAside()
{
    if (LogForSyncs < 0) {
        const bool synced = SyncLog();
        sqlite3_file* log = nullptr;
        if (synced && sqlite3_file_control(Db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log
            && log->pMethods)
            LogForSyncs = ::open(sqlite3_filename_wal(sqlite3_db_filename(Db, "main")), O_RDONLY | O_CLOEXEC);
        return Finished(synced);
    }
    // Its own descriptor, so that closing the connection meanwhile does not pull it away.
    const int log = ::dup(LogForSyncs);
    if (log < 0)
        return Finished(SyncLog());
    try {
        return std::async(std::launch::async, [log] {
            const bool synced = ::fdatasync(log) == 0;
            ::close(log);
            return synced;
        });
    } catch (const std::system_error&) {
        ::close(log);
        return Finished(SyncLog());  // no thread to spare: synced here
    }
}

void TDatabase::DeferCheckpoints()
{
    ::DeferCheckpoints(Db);
}

void TDatabase::RunDueCheckpoints()
{
    ::RunDueCheckpoints(Db);
}

quint32 TDatabase::DataVersion() const
{
    unsigned int version = 0;
    sqlite3_file_control(Db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

TDatabase::~TDatabase()
{
    if (LogForSyncs >= 0)
        ::close(LogForSyncs);
    KeptStatements.Clear();  // a connection closes once its statements are finalized
    KeptServerStatements.clear();
    FinalizeKeptStatementsOf(Db);
    ForgetDeferredCheckpoints(Db);  // before another connection may take the same address
    sqlite3_close_v2(Db);
}

TStatement& TDatabase::Kept(const QString& sql)
{
    std::unique_ptr<TStatement>& statement = KeptServerStatements[sql];
    if (!statement)
        statement = std::make_unique<TStatement>(Db, sql);
    statement->Reset();
    return *statement;
}

void TDatabase::Exec(const QString& sql)
{
    ExecSql(Db, sql.toStdString(), ("SQL in " + FilePath).toUtf8().constData());
}

QList<QVariantList> TDatabase::Query(const QString& sql, const QVariantList& binds)
{
    TStatement statement(Db, sql);
    return statement.BindAll(binds).Rows();
}

QVariant TDatabase::Scalar(const QString& sql, const QVariantList& binds)
{
    TStatement statement(Db, sql);
    return statement.BindAll(binds).Scalar();
}

int TDatabase::Changes() const
{
    return sqlite3_changes(Db);
}
