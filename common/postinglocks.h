#pragma once
// The one lock order of every posting: the bill-number counters of every bill type the save may
// number (ascending bill type, then word), then cards (ascending card number), then desks (ascending
// desk number), then stock (ascending goods code, then their warehouse rows). A posting claims what
// it will change at the start of its transaction, in that order, so that two workstations never
// wait on each other in a circle. On PostgreSQL each claim is one SELECT ... ORDER BY ... FOR
// UPDATE; on SQLite the IMMEDIATE transaction already holds the file and the claims do nothing.
// Every claim runs inside the posting's open transaction.
#include "db.h"

#include <QString>
#include <QStringList>

namespace salon {

struct PostingLocks {
    QStringList billTypes;  // every bill type the save may number
    QString workstation;    // the workstation whose MMPos row (its last bill number) the save raises
    QStringList cards;      // card numbers (MMCard)
    QStringList desks;      // desk numbers (MMDesk)
    int deskMark = 0;       // and every desk row of this checkout mark (0: none)
    QStringList goods;      // goods codes (ICGoods_Stock, then ICStorage)
};

// Every counter row of the bill types, in ascending (bill type, word) order.
void ClaimBillCounters(Connection& c, const QStringList& billTypes);
// The workstation's MMPos row, after the counters.
void ClaimWorkstation(Connection& c, const QString& posNo);
// The card rows in ascending card number.
void ClaimCards(Connection& c, const QStringList& cards);
// The desk rows of the numbers and of the mark, in ascending desk number.
void ClaimDesks(Connection& c, const QStringList& desks, int mark = 0);
// The goods rows in ascending code, then their warehouse rows in the same order.
void ClaimGoods(Connection& c, const QStringList& goods);

// All of them, in the one order.
void ClaimPostingLocks(Connection& c, const PostingLocks& locks);

} // namespace salon
