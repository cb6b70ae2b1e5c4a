// Passwords are kept only as libsodium Argon2id hash strings (salt and cost inside the string);
// a typed password is checked against the stored string, never compared as text.
#pragma once

#include <QString>

// The hash string of the password; raises std::runtime_error when hashing fails (out of memory).
QString HashPassword(const QString& password);
// Whether the typed password matches the stored hash string; false for an empty or malformed one.
bool PasswordMatches(const QString& password, const QString& storedHash);
// A typed password as checked and stored: trimmed; valid when 1 to 10 characters long.
QString TypedPassword(const QString& text);
bool IsValidPassword(const QString& password);
