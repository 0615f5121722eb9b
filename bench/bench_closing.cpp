// The period-end closing of 100,000 stock goods in 5 warehouses (or the count of goods given as the
// first argument) against a hand-written INSERT .. SELECT of the two snapshots and UPDATE of the
// opening columns of the same rows, alternating over several periods; prints the ratio per engine.
#include "bench_periods.h"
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
            if (!r.ok()) std::fprintf(stderr, "closing: %s\n", qPrintable(r.message));
            t.start();
            rawClose(c, 209901 + round);  // snapshots under periods the set never reaches
            rawNs += t.nsecsElapsed();
        }
        PrintRatio(engine, QStringLiteral("closing %1 goods x %2 warehouses").arg(goods).arg(kWarehouses),
                   systemNs / 1e6 / kRounds, rawNs / 1e6 / kRounds, 1.5);
    });
}
