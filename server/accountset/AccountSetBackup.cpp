/*
 * Copies an open account set into a named .bak file, and lists, finds and deletes such files.
 * WriteBackupInto checks the name, has CopyDatabase fill a randomly named part file with the pages
 * and the password hashes, then gives the finished part its final name through link(). The other
 * two writers only choose the folder or look for a free name. Nothing is kept in memory between
 * calls: the folder's content is the only state, so whether a name is taken is asked of the disk
 * each time.
 */
#include "server/accountset/AccountSetBackup.h"

#include "platform/Gbk.h"
#include "server/accountset/AccountSetFiles.h"
#include "server/storage/Database.h"
#include "server/storage/UnitOfWork.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

const QString kBackupSuffix = QStringLiteral(".bak");
// BackupFiles matches names ending in .bak, so a file with this ending stays out of listing,
// lookup and deletion until it is linked to its final name.
constexpr const char* kPartSuffix = ".part";
constexpr int kMaxSameNames = 1000;

// The hashes into their table of the copy, in the copy's own transaction.
bool WriteHashes(sqlite3* copy, const TOperatorHashes& hashes, QString& why)
{
    try {
        // The table and its rows share one transaction. An exception on the way becomes false with
        // its text in why, and WriteBackupInto then deletes the whole part. The table is made even
        // for an empty list, which a restore treats like a backup that carries no hashes.
        TUnitOfWork unit(copy, "carry the password hashes");
        ExecSql(copy, (std::string("CREATE TABLE ") + kBackupPasswordTable
                       + " (OperatorID TEXT PRIMARY KEY, Hash TEXT NOT NULL)").c_str());
        TStatement insert(copy, QString("INSERT INTO %1 VALUES (?, ?)").arg(kBackupPasswordTable));
        for (const auto& [id, hash] : hashes) {
            insert.Bind(id).Bind(hash);
            insert.Run();
            insert.Reset();
        }
        unit.Commit();
        return true;
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
        return false;
    }
}

// Every page of the main database of source into a new file at path, as one file without a log.
bool CopyDatabaseFrom(sqlite3* source, const QString& path, const TOperatorHashes& hashes, QString& why)
{
    sqlite3* target = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails; it holds the message and
        // still has to be closed.
        why = QString::fromUtf8(sqlite3_errmsg(target));
        sqlite3_close(target);
        return false;
    }
    try {
        SetDurableCommits(target);
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
        sqlite3_close(target);
        return false;
    }
    // A failed init returns null and leaves its error on target, hence sqlite3_errcode. The step
    // of -1 copies all pages in one call and reports success as SQLITE_DONE, not SQLITE_OK.
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(target);
    if (backup)
        sqlite3_backup_finish(backup);
    // The copied header can still ask for a write-ahead log. DELETE mode makes the copy complete
    // in a single file, which it must be because only that one file is linked to the backup's
    // name.
    if (rc == SQLITE_DONE)
        rc = sqlite3_exec(target, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        why = QString::fromUtf8(sqlite3_errmsg(target));
    const bool copied = (rc == SQLITE_OK || rc == SQLITE_DONE) && WriteHashes(target, hashes, why);
    sqlite3_close(target);
    return copied && SyncFile(path);
}

int Fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return BackupStatus::Failed;
}

// The whole main database of the source into a new file at path. The copy is read through a
// connection of its own: it sees the last committed state even while the caller's connection
// holds the write lock of a unit of work that has not changed anything yet.
bool CopyDatabase(sqlite3* sourceConnection, const QString& path, const TOperatorHashes& hashes, QString& why)
{
    sqlite3* source = nullptr;
    if (sqlite3_open_v2(sqlite3_db_filename(sourceConnection, "main"), &source, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        why = QString::fromUtf8(sqlite3_errmsg(source));
        sqlite3_close(source);
        return false;
    }
    // Waits up to 10000 ms, ten seconds, for another connection's lock before the copy gives up.
    sqlite3_busy_timeout(source, 10000);
    const bool copied = CopyDatabaseFrom(source, path, hashes, why);
    sqlite3_close(source);
    return copied;
}

QStringList BackupFiles(const QString& folder)
{
    // QDir::Time puts the newest first; Reversed turns that into oldest first, the order
    // ListBackups hands out.
    return QDir(folder).entryList({"*" + kBackupSuffix}, QDir::Files, QDir::Time | QDir::Reversed);
}

} // namespace

QString BackupFolder(const QString& dataDir)
{
    return dataDir + QStringLiteral("/Backup");
}

QString DemoFolder(const QString& dataDir)
{
    return dataDir + QStringLiteral("/Demo");
}

// BackupFileIn and DeleteBackup ask this before they use a name, so that folder + "/" + name stays
// a direct child of the folder. Blanks at either end are refused, not trimmed.
bool IsPlainBackupName(const QString& name)
{
    if (name.trimmed().isEmpty() || name != name.trimmed() || name.startsWith('.') || name.contains(".."))
        return false;
    // The limit counts GBK bytes, not characters: 25 Chinese characters of two bytes each already
    // make 50.
    if (GbkByteLength(name) > kMostBackupNameBytes)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar ch) {
        return ch == '/' || ch == '\\' || ch == ':' || ch.category() == QChar::Other_Control;
    });
}

QString BackupFileIn(const QString& folder, const QString& backupName)
{
    if (!IsPlainBackupName(backupName))
        return QString();
    return folder + "/" + backupName + kBackupSuffix;
}

QString BackupPath(const QString& dataDir, const QString& backupName)
{
    return BackupFileIn(BackupFolder(dataDir), backupName);
}

// Searches the folder's listing instead of testing one path, because the file system may tell
// upper and lower case apart: "books" finds Books.bak, and the path comes back as spelled on disk.
QString ExistingBackupIn(const QString& folder, const QString& backupName)
{
    const QString wanted = backupName + kBackupSuffix;
    for (const QString& file : BackupFiles(folder))
        if (file.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder + "/" + file;
    return QString();
}

int WriteBackupInto(sqlite3* source, const QString& folder, const QString& backupName,
                    const TOperatorHashes& hashes, QString* error)
{
    const QString path = BackupFileIn(folder, backupName);
    if (path.isEmpty())
        return Fail(error, QStringLiteral("备份名称“%1”不能用作文件名").arg(backupName));
    if (!ExistingBackupIn(folder, backupName).isEmpty())
        return BackupStatus::Exists;
    if (!QDir().mkpath(folder))
        return Fail(error, QStringLiteral("不能建立备份文件夹 %1").arg(folder));
    // A part of its own, so that two sessions writing one name do not write into one file.
    const QString part = QStringLiteral("%1.%2%3").arg(path).arg(QRandomGenerator::global()->generate64(), 16, 16,
                                                                 QLatin1Char('0')).arg(QLatin1String(kPartSuffix));
    QString why;
    if (!CopyDatabase(source, part, hashes, why)) {
        RemoveDatabaseFileSet(part);
        return Fail(error, QStringLiteral("备份 %1 未能写入：%2").arg(path, why));
    }
    // link() gives the copy its name in one step and fails when the name was taken meanwhile.
    const int linked = ::link(QFile::encodeName(part).constData(), QFile::encodeName(path).constData());
    // Saved at once, because the remove and the sync below can change errno.
    const int reason = errno;
    // After a successful link this only drops the second name; the data stays under path. After a
    // failed one it deletes the copy.
    QFile::remove(part);
    SyncFolder(folder);
    if (linked != 0 && reason == EEXIST)
        return BackupStatus::Exists;
    if (linked != 0)
        return Fail(error, QStringLiteral("备份 %1 未能写入：%2").arg(path, QString::fromLocal8Bit(std::strerror(reason))));
    return BackupStatus::Done;
}

int WriteAccountSetBackup(sqlite3* source, const QString& dataDir, const QString& backupName, QString* error,
                          const TOperatorHashes& hashes)
{
    return WriteBackupInto(source, BackupFolder(dataDir), backupName, hashes, error);
}

int WriteNewAccountSetBackup(sqlite3* source, const QString& dataDir, const QString& baseName, QString* written,
                             QString* error, const TOperatorHashes& hashes)
{
    // Only Exists moves on to the next name; Done and Failed both end the loop. With Books and
    // Books-2 taken, n = 3 writes Books-3. The suffix counts towards the length limit, so a base
    // name of 49 bytes gives Failed at "-2", which makes 51.
    for (int n = 1; n <= kMaxSameNames; ++n) {
        const QString name = n == 1 ? baseName : QStringLiteral("%1-%2").arg(baseName).arg(n);
        const int status = WriteAccountSetBackup(source, dataDir, name, error, hashes);
        if (status == BackupStatus::Exists)
            continue;
        if (written)
            *written = name;
        return status;
    }
    return Fail(error, QStringLiteral("已有 %1 个名为“%2”的备份").arg(kMaxSameNames).arg(baseName));
}

QList<QPair<QString, QString>> ListBackups(const QString& folder)
{
    QList<QPair<QString, QString>> backups;
    for (const QString& file : BackupFiles(folder)) {
        const QFileInfo info(folder + "/" + file);
        backups.append({file.chopped(kBackupSuffix.size()),
                        info.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    }
    return backups;
}

bool DeleteBackup(const QString& dataDir, const QString& backupName)
{
    if (!IsPlainBackupName(backupName))
        return false;
    // The file to delete comes from the listing, so a name in another letter case still removes
    // the file as it is spelled on disk.
    const QString file = ExistingBackupIn(BackupFolder(dataDir), backupName);
    return !file.isEmpty() && QFile::remove(file);
}

void RemoveUnfinishedBackups(const QString& dataDir)
{
    for (const QString& folderPath : {BackupFolder(dataDir), DemoFolder(dataDir)}) {
        QDir folder(folderPath);
        // The copy's own journal stays beside a part the kill caught halfway.
        const QString part = QStringLiteral("*") + QLatin1String(kPartSuffix);
        for (const QString& file : folder.entryList({part, part + QStringLiteral("-*")}, QDir::Files))
            folder.remove(file);
    }
}
