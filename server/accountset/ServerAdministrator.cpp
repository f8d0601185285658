/*
 * Checks a login for the server's administrator against a hash kept in the password store under a
 * reserved key.
 */
#include "server/accountset/ServerAdministrator.h"

#include "server/accountset/PasswordStore.h"

namespace {

// "#" cannot begin a database name, so no account set shares this key.
const QString kServerKey = QStringLiteral("#server");

}  // namespace

bool IsServerAdministrator(TDatabase& passwords, const TServerAdministrator& admin, const QString& name,
                           const QString& password)
{
    if (name.trimmed().compare(admin.Name.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    // Runs only while no hash is stored under the key; afterwards a changed FirstPassword has no
    // effect.
    if (PasswordStore::HashesOf(passwords, kServerKey).isEmpty())
        PasswordStore::SetPassword(passwords, kServerKey, admin.Name, admin.FirstPassword);
    return PasswordStore::Verify(passwords, kServerKey, admin.Name, password);
}
