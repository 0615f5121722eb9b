#include "optionchecks.h"

#include "decimal.h"

namespace salon {

QString CheckOptionValue(const QString& column, const QString& text)
{
    const bool places = column.startsWith(QStringLiteral("FDecimal"));
    if (!places && column != u"FCardLen" && column != u"FRebateLowSet" && column != u"抹零") return {};
    Decimal value;
    try {
        value = Decimal::leadingNumber(text.trimmed());
    } catch (const DecimalRangeError&) {
        return DecimalRangeError::message();
    }
    const qint64 n = value.truncated();
    if (places && n > 4) return QStringLiteral("最多可保留4位小数。");
    if (column == u"FCardLen" && n > 10) return QStringLiteral("会员卡宽度最多为10个字符。");
    if (column == u"FRebateLowSet" && n > 100) return QStringLiteral("最低折扣率最大值为100%");
    if (column == u"抹零" && value < Decimal()) return QStringLiteral("抹零值必须大于等于0！");
    return {};
}

} // namespace salon
