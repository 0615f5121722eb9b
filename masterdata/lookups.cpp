/*
 * Runs one fixed SELECT per list and flattens its first column into strings through a shared
 * helper, so an empty table gives an empty list.
 */
#include "lookups.h"

namespace salon {
namespace {

QStringList column(const Recordset& r)
{
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) out << variantText(r.at(i, 0));
    return out;
}

} // namespace

QStringList DeskProperties(Connection& c)
{
    return column(c.query(QStringLiteral("SELECT FDeskProperty FROM MMDeskProperty ORDER BY FSN")));
}

QStringList GoodsClasses(Connection& c)
{
    return column(c.query(QStringLiteral("SELECT FClass1 FROM MMClass1 ORDER BY FClass1No, FClass1")));
}

QStringList GoodsSubclasses(Connection& c, const QString& goodsClass)
{
    // Bound as a value, so a quote in the class name stays plain data.
    return column(c.query(QStringLiteral("SELECT FClass2 FROM MMClass2 WHERE FClass1 = ? ORDER BY FClass2No, FClass2"), {goodsClass}));
}

} // namespace salon
