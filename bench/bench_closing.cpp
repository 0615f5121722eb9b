// The period-end closing of 100,000 stock goods in 5 warehouses (or the count of goods given as the
// first argument) against a hand-written INSERT .. SELECT of the two snapshots and UPDATE of the
// opening columns of the same rows, alternating over several periods; prints the ratio per engine.
// A closing that fails, or whose snapshots differ from the hand-written ones, fails the run.
#include "bench_periods.h"
#include "dialect.h"
#include "periodclose.h"

#include <QElapsedTimer>

using namespace salon;
using namespace salon::bench;

namespace {

constexpr int kWarehouses = 5;
constexpr int kRounds = 3;

void fill(Connection& c, int goods)
{
    Transaction tx(c);
    c.exec(Series() + S("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo, FQty, FIamt, FFlag) "
                        "SELECT 'G' || CAST(i AS VARCHAR(12)), '品项', 1, i % 97, (i % 97) * 3, 'Y' FROM n"),
           {1, goods});
    for (int w = 1; w <= kWarehouses; ++w)
        c.exec(Series() + S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FFlag) "
                            "SELECT 'G' || CAST(i AS VARCHAR(12)), 'W") + QString::number(w) + S("', i % 13, (i % 13) * 3, 'Y' FROM n"),
               {1, goods});
    c.exec(S("UPDATE MMAisSet SET FInitFlag = TRUE, FStartYear = 2026, FStartPeriod = 202601, FCurrYear = 2026, "
             "FCurrPeriod = 202601, FPeriodsPerYear = 12"));
    tx.commit();
}

void rawClose(Connection& c, int code)
{
    Transaction tx(c);
    c.exec(S("INSERT INTO ICStock_Period (FIncode, FQty, FIamt, FQty0, FIamt0, FPeriod, FFlag) "
             "SELECT FIncode, FQty, FIamt, FQty0, FIamt0, CAST(? AS INTEGER), FFlag FROM Stock"),
           {code});
    c.exec(S("INSERT INTO ICStorage_Period (FPeriod, FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
             "SELECT CAST(? AS INTEGER), FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage"),
           {code});
    c.exec(S("UPDATE ICGoods_Stock SET FQty0 = FQty, FIamt0 = FIamt WHERE FGoodsPropertyNo = 1"));
    c.exec(S("UPDATE ICStorage SET FQty0 = FQty, FIamt0 = FIamt"));
    tx.commit();
    // The closing gives the planner the statistics of what it filled: the same work here.
    dialect::analyzeTables(c, {S("ICStock_Period"), S("ICStorage_Period"), S("ICGoods_Stock"), S("ICStorage")});
}

// The stock a snapshot of that period keeps, goods and warehouse rows (without the opening columns,
// which the closing sets only after taking the snapshot).
QStringList snapshot(Connection& c, int period)
{
    return RowLines(c.query(S("SELECT FIncode, FQty, FIamt, FFlag FROM ICStock_Period WHERE FPeriod = ? ORDER BY FIncode"), {period}))
         + RowLines(c.query(S("SELECT FIncode, FStorageNo, FQty, FIamt, FFlag FROM ICStorage_Period WHERE FPeriod = ? "
                              "ORDER BY FIncode, FStorageNo"),
                            {period}));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int goods = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    return RunOnEngines("closing", [goods](const QString& engine, Connection& c) {
        fill(c, goods);
        QElapsedTimer t;
        qint64 systemNs = 0, rawNs = 0;
        for (int round = 0; round < kRounds; ++round) {
            const int closed = 202601 + round;
            t.start();
            const ClosingResult r = ClosePeriod(c, closed, {2026, round + 2});
            systemNs += t.nsecsElapsed();
            if (!r.ok()) {
                std::fprintf(stderr, "%s closing: %s\n", qPrintable(engine), qPrintable(r.message));
                return false;
            }
            t.start();
            rawClose(c, 209901 + round);  // snapshots under periods the set never reaches
            rawNs += t.nsecsElapsed();
            const QStringList system = snapshot(c, closed), raw = snapshot(c, 209901 + round);
            if (system != raw || system.size() != goods * (kWarehouses + 1)) {
                std::fprintf(stderr, "%s closing: %lld snapshot rows, the hand-written statements %lld, or they differ\n",
                             qPrintable(engine), qlonglong(system.size()), qlonglong(raw.size()));
                return false;
            }
        }
        PrintRatio(engine, QStringLiteral("closing %1 goods x %2 warehouses").arg(goods).arg(kWarehouses),
                   systemNs / 1e6 / kRounds, rawNs / 1e6 / kRounds, 1.5);
        return true;
    });
}
