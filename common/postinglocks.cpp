#include "postinglocks.h"

#include "aisconnection.h"
#include "dialect.h"
#include "settings.h"

namespace salon {
namespace {

// "?, ?, ?" for the values, which are bound; empty and repeated values are left out.
QString placeholders(const QStringList& values, QVariantList& binds)
{
    QStringList marks;
    for (const QString& v : values) {
        const QString t = v.trimmed();
        if (t.isEmpty() || binds.contains(t)) continue;
        binds << t;
        marks << QStringLiteral("?");
    }
    return marks.join(QStringLiteral(", "));
}

// Whether claims cost anything on this connection: SQLite's IMMEDIATE transaction already holds
// the whole file for the posting.
bool claims(Connection& c)
{
    if (!c.inTransaction()) throw DbError(QStringLiteral("锁定过帐所用的记录须在过帐的事务中进行！"));
    return c.engine() == Engine::PostgreSQL;
}

void claimIn(Connection& c, const QString& table, const QString& key, const QStringList& values,
             const QString& extraCondition = {}, const QVariantList& extraBinds = {})
{
    QVariantList binds;
    const QString in = placeholders(values, binds);
    QString where;
    if (!in.isEmpty()) where = key + QStringLiteral(" IN (") + in + u')';
    if (!extraCondition.isEmpty()) {
        where = where.isEmpty() ? extraCondition : u'(' + where + QStringLiteral(" OR ") + extraCondition + u')';
        binds << extraBinds;
    }
    if (where.isEmpty()) return;
    // The table and key names are fixed in this file, never from outside.
    c.query(QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + where
                + QStringLiteral(" ORDER BY ") + key + dialect::forUpdate(c.engine()),
            binds);
}

// The period's gate: a lock of the server's lock manager, taken for the transaction before the
// period row, shared by the postings and alone by the closing. The lock manager queues a new shared
// request behind an exclusive one already waiting, which row locks do not do: without the gate a
// closing waiting for the row would wait as long as new postings keep taking it. The key is the
// same on every workstation; the lock belongs to the account set's database.
constexpr qint32 kPeriodGateClass = 0x50455244;
constexpr qint32 kPeriodGateKey = 1;

void takePeriodGate(Connection& c, bool alone)
{
    if (c.engine() != Engine::PostgreSQL) return;
    c.query(alone ? QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)") : QStringLiteral("SELECT pg_advisory_xact_lock_shared(?, ?)"),
            {kPeriodGateClass, kPeriodGateKey});
}

} // namespace

QString ClosedPeriodText()
{
    return QStringLiteral("单据的会计期间已经结帐（可能已由其他工作站结帐），不能保存。\r\n请重新登录，或关闭本单据后重新打开再录入。");
}

QString ClaimPeriod(Connection& c, qint64 billPeriod)
{
    if (!c.inTransaction()) throw DbError(QStringLiteral("锁定过帐所用的记录须在过帐的事务中进行！"));
    takePeriodGate(c, false);
    const Recordset row = c.query(QStringLiteral("SELECT FCurrPeriod, FCurrYear FROM MMAisSet") + dialect::forKeyShare(c.engine()));
    const qint64 current = row.isEmpty() ? 0 : variantInteger(row.at(0, 0));
    if (current == 0 || current == billPeriod) return {};
    // This workstation's own period is out of date: the next form it opens takes the current one.
    if (&c == &AisConnection()) {
        KeepAisSetting(QStringLiteral("FCurrPeriod"), row.at(0, 0));
        KeepAisSetting(QStringLiteral("FCurrYear"), row.at(0, 1));
    }
    return ClosedPeriodText();
}

void ClaimPeriodForClosing(Connection& c)
{
    if (!c.inTransaction()) throw DbError(QStringLiteral("锁定过帐所用的记录须在过帐的事务中进行！"));
    takePeriodGate(c, true);
}

void ClaimBillCounters(Connection& c, const QStringList& billTypes)
{
    if (!claims(c)) return;
    QVariantList binds;
    const QString in = placeholders(billTypes, binds);
    if (in.isEmpty()) return;
    c.query(QStringLiteral("SELECT FBillType, FGroup FROM MMBillGroup WHERE FBillType IN (") + in
                + QStringLiteral(") ORDER BY FBillType, FGroup") + dialect::forUpdate(c.engine()),
            binds);
}

void ClaimWorkstation(Connection& c, const QString& posNo)
{
    if (claims(c)) claimIn(c, QStringLiteral("MMPos"), QStringLiteral("FPosNo"), {posNo});
}

void ClaimCards(Connection& c, const QStringList& cards)
{
    if (claims(c)) claimIn(c, QStringLiteral("MMCard"), QStringLiteral("FCardNo"), cards);
}

void ClaimDesks(Connection& c, const QStringList& desks, int mark)
{
    if (!claims(c)) return;
    if (mark != 0) claimIn(c, QStringLiteral("MMDesk"), QStringLiteral("台号"), desks, QStringLiteral("标记 = ?"), {mark});
    else claimIn(c, QStringLiteral("MMDesk"), QStringLiteral("台号"), desks);
}

void ClaimGoods(Connection& c, const QStringList& goods)
{
    if (!claims(c)) return;
    QVariantList binds;
    const QString in = placeholders(goods, binds);
    if (in.isEmpty()) return;
    const QString lock = dialect::forUpdate(c.engine());
    c.query(QStringLiteral("SELECT FIncode FROM ICGoods_Stock WHERE FIncode IN (") + in + QStringLiteral(") ORDER BY FIncode")
                + lock,
            binds);
    c.query(QStringLiteral("SELECT FIncode, FStorageNo FROM ICStorage WHERE FIncode IN (") + in
                + QStringLiteral(") ORDER BY FIncode, FStorageNo") + lock,
            binds);
}

void ClaimPostingLocks(Connection& c, const PostingLocks& locks)
{
    ClaimBillCounters(c, locks.billTypes);
    ClaimWorkstation(c, locks.workstation);
    ClaimCards(c, locks.cards);
    ClaimDesks(c, locks.desks, locks.deskMark);
    ClaimGoods(c, locks.goods);
}

} // namespace salon
