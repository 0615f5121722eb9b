#pragma once
// The period-end closing as a plain rule: a snapshot of the stock of every stock goods item and of
// every item in every warehouse under the code of the period being closed, the present stock made
// the opening stock of the next period, and the account set moved on to the next period, in one
// transaction. Forms and tests call it; it shows nothing.
#include "aiscalendar.h"
#include "db.h"

#include <QString>
#include <functional>

namespace salon {

// Called with the text of each step once it is done (tests make a step fail by throwing).
using StepHook = std::function<void(const QString& step)>;

// Runs `work` in ONE transaction on `c`; `work` commits it when all is done (returning without a
// commit rolls back). Any exception, of any kind, rolls back and gives the text of the step under
// way (`step`, which `work` keeps current), CR LF and the reason; "" otherwise.
QString RunInOneTransaction(Connection& c, QString& step, const std::function<void(Transaction&)>& work);

enum class ClosingOutcome { Closed, Refused, Failed };

struct ClosingResult {
    ClosingOutcome outcome = ClosingOutcome::Failed;
    QString message;  // the refusal, or the failed step's text, CR LF and the reason
    bool ok() const { return outcome == ClosingOutcome::Closed; }
};

// Closes `closedPeriod` (the current period as this workstation read it) and makes `next` the
// current one. Refused, with nothing written, when the set has no period count or is a past-year
// set, when the stored current period is no longer `closedPeriod` (another workstation closed it),
// or when `next` is not the period after it; a snapshot already taken of the period fails the
// closing at the snapshot's key. The started flag is not asked. Claims the settings
// row first, then takes the stock tables, so no posting changes the stock between the snapshot and
// the new opening columns. Any failure, of any kind, rolls everything back.
ClosingResult ClosePeriod(Connection& c, int closedPeriod, const CalendarPeriod& next, const StepHook& hook = {});

} // namespace salon
