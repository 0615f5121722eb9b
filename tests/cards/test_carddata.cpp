/*
 * Checks the card views, the rule for changing a card's state, and card passwords. The database
 * tests start from the fixture's cards, call the card functions and read MMCard or the views back,
 * because a refusal must also leave the stored row as it was. Refusals come back as texts, and an
 * empty text means that the change was made. The steps inside a test build on each other: each
 * state move starts from the state the one before it left.
 */
#include "carddatafixture.h"
#include "installation.h"
#include "installer.h"

#include <QTemporaryDir>

using namespace salon;
using namespace salon::cards;

class CardData : public test::CardDataFixture {};

TEST_P(CardData, ViewsJoinCardsMembersAndTypes)
{
    AisUse use(false);
    Connection& c = use.connection();
    Recordset row;
    EXPECT_EQ(LookUpCard(c, QStringLiteral("0000012345"), &row), CardLookup::Sold);
    EXPECT_EQ(row.text(QStringLiteral("FClientName")), QStringLiteral("张三"));
    EXPECT_EQ(row.text(QStringLiteral("FCardNote")), QStringLiteral(" 老客户 "));
    EXPECT_EQ(row.text(QStringLiteral("FCardType")), QStringLiteral(" 金卡 "));
    EXPECT_EQ(row.text(QStringLiteral("FCardState")), CardState::InUse);
    EXPECT_EQ(row.decimal(QStringLiteral("FmaxMoney")), Decimal());  // Null reads as 0
    EXPECT_EQ(row.decimal(QStringLiteral("FSnprc")), Decimal());
    EXPECT_FALSE(row.boolean(QStringLiteral("FAddFlag")));
    // A card without member or type is listed.
    EXPECT_EQ(LookUpCard(c, QStringLiteral("0000000099"), &row), CardLookup::NotSold);
    EXPECT_EQ(row.text(QStringLiteral("FCardType")), QString());
    // The number is looked up as given, without padding, so "99" does not find the card
    // 0000000099.
    EXPECT_EQ(LookUpCard(c, QStringLiteral("99")), CardLookup::NotInitialised);
    EXPECT_EQ(CardLookupText(CardLookup::NotSold), QStringLiteral("此卡已经初始化但没有销售！"));

    c.exec(QStringLiteral("INSERT INTO MMVipLevel (FLevel, FLevelName) VALUES ('A', '金牌')"));
    // The member holds the level as 'a' while the level table has 'A'. The name 金牌 is found below
    // only if the view matches them regardless of case.
    c.exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FLevel) VALUES ('M002', '李四', 'a')"));
    Recordset clients = c.query(QStringLiteral("SELECT * FROM Client ORDER BY FClientNo, FCardNo"));
    ASSERT_EQ(clients.rowCount(), 3);  // 张三 with two cards, 李四 without card
    // Positions count from 0, so 2 is the third row: the two cards of M001 come first, then M002.
    clients.setPosition(2);
    EXPECT_EQ(clients.text(QStringLiteral("FClientName")), QStringLiteral("李四"));
    EXPECT_EQ(clients.text(QStringLiteral("FLevelName")), QStringLiteral("金牌"));
    EXPECT_TRUE(clients.isNull(QStringLiteral("FCardNo")));
}

TEST_P(CardData, StateMovesFollowTheRule)
{
    AisUse use(false);
    Connection& c = use.connection();
    const QString sold = QStringLiteral("0000012345");
    const QString forSale = QStringLiteral("0000000099");
    // Reads the state from the table itself, so that the checks do not rest on what move()
    // reports.
    auto state = [&](const QString& no) {
        return c.scalar(QStringLiteral("SELECT FCardState FROM MMCard WHERE FCardNo = ?"), {no}).toString();
    };

    EXPECT_EQ(CardStateRule::move(c, forSale, CardState::ForSale, CardState::InUse), QStringLiteral("待售卡不能修改状态！"));
    EXPECT_EQ(CardStateRule::editRefusal(forSale, CardState::ForSale), QStringLiteral("会员卡'0000000099'处于待售状态，不能修改！"));
    EXPECT_EQ(CardStateRule::move(c, sold, CardState::InUse, CardState::ForSale), QStringLiteral("使用卡不能修改为待售卡！"));
    // From here the accepted moves form a chain, 使用 to 停用, back to 使用, then to 收回. The refused
    // moves between them name the card's true state, so their refusal comes from the rule and not
    // from a stale state.
    EXPECT_EQ(CardStateRule::move(c, sold, CardState::InUse, CardState::Stopped), QString());
    EXPECT_EQ(CardStateRule::move(c, sold, CardState::Stopped, CardState::TakenBack), QStringLiteral("停用卡不能修改为收回！"));
    EXPECT_EQ(CardStateRule::move(c, sold, CardState::Stopped, CardState::InUse), QString());
    EXPECT_EQ(CardStateRule::move(c, sold, CardState::InUse, CardState::TakenBack), QString());
    EXPECT_EQ(CardStateRule::move(c, sold, CardState::TakenBack, CardState::Stopped), QStringLiteral("收回卡不能修改为停用！"));
    // Taken back and linked to a member: neither on sale again nor deleted.
    EXPECT_TRUE(CardStateRule::move(c, sold, CardState::TakenBack, CardState::ForSale)
                    .startsWith(QStringLiteral("会员卡'0000012345'处于'收回'状态并且正和会员“张三”连接，不能修改！")));
    EXPECT_EQ(CardStateRule::remove(c, sold), QStringLiteral("会员卡'0000012345'已经被回收，但是在本年度不能删除！"));
    EXPECT_EQ(state(sold), CardState::TakenBack);
    // A stale state (another workstation moved the card) changes nothing.
    EXPECT_EQ(CardStateRule::move(c, sold, CardState::InUse, CardState::Stopped), QStringLiteral("会员卡'0000012345'的状态已经改变！"));
    EXPECT_EQ(state(sold), CardState::TakenBack);
    // Without its member the card goes back into use as well as on sale, and then it may be deleted.
    c.exec(QStringLiteral("UPDATE MMCard SET FClientNo = '' WHERE FCardNo = ?"), {sold});
    EXPECT_EQ(CardStateRule::move(c, sold, CardState::TakenBack, CardState::InUse), QString());
    EXPECT_EQ(state(sold), CardState::InUse);
    // Sets the state directly, without the rule, to bring the card back to 收回 for the second way
    // out, the return to sale.
    c.exec(QStringLiteral("UPDATE MMCard SET FCardState = ? WHERE FCardNo = ?"), {CardState::TakenBack, sold});
    EXPECT_EQ(CardStateRule::move(c, sold, CardState::TakenBack, CardState::ForSale), QString());
    EXPECT_EQ(state(sold), CardState::ForSale);
    // The same card was refused above while it was taken back; now that it is for sale and has no
    // member, it can be deleted.
    EXPECT_EQ(CardStateRule::remove(c, sold), QString());
    EXPECT_EQ(LookUpCard(c, sold), CardLookup::NotInitialised);
    // Cards in use or stopped stay.
    EXPECT_EQ(CardStateRule::remove(c, QStringLiteral("0000000077")), QStringLiteral("会员卡'0000000077'已经被使用，不能删除！"));
}

TEST(CardPasswords, EmptyMeansNoPassword)
{
    QTemporaryDir home;
    setInstallationFolder(home.path());
    // createPosConfig answers with an empty text on success. The folder and its configuration are
    // in place before the first password is hashed.
    ASSERT_EQ(Installer::createPosConfig(home.path(), PosConfigOptions()), QString());
    const QString hash = HashCardPassword(QStringLiteral("Ab1"));
    EXPECT_TRUE(VerifyCardPassword(QStringLiteral("Ab1"), hash));
    // Upper and lower case count as different passwords.
    EXPECT_FALSE(VerifyCardPassword(QStringLiteral("ab1"), hash));
    EXPECT_FALSE(VerifyCardPassword(QString(), hash));
    // No password can be stored in two ways, as an empty text or as the hash of an empty password.
    // Both must accept an empty entry and refuse every other.
    for (const QString& none : {QString(), HashCardPassword(QString())}) {
        EXPECT_TRUE(VerifyCardPassword(QString(), none));
        EXPECT_FALSE(VerifyCardPassword(QStringLiteral("x"), none));
    }
}

TEST_P(CardData, PasswordChangesOnlyOnTheCardAsItWasChecked)
{
    AisUse use(false);
    ASSERT_TRUE(use.ok());
    Connection& c = use.connection();
    const QString card = QStringLiteral("0000012345");
    // The stored hash as read at the check is handed back with the change, and the change goes
    // through only while the card still holds it.
    const QString checked = c.scalar(QStringLiteral("SELECT FPassWord FROM MMCard WHERE FCardNo = ?"), {card}).toString();
    ASSERT_TRUE(ChangeCardPassword(c, card, checked, QStringLiteral("new1")));
    const QString now = c.scalar(QStringLiteral("SELECT FPassWord FROM MMCard WHERE FCardNo = ?"), {card}).toString();
    EXPECT_TRUE(VerifyCardPassword(QStringLiteral("new1"), now));
    // A second change against the old check finds the card changed and writes nothing.
    EXPECT_FALSE(ChangeCardPassword(c, card, checked, QStringLiteral("new2")));
    // The hash is unchanged, so new1 from the first change is still the valid password.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT FPassWord FROM MMCard WHERE FCardNo = ?"), {card}).toString(), now);
    // A card without a password (Null) is checked as "".
    EXPECT_TRUE(ChangeCardPassword(c, QStringLiteral("0000000077"), QString(), QStringLiteral("x")));
}

SALON_ENGINE_TESTS(CardData);
