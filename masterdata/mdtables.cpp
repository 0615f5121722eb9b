/*
 * Turns a kind's field map into its list query and into the INSERT, UPDATE and DELETE of one
 * record. FindMasterKind builds the kind and settles its formats, and MasterListQuery makes the
 * SELECT from it; edited rows come back as cells to the Add, Update and Delete functions. A save
 * checks number ranges, then dates, then text, and opens its transaction only after that, so a
 * refused value costs no write. WrittenColumn and FieldBindValue decide for both kinds of save
 * which column a cell goes to and how it is bound.
 */
#include "mdtables.h"

#include "kindcatalogue.h"

#include "isodate.h"
#include "textchecks.h"

#include <QDate>
#include <algorithm>
#include <QRegularExpression>

namespace salon {

namespace {

const QString kSaveFailedAdd = QStringLiteral("添加%1信息字段失败！");
const QString kSaveFailedEdit = QStringLiteral("更新%1信息字段失败！");

// A failed save: only a real unique violation reads as a duplicate.
SaveResult saveFailure(const MasterKind& k, const DbError& e, const QString& stepText)
{
    if (!e.isUniqueViolation())
        return {SaveOutcome::Failed, stepText + QStringLiteral("\r\n") + e.description()};
    // Which column clashed is not looked up, so for employees the message names both the code and
    // the name.
    const QString duplicate = k.employee ? QStringLiteral("编码或姓名已经存在!") : QStringLiteral("编码已经存在!");
    return {SaveOutcome::Duplicate, duplicate + QStringLiteral("\r\n") + stepText + QStringLiteral("\r\n") + e.description()};
}

// The columns and bound values a record writes, rows `from` to the last; std::nullopt on a bad date.
struct Written {
    QStringList columns;
    QVariantList values;
};
// Columns and values are appended in pairs, so equal indexes belong together and the placeholders
// built from the columns match the bound values. `cells` needs an entry for each date row, since
// dates are written back by index.
std::optional<Written> writtenValues(const MasterKind& k, QStringList& cells, int from)
{
    Written w;
    for (int i = from; i < k.map.size(); ++i) {
        const QString column = WrittenColumn(k.map[i]);
        if (column.isEmpty())
            continue;
        const QString role = k.map[i].role;
        if (role == u"D") {
            const std::optional<QString> date = DateFieldValue(cells.value(i));
            if (!date)
                return std::nullopt;
            // The caller's row gets the stored form: "2024/3/5" becomes "2024-03-05". If a later
            // date is bad, the earlier ones stay rewritten.
            cells[i] = *date;
        }
        std::optional<QVariant> v = FieldBindValue(role, cells.value(i));
        if (!v)
            return std::nullopt;
        w.columns.append(column);
        w.values.append(*v);
    }
    return w;
}

} // namespace

std::optional<SaveResult> UnstorableTextField(Connection& c, const QString& table, const QVector<FieldMapRow>& map,
                                              const QStringList& cells, int from)
{
    QList<TextToStore> texts;
    for (int i = from; i < map.size(); ++i) {
        const QString column = WrittenColumn(map[i]);
        const std::optional<QVariant> v = column.isEmpty() ? std::nullopt : FieldBindValue(map[i].role, cells.value(i));
        // Text is recognised by the type of the bound value, not by the role. That takes in roles
        // naming another column, and dates, which are bound as strings; numbers and yes/no values
        // drop out.
        if (v && v->metaType().id() == QMetaType::QString) texts.append({column, map[i].caption, v->toString()});
    }
    if (const auto refused = RefuseUnstorableText(c, table, texts)) return SaveResult{SaveOutcome::InvalidText, refused->message};
    return std::nullopt;
}

std::optional<SaveResult> OutOfRangeNumberField(const QVector<FieldMapRow>& map, const QStringList& cells, int from)
{
    for (int i = from; i < map.size(); ++i) {
        if (map[i].role != u"N" || WrittenColumn(map[i]).isEmpty()) continue;
        // The conversion runs only for its exception. Saves call this before writtenValues, which
        // converts the same numbers outside their try blocks.
        try {
            NumberFieldValue(cells.value(i));
        } catch (const DecimalRangeError&) {
            return SaveResult{SaveOutcome::InvalidText,
                              QStringLiteral("［") + map[i].caption + QStringLiteral("］") + DecimalRangeError::message()};
        }
    }
    return std::nullopt;
}

namespace {

// A key's WHERE text over the kind's written key columns, and its values from `cells`.
QString keyWhere(const MasterKind& k, const QStringList& cells, QVariantList& binds)
{
    // Appends to `binds` rather than replacing them, so an UPDATE can pass its SET values first
    // and the question marks still match in order. Key cells are bound as raw text. With one key
    // column and a job the conditions are "column = ? AND 工作 = ?", which keeps the statement
    // within that job's rows.
    QStringList parts;
    for (int col : k.keyColumns) {
        parts.append(WrittenColumn(k.map[col]) + QStringLiteral(" = ?"));
        binds.append(cells.value(col));
    }
    if (!k.job.isEmpty()) {
        parts.append(QStringLiteral("工作 = ?"));
        binds.append(k.job);
    }
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

int columnOf(const MasterKind& k, const QString& column)
{
    // Starts past the mark in column 0, so a found index is above 0 and callers can test for that.
    for (int i = 1; i < k.map.size(); ++i)
        if (k.map[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool referenced(Connection& c, const MasterKind& k, const QStringList& cells)
{
    // The stored mark, as a saved bill left it (the grid may show it stale).
    if (!k.table.isEmpty() && !k.keyColumns.isEmpty()) {
        QVariantList binds;
        const QString where = keyWhere(k, cells, binds);
        const QString stored = c.scalar(QStringLiteral("SELECT FFlag FROM ") + k.table + where, binds).toString();
        if (stored == u"Y")
            return true;
    }
    // One hit in any listed table is enough.
    for (const KindReference& r : k.references)
        if (HasReferencingRow(c, r.table, r.column, cells.value(r.keyColumn), r.condition))
            return true;
    return false;
}

} // namespace

// The role words are compared case-sensitively; a role that matches none of them is taken as the
// name of the column to write.
QString WrittenColumn(const FieldMapRow& row)
{
    if (row.role == u"NOUPDATE")
        return {};
    if (row.role.isEmpty() || row.role == u"N" || row.role == u"D" || row.role == u"L")
        return row.column;
    return row.role;
}

QString SelectItem(const FieldMapRow& row) { return row.selectExpr.isEmpty() ? row.column : row.selectExpr; }

QString SelectListOf(const QVector<FieldMapRow>& map)
{
    QStringList items;
    for (const FieldMapRow& r : map)
        items.append(SelectItem(r));
    return items.join(QLatin1Char(','));
}

void ApplyFormat(QVector<FieldMapRow>& map, const QString& format)
{
    const QStringList segments = format.split(QLatin1Char('|'));
    // "a||b" over four rows gives "a", "", "b" and "". Only the last row gets defaultWidth, which
    // tells a missing segment from an empty one that hides its column.
    for (int i = 0; i < map.size(); ++i) {
        map[i].format = segments.value(i);
        map[i].defaultWidth = i >= segments.size();
    }
}

QString JoinedFormat(const QVector<FieldMapRow>& map)
{
    QStringList segments;
    for (const FieldMapRow& r : map)
        segments.append(r.format);
    return segments.join(QLatin1Char('|'));
}

std::optional<MasterKind> FindMasterKind(const QString& wordIn, const KindContext& ctx)
{
    const KindRow* row = FindKindRow(wordIn.toUpper());
    // A catalogue row without a fill function is a kind this list cannot show, and is answered
    // like an unknown word.
    if (!row || !row->master)
        return std::nullopt;
    MasterKind k;
    k.word = row->word;
    row->master(k, ctx);
    // Afterwards the whole string and the row segments agree: an empty string is joined from the
    // rows, while a given one overrides whatever segments the rows had.
    if (k.format.isEmpty())
        k.format = JoinedFormat(k.map);
    else
        ApplyFormat(k.map, k.format);
    // A kind guarded by a right always opens for maintenance; without one, the value set by the
    // fill function stands.
    if (!k.right.isEmpty())
        k.maintained = true;
    return k;
}

QString RecordWordOf(const MasterKind& k) { return k.recordWord.isEmpty() ? k.word : k.recordWord; }

ListQuery MasterListQuery(const MasterKind& k, const KindContext& ctx, Engine engine)
{
    ListQuery q;
    KindContext on = ctx;
    on.engine = engine;
    // The filter adds its values to q.binds while it completes the source text. The source follows
    // the select list with no separator, so it must begin with its own blank.
    const QString source = k.filter ? k.filter(k.source, on, q.binds) : k.source;
    q.sql = QStringLiteral("SELECT ") + SelectListOf(k.map) + source;
    return q;
}

Decimal NumberFieldValue(const QString& text) { return Decimal::leadingNumber(text.trimmed()); }

std::optional<QString> DateFieldValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // Separators may be mixed and leading zeros left out, but the year needs four digits. The
    // shape alone is not enough: "2024.2.30" matches and is then turned down by isValid.
    static const QRegularExpression shape(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    const QRegularExpressionMatch m = shape.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d.toString(Qt::ISODate);
}

bool YesNoFieldValue(const QString& text)
{
    // Not trimmed, so " yes" counts as no, as does any other word, "Y" and "1" included.
    const QString t = text.toUpper();
    return t == u"YES" || t == u"TRUE" || t == u"使用" || t == u"是";
}

std::optional<QVariant> FieldBindValue(const QString& role, const QString& text)
{
    if (role == u"N") {
        const Decimal d = NumberFieldValue(text);
        // A whole number is bound as an integer: 20.00 goes in as 20, while 27.5 stays a Decimal.
        if (d.raw() % Decimal::Scale == 0)
            return QVariant(qlonglong(d.truncated()));
        return QVariant::fromValue(d);
    }
    if (role == u"D") {
        const std::optional<QString> date = DateFieldValue(text);
        if (!date)
            return std::nullopt;
        // An empty date becomes a null of string type, not an empty string.
        return date->isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(*date);
    }
    if (role == u"L")
        return QVariant(YesNoFieldValue(text));
    // Plain text and roles naming another column end here, untrimmed; an empty text stays an empty
    // string.
    return QVariant(text);
}

namespace {
// Splits a code into its prefix and its trailing run of digits.
std::pair<QString, QString> splitCode(const QString& code)
{
    // Only ASCII digits count, because isDigit also accepts those of other scripts. "A009" splits
    // into "A" and "009"; "12B" has no trailing digits and is all prefix.
    qsizetype i = code.size();
    while (i > 0 && code[i - 1].isDigit() && code[i - 1].unicode() < 128)
        --i;
    return {code.left(i), code.mid(i)};
}
} // namespace

QString PreviousCode(const QString& code)
{
    const auto [prefix, digits] = splitCode(code);
    // Zero has no predecessor, and subtracting from it would wrap the unsigned number. Otherwise
    // the width is kept: "A010" gives "A009".
    if (digits.isEmpty() || digits.count(QLatin1Char('0')) == digits.size())
        return code;
    const qulonglong n = digits.toULongLong() - 1;
    return prefix + QString::number(n).rightJustified(digits.size(), QLatin1Char('0'));
}

QString NextCode(const QString& code)
{
    const auto [prefix, digits] = splitCode(code);
    // Eighteen digits plus one still fit in 64 bits; longer runs are returned unchanged. "A099"
    // gives "A100", and "A999" grows to "A1000".
    if (digits.isEmpty() || digits.size() > 18)
        return code;
    const qulonglong n = digits.toULongLong() + 1;
    return prefix + QString::number(n).rightJustified(digits.size(), QLatin1Char('0'));
}

bool HasReferencingRow(Connection& c, const QString& table, const QString& column, const QVariant& value,
                       const QString& extraCondition)
{
    // A table that does not exist holds no references, so its absence does not block a delete.
    if (!c.tableExists(table))
        return false;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column);
    // The condition is joined as it stands, so one containing OR needs its own parentheses: AND
    // binds tighter.
    if (!extraCondition.isEmpty())
        sql += QStringLiteral(" AND ") + extraCondition;
    return c.scalar(sql, {value}).toLongLong() > 0;
}

QString ReferencedText(const MasterKind& k) { return QStringLiteral("选择的") + k.title + QStringLiteral("已经被引用，不能删除！"); }

SaveResult AddMasterRecord(Connection& c, const MasterKind& k, QStringList& cells)
{
    if (k.table.isEmpty() || !k.add)
        return {SaveOutcome::Refused, QString()};
    // A new record starts unreferenced whatever mark the caller passed; `cells` must not be empty.
    cells[0] = QStringLiteral("N");
    if (!k.job.isEmpty()) {
        const int job = columnOf(k, QStringLiteral("工作"));
        if (job > 0)
            cells[job] = k.job;  // a row added on a job's tab gets that job
    }
    if (auto refused = OutOfRangeNumberField(k.map, cells, 0)) return *refused;
    std::optional<Written> w = writtenValues(k, cells, 0);
    if (!w)
        return {SaveOutcome::InvalidDate, QStringLiteral("指定日期无效！")};
    try {
        // This check can itself raise a database error, which is reported like a failed INSERT.
        if (auto refused = UnstorableTextField(c, k.table, k.map, cells, 0)) return *refused;
    } catch (const DbError& e) {
        return saveFailure(k, e, kSaveFailedAdd.arg(k.title));
    }
    QStringList marks;
    for (int i = 0; i < w->columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QString stepText = kSaveFailedAdd.arg(k.title);
    try {
        Transaction t(c);
        c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(k.table, w->columns.join(QLatin1Char(',')),
                                                                   marks.join(QLatin1Char(','))),
               w->values);
        t.commit();
    } catch (const DbError& e) {
        return saveFailure(k, e, stepText);
    }
    return {};
}

SaveResult UpdateMasterRecord(Connection& c, const MasterKind& k, const QStringList& oldCells, QStringList& cells)
{
    if (k.table.isEmpty() || !k.edit || k.viewOnly)
        return {SaveOutcome::Refused, QString()};
    if (!k.job.isEmpty()) {
        const int job = columnOf(k, QStringLiteral("工作"));
        // Unlike an add, an edit fills in the job only when it is empty, so a different job typed
        // by the user is kept.
        if (job > 0 && cells.value(job).isEmpty())
            cells[job] = k.job;
    }
    if (auto refused = OutOfRangeNumberField(k.map, cells, 1)) return *refused;
    // Starts at 1, so an edit does not write the mark in column 0.
    std::optional<Written> w = writtenValues(k, cells, 1);
    if (!w)
        return {SaveOutcome::InvalidDate, QStringLiteral("指定日期无效！")};
    try {
        if (auto refused = UnstorableTextField(c, k.table, k.map, cells, 1)) return *refused;
    } catch (const DbError& e) {
        return saveFailure(k, e, kSaveFailedEdit.arg(k.title));
    }
    QStringList sets;
    for (const QString& column : w->columns)
        sets.append(column + QStringLiteral(" = ?"));
    QVariantList binds = w->values;
    // The old cells find the record even when its key changes: renaming A01 to A02 binds A02 in
    // SET and A01 in WHERE.
    const QString where = keyWhere(k, oldCells, binds);
    const QString stepText = kSaveFailedEdit.arg(k.title);
    try {
        Transaction t(c);
        // Runs while the database still holds the old record. A refusal here or from afterUpdate
        // returns before the commit, so the UPDATE is not kept either.
        if (k.beforeUpdate)
            if (std::optional<SaveResult> refused = k.beforeUpdate(c, k, oldCells, cells)) return *refused;
        c.exec(QStringLiteral("UPDATE %1 SET %2").arg(k.table, sets.join(QLatin1Char(','))) + where, binds);
        if (k.afterUpdate)
            if (std::optional<SaveResult> refused = k.afterUpdate(c, k, oldCells, cells)) return *refused;
        t.commit();
    } catch (const DbError& e) {
        return saveFailure(k, e, stepText);
    }
    return {};
}

SaveResult DeleteMasterRecord(Connection& c, const MasterKind& k, const QStringList& cells)
{
    if (k.table.isEmpty() || !k.del)
        return {SaveOutcome::Refused, QString()};
    try {
        Transaction t(c);
        // Checked in the same transaction as the DELETE, and before it. Kinds that clear the flag
        // skip the check.
        if (k.deleteChecksReferences && referenced(c, k, cells))
            return {SaveOutcome::Refused, ReferencedText(k)};
        QVariantList binds;
        const QString where = keyWhere(k, cells, binds);
        c.exec(QStringLiteral("DELETE FROM ") + k.table + where, binds);
        // This step returns nothing, so only an exception can keep the delete from being
        // committed.
        if (k.afterDelete)
            k.afterDelete(c, cells);
        t.commit();
    } catch (const DbError& e) {
        return {SaveOutcome::Failed, QStringLiteral("删除记录失败！\r\n") + e.description()};
    }
    return {};
}

} // namespace salon
