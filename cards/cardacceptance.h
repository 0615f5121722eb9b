#pragma once
// The rules by which a sale and the card forms accept a membership card. Each takes the account-set
// settings it depends on as arguments (the texts as stored, outer blanks ignored), so the sales bill,
// the checkout, the card bills, the receipt bill and every card-number box apply the same rule
// whatever program or workstation asks.
#include "decimal.h"

#include <QString>

#include <optional>

namespace salon::cards {

// A card serves only while in use: for any other state the refusal "此卡现在的状态为“<state>”，"
// followed by refusedUse and "！" (e.g. "不能进行积分"), "" for 使用.
QString CardStateRefusal(const QString& state, const QString& refusedUse);

// A card read into a new sales bill (the checkout's too) pays or earns only while in use: the
// refusal for any other state, "" for 使用.
QString SalesCardStateRefusal(const QString& state);

// Whether a card form asks for the card's password before it uses the card (a card read into a new
// sales bill, the stored-value card chosen to settle a bill, points or counts taken off, a balance
// shown): passwordRule is setting FCardPwdRule, which asks when it reads "启用". When in its work a
// form asks is the form's own.
bool CardPasswordAsked(const QString& passwordRule);

// Whether the stored-value payment is ticked by itself when a card is read: paymentOption is setting
// FDefauleSK_Opt, which does so when it reads "自动", for a card that may pay (its deduction flag)
// and holds a balance above 0, or whatever its balance when the bill pays back (billSign < 0).
bool AutomaticCardPayment(const QString& paymentOption, bool deductFlag, Decimal money, int billSign);

// The stored-value payment of a sales bill as the bill holds it: on a sale (billSign > 0) taken off
// the card, on a return (billSign < 0) paid back to it. A card whose deduction flag (on a sale) or
// top-up flag (on a return) is off pays nothing; a payment against the sign of the bill's total
// pays nothing; it pays no more than the total, nor more than the card's balance. Without a total
// only the flags and the balance are ruled. The amount the card pays, and the refusal when it is
// not the one asked. A flag not given is off: a card whose flags were not read pays nothing.
struct CardPaymentAsk {
    Decimal amount;
    int billSign = 1;
    std::optional<Decimal> billTotal;
    Decimal balance;
    bool deductFlag = false;
    bool addFlag = false;
};
struct CardPaymentRuling {
    Decimal amount;
    QString refusal;
};
CardPaymentRuling RuleCardPayment(const CardPaymentAsk& ask);

// Why a card may not settle a sales bill: its deduction flag is off (`fromCard`, money taken off
// the card) or its top-up flag (money paid back to it).
QString CardPaymentBarredText(bool fromCard);

} // namespace salon::cards
