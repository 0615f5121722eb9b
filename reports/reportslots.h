#pragma once
// The report windows' slots: each open report window holds one id of OUTINI under which the query
// wizard keeps the window's private copy of its report's definition. A slot is claimed in the
// account set (one insert into MMReportSlot, which refuses an id another program holds), so two
// workstations never share one; a window deletes only its own slot's rows, and the slots of
// programs that are gone are cleared, copies and all, before the next claim.
#include "db.h"

namespace salon::reports {

constexpr int kFirstReportSlot = 1001;
constexpr int kLastReportSlot = 1099;

// Clears the slots whose programs are gone, then claims the lowest free slot for this program and
// deletes whatever rows its id still holds. 0 when every slot is held. Throws DbError.
int ClaimReportSlot(Connection& c, const QString& posNo);

// Deletes the slot's copy and frees it, when this program on this connection holds it; a slot
// another program holds (or that was cleared as gone) is left alone. Throws DbError.
void ReleaseReportSlot(Connection& c, int slotId);

// Clears the slots of programs that are gone: their rows in OUTINI and their claim. Returns how
// many were cleared. Throws DbError.
int ClearDeadReportSlots(Connection& c);

} // namespace salon::reports
