#pragma once
// The query tables of reports: the fixed catalogue of report table keys with their Chinese names
// and bill types, the view or table each key reads, and the field dictionary (MMFieldInfo) made
// for them from the catalogue's columns and the names table of the schema.
#include "db.h"

#include <QString>
#include <QVector>

namespace salon {

struct ReportTable {
    const char* name;      // Chinese name shown in the wizard's table list
    const char* key;       // report table key (OUTINI "表", MMFieldInfo.Table_Name)
    const char* billType;  // FBillType of its bill words in MMBillGroup, or ""
};

// The 46 query tables in list order.
const QVector<ReportTable>& ReportTables();

// The catalogue's answers, names and keys compared without regard to case; "" when not found.
// The desk table's name is the desk word followed by "信息".
QString ReportTableName(const QString& key);
QString ReportTableKey(const QString& name);
QString ReportTableBillType(const QString& name);

// The view or table a key reads, as named by the object catalogue (the keys of the bill tables
// read their views: CAGATHERING reads Gathering ...); the key itself when it names an object; ""
// otherwise. `objects` are the shipped object names.
QString ReportTableObject(const QString& key, const QStringList& objects);

// Fills MMFieldInfo with one row for every column of every query table whose object exists in the
// account set: its Chinese name from the names table (schema/fieldnames.tsv: by key, else for
// every table; a column without a name keeps its own), its type code (the names table's, else the
// catalogue's: money NUMERIC counts as currency), a display length and the column order. Columns
// the names table marks hidden (passwords, rights) are stored with NoUsed, so no report shows them.
// Replaces the rows of those keys. Throws DbError.
void SeedFieldDictionary(Connection& c, const QStringList& objects);

} // namespace salon
