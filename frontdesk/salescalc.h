#pragma once
// The sales bill's arithmetic as plain functions: line amounts and discounts, commissions, points,
// the dropping of small change (抹零), the amount due, the change and the remainder a payment way
// fills. Everything is Decimal; the form only moves texts in and out.
#include "decimal.h"
#include "salesline.h"

#include <QString>
#include <QVector>
#include <array>
#include <optional>

namespace salon {

class CompStr;

// "Formatted to N places": a half away from zero.
Decimal RoundAmount(Decimal value, int places);

// Discount bounds of a line in percent: a plain lowest rate ("85" gives [85, 100]) or the two lines
// "MIN=70" CR LF "MAX=90" the desk checkout writes.
struct DiscountBounds {
    Decimal min;
    Decimal max = Decimal::fromInt(100);
};
DiscountBounds ParseDiscountBounds(const QString& text);
Decimal ClampRate(Decimal rate, const DiscountBounds& bounds);

// A line's amount after its discount: its discounted price times its quantity, rounded once; a
// discounted price worked out from the price and the rate counts as the exact price times the rate,
// not as its four places. The bill's total after discount adds these; its stored line, its return
// cap and its share credited per item are these.
Decimal SoldAmount(const SalesLine& line, int places);

// Commission of a technician or waiter: a rule of at least 1 in absolute value is money per unit,
// a smaller one a rate on the margin (discounted price less cost). Not rounded.
Decimal Commission(Decimal rule, Decimal discountedPrice, Decimal cost, Decimal qty);

// Automatic round-off: drops what lies below the unit, rounding down (a negative amount goes further
// from zero). Unit 0 drops nothing. Returns the dropped part, at least 0 and below the unit.
Decimal RoundOffPart(Decimal amount, Decimal unit);

// The six payment ways in the order of their boxes.
enum PayWay { PayCard = 0, PayCash = 1, PayAccount = 2, PayFree = 3, PayVoucher = 4, PayCredit = 5 };
constexpr int PayWayCount = 6;
using Payments = std::array<Decimal, PayWayCount>;

// Amount due: after discount less the count-card amount, the bath-fee waiver and the round-off.
Decimal AmountDue(Decimal afterDiscount, Decimal countAmount, Decimal waiver, Decimal roundOff, int places);
// Change: the cash beyond the due, the cash alone; nothing (empty) when the cash is below it. A due
// below 0 paid out with no cash typed is all change.
std::optional<Decimal> Change(Decimal due, const Payments& paid, int places);
// A round-off typed by the cashier lies between 0 and the amount it is dropped from (after discount
// less the count amount and the waiver), both taken with the bill's sign; on a bill below 0 it may
// also reach up to what the automatic rule drops there (`automatic`, at least 0), which rounds the
// refund away from zero. The refusal, or none.
std::optional<QString> RoundOffRefusal(Decimal roundOff, Decimal roundedFrom, Decimal automatic = {});
// What way `way` fills when ticked: the due less the other ways, never below 0.
Decimal FillRemainder(Decimal due, const Payments& paid, int way, int places);

// Points as shown: whole points only ("取整") take the greatest whole number not above the value.
Decimal ShownPoints(Decimal value, bool wholeOnly);

// The settings the totals read.
struct SalesRules {
    QString priceType = QStringLiteral("折扣");  // FSnprcType
    int amountPlaces = 2;                          // FDecimalJE
    int duePlaces = 2;                             // FDecimalYSJE
    QString rebateOption;                          // "整单折扣" / "单品折扣"
    QString rebateRule;                            // the bill's effective rule
    QString rebateExp;
    Decimal rebateLow;
    QString markRule, markOption, markExp, addMarkExp;
    QString roundRule;                             // 抹零规则
    Decimal roundUnit;                             // 抹零
};

// The whole-bill rate is worked out by formula: the whole-bill option under the automatic rule, with
// a formula set. Whatever the price kind, the rate box then shows what it gives.
bool BillRateByFormula(const SalesRules& rules);

// What the automatic rule drops from `roundedFrom` (0 under any other rule), rounded to the amounts'
// places.
Decimal AutomaticRoundOff(const SalesRules& rules, Decimal roundedFrom);

// The card shown in the bill header.
struct SalesCardInfo {
    QString cardNo;
    QString type;  // the card type's name (FCardType)
    bool earnsPoints = false, countCard = false;
    QString addFlag, rebateFlag, consumeAddFlag;
    Decimal points, totalCount, totalConsume;
};

// The whole bill as its totals see it.
struct SalesBillCalc {
    QString word = QStringLiteral("消费");
    QVector<SalesLine> lines;
    SalesCardInfo card;
    SalesRules rules;
    Decimal billRate = Decimal::fromInt(100);  // whole-bill rate in percent, typed or computed
    bool roundOffManual = false;               // the 抹零 box ticked: the typed round-off stays
    Decimal roundOff;
    Decimal waiver;
    Payments paid{};
    bool cashTicked = false;
    // The line whose per-line names the formulas answer when no line is being worked out: the
    // line handled last, by this recalculation or the one before.
    SalesLine formulaLine;
    // Results.
    Decimal beforeDiscount, costTotal, countAmount, afterDiscount, due, points;
    bool hasStockGoods = false;
    std::optional<Decimal> change;
};

// Recomputes every derived value of the bill: amounts, rates, commissions, totals, round-off,
// due, points, the cash that the other ways leave (when cash is ticked) and the change.
void RecalcSales(SalesBillCalc& bill);
// Only the round-off (unless typed), due and change, after a payment or the round-off changed;
// the payments stay as typed.
void RecalcDue(SalesBillCalc& bill);

} // namespace salon
