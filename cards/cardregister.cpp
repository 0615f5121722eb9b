/*
 * Stores edits to membership cards and to the member behind a card, and turns a typed holder
 * filter into a LIKE pattern. Both saves open their own Transaction, report a refusal as text and
 * report success as an empty string. The member save writes the member row before it looks at the
 * card, so a refused card leaves the function ahead of the commit.
 */
#include "cardregister.h"
#include "memberrow.h"

#include "carddata.h"
#include "textchecks.h"

namespace salon::cards {
namespace {
const QString kCrLf = QStringLiteral("\r\n");
QVariant moneyOrNull(const std::optional<Decimal>& d) { return d ? d->toVariant() : QVariant(); }
} // namespace

QString UpdateCardAttributes(Connection& c, const QString& cardNo, const CardAttributes& a)
{
    // The note is checked before the transaction opens, so a refusal writes nothing.
    if (const auto refused = RefuseUnstorableText(c, QStringLiteral("MMCard"), {{QStringLiteral("FNote"), QStringLiteral("备注"), a.note}}))
        return refused->message;
    Transaction t(c);
    const int n = c.exec(QStringLiteral("UPDATE MMCard SET FCardTypeNo = ?, FSnprc = ?, FInitMoney = ?, FAddFlag = ?, "
                                        "FSumMarkFlag = ?, FRebateFlag = ?, FCountFlag = ?, FConsumeAddFlag = ?, FNote = ? "
                                        "WHERE FCardNo = ?"),
                         {a.typeNo, moneyOrNull(a.price), moneyOrNull(a.faceValue), a.addFlag, a.sumMarkFlag, a.rebateFlag,
                          a.countFlag, a.consumeAddFlag, a.note, cardNo});
    t.commit();
    // The update is keyed by card number alone, so a count other than 1 means no card was found;
    // committing before this test is harmless because nothing was changed then.
    return n == 1 ? QString() : QStringLiteral("指定的会员卡不存在。");
}

QString HolderPattern(const QString& typed)
{
    // A typed "王*" becomes "王%", and "王?" becomes "王_". A % or _ typed directly passes through and
    // also acts as a wildcard.
    QString p = typed.trimmed();
    p.replace(u'*', u'%');
    p.replace(u'?', u'_');
    return p.trimmed();
}

QString SaveMemberCard(Connection& c, const MemberCardEdit& e, bool* cardChecked)
{
    if (cardChecked) *cardChecked = false;
    if (e.cardNo.isEmpty()) return QStringLiteral("会员卡号不能为空！");
    if (e.typeNo.isEmpty()) return QStringLiteral("卡类型没有设置！");
    const QStringList& m = e.member;
    // Names the write in progress; the catch block puts it in front of the database's text, so it
    // must change before the next write starts.
    QString step = QStringLiteral("存入会员资料表失败！");
    try {
        Transaction t(c);
        // The list positions do not follow MemberRow's order. Positions 9, 13 and 14 are not
        // passed on, and value() gives an empty string where the list is shorter.
        const MemberRow member{m.value(0), m.value(1), e.introducerNo, m.value(7), m.value(2), m.value(3), m.value(12), m.value(8),
                      MemberRow::More{m.value(4), m.value(5), m.value(6), m.value(10), m.value(11),
                                      m.value(15).trimmed().toUpper() == u"YES", m.value(16)}};
        WriteMemberRow(c, member, e.newMember);
        if (cardChecked) *cardChecked = true;
        Recordset row;
        const CardLookup lookup = LookUpCard(c, e.cardNo, &row);
        if (lookup == CardLookup::NotInitialised || row.text(QStringLiteral("FCardState")) == CardState::ForSale)
            return step + kCrLf + QStringLiteral("卡片［") + e.cardNo
                 + (lookup == CardLookup::NotInitialised ? QStringLiteral("］没有初始化。") : QStringLiteral("］没有销售。")) + kCrLf;
        step = QStringLiteral("存入会员卡表失败！");
        // The card takes the member number as the form holds it: an empty one leaves the card without
        // member (so that a card taken back can be put up for sale again). Only a card that is still
        // not for sale is written (another workstation may have changed it).
        const int n = c.exec(QStringLiteral("UPDATE MMCard SET FClientNo = ?, FBeginDate = ?, FEndDate = ?, FCardTypeNo = ?, "
                                            "FNote = ?, FAddFlag = ?, FSumMarkFlag = ?, FRebateFlag = ?, FDecFlag = ?, "
                                            "FCountFlag = ?, FConsumeAddFlag = ? WHERE FCardNo = ? AND FCardState <> ?"),
                             {m.value(0), e.beginDate, e.endDate, e.typeNo, e.cardNote, e.addFlag, e.sumMarkFlag, e.rebateFlag,
                              e.addFlag, e.countFlag, e.consumeAddFlag, e.cardNo, CardState::ForSale});
        // The state may have changed since the lookup. Returning here skips the commit, so the
        // member row is not kept without its card.
        if (n != 1) return step + kCrLf + QStringLiteral("卡片［") + e.cardNo + QStringLiteral("］没有销售。") + kCrLf;
        t.commit();
    } catch (const DbError& err) {
        // A unique violation shows just the step's text, without the database's description.
        return step + kCrLf + (err.isUniqueViolation() ? QString() : err.description());
    }
    return {};
}

} // namespace salon::cards
