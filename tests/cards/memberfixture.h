#pragma once
// The card data fixture with the member M001 keeping accounts (note 老会员, introduced by card
// 0000000077) and a card 0000000300 taken back without member; edit() fills a member and card save.
#include "aisconnection.h"
#include "carddatafixture.h"
#include "cardregister.h"

namespace salon::test {

class MemberCardFixture : public CardDataFixture {
protected:
    void SetUp() override
    {
        CardDataFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        AisUse use(false);
        use.connection().exec(QString::fromUtf8("UPDATE MMClient SET FJZFlag = TRUE, FNote = '老会员', FIntroducerNo = '0000000077'"));
        use.connection().exec(QString::fromUtf8("INSERT INTO MMCard (FCardNo, FClientNo, FCardState) VALUES ('0000000300', '', '收回')"));
    }
    static cards::MemberCardEdit edit(const char* card, const char* member, bool isNew)
    {
        cards::MemberCardEdit e;
        e.cardNo = QString::fromUtf8(card);
        e.typeNo = QStringLiteral("01");
        e.newMember = isNew;
        e.member[0] = QString::fromUtf8(member);
        e.member[1] = QString::fromUtf8("王'五");
        e.member[15] = QStringLiteral("Yes");
        e.member[16] = QString::fromUtf8("备注");
        e.addFlag = true;
        return e;
    }
};

} // namespace salon::test
