#pragma once
// The stock of a goods line: the goods' totals over all warehouses (quantity, value and moving-average
// cost on its ICGoods_Stock row) and its row per warehouse (ICStorage). The value accumulates the
// signed amounts posted; the average is value / quantity, and when the quantity comes to exactly 0
// the line's own cost where it gives one, otherwise kept as it was; a warehouse's value is its quantity at the goods' new average. Nothing refuses a
// negative quantity. Runs inside the bill's transaction; the goods and warehouse rows are taken for
// that transaction before they are read, so two workstations posting one goods never lose a line.
#include "db.h"
#include "decimal.h"

#include <QString>
#include <QVector>
#include <optional>

namespace salon {

struct StockDecimals {
    int qty = 2;       // FDecimalQty
    int amount = 2;    // FDecimalJE
    int avgPrice = 4;  // FDecimalAvgPrc

    static StockDecimals fromAisSettings();
};

struct StockLine {
    QString incode;
    QString storageNo;
    Decimal qty;                      // signed quantity into stock
    Decimal amount;                   // signed value into stock
    std::optional<Decimal> lastPrice; // the purchase price a purchase records; none leaves it
    QString goodsMark;                // the goods' FFlag as the bill learned it
    // A line that moves stock at a cost price (requisitions): the value moves by qty x this price,
    // exactly, in place of `amount`, and a quantity that comes to 0 takes it as the average.
    std::optional<Decimal> costPrice;
    std::optional<Decimal> emptyCost; // the average when the quantity comes to 0 (a sale: the line's cost); none keeps it
    QString goodsStep;                // the goods step's failure text; empty: the stock bills' own
};

class StockPosting {
public:
    StockPosting(Connection& c, StockDecimals decimals) : c_(c), decimals_(decimals) {}

    // "" or the failure: the step's text, and after CR LF the database's description (if any).
    // A goods without a stock row fails with "库存商品编码不存在！".
    QString post(const StockLine& line);

    // Moves `qty` of a goods from one warehouse to another at the goods' average cost: the goods'
    // totals stay (only its referenced mark is set), each warehouse row is made sure of, taken in
    // ascending warehouse code and revalued at its new quantity times the average. Same failures
    // as post(); "不能在同一个仓库中调拨商品！" when both warehouses are one.
    QString move(const QString& incode, const QString& from, const QString& to, Decimal qty);

    // A stocktaking line: the counted gain (+) or loss (-) of the goods in one warehouse and its
    // amount as the line carries it; the goods' value moves by that amount, the average stays as it
    // is (also when the quantity comes to 0) and the warehouse is valued at it. A warehouse without
    // a row gets one. The mark and the lock as in post.
    QString count(const QString& incode, const QString& storageNo, Decimal qty, Decimal amount);

    // A revaluation: the goods take `cost` as their average and last cost, their value becomes the
    // quantity the transaction finds times the cost, and every warehouse row of the goods its own
    // quantity times the cost as the database works it out, unrounded. No quantity changes; no
    // warehouse row is made.
    QString revalue(const QString& incode, Decimal cost);

    // The goods' stock per warehouse as the goods catalogue enters it: the goods' warehouse rows are
    // replaced by one row per warehouse given, whose quantity and opening quantity are its quantity
    // and whose value and opening value are that quantity at `average`, rounded as every warehouse
    // value. Throws DbError.
    struct OpeningQty {
        QString storageNo;
        Decimal qty;
    };
    void setOpeningStock(const QString& incode, const QVector<OpeningQty>& stock, Decimal average);

    // The average the last successful post left on the goods row.
    Decimal lastAverage() const { return lastAverage_; }

private:
    // The warehouse row of the goods moved by qty and valued at the average; made sure of first.
    bool moveStorage(const QString& incode, const QString& storageNo, Decimal qty, Decimal average);
    // A warehouse's value: its quantity at the goods' average, a half up to the amount decimals.
    Decimal storageValue(Decimal qty, Decimal average) const;

    Connection& c_;
    StockDecimals decimals_;
    Decimal lastAverage_;
};

} // namespace salon
