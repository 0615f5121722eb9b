/*
 * Loads, checks and replaces report definitions kept as rows of OUTINI, where Node names the kind
 * of row and so decides what the shared columns mean. Reading gathers the single rows, the two
 * condition lists and the output columns into one ReportDefinition; an import first turns the
 * typed answer into an id that must exist. Writing goes the other way: the texts are tested first,
 * then the old rows are deleted and new ones inserted inside one transaction.
 * CheckReportDefinition works on the structure alone and is not called by the write, so a caller
 * that wants its rules kept must call it beforehand.
 */
#include "reportdefinition.h"

#include "textchecks.h"

#include <cmath>

namespace salon {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// One column list serves every kind of row. Example, for instance, holds the title in a "方案" row,
// the compared value in a "条件" row and the column title in an "输出" row.
const QString kSelect = QStringLiteral(
    "SELECT Order_No, FSerialNum, HZField_Name, Symbol, Example, Logic, Sum, FWidth, FGroupRule FROM OUTINI WHERE ID = ? AND Node = ?");

// The rows of one kind; the single-row kinds read the first.
Recordset rowsOf(Connection& c, int id, const char* node, const QString& more = {})
{
    // The text in more is pasted into the statement, so it must be fixed SQL such as a filter or
    // ORDER BY; values belong in the bound list.
    return c.query(kSelect + more, {id, S(node)});
}

QString firstExample(Connection& c, int id, const char* node)
{
    Recordset r = rowsOf(c, id, node);
    // A missing row and a row with empty text both come out as an empty string, so callers cannot
    // tell them apart.
    return r.isEmpty() ? QString() : r.text(QStringLiteral("Example"));
}

QVector<DefinitionCondition> conditions(Recordset r)
{
    QVector<DefinitionCondition> out;
    for (r.moveFirst(); !r.eof(); r.moveNext())
        out.append({r.text(QStringLiteral("HZField_Name")), r.text(QStringLiteral("Symbol")), r.text(QStringLiteral("Example")),
                    r.text(QStringLiteral("Logic"))});
    return out;
}

// The last row may lack its logic because nothing follows it: one row without logic is complete,
// but two rows whose first has none are not. An empty value is accepted, and so is an empty list.
bool incomplete(const QVector<DefinitionCondition>& rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].field.trimmed().isEmpty() || rows[i].symbol.trimmed().isEmpty()) return true;
        if (i + 1 < rows.size() && rows[i].logic.trimmed().isEmpty()) return true;
    }
    return false;
}

void insertConditions(Connection& c, int id, const QVector<DefinitionCondition>& rows, const QString& orderNo)
{
    for (int i = 0; i < rows.size(); ++i) {
        const DefinitionCondition& k = rows[i];
        // Serial numbers start at 1 and carry the order that the ORDER BY of the read restores.
        // With three rows, the logic of rows 1 and 2 is kept and that of row 3 is dropped.
        c.exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Order_No, HZField_Name, Symbol, Example, Logic, FSerialNum) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, S("条件"), orderNo, k.field, k.symbol, k.value, i + 1 < rows.size() ? k.logic : QString(), i + 1});
    }
}

} // namespace

bool ReportDefinitionExists(Connection& c, int id)
{
    return c.query(QStringLiteral("SELECT ID FROM OUTINI WHERE ID = ? AND Node = ?"), {id, S("方案")}).rowCount() > 0;
}

ReportDefinition ReadReportDefinition(Connection& c, int id)
{
    ReportDefinition d;
    Recordset head = rowsOf(c, id, "方案");
    if (!head.isEmpty()) {
        d.title = head.text(QStringLiteral("Example"));
        // The title row uses FWidth for the height of the column-title row. A negative number
        // becomes 0, which means the default.
        d.titleHeight = std::max<int>(0, int(head.integer(QStringLiteral("FWidth"))));
    }
    d.tableKey = firstExample(c, id, "表");
    d.printSettings = firstExample(c, id, "打印");
    d.reportSettings = firstExample(c, id, "设置");
    // Both condition grids share the Node "条件" and are told apart by Order_No: "基本" marks the
    // basic ones, while an empty or NULL value marks the general ones.
    d.basic = conditions(rowsOf(c, id, "条件", QStringLiteral(" AND Order_No = '基本' ORDER BY FSerialNum")));
    d.general = conditions(rowsOf(c, id, "条件", QStringLiteral(" AND (Order_No = '' OR Order_No IS NULL) ORDER BY FSerialNum")));
    // Columns are appended without gaps, so rows stored with serials 1 and 3 come back at indexes
    // 0 and 1.
    Recordset out = rowsOf(c, id, "输出", QStringLiteral(" ORDER BY FSerialNum"));
    for (out.moveFirst(); !out.eof(); out.moveNext())
        d.columns.append({out.text(QStringLiteral("Example")), out.text(QStringLiteral("HZField_Name")), out.text(QStringLiteral("Symbol")),
                          out.text(QStringLiteral("Order_No")), out.text(QStringLiteral("Logic")), out.text(QStringLiteral("Sum")),
                          std::max<int>(0, int(out.integer(QStringLiteral("FWidth")))), out.text(QStringLiteral("FGroupRule"))});
    return d;
}

std::optional<ReportDefinition> ImportReportDefinition(Connection& c, const QString& answer, QString& message, int* importedId)
{
    bool ok = false;
    const double number = answer.trimmed().toDouble(&ok);
    // Qt also parses "inf" and "nan" as doubles, hence the finite test beside ok.
    if (!ok || !std::isfinite(number)) {
        message = S("不是一个有效数字！");
        return std::nullopt;
    }
    // A number that is no whole number, or beyond the ids, matches no definition.
    const bool whole = number == double(qint64(number)) && number >= -2147483648.0 && number <= 2147483647.0;
    // The order matters: whole also proves that the number fits an int before the cast. "12.0"
    // asks for id 12, while "12.5" becomes 12 in the whole-number comparison, differs, and is
    // answered as not existing.
    if (!whole || !ReportDefinitionExists(c, int(number))) {
        message = S("指定的报表不存在！");
        return std::nullopt;
    }
    // Set on success only; after a refusal the caller's variable keeps its former value.
    if (importedId) *importedId = int(number);
    return ReadReportDefinition(c, int(number));
}

QString CheckReportDefinition(const ReportDefinition& d)
{
    // An incomplete condition is reported alone; the output columns are not looked at until the
    // conditions are complete.
    if (incomplete(d.basic) || incomplete(d.general)) return S("条件部分描述不完整。");
    int fields = 0, untitled = 0, shown = 0, groups = 0, aggregates = 0;
    for (const DefinitionColumn& col : d.columns) {
        const QString field = col.field.trimmed(), aggregate = col.aggregate.trimmed();
        const bool isShown = col.display.trimmed().toUpper() == u"YES";
        if (!field.isEmpty()) ++fields;
        if (isShown && !field.isEmpty() && col.title.trimmed().isEmpty()) ++untitled;
        if (isShown) ++shown;
        // GROUP is matched exactly as spelled, and any other non-empty word counts as an
        // aggregate.
        if (aggregate == u"GROUP") ++groups;
        else if (!aggregate.isEmpty()) ++aggregates;
    }
    QStringList errors;
    // Without a single field the remaining column checks would add nothing useful, so only this
    // message is given.
    if (fields == 0) {
        errors << S("无输出字段。");
    } else {
        if (untitled > 0) errors << S("输出字段未指定标题。");
        if (shown == 0) errors << S("无显示字段。");
        // Either no column is summarised or every field needs a role. With 3 fields, one GROUP and
        // one 求和 give 2 < 3 and the message about missing aggregates; one GROUP and two 求和 pass;
        // no aggregate at all is a plain list and passes. Three GROUP columns leave nothing to
        // calculate and are refused.
        if (fields == groups) errors << S("分组时未指定汇总计算字段。");
        else if (fields != aggregates && groups + aggregates > 0 && groups + aggregates < fields) errors << S("汇总输出，部分字段的汇总方式未指定。");
        if (groups > 10) errors << S("分组字段数不能超过10个。");
    }
    if (errors.isEmpty()) return {};
    return S("存在如下错误：\r\n") + errors.join(QStringLiteral("\r\n"));
}

std::optional<DefinitionTextRefused> RefuseUnstorableDefinitionText(Connection& c, const ReportDefinition& d)
{
    // The lists texts and places run in parallel: the index of the refused text also finds its
    // place, so both may grow only through add.
    QList<TextToStore> texts;
    QVector<QPair<int, int>> places;  // output column and part of each text, or -1
    const auto add = [&](const char* column, const QString& caption, const QString& text, int outputColumn = -1, int part = -1) {
        texts.append({S(column), caption, text});
        places.append({outputColumn, part});
    };
    add("Example", S("标题"), d.title);
    add("Example", S("查询表"), d.tableKey);
    add("Example", S("打印设置"), d.printSettings);
    add("Example", S("报表设置"), d.reportSettings);
    for (int grid = 0; grid < 2; ++grid) {
        const QVector<DefinitionCondition>& rows = grid == 0 ? d.basic : d.general;
        for (int i = 0; i < rows.size(); ++i) {
            const QString where = S(grid == 0 ? "基本条件第%1行" : "条件第%1行").arg(i + 1);
            add("HZField_Name", where + S("条件项"), rows[i].field);
            add("Symbol", where + S("比较关系"), rows[i].symbol);
            add("Example", where + S("条件值"), rows[i].value);
            add("Logic", where + S("逻辑"), rows[i].logic);
        }
    }
    for (int k = 0; k < d.columns.size(); ++k) {
        const DefinitionColumn& col = d.columns[k];
        // This must stay the same test as in WriteReportDefinition, and the texts below are
        // trimmed as they are there; otherwise a text could be refused that is never stored, or
        // the reverse.
        if (col.title.trimmed().isEmpty() || col.field.trimmed().isEmpty()) continue;  // not stored
        const QString where = S("第%1列").arg(k + 1);
        add("Example", where + S("标题"), col.title.trimmed(), k, 0);
        add("HZField_Name", where + S("字段"), col.field.trimmed(), k, 1);
        add("Symbol", where + S("汇总"), col.aggregate.trimmed(), k, 2);
        add("Order_No", where + S("排序"), col.sort.trimmed(), k, 3);
        add("Logic", where + S("显示"), col.display.trimmed(), k, 4);
        add("Sum", where + S("合计"), col.total.trimmed(), k, 5);
        add("FGroupRule", where + S("准则"), col.groupRule.trimmed(), k, 6);
    }
    const std::optional<TextRefused> refused = RefuseUnstorableText(c, S("OUTINI"), texts);
    if (!refused) return std::nullopt;
    // TextRefusal sees the text without its column. If it finds nothing wrong, the length for that
    // column is the only reason left.
    return DefinitionTextRefused{refused->message, places[refused->index].first, places[refused->index].second,
                                 TextRefusal(texts[refused->index].text).isEmpty()};
}

void WriteReportDefinition(Connection& c, int id, const ReportDefinition& d)
{
    // Tested before the transaction opens, so a refused text costs no delete.
    if (const auto refused = RefuseUnstorableDefinitionText(c, d)) throw DbError(refused->message);
    Transaction tx(c);
    c.exec(QStringLiteral("DELETE FROM OUTINI WHERE ID = ?"), {id});
    // Written even when the title is empty, because this row is what makes ReportDefinitionExists
    // answer true.
    c.exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example, FWidth) VALUES (?, ?, ?, ?)"), {id, S("方案"), d.title, d.titleHeight});
    const auto single = [&](const char* node, const QString& example) {
        c.exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (?, ?, ?)"), {id, S(node), example});
    };
    single("表", d.tableKey);
    single("打印", d.printSettings);
    single("设置", d.reportSettings);
    insertConditions(c, id, d.basic, S("基本"));
    // An empty but not null string; the read accepts either for the general conditions.
    insertConditions(c, id, d.general, QString(""));
    for (int k = 0; k < d.columns.size(); ++k) {
        const DefinitionColumn& col = d.columns[k];
        if (col.title.trimmed().isEmpty() || col.field.trimmed().isEmpty()) continue;
        // The serial is the grid position, not a running count: if the second of three columns is
        // skipped, the others are stored as 1 and 3.
        c.exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example, HZField_Name, Symbol, Order_No, Logic, Sum, FWidth, FGroupRule, FSerialNum) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, S("输出"), col.title.trimmed(), col.field.trimmed(), col.aggregate.trimmed(), col.sort.trimmed(), col.display.trimmed(),
                col.total.trimmed(), col.width, col.groupRule.trimmed(), k + 1});
    }
    tx.commit();
}

void DeleteReportDefinition(Connection& c, int id) { c.exec(QStringLiteral("DELETE FROM OUTINI WHERE ID = ?"), {id}); }

} // namespace salon
