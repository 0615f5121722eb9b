#pragma once
// Writing several account-set settings together: one transaction on the shared connection, and the
// settings cache changed only after the commit, so a failure leaves both the row and the cache as
// they were.
#include "catalog.h"
#include "db.h"

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

namespace salon {

struct AisSettingsChange {
    // Columns of MMAisSet and their new values (a Null writes NULL).
    QVector<QPair<QString, QVariant>> columns;
    // Keys of the parameter lines in FPARAS and their new values. They are merged into the text as
    // it is stored at the time of the write, so keys that another workstation changed meanwhile
    // keep its values.
    QVector<QPair<QString, QString>> paramLines;

    bool isEmpty() const { return columns.isEmpty() && paramLines.isEmpty(); }
    void set(const QString& column, const QVariant& value) { columns.append({column, value}); }
    void setParamLine(const QString& key, const QString& value) { paramLines.append({key, value}); }
};

// Writes the change on the shared connection. Returns "" or the failure's description; shows no
// message. A column the settings cache does not hold fails the whole change before anything is
// written; the cache takes the stored values after the commit.
QString WriteAisSettings(const AisSettingsChange& change);

// The write itself, in one transaction on a connection: `columns` are the row's columns with their
// types (as the cache or the column dictionary gives them). Returns the stored values of the
// columns written (names as in `columns`) after the commit; throws DbError, after rolling back.
QVector<QPair<QString, QVariant>> ApplyAisSettingsChange(Connection& c, const AisSettingsChange& change,
                                                        const QVector<ColumnType>& columns);

} // namespace salon
