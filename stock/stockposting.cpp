/*
 * Applies bill lines to the stock of a goods, kept as one goods row in ICGoods_Stock and one row
 * per warehouse in ICStorage. Posting, moving and counting take the goods row first, then change
 * warehouse rows through moveStorage, which values them at the goods' average; revaluing and
 * setting opening stock write the warehouse rows directly. The methods that return text answer
 * empty on success and otherwise the failed step's message, with exceptions turned into text. They
 * neither commit nor roll back, so after a failure the caller must undo what was already written.
 * lastAverage_ changes only once a posting has succeeded.
 */
#include "stockposting.h"

#include "billformsave.h"
#include "dialect.h"
#include "settings.h"

#include <algorithm>

namespace salon {

// Each setting is held to 0 to 4 places, so a stored 6 becomes 4 and -1 becomes 0. A null or a
// value that is no integer takes the fallback instead; null is tested separately so that it cannot
// pass as 0 places.
StockDecimals StockDecimals::fromAisSettings()
{
    const auto places = [](const char* column, int fallback) {
        const QVariant v = GetAisSetting(QString::fromLatin1(column));
        bool ok = false;
        const int places = v.toInt(&ok);
        return ok && !v.isNull() ? std::clamp(places, 0, 4) : fallback;
    };
    return {places("FDecimalQty", 2), places("FDecimalJE", 2), places("FDecimalAvgPrc", 4)};
}

// Adds the signed line to the goods row, works out the new average and passes it on to the
// warehouse row. With 10 in stock worth 100.00, a line of 5 for 65.00 gives 15 worth 165.00 and an
// average of 11.
QString StockPosting::post(const StockLine& line)
{
    // Declared outside the try so that the handler can name the step that was running; it is
    // replaced when the warehouse part begins.
    QString step = line.goodsStep.isEmpty() ? QStringLiteral("更新商品库存库失败！") : line.goodsStep;
    try {
        const QString lock = dialect::forUpdate(c_.engine());
        const Recordset goods = c_.query(
            QStringLiteral("SELECT FQty, FIamt, FAvgInprc, FFlag FROM ICGoods_Stock WHERE FIncode = ? AND FGoodsPropertyNo = 1")
                + lock,
            {line.incode});
        if (goods.isEmpty()) return QStringLiteral("库存商品编码不存在！");
        // The goods' stock is read as stored: a quantity, value or average that is no number fails the line.
        for (const char* column : {"FQty", "FIamt", "FAvgInprc"})
            if (goods.isNull(QString::fromLatin1(column)))
                return step + QStringLiteral("\r\n") + QString::fromLatin1(column) + QStringLiteral(" 为空值。");
        const Decimal qty = (goods.decimal(QStringLiteral("FQty")) + line.qty).roundedHalfUp(decimals_.qty);
        const Decimal before = goods.decimal(QStringLiteral("FIamt"));
        // With a cost price the line's amount is ignored and the value moves by quantity times
        // cost: 100.00 less 3 at 10 leaves 70.00.
        const Decimal value = line.costPrice ? before.plusProductRounded(line.qty, *line.costPrice, decimals_.amount)
                                             : (before + line.amount).roundedHalfUp(decimals_.amount);
        Decimal average = goods.decimal(QStringLiteral("FAvgInprc"));
        // The test is on the rounded quantity and guards the division, whose result is
        // dereferenced unchecked. At zero stock there is nothing to divide by, so the average
        // becomes the cost price, else the empty cost, else stays as stored.
        if (!qty.isZero())
            average = *value.dividedRounded(qty, decimals_.avgPrice);
        else if (line.costPrice)
            average = *line.costPrice;
        else if (line.emptyCost)
            average = *line.emptyCost;
        QString sql = QStringLiteral("UPDATE ICGoods_Stock SET FQty = ?, FIamt = ?, FAvgInprc = ?");
        QVariantList binds{qty.toVariant(), value.toVariant(), average.toVariant()};
        // The last price is left alone unless the line brings one. Its bind must go in here, after
        // the three values and before the code, to match the order of the placeholders.
        if (line.lastPrice) {
            sql += QStringLiteral(", FInprc = ?");
            binds << line.lastPrice->toVariant();
        }
        // The mark is written whatever the bill learned of it: the goods row is taken anyway.
        sql += QStringLiteral(", FFlag = 'Y' WHERE FIncode = ?");
        binds << line.incode;
        if (c_.exec(sql, binds) != 1) return step;

        step = QStringLiteral("发生错误，存储仓库库存失败！");
        if (!moveStorage(line.incode, line.storageNo, line.qty, average)) return step;
        lastAverage_ = average;
    } catch (const std::exception& e) {
        return step + QStringLiteral("\r\n") + billform::PostingExceptionText(e);
    }
    return {};
}

// Leaves the goods' quantity, value and average as they are and writes only its mark, since the
// total does not change. At an average of 12.5, moving 4 out of a warehouse holding 10 leaves 6
// worth 75. A negative quantity moves the goods back.
QString StockPosting::move(const QString& incode, const QString& from, const QString& to, Decimal qty)
{
    if (from.trimmed() == to.trimmed())
        return QStringLiteral("不能在同一个仓库中调拨商品！");
    QString step = QStringLiteral("更新商品库存表失败！");
    try {
        const Recordset goods =
            c_.query(QStringLiteral("SELECT FAvgInprc FROM ICGoods_Stock WHERE FIncode = ? AND FGoodsPropertyNo = 1")
                         + dialect::forUpdate(c_.engine()),
                     {incode});
        if (goods.isEmpty()) return QStringLiteral("库存商品编码不存在！");
        const Decimal average = goods.decimal(QStringLiteral("FAvgInprc"));
        if (c_.exec(QStringLiteral("UPDATE ICGoods_Stock SET FFlag = 'Y' WHERE FIncode = ?"), {incode}) != 1) return step;

        // The two warehouse rows in ascending code, the one order of every posting.
        step = QStringLiteral("更新商品仓库库存表失败！");
        // The sign travels with its warehouse, not with its place in the order: moving 5 from 02
        // to 01 first adds 5 to 01, then takes 5 from 02.
        const bool fromFirst = from.compare(to, Qt::CaseInsensitive) < 0;
        const std::pair<QString, Decimal> first{fromFirst ? from : to, fromFirst ? -qty : qty};
        const std::pair<QString, Decimal> second{fromFirst ? to : from, fromFirst ? qty : -qty};
        if (!moveStorage(incode, first.first, first.second, average) || !moveStorage(incode, second.first, second.second, average))
            return step;
        lastAverage_ = average;
    } catch (const std::exception& e) {
        return step + QStringLiteral("\r\n") + billform::PostingExceptionText(e);
    }
    return {};
}

Decimal StockPosting::storageValue(Decimal qty, Decimal average) const
{
    return Decimal().plusProductRounded(qty, average, decimals_.amount);
}

// Replaces every warehouse row of the goods, with current and opening figures set alike; an empty
// list leaves none. Each warehouse may appear once, as the goods and warehouse pair is the key
// moveStorage relies on. Exceptions pass to the caller, and the goods row is not touched.
void StockPosting::setOpeningStock(const QString& incode, const QVector<OpeningQty>& stock, Decimal average)
{
    c_.exec(QStringLiteral("DELETE FROM ICStorage WHERE FIncode = ?"), {incode});
    for (const OpeningQty& w : stock) {
        const Decimal value = storageValue(w.qty, average);
        c_.exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                               "VALUES (?, ?, ?, ?, ?, ?, 'N')"),
                {incode, w.storageNo, w.qty.toVariant(), value.toVariant(), w.qty.toVariant(), value.toVariant()});
    }
}

bool StockPosting::moveStorage(const QString& incode, const QString& storageNo, Decimal qty, Decimal average)
{
    // The warehouse row is made sure of first and then taken: two first postings of one goods to
    // one warehouse never collide on the insert, and the row is read and written back under the
    // transaction's lock.
    c_.exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                           "VALUES (?, ?, 0, 0, 0, 0, 'N') ON CONFLICT (FIncode, FStorageNo) DO NOTHING"),
            {incode, storageNo});
    const Recordset store = c_.query(
        QStringLiteral("SELECT FQty FROM ICStorage WHERE FIncode = ? AND FStorageNo = ?") + dialect::forUpdate(c_.engine()),
        {incode, storageNo});
    if (store.isEmpty()) return false;
    const Decimal storeQty = store.decimal(QStringLiteral("FQty")) + qty;
    // The value is worked out afresh from the whole new quantity, not by adding the line's amount,
    // so the row follows the goods' current average.
    const Decimal storeValue = storageValue(storeQty, average);
    return c_.exec(QStringLiteral("UPDATE ICStorage SET FQty = ?, FIamt = ? WHERE FIncode = ? AND FStorageNo = ?"),
                   {storeQty.toVariant(), storeValue.toVariant(), incode, storageNo})
        == 1;
}

// Adds a signed difference in quantity and amount but, unlike post, keeps the average. A shortage
// of 1 for 10.00 turns 10 worth 100.00 into 9 worth 90.00, and the warehouse row is valued at the
// unchanged average.
QString StockPosting::count(const QString& incode, const QString& storageNo, Decimal qty, Decimal amount)
{
    QString step = QStringLiteral("更新商品库存库失败！");
    try {
        const Recordset goods = c_.query(
            QStringLiteral("SELECT FQty, FIamt, FAvgInprc FROM ICGoods_Stock WHERE FIncode = ? AND FGoodsPropertyNo = 1")
                + dialect::forUpdate(c_.engine()),
            {incode});
        // Goods without a stock row are told over an empty second line, as every step's failure.
        if (goods.isEmpty()) return QStringLiteral("库存商品编码不存在！\r\n");
        const Decimal average = goods.decimal(QStringLiteral("FAvgInprc"));
        const Decimal newQty = (goods.decimal(QStringLiteral("FQty")) + qty).roundedHalfUp(decimals_.qty);
        const Decimal value = (goods.decimal(QStringLiteral("FIamt")) + amount).roundedHalfUp(decimals_.amount);
        if (c_.exec(QStringLiteral("UPDATE ICGoods_Stock SET FQty = ?, FIamt = ?, FFlag = 'Y' WHERE FIncode = ?"),
                    {newQty.toVariant(), value.toVariant(), incode})
            != 1)
            return step;
        step = QStringLiteral("存储仓库库存失败！");
        if (!moveStorage(incode, storageNo, qty, average)) return step;
        lastAverage_ = average;
    } catch (const std::exception& e) {
        return step + QStringLiteral("\r\n") + billform::PostingExceptionText(e);
    }
    return {};
}

// Sets a new cost without changing any quantity; the cost also becomes the average and the last
// price. At two amount places, 7 pieces at 1.2345 are worth 8.64 in the goods row, while
// warehouses holding 3 and 4 get 3.7035 and 4.9380.
QString StockPosting::revalue(const QString& incode, Decimal cost)
{
    QString step = QStringLiteral("更新商品库存库失败！");
    try {
        const QString lock = dialect::forUpdate(c_.engine());
        const Recordset goods = c_.query(
            QStringLiteral("SELECT FQty, FAvgInprc FROM ICGoods_Stock WHERE FIncode = ? AND FGoodsPropertyNo = 1") + lock,
            {incode});
        if (goods.isEmpty()) return QStringLiteral("库存商品编码不存在！\r\n");
        const Decimal value =
            Decimal().plusProductRounded(goods.decimal(QStringLiteral("FQty")), cost, decimals_.amount);
        if (c_.exec(QStringLiteral("UPDATE ICGoods_Stock SET FIamt = ?, FAvgInprc = ?, FInprc = ?, FFlag = 'Y' WHERE FIncode = ?"),
                    {value.toVariant(), cost.toVariant(), cost.toVariant(), incode})
            != 1)
            return step;
        // Every warehouse row at its own quantity times the new cost, worked out here to the four
        // places the rows keep (a half away from zero), so both engines store the same value.
        step = QStringLiteral("存储仓库库存失败！");
        // Rows are taken in ascending warehouse code, as in move. Goods without warehouse rows
        // skip the loop and still succeed.
        const Recordset stores = c_.query(
            QStringLiteral("SELECT FStorageNo, FQty FROM ICStorage WHERE FIncode = ? ORDER BY FStorageNo") + lock, {incode});
        for (int i = 0; i < stores.rowCount(); ++i) {
            const Decimal value = Decimal().plusProductRounded(Decimal::fromVariant(stores.at(i, 1)), cost, 4);
            c_.exec(QStringLiteral("UPDATE ICStorage SET FIamt = ? WHERE FIncode = ? AND FStorageNo = ?"),
                    {value.toVariant(), incode, variantText(stores.at(i, 0))});
        }
        lastAverage_ = cost;
    } catch (const std::exception& e) {
        return step + QStringLiteral("\r\n") + billform::PostingExceptionText(e);
    }
    return {};
}

} // namespace salon
