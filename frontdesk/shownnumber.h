#pragma once
// A number as the front desk's forms show it: the decimals of its setting, and up to two more
// where it has them ("0.00##" for two).
#include "decimal.h"

#include <QString>
#include <algorithm>

namespace salon {

inline QString ShownNumber(Decimal value, int places)
{
    places = std::clamp(places, 0, 4);
    const int most = std::min(places + 2, 4);
    QString text = value.roundedHalfUp(most).toString(most);
    for (int extra = most - places; extra > 0 && text.endsWith(u'0'); --extra) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

} // namespace salon
