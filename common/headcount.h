#pragma once
// The head-count rows of the account set (IC人数): one row per guest event of a desk (来客, 退客,
// 结帐), written here and summed here for the board and the shift handover.
#include "db.h"

#include <QString>

namespace salon {

struct HeadCountRow {
    qint64 period = 0;  // the account set's current period
    QString time, desk, deskProperty, action, shiftId, operatorNo, operatorName;
};
// One row (人数 1), in the caller's transaction when one is open. Throws DbError.
void InsertHeadCount(Connection& c, const HeadCountRow& row);

// One row for each desk row held under the dialog mark `mark`, rooms included (its number and
// property from MMDesk); row.desk and row.deskProperty are not used.
void InsertHeadCountsOfMarkedDesks(Connection& c, const HeadCountRow& row, int mark);

// A shift's rows summed by what happened.
struct ShiftHeads {
    qint64 arrivals = 0, cancelled = 0, settlements = 0;
};
ShiftHeads CountShiftHeads(Connection& c, const QString& shiftId);

} // namespace salon
