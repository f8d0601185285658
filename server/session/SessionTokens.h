#pragma once
// Session tokens: given at login, presented by the transport when it reconnects, so that a
// reconnected session keeps its operator and the versions of the vouchers it loaded (also across
// a server restart). Only a hash of each token is stored, in the server's session store (never
// attached to a client connection).

#include "server/storage/Database.h"

#include <QHash>
#include <QString>
#include <optional>

struct TTokenLogin {
    QString OperatorID;
    QString DBName;
};

namespace SessionTokens {

void CreateTable(TDatabase& store);
// A new token for the operator's login to that account set.
QString Issue(TDatabase& store, const QString& operatorId, const QString& dbName);
// The login behind a token not idle longer than idleSeconds; refreshes its last use.
std::optional<TTokenLogin> Resolve(TDatabase& store, const QString& token, int idleSeconds);
void Touch(TDatabase& store, const QString& token);
// Ends the token and what it kept.
void Revoke(TDatabase& store, const QString& token);
// Ends every token of logins to that account set (when the set is deleted).
void RevokeAccountSet(TDatabase& store, const QString& dbName);

// The row versions of the vouchers the login loaded, by voucher id: replaced whole, and read
// back by the session that presents the token.
void KeepLoadedVersions(TDatabase& store, const QString& token, const QHash<qint64, qint64>& versions);
QHash<qint64, qint64> LoadedVersions(TDatabase& store, const QString& token);

}  // namespace SessionTokens
