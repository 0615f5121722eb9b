#include "billnavigation.h"

namespace salon::cards {

int LeadingBillNumber(const QString& text)
{
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && n < 9 && t[n] >= u'0' && t[n] <= u'9') ++n;
    return n ? t.left(n).toInt() : 0;
}

QString PeriodCondition(const QString& period, QVariantList& binds)
{
    const QString p = period.trimmed();
    if (p.isEmpty() || p == u"*") {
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
    if (direction == u"TOP") pick = QStringLiteral("MIN");
    else if (direction == u"END") pick = QStringLiteral("MAX");
    else if (direction == u"NEXT") pick = QStringLiteral("MIN"), step = QStringLiteral(" AND FSerialNum > ?");
    else if (direction == u"PREV") pick = QStringLiteral("MAX"), step = QStringLiteral(" AND FSerialNum < ?");
    else return std::nullopt;
    QVariantList binds;
    QString sql = QStringLiteral("SELECT ") + pick + QStringLiteral("(FSerialNum) FROM ") + scope.table + QStringLiteral(" WHERE ")
                  + PeriodCondition(scope.period, binds) + scope.wordCondition + step;
    binds << scope.wordBinds;
    if (!step.isEmpty()) binds << serial;
    const QVariant found = c.scalar(sql, binds);
    if (!found.isValid() || found.isNull()) return std::nullopt;
    return int(variantInteger(found));
}

} // namespace salon::cards
