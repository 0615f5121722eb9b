#include "salescalc.h"

#include <gtest/gtest.h>
#include <vector>

using namespace salon;

namespace {
Decimal dec(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }
std::string str(Decimal d, int places) { return d.toString(places).toStdString(); }

SalesLine line(const char* price, const char* qty, const char* cost = "0")
{
    SalesLine l;
    l.code = QStringLiteral("A1");
    l.price = dec(price);
    l.qty = dec(qty);
    l.cost = dec(cost);
    return l;
}
} // namespace

TEST(SalesCalc, RoundOffDropsBelowTheUnitExactly)
{
    const struct {
        const char* amount;
        const char* unit;
        const char* roundOff;
        const char* due;
    } cases[] = {
        {"123.45", "1", "0.45", "123.00"},   {"123.45", "5", "3.45", "120.00"},
        {"123.45", "0.5", "0.45", "123.00"}, {"123.45", "10", "3.45", "120.00"},
        {"123.45", "0", "0.00", "123.45"},   {"123.45", "0.1", "0.05", "123.40"},
        // Binary floating point turned 0.70 with unit 0.1 into 0.60.
        {"0.70", "0.1", "0.00", "0.70"},     {"0.30", "0.1", "0.00", "0.30"},
        {"-123.45", "1", "0.55", "-124.00"}, {"-123.45", "5", "1.55", "-125.00"},
        {"-0.70", "0.1", "0.00", "-0.70"},   {"-0.75", "0.5", "0.25", "-1.00"},
        {"0", "5", "0.00", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " by " + c.unit);
        SalesBillCalc bill;
        bill.rules.roundRule = QStringLiteral("自动抹零");
        bill.rules.roundUnit = dec(c.unit);
        bill.afterDiscount = dec(c.amount);
        RecalcDue(bill);
        EXPECT_EQ(str(bill.roundOff, 2), c.roundOff);
        EXPECT_EQ(str(bill.due, 2), c.due);
    }
    SalesBillCalc typed;  // the box ticked: the typed round-off stays; another rule drops nothing
    typed.rules.roundRule = QStringLiteral("自动抹零");
    typed.rules.roundUnit = dec("1");
    typed.afterDiscount = dec("50.80");
    typed.roundOffManual = true;
    typed.roundOff = dec("0.30");
    RecalcDue(typed);
    EXPECT_EQ(str(typed.due, 2), "50.50");
    typed.roundOffManual = false;
    typed.rules.roundRule = QStringLiteral("不抹零");
    RecalcDue(typed);
    EXPECT_EQ(str(typed.due, 2), "50.80");
    EXPECT_TRUE(typed.roundOff.isZero());
}

// The change is the cash beyond the due, the cash alone (a card's, a voucher's or a credit card's
// amount is not counted), nothing when the cash is below the due.
TEST(SalesCalc, ChangeIsTheCashBeyondTheDueAndRemainderFillsWhatIsLeft)
{
    const struct {
        const char* due;
        std::vector<std::pair<int, const char*>> paid;
        const char* change;  // nullptr: empty
    } cases[] = {
        {"100", {{PayCash, "150"}}, "50.00"},
        {"100", {{PayCash, "50"}, {PayCard, "60"}}, nullptr},
        {"100", {{PayCash, "100"}}, "0.00"},
        {"113", {{PayCard, "80"}, {PayCash, "120"}}, "7.00"},
        {"113", {{PayVoucher, "150"}}, nullptr},
        {"100", {{PayVoucher, "150"}, {PayCash, "100"}}, "0.00"},
        {"100", {{PayCredit, "60"}, {PayFree, "30"}, {PayAccount, "20"}}, nullptr},
        {"100", {{PayCash, "99.99"}}, nullptr},
        {"-87", {}, "87.00"},  // a due below 0 paid out as change
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.due);
        Payments paid{};
        for (const auto& [way, amount] : k.paid) paid[way] = dec(amount);
        const std::optional<Decimal> change = Change(dec(k.due), paid, 2);
        ASSERT_EQ(change.has_value(), k.change != nullptr);
        if (change) {
            EXPECT_EQ(str(*change, 2), k.change);
        }
    }

    Payments paid{};
    EXPECT_EQ(str(FillRemainder(dec("100"), paid, PayCash, 2), 2), "100.00");
    paid[PayCash] = dec("100");
    EXPECT_EQ(str(FillRemainder(dec("100"), paid, PayCard, 2), 2), "0.00");
    EXPECT_EQ(str(FillRemainder(dec("100"), paid, PayCash, 2), 2), "100.00");  // its own field is not counted
    paid[PayVoucher] = dec("130");
    EXPECT_EQ(str(FillRemainder(dec("100"), paid, PayCard, 2), 2), "0.00");
    paid = {};
    paid[PayVoucher] = dec("30.005");
    EXPECT_EQ(str(FillRemainder(dec("100"), paid, PayCredit, 2), 2), "70.00");  // 69.995: a half away from zero
}

TEST(SalesCalc, BoundsCommissionsAndPoints)
{
    const DiscountBounds two = ParseDiscountBounds(QStringLiteral("MIN=70\r\nmax=90"));
    EXPECT_EQ(ClampRate(dec("50"), two), dec("70"));
    EXPECT_EQ(ClampRate(dec("95"), two), dec("90"));
    EXPECT_EQ(ClampRate(dec("80"), two), dec("80"));
    const DiscountBounds plain = ParseDiscountBounds(QStringLiteral("85"));
    EXPECT_EQ(ClampRate(dec("50"), plain), dec("85"));
    EXPECT_EQ(ClampRate(dec("120"), plain), dec("100"));
    EXPECT_EQ(ClampRate(dec("50"), ParseDiscountBounds(QString())), dec("50"));

    EXPECT_EQ(Commission(dec("0.1"), dec("100"), dec("60"), dec("2")), dec("8"));
    EXPECT_EQ(Commission(dec("5"), dec("100"), dec("60"), dec("2")), dec("10"));
    EXPECT_EQ(Commission(dec("-2"), dec("100"), dec("60"), dec("3")), dec("-6"));
    EXPECT_EQ(Commission(dec("-0.5"), dec("100"), dec("60"), dec("1")), dec("-20"));

    EXPECT_EQ(str(ShownPoints(dec("12.7"), true), 2), "12.00");
    EXPECT_EQ(str(ShownPoints(dec("12.7"), false), 2), "12.70");
    EXPECT_EQ(str(ShownPoints(dec("-2.5"), true), 2), "-3.00");
}

TEST(SalesCalc, TotalsOfABill)
{
    SalesBillCalc bill;
    bill.rules.rebateOption = QStringLiteral("单品折扣");
    bill.rules.rebateRule = QStringLiteral("手工输入");
    bill.rules.roundRule = QStringLiteral("自动抹零");
    bill.rules.roundUnit = dec("1");
    bill.rules.markRule = QStringLiteral("自动计算");
    bill.rules.markExp = QStringLiteral("[应收金额]/10");
    bill.card.cardNo = QStringLiteral("C001");
    bill.card.earnsPoints = true;
    bill.card.countCard = true;

    SalesLine cut = line("88", "1", "20");  // typed 50 %, held at its lowest 80
    cut.rate = dec("50");
    cut.bounds = QStringLiteral("80");
    cut.technician = QStringLiteral("Ann");
    cut.technicianRule = dec("0.1");
    SalesLine shampoo = line("12.5", "3", "4");  // stock goods, no discount
    shampoo.stockGoods = true;
    SalesLine gift = line("30", "1", "10");  // free: cost counts, amount does not
    gift.free = true;
    gift.waiter = QStringLiteral("Bo");
    gift.waiterRule = dec("2");
    SalesLine counted = line("40", "1");  // from a count card
    counted.byCount = true;
    bill.lines = {cut, shampoo, gift, counted};
    bill.cashTicked = true;

    RecalcSales(bill);
    EXPECT_EQ(str(bill.beforeDiscount, 2), "165.50");
    EXPECT_EQ(str(bill.costTotal, 2), "42.00");
    EXPECT_EQ(str(bill.countAmount, 2), "40.00");
    EXPECT_EQ(bill.lines[0].rate, dec("80"));
    EXPECT_EQ(str(bill.lines[0].discountedPrice, 2), "70.40");
    EXPECT_EQ(bill.lines[0].technicianMoney, dec("5.04"));  // (70.40 - 20) * 0.1
    EXPECT_FALSE(bill.lines[2].rate.has_value());
    EXPECT_EQ(bill.lines[2].discountedPrice, dec("30"));
    EXPECT_EQ(bill.lines[2].waiterMoney, dec("2"));
    EXPECT_TRUE(bill.hasStockGoods);
    EXPECT_EQ(str(bill.afterDiscount, 2), "147.90");  // 70.40 + 37.50 + 40
    EXPECT_EQ(str(bill.billRate, 2), "89.37");
    EXPECT_EQ(str(bill.roundOff, 2), "0.90");
    EXPECT_EQ(str(bill.due, 2), "107.00");
    EXPECT_EQ(str(bill.points, 2), "10.70");
    EXPECT_EQ(str(bill.paid[PayCash], 2), "107.00");
    EXPECT_EQ(str(*bill.change, 2), "0.00");

    // A return keeps a typed rate below the bounds (only a sale holds it within), but an item whose
    // rule is off takes no rate on any word.
    bill.word = QStringLiteral("退卖");
    bill.lines[0].rate = dec("50");
    bill.lines[1].rate = dec("90");
    bill.lines[1].discountEnabled = false;
    RecalcSales(bill);
    EXPECT_EQ(bill.lines[0].rate, dec("50"));
    EXPECT_EQ(bill.lines[1].rate, dec("100"));
    EXPECT_EQ(str(bill.afterDiscount, 2), "121.50");  // 44 + 37.50 + 40

    // Under the whole-bill rule a return's lines follow the bill rate, whatever they came with.
    bill.rules.rebateOption = QStringLiteral("整单折扣");
    bill.billRate = dec("90");
    for (const char* word : {"退卖", "退消", "退客"}) {
        bill.word = QString::fromUtf8(word);
        bill.lines[0].rate = dec("88");
        RecalcSales(bill);
        EXPECT_EQ(bill.lines[0].rate, dec("90")) << word;
    }

}

TEST(SalesCalc, FormulasForBillRateAndItemPoints)
{
    SalesBillCalc bill;
    bill.rules.rebateOption = QStringLiteral("整单折扣");
    bill.rules.rebateRule = QStringLiteral("自动计算");
    bill.rules.rebateLow = dec("60");
    bill.rules.markRule = QStringLiteral("自动计算");
    bill.rules.markOption = QStringLiteral("单品积分");
    bill.rules.addMarkExp = QStringLiteral("取整");
    bill.card.cardNo = QStringLiteral("C1");
    bill.card.earnsPoints = true;
    SalesLine a = line("100", "1");
    a.pointsFormula = QStringLiteral("[单品金额]/3");
    SalesLine b = line("50", "2");
    b.bounds = QStringLiteral("MIN=85\r\nMAX=95");
    b.pointsFormula = QStringLiteral("0.1");
    SalesLine c = line("20", "1");
    c.discountEnabled = false;
    bill.lines = {a, b, c};

    const struct {
        const char* formula;
        const char* billRate;
    } cases[] = {
        {"120", "100"},
        {"[未折扣金额]/4", "60"},  // 55 is not above the lowest 60
        {"60", "60"},
        {"80", "80"},
        {"[单品金额]*4", "80"},  // the line handled last by the run before: c, 20
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.formula);
        bill.rules.rebateExp = QString::fromUtf8(cs.formula);
        RecalcSales(bill);
        EXPECT_EQ(bill.billRate, dec(cs.billRate));
    }
    // At 80: a line 80, b held at its lowest 85, c off its rule at 100.
    EXPECT_EQ(str(bill.afterDiscount, 2), "185.00");
    EXPECT_EQ(bill.lines[1].rate, dec("85"));
    EXPECT_EQ(bill.lines[2].rate, dec("100"));
    EXPECT_EQ(bill.lines[0].points, dec("33.3333"));
    EXPECT_EQ(bill.lines[1].points, dec("10"));
    EXPECT_EQ(str(bill.points, 2), "43.00");
}

// A line's amount and cost are its price and cost times its quantity rounded once: 2.4899 x 0.5 is
// 1.24495, 1.24 (not 1.2450 first and then 1.25).
TEST(SalesCalc, LineAmountAndCostAreRoundedOnce)
{
    SalesBillCalc bill;
    bill.lines = {line("2.4899", "0.5", "2.4899")};
    RecalcSales(bill);
    EXPECT_EQ(str(bill.lines[0].amount, 2), "1.24");
    EXPECT_EQ(str(bill.beforeDiscount, 2), "1.24");
    EXPECT_EQ(str(bill.costTotal, 2), "1.24");
}

// While the lines' points are worked out, the bill's points so far are those of the lines before.
TEST(SalesCalc, ItemPointsSeeThePointsOfTheLinesBefore)
{
    SalesBillCalc bill;
    bill.rules.markRule = QStringLiteral("自动计算");
    bill.rules.markOption = QStringLiteral("单品积分");
    bill.card.cardNo = QStringLiteral("C1");
    bill.card.earnsPoints = true;
    SalesLine a = line("10", "1");
    SalesLine b = line("20", "1");
    a.pointsFormula = b.pointsFormula = QStringLiteral("[本次积分]+[单品金额]");
    bill.lines = {a, b};
    RecalcSales(bill);
    EXPECT_EQ(bill.lines[0].points, dec("10"));
    EXPECT_EQ(bill.lines[1].points, dec("30"));
    EXPECT_EQ(str(bill.points, 2), "40.00");
}
