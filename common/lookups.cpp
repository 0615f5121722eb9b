/*
 * Runs one fixed query per list and copies the rows into plain Qt containers, so callers hold no
 * open recordset. Single-column lists go through column, code and name pairs through codedNames,
 * and workstations through a shared reader that serves both the full list and the search by
 * number. An empty table gives an empty list.
 */
#include "lookups.h"

namespace salon {
namespace {

// Reads the first selected column by position, so the query must name the wanted column first.
QStringList column(const Recordset& r)
{
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) out << variantText(r.at(i, 0));
    return out;
}

// Reads by name, for the SELECT * queries, where the position of a column depends on the table's
// definition.
QStringList column(const Recordset& r, const char* name)
{
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) out << variantText(r.at(i, QString::fromLatin1(name)));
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
    // The name as second sort key keeps the order stable when subclasses share a number.
    return column(c.query(QStringLiteral("SELECT FClass2 FROM MMClass2 WHERE FClass1 = ? ORDER BY FClass2No, FClass2"), {goodsClass}));
}

QStringList EmployeeNames(Connection& c) { return column(c.query(QStringLiteral("SELECT FName FROM MMEmployee ORDER BY FNo"))); }

QStringList DepartmentNames(Connection& c) { return column(c.query(QStringLiteral("SELECT FName FROM MMDept ORDER BY FNo"))); }

QStringList ClientNames(Connection& c) { return column(c.query(QStringLiteral("SELECT FName FROM MMClient ORDER BY FNo"))); }

QStringList SupplierNames(Connection& c) { return column(c.query(QStringLiteral("SELECT FName FROM MMCust ORDER BY FNo"))); }

// The types in the order the table gives them (no order asked).
QStringList IncomeTypeNames(Connection& c) { return column(c.query(QStringLiteral("SELECT * FROM MMIngatherType")), "FName"); }

QStringList PayoutTypeNames(Connection& c) { return column(c.query(QStringLiteral("SELECT * FROM MMPayoutType")), "FName"); }

QStringList BillTypes(Connection& c)
{
    // MMBillGroup can hold several rows for one bill type; the grouping lists each type once.
    return column(c.query(QStringLiteral("SELECT FBillType FROM MMBillGroup GROUP BY FBillType ORDER BY FBillType")));
}

namespace {
// Takes code and name by position, so callers must select the code first.
QVector<CodedName> codedNames(const Recordset& r)
{
    QVector<CodedName> out;
    for (int i = 0; i < r.rowCount(); ++i) out.append({variantText(r.at(i, 0)), variantText(r.at(i, 1))});
    return out;
}
} // namespace

QVector<CodedName> GoodsProperties(Connection& c)
{
    return codedNames(c.query(QStringLiteral("SELECT FGoodsPropertyNo, FGoodsProperty FROM MMGoodsProperty ORDER BY FGoodsPropertyNo")));
}

QVector<CodedName> MemberLevels(Connection& c)
{
    return codedNames(c.query(QStringLiteral("SELECT FLevel, FLevelName FROM MMVipLevel ORDER BY FLevel")));
}

QVector<Warehouse> Warehouses(Connection& c)
{
    QVector<Warehouse> out;
    // The number is trimmed on reading, so callers compare it without padding; the name is kept as
    // stored.
    Recordset r = c.query(QStringLiteral("SELECT FStorageNo, FName, FStartup FROM MMStorage ORDER BY FStorageNo"));
    for (; !r.eof(); r.moveNext())
        out.append({r.text(QStringLiteral("FStorageNo")).trimmed(), r.text(QStringLiteral("FName")), r.boolean(QStringLiteral("FStartup"))});
    return out;
}

// Cuts first and pads second, so the bar is always the fourth character: "12" gives "12 |" and
// "1234" gives "123|". Numbers that differ only after the third character look alike here.
QString WarehouseListItem(const Warehouse& w) { return w.no.left(3).leftJustified(3, u' ') + u'|' + w.name; }

namespace {
// Takes the recordset by value because moveNext needs one it may change.
QVector<Workstation> workstations(Recordset r)
{
    QVector<Workstation> out;
    for (; !r.eof(); r.moveNext())
        out.append({r.text(QStringLiteral("FPosNo")), r.text(QStringLiteral("FName")), r.text(QStringLiteral("FStorageNo"))});
    return out;
}
} // namespace

QVector<Workstation> Workstations(Connection& c)
{
    return workstations(c.query(QStringLiteral("SELECT FPosNo, FName, FStorageNo FROM MMPos ORDER BY FPosNo")));
}

std::optional<Workstation> FindWorkstation(Connection& c, const QString& posNo)
{
    // The number is bound as a parameter, with the blanks removed from the argument only, not from
    // the stored column.
    const QVector<Workstation> found =
        workstations(c.query(QStringLiteral("SELECT FPosNo, FName, FStorageNo FROM MMPos WHERE FPosNo = ?"), {posNo.trimmed()}));
    // An empty result is a normal answer, not an error; a failing query still throws.
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

} // namespace salon
