/*
 * Stores changed account-set settings in the MMAisSet row and then brings the in-memory cache into
 * line. WriteAisSettings takes the column types from the cache, holds a use of the shared
 * connection and passes both to ApplyAisSettingsChange, which checks names, updates and reads back
 * in one transaction. The values read back, not the caller's, go into the cache, so a DbError
 * before the commit leaves it untouched.
 */
#include "aissettingswrite.h"

#include "aisconnection.h"
#include "catalog.h"
#include "globals.h"
#include "params.h"
#include "settings.h"

namespace salon {
namespace {

const QString kParas = QStringLiteral("FPARAS");

bool integral(int type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::TinyInt
        || type == FieldType::BigInt;
}

// The bound form of a value for a column of the type.
QVariant bound(const QVariant& v, int type)
{
    if (v.isNull() || !v.isValid()) return QVariant();
    if (FieldType::isNumeric(type)) {
        if (integral(type)) return qlonglong(variantInteger(v));
        if (v.metaType() == QMetaType::fromType<Decimal>()) return v;
        return QVariant::fromValue(Decimal::fromVariant(v));
    }
    if (type == FieldType::Boolean) return variantBoolean(v);
    return variantText(v);
}

// A value read back as the cache keeps it (see LoadAisSettings).
QVariant cached(const QVariant& v, int type)
{
    // The row may hold NULL, but the cache holds the type's default instead.
    if (v.isNull() || !v.isValid()) return NullToDefault(QVariant(), type);
    if (type == FieldType::Boolean) return variantBoolean(v);
    return v;
}

} // namespace

QVector<QPair<QString, QVariant>> ApplyAisSettingsChange(Connection& c, const AisSettingsChange& change,
                                                        const QVector<ColumnType>& columns)
{
    auto columnOf = [&](const QString& name) -> const ColumnType* {
        for (const ColumnType& t : columns)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
        return nullptr;
    };
    // Every name must be a column of the row; the names written into SQL are the table's own.
    QVector<const ColumnType*> targets;
    // All names are resolved before the transaction starts, so one unknown name stops the change
    // with no UPDATE run.
    for (const auto& [column, value] : change.columns) {
        const ColumnType* t = columnOf(column);
        if (!t) throw DbError(QStringLiteral("帐套信息字段'") + column + QStringLiteral("'不存在！"));
        targets.append(t);
    }
    const ColumnType* paras = change.paramLines.isEmpty() ? nullptr : columnOf(kParas);
    if (!change.paramLines.isEmpty() && !paras) throw DbError(QStringLiteral("帐套信息字段'FPARAS'不存在！"));

    QVector<QPair<QString, QVariant>> stored;
    Transaction t(c);
    for (int i = 0; i < targets.size(); ++i)
        c.exec(QStringLiteral("UPDATE MMAisSet SET ") + targets[i]->name + QStringLiteral(" = ?"),
               {bound(change.columns[i].second, targets[i]->type)});
    // Runs after the column updates: if FPARAS is also among the columns, the lines are merged
    // into its new text.
    if (paras) {
        // Claimed before it is read: the lines of another workstation's write meanwhile stay.
        const QString lock = c.engine() == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
        QString text = variantText(c.scalar(QStringLiteral("SELECT ") + paras->name + QStringLiteral(" FROM MMAisSet") + lock));
        for (const auto& [key, value] : change.paramLines) text = SetParamLine(text, key, value);
        c.exec(QStringLiteral("UPDATE MMAisSet SET ") + paras->name + QStringLiteral(" = ?"), {text});
    }
    QStringList names;
    for (const ColumnType* target : targets) names << target->name;
    if (paras) names << paras->name;
    const Recordset rs = c.query(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM MMAisSet"));
    // An UPDATE on an empty table succeeds without changing a row, so a missing settings row is
    // caught here, before the commit.
    if (rs.isEmpty()) throw DbError(QStringLiteral("访问帐套信息设置表记录失败！"));
    for (int i = 0; i < names.size(); ++i) stored.append({names[i], rs.at(0, i)});
    t.commit();
    return stored;
}

QString WriteAisSettings(const AisSettingsChange& change)
{
    // The read-back needs at least one column name in its SELECT, so an empty change must not get
    // that far.
    if (change.isEmpty()) return {};
    QVector<ColumnType> columns;
    for (const AisSettingEntry& e : AisSettingsCache()) columns.append({e.name, e.type, 0});
    AisUse use(false);
    if (!use.ok()) return use.error();
    QVector<QPair<QString, QVariant>> stored;
    try {
        stored = ApplyAisSettingsChange(use.connection(), change, columns);
    } catch (const DbError& e) {
        return e.description();
    }
    bool parasWritten = false;
    // Stored names are in the cache's own spelling, passed through columns, so the exact
    // comparison finds them.
    for (const auto& [name, value] : stored)
        for (AisSettingEntry& e : AisSettingsCache())
            if (e.name == name) {
                e.value = cached(value, e.type);
                parasWritten = parasWritten || e.name.compare(kParas, Qt::CaseInsensitive) == 0;
            }
    // KeepReturnedLines is derived from the FPARAS text, so it is worked out again whether a
    // parameter line or the whole column was written.
    if (parasWritten)
        G().KeepReturnedLines = GetParamLine(variantText(GetAisSetting(kParas)), QStringLiteral("保留退单记录"), QStringLiteral("F")) == u"T";
    return {};
}

} // namespace salon
