#pragma once
// Restoring a backup into a new account set, and the demonstration backup the restore of the
// login wizard offers. Nothing is created before the backup has passed its checks: it must be a
// SQLite file that passes the integrity check and holds the account-set schema at a version this
// server knows (an older one is upgraded as the last step), and neither a master database nor one
// of the server's own stores. The checked copy is then renamed to the set's file and listed in
// one step: either the listed set exists with its file, or nothing does.

#include "server/accountset/DemoAccountSet.h"
#include "server/storage/Database.h"

#include <QString>

namespace RestoreStatus {
inline constexpr int Done = 0;
inline constexpr int Missing = -1;    // no such backup file
inline constexpr int NameTaken = -2;  // the database name is listed, or a file of that name exists
inline constexpr int Refused = -3;    // a bad name or a file that fails the checks (reason in the log)
}  // namespace RestoreStatus

struct TRestoreRequest {
    QString BackupFile;  // a file of the server's own folders
    QString DBName;      // the new set's database name
    QString Caption;     // the new set's caption
    bool Demo = false;   // a demonstration backup: its operators get the first passwords
};

// Restores the backup; *why says what refused it.
int RestoreAccountSet(TDatabase& master, TDatabase& passwords, const QString& dataDir,
                      const TRestoreRequest& request, const TDemoPasswords& firstPasswords, QString* why);

// Writes the demonstration backup into the Demo folder when the folder holds no backup.
void EnsureDemoBackup(const QString& dataDir, const TDemoPasswords& passwords);
