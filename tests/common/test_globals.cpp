/*
 * Checks the program-wide values behind G(): what the start-up fills in for the back-office and
 * front-desk names, and how setting an operator changes them. The steps share that one global
 * state, so their order matters.
 */
#include "globals.h"

#include <gtest/gtest.h>

using namespace salon;

TEST(ProgramValues, StartUpValuesAndOperator)
{
    ResetProgramValues();
    InitProgramValues(QStringLiteral("后台"));
    EXPECT_EQ(G().ProductKey, QStringLiteral("SALN3000"));
    EXPECT_TRUE(G().RegistryRoot.endsWith(QStringLiteral("SALN3000")));
    EXPECT_EQ(G().ParamSeparator.size(), 3);
    EXPECT_EQ(G().ParamSeparator[0].unicode(), 255);
    EXPECT_EQ(G().Base64Alphabet.size(), 64);
    EXPECT_EQ(G().AppVersionMajor, 4);
    InitProgramValues(QStringLiteral("前台"));
    EXPECT_EQ(G().AppVersionRevision, 1);

    // The right ALL=T gives level A, POS=T alone level B. The float cash is the number in the
    // text, and an empty text counts as 0.
    SetOperator(QStringLiteral("ADMIN"), QString(), QStringLiteral("ALL=T"), QString(), QStringLiteral("100.5元"));
    EXPECT_EQ(G().OperatorLevel, QStringLiteral("A"));
    EXPECT_EQ(G().ShiftInfo.FloatCash.toString(), QStringLiteral("100.5"));
    SetOperator(QStringLiteral("admin"), QStringLiteral("001"), QStringLiteral("POS=T"), QString(), QString());
    EXPECT_EQ(G().OperatorLevel, QStringLiteral("B"));
    EXPECT_EQ(G().ShiftInfo.FloatCash.toString(), QStringLiteral("0"));

    // The number is set beforehand to show that the settings operator replaces name, level, rights
    // and password but leaves it alone.
    G().OperatorNo = QStringLiteral("007");
    SetConnectionSettingsOperator();
    EXPECT_EQ(G().OperatorName, QStringLiteral("ADMIN"));
    EXPECT_EQ(G().OperatorLevel, QStringLiteral("A"));
    EXPECT_EQ(G().OperatorRights, QStringLiteral("SJYSZ=T"));
    EXPECT_EQ(G().OperatorPassword, QString());
    EXPECT_EQ(G().OperatorNo, QStringLiteral("007"));
    EXPECT_EQ(FlagText(true), QStringLiteral("True"));
}
