#pragma once
// Writing several account-set settings together: one transaction on the shared connection, and the
// settings cache changed only after the commit, so a failure leaves both the row and the cache as
// they were.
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

// Writes the change. Returns "" or the failure's description; shows no message. A column the
// settings cache does not hold fails the whole change before anything is written.
QString WriteAisSettings(const AisSettingsChange& change);

} // namespace salon
