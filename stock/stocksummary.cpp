#include "stocksummary.h"

#include "dialect.h"
#include "utilities.h"

#include <QStringList>
#include <algorithm>

namespace salon::stock {
namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The movement kinds in the order of their column pairs (columns 6 to 19).
enum Kind { Purchase = 0, Receiving, Transfer, StockChange, Requisition, Sales, Stocktaking, KindCount };

// The lines of one kind: a bill-line view, the expression of a line's amount ("?" the decimals of
// amounts) and the column of the warehouse its lines move.
struct LineSource {
    Kind kind;
    const char* view;
    const char* amount;
    const char* storage;
};

const LineSource kSources[] = {
    {Purchase, "JinhuoDetail", "FIamt", "FStorageNo"},
    {Receiving, "RukuDetail", "FIamt", "FStorageNo"},
    {StockChange, "JrjcDetail", "FIamt", "FStorageNo"},
    {Requisition, "LingDetail", "FInIamt", "FStorageNo"},
    // The cost of sales: each line's cost rounded to the decimals of amounts, then summed.
    {Sales, "SalesDetail", "round(FInprc * FQty, CAST(? AS INTEGER))", "FStorageNo"},
    {Stocktaking, "PandianDetail", "FInIamt", "FStorageNo"},
};

} // namespace

const QVector<SummaryColumn>& SummaryColumns()
{
    static const QVector<SummaryColumn> columns = [] {
        QVector<SummaryColumn> c{{S("编号"), S("FIncode"), 200, S("ONLY"), 735},
                                 {S("品名规格"), S("FName"), 200, S("ONLY"), 1700},
                                 {S("单位"), S("FUnit"), 200, S("ONLY"), 600}};
        const std::pair<const char*, const char*> groups[] = {
            {"期初余额", "0"}, {"本期进货", "_J"}, {"产品入库", "_R"}, {"本期调拨", "_D"}, {"库存变动", "_JC"},
            {"本期领料", "_L"}, {"本期销售", "_S"}, {"盘点盈亏", "_P"}, {"本期结存", "2"}};
        for (const auto& [group, suffix] : groups) {
            const QString sfx = S(suffix);
            c.append({S("数量"), (sfx == u"0" ? S("FQty") : S("Qty")) + sfx, 5, S(group), 800});
            c.append({S("金额"), (sfx == u"0" ? S("FIamt") : S("Iamt")) + sfx, 6, S(group), 980});
        }
        return c;
    }();
    return columns;
}

QVariant StockSummaryRow::value(int column) const
{
    if (column == 1) return code;
    if (column == 2) return name;
    if (column == 3) return unit;
    const std::optional<Decimal> v = numbers.value(column - 4);
    return v ? QVariant::fromValue(*v) : QVariant();
}

StockSummary::Statement StockSummary::statement(Engine engine, const StockSummaryRange& range, int currentPeriod,
                                                int amountDecimals)
{
    Statement st;
    const QString storageNo = range.storageNo.trimmed();
    const bool oneStorage = !storageNo.isEmpty();
    const QString code = range.code.trimmed();
    const bool byClass = range.scope == SummaryScope::OneClass && !code.isEmpty();
    const bool bySubClass = byClass && !range.name.trimmed().isEmpty();

    // The goods condition of the lines (their views need not carry the goods' classes).
    QString linesGoods;
    QVariantList linesGoodsBinds;
    if (range.scope == SummaryScope::OneGoods) {
        linesGoods = S(" AND FIncode = ?");
        linesGoodsBinds << code;
    } else if (byClass) {
        linesGoods = S(" AND FIncode IN (SELECT FIncode FROM ICGoods_Stock WHERE FClass1 = ?") +
                     (bySubClass ? S(" AND FClass2 = ?") : QString()) + S(")");
        linesGoodsBinds << code;
        if (bySubClass) linesGoodsBinds << range.name.trimmed();
    }

    QStringList branches;
    const auto branch = [&](int kind, const QString& from, const QString& qty, const QString& amount,
                            const QString& storageColumn, const QVariantList& amountBinds) {
        QString sql = S("SELECT FIncode, %2 AS q, %3 AS a FROM %4 WHERE FPeriod = ?").arg(qty, amount, from);
        st.binds << amountBinds << range.period;
        if (!storageColumn.isEmpty()) {
            sql += S(" AND ") + storageColumn + S(" = ?");
            st.binds << storageNo;
        }
        sql += linesGoods;
        st.binds << linesGoodsBinds;
        // Totalled outside the reading of the view, so that the view's joins the lines do not need
        // are left out.
        branches << S("SELECT %1 AS k, FIncode, SUM(q) AS q, SUM(a) AS a FROM (").arg(kind) + sql + dialect::keepSubquery(engine) +
                        S(") x GROUP BY FIncode");
    };
    const int decimals = std::clamp(amountDecimals, 0, 4);
    for (const LineSource& s : kSources) {
        const QString amount = S(s.amount);
        const QVariantList amountBinds = amount.contains(u'?') ? QVariantList{decimals} : QVariantList{};
        branch(s.kind, S(s.view), S("FQty"), amount, oneStorage ? S(s.storage) : QString(), amountBinds);
    }
    // Transfers: into the warehouse (its receiving side) less out of it (its issuing side). Over all
    // warehouses every transfer goes out of one and into another: a goods with transfer lines nets 0.
    if (oneStorage) {
        branch(Transfer, S("DiaoboDetail"), S("FQty"), S("FInIamt"), S("FStorageNo2"), {});
        branch(Transfer, S("DiaoboDetail"), S("-FQty"), S("-FInIamt"), S("FStorageNo"), {});
    } else {
        branch(Transfer, S("DiaoboDetail"), S("0"), S("0"), QString(), {});
    }

    // Each kind's lines are totalled per goods on their own; the totals of a goods are then put side
    // by side (a goods has at most one row per kind, two for transfers in and out).
    QStringList sums;
    for (int k = 0; k < KindCount; ++k)
        sums << S("SUM(CASE WHEN k = %1 THEN q END) AS q%1, SUM(CASE WHEN k = %1 THEN a END) AS a%1").arg(k);
    QStringList moved;
    for (int k = 0; k < KindCount; ++k) moved << S("m.q%1, m.a%1").arg(k);

    // The stock of the period: the live stock for the current period, else the closing snapshot.
    const bool live = range.period == currentPeriod;
    const QString stockView = live ? (oneStorage ? S("Storage") : S("Stock")) : (oneStorage ? S("Storage_Period") : S("Stock_Period"));
    QStringList where;
    if (!live) {
        where << S("s.FPeriod = ?");
        st.binds << range.period;
    }
    if (oneStorage) {
        where << S("s.FStorageNo = ?");
        st.binds << storageNo;
    }
    if (range.scope == SummaryScope::OneGoods) {
        where << S("s.FIncode = ?");
        st.binds << code;
    } else if (byClass) {
        where << S("s.FClass1 = ?");
        st.binds << code;
        if (bySubClass) {
            where << S("s.FClass2 = ?");
            st.binds << range.name.trimmed();
        }
    }

    st.sql = S("SELECT s.FIncode, s.FName, s.FUnit, s.FQty0, s.FIamt0, ") + moved.join(S(", ")) +
             S(", COALESCE(s.FQty, 0) AS Qty2, COALESCE(s.FIamt, 0) AS Iamt2 FROM ") + stockView +
             S(" s LEFT JOIN (SELECT FIncode, ") + sums.join(S(", ")) + S(" FROM (") + branches.join(S(" UNION ALL ")) +
             S(") l GROUP BY FIncode) m ON m.FIncode = s.FIncode") +
             (where.isEmpty() ? QString() : S(" WHERE ") + where.join(S(" AND "))) + S(" ORDER BY s.FIncode");
    return st;
}

QVector<StockSummaryRow> StockSummary::build(Connection& c, const StockSummaryRange& range, int currentPeriod,
                                             int amountDecimals)
{
    const Statement st = statement(c.engine(), range, currentPeriod, amountDecimals);
    const Recordset r = c.query(st.sql, st.binds);
    QVector<StockSummaryRow> rows;
    rows.reserve(r.rowCount());
    for (int i = 0; i < r.rowCount(); ++i) {
        StockSummaryRow row;
        row.code = variantText(r.at(i, 0));
        row.name = variantText(r.at(i, 1));
        row.unit = variantText(r.at(i, 2));
        row.numbers.reserve(kSummaryColumnCount - 3);
        for (int col = 3; col < kSummaryColumnCount; ++col) {
            const QVariant v = r.at(i, col);
            if (v.isNull()) row.numbers.append(std::nullopt);
            else row.numbers.append(Decimal::fromVariant(v));
        }
        rows.append(std::move(row));
    }
    return rows;
}

SummaryPrintAlign SummaryPrintAlignment(int type)
{
    if (type >= 2 && type <= 6) return SummaryPrintAlign::Right;
    return type == 7 ? SummaryPrintAlign::Centre : SummaryPrintAlign::Left;
}

QString FormatSummaryAmount(Decimal value, const QString& moneyFormat)
{
    return FormatMoney(value, moneyFormat).value_or(value.toString());
}

} // namespace salon::stock
