#pragma once
// The few places where SQLite and PostgreSQL need different SQL text. Everything else is written
// once in the SQL both engines run (see docs/architecture.md).
#include "db.h"

#include <QString>
#include <QStringList>

namespace salon::dialect {

// "expr LIKE ?" that ignores letter case on both engines (SQLite's LIKE already does for ASCII) and
// reads every character of the pattern but % and _ as itself (PostgreSQL's backslash escapes none).
QString likeNoCase(Engine e, const QString& expr, const QString& pattern = QStringLiteral("?"));
// A condition that holds when the text expr is a whole number written in digits only.
QString isDigitsOnly(Engine e, const QString& expr);
// The expression of the text expr read as a whole number (use only where isDigitsOnly holds).
QString toInteger(const QString& expr);
// The clause that ends a SELECT whose rows the transaction claims until it ends: " FOR UPDATE" on
// PostgreSQL, which reads without locks; nothing on SQLite, whose write transactions (begun
// IMMEDIATE) already run one at a time.
QString forUpdate(Engine e);
// The same for a row the transaction only needs to stay as it is: " FOR KEY SHARE" on PostgreSQL
// (a row taken FOR UPDATE waits for it, a plain UPDATE of the row does not), nothing on SQLite.
QString forKeyShare(Engine e);
// The statement that takes whole tables for the transaction, "" where none is needed: on
// PostgreSQL "LOCK TABLE a, b IN <mode> MODE" (mode "EXCLUSIVE": others read but do not write;
// "ACCESS EXCLUSIVE": others wait even to read); on SQLite nothing, the IMMEDIATE transaction
// already keeps every other writer out. The names come from the program, never from outside.
QString lockTables(Engine e, const QStringList& tables, const QString& mode = QStringLiteral("EXCLUSIVE"));

// The clause that ends a subquery which the query around it is not to merge into itself: " LIMIT -1"
// on SQLite, whose planner leaves the unused joins of a view out of a plain subquery but not out of
// a grouped query; nothing on PostgreSQL, which leaves them out of either.
QString keepSubquery(Engine e);

// Brings the planner's statistics of tables up to date after a bulk change filled or emptied them
// (a closing, a clearing, the start of use). PostgreSQL plans from statistics that only ANALYZE or
// the autovacuum daemon, much later, gather: without them a report over 300,000 fresh lines takes
// minutes instead of a second. SQLite plans without statistics, so nothing is done there. A failure
// is not the bulk change's: it is ignored. The names come from the program, never from outside.
void analyzeTables(Connection& c, const QStringList& tables);

} // namespace salon::dialect
