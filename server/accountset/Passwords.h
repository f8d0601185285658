#pragma once
// Operator passwords are stored as libsodium crypto_pwhash_str hashes (Argon2id, interactive
// limits) in AAAAAHA.Password; the text hashed is the password's UTF-8 form.

#include <QString>

// A new salted hash of the password. Throws std::runtime_error when libsodium fails.
QString HashPassword(const QString& password);

// True when the password matches the stored hash; false for any other hash text (an empty or
// damaged one included).
bool VerifyPassword(const QString& storedHash, const QString& password);
