/*
 * Deletes an account set in an order that can be interrupted: tokens first, then the master row
 * under a marker, then the files and password hashes.
 */
#include "server/accountset/AccountSetRemoval.h"

#include "server/accountset/AccountSetFiles.h"
#include "server/accountset/PasswordStore.h"
#include "server/session/SessionTokens.h"
#include "server/storage/UnitOfWork.h"

void RemoveAccountSet(const TStorage& storage, TDatabase& master, TDatabase& passwords, TDatabase& tokens,
                      const QString& dbName)
{
    const QString file = storage.AccountSetPath(dbName);
    if (file.isEmpty())
        throw EStorageError(("The account set " + dbName + " names no file").toStdString());
    // No token may bring a login back into a later set of the same name.
    SessionTokens::RevokeAccountSet(tokens, dbName);
    // Lives until the function returns, so a stop after the commit still leaves the marker that
    // leads to the remaining file and hashes.
    const TPendingSetFile marker(file);
    {
        TUnitOfWork unit(master.Handle(), "unlist the account set");
        master.Query("DELETE FROM QuillDataBaseCW WHERE lower(trim(DBName)) = lower(trim(?))", {dbName});
        unit.Commit();
    }
    RemoveDatabaseFileSet(file);
    PasswordStore::Forget(passwords, dbName);
}
