// Password hashing through libsodium.
#include "shell/PasswordHashUnit.h"

#include <sodium.h>

#include <QByteArray>
#include <stdexcept>

namespace {

void initSodium()
{
    // The static runs sodium_init once and keeps its result, so after a failure each later call
    // throws too. The test is >= 0 because 1 means already initialised.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

QString HashPassword(const QString& password)
{
    initSodium();
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The salt is random, so hashing one password twice gives different strings; a check must go
    // through PasswordMatches.
    if (crypto_pwhash_str(hash, bytes.constData(), quint64(bytes.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing failed");
    return QString::fromLatin1(hash);
}

bool PasswordMatches(const QString& password, const QString& storedHash)
{
    if (password.isEmpty() || storedHash.isEmpty())
        return false;
    initSodium();
    const QByteArray bytes = password.toUtf8();
    const QByteArray stored = storedHash.toLatin1();
    // STRBYTES counts the closing zero, so a genuine hash string is shorter than this.
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

QString TypedPassword(const QString& text) { return text.trimmed(); }

// Does not trim: pass it the result of TypedPassword.
bool IsValidPassword(const QString& password) { return !password.isEmpty() && password.size() <= 10; }
