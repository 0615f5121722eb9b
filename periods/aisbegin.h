#pragma once
// The start of use of a new account set: the calendar written into the settings row, the present
// stock of every stock goods item made its opening stock and the set marked as started, in one
// transaction.
#include "db.h"

#include <QString>

namespace salon {

struct AccountSetStart {
    int year = 0;
    int period = 0;          // 1 .. periodsPerYear
    int periodsPerYear = 12;
    QString startDate;       // yyyy-mm-dd
};

// The start date a year and period propose: the first day of that month ("2026-05-01").
QString ProposedStartDate(int year, int period);

// Starts the account set in one transaction: the calendar (first and current period, year, period
// count and the three dates) and the started flag into MMAisSet, and the opening columns of the
// stock goods set to their present stock. A period the calendar cannot hold (a period number outside
// 1 .. the count, a count outside 1 .. 99, a year outside 1980 .. 2100) is refused with
// "帐套启用会计期间无效！". Returns "" when done, else the failed step's message,
// CR LF and the reason; nothing is written then.
QString StartAccountSet(Connection& c, const AccountSetStart& start);

} // namespace salon
