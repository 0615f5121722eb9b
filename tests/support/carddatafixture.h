/*
 * Prepares a small set of card data for each test on top of the engine test's account set. SetUp
 * loads and adjusts the settings first, then inserts the card type, the member and the cards
 * through one AisUse. Tests and derived fixtures change settings with setting and read single
 * values back with stored.
 */
#pragma once
// An account set with one card type, one member and three cards, and the settings cache loaded:
// 0000012345 sold to 张三 with the password "abc" (使用), 0000000077 sold to 张三 without password
// (停用), 0000000099 not sold (待售).
#include "aisconnection.h"
#include "carddata.h"
#include "enginetest.h"
#include "globals.h"
#include "settings.h"

namespace salon::test {

class CardDataFixture : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure or skip in the base SetUp returns only from that function, so it is
        // checked here before the database is touched.
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(LoadAisSettings());
        setting(QStringLiteral("FCardLen"), 10);
        setting(QStringLiteral("读卡规则"), QStringLiteral("允许键盘输入"));
        G().OperatorRights = QStringLiteral("ALL=T");
        AisUse use(false);
        ASSERT_TRUE(use.ok()) << use.error().toStdString();
        Connection& c = use.connection();
        // The blanks around the type's name, like those in the sex and the first card's note, are
        // stored as written.
        c.exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FCardProperty) VALUES ('01', ' 金卡 ', '会员卡')"));
        c.exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FSex) VALUES ('M001', '张三', ' 女 ')"));
        const QString card = QStringLiteral(
            "INSERT INTO MMCard (FCardNo, FClientNo, FPassWord, FCardTypeNo, FNote, FCardState) VALUES (?, ?, ?, ?, ?, ?)");
        c.exec(card, {QStringLiteral("0000012345"), QStringLiteral("M001"), cards::HashCardPassword(QStringLiteral("abc")),
                      QStringLiteral("01"), QStringLiteral(" 老客户 "), cards::CardState::InUse});
        c.exec(card, {QStringLiteral("0000000077"), QStringLiteral("M001"), QString(), QStringLiteral("01"), QString(),
                      cards::CardState::Stopped});
        c.exec(card, {QStringLiteral("0000000099"), QString(), QString(), QString(), QString(), cards::CardState::ForSale});
    }

    // ASSERT_TRUE leaves only this helper: after a failed change the caller runs on unless it
    // checks HasFatalFailure.
    static void setting(const QString& column, const QVariant& value) { ASSERT_TRUE(SetAisSetting(column, value)); }

    // Returns the scalar as text, so NULL and an empty text look alike.
    QString stored(const QString& sql, const QVariantList& binds = {})
    {
        AisUse use(false);
        return use.connection().scalar(sql, binds).toString();
    }
};

} // namespace salon::test
