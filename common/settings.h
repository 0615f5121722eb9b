#pragma once
// The account-set settings cache: the one row of MMAisSet, read whole at loading and then read by
// column name from memory; single columns are written back to the table and the cache together.
#include "db.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace salon {

struct AisSettingEntry {
    QString name;   // the column name, as the database reports it
    QVariant value; // loaded with a Null already replaced by the type's empty value
    int type = 0;   // field type code (catalog.h)
};

// The cache, in the column order of the row; empty until loaded.
QVector<AisSettingEntry>& AisSettingsCache();

// Reads a setting by column name (any letter case). Options is a "," parameter string: "刷新=T"
// reads the table instead of the cache, "处理NULL=T" replaces a Null by its type's empty value.
// Every failure gives Null; only a refreshed read shows a message.
QVariant GetAisSetting(const QString& column, const QString& options = {});
// A number setting (a rate, a level) as a Decimal, whether the cache holds it as a number or as text;
// 0 for Null or a text without a leading number.
Decimal GetAisSettingDecimal(const QString& column);

// Writes one column and its cache cell. With an operator ("+", "-", "*", "/") and a numeric column
// the value is applied to the stored value and the new stored value comes back in `value`.
// Returns false after showing its message.
bool SetAisSetting(const QString& column, QVariant& value, const QString& op = {});
bool SetAisSetting(const QString& column, const QVariant& value);

// Sets the cache cell of a column to a value just read from the table, writing nothing; a column
// the cache does not hold is left alone.
void KeepAisSetting(const QString& column, const QVariant& value);

// The operator form of SetAisSetting on a connection, without the cache: applies op ("+", "-",
// "*", "/") and value to the stored value of a numeric column (type: its field type code) in one
// statement, inside the caller's transaction or one of its own, and returns the new stored value.
// Two workstations raising a counter at once each get their own value. Throws DbError, or
// DecimalRangeError for an operand or a result beyond the range of amounts.
QVariant ApplyToAisSetting(Connection& c, const QString& column, int type, const QString& op, const QVariant& value);

// Fills the cache from the settings row and sets KeepReturnedLines. Returns false after showing
// its message; the cache is then unchanged. Releases its use of the shared connection always.
bool LoadAisSettings();

} // namespace salon
