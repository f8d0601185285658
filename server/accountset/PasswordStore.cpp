/*
 * Keeps password hashes in one table keyed by account set and operator, and checks passwords
 * against them. Names pass through Key before they reach the table, so writing and looking up
 * agree on one spelling. Single hashes are written through SetHash; the functions that replace or
 * move a whole set's hashes wrap those writes in a unit of work.
 */
#include "server/accountset/PasswordStore.h"

#include "platform/RecordIds.h"

#include "server/accountset/Passwords.h"
#include "server/storage/UnitOfWork.h"

namespace {

// Brings a name to the form used in the table: " Main " and "main" both become "main". A statement
// that skipped this would miss existing rows or add a second one beside them.
QString Key(const QString& name)
{
    return name.trimmed().toLower();
}

void CreateTable(TDatabase& store)
{
    store.Exec("CREATE TABLE IF NOT EXISTS QuillOperatorPassword (DBName TEXT NOT NULL, "
               "OperatorID TEXT NOT NULL, Hash TEXT NOT NULL, PRIMARY KEY (DBName, OperatorID))");
}

bool HasAccountSet(TDatabase& store, const QString& dbName)
{
    return store.Scalar("SELECT count(*) FROM QuillOperatorPassword WHERE DBName = ?", {Key(dbName)})
               .toInt() > 0;
}

}  // namespace

namespace PasswordStore {

QString PathIn(const QString& dataDir)
{
    return dataDir + "/passwords.db";
}

std::unique_ptr<TDatabase> Open(const QString& dataDir)
{
    std::unique_ptr<TDatabase> store = TDatabase::Open(PathIn(dataDir), true);
    CreateTable(*store);
    return store;
}

void SetHash(TDatabase& store, const QString& dbName, const QString& operatorId, const QString& hash)
{
    // The primary key on set and operator is what makes this replace the old hash instead of
    // adding a row.
    store.Query("INSERT OR REPLACE INTO QuillOperatorPassword (DBName, OperatorID, Hash) VALUES (?, ?, ?)",
                {Key(dbName), Key(operatorId), hash});
}

void SetPassword(TDatabase& store, const QString& dbName, const QString& operatorId, const QString& password)
{
    SetHash(store, dbName, operatorId, HashPassword(password));
}

bool Verify(TDatabase& store, const QString& dbName, const QString& operatorId, const QString& password)
{
    const QVariant hash = store.Scalar(
        "SELECT Hash FROM QuillOperatorPassword WHERE DBName = ? AND OperatorID = ?",
        {Key(dbName), Key(operatorId)});
    // An operator without a row fails here before any password is hashed.
    return hash.isValid() && VerifyPassword(hash.toString(), password);
}

void GiveFirstPasswords(TDatabase& store, const QString& dbName, const QStringList& operatorIds,
                        const QString& adminPassword, const QString& operatorPassword)
{
    // Entry i belongs to operatorIds[i], and the storing loop below relies on that order.
    QStringList hashes;
    for (const QString& id : operatorIds)  // hashed before the write lock is taken
        hashes << HashPassword(id.trimmed() == kAdministratorId ? adminPassword : operatorPassword);
    TUnitOfWork unit(store.Handle(), "store the first passwords of a new account set");
    // Clears the whole set first, so operators of an earlier set who are not in the new list lose
    // their hashes too.
    store.Query("DELETE FROM QuillOperatorPassword WHERE DBName = ?", {Key(dbName)});
    for (qsizetype i = 0; i < operatorIds.size(); ++i)
        SetHash(store, dbName, operatorIds[i], hashes[i]);
    unit.Commit();
}

QList<QPair<QString, QString>> HashesOf(TDatabase& store, const QString& dbName)
{
    QList<QPair<QString, QString>> hashes;
    // The ids come back in their trimmed, lower-case form, not as the account set spells them.
    for (const QVariantList& row :
         store.Query("SELECT OperatorID, Hash FROM QuillOperatorPassword WHERE DBName = ? ORDER BY OperatorID",
                     {Key(dbName)}))
        hashes.append({row[0].toString(), row[1].toString()});
    return hashes;
}

void Forget(TDatabase& store, const QString& dbName)
{
    store.Query("DELETE FROM QuillOperatorPassword WHERE DBName = ?", {Key(dbName)});
}

void AdoptFromAccountSet(TDatabase& store, const QString& dbName, TDatabase& accountSet)
{
    const QList<QVariantList> kept = accountSet.Query(
        "SELECT PersonID, Password FROM AAAAAHA WHERE ifnull(Password, '') <> ''");
    if (kept.isEmpty())
        return;
    // One stored row is enough to count the set as moved: the store's hashes then win and those in
    // the account set are dropped without being copied.
    if (!HasAccountSet(store, dbName)) {
        TUnitOfWork unit(store.Handle(), "move the password hashes of an account set");
        for (const QVariantList& row : kept)
            SetHash(store, dbName, row[0].toString(), row[1].toString());
        unit.Commit();
    }
    // Runs only after the store has committed. If it fails, the hashes exist in both places, and
    // the next call skips the copy and just empties the column.
    accountSet.Exec("UPDATE AAAAAHA SET Password = NULL WHERE ifnull(Password, '') <> ''");
}

}  // namespace PasswordStore
