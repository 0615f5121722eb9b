#pragma once
// What a report table key reads: the view or table of the schema catalogue, and whether its rows
// carry the period code. The report query and the expression translator both go by it.
#include <QString>

namespace salon::reports {

// The view or table a report table key reads, spelled as the schema catalogue names it (the keys
// of the bill tables read their views: CAGATHERING reads Gathering, MMCARD reads Card ...).
// "" when the key names no table or view of the catalogue (letters compared without case).
QString ReportSourceObject(const QString& tableKey);
// Keys whose rows carry the period code: their reports show the period of the window.
bool IsPeriodTableKey(const QString& tableKey);

} // namespace salon::reports
