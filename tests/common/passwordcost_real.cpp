// The programs' password hashes use Argon2id at its interactive cost (the test programs link a
// cheaper one; this program alone links the programs' own).
#include "passwords.h"

#include <gtest/gtest.h>
#include <sodium.h>

using namespace salon;

TEST(PasswordCost, TheProgramsHashAtTheInteractiveCost)
{
    const QString hash = HashPassword(QStringLiteral("秘密-pass"));
    const QString expected = QStringLiteral("$argon2id$v=19$m=%1,t=%2,p=1$")
                                 .arg(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024)
                                 .arg(crypto_pwhash_OPSLIMIT_INTERACTIVE);
    EXPECT_TRUE(hash.startsWith(expected)) << hash.toStdString();
    EXPECT_TRUE(VerifyPassword(QStringLiteral("秘密-pass"), hash));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("秘密-Pass"), hash));
}
