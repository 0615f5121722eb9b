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

bool CardKeyboardEntryAllowed(const QString& readRule) { return readRule.trimmed() == u"允许键盘输入"; }

} // namespace salon::cards
