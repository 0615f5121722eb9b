#pragma once
// The goods catalogue: the goods kinds of the goods list window (what each shows and which record
// dialog edits it; built by the rows of the kind catalogue, kindcatalogue.h) and the rules that add, edit and delete items of ICGoods_Stock with their stock
// per warehouse (ICStorage). Each command is one short transaction on the given connection.
#include "db.h"
#include "mdtables.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace salon {

struct GoodsKind {
    QString word;        // "GOODS_STOCK", "STOCK", "MMGOODS", "MMSERVICES", "MMGOODSITEM"
    QString title;       // ListTitle
    QString caption;     // window caption
    QString source;      // view of the list query
    int reportId = 0;
    QVector<FieldMapRow> map;
    bool add = true, edit = true, del = true;
    bool warehousePanel = false;
    bool goodsDialog = false;  // edited in the goods record dialog (else in the record dialog)
    int dialogTop = 0, dialogLeft = 0;
};

// The kind of a word, with the cost column shown only in update mode; std::nullopt for a word that
// is no kind ("未指定选项").
std::optional<GoodsKind> FindGoodsKind(const QString& word, const QString& title, bool updateMode);

// The first list of a kind: the items whose code or alias begins with `codePrefix` (all when empty).
ListQuery GoodsListQuery(const GoodsKind& kind, const QString& codePrefix, Engine engine);
// The filter 筛选>: the kind's view, or the per-warehouse view when a warehouse is given; the class
// condition, with the sub-class only together with a class.
ListQuery GoodsFilterQuery(const GoodsKind& kind, const QString& storageNo, const QString& class1, const QString& class2);

// Opening stock of one warehouse, as the goods record dialog's grid holds it.
struct WarehouseQty {
    QString storageNo;
    Decimal qty;
};

// Adds an item; `cells` holds column 0 (the mark) and one text per map row. With `stock` (stock
// goods) the item's rows of ICStorage are written, their values rounded to `amountPlaces` (setting
// FDecimalJE, 0 to 4), and the warehouses marked referenced; a failure there is StockFailed.
SaveResult AddGoods(Connection& c, const GoodsKind& kind, QStringList& cells, int amountPlaces,
                    const std::optional<QVector<WarehouseQty>>& stock = std::nullopt);
// Edits the item stored under `oldCode`. The stock columns are written only as the opening stock
// of an item no bill has used yet, as the stored mark shows; a referenced item keeps its code and
// its stock. A code change takes the item's stock and period rows along.
SaveResult UpdateGoods(Connection& c, const GoodsKind& kind, const QString& oldCode, QStringList& cells, int amountPlaces,
                       const std::optional<QVector<WarehouseQty>>& stock = std::nullopt);
// Deletes an item with its stock and period rows unless the stored mark shows it referenced.
// The tables other than ICGoods_Stock that keep rows per item by its code (FIncode): a code change
// moves them all (the period tables only where the account set has them).
const QStringList& GoodsCodeTables();

SaveResult DeleteGoods(Connection& c, const GoodsKind& kind, const QStringList& cells);

QString GoodsReferencedText(const GoodsKind& kind, const QString& code);

// The columns whose values the postings own.
bool IsStockColumn(const QString& column);

} // namespace salon
