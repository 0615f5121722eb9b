#pragma once
// SUM on SQLite that adds amounts exactly. SQLite keeps a NUMERIC with decimals as a binary
// double and its own SUM adds doubles, so a total of many amounts drifts in the fourth decimal
// (a thousand times 99,999,999.9999 gives 99,999,999,999.8983). This SUM takes every term to the
// nearest ten-thousandth and adds whole ten-thousandths, as PostgreSQL's NUMERIC does: a total is
// exact whenever it lies within the range of Decimal.
struct sqlite3;

namespace salon {

// Replaces sum() of the connection; returns false when SQLite refused it.
bool InstallExactSum(sqlite3* db);

} // namespace salon
