#pragma once
// What the two period benchmarks share: a new account set on each engine (SQLite always,
// PostgreSQL when SALON_TEST_PG_SERVER, SALON_TEST_PG_USER and SALON_TEST_PG_PASSFILE name a
// server), a series of numbers for filling tables, and the printed ratio.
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

// Runs `work` on a fresh account set of each engine. Always answers 0 (a benchmark never fails a
// build); a set that cannot be made is reported.
inline int RunOnEngines(const char* name, const std::function<void(const QString&, Connection&)>& work)
{
    const auto run = [&](const QString& engine, const ConnectionInfo& info) {
        QString e = Installer::createAccountSet(info);
        Connection c;
        if (e.isEmpty()) e = c.open(info);
        if (!e.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(engine), qPrintable(e));
            return;
        }
        try {
            work(engine, c);
        } catch (const DbError& ex) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(engine), qPrintable(ex.description()));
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
    return 0;
}

} // namespace salon::bench
