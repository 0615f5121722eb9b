/*
 * Works out line amounts and the bill total, and checks that cash and total agree in sign.
 */
#include "linebill.h"

namespace salon {

Decimal StockLineAmount(const StockBillLine& line, int amountPlaces)
{
    if (line.amount) return line.amount->roundedHalfUp(amountPlaces);
    return ((line.price - line.basePrice) * line.qty).roundedHalfUp(amountPlaces);
}

Decimal StockBillTotal(const QList<StockBillLine>& lines, int amountPlaces)
{
    Decimal total;
    // Sums amounts already rounded: two lines of 0.005 at two places total 0.02, not 0.01.
    for (const StockBillLine& l : lines) total = total + StockLineAmount(l, amountPlaces);
    return total;
}

QString CheckCashAgainstTotal(Decimal cash, Decimal total)
{
    const Decimal zero;
    // Zero on either side passes.
    if ((cash < zero && zero < total) || (zero < cash && total < zero))
        return QStringLiteral("结算金额方向与合计金额不符，请重新输入。");
    return {};
}

} // namespace salon
