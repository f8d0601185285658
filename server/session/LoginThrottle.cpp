/*
 * Slows down password guessing by counting failures per operator of an account set and per client
 * address. A caller goes through WaitForTurn, which asks Admit until the check may run, and then
 * reports the outcome with Failed or Succeeded. Admit, Failed and Succeeded share the Entries
 * table under Lock, and the sleeping is done outside it, so one waiting login does not block the
 * others.
 */
#include "server/session/LoginThrottle.h"

#include <QThread>

#include <QDeadlineTimer>

namespace {

constexpr qint64 kForgetAfterMs = 15 * 60 * 1000;
constexpr int kForgetAbove = 4096;  // entries kept before the old ones are looked for

qint64 Now()
{
    return QDeadlineTimer::current().deadline();
}

QString PeerKey(const QString& peer)
{
    return "peer:" + peer;
}

}  // namespace

TLoginThrottle::TLoginThrottle(int baseDelayMs, int maxDelayMs)
    : BaseDelayMs(baseDelayMs), MaxDelayMs(maxDelayMs)
{
}

QString TLoginThrottle::OperatorKey(const QString& dbName, const QString& operatorId)
{
    return "operator:" + dbName.trimmed().toLower() + "/" + operatorId.trimmed().toLower();
}

qint64 TLoginThrottle::DelayAfter(int failures) const
{
    if (failures <= 0 || BaseDelayMs <= 0)
        return 0;
    // With a base of 500 and a maximum of 30000, one failure gives 500, two give 1000, and seven
    // give 32000, cut to 30000. The loop ends once the maximum is reached, so a large count cannot
    // overflow the delay.
    qint64 delay = BaseDelayMs;
    for (int i = 1; i < failures && delay < MaxDelayMs; ++i)
        delay *= 2;
    return qMin<qint64>(delay, MaxDelayMs);
}

qint64 TLoginThrottle::Admit(const QString& dbName, const QString& operatorId, const QString& peer)
{
    const qint64 now = Now();
    QMutexLocker lock(&Lock);
    const auto byOperator = Entries.find(OperatorKey(dbName, operatorId));
    const auto byPeer = Entries.find(PeerKey(peer));
    qint64 allowedAt = 0;
    // The later of the two times decides; a key without failures has no entry and imposes nothing.
    for (const auto& it : {byOperator, byPeer})
        if (it != Entries.end())
            allowedAt = qMax(allowedAt, it->AllowedAt);
    if (allowedAt > now)
        return allowedAt - now;
    // After a failure the next check is held back as if this one failed too, until it reports.
    for (const auto& it : {byOperator, byPeer}) {
        if (it != Entries.end()) {
            // After one failure and a base of 500, the admitted check holds back the next for 1000
            // ms. If it never reports, the hold runs out by itself and the failure count is
            // unchanged.
            it->AllowedAt = now + DelayAfter(it->Failures + 1);
            it->LastUse = now;
        }
    }
    return 0;
}

int TLoginThrottle::Failed(const QString& dbName, const QString& operatorId, const QString& peer)
{
    const qint64 now = Now();
    QMutexLocker lock(&Lock);
    // The whole table is scanned only above this size, so an ordinary failure does not pay for it.
    if (Entries.size() > kForgetAbove)
        Forget(now);
    TEntry& byOperator = Entries[OperatorKey(dbName, operatorId)];
    TEntry& byPeer = Entries[PeerKey(peer)];
    for (TEntry* entry : {&byOperator, &byPeer}) {
        ++entry->Failures;
        entry->AllowedAt = now + DelayAfter(entry->Failures);
        entry->LastUse = now;
    }
    return byOperator.Failures;
}

void TLoginThrottle::Succeeded(const QString& dbName, const QString& operatorId, const QString& peer)
{
    QMutexLocker lock(&Lock);
    Entries.remove(OperatorKey(dbName, operatorId));
    Entries.remove(PeerKey(peer));
}

void TLoginThrottle::Forget(qint64 now)
{
    for (auto it = Entries.begin(); it != Entries.end();)
        it = now - it->LastUse > kForgetAfterMs ? Entries.erase(it) : std::next(it);
}

bool TLoginThrottle::WaitForTurn(const QString& dbName, const QString& operatorId, const QString& peer,
                                 const std::function<bool()>& abandoned)
{
    constexpr qint64 kSliceMs = 100;
    for (;;) {
        const qint64 wait = Admit(dbName, operatorId, peer);
        if (wait <= 0)
            return true;
        if (abandoned && abandoned())
            return false;
        // Short sleeps let abandoned() be asked about every 100 ms, and Admit is asked anew
        // because another check may have moved the time.
        QThread::msleep(unsigned(qMin(wait, kSliceMs)));
    }
}
