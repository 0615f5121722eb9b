#pragma once
// What the benchmarks over a whole account set share: a new account set on each engine (SQLite
// always, PostgreSQL when SALON_TEST_PG_SERVER, SALON_TEST_PG_USER and SALON_TEST_PG_PASSFILE name
// a server), a series of numbers for filling tables, the rows compared and the printed ratio.
#include "db.h"
#include "installer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace salon::bench {

inline QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// "WITH RECURSIVE n(i) AS (...)": the numbers from ? to ? (bound in that order).
inline QString Series()
{
    return S("WITH RECURSIVE n(i) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT i + 1 FROM n WHERE i < CAST(? AS INTEGER)) ");
}

inline void PrintRatio(const QString& engine, const QString& what, double systemMs, double rawMs, double limit)
{
    const double ratio = systemMs / rawMs;
    std::printf("%-10s %s: system %9.1f ms, raw SQL %9.1f ms, ratio %.2f %s\n", qPrintable(engine), qPrintable(what), systemMs,
                rawMs, ratio, ratio <= limit ? "within limit" : "ABOVE LIMIT");
}

// The rows of a query as texts, a line each, for comparing the system's result with the
// hand-written one's.
inline QStringList RowLines(const Recordset& rs)
{
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        QStringList cells;
        for (int col = 0; col < rs.columnCount(); ++col) cells << variantText(rs.at(r, col));
        out << cells.join(u'|');
    }
    return out;
}

// Runs `work` on a fresh account set of each engine. `work` answers whether the system did its work
// and agreed with the hand-written SQL; the run answers 1 when any engine's did not, or its set could
// not be made or a statement failed (so that the smoke run of every benchmark catches a benchmark
// that times a failure), else 0. A ratio is never a failure.
inline int RunOnEngines(const char* name, const std::function<bool(const QString&, Connection&)>& work)
{
    int failed = 0;
    const auto run = [&](const QString& engine, const ConnectionInfo& info) {
        QString e = Installer::createAccountSet(info);
        Connection c;
        if (e.isEmpty()) e = c.open(info);
        if (!e.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(engine), qPrintable(e));
            ++failed;
            return;
        }
        try {
            if (!work(engine, c)) ++failed;
        } catch (const DbError& ex) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(engine), qPrintable(ex.description()));
            ++failed;
        }
    };
    {
        QTemporaryDir home;
        run(S("SQLite"), ConnectionInfo::sqlite(home.filePath(S("bench.db")), true));
    }
    if (!qEnvironmentVariableIsEmpty("SALON_TEST_PG_SERVER")) {
        const ConnectionInfo info = ConnectionInfo::postgres(
            qEnvironmentVariable("SALON_TEST_PG_SERVER"), qEnvironmentVariable("SALON_TEST_PG_USER"),
            QStringLiteral("salon_bench_%1_%2").arg(QString::fromLatin1(name)).arg(QCoreApplication::applicationPid()),
            qEnvironmentVariable("SALON_TEST_PG_PASSFILE"));
        run(S("PostgreSQL"), info);
        Installer::dropPostgresDatabase(info);
    } else {
        std::printf("PostgreSQL skipped: SALON_TEST_PG_SERVER is not set\n");
    }
    return failed == 0 ? 0 : 1;
}

} // namespace salon::bench
