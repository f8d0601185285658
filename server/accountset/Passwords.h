#pragma once
// Operator passwords are stored as libsodium crypto_pwhash_str hashes (Argon2id, 2 passes over
// 19 MiB) in AAAAAHA.Password; the text hashed is the password's UTF-8 form. Verifying reads the
// limits from the stored hash, so hashes made with other limits still verify.

#include <QString>

// A new salted hash of the password. Throws std::runtime_error when libsodium fails.
QString HashPassword(const QString& password);

// True when the password matches the stored hash; false for any other hash text (an empty or
// damaged one included).
bool VerifyPassword(const QString& storedHash, const QString& password);
