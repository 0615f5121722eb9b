#include "aisconnection.h"
#include "billnumbers.h"
#include "enginetest.h"

#include <QRegularExpression>

#include <atomic>
#include <mutex>

using namespace salon;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
const QString kType = QStringLiteral("销售单");
const QString kWord = QStringLiteral("销");

} // namespace

// A small table of four columns stands in for the sales bills' table in the test's own account set.
class BillNumbers : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
        dropTable(S("ICSales"));
        c().exec(S("CREATE TABLE ICSales (FSerialNum INTEGER NOT NULL PRIMARY KEY, FPeriod INTEGER, "
                   "FGroup VARCHAR(10), FNum VARCHAR(30))"));
    }
    void TearDown() override
    {
        use_.reset();
        test::EngineTest::TearDown();
    }
    Connection& c() { return AisConnection(); }
    // The views over the table go with it on PostgreSQL; SQLite keeps them unchecked.
    void dropTable(const QString& table)
    {
        c().exec(S("DROP TABLE IF EXISTS ") + table + (c().engine() == Engine::PostgreSQL ? S(" CASCADE") : QString()));
    }
    void addBill(int serial, const QString& word, const QString& num)
    {
        c().exec(S("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (?, 1, ?, ?)"), {serial, word, num});
    }
    void setCounters(const QString& word, const QVariant& serial, const QVariant& number)
    {
        c().exec(S("UPDATE MMBillGroup SET FSerialNumNext = ?, FNumNext = ? WHERE FBillType = ? AND FGroup = ?"),
                 {serial, number, kType, word});
    }
    QVariant counter(const QString& column, const QString& word)
    {
        return c().scalar(S("SELECT ") + column + S(" FROM MMBillGroup WHERE FBillType = ? AND FGroup = ?"), {kType, word});
    }
    // The header insert of a bill form.
    BillNumbering::InsertHeader inserter(Connection& conn, const QString& word)
    {
        return [&conn, word](int serial, int number) {
            conn.exec(S("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (?, 1, ?, ?)"),
                      {serial, word, QString::number(number)});
        };
    }

    std::unique_ptr<AisUse> use_;
};

TEST_P(BillNumbers, AllocationByModeAndItsFailures)
{
    int serial = -1, number = -1;
    setCounters(kWord, 12, 7);
    // Numbers for a save are claimed in its transaction; only the preview reads them outside one.
    const QString outside = S("分配单据号须在保存单据的事务中进行！\r\n");
    EXPECT_EQ(AllocBillNumbers(S("单据字"), kType, kWord, serial, number), outside);
    EXPECT_EQ(AllocBillNumbers(S("单据帐"), kType, kWord, serial, number), outside);
    EXPECT_EQ(BillNumbering(c(), kType, kWord).allocate(), outside);
    EXPECT_EQ(AllocBillNumbers(QString(), kType, kWord, serial, number), QString());
    EXPECT_EQ(serial, 12);
    EXPECT_EQ(number, 7);

    Transaction tx(c());
    EXPECT_EQ(AllocBillNumbers(S("单据字"), kType, kWord, serial, number), QString());
    EXPECT_EQ(serial, 12);
    EXPECT_EQ(number, 7);
    setCounters(kWord, QVariant(), QVariant());
    EXPECT_EQ(AllocBillNumbers(QString(), kType, kWord, serial, number), QString());
    EXPECT_EQ(serial, 0);
    EXPECT_EQ(number, 0);

    // The stored maxima: an empty table gives 1 and 1.
    EXPECT_EQ(AllocBillNumbers(S("单据帐"), kType, kWord, serial, number), QString());
    EXPECT_EQ(serial, 1);
    EXPECT_EQ(number, 1);
    // Numbers are compared as numbers; texts that are no whole number are passed over.
    addBill(3, kWord, S("9"));
    addBill(40, kWord, S("10"));
    addBill(5, kWord, S("WS01-0099"));
    addBill(6, kWord, S("          "));
    addBill(7, kWord, S("99999999999999999999999"));
    addBill(8, S("X"), S("500"));
    EXPECT_EQ(AllocBillNumbers(S("单据帐"), kType, kWord, serial, number), QString());
    EXPECT_EQ(serial, 41);
    EXPECT_EQ(number, 11);
    EXPECT_EQ(AllocBillNumbers(S("单据帐"), kType, S("新"), serial, number), QString());
    EXPECT_EQ(number, 1);

    const QString crlf = S("\r\n");
    EXPECT_EQ(AllocBillNumbers(S("单据字"), kType, S("无此字"), serial, number), crlf);
    EXPECT_EQ(AllocBillNumbers(S("其他"), kType, kWord, serial, number), S("指定方式错误！") + crlf);
    EXPECT_EQ(AllocBillNumbers(S("单据帐"), S("无此单"), kWord, serial, number), S("单据类型不存在！") + crlf);
    // A mapped table that does not exist.
    {
        Savepoint sp(c());
        dropTable(S("ICCardCntAdd"));
        EXPECT_TRUE(AllocBillNumbers(S("单据帐"), S("计次充减单"), kWord, serial, number)
                        .startsWith(S("获取单据帐最大流水号/单号失败！") + crlf));
    }
    EXPECT_EQ(BillTableOf(S("计次充减单")), S("ICCardCntAdd"));
    // The bill tables are pasted into the numbering's SQL: each is a plain name.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (auto it = BillTables().cbegin(); it != BillTables().cend(); ++it)
        EXPECT_TRUE(plainName.match(it.value()).hasMatch()) << it.key().toStdString();
}

TEST_P(BillNumbers, CountersOnlyGrow)
{
    const QString other = S("O'Neil");
    c().exec(S("INSERT INTO MMBillGroup (FBillType, FGroup, FSerialNumNext, FNumNext) VALUES (?, ?, 20, 4)"), {kType, other});
    setCounters(kWord, 30, 9);

    EXPECT_EQ(UpdateBillCounters(kType, kWord, 10, 5), QString());
    EXPECT_EQ(counter(S("FSerialNumNext"), kWord).toInt(), 30);
    EXPECT_EQ(counter(S("FNumNext"), kWord).toInt(), 9);
    EXPECT_EQ(counter(S("FSerialNumNext"), other).toInt(), 20);
    EXPECT_EQ(counter(S("FNumNext"), other).toInt(), 4);  // a word's number is its own
    EXPECT_EQ(counter(S("FFlag"), other).toString(), S("Y"));

    EXPECT_EQ(UpdateBillCounters(kType, other, 25, 6), QString());
    EXPECT_EQ(counter(S("FSerialNumNext"), kWord).toInt(), 30);
    EXPECT_EQ(counter(S("FSerialNumNext"), other).toInt(), 25);
    EXPECT_EQ(counter(S("FNumNext"), other).toInt(), 6);
    EXPECT_EQ(counter(S("FNumNext"), kWord).toInt(), 9);

    // An empty counter is raised like a 0.
    setCounters(kWord, QVariant(), QVariant());
    EXPECT_EQ(UpdateBillCounters(kType, kWord, 2, 3), QString());
    EXPECT_EQ(counter(S("FSerialNumNext"), kWord).toInt(), 2);
    EXPECT_EQ(counter(S("FNumNext"), kWord).toInt(), 3);
    EXPECT_EQ(counter(S("FSerialNumNext"), other).toInt(), 25);

    int serial = 0, number = 0;
    EXPECT_EQ(AllocBillNumbers(QString(), kType, other, serial, number), QString());
    EXPECT_EQ(number, 6);
}

TEST_P(BillNumbers, LaggingCounterIsOvertakenOnTheSecondPass)
{
    addBill(1, kWord, S("1"));
    addBill(2, kWord, S("2"));
    setCounters(kWord, 2, 2);
    c().begin();
    int serial = 0, number = 0;
    EXPECT_EQ(InsertBillHeaderNumbered(c(), kType, kWord, inserter(c(), kWord), &serial, &number), QString());
    c().commit();
    EXPECT_EQ(serial, 3);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(counter(S("FSerialNumNext"), kWord).toInt(), 4);
    EXPECT_EQ(counter(S("FNumNext"), kWord).toInt(), 4);
    EXPECT_EQ(c().scalar(S("SELECT FNum FROM ICSales WHERE FSerialNum = 3")).toString(), S("3"));

    // Without a transaction of the caller's, the numbering brings its own.
    EXPECT_EQ(InsertBillHeaderNumbered(c(), kType, kWord, inserter(c(), kWord), &serial, &number), QString());
    EXPECT_EQ(serial, 4);
    EXPECT_FALSE(c().inTransaction());
}

TEST_P(BillNumbers, FailedInsertsEndTheSave)
{
    c().begin();
    // A duplicate on both passes names the bill.
    BillNumbering dup(c(), kType, kWord);
    const QString e = dup.insert([](int, int) { throw DbError(S("duplicate"), S("23505"), true); });
    EXPECT_EQ(e, S("［销 - 1］号单据已经存在！"));
    EXPECT_TRUE(dup.retried());
    // Any other error ends the first pass with the database's description.
    BillNumbering other(c(), kType, kWord);
    EXPECT_EQ(other.insert([&](int serial, int) {
        c().exec(S("INSERT INTO ICSales (FSerialNum, FGroup) VALUES (?, ?)"), {serial, kWord});
        c().exec(S("INSERT INTO NoSuchTable (x) VALUES (1)"));
    }).isEmpty(), false);
    EXPECT_FALSE(other.retried());
    // The savepoints leave the transaction usable, without the failed header.
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales")).toInt(), 0);
    EXPECT_EQ(counter(S("FFlag"), kWord).toString(), QString());
    c().commit();
}

// Workstations save bills of one type at once, on two words that share the serial counter, while
// the counters lag behind two stored bills. Every save succeeds, with its own serial and number.
TEST_P(BillNumbers, ConcurrentSavesGetDistinctNumbers)
{
    const QString other = S("退");
    c().exec(S("CREATE UNIQUE INDEX ICSales_Num ON ICSales (FGroup, FNum)"));
    c().exec(S("INSERT INTO MMBillGroup (FBillType, FGroup, FSerialNumNext, FNumNext) VALUES (?, ?, 2, 1)"), {kType, other});
    addBill(1, kWord, S("1"));
    addBill(2, kWord, S("2"));
    setCounters(kWord, 2, 2);

    constexpr int workers = 8, saves = 40;
    std::atomic<int> retried{0};
    QStringList refused;
    std::mutex refusedLock;
    const QStringList failures = test::RunAtOnce(accountSet_, workers, [&](int w, Connection& conn) {
        const QString word = w % 2 ? other : kWord;
        for (int i = 0; i < saves; ++i) {
            BillNumbering n(conn, kType, word);
            const QString e = n.insert(inserter(conn, word));
            if (n.retried()) ++retried;
            if (!e.isEmpty()) {
                std::lock_guard lock(refusedLock);
                refused << e;
            }
        }
    });
    EXPECT_EQ(failures.join(QString()), QString());
    EXPECT_EQ(refused, QStringList());
    EXPECT_GE(retried.load(), 1);  // the lagging counter was overtaken on the second pass

    const int total = workers * saves;
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales")).toInt(), 2 + total);
    EXPECT_EQ(c().scalar(S("SELECT MAX(FSerialNum) FROM ICSales")).toInt(), 2 + total);
    for (const QString& word : {kWord, other}) {
        const int first = word == kWord ? 3 : 1;
        const int last = first + total / 2 - 1;
        const Recordset rs = c().query(S("SELECT COUNT(DISTINCT FNum) AS n, MIN(CAST(FNum AS INTEGER)) AS lo, "
                                         "MAX(CAST(FNum AS INTEGER)) AS hi FROM ICSales WHERE FGroup = ? AND FSerialNum > 2"),
                                       {word});
        EXPECT_EQ(rs.integer(S("n")), total / 2);
        EXPECT_EQ(rs.integer(S("lo")), first);
        EXPECT_EQ(rs.integer(S("hi")), last);
        EXPECT_EQ(counter(S("FSerialNumNext"), word).toInt(), 3 + total);
        EXPECT_EQ(counter(S("FNumNext"), word).toInt(), last + 1);
    }
}

SALON_ENGINE_TESTS(BillNumbers);
