/*
 * Keeps two tables under one mutex: how often each session has entered a set, and which session
 * holds a set alone. Entering checks the holders and reserving checks the users, each within a
 * single lock, so two sessions cannot both succeed. Sessions are only compared as pointers, never
 * dereferenced. The mutex is not recursive, so a member that has locked it must not call another
 * locking member.
 */
#include "server/accountset/AccountSetUse.h"

QString TAccountSetUse::Key(const QString& dbName)
{
    return dbName.trimmed().toLower();
}

bool TAccountSetUse::Enter(const QString& dbName, const void* session)
{
    QMutexLocker locked(&Lock);
    const QString key = Key(dbName);
    const void* holder = Holders.value(key, nullptr);
    if (holder && holder != session)
        return false;
    // A first entry starts from 0 and becomes 1; the holder itself may enter too.
    ++Users[key][session];
    return true;
}

void TAccountSetUse::Leave(const QString& dbName, const void* session)
{
    QMutexLocker locked(&Lock);
    const QString key = Key(dbName);
    auto set = Users.find(key);
    if (set == Users.end())
        return;
    auto user = set->find(session);
    // Two Enter calls need two Leave calls. The entry goes at zero because OthersIn and Reserve
    // count entries, not their values.
    if (user != set->end() && --user.value() <= 0)
        set->erase(user);
    if (set->isEmpty())
        Users.erase(set);
}

int TAccountSetUse::OthersIn(const QString& dbName, const void* session) const
{
    QMutexLocker locked(&Lock);
    const QHash<const void*, int> users = Users.value(Key(dbName));
    return int(users.size()) - (users.contains(session) ? 1 : 0);
}

bool TAccountSetUse::Reserve(const QString& dbName, const void* session)
{
    QMutexLocker locked(&Lock);
    const QString key = Key(dbName);
    const void* holder = Holders.value(key, nullptr);
    // Holds are not counted: reserving twice succeeds, but a single Release ends the hold.
    if (holder)
        return holder == session;
    const QHash<const void*, int> users = Users.value(key);
    if (users.size() - (users.contains(session) ? 1 : 0) > 0)
        return false;
    Holders.insert(key, session);
    return true;
}

void TAccountSetUse::Release(const QString& dbName, const void* session)
{
    QMutexLocker locked(&Lock);
    const QString key = Key(dbName);
    if (Holders.value(key, nullptr) == session)
        Holders.remove(key);
}

bool TAccountSetUse::ReservedBy(const QString& dbName, const void* session) const
{
    QMutexLocker locked(&Lock);
    return Holders.value(Key(dbName), nullptr) == session;
}

void TAccountSetUse::ReleaseAll(const void* session)
{
    QMutexLocker locked(&Lock);
    for (auto it = Holders.begin(); it != Holders.end();)
        it = it.value() == session ? Holders.erase(it) : std::next(it);
    for (auto set = Users.begin(); set != Users.end();) {
        set->remove(session);
        set = set->isEmpty() ? Users.erase(set) : std::next(set);
    }
}
