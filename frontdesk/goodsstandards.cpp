/*
 * Checks and stores points and discount standards. A general item goes from its label to a
 * settings column and into one settings change. A level's standard goes into that level's table,
 * chosen by tableOf, as an update built from parallel lists of columns and values. Only a single
 * goods may lack its row, which is then inserted in the same transaction. Both writers answer with
 * an empty string on success and otherwise with a message whose first line says what failed,
 * except where an item or value is refused outright.
 */
#include "goodsstandards.h"

#include "aissettingswrite.h"
#include "textchecks.h"

#include <optional>

namespace salon {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The general items: label → the setting it edits.
struct GeneralItem {
    const char* label;
    const char* column;
};
// The labels are the lookup keys and must be unique; columns may repeat. FMarkExp and FRebateExp
// each appear twice, once for the general expression and once for the 商品级 standard, so both labels
// edit the same stored value.
const GeneralItem kGeneralItems[] = {
    {"积分规则", "FMarkRule"},   {"积分方式", "FMarkOption"},     {"积分标准", "FMarkLevel"},
    {"积分表达式", "FMarkExp"},  {"折扣规则", "FRebateRule"},     {"折扣方式", "FRebateOption"},
    {"折扣标准", "FRebateLevel"}, {"折扣表达式", "FRebateExp"},   {"折扣最低", "FRebateLowSet"},
    {"积分商品级标准", "FMarkExp"}, {"折扣商品级标准", "FRebateExp"},
};

// Where a level keeps its standards and how its key is bound.
struct LevelTable {
    const char* table;
    const char* where;
    bool numberKey;  // the first key is a number
    bool twoKeys;
};
// The number of ? marks in `where` must match the keys bound later: two when twoKeys is set,
// otherwise one. Goods leaves the switch and takes the return below it.
LevelTable tableOf(StandardLevel level)
{
    switch (level) {
    case StandardLevel::GoodsProperty: return {"MMGoodsProperty", " WHERE FGoodsPropertyNo = ?", true, false};
    case StandardLevel::Class: return {"MMClass1", " WHERE FClass1 = ?", false, false};
    case StandardLevel::Subclass: return {"MMClass2", " WHERE FClass1 = ? AND FClass2 = ?", false, true};
    case StandardLevel::Goods: break;
    }
    return {"ICGOODS_MARK", " WHERE FIncode = ?", false, false};
}

} // namespace

QString StandardLevelCaption(StandardLevel level)
{
    switch (level) {
    case StandardLevel::GoodsProperty: return QStringLiteral("商品属性级标准");
    case StandardLevel::Class: return QStringLiteral("大类级标准");
    case StandardLevel::Subclass: return QStringLiteral("小类级标准");
    case StandardLevel::Goods: break;
    }
    return QStringLiteral("单品级标准");
}

// Exact match on the label, without trimming. The empty answer for an unknown label is what
// WriteGeneralStandard tests before it writes anything.
QString GeneralStandardColumn(const QString& item)
{
    for (const GeneralItem& g : kGeneralItems)
        if (item == QString::fromUtf8(g.label)) return QString::fromUtf8(g.column);
    return {};
}

// Blank text counts as 0 and passes. Both ends are allowed: 0 and 100 pass, while -1 and 100.5 are
// refused. A number too large for Decimal gets the same refusal instead of an exception reaching
// the caller.
QString CheckLowestDiscount(const QString& text)
{
    const QString t = text.trimmed();
    const QString refusal = QStringLiteral("最低折扣率最小值为0%，最大值为100%");
    try {
        const auto n = t.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(t);
        if (!n || *n < Decimal() || *n > Decimal::fromInt(100)) return refusal;
    } catch (const DecimalRangeError&) {
        return refusal;  // far beyond 100
    }
    return {};
}

QString WriteGeneralStandard(const QString& item, const QString& value, bool lowestInRange)
{
    const QString column = GeneralStandardColumn(item);
    // An unknown item is refused here, so a change is never built with an empty column name.
    if (column.isEmpty()) return QStringLiteral("不存在的设置项目：") + item;
    AisSettingsChange change;
    const QString failed = QStringLiteral("更新帐套设置表失败！") + kCrLf;
    if (column == u"FRebateLowSet") {
        if (lowestInRange) {
            // The goods-level standard: a percent, read as the number its text begins with.
            const QString refusal = CheckLowestDiscount(value);
            if (!refusal.isEmpty()) return refusal;
            change.set(column, QVariant::fromValue(Decimal::leadingNumber(value)));
        } else {
            // The general item is written as the number it is; a text that is none cannot be stored.
            std::optional<Decimal> number;
            try {
                number = Decimal::parse(value.trimmed());
            } catch (const DecimalRangeError&) {
                return failed + DecimalRangeError::message();
            }
            if (!number) return failed + u'\'' + value + QStringLiteral("' 不是数值。");
            change.set(column, QVariant::fromValue(*number));
        }
    } else {
        change.set(column, value);
    }
    // A whole-bill option has only the goods-level standard.
    if (item == u"积分方式" && value == u"整单积分") change.set(QStringLiteral("FMarkLevel"), QStringLiteral("商品级"));
    // The level joins the same change as the option, so one WriteAisSettings call carries both.
    // Choosing 整单折扣 therefore replaces whatever FRebateLevel held before.
    if (item == u"折扣方式" && value == u"整单折扣") change.set(QStringLiteral("FRebateLevel"), QStringLiteral("商品级"));
    const QString error = WriteAisSettings(change);
    return error.isEmpty() ? QString() : failed + error;
}

// Tries the update first and looks at the row count. Zero rows means a missing row: for a single
// goods it is inserted, for the other levels it is a failure, since their rows are not made here.
QString WriteGoodsStandard(Connection& c, StandardSubject subject, StandardLevel level, const GoodsStandardKey& key,
                           const GoodsStandardValues& values)
{
    const QString context = QStringLiteral("更新") + StandardLevelCaption(level) + QStringLiteral("信息字段失败！") + kCrLf;
    const bool points = subject == StandardSubject::Points, goods = level == StandardLevel::Goods;
    const LevelTable where = tableOf(level);
    const QString table = QString::fromUtf8(where.table);

    // The columns written, in the order of the goods row's insert.
    QList<TextToStore> texts;
    // Only the single goods row has its own flag and level; the other three levels store just the
    // formula and, for a discount, the lowest rate.
    if (goods) {
        texts.append({points ? QStringLiteral("FMarkFlag") : QStringLiteral("FRebateFlag"), QStringLiteral("启用标志"), values.flag});
        texts.append({points ? QStringLiteral("FMarkLevel") : QStringLiteral("FRebateLevel"),
                      points ? QStringLiteral("积分启用级别") : QStringLiteral("折扣启用级别"), values.level});
    }
    texts.append({points ? QStringLiteral("FMarkExp") : QStringLiteral("FRebateExp"),
                  points ? QStringLiteral("积分表达式") : QStringLiteral("折扣表达式"), values.formula});
    QStringList sets;
    QVariantList binds;
    // Each column added to `sets` needs its value added to `binds` at the same position, because
    // the ? marks are matched by order alone. The goods insert reuses `binds`, so its column list
    // must keep this order too.
    for (const TextToStore& t : texts) {
        sets << t.column + QStringLiteral(" = ?");
        binds << t.text;
    }
    // The lowest rate comes last. A goods discount thus binds flag, level, formula and lowest,
    // then the goods code for the WHERE: five values for five marks. Points never look at
    // values.lowest.
    if (!points) {
        const QString refusal = CheckLowestDiscount(values.lowest);
        if (!refusal.isEmpty()) return context + refusal;
        sets << QStringLiteral("FRebateLowSet = ?");
        binds << QVariant::fromValue(Decimal::leadingNumber(values.lowest));
    }
    try {
        QVariantList keys;
        // The property number is bound as an integer with any fraction cut off: "12.7" looks for
        // property 12. Class and goods codes are bound as text, exactly as given.
        if (where.numberKey)
            keys << qlonglong(Decimal::leadingNumber(key.first).truncated());
        else
            keys << key.first;
        if (where.twoKeys) keys << key.second;
        // Runs before the transaction opens, so a text the table cannot hold ends the call with
        // nothing to undo.
        if (const auto refused = RefuseUnstorableText(c, table, texts)) return context + refused->message;
        Transaction t(c);
        const QString update = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                               QString::fromUtf8(where.where);
        int n = c.exec(update, binds + keys);
        if (n == 0 && goods) {
            // The goods' first standard: its row is made now. Another workstation making it at the
            // same moment turns the insert into an update.
            const QString insert =
                points ? QStringLiteral("INSERT INTO ICGOODS_MARK (FIncode, FMarkFlag, FMarkLevel, FMarkExp, FFlag) VALUES (?, ?, ?, ?, '')")
                       : QStringLiteral("INSERT INTO ICGOODS_MARK (FIncode, FRebateFlag, FRebateLevel, FRebateExp, FRebateLowSet, FFlag) "
                                        "VALUES (?, ?, ?, ?, ?, '')");
            // The savepoint confines a failed insert: rolling back to it drops only that statement
            // and leaves the transaction usable for the update that follows.
            Savepoint sp(c);
            try {
                // The insert names FIncode first, so the key goes before the values, the reverse
                // of the update's order.
                n = c.exec(insert, QVariantList{key.first} + binds);
                sp.release();
            } catch (const DbError& e) {
                // Only a duplicate key means that the row has appeared meanwhile. Other database
                // errors go on to the outer handler and are reported there.
                if (!e.isUniqueViolation()) throw;
                sp.rollback();
                // The row now exists, so the same update is run again with the same values; this
                // call's values replace those the other workstation stored.
                n = c.exec(update, binds + keys);
            }
            // This return and the one below leave before t.commit(), so a write that touched no
            // row is never committed.
            if (n == 0) return QStringLiteral("更新单品") + (points ? QStringLiteral("积分") : QStringLiteral("折扣")) +
                               QStringLiteral("标准表失败！") + kCrLf;
        } else if (n == 0) {
            return context;
        }
        t.commit();
    } catch (const DbError& e) {
        // The handlers turn exceptions into the returned message. The key conversion sits inside
        // the try as well, so a property number out of range is reported the same way.
        return context + e.description();
    } catch (const DecimalRangeError& e) {
        return context + e.message();
    } catch (const std::exception& e) {
        return context + QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace salon
