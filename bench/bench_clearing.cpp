// Clearing 1,000,000 receipts-ledger rows (or the count given as the first argument) up to the
// middle of their periods, with carried-forward balances, against a hand-written grouped INSERT and
// DELETE of the same rows; each run starts from the same rows. Prints the ratio per engine. A
// clearing that fails, or whose rows left differ from the hand-written statements', fails the run.
#include "aisinit.h"
#include "bench_periods.h"
#include "dialect.h"

#include <QElapsedTimer>

using namespace salon;
using namespace salon::bench;

namespace {

constexpr int kClients = 10000;
constexpr int kRounds = 2;
constexpr int kPeriod = 202606;

void fill(Connection& c, int rows)
{
    Transaction tx(c);
    c.exec(S("DELETE FROM CAGathering"));
    c.exec(Series() + S("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FAmount, FNote) "
                        "SELECT i, 202601 + i % 12, '现金', CAST(i AS VARCHAR(12)), '2026-06-01', 'C' || CAST(i % ")
               + QString::number(kClients) + S(" AS VARCHAR(12)), (i % 50) - 20, '' FROM n"),
           {1, rows});
    tx.commit();
}

void rawClear(Connection& c)
{
    Transaction tx(c);
    const int base = int(variantInteger(c.scalar(S("SELECT MAX(FSerialNum) FROM CAGathering"))));
    c.exec(S("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FAmount, FNote, F制单人) "
             "SELECT CAST(? AS INTEGER) + ROW_NUMBER() OVER (ORDER BY FClientNo), 0, '应收', "
             "CAST(CAST(? AS INTEGER) + ROW_NUMBER() OVER (ORDER BY FClientNo) AS VARCHAR(20)), '2026-06-30 10:00', FClientNo, "
             "SUM(FAmount), '结转余额', 'ADMIN' FROM CAGathering WHERE FPeriod <= ? GROUP BY FClientNo HAVING SUM(FAmount) <> 0"),
           {base, base, kPeriod});
    c.exec(S("DELETE FROM CAGathering WHERE FPeriod <= ? AND FSerialNum <= ?"), {kPeriod, base});
    tx.commit();
    // The clearing gives the planner the statistics of the tables it cleared: the same work here.
    dialect::analyzeTables(c, {S("CAGathering")});
}

// What a clearing leaves in the ledger: the carried-forward balances and the rows after the period.
QStringList ledger(Connection& c)
{
    return RowLines(c.query(S("SELECT FPeriod, FGroup, FClientNo, FAmount, FNote FROM CAGathering ORDER BY FPeriod, FClientNo, FAmount")));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(100, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    return RunOnEngines("clearing", [rows](const QString& engine, Connection& c) {
        const QVector<ObjectScript> scripts = ShippedObjectScripts();
        ClearRequest request{kPeriod, {}, S("ADMIN"), QDateTime::currentDateTime()};
        for (const QString& ledger : PreservableLedgers())
            if (ledger != u"CAGathering") request.preserved.insert(ledger.toUpper());
        QElapsedTimer t;
        qint64 systemNs = 0, rawNs = 0;
        for (int round = 0; round < kRounds; ++round) {
            fill(c, rows);
            t.start();
            const QString e = ClearAccountingToPeriod(c, scripts, request);
            systemNs += t.nsecsElapsed();
            if (!e.isEmpty()) {
                std::fprintf(stderr, "%s clearing: %s\n", qPrintable(engine), qPrintable(e));
                return false;
            }
            const QStringList system = ledger(c);
            fill(c, rows);
            t.start();
            rawClear(c);
            rawNs += t.nsecsElapsed();
            const QStringList raw = ledger(c);
            if (system != raw) {
                std::fprintf(stderr, "%s clearing: %lld rows left, the hand-written statements %lld, or they differ\n",
                             qPrintable(engine), qlonglong(system.size()), qlonglong(raw.size()));
                return false;
            }
        }
        PrintRatio(engine, QStringLiteral("clearing %1 ledger rows").arg(rows), systemNs / 1e6 / kRounds, rawNs / 1e6 / kRounds, 2.0);
        return true;
    });
}
