#pragma once
// Session tokens: given at login, presented by the transport when it reconnects, so that a
// reconnected session keeps its operator (also across a server restart). Only a hash of each
// token is stored, in the server's session store (never attached to a client connection).

#include "server/storage/Database.h"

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
void Revoke(TDatabase& store, const QString& token);

}  // namespace SessionTokens
