#include "aisconnection.h"
#include "enginetest.h"
#include "storedrows.h"
#include "stockbillkinds.h"
#include "stockbillsave.h"

#include <QSet>
#include <functional>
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
    billform::BillSaveResult save(const StockBillKind& kind, const StockBill& b)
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
    EXPECT_EQ(rows("SELECT COALESCE(FFlag, 'null') FROM ICJinhuo"), QStringList{QString()});  // empty, not Null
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

// Receiving bills write no ledger row; their department is marked only while its mark reads N (this
// one has no mark at all and keeps none).
TEST_P(StockBillSaving, ReceivingAndItsReturn)
{
    c().exec(S("INSERT INTO MMEmployee (FNo, FName, FFlag) VALUES ('E1', '张经办', 'N')"));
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
    EXPECT_EQ(rows("SELECT COALESCE(FFlag, 'null') FROM MMDept"), QStringList{S("null")});
    EXPECT_EQ(rows("SELECT FFlag FROM MMEmployee"), QStringList{S("N")});  // checked, not marked
}

// What the save refuses leaves nothing behind: each case starts from the same rows.
TEST_P(StockBillSaving, RefusalsLeaveNothing)
{
    const auto footprint = [&] {
        return rows("SELECT COUNT(*) FROM ICJinhuo") + rows("SELECT COUNT(*) FROM ICJinhuoDetail")
             + rows("SELECT COUNT(*) FROM ICRuku") + rows("SELECT COUNT(*) FROM CAPayment") + rows("SELECT COUNT(*) FROM ICStorage")
             + rows("SELECT FQty, FFlag FROM ICGoods_Stock ORDER BY FIncode") + rows("SELECT FFlag FROM MMCust")
             + rows("SELECT FFlag FROM MMStorage") + rows("SELECT FSerialNumNext, FNumNext FROM MMBillGroup ORDER BY FBillType, FGroup");
    };
    const QStringList before = footprint();
    struct Case {
        const char* name;
        StockBill bill;
        const char* message;  // the start of the refusal
        StockBillKind kind = PurchaseKind(1);
    };
    // A header the table refuses: a column it lacks (every code and text of it passed).
    StockBill refusedHeader = bill({Line("G1", "x", "1", "1")});
    refusedHeader.columns = {{S("FNoSuchColumn"), S("x")}};
    const auto with = [&](const std::function<void(StockBill&)>& change) {
        StockBill b = bill({Line("G1", "x", "1", "1")}, "1");
        change(b);
        return b;
    };
    const Case cases[] = {
        {"no lines", bill({}), "没有进货明细！"},
        {"goods missing at line 3", bill({Line("G1", "x", "1", "1"), Line("G2", "y", "1", "1"), Line("G9", "z", "1", "1")}, "1"),
         "库存商品编码不存在！"},
        // A refusal that is no duplicate is reported as itself and takes no second number.
        {"header refused", refusedHeader, "存入主进货单表失败！\r\n"},
        // Codes with no row are never booked, the payable least of all.
        {"supplier unknown", with([](StockBill& b) { b.partnerNo = S("ZZ"); }), "没有此供应商！"},
        {"warehouse unknown", with([](StockBill& b) { b.storageNo = S("009"); }), "没有此仓库！"},
        {"buyer who is no employee", with([](StockBill& b) { b.columns = {{S("F业务员"), S("路人甲")}}; }), "此员工不存在！"},
        {"receiving handler who is no employee", with([](StockBill& b) {
             b.partnerNo = S("D1");
             b.columns = {{S("FEmployee"), S("路人甲")}};
         }),
         "此员工不存在！", ReceivingKind(1)},
        // A line's code and name are checked with the header's texts, before anything is written.
        {"NUL in a line's code", with([](StockBill& b) { b.lines[0].incode = S("G1") + QChar(0); }),
         "［明细编码］文本中含有空字符（NUL），不能保存。"},
        {"NUL in a line's name", with([](StockBill& b) { b.lines[0].name = S("洗发") + QChar(0); }),
         "［明细名称］文本中含有空字符（NUL），不能保存。"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto r = save(k.kind, k.bill);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(S(k.message))) << r.message.toStdString();
        EXPECT_FALSE(r.message.contains(S("已经存在"))) << r.message.toStdString();
        EXPECT_EQ(footprint(), before);
        EXPECT_FALSE(c().inTransaction());
    }
}

// Cash of the total's sign goes whatever its size, and cash of either sign with a total of 0; a
// line carrying its amount is booked at that amount, whatever its price times its quantity.
TEST_P(StockBillSaving, CashOfTheTotalsSignAndTheLinesOwnAmount)
{
    StockBill beyond = bill({Line("G1", "x", "12.35", "3")}, "50");
    beyond.lines[0].amount = D("37.04");
    const struct {
        const char* name;
        int sign;
        StockBill bill;
        const char* ledger;  // FGroup|FAmount of the payable and the payment
    } cases[] = {
        {"beyond the total", 1, beyond, "应付|-37.04,付|50"},
        {"with a total of 0", 1, bill({Line("G1", "x", "0", "2")}, "1"), "应付|0,付|1"},
        {"a return taking back more", -1, bill({Line("G1", "x", "5", "2")}, "20"), "应付|10,付|-20"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(S("DELETE FROM CAPayment"));
        const auto r = save(PurchaseKind(k.sign), k.bill);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(rows("SELECT FGroup, FAmount FROM CAPayment ORDER BY FSerialNum").join(u','), S(k.ledger));
    }
    EXPECT_EQ(rows("SELECT FInprc, FQty, FIamt FROM ICJinhuoDetail WHERE FGroup = '进' AND FNum = '1'"),
              QStringList{S("12.35|3|37.04")});
    EXPECT_EQ(rows("SELECT FIamt FROM ICJinhuo WHERE FGroup = '进' AND FNum = '1'"), QStringList{S("37.04")});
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

// A purchase writes its header, its payable and payment, then the supplier's and the warehouse's
// marks, and only then, line by line, the stock and the line row; the claims of the counters and
// goods rows come first of all.
TEST_P(StockBillSaving, APurchaseMarksItsSupplierAndWarehouseBeforeItsLines)
{
    QStringList seen;
    const auto r = SaveStockBill(c(), PurchaseKind(1), bill({Line("G1", "x", "2", "3"), Line("G2", "y", "1", "1")}, "2"),
                                 {2, 2, 4}, [&](const QString& step) { seen << step; });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const qsizetype header = seen.indexOf(S("header"));
    ASSERT_GT(header, 0);
    for (const QString& claim : seen.mid(0, header)) EXPECT_TRUE(claim == u"counters" || claim == u"goods") << claim.toStdString();
    EXPECT_EQ(seen.mid(header), (QStringList{S("header"), S("payable"), S("payment"), S("partner"), S("storage"), S("stock 1"),
                                             S("line 1"), S("stock 2"), S("line 2")}));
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

// The bills that move stock inside the business: goods G1 holds 10 at 25 (average 2.5) in 001.
class MovingStock : public StockBillSaving {
protected:
    void SetUp() override
    {
        StockBillSaving::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        c().exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('002', '二号仓', 'N')"));
        c().exec(S("UPDATE ICGoods_Stock SET FQty = 10, FIamt = 25, FAvgInprc = 2.5, FInprc = 3 WHERE FIncode = 'G1'"));
        c().exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                   "VALUES ('G1', '001', 10, 25, 10, 25, 'Y')"));
        c().exec(S("INSERT INTO MMEmployee (FNo, FName, FFlag) VALUES ('E1', '李经办', 'N'), ('E2', '赵领料', NULL), "
                   "('E3', '钱审核', 'N')"));
    }
    StockBill transfer(QList<StockBillLine> lines, const char* from = "001", const char* to = "002")
    {
        StockBill b = bill(std::move(lines));
        b.storageNo = S(from);
        b.storageNo2 = S(to);
        b.partnerNo.clear();
        b.columns = {{S("FEmployee"), S("李经办")}, {S("F发货人"), S("甲")}, {S("F收货人"), S("乙")}};
        return b;
    }
    StockBill requisition(QList<StockBillLine> lines)
    {
        StockBill b = bill(std::move(lines));
        b.partnerNo = S("D1");
        b.columns = {{S("FEmployee"), S("赵领料")}, {S("F发货人"), S("甲")}, {S("F审核人"), S("钱审核")}};
        return b;
    }
};

// A transfer moves the quantity between the warehouses at the goods' average, whatever the line's
// price; the goods' totals stay; the line rows keep the grid's price and amount.
TEST_P(MovingStock, TransferMovesAtTheAverageAndLeavesTheGoodsTotals)
{
    const auto r = save(TransferKind(), transfer({Line("G1", "x", "3", "4", "一"), Line("G1", "x", "3", "1")}));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FStorageNo2, FInIamt, FNote, FEmployee, "
                   "F发货人, F收货人, F制单人, FFlag FROM ICDiaoBo"),
              QStringList{S("1|202612|调|1|2026-12-16|001|002|15|月初补货|李经办|甲|乙|小王|")});
    EXPECT_EQ(rows("SELECT COALESCE(FFlag, 'null') FROM ICDiaoBo"), QStringList{QString()});  // empty, not Null
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt, FNote, FFlag FROM ICDiaoboDetail "
                   "ORDER BY FSerialNum2"),
              (QStringList{S("1|202612|调|1|G1|3|4|12|一|"), S("2|202612|调|1|G1|3|1|3||")}));
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc, FInprc, FFlag FROM ICGoods_Stock WHERE FIncode = 'G1'"),
              QStringList{S("10|25|2.5|3|Y")});
    EXPECT_EQ(rows("SELECT FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage ORDER BY FStorageNo"),
              (QStringList{S("001|5|12.5|10|25|Y"), S("002|5|12.5|0|0|N")}));
    EXPECT_EQ(rows("SELECT FStorageNo, FFlag FROM MMStorage ORDER BY FStorageNo"), (QStringList{S("001|Y"), S("002|Y")}));
    // The handler is stored by name and marks no employee.
    EXPECT_EQ(rows("SELECT FNo, FFlag FROM MMEmployee ORDER BY FNo"), (QStringList{S("E1|N"), S("E2|"), S("E3|N")}));
    // The views carry both warehouses and the goods.
    EXPECT_EQ(rows("SELECT FStorageName, FStorageName2, FInIamt FROM Diaobo"), QStringList{S("总仓|二号仓|15")});
    EXPECT_EQ(rows("SELECT FName, FUnit, FStorageNo, FStorageNo2, FQty, FInIamt FROM DiaoboDetail ORDER BY FSerialNum2"),
              (QStringList{S("G1洗发水|瓶|001|002|4|12"), S("G1洗发水|瓶|001|002|1|3")}));

    // Out of a warehouse that never held the goods, with whole amounts: a negative row, valued at
    // the average rounded to the amount's places.
    c().exec(S("UPDATE ICGoods_Stock SET FAvgInprc = 2.3333 WHERE FIncode = 'G1'"));
    c().exec(S("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('003', '三号仓')"));
    ASSERT_TRUE(SaveStockBill(c(), TransferKind(), transfer({Line("G1", "x", "2.3333", "6")}, "003", "001"), {2, 0, 4}).ok);
    EXPECT_EQ(rows("SELECT FStorageNo, FQty, FIamt, FQty0, FFlag FROM ICStorage ORDER BY FStorageNo"),
              (QStringList{S("001|11|26|10|Y"), S("002|5|12.5|0|N"), S("003|-6|-14|0|N")}));
    EXPECT_EQ(rows("SELECT FQty, FIamt FROM ICGoods_Stock WHERE FIncode = 'G1'"), QStringList{S("10|25")});

    // The codes are compared as they stand: "w3" and "W3" pass, name the one warehouse, and the
    // move leaves its stock as it was.
    c().exec(S("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('W3', '四号仓')"));
    const auto first = SaveStockBill(c(), TransferKind(), transfer({Line("G1", "x", "2.3333", "2")}, "001", "W3"), {2, 0, 4});
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    const auto again = SaveStockBill(c(), TransferKind(), transfer({Line("G1", "x", "2.3333", "1")}, "w3", "W3"), {2, 0, 4});
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(rows("SELECT FStorageNo, FQty FROM ICStorage WHERE FStorageNo = 'W3'"), QStringList{S("W3|2")});

    // The handler is not looked up: a name that no employee has (one deleted since the list was
    // filled) is stored as it stands, by the transfer and the requisition alike.
    StockBill moved = transfer({Line("G1", "x", "2.3333", "1")});
    moved.columns.first().second = S("路人甲");
    const auto byStranger = SaveStockBill(c(), TransferKind(), moved, {2, 0, 4});
    ASSERT_TRUE(byStranger.ok) << byStranger.message.toStdString();
    StockBill taken = requisition({Line("G1", "x", "2.3333", "1")});
    taken.columns.first().second = S("路人甲");
    const auto takenByStranger = SaveStockBill(c(), RequisitionKind(1), taken, {2, 0, 4});
    ASSERT_TRUE(takenByStranger.ok) << takenByStranger.message.toStdString();
    EXPECT_EQ(rows("SELECT FEmployee FROM ICDiaoBo WHERE FSerialNum = 5") + rows("SELECT FEmployee FROM ICLing"),
              (QStringList{S("路人甲"), S("路人甲")}));
    EXPECT_EQ(rows("SELECT FNo, FFlag FROM MMEmployee ORDER BY FNo"), (QStringList{S("E1|N"), S("E2|"), S("E3|N")}));
}

// A requisition takes stock out through the one stock rule and a return puts it back; the stored
// quantities and amounts carry the kind's sign; the department, without a mark, is left unmarked.
TEST_P(MovingStock, RequisitionAndReturnThroughTheOneStockRule)
{
    const auto r = save(RequisitionKind(1), requisition({Line("G1", "x", "2.5", "4", "染发")}));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FDeptNo, FInIamt, FNote, FEmployee, F发货人, "
                   "F审核人, F制单人, FFlag FROM ICLing"),
              QStringList{S("1|202612|领|1|2026-12-16|001|D1|10|月初补货|赵领料|甲|钱审核|小王|")});
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FIncode, FInprc, FQty, FInIamt, FNote FROM ICLingDetail"),
              QStringList{S("1|领|1|G1|2.5|4|10|染发")});
    // The marks of the header and of the line are stored as empty texts, not as Null.
    EXPECT_EQ(rows("SELECT COALESCE(FFlag, 'null') FROM ICLing UNION ALL SELECT COALESCE(FFlag, 'null') FROM ICLingDetail"),
              (QStringList{QString(), QString()}));
    // The last purchase price stays: a requisition buys nothing.
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc, FInprc, FFlag FROM ICGoods_Stock WHERE FIncode = 'G1'"),
              QStringList{S("6|15|2.5|3|Y")});
    EXPECT_EQ(rows("SELECT FStorageNo, FQty, FIamt FROM ICStorage"), QStringList{S("001|6|15")});
    EXPECT_EQ(rows("SELECT COALESCE(FFlag, 'null') FROM MMDept"), QStringList{S("null")});
    // The requisitioner is stored by name and marks no employee.
    EXPECT_EQ(rows("SELECT FNo, FFlag FROM MMEmployee ORDER BY FNo"), (QStringList{S("E1|N"), S("E2|"), S("E3|N")}));
    EXPECT_EQ(rows("SELECT FDeptName, FStorageName FROM Ling"), QStringList{S("美发部|总仓")});

    const auto back = save(RequisitionKind(-1), requisition({Line("G1", "x", "2.5", "1")}));
    ASSERT_TRUE(back.ok) << back.message.toStdString();
    EXPECT_EQ(rows("SELECT FGroup, FNum, FInIamt FROM ICLing ORDER BY FSerialNum"), (QStringList{S("领|1|10"), S("退领|1|-2.5")}));
    EXPECT_EQ(rows("SELECT FGroup, FQty, FInIamt FROM LingDetail ORDER BY FSerialNum2"), (QStringList{S("领|4|10"), S("退领|-1|-2.5")}));
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc FROM ICGoods_Stock WHERE FIncode = 'G1'"), QStringList{S("7|17.5|2.5")});

    // The value leaves at the price times the quantity, rounded once with the value: 2 x 0.0025
    // takes 0.005 (17.495 is 17.50), not the line's amount of 0.01.
    ASSERT_TRUE(save(RequisitionKind(1), requisition({Line("G1", "x", "0.0025", "2")})).ok);
    EXPECT_EQ(rows("SELECT FInIamt FROM ICLingDetail ORDER BY FSerialNum2 DESC"), (QStringList{S("0.01"), S("-2.5"), S("10")}));
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc FROM ICGoods_Stock WHERE FIncode = 'G1'"), QStringList{S("5|17.5|3.5")});

    // Taking the whole stock makes the line's price the average; a warehouse without the goods
    // goes negative at it.
    StockBill all = requisition({Line("G1", "x", "9", "5")});
    all.storageNo = S("002");
    ASSERT_TRUE(save(RequisitionKind(1), all).ok);
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc FROM ICGoods_Stock WHERE FIncode = 'G1'"), QStringList{S("0|-27.5|9")});
    EXPECT_EQ(rows("SELECT FStorageNo, FQty, FIamt, FFlag FROM ICStorage ORDER BY FStorageNo"),
              (QStringList{S("001|5|17.5|Y"), S("002|-5|-45|N")}));
}

// What the two kinds refuse leaves nothing behind.
TEST_P(MovingStock, RefusalsLeaveNothing)
{
    const auto footprint = [&] {
        return rows("SELECT COUNT(*) FROM ICDiaoBo") + rows("SELECT COUNT(*) FROM ICDiaoboDetail") + rows("SELECT COUNT(*) FROM ICLing")
             + rows("SELECT COUNT(*) FROM ICLingDetail") + rows("SELECT FIncode, FStorageNo, FQty, FIamt FROM ICStorage ORDER BY 1, 2")
             + rows("SELECT FQty, FIamt, FFlag FROM ICGoods_Stock ORDER BY FIncode") + rows("SELECT FFlag FROM MMDept")
             + rows("SELECT FFlag FROM MMStorage ORDER BY FStorageNo") + rows("SELECT FFlag FROM MMEmployee ORDER BY FNo")
             + rows("SELECT FSerialNumNext, FNumNext FROM MMBillGroup ORDER BY FBillType, FGroup");
    };
    const QStringList before = footprint();
    struct Case {
        const char* name;
        StockBillKind kind;
        StockBill bill;
        const char* message;
        bool onlyLine = false;  // the message is the whole first line, the second stays empty
    };
    const Case cases[] = {
        {"transfer without lines", TransferKind(), transfer({}), "没有调拨明细！"},
        {"transfer into its own warehouse", TransferKind(), transfer({Line("G1", "x", "1", "1")}, "001", "001"),
         "不能在同一个仓库中调拨商品！"},
        {"transfer goods missing at line 2", TransferKind(), transfer({Line("G1", "x", "1", "1"), Line("G9", "z", "1", "1")}),
         "库存商品编码不存在！", true},
        {"requisition without lines", RequisitionKind(1), requisition({}), "没有领料明细！"},
        {"requisition goods missing at line 2", RequisitionKind(1),
         requisition({Line("G1", "x", "1", "1"), Line("G9", "z", "1", "1")}), "商品编码不存在！", true},
        // A text longer than its column: one engine would refuse it, the other keep it.
        {"requisition checker too long", RequisitionKind(1),
         [&] {
             StockBill b = requisition({Line("G1", "x", "1", "1")});
             b.columns.last().second = QString(21, u'x');
             return b;
         }(),
         "［审核人］文本长度不能超过20个字符（现有21个）。"},
        // Codes with no row: a department, either warehouse.
        {"requisition department unknown", RequisitionKind(1),
         [&] {
             StockBill b = requisition({Line("G1", "x", "1", "1")});
             b.partnerNo = S("QQ");
             return b;
         }(),
         "没有此部门！"},
        {"transfer into an unknown warehouse", TransferKind(), transfer({Line("G1", "x", "1", "1")}, "001", "009"),
         "没有此仓库！"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto r = save(k.kind, k.bill);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message.section(S("\r\n"), 0, 0), S(k.message));
        if (k.onlyLine) {
            EXPECT_EQ(r.message, S(k.message) + S("\r\n"));
        }
        EXPECT_EQ(footprint(), before);
        EXPECT_FALSE(c().inTransaction());
    }
}

// A commit the database refuses is told under the step in force then, the line rows' own, and
// leaves nothing. Only PostgreSQL checks a constraint at the commit that a test can add to a table.
TEST_P(MovingStock, ARefusedCommitIsToldUnderTheLinesStep)
{
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "a constraint checked at the commit: PostgreSQL only";
    c().exec(S("CREATE FUNCTION refuse_at_commit() RETURNS trigger LANGUAGE plpgsql AS "
               "$$ BEGIN RAISE EXCEPTION 'refused at commit'; END $$"));
    for (const char* table : {"ICDiaoboDetail", "ICLingDetail"})
        c().exec(S("CREATE CONSTRAINT TRIGGER refuse_at_commit AFTER INSERT ON ") + S(table)
                 + S(" DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_at_commit()"));
    const auto moved = save(TransferKind(), transfer({Line("G1", "x", "2.5", "1")}));
    EXPECT_FALSE(moved.ok);
    EXPECT_TRUE(moved.message.startsWith(S("更新库存调拨明细表失败！\r\n"))) << moved.message.toStdString();
    EXPECT_TRUE(moved.message.contains(S("refused at commit"))) << moved.message.toStdString();
    const auto taken = save(RequisitionKind(1), requisition({Line("G1", "x", "2.5", "1")}));
    EXPECT_FALSE(taken.ok);
    EXPECT_TRUE(taken.message.startsWith(S("更新领料明细表失败！\r\n"))) << taken.message.toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICDiaoBo") + rows("SELECT COUNT(*) FROM ICLing")
                  + rows("SELECT FQty, FIamt FROM ICStorage ORDER BY FStorageNo"),
              (QStringList{S("0"), S("0"), S("10|25")}));
}

// Two workstations each transfer one unit from 001 to 002 100 times while a third requisitions
// from 001: every warehouse row is the sum of the lines that touched it, and the goods' totals are
// the warehouse rows.
TEST_P(MovingStock, TransfersAndRequisitionsAtOnceLoseNothing)
{
    c().exec(S("UPDATE ICGoods_Stock SET FQty = 1000, FIamt = 2000, FAvgInprc = 2 WHERE FIncode = 'G1'"));
    c().exec(S("UPDATE ICStorage SET FQty = 1000, FIamt = 2000 WHERE FIncode = 'G1'"));
    const QStringList failures = test::RunAtOnce(accountSet_, 3, [&](int w, Connection& conn) {
        for (int i = 0; i < 100; ++i) {
            const auto r = w < 2 ? SaveStockBill(conn, TransferKind(), transfer({Line("G1", "x", "2", "1")}), {2, 2, 4})
                                 : SaveStockBill(conn, RequisitionKind(1), requisition({Line("G1", "x", "2", "1")}), {2, 2, 4});
            if (!r.ok) throw DbError(r.message);
        }
    });
    EXPECT_EQ(failures.join(QString()), QString());
    EXPECT_EQ(rows("SELECT FStorageNo, FQty, FIamt FROM ICStorage ORDER BY FStorageNo"),
              (QStringList{S("001|700|1400"), S("002|200|400")}));
    const QStringList lines = rows("SELECT (SELECT 1000 - SUM(FQty) FROM DiaoboDetail WHERE FStorageNo = '001') "
                                   "- (SELECT SUM(FQty) FROM LingDetail WHERE FStorageNo = '001') AS sum1, "
                                   "(SELECT SUM(FQty) FROM DiaoboDetail WHERE FStorageNo2 = '002') AS sum2");
    EXPECT_EQ(lines, QStringList{S("700|200")});
    EXPECT_EQ(rows("SELECT g.FQty - SUM(s.FQty) AS sum1, g.FIamt - SUM(s.FIamt) AS sum2 FROM ICGoods_Stock g "
                   "JOIN ICStorage s ON s.FIncode = g.FIncode WHERE g.FIncode = 'G1' GROUP BY g.FQty, g.FIamt"),
              QStringList{S("0|0")});
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT FNum), COUNT(*) FROM ICDiaoBo"), QStringList{S("200|200")});
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT FNum), COUNT(*) FROM ICLing"), QStringList{S("100|100")});
}

SALON_ENGINE_TESTS(MovingStock);
