/*
 * Reads and changes the single row of MMAisSet and keeps its columns in a cache shared by the
 * program. LoadAisSettings must run first: it fills the cache with each column's name, type and
 * value, and both the ordinary reads and SetAisSetting find their column there. SetAisSetting
 * writes the table first and then the cache. ApplyToAisSetting touches only the table, and
 * KeepAisSetting only the cache, so a caller that uses the first directly needs the second to
 * bring the cached value up to date.
 */
#include "settings.h"

#include "aisconnection.h"
#include "catalog.h"
#include "globals.h"
#include "params.h"
#include "boxes.h"

#include <QRegularExpression>
#include <optional>

namespace salon {
namespace {

const QString kSettingsTable = QStringLiteral("MMAisSet");

void showCritical(const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, G().ProductName); }

// Ignores case because callers and database may spell a column differently. Gives -1 for an
// unknown column, and for every column while the cache is empty.
int findEntry(const QString& column)
{
    const QVector<AisSettingEntry>& cache = AisSettingsCache();
    for (int i = 0; i < cache.size(); ++i)
        if (cache[i].name.compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int typeOf(const QVector<ColumnType>& columns, const QString& name)
{
    for (const ColumnType& c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.type;
    return FieldType::Empty;
}

// A value as its column type holds it: flags as bool whatever the engine gave.
QVariant typed(const QVariant& v, int type)
{
    // Any kind of null becomes the plain invalid QVariant, so later tests meet one form.
    if (v.isNull() || !v.isValid()) return QVariant();
    if (type == FieldType::Boolean) return variantBoolean(v);
    return v;
}

bool isIntegral(int type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::TinyInt
        || type == FieldType::BigInt;
}

// The bound form of a value for a column of the type.
QVariant bindFor(const QVariant& v, int type)
{
    // Whole-number columns are bound as 64-bit integers and other numeric ones as Decimal, which
    // fits the two casts in ApplyToAisSetting. Dates are bound as text.
    if (FieldType::isNumeric(type)) {
        if (isIntegral(type)) return qlonglong(variantInteger(v));
        if (v.metaType() == QMetaType::fromType<Decimal>()) return v;
        return QVariant::fromValue(Decimal::fromVariant(v));
    }
    if (type == FieldType::Boolean) return variantBoolean(v);
    if (FieldType::isText(type) || FieldType::isDate(type)) return variantText(v);
    return v;
}

enum class FailureText { Bare, WithDescription };

// Reads the settings row with the field type of each column. Shows the message of a failure (the
// table unreadable, or without a row) and returns false then; a refreshed read adds a line break and
// the database's description (none when the table has no row), the loading of the cache says the
// message alone.
bool readSettingsRow(Connection& c, QVector<ColumnType>& columns, Recordset& rs, FailureText said)
{
    // Always returns false, so a failure can be shown and returned in one statement.
    const auto fail = [said](const QString& message, const QString& description) {
        showCritical(said == FailureText::Bare ? message : message + QStringLiteral("\r\n") + description);
        return false;
    };
    try {
        columns = tableColumns(c, kSettingsTable);
        rs = c.query(QStringLiteral("SELECT * FROM MMAisSet"));
    } catch (const DbError& e) {
        return fail(QStringLiteral("打开帐套信息设置表失败！"), e.description());
    }
    if (rs.isEmpty()) return fail(QStringLiteral("访问帐套信息设置表记录失败！"), {});
    return true;
}

} // namespace

QVariant ApplyToAisSetting(Connection& c, const QString& column, int type, const QString& op, const QVariant& value)
{
    // A column name cannot be bound as a parameter and is pasted into the statement, so it must be
    // a single word. The Unicode option lets Chinese column names pass.
    static const QRegularExpression name(QStringLiteral("^\\w+$"), QRegularExpression::UseUnicodePropertiesOption);
    if (!name.match(column).hasMatch()) throw DbError(QStringLiteral("帐套信息字段'") + column + QStringLiteral("'不存在！"));
    // The operator is pasted in as well, hence the closed list of four.
    if (op != u"+" && op != u"-" && op != u"*" && op != u"/")
        throw DbError(QStringLiteral("不支持的运算符：") + op);
    const QString cast = isIntegral(type) ? QStringLiteral("CAST(? AS BIGINT)") : QStringLiteral("CAST(? AS NUMERIC(19,4))");
    // One statement raises and returns the value, so that two workstations raising a counter at
    // once (the guest numbers) each get their own. A result that cannot be read back (beyond the
    // range of amounts) is not kept.
    std::optional<Transaction> own;
    // Exactly one of the two is engaged. Inside a caller's transaction a savepoint limits the undo
    // to this statement and leaves the final commit to the caller.
    std::optional<Savepoint> inCallers;
    if (c.inTransaction()) inCallers.emplace(c);
    else own.emplace(c);
    // With 41 stored, operator "+" and value 1, the statement stores 42 and returns it. Reading
    // the result is part of the step: if it throws, neither commit nor release is reached.
    const QVariant raised = typed(c.scalar(QStringLiteral("UPDATE MMAisSet SET ") + column + QStringLiteral(" = ") + column
                                               + u' ' + op + u' ' + cast + QStringLiteral(" RETURNING ") + column,
                                           {bindFor(value, type)}),
                                  type);
    if (own) own->commit();
    else inCallers->release();
    return raised;
}

// Returned by reference and changed in place. LoadAisSettings replaces the contents, so do not
// hold a reference to an entry across a reload.
QVector<AisSettingEntry>& AisSettingsCache()
{
    static QVector<AisSettingEntry> cache;
    return cache;
}

Decimal GetAisSettingDecimal(const QString& column)
{
    const QVariant v = GetAisSetting(column);
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    // Values that are not Decimal, a missing setting included, go through their text.
    return Decimal::leadingNumber(v.toString());
}

QVariant GetAisSetting(const QString& column, const QString& options)
{
    const QString comma = QStringLiteral(",");
    const bool refresh = GetParamDefaultSep(options, QStringLiteral("刷新"), QStringLiteral("F"), comma) == u"T";
    const bool convertNull = GetParamDefaultSep(options, QStringLiteral("处理NULL"), QStringLiteral("F"), comma) == u"T";

    if (!refresh) {
        const int i = findEntry(column);
        // An unknown column gives an invalid value even with "处理NULL", since no type is known to
        // choose a default from.
        if (i < 0) return QVariant();
        const AisSettingEntry& e = AisSettingsCache()[i];
        // Loading stores defaults in place of nulls, but SetAisSetting can put a null into the
        // cache later.
        if (convertNull && (e.value.isNull() || !e.value.isValid())) return NullToDefault(QVariant(), e.type);
        return e.value;
    }

    AisUse use(true);
    if (!use.ok()) return QVariant();
    QVector<ColumnType> columns;
    Recordset rs;
    if (!readSettingsRow(use.connection(), columns, rs, FailureText::WithDescription)) return QVariant();
    const int c = rs.columnIndex(column);
    if (c < 0) return QVariant();
    const int type = typeOf(columns, rs.columnName(c));
    const QVariant v = typed(rs.at(0, c), type);
    // A refreshed value goes to the caller only; the cache keeps its old one.
    return convertNull ? NullToDefault(v, type) : v;
}

bool SetAisSetting(const QString& column, QVariant& value, const QString& op)
{
    AisUse use(true);
    if (!use.ok()) return false;
    const int i = findEntry(column);
    if (i < 0) {
        showCritical(QStringLiteral("帐套信息字段'") + column + QStringLiteral("'不存在！\r\n"));
        return false;
    }
    AisSettingEntry& entry = AisSettingsCache()[i];
    // The column name comes from the table itself, never from the caller's text.
    const QString name = entry.name;
    const QString set = QStringLiteral("UPDATE MMAisSet SET ") + name + QStringLiteral(" = ");
    const bool isNull = value.isNull() || !value.isValid();
    const QString oper = op.trimmed();
    // The operator counts only for a numeric column and a value that is not null. Otherwise the
    // value is simply assigned, or the column set to NULL.
    const bool arithmetic = !isNull && !oper.isEmpty() && FieldType::isNumeric(entry.type);
    try {
        Connection& c = use.connection();
        if (isNull) {
            // No WHERE is needed, as the table is used as one row.
            c.exec(set + QStringLiteral("NULL"));
        } else if (arithmetic) {
            const QVariant raised = ApplyToAisSetting(c, name, entry.type, oper, value);
            // No settings row, or a Null the operator cannot work on: nothing was computed.
            if (raised.isNull() || !raised.isValid()) {
                showCritical(QStringLiteral("更新帐套设置表失败！\r\n"));
                return false;
            }
            // The caller gets the result in place of the operand: with 100 stored, "+" and 5 turn
            // value into 105, and the cache below receives the same.
            value = raised;
        } else {
            c.exec(set + u'?', {bindFor(value, entry.type)});
        }
    } catch (const DbError& e) {
        showCritical(QStringLiteral("更新帐套设置表失败！\r\n") + e.description());
        return false;
    } catch (const DecimalRangeError& e) {
        showCritical(QStringLiteral("更新帐套设置表失败！\r\n") + DecimalRangeError::message());
        return false;
    }
    // Each failure above has returned already, so the cache changes only after the statement has
    // succeeded.
    entry.value = value;
    return true;
}

void KeepAisSetting(const QString& column, const QVariant& value)
{
    const int i = findEntry(column);
    // An unknown column is passed over without a message.
    if (i < 0) return;
    AisSettingEntry& entry = AisSettingsCache()[i];
    entry.value = NullToDefault(typed(value, entry.type), entry.type);
}

bool SetAisSetting(const QString& column, const QVariant& value)
{
    // The copy must not be const: that selects the overload taking a reference, where a const one
    // would call this function again. What is written back to it is dropped.
    QVariant v = value;
    return SetAisSetting(column, v);
}

bool LoadAisSettings()
{
    AisUse use(true);
    if (!use.ok()) return false;
    QVector<ColumnType> columns;
    Recordset rs;
    if (!readSettingsRow(use.connection(), columns, rs, FailureText::Bare)) return false;
    // Built apart and put in place only when complete, so a failed load leaves the former cache
    // usable.
    QVector<AisSettingEntry> cache;
    cache.reserve(rs.columnCount());
    for (int c = 0; c < rs.columnCount(); ++c) {
        AisSettingEntry e;
        e.name = rs.columnName(c);
        e.type = typeOf(columns, e.name);
        // The default depends on the type, so the type is looked up first.
        e.value = NullToDefault(typed(rs.at(0, c), e.type), e.type);
        cache.push_back(e);
    }
    AisSettingsCache() = cache;
    // Reads from the cache and therefore has to follow the assignment above. If the line "保留退单记录"
    // is absent from FPARAS, the flag is off.
    const QString paras = variantText(GetAisSetting(QStringLiteral("FPARAS")));
    G().KeepReturnedLines = GetParamLine(paras, QStringLiteral("保留退单记录"), QStringLiteral("F")) == u"T";
    return true;
}

} // namespace salon
