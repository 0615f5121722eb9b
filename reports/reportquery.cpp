#include "reportquery.h"

#include "catalog.h"
#include "objectscripts.h"
#include "params.h"
#include "reporttables.h"

#include <QHash>

namespace salon::reports {

namespace {

using C = SchemeColumn;
constexpr int Text = FieldType::VarWChar;
constexpr int Money = FieldType::Currency;
constexpr int Qty = FieldType::Numeric;
constexpr int Whole = FieldType::Integer;
constexpr int Time = FieldType::DBTimeStamp;

// The columns that identify a bill (the bill pick and the reverse checkout read them).
QVector<C> billKey()
{
    return {{"FPeriod", "FPeriod", "期间", 7, Whole}, {"FGroup", "FGroup", "单字", 6, Text}, {"FNum", "FNum", "单号", 10, Text}};
}


const QVector<ReportScheme>& schemes()
{
    static const QVector<ReportScheme> all = [] {
        // Columns several schemes show.
        const C desk{"台号", "台号", "手牌", 8, Text}, code{"FIncode", "FIncode", "编码", 8, Text},
            item{"FName", "FName", "品项名称", 16, Text}, unit{"FUnit", "FUnit", "单位", 5, Text},
            price{"FSnprc", "FSnprc", "单价", 9, Money}, qty{"FQty", "FQty", "数量", 7, Qty, C::Plain, true},
            amount{"FIamt", "FIamt", "金额", 10, Money, C::Plain, true},
            qtySum{"FQty", "FQty", "数量", 8, Qty, C::Sum, true}, amountSum{"FIamt", "FIamt", "金额", 11, Money, C::Sum, true},
            technician{"FJSName", "FJSName", "技师", 8, Text}, member{"FClientName", "FClientName", "会员", 8, Text},
            card{"FCardNo", "FCardNo", "会员卡号", 10, Text}, received{"实收金额", "实收金额", "实收金额", 10, Money, C::Plain, true},
            operatorName{"操作员", "操作员", "操作员", 8, Text};
        const auto date = [](const char* caption) { return C{"FDate", "FDate", caption, 16, Time}; };
        // Open consumption lines of the desks, as the board shows them.
        const QVector<C> openLines{desk, code, item, unit, qty, price, amount, {"开始时间", "开始时间", "开始时间", 16, Time},
                                   technician, {"FFWSName", "FFWSName", "服务员", 8, Text}, operatorName};
        const QVector<C> itemSummary{code, item, unit, qtySum, amountSum};
        const C class1{"FClass1", "FClass1", "大类", 12, Text}, class2{"FClass2", "FClass2", "小类", 12, Text},
            markExp{"FMarkExp", "FMarkExp", "积分表达式", 30, Text}, rebateExp{"FRebateExp", "FRebateExp", "折扣表达式", 30, Text},
            rebateLow{"FRebateLowSet", "FRebateLowSet", "最低折扣", 8, Qty};
        const char* open = "COALESCE(状态, '') <> '结帐'";
        return QVector<ReportScheme>{
            {313, "会员消费明细记录", "SALESDETAIL", "", " ORDER BY FDate, FNum, FSerialNum",
             QVector<C>{date("日期")} + billKey() + QVector<C>{code, item, unit, qty, price, amount, technician, card}},
            {316, "套卖设置", "TP", "", " ORDER BY FTP_Order, FTP_No",
             {{"FTP_No", "FTP_No", "套卖编号", 10, Text},
              {"FTP_Name", "FTP_Name", "套卖名称", 20, Text},
              {"FTP_HSamt", "FTP_HSamt", "套卖金额", 10, Money},
              {"FTP_State", "FTP_State", "状态", 6, Text}}},
            {317, "套卖明细", "TPDETAIL", "", " ORDER BY FTP_No, FIncode",
             {{"FTP_No", "FTP_No", "套卖编号", 10, Text},
              code, item, unit,
              {"FTP_Snprc", "FTP_Snprc", "单价", 9, Money},
              {"FTP_Qty", "FTP_Qty", "数量", 7, Qty},
              {"FTP_Samt", "FTP_Samt", "金额", 10, Money},
              {"FTP_JSMoney", "FTP_JSMoney", "技师提成", 9, Money},
              {"FTP_FWSMoney", "FTP_FWSMoney", "服务员提成", 9, Money}}},
            // The points and discount standards of the classes and the goods.
            {321, "积分小类级标准", "MMCLASS2", "", " ORDER BY FClass1, FClass2", {class1, class2, markExp}},
            {322, "积分大类级标准", "MMCLASS1", "", " ORDER BY FClass1", {class1, markExp}},
            {323, "积分单品级标准", "GOODS_MARK", "", " ORDER BY FIncode",
             {code, item, unit, {"FMarkFlag", "FMarkFlag", "启用标志", 8, Text},
              {"FMarkLevel", "FMarkLevel", "积分启用级别", 10, Text}, {"FGoodsMarkExp", "FGoodsMarkExp", "积分表达式", 24, Text}}},
            {325, "折扣小类级标准", "MMCLASS2", "", " ORDER BY FClass1, FClass2", {class1, class2, rebateExp, rebateLow}},
            {326, "折扣大类级标准", "MMCLASS1", "", " ORDER BY FClass1", {class1, rebateExp, rebateLow}},
            {327, "单品折扣设置", "MMGOODS", "", " ORDER BY FIncode",
             {code, item, unit, price,
              {"FRebateLevel", "FRebateLevel", "折扣级别", 8, Text},
              {"FRebateFlag", "FRebateFlag", "折扣方式", 10, Text},
              {"FRebateExp", "FRebateExp", "折扣公式", 20, Text},
              {"FRebateLowSet", "FRebateLowSet", "最低折扣", 8, Qty}}},
            {329, "未结帐消费记录", "SALESINGDETAIL", open, " ORDER BY 台号, 开始时间", openLines},
            {330, "本班结帐品项汇总表", "SALESDETAIL", "", " ORDER BY FIncode, FSnprc", {code, item, unit, price, qtySum, amountSum}},
            {334, "顾客明细查询", "MMDESK", "", " ORDER BY 台号",
             {desk,
              {"名称", "名称", "顾客", 10, Text},
              {"性别", "性别", "性别", 4, Text},
              {"属性", "属性", "类型", 8, Text},
              {"状态", "状态", "状态", 6, Text},
              {"开台时间", "开台时间", "开台时间", 16, Time},
              {"押金", "押金", "押金", 9, Money, C::Plain, true},
              {"并单标识", "并单标识", "并单标识", 10, Text},
              operatorName,
              {"FPosNo", "FPosNo", "工作站", 6, Text}}},
            {335, "顾客统计表", "MMDESK", "", " ORDER BY 属性, 性别",
             {{"属性", "属性", "类型", 10, Text},
              {"性别", "性别", "性别", 6, Text},
              {"台号", "人数", "人数", 7, Whole, C::Count, true},
              {"押金", "押金", "押金", 10, Money, C::Sum, true}}},
            {337, "消费记录 - 明细", "SALESINGDETAIL", open, " ORDER BY 台号, 开始时间", openLines},
            {338, "本班结帐品项汇总", "SALESDETAIL", "", " ORDER BY FIncode", itemSummary},
            {339, "本班结帐单", "SALES", "", " ORDER BY FDate, FNum",
             billKey() + QVector<C>{date("结帐时间"), desk, member, card,
                                    {"FIamt", "FIamt", "消费金额", 10, Money, C::Plain, true},
                                    {"抹零", "抹零", "抹零", 7, Money, C::Plain, true},
                                    received,
                                    {"FCashGathering", "FCashGathering", "现金", 9, Money, C::Plain, true},
                                    {"FCardGathering", "FCardGathering", "储值卡", 9, Money, C::Plain, true},
                                    {"FXYGathering", "FXYGathering", "信用卡", 9, Money, C::Plain, true},
                                    {"F制单人", "F制单人", "收银员", 8, Text}}},
            {347, "单据浏览", "SALES", "", " ORDER BY FDate, FNum",
             billKey() + QVector<C>{date("日期"), desk, member, amount, received, {"F制单人", "F制单人", "制单人", 8, Text},
                                    {"FNote", "FNote", "备注", 16, Text}}},
            {348, "引入单据", "SALES", "", " ORDER BY FDate DESC, FNum DESC",
             billKey() + QVector<C>{date("日期"), desk, member, card, amount, received}},
            {349, "消费记录 - 汇总", "SALESINGDETAIL", open, " ORDER BY FIncode", itemSummary},
        };
    }();
    return all;
}

// The catalogue's objects by upper-cased name.
const QHash<QString, QString>& catalogue()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const ObjectScript& s : ShippedObjectScripts()) h.insert(s.FObjectName.toUpper(), s.FObjectName);
        return h;
    }();
    return names;
}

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

int charsOfType(const ColumnType& t)
{
    if (FieldType::isText(t.type)) return std::clamp(t.size > 0 ? t.size : 16, 4, 24);
    if (t.type == FieldType::DBTimeStamp || t.type == FieldType::Date) return 17;
    return 10;
}

} // namespace

const ReportScheme* BuiltInScheme(int id)
{
    for (const ReportScheme& s : schemes())
        if (s.id == id) return &s;
    return nullptr;
}

QList<int> BuiltInSchemeIds()
{
    QList<int> ids;
    for (const ReportScheme& s : schemes()) ids << s.id;
    return ids;
}

QString ReportSourceObject(const QString& tableKey) { return ReportTableObject(tableKey, catalogue().values()); }

bool IsPeriodTableKey(const QString& tableKey)
{
    static const QStringList keys{"JINHUO", "JINHUODETAIL", "SALES", "SALESDETAIL", "CAGATHERING", "CAPAYMENT",
                                  "GLINGATHER", "GLPAYOUT", "ICCARDINIT", "ICCARDADD", "ICCARDMARK", "ICCARDSEND",
                                  "DIAOBO", "DIAOBODETAIL", "RUKU", "RUKUDETAIL", "LING", "LINGDETAIL", "PANDIAN",
                                  "PANDIANDETAIL", "TIAOJIA", "TIAOJIADETAIL", "JRJC", "JRJCDETAIL"};
    return keys.contains(tableKey.trimmed().toUpper());
}

std::optional<ReportQuery> BuildReportQuery(Connection& c, const ReportRequest& request, QString& error)
{
    ReportQuery q;
    // The caller's key is checked even where the scheme brings its own: a key that names nothing
    // of the catalogue is a caller's fault and is never carried further.
    if (!request.tableKey.trimmed().isEmpty() && ReportSourceObject(request.tableKey).isEmpty()) {
        error = QStringLiteral("报表数据表“") + request.tableKey.trimmed() + QStringLiteral("”不存在！");
        return std::nullopt;
    }
    const ReportScheme* scheme = BuiltInScheme(request.reportId);
    q.tableKey = (scheme ? QString::fromUtf8(scheme->tableKey) : request.tableKey).trimmed().toUpper();
    q.source = ReportSourceObject(q.tableKey);
    if (q.source.isEmpty()) {
        error = q.tableKey.isEmpty() ? QStringLiteral("报表没有指定数据表！")
                                     : QStringLiteral("报表数据表“") + q.tableKey + QStringLiteral("”不存在！");
        return std::nullopt;
    }
    if (placeholders(request.filter) != request.filterValues.size()) {
        error = QStringLiteral("报表条件的参数个数不符！");
        return std::nullopt;
    }

    QStringList select, groupBy, where;
    if (scheme) {
        q.title = QString::fromUtf8(scheme->title);
        bool grouped = false;
        for (const SchemeColumn& col : scheme->columns) grouped = grouped || col.agg != SchemeColumn::Plain;
        for (const SchemeColumn& col : scheme->columns) {
            const QString expr = QString::fromUtf8(col.expr), name = QString::fromUtf8(col.name);
            switch (col.agg) {
            case SchemeColumn::Sum: select << QStringLiteral("SUM(%1) AS %2").arg(expr, name); break;
            case SchemeColumn::Count: select << QStringLiteral("COUNT(%1) AS %2").arg(expr, name); break;
            case SchemeColumn::Plain:
                select << (expr == name ? expr : expr + QStringLiteral(" AS ") + name);
                if (grouped) groupBy << expr;
                break;
            }
            q.columns.append({QString::fromUtf8(col.caption), name, col.type, col.chars, col.total});
        }
        if (*scheme->where) where << QString::fromUtf8(scheme->where);
        q.orderBy = QString::fromUtf8(scheme->orderBy);
    } else {
        q.title = q.source;
        QVector<ColumnType> types;
        try {
            types = tableColumns(c, q.source);
        } catch (const DbError& e) {
            error = e.description();
            return std::nullopt;
        }
        for (const ColumnType& t : types) {
            select << t.name;
            const bool amount = t.type == FieldType::Currency || t.type == FieldType::Numeric;
            q.columns.append({t.name, t.name, t.type, charsOfType(t), amount});
        }
        q.orderBy = QStringLiteral(" ORDER BY 1");
    }
    if (IsPeriodTableKey(q.tableKey)) {
        where << QStringLiteral("FPeriod = ?");
        q.binds << request.currentPeriod;
    }
    if (!request.filter.trimmed().isEmpty()) {
        where << QStringLiteral("(") + request.filter.trimmed() + QStringLiteral(")");
        q.binds += request.filterValues;
    }
    q.select = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + q.source;
    if (!where.isEmpty()) q.select += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!groupBy.isEmpty()) q.select += QStringLiteral(" GROUP BY ") + groupBy.join(QStringLiteral(", "));
    return q;
}

Recordset RunReport(Connection& c, const ReportQuery& query) { return c.query(query.statement(), query.binds); }

QVector<std::optional<Decimal>> ReportTotals(Connection& c, const ReportQuery& query)
{
    QVector<std::optional<Decimal>> totals(query.columns.size());
    QStringList sums;
    for (const ReportColumn& col : query.columns)
        if (col.total) sums << QStringLiteral("SUM(rp.%1) AS t%2").arg(col.field).arg(sums.size());
    if (sums.isEmpty()) return totals;
    const Recordset rs = c.query(QStringLiteral("SELECT ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
                                     query.select + QStringLiteral(") rp"),
                                 query.binds);
    int k = 0;
    for (int i = 0; i < query.columns.size(); ++i) {
        if (!query.columns[i].total) continue;
        const QVariant v = rs.isEmpty() ? QVariant() : rs.at(0, k);
        if (!v.isNull()) totals[i] = Decimal::fromVariant(v);
        ++k;
    }
    return totals;
}

QString FormatReportValue(const QVariant& value, int type)
{
    if (value.isNull() || !value.isValid()) return {};
    if (type == FieldType::Currency) {
        QString s = Decimal::fromVariant(value).toString(4);
        // two decimals at least, four at most
        while (s.endsWith(u'0') && s.size() - s.indexOf(u'.') > 3) s.chop(1);
        return s;
    }
    if (FieldType::isNumeric(type)) return Decimal::fromVariant(value).toString();
    if (type == FieldType::Boolean) return variantBoolean(value) ? QStringLiteral("是") : QStringLiteral("否");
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
    QString text = SetParamLine(QString(), QStringLiteral("FPeriod"), QString::number(key.period));
    text = SetParamLine(text, QStringLiteral("FGroup"), key.group);
    return SetParamLine(text, QStringLiteral("FNum"), key.num);
}

} // namespace salon::reports
