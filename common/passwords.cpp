/*
 * Turns a typed password into its stored form and checks typed text against that form. Blank
 * passwords are settled by comparing with the marker, before libsodium is needed. Other text goes
 * through sodiumReady, then Argon2id.
 */
#include "passwords.h"

#include "installation.h"
#include "passwordcost.h"

#include <sodium.h>

namespace salon {
namespace {
bool sodiumReady()
{
    // sodium_init gives 1 when it has already run, so only a negative value is failure; the static
    // keeps the first outcome.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

bool IsBlankPassword(const QString& stored)
{
    const QString marker = InstallSettings::get().InitialPasswordCipher;
    return !stored.isEmpty() && stored == marker;
}

QString HashPassword(const QString& plain)
{
    if (plain.isEmpty()) return InstallSettings::get().InitialPasswordCipher;
    // An empty result means failure, and VerifyPassword matches nothing against it.
    if (!sodiumReady()) return {};
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const PasswordHashCost cost = PasswordHashCostInUse();
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), cost.operations,
                              cost.memory, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& typed, const QString& stored)
{
    if (stored.isEmpty()) return false;
    if (IsBlankPassword(stored)) return typed.isEmpty();
    if (typed.isEmpty() || !sodiumReady()) return false;
    if (!stored.startsWith(QStringLiteral("$argon2"))) return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    // Salt and cost are read from the hash itself, so hashes made at another cost still verify.
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace salon
