#pragma once
// The rows of a query as one text, for comparing what the account-set rules leave behind: columns
// joined by "/", rows by " ", amounts without trailing zeros ("25.5") and flags as 0 or 1 on both
// engines.
#include "db.h"
#include "decimal.h"

#include <QStringList>

namespace salon::test {

inline QString Cell(const QVariant& x)
{
    if (x.typeId() == QMetaType::QString) {
        const QString t = x.toString();
        const auto d = t.contains(u'.') ? Decimal::parse(t) : std::nullopt;
        return d ? d->toString() : t;
    }
    return x.isNull() ? QString() : Decimal::fromVariant(x).toString();
}

inline QString TableRows(Connection& c, const QString& sql)
{
    const Recordset r = c.query(sql);
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList v;
        for (int col = 0; col < r.columnCount(); ++col) v << Cell(r.at(i, col));
        out << v.join(u'/');
    }
    return out.join(u' ');
}

} // namespace salon::test
