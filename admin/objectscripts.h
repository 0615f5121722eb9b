#pragma once
// The scripts that define every table and view of an account set: shipped with the programs as
// resources, copied by the installer into MMCreateObject of "POS_CONFIG.QB", and run from there
// when an account set is created or rebuilt.
#include "db.h"

#include <QSet>
#include <QString>
#include <QVector>

namespace salon {

inline const QString kTableKind = QStringLiteral("表");
inline const QString kViewKind = QStringLiteral("视图");

struct ObjectScript {
    QString FObjectName;
    QString FObjectType;  // "表" or "视图"
    int FSN = 0;
    QString FJET;  // the SQLite script
    QString FSQL;  // the PostgreSQL script
    QString FProperty;
    const QString& scriptFor(Engine e) const { return e == Engine::SQLite ? FJET : FSQL; }
};

// The scripts shipped with the programs (schema/), in build order.
QVector<ObjectScript> ShippedObjectScripts();
// The scripts of MMCreateObject on an open "POS_CONFIG.QB" connection, in build order: tables
// before views, each kind in ascending FSN.
QVector<ObjectScript> ReadObjectScripts(Connection& posConfig);
// Sorts scripts into build order.
void SortObjectScripts(QVector<ObjectScript>& scripts);
// The statements that prepare a new PostgreSQL account set (extension and domains).
QString PostgresPrelude();

// Builds the object of one script row on `ais`, dropping a table (or view) of that name first.
// `step` is the current step text that a failure reports. Database errors throw DbError.
void BuildAisObject(Connection& ais, const ObjectScript& row, QString& step);

// Builds every object of `scripts` except the tables in `keepTables` (names compared upper-cased)
// in ONE transaction: on a failure nothing has changed. Returns "" or the step text, CR LF and
// the database's error description.
QString RebuildAisObjects(Connection& ais, const QVector<ObjectScript>& scripts, const QSet<QString>& keepTables = {});

// Writes the identity and version columns of the settings row (one UPDATE without a condition).
// `schemaVersion` comes from the workstation file; `databaseName` is the open account set's name.
void ResetAisSetRow(Connection& ais, const QString& designer, const QString& schemaVersion,
                    const QString& databaseName, QString& step);

} // namespace salon
