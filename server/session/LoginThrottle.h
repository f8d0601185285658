#pragma once
// Failed password checks slow down. After n failures for one operator of an account set, or from
// one client address, the next check for it waits base × 2^(n−1), at most the maximum; checks
// are let through one at a time, so many connections guess no faster than one. A success clears
// the operator's and the address's counts; counts untouched for a quarter of an hour are
// forgotten.

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>

class TLoginThrottle {
public:
    TLoginThrottle(int baseDelayMs, int maxDelayMs);

    // Milliseconds before a check for this operator from this address may run; 0 lets it run
    // now, and once there were failures holds back the next one until this one has reported.
    qint64 Admit(const QString& dbName, const QString& operatorId, const QString& peer);
    // Reports a wrong password; returns the failures counted for the operator.
    int Failed(const QString& dbName, const QString& operatorId, const QString& peer);
    void Succeeded(const QString& dbName, const QString& operatorId, const QString& peer);
    // Waits out the delay that earlier failures impose on this check; false when abandoned() turns
    // true meanwhile (the client has gone or the server is stopping).
    bool WaitForTurn(const QString& dbName, const QString& operatorId, const QString& peer,
                     const std::function<bool()>& abandoned);
    // What the next check of the operator waits after `failures` failures.
    qint64 DelayAfter(int failures) const;

private:
    struct TEntry {
        int Failures = 0;
        qint64 AllowedAt = 0;  // milliseconds of the monotonic clock
        qint64 LastUse = 0;
    };
    static QString OperatorKey(const QString& dbName, const QString& operatorId);
    void Forget(qint64 now);  // under Lock

    const int BaseDelayMs;
    const int MaxDelayMs;
    QMutex Lock;
    QHash<QString, TEntry> Entries;
};
