#pragma once
// What the report window shows: the built-in report schemes (id → title, source, columns, order,
// grouping), the statement of a report over its source view with the caller's extra condition,
// the totals row, and the bill key of a report row.
#include "db.h"
#include "decimal.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>

namespace salon::reports {

// ---- Built-in schemes -------------------------------------------------------------------------

struct SchemeColumn {
    enum Agg { Plain, Sum, Count };
    const char* expr;     // a column (or expression) of the source view
    const char* name;     // the column's name in the result
    const char* caption;  // the grid's header text
    int chars;            // width in characters
    int type;             // field type code (FieldType)
    Agg agg = Plain;      // Sum/Count: the scheme groups by its plain columns
    bool total = false;   // summed into the totals row
};

struct ReportScheme {
    int id;
    const char* title;
    const char* tableKey;  // the report table key of its rows, e.g. "SALES"
    const char* where;     // a fixed condition of the scheme, or ""
    const char* orderBy;   // the order of the rows, or ""
    QVector<SchemeColumn> columns;
};

// The built-in scheme of an id, or nullptr.
const ReportScheme* BuiltInScheme(int id);
QList<int> BuiltInSchemeIds();

// ---- Table keys -------------------------------------------------------------------------------

// The view or table a report table key reads, spelled as the schema catalogue names it (the keys
// of the bill tables read their views: CAGATHERING reads Gathering, MMCARD reads Card ...).
// "" when the key names no table or view of the catalogue (letters compared without case).
QString ReportSourceObject(const QString& tableKey);
// Keys whose rows carry the period code: their reports show the current period.
bool IsPeriodTableKey(const QString& tableKey);

// ---- The report statement ---------------------------------------------------------------------

struct ReportColumn {
    QString caption;
    QString field;  // the column's name in the result
    int type = 0;   // field type code
    int chars = 10;
    bool total = false;
};

struct ReportRequest {
    int reportId = 0;
    QString tableKey;             // the caller's key: the source of a report without a built-in scheme
    QString filter;               // extra condition with "?" placeholders
    QVariantList filterValues;    // bound to the placeholders in order
    int currentPeriod = 0;
};

struct ReportQuery {
    QString title;
    QString tableKey;  // upper case: the key of the rows shown (the drill-down and 反结帐 test it)
    QString source;    // the catalogue's view or table
    QVector<ReportColumn> columns;
    QString select;    // the statement without its order
    QString orderBy;   // "" or " ORDER BY ..."
    QVariantList binds;
    QString statement() const { return select + orderBy; }
};

// Builds the report of a request: the built-in scheme of the id over its own table key, else every
// column of the caller's table key. std::nullopt with the reason in `error` when the key names no
// view or table, the filter's placeholders do not match its values, or the catalogue cannot be read.
std::optional<ReportQuery> BuildReportQuery(Connection& c, const ReportRequest& request, QString& error);

// The rows of the report. Throws DbError.
Recordset RunReport(Connection& c, const ReportQuery& query);
// The totals of the columns marked `total`, by one aggregate query over the same selection; a
// column without a total, or whose values are all Null, has std::nullopt. Throws DbError.
QVector<std::optional<Decimal>> ReportTotals(Connection& c, const ReportQuery& query);

// A value as the grid shows it: money with two to four decimals, quantities as short as they go,
// flags as 是/否, Null as "".
QString FormatReportValue(const QVariant& value, int type);

// ---- The bill of a row ------------------------------------------------------------------------

// Read from the row's cells by the columns' field names: FPERIOD, FGROUP, FNUM, and 单字号 (word
// "-" number), later columns overwriting earlier ones.
struct ReportBillKey {
    bool hasPeriod = false, hasGroup = false, hasNum = false;
    int period = 0;
    QString group;
    QString num;
    bool complete() const { return hasPeriod && hasGroup && hasNum; }
};
ReportBillKey ReadBillKey(const QStringList& fields, const QStringList& cells);
// The bill handed back by 选择单据: lines FPeriod, FGroup and FNum.
QString BillKeyCaption(const ReportBillKey& key);

} // namespace salon::reports
