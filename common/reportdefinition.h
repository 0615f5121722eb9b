#pragma once
// A report definition: the rows of OUTINI that share one report id (title, report table, report
// settings, print settings, basic and general conditions, output columns), read whole, checked and
// written whole in one transaction, so a failed write keeps the previous definition.
#include "db.h"

#include <QString>
#include <QVector>
#include <optional>

namespace salon {

struct DefinitionCondition {
    QString field;   // Chinese field name of the field dictionary
    QString symbol;  // NOT LIKE, LIKE, =, >, >=, <, <=, <>, 范围
    QString value;   // as entered: a value, a range "a 至 b", or a word such as <全部>, 今天, 当前期间
    QString logic;   // AND / OR joining the next condition; the last one's is stored empty
    bool operator==(const DefinitionCondition&) const = default;
};

struct DefinitionColumn {
    QString title;
    QString field;      // Chinese field name, or "Exp:" and an expression over [Chinese names]
    QString aggregate;  // GROUP, 计数, 求和, 平均数, 最小值, 最大值 or ""
    QString sort;       // 升序, 降序 or ""
    QString display;    // Yes, 数字, 文本, No or ""
    QString total;      // 合计 or ""
    int width = 0;      // twips; 0 leaves the default
    QString groupRule;  // a criterion on the aggregated value
    bool operator==(const DefinitionColumn&) const = default;
};

struct ReportDefinition {
    QString title;
    int titleHeight = 0;  // twips of the column-title row; 0 leaves the default
    QString tableKey;
    QString reportSettings;  // key=value lines (FORMAT-CURRENCY)
    QString printSettings;   // the print settings text of the report
    QVector<DefinitionCondition> basic;
    QVector<DefinitionCondition> general;
    // The output grid's columns in order; a column without title or field is not stored, and the
    // others keep their grid position as their serial number.
    QVector<DefinitionColumn> columns;
    bool operator==(const ReportDefinition&) const = default;
};

// Report id ranges.
inline bool IsNavigationReportId(int id) { return id >= 100 && id < 300; }
inline bool IsReportCentreId(int id) { return id >= 400 && id <= 499; }

// True when the id has a "方案" row (the title), which makes it a report of the lists. Throws DbError.
bool ReportDefinitionExists(Connection& c, int id);

// Reads the definition of an id; an id without rows gives an empty definition. Single-row kinds take
// the first row found; condition and output rows come in the order of their serial numbers.
// Throws DbError.
ReportDefinition ReadReportDefinition(Connection& c, int id);

// The definition of another id for the wizard's import: std::nullopt with the message when the
// answer is no number ("不是一个有效数字！") or the id has no "方案" row ("指定的报表不存在！").
// Throws DbError.
std::optional<ReportDefinition> ImportReportDefinition(Connection& c, const QString& answer, QString& message, int* importedId = nullptr);

// "" when the definition may be stored, else the message: "条件部分描述不完整。" or
// "存在如下错误：" with one line per fault of the output columns.
QString CheckReportDefinition(const ReportDefinition& d);

// A text of a definition that OUTINI cannot store alike on both engines (too long for its column,
// a NUL, a lone surrogate): the message names its place ("［第3列字段］" and why). For a text of an
// output column, `column` is its index and `part` its row in the order of DefinitionColumn's texts
// (0 title, 1 field, 2 aggregate, 3 sort, 4 display, 5 total, 6 group rule); both are -1 otherwise.
struct DefinitionTextRefused {
    QString message;
    int column = -1;
    int part = -1;
    bool tooLong = false;  // refused only for its length
};
// The first text of the definition, as WriteReportDefinition stores it, that cannot be stored, or
// nullopt. Throws DbError.
std::optional<DefinitionTextRefused> RefuseUnstorableDefinitionText(Connection& c, const ReportDefinition& d);

// Replaces every row of the id by the definition, in one transaction of its own (the connection
// must not be inside one). A text that cannot be stored (RefuseUnstorableDefinitionText) is a
// DbError with its message before anything is written. Throws DbError; the rows of the id are then
// as they were.
void WriteReportDefinition(Connection& c, int id, const ReportDefinition& d);

// Deletes every row of the id. Throws DbError.
void DeleteReportDefinition(Connection& c, int id);

} // namespace salon
