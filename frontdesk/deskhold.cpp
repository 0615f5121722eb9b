#include "deskhold.h"

#include "globals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSysInfo>
#include <limits>
#include <optional>

namespace salon {

namespace {

// A row is free while 锁定 is empty; Null counts as empty.
const QString kFree = QStringLiteral("COALESCE(锁定, '') = ''");

// All or nothing: a transaction of its own, or a savepoint inside the caller's transaction.
class AllOrNothing {
public:
    explicit AllOrNothing(Connection& c)
    {
        if (c.inTransaction()) savepoint_.emplace(c);
        else transaction_.emplace(c);
    }
    void commit()
    {
        if (savepoint_) savepoint_->release();
        else transaction_->commit();
    }

private:
    std::optional<Transaction> transaction_;
    std::optional<Savepoint> savepoint_;
};

// When a local process started: the boot's id and the start in clock ticks since boot ("" when the
// process does not run), so that a later process with the same number is never taken for it.
QString processStart(qint64 pid)
{
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!boot.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly)) return {};
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold blanks: the fields are counted after its ')'.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) return {};
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 20) return {};
    return QString::fromLatin1(boot.readAll().trimmed()) + u'/' + QString::fromLatin1(fields.at(19));  // field 22: starttime
}

QString sessionOf(Connection& c)
{
    if (c.engine() != Engine::PostgreSQL) return {};
    const Recordset r = c.query(QStringLiteral("SELECT pid, CAST(backend_start AS VARCHAR) AS started FROM pg_stat_activity "
                                               "WHERE pid = pg_backend_pid()"));
    return r.isEmpty() ? QString() : r.text(QStringLiteral("pid")) + u'/' + r.text(QStringLiteral("started"));
}

} // namespace

DeskHolder DeskHold::ThisProgram(Connection& c)
{
    DeskHolder h;
    h.host = QSysInfo::machineHostName();
    h.pid = QCoreApplication::applicationPid();
    h.started = processStart(h.pid);
    h.session = sessionOf(c);
    return h;
}

void DeskHold::recordHolder(int mark)
{
    const DeskHolder h = ThisProgram(c_);
    c_.exec(QStringLiteral("INSERT INTO MMDeskHolder (标记, FHost, FPid, FStarted, FSession, FSince) VALUES (?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT (标记) DO UPDATE SET FHost = excluded.FHost, FPid = excluded.FPid, "
                           "FStarted = excluded.FStarted, FSession = excluded.FSession, FSince = excluded.FSince"),
            {mark, h.host, h.pid, h.started, h.session,
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
}

HolderState DeskHold::holderState(int mark, DeskHolder* holder)
{
    const Recordset r = c_.query(QStringLiteral("SELECT FHost, FPid, FStarted, FSession FROM MMDeskHolder WHERE 标记 = ?"), {mark});
    if (r.isEmpty()) return HolderState::Gone;  // no program ever recorded the hold
    DeskHolder h{r.text(QStringLiteral("FHost")), r.integer(QStringLiteral("FPid")), r.text(QStringLiteral("FStarted")),
                 r.text(QStringLiteral("FSession"))};
    if (holder) *holder = h;
    if (h.host == QSysInfo::machineHostName() && !h.started.isEmpty())
        return processStart(h.pid) == h.started ? HolderState::Alive : HolderState::Gone;
    if (c_.engine() == Engine::PostgreSQL && !h.session.isEmpty()) {
        // Another workstation's program: its server session lives as long as its connection.
        const qsizetype slash = h.session.indexOf(u'/');
        const Recordset s = c_.query(QStringLiteral("SELECT CAST(backend_start AS VARCHAR) AS started FROM pg_stat_activity "
                                                    "WHERE pid = ?"),
                                     {h.session.left(slash).toLongLong()});
        if (s.isEmpty()) return HolderState::Gone;
        const QString started = s.text(QStringLiteral("started"));
        // A session of another login may hide its start: it is taken as the holder's.
        return started.isEmpty() || started == h.session.mid(slash + 1) ? HolderState::Alive : HolderState::Gone;
    }
    return HolderState::Alive;  // another workstation's program on a shared file: cannot be told
}

QString OwnedLinesCondition() { return QStringLiteral("((台号 = ? AND 转单 = '') OR 转单 = ?)"); }

QString DeskRefusalText(DeskClaim outcome, const QString& tag, const QString& refusal)
{
    if (outcome == DeskClaim::Missing)
        return QStringLiteral("指定") + G().DeskWord + QStringLiteral("号码“") + tag + QStringLiteral("”不存在！");
    return QStringLiteral("指定") + G().DeskWord + QStringLiteral("号码“") + tag + QStringLiteral("”当前已经被‘锁定’") + refusal;
}

int DeskHold::NewDialogMark()
{
    constexpr quint32 kLowest = 1234567;
    constexpr quint32 kHighest = quint32(std::numeric_limits<qint32>::max());
    return int(QRandomGenerator::system()->bounded(kLowest, kHighest) );
}

DeskClaim DeskHold::whyRefused(const QString& tag)
{
    const bool exists = c_.query(QStringLiteral("SELECT 台号 FROM MMDesk WHERE 台号 = ?"), {tag}).rowCount() > 0;
    return exists ? DeskClaim::Held : DeskClaim::Missing;
}

DeskClaim DeskHold::test(const QString& tag)
{
    const Recordset r = c_.query(QStringLiteral("SELECT 锁定 FROM MMDesk WHERE 台号 = ?"), {tag});
    if (r.isEmpty()) return DeskClaim::Missing;
    return r.text(QStringLiteral("锁定")).isEmpty() ? DeskClaim::Claimed : DeskClaim::Held;
}

DeskClaim DeskHold::claim(const QString& tag)
{
    const int n = c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = ? WHERE 台号 = ? AND ") + kFree, {kDeskLockWord, tag});
    return n == 1 ? DeskClaim::Claimed : whyRefused(tag);
}

void DeskHold::release(const QString& tag)
{
    c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '' WHERE 台号 = ?"), {tag});
}

bool DeskHold::setLocked(const QString& tag, bool locked)
{
    return c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = ? WHERE 台号 = ?"), {locked ? kDeskLockWord : QString(), tag}) == 1;
}

DeskClaim DeskHold::claimForDialog(const QString& tag, int mark, bool withLines)
{
    AllOrNothing tx(c_);
    const int n = c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = ?, 标记 = ? WHERE 台号 = ? AND (") + kFree +
                              QStringLiteral(" OR (锁定 = ? AND 标记 = ?))"),
                          {kDeskLockWord, mark, tag, kDeskLockWord, mark});
    if (n != 1) return whyRefused(tag);  // nothing written: tx rolls back
    if (withLines)
        c_.exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = ? WHERE ") + OwnedLinesCondition(), {mark, tag, tag});
    recordHolder(mark);
    tx.commit();
    return DeskClaim::Claimed;
}

DeskClaim DeskHold::claimGroupForDialog(const QString& groupMark, int mark, bool withLines)
{
    AllOrNothing tx(c_);
    const int n = c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = ?, 标记 = ? WHERE 并单标识 = ? AND (") + kFree +
                              QStringLiteral(" OR (锁定 = ? AND 标记 = ?))"),
                          {kDeskLockWord, mark, groupMark, kDeskLockWord, mark});
    // Every tag of the group must have passed; the rows another claimant holds did not.
    const int members = c_.scalar(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 并单标识 = ?"), {groupMark}).toInt();
    if (members == 0) return DeskClaim::Missing;
    if (n != members) return DeskClaim::Held;  // rolled back: the group stays as it was
    if (withLines)
        c_.exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = ? WHERE (台号 IN (SELECT 台号 FROM MMDesk WHERE 并单标识 = ?) "
                               "AND 转单 = '') OR 转单 IN (SELECT 台号 FROM MMDesk WHERE 并单标识 = ?)"),
                {mark, groupMark, groupMark});
    recordHolder(mark);
    tx.commit();
    return DeskClaim::Claimed;
}

void DeskHold::releaseForDialog(const QString& tag, int mark)
{
    AllOrNothing tx(c_);
    c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '', 标记 = ? WHERE 台号 = ? AND 标记 = ?"), {kNoDialogMark, tag, mark});
    c_.exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = ? WHERE 标记 = ? AND ") + OwnedLinesCondition(),
            {kNoDialogMark, mark, tag, tag});
    tx.commit();
}

void DeskHold::releaseAllForDialog(int mark)
{
    AllOrNothing tx(c_);
    c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '', 标记 = ? WHERE 标记 = ?"), {kNoDialogMark, mark});
    c_.exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = ?, FTP_No = '' WHERE 标记 = ?"), {kNoDialogMark, mark});
    c_.exec(QStringLiteral("DELETE FROM MMDeskHolder WHERE 标记 = ?"), {mark});
    tx.commit();
}

} // namespace salon
