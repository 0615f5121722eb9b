#pragma once
// The rules by which a sale and the card forms accept a membership card. Each takes the account-set
// settings it depends on as arguments (the texts as stored, outer blanks ignored), so the sales bill,
// the checkout, the card bills, the receipt bill and every card-number box apply the same rule
// whatever program or workstation asks.
#include "decimal.h"

#include <QString>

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

// Whether card numbers may be typed by hand instead of swiped: readRule is setting 读卡规则, which
// allows it when it reads "允许键盘输入".
bool CardKeyboardEntryAllowed(const QString& readRule);

} // namespace salon::cards
