#include "carddata.h"

#include "passwords.h"

namespace salon::cards {

QStringList CardState::all() { return {ForSale, InUse, Stopped, TakenBack}; }

QString CardStateRule::dialogRefusal(const QString& from, const QString& to)
{
    if (from == to) return {};
    if (from == CardState::ForSale) return QStringLiteral("待售卡不能修改状态！");
    if (from == CardState::InUse && to == CardState::ForSale) return QStringLiteral("使用卡不能修改为待售卡！");
    if (from == CardState::TakenBack && to == CardState::Stopped) return QStringLiteral("收回卡不能修改为停用！");
    if (from == CardState::Stopped && to != CardState::InUse)
        return QStringLiteral("停用卡不能修改为") + to + QStringLiteral("！");
    if (!CardState::all().contains(to)) return QStringLiteral("卡片状态'") + to + QStringLiteral("'未知！");
    return {};
}

QString CardStateRule::editRefusal(const QString& cardNo, const QString& state)
{
    if (state == CardState::ForSale) return QStringLiteral("会员卡'") + cardNo + QStringLiteral("'处于待售状态，不能修改！");
    return {};
}

QString CardStateRule::deleteRefusal(const QString& cardNo, const QString& state, bool hasMember)
{
    if (state == CardState::ForSale || (state == CardState::TakenBack && !hasMember)) return {};
    if (state == CardState::TakenBack) return QStringLiteral("会员卡'") + cardNo + QStringLiteral("'已经被回收，但是在本年度不能删除！");
    return QStringLiteral("会员卡'") + cardNo + QStringLiteral("'已经被使用，不能删除！");
}

QString CardStateRule::saleCondition()
{
    return QStringLiteral("FCardNo = ? AND (FClientNo IS NULL OR FClientNo = '')");
}

namespace {
const QString kNoMember = QStringLiteral("(FClientNo IS NULL OR FClientNo = '')");

QString changedText(const QString& cardNo) { return QStringLiteral("会员卡'") + cardNo + QStringLiteral("'的状态已经改变！"); }
} // namespace

QString CardStateRule::move(Connection& c, const QString& cardNo, const QString& from, const QString& to)
{
    if (from == to) return {};
    if (QString refusal = dialogRefusal(from, to); !refusal.isEmpty()) return refusal;
    QString sql = QStringLiteral("UPDATE MMCard SET FCardState = ? WHERE FCardNo = ? AND FCardState = ?");
    if (to == CardState::ForSale) sql += QStringLiteral(" AND ") + kNoMember;
    if (c.exec(sql, {to, cardNo, from}) == 1) return {};

    Recordset row;
    if (LookUpCard(c, cardNo, &row) == CardLookup::Sold && row.text(QStringLiteral("FCardState")) == from
        && to == CardState::ForSale)
        return QStringLiteral("会员卡'") + cardNo + QStringLiteral("'处于'收回'状态并且正和会员“")
            + row.text(QStringLiteral("FClientName")) + QStringLiteral("”连接，不能修改！\r\n")
            + QStringLiteral("您可以在本年度结帐后再对该卡进行修改操作。");
    return changedText(cardNo);
}

QString CardStateRule::remove(Connection& c, const QString& cardNo)
{
    const QString sql = QStringLiteral("DELETE FROM MMCard WHERE FCardNo = ? AND (FCardState = ? OR (FCardState = ? AND ")
        + kNoMember + QStringLiteral("))");
    if (c.exec(sql, {cardNo, CardState::ForSale, CardState::TakenBack}) == 1) return {};
    Recordset row;
    if (LookUpCard(c, cardNo, &row) == CardLookup::NotInitialised) return changedText(cardNo);
    return deleteRefusal(cardNo, row.text(QStringLiteral("FCardState")), !row.text(QStringLiteral("FClientNo")).isEmpty());
}

CardLookup LookUpCard(Connection& c, const QString& cardNo, Recordset* row)
{
    Recordset rs = c.query(QStringLiteral("SELECT * FROM Card WHERE FCardNo = ?"), {cardNo});
    const CardLookup result = rs.isEmpty()                                          ? CardLookup::NotInitialised
        : rs.text(QStringLiteral("FClientNo")).trimmed().isEmpty() ? CardLookup::NotSold
                                                                                     : CardLookup::Sold;
    if (row) *row = std::move(rs);
    return result;
}

QString CardLookupText(CardLookup lookup)
{
    switch (lookup) {
    case CardLookup::NotInitialised: return QStringLiteral("此卡没有初始化！");
    case CardLookup::NotSold: return QStringLiteral("此卡已经初始化但没有销售！");
    case CardLookup::Sold: break;
    }
    return {};
}

QString HashCardPassword(const QString& plain) { return HashPassword(plain); }

bool VerifyCardPassword(const QString& typed, const QString& stored)
{
    if (stored.trimmed().isEmpty() || IsBlankPassword(stored)) return typed.isEmpty();
    return VerifyPassword(typed, stored);
}

bool ChangeCardPassword(Connection& c, const QString& cardNo, const QString& checkedStored, const QString& newPassword)
{
    return c.exec(QStringLiteral("UPDATE MMCard SET FPassWord = ? WHERE FCardNo = ? AND COALESCE(FPassWord, '') = COALESCE(?, '')"),
                  {HashCardPassword(newPassword), cardNo, checkedStored})
        == 1;
}

Recordset ReadCardTypes(Connection& c) { return c.query(QStringLiteral("SELECT * FROM MMCardType ORDER BY FCardTypeNo")); }

Recordset ReadCardTypeRow(Connection& c, const QString& typeNo)
{
    return c.query(QStringLiteral("SELECT * FROM MMCardType WHERE FCardTypeNo = ?"), {typeNo});
}

} // namespace salon::cards
