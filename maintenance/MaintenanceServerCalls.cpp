/*
 * Wraps the account-set calls of the server in typed functions. Each builds the positional
 * argument list of its call, and most return the status through CallForStatus. GetBackupList and
 * RunServerScript keep the list in a variable instead, because they read a result back from it
 * after the call.
 */
#include "maintenance/MaintenanceServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/MaintenanceCalls.h"
#include "platform/calls/OpeningCalls.h"
#include "platform/calls/PeriodEndCalls.h"
#include "platform/calls/ShellCalls.h"

namespace MaintenanceServer {

namespace {

const QString kSystemCode = QStringLiteral("CW");
const QString kBackupFolder = QStringLiteral("Backup");

}  // namespace

QByteArray GetBackupList(AppServer& server, const QString& folderPath)
{
    // The empty third place receives the list text.
    QVariantList args{kSystemCode, folderPath, QVariant()};
    CallMethod(server, MaintenanceCalls::GetBackupList, args);
    return args[2].isNull() ? QByteArray() : args[2].toByteArray();
}

int BackupAccountSet(AppServer& server, const QString& database, const QString& backupName)
{
    return CallForStatus(server, PeriodEndCalls::BackupAccountSet, {kSystemCode, database, backupName, kBackupFolder, 0});
}

int DeleteBackup(AppServer& server, const QString& backupName)
{
    // Deleting goes through the same call as a backup: the marker stands where the database name
    // would be, and backupName tells which backup is meant.
    return CallForStatus(server, PeriodEndCalls::BackupAccountSet,
                         {kSystemCode, QStringLiteral("[#Delete#]"), backupName, kBackupFolder, 0});
}

int RestoreAccountSet(AppServer& server, const QString& database, const QString& file, const QString& caption)
{
    return CallForStatus(server, MaintenanceCalls::RestoreAccountSet,
                         {kSystemCode, database, file, caption, kBackupFolder, 0});
}

int RunServerScript(AppServer& server, const QString& script, QString& errorText)
{
    // The order is fixed by the call, and the last place comes back with the error text, read
    // below by its index 5.
    QVariantList args{kSystemCode, QStringLiteral("Data"), script, QStringLiteral("ZIP"), 0, QString()};
    CallMethod(server, OpeningCalls::RunServerScript, args);
    // Set whatever the status is, so callers must judge success by the return value and not by an
    // empty text.
    errorText = args[5].toString();
    return StatusOf(OpeningCalls::RunServerScript, args);
}

int CreateAccountSet(AppServer& server, const QString& adminName, const QString& adminPassword,
                     const QString& database, const QString& caption)
{
    return CallForStatus(server, MaintenanceCalls::CreateAccountSet,
                         {kSystemCode, adminName, adminPassword, database, caption, kSystemCode, 0});
}

int DeleteAccountSet(AppServer& server, const QString& adminName, const QString& adminPassword, int id)
{
    return CallForStatus(server, MaintenanceCalls::DeleteAccountSet, {adminName, adminPassword, id, 0});
}

int ExecServerSQL(AppServer& server, const QString& sql)
{
    return CallForStatus(server, ShellCalls::ExecServerSQL, {sql, false, 0});
}

}  // namespace MaintenanceServer
