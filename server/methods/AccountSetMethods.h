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
