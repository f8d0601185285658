#include "server/accountset/AccountSetBackup.h"

#include "server/storage/Database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char* kPartSuffix = ".part";
constexpr int kMaxSameNames = 1000;

// Every page of the main database of source into a new file at path, as one file without a log.
bool CopyDatabaseFrom(sqlite3* source, const QString& path, QString& why)
{
    sqlite3* target = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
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
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(target);
    if (backup)
        sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        rc = sqlite3_exec(target, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        why = QString::fromUtf8(sqlite3_errmsg(target));
    sqlite3_close(target);
    return rc == SQLITE_OK || rc == SQLITE_DONE;
}

// Letters of any script, digits and a few marks; no separator of a path, not starting with a dot.
bool IsPlainBackupName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[\\p{L}\\p{N}_()\\-][\\p{L}\\p{N}_()\\-. ]{0,99}$"));
    return plain.match(name).hasMatch();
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
bool CopyDatabase(sqlite3* sourceConnection, const QString& path, QString& why)
{
    sqlite3* source = nullptr;
    if (sqlite3_open_v2(sqlite3_db_filename(sourceConnection, "main"), &source, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        why = QString::fromUtf8(sqlite3_errmsg(source));
        sqlite3_close(source);
        return false;
    }
    sqlite3_busy_timeout(source, 10000);
    const bool copied = CopyDatabaseFrom(source, path, why);
    sqlite3_close(source);
    return copied;
}

} // namespace

QString BackupFolder(const QString& dataDir)
{
    return dataDir + QStringLiteral("/Backup");
}

QString BackupPath(const QString& dataDir, const QString& backupName)
{
    if (!IsPlainBackupName(backupName))
        return QString();
    return BackupFolder(dataDir) + "/" + backupName + QStringLiteral(".bak");
}

int WriteAccountSetBackup(sqlite3* source, const QString& dataDir, const QString& backupName, QString* error)
{
    const QString path = BackupPath(dataDir, backupName);
    if (path.isEmpty())
        return Fail(error, QStringLiteral("备份名称“%1”不能用作文件名").arg(backupName));
    if (QFile::exists(path))
        return BackupStatus::Exists;
    if (!QDir().mkpath(BackupFolder(dataDir)))
        return Fail(error, QStringLiteral("不能建立备份文件夹 %1").arg(BackupFolder(dataDir)));
    // A part of its own, so that two sessions writing one name do not write into one file.
    const QString part = QStringLiteral("%1.%2%3").arg(path).arg(QRandomGenerator::global()->generate64(), 16, 16,
                                                                 QLatin1Char('0')).arg(QLatin1String(kPartSuffix));
    QString why;
    if (!CopyDatabase(source, part, why)) {
        QFile::remove(part);
        return Fail(error, QStringLiteral("备份 %1 未能写入：%2").arg(path, why));
    }
    // link() gives the copy its name in one step and fails when the name was taken meanwhile.
    const int linked = ::link(QFile::encodeName(part).constData(), QFile::encodeName(path).constData());
    const int reason = errno;
    QFile::remove(part);
    if (linked != 0 && reason == EEXIST)
        return BackupStatus::Exists;
    if (linked != 0)
        return Fail(error, QStringLiteral("备份 %1 未能写入：%2").arg(path, QString::fromLocal8Bit(std::strerror(reason))));
    return BackupStatus::Done;
}

int WriteNewAccountSetBackup(sqlite3* source, const QString& dataDir, const QString& baseName, QString* written,
                             QString* error)
{
    for (int n = 1; n <= kMaxSameNames; ++n) {
        const QString name = n == 1 ? baseName : QStringLiteral("%1-%2").arg(baseName).arg(n);
        const int status = WriteAccountSetBackup(source, dataDir, name, error);
        if (status == BackupStatus::Exists)
            continue;
        if (written)
            *written = name;
        return status;
    }
    return Fail(error, QStringLiteral("已有 %1 个名为“%2”的备份").arg(kMaxSameNames).arg(baseName));
}

void RemoveUnfinishedBackups(const QString& dataDir)
{
    QDir folder(BackupFolder(dataDir));
    for (const QString& part : folder.entryList({QStringLiteral("*") + QLatin1String(kPartSuffix)}, QDir::Files))
        folder.remove(part);
}
