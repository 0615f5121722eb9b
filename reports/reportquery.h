#pragma once
// The report query: a report definition (the report's own OUTINI rows, or a window's slot copy of
// them) and the opener's conditions made into one statement of the account set's engine. Output
// columns (fields of the field dictionary, or expressions through the one translator) with their
// grouping, aggregates, sorting and group criteria; the basic and general conditions with their
// joining words, LIKE patterns, ranges and value words; the caller's extra condition and the
// period of the report. Every value is bound; field names come from the dictionary and pass the
// translator's check; nothing is created in the database.
#include "db.h"
#include "decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>

namespace salon::reports {

// ---- The report statement ---------------------------------------------------------------------

struct ReportColumn {
    QString caption;
    QString field;      // the column's name in the result (the bill key and the export read it)
    int type = 0;       // field type code
    int width = 0;      // twips in the grid; 0: hidden
    bool total = false; // summed into the totals row
    int decimals = -1;  // money shown with this many decimals; -1: as the value goes
};

// What the window gives the query besides the definition.
struct ReportContext {
    int schemeId = 0;           // the definition shown: the report's own id or the window's slot copy
    int reportId = 0;           // the report's own id
    QString tableKey;           // the caller's key (checked; the designer's table for an id without a definition)
    QString filter;             // the caller's extra condition with "?" placeholders
    QVariantList filterValues;  // bound to the placeholders in order
    int period = 0;             // the period of the report and its comparison word (等于, 大于 ...)
    QString periodCompare = QStringLiteral("等于");
    // The value words: 当前期间, 当前年度, 当前操作员, 今天 and 昨天.
    int currentPeriod = 0;
    int currentYear = 0;
    QString operatorName;
    QDate today;  // the day of 今天 and 昨天; empty: the day the report is built (ReportDay)
    // Decimals of money columns by kind (account-set settings FDecimalJE, FDecimalInprc,
    // FDecimalSnprc, FDecimalAvgPrc).
    int decimalsAmount = 2, decimalsInprc = 2, decimalsSnprc = 2, decimalsAvgPrc = 2;
};
// Today's date as a report built now reads it; tests set a day of their own.
inline std::function<QDate()> ReportDay = [] { return QDate::currentDate(); };

// A context from the account set's settings and the operator (period: the current one).
ReportContext ReportContextFromSettings(int reportId);
// The money decimals of a context as the account set's settings give them now.
void ReadMoneyDecimals(ReportContext& k);

struct ReportQuery {
    QString title;
    QString tableKey;  // upper case: the key of the rows shown (the drill-down and 反结帐 test it)
    QString source;    // the catalogue's view or table
    QVector<ReportColumn> columns;
    QString statement;
    QVariantList binds;
    QString settings;       // the report settings text (FORMAT-CURRENCY)
    int rowHeight = 0;      // twips of the title row; 0 leaves the default
};

// The caller's part checked: "" when the table key (if any) names a view or table of the catalogue
// and the filter has as many placeholders as values, else the refusal.
QString CheckReportRequest(const QString& tableKey, const QString& filter, const QVariantList& filterValues);

// Builds the report of a definition. A definition without rows, or without a table, fails quietly
// (std::nullopt and an empty `error`), whatever table key the caller gave. Otherwise std::nullopt
// with the message in `error` ("查询方案未指定输出字段。", an expression refused, a key outside the
// catalogue, a filter whose placeholders do not match). Throws DbError when the definition cannot
// be read.
std::optional<ReportQuery> BuildReportQuery(Connection& c, const ReportContext& context, QString& error);

// The rows of the report. Throws DbError.
Recordset RunReport(Connection& c, const ReportQuery& query);
// The totals of the rows shown, for the columns marked `total`; std::nullopt for a column without
// a total or whose values are all Null.
QVector<std::optional<Decimal>> ReportTotals(const ReportQuery& query, const Recordset& rows);

// A value as the grid shows it: money fields with their decimals, other numbers as short as they
// go (a text in a money column as stored), flags as 是/否, Null as "".
QString FormatReportValue(const QVariant& value, int type, int decimals = -1);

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
