#include "aissettingswrite.h"

#include "aisconnection.h"
#include "catalog.h"
#include "globals.h"
#include "params.h"
#include "settings.h"

namespace salon {
namespace {

const QString kParas = QStringLiteral("FPARAS");

const AisSettingEntry* entryOf(const QString& column)
{
    for (const AisSettingEntry& e : AisSettingsCache())
        if (e.name.compare(column, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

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
    if (v.isNull() || !v.isValid()) return NullToDefault(QVariant(), type);
    if (type == FieldType::Boolean) return variantBoolean(v);
    return v;
}

} // namespace

QString WriteAisSettings(const AisSettingsChange& change)
{
    if (change.isEmpty()) return {};
    // Every name must be a column of the row; the names written into SQL are the table's own.
    QVector<const AisSettingEntry*> entries;
    for (const auto& [column, value] : change.columns) {
        const AisSettingEntry* e = entryOf(column);
        if (!e) return QStringLiteral("帐套信息字段'") + column + QStringLiteral("'不存在！");
        entries.append(e);
    }
    const AisSettingEntry* paras = change.paramLines.isEmpty() ? nullptr : entryOf(kParas);
    if (!change.paramLines.isEmpty() && !paras) return QStringLiteral("帐套信息字段'FPARAS'不存在！");

    AisUse use(false);
    if (!use.ok()) return use.error();
    Connection& c = use.connection();
    QVector<QPair<QString, QVariant>> stored;
    try {
        Transaction t(c);
        for (int i = 0; i < entries.size(); ++i) {
            const AisSettingEntry& e = *entries[i];
            c.exec(QStringLiteral("UPDATE MMAisSet SET ") + e.name + QStringLiteral(" = ?"),
                   {bound(change.columns[i].second, e.type)});
        }
        if (paras) {
            // Claimed before it is read: a write of another workstation waits or has landed.
            const QString lock = c.engine() == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
            QString text = variantText(c.scalar(QStringLiteral("SELECT ") + paras->name + QStringLiteral(" FROM MMAisSet") + lock));
            for (const auto& [key, value] : change.paramLines) text = SetParamLine(text, key, value);
            c.exec(QStringLiteral("UPDATE MMAisSet SET ") + paras->name + QStringLiteral(" = ?"), {text});
        }
        // What the row now holds, as the cache keeps it.
        QStringList names;
        for (const AisSettingEntry* e : entries) names << e->name;
        if (paras) names << paras->name;
        const Recordset rs = c.query(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM MMAisSet"));
        if (rs.isEmpty()) throw DbError(QStringLiteral("访问帐套信息设置表记录失败！"));
        for (int i = 0; i < names.size(); ++i) stored.append({names[i], rs.at(0, i)});
        t.commit();
    } catch (const DbError& e) {
        return e.description();
    }
    for (const auto& [name, value] : stored)
        for (AisSettingEntry& e : AisSettingsCache())
            if (e.name == name) e.value = cached(value, e.type);
    if (paras)
        G().KeepReturnedLines = GetParamLine(variantText(paras->value), QStringLiteral("保留退单记录"), QStringLiteral("F")) == u"T";
    return {};
}

} // namespace salon
