// A report grouped by member over 1,000,000 stored-value ledger rows (or the count given as the
// first argument): the built-in definition 会员充值汇总 (card, member, summed top-up and payment
// of the current period) built, run and totalled by the report query, against the hand-written
// grouped query over the same view; prints the ratio per engine. A report that cannot be built, or
// whose rows differ from the hand-written query's, makes the run fail (the smoke run catches it).
#include "bench_periods.h"
#include "reportquery.h"
#include "settings.h"

#include <QElapsedTimer>

using namespace salon;
using namespace salon::bench;

namespace {

constexpr int kMembers = 1000;
constexpr int kRounds = 3;
constexpr int kReport = 408;  // 会员充值汇总: card, member, summed top-up, summed payment
constexpr int kPeriod = 202612;

void fill(Connection& c, int rows)
{
    Transaction tx(c);
    c.exec(Series() + S("INSERT INTO MMClient (FNo, FName) SELECT 'M' || CAST(i AS VARCHAR(12)), '会员' || CAST(i AS VARCHAR(12)) FROM n"),
           {1, kMembers});
    c.exec(Series() + S("INSERT INTO MMCard (FCardNo, FClientNo) SELECT 'C' || CAST(i AS VARCHAR(12)), 'M' || CAST(i AS VARCHAR(12)) FROM n"),
           {1, kMembers});
    c.exec(Series() + S("INSERT INTO ICCardAdd (FSerialNum, FPeriod, FGroup, FNum, FAddDate, FCardNo, FAddMoney, FGathering) "
                        "SELECT i, CASE WHEN i % 7 = 0 THEN 202611 ELSE 202612 END, '充', CAST(i AS VARCHAR(12)), '2026-12-16', "
                        "'C' || CAST(i % ") +
               QString::number(kMembers) + S(" + 1 AS VARCHAR(12)), (i % 977) * 1.25, (i % 977) * 1.25 FROM n"),
           {1, rows});
    tx.commit();
}

// The rows as texts, a line each, for the comparison of the two results.
QStringList lines(const Recordset& rs)
{
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        QStringList cells;
        for (int col = 0; col < rs.columnCount(); ++col) {
            const QVariant v = rs.at(r, col);
            cells << (col >= 2 ? Decimal::fromVariant(v).toString(4) : variantText(v));
        }
        out << cells.join(u'|');
    }
    return out;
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
        k.period = k.currentPeriod = kPeriod;
        k.currentYear = 2026;
        k.today = QDate(2026, 12, 16);
        QElapsedTimer t;
        qint64 systemNs = 0, rawNs = 0;
        QStringList systemRows, rawRows;
        Decimal systemTotal, rawTotal;
        for (int round = 0; round < kRounds; ++round) {
            t.start();
            QString error;
            const auto q = reports::BuildReportQuery(c, k, error);
            if (!q) {
                std::fprintf(stderr, "%s report: %s\n", qPrintable(engine), qPrintable(error));
                return false;
            }
            const Recordset shown = reports::RunReport(c, *q);
            const auto totals = reports::ReportTotals(*q, shown);
            systemNs += t.nsecsElapsed();
            systemRows = lines(shown);
            systemTotal = totals.value(2).value_or(Decimal());

            t.start();
            const Recordset raw =
                c.query(S("SELECT FCardNo, FClientName, SUM(FAddMoney) AS s1, SUM(FGathering) AS s2 FROM CardAdd WHERE FPeriod = ? "
                          "GROUP BY FCardNo, FClientName ORDER BY 1"),
                        {kPeriod});
            Decimal total;
            for (int r = 0; r < raw.rowCount(); ++r) total = total + Decimal::fromVariant(raw.at(r, 2));
            rawNs += t.nsecsElapsed();
            rawRows = lines(raw);
            rawTotal = total;
        }
        if (systemRows != rawRows || systemTotal != rawTotal) {
            std::fprintf(stderr, "%s report: %lld rows totalling %s, the hand-written query %lld rows totalling %s\n",
                         qPrintable(engine), qlonglong(systemRows.size()), qPrintable(systemTotal.toString(4)),
                         qlonglong(rawRows.size()), qPrintable(rawTotal.toString(4)));
            return false;
        }
        PrintRatio(engine, QStringLiteral("report grouped by member over %1 ledger rows (%2 members)").arg(rows).arg(systemRows.size()),
                   systemNs / 1e6 / kRounds, rawNs / 1e6 / kRounds, 1.5);
        return true;
    });
}
