#pragma once
// Operators' password hashes live in the server's own store (passwords.db in the data folder),
// which no client connection ever has attached: no client SQL can read or write them, whoever
// sends it and however it names things. One row per account set and operator, both names
// compared without regard to case and surrounding blanks. AAAAAHA.Password stays empty.

#include "server/storage/Database.h"

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

namespace PasswordStore {

// The store's file in a data folder.
QString PathIn(const QString& dataDir);
// Opens (creating when missing) the store of a data folder.
std::unique_ptr<TDatabase> Open(const QString& dataDir);

// Stores a hash made elsewhere (Passwords.h) for the operator.
void SetHash(TDatabase& store, const QString& dbName, const QString& operatorId, const QString& hash);
void SetPassword(TDatabase& store, const QString& dbName, const QString& operatorId, const QString& password);
// True when the operator has a stored hash and the password matches it.
bool Verify(TDatabase& store, const QString& dbName, const QString& operatorId, const QString& password);

// Gives each operator of a new account set a hash of its own of its first password (the
// administrator's, or the one of the other operators), replacing whatever an earlier set of that
// name left.
void GiveFirstPasswords(TDatabase& store, const QString& dbName, const QStringList& operatorIds,
                        const QString& adminPassword, const QString& operatorPassword);

// The stored hashes of a set's operators, by operator id.
QList<QPair<QString, QString>> HashesOf(TDatabase& store, const QString& dbName);
// Forgets every hash of the set (when the set is deleted).
void Forget(TDatabase& store, const QString& dbName);

// Account-set files of an earlier version kept the hashes in AAAAAHA.Password: they move here
// when the store has none for that set yet, and the column is emptied either way.
void AdoptFromAccountSet(TDatabase& store, const QString& dbName, TDatabase& accountSet);

}  // namespace PasswordStore
