/*
 * Decides whether a card may be used and how much it may pay, from the state, settings, flags and
 * balance passed in; the functions keep nothing between calls. Refusals come back as text, empty
 * when nothing is refused. RuleCardPayment tests the flags first, then the bill's total, then the
 * balance.
 */
#include "cardacceptance.h"

#include "carddata.h"

namespace salon::cards {

QString CardStateRefusal(const QString& state, const QString& refusedUse)
{
    if (state == CardState::InUse) return {};
    return QStringLiteral("此卡现在的状态为“") + state + QStringLiteral("”，") + refusedUse + QStringLiteral("！");
}

QString SalesCardStateRefusal(const QString& state) { return CardStateRefusal(state, QStringLiteral("不能进行消费")); }

bool CardPasswordAsked(const QString& passwordRule) { return passwordRule.trimmed() == u"启用"; }

bool AutomaticCardPayment(const QString& paymentOption, bool deductFlag, Decimal money, int billSign)
{
    return paymentOption.trimmed() == u"自动" && deductFlag && (money > Decimal() || billSign < 0);
}

QString CardPaymentBarredText(bool fromCard)
{
    return fromCard ? QStringLiteral("本卡不能用于结算，其“减值”属性被禁止。") : QStringLiteral("本卡不能用于结算，其“充值”属性被禁止。");
}

CardPaymentRuling RuleCardPayment(const CardPaymentAsk& ask)
{
    const Decimal zero;
    const Decimal amount = ask.amount;
    const CardPaymentRuling asked{amount, {}};
    // Nothing asked passes before the flags are read, so a barred card brings no refusal to a bill
    // it does not pay.
    if (amount.isZero()) return asked;
    if (ask.billSign > 0 && !ask.deductFlag) return {zero, CardPaymentBarredText(true)};
    if (ask.billSign < 0 && !ask.addFlag) return {zero, CardPaymentBarredText(false)};
    // Out of the card (a sale) or into it (a return) counts positive.
    const Decimal out = ask.billSign > 0 ? amount : -amount;
    if (ask.billTotal) {
        const Decimal total = *ask.billTotal;
        if ((amount < zero && total > zero) || (amount > zero && total < zero))
            return {zero, QStringLiteral("结算金额方向与合计金额不符，请重新输入。")};
        const Decimal due = ask.billSign > 0 ? total : -total;
        // On a sale of 100, asking 120 from a balance of 150 gives 100 and this text.
        const CardPaymentRuling beyondBill{total, QStringLiteral("超出消费金额！")};
        // A bill below the balance caps the payment at the bill; a refund at the bill as well.
        if (due > zero && out > zero && due < ask.balance) return out > due ? beyondBill : asked;
        if (due < zero && out < zero) return out < due ? beyondBill : asked;
        if (due <= zero) return asked;
    }
    // Reached without a total, or when the bill is not below the balance: on a sale of 100, asking
    // 80 from a balance of 60 gives 60.
    if (out > zero && out > ask.balance) return {ask.balance, QStringLiteral("超出会员卡金额！")};
    return asked;
}


} // namespace salon::cards
