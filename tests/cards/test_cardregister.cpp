// The save of a member with its card.
#include "memberfixture.h"

using namespace salon;
using namespace salon::cards;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
}

class MemberCards : public test::MemberCardFixture {};

TEST_P(MemberCards, SaveWritesMemberAndCardOrNothing)
{
    AisUse use(false);
    Connection& c = use.connection();
    // A card taken back without member gets a new member.
    ASSERT_EQ(SaveMemberCard(c, edit("0000000300", "N5", true)), QString());
    Recordset m = c.query(S("SELECT * FROM MMClient WHERE FNo = 'N5'"));
    EXPECT_EQ(m.text(S("FName")), S("王'五"));
    EXPECT_EQ(m.text(S("FFlag")), S("Y"));
    EXPECT_TRUE(m.isNull(S("FBirthday")));
    EXPECT_TRUE(m.boolean(S("FJZFlag")));
    EXPECT_EQ(m.text(S("FNote")), S("备注"));
    Recordset card = c.query(S("SELECT * FROM MMCard WHERE FCardNo = '0000000300'"));
    EXPECT_EQ(card.text(S("FClientNo")), S("N5"));
    EXPECT_EQ(card.text(S("FCardState")), S("收回"));
    EXPECT_TRUE(card.boolean(S("FDecFlag")));  // follows 储值
    EXPECT_EQ(card.text(S("FBeginDate")), QString());
    // Refusals leave the member unwritten.
    struct Case {
        const char *card, *member;
        bool isNew;
        const char* message;
    };
    const Case cases[] = {
        {"0000000099", "N6", true, "存入会员资料表失败！\r\n卡片［0000000099］没有销售。"},
        {"0000000098", "N6", true, "卡片［0000000098］没有初始化。"},
        {"0000012345", "M001", true, "存入会员资料表失败！\r\n"},  // a member that exists already
    };
    for (const Case& k : cases) {
        const QString r = SaveMemberCard(c, edit(k.card, k.member, k.isNew));
        EXPECT_TRUE(r.contains(S(k.message))) << r.toStdString();
    }
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM MMClient WHERE FNo = 'N6'")).toInt(), 0);
    EXPECT_EQ(c.scalar(S("SELECT FClientNo FROM MMCard WHERE FCardNo = '0000012345'")).toString(), S("M001"));
    // A card without member may be saved with an empty member number.
    c.exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FCardState) VALUES ('0000000301', '', '收回')"));
    EXPECT_EQ(SaveMemberCard(c, edit("0000000301", "", false)), QString());
    EXPECT_EQ(c.scalar(S("SELECT FCardTypeNo FROM MMCard WHERE FCardNo = '0000000301'")).toString(), S("01"));
}

// The register's edit of a card: a note its column holds is stored; one it cannot hold alike on
// both engines, or a card that is not there, is refused and the card stays as it was.
TEST_P(MemberCards, CardAttributesRefuseANoteTheColumnCannotHold)
{
    AisUse use(false);
    Connection& c = use.connection();
    const auto note = [&] { return c.scalar(S("SELECT FNote FROM MMCard WHERE FCardNo = '0000012345'")).toString(); };
    CardAttributes a;
    a.typeNo = S("01");
    a.note = QString(50, u'备');
    ASSERT_EQ(UpdateCardAttributes(c, S("0000012345"), a), QString());
    EXPECT_EQ(note(), QString(50, u'备'));
    const struct {
        const char* card;
        QString note;
        const char* message;
    } cases[] = {
        {"0000012345", QString(5000, u'x'), "［备注］文本长度不能超过50个字符（现有5000个）。"},
        {"0000012345", S("a") + QChar(0), "［备注］文本中含有空字符（NUL），不能保存。"},
        {"0000099999", S("ok"), "指定的会员卡不存在。"},
    };
    for (const auto& k : cases) {
        a.note = k.note;
        EXPECT_EQ(UpdateCardAttributes(c, S(k.card), a), S(k.message));
        EXPECT_FALSE(c.inTransaction());
    }
    EXPECT_EQ(note(), QString(50, u'备'));
}

SALON_ENGINE_TESTS(MemberCards);
