#pragma once
// The purchase-sales-stock summary (商品进销存汇总表) as a plain computation: for one period, all
// warehouses or one, all goods, one goods or a class (with an optional sub-class), one row per goods
// with its opening stock, the quantity and amount of every kind of movement of the period taken from
// the bill-line views, and its closing stock, ordered by goods code. One parameterised statement per
// build reads it all; nothing is created in the account set, so workstations never meet here.
#include "db.h"
#include "decimal.h"

#include <QString>
#include <QVector>
#include <optional>

namespace salon::stock {

// The goods a summary covers.
enum class SummaryScope { AllGoods = 0, OneGoods = 1, OneClass = 2 };

struct StockSummaryRange {
    int period = 0;        // period code (year × 100 + period)
    SummaryScope scope = SummaryScope::AllGoods;
    QString code;          // OneGoods: the goods code; OneClass: the class (empty: every class)
    QString name;          // OneClass: the sub-class (empty: the whole class); OneGoods: the goods name, not read
    QString storageNo;     // the warehouse; empty: all warehouses
};

// The columns of the summary, in the order of the rows' values: code, name, unit, then quantity and
// amount of the opening stock, the seven movements and the closing stock.
struct SummaryColumn {
    QString caption;  // the lower header row: 编号, 品名规格, 单位, 数量, 金额
    QString key;      // FIncode, FName, FUnit, FQty0, FIamt0, Qty_J ... Iamt2
    int type;         // 200 text, 5 quantity, 6 amount
    QString group;    // the upper header row: the group caption, or "ONLY" for a caption over both rows
    int widthTwips;   // the width of the window's column
};
const QVector<SummaryColumn>& SummaryColumns();
inline constexpr int kSummaryColumnCount = 21;
// The first of the two columns of the net transfers (本期调拨), hidden for all warehouses.
inline constexpr int kTransferColumn = 9;

struct StockSummaryRow {
    QString code, name, unit;
    // Columns 4 to 21: a movement without lines of its kind in the range is empty (no value).
    QVector<std::optional<Decimal>> numbers;
    // Column k (1-based) as a value: a text, a Decimal, or an invalid QVariant for none.
    QVariant value(int column) const;
};

// The summary computation. `currentPeriod` is the account set's current period: its summary reads
// the live stock, any other period the snapshot of its closing (none: an empty summary).
// `amountDecimals` (0 to 4) are the decimals of amounts: the cost of sales is the sum of the sales
// lines' costs, each rounded to them.
class StockSummary {
public:
    struct Statement {
        QString sql;
        QVariantList binds;
    };
    static Statement statement(Engine engine, const StockSummaryRange& range, int currentPeriod, int amountDecimals);
    // The rows of the range ordered by goods code. Throws DbError.
    static QVector<StockSummaryRow> build(Connection& c, const StockSummaryRange& range, int currentPeriod,
                                          int amountDecimals);
};

// The summary's amount texts: the money format of the settings (FCurrencyFormat, e.g. "￥0.00": the
// text around the digits kept, the decimals of its pattern, "," groups thousands), or without one
// the plain number ("12.5").
QString FormatSummaryAmount(Decimal value, const QString& moneyFormat);
// Where the printed summary sets a column's values by its type code: 2, 3, 4, 5 and 6 right, 7
// centred, any other left.
enum class SummaryPrintAlign { Left, Right, Centre };
SummaryPrintAlign SummaryPrintAlignment(int type);

} // namespace salon::stock
