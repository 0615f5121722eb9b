// The purchase-sales-stock summary over 1,000,000 bill lines of 10,000 goods in three warehouses
// (or 100 lines for each of the goods given as the first argument), for all warehouses and for
// one, against one hand-written grouped query over the same lines of the base tables; prints the
// ratio per engine.
#include "bench_periods.h"
#include "stocksummary.h"

#include <QElapsedTimer>

using namespace salon;
using namespace salon::bench;
using namespace salon::stock;

namespace {

constexpr int kPeriod = 202601;
constexpr int kLinesPerBill = 50;
constexpr int kRounds = 3;

// Bills of one kind: headers in three warehouses and their lines spread over the goods.
void fillBills(Connection& c, const QString& header, const QString& detail, int lines, int goods, bool sales)
{
    const int bills = std::max(1, lines / kLinesPerBill);
    const QString storage = S("'W' || CAST(i % 3 AS VARCHAR(2))");
    if (sales)
        c.exec(Series() + S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FStorageNo) SELECT %1, '销', CAST(i AS VARCHAR(12)), ")
                              .arg(kPeriod) + storage + S(" FROM n"),
               {1, bills});
    else
        c.exec(Series() + S("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, FStorageNo) SELECT i, %2, '进', CAST(i AS VARCHAR(12)), ")
                              .arg(header).arg(kPeriod) + storage + S(" FROM n"),
               {1, bills});
    const QString bill = S("CAST(i % %1 + 1 AS VARCHAR(12))").arg(bills);
    const QString code = S("'G' || CAST(i % %1 + 1 AS VARCHAR(12))").arg(goods);
    if (sales)
        c.exec(Series() + S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc, FStorageNo) "
                            "SELECT i, %1, '销', ").arg(kPeriod) + bill + S(", ") + code +
                   S(", i % 5 + 1, 1.2345, 'W' || CAST((i % %1 + 1) % 3 AS VARCHAR(2)) FROM n").arg(bills),
               {1, lines});
    else
        c.exec(Series() + S("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc, FIamt) SELECT i, %2, '进', ")
                              .arg(detail).arg(kPeriod) + bill + S(", ") + code + S(", i % 7 + 1, 2.5, (i % 7 + 1) * 2.5 FROM n"),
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
    const int lines = goods * 100;
    fillBills(c, S("ICJinhuo"), S("ICJinhuoDetail"), lines * 4 / 10, goods, false);
    fillBills(c, S("ICRuku"), S("ICRukuDetail"), lines * 2 / 10, goods, false);
    fillBills(c, {}, {}, lines * 4 / 10, goods, true);
    c.exec(S("UPDATE MMAisSet SET FCurrPeriod = ?, FCurrYear = 2026"), {kPeriod});
    tx.commit();
}

// The same rows written by hand: the lines of each base table (with their bills' warehouses) totalled
// per goods, the totals side by side per goods, joined to the goods or their warehouse rows.
QString rawSummary(bool oneStorage)
{
    const QString bills = S("SELECT %1 AS k, d.FIncode, SUM(d.FQty) AS q, SUM(d.FIamt) AS a FROM %2 d JOIN %3 h ON h.FPeriod = d.FPeriod "
                            "AND h.FGroup = d.FGroup AND h.FNum = d.FNum WHERE d.FPeriod = ? AND h.FStorageNo = ? GROUP BY d.FIncode");
    const QString lines = S("SELECT 0 AS k, FIncode, SUM(FQty) AS q, SUM(FIamt) AS a FROM ICJinhuoDetail WHERE FPeriod = ? GROUP BY FIncode "
                            "UNION ALL SELECT 1, FIncode, SUM(FQty), SUM(FIamt) FROM ICRukuDetail WHERE FPeriod = ? GROUP BY FIncode "
                            "UNION ALL SELECT 5, FIncode, SUM(FQty), SUM(round(FInprc * FQty, 2)) FROM ICSalesDetail WHERE FPeriod = ? "
                            "GROUP BY FIncode");
    const QString linesOfOne = bills.arg(0).arg(S("ICJinhuoDetail"), S("ICJinhuo")) + S(" UNION ALL ") +
                               bills.arg(1).arg(S("ICRukuDetail"), S("ICRuku")) + S(" UNION ALL ") +
                               S("SELECT 5, FIncode, SUM(FQty), SUM(round(FInprc * FQty, 2)) FROM ICSalesDetail WHERE FPeriod = ? "
                                 "AND FStorageNo = ? GROUP BY FIncode");
    QStringList sums;
    for (int k : {0, 1, 5}) sums << S("SUM(CASE WHEN k = %1 THEN q END), SUM(CASE WHEN k = %1 THEN a END)").arg(k);
    const QString moved = S(" LEFT JOIN (SELECT FIncode AS code, ") + sums.join(S(", ")) + S(" FROM (") +
                          (oneStorage ? linesOfOne : lines) + S(") l GROUP BY FIncode) m ON m.code = g.FIncode");
    if (oneStorage)
        return S("SELECT s.FIncode, g.FName, g.FUnit, s.FQty0, s.FIamt0, m.*, s.FQty, s.FIamt FROM ICStorage s "
                 "JOIN ICGoods_Stock g ON g.FIncode = s.FIncode") + moved + S(" WHERE s.FStorageNo = ? ORDER BY s.FIncode");
    return S("SELECT g.FIncode, g.FName, g.FUnit, g.FQty0, g.FIamt0, m.*, g.FQty, g.FIamt FROM ICGoods_Stock g") + moved +
           S(" WHERE g.FGoodsPropertyNo = 1 ORDER BY g.FIncode");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int goods = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    return RunOnEngines("stocksummary", [goods](const QString& engine, Connection& c) {
        fill(c, goods);
        std::printf("%s: %d goods, %d bill lines\n", qPrintable(engine), goods, goods * 100);
        for (const bool one : {false, true}) {
            const StockSummaryRange range{kPeriod, SummaryScope::AllGoods, {}, {}, one ? S("W1") : QString()};
            const QString raw = rawSummary(one);
            const QVariantList binds = one ? QVariantList{kPeriod, S("W1"), kPeriod, S("W1"), kPeriod, S("W1"), S("W1")}
                                           : QVariantList{kPeriod, kPeriod, kPeriod};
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
            if (systemRows != rawRows)
                std::fprintf(stderr, "%s: %d rows against %d of the raw query\n", qPrintable(engine), systemRows, rawRows);
            PrintRatio(engine, one ? S("summary of one warehouse") : S("summary of all warehouses"), systemNs / 1e6, rawNs / 1e6, 1.5);
        }
    });
}
