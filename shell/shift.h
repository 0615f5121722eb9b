#pragma once
// The front desk's shifts: a shift of an operator at a workstation is a row of IC班次, and the
// workstation's row of MMPos names its open shift.
#include "db.h"
#include "decimal.h"

#include <QString>

namespace salon {

// A new shift id: 15 decimal digits, the first ten a zero-padded number from 7654321 to
// 2139796560 + 7654321 - 1.
QString NewShiftId();

// Opens a shift in one transaction: claims the workstation's shift (one conditional UPDATE that
// only a workstation without an open shift passes) and writes the shift's row. Returns "" when
// opened, else the failed step's message, CR LF and the reason; nothing is written then.
QString OpenShift(Connection& c, const QString& shiftId, const QString& posNo, const QString& operatorNo,
                  const QString& operatorName, Decimal floatCash, const QString& beginTime);

} // namespace salon
