#include "catalog.h"

#include "schemarender.h"

#include <QHash>
#include <QRegularExpression>

namespace salon {

namespace FieldType {
bool isNumeric(int c)
{
    return c == SmallInt || c == Integer || c == Single || c == Double || c == Currency || c == TinyInt
        || c == BigInt || c == Numeric;
}
bool isText(int c)
{
    return c == Char || c == WChar || c == VarChar || c == LongVarChar || c == VarWChar || c == LongVarWChar;
}
bool isDate(int c) { return c == Date || c == DBDate || c == DBTime || c == DBTimeStamp; }
} // namespace FieldType

int fieldTypeFromDeclared(const QString& declared)
{
    QString t = declared.trimmed().toUpper();
    const int paren = t.indexOf(u'(');
    if (paren >= 0) t = t.left(paren).trimmed();
    if (t.endsWith(QStringLiteral(" COLLATE NOCASE"))) t.chop(15);
    if (t == u"DATETEXT") return FieldType::Date;
    if (t == u"TIMESTAMPTEXT") return FieldType::DBTimeStamp;
    if (t == u"BOOLEAN" || t == u"BOOL") return FieldType::Boolean;
    if (t == u"SMALLINT" || t == u"INT2") return FieldType::SmallInt;
    if (t == u"INTEGER" || t == u"INT" || t == u"INT4") return FieldType::Integer;
    if (t == u"BIGINT" || t == u"INT8") return FieldType::BigInt;
    if (t == u"NUMERIC" || t == u"DECIMAL") return FieldType::Numeric;
    if (t == u"REAL" || t == u"FLOAT4") return FieldType::Single;
    if (t == u"DOUBLE" || t == u"DOUBLE PRECISION" || t == u"FLOAT8" || t == u"FLOAT") return FieldType::Double;
    if (t == u"VARCHAR" || t == u"CHARACTER VARYING" || t == u"CITEXT" || t == u"NVARCHAR") return FieldType::VarWChar;
    if (t == u"CHAR" || t == u"CHARACTER" || t == u"BPCHAR" || t == u"NCHAR") return FieldType::WChar;
    if (t == u"TEXT") return FieldType::LongVarWChar;
    if (t == u"BLOB" || t == u"BYTEA") return FieldType::LongVarBinary;
    if (t == u"DATE") return FieldType::Date;
    if (t == u"TIMESTAMP" || t == u"DATETIME") return FieldType::DBTimeStamp;
    return FieldType::Empty;
}

namespace {

const QRegularExpression& sizedType()
{
    static const QRegularExpression sized(QStringLiteral("^\\s*(?:N?VARCHAR|N?CHAR|CHARACTER VARYING|CHARACTER)\\s*\\(\\s*(\\d+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return sized;
}

int declaredSize(const QString& declared)
{
    const auto m = sizedType().match(declared);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

QVector<ColumnType> tableColumns(Connection& c, const QString& table)
{
    QVector<ColumnType> out;
    if (c.engine() == Engine::SQLite) {
        // PRAGMA arguments cannot be bound; the table-valued form takes the name as a value.
        const Recordset rs = c.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
        for (int r = 0; r < rs.rowCount(); ++r) {
            const QString declared = variantText(rs.at(r, 1));
            out.push_back({variantText(rs.at(r, 0)), fieldTypeFromDeclared(declared), declaredSize(declared)});
        }
        return out;
    }
    const Recordset rs = c.query(
        QStringLiteral("SELECT column_name, COALESCE(domain_name, ''), data_type, udt_name, character_maximum_length "
                       "FROM information_schema.columns WHERE table_schema = current_schema() AND table_name = ? "
                       "ORDER BY ordinal_position"),
        {FoldIdentifier(table)});
    QHash<QString, int> scripted;
    bool scriptRead = false;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString name = variantText(rs.at(r, 0));
        const QString domain = variantText(rs.at(r, 1));
        const QString dataType = variantText(rs.at(r, 2));
        const QString udt = variantText(rs.at(r, 3));
        QString declared = !domain.isEmpty() ? domain : dataType;
        if (dataType == u"USER-DEFINED") declared = udt;
        int size = int(variantInteger(rs.at(r, 4)));
        if (udt == u"citext") {
            if (!scriptRead) {
                scripted = DeclaredTextSizes(ShippedObjectDefinition(table));
                scriptRead = true;
            }
            size = scripted.value(name.toUpper());
        }
        out.push_back({name, fieldTypeFromDeclared(declared), size});
    }
    return out;
}

QVariant NullToDefault(const QVariant& value, int fieldType)
{
    if (!value.isNull() && value.isValid()) return value;
    if (FieldType::isNumeric(fieldType)) return QVariant(qlonglong(0));
    if (FieldType::isDate(fieldType) || FieldType::isText(fieldType)) return QVariant(QString());
    if (fieldType == FieldType::Boolean) return QVariant(false);
    return QVariant();
}

} // namespace salon
