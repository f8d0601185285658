#pragma once
// Backups of an account set: consistent copies made with SQLite's online backup while the set
// stays open, kept in the folder "Backup" of the data folder. A copy is written under a
// temporary ".part" name and linked to its name when complete, so a stopped server never leaves
// half a backup under a backup's name, and no backup ever replaces another.

#include <sqlite3.h>

#include <QString>

namespace BackupStatus {
inline constexpr int Done = 0;
inline constexpr int Exists = -1;  // a backup of that name is kept already
inline constexpr int Failed = -2;
} // namespace BackupStatus

// The server's backup folder in the data folder.
QString BackupFolder(const QString& dataDir);
// The file of a backup name; empty for a name that cannot be a plain file name.
QString BackupPath(const QString& dataDir, const QString& backupName);

// Copies the main database of the connection into the backup of that name. An existing backup
// is kept (Exists). Failed when the name is not a plain name or the copy cannot be written; error
// then says why.
int WriteAccountSetBackup(sqlite3* source, const QString& dataDir, const QString& backupName,
                          QString* error = nullptr);
// The same under the first name not taken of baseName, baseName-2, baseName-3 …; *written gets
// the name used.
int WriteNewAccountSetBackup(sqlite3* source, const QString& dataDir, const QString& baseName,
                             QString* written = nullptr, QString* error = nullptr);

// The ".part" files of backups a stopped server left unfinished; called when the server starts,
// before any session may write a backup.
void RemoveUnfinishedBackups(const QString& dataDir);
