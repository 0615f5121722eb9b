/*
 * Works out period ranges and successors from period codes by plain arithmetic, with no state and
 * no database access.
 */
#include "aiscalendar.h"

namespace salon {

std::optional<CalendarPeriod> NextPeriod(int currYear, int currPeriodCode, int periodsPerYear)
{
    if (periodsPerYear <= 0) return std::nullopt;
    const int p = PeriodNumber(currPeriodCode);
    // With 12 periods, code 202612 gives p = 12 and so period 1 of currYear + 1; 202605 gives
    // period 6 of currYear.
    if (p >= periodsPerYear) return CalendarPeriod{currYear + 1, 1};
    return CalendarPeriod{currYear, p + 1};
}

YearPeriods PeriodsOfYear(const PeriodRange& range, int year)
{
    YearPeriods y;
    y.first = year <= range.startYear ? PeriodNumber(range.startPeriod) : 1;
    y.last = year < range.currYear ? range.periodsPerYear : PeriodNumber(range.currPeriod);
    return y;
}

bool IsAccountSetPeriod(const PeriodRange& range, int year, int number)
{
    // Tested first because PeriodsOfYear would give a year past currYear a range too.
    if (year < range.startYear || year > range.currYear) return false;
    const YearPeriods y = PeriodsOfYear(range, year);
    return number >= y.first && number <= y.last;
}

QString PeriodCountText(int periodsPerYear)
{
    return periodsPerYear == -1 ? QStringLiteral("任意") : QString::number(periodsPerYear);
}

} // namespace salon
