/*
 * Checks a new account set's calendar, then writes it, the opening stock and the started flag in
 * one transaction. Failures come back as text, opening with the wording of the step that was
 * running.
 */
#include "aisbegin.h"

#include "aiscalendar.h"
#include "dialect.h"

namespace salon {

QString ProposedStartDate(int year, int period)
{
    return QStringLiteral("%1-%2-01").arg(year, 4, 10, QLatin1Char('0')).arg(period, 2, 10, QLatin1Char('0'));
}

QString StartAccountSet(Connection& c, const AccountSetStart& s)
{
    // Only a period the calendar can hold: the invariants every later closing relies on.
    if (s.periodsPerYear < 1 || s.periodsPerYear > kMaxPeriodsPerYear || s.period < 1 || s.period > s.periodsPerYear
        || s.year < kFirstCalendarYear || s.year > kLastCalendarYear)
        return QStringLiteral("帐套启用会计期间无效！");
    // FStartPeriod and FCurrPeriod both get this code made from year and period, not the bare
    // period number.
    const int code = PeriodCode(s.year, s.period);
    QString step = QStringLiteral("更新帐套设置表失败！");
    try {
        Transaction tx(c);
        // Started once: a set another workstation has started meanwhile keeps its calendar.
        const int started = c.exec(
            QStringLiteral("UPDATE MMAisSet SET FStartYear = ?, FStartPeriod = ?, FCurrYear = ?, FCurrPeriod = ?, "
                           "FPeriodsPerYear = ?, FAcctYearBeginDate = ?, FCurrBeginDate = ?, FCurrEndDate = ?, FInitFlag = TRUE "
                           "WHERE COALESCE(FInitFlag, FALSE) = FALSE"),
            {s.year, code, s.year, code, s.periodsPerYear, s.startDate, s.startDate, s.startDate});
        // No row matches when the flag is already set; throwing here skips the commit and leaves
        // the stock columns untouched.
        if (started != 1) throw DbError(QStringLiteral("帐套已经启用。"));
        step = QStringLiteral("程序更新帐套库存表失败。");
        c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FQty0 = FQty, FIamt0 = FIamt WHERE FGoodsPropertyNo = 1"));
        step = QStringLiteral("更新事务失败！");
        tx.commit();
    } catch (const DbError& e) {
        return step + QStringLiteral("\r\n") + e.description();
    }
    // Reached only after the commit, since a failed start has already returned its message.
    dialect::analyzeTables(c, {QStringLiteral("ICGoods_Stock"), QStringLiteral("ICStorage")});
    return {};
}

} // namespace salon
