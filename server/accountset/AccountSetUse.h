#pragma once
// Which sessions have which account set open, and which set one session holds for itself alone
// (an upgrade, a restore of its name, a deletion, or the single-user option of the maintenance
// statements). Shared by every session of a server; every member is safe to call from any
// session's thread.

#include <QHash>
#include <QMutex>
#include <QString>

class TAccountSetUse {
public:
    // Notes that the session has the set open; false, noting nothing, while another session
    // holds the set for itself.
    bool Enter(const QString& dbName, const void* session);
    void Leave(const QString& dbName, const void* session);
    // Sessions other than this one that have the set open.
    int OthersIn(const QString& dbName, const void* session) const;

    // Holds the set for this session alone: false while another session has it open or holds it.
    bool Reserve(const QString& dbName, const void* session);
    // Ends the session's hold on the set (nothing when it holds none).
    void Release(const QString& dbName, const void* session);
    bool ReservedBy(const QString& dbName, const void* session) const;
    // Ends every hold of the session (when it ends).
    void ReleaseAll(const void* session);

private:
    static QString Key(const QString& dbName);
    mutable QMutex Lock;
    QHash<QString, QHash<const void*, int>> Users;  // set -> session -> times entered
    QHash<QString, const void*> Holders;
};

// Holds a set for one session for a scope; Held() says whether the hold was granted.
class TAccountSetHold {
public:
    TAccountSetHold(TAccountSetUse& use, const QString& dbName, const void* session)
        : Use(use), Name(dbName), Session(session), Granted(use.Reserve(dbName, session))
    {
    }
    ~TAccountSetHold()
    {
        if (Granted)
            Use.Release(Name, Session);
    }
    TAccountSetHold(const TAccountSetHold&) = delete;
    TAccountSetHold& operator=(const TAccountSetHold&) = delete;
    bool Held() const { return Granted; }

private:
    TAccountSetUse& Use;
    QString Name;
    const void* Session;
    bool Granted;
};
