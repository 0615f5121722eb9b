#pragma once
// The account set's tables and views are written once (schema/objects/NAME.sql) in the SQL both
// engines share, with a few type words of our own where the engines differ:
//
//   KEYTEXT(n)  a text key people type (codes, desk and card numbers), compared without regard to
//               case, at most n characters: on SQLite VARCHAR(n) COLLATE NOCASE, on PostgreSQL
//               CITEXT; as a column's type both engines also refuse a longer value.
//   AUTOID      an automatic whole-number primary key.
//   BYTES       a picture or other bytes.
//
// RenderObjectScript turns such a definition into the DDL of one engine.
#include "db.h"

#include <QHash>
#include <QString>

namespace salon {

QString RenderObjectScript(const QString& definition, Engine engine);

// The declared text sizes of a definition's columns (VARCHAR(n), CHAR(n), KEYTEXT(n)), keyed by
// the column name in upper case.
QHash<QString, int> DeclaredTextSizes(const QString& definition);

// The shipped definition of a table or view (empty when none is shipped under that name).
QString ShippedObjectDefinition(const QString& object);

} // namespace salon
