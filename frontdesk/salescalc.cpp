#include "salescalc.h"

#include "formula.h"
#include "params.h"

#include <algorithm>

namespace salon {

namespace {

const Decimal Hundred = Decimal::fromInt(100);

// Division with the quotient rounded towards minus infinity.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

Decimal number(const QString& text) { return Decimal::leadingNumber(text.trimmed()); }

// The ten-thousandths n / d, a half away from zero, in steps of `step` ten-thousandths.
Decimal rawQuotient(__int128 n, __int128 d, __int128 step = 1)
{
    __int128 q = n / d;
    const __int128 r = n % d;
    if ((r < 0 ? -r : r) * 2 >= d) q += n < 0 ? -1 : 1;
    q *= step;
    if (q > Decimal::MaxRaw || q < -Decimal::MaxRaw) throw DecimalRangeError();
    return Decimal::fromRaw(static_cast<int64_t>(q));
}

// A discounted line's amount: its price times its rate in percent times its quantity, rounded once
// (a half away from zero) from the exact value, not from a discounted price cut to four places.
Decimal discountedAmount(Decimal price, Decimal rate, Decimal qty, int places)
{
    // The raw values are ten-thousandths: the exact amount in ten-thousandths is P·R·Q / 10^8 / 100.
    __int128 n = static_cast<__int128>(price.raw()) * rate.raw();
    if (__builtin_mul_overflow(n, static_cast<__int128>(qty.raw()), &n)) return RoundAmount(price * rate * qty, places);
    places = std::clamp(places, 0, 4);
    __int128 step = 1;
    for (int i = places; i < 4; ++i) step *= 10;
    return rawQuotient(n, static_cast<__int128>(10'000'000'000LL) * step, step);
}

// The price after a rate in percent, as a price holds it: to four places.
Decimal discountedPrice(Decimal price, Decimal rate) { return *(price * rate).dividedBy(Hundred); }

bool isSaleWord(const QString& word) { return word == QStringLiteral("消费") || word == QStringLiteral("外卖"); }

// Answers the bracketed names of the discount and points formulas.
class FormulaHost {
public:
    explicit FormulaHost(const SalesBillCalc& bill) : bill_(bill)
    {
        comp_.GetGrid = [this](QString& No, QString& Ret) { answer(No, Ret); };
    }
    Decimal value(const QString& formula)
    {
        comp_.ErrorStr.clear();
        return number(comp_.Evaluate(formula));
    }
    const SalesLine* line = nullptr;

private:
    void answer(QString& No, QString& Ret)
    {
        const SalesCardInfo& c = bill_.card;
        auto num = [&](Decimal d) { Ret = d.toString(); No = QStringLiteral("number"); };
        auto str = [&](const QString& s) { Ret = s.toUpper(); No = QStringLiteral("string"); };
        auto flag = [](bool b) { return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); };
        // The card's flags are empty while the bill shows no card.
        auto cardFlag = [&](bool b) { return c.cardNo.isEmpty() ? QString() : flag(b); };
        const SalesLine& l = line ? *line : bill_.formulaLine;
        const QString n = No;
        Ret.clear();
        if (n == QStringLiteral("本次积分")) num(bill_.points);
        else if (n == QStringLiteral("当前积分")) num(c.points);
        else if (n == QStringLiteral("累计积分")) num(bill_.points + c.points);
        else if (n == QStringLiteral("消费次数")) num(c.totalCount);
        else if (n == QStringLiteral("消费金额")) num(c.totalConsume);
        else if (n == QStringLiteral("未折扣金额")) num(bill_.beforeDiscount);
        else if (n == QStringLiteral("应收金额")) num(bill_.due);
        else if (n == QStringLiteral("成本金额")) num(bill_.costTotal);
        else if (n == QStringLiteral("会员卡号")) str(c.cardNo);
        else if (n == QStringLiteral("卡类型")) str(c.type);
        else if (n == QStringLiteral("卡储值标志")) str(c.addFlag);
        else if (n == QStringLiteral("卡积分标志")) str(cardFlag(c.earnsPoints));
        else if (n == QStringLiteral("卡折扣标志")) str(c.rebateFlag);
        else if (n == QStringLiteral("卡计次标志")) str(cardFlag(c.countCard));
        else if (n == QStringLiteral("卡消费储值标志")) str(c.consumeAddFlag);
        else if (n == QStringLiteral("单品数量")) num(l.qty);
        else if (n == QStringLiteral("单品金额")) num(l.amount);
        else if (n == QStringLiteral("单品编码")) str(l.code);
        else if (n == QStringLiteral("单品名称")) str(l.name);
        else if (n == QStringLiteral("单品积分")) num(l.points);
        else if (n == QStringLiteral("单品库存商品标志")) str(l.code.isEmpty() ? QString() : flag(l.stockGoods));  // no line yet: empty
    }
    const SalesBillCalc& bill_;
    CompStr comp_;
};

void discountLine(SalesBillCalc& bill, SalesLine& l, FormulaHost& host)
{
    const SalesRules& r = bill.rules;
    if (l.soldRate) return;  // a refund gives back what the sale charged
    if (r.rebateRule == QStringLiteral("不折扣") || !r.priceType.contains(QStringLiteral("折扣"))) {
        l.rate.reset();
        l.discountedPrice = l.price;
        return;
    }
    const DiscountBounds b = ParseDiscountBounds(l.bounds);
    if (r.rebateOption == QStringLiteral("整单折扣")) {
        l.rate = l.discountEnabled ? ClampRate(bill.billRate, b) : Hundred;
    } else if (r.rebateRule == QStringLiteral("自动计算")) {
        if (!l.discountEnabled || l.discountFormula.trimmed().isEmpty()) l.rate = Hundred;
        else l.rate = ClampRate(host.value(l.discountFormula), b);
    } else {
        // The manual rule: a typed rate stays, held within the line's bounds on a sale only.
        if (!l.rate || !l.discountEnabled) l.rate = Hundred;
        if (isSaleWord(bill.word)) l.rate = ClampRate(*l.rate, b);
    }
    l.discountedPrice = discountedPrice(l.price, *l.rate);
}

// A commission on the margin of a line whose discounted price is its price times its rate: from that
// exact price, not from its four places, the result held to four places (a half away from zero).
std::optional<Decimal> exactMarginCommission(Decimal rule, const SalesLine& l)
{
    if (!l.rate || l.discountedPrice != discountedPrice(l.price, *l.rate)) return std::nullopt;
    // In ten-billionths: the price times the rate in percent is P·R / 10^10, the cost C·10^6 / 10^10;
    // the margin times the quantity and the rule, M·Q·U / 10^18, is M·Q·U / 10^14 ten-thousandths.
    __int128 n = static_cast<__int128>(l.price.raw()) * l.rate->raw() - static_cast<__int128>(l.cost.raw()) * 1'000'000;
    if (__builtin_mul_overflow(n, static_cast<__int128>(l.qty.raw()), &n)) return std::nullopt;
    if (__builtin_mul_overflow(n, static_cast<__int128>(rule.raw()), &n)) return std::nullopt;
    return rawQuotient(n, static_cast<__int128>(100'000'000'000'000LL));
}

std::optional<Decimal> commissionOf(const QString& person, Decimal rule, const SalesLine& l)
{
    if (person.isEmpty()) return std::nullopt;
    const Decimal absRule = rule < Decimal() ? -rule : rule;
    if (absRule < Decimal::fromInt(1))
        if (const auto exact = exactMarginCommission(rule, l)) return exact;
    return Commission(rule, l.discountedPrice, l.cost, l.qty);
}

} // namespace

Decimal RoundAmount(Decimal value, int places) { return value.roundedHalfUp(places); }

Decimal SoldAmount(const SalesLine& line, int places)
{
    // A discounted price that is the price times the rate stands for that exact value, of which it
    // holds four places; any other (a price set apart from its rate) is taken as it is.
    if (line.rate && line.discountedPrice == discountedPrice(line.price, *line.rate))
        return discountedAmount(line.price, *line.rate, line.qty, places);
    return Decimal().plusProductRounded(line.soldPrice(), line.qty, places);
}

DiscountBounds ParseDiscountBounds(const QString& text)
{
    DiscountBounds b;
    const Decimal max = number(GetParamLine(text, QStringLiteral("MAX"), QStringLiteral("-1")));
    if (max != Decimal::fromInt(-1)) {
        b.min = number(GetParamLine(text, QStringLiteral("MIN"), QStringLiteral("0")));
        b.max = max;
    } else {
        b.min = number(text);
    }
    return b;
}

Decimal ClampRate(Decimal rate, const DiscountBounds& bounds)
{
    if (rate < bounds.min) return bounds.min;
    if (rate > bounds.max) return bounds.max;
    return rate;
}

Decimal Commission(Decimal rule, Decimal discountedPrice, Decimal cost, Decimal qty)
{
    const Decimal absRule = rule < Decimal() ? -rule : rule;
    if (absRule >= Decimal::fromInt(1)) return qty * rule;
    return (discountedPrice - cost) * qty * rule;
}

Decimal RoundOffPart(Decimal amount, Decimal unit)
{
    if (unit <= Decimal()) return Decimal();
    const int64_t whole = floorDiv(amount.raw(), unit.raw());
    return Decimal::fromRaw(amount.raw() - whole * unit.raw());
}

bool BillRateByFormula(const SalesRules& rules)
{
    return rules.rebateOption == QStringLiteral("整单折扣") && rules.rebateRule == QStringLiteral("自动计算")
           && !rules.rebateExp.isEmpty();
}

Decimal AutomaticRoundOff(const SalesRules& rules, Decimal roundedFrom)
{
    if (rules.roundRule != QStringLiteral("自动抹零")) return Decimal();
    return RoundAmount(RoundOffPart(roundedFrom, rules.roundUnit), rules.amountPlaces);
}

Decimal AmountDue(Decimal afterDiscount, Decimal countAmount, Decimal waiver, Decimal roundOff, int places)
{
    return RoundAmount(afterDiscount - countAmount - waiver - roundOff, places);
}

std::optional<Decimal> Change(Decimal due, const Payments& paid, int places)
{
    // Change is given out of the cash alone: what the other ways pay is not counted.
    const Decimal change = RoundAmount(paid[PayCash] - due, places);
    if (change < Decimal()) return std::nullopt;
    return change;
}

Decimal FillRemainder(Decimal due, const Payments& paid, int way, int places)
{
    Decimal rest = due;
    for (int i = 0; i < PayWayCount; ++i)
        if (i != way) rest -= paid[i];
    rest = RoundAmount(rest, places);
    return rest < Decimal() ? Decimal() : rest;
}

std::optional<QString> RoundOffRefusal(Decimal roundOff, Decimal roundedFrom, Decimal automatic)
{
    const bool negative = roundedFrom < Decimal();
    if (negative) {
        const Decimal most = std::max(automatic, Decimal());
        if (roundOff >= roundedFrom && roundOff <= most) return std::nullopt;
        return QStringLiteral("抹零金额不能大于") + most.toString() + QStringLiteral("，也不能小于应收金额［")
               + roundedFrom.toString() + QStringLiteral("］，请重新输入。");
    }
    if (roundOff >= Decimal() && roundOff <= roundedFrom) return std::nullopt;
    return QStringLiteral("抹零金额不能小于0，也不能大于应收金额［") + roundedFrom.toString() + QStringLiteral("］，请重新输入。");
}

Decimal ShownPoints(Decimal value, bool wholeOnly)
{
    if (wholeOnly) return Decimal::fromRaw(floorDiv(value.raw(), Decimal::Scale) * Decimal::Scale);
    return RoundAmount(value, 2);
}

void RecalcDue(SalesBillCalc& bill)
{
    const SalesRules& r = bill.rules;
    const int n = r.amountPlaces;
    if (!bill.roundOffManual) bill.roundOff = AutomaticRoundOff(r, bill.afterDiscount - bill.countAmount - bill.waiver);
    bill.due = AmountDue(bill.afterDiscount, bill.countAmount, bill.waiver, bill.roundOff, n);
    bill.change = Change(bill.due, bill.paid, n);
}

void RecalcSales(SalesBillCalc& bill)
{
    const SalesRules& r = bill.rules;
    const int n = r.amountPlaces;
    FormulaHost host(bill);
    bill.beforeDiscount = bill.costTotal = bill.afterDiscount = Decimal();
    bill.hasStockGoods = false;
    Decimal count;
    for (SalesLine& l : bill.lines) {
        // Each product rounded once from its exact value.
        l.amount = l.free ? Decimal() : Decimal().plusProductRounded(l.price, l.qty, n);
        bill.beforeDiscount += l.amount;
        bill.costTotal += Decimal().plusProductRounded(l.cost, l.qty, n);
        if (l.byCount) count += l.amount;
        if (l.stockGoods) bill.hasStockGoods = true;
    }
    bill.countAmount = bill.card.countCard ? count : Decimal();

    if (BillRateByFormula(r)) {
        bill.billRate = host.value(r.rebateExp);
        if (bill.billRate <= r.rebateLow) bill.billRate = r.rebateLow;
        else if (bill.billRate > Hundred) bill.billRate = Hundred;
    }

    for (SalesLine& l : bill.lines) {
        host.line = &l;
        discountLine(bill, l, host);
        if (l.free) {
            l.rate.reset();
            l.discountedPrice = l.price;
        } else {
            // A refund line too, from the price and rate it was sold at: it gives back what the sale charged.
            bill.afterDiscount += SoldAmount(l, n);
        }
        if (l.soldRate) continue;  // a stored line keeps the commissions it was sold with
        l.technicianMoney = commissionOf(l.technician, l.technicianRule, l);
        l.waiterMoney = commissionOf(l.waiter, l.waiterRule, l);
    }
    bill.afterDiscount = RoundAmount(bill.afterDiscount, r.duePlaces);
    if (!bill.lines.isEmpty()) bill.formulaLine = bill.lines.last();

    if (r.priceType.contains(QStringLiteral("折扣")) && r.rebateRule != QStringLiteral("不折扣")
        && r.rebateOption == QStringLiteral("单品折扣")) {
        if (bill.afterDiscount.isZero() || bill.beforeDiscount.isZero())
            bill.billRate = Hundred;
        else
            bill.billRate = *(bill.afterDiscount * Hundred).dividedRounded(bill.beforeDiscount, 2);  // rounded once
    }

    RecalcDue(bill);
    // Ticked cash takes what the other ways leave of the new due, below 0 too: cash paid out (a
    // refund, or another way paying beyond a due lowered since) balances the bill to its due.
    if (bill.cashTicked) {
        Decimal rest = bill.due;
        for (int w = 0; w < PayWayCount; ++w)
            if (w != PayCash) rest -= bill.paid[w];
        bill.paid[PayCash] = RoundAmount(rest, n);
        bill.change = Change(bill.due, bill.paid, n);
    }

    bill.points = Decimal();
    if (!bill.card.cardNo.trimmed().isEmpty() && bill.card.earnsPoints
        && (r.markRule == QStringLiteral("自动计算") || r.markRule == QStringLiteral("手工输入"))) {
        Decimal points;
        if (r.markOption == QStringLiteral("单品积分")) {
            for (SalesLine& l : bill.lines) {
                host.line = &l;
                bill.points = points;  // this bill's points so far: those of the lines before
                if (isSaleWord(bill.word)) {
                    const Decimal v = host.value(l.pointsFormula);
                    l.points = l.pointsFormula.contains(QStringLiteral("[单品金额]")) ? v : v * l.amount;
                }
                points += l.points;
            }
        } else {
            const QString e = r.markExp.trimmed();
            if (!e.isEmpty()) {
                const Decimal v = host.value(e);
                points = e.contains(QStringLiteral("[应收金额]")) ? v : v * bill.due;
            }
        }
        bill.points = ShownPoints(points, r.addMarkExp == QStringLiteral("取整"));
    }
}

} // namespace salon
