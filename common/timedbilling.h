#pragma once
// Billing units of the timed service items, and the head-count log of the front desk.
#include "decimal.h"
#include "workcontext.h"

#include <QString>

#include <optional>

namespace salon {

// The quantity charged for a timed service used from `start` to `end` ("yyyy-mm-dd hh:mm[:ss]"):
// hours for the unit "小时", clock periods of `clockMinutes` for the unit "钟", the fraction of the
// last unit rounded by `rule` ("A" to "D"; anything else acts as "D"). The time used is counted in
// whole seconds and divided exactly. A time used of 0 or less, another unit, a time text that is no
// date and time, and a clock length of 0 or less all give 0.
Decimal TimedBillingUnits(const QString& start, const QString& end, const QString& unit, Decimal clockMinutes,
                          const QString& rule);
// How the last part of a unit is charged: the rules of the hour (setting 小时算法) and of the clock
// period (钟的算法).
struct TimedBillingRules {
    QString hourRule, clockRule;
    // This program's: the settings as this workstation has read them.
    static TimedBillingRules fromAisSettings();
};
// The same with the rule of the unit.
Decimal TimedBillingUnits(const QString& start, const QString& end, const QString& unit, Decimal clockMinutes,
                          const TimedBillingRules& rules);

class Connection;

// Appends one row (人数 1) to IC人数 on `c`, inside the caller's transaction, with the period, shift
// and operator of `at`. `action` is "来客" or "退客". A failure is shown titled "人数操作" and gives
// false.
bool LogGuestCount(Connection& c, const WorkContext& at, const QString& desk, const QString& deskProperty,
                   const QString& action, const QString& time);
// The same row without a word: the text LogGuestCount would show, titled GuestCountTitle(), when
// it was not written; nothing when it was. For a caller that rolls back before it says so.
std::optional<QString> WriteGuestCount(Connection& c, const WorkContext& at, const QString& desk, const QString& deskProperty,
                                       const QString& action, const QString& time);
QString GuestCountTitle();

} // namespace salon
