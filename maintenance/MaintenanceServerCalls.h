#pragma once
// The typed server calls of the account-set windows: backups, restores, the database scripts,
// creating and deleting sets, and the maintenance statements.
#include "platform/AppServer.h"

#include <QByteArray>
#include <QString>

namespace MaintenanceServer {

// 1082: the list text of a folder (GBK lines "name|date"); empty when there is none.
QByteArray GetBackupList(AppServer& server, const QString& folderPath);
int BackupAccountSet(AppServer& server, const QString& database, const QString& backupName);
int DeleteBackup(AppServer& server, const QString& backupName);
int RestoreAccountSet(AppServer& server, const QString& database, const QString& file, const QString& caption);
// 1040 with the folder "Data" and the kind "ZIP"; errorText gets the server's text.
int RunServerScript(AppServer& server, const QString& script, QString& errorText);
int CreateAccountSet(AppServer& server, const QString& adminName, const QString& adminPassword,
                     const QString& database, const QString& caption);
int DeleteAccountSet(AppServer& server, const QString& adminName, const QString& adminPassword, int id);
// 1225 without rows; its status.
int ExecServerSQL(AppServer& server, const QString& sql);

}  // namespace MaintenanceServer
