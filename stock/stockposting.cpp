#include "stockposting.h"

#include "dialect.h"
#include "settings.h"

#include <algorithm>

namespace salon {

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

QString StockPosting::post(const StockLine& line)
{
    QString step = QStringLiteral("更新商品库存库失败！");
    try {
        const QString lock = dialect::forUpdate(c_.engine());
        const Recordset goods = c_.query(
            QStringLiteral("SELECT FQty, FIamt, FAvgInprc, FFlag FROM ICGoods_Stock WHERE FIncode = ? AND FGoodsPropertyNo = 1")
                + lock,
            {line.incode});
        if (goods.isEmpty()) return QStringLiteral("库存商品编码不存在！");
        const Decimal qty = (goods.decimal(QStringLiteral("FQty")) + line.qty).roundedHalfUp(decimals_.qty);
        const Decimal value = (goods.decimal(QStringLiteral("FIamt")) + line.amount).roundedHalfUp(decimals_.amount);
        Decimal average = goods.decimal(QStringLiteral("FAvgInprc"));
        if (!qty.isZero()) average = value.dividedBy(qty)->roundedHalfUp(decimals_.avgPrice);
        QString sql = QStringLiteral("UPDATE ICGoods_Stock SET FQty = ?, FIamt = ?, FAvgInprc = ?");
        QVariantList binds{qty.toVariant(), value.toVariant(), average.toVariant()};
        if (line.lastPrice) {
            sql += QStringLiteral(", FInprc = ?");
            binds << line.lastPrice->toVariant();
        }
        // The mark is written whatever the bill learned of it: the goods row is taken anyway.
        sql += QStringLiteral(", FFlag = 'Y' WHERE FIncode = ?");
        binds << line.incode;
        if (c_.exec(sql, binds) != 1) return step;

        // The warehouse row is made sure of first and then taken: two first postings of one goods
        // to one warehouse never collide on the insert, and the row is read and written back under
        // the transaction's lock.
        step = QStringLiteral("发生错误，存储仓库库存失败！");
        c_.exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                               "VALUES (?, ?, 0, 0, 0, 0, 'N') ON CONFLICT (FIncode, FStorageNo) DO NOTHING"),
                {line.incode, line.storageNo});
        const Recordset store =
            c_.query(QStringLiteral("SELECT FQty FROM ICStorage WHERE FIncode = ? AND FStorageNo = ?") + lock,
                     {line.incode, line.storageNo});
        if (store.isEmpty()) return step;
        const Decimal storeQty = store.decimal(QStringLiteral("FQty")) + line.qty;
        const Decimal storeValue = (storeQty * average).roundedHalfUp(decimals_.amount);
        if (c_.exec(QStringLiteral("UPDATE ICStorage SET FQty = ?, FIamt = ? WHERE FIncode = ? AND FStorageNo = ?"),
                    {storeQty.toVariant(), storeValue.toVariant(), line.incode, line.storageNo})
            != 1)
            return step;
        lastAverage_ = average;
    } catch (const DbError& e) {
        return step + QStringLiteral("\r\n") + e.description();
    } catch (const DecimalRangeError& e) {
        return step + QStringLiteral("\r\n") + e.message();
    }
    return {};
}

QString StockPosting::move(const QString& incode, const QString& from, const QString& to, Decimal qty)
{
    if (from.trimmed().compare(to.trimmed(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("不能在同一个仓库中调拨商品！");
    QString step = QStringLiteral("更新商品库存表失败！");
    try {
        const QString lock = dialect::forUpdate(c_.engine());
        const Recordset goods = c_.query(
            QStringLiteral("SELECT FAvgInprc FROM ICGoods_Stock WHERE FIncode = ? AND FGoodsPropertyNo = 1") + lock, {incode});
        if (goods.isEmpty()) return QStringLiteral("库存商品编码不存在！");
        const Decimal average = goods.decimal(QStringLiteral("FAvgInprc")).roundedHalfUp(4);
        if (c_.exec(QStringLiteral("UPDATE ICGoods_Stock SET FFlag = 'Y' WHERE FIncode = ?"), {incode}) != 1) return step;

        // Both warehouse rows made sure of, then taken in ascending code (the one order of every
        // posting), then each revalued at the average.
        step = QStringLiteral("更新商品仓库库存表失败！");
        QStringList stores{from, to};
        std::sort(stores.begin(), stores.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        for (const QString& store : stores)
            c_.exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                                   "VALUES (?, ?, 0, 0, 0, 0, 'N') ON CONFLICT (FIncode, FStorageNo) DO NOTHING"),
                    {incode, store});
        const Recordset rows = c_.query(QStringLiteral("SELECT FStorageNo, FQty FROM ICStorage WHERE FIncode = ? AND FStorageNo IN (?, ?) "
                                                       "ORDER BY FStorageNo")
                                            + lock,
                                        {incode, stores[0], stores[1]});
        if (rows.rowCount() != 2) return step;
        for (int i = 0; i < 2; ++i) {
            const QString store = rows.at(i, 0).toString();
            const bool out = store.compare(from, Qt::CaseInsensitive) == 0;
            const Decimal newQty = Decimal::fromVariant(rows.at(i, 1)) + (out ? -qty : qty);
            const Decimal newValue = (newQty * average).roundedHalfUp(decimals_.amount);
            if (c_.exec(QStringLiteral("UPDATE ICStorage SET FQty = ?, FIamt = ? WHERE FIncode = ? AND FStorageNo = ?"),
                        {newQty.toVariant(), newValue.toVariant(), incode, store})
                != 1)
                return step;
        }
        lastAverage_ = average;
    } catch (const DbError& e) {
        return step + QStringLiteral("\r\n") + e.description();
    } catch (const DecimalRangeError& e) {
        return step + QStringLiteral("\r\n") + e.message();
    }
    return {};
}

} // namespace salon
