#pragma once
// The stored rows the stock bill tests compare: one text per row, columns joined by "|", amounts
// (quantities, prices, values) as their shortest number text.
#include "db.h"
#include "decimal.h"

#include <QSet>
#include <QStringList>

namespace salon::test {

inline QStringList StoredRows(Connection& c, const char* sql)
{
    static const QSet<QString> amounts{QStringLiteral("fqty"), QStringLiteral("fiamt"), QStringLiteral("finprc"),
                                       QStringLiteral("favginprc"), QStringLiteral("famount"), QStringLiteral("fpayment"),
                                       QStringLiteral("finiamt"), QStringLiteral("favginprc0"), QStringLiteral("fqty0"),
                                       QStringLiteral("fiamt0")};
    const Recordset r = c.query(QString::fromUtf8(sql));
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList cols;
        for (int col = 0; col < r.columnCount(); ++col) {
            const QVariant v = r.at(i, col);
            const QString name = r.columnName(col).toLower();
            cols << (amounts.contains(name) || name.contains(u"sum") ? Decimal::fromVariant(v).toString() : v.toString());
        }
        out << cols.join(u'|');
    }
    return out;
}

} // namespace salon::test
