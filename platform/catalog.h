#pragma once
// The column dictionary: the field type code of every column, from each engine's catalogue,
// since SQLite reports no types of its own. The codes are those the forms test (ADO's numbering).
#include "db.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace salon {

namespace FieldType {
constexpr int Empty = 0;
constexpr int SmallInt = 2;
constexpr int Integer = 3;
constexpr int Single = 4;
constexpr int Double = 5;
constexpr int Currency = 6;
constexpr int Date = 7;
constexpr int Boolean = 11;
constexpr int TinyInt = 17;
constexpr int BigInt = 20;
constexpr int Numeric = 131;
constexpr int DBDate = 133;
constexpr int DBTime = 134;
constexpr int DBTimeStamp = 135;
constexpr int Char = 129;
constexpr int WChar = 130;
constexpr int VarChar = 200;
constexpr int LongVarChar = 201;
constexpr int VarWChar = 202;
constexpr int LongVarWChar = 203;
constexpr int LongVarBinary = 205;

bool isNumeric(int code);
bool isText(int code);
bool isDate(int code);
} // namespace FieldType

struct ColumnType {
    QString name;  // as the catalogue gives it (PostgreSQL: ASCII folded to lower case)
    int type = FieldType::Empty;
    int size = 0;  // declared length of a text column; 0 when it has none
};

// Field type code of a declared column type ("VARCHAR(20)", "NUMERIC(19,4)", "DATETEXT", "int4" ...).
int fieldTypeFromDeclared(const QString& declared);

// The columns of a table or view in their order, with their field type codes and text sizes.
// A case-blind text key (CITEXT) carries no size in PostgreSQL's catalogue: the object's one
// definition, which both engines are built from, gives it; a view's column that shows a table's
// column straight has that column's size, as SQLite gives it from the view.
QVector<ColumnType> tableColumns(Connection& c, const QString& table);

// "Null read as empty text, 0 or False by field type": a Null becomes the type's empty value;
// for any other type code it stays an empty (invalid) value. Non-null values pass unchanged.
QVariant NullToDefault(const QVariant& value, int fieldType);

} // namespace salon
