#include "reportquery.h"

#include "catalog.h"
#include "exprtranslator.h"
#include "globals.h"
#include "params.h"
#include "reportdefinition.h"
#include "reportsource.h"
#include "reporttables.h"
#include "settings.h"

#include <QHash>
#include <algorithm>

namespace salon::reports {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// Placeholders of a condition text, those inside quoted literals not counted.
int placeholders(const QString& text)
{
    int n = 0;
    bool quoted = false;
    for (const QChar ch : text) {
        if (ch == u'\'') quoted = !quoted;
        else if (ch == u'?' && !quoted) ++n;
    }
    return n;
}

// Twips of a column of n characters in the grid's font (12 points: half-width characters of 6
// points, 20 twips a point), one character more than the length; a length below 0 counts as 0.
int twipsOfChars(int chars) { return (std::max(chars, 0) + 1) * 120; }

// A number with a fixed count of decimals: an amount keeps four, the places past them are zeros.
QString withPlaces(const Decimal& value, int places)
{
    QString text = value.toString(std::min(places, 4));
    if (places > 4) text += QString(places - 4, u'0');
    return text;
}

// A piece of SQL with its bound values in order.
struct Sql {
    QString text;
    QVariantList binds;
    void add(const QString& t, const QVariantList& b = {})
    {
        text += t;
        binds += b;
    }
    void add(const Sql& s) { add(s.text, s.binds); }
    bool isEmpty() const { return text.trimmed().isEmpty(); }
};

enum class TypeClass { Flag, Number, Text, Date, Time, DateTime, None };

TypeClass classOf(int type)
{
    switch (type) {
    case FieldType::Boolean: return TypeClass::Flag;
    case -3: case 2: case 3: case 4: case 5: case 6: case 17: case 20: case 131: return TypeClass::Number;
    case 129: case 130: case 200: case 201: case 202: case 203: return TypeClass::Text;
    case FieldType::Date: case FieldType::DBDate: return TypeClass::Date;
    case FieldType::DBTime: return TypeClass::Time;
    case 141: case FieldType::DBTimeStamp: return TypeClass::DateTime;
    default: return TypeClass::None;
    }
}

// A value read as a date or as a date and time: the first instant it stands for and the first
// after it, as the ISO texts the account set stores, compared as a half-open range so that either
// form of a stored time ("hh:mm" or "hh:mm:ss") compares alike. A day stands for all of it; a date
// and time of a date-and-time field stands for its one instant ("09:30" is 09:30:00, and a range
// up to 23:59 ends there). A date field holds days only: a time typed with its date is dropped.
struct Span {
    QString from, until;
};
Span daySpan(const QDate& d) { return Span{d.toString(S("yyyy-MM-dd")), d.addDays(1).toString(S("yyyy-MM-dd"))}; }
std::optional<Span> spanOf(const QString& value, bool instants)
{
    const QString v = value.trimmed();
    for (const char* f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-M-d h:mm", "yyyy/M/d h:mm"}) {
        const QDateTime t = QDateTime::fromString(v, S(f));
        if (!t.isValid()) continue;
        if (!instants) return daySpan(t.date());
        const QString seconds = S("yyyy-MM-dd hh:mm:ss");
        return Span{t.toString(t.time().second() == 0 ? S("yyyy-MM-dd hh:mm") : seconds), t.addSecs(1).toString(seconds)};
    }
    for (const char* f : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(v, S(f));
        if (d.isValid()) return daySpan(d);
    }
    return std::nullopt;
}

// A time "hh:mm" read from a value; the value itself when it reads as none.
QString timeOf(const QString& value)
{
    for (const char* f : {"hh:mm", "h:mm", "hh:mm:ss"}) {
        const QTime t = QTime::fromString(value.trimmed(), S(f));
        if (t.isValid()) return t.toString(S("hh:mm"));
    }
    return value;
}

// A LIKE pattern from the user's: "*" any run, "?" and "#" one character; the engine's own
// wildcards typed in the value stay wildcards. The value is still bound, never part of the SQL.
QString likePattern(QString value)
{
    value.replace(u'*', u'%');
    value.replace(u'?', u'_');
    value.replace(u'#', u'_');
    return value;
}

QString likeSql(Engine e, const QString& operand, bool negated)
{
    // The two engines agree on letter case: SQLite's LIKE ignores it for ASCII, PostgreSQL's
    // ILIKE for every letter. Neither knows an escape character: a backslash is a backslash.
    const QString like = e == Engine::PostgreSQL ? S("CAST(%1 AS TEXT) ILIKE ? ESCAPE ''").arg(operand) : S("%1 LIKE ?").arg(operand);
    return negated ? S("NOT (") + like + u')' : like;
}

const QStringList kComparisons{S("="), S(">"), S(">="), S("<"), S("<="), S("<>")};

// The condition of one row over its operand, or std::nullopt when the row asks for nothing.
std::optional<Sql> conditionOf(Engine engine, const ReportContext& k, const QString& operand, int type, const QString& symbolIn,
                               QString v, QString& error)
{
    const QString symbol = symbolIn.trimmed().toUpper();
    const QString upper = v.toUpper();
    if (upper == u"NULL" || v == u"<空值>") return Sql{operand + S(" IS NULL"), {}};
    if (upper == u"当前期间") v = QString::number(k.currentPeriod);
    else if (upper == u"当前年度") v = QString::number(k.currentYear);
    else if (upper == u"当前操作员") v = k.operatorName;

    const bool like = symbol.contains(S("LIKE"));
    const bool range = symbol == u"范围";
    if (!like && !range && !kComparisons.contains(symbol)) {
        error = S("条件的比较关系“") + symbolIn.trimmed() + S("”不能使用。");
        return std::nullopt;
    }
    QString lower = v, upperValue = v;
    if (range) {
        const qsizetype at = v.indexOf(S(" 至 "));
        if (at >= 0) {
            lower = v.left(at).trimmed();
            upperValue = v.mid(at + 3).trimmed();
        }
    }
    if (like) return Sql{likeSql(engine, operand, symbol.startsWith(S("NOT"))), {likePattern(v)}};

    const TypeClass cls = classOf(type);
    switch (cls) {
    case TypeClass::Flag: {
        const bool yes = upper == u"TRUE" || upper == u"YES" || v == u"是" || v == u"有" || v == u"允许";
        // The translator gives a yes/no field as the number 1 or 0 on both engines.
        return Sql{operand + S(" = ?"), {yes ? 1 : 0}};
    }
    case TypeClass::Number: {
        const QString num = S("CAST(? AS NUMERIC)");
        if (range)
            return Sql{S("%1 BETWEEN %2 AND %2").arg(operand, num),
                       {Decimal::leadingNumber(lower).toString(), Decimal::leadingNumber(upperValue).toString()}};
        return Sql{S("%1 %2 %3").arg(operand, symbol, num), {Decimal::leadingNumber(v).toString()}};
    }
    case TypeClass::Date:
    case TypeClass::DateTime: {
        const auto dayWord = [&](const QString& w) -> QString {
            const QString u = w.trimmed().toUpper();
            if (u == u"今天" || u == u"DATE()") return k.today.toString(S("yyyy-MM-dd"));
            if (u == u"昨天") return k.today.addDays(-1).toString(S("yyyy-MM-dd"));
            return w;
        };
        if (range && dayWord(lower) != lower) upperValue = lower;
        lower = dayWord(lower);
        upperValue = dayWord(upperValue);
        const bool instants = cls == TypeClass::DateTime;
        const std::optional<Span> lo = spanOf(range ? lower : dayWord(v), instants), hi = spanOf(range ? upperValue : dayWord(v), instants);
        if (!lo || !hi) {
            // No date: compared as written.
            if (range) return Sql{S("%1 BETWEEN ? AND ?").arg(operand), {lower, upperValue}};
            return Sql{S("%1 %2 ?").arg(operand, symbol), {v}};
        }
        if (range || symbol == u"=") return Sql{S("(%1 >= ? AND %1 < ?)").arg(operand), {lo->from, hi->until}};
        if (symbol == u"<>") return Sql{S("(%1 < ? OR %1 >= ?)").arg(operand), {lo->from, lo->until}};
        if (symbol == u">") return Sql{operand + S(" >= ?"), {lo->until}};
        if (symbol == u">=") return Sql{operand + S(" >= ?"), {lo->from}};
        if (symbol == u"<") return Sql{operand + S(" < ?"), {lo->from}};
        return Sql{operand + S(" < ?"), {lo->until}};  // <=
    }
    case TypeClass::Time:
        if (range) return Sql{S("%1 BETWEEN ? AND ?").arg(operand), {timeOf(lower), timeOf(upperValue)}};
        return Sql{S("%1 %2 ?").arg(operand, symbol), {timeOf(v)}};
    case TypeClass::Text:
    case TypeClass::None:
        break;
    }
    if (range) return Sql{S("%1 BETWEEN ? AND ?").arg(operand), {lower, upperValue}};
    return Sql{S("%1 %2 ?").arg(operand, symbol), {v}};
}

const QHash<QString, QString>& periodOperators()
{
    static const QHash<QString, QString> ops{{S("等于"), S("=")},  {S("大于"), S(">")},  {S("大于等于"), S(">=")},
                                              {S("小于"), S("<")},  {S("小于等于"), S("<=")}};
    return ops;
}

// The decimals of a money field by its column and name.
int moneyDecimals(const ReportContext& k, const QString& column, const QString& name)
{
    if (column.contains(S("AvgInprc"), Qt::CaseInsensitive)) return k.decimalsAvgPrc;
    if (column.contains(S("Inprc"), Qt::CaseInsensitive) && name.contains(S("成本"))) return k.decimalsAvgPrc;
    if (column.contains(S("Inprc"), Qt::CaseInsensitive)) return k.decimalsInprc;
    if (column.contains(S("Snprc"), Qt::CaseInsensitive)) return k.decimalsSnprc;
    return k.decimalsAmount;
}

const QHash<QString, QString>& aggregates()
{
    static const QHash<QString, QString> a{{S("计数"), S("COUNT")}, {S("求和"), S("SUM")}, {S("平均数"), S("AVG")},
                                            {S("最小值"), S("MIN")}, {S("最大值"), S("MAX")}};
    return a;
}
const QHash<QString, QString>& aliasWords()
{
    static const QHash<QString, QString> a{{S("计数"), S("Cnt")}, {S("求和"), S("Sum")}, {S("平均数"), S("Avg")},
                                            {S("最小值"), S("Min")}, {S("最大值"), S("Max")}};
    return a;
}

} // namespace

ReportContext ReportContextFromSettings(int reportId)
{
    ReportContext k;
    k.schemeId = k.reportId = reportId;
    k.currentPeriod = k.period = GetAisSetting(S("FCurrPeriod")).toInt();
    k.currentYear = GetAisSetting(S("FCurrYear")).toInt();
    k.operatorName = G().OperatorName;
    ReadMoneyDecimals(k);
    return k;
}

void ReadMoneyDecimals(ReportContext& k)
{
    k.decimalsAmount = GetAisSetting(S("FDecimalJE")).toInt();
    k.decimalsInprc = GetAisSetting(S("FDecimalInprc")).toInt();
    k.decimalsSnprc = GetAisSetting(S("FDecimalSnprc")).toInt();
    k.decimalsAvgPrc = GetAisSetting(S("FDecimalAvgPrc")).toInt();
}

QString CheckReportRequest(const QString& tableKey, const QString& filter, const QVariantList& filterValues)
{
    // The caller's key is checked even where the definition brings its own: a key that names
    // nothing of the catalogue is a caller's fault and is never carried further.
    const QString key = tableKey.trimmed();
    if (!key.isEmpty() && ReportSourceObject(key).isEmpty()) return S("报表数据表“") + key + S("”不存在！");
    if (placeholders(filter) != filterValues.size()) return S("报表条件的参数个数不符！");
    return {};
}

std::optional<ReportQuery> BuildReportQuery(Connection& c, const ReportContext& context, QString& error)
{
    // 今天 and 昨天 are read at the build, however long ago the window opened.
    ReportContext k = context;
    if (!k.today.isValid()) k.today = ReportDay();
    error = CheckReportRequest(k.tableKey, k.filter, k.filterValues);
    if (!error.isEmpty()) return std::nullopt;
    ReportQuery q;
    const ReportDefinition d = ReadReportDefinition(c, k.schemeId);
    q.settings = d.reportSettings;
    q.rowHeight = d.titleHeight;
    // An id without a definition (or without its table) is no report: quietly, whatever key the
    // caller gave; the window then offers the designer on that key.
    if (d.tableKey.isEmpty()) return std::nullopt;
    q.tableKey = d.tableKey.trimmed().toUpper();
    // A key outside the catalogue has no field in the dictionary: its fields are skipped below.
    q.source = ReportSourceObject(q.tableKey);
    Sql filter;
    if (!k.filter.trimmed().isEmpty()) filter = Sql{S("(") + k.filter.trimmed() + S(")"), k.filterValues};

    const ExprFieldLookup fields = FieldDictionaryLookup(c, q.tableKey);
    // The view's own column types: a condition on a text column compares texts, whatever code the
    // dictionary gives its field.
    QHash<QString, int> viewTypes;
    for (const ColumnType& t : tableColumns(c, q.source)) viewTypes.insert(t.name.toUpper(), t.type);
    // An expression names a field by its Chinese name or, failing that, by the view's name of its column.
    const ExprFieldLookup byColumn = DictionaryColumnLookup(c, q.tableKey);
    const ExprTranslator translator(c.engine(), [fields, byColumn](const QString& name) {
        const std::optional<ExprField> f = fields(name);
        return f ? f : byColumn(name);
    });
    const bool moneyFormat = GetParamLine(q.settings, S("FORMAT-CURRENCY"), S("T")) == u"T";

    // Output columns.
    QStringList select, groupBy, orderBy;
    Sql having;
    for (const DefinitionColumn& col : d.columns) {
        const int i = int(q.columns.size());
        const QString symbol = col.aggregate.trimmed();
        const bool expression = col.field.startsWith(S("Exp:"));
        // A field's aggregate is its word as stored; an expression's is taken without blanks.
        const QString aggregate = expression ? symbol : col.aggregate;
        std::optional<ExprField> field;
        QString exprText;
        if (expression) {
            exprText = col.field.mid(4);
            // A text between two apostrophes is a constant as written: an apostrophe inside it is its own.
            if (exprText.size() >= 2 && exprText.startsWith(u'\'') && exprText.endsWith(u'\''))
                exprText = SqlTextLiteral(exprText.mid(1, exprText.size() - 2));
        } else {
            field = fields(col.field);
            if (!field) continue;  // a field the dictionary does not show: no column
            exprText = u'[' + col.field + u']';
        }
        const std::optional<TranslatedPair> both = translator.translateForBoth(exprText, error);
        if (!both) {
            error = ExpressionErrorMessage(error);
            return std::nullopt;
        }
        const TranslatedExpr* e = &both->on(c.engine());
        QString sql = e->sql, alias;
        TranslatedPair operand = *both;
        const auto agg = aggregates().constFind(aggregate);
        // A money field is selected in the money decimals (its count aside): the value shown is the
        // one grouped, sorted and totalled.
        std::optional<TranslatedPair> shown;
        if (!expression && field->fieldType == FieldType::Currency && moneyFormat && aggregate != u"计数") {
            const QString value = agg != aggregates().constEnd() ? *agg + u'(' + exprText + u')' : exprText;
            shown = translator.translateForBoth(S("ROUND(") + value + S(", ") + QString::number(moneyDecimals(k, field->column, col.field)) + u')', error);
            if (!shown) {
                error = ExpressionErrorMessage(error);
                return std::nullopt;
            }
        }
        if (agg != aggregates().constEnd()) {
            // Through the translator, so that a sum or an average of a text or a flag reads its
            // numbers alike on both engines.
            const std::optional<TranslatedPair> aggregated = translator.translateForBoth(*agg + u'(' + exprText + u')', error);
            if (!aggregated) {
                error = ExpressionErrorMessage(error);
                return std::nullopt;
            }
            sql = shown ? shown->on(c.engine()).sql : aggregated->on(c.engine()).sql;
            alias = aliasWords().value(aggregate) + QString::number(i);
            operand = *aggregated;
        } else {
            alias = expression ? S("Exp") + QString::number(i) : field->column;
            if (shown) {
                sql = shown->on(c.engine()).sql;
                // A criterion on a grouped amount compares it as grouped.
                if (symbol == u"GROUP") operand = *shown;
            }
            // A constant needs no grouping (and PostgreSQL refuses to group by one).
            QString constant;
            if (symbol == u"GROUP" && !ExprTranslator(c.engine(), {}).translate(exprText, constant)) groupBy << sql;
        }
        // Group criterion on the (aggregated) value of a field; an expression column takes none.
        if (!expression && !symbol.isEmpty() && !col.groupRule.trimmed().isEmpty()) {
            const std::optional<QString> crit = translator.translateCriterion(operand, col.groupRule.trimmed(), error);
            if (!crit) {
                error = ExpressionErrorMessage(error);
                return std::nullopt;
            }
            having.add((having.isEmpty() ? QString() : S(" AND ")) + u'(' + *crit + u')');
        }
        select << sql + S(" AS ") + alias;

        ReportColumn rc;
        rc.caption = col.title.trimmed().isEmpty() ? alias : col.title;
        rc.field = alias;
        const int fieldType = field ? field->fieldType : 0;
        const bool extreme = aggregate == u"最小值" || aggregate == u"最大值";
        if (aggregate == u"计数") rc.type = FieldType::Integer;
        // The least or greatest of a date or a text is that date or text: shown as such, never
        // read as a number (that of a yes/no field is one).
        else if (extreme && field && [](TypeClass t) { return t == TypeClass::Text || t == TypeClass::Date || t == TypeClass::Time || t == TypeClass::DateTime; }(classOf(fieldType)))
            rc.type = fieldType;
        else if (extreme && expression && col.display != u"数字") rc.type = FieldType::VarWChar;
        else if (agg != aggregates().constEnd()) rc.type = FieldType::isNumeric(fieldType) ? fieldType : FieldType::Currency;
        else if (expression) rc.type = col.display == u"数字" ? FieldType::Currency : FieldType::VarWChar;
        else rc.type = fieldType;
        const QString display = col.display.toUpper();
        if (display.isEmpty() || display == u"NO") rc.width = 0;
        else if (col.width > 0) rc.width = col.width;
        else rc.width = twipsOfChars(field ? field->showLen : 12);
        rc.total = col.total == u"合计";
        if (rc.total && rc.type == FieldType::VarWChar) rc.type = FieldType::Currency;
        // A money field shows the money decimals whatever its aggregate: its count too ("2.00").
        if ((rc.type == FieldType::Currency || aggregate == u"计数") && fieldType == FieldType::Currency && moneyFormat)
            rc.decimals = moneyDecimals(k, field->column, col.field);
        q.columns.append(rc);

        // A money column sorts ascending for any word but 降序, by value (a text in it by its leading
        // number); the others by their position, only for 升序 and 降序. The word counts as stored.
        const QString& sort = col.sort;
        const bool money = rc.type == FieldType::Currency && moneyFormat;
        QString key = QString::number(i + 1);
        // A text there, or the least or greatest of one, sorts by its number.
        if (money && e->type == ExprType::Text && (agg == aggregates().constEnd() || extreme)) {
            const QString text = agg == aggregates().constEnd() ? exprText : *agg + u'(' + exprText + u')';
            QString unused;
            if (const auto value = translator.translate(S("CONVERT(money, ") + text + u')', unused)) key = value->sql;
        }
        if (sort == u"降序") orderBy << key + S(" DESC");
        else if (sort == u"升序" || (money && !sort.isEmpty())) orderBy << key;
    }
    if (q.columns.isEmpty()) {
        error = S("查询方案未指定输出字段。");
        return std::nullopt;
    }
    if (q.source.isEmpty()) {
        error = S("报表数据表“") + q.tableKey + S("”不存在！");
        return std::nullopt;
    }

    // Conditions: the basic ones, then the general ones, each kind joined by its rows' words.
    bool periodRow = false;
    const auto kind = [&](const QVector<DefinitionCondition>& rows, Sql& out) -> bool {
        bool written = false, groupOpen = false;
        QString previous;
        for (const DefinitionCondition& row : rows) {
            const QString name = row.field.trimmed();
            if (name.toUpper() == u"FPERIOD" || name == u"期间") periodRow = true;
            const QString value = row.value.trimmed();
            if (value == u"<全部>" || name.isEmpty()) continue;
            const std::optional<ExprField> f = fields(name);
            if (!f) continue;
            const std::optional<TranslatedExpr> operand = translator.translate(u'[' + name + u']', error);
            if (!operand) {
                error = ExpressionErrorMessage(error);
                return false;
            }
            int type = f->fieldType;
            if (!f->computed && FieldType::isText(viewTypes.value(f->column.toUpper()))) type = FieldType::VarWChar;
            const std::optional<Sql> cond = conditionOf(c.engine(), k, operand->sql, type, row.symbol, value, error);
            if (!cond) return false;
            if (written) {
                if (previous != u"OR") out.add(S(" AND "));
                else if (!groupOpen) {
                    out.add(S(" OR ("));
                    groupOpen = true;
                } else {
                    out.add(S(") OR ("));
                }
            }
            out.add(cond->text, cond->binds);
            written = true;
            previous = row.logic.trimmed().toUpper();
        }
        if (groupOpen) out.add(S(")"));
        return true;
    };
    Sql basic, general;
    if (!kind(d.basic, basic) || !kind(d.general, general)) return std::nullopt;
    Sql where;
    if (!basic.isEmpty() && !general.isEmpty()) {
        where.add(S("("));
        where.add(basic);
        where.add(S(") AND ("));
        where.add(general);
        where.add(S(")"));
    } else {
        where.add(basic.isEmpty() ? general : basic);
    }
    if (!filter.isEmpty()) {
        if (where.isEmpty()) {
            where = filter;
        } else {
            Sql both{S("("), {}};
            both.add(where);
            both.add(S(") AND "));
            both.add(filter);
            where = both;
        }
    }
    if (!periodRow && IsPeriodTableKey(q.tableKey)) {
        Sql period{S("FPeriod ") + periodOperators().value(k.periodCompare.trimmed(), S("=")) + S(" ?"), {k.period}};
        if (!where.isEmpty()) {
            period.add(S(" AND ("));
            period.add(where);
            period.add(S(")"));
        }
        where = period;
    }
    // The stock keys read the closed periods' snapshots when a condition names the period.
    if ((q.tableKey == u"STOCK" || q.tableKey == u"STORAGE") && where.text.contains(S("FPeriod"), Qt::CaseInsensitive))
        q.source = ReportSourceObject(q.tableKey == u"STOCK" ? S("Stock_Period") : S("Storage_Period"));

    q.title = d.title;
    q.statement = S("SELECT ") + select.join(S(", ")) + S(" FROM ") + q.source;
    q.binds = where.binds;
    if (!where.isEmpty()) q.statement += S(" WHERE ") + where.text;
    if (!groupBy.isEmpty()) q.statement += S(" GROUP BY ") + groupBy.join(S(", "));
    if (!having.isEmpty()) {
        q.statement += S(" HAVING ") + having.text;
        q.binds += having.binds;
    }
    if (!orderBy.isEmpty()) q.statement += S(" ORDER BY ") + orderBy.join(S(", "));
    return q;
}

Recordset RunReport(Connection& c, const ReportQuery& query) { return c.query(query.statement, query.binds); }

QVector<std::optional<Decimal>> ReportTotals(const ReportQuery& query, const Recordset& rows)
{
    QVector<std::optional<Decimal>> totals(query.columns.size());
    for (int col = 0; col < query.columns.size(); ++col) {
        if (!query.columns[col].total) continue;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant v = rows.at(r, col);
            if (v.isNull() || !v.isValid()) continue;
            const Decimal value = FieldType::isNumeric(query.columns[col].type) || v.typeId() != QMetaType::QString
                                      ? Decimal::fromVariant(v)
                                      : Decimal::leadingNumber(v.toString());
            totals[col] = totals[col].value_or(Decimal()) + value;
        }
    }
    return totals;
}

QString FormatReportValue(const QVariant& value, int type, int decimals)
{
    if (value.isNull() || !value.isValid()) return {};
    if (type == FieldType::Currency) {
        const bool text = value.typeId() == QMetaType::QString;
        if (decimals >= 0) return withPlaces(text ? Decimal::leadingNumber(value.toString()) : Decimal::fromVariant(value), decimals);
        // A money column the money format does not reach (an expression, a summed text, a report
        // set to FORMAT-CURRENCY=F) shows its value as it goes: a number at its shortest, a text
        // as stored.
        if (text) {
            const std::optional<Decimal> n = Decimal::parse(value.toString().trimmed());
            return n ? n->toString() : value.toString();
        }
        return Decimal::fromVariant(value).toString();
    }
    // A whole-number code of the dictionary may stand over a text column (bill numbers): shown as stored.
    if (type == -3 && value.typeId() == QMetaType::QString) return value.toString();
    if (FieldType::isNumeric(type) && decimals >= 0) return withPlaces(Decimal::fromVariant(value), decimals);
    if (FieldType::isNumeric(type) || type == -3) return Decimal::fromVariant(value).toString();
    if (type == FieldType::Boolean) return variantBoolean(value) ? S("是") : S("否");
    return variantText(value);
}

ReportBillKey ReadBillKey(const QStringList& fields, const QStringList& cells)
{
    ReportBillKey key;
    for (int i = 0; i < fields.size(); ++i) {
        const QString field = fields[i].toUpper();
        const QString cell = cells.value(i);
        if (field == u"FPERIOD") {
            key.hasPeriod = true;
            key.period = cell.trimmed().toInt();
        } else if (field == u"FGROUP") {
            key.hasGroup = true;
            key.group = cell;
        } else if (field == u"FNUM") {
            key.hasNum = true;
            key.num = cell;
        } else if (field == u"单字号") {
            const qsizetype dash = cell.indexOf(u'-');
            key.hasGroup = key.hasNum = true;
            if (dash >= 0) {
                key.group = cell.left(dash);
                key.num = cell.mid(dash + 1);
            } else {
                key.num = cell;
            }
        }
    }
    return key;
}

QString BillKeyCaption(const ReportBillKey& key)
{
    QString text = SetParamLine(QString(), S("FPeriod"), QString::number(key.period));
    text = SetParamLine(text, S("FGroup"), key.group);
    return SetParamLine(text, S("FNum"), key.num);
}

} // namespace salon::reports
