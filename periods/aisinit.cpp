#include "aisinit.h"

#include "billnumbers.h"
#include "dialect.h"
#include "ledgerwriters.h"

#include <algorithm>

namespace salon {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString upper(const char* name) { return QString::fromUtf8(name).toUpper(); }

// The columns of a table as the database reports them (the names come from the scripts).
bool hasColumn(Connection& c, const QString& table, const QString& column)
{
    return c.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0")).hasColumn(column);
}

// A carried-forward ledger: its bill type and word, the text of its step.
struct Ledger {
    const char* table;
    const char* billType;
    const char* word;
    const char* step;
};

const QVector<Ledger>& ledgers()
{
    static const QVector<Ledger> list = {
        {"CAGathering", "收款单", "应收", "生成结转余额［收款单明细表］失败！"},
        {"CAPayment", "付款单", "应付", "生成结转余额［付款单明细表］失败！"},
        {"ICCardAdd", "卡充减单", "充", "生成结转余额［储值卡充减明细表］失败！"},
        {"ICCardMark", "卡积分单", "增", "生成结转余额［会员卡积分增减明细表］失败！"},
        {"ICCardCntAdd", "计次充减单", "充", "生成结转余额［计次卡充减明细表］失败！"},
    };
    return list;
}

const Ledger* ledgerOf(const QString& table)
{
    for (const Ledger& l : ledgers())
        if (table.compare(QString::fromUtf8(l.table), Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

// The next serial and bill number of a ledger's rows: beyond its counters and beyond every row the
// ledger holds, so carried-forward rows collide with nothing.
std::pair<int, int> nextNumbers(Connection& c, const Ledger& l)
{
    const QString type = QString::fromUtf8(l.billType), word = QString::fromUtf8(l.word);
    int counterSerial = 1, counterNumber = 1, storedSerial = 1, storedNumber = 1;
    // A word without a counter row counts from 1.
    if (!AllocBillNumbers(c, QStringLiteral("单据字"), type, word, counterSerial, counterNumber).isEmpty()) {
        counterSerial = int(variantInteger(c.scalar(QStringLiteral("SELECT MAX(FSerialNumNext) FROM MMBillGroup WHERE FBillType = ?"), {type})));
        counterNumber = 1;
    }
    const QString e = AllocBillNumbers(c, QStringLiteral("单据帐"), type, word, storedSerial, storedNumber);
    if (!e.isEmpty()) throw DbError(e.trimmed());
    return {std::max({counterSerial, storedSerial, 1}), std::max({counterNumber, storedNumber, 1})};
}

void carryForward(Connection& c, const Ledger& l, const ClearRequest& r, QString& step, const StepHook& hook)
{
    const QString table = QString::fromUtf8(l.table);
    step = QString::fromUtf8(l.step);
    const auto [serial, number] = nextNumbers(c, l);
    // Rows already in the ledger have serials below `serial`: the DELETE below spares the new ones.
    const int carried = WriteCarriedBalances(c, {table, r.period, serial, number, QString::fromUtf8(l.word),
                                                 r.now.toString(QStringLiteral("yyyy-MM-dd hh:mm")),
                                                 QStringLiteral("结转余额"), r.maker});
    if (hook) hook(step);
    step = QStringLiteral("清除数据［") + table + QStringLiteral("］失败！");
    c.exec(QStringLiteral("DELETE FROM %1 WHERE FPeriod <= ? AND FSerialNum < ?").arg(table), {r.period, serial});
    const QString e = UpdateBillCounters(c, QString::fromUtf8(l.billType), QString::fromUtf8(l.word), serial + carried, number + carried);
    if (!e.isEmpty()) throw DbError(e.section(kCrLf, 1));
    if (hook) hook(step);
}

} // namespace

const QStringList& KeepableMasterTables()
{
    static const QStringList list = {QStringLiteral("ICGoods_Stock"), QStringLiteral("MMClass1"), QStringLiteral("MMClass2"),
                                     QStringLiteral("MMEmployee"),    QStringLiteral("MMStorage"), QStringLiteral("MMPos"),
                                     QStringLiteral("MMCust"),        QStringLiteral("MMDept"),    QStringLiteral("MMDesk"),
                                     QStringLiteral("MMClient")};
    return list;
}

const QStringList& PreservableLedgers()
{
    static const QStringList list = {QStringLiteral("CAGathering"), QStringLiteral("CAPayment"), QStringLiteral("ICCardInit"),
                                     QStringLiteral("ICCardAdd"),   QStringLiteral("ICCardMark"), QStringLiteral("ICCardSend")};
    return list;
}

QString RebuildAccountSet(Connection& ais, const QVector<ObjectScript>& scripts, const RebuildRequest& request,
                          const StepHook& hook)
{
    QVector<ObjectScript> ordered = scripts;
    SortObjectScripts(ordered);
    const auto kept = [&request](const char* name) { return request.kept.contains(upper(name)); };
    QString step = QStringLiteral("打开系统数据库建立对象表失败。");
    return RunInOneTransaction(ais, step, [&](Transaction& tx) {
        // The server's notes on the views each DROP ... CASCADE takes along are no news here.
        if (ais.engine() == Engine::PostgreSQL) ais.exec(QStringLiteral("SET LOCAL client_min_messages = WARNING"));
        // Nobody works on the set while it is rebuilt: every table is taken at once, before the first
        // change, so no one is left holding one of them halfway.
        QStringList tables;
        for (const ObjectScript& s : ordered)
            if (s.FObjectType == kTableKind && ais.tableExists(s.FObjectName)) tables << s.FObjectName;
        step = QStringLiteral("取得帐套独占使用权失败，请关闭其他工作站后再试！");
        const QString lock = dialect::lockTables(ais.engine(), tables, QStringLiteral("ACCESS EXCLUSIVE"));
        if (!lock.isEmpty()) {
            ais.exec(QStringLiteral("SET LOCAL lock_timeout = '30s'"));  // a busy set is refused, not waited for
            ais.exec(lock);
        }

        for (const ObjectScript& s : ordered) {
            const QString& n = s.FObjectName;
            const QString key = n.toUpper();
            if (s.FObjectType == kTableKind && request.kept.contains(key)) {
                step = QStringLiteral("处理保留基础资料［") + n + QStringLiteral("］失败！");
                if (hasColumn(ais, n, QStringLiteral("FFlag"))) ais.exec(QStringLiteral("UPDATE ") + n + QStringLiteral(" SET FFlag = ''"));
                if (key == upper("ICGoods_Stock")) {
                    ais.exec(QStringLiteral("UPDATE ") + n + QStringLiteral(" SET FAvgInprc = 0, FQty = 0, FIamt = 0, FQty0 = 0, FIamt0 = 0"));
                    ais.exec(QStringLiteral("UPDATE ICStorage SET FQty = 0, FIamt = 0, FQty0 = 0, FIamt0 = 0"));
                } else if (key == upper("MMClass2") && !kept("MMClass1")) {
                    ais.exec(QStringLiteral("DELETE FROM ") + n);  // sub-classes stay only with their classes
                } else if (key == upper("MMPos")) {
                    ais.exec(QStringLiteral("UPDATE ") + n + QStringLiteral(" SET FBillNo = '', 班次ID = ''"));
                    if (!kept("MMStorage")) ais.exec(QStringLiteral("DELETE FROM ") + n);  // workstations stay with their warehouses
                }
            } else {
                step = QStringLiteral("处理特殊表［") + n + QStringLiteral("］失败！");
                const bool table = s.FObjectType == kTableKind;
                if (table && key == upper("MMAisSet")) {
                    ResetAisSetRow(ais, request.designer, request.schemaVersion, request.databaseName, step);
                } else if (table && key == upper("MMBillGroup")) {
                    ais.exec(QStringLiteral("UPDATE MMBillGroup SET FNumNext = 1, FSerialNumNext = 1, FFlag = ''"));
                } else if (table && (key == upper("DBUser") || key == upper("MMFieldInfo") || key == upper("OUTINI")
                                     || key == upper("MMGoodsProperty") || key == upper("MMVipLevel")
                                     || (key == upper("ICStorage") && kept("ICGoods_Stock"))
                                     || (key == upper("MMCard") && kept("MMClient")))) {
                    // Never dropped.
                } else {
                    BuildAisObject(ais, s, step);
                }
            }
            if (hook) hook(step);
        }
        step = QStringLiteral("提交对象修改失败！");
        tx.commit();
    });
}

QString ClearAccountingToPeriod(Connection& ais, const QVector<ObjectScript>& scripts, const ClearRequest& request,
                                const StepHook& hook)
{
    QVector<ObjectScript> ordered = scripts;
    SortObjectScripts(ordered);
    QString step = QStringLiteral("打开系统数据库建立对象表失败。");
    QStringList cleared;
    const QString failure = RunInOneTransaction(ais, step, [&](Transaction& tx) {
        // The accounting tables to clear: those of the scripts, less the ledgers kept and the tables
        // without periods (open desk lines, desks, card counts, stock per warehouse), which have no
        // rows of a period to clear.
        QStringList tables, existing;
        for (const ObjectScript& s : ordered) {
            if (s.FObjectType != kTableKind || s.FProperty != u"帐务") continue;
            if (request.preserved.contains(s.FObjectName.toUpper())) continue;
            step = QStringLiteral("清除数据［") + s.FObjectName + QStringLiteral("］失败！");
            const bool exists = ais.tableExists(s.FObjectName);
            if (exists && !hasColumn(ais, s.FObjectName, QStringLiteral("FPeriod"))) continue;
            tables << s.FObjectName;
            if (exists) existing << s.FObjectName;  // a missing one fails at its own step below
        }
        // The one lock order of a posting: the bill counters of every ledger first, then the tables.
        step = QStringLiteral("打开单据信息表失败！");
        QStringList types;
        for (const QString& t : tables)
            if (const Ledger* l = ledgerOf(t)) types << QString::fromUtf8(l->billType);
        if (!types.isEmpty() && ais.engine() == Engine::PostgreSQL) {
            types.sort();
            QStringList marks(types.size(), QStringLiteral("?"));
            QVariantList binds(types.cbegin(), types.cend());
            ais.query(QStringLiteral("SELECT FBillType FROM MMBillGroup WHERE FBillType IN (") + marks.join(u',')
                          + QStringLiteral(") ORDER BY FBillType, FGroup") + dialect::forUpdate(ais.engine()),
                      binds);
        }
        step = QStringLiteral("锁定帐务数据表失败！");
        const QString lock = dialect::lockTables(ais.engine(), existing);
        if (!lock.isEmpty()) ais.exec(lock);

        for (const QString& n : tables) {
            step = QStringLiteral("处理特殊表［") + n + QStringLiteral("］失败！");
            if (const Ledger* l = ledgerOf(n)) {
                carryForward(ais, *l, request, step, hook);
                continue;
            }
            step = QStringLiteral("清除数据［") + n + QStringLiteral("］失败！");
            ais.exec(QStringLiteral("DELETE FROM ") + n + QStringLiteral(" WHERE FPeriod <= ?"), {request.period});
            if (hook) hook(step);
        }
        step = QStringLiteral("提交清理数据失败！");
        tx.commit();
        cleared = existing;
    });
    dialect::analyzeTables(ais, cleared);
    return failure;
}

} // namespace salon
