#pragma once
// 1040 with the folder "Data": the database scripts of an account set (the industry charts of
// the folder "Data\行业科目" are the opening's).

#include <QString>
#include <QVariant>
#include <QVariantList>

class TSession;

bool IsDatabaseScriptFolder(const QVariant& folder);
QVariant RunDatabaseScriptMethod(TSession& session, QVariantList& args);

// The server folder 1226 gives the client, below which it names the Backup and Demo folders.
QString ServerPathForClients(const QString& dataDir);

// 1225 with one maintenance statement (DUMP TRANSACTION, DBCC, sp_dboption): the administrator's
// alone. sp_dboption's single user reserves the open set for this session until it is set back,
// the session ends or the check of the set fails. False when the text is no such statement.
bool RunMaintenanceStatement(TSession& session, QVariantList& args);
