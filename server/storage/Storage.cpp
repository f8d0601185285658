#include "server/storage/Storage.h"

#include "server/schema/Schema.h"
#include "server/sql/SqlServerFunctions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

TStorage::TStorage(const QString& dataDir) : Dir(QDir(dataDir).absolutePath()) {}

QString TStorage::MasterPath() const
{
    return Dir + "/master.db";
}

bool TStorage::IsSafeDatabaseName(const QString& dbName)
{
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}\\p{N}_][\\p{L}\\p{N}_-]{0,63}$"));
    return plain.match(dbName).hasMatch() && !IsServerFileName(dbName);
}

bool TStorage::IsServerFileName(const QString& dbName)
{
    for (const char* own : {"master", "sessions", "passwords"})
        if (dbName.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TStorage::AccountSetPath(const QString& dbName) const
{
    if (!IsSafeDatabaseName(dbName))
        return QString();
    return Dir + "/" + dbName + ".db";
}

bool TStorage::Initialise() const
{
    if (!QDir().mkpath(Dir))
        throw EStorageError(("Cannot create the data folder " + Dir).toStdString());
    const bool firstStart = !QFile::exists(MasterPath());
    OpenMaster();
    return firstStart;
}

std::unique_ptr<TDatabase> TStorage::OpenSessionStore() const
{
    return TDatabase::Open(Dir + "/sessions.db", true);
}

std::unique_ptr<TDatabase> TStorage::OpenMaster() const
{
    std::unique_ptr<TDatabase> master = TDatabase::Open(MasterPath(), true);
    try {
        PrepareMasterConnection(master->Handle());
        RegisterSqlServerFunctions(master->Handle());
    } catch (const std::exception& e) {
        throw EStorageError(std::string("Cannot prepare the master database: ") + e.what());
    }
    return master;
}

QString TStorage::FindListedDatabase(TDatabase& master, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QString();
    return master
        .Scalar("SELECT DBName FROM QuillDataBaseCW WHERE lower(trim(DBName)) = lower(?) "
                "ORDER BY ID LIMIT 1",
                {trimmed})
        .toString()
        .trimmed();
}

QString TStorage::ListedDatabaseOfId(TDatabase& master, int id)
{
    return master.Scalar("SELECT DBName FROM QuillDataBaseCW WHERE ID = ?", {id}).toString().trimmed();
}

QString TStorage::ListedCaption(TDatabase& master, const QString& dbName)
{
    return master.Scalar("SELECT DBCaption FROM QuillDataBaseCW WHERE lower(DBName) = lower(?)", {dbName}).toString();
}

namespace {

constexpr qint64 kAccountSetMapBytes = qint64(1) << 30;

}  // namespace

std::unique_ptr<TDatabase> TStorage::OpenAccountSet(TDatabase& master, const QString& dbName) const
{
    const QString listed = FindListedDatabase(master, dbName);
    if (listed.isEmpty())
        throw EStorageError(("No account set named " + dbName).toStdString());
    const QString path = AccountSetPath(listed);
    if (path.isEmpty())
        throw EStorageError(("Account set name " + listed + " cannot name a file").toStdString());
    std::unique_ptr<TDatabase> set = TDatabase::Open(path, false);
    try {
        PrepareStoredAccountSetConnection(set->Handle());
        RegisterSqlServerFunctions(set->Handle());
        // The books read many pages of a large set: mapped, they are read without a copy into each
        // session's page cache, and the sessions share them.
        set->Query(QStringLiteral("PRAGMA mmap_size = %1").arg(kAccountSetMapBytes));
    } catch (const std::exception& e) {
        throw EStorageError("Cannot prepare account set " + listed.toStdString() + ": " + e.what());
    }
    set->Query("ATTACH DATABASE ? AS Master", {MasterPath()});
    SetDurableCommits(set->Handle(), QStringLiteral("Master"));
    return set;
}
