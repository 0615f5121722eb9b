/*
 * Copies the cached period and the login globals by value, so later changes do not alter a context
 * already taken.
 */
#include "workcontext.h"

#include "db.h"
#include "globals.h"
#include "settings.h"

namespace salon {

WorkContext ProgramWorkContext()
{
    return {variantInteger(GetAisSetting(QStringLiteral("FCurrPeriod"))), G().OperatorNo, G().OperatorName, G().PosNo,
            G().StorageNo, G().ShiftInfo.ShiftId, G().DeskWord};
}

} // namespace salon
