#pragma once
// The account set's calendar rules, in one place: the period code (year × 100 + period number), the
// period number of a code, the next period, the periods of a year and the texts the forms show.
// The start of use, the closing, the properties dialog, the initialisation wizard and the period
// menus all go through these.
#include <QString>
#include <optional>

namespace salon {

// The calendar columns of the settings row (FStartYear, FStartPeriod, FCurrYear, FCurrPeriod,
// FPeriodsPerYear; -1 periods: any number).
struct PeriodRange {
    int startYear = 0;
    int startPeriod = 0;
    int currYear = 0;
    int currPeriod = 0;
    int periodsPerYear = 12;
};

// Periods of a year run from 1 to at most this many.
inline constexpr int kMaxPeriodsPerYear = 99;
// The years an account set may start in.
inline constexpr int kFirstCalendarYear = 1980;
inline constexpr int kLastCalendarYear = 2100;

inline int PeriodCode(int year, int number) { return year * 100 + number; }
// The period number of a code: the value of its two rightmost digits (202605 gives 5).
inline int PeriodNumber(qint64 code) { return int(code % 100); }

struct CalendarPeriod {
    int year = 0;
    int number = 0;
    int code() const { return PeriodCode(year, number); }
    bool operator==(const CalendarPeriod&) const = default;
};

// The period after the current one: number 1 of the next year after the last period of a year,
// else the next number of the same year. None when the count of periods is not positive (a set
// not started, or any number of periods).
std::optional<CalendarPeriod> NextPeriod(int currYear, int currPeriodCode, int periodsPerYear);

// The first and last period number of a year of the account set: the start period's number in the
// start year (else 1), the current period's number in the current year (else the count).
struct YearPeriods {
    int first = 1;
    int last = 0;
};
YearPeriods PeriodsOfYear(const PeriodRange& range, int year);

// Whether the period is one of the account set's periods (from its first to its current one).
bool IsAccountSetPeriod(const PeriodRange& range, int year, int number);

// The count of periods as the forms show it: "任意" for -1, else the number.
QString PeriodCountText(int periodsPerYear);

} // namespace salon
