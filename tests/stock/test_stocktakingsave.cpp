#include "aisconnection.h"
#include "enginetest.h"
#include "storedrows.h"
#include "stocktakingsave.h"

using namespace salon;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
Decimal D(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

StockBillLine Line(const char* code, const char* price, const char* qty, const char* note = "")
{
    return {S(code), S(code), D(price), D(qty), S(note), S("N")};
}

// A price-adjustment line as entered: the stock shown, the old and the new cost.
StockBillLine Adjust(const char* code, const char* qty, const char* oldCost, const char* cost, const char* note = "")
{
    StockBillLine l{S(code), S(code), D(cost), D(qty), S(note), S("N")};
    l.basePrice = D(oldCost);
    return l;
}

StockBill checkedBy(StockBill b, const QString& checker)
{
    b.columns.append({S("F审核人"), checker});
    return b;
}

} // namespace

// Goods G1: 10 at 5 (6 in 001, 4 in 002); G2: none at 2.5 and no warehouse row; G9 no stock goods.
class StocktakingSaving : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
        c().exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'N'), ('002', '二号仓', 'N')"));
        c().exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FQty, FIamt, FAvgInprc, FInprc, FFlag, FGoodsPropertyNo) VALUES "
                   "('G1', '洗发水', 10, 50, 5, 4, 'N', 1), ('G2', '护发素', 0, 0, 2.5, 2, 'N', 1), "
                   "('G9', '剪发', 0, 0, 0, 0, 'N', 2)"));
        c().exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES "
                   "('G1', '001', 6, 30, 6, 30, 'Y'), ('G1', '002', 4, 20, 4, 20, 'Y')"));
    }
    void TearDown() override
    {
        use_.reset();
        test::EngineTest::TearDown();
    }
    Connection& c() { return AisConnection(); }
    static StockBill bill(QList<StockBillLine> lines, const char* storage = "001")
    {
        StockBill b;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.storageNo = S(storage);
        b.note = S("年末盘点");
        b.maker = S("小王");
        b.lines = std::move(lines);
        return b;
    }
    QStringList rows(const char* sql) { return test::StoredRows(c(), sql); }
    QStringList stock()
    {
        return rows("SELECT FIncode, FQty, FIamt, FAvgInprc, FInprc, FFlag FROM ICGoods_Stock WHERE FGoodsPropertyNo = 1 "
                    "ORDER BY FIncode");
    }
    QStringList storage() { return rows("SELECT FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage ORDER BY FIncode, FStorageNo"); }
    std::unique_ptr<AisUse> use_;
};

// A loss, a gain into a warehouse without a row and the same goods again down to nothing in that
// warehouse. Each line keeps the cost and amount it was entered with (the first a cost the goods
// no longer have) and moves the goods' value by that amount; the average stays and values the
// warehouse.
TEST_P(StocktakingSaving, StocktakingBooksAtTheUnchangedAverage)
{
    StockBill b = bill({Line("G1", "9", "-2", "破损"), Line("G2", "2.5", "3"), Line("G1", "5", "-4")});
    b.columns = {{S("FEmployee"), S("王盘点")}, {S("F审核人"), S("李审核")}};
    const auto r = SaveStocktakingBill(c(), b, {2, 2, 4});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.serial, 1);
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FInIamt, FNote, FEmployee, F审核人, F制单人, FFlag "
                   "FROM ICPanDian"),
              QStringList{S("1|202612|盘点|1|2026-12-16|001|-30.5|年末盘点|王盘点|李审核|小王|")});
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt, FNote, FFlag FROM ICPandianDetail "
                   "ORDER BY FSerialNum2"),
              (QStringList{S("1|202612|盘点|1|G1|9|-2|-18|破损|"), S("2|202612|盘点|1|G2|2.5|3|7.5||"),
                           S("3|202612|盘点|1|G1|5|-4|-20||")}));
    // The lines' mark is the empty text, not a missing value.
    EXPECT_EQ(rows("SELECT FSerialNum FROM ICPandianDetail WHERE FFlag = '' ORDER BY FSerialNum2"),
              (QStringList{S("1"), S("2"), S("3")}));
    EXPECT_EQ(stock(), (QStringList{S("G1|4|12|5|4|Y"), S("G2|3|7.5|2.5|2|Y")}));
    EXPECT_EQ(storage(), (QStringList{S("G1|001|0|0|6|30|Y"), S("G1|002|4|20|4|20|Y"), S("G2|001|3|7.5|0|0|N")}));
    EXPECT_EQ(rows("SELECT FStorageNo, FFlag FROM MMStorage ORDER BY FStorageNo"), (QStringList{S("001|Y"), S("002|N")}));
    EXPECT_EQ(rows("SELECT FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = '盘点单'"), QStringList{S("2|2")});

    // The whole stock counted away: the quantity reaches 0, the value keeps the rest, the average stays.
    ASSERT_TRUE(SaveStocktakingBill(c(), bill({Line("G1", "5", "-4")}, "002"), {2, 2, 4}).ok);
    EXPECT_EQ(stock().value(0), S("G1|0|-8|5|4|Y"));
    EXPECT_EQ(rows("SELECT FGroup, FNum, FStorageNo, FInIamt FROM ICPanDian WHERE FSerialNum = 2"), QStringList{S("盘点|2|002|-20")});
}

// Every goods over all its warehouses at the new cost, at the quantity the save finds (G1's line
// was entered at a stock of 7); goods without stock or warehouse rows take the cost with a value
// of 0. The lines keep what they were entered with.
TEST_P(StocktakingSaving, PriceAdjustmentRevaluesEveryWarehouse)
{
    StockBill b = bill({Adjust("G1", "7", "5", "6.5", "涨价"), Adjust("G2", "0", "2.5", "3")}, "");
    b.columns = {{S("F审核人"), S("李审核")}};
    const auto r = SavePriceAdjustmentBill(c(), b, {2, 2, 4});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, FNote, F审核人, F制单人, FFlag FROM ICTiaojia"),
              QStringList{S("1|202612|调价|1|2026-12-16|10.5|年末盘点|李审核|小王|")});
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FIncode, FQty, FAvgInprc0, FAvgInprc, FIamt, FNote FROM ICTiaojiaDetail "
                   "ORDER BY FSerialNum2"),
              (QStringList{S("1|调价|1|G1|7|5|6.5|10.5|涨价"), S("2|调价|1|G2|0|2.5|3|0|")}));
    EXPECT_EQ(rows("SELECT FSerialNum FROM ICTiaojiaDetail WHERE FFlag = '' ORDER BY FSerialNum2"),
              (QStringList{S("1"), S("2")}));
    EXPECT_EQ(stock(), (QStringList{S("G1|10|65|6.5|6.5|Y"), S("G2|0|0|3|3|Y")}));
    EXPECT_EQ(storage(), (QStringList{S("G1|001|6|39|6|30|Y"), S("G1|002|4|26|4|20|Y")}));
    EXPECT_EQ(rows("SELECT FFlag FROM MMStorage ORDER BY FStorageNo"), (QStringList{S("N"), S("N")}));
}

// What the saves refuse: nothing of the bill stays, the counters do not move.
TEST_P(StocktakingSaving, RefusalsLeaveNothing)
{
    const struct {
        bool adjustment;
        StockBill bill;
        const char* message;
    } cases[] = {
        {false, bill({}), "没有盘点明细！"},
        {true, bill({}, ""), "没有调价明细！"},
        {false, bill({Line("G1", "5", "1")}, ""), "仓库未指定！"},
        {false, bill({Line("G1", "5", "1")}, "009"), "没有此仓库！"},
        {true, bill({Line("G1", "6", "0"), Line("g1", "7", "0")}, ""), "商品编码已经存在！"},
        // A later line's goods without a stock row (or not a stock goods) undoes the lines before it.
        {false, bill({Line("G1", "5", "-1"), Line("NOPE", "1", "1")}), "库存商品编码不存在！"},
        {true, bill({Line("G1", "6", "0"), Line("G9", "1", "0")}, ""), "库存商品编码不存在！"},
        // Texts one engine would refuse and the other keep: the checker's name, a line's note.
        {false, checkedBy(bill({Line("G1", "5", "1")}), QString(21, u'x')), "［审核人］文本长度不能超过20个字符（现有21个）。"},
        {true,
         [] {
             StockBill b = checkedBy(bill({Line("G1", "6", "0")}, ""), S("李审核"));
             b.lines[0].note = S("a") + QChar(0) + S("b");
             return b;
         }(),
         "［明细备注：G1］文本中含有空字符（NUL），不能保存。"},
    };
    for (const auto& k : cases) {
        const auto r = k.adjustment ? SavePriceAdjustmentBill(c(), k.bill, {2, 2, 4}) : SaveStocktakingBill(c(), k.bill, {2, 2, 4});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(S(k.message))) << r.message.toStdString();
        EXPECT_FALSE(c().inTransaction());
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICPanDian"), QStringList{S("0")});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICTiaojiaDetail"), QStringList{S("0")});
    EXPECT_EQ(stock(), (QStringList{S("G1|10|50|5|4|N"), S("G2|0|0|2.5|2|N")}));
    EXPECT_EQ(storage(), (QStringList{S("G1|001|6|30|6|30|Y"), S("G1|002|4|20|4|20|Y")}));
    EXPECT_EQ(rows("SELECT FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType IN ('盘点单', '调价单')"),
              (QStringList{S("1|1"), S("1|1")}));
}

// A price adjustment saved while another workstation counts stock out of the same goods, released
// together round after round: whichever goes first, the goods' value is its quantity at the new
// cost, every warehouse row its own quantity at it, and the adjustment line holds what it was
// entered with.
TEST_P(StocktakingSaving, AdjustmentAgainstAStockOutAtTheSameMoment)
{
    for (int round = 1; round <= 6; ++round) {
        const Decimal cost = D("5") + Decimal::fromInt(round) * D("0.25");
        const StockBill adjustment = bill({Adjust("G1", "10", "5", qPrintable(cost.toString()))}, "");
        const StockBill loss = bill({Line("G1", "5", "-1")}, round % 2 ? "001" : "002");
        const QStringList errors = test::RunAtOnce(accountSet_, 2, [&](int n, Connection& own) {
            billform::BillSaveResult r;
            if (n == 0) r = SavePriceAdjustmentBill(own, adjustment, {2, 2, 4});
            else r = SaveStocktakingBill(own, loss, {2, 2, 4});
            if (!r.ok) throw std::runtime_error(r.message.toStdString());
        });
        ASSERT_EQ(errors, QStringList({QString(), QString()})) << round;
        const Recordset g = c().query(S("SELECT FQty, FIamt, FAvgInprc FROM ICGoods_Stock WHERE FIncode = 'G1'"));
        EXPECT_EQ(g.decimal(S("FQty")), Decimal::fromInt(10 - round));
        EXPECT_EQ(g.decimal(S("FAvgInprc")), cost);
        // The goods' value is its quantity at the new cost when the adjustment went last; when the
        // loss went last, it took away its own amount of 5.
        const Decimal value = g.decimal(S("FIamt")), qtyNow = g.decimal(S("FQty"));
        EXPECT_TRUE(value == (qtyNow * cost).roundedHalfUp(2) || value == ((qtyNow + D("1")) * cost).roundedHalfUp(2) - D("5"))
            << round << ": " << value.toString().toStdString();
        const Recordset s = c().query(S("SELECT FQty, FIamt FROM ICStorage WHERE FIncode = 'G1'"));
        Decimal qty;
        for (int i = 0; i < s.rowCount(); ++i) {
            const Decimal q = Decimal::fromVariant(s.at(i, 0));
            EXPECT_EQ(Decimal::fromVariant(s.at(i, 1)), (q * cost).roundedHalfUp(2)) << round;
            qty = qty + q;
        }
        EXPECT_EQ(qty, g.decimal(S("FQty")));
        const Recordset line = c().query(S("SELECT FQty, FAvgInprc0, FAvgInprc, FIamt FROM ICTiaojiaDetail "
                                           "ORDER BY FSerialNum2 DESC"));
        EXPECT_EQ(line.decimal(S("FQty")), Decimal::fromInt(10));
        EXPECT_EQ(line.decimal(S("FIamt")), (cost - D("5")) * Decimal::fromInt(10));
    }
}

SALON_ENGINE_TESTS(StocktakingSaving);
