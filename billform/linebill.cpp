#include "linebill.h"

namespace salon {

Decimal StockLineAmount(const StockBillLine& line, int amountPlaces)
{
    return ((line.price - line.basePrice) * line.qty).roundedHalfUp(amountPlaces);
}

Decimal StockBillTotal(const QList<StockBillLine>& lines, int amountPlaces)
{
    Decimal total;
    for (const StockBillLine& l : lines) total = total + StockLineAmount(l, amountPlaces);
    return total;
}

QString CheckCashAgainstTotal(Decimal cash, Decimal total)
{
    if (cash.isZero()) return {};
    if ((cash < Decimal()) != (total < Decimal()) || total.isZero())
        return QStringLiteral("结算金额方向与合计金额不符，请重新输入。");
    const Decimal absCash = cash < Decimal() ? -cash : cash;
    const Decimal absTotal = total < Decimal() ? -total : total;
    if (absTotal < absCash) return QStringLiteral("结算金额不能大于合计金额，请重新输入。");
    return {};
}

} // namespace salon
