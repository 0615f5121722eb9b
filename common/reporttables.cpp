/*
 * Maps report table keys to their Chinese names, bill types and database objects, and fills
 * MMFieldInfo from the columns those objects really have. Lookups by name go through
 * ReportTableName, so the desk table is found under its configured name. SeedFieldDictionary
 * resolves each key to an object, reads its columns, and merges them with the names table to get
 * name, type, visibility and length. The catalogue, the view map and the names table are each
 * built on first use and kept for the life of the program.
 */
#include "reporttables.h"

#include "catalog.h"
#include "globals.h"

#include <QFile>
#include <QHash>

namespace salon {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The view each bill or card key reads instead of its table.
const QHash<QString, QString>& keyViews()
{
    // Keys must be written in upper case here, since ReportTableObject upper-cases its key before
    // looking it up. The view names may use any case, as they are upper-cased before comparison.
    static const QHash<QString, QString> views{
        {QStringLiteral("CAGATHERING"), QStringLiteral("Gathering")}, {QStringLiteral("CAPAYMENT"), QStringLiteral("Payment")},
        {QStringLiteral("GLINGATHER"), QStringLiteral("InGather")},   {QStringLiteral("GLPAYOUT"), QStringLiteral("Payout")},
        {QStringLiteral("ICCARDINIT"), QStringLiteral("CardInit")},   {QStringLiteral("ICCARDADD"), QStringLiteral("CardAdd")},
        {QStringLiteral("ICCARDMARK"), QStringLiteral("CardMark")},   {QStringLiteral("ICCARDSEND"), QStringLiteral("CardSend")},
        {QStringLiteral("MMCARD"), QStringLiteral("Card")},           {QStringLiteral("MMCLIENT"), QStringLiteral("Client")},
        {QStringLiteral("MMGOODS"), QStringLiteral("Goods_Stock")},
    };
    return views;
}

const ReportTable* byName(const QString& name)
{
    // Compares with the name ReportTableName gives rather than with t.name, which is empty for
    // MMDESK. The returned pointer refers to the static catalogue and stays valid.
    const QString n = name.trimmed().toUpper();
    for (const ReportTable& t : ReportTables())
        if (ReportTableName(QString::fromUtf8(t.key)).toUpper() == n) return &t;
    return nullptr;
}

// One line of the names table, also used as the fallback for a column that has no line there.
struct NameRow {
    QString column;  // spelled as the definition spells it
    QString name;
    int type = 0;  // 0: the catalogue's
    bool hidden = false;
};

// The names table: by "KEY|COLUMN" and "*|COLUMN", both upper-cased.
const QHash<QString, NameRow>& names()
{
    static const QHash<QString, NameRow> table = [] {
        QHash<QString, NameRow> h;
        QFile f(QStringLiteral(":/schema/fieldnames.tsv"));
        // Without the resource the table stays empty, and each column then goes by its own name
        // and catalogue type.
        if (!f.open(QIODevice::ReadOnly)) return h;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        // Starts at 1 to pass over the first line of the file.
        for (int i = 1; i < lines.size(); ++i) {
            const QStringList cells = lines[i].split(u'\t');
            // Drops blank lines, such as the one after a final line break, and lines with fewer
            // than the three required cells. The type and hidden cells may be absent.
            if (cells.size() < 3 || cells[0].trimmed().isEmpty()) continue;
            // A later line for the same key and column replaces an earlier one. A type cell that
            // is no number reads as 0 and so leaves the type to the catalogue.
            h.insert(cells[0].trimmed().toUpper() + u'|' + cells[1].trimmed().toUpper(),
                     {cells[1].trimmed(), cells[2].trimmed(), cells.size() > 3 ? cells[3].trimmed().toInt() : 0,
                      cells.size() > 4 && cells[4].trimmed() == u"Y"});
        }
        return h;
    }();
    return table;
}

int displayLength(const ColumnType& col, int type)
{
    // Text follows the column size within 4 to 30, and an unknown size counts as 20: size 2 gives
    // 4, 12 gives 12, 200 gives 30. The other types have fixed lengths. The type passed in is the
    // resolved one, which may differ from col.type.
    if (FieldType::isText(type)) return std::clamp(col.size > 0 ? col.size : 20, 4, 30);
    if (type == 7) return 10;
    if (type == 141 || type == FieldType::DBTimeStamp || type == FieldType::DBTime) return 16;
    if (type == FieldType::Boolean) return 4;
    return 12;
}

} // namespace

// The order of the entries is the order callers see. MMDESK has an empty name here because
// ReportTableName composes it at run time.
const QVector<ReportTable>& ReportTables()
{
    static const QVector<ReportTable> all{
        {"商品资料", "MMGOODS", ""},          {"品项折扣设置", "GOODS_MARK", ""},     {"服务项目", "MMSERVICES", ""},
        {"计时品项", "MMTIMESERGOODS", ""},    {"进货单", "JINHUO", "进货单"},         {"进货明细", "JINHUODETAIL", "进货单"},
        {"库存", "STOCK", ""},                {"销货单", "SALES", "销货单"},          {"销货明细", "SALESDETAIL", "销货单"},
        {"领料单", "LING", "领料单"},          {"领料明细", "LINGDETAIL", "领料单"},   {"入库单", "RUKU", "入库单"},
        {"入库明细", "RUKUDETAIL", "入库单"},  {"盘点单", "PANDIAN", "盘点单"},        {"盘点明细", "PANDIANDETAIL", "盘点单"},
        {"库存变动单", "JRJC", "库存变动单"},  {"库存变动明细", "JRJCDETAIL", "库存变动单"}, {"仓库库存", "STORAGE", ""},
        {"调拨单", "DIAOBO", "调拨单"},        {"调拨明细", "DIAOBODETAIL", "调拨单"}, {"仓库信息", "MMSTORAGE", ""},
        {"调价单", "TIAOJIA", "调价单"},       {"调价明细", "TIAOJIADETAIL", "调价单"}, {"应收帐款", "CAGATHERING", "收款单"},
        {"应付帐款", "CAPAYMENT", "付款单"},   {"收入单", "GLINGATHER", "收入单"},     {"支出单", "GLPAYOUT", "支出单"},
        {"客户资料", "MMCLIENT", ""},          {"供应商资料", "MMCUST", ""},           {"大类信息", "MMCLASS1", ""},
        {"小类信息", "MMCLASS2", ""},          {"部门信息", "MMDEPT", ""},             {"员工信息", "MMEMPLOYEE", ""},
        {"POS信息", "POS", ""},                {"", "MMDESK", ""},                     {"会员卡资料", "MMCARD", ""},
        {"卡充减单", "ICCARDADD", "卡充减单"}, {"卡积分单", "ICCARDMARK", "卡积分单"}, {"卡销售单", "ICCARDSEND", "卡销售单"},
        {"卡初始单", "ICCARDINIT", "卡初始单"}, {"卡类型资料", "MMCARDTYPE", ""},      {"计次品项表", "CARDCNT", "计次充减单"},
        {"计次充减单", "CARDCNTADD", "计次充减单"}, {"未结帐明细", "SALESINGDETAIL", ""}, {"班次记录", "IC班次", ""},
        {"人数记录", "IC人数", ""},
    };
    return all;
}

QString ReportTableName(const QString& key)
{
    const QString k = key.trimmed().toUpper();
    for (const ReportTable& t : ReportTables()) {
        if (QString::fromUtf8(t.key).toUpper() != k) continue;
        // Composed on each call, so a changed desk word takes effect at once, also for lookups by
        // name.
        if (k == u"MMDESK") return G().DeskWord + S("信息");
        return QString::fromUtf8(t.name);
    }
    return {};
}

QString ReportTableKey(const QString& name)
{
    const ReportTable* t = byName(name);
    return t ? QString::fromUtf8(t->key) : QString();
}

QString ReportTableBillType(const QString& name)
{
    const ReportTable* t = byName(name);
    // An empty answer means either an unknown name or a table without bill words.
    return t ? QString::fromUtf8(t->billType) : QString();
}

QString ReportTableObject(const QString& key, const QStringList& objects)
{
    const QString k = key.trimmed().toUpper();
    if (k.isEmpty()) return {};
    // A key with a view is looked up only under the view's name, without falling back to its
    // table. "cagathering" becomes CAGATHERING, then GATHERING, and the answer is the entry of
    // objects that matches, in that entry's spelling.
    const QString wanted = keyViews().value(k, k).toUpper();
    for (const QString& o : objects)
        if (o.toUpper() == wanted) return o;
    return {};
}

void SeedFieldDictionary(Connection& c, const QStringList& objects)
{
    // The wizard's tables, and the package tables that built-in reports read.
    QStringList keys;
    for (const ReportTable& t : ReportTables()) keys << QString::fromUtf8(t.key);
    // These two are not in the catalogue, so the wizard does not list them, but their columns
    // still need dictionary rows.
    keys << QStringLiteral("TP") << QStringLiteral("TPDETAIL");
    for (const QString& key : keys) {
        const QString object = ReportTableObject(key, objects);
        // Skipped before the DELETE: a key without an object keeps whatever rows it had.
        if (object.isEmpty()) continue;
        // No transaction is opened here, so a caller that needs all keys replaced together or not
        // at all must hold one.
        c.exec(QStringLiteral("DELETE FROM MMFieldInfo WHERE Table_Name = ?"), {key});
        QSet<QString> used;
        int serial = 0;
        for (const ColumnType& col : tableColumns(c, object)) {
            // The names table spells columns as the definitions do; PostgreSQL gives ASCII names folded.
            const QString upper = col.name.toUpper();
            // The line for this key wins over the "*" line for every table, and the column's own
            // name is the last resort.
            const NameRow row =
                names().value(key.toUpper() + u'|' + upper, names().value(QStringLiteral("*|") + upper, {col.name, col.name, 0, false}));
            int type = row.type;
            // A type from the names table is final. Otherwise Numeric becomes Currency, any other
            // catalogue type is kept, and a type still 0 ends as text.
            if (type == 0) type = col.type == FieldType::Numeric ? FieldType::Currency : col.type;
            if (type == 0) type = FieldType::VarWChar;
            QString name = row.name;
            // Keeps the Chinese names of one table distinct: the second column with a name already
            // used gets its column name added in brackets.
            if (used.contains(name)) name += u'(' + col.name + u')';
            used.insert(name);
            // Serials run 10, 20, 30 and so on in column order.
            serial += 10;
            c.exec(QStringLiteral("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, FSerial, Field_showLen) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {key, name, row.column, type, row.hidden, serial, displayLength(col, type)});
        }
        // The stock keys carry the period too: a condition on it reads the closed periods' snapshots.
        if ((key == u"STOCK" || key == u"STORAGE") && !used.contains(S("期间"))) {
            // Added only if no column has already taken the name "期间", and placed last: after 12
            // columns, ending at serial 120, it gets 130.
            const NameRow period = names().value(QStringLiteral("*|FPERIOD"));
            c.exec(QStringLiteral("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, FSerial, Field_showLen) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {key, period.name, period.column, period.type, false, serial + 10, 8});
        }
    }
}

} // namespace salon
