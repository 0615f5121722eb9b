/*
 * Builds the list and filter queries for goods kinds and adds, updates and deletes their rows in
 * ICGoods_Stock. FindGoodsKind yields the GoodsKind whose column map drives the rest: cell i
 * belongs to map entry i, slot 0 being the reference mark and slot 1 the code. Each write first
 * checks the kind's permission, then does its work in one transaction and turns a database error
 * into a SaveResult. Adding and updating can also write opening stock per warehouse, and they mark
 * the item's classes as used before committing. An item whose mark is Y can be neither deleted nor
 * given another code.
 */
#include "goodscatalogue.h"

#include "dialect.h"
#include "kindcatalogue.h"
#include "stockposting.h"


namespace salon {

namespace {

// Finds a column's slot in the map, ignoring letter case. The search starts at 1, so the mark in
// slot 0 is not found by name, and callers test for a result above 0 before using it as an index.
int columnIndex(const QVector<FieldMapRow>& map, const QString& column)
{
    for (int i = 1; i < map.size(); ++i)
        if (map[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Suffix that makes a SELECT lock the row it reads until the transaction ends. It is added for
// PostgreSQL alone; other engines get the plain statement.
QString forUpdate(Connection& c) { return c.engine() == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString(); }

// Marks the item's class and sub-class as referenced. It runs inside the caller's transaction, so
// the marks are committed together with the item. The sub-class is matched under its class,
// because the update keys on both codes, and rows already marked Y are left unwritten.
void markClasses(Connection& c, const GoodsKind& k, const QStringList& cells)
{
    const int i1 = columnIndex(k.map, QStringLiteral("FClass1")), i2 = columnIndex(k.map, QStringLiteral("FClass2"));
    const QString class1 = i1 > 0 ? cells.value(i1) : QString(), class2 = i2 > 0 ? cells.value(i2) : QString();
    c.exec(QStringLiteral("UPDATE MMClass1 SET FFlag = 'Y' WHERE FClass1 = ? AND FFlag <> 'Y'"), {class1});
    c.exec(QStringLiteral("UPDATE MMClass2 SET FFlag = 'Y' WHERE FClass1 = ? AND FClass2 = ? AND FFlag <> 'Y'"), {class1, class2});
}

// Rewrites the item's stock per warehouse through the stock rule: one row per warehouse of the
// grid, its value the quantity at the item's average cost; every warehouse so written is marked
// referenced. A database failure here is that step's own (StockWriteFailed).
struct StockWriteFailed {
    // Database error text, carried up to stockFailure for the message.
    QString description;
};

void writeWarehouseStockRows(Connection& c, const QString& code, const QVector<WarehouseQty>& stock, Decimal avg, int places)
{
    QVector<StockPosting::OpeningQty> opening;
    for (const WarehouseQty& w : stock) opening.append({w.storageNo, w.qty});
    StockDecimals decimals;
    decimals.amount = places;
    StockPosting(c, decimals).setOpeningStock(code, opening, avg);
    for (const WarehouseQty& w : stock)
        c.exec(QStringLiteral("UPDATE MMStorage SET FFlag = 'Y' WHERE FStorageNo = ?"), {w.storageNo});
}

// Turns a DbError from the stock step into StockWriteFailed. The two types have separate catch
// clauses in AddGoods and UpdateGoods, so a stock failure is reported as StockFailed and not as a
// failed or duplicate item.
void writeWarehouseStock(Connection& c, const QString& code, const QVector<WarehouseQty>& stock, Decimal avg, int places)
{
    try {
        writeWarehouseStockRows(c, code, stock, avg, places);
    } catch (const DbError& e) {
        throw StockWriteFailed{e.description()};
    }
}

SaveResult stockFailure(const StockWriteFailed& e)
{
    return {SaveOutcome::StockFailed, QStringLiteral("更新仓库库存失败！\r\n") + e.description};
}

// The stock columns of a new or unreferenced stock item follow its warehouse rows: the quantity
// is their sum, the opening stock equals the current one.
void alignStockCells(const GoodsKind& k, QStringList& cells, const QVector<WarehouseQty>& stock)
{
    // With 3 in one warehouse and 5 in another, FQty and FQty0 both become 8, and FIamt0 takes
    // whatever FIamt holds. FIamt itself is not recalculated here.
    Decimal total;
    for (const WarehouseQty& w : stock)
        total += w.qty;
    // Columns the kind's map lacks are skipped. The cell is assigned by index, so the list must be
    // as long as the map.
    auto set = [&](const char* column, const QString& value) {
        const int i = columnIndex(k.map, QString::fromLatin1(column));
        if (i > 0)
            cells[i] = value;
    };
    const int iamt = columnIndex(k.map, QStringLiteral("FIamt"));
    set("FQty", total.toString());
    set("FQty0", total.toString());
    if (iamt > 0)
        set("FIamt0", cells.value(iamt));
}

QString stepText(const char* step, const GoodsKind& k) { return QString::fromUtf8(step) + k.title + QStringLiteral("信息字段失败！"); }

// A unique violation from any statement in the caller's try block becomes Duplicate with its own
// message; other errors keep the step text followed by the database's description.
SaveResult failure(const DbError& e, const QString& step)
{
    if (e.isUniqueViolation())
        return {SaveOutcome::Duplicate, QStringLiteral("编码已经存在!")};
    return {SaveOutcome::Failed, step + QStringLiteral("\r\n") + e.description()};
}

// Overwrites the property number with 1 for kinds using the goods dialog and 2 for the others,
// whatever the caller put in the cell.
void forcePropertyNo(const GoodsKind& k, QStringList& cells)
{
    const int i = columnIndex(k.map, QStringLiteral("FGoodsPropertyNo"));
    if (i > 0)
        cells[i] = k.goodsDialog ? QStringLiteral("1") : QStringLiteral("2");
}

// Reads a cell as a number; a column missing from the map counts as a default Decimal.
Decimal cellNumber(const GoodsKind& k, const QStringList& cells, const char* column)
{
    const int i = columnIndex(k.map, QString::fromLatin1(column));
    return i > 0 ? NumberFieldValue(cells.value(i)) : Decimal();
}

} // namespace

bool IsStockColumn(const QString& column)
{
    static const QStringList stockColumns = {QStringLiteral("FQTY"), QStringLiteral("FIAMT"), QStringLiteral("FAVGINPRC"),
                                             QStringLiteral("FQTY0"), QStringLiteral("FIAMT0")};
    // The list is in upper case, so the name is raised to upper case before the comparison.
    return stockColumns.contains(column.toUpper());
}

// Gives nullopt for an unknown word or for a kind without a goods filler. The title, caption and
// source are set first, so the filler can read or replace them.
std::optional<GoodsKind> FindGoodsKind(const QString& word, const QString& title, bool updateMode)
{
    const KindRow* row = FindKindRow(word);
    if (!row || !row->goods)
        return std::nullopt;
    GoodsKind k;
    k.word = word;
    k.title = title;
    k.caption = title + QStringLiteral(" - 基础资料");
    k.source = word;
    row->goods(k, updateMode);
    return k;
}

ListQuery GoodsListQuery(const GoodsKind& k, const QString& codePrefix, Engine engine)
{
    ListQuery q;
    q.sql = QStringLiteral("SELECT ") + SelectListOf(k.map) + QStringLiteral(" FROM ") + k.source;
    // The OR stands without brackets because it is the whole condition; joining another condition
    // with AND would need them. The pattern is bound twice, once for each placeholder: prefix A1
    // binds A1% and A1%.
    if (!codePrefix.isEmpty()) {
        // The code or the alias begins with the prefix, whatever its letter case.
        q.sql += QStringLiteral(" WHERE ") + dialect::likeNoCase(engine, QStringLiteral("FIncode")) + QStringLiteral(" OR ") +
                 dialect::likeNoCase(engine, QStringLiteral("FBarCode"));
        const QString pattern = codePrefix + QStringLiteral("%");
        q.binds = {pattern, pattern};
    }
    q.sql += QStringLiteral(" ORDER BY FIncode");
    return q;
}

// Each condition is appended together with its bind, which keeps placeholders and values in the
// same order. Warehouse 01 with class A and no sub-class gives FStorageNo = ? AND FClass1 = ?,
// bound to 01 and A. Naming a warehouse also switches the source to Storage. A sub-class without a
// class is ignored.
ListQuery GoodsFilterQuery(const GoodsKind& k, const QString& storageNo, const QString& class1, const QString& class2)
{
    ListQuery q;
    QStringList conditions;
    QString source = k.source;
    if (!storageNo.isEmpty()) {
        source = QStringLiteral("Storage");
        conditions.append(QStringLiteral("FStorageNo = ?"));
        q.binds.append(storageNo);
    }
    if (!class1.isEmpty()) {
        conditions.append(QStringLiteral("FClass1 = ?"));
        q.binds.append(class1);
        if (!class2.isEmpty()) {
            conditions.append(QStringLiteral("FClass2 = ?"));
            q.binds.append(class2);
        }
    }
    q.sql = QStringLiteral("SELECT ") + SelectListOf(k.map) + QStringLiteral(" FROM ") + source;
    if (!conditions.isEmpty())
        q.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    q.sql += QStringLiteral(" ORDER BY FIncode");
    return q;
}

QString GoodsReferencedText(const GoodsKind& k, const QString& code)
{
    return k.title + QStringLiteral("“") + code + QStringLiteral("”已经在本系统中被引用，不能删除。");
}

// Changes the caller's cells as it goes: the mark, the property number and, when stock is given,
// the stock columns. The list must not be empty, since slot 0 is assigned directly.
SaveResult AddGoods(Connection& c, const GoodsKind& k, QStringList& cells, int amountPlaces,
                    const std::optional<QVector<WarehouseQty>>& stock)
{
    if (!k.add)
        return {SaveOutcome::Refused, QString()};
    if (auto refused = OutOfRangeNumberField(k.map, cells, 0)) return *refused;
    // A new item starts unreferenced, whatever mark was passed in.
    cells[0] = QStringLiteral("N");
    forcePropertyNo(k, cells);
    if (stock)
        alignStockCells(k, cells, *stock);
    QStringList columns, marks;
    QVariantList values;
    for (int i = 0; i < k.map.size(); ++i) {
        columns.append(k.map[i].column);
        marks.append(QStringLiteral("?"));
        values.append(*FieldBindValue(k.map[i].role, cells.value(i)));
    }
    const QString code = cells.value(1);
    try {
        if (auto refused = UnstorableTextField(c, QStringLiteral("ICGoods_Stock"), k.map, cells, 0)) return *refused;
        Transaction t(c);
        c.exec(QStringLiteral("INSERT INTO ICGoods_Stock (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
        // Runs after the insert and in the same transaction, so the item and its stock are
        // committed together. The decimal places are held to 0 to 4: 6 becomes 4 and -1 becomes 0.
        if (stock)
            writeWarehouseStock(c, code, *stock, cellNumber(k, cells, "FAvgInprc"), qBound(0, amountPlaces, 4));
        markClasses(c, k, cells);
        t.commit();
    } catch (const DbError& e) {
        return failure(e, stepText("添加", k));
    } catch (const StockWriteFailed& e) {
        return stockFailure(e);
    }
    return {};
}

// The row is found by oldCode, while cell 1 holds the code it is to have. Slot 0 is left out of
// the checks and the update, so the stored mark stands and the caller's copy of it is not used.
SaveResult UpdateGoods(Connection& c, const GoodsKind& k, const QString& oldCode, QStringList& cells, int amountPlaces,
                       const std::optional<QVector<WarehouseQty>>& stock)
{
    if (!k.edit)
        return {SaveOutcome::Refused, QString()};
    if (auto refused = OutOfRangeNumberField(k.map, cells, 1)) return *refused;
    forcePropertyNo(k, cells);
    const QString newCode = cells.value(1);
    try {
        if (auto refused = UnstorableTextField(c, QStringLiteral("ICGoods_Stock"), k.map, cells, 1)) return *refused;
        Transaction t(c);
        // The stored mark, read with the row held: a bill saved since the list was read counts.
        const Recordset stored =
            c.query(QStringLiteral("SELECT FFlag, FQty FROM ICGoods_Stock WHERE FIncode = ?") + forUpdate(c), {oldCode});
        if (stored.isEmpty())
            return {SaveOutcome::Failed, stepText("更新", k) + QStringLiteral("\r\n") + QStringLiteral("编码“") + oldCode +
                                             QStringLiteral("”已不存在。")};
        const bool referenced = stored.text(QStringLiteral("FFlag")) == u"Y";
        const bool codeChanged = newCode.compare(oldCode, Qt::CaseInsensitive) != 0;
        if (referenced && codeChanged)
            return {SaveOutcome::Refused, k.title + QStringLiteral("“") + oldCode +
                                              QStringLiteral("”已经在本系统中被引用，不能修改编码。")};
        // Opening stock is written only for a stock item no bill has used; the postings own the rest.
        const bool writeStock = k.goodsDialog && stock && !referenced;
        if (writeStock)
            alignStockCells(k, cells, *stock);
        // An item without stock takes the average price typed for it, referenced or not.
        const bool writeAverage = writeStock || Decimal::fromVariant(stored.at(0, 1)).isZero();
        QStringList sets;
        QVariantList values;
        for (int i = 1; i < k.map.size(); ++i) {
            const QString& column = k.map[i].column;
            if (k.goodsDialog && IsStockColumn(column) && !writeStock &&
                !(writeAverage && column.compare(QStringLiteral("FAvgInprc"), Qt::CaseInsensitive) == 0))
                continue;
            sets.append(column + QStringLiteral(" = ?"));
            values.append(*FieldBindValue(k.map[i].role, cells.value(i)));
        }
        // Bound last, because the WHERE placeholder follows those of the SET list.
        values.append(oldCode);
        c.exec(QStringLiteral("UPDATE ICGoods_Stock SET %1 WHERE FIncode = ?").arg(sets.join(QLatin1Char(','))), values);
        if (codeChanged) {
            // Every row kept per item follows its code. The names are ours, never a text from outside.
            for (const QString& table : GoodsCodeTables())
                if (c.tableExists(table))
                    c.exec(QStringLiteral("UPDATE %1 SET FIncode = ? WHERE FIncode = ?").arg(table), {newCode, oldCode});
        }
        // Comes after the code change, so the item and its existing warehouse rows already carry
        // newCode when the opening stock is set under it.
        if (writeStock)
            writeWarehouseStock(c, newCode, *stock, cellNumber(k, cells, "FAvgInprc"), qBound(0, amountPlaces, 4));
        markClasses(c, k, cells);
        t.commit();
    } catch (const DbError& e) {
        return failure(e, stepText("更新", k));
    } catch (const StockWriteFailed& e) {
        return stockFailure(e);
    }
    return {};
}

// Tables whose FIncode follows a changed item code. ICGoods_Stock is absent because UpdateGoods
// sets its code in the main update. A new table holding rows per item has to be listed here, or
// its rows keep the old code.
const QStringList& GoodsCodeTables()
{
    static const QStringList tables = {
        QStringLiteral("ICStorage"),     QStringLiteral("ICGOODS_MARK"),     QStringLiteral("ICCardCnt"),
        QStringLiteral("ICCardCntAdd"),  QStringLiteral("ICSalesingDetail"), QStringLiteral("ICSalesDetail"),
        QStringLiteral("MMTpDetail"),    QStringLiteral("ICStock_Period"),   QStringLiteral("ICStorage_Period"),
        QStringLiteral("ICJinhuoDetail"), QStringLiteral("ICRukuDetail"),     QStringLiteral("ICDiaoboDetail"),
        QStringLiteral("ICLingDetail"),   QStringLiteral("ICPandianDetail"),  QStringLiteral("ICTiaojiaDetail"),
        QStringLiteral("ICJrjcDetail")};
    return tables;
}

SaveResult DeleteGoods(Connection& c, const GoodsKind& k, const QStringList& cells)
{
    if (!k.del)
        return {SaveOutcome::Refused, QString()};
    const QString code = cells.value(1);
    try {
        Transaction t(c);
        // The mark is read from the database inside the transaction and not from the cells, so a
        // reference made after the list was loaded still blocks the deletion.
        const QString flag =
            c.scalar(QStringLiteral("SELECT FFlag FROM ICGoods_Stock WHERE FIncode = ?") + forUpdate(c), {code}).toString();
        if (flag == u"Y")
            return {SaveOutcome::Refused, GoodsReferencedText(k, code)};
        c.exec(QStringLiteral("DELETE FROM ICGoods_Stock WHERE FIncode = ?"), {code});
        c.exec(QStringLiteral("DELETE FROM ICStorage WHERE FIncode = ?"), {code});
        // The period tables are tested for existence first, since a DELETE on an absent table
        // would raise an error and end the whole deletion.
        for (const QString& table : {QStringLiteral("ICStock_Period"), QStringLiteral("ICStorage_Period")})
            if (c.tableExists(table))
                c.exec(QStringLiteral("DELETE FROM %1 WHERE FIncode = ?").arg(table), {code});
        t.commit();
    } catch (const DbError& e) {
        return {SaveOutcome::Failed, stepText("更新", k) + QStringLiteral("\r\n") + e.description()};
    }
    return {};
}

} // namespace salon
