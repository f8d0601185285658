/*
 * Keeps logins alive across connections by storing each token's hash with its operator, account
 * set and last use, plus the voucher versions loaded under it. Issue() hands out the plain token,
 * and the other functions hash what the client presents to find its rows. The two tables are tied
 * only by TokenHash, with no foreign key, so the code that drops a login also deletes its voucher
 * rows. CreateTable() has to have run on a store before the rest can work.
 */
#include "server/session/SessionTokens.h"

#include "server/storage/UnitOfWork.h"

#include <QDateTime>
#include <sodium.h>

namespace {

// Unkeyed BLAKE2b in hex: 32 bytes become 64 characters. The same token gives the same text every
// time, which lets the queries look it up by equality.
QString HashOf(const QString& token)
{
    const QByteArray bytes = token.toUtf8();
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       size_t(bytes.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(hash), sizeof hash).toHex());
}

qint64 Now()
{
    return QDateTime::currentSecsSinceEpoch();
}

}  // namespace

namespace SessionTokens {

void CreateTable(TDatabase& store)
{
    store.Exec("CREATE TABLE IF NOT EXISTS QuillSessionToken (TokenHash TEXT PRIMARY KEY, "
                "OperatorID TEXT NOT NULL, DBName TEXT NOT NULL, LastUsed INTEGER NOT NULL);"
                "CREATE TABLE IF NOT EXISTS QuillTokenVoucher (TokenHash TEXT NOT NULL, "
                "BillID INTEGER NOT NULL, RowVersion INTEGER NOT NULL, PRIMARY KEY (TokenHash, BillID))");
}

QString Issue(TDatabase& store, const QString& operatorId, const QString& dbName)
{
    // sodium_init() returns 1 when the library was already initialised, so only a negative result
    // is a failure.
    if (sodium_init() < 0)
        throw EStorageError("libsodium cannot be initialised");
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    const QString token = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex());
    store.Query("INSERT INTO QuillSessionToken (TokenHash, OperatorID, DBName, LastUsed) "
                 "VALUES (?, ?, ?, ?)",
                 {HashOf(token), operatorId, dbName, Now()});
    return token;
}

std::optional<TTokenLogin> Resolve(TDatabase& store, const QString& token, int idleSeconds)
{
    if (token.isEmpty())
        return std::nullopt;
    // Expired logins go before the lookup, so a stale token is simply not found. With idleSeconds
    // 3600 at time 10000, rows last used before 6400 are deleted and one at exactly 6400 stays.
    store.Query("DELETE FROM QuillSessionToken WHERE LastUsed < ?", {Now() - idleSeconds});
    store.Query("DELETE FROM QuillTokenVoucher WHERE TokenHash NOT IN (SELECT TokenHash FROM QuillSessionToken)");
    const QList<QVariantList> rows = store.Query(
        "SELECT OperatorID, DBName FROM QuillSessionToken WHERE TokenHash = ?", {HashOf(token)});
    if (rows.isEmpty())
        return std::nullopt;
    Touch(store, token);
    return TTokenLogin{rows[0][0].toString(), rows[0][1].toString()};
}

// An unknown or revoked token matches no row, so this never brings a login back.
void Touch(TDatabase& store, const QString& token)
{
    store.Query("UPDATE QuillSessionToken SET LastUsed = ? WHERE TokenHash = ?",
                 {Now(), HashOf(token)});
}

void Revoke(TDatabase& store, const QString& token)
{
    if (token.isEmpty())
        return;
    store.Query("DELETE FROM QuillSessionToken WHERE TokenHash = ?", {HashOf(token)});
    store.Query("DELETE FROM QuillTokenVoucher WHERE TokenHash = ?", {HashOf(token)});
}

void RevokeAccountSet(TDatabase& store, const QString& dbName)
{
    // The voucher rows go first, because the subquery finds them through the session rows deleted
    // next.
    store.Query("DELETE FROM QuillTokenVoucher WHERE TokenHash IN"
                " (SELECT TokenHash FROM QuillSessionToken WHERE lower(trim(DBName)) = lower(trim(?)))",
                {dbName});
    store.Query("DELETE FROM QuillSessionToken WHERE lower(trim(DBName)) = lower(trim(?))", {dbName});
}

void KeepLoadedVersions(TDatabase& store, const QString& token, const QHash<qint64, qint64>& versions)
{
    const QString hash = HashOf(token);
    TUnitOfWork unit(store.Handle(), "keeping the voucher versions of a login");
    // The given set replaces the stored one entirely; an empty hash just clears it.
    store.Query("DELETE FROM QuillTokenVoucher WHERE TokenHash = ?", {hash});
    TStatement insert(store.Handle(), "INSERT INTO QuillTokenVoucher (TokenHash, BillID, RowVersion) VALUES (?, ?, ?)");
    for (auto it = versions.constBegin(); it != versions.constEnd(); ++it)
        insert.Bind(hash).Bind(it.key()).Bind(it.value()).Run();
    unit.Commit();
}

QHash<qint64, qint64> LoadedVersions(TDatabase& store, const QString& token)
{
    QHash<qint64, qint64> versions;
    for (const QVariantList& row :
         store.Query("SELECT BillID, RowVersion FROM QuillTokenVoucher WHERE TokenHash = ?", {HashOf(token)}))
        versions.insert(row[0].toLongLong(), row[1].toLongLong());
    return versions;
}

}  // namespace SessionTokens
