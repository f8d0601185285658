#pragma once
// Backups of an account set: consistent copies made with SQLite's online backup while the set
// stays open, kept in the folders "Backup" and "Demo" of the data folder. A copy is written under
// a temporary ".part" name, synced and linked to its name when complete, so a stopped server
// never leaves half a backup under a backup's name, and no backup ever replaces another.
//
// A backup name is a plain name: at most 50 bytes of code page 936, no path separator, no "..",
// no leading dot. Names are kept as given, in "<name>.bak", and two names that differ only in
// letter case are the same backup.

#include "platform/calls/MaintenanceCalls.h"

#include <sqlite3.h>

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace BackupStatus {
inline constexpr int Done = 0;
inline constexpr int Exists = -1;  // a backup of that name is kept already
inline constexpr int Failed = -2;
} // namespace BackupStatus

// The server's backup folder and its folder of demonstration backups in the data folder.
QString BackupFolder(const QString& dataDir);
QString DemoFolder(const QString& dataDir);
bool IsPlainBackupName(const QString& name);
// The file of a backup name in the backup folder; empty for a name that is not plain.
QString BackupPath(const QString& dataDir, const QString& backupName);
// The same in any folder.
QString BackupFileIn(const QString& folder, const QString& backupName);
// The backup of the folder whose name equals this one without regard to case; empty when none.
QString ExistingBackupIn(const QString& folder, const QString& backupName);

// The operators' password hashes a backup carries (operator id, hash), in a table of the copy
// that no live set holds.
using TOperatorHashes = QList<QPair<QString, QString>>;
inline constexpr const char* kBackupPasswordTable = "QuillBackupPassword";

// Copies the main database of the connection into the backup of that name, with the hashes. An
// existing backup is kept (Exists). Failed when the name is not a plain name or the copy cannot be
// written; error then says why.
int WriteAccountSetBackup(sqlite3* source, const QString& dataDir, const QString& backupName,
                          QString* error = nullptr, const TOperatorHashes& hashes = {});
// The same into another folder of backups (the demonstration backups).
int WriteBackupInto(sqlite3* source, const QString& folder, const QString& backupName,
                    const TOperatorHashes& hashes, QString* error = nullptr);
// The same under the first name not taken of baseName, baseName-2, baseName-3 …; *written gets
// the name used.
int WriteNewAccountSetBackup(sqlite3* source, const QString& dataDir, const QString& baseName,
                             QString* written = nullptr, QString* error = nullptr,
                             const TOperatorHashes& hashes = {});

// The backups of a folder, oldest first: name and modification time "yyyy-MM-dd hh:mm:ss".
QList<QPair<QString, QString>> ListBackups(const QString& folder);
// Removes one backup of the backup folder; false when the name is not plain or nothing was removed.
bool DeleteBackup(const QString& dataDir, const QString& backupName);

// The ".part" files of backups a stopped server left unfinished, with their journals; called when the server starts,
// before any session may write a backup.
void RemoveUnfinishedBackups(const QString& dataDir);
