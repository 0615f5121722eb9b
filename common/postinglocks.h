#pragma once
// The one lock order of every posting: the account set's period row (MMAisSet, ClaimPeriod), then
// the bill-number counters of every bill type the save may number (ascending bill type, then word),
// then cards (ascending card number), then desks (ascending desk number), then stock (ascending
// goods code, then their warehouse rows). A posting claims what
// it will change at the start of its transaction, in that order, so that two workstations never
// wait on each other in a circle. On PostgreSQL each claim is one SELECT ... ORDER BY ... FOR
// UPDATE; on SQLite the IMMEDIATE transaction already holds the file and the claims do nothing.
// Every claim runs inside the posting's open transaction.
#include "db.h"

#include <QString>
#include <QStringList>

namespace salon {

// What a posting says when its bill's period is no longer the account set's current period: another
// workstation closed it since this one read its period.
QString ClosedPeriodText();

// The period row, first of all: reads the account set's current period inside the posting's
// transaction and gives "" when the bill's period is that one (or the set has no current period
// yet: it was never started, so nothing was closed), else ClosedPeriodText(). On PostgreSQL the
// posting first passes the period's gate (a lock of the server's lock manager, shared by the
// postings, see ClaimPeriodForClosing), then takes the row shared (FOR KEY SHARE), both until it
// ends; the closing takes the gate alone and the row FOR UPDATE: a posting and a closing never
// interleave, a posting that waited for a closing reads the period the closing left, and a
// closing that asked for the gate waits only for the postings already under way. Key share, not
// FOR SHARE: a posting may raise a counter on the same row (a plain UPDATE), which two FOR SHARE
// holders could not both do. On SQLite the IMMEDIATE transaction already runs alone. A refusal
// on the program's own connection also brings this workstation's cached period up to date, so
// that a form opened again takes the new period.
QString ClaimPeriod(Connection& c, qint64 billPeriod);

// The closing's claim, first of all in its transaction, before it takes the period row FOR
// UPDATE: the period's gate alone (PostgreSQL). It waits for the postings that passed the gate;
// every posting that comes to the gate after it waits until the closing ends, whatever their
// number. Nothing on SQLite.
void ClaimPeriodForClosing(Connection& c);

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
