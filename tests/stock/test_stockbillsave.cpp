#include "aisconnection.h"
#include "enginetest.h"
#include "storedrows.h"
#include "stockbillkinds.h"
#include "stockbillsave.h"

#include <QSet>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace salon;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
Decimal D(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

StockBillLine Line(const char* code, const char* name, const char* price, const char* qty, const char* note = "")
{
    return {S(code), S(name), D(price), D(qty), S(note), S("N")};
}

} // namespace

class StockBillSaving : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
        c().exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'N')"));
        c().exec(S("INSERT INTO MMCust (FNo, FName, FFlag) VALUES ('C1', '丽人用品', 'N')"));
        c().exec(S("INSERT INTO MMDept (FNo, FName, FFlag) VALUES ('D1', '美发部', NULL)"));
        for (const char* g : {"G1", "G2"})
            c().exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FFlag) VALUES (?, ?, '瓶', 'N')"),
                     {S(g), S(g) + S("洗发水")});
    }
    void TearDown() override
    {
        use_.reset();
        test::EngineTest::TearDown();
    }
    Connection& c() { return AisConnection(); }
    StockBill bill(QList<StockBillLine> lines, const char* cash = "0")
    {
        StockBill b;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.storageNo = S("001");
        b.partnerNo = S("C1");
        b.cash = D(cash);
        b.note = S("月初补货");
        b.maker = S("小王");
        b.lines = std::move(lines);
        return b;
    }
    cards::BillSaveResult save(const StockBillKind& kind, const StockBill& b)
    {
        return SaveStockBill(c(), kind, b, {2, 2, 4});
    }
    QStringList rows(const char* sql) { return test::StoredRows(c(), sql); }
    std::unique_ptr<AisUse> use_;
};

// A purchase of two lines with part paid in cash, then a return of part of it: every stored row.
TEST_P(StockBillSaving, PurchaseAndReturnStoreEveryRow)
{
    const auto r = save(PurchaseKind(1), bill({Line("G1", "G1洗发水", "5", "10", "首批"), Line("G2", "G2洗发水", "2.5", "4")}, "30"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FCustNo, FIamt, FPayment, FNote, F制单人, FFlag "
                   "FROM ICJinhuo"),
              QStringList{S("1|202612|进|1|2026-12-16|001|C1|60|30|月初补货|小王|")});
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt, FNote, FFlag FROM ICJinhuoDetail "
                   "ORDER BY FSerialNum2"),
              (QStringList{S("1|202612|进|1|G1|5|10|50|首批|"), S("2|202612|进|1|G2|2.5|4|10||")}));
    EXPECT_EQ(rows("SELECT FGroup, FNum, FSerialNum0, FPeriod0, FGroup0, FNum0, FDate, FCustNo, FAmount, FNote, F制单人 "
                   "FROM CAPayment ORDER BY FSerialNum"),
              (QStringList{S("应付|1|1|202612|进|1|2026-12-16|C1|-60|(进：G1洗发水等...)  月初补货|小王"),
                           S("付|1|1|202612|进|1|2026-12-16|C1|30|(进：G1洗发水等...)  月初补货|小王")}));
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt, FAvgInprc, FInprc, FFlag FROM ICGoods_Stock ORDER BY FIncode"),
              (QStringList{S("G1|10|50|5|5|Y"), S("G2|4|10|2.5|2.5|Y")}));
    EXPECT_EQ(rows("SELECT FIncode, FStorageNo, FQty, FIamt, FFlag FROM ICStorage ORDER BY FIncode"),
              (QStringList{S("G1|001|10|50|N"), S("G2|001|4|10|N")}));
    EXPECT_EQ(rows("SELECT FFlag FROM MMCust"), QStringList{S("Y")});
    EXPECT_EQ(rows("SELECT FFlag FROM MMStorage"), QStringList{S("Y")});

    // A return of 5 at 8 with 10 taken back: signed rows, the payable positive, the cash negative.
    const auto back = save(PurchaseKind(-1), bill({Line("G1", "G1洗发水", "8", "5")}, "10"));
    ASSERT_TRUE(back.ok) << back.message.toStdString();
    EXPECT_EQ(rows("SELECT FGroup, FNum, FIamt, FPayment FROM ICJinhuo WHERE FGroup <> '进'"), QStringList{S("退进|1|-40|-10")});
    EXPECT_EQ(rows("SELECT FQty, FIamt FROM ICJinhuoDetail WHERE FGroup = '退进'"), QStringList{S("-5|-40")});
    EXPECT_EQ(rows("SELECT FGroup, FAmount, FNote FROM CAPayment WHERE FGroup0 = '退进' ORDER BY FSerialNum"),
              (QStringList{S("应付|40|(退进：G1洗发水)  月初补货"), S("付|-10|(退进：G1洗发水)  月初补货")}));
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc, FInprc FROM ICGoods_Stock WHERE FIncode = 'G1'"), QStringList{S("5|10|2|8")});
    EXPECT_EQ(rows("SELECT FQty, FIamt FROM ICStorage WHERE FIncode = 'G1'"), QStringList{S("5|10")});
    // Serial numbers of the bill type and of the ledger run on over the words.
    EXPECT_EQ(rows("SELECT FSerialNum FROM ICJinhuo ORDER BY FSerialNum"), (QStringList{S("1"), S("2")}));
}

// Receiving bills write no ledger row; their department is marked whatever its mark was.
TEST_P(StockBillSaving, ReceivingAndItsReturn)
{
    StockBill in = bill({Line("G1", "G1洗发水", "4", "3")});
    in.partnerNo = S("D1");
    in.columns = {{S("FEmployee"), S("张经办")}, {S("F发货人"), S("甲")}, {S("F收货人"), S("乙")}};
    ASSERT_TRUE(save(ReceivingKind(1), in).ok);
    StockBill out = in;
    out.lines = {Line("G1", "G1洗发水", "4", "1")};
    ASSERT_TRUE(save(ReceivingKind(-1), out).ok);
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FStorageNo, FDeptNo, FIamt, FEmployee, F发货人, F收货人 FROM ICRuku "
                   "ORDER BY FSerialNum"),
              (QStringList{S("1|入|1|001|D1|12|张经办|甲|乙"), S("2|退入|1|001|D1|-4|张经办|甲|乙")}));
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FQty, FIamt FROM ICRukuDetail ORDER BY FSerialNum2"),
              (QStringList{S("1|入|3|12"), S("1|退入|-1|-4")}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM CAPayment"), QStringList{S("0")});
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc FROM ICGoods_Stock WHERE FIncode = 'G1'"), QStringList{S("2|8|4")});
    EXPECT_EQ(rows("SELECT FFlag FROM MMDept"), QStringList{S("Y")});
}

// What the save refuses leaves nothing behind: each case starts from the same rows.
TEST_P(StockBillSaving, RefusalsLeaveNothing)
{
    const auto footprint = [&] {
        return rows("SELECT COUNT(*) FROM ICJinhuo") + rows("SELECT COUNT(*) FROM ICJinhuoDetail")
             + rows("SELECT COUNT(*) FROM CAPayment") + rows("SELECT COUNT(*) FROM ICStorage")
             + rows("SELECT FQty, FFlag FROM ICGoods_Stock ORDER BY FIncode") + rows("SELECT FFlag FROM MMCust")
             + rows("SELECT FFlag FROM MMStorage") + rows("SELECT FSerialNumNext, FNumNext FROM MMBillGroup ORDER BY FBillType, FGroup");
    };
    const QStringList before = footprint();
    struct Case {
        const char* name;
        StockBill bill;
        const char* message;  // the start of the refusal
    };
    StockBill longStore = bill({Line("G1", "x", "1", "1")});
    longStore.storageNo = S("TOO-LONG-WAREHOUSE");
    const Case cases[] = {
        {"no lines", bill({}), "没有进货明细！"},
        {"cash of the other sign", bill({Line("G1", "x", "5", "2")}, "-1"), "结算金额方向与合计金额不符"},
        {"cash beyond the total", bill({Line("G1", "x", "5", "2")}, "10.01"), "结算金额不能大于合计金额"},
        {"cash without a total", bill({Line("G1", "x", "0", "2")}, "1"), "结算金额方向与合计金额不符"},
        {"goods missing at line 3", bill({Line("G1", "x", "1", "1"), Line("G2", "y", "1", "1"), Line("G9", "z", "1", "1")}, "1"),
         "库存商品编码不存在！"},
        // A refusal that is no duplicate is reported as itself and takes no second number.
        {"header refused", longStore, "存入主进货单表失败！\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto r = save(PurchaseKind(1), k.bill);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(S(k.message))) << r.message.toStdString();
        EXPECT_FALSE(r.message.contains(S("已经存在"))) << r.message.toStdString();
        EXPECT_EQ(footprint(), before);
        EXPECT_FALSE(c().inTransaction());
    }
}

// A number another workstation took is a real duplicate: the save renumbers past the stored bills
// and raises the counters beyond them.
TEST_P(StockBillSaving, ATakenNumberIsRenumbered)
{
    c().exec(S("INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum) VALUES (1, 202612, '进', '1'), (5, 202612, '进', '7')"));
    const auto r = save(PurchaseKind(1), bill({Line("G1", "x", "1", "1")}));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.serial, 6);
    EXPECT_EQ(r.number, 8);
    EXPECT_EQ(rows("SELECT FSerialNum, FNum FROM ICJinhuoDetail"), QStringList{S("1|8")});
    EXPECT_EQ(rows("SELECT FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = '进货单' AND FGroup = '进'"),
              QStringList{S("7|9")});
}

// Two workstations post 100 one-unit purchases of one goods into one warehouse at once.
TEST_P(StockBillSaving, TwoWorkstationsAtOnceLoseNothing)
{
    const int perWorker = 100;
    const QStringList failures = test::RunAtOnce(accountSet_, 2, [&](int w, Connection& conn) {
        for (int i = 0; i < perWorker; ++i) {
            const auto r = SaveStockBill(conn, PurchaseKind(1), bill({Line("G1", "G1洗发水", "1.25", "1")}, w ? "1.25" : "0"),
                                         {2, 2, 4});
            if (!r.ok) throw DbError(r.message);
        }
    });
    EXPECT_EQ(failures.join(QString()), QString());
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc FROM ICGoods_Stock WHERE FIncode = 'G1'"), QStringList{S("200|250|1.25")});
    EXPECT_EQ(rows("SELECT FQty, FIamt FROM ICStorage"), QStringList{S("200|250")});
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT FNum), COUNT(DISTINCT FSerialNum), COUNT(*) FROM ICJinhuo"),
              QStringList{S("200|200|200")});
    EXPECT_EQ(rows("SELECT SUM(FQty), COUNT(*) FROM ICJinhuoDetail"), QStringList{S("200|200")});
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT FSerialNum), COUNT(*), SUM(FAmount) FROM CAPayment"),
              QStringList{S("300|300|-125")});
}

// A save killed at any of its steps leaves no bill without lines and no stock or payable without
// its bill; the next one saves whole.
TEST_P(StockBillSaving, ASaveKilledAtAnyStepLeavesNothing)
{
    const StockBill b = bill({Line("G1", "x", "2", "3"), Line("G2", "y", "1", "1")}, "2");
    const QStringList before = rows("SELECT COUNT(*) FROM ICJinhuo") + rows("SELECT COUNT(*) FROM ICJinhuoDetail")
                             + rows("SELECT COUNT(*) FROM CAPayment") + rows("SELECT COUNT(*) FROM ICStorage")
                             + rows("SELECT FQty FROM ICGoods_Stock ORDER BY FIncode");
    use_.reset();  // the child opens its own connection
    for (int stop = 1;; ++stop) {
        SCOPED_TRACE(stop);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Connection conn;
            if (!conn.open(accountSet_).isEmpty()) _exit(3);
            int steps = 0;
            const auto r = SaveStockBill(conn, PurchaseKind(1), b, {2, 2, 4}, [&](const QString&) {
                if (++steps == stop) raise(SIGKILL);
            });
            _exit(r.ok ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        use_ = std::make_unique<AisUse>(false);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            EXPECT_GT(stop, 8);
            EXPECT_EQ(rows("SELECT COUNT(*) FROM ICJinhuoDetail"), QStringList{S("2")});
            EXPECT_EQ(rows("SELECT COUNT(*) FROM CAPayment"), QStringList{S("2")});
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(rows("SELECT COUNT(*) FROM ICJinhuo") + rows("SELECT COUNT(*) FROM ICJinhuoDetail")
                      + rows("SELECT COUNT(*) FROM CAPayment") + rows("SELECT COUNT(*) FROM ICStorage")
                      + rows("SELECT FQty FROM ICGoods_Stock ORDER BY FIncode"),
                  before);
        use_.reset();
    }
}

SALON_ENGINE_TESTS(StockBillSaving);
