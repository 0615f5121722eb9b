/*
 * Builds the SQL fragments that differ between SQLite and PostgreSQL, chosen by the engine passed
 * in; only analyzeTables() runs a statement itself. The row-locking clauses and keepSubquery()
 * begin with a blank, so that they can be appended straight to a query, and are empty where the
 * engine needs none.
 */
#include "dialect.h"

namespace salon::dialect {

QString likeNoCase(Engine e, const QString& expr, const QString& pattern)
{
    return e == Engine::SQLite ? expr + QStringLiteral(" LIKE ") + pattern
                               : QStringLiteral("CAST(") + expr + QStringLiteral(" AS TEXT) ILIKE ") + pattern +
                                     QStringLiteral(" ESCAPE ''");
}

QString isDigitsOnly(Engine e, const QString& expr)
{
    // The GLOB pattern finds a character that is no digit; an empty text has none, so it needs its
    // own test.
    if (e == Engine::SQLite)
        return QStringLiteral("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*')").arg(expr);
    return QStringLiteral("(%1 ~ '^[0-9]+$')").arg(expr);
}

QString toInteger(const QString& expr) { return QStringLiteral("CAST(%1 AS BIGINT)").arg(expr); }

QString forUpdate(Engine e) { return e == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString(); }

QString forKeyShare(Engine e) { return e == Engine::PostgreSQL ? QStringLiteral(" FOR KEY SHARE") : QString(); }

QString lockTables(Engine e, const QStringList& tables, const QString& mode)
{
    if (e != Engine::PostgreSQL || tables.isEmpty()) return {};
    return QStringLiteral("LOCK TABLE ") + tables.join(QStringLiteral(", ")) + QStringLiteral(" IN ") + mode + QStringLiteral(" MODE");
}

QString keepSubquery(Engine e) { return e == Engine::SQLite ? QStringLiteral(" LIMIT -1") : QString(); }

void analyzeTables(Connection& c, const QStringList& tables)
{
    // Inside a transaction a failed ANALYZE would leave PostgreSQL refusing the statements that
    // follow, even though the error is swallowed below.
    if (c.engine() != Engine::PostgreSQL || tables.isEmpty() || c.inTransaction()) return;
    try {
        c.exec(QStringLiteral("ANALYZE ") + tables.join(QStringLiteral(", ")));
    } catch (const DbError&) {
    }
}

} // namespace salon::dialect
