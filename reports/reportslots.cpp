#include "reportslots.h"

#include "programholder.h"

#include <QDateTime>
#include <QSet>

namespace salon::reports {

namespace {

const QString kOwn = QStringLiteral("FSlotID = ? AND COALESCE(FHost, '') = ? AND FPid = ? AND COALESCE(FStarted, '') = ? "
                                    "AND COALESCE(FSession, '') = ?");

// A text as stored: never Null.
QString text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

QVariantList ownBinds(int slotId, const ProgramHolder& h) { return {slotId, text(h.host), h.pid, text(h.started), text(h.session)}; }

// Frees a slot of the holder given, its copy with it, in one transaction; false when the holder no
// longer holds it.
bool freeSlot(Connection& c, int slotId, const ProgramHolder& h)
{
    Transaction t(c);
    if (c.exec(QStringLiteral("DELETE FROM MMReportSlot WHERE ") + kOwn, ownBinds(slotId, h)) != 1) return false;
    c.exec(QStringLiteral("DELETE FROM OUTINI WHERE ID = ?"), {slotId});
    t.commit();
    return true;
}

} // namespace

int ClearDeadReportSlots(Connection& c)
{
    const Recordset rs = c.query(QStringLiteral("SELECT FSlotID, FHost, FPid, FStarted, FSession FROM MMReportSlot ORDER BY FSlotID"));
    int cleared = 0;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const ProgramHolder h{variantText(rs.at(r, 1)), variantInteger(rs.at(r, 2)), variantText(rs.at(r, 3)), variantText(rs.at(r, 4))};
        if (!HolderAlive(c, h) && freeSlot(c, int(variantInteger(rs.at(r, 0))), h)) ++cleared;
    }
    return cleared;
}

int ClaimReportSlot(Connection& c, const QString& posNo)
{
    ClearDeadReportSlots(c);
    const ProgramHolder h = ThisProgramHolder(c);
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const Recordset held = c.query(QStringLiteral("SELECT FSlotID FROM MMReportSlot ORDER BY FSlotID"));
    QSet<int> taken;
    for (int r = 0; r < held.rowCount(); ++r) taken.insert(int(variantInteger(held.at(r, 0))));
    for (int id = kFirstReportSlot; id <= kLastReportSlot; ++id) {
        if (taken.contains(id)) continue;
        try {
            Transaction t(c);
            c.exec(QStringLiteral("INSERT INTO MMReportSlot (FSlotID, FPosNo, FHost, FPid, FStarted, FSession, FSince) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {id, text(posNo), text(h.host), h.pid, text(h.started), text(h.session), now});
            // Rows a program left behind under the id before its slot was cleared.
            c.exec(QStringLiteral("DELETE FROM OUTINI WHERE ID = ?"), {id});
            t.commit();
            return id;
        } catch (const DbError& e) {
            if (!e.isUniqueViolation()) throw;  // another program claimed it first: the next one
        }
    }
    return 0;
}

void ReleaseReportSlot(Connection& c, int slotId) { freeSlot(c, slotId, ThisProgramHolder(c)); }

} // namespace salon::reports
