#pragma once
// The printed sheet of a shift handover.
#include "shifthandover.h"

namespace salon {

// The handover sheet in page mode (title "操作员交班单"); `preview` shows the print preview.
// False after a failure, which has been shown.
bool PrintHandoverSheet(const ShiftTotals& totals, const QString& endTime, const QString& settingsText,
                        const QString& printedBy, const QString& printedAt, bool preview);

} // namespace salon
