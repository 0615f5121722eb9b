/*
 * Checks a text cipher from its lowest layer upwards. Each character becomes a code page number,
 * is raised to a power modulo M, and the signed results are joined with "+" and put into Base64;
 * deciphering walks the same path back. The helpers are tested alone first, so a failure there
 * usually explains one in the full round trips. The last test takes the keys from an
 * installation's settings instead of passing them.
 */
#include "cipher.h"
#include "installation.h"
#include "installer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace salon;

namespace {
constexpr int E = 10007, D = 16487, M = 46127;
}

TEST(Cipher, ModPow)
{
    // An exponent of zero or less gives 1, even with modulus 0; otherwise modulus 0 gives 0. A
    // negative base keeps its sign as with C++ %, so -7 gives -2 modulo 5. Remainders below M
    // square to at most 46126² = 2127607876, which fits an int; 50000² does not, and the answer is
    // 0.
    struct Case {
        int base, exponent, modulus, expected;
    } cases[] = {
        {2, 10, 1000, 24}, {3, 0, 0, 1},      {5, -3, 7, 1},     {7, 1, 0, 0},  {4, 2, 0, 0},
        {-7, 1, 5, -2},    {-2, 3, 1000, -8}, {-2, 2, 1000, 4},  {3, 5, 7, 5},
        {50000, 2, M, 0},  // the first square overflows 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModPow(c.base, c.exponent, c.modulus), c.expected) << c.base << "^" << c.exponent << " % " << c.modulus;
    // The key pair undoes itself for single-byte codes and for the negative double-byte ones.
    for (int code : {0, 1, 65, 255, 40000, -10544, -257, -32448})
        EXPECT_EQ(ModPow(ModPow(code, E, M), D, M), code) << code;
}

TEST(Cipher, Base64IsStandardWithoutPadding)
{
    // Each QChar counts as one byte, zero included: FF 00 80 becomes "/wCA".
    struct Case {
        QString plain, encoded;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("M"), QStringLiteral("TQ")},
        {QStringLiteral("Ma"), QStringLiteral("TWE")},
        {QStringLiteral("Man"), QStringLiteral("TWFu")},
        {QStringLiteral("123+-45"), QStringLiteral("MTIzKy00NQ")},
        {QString(QChar(0xFF)) + QChar(0) + QChar(0x80), QStringLiteral("/wCA")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Encode(c.plain), c.encoded) << c.plain.toStdString();
        EXPECT_EQ(Base64Decode(c.encoded), c.plain) << c.encoded.toStdString();
    }
    EXPECT_EQ(Base64Decode(QStringLiteral("TQ==")), QStringLiteral("M"));
    EXPECT_EQ(Base64Decode(QStringLiteral("TWE=")), QStringLiteral("Ma"));
    EXPECT_EQ(Base64CharAt(0), QStringLiteral("A"));
    EXPECT_EQ(Base64CharAt(63), QStringLiteral("/"));
    EXPECT_EQ(Base64CharAt(-1), QString());
    EXPECT_EQ(Base64IndexOf(QStringLiteral("a")), 26);
    EXPECT_EQ(Base64IndexOf(QStringLiteral("+")), 62);
    EXPECT_EQ(Base64IndexOf(QStringLiteral("=")), -1);
    EXPECT_EQ(Base64IndexOf(QString()), -1);
}

TEST(Cipher, AnsiCodesAreThoseOfTheChineseCodePage)
{
    // Double-byte codes are signed 16-bit values: 0xD6D0 is 54992 - 65536 = -10544. A character
    // the code page lacks turns into '?', so it cannot survive a round trip.
    EXPECT_EQ(AnsiCharCode(U'A'), 65);
    EXPECT_EQ(AnsiCharCode(U'中'), qint16(0xD6D0));  // negative: the lead byte is 0xD6
    EXPECT_EQ(AnsiCharCode(U'啊'), qint16(0xB0A1));
    EXPECT_EQ(AnsiCharCode(0xFF), 255);
    EXPECT_EQ(AnsiCharCode(U'😀'), '?');
    EXPECT_EQ(AnsiCharOf(qint16(0xD6D0)), QStringLiteral("中"));
    EXPECT_EQ(AnsiCharOf(200), QString(QChar(200)));
    EXPECT_THROW(AnsiCharOf(0x1234), std::invalid_argument);
}

TEST(Cipher, EncipherAndDecipher)
{
    EXPECT_EQ(EncipherText(QString(), E, M), QString());
    EXPECT_EQ(DecipherText(QString(), D, M), QString());

    // One character: one number, no "+", no padding.
    const QString one = EncipherText(QStringLiteral("A"), E, M);
    EXPECT_EQ(Base64Decode(one), QString::number(ModPow(65, E, M)));
    EXPECT_FALSE(one.contains(u'='));

    const QString chinese = EncipherText(QStringLiteral("中"), E, M);
    // The code of 中 is negative and E is odd, so the power stays negative.
    EXPECT_TRUE(Base64Decode(chinese).startsWith(u'-'));

    QString every;
    for (int c = 0; c < 256; ++c) every += QChar(char16_t(c));
    const QString samples[] = {every, QStringLiteral("行业管理软件 Lumaire 3000"), QStringLiteral("PDX=手牌,x=1")};
    for (const QString& s : samples) {
        const QString cipher = EncipherText(s, E, M);
        // Every character yields one number, code 0 too, hence one "+" fewer than characters.
        EXPECT_EQ(Base64Decode(cipher).count(u'+'), s.size() - 1);
        EXPECT_EQ(DecipherText(cipher, D, M), s);
    }

    // Numbers are read with their sign up to the first character that cannot continue them.
    EXPECT_EQ(DecipherText(Base64Encode(QString::number(ModPow(66, E, M)) + QStringLiteral("x+")), D, M),
              QStringLiteral("B"));
    EXPECT_THROW(DecipherText(Base64Encode(QStringLiteral("99999999999")), D, M), std::overflow_error);
}

TEST(Cipher, InstallationKeys)
{
    // The settings are reloaded after the configuration is written, so that the calls without keys
    // use this folder's values.
    QTemporaryDir home;
    setInstallationFolder(home.path());
    ASSERT_EQ(Installer::createPosConfig(home.path(), PosConfigOptions()), QString());
    InstallSettings::reload();
    const QString text = QStringLiteral("美容美发 Salon");
    EXPECT_EQ(Encipher(text), EncipherText(text, E, M));
    EXPECT_EQ(Decipher(Encipher(text)), text);
}
