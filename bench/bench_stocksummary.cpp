// The purchase-sales-stock summary over 1,000,000 bill lines of every kind (purchases, receiving,
// transfers, stock changes, requisitions, sales, stocktaking) of 10,000 goods in three warehouses
// (or 100 lines for each of the goods given as the first argument), for all warehouses and for
// one, against one hand-written grouped query over the same lines of the base tables; prints the
// ratio per engine.
#include "bench_periods.h"
#include "dialect.h"
#include "stocksummary.h"

#include <QElapsedTimer>

using namespace salon;
using namespace salon::bench;
using namespace salon::stock;

namespace {

// The fill, the current-period setting and both queries share this one period, so no filled line
// falls outside the range being timed.
constexpr int kPeriod = 202601;
constexpr int kLinesPerBill = 50;
constexpr int kRounds = 3;

// The bills of one kind: their tables, the detail column of a line's amount, their share of the
// lines in hundredths, and their column pair in the summary.
struct BillKind {
    const char* header;
    const char* detail;
    const char* amount;
    int share;
    // Doubles as the k value that rawSummary pivots on. Value 5 is missing from the table because
    // sales are filled and queried by their own code.
    int kind;
};
// The shares here add up to 65 and kSalesShare brings them to 100; the line count that main prints
// depends on that.
const BillKind kKinds[] = {
    {"ICJinhuo", "ICJinhuoDetail", "FIamt", 25, 0},     {"ICRuku", "ICRukuDetail", "FIamt", 10, 1},
    {"ICDiaoBo", "ICDiaoboDetail", "FInIamt", 10, 2},   {"ICJrjc", "ICJrjcDetail", "FIamt", 5, 3},
    {"ICLing", "ICLingDetail", "FInIamt", 10, 4},       {"ICPanDian", "ICPandianDetail", "FInIamt", 5, 6},
};
constexpr int kSalesShare = 35;

// Yields W0, W1 or W2 from the SQL expression passed in. An expression containing an operator
// needs its own brackets, since % binds tighter than +.
QString storageOf(const char* number) { return S("'W' || CAST(%1 % 3 AS VARCHAR(2))").arg(S(number)); }

void fillKind(Connection& c, const BillKind& k, int lines, int goods)
{
    // At least one header, so the modulo below does not divide by zero and a small run still has a
    // bill to join.
    const int bills = std::max(1, lines / kLinesPerBill);
    // The comparison is exact, so this spelling has to match the header name in kKinds, or
    // transfers lose their second warehouse.
    const bool transfer = QString::fromLatin1(k.header) == u"ICDiaoBo";
    // Bill i leaves warehouse i % 3 and, for a transfer, arrives in (i + 1) % 3. Bill 4 goes from
    // W1 to W2, so the two ends of a transfer always differ.
    c.exec(Series() + S("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, FStorageNo%2) SELECT i, %3, '单', CAST(i AS VARCHAR(12)), ")
                          .arg(S(k.header), transfer ? S(", FStorageNo2") : QString()).arg(kPeriod) +
               storageOf("i") + (transfer ? S(", ") + storageOf("(i + 1)") : QString()) + S(" FROM n"),
           {1, bills});
    c.exec(Series() + S("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc, %2) SELECT i, %3, '单', "
                        "CAST(i % %4 + 1 AS VARCHAR(12)), 'G' || CAST(i % %5 + 1 AS VARCHAR(12)), i % 7 + 1, 2.5, (i % 7 + 1) * 2.5 FROM n")
                          .arg(S(k.detail), S(k.amount)).arg(kPeriod).arg(bills).arg(goods),
           {1, lines});
}

void fillSales(Connection& c, int lines, int goods)
{
    const int bills = std::max(1, lines / kLinesPerBill);
    c.exec(Series() + S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FStorageNo) SELECT %1, '销', CAST(i AS VARCHAR(12)), ").arg(kPeriod) +
               storageOf("i") + S(" FROM n"),
           {1, bills});
    // A sales line carries its own warehouse, worked out from its bill number just as the header's
    // is, so the two agree. No amount is stored, and the price makes the query's rounding count: 3
    // pieces are 3.7035, rounded to 3.70.
    c.exec(Series() + S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc, FStorageNo) "
                        "SELECT i, %1, '销', CAST(i % %2 + 1 AS VARCHAR(12)), 'G' || CAST(i % %3 + 1 AS VARCHAR(12)), i % 5 + 1, 1.2345, ")
                          .arg(kPeriod).arg(bills).arg(goods) +
               storageOf(qPrintable(S("(i % %1 + 1)").arg(bills))) + S(" FROM n"),
           {1, lines});
}

void fill(Connection& c, int goods)
{
    Transaction tx(c);
    c.exec(Series() + S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FGoodsPropertyNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                        "SELECT 'G' || CAST(i AS VARCHAR(12)), '品项', '瓶', 'C' || CAST(i % 10 AS VARCHAR(2)), 1, i % 97, "
                        "(i % 97) * 3, i % 13, (i % 13) * 3, 'Y' FROM n"),
           {1, goods});
    for (int w = 0; w < 3; ++w)
        c.exec(Series() + S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                            "SELECT 'G' || CAST(i AS VARCHAR(12)), 'W%1', i % 31, (i % 31) * 3, i % 7, (i % 7) * 3, 'Y' FROM n").arg(w),
               {1, goods});
    // With the smallest allowed 10 goods this is 1,000 lines, and a 5 percent kind still gets 50
    // of them, one full bill.
    const int lines = goods * 100;
    for (const BillKind& k : kKinds) fillKind(c, k, lines * k.share / 100, goods);
    fillSales(c, lines * kSalesShare / 100, goods);
    c.exec(S("UPDATE MMAisSet SET FCurrPeriod = ?, FCurrYear = 2026"), {kPeriod});
    tx.commit();
    // As after any bulk change, the planner is given the statistics of what was filled.
    QStringList filled{S("ICGoods_Stock"), S("ICStorage"), S("ICSales"), S("ICSalesDetail")};
    for (const BillKind& k : kKinds) filled << S(k.header) << S(k.detail);
    dialect::analyzeTables(c, filled);
}

// The same rows written by hand: the lines of each base table (with their bills' warehouses for one
// warehouse) totalled per goods, the totals side by side per goods, joined to the goods or their
// warehouse rows. Binds: the period (and the warehouse) of every part, then the warehouse.
QString rawSummary(bool one, QVariantList& binds)
{
    QStringList parts;
    const auto part = [&](int kind, const QString& table, const QString& header, const QString& qty, const QString& amount,
                          const QString& storage) {
        // For all warehouses the headers are not needed, so the table stands alone and without an
        // alias; header and storage are ignored here.
        if (!one) {
            parts << S("SELECT %1 AS k, FIncode, SUM(%2) AS q, SUM(%3) AS a FROM %4 WHERE FPeriod = ? GROUP BY FIncode")
                         .arg(kind).arg(qty, amount, table);
            binds << kPeriod;
            return;
        }
        const QString where = header.isEmpty() ? S("d.FStorageNo = ?") : S("h.%1 = ?").arg(storage);
        parts << S("SELECT %1 AS k, d.FIncode, SUM(%2) AS q, SUM(%3) AS a FROM %4 d ").arg(kind).arg(qty, amount, table) +
                     (header.isEmpty() ? QString()
                                       : S("JOIN %1 h ON h.FPeriod = d.FPeriod AND h.FGroup = d.FGroup AND h.FNum = d.FNum ").arg(header)) +
                     S("WHERE d.FPeriod = ? AND ") + where + S(" GROUP BY d.FIncode");
        binds << kPeriod << S("W1");
    };
    for (const BillKind& k : kKinds) {
        const QString amount = S("d.") + S(k.amount);
        // Over all warehouses a transfer nets to zero. For one warehouse it becomes two parts,
        // plus for arrivals by FStorageNo2 and minus for departures by FStorageNo, which the outer
        // sums join into one pair.
        if (k.kind != 2) part(k.kind, S(k.detail), S(k.header), S("d.FQty"), amount, S("FStorageNo"));
        else if (!one) part(2, S(k.detail), {}, S("0"), S("0"), {});
        else {
            part(2, S(k.detail), S(k.header), S("d.FQty"), amount, S("FStorageNo2"));
            part(2, S(k.detail), S(k.header), S("-d.FQty"), S("-") + amount, S("FStorageNo"));
        }
    }
    part(5, S("ICSalesDetail"), {}, S("d.FQty"), S("round(d.FInprc * d.FQty, 2)"), {});
    // The parts for all warehouses have no alias d, so the prefix is stripped from their
    // expressions.
    for (QString& p : parts)
        if (!one) p.replace(S("d."), QString());
    QStringList sums;
    // Turns the rows into seven column pairs; a goods item without lines of a kind gets NULL
    // there.
    for (int k = 0; k < 7; ++k) sums << S("SUM(CASE WHEN k = %1 THEN q END), SUM(CASE WHEN k = %1 THEN a END)").arg(k);
    const QString moved = S(" LEFT JOIN (SELECT FIncode AS code, ") + sums.join(S(", ")) + S(" FROM (") + parts.join(S(" UNION ALL ")) +
                          S(") l GROUP BY FIncode) m ON m.code = g.FIncode");
    if (one) {
        // The warehouse filter stands after the joined subquery, so its value is bound last.
        binds << S("W1");
        return S("SELECT s.FIncode, g.FName, g.FUnit, s.FQty0, s.FIamt0, m.*, s.FQty, s.FIamt FROM ICStorage s "
                 "JOIN ICGoods_Stock g ON g.FIncode = s.FIncode") + moved + S(" WHERE s.FStorageNo = ? ORDER BY s.FIncode");
    }
    return S("SELECT g.FIncode, g.FName, g.FUnit, g.FQty0, g.FIamt0, m.*, g.FQty, g.FIamt FROM ICGoods_Stock g") + moved +
           S(" WHERE g.FGoodsPropertyNo = 1 ORDER BY g.FIncode");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is no number reads as 0 and is raised to 10 goods.
    const int goods = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    return RunOnEngines("stocksummary", [goods](const QString& engine, Connection& c) {
        fill(c, goods);
        std::printf("%s: %d goods, %d bill lines\n", qPrintable(engine), goods, goods * 100);
        for (const bool one : {false, true}) {
            const StockSummaryRange range{kPeriod, SummaryScope::AllGoods, {}, {}, one ? S("W1") : QString()};
            QVariantList binds;
            const QString raw = rawSummary(one, binds);
            QElapsedTimer t;
            qint64 systemNs = 0, rawNs = 0;
            int systemRows = 0, rawRows = 0;
            for (int round = 0; round < kRounds; ++round) {
                t.start();
                systemRows = int(StockSummary::build(c, range, kPeriod, 2).size());
                systemNs += t.nsecsElapsed();
                t.start();
                rawRows = c.query(raw, binds).rowCount();
                rawNs += t.nsecsElapsed();
            }
            // The row counts are compared, not the figures. A difference fails this engine's run,
            // since timings of unequal results mean nothing.
            if (systemRows != rawRows) {
                std::fprintf(stderr, "%s: %d rows against %d of the raw query\n", qPrintable(engine), systemRows, rawRows);
                return false;
            }
            PrintRatio(engine, one ? S("summary of one warehouse") : S("summary of all warehouses"), systemNs / 1e6, rawNs / 1e6, 1.5);
        }
        return true;
    });
}
