/*
 * Checks that a password is stored as a salted hash and verified against it, with a fixed marker
 * standing for the blank password. The marker comes from the installation's settings, so the
 * folder and its configuration are created first.
 */
#include "installation.h"
#include "installer.h"
#include "passwords.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace salon;

TEST(Passwords, StoredAsSaltedHashesWithTheBlankMarker)
{
    QTemporaryDir home;
    setInstallationFolder(home.path());
    ASSERT_EQ(Installer::createPosConfig(home.path(), PosConfigOptions()), QString());
    const QString marker = InstallSettings::get().InitialPasswordCipher;
    ASSERT_EQ(marker.size(), 178);

    EXPECT_EQ(HashPassword(QString()), marker);
    EXPECT_TRUE(VerifyPassword(QString(), marker));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("x"), marker));

    // The same password is hashed twice: the results differ, so stored values cannot be compared
    // directly and checking must go through VerifyPassword.
    const QString h1 = HashPassword(QStringLiteral("秘密pw"));
    const QString h2 = HashPassword(QStringLiteral("秘密pw"));
    EXPECT_NE(h1, h2);  // salted
    EXPECT_FALSE(h1.contains(QStringLiteral("秘密pw")));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("秘密pw"), h1));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("秘密PW"), h1));
    EXPECT_FALSE(VerifyPassword(QString(), h1));
    // An empty stored value matches nothing, the empty entry included.
    EXPECT_FALSE(VerifyPassword(QString(), QString()));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("a"), QString()));
}
