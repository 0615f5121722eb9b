/*
 * Validates a typed option value by its column and a workstation number against MMPos, both
 * answering with an empty string to accept or with the text of the refusal.
 */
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
    // The upper limits compare the truncated number, while 抹零 compares the full value: -0.5 would
    // truncate to 0 and pass its check.
    const qint64 n = value.truncated();
    if (places && n > 4) return QStringLiteral("最多可保留4位小数。");
    if (column == u"FCardLen" && n > 10) return QStringLiteral("会员卡宽度最多为10个字符。");
    if (column == u"FRebateLowSet" && n > 100) return QStringLiteral("最低折扣率最大值为100%");
    if (column == u"抹零" && value < Decimal()) return QStringLiteral("抹零值必须大于等于0！");
    return {};
}

QString CheckStationNumber(Connection& c, const QString& number, const QString& currentNumber)
{
    if (number.trimmed().isEmpty()) return QStringLiteral("本机POS编号不能为空！");
    // The station's own number is accepted before the query, whatever its case; its row may
    // already carry a 班次ID and would be refused as in use.
    if (number.compare(currentNumber, Qt::CaseInsensitive) == 0) return {};
    try {
        const Recordset rs = c.query(QStringLiteral("SELECT FPosNo, 班次ID FROM MMPos WHERE FPosNo = ?"), {number});
        if (rs.isEmpty()) return QStringLiteral("工作端编号［") + number + QStringLiteral("］不存在，请先在［工作端］中增加！");
        if (!rs.text(QStringLiteral("班次ID")).trimmed().isEmpty())
            return QStringLiteral("工作端编号［") + number + QStringLiteral("］正在被其他工作端使用，不能重复设置！");
    } catch (const DbError& e) {
        return e.description();
    }
    return {};
}

} // namespace salon
