#include "aisconnection.h"
#include "billformsave.h"
#include "cardvalue.h"
#include "enginetest.h"
#include "salesposting.h"

#include <QElapsedTimer>
#include <iostream>

#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace salon;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
Decimal D(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

SalesLine line(const char* code, const char* name, const char* qty, const char* price, const char* cost,
               const char* desk = "")
{
    SalesLine l;
    l.code = S(code);
    l.name = S(name);
    l.qty = D(qty);
    l.price = D(price);
    l.cost = D(cost);
    l.source.deskNo = S(desk);
    l.source.storageNo = S("W1");
    l.source.posNo = S("P1");
    return l;
}

} // namespace

class SalesPostingTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
        Connection& c = this->c();
        c.exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo, FQty, FIamt, FAvgInprc, FFlag) "
                 "VALUES ('G1', '洗发水', 1, 10, 100, 10, 'N'), ('S1', '剪发', 2, 0, 0, 0, 'N')"));
        c.exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('G1', 'W1', 3, 30)"));
        c.exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('W1', '总仓', 'N')"));
        c.exec(S("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('P1', '前台', '')"));
        c.exec(S("INSERT INTO MMClient (FNo, FName, FIntroducerNo, FFlag) VALUES ('C1', '李丽', '8002', 'N')"));
        c.exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FMaxMoney, FCardState, FDecFlag, FAddFlag) VALUES "
                 "('8001', 'C1', 200, 0, '使用', TRUE, TRUE), ('8002', 'C2', 10, 0, '使用', TRUE, TRUE)"));
        settings_.decimals = {2, 2, 2};
    }
    void TearDown() override
    {
        use_.reset();
        test::EngineTest::TearDown();
    }
    Connection& c() { return AisConnection(); }

    // A counter sale of 2 G1 at 40 (cost 10) and one S1 at 0, paid in cash.
    SalesBill counterSale(const char* number = "P1-0001")
    {
        SalesBill b;
        b.period = 202612;
        b.word = S("外卖");
        b.number = S(number);
        b.date = S("2026-12-16 10:30");
        b.storageNo = S("W1");
        b.posNo = S("P1");
        b.maker = S("小王");
        b.shiftId = S("123456789012345");
        b.deskKind = false;
        b.lines = {line("G1", "洗发水", "2", "40", "10"), line("S1", "剪发", "1", "0", "0")};
        b.amount = b.amountBeforeDiscount = b.amountDue = D("80");
        b.cash = D("80");
        // A card named later was read as one that may pay and take refunds.
        b.cardDeductFlag = b.cardAddFlag = true;
        return b;
    }
    // The counter sale to member C1 with card 8001 (200 when read, credited with consumption) whose
    // introducer holds card 8002; the consumption credit on the whole bill at `consumeRate`, and 2 %
    // to the introducer.
    SalesBill memberSale(const char* number, const char* consumeRate)
    {
        settings_.consumeAddOn = true;
        settings_.consumeAddOption = S("整单计算");
        settings_.consumeAddRate = D(consumeRate);
        settings_.introducerAddOn = true;
        settings_.introducerAddRate = D("0.02");
        SalesBill b = counterSale(number);
        b.clientNo = S("C1");
        b.introducerNo = S("8002");
        b.cardNo = S("8001");
        b.cardMoney = D("200");
        b.cardConsumeAddFlag = true;
        return b;
    }
    QString post(const SalesBill& b, SalesPosting* with = nullptr)
    {
        SalesPosting own(c(), settings_);
        SalesPosting& p = with ? *with : own;
        p.endTime = S("2026-12-16 10:31:00");
        return p.post(b);
    }
    // "word amount card employee" of every receipt of the bill, in serial order.
    QStringList receipts(const QString& number)
    {
        const Recordset r = c().query(S("SELECT FGroup, FAmount, FCardNo, FEmployee FROM CAGathering WHERE FNum0 = ? "
                                        "ORDER BY FSerialNum"),
                                      {number});
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.at(i, S("FGroup")).toString() + u' ' + Decimal::fromVariant(r.at(i, S("FAmount"))).toString() + u' '
                       + r.at(i, S("FCardNo")).toString() + u' ' + r.at(i, S("FEmployee")).toString();
        return out;
    }
    QString cardRow(const char* card)
    {
        const Recordset r = c().query(S("SELECT FMoney, FSumAddMoney, FSumMark, FCount, FTotalCount, FConsume, "
                                        "FTotalConsume FROM MMCard WHERE FCardNo = ?"),
                                      {S(card)});
        QStringList v;
        for (const char* col : {"FMoney", "FSumAddMoney", "FSumMark", "FCount", "FTotalCount", "FConsume", "FTotalConsume"})
            v << r.decimal(S(col)).toString();
        return v.join(u' ');
    }
    // "word amount card balance note" of the stored-value bills, then "word points card consume" of the
    // points bills, each in serial order.
    QStringList cardBills()
    {
        QStringList out;
        const Recordset a = c().query(S("SELECT FGroup, FAddMoney, FCardNo, FMoney, FNote FROM ICCardAdd ORDER BY FSerialNum"));
        for (int i = 0; i < a.rowCount(); ++i)
            out << a.at(i, S("FGroup")).toString() + u' ' + Decimal::fromVariant(a.at(i, S("FAddMoney"))).toString() + u' '
                       + a.at(i, S("FCardNo")).toString() + u' ' + Decimal::fromVariant(a.at(i, S("FMoney"))).toString()
                       + u' ' + a.at(i, S("FNote")).toString();
        const Recordset m = c().query(S("SELECT FGroup, FMark, FCardNo, FConsume FROM ICCardMark ORDER BY FSerialNum"));
        for (int i = 0; i < m.rowCount(); ++i)
            out << m.at(i, S("FGroup")).toString() + u' ' + Decimal::fromVariant(m.at(i, S("FMark"))).toString() + u' '
                       + m.at(i, S("FCardNo")).toString() + u' ' + Decimal::fromVariant(m.at(i, S("FConsume"))).toString();
        return out;
    }
    int count(const char* sql) { return c().scalar(S(sql)).toInt(); }
    // Everything a posting may write, as one text: a failed posting must leave it as it was.
    QString footprint()
    {
        QStringList v;
        for (const char* sql :
             {"SELECT COUNT(*) FROM ICSales", "SELECT COUNT(*) FROM ICSalesDetail", "SELECT COUNT(*) FROM CAGathering",
              "SELECT COUNT(*) FROM ICSalesDesk", "SELECT COUNT(*) FROM MMDesk", "SELECT COUNT(*) FROM ICSalesingDetail",
              "SELECT COUNT(*) FROM ICStorage", "SELECT COUNT(*) FROM ICCardAdd", "SELECT COUNT(*) FROM ICCardMark",
              "SELECT COUNT(*) FROM ICCardCntAdd", "SELECT SUM(FQty) FROM ICCardCnt"})
            v << c().scalar(S(sql)).toString();
        v << c().scalar(S("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'G1'")).toString();
        v << c().scalar(S("SELECT SUM(FSerialNumNext) FROM MMBillGroup")).toString();
        v << cardRow("8001") << cardRow("8002");
        v << c().scalar(S("SELECT FBillNo FROM MMPos WHERE FPosNo = 'P1'")).toString();
        return v.join(u'|');
    }

    SalesPostingSettings settings_;
    std::unique_ptr<AisUse> use_;
};

// A sale and its return: the header's signed columns, one receipt per way (the change as a second
// cash row without card), the stock, the line rows, the workstation's number and the marks.
TEST_P(SalesPostingTest, SaleAndReturnPostHeaderReceiptsStockAndLines)
{
    for (const int d : {1, -1}) {
        SCOPED_TRACE(d);
        SalesBill b = counterSale(d > 0 ? "P1-0001" : "P1-0002");
        b.word = d > 0 ? S("外卖") : S("退卖");
        b.direction = d;
        b.clientNo = S("C1");
        b.clientFlag = S("N");
        b.cash = D("100");
        b.change = D("20");
        b.lines[0].rate = D("90");
        b.lines[0].discountedPrice = b.lines[0].price;
        b.lines[0].source.type = S("退单");
        b.lines[0].source.note = S("(退单)送的");
        ASSERT_EQ(post(b), QString());

        const Recordset h = c().query(S("SELECT * FROM ICSales WHERE FNum = ?"), {b.number});
        ASSERT_EQ(h.rowCount(), 1);
        EXPECT_EQ(h.decimal(S("FIamt")), Decimal::fromInt(80 * d));
        EXPECT_EQ(h.decimal(S("FCashGathering")), Decimal::fromInt(100 * d));
        EXPECT_EQ(h.decimal(S("FGiveChange")), Decimal::fromInt(20 * d));
        EXPECT_EQ(h.decimal(S("FRebateRate")), Decimal::fromInt(-1));
        EXPECT_EQ(h.text(S("结束时间")), S("2026-12-16 10:31:00"));
        EXPECT_EQ(receipts(b.number), (QStringList{S("应收 %1  ").arg(80 * d), S("现金 %1  ").arg(-100 * d),
                                                   S("现金 %1  ").arg(20 * d)}));

        const Recordset l = c().query(S("SELECT * FROM ICSalesDetail WHERE FNum = ? ORDER BY FSerialNum2"), {b.number});
        ASSERT_EQ(l.rowCount(), 2);
        EXPECT_EQ(l.integer(S("FSerialNum")), 1);
        EXPECT_EQ(l.decimal(S("FQty")), Decimal::fromInt(2 * d));
        EXPECT_EQ(l.decimal(S("FIamt")), Decimal::fromInt(80 * d));
        EXPECT_EQ(l.decimal(S("FSnprc")), D("40"));
        EXPECT_EQ(l.decimal(S("FRebateRate")), D("90"));
        EXPECT_EQ(l.text(S("FNote")), S("送的"));
        EXPECT_EQ(l.text(S("台号")), QString());
        EXPECT_EQ(c().scalar(S("SELECT FBillNo FROM MMPos WHERE FPosNo = 'P1'")).toString(), b.number);
    }
    // The sale took 2 at cost 10 and the return put them back.
    const Recordset g = c().query(S("SELECT FQty, FIamt, FAvgInprc, FFlag FROM ICGoods_Stock WHERE FIncode = 'G1'"));
    EXPECT_EQ(g.decimal(S("FQty")), D("10"));
    EXPECT_EQ(g.decimal(S("FIamt")), D("100"));
    EXPECT_EQ(g.text(S("FFlag")), S("Y"));
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FQty FROM ICStorage WHERE FIncode = 'G1' AND FStorageNo = 'W1'"))),
              D("3"));
    EXPECT_EQ(c().scalar(S("SELECT FFlag FROM ICGoods_Stock WHERE FIncode = 'S1'")).toString(), S("Y"));
    EXPECT_EQ(c().scalar(S("SELECT FFlag FROM MMClient WHERE FNo = 'C1'")).toString(), S("Y"));
    EXPECT_EQ(c().scalar(S("SELECT FFlag FROM MMStorage WHERE FStorageNo = 'W1'")).toString(), S("Y"));
}

// The goods' average after a sale: value / quantity, and the line's own cost when nothing is left.
TEST_P(SalesPostingTest, TheAverageCostAfterASaleIsTheLinesCostWhenTheStockComesToZero)
{
    const struct {
        const char *qty, *iamt, *avg, *sold, *cost;
        const char* after;  // FQty FIamt FAvgInprc
    } cases[] = {
        {"1", "10.5", "10.5", "1", "10", "0 0.5 10"},      // the last unit
        {"1", "10", "10", "3", "10", "-2 -20 10"},        // more than is in stock
        {"10", "100", "10", "2", "10", "8 80 10"},        // an ordinary sale
        {"2", "30", "15", "2", "12", "0 6 12"},           // the old average not kept
    };
    int number = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.after);
        c().exec(S("UPDATE ICGoods_Stock SET FQty = ?, FIamt = ?, FAvgInprc = ? WHERE FIncode = 'G1'"),
                 {D(k.qty).toVariant(), D(k.iamt).toVariant(), D(k.avg).toVariant()});
        SalesBill b = counterSale(QString::asprintf("P1-%04d", ++number).toUtf8().constData());
        b.lines = {line("G1", "洗发水", k.sold, "40", k.cost)};
        ASSERT_EQ(post(b), QString());
        const Recordset g = c().query(S("SELECT FQty, FIamt, FAvgInprc FROM ICGoods_Stock WHERE FIncode = 'G1'"));
        EXPECT_EQ(g.decimal(S("FQty")).toString() + u' ' + g.decimal(S("FIamt")).toString() + u' '
                      + g.decimal(S("FAvgInprc")).toString(),
                  S(k.after));
    }
}

// Every payment way gets its own row, 记帐 none; the rows of a bill add up to what stays owed.
TEST_P(SalesPostingTest, EachPaymentWayGetsItsReceiptRow)
{
    SalesBill b = counterSale();
    b.cardNo = S("8001");
    b.cardMoney = D("200");
    b.amount = b.amountDue = D("150");
    b.cash = D("10");
    b.cardPayment = D("20");
    b.freePayment = D("30");
    b.freeApprover = S("店长");
    b.voucher = D("40");
    b.creditCard = D("25");
    b.onAccount = D("25");
    ASSERT_EQ(post(b), QString());
    EXPECT_EQ(receipts(b.number), (QStringList{S("应收 150 8001 "), S("现金 -10 8001 "), S("储值卡 -20 8001 "),
                                               S("免单 -30 8001 店长"), S("现金券 -40 8001 "), S("信用卡 -25 8001 ")}));
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT SUM(FAmount) FROM CAGathering"))), D("25"));
    EXPECT_EQ(c().scalar(S("SELECT FNote FROM CAGathering WHERE FGroup = '免单'")).toString(),
              S("(外卖-(店长)签单收款：洗发水等...)  "));
    EXPECT_EQ(c().scalar(S("SELECT MIN(班次ID) FROM CAGathering")).toString(), S("123456789012345"));
}

// The card: visits, spending and points; the payment off the balance, refused when short; the
// consumption credit; the introducer's credit, its bill written also for a number that is no card.
TEST_P(SalesPostingTest, CardEffectsByDirectionAndTheirRefusals)
{
    SalesBill b = memberSale("P1-0001", "0.05");
    b.amount = b.amountDue = D("100");
    b.cash = D("50");
    b.cardPayment = D("50");
    b.points = D("12");
    settings_.cardMarkLevel = D("2.5");
    ASSERT_EQ(post(b), QString());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FCardMarkLevel FROM ICCardMark"))), D("2.5"));
    // 200 - 50 + 5 credit; the introducer's card 10 + 2, its bill showing its own balance.
    EXPECT_EQ(cardRow("8001"), S("155 5 12 1 1 100 100"));
    EXPECT_EQ(cardRow("8002"), S("12 2 0 0 0 0 0"));
    const QStringList saleBills{S("减 -50 8001 200 (外卖：洗发水等...)  "), S("充 5 8001 200 [消费储值](外卖：洗发水等...)  "),
                                S("充 2 8002 10 [介绍储值](外卖：洗发水等...)  ")};
    EXPECT_EQ(cardBills(), (saleBills + QStringList{S("增 12 8001 100")}));

    b.number = S("P1-0002");
    b.word = S("退卖");
    b.direction = -1;
    ASSERT_EQ(post(b), QString());
    EXPECT_EQ(cardRow("8001"), S("200 0 0 0 0 0 0"));
    EXPECT_EQ(cardRow("8002"), S("10 0 0 0 0 0 0"));
    EXPECT_EQ(cardBills(), (saleBills + QStringList{S("充 50 8001 200 (退卖：洗发水等...)  "),
                                                    S("减 -5 8001 200 [消费储值](退卖：洗发水等...)  "),
                                                    S("减 -2 8002 12 [介绍储值](退卖：洗发水等...)  "), S("增 12 8001 100"),
                                                    S("减 -12 8001 100")}));

    // A return takes its points off whole, also below what the card holds.
    c().exec(S("UPDATE MMCard SET FSumMark = 11 WHERE FCardNo = '8001'"));
    b.number = S("P1-0009");
    ASSERT_EQ(post(b), QString());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FSumMark FROM MMCard WHERE FCardNo = '8001'"))).toString(), S("-1"));
    c().exec(S("UPDATE MMCard SET FSumMark = 0, FMoney = 200, FSumAddMoney = 0 WHERE FCardNo = '8001'"));

    // An introducer that is no card: its credit bill names the number, no balance changes, the bill
    // posts.
    b = counterSale("P1-0003");
    b.introducerNo = S("C1");
    const QString cardsBefore = cardRow("8001") + cardRow("8002");
    ASSERT_EQ(post(b), QString());
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICCardAdd WHERE FCardNo = 'C1' AND FGroup = '充'")).toInt(), 1);
    EXPECT_EQ(cardRow("8001") + cardRow("8002"), cardsBefore);

    // More than the balance, a card that is not there: refused, nothing stored.
    const QString before = footprint();
    b = counterSale("P1-0004");
    b.cardNo = S("8001");
    b.cardMoney = D("500");  // the form's view of the card is stale: the database decides
    b.cash = D("0");
    b.cardPayment = D("80");
    b.amount = b.amountDue = D("80");
    c().exec(S("UPDATE MMCard SET FMoney = 79 WHERE FCardNo = '8001'"));
    const QString short79 = footprint();
    EXPECT_EQ(post(b), S("更新会员卡表（MMCard）失败！\r\n超出会员卡金额！"));
    EXPECT_EQ(footprint(), short79);
    b.cardNo = S("9999");
    EXPECT_EQ(post(b), S("更新会员卡表（MMCard）失败！\r\n会员卡［9999］不存在！"));
    EXPECT_EQ(footprint(), short79);
    EXPECT_NE(before, short79);
}

// The card's money moves at the posting only as the card stands then: a card barred or stopped since
// it was read pays nothing, and a return never takes back a credit the card has spent. The refund of
// a return comes first, so it may cover the credit taken back. A refusal stores nothing.
TEST_P(SalesPostingTest, TheCardsMoneyMovesOnlyAsItsFlagsStateAndBalanceAllow)
{
    const struct {
        const char* name;
        int direction;
        const char* cardPayment;
        const char* card8001;  // how card 8001 stands when the bill is posted
        const char* card8002;  // the introducer's card
        const char* refusal;   // "": posted
        const char* after;     // the balances of 8001 and 8002 afterwards
    } cases[] = {
        {"a sale paid by a card barred since it was read", 1, "80", "FMoney = 200, FDecFlag = FALSE", "FMoney = 10",
         "更新会员卡表（MMCard）失败！\r\n本卡不能用于结算，其“减值”属性被禁止。", "200 10"},
        {"a refund to a card that takes no stored value", -1, "80", "FMoney = 200, FAddFlag = FALSE", "FMoney = 10",
         "更新会员卡表（MMCard）失败！\r\n本卡不能用于结算，其“充值”属性被禁止。", "200 10"},
        {"a sale paid by a stopped card", 1, "80", "FMoney = 200, FCardState = '停用'", "FMoney = 10",
         "更新会员卡表（MMCard）失败！\r\n此卡现在的状态为“停用”，不能进行消费！", "200 10"},
        {"a return whose consumption credit was spent", -1, "0", "FMoney = 7.99", "FMoney = 10",
         "存入会员卡表失败！\r\n会员卡［8001］储值金额为：7.99，扣回消费储值8.00后将小于零，不能退单！", "7.99 10"},
        {"a return whose introducer's credit was spent", -1, "0", "FMoney = 8", "FMoney = 1.59",
         "存入介绍人会员卡表失败！\r\n会员卡［8002］储值金额为：1.59，扣回介绍储值1.60后将小于零，不能退单！", "8 1.59"},
        {"a return whose refund covers the credit", -1, "80", "FMoney = 0", "FMoney = 1.6", "", "72 0"},
        {"a sale paying the whole balance", 1, "80", "FMoney = 80", "FMoney = 0", "", "8 1.6"},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec(S("UPDATE MMCard SET FCardState = '使用', FDecFlag = TRUE, FAddFlag = TRUE"));
        c().exec(S("UPDATE MMCard SET ") + S(k.card8001) + S(" WHERE FCardNo = '8001'"));
        c().exec(S("UPDATE MMCard SET ") + S(k.card8002) + S(" WHERE FCardNo = '8002'"));
        SalesBill b = memberSale(QByteArray("P1-10" + QByteArray::number(++n)).constData(), "0.1");
        b.cardPayment = D(k.cardPayment);
        b.cash = D("80") - b.cardPayment;
        if (k.direction < 0) {
            b.word = S("退卖");
            b.direction = -1;
        }
        const QString before = footprint();
        EXPECT_EQ(post(b), S(k.refusal));
        if (*k.refusal) {
            EXPECT_EQ(footprint(), before);
        }
        EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8001'"))).toString() + u' '
                      + Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8002'"))).toString(),
                  S(k.after));
    }
}

// Fractional quantities and prices: each line amount and each stock value rounds half up to the
// amount decimals of the settings, never to a place more or less.
TEST_P(SalesPostingTest, FractionalLinesRoundToTheAmountDecimals)
{
    struct Case {
        int places;
        const char* qty;
        const char* price;
        const char* cost;
        const char* amount;  // the line's FIamt
        const char* value;   // what the goods' stock value lost
    };
    const Case cases[] = {
        {2, "1.5", "12.35", "3.333", "18.53", "5"},     // 18.525 and 4.9995
        {1, "1.5", "12.35", "3.333", "18.5", "5"},      // 18.525 to one place
        {2, "0.25", "9.99", "1.01", "2.5", "0.25"},     // 2.4975 and 0.2525
        {0, "2.5", "3.3", "1.5", "8", "4"},             // 8.25 and 3.75
        {3, "0.333", "2.5", "0.7", "0.833", "0.233"},  // 0.8325 and 0.2331
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.amount);
        settings_.decimals.amount = k.places;
        SalesBill b = counterSale(QString::number(++n).toLatin1().constData());
        b.lines = {line("G1", "洗发水", k.qty, k.price, k.cost)};
        b.amount = b.amountBeforeDiscount = b.amountDue = b.cash = D(k.amount);
        c().exec(S("UPDATE ICGoods_Stock SET FQty = 10, FIamt = 100 WHERE FIncode = 'G1'"));
        const Decimal valueBefore = Decimal::fromVariant(c().scalar(S("SELECT FIamt FROM ICGoods_Stock WHERE FIncode = 'G1'")));
        ASSERT_EQ(post(b), QString());
        EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FIamt FROM ICSalesDetail WHERE FNum = ?"), {b.number})),
                  D(k.amount));
        EXPECT_EQ(valueBefore - Decimal::fromVariant(c().scalar(S("SELECT FIamt FROM ICGoods_Stock WHERE FIncode = 'G1'"))),
                  D(k.value));
    }
}

// The money of a line is rounded once, half away from zero, from its exact value: the line's
// amount, the goods' new value (its old value less the cost moved, a value that may hold more
// places than the amount decimals), the average and the warehouse value at it.
TEST_P(SalesPostingTest, LineMoneyRoundsOnceFromTheExactValue)
{
    struct Case {
        const char* goodsValue;
        const char* qty;
        const char* price;
        const char* cost;
        const char* after;  // line FIamt | goods FQty FIamt FAvgInprc | warehouse FQty FIamt
    };
    const Case cases[] = {
        {"1", "1", "40", "0.125", "40 | 9 0.88 0.1 | 2 0.2"},                  // 1 - 0.125 = 0.875
        {"100", "0.5", "0.0099", "0.0099", "0 | 9.5 100 10.53 | 2.5 26.33"},   // 0.00495 both
        {"10.0049", "1", "1", "0.0051", "1 | 9 10 1.11 | 2 2.22"},            // 10.0049 - 0.0051
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.after);
        c().exec(S("UPDATE ICGoods_Stock SET FQty = 10, FIamt = ?, FAvgInprc = 10 WHERE FIncode = 'G1'"),
                 {D(k.goodsValue).toVariant()});
        c().exec(S("UPDATE ICStorage SET FQty = 3, FIamt = 30 WHERE FIncode = 'G1'"));
        SalesBill b = counterSale(QString::asprintf("P1-%04d", ++n).toUtf8().constData());
        b.lines = {line("G1", "洗发水", k.qty, k.price, k.cost)};
        b.amount = b.amountBeforeDiscount = b.amountDue = b.cash =
            Decimal::fromVariant(QVariant(QString::fromUtf8(k.after).section(u' ', 0, 0)));
        ASSERT_EQ(post(b), QString());
        const Recordset g = c().query(S("SELECT FQty, FIamt, FAvgInprc FROM ICGoods_Stock WHERE FIncode = 'G1'"));
        const Recordset w = c().query(S("SELECT FQty, FIamt FROM ICStorage WHERE FIncode = 'G1' AND FStorageNo = 'W1'"));
        EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FIamt FROM ICSalesDetail WHERE FNum = ?"), {b.number})).toString()
                      + S(" | ") + g.decimal(S("FQty")).toString() + u' ' + g.decimal(S("FIamt")).toString() + u' '
                      + g.decimal(S("FAvgInprc")).toString() + S(" | ") + w.decimal(S("FQty")).toString() + u' '
                      + w.decimal(S("FIamt")).toString(),
                  S(k.after));
    }
}

// The consumption credit rounds each of its steps once, half away from zero: the whole bill to four
// places; per item the line's amount and then its share, each to the amount decimals.
TEST_P(SalesPostingTest, TheConsumptionCreditRoundsEachStepOnce)
{
    const struct {
        const char *option, *amount, *rate, *qty, *price, *itemRate, *credit;
    } cases[] = {
        {"整单计算", "0.5", "0.0001", "1", "0", "0", "0.0001"},  // 0.00005
        {"单品计算", "0", "0", "0.5", "0.0099", "1", "0"},       // the line's amount 0.00495
        {"单品计算", "0", "0", "1", "0.25", "0.0198", "0"},      // its share 0.00495
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.credit);
        settings_.consumeAddOption = S(k.option);
        settings_.consumeAddRate = D(k.rate);
        SalesBill b = counterSale();
        b.amount = D(k.amount);
        b.lines = {line("G1", "洗发水", k.qty, k.price, "0")};
        b.lines[0].source.consumeAddRate = D(k.itemRate);
        EXPECT_EQ(SalesPosting(c(), settings_).consumptionCredit(b), D(k.credit));
    }
}

// A refused stock step shows its own text and, on the next line, the database's: the goods
// step's text is the posting's, not the stock bills'.
TEST_P(SalesPostingTest, AStockStepFailureShowsItsStepAboveTheDatabasesText)
{
    const struct {
        const char *breakIt, *mendIt, *step;
        bool costBeyondRange;
    } cases[] = {
        {nullptr, nullptr, "更新库存商品表失败！\r\n", true},
        {"ALTER TABLE ICStorage RENAME COLUMN FIamt0 TO FIamt0Away",
         "ALTER TABLE ICStorage RENAME COLUMN FIamt0Away TO FIamt0", "发生错误，存储仓库库存失败！\r\n", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.step);
        const QString before = footprint();
        SalesBill b = counterSale();
        if (k.costBeyondRange) b.lines[0].cost = Decimal::max();  // 2 of them: the goods' value overflows
        if (k.breakIt) c().exec(S(k.breakIt));
        const QString failure = post(b);
        if (k.mendIt) c().exec(S(k.mendIt));
        EXPECT_TRUE(failure.startsWith(S(k.step)) && failure.size() > QString::fromUtf8(k.step).size()
                    && !failure.endsWith(S("\r\n")))
            << failure.toStdString();
        EXPECT_EQ(footprint(), before);
    }
}

// A line's note is stored trimmed, with its type in parentheses taken out wherever it stands and
// nothing trimmed after that; a line without a type loses its empty parentheses.
TEST_P(SalesPostingTest, ALineNoteLosesItsTypeInParentheses)
{
    const struct {
        const char *note, *type, *stored;
    } cases[] = {
        {"(赠单)送的", "赠单", "送的"},
        {" (赠单) 送的 ", "赠单", " 送的"},
        {"a()b", "", "ab"},
        {"(退单)(退单)", "退单", ""},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.note);
        SalesBill b = counterSale(QString::asprintf("P1-%04d", ++n).toUtf8().constData());
        b.lines = {line("S1", "剪发", "1", "0", "0")};
        b.lines[0].source.note = S(k.note);
        b.lines[0].source.type = S(k.type);
        b.amount = b.amountBeforeDiscount = b.amountDue = b.cash = Decimal();
        ASSERT_EQ(post(b), QString());
        EXPECT_EQ(c().scalar(S("SELECT FNote FROM ICSalesDetail WHERE FNum = ?"), {b.number}).toString(), S(k.stored));
    }
}

// A card pays up to exactly its balance; a cent more is refused.
TEST_P(SalesPostingTest, ACardPaysExactlyItsBalance)
{
    c().exec(S("UPDATE MMCard SET FMoney = 80.5 WHERE FCardNo = '8001'"));
    SalesBill b = counterSale();
    b.cardNo = S("8001");
    b.cardMoney = D("80.5");
    b.cash = D("0");
    b.cardPayment = b.amount = b.amountDue = D("80.5");
    b.lines = {line("S1", "剪发", "1", "80.5", "0")};
    const auto check = [&] {
        const auto refusal = SalesPosting(c(), settings_).check(b);
        return refusal ? refusal->message : QString();
    };
    EXPECT_EQ(check(), QString());
    ASSERT_EQ(post(b), QString());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8001'"))), Decimal());

    c().exec(S("UPDATE MMCard SET FMoney = 80.5 WHERE FCardNo = '8001'"));
    b.number = S("P1-0002");
    b.cardPayment = b.amount = b.amountDue = D("80.51");
    b.lines = {line("S1", "剪发", "1", "80.51", "0")};
    EXPECT_EQ(check(), S("超出会员卡金额！"));
    b.cardMoney = D("90");  // the form's view of the card is stale: the database decides
    EXPECT_EQ(post(b), S("更新会员卡表（MMCard）失败！\r\n超出会员卡金额！"));
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8001'"))), D("80.5"));
}

// A count line takes its counts off the card's item and total, with a count bill of its own; a card
// without a count balance of the item refuses the bill.
TEST_P(SalesPostingTest, CountLinesTakeTheirCountsFromTheCard)
{
    c().exec(S("UPDATE MMCard SET FCntRemain = 5 WHERE FCardNo = '8001'"));
    c().exec(S("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES ('8001', 'S1', 3, 50)"));
    SalesBill b = counterSale();
    b.cardNo = S("8001");
    b.cardCountFlag = true;
    b.lines = {line("S1", "剪发", "2", "50", "0")};
    b.lines[0].byCount = true;
    b.amount = b.countValue = D("100");
    b.amountDue = b.cash = D("0");
    b.note = S("顾客自带洗发水，下次预约周六上午十点半，请提前准备");
    ASSERT_EQ(post(b), QString());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FQty FROM ICCardCnt WHERE FCardNo = '8001'"))), D("1"));
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FCntRemain FROM MMCard WHERE FCardNo = '8001'"))), D("3"));
    const Recordset bill =
        c().query(S("SELECT FGroup, FQty, FSnprc, FIncode, FNote, FGatheringMoney, FGathering FROM ICCardCntAdd"));
    ASSERT_EQ(bill.rowCount(), 1);
    EXPECT_EQ(bill.text(S("FGroup")), S("减"));
    EXPECT_EQ(bill.decimal(S("FQty")), D("-2"));
    // The note is cut to 30 characters; the count bill of a sale settles nothing.
    EXPECT_EQ(bill.text(S("FNote")), S("(外卖：剪发)  顾客自带洗发水，下次预约周六上午十点半，请"));
    EXPECT_EQ(bill.decimal(S("FGatheringMoney")), D("0"));
    EXPECT_EQ(bill.decimal(S("FGathering")), D("0"));
    EXPECT_EQ(c().scalar(S("SELECT FBJ FROM ICSalesDetail")).toString(), S("计次"));
    EXPECT_EQ(receipts(b.number), QStringList{S("应收 0 8001 ")});

    // 1 count of S1 is left on the card, 3 in all. Taking more than the item or the card holds is
    // refused with the shortage; an item the card holds no counts of with the step alone. Either
    // leaves nothing.
    b.number = S("P1-0002");
    const struct {
        const char* item;
        const char* itemCounts;  // ICCardCnt of the item before the bill
        const char* refusal;
    } cases[] = {
        {"S1", "1", "更新计次品项明细表失败！\r\n会员卡［8001］品项［S1］剩余次数不足！"},
        {"G1", nullptr, "更新计次品项明细表失败！\r\n"},  // no counts of the item at all: no detail
        {"S1", "9", nullptr},  // the item holds enough, the card's total 3 does not: 2 of 3 pass
    };
    for (const auto& k : cases) {
        if (k.itemCounts) c().exec(S("UPDATE ICCardCnt SET FQty = ? WHERE FCardNo = '8001'"), {S(k.itemCounts)});
        b.lines[0].code = S(k.item);
        if (!k.refusal) {
            b.lines[0].qty = D("4");
            EXPECT_EQ(post(b), S("更新计次卡总次数失败！\r\n会员卡［8001］剩余次数不足！"));
            continue;
        }
        const QString before = footprint();
        EXPECT_EQ(post(b), S(k.refusal)) << k.item;
        EXPECT_EQ(footprint(), before);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICCardCntAdd"), 1);
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FCntRemain FROM MMCard WHERE FCardNo = '8001'"))), D("3"));
}

// A failure at any step leaves nothing of the bill: a goods that is gone, a second save of the
// same number (a double click), a receipt word without its bill group.
TEST_P(SalesPostingTest, AFailedPostingLeavesNothingAndADoubleSavePostsOnce)
{
    ASSERT_EQ(post(counterSale()), QString());
    const QString after = footprint();

    SalesBill again = counterSale();
    EXPECT_EQ(post(again), S("存入销售单表失败！\r\n［外卖 - P1-0001］号单据已经存在！"));
    EXPECT_EQ(footprint(), after);

    SalesBill gone = counterSale("P1-0002");
    gone.lines.append(line("XX", "没了", "1", "1", "1"));
    EXPECT_EQ(post(gone), S("编码不存在！\r\n"));
    EXPECT_EQ(footprint(), after);

    // A member, employee, warehouse or technician code with no row is never booked.
    const struct {
        std::function<void(SalesBill&)> change;
        const char* message;
    } unknown[] = {
        {[](SalesBill& b) { b.clientNo = S("CZ"); }, "没有此会员！"},
        {[](SalesBill& b) { b.employeeNo = S("EZ"); }, "此员工不存在！"},
        {[](SalesBill& b) { b.storageNo = S("WZ"); }, "没有此仓库！"},
        {[](SalesBill& b) { b.lines[0].source.technicianNo = S("EZ"); }, "此员工不存在！"},
    };
    for (const auto& k : unknown) {
        SalesBill b = counterSale("P1-0002");
        k.change(b);
        EXPECT_EQ(post(b), S(k.message) + S("\r\n"));
        EXPECT_EQ(footprint(), after);
    }
}

// A refusal of the numbering itself (its counters missing or unreadable, or not raised) is the
// whole message: it is not shown under the step of the receipt or card bill being written.
TEST_P(SalesPostingTest, ANumberingRefusalStandsAlone)
{
    struct Case {
        const char* name;
        const char* breakIt;
        const char* mendIt;
        const char* starts;  // the message begins so; the rest is the database's text
        bool exact;
    } cases[] = {
        {"receipt word missing", "UPDATE MMBillGroup SET FGroup = '储值卡X' WHERE FBillType = '收款单' AND FGroup = '储值卡'",
         "UPDATE MMBillGroup SET FGroup = '储值卡' WHERE FBillType = '收款单' AND FGroup = '储值卡X'",
         "\r\n\r\n", true},
        {"card bill word missing", "UPDATE MMBillGroup SET FGroup = '减X' WHERE FBillType = '卡充减单' AND FGroup = '减'",
         "UPDATE MMBillGroup SET FGroup = '减' WHERE FBillType = '卡充减单' AND FGroup = '减X'",
         "\r\n\r\n", true},
        {"counters unreadable", "ALTER TABLE MMBillGroup RENAME COLUMN FNumNext TO FNumNextAway",
         "ALTER TABLE MMBillGroup RENAME COLUMN FNumNextAway TO FNumNext", "打开单据信息表失败！\r\n", false},
        {"counters not raised", "ALTER TABLE MMBillGroup RENAME COLUMN FFlag TO FFlagAway",
         "ALTER TABLE MMBillGroup RENAME COLUMN FFlagAway TO FFlag", "更新单据号失败！\r\n", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString before = footprint();
        SalesBill b = counterSale();
        b.cardNo = S("8001");
        b.cardMoney = D("200");
        b.cardPayment = b.amount = b.amountDue = D("20");
        c().exec(S(k.breakIt));
        const QString failure = post(b);
        c().exec(S(k.mendIt));
        if (k.exact)
            EXPECT_EQ(failure, S(k.starts));
        else
            EXPECT_TRUE(failure.startsWith(S(k.starts)) && failure.endsWith(S("\r\n"))) << failure.toStdString();
        EXPECT_FALSE(failure.contains(S("保存［"))) << failure.toStdString();
        EXPECT_EQ(footprint(), before);
    }
}

TEST_P(SalesPostingTest, ChecksRefuseBeforeWriting)
{
    settings_.clientRequired = true;
    SalesPosting p(c(), settings_);
    // The bill pays `card` from card 8001 (holding `money` when read) and `cash` in cash.
    const auto paidByCard = [](SalesBill& b, const char* money, const char* cash, const char* card) {
        b.cardNo = S("8001");
        b.cardMoney = D(money);
        b.cash = D(cash);
        b.cardPayment = D(card);
    };
    struct Case {
        std::function<void(SalesBill&)> change;
        const char* message;
        int focus;
    } cases[] = {
        {[](SalesBill& b) { b.lines.clear(); }, "没有销售明细！", -2},
        {[](SalesBill& b) { b.number.clear(); }, "单据号未指定！", 3},
        {[](SalesBill& b) { b.clientNo.clear(); }, "单据客户未指定！", 5},
        {[](SalesBill& b) { b.storageNo.clear(); }, "仓库未指定！", 504},
        {[](SalesBill& b) {  // a checkout too, though its lines move the stock of their own warehouses
             b.deskKind = true;
             b.storageNo.clear();
         },
         "仓库未指定！", 504},
        {[](SalesBill& b) { b.cash = D("79.99"); }, "收款金额［79.99］不能小于应收金额［80］", 16},
        {[](SalesBill& b) { b.cash = D("100"); }, "收款金额［100］不能大于应收金额［80］", 16},
        // A voucher beyond the due with too little change, and change on a bill of nothing.
        {[](SalesBill& b) {
             b.cash = D("0");
             b.voucher = D("150");
             b.change = D("60");
         },
         "收款金额［90］不能大于应收金额［80］", 16},
        {[](SalesBill& b) {
             b.cash = D("0");
             b.amount = D("200");
             b.droppedChange = D("250");
             b.amountDue = D("-50");
             b.voucher = D("0");
         },
         "抹零金额不能小于0，也不能大于应收金额［200］，请重新输入。", 26},
        {[](SalesBill& b) {
             b.amount = b.amountDue = D("0");
             b.cash = D("-100");
             b.creditCard = D("100");
         },
         "折后额为0的单据不能收款，各结算金额都必须为0。", 7},
        {[&](SalesBill& b) { paidByCard(b, "10", "60", "20"); }, "超出会员卡金额！", 16},
        // The card as the form rules its payment: its flag for the bill's direction, and no more than
        // the bill.
        {[&](SalesBill& b) {
             paidByCard(b, "100", "60", "20");
             b.cardDeductFlag = false;
         },
         "本卡不能用于结算，其“减值”属性被禁止。", 16},
        {[&](SalesBill& b) {
             paidByCard(b, "0", "0", "80");
             b.direction = -1;
             b.cardAddFlag = false;
         },
         "本卡不能用于结算，其“充值”属性被禁止。", 16},
        {[&](SalesBill& b) { paidByCard(b, "500", "-20", "100"); }, "超出消费金额！", 16},
        // 免单 with nobody who signed it off.
        {[](SalesBill& b) {
             b.cash = D("0");
             b.freePayment = D("80");
         },
         "免单没有签单人，请重新勾选免单！", 23},
        // Texts the engines would treat differently: refused alike, naming the field.
        {[](SalesBill& b) { b.note = QString(256, u'注'); }, "［备注］文本长度不能超过255个字符（现有256个）。", 8},
        {[](SalesBill& b) { b.sender = S("a") + QChar(0); }, "［发货人］文本中含有空字符（NUL），不能保存。", 10},
        {[](SalesBill& b) { b.receiver = QString(QChar(0xD800)); }, "［收货人］文本中含有无效的字符（不成对的代理项），不能保存。", 11},
        {[](SalesBill& b) { b.lines[0].source.note = QString(101, u'x'); }, "［明细备注：洗发水］文本长度不能超过100个字符（现有101个）。", 103},
    };
    for (const Case& k : cases) {
        SalesBill b = counterSale();
        b.clientNo = S("C1");
        k.change(b);
        const auto refusal = p.check(b);
        ASSERT_TRUE(refusal.has_value()) << k.message;
        EXPECT_EQ(refusal->message, S(k.message));
        EXPECT_EQ(refusal->focus, k.focus);
    }
    SalesBill ok = counterSale();
    ok.clientNo = S("C1");
    EXPECT_FALSE(p.check(ok).has_value());
    // Change comes out of the cash alone: a bill that hands over more change than its cash pays beyond
    // the due is refused, though its ways less the change make the due.
    ok.cash = D("100");
    ok.change = D("20");
    EXPECT_FALSE(p.check(ok).has_value());
    ok.voucher = D("30");
    ok.change = D("50");
    ASSERT_TRUE(p.check(ok).has_value());
    EXPECT_EQ(p.check(ok)->message, S("找零金额［50］不能大于现金超出应收金额的部分［20］"));
    ok.voucher = D("150");
    ok.cash = D("0");
    ok.change = D("70");
    ASSERT_TRUE(p.check(ok).has_value());
    EXPECT_EQ(p.check(ok)->message, S("找零金额［70］不能大于现金超出应收金额的部分［0］"));
    ok = counterSale();
    ok.clientNo = S("C1");
    // A return paid back to the card is never over the balance; a desk checkout may have no lines.
    ok.direction = -1;
    ok.cardNo = S("8001");
    ok.cash = D("0");
    ok.cardPayment = D("80");
    EXPECT_FALSE(p.check(ok).has_value());
    ok = counterSale();
    ok.clientNo = S("C1");
    ok.deskKind = true;
    ok.lines.clear();
    EXPECT_FALSE(p.check(ok).has_value());
}

// The warehouse is asked for only while stock is kept per warehouse, the workstation only while the
// front-desk module is on.
TEST_P(SalesPostingTest, TheWarehouseAndWorkstationChecksFollowTheirModules)
{
    settings_.posRequired = true;
    SalesBill b = counterSale();
    b.storageNo.clear();
    b.posNo.clear();
    EXPECT_EQ(SalesPosting(c(), settings_).check(b)->message, S("仓库未指定！"));
    settings_.storagesModule = false;
    EXPECT_EQ(SalesPosting(c(), settings_).check(b)->message, S("工作端未指定！"));
    settings_.posModule = false;
    EXPECT_FALSE(SalesPosting(c(), settings_).check(b).has_value());
}

// A checkout of two desks and its reversal: the refund, the open lines and the desks back as they
// were (name, sex, properties, registration time of the main desk, one group id), and no second
// reversal of the same checkout.
TEST_P(SalesPostingTest, ReverseCheckoutRestoresTheDesksFromTheBillOnce)
{
    SalesBill b = counterSale("P1-0100");
    b.word = S("消费");
    b.deskKind = true;
    b.deskNo = S("A1");
    b.deskStart = S("2026-12-16 09:00");
    b.desks = {{S("A1"), S("张三"), S("男"), S("VIP"), S("会员"), S("常客"), S("2026-12-16 09:00")},
               {S("a2"), S("王五"), S("女"), QString(), S("散客"), QString(), S("2026-12-16 09:05")}};
    b.lines = {line("S1", "剪发", "1", "50", "0", "A1"), line("G1", "洗发水", "2", "15", "10", "a2")};
    b.lines[1].source.type = S("赠单");
    b.lines[0].source.type = S("加单");
    b.lines[0].source.note = S(" (加单) 送的 ");
    b.amount = b.amountDue = b.cash = D("50");
    ASSERT_EQ(post(b), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICSalesDesk"), 2);

    SalesBill r = b;
    r.word = S("退消");
    r.number = S("P1-0101");
    r.direction = -1;
    r.reverse = true;
    r.reversedPeriod = b.period;
    r.reversedWord = b.word;
    r.reversedNumber = b.number;
    ASSERT_EQ(post(r), QString());

    const Recordset desks = c().query(S("SELECT 台号, 名称, 性别, 属性, 属性2, 备注, 开台时间, 并单标识, 锁定, 标记, 状态 "
                                        "FROM MMDesk ORDER BY 台号"));
    ASSERT_EQ(desks.rowCount(), 2);
    const QString group = desks.at(0, S("并单标识")).toString();
    EXPECT_EQ(group.size(), 15);
    const auto desk = [&](int row) {
        QStringList v;
        for (const char* col : {"台号", "名称", "性别", "属性", "属性2", "备注", "开台时间", "锁定", "标记", "状态"})
            v << desks.at(row, S(col)).toString();
        return v.join(u'|') + (desks.at(row, S("并单标识")).toString() == group ? S("|same group") : S("|other group"));
    };
    EXPECT_EQ(desk(0), S("A1|张三|男|VIP|会员|常客|2026-12-16 09:00||-1|占用|same group"));
    EXPECT_EQ(desk(1), S("a2|王五|女||散客||2026-12-16 09:05||-1|占用|same group"));

    const Recordset open = c().query(S("SELECT 台号, FIncode, FQty, FSnprc, FIamt, FRebateRate, 标记 FROM ICSalesingDetail "
                                       "ORDER BY FIncode"));
    ASSERT_EQ(open.rowCount(), 2);
    EXPECT_EQ(open.at(0, S("台号")).toString(), S("a2"));  // the free line comes back free
    EXPECT_EQ(Decimal::fromVariant(open.at(0, S("FQty"))), D("2"));
    EXPECT_EQ(Decimal::fromVariant(open.at(0, S("FSnprc"))), Decimal());
    EXPECT_EQ(Decimal::fromVariant(open.at(1, S("FIamt"))), D("50"));
    EXPECT_EQ(Decimal::fromVariant(open.at(1, S("FRebateRate"))), D("-1"));
    EXPECT_EQ(open.at(1, S("标记")).toInt(), -1);
    // The restored line's note is trimmed, then loses its type in parentheses.
    EXPECT_EQ(c().scalar(S("SELECT FNote FROM ICSalesingDetail WHERE FIncode = 'S1'")).toString(), S(" 送的"));
    // The refund put the free goods back into stock.
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'G1'"))), D("10"));
    EXPECT_EQ(receipts(r.number), (QStringList{S("应收 -50  "), S("现金 50  ")}));

    // The same checkout again, whatever the refund's number: refused, nothing stored.
    c().exec(S("DELETE FROM MMDesk"));
    const QString before = footprint();
    r.number = S("P1-0102");
    EXPECT_EQ(post(r), S("［反结帐/消费退单］标记原单据失败！\r\n该单据已经反结帐！"));
    EXPECT_EQ(footprint(), before);

    // A desk occupied again stops the reversal of another checkout that settled it.
    SalesBill b2 = b;
    b2.number = S("P1-0103");
    ASSERT_EQ(post(b2), QString());
    c().exec(S("INSERT INTO MMDesk (台号, 状态) VALUES ('A1', '占用')"));
    SalesBill r2 = r;
    r2.number = S("P1-0104");
    r2.reversedNumber = b2.number;
    const QString occupied = footprint();
    EXPECT_EQ(post(r2), S("［反结帐/消费退单］恢复台消费记录失败！\r\n顾客号已经存在！"));
    EXPECT_EQ(footprint(), occupied);
    EXPECT_EQ(c().scalar(S("SELECT 反结帐单号 FROM ICSales WHERE FNum = 'P1-0103'")).toString(), QString());
}

// A return that names the sale it takes back takes at most what the sale sold less what its
// earlier returns took: part by part it passes, beyond it nothing is stored. Two workstations
// returning the last unit at once take it back once.
TEST_P(SalesPostingTest, AReturnTakesBackNoMoreThanTheSaleSoldLessItsEarlierReturns)
{
    const auto returnOf = [&](const SalesBill& sale, const QString& number, const char* qty) {
        SalesBill r = counterSale();
        r.word = S("退卖");
        r.number = number;
        r.direction = -1;
        r.lines = {line("G1", "洗发水", qty, "40", "10")};
        r.amount = r.amountBeforeDiscount = r.amountDue = r.cash = D("40") * D(qty);
        r.reversedPeriod = sale.period;
        r.reversedWord = sale.word;
        r.reversedNumber = sale.number;
        return r;
    };
    const SalesBill sale = counterSale("P1-0200");  // 2 G1
    ASSERT_EQ(post(sale), QString());
    EXPECT_EQ(post(returnOf(sale, S("P1-0201"), "1")), QString());
    const QString before = footprint();
    EXPECT_EQ(post(returnOf(sale, S("P1-0202"), "2")), S("商品［G1-洗发水］退货数量超出原单据可退数量（1）。\r\n"));
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(post(returnOf(sale, S("P1-0202"), "1")), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICSales WHERE FGroup0 = '外卖' AND FNum0 = 'P1-0200' AND FPeriod0 = 202612"), 2);

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        SalesBill last = counterSale(QString::asprintf("P1-03%02d", round).toUtf8().constData());
        last.lines = {line("G1", "洗发水", "1", "40", "10")};
        last.amount = last.amountBeforeDiscount = last.amountDue = last.cash = D("40");
        ASSERT_EQ(post(last), QString());
        QString outcome[2];
        const QStringList failures = test::RunAtOnce(accountSet_, 2, [&](int w, Connection& conn) {
            SalesPosting p(conn, settings_);
            p.endTime = S("2026-12-16 10:31:00");
            outcome[w] = p.post(returnOf(last, S("R%1-%2").arg(round).arg(w), "1"));
        });
        EXPECT_EQ(failures, QStringList({QString(), QString()}));
        QStringList seen{outcome[0], outcome[1]};
        seen.sort();
        EXPECT_EQ(seen, QStringList({QString(), S("商品［G1-洗发水］退货数量超出原单据可退数量（0）。\r\n")}));
    }
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'G1'"))), D("10"));
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FQty FROM ICStorage WHERE FIncode = 'G1'"))), D("3"));
}

// Two workstations settle the same desk again and again, each paying part from one card: no
// registration is billed twice, the card never goes below 0, and each bill's receipts net to 0.
TEST_P(SalesPostingTest, TwoWorkstationsSettlingOneDeskNeverBillItTwice)
{
    const int rounds = 300;
    c().exec(S("UPDATE MMCard SET FMoney = ? WHERE FCardNo = '8001'"), {rounds / 2});
    c().exec(S("INSERT INTO MMDesk (台号, 状态, 开台时间, 锁定) VALUES ('D1', '占用', 'reg-start', '')"));
    std::atomic<int> settled = 0, refused = 0;
    const QStringList failures = test::RunAtOnce(accountSet_, 2, [&](int w, Connection& conn) {
        SalesPosting p(conn, settings_);
        p.endTime = S("2026-12-16 10:31:00");
        for (int i = 0; i < rounds; ++i) {
            Transaction t(conn);
            if (conn.exec(S("UPDATE MMDesk SET 锁定 = '锁定' WHERE 台号 = 'D1' AND 锁定 = ''")) != 1) continue;
            SalesBill b = counterSale();
            b.word = S("消费");
            b.deskKind = true;
            b.number = S("W%1-%2").arg(w).arg(i);
            b.deskNo = S("D1");
            b.deskStart = conn.scalar(S("SELECT 开台时间 FROM MMDesk WHERE 台号 = 'D1'")).toString();
            b.lines = {line("S1", "剪发", "1", "3", "0", "D1")};
            b.amount = b.amountDue = D("3");
            b.cardNo = S("8001");
            b.cardMoney = D("1000");
            b.cardPayment = D("1");
            b.cash = D("2");
            if (!p.post(b).isEmpty()) {
                ++refused;  // the card ran out: the claim goes back with the bill
                continue;
            }
            // Settled: the desk is registered afresh for the next guest.
            conn.exec(S("DELETE FROM MMDesk WHERE 台号 = 'D1'"));
            conn.exec(S("INSERT INTO MMDesk (台号, 状态, 开台时间, 锁定) VALUES ('D1', '占用', ?, '')"), {b.number});
            t.commit();
            ++settled;
        }
    });
    EXPECT_EQ(failures.join(QString()), QString());
    EXPECT_EQ(settled.load(), rounds / 2);
    EXPECT_GT(refused.load(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICSales"), rounds / 2);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT 开台时间) FROM ICSales"), rounds / 2);
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8001'"))), Decimal());
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT FNum0 FROM CAGathering GROUP BY FNum0 HAVING SUM(FAmount) <> 0) x"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CAGathering"), 3 * rounds / 2);
}

// A range error part-way through a posting stores nothing, leaves no transaction open, and the
// next bill on the same connection is stored; so does any exception inside a bill-form save.
TEST_P(SalesPostingTest, ARangeErrorPartWayRollsTheWholePostingBack)
{
    c().exec(S("UPDATE MMCard SET FCardState = '使用', FAddFlag = TRUE WHERE FCardNo = '8001'"));
    const QString before = footprint();
    SalesBill bad = counterSale();
    bad.lines.first().price = Decimal::max();  // 2 of them: the line's amount overflows
    SalesPosting sales(c(), settings_);
    QStringList seen;
    sales.onStep = [&](const QString& step) { seen << step; };
    const QString failure = sales.post(bad);
    EXPECT_TRUE(failure.endsWith(DecimalRangeError::message())) << failure.toStdString();
    EXPECT_TRUE(seen.contains(S("保存［收款单］表失败！")));  // receipts were written before it failed
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(footprint(), before);

    struct Case {
        const char* name;
        std::function<void()> thrower;
        QString message;
    } cases[] = {
        {"range", [] { (void)(Decimal::max() + Decimal::fromInt(1)); }, DecimalRangeError::message()},
        {"other", [] { throw std::runtime_error("no paper"); }, S("no paper")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const billform::BillSaveResult r = billform::RunBillSave(c(), 202612, {S("收款单")}, [&](billform::BillSave& save, billform::BillSaveResult&) {
            EXPECT_TRUE(save.step(S("存入会员卡表失败！"), {}, [&] {
                c().exec(S("UPDATE MMCard SET FMoney = FMoney + 1 WHERE FCardNo = '8001'"));
            }));
            k.thrower();
            return true;
        });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, k.message);
        EXPECT_FALSE(c().inTransaction());
        EXPECT_EQ(footprint(), before);
    }

    // The connection goes on: the next sale and card bill are stored.
    EXPECT_EQ(post(counterSale("P1-0002")), QString());
    cards::StoredValueBill topUp;
    topUp.period = 202612;
    topUp.word = S("充");
    topUp.date = S("2026-12-17");
    topUp.cardNo = S("8001");
    topUp.credited = topUp.paid = topUp.cash = D("10");
    EXPECT_TRUE(cards::PostStoredValueBill(c(), topUp).ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICSales"), 1);
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8001'"))), D("210"));
}

// Eight workstations at once, each saving checkouts paid by card and top-ups of the same four
// cards, on the same counters: no save is refused, no number is given twice, and every card's
// balance equals its bills.
TEST_P(SalesPostingTest, EightWorkstationsMixingCheckoutsAndCardBillsNeverDeadlock)
{
    const int workers = 8, saves = 200;
    const QStringList cardNos{S("8001"), S("8002"), S("8003"), S("8004")};
    c().exec(S("DELETE FROM MMCard"));
    for (const QString& card : cardNos)
        c().exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FMaxMoney, FCardState, FAddFlag, FDecFlag) "
                   "VALUES (?, 'C1', 1000, 0, '使用', TRUE, TRUE)"),
                 {card});
    for (int w = 0; w < workers; ++w)
        if (w != 1) c().exec(S("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES (?, '前台', '')"), {S("P%1").arg(w)});
    QElapsedTimer timer;
    timer.start();
    const QStringList failures = test::RunAtOnce(accountSet_, workers, [&](int w, Connection& conn) {
        SalesPosting sales(conn, settings_);
        sales.endTime = S("2026-12-17 10:31:00");
        for (int i = 0; i < saves; ++i) {
            // Each workstation goes round the cards from its own start.
            const QString card = cardNos[(w + i / 2) % cardNos.size()];
            if (i % 2 == 0) {
                SalesBill b = counterSale();
                b.word = S("消费");
                b.number = S("W%1-%2").arg(w).arg(i);
                b.posNo = S("P%1").arg(w);
                b.lines = {line("S1", "剪发", "1", "3", "0"), line("G1", "洗发水", "1", "2", "0")};
                b.amount = b.amountBeforeDiscount = b.amountDue = D("5");
                b.cardNo = card;
                b.cardMoney = D("1000");
                b.cardPayment = D("1");
                b.cash = D("4");
                const QString e = sales.post(b);
                if (!e.isEmpty()) throw std::runtime_error(("checkout: " + e).toStdString());
            } else {
                cards::StoredValueBill b;
                b.period = 202612;
                b.word = S("充");
                b.date = S("2026-12-17");
                b.cardNo = card;
                b.credited = b.paid = b.cash = D("10");
                const billform::BillSaveResult r = cards::PostStoredValueBill(conn, b);
                if (!r.ok) throw std::runtime_error(("top-up: " + r.message).toStdString());
            }
        }
    });
    EXPECT_TRUE(failures.join(QString()).isEmpty()) << failures.join(S("\n")).toStdString();
    std::cout << engineName(GetParam()).toStdString() << ": " << workers * saves << " saves in " << timer.elapsed()
              << " ms" << std::endl;

    const int checkouts = workers * saves / 2, topUps = workers * saves / 2;
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICSales"), checkouts);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICCardAdd"), checkouts + topUps);
    // Every receipt, card bill and sales bill has its own number and serial.
    for (const char* table : {"CAGathering", "ICCardAdd", "ICSales"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM (SELECT FGroup, FNum FROM %1 GROUP BY FGroup, FNum "
                               "HAVING COUNT(*) > 1) x").arg(S(table))).toInt(), 0);
        EXPECT_EQ(c().scalar(S("SELECT COUNT(DISTINCT FSerialNum) - COUNT(*) FROM %1").arg(S(table))).toInt(), 0);
    }
    // Each card's balance is the opening 1000 plus its bills.
    for (const QString& card : cardNos) {
        SCOPED_TRACE(card.toStdString());
        const Decimal money = Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {card}));
        const Decimal bills = Decimal::fromVariant(c().scalar(S("SELECT SUM(FAddMoney) FROM ICCardAdd WHERE FCardNo = ?"), {card}));
        EXPECT_EQ(money, Decimal::fromInt(1000) + bills);
    }
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT SUM(FMoney) FROM MMCard"))),
              Decimal::fromInt(4 * 1000 + topUps * 10 - checkouts));
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'G1'"))),
              Decimal::fromInt(10 - checkouts));
}

// A posting killed between any two of its steps leaves nothing behind, and the next one posts. A
// desk checkout posts its bill and closes its desks in one transaction: killed at any step, its
// desks stay open and held under its mark with no bill; run to its end, both are done.
TEST_P(SalesPostingTest, APostingKilledAtAnyStepLeavesNothing)
{
    const int mark = 4711;
    for (const char* desk : {"D1", "D2"}) {
        c().exec(S("INSERT INTO MMDesk (台号, 名称, 状态, 开台时间, 锁定, 标记, 属性) VALUES (?, ?, '占用', "
                   "'2026-12-17 09:00', '锁定', ?, '散客')"),
                 {S(desk), S(desk), mark});
        c().exec(S("INSERT INTO ICSalesingDetail (台号, FIncode, FQty, FSnprc, FGUID, 标记) VALUES (?, 'S1', 1, 3, ?, ?)"),
                 {S(desk), S("{guid-%1}").arg(S(desk)), mark});
    }
    SalesBill sale = counterSale();
    sale.cardNo = S("8001");
    sale.cardMoney = D("200");
    sale.cash = D("70");
    sale.cardPayment = D("10");
    SalesBill checkout = sale;
    checkout.number = S("P1-0002");
    checkout.word = S("消费");
    checkout.deskKind = true;
    checkout.deskNo = S("D1");
    checkout.lines = {line("S1", "剪发", "1", "3", "0", "D1"), line("G1", "洗发水", "2", "38.5", "10", "D2")};
    checkout.desks = {SalesBillDesk{}, SalesBillDesk{}};
    checkout.desks[0].deskNo = S("D1");
    checkout.desks[1].deskNo = S("D2");
    DeskClosing closing;
    closing.mark = mark;
    closing.mainDesk = S("D1");
    closing.period = 202612;
    closing.time = S("2026-12-17 10:31");

    for (const bool desks : {false, true}) {
        SCOPED_TRACE(desks ? "desk checkout" : "counter sale");
        const SalesBill& b = desks ? checkout : sale;
        const QString before = footprint();
        use_.reset();  // the child opens its own connection; the parent's is closed while it runs
        for (int stop = 1;; ++stop) {
            SCOPED_TRACE(stop);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                Connection conn;
                if (!conn.open(accountSet_).isEmpty()) _exit(3);
                SalesPosting p(conn, settings_);
                if (desks) p.closing = closing;
                int steps = 0;
                p.onStep = [&](const QString&) {
                    if (++steps == stop) raise(SIGKILL);
                };
                _exit(p.post(b).isEmpty() ? 0 : 2);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            use_ = std::make_unique<AisUse>(false);
            if (WIFEXITED(status)) {
                // Ran to its end before the stop: the bill is stored whole, its desks closed.
                ASSERT_EQ(WEXITSTATUS(status), 0);
                EXPECT_GT(stop, 5);
                EXPECT_EQ(count("SELECT COUNT(*) FROM ICSales"), desks ? 2 : 1);
                EXPECT_EQ(receipts(b.number).size(), 3);
                EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk"), desks ? 0 : 2);
                EXPECT_EQ(count("SELECT COUNT(*) FROM ICSalesingDetail"), desks ? 0 : 2);
                EXPECT_EQ(count("SELECT COUNT(*) FROM IC人数"), desks ? 2 : 0);
                break;
            }
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(footprint(), before);
            EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 标记 = 4711 AND 锁定 = '锁定'"), 2);
            use_.reset();
        }
    }
}

// The zero bill of a cancelled registration is written as a posted bill's header, with the period,
// operator, workstation and shift it is given (not this program's), inside the caller's transaction.
TEST_P(SalesPostingTest, ACancelBillTakesItsWorkstationAndOperatorAsGiven)
{
    CancelBill bill;
    bill.period = 7;
    bill.at = QDateTime(QDate(2026, 12, 17), QTime(9, 30));
    bill.storageNo = S("W1");
    bill.reason = S("走错");
    bill.operatorName = S("Bo");
    bill.posNo = S("P1");
    bill.shiftId = S("S9");
    bill.deskNo = S("A1");
    bill.openTime = S("2026-12-17 09:00");
    {
        Transaction tx(c());
        PostCancelBill(c(), bill);
        tx.commit();
    }
    const Recordset r = c().query(S("SELECT FPeriod, FGroup, FNum, FDate, FNote, 台号, 开台时间, 结束时间, FIamt, FRebateRate, "
                                    "FPosNo, F制单人, 班次ID, FStorageNo FROM ICSales"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.at(0, S("FPeriod")).toInt(), 7);
    EXPECT_EQ(r.at(0, S("FGroup")).toString(), S("退客"));
    EXPECT_EQ(r.at(0, S("FDate")).toString(), S("2026-12-17 09:30"));
    EXPECT_EQ(r.at(0, S("FNote")).toString(), S("走错"));
    EXPECT_EQ(r.at(0, S("台号")).toString(), S("A1"));
    EXPECT_EQ(r.at(0, S("开台时间")).toString(), S("2026-12-17 09:00"));
    EXPECT_EQ(variantText(r.at(0, S("结束时间"))), QString());
    EXPECT_TRUE(Decimal::fromVariant(r.at(0, S("FIamt"))).isZero());
    EXPECT_EQ(Decimal::fromVariant(r.at(0, S("FRebateRate"))).toString(), S("-1"));
    EXPECT_EQ(r.at(0, S("FPosNo")).toString(), S("P1"));
    EXPECT_EQ(r.at(0, S("F制单人")).toString(), S("Bo"));
    EXPECT_EQ(r.at(0, S("班次ID")).toString(), S("S9"));
    EXPECT_EQ(r.at(0, S("FStorageNo")).toString(), S("W1"));
    EXPECT_TRUE(r.at(0, S("FNum")).toString().contains(S("-P1-20261217"))) << r.at(0, S("FNum")).toString().toStdString();
    EXPECT_EQ(c().scalar(S("SELECT FBillNo FROM MMPos WHERE FPosNo = 'P1'")).toString(), r.at(0, S("FNum")).toString());
}

SALON_ENGINE_TESTS(SalesPostingTest);
