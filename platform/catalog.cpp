/*
 * Translates column types between the database catalogues and the numeric codes in FieldType, and
 * supplies the empty value that stands for a Null of each type. tableColumns reads a table or
 * view: on SQLite the declared type text gives both code and size, on PostgreSQL the information
 * schema does. For case-blind text columns PostgreSQL has no length, so the size is parsed from
 * the shipped CREATE text. When that text is a view, viewShownSizes calls tableColumns again for
 * the tables behind it, so the two functions recurse through nested views.
 */
#include "catalog.h"

#include "schemarender.h"

#include <QHash>
#include <QRegularExpression>

namespace salon {

namespace FieldType {
bool isNumeric(int c)
{
    // Boolean is not counted as numeric; NullToDefault tests it separately and so gives false
    // rather than 0.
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
    // The comparisons below are exact, so case, outer blanks and everything from the first bracket
    // on are dropped first: "varchar(20) collate nocase" becomes "VARCHAR" and "NUMERIC(19,4)"
    // becomes "NUMERIC".
    QString t = declared.trimmed().toUpper();
    const int paren = t.indexOf(u'(');
    if (paren >= 0) t = t.left(paren).trimmed();
    // Reached with effect only by a type without a bracket, such as "TEXT COLLATE NOCASE"; the
    // suffix with its leading blank is 15 characters long.
    if (t.endsWith(QStringLiteral(" COLLATE NOCASE"))) t.chop(15);
    // These two are date types although their names end in TEXT. On PostgreSQL they arrive as
    // domain names, which tableColumns prefers to the base type.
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
    // An unknown type is no error: it gets Empty, for which NullToDefault leaves a Null as an
    // invalid value.
    return FieldType::Empty;
}

namespace {

const QRegularExpression& sizedType()
{
    // Only character types match, so the 19 of "NUMERIC(19,4)" is never taken for a text length.
    static const QRegularExpression sized(QStringLiteral("^\\s*(?:N?VARCHAR|N?CHAR|CHARACTER VARYING|CHARACTER)\\s*\\(\\s*(\\d+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return sized;
}

int declaredSize(const QString& declared)
{
    const auto m = sizedType().match(declared);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}


bool isJoinWord(const QString& w)
{
    // In "FROM A LEFT JOIN B" the word after A stands where an alias would. Without this list LEFT
    // would be entered as another name of A.
    static const QStringList words{QStringLiteral("ON"),    QStringLiteral("LEFT"),  QStringLiteral("RIGHT"), QStringLiteral("INNER"),
                                   QStringLiteral("OUTER"), QStringLiteral("FULL"),  QStringLiteral("CROSS"), QStringLiteral("JOIN"),
                                   QStringLiteral("WHERE"), QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("USING")};
    return words.contains(w.toUpper());
}

// The text sizes of a view's columns that show a column of a table (or view) straight: "t.Col",
// "Col", either with "AS Name", and the columns of "*" - as SQLite reports them from the view. A
// value the view works out (COALESCE, a sum, a constant) has none.
QHash<QString, int> viewShownSizes(Connection& c, const QString& definition)
{
    // Works in three passes: cut the select list into items, collect the tables with their
    // aliases, then look up each plain item in the columns of those tables. The keys are upper
    // case, and the caller must look them up that way.
    QHash<QString, int> sizes;
    static const QRegularExpression select(QStringLiteral("\\bSELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    const auto start = select.match(definition);
    if (!start.hasMatch()) return sizes;
    // The select list runs to the FROM outside any bracket or quote.
    QStringList items;
    int depth = 0, from = -1, itemStart = start.capturedEnd();
    bool quoted = false;
    for (int i = itemStart; i < definition.size() && from < 0; ++i) {
        const QChar ch = definition[i];
        // A doubled quote inside a text flips the flag twice, so the scan is still inside the text
        // after it.
        if (ch == u'\'') quoted = !quoted;
        if (quoted) continue;
        // Depth keeps the comma of "COALESCE(a, b)" from splitting the item, and a FROM inside a
        // bracketed subquery from ending the list.
        if (ch == u'(') ++depth;
        else if (ch == u')') --depth;
        else if (depth == 0 && ch == u',') {
            items << definition.mid(itemStart, i - itemStart).trimmed();
            itemStart = i + 1;
        } else if (depth == 0 && definition.mid(i, 4).compare(QStringLiteral("FROM"), Qt::CaseInsensitive) == 0
                   && (i == 0 || !definition[i - 1].isLetterOrNumber()) && (i + 4 >= definition.size() || !definition[i + 4].isLetterOrNumber())) {
            // The last item has no comma after it, so it is added here. The neighbour test above
            // keeps a name such as ValidFrom from ending the list.
            items << definition.mid(itemStart, i - itemStart).trimmed();
            from = i;
        }
    }
    if (from < 0) return sizes;
    // The tables read, in order, by their names and aliases.
    QStringList tables;
    QHash<QString, QString> byAlias;
    static const QRegularExpression source(QStringLiteral("\\b(?:FROM|JOIN)\\s+([^\\s(),;]+)(?:\\s+(?:AS\\s+)?([^\\s(),;]+))?"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The search starts at the outer FROM, so tables read by subqueries within the select list do
    // not become candidates.
    for (auto it = source.globalMatch(definition, from); it.hasNext();) {
        const auto m = it.next();
        tables << m.captured(1);
        // The table's own name is entered beside its alias, so both "Goods.Name" and "g.Name" find
        // Goods.
        byAlias.insert(m.captured(1).toUpper(), m.captured(1));
        if (!m.captured(2).isEmpty() && !isJoinWord(m.captured(2))) byAlias.insert(m.captured(2).toUpper(), m.captured(1));
    }
    QHash<QString, QHash<QString, int>> read;
    // Reads the columns of each table once. The reference points into the hash and may be lost
    // when a later call inserts another table, so use it before calling again.
    const auto columnsOf = [&](const QString& table) -> const QHash<QString, int>& {
        auto it = read.find(table.toUpper());
        if (it == read.end()) {
            QHash<QString, int> cols;
            for (const ColumnType& col : tableColumns(c, table)) cols.insert(col.name.toUpper(), col.size);
            it = read.insert(table.toUpper(), cols);
        }
        return *it;
    };
    // Brackets, quotes and inner blanks do not match, which leaves out worked-out values such as
    // "COALESCE(a, b) AS x" or "a + b". A "*" does match, as the column name.
    static const QRegularExpression straight(QStringLiteral("^(?:([^\\s.(),']+)\\.)?([^\\s.(),']+)(?:\\s+AS\\s+([^\\s(),']+))?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QString& item : items) {
        const auto m = straight.match(item);
        if (!m.hasMatch()) continue;
        const QString qualifier = m.captured(1).toUpper(), column = m.captured(2).toUpper();
        // "g.Name AS GoodsName" is stored under GOODSNAME with the size of NAME.
        const QString shown = m.captured(3).isEmpty() ? column : m.captured(3).toUpper();
        // An unknown qualifier yields an empty table name, which the loop skips. Without a
        // qualifier the tables are tried in the order in which they are read.
        const QStringList candidates = qualifier.isEmpty() ? tables : QStringList{byAlias.value(qualifier)};
        for (const QString& table : candidates) {
            if (table.isEmpty()) continue;
            const QHash<QString, int>& cols = columnsOf(table);
            if (column == u'*') {
                for (auto col = cols.begin(); col != cols.end(); ++col)
                    if (!sizes.contains(col.key())) sizes.insert(col.key(), col.value());
                if (qualifier.isEmpty()) break;
            } else if (cols.contains(column)) {
                // The first item shown under a name keeps its size; a later one of the same name
                // does not replace it.
                if (!sizes.contains(shown)) sizes.insert(shown, cols.value(column));
                break;
            }
        }
    }
    return sizes;
}
} // namespace

QVector<ColumnType> tableColumns(Connection& c, const QString& table)
{
    QVector<ColumnType> out;
    if (c.engine() == Engine::SQLite) {
        // PRAGMA arguments cannot be bound; the table-valued form takes the name as a value.
        const Recordset rs = c.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
        for (int r = 0; r < rs.rowCount(); ++r) {
            // SQLite keeps the type as written in the CREATE statement, so one text serves for
            // both the code and the size.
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
    // Filled at the first citext column and kept for the rest of the call, so the definition is
    // parsed at most once, and not at all for a table without such columns.
    QHash<QString, int> scripted, shown;
    bool scriptRead = false;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString name = variantText(rs.at(r, 0));
        const QString domain = variantText(rs.at(r, 1));
        const QString dataType = variantText(rs.at(r, 2));
        const QString udt = variantText(rs.at(r, 3));
        // For a domain column data_type names only the base type, so the domain name is taken
        // first. USER-DEFINED says nothing about the type, and udt_name then replaces either
        // choice.
        QString declared = !domain.isEmpty() ? domain : dataType;
        if (dataType == u"USER-DEFINED") declared = udt;
        // A column without a length has Null here, which reads as 0.
        int size = int(variantInteger(rs.at(r, 4)));
        if (udt == u"citext") {
            if (!scriptRead) {
                const QString definition = ShippedObjectDefinition(table);
                scripted = DeclaredTextSizes(definition);
                // A view's column takes the size of the table column it shows.
                static const QRegularExpression view(QStringLiteral("^\\s*CREATE\\s+VIEW\\b"), QRegularExpression::CaseInsensitiveOption);
                if (view.match(definition).hasMatch()) shown = viewShownSizes(c, definition);
                scriptRead = true;
            }
            // A size declared in the script wins over one found through a view; with neither the
            // size is 0.
            size = scripted.value(name.toUpper(), shown.value(name.toUpper()));
        }
        out.push_back({name, fieldTypeFromDeclared(declared), size});
    }
    return out;
}

QVariant NullToDefault(const QVariant& value, int fieldType)
{
    // Numeric codes give a whole 0 even for Double or Numeric, and date codes give empty text
    // rather than a date value. Callers must not expect the variant to have the column's own type.
    if (!value.isNull() && value.isValid()) return value;
    if (FieldType::isNumeric(fieldType)) return QVariant(qlonglong(0));
    if (FieldType::isDate(fieldType) || FieldType::isText(fieldType)) return QVariant(QString());
    if (fieldType == FieldType::Boolean) return QVariant(false);
    return QVariant();
}

} // namespace salon
