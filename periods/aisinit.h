#pragma once
// The two initialisations of the account data, as plain rules on the open account set, each in ONE
// transaction (a failure at any step leaves the set exactly as it was):
// - the rebuild: every table and view of the creation scripts made afresh, except the master
//   tables kept (unmarked, stock zeroed) and the system tables that are never dropped; the settings
//   row reset to "not started" and the bill counters to 1;
// - the clearing up to a period: the rows of that period and every period before it deleted from
//   the accounting tables, five ledgers keeping their balances as carried-forward rows of period 0.
#include "db.h"
#include "objectscripts.h"
#include "periodclose.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVector>

namespace salon {

// The master tables the rebuild can keep, in the order of the wizard's boxes.
const QStringList& KeepableMasterTables();
// The ledgers the clearing can leave untouched, in the order of the wizard's boxes.
const QStringList& PreservableLedgers();

struct RebuildRequest {
    QSet<QString> kept;     // master tables kept, upper-cased
    QString schemaVersion;  // FDBVersion of the workstation's template row
    QString designer;       // the operator
    QString databaseName;   // the open account set's name
};

// Rebuilds the open account set from `scripts` on `ais`. Others wait for it: on PostgreSQL every
// table of the scripts is taken exclusively at the start. Returns "" or the step text, CR LF and
// the reason.
QString RebuildAccountSet(Connection& ais, const QVector<ObjectScript>& scripts, const RebuildRequest& request,
                          const StepHook& hook = {});

struct ClearRequest {
    int period = 0;            // the period code P: P and every period before it are cleared
    QSet<QString> preserved;   // ledgers left untouched, upper-cased
    QString maker;             // the operator, written into the carried-forward rows
    QDateTime now;             // the time of the run
};

// Clears the accounting tables of `scripts` (FProperty "帐务") up to the period on `ais`. The
// carried-forward rows take serials and bill numbers from the counters of their bill type, so they
// collide neither with the rows that remain nor with bills saved later; the counters are raised.
// Bills saved meanwhile wait for the clearing (the counters and the tables are taken first).
// Returns "" or the step text, CR LF and the reason.
QString ClearAccountingToPeriod(Connection& ais, const QVector<ObjectScript>& scripts, const ClearRequest& request,
                                const StepHook& hook = {});

} // namespace salon
