#include "billnumbers.h"

#include "aisconnection.h"
#include "catalog.h"
#include "dialect.h"

namespace salon {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

const QMap<QString, QString>& tables()
{
    static const QMap<QString, QString> map{
        {QStringLiteral("调拨单"), QStringLiteral("ICDiaoBo")},     {QStringLiteral("调价单"), QStringLiteral("ICTiaojia")},
        {QStringLiteral("付款单"), QStringLiteral("CAPayment")},    {QStringLiteral("进货单"), QStringLiteral("ICJinhuo")},
        {QStringLiteral("卡充减单"), QStringLiteral("ICCardAdd")},  {QStringLiteral("计次充减单"), QStringLiteral("ICCardCntAdd")},
        {QStringLiteral("卡初始单"), QStringLiteral("ICCardInit")}, {QStringLiteral("卡积分单"), QStringLiteral("ICCardMark")},
        {QStringLiteral("卡销售单"), QStringLiteral("ICCardSend")}, {QStringLiteral("库存变动单"), QStringLiteral("ICJrjc")},
        {QStringLiteral("领料单"), QStringLiteral("ICLing")},       {QStringLiteral("盘点单"), QStringLiteral("ICPanDian")},
        {QStringLiteral("入库单"), QStringLiteral("ICRuku")},       {QStringLiteral("收款单"), QStringLiteral("CAGathering")},
        {QStringLiteral("收入单"), QStringLiteral("GLIngather")},   {QStringLiteral("销售单"), QStringLiteral("ICSales")},
        {QStringLiteral("支出单"), QStringLiteral("GLPayout")},
    };
    return map;
}

// The largest bill number of a word, each FNum read as a whole number. Texts that are no whole
// number (a workstation's own bill number, the blanks of a carried-forward row) are passed over.
QString maxNumberSql(Engine engine, const QString& table)
{
    const QString t = QStringLiteral("TRIM(FNum)");
    const QString whole = engine == Engine::SQLite
        ? t + QStringLiteral(" <> '' AND ") + t + QStringLiteral(" NOT GLOB '*[^0-9]*' AND LENGTH(") + t + QStringLiteral(") <= 18")
        : t + QStringLiteral(" ~ '^[0-9]{1,18}$'");
    return QStringLiteral("SELECT MAX(CAST(") + t + QStringLiteral(" AS BIGINT)) FROM ") + table
         + QStringLiteral(" WHERE FGroup = ? AND ") + whole;
}

// Takes every counter row of the bill type for the save's transaction, in one order on every
// workstation: the serial counts across all words of the type, so a save of one word must wait for
// a save of another. The claim holds until the transaction ends.
void claimCounters(Connection& c, const QString& billType)
{
    if (c.engine() == Engine::SQLite) return;  // the IMMEDIATE transaction already holds the file
    c.query(QStringLiteral("SELECT FGroup FROM MMBillGroup WHERE FBillType = ? ORDER BY FGroup")
                + dialect::forUpdate(c.engine()),
            {billType});
}

} // namespace

const QMap<QString, QString>& BillTables() { return tables(); }
QString BillTableOf(const QString& billType) { return tables().value(billType); }

QString AllocBillNumbers(Connection& c, const QString& mode, const QString& billType, const QString& word, int& serial,
                         int& number)
{
    // Numbers for a save are claimed inside its transaction; only the preview (mode "") reads
    // the counters without claiming them.
    const bool claim = mode == u"单据字" || mode == u"单据帐";
    if (claim && !c.inTransaction()) return QStringLiteral("分配单据号须在保存单据的事务中进行！") + kCrLf;
    if (mode.isEmpty() || mode == u"单据字") {
        Recordset rs;
        try {
            if (claim) claimCounters(c, billType);
            rs = c.query(QStringLiteral("SELECT FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?"),
                         {billType, word});
        } catch (const DbError& e) {
            return QStringLiteral("打开单据信息表失败！") + kCrLf + e.description();
        }
        if (rs.isEmpty()) return kCrLf;
        serial = int(rs.integer(QStringLiteral("FSerialNumNext")));
        number = int(rs.integer(QStringLiteral("FNumNext")));
        return {};
    }
    if (mode == u"单据帐") {
        const QString table = BillTableOf(billType);
        if (table.isEmpty()) return QStringLiteral("单据类型不存在！") + kCrLf;
        try {
            claimCounters(c, billType);
            // The table name comes from the fixed map above, never from outside.
            serial = int(variantInteger(c.scalar(QStringLiteral("SELECT MAX(FSerialNum) FROM ") + table)) + 1);
            number = int(variantInteger(c.scalar(maxNumberSql(c.engine(), table), {word})) + 1);
        } catch (const DbError& e) {
            return QStringLiteral("获取单据帐最大流水号/单号失败！") + kCrLf + e.description();
        }
        return {};
    }
    return QStringLiteral("指定方式错误！") + kCrLf;
}

QString AllocBillNumbers(const QString& mode, const QString& billType, const QString& word, int& serial, int& number)
{
    return AllocBillNumbers(AisConnection(), mode, billType, word, serial, number);
}

QString UpdateBillCounters(Connection& c, const QString& billType, const QString& word, int nextSerial, int nextNumber)
{
    // An empty counter counts as 0, so it is raised like any other.
    try {
        c.exec(QStringLiteral(
                   "UPDATE MMBillGroup SET "
                   "FSerialNumNext = CASE WHEN COALESCE(FSerialNumNext, 0) < ? THEN ? ELSE FSerialNumNext END, "
                   "FNumNext = CASE WHEN FGroup = ? AND COALESCE(FNumNext, 0) < ? THEN ? ELSE FNumNext END, "
                   "FFlag = 'Y' WHERE FBillType = ?"),
               {nextSerial, nextSerial, word, nextNumber, nextNumber, billType});
    } catch (const DbError& e) {
        return QStringLiteral("更新单据号失败！") + kCrLf + e.description();
    }
    return {};
}

QString UpdateBillCounters(const QString& billType, const QString& word, int nextSerial, int nextNumber)
{
    return UpdateBillCounters(AisConnection(), billType, word, nextSerial, nextNumber);
}

BillNumbering::BillNumbering(Connection& c, const QString& billType, const QString& word)
    : c_(c), billType_(billType), word_(word)
{
}

QString BillNumbering::allocate()
{
    const QString e = AllocBillNumbers(c_, QStringLiteral("单据字"), billType_, word_, serial_, number_);
    allocated_ = e.isEmpty();
    countersRefused_ = !allocated_;
    return e;
}

BillNumbering::Outcome BillNumbering::tryInsert(const InsertHeader& insertHeader, QString& error)
{
    // PostgreSQL aborts the whole transaction on its first error: the attempt runs in a savepoint
    // so that a duplicate leaves the save usable for the retry.
    Savepoint sp(c_);
    try {
        insertHeader(serial_, number_);
        sp.release();
    } catch (const DbError& e) {
        sp.rollback();
        error = e.description();
        return e.isUniqueViolation() ? Outcome::Duplicate : Outcome::Failed;
    }
    return Outcome::Inserted;
}

QString BillNumbering::run(const InsertHeader& insertHeader)
{
    if (!allocated_) {
        const QString e = allocate();
        if (!e.isEmpty()) return e;
    }
    QString error;
    Outcome outcome = Outcome::Duplicate;
    if (hasFirst_) {
        // The shown numbers first; after a duplicate those of the counters claimed above.
        const int serial = serial_, number = number_;
        serial_ = firstSerial_;
        number_ = firstNumber_;
        outcome = tryInsert(insertHeader, error);
        if (outcome == Outcome::Duplicate) {
            serial_ = serial;
            number_ = number;
        }
    }
    if (outcome == Outcome::Duplicate) outcome = tryInsert(insertHeader, error);
    if (outcome == Outcome::Duplicate) {
        retried_ = true;
        const QString e = AllocBillNumbers(c_, QStringLiteral("单据帐"), billType_, word_, serial_, number_);
        countersRefused_ = !e.isEmpty();
        if (countersRefused_) return e;
        outcome = tryInsert(insertHeader, error);
        if (outcome == Outcome::Duplicate)
            return QStringLiteral("［") + word_ + QStringLiteral(" - ") + QString::number(number_)
                 + QStringLiteral("］号单据已经存在！");
    }
    if (outcome == Outcome::Failed) return error;
    const QString e = UpdateBillCounters(c_, billType_, word_, serial_ + 1, number_ + 1);
    countersRefused_ = !e.isEmpty();
    return e;
}

QString BillNumbering::insert(const InsertHeader& insertHeader)
{
    try {
        if (c_.inTransaction()) return run(insertHeader);
        Transaction t(c_);
        const QString e = run(insertHeader);
        if (e.isEmpty()) t.commit();
        return e;
    } catch (const DbError& e) {
        return e.description();
    }
}

QString InsertBillHeaderNumbered(Connection& c, const QString& billType, const QString& word,
                                 const BillNumbering::InsertHeader& insertHeader, int* serial, int* number,
                                 bool* countersRefused)
{
    BillNumbering n(c, billType, word);
    const QString e = n.insert(insertHeader);
    if (serial) *serial = n.serial();
    if (number) *number = n.number();
    if (countersRefused) *countersRefused = n.countersRefused();
    return e;
}

} // namespace salon
