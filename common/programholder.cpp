#include "programholder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

namespace salon {

namespace {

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

ProgramHolder ThisProgramHolder(Connection& c)
{
    ProgramHolder h;
    h.host = QSysInfo::machineHostName();
    h.pid = QCoreApplication::applicationPid();
    h.started = processStart(h.pid);
    h.session = sessionOf(c);
    return h;
}

bool HolderAlive(Connection& c, const ProgramHolder& h)
{
    if (h.host == QSysInfo::machineHostName() && !h.started.isEmpty()) return processStart(h.pid) == h.started;
    if (c.engine() == Engine::PostgreSQL && !h.session.isEmpty()) {
        // Another workstation's program: its server session lives as long as its connection.
        const qsizetype slash = h.session.indexOf(u'/');
        const Recordset s = c.query(QStringLiteral("SELECT CAST(backend_start AS VARCHAR) AS started FROM pg_stat_activity "
                                                   "WHERE pid = ?"),
                                    {h.session.left(slash).toLongLong()});
        if (s.isEmpty()) return false;
        const QString started = s.text(QStringLiteral("started"));
        // A session of another login may hide its start: it is taken as the holder's.
        return started.isEmpty() || started == h.session.mid(slash + 1);
    }
    return true;  // another workstation's program on a shared file: cannot be told
}

} // namespace salon
