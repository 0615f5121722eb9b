/*
 * Builds the next sales bill number from the last one held for a workstation. MMPos is only read
 * here, so two calls with no write to it in between give the same number.
 */
#include "salesbillno.h"

#include "db.h"

namespace salon {

QString NextSalesSequence(const QString& counter, const QDate& today)
{
    const QString text = counter.trimmed();
    // Walks back from the end over plain digits, so "XF-01-0012" leaves "0012" and the prefix
    // plays no part.
    int start = text.size();
    while (start > 0 && text.at(start - 1) >= QLatin1Char('0') && text.at(start - 1) <= QLatin1Char('9')) --start;
    const QString digits = text.mid(start);
    if (digits.isEmpty()) return today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0001");
    // Add one to the digit text itself: a run of any length counts on without overflow.
    QString next = digits;
    int i = next.size() - 1;
    for (; i >= 0; --i) {
        if (next.at(i) == QLatin1Char('9')) {
            next[i] = QLatin1Char('0');
        } else {
            next[i] = QChar(next.at(i).unicode() + 1);
            break;
        }
    }
    // The index passes below 0 only when all digits were 9: "999" has become "000" and grows to
    // "1000", while "0099" stops at its second zero and gives "0100".
    if (i < 0) next.prepend(QLatin1Char('1'));
    return next;
}

std::optional<QString> NextSalesBillNo(Connection& c, const QString& wordCode, const QString& posNo,
                                       const QDate& today, QString& error)
{
    try {
        const Recordset rs = c.query(QStringLiteral("SELECT FBillNo FROM MMPos WHERE FPosNo = ?"), {posNo});
        if (rs.isEmpty()) {
            error = QStringLiteral("没有找到指定工作端，本机工作端编号设置错误！\r\n");
            return std::nullopt;
        }
        return wordCode + QLatin1Char('-') + posNo + QLatin1Char('-') + NextSalesSequence(rs.text(QStringLiteral("FBillNo")), today);
    } catch (const DbError& e) {
        error = QStringLiteral("读取POS设置表失败！\r\n") + e.description();
        return std::nullopt;
    }
}

} // namespace salon
