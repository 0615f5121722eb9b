// A report grouped by customer over 1,000,000 receipt ledger rows (or the count given as the first
// argument): the built-in definition 应收帐款汇总 built, run and totalled by the report query,
// against the hand-written grouped query over the same view; prints the ratio per engine.
#include "bench_periods.h"
#include "reportquery.h"
#include "settings.h"

#include <QElapsedTimer>

using namespace salon;
using namespace salon::bench;

namespace {

constexpr int kCustomers = 1000;
constexpr int kRounds = 3;
constexpr int kReport = 110;  // 应收帐款汇总: customer, name, summed amount

void fill(Connection& c, int rows)
{
    Transaction tx(c);
    c.exec(Series() + S("INSERT INTO MMClient (FNo, FName) SELECT 'K' || CAST(i AS VARCHAR(12)), '客户' || CAST(i AS VARCHAR(12)) FROM n"),
           {1, kCustomers});
    c.exec(Series() + S("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FAmount) "
                        "SELECT i, 202612, '应收', CAST(i AS VARCHAR(12)), '2026-12-16', 'K' || CAST(i % ") +
               QString::number(kCustomers) + S(" + 1 AS VARCHAR(12)), (i % 977) * 1.25 FROM n"),
           {1, rows});
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    return RunOnEngines("report", [rows](const QString& engine, Connection& c) {
        fill(c, rows);
        reports::ReportContext k;
        k.schemeId = k.reportId = kReport;
        k.period = k.currentPeriod = 202612;
        k.currentYear = 2026;
        k.today = QDate(2026, 12, 16);
        QElapsedTimer t;
        qint64 systemNs = 0, rawNs = 0;
        int systemRows = 0, rawRows = 0;
        for (int round = 0; round < kRounds; ++round) {
            t.start();
            QString error;
            const auto q = reports::BuildReportQuery(c, k, error);
            if (!q) {
                std::fprintf(stderr, "report: %s\n", qPrintable(error));
                return;
            }
            const Recordset shown = reports::RunReport(c, *q);
            const auto totals = reports::ReportTotals(*q, shown);
            systemNs += t.nsecsElapsed();
            systemRows = shown.rowCount();
            Q_UNUSED(totals);
            t.start();
            const Recordset raw = c.query(S("SELECT FClientNo, FClientName, SUM(FAmount) AS Sum2 FROM Gathering WHERE FPeriod = ? "
                                            "GROUP BY FClientNo, FClientName ORDER BY 1"),
                                          {202612});
            Decimal total;
            for (int r = 0; r < raw.rowCount(); ++r) total = total + Decimal::fromVariant(raw.at(r, 2));
            rawNs += t.nsecsElapsed();
            rawRows = raw.rowCount();
        }
        if (systemRows != rawRows) std::fprintf(stderr, "report: %d rows, the hand-written query %d\n", systemRows, rawRows);
        PrintRatio(engine, QStringLiteral("report grouped by customer over %1 ledger rows").arg(rows), systemNs / 1e6 / kRounds,
                   rawNs / 1e6 / kRounds, 1.5);
    });
}
