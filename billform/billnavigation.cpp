/*
 * Turns the text of a bill form's boxes into numbers and finds a neighbouring bill by its serial.
 * The period text becomes a condition with its bound value, and the scope's word condition and the
 * move's own limit are appended to it. One aggregate query then answers the serial.
 */
#include "billnavigation.h"

#include <algorithm>

namespace salon::billform {

int LeadingBillNumber(const QString& text)
{
    // Blanks anywhere are passed over ("1 2" is 12); leading zeros count for nothing.
    constexpr qint64 most = 999'999'999;
    qint64 n = 0;
    for (const QChar ch : text) {
        if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r') continue;
        if (ch < u'0' || ch > u'9') break;
        // The cap holds n small enough for the int result: 999,999,999 followed by another digit
        // gives about 10 billion, which fits qint64 and is cut back to the cap.
        n = std::min(most, n * 10 + (ch.unicode() - u'0'));
    }
    return int(n);
}

QString PeriodCondition(const QString& period, QVariantList& binds)
{
    const QString p = period.trimmed();
    if (p.isEmpty() || p == u"*") {
        // Every period still binds one value, so both branches leave exactly one placeholder
        // filled.
        binds << -1;
        return QStringLiteral("FPeriod > ?");
    }
    binds << LeadingBillNumber(p);
    return QStringLiteral("FPeriod = ?");
}

std::optional<int> FindStoredBillSerial(Connection& c, const StoredBillScope& scope, const QString& directionText, int serial)
{
    const QString direction = directionText.trimmed().toUpper();
    QString pick;
    QString step;
    // With serials 3, 5 and 9, NEXT from 5 takes the MIN above 5, which is 9, and PREV the MAX
    // below it, 3. The starting serial need not be stored.
    if (direction == u"TOP") pick = QStringLiteral("MIN");
    else if (direction == u"END") pick = QStringLiteral("MAX");
    else if (direction == u"NEXT") pick = QStringLiteral("MIN"), step = QStringLiteral(" AND FSerialNum > ?");
    else if (direction == u"PREV") pick = QStringLiteral("MAX"), step = QStringLiteral(" AND FSerialNum < ?");
    else return std::nullopt;
    QVariantList binds;
    QString sql = QStringLiteral("SELECT ") + pick + QStringLiteral("(FSerialNum) FROM ") + scope.table + QStringLiteral(" WHERE ")
                  + PeriodCondition(scope.period, binds) + scope.wordCondition + step;
    // Binds follow the order of the placeholders: period, word, then serial.
    binds << scope.wordBinds;
    if (!step.isEmpty()) binds << serial;
    const QVariant found = c.scalar(sql, binds);
    // MIN and MAX over no rows give a NULL, not an empty result.
    if (!found.isValid() || found.isNull()) return std::nullopt;
    return int(variantInteger(found));
}

} // namespace salon::billform
