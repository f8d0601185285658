#include "server/accountset/Passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace {

void EnsureSodium()
{
    static const int ready = sodium_init();
    if (ready < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

// Argon2id with two passes over 19 MiB: the common minimum recommended for stored passwords,
// and cheap enough that a login stays well under a user's notice.
constexpr unsigned long long kHashOpsLimit = 2;
constexpr size_t kHashMemLimit = 19 * 1024 * 1024;

} // namespace

QString HashPassword(const QString& password)
{
    EnsureSodium();
    const QByteArray text = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, text.constData(), static_cast<unsigned long long>(text.size()),
                          kHashOpsLimit, kHashMemLimit)
        != 0)
        throw std::runtime_error("Cannot hash the password (out of memory)");
    return QString::fromLatin1(hash);
}

bool VerifyPassword(const QString& storedHash, const QString& password)
{
    EnsureSodium();
    const QByteArray hash = storedHash.toLatin1();
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray text = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size()))
           == 0;
}
