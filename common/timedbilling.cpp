/*
 * Turns two time texts into a billable quantity and writes head-count rows. The texts become whole
 * seconds, their difference a fraction of an hour or clock period, and the rule then decides what
 * the part beyond the last whole unit costs. The sums use 128-bit integers, so no floating-point
 * error reaches a charge. LogGuestCount adds a message box to WriteGuestCount, which itself shows
 * nothing.
 */
#include "timedbilling.h"

#include "headcount.h"

#include "isodate.h"
#include "settings.h"
#include "boxes.h"

#include <QDate>
#include <optional>

namespace salon {
namespace {

using i128 = __int128;

// Seconds since the start of the Julian day count.
std::optional<qint64> secondsOf(const QString& text)
{
    // Parts of a second are cut off, so two times within the same second count as equal.
    const auto dt = ParseDateTimeText(text);
    if (!dt) return std::nullopt;
    return dt->date().toJulianDay() * 86400 + dt->time().msecsSinceStartOfDay() / 1000;
}

// num / den (both positive) as a currency value, a half to the even neighbour.
Decimal quotient(i128 num, i128 den)
{
    // Scaling before the division leaves q in ten-thousandths. For 1200 / 3600 q is 3333 with
    // remainder 1200; twice that is below 3600, so the result stays 0.3333.
    const i128 scaled = num * Decimal::Scale;
    i128 q = scaled / den;
    const i128 twice = 2 * (scaled % den);
    if (twice > den || (twice == den && q % 2 != 0)) ++q;
    return Decimal::fromRaw(static_cast<int64_t>(q));
}

// Whole units plus the fraction rem / den replaced by the rule's steps.
Decimal roundUnits(i128 num, i128 den, const QString& rule, bool clock)
{
    const i128 whole = num / den;
    const i128 rem = num % den;
    const Decimal base = Decimal::fromInt(static_cast<int64_t>(whole));
    // Exact units return before a rule is applied; otherwise clock rule C would charge three
    // periods for exactly two.
    if (rem == 0) return base;
    const Decimal half = Decimal::fromRaw(5000), one = Decimal::fromInt(1);
    const bool belowHalf = 2 * rem < den;
    const QString r = rule == u"A" || rule == u"B" || rule == u"C" ? rule : QStringLiteral("D");
    if (r == u"D") return quotient(num, den);
    if (!clock) {
        if (r == u"A") {
            // Rounds up to the next quarter: 20 minutes leave rem 1200 of 3600, and 4800 exceeds
            // 3600 but not 7200, giving 0.50.
            for (int quarter = 1; quarter <= 4; ++quarter)
                if (4 * rem <= i128(quarter) * den) return base + Decimal::fromRaw(2500 * quarter);
        }
        // Exactly half counts as the upper part. 100 minutes leave 2400 of 3600, so B gives 2 and
        // C gives 1.5.
        if (r == u"B") return base + (belowHalf ? half : one);
        return base + (belowHalf ? Decimal() : half);  // C
    }
    // The letters shift for clock periods: A rounds as the hour's B, B as the hour's C, and C
    // charges a started period in full.
    if (r == u"A") return base + (belowHalf ? half : one);
    if (r == u"B") return base + (belowHalf ? Decimal() : half);
    return base + one;  // C
}

} // namespace

Decimal TimedBillingUnits(const QString& start, const QString& end, const QString& unit, Decimal clockMinutes,
                          const QString& rule)
{
    const auto from = secondsOf(start), to = secondsOf(end);
    if (!from || !to || *to <= *from) return {};
    const i128 seconds = *to - *from;
    if (unit == u"小时") return roundUnits(seconds, 3600, rule, false);
    if (unit == u"钟") {
        // Also keeps the divisor positive, which roundUnits relies on.
        if (clockMinutes.raw() <= 0) return {};
        // seconds / (60 × minutes), the minutes held in ten-thousandths.
        return roundUnits(seconds * Decimal::Scale, i128(60) * clockMinutes.raw(), rule, true);
    }
    return {};
}

TimedBillingRules TimedBillingRules::fromAisSettings()
{
    return {GetAisSetting(QStringLiteral("小时算法")).toString(), GetAisSetting(QStringLiteral("钟的算法")).toString()};
}

Decimal TimedBillingUnits(const QString& start, const QString& end, const QString& unit, Decimal clockMinutes,
                          const TimedBillingRules& rules)
{
    return TimedBillingUnits(start, end, unit, clockMinutes, unit == u"钟" ? rules.clockRule : rules.hourRule);
}

QString GuestCountTitle() { return QStringLiteral("人数操作"); }

std::optional<QString> WriteGuestCount(Connection& c, const WorkContext& at, const QString& desk, const QString& deskProperty,
                                       const QString& action, const QString& time)
{
    try {
        InsertHeadCount(c, {at.period, time, desk, deskProperty, action, at.shiftId, at.operatorNo, at.operatorName});
        return std::nullopt;
    } catch (const DbError& e) {
        return QStringLiteral("更新人数表失败！\r\n") + e.description();
    }
}

bool LogGuestCount(Connection& c, const WorkContext& at, const QString& desk, const QString& deskProperty,
                   const QString& action, const QString& time)
{
    const std::optional<QString> failed = WriteGuestCount(c, at, desk, deskProperty, action, time);
    if (failed) ui::MsgBox(*failed, ui::Buttons::Ok, ui::Icon::Critical, GuestCountTitle());
    return !failed;
}

} // namespace salon
