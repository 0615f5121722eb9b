#include "aisconnection.h"
#include "enginetest.h"
#include "stockposting.h"

using namespace salon;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
Decimal D(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

} // namespace

class StockRule : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
    }
    void TearDown() override
    {
        use_.reset();
        test::EngineTest::TearDown();
    }
    Connection& c() { return AisConnection(); }
    void goods(const QString& code, const char* qty, const char* value, const char* average, int property = 1)
    {
        c().exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo, FQty, FIamt, FAvgInprc, FFlag) "
                   "VALUES (?, ?, ?, ?, ?, ?, 'N')"),
                 {code, code, property, D(qty).toVariant(), D(value).toVariant(), D(average).toVariant()});
    }
    // FQty FIamt FAvgInprc FInprc FFlag of the goods.
    QString goodsRow(const QString& code)
    {
        const Recordset r = c().query(S("SELECT FQty, FIamt, FAvgInprc, FInprc, FFlag FROM ICGoods_Stock WHERE FIncode = ?"),
                                      {code});
        return r.decimal(S("FQty")).toString() + u' ' + r.decimal(S("FIamt")).toString() + u' '
             + r.decimal(S("FAvgInprc")).toString() + u' ' + r.decimal(S("FInprc")).toString() + u' ' + r.text(S("FFlag"));
    }
    // FQty FIamt FQty0 FIamt0 FFlag of the warehouse row, "" when there is none.
    QString storeRow(const QString& code, const QString& store)
    {
        const Recordset r = c().query(S("SELECT FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage WHERE FIncode = ? AND "
                                        "FStorageNo = ?"),
                                      {code, store});
        if (r.isEmpty()) return {};
        return r.decimal(S("FQty")).toString() + u' ' + r.decimal(S("FIamt")).toString() + u' '
             + r.decimal(S("FQty0")).toString() + u' ' + r.decimal(S("FIamt0")).toString() + u' ' + r.text(S("FFlag"));
    }
    QString post(StockPosting& p, const QString& code, const char* qty, const char* amount, const char* price,
                 const QString& store = S("W1"), const QString& mark = {})
    {
        Transaction t(c());
        const QString e = p.post({code, store, D(qty), D(amount), D(price), mark});
        if (e.isEmpty()) t.commit();
        return e;
    }
    std::unique_ptr<AisUse> use_;
};

// Purchases, a return at another price, a return to exactly nothing and a return beyond the stock,
// each reading what the line before it left.
TEST_P(StockRule, MovingAverageThroughASequenceOfLines)
{
    goods(S("G1"), "0", "0", "0");
    StockPosting p(c(), {2, 2, 4});
    struct Step {
        const char *qty, *amount, *price;
        const char *goods, *store;
    } steps[] = {
        {"10", "50", "5", "10 50 5 5 Y", "10 50 0 0 N"},
        {"10", "70", "7", "20 120 6 7 Y", "20 120 0 0 N"},
        {"-5", "-40", "8", "15 80 5.3333 8 Y", "15 80 0 0 N"},
        // Quantity exactly 0 with value left: the average stays, the value keeps the remainder.
        {"-15", "-75", "5", "0 5 5.3333 5 Y", "0 0 0 0 N"},
        // Beyond the stock: the average of the signed totals, nothing refused.
        {"-2", "-10", "5", "-2 -5 2.5 5 Y", "-2 -5 0 0 N"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.qty);
        ASSERT_EQ(post(p, S("G1"), s.qty, s.amount, s.price), QString());
        EXPECT_EQ(goodsRow(S("G1")), S(s.goods));
        EXPECT_EQ(storeRow(S("G1"), S("W1")), S(s.store));
    }
}

TEST_P(StockRule, RoundsByTheSettingsAndCreatesTheWarehouseRowAtTheAverage)
{
    goods(S("G2"), "3", "10", "3.3333");
    StockPosting p(c(), {0, 1, 2});
    // 3 + 0.6 -> 4 (quantity to 0 places), 10 + 2.26 -> 12.3 (value to 1 place), 12.3 / 4 = 3.075 -> 3.08.
    ASSERT_EQ(post(p, S("G2"), "0.6", "2.26", "3.77", S("W9")), QString());
    EXPECT_EQ(goodsRow(S("G2")), S("4 12.3 3.08 3.77 Y"));
    // The new warehouse row holds the signed quantity unrounded at the new average, to 1 place.
    EXPECT_EQ(storeRow(S("G2"), S("W9")), S("0.6 1.8 0 0 N"));

    // A goods that is no stock goods, or no goods at all, fails the line and changes nothing.
    goods(S("SV"), "0", "0", "0", 2);
    EXPECT_EQ(post(p, S("SV"), "1", "1", "1"), S("库存商品编码不存在！"));
    EXPECT_EQ(post(p, S("NOPE"), "1", "1", "1"), S("库存商品编码不存在！"));
    EXPECT_EQ(goodsRow(S("SV")), S("0 0 0 0 N"));
    EXPECT_EQ(storeRow(S("SV"), S("W1")), QString());
}

// The average and a warehouse's value are rounded once, a half away from zero, from the exact
// quotient and product: never first to four places and then again.
TEST_P(StockRule, RoundsAverageAndWarehouseValueOnceHalfAwayFromZero)
{
    struct Case {
        const char* what;
        StockDecimals places;
        const char *qty0, *value0, *average0;  // the goods before
        const char *qty, *amount;              // the line
        const char *goods, *store;             // FQty FIamt FAvgInprc of the goods; the new warehouse row
    } cases[] = {
        {"100.01 / 8 = 12.50125", {2, 2, 4}, "0", "0", "0", "8", "100.01", "8 100.01 12.5013", "8 100.01 0 0 N"},
        {"9.99 / 2000 = 0.004995", {2, 2, 2}, "0", "0", "0", "2000", "9.99", "2000 9.99 0", "2000 0 0 0 N"},
        {"1.5 x 0.0033 = 0.00495", {2, 2, 4}, "1000", "3.3", "0.0033", "1.5", "0", "1001.5 3.3 0.0033", "1.5 0 0 0 N"},
        {"-100.01 / 8 = -12.50125", {2, 2, 4}, "0", "0", "0", "8", "-100.01", "8 -100.01 -12.5013", "8 -100.01 0 0 N"},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QString code = S("R") + QString::number(++n);
        goods(code, k.qty0, k.value0, k.average0);
        StockPosting p(c(), k.places);
        ASSERT_EQ(post(p, code, k.qty, k.amount, "0"), QString());
        EXPECT_EQ(goodsRow(code).section(u' ', 0, 2), S(k.goods));
        EXPECT_EQ(storeRow(code, S("W1")), S(k.store));
    }
}

// Two workstations post the same goods at once: every line counts, none is lost to a stale read.
TEST_P(StockRule, ConcurrentPostingsOfOneGoodsLoseNoLine)
{
    goods(S("G3"), "0", "0", "0");
    const int perWorker = 25;
    const QStringList failures = test::RunAtOnce(accountSet_, 2, [&](int, Connection& conn) {
        StockPosting p(conn, {2, 2, 4});
        for (int i = 0; i < perWorker; ++i) {
            Transaction t(conn);
            const QString e = p.post({S("G3"), S("W1"), D("1"), D("2"), D("2"), S("Y")});
            if (!e.isEmpty()) throw DbError(e);
            t.commit();
        }
    });
    EXPECT_EQ(failures.join(QString()), QString());
    EXPECT_EQ(goodsRow(S("G3")), S("50 100 2 2 Y"));  // marked whatever the lines knew of it
    EXPECT_EQ(storeRow(S("G3"), S("W1")), S("50 100 0 0 N"));
}

// A Null in the goods' quantity, value or average fails the goods step and posts nothing.
TEST_P(StockRule, ANullStockColumnFailsTheLine)
{
    for (const char* column : {"FQty", "FIamt", "FAvgInprc"}) {
        SCOPED_TRACE(column);
        const QString code = S("N") + S(column);
        goods(code, "1", "1", "1");
        c().exec(S("UPDATE ICGoods_Stock SET ") + S(column) + S(" = NULL WHERE FIncode = ?"), {code});
        StockPosting p(c(), {2, 2, 4});
        EXPECT_TRUE(post(p, code, "1", "1", "1").startsWith(S("更新商品库存库失败！")));
        EXPECT_EQ(storeRow(code, S("W1")), QString());
    }
}

SALON_ENGINE_TESTS(StockRule);
