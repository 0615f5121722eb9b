#include "cardmoney.h"

#include "billformsave.h"
#include "cardacceptance.h"
#include "carddata.h"
#include "cardvalue.h"

namespace salon::cards {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

QString flagColumn(CardFlag flag) { return flag == CardFlag::StoredValue ? S("FAddFlag") : S("FDecFlag"); }

// Why the update found no row, read from the card as it stands now.
CardMoneyOutcome diagnose(Connection& c, const CardMoneyMove& m)
{
    CardMoneyOutcome out;
    const Recordset row = c.query(S("SELECT FClientNo, FCardState, FMoney, FMaxMoney, FAddFlag, FDecFlag FROM MMCard "
                                    "WHERE FCardNo = ?"),
                                  {m.cardNo});
    if (row.isEmpty()) {
        out.refusal = CardMoneyRefusal::NoCard;
        return out;
    }
    out.before = row.decimal(S("FMoney"));
    out.limit = row.value(S("FMaxMoney"));
    out.state = row.text(S("FCardState"));
    if (m.sold && row.text(S("FClientNo")).isEmpty()) out.refusal = CardMoneyRefusal::NotSold;
    else if (m.inUse && out.state != CardState::InUse) out.refusal = CardMoneyRefusal::State;
    else if (m.flag && !row.boolean(flagColumn(*m.flag))) out.refusal = CardMoneyRefusal::Flag;
    else out.refusal = m.change < Decimal() ? CardMoneyRefusal::Short : CardMoneyRefusal::Changed;
    return out;
}

} // namespace

CardMoneyOutcome MoveCardMoney(Connection& c, const CardMoneyMove& m)
{
    QString sql = S("UPDATE MMCard SET FMoney = COALESCE(FMoney, 0) + CAST(? AS NUMERIC(19,4))");
    QVariantList binds{m.change.toVariant()};
    if (!m.paidIn.isZero()) {
        sql += S(", FSumAddMoney = COALESCE(FSumAddMoney, 0) + CAST(? AS NUMERIC(19,4))");
        binds << m.paidIn.toVariant();
    }
    sql += S(" WHERE FCardNo = ?");
    binds << m.cardNo;
    if (m.sold) sql += S(" AND FClientNo IS NOT NULL AND FClientNo <> ''");
    if (m.inUse) {
        sql += S(" AND FCardState = ?");
        binds << CardState::InUse;
    }
    if (m.flag) sql += S(" AND ") + flagColumn(*m.flag) + S(" = TRUE");
    if (m.change < Decimal()) {
        // The balance before the move, with the limit where the bill allows one, must cover what is
        // taken. Half a ten-thousandth of slack keeps an exact balance from being refused where the
        // engine keeps the money as a binary double; any real shortfall is a whole ten-thousandth.
        const QString limit = m.floor == MoneyFloor::CardLimit ? S(" + COALESCE(FMaxMoney, 0)") : QString();
        sql += S(" AND COALESCE(FMoney, 0)") + limit + S(" + 0.00005 >= CAST(? AS NUMERIC(19,4))");
        binds << (-m.change).toVariant();
    }
    sql += S(" RETURNING FMoney, FMaxMoney");
    const Recordset after = c.query(sql, binds);
    if (after.rowCount() != 1) return diagnose(c, m);
    CardMoneyOutcome out;
    out.before = after.decimal(S("FMoney")) - m.change;
    out.limit = after.value(S("FMaxMoney"));
    return out;
}

QString CardMoneyRefusalText(Connection& c, const CardMoneyMove& m, const CardMoneyOutcome& outcome,
                             const ShortText& shortText)
{
    switch (outcome.refusal) {
    case CardMoneyRefusal::None: return {};
    case CardMoneyRefusal::Short: return shortText ? shortText(outcome.before) : S("储值卡不能透支！");
    case CardMoneyRefusal::State: return CardStateRefusal(outcome.state, S("不能使用"));
    case CardMoneyRefusal::Changed: return S("会员卡［") + m.cardNo + S("］已经改变！");
    case CardMoneyRefusal::NoCard:
    case CardMoneyRefusal::NotSold:
    case CardMoneyRefusal::Flag: break;
    }
    // The card's own refusal, as the card value bills word it when they read the card.
    const QString why = CheckCardForValueBill(c, m.cardNo, CardValueKind::StoredValue);
    return why.isEmpty() ? S("会员卡［") + m.cardNo + S("］已经改变！") : why;
}

bool MoveCardMoney(billform::BillSave& save, const CardMoneyMove& m, const QString& failure, CardMoneyOutcome& outcome,
                   const ShortText& shortText)
{
    Connection& c = save.connection();
    if (!save.step(failure, {}, [&] { outcome = MoveCardMoney(c, m); })) return false;
    if (outcome.moved()) return true;
    QString why;
    try {
        why = CardMoneyRefusalText(c, m, outcome, shortText);
    } catch (const DbError& e) {
        why = e.description();
    }
    return save.fail(failure + S("\r\n") + why);
}

} // namespace salon::cards
