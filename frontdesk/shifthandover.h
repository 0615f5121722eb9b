#pragma once
// The shift handover: the totals of a workstation's open shift by payment way and head count,
// computed without a transaction, and the handover itself written in one short transaction.
#include "db.h"
#include "decimal.h"

#include <QMap>
#include <QString>
#include <functional>
#include <optional>

namespace salon {

// Where the shift's takings come from: the receipt ledger (sums of 收款 rows by word) and the
// small change dropped on the shift's sales bills.
struct ShiftLedger {
    std::function<QMap<QString, Decimal>(Connection&, const QString& shiftId)> receiptsByWord;
    std::function<Decimal(Connection&, const QString& shiftId)> droppedChange;
};
// The ledger of the account set (CAGathering and ICSales).
ShiftLedger AccountSetShiftLedger();
// The ledger the handover uses; tests and the programs may replace it.
ShiftLedger& CurrentShiftLedger();

struct ShiftTotals {
    QString shiftId, operatorName, beginDate;
    Decimal floatCash, deposits, due, dropped;
    Decimal cash, card, signedOff, voucher, onAccount, creditCard;
    Decimal cashToHand, openAmount, average;
    int arrivals = 0, cancelled = 0, settled = 0, openDesks = 0;
};

// The message of a workstation without an open shift.
QString NoOpenShiftText();

// Totals this workstation's open shift. std::nullopt with `error` set when the workstation has no
// open shift (or no row) or a read fails: nothing to hand over. The error is the step's text, CR LF
// and the database's description (empty after a check).
std::optional<ShiftTotals> ComputeShiftTotals(Connection& c, const QString& posNo, const ShiftLedger& ledger,
                                              int amountPlaces, QString& error);

// Hands the shift over in one transaction: the totals and the end time into its row, and the
// workstation's open shift cleared, only while the workstation still has this shift open. Returns
// "" when done, else the failed step's message, CR LF and the reason; nothing is written then.
QString HandOverShift(Connection& c, const ShiftTotals& totals, const QString& posNo, const QString& endTime);

} // namespace salon
