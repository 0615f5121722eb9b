#include "backup.h"

#include "installation.h"
#include "boxes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QVersionNumber>

#include <sqlite3.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace salon {
namespace {

const QString kCancel = QStringLiteral("CANCEL");
const QString kError = QStringLiteral("ERROR");
const QString kCrLf = QStringLiteral("\r\n");
const QString kInUse = QStringLiteral("帐套数据库正被其他连接使用，请关闭所有使用它的程序后再恢复。");

// The hourglass for as long as the object lives (only where there is a screen to show it on).
class WaitCursor {
public:
    WaitCursor() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (on_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }

private:
    bool on_;
};

QString systemError(int code) { return QString::fromStdString(std::generic_category().message(code)); }

QString makeFolder(const QString& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), ec);
    return ec ? QString::fromStdString(ec.message()) : QString();
}

// Puts a finished file in the place of its target in one step.
QString replaceFile(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) return systemError(errno);
    return {};
}

// A new empty file beside a target, removed with SQLite's companion files unless it was moved into place.
class TempFile {
public:
    explicit TempFile(const QString& target)
    {
        QTemporaryFile f(target + QStringLiteral(".XXXXXX.tmp"));
        f.setAutoRemove(false);
        if (f.open()) path_ = f.fileName();
        else error_ = f.errorString();
    }
    ~TempFile()
    {
        if (path_.isEmpty()) return;
        for (const char* companion : {"", "-journal", "-wal", "-shm"}) QFile::remove(path_ + QLatin1String(companion));
    }
    const QString& path() const { return path_; }
    const QString& error() const { return error_; }
    QString moveTo(const QString& target)
    {
        const QString e = replaceFile(path_, target);
        if (e.isEmpty()) path_.clear();
        return e;
    }

private:
    QString path_;
    QString error_;
};

// Removes what a restore killed while it copied left beside the database: its temporary file
// ("NAME.XXXXXX.tmp") and that file's journal. Call only while no restore of the database can be
// running, that is while holding a lock on it.
void removeRestoreLeftovers(const QString& database)
{
    const QFileInfo fi(database);
    const QDir dir = fi.absoluteDir();
    static const QRegularExpression tail(QStringLiteral("^\\.[A-Za-z0-9]{6}\\.tmp(-journal|-wal|-shm)?$"));
    const QString stem = fi.fileName();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(stem) && tail.match(name.mid(stem.size())).hasMatch()) QFile::remove(dir.filePath(name));
}

// One sqlite3 handle of our own, beside the QtSql connections.
class SqliteHandle {
public:
    ~SqliteHandle() { sqlite3_close_v2(db_); }
    QString open(const QString& file, int flags, int busyMs)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) return error();
        sqlite3_busy_timeout(db_, busyMs);
        return {};
    }
    // Runs one statement; the first column of its first row goes to *first.
    QString exec(const char* sql, QString* first = nullptr)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) return error();
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW && first) *first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        while (rc == SQLITE_ROW) rc = sqlite3_step(st);
        const QString e = rc == SQLITE_DONE ? QString() : error();
        sqlite3_finalize(st);
        return e;
    }
    int code() const { return sqlite3_extended_errcode(db_) & 0xff; }
    QString error() const { return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM)); }
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Copies the database `from` into the new file `to` with SQLite's online backup, which reads one
// consistent state even while other programs write; the copy is left in rollback-journal mode (no
// companion files) and must pass the integrity check.
QString sqliteCopy(const QString& from, bool readOnlySource, const QString& to)
{
    SqliteHandle src, dst;
    QString e = src.open(from, readOnlySource ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, 5000);
    if (e.isEmpty()) e = dst.open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 5000);
    if (!e.isEmpty()) return e;
    sqlite3_backup* b = sqlite3_backup_init(dst.db(), "main", src.db(), "main");
    if (!b) return dst.error();
    int rc;
    for (int tries = 0; ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < 50; ++tries)
        QThread::msleep(100);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) return QString::fromUtf8(sqlite3_errstr(rc));
    QString check, tables;
    if (!(e = dst.exec("PRAGMA journal_mode=DELETE")).isEmpty()) return e;
    if (!(e = dst.exec("PRAGMA integrity_check", &check)).isEmpty()) return e;
    if (check != u"ok") return QStringLiteral("数据库完整性检查未通过：") + check;
    if (!(e = dst.exec("SELECT count(*) FROM sqlite_master", &tables)).isEmpty()) return e;
    if (tables.toInt() == 0) return QStringLiteral("数据库中没有任何数据表。");
    return {};
}

// Takes the database file for this program alone, or answers kInUse. In WAL mode an idle connection
// of another program holds no lock that BEGIN EXCLUSIVE would meet, but leaving WAL mode needs every
// other connection gone; the exclusive transaction then keeps newcomers out until the file is replaced.
QString lockAlone(SqliteHandle& lock, const QString& file)
{
    QString mode;
    QString e = lock.open(file, SQLITE_OPEN_READWRITE, 250);
    if (e.isEmpty()) e = lock.exec("PRAGMA journal_mode=DELETE", &mode);
    if (e.isEmpty() && mode.compare(u"delete", Qt::CaseInsensitive) != 0) return kInUse;
    if (e.isEmpty()) e = lock.exec("BEGIN EXCLUSIVE");
    if (e.isEmpty()) return {};
    const int code = lock.code();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return kInUse;
    // A damaged file is replaced all the same: nothing can be using it.
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return {};
    return e;
}

// Clears what a killed restore left beside the database, unless a restore is running now: a write
// claim on the database keeps a restore from starting meanwhile, and a running one holds it
// exclusively, so once claimed whatever a restore left beside it is stale.
void clearSqliteRestoreLeftovers(const QString& database)
{
    if (!QFileInfo(database).isFile()) return;
    SqliteHandle claim;
    if (claim.open(database, SQLITE_OPEN_READWRITE, 250).isEmpty() && claim.exec("BEGIN IMMEDIATE").isEmpty()) {
        removeRestoreLeftovers(database);
        claim.exec("ROLLBACK");
    }
}

QString backupSqlite(const QString& database, const QString& backup)
{
    clearSqliteRestoreLeftovers(database);
    TempFile temp(backup);
    if (temp.path().isEmpty()) return temp.error();
    const QString e = sqliteCopy(database, false, temp.path());
    return e.isEmpty() ? temp.moveTo(backup) : e;
}

QString restoreSqlite(const QString& backup, const QString& database)
{
    if (!QFileInfo(backup).isFile()) return backup + QStringLiteral(": ") + systemError(ENOENT);
    const bool exists = QFileInfo::exists(database);
    SqliteHandle lock;
    QString e = exists ? lockAlone(lock, database) : QString();
    if (!e.isEmpty()) return e;
    if (exists) removeRestoreLeftovers(database);
    TempFile temp(database);
    if (temp.path().isEmpty()) return temp.error();
    if (!(e = sqliteCopy(backup, true, temp.path())).isEmpty()) return e;
    QFile::setPermissions(temp.path(), exists ? QFile::permissions(database) : QFile::ReadOwner | QFile::WriteOwner);
    if (!(e = temp.moveTo(database)).isEmpty()) return e;
    // The old file left no journal behind (it was taken out of WAL mode); stale shared memory goes too.
    QFile::remove(database + QStringLiteral("-wal"));
    QFile::remove(database + QStringLiteral("-shm"));
    return {};
}

// Database names are written into SQL text, so they must be plain names.
bool plainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

const QString kRestorePrefix = QStringLiteral("salon_restore_");

// The database a restore builds in, named with its process and start time.
QString restoreDatabaseName()
{
    return kRestorePrefix
         + QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
}

// A restore holds a session lock of the server, under the class below and a key made from its
// copy's name, from before it creates its copy until it ends: a copy whose lock nobody holds
// belongs to a restore that died (its program killed, its machine gone), whatever its age.
constexpr qint32 kRestoreLockClass = 0x53414c4e;

qint32 restoreLockKey(const QString& copy)
{
    quint32 h = 2166136261u;  // FNV-1a over the name's bytes: the same on every workstation
    for (const char ch : copy.toUtf8()) {
        h ^= quint8(ch);
        h *= 16777619u;
    }
    return qint32(h);
}

} // namespace

bool TakeRestoreLock(Connection& admin, const QString& copy)
{
    return variantBoolean(admin.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), {kRestoreLockClass, restoreLockKey(copy)}));
}

void ReleaseRestoreLock(Connection& admin, const QString& copy)
{
    admin.scalar(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"), {kRestoreLockClass, restoreLockKey(copy)});
}

namespace {

// Drops the copies of restores that died before they finished. A copy carrying a restore's mark is
// left to recoverRestore, which may still need it; a copy whose restore still runs keeps its lock;
// a copy made in the last few seconds is left to the program that is marking it.
void dropStaleRestores(Connection& admin)
{
    static const QRegularExpression name(QStringLiteral("^salon_restore_[0-9]+_([0-9]+)$"));
    const qint64 before = QDateTime::currentMSecsSinceEpoch() - 3000;
    try {
        const Recordset rs = admin.query(
            QStringLiteral("SELECT d.datname FROM pg_database d WHERE d.datname LIKE ? AND NOT EXISTS (SELECT 1 FROM "
                           "pg_shdescription s WHERE s.objoid = d.oid AND s.classoid = 'pg_database'::regclass)"),
            {kRestorePrefix + u'%'});
        for (int r = 0; r < rs.rowCount(); ++r) {
            const QString db = rs.at(r, 0).toString();
            const QRegularExpressionMatch m = name.match(db);
            if (!m.hasMatch() || m.captured(1).toLongLong() >= before || !TakeRestoreLock(admin, db)) continue;
            try {
                admin.exec(QStringLiteral("DROP DATABASE ") + db);  // a plain name, checked above
            } catch (const DbError&) {
                // Still in use by a server process that has not yet ended: cleared another time.
            }
            ReleaseRestoreLock(admin, db);
        }
    } catch (const DbError&) {
    }
}

// Brings the planner's statistics of a database up to date after it was filled in bulk.
QString analyzeDatabase(const ConnectionInfo& info, const QString& database)
{
    ConnectionInfo ai = info;
    ai.database = database;
    Connection c;
    QString e = c.open(ai);
    if (!e.isEmpty()) return e;
    try {
        c.exec(QStringLiteral("ANALYZE"));
    } catch (const DbError& ex) {
        return ex.description();
    }
    return {};
}

// Runs a PostgreSQL tool on `database` of the server of info. The connection is given through the
// environment, where a database name is never read as a connection string, and the password
// through the password file; arguments go as a list, never through a shell.
QString runPgTool(const QString& tool, QStringList args, const ConnectionInfo& info, const QString& database)
{
    const QString program = PostgresTool(tool);
    if (program.isEmpty()) return QStringLiteral("找不到程序 %1。").arg(tool);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!info.host.isEmpty()) env.insert(QStringLiteral("PGHOST"), info.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(info.port));
    if (!info.user.isEmpty()) env.insert(QStringLiteral("PGUSER"), info.user);
    env.insert(QStringLiteral("PGDATABASE"), database);
    if (!info.passwordFile.isEmpty()) env.insert(QStringLiteral("PGPASSFILE"), info.passwordFile);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    env.insert(QStringLiteral("PGAPPNAME"), database);
    QProcess p;
    p.setProcessEnvironment(env);
    // The tool ends with the program that runs it: a restore whose program was killed must not go
    // on filling a copy that nobody will put in place.
    const pid_t parent = ::getpid();
    p.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
    });
    p.start(program, args << QStringLiteral("--no-password"));
    if (!p.waitForStarted() || !p.waitForFinished(-1)) return tool + QStringLiteral(": ") + p.errorString();
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
    const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return err.isEmpty() ? QStringLiteral("%1: exit code %2").arg(tool).arg(p.exitCode()) : err;
}

QString backupPostgres(const ConnectionInfo& info, const QString& backup)
{
    {
        Connection admin;
        if (admin.open(info.maintenance()).isEmpty()) dropStaleRestores(admin);
    }
    TempFile temp(backup);
    if (temp.path().isEmpty()) return temp.error();
    const QString e = runPgTool(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file=") + temp.path()},
                                info, info.database);
    return e.isEmpty() ? temp.moveTo(backup) : e;
}

QString postgresDatabaseExists(const ConnectionInfo& info, bool* exists)
{
    Connection admin;
    const QString e = admin.open(info.maintenance());
    if (!e.isEmpty()) return e;
    try {
        *exists = admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {info.database}).isValid();
    } catch (const DbError& ex) {
        return ex.description();
    }
    return {};
}

// What a restore's copies say of themselves, in their database comment, so that a restore killed
// at any moment can be finished or undone: the account set's name and whether the copy is a
// complete restore ("ready") or the account set it replaces ("replaced").
QString restoreMark(const QString& state, const QString& db) { return QStringLiteral("salon-restore:") + state + u':' + db; }

void markCopy(Connection& admin, const QString& copy, const QString& state, const QString& db)
{
    // Both names are plain names (checked), so the literal holds no quote.
    admin.exec(QStringLiteral("COMMENT ON DATABASE ") + copy + QStringLiteral(" IS '") + restoreMark(state, db) + u'\'');
}

// The copies of db that carry this state's mark, newest first.
QStringList markedCopies(Connection& admin, const QString& state, const QString& db)
{
    const Recordset rs = admin.query(
        QStringLiteral("SELECT d.datname FROM pg_database d JOIN pg_shdescription s ON s.objoid = d.oid "
                       "AND s.classoid = 'pg_database'::regclass WHERE s.description = ? ORDER BY d.datname DESC"),
        {restoreMark(state, db)});
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString name = rs.at(r, 0).toString();
        if (plainName(name) && name != db) out << name;
    }
    return out;
}

// Puts right what a killed restore of db left: with no database under db's name, the complete
// restore takes it, else the account set it replaced goes back; copies no longer needed are dropped.
// Returns "" or the failure.
QString recoverRestore(Connection& admin, const QString& db)
{
    try {
        bool exists = admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {db}).isValid();
        const QStringList ready = markedCopies(admin, QStringLiteral("ready"), db);
        const QStringList replaced = markedCopies(admin, QStringLiteral("replaced"), db);
        // A complete copy whose restore still holds its lock is that restore's to put in place:
        // another program starting meanwhile leaves its work alone.
        for (const QString& copy : ready) {
            if (!TakeRestoreLock(admin, copy)) return {};
            ReleaseRestoreLock(admin, copy);
        }
        if (!exists) {
            const QString back = !ready.isEmpty() ? ready.first() : replaced.value(0);
            if (!back.isEmpty()) {
                admin.exec(QStringLiteral("ALTER DATABASE ") + back + QStringLiteral(" RENAME TO ") + db);
                admin.exec(QStringLiteral("COMMENT ON DATABASE ") + db + QStringLiteral(" IS NULL"));
                exists = true;
            }
        }
        if (!exists) return {};
        for (const QString& copy : ready + replaced) {
            try {
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + copy);  // a plain name, checked above
            } catch (const DbError&) {
            }
        }
    } catch (const DbError& e) {
        return e.description();
    }
    return {};
}

// Restores into a new database and puts it in the place of the old one only when pg_restore has
// finished without error; the old database is renamed aside first and dropped last. Each copy is
// marked, so that a restore killed between the two renames is finished at the next start or
// restore (RecoverInterruptedRestore).
QString restorePostgres(const QString& backup, const ConnectionInfo& info)
{
    if (!QFileInfo(backup).isFile()) return backup + QStringLiteral(": ") + systemError(ENOENT);
    if (!plainName(info.database)) return QStringLiteral("数据库名称“%1”不合法。").arg(info.database);
    Connection admin;
    QString e = admin.open(info.maintenance());
    if (!e.isEmpty()) return e;
    const QString db = info.database;
    e = recoverRestore(admin, db);
    if (!e.isEmpty()) return e;
    dropStaleRestores(admin);
    const QString fresh = restoreDatabaseName();
    const QString old = QStringLiteral("salon_replaced_") + fresh.mid(kRestorePrefix.size());
    auto dropQuietly = [&](const QString& name) {
        try {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
        } catch (const DbError&) {
        }
    };
    try {
        const bool exists = admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {db}).isValid();
        auto othersConnected = [&] {
            return admin.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()"), {db})
                       .toLongLong() > 0;
        };
        if (exists && othersConnected()) return kInUse;
        if (!TakeRestoreLock(admin, fresh)) return QStringLiteral("另一个恢复正在进行。");
        admin.exec(QStringLiteral("CREATE DATABASE ") + fresh + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
        e = runPgTool(QStringLiteral("pg_restore"),
                      {QStringLiteral("--dbname=") + fresh, QStringLiteral("--no-owner"), QStringLiteral("--exit-on-error"),
                       QStringLiteral("--single-transaction"), QFileInfo(backup).absoluteFilePath()},
                      info, fresh);
        // A restored database has no statistics: without them the planner takes every table for
        // empty and the first large report crawls.
        if (e.isEmpty()) e = analyzeDatabase(info, fresh);
        if (!e.isEmpty()) {
            dropQuietly(fresh);
            return e;
        }
        if (exists) {
            if (othersConnected()) {
                dropQuietly(fresh);
                return kInUse;
            }
            markCopy(admin, db, QStringLiteral("replaced"), db);
        }
        markCopy(admin, fresh, QStringLiteral("ready"), db);
        if (exists) admin.exec(QStringLiteral("ALTER DATABASE ") + db + QStringLiteral(" RENAME TO ") + old);
        try {
            admin.exec(QStringLiteral("ALTER DATABASE ") + fresh + QStringLiteral(" RENAME TO ") + db);
        } catch (const DbError&) {
            if (exists) admin.exec(QStringLiteral("ALTER DATABASE ") + old + QStringLiteral(" RENAME TO ") + db);
            throw;
        }
        admin.exec(QStringLiteral("COMMENT ON DATABASE ") + db + QStringLiteral(" IS NULL"));
        if (exists) dropQuietly(old);
    } catch (const DbError& ex) {
        dropQuietly(fresh);
        // The account set keeps its name whatever failed above.
        recoverRestore(admin, db);
        return ex.description();
    }
    return {};
}

// The save dialog of both procedures, starting in the backup folder.
std::optional<QString> askBackupFile(const QString& proposedName)
{
    const QString folder = BackupFolder();
    if (!QFileInfo(folder).isDir()) makeFolder(folder);
    auto chosen = ui::SaveFileName(QStringLiteral("另存为"), folder + u'/' + proposedName, QStringLiteral("数据库备份文件 (*.BK *.bk)"));
    if (!chosen || chosen->trimmed().isEmpty()) return std::nullopt;
    return chosen;
}

DbFileResult shownError(const QString& text, const QString& title)
{
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Information, title);
    return {kError, {}};
}

} // namespace

QString BackupFolder() { return InstallationFolder() + QStringLiteral("/Backup"); }

QString PostgresTool(const QString& name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty()) return onPath;
    QString best;
    QVersionNumber bestVersion;
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    for (const QString& v : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString program = root.filePath(v + QStringLiteral("/bin/") + name);
        const QVersionNumber version = QVersionNumber::fromString(v);
        if (QFileInfo(program).isExecutable() && (best.isEmpty() || version > bestVersion)) {
            best = program;
            bestVersion = version;
        }
    }
    return best;
}

DbFileResult BackupDbFile(const ConnectionInfo& database, const QString& backupFile)
{
    const QString title = QStringLiteral("备份数据库");
    const bool sqlite = database.engine == Engine::SQLite;
    if ((sqlite ? database.file : database.database).trimmed().isEmpty())
        return shownError(QStringLiteral("未指定备份文件。请重新指定。"), title);
    const QFileInfo source(database.file);
    if (sqlite && !source.isFile()) return shownError(QStringLiteral("指定备份数据库文件不存在！"), title);

    // A failing file operation is left to a caller that named the backup file itself.
    const bool callerNamed = !backupFile.isEmpty();
    auto failed = [&](const QString& text) { return callerNamed ? DbFileResult{kError, text} : shownError(text, title); };
    QString backup = backupFile;
    if (!callerNamed) {
        const auto chosen = askBackupFile(sqlite ? source.completeBaseName() : database.database);
        if (!chosen) return {kCancel, {}};
        backup = *chosen;
    }
    const QFileInfo target(backup);
    if (target.isDir()) return shownError(QStringLiteral("未指定目标备份数据库文件名，请指定一文件名。"), title);
    if (target.exists() && !ui::AskYesNo(QStringLiteral("文件“%1”已经存在，是否覆盖？").arg(backup), QStringLiteral("提示")))
        return {kCancel, {}};
    if (!QFileInfo(target.absolutePath()).isDir()) {
        if (!ui::AskYesNo(QStringLiteral("备份数据库文件存放路径不存在，是否建立？"), QStringLiteral("询问"))) return {kCancel, {}};
        const QString e = makeFolder(target.absolutePath());
        if (!e.isEmpty()) return failed(QStringLiteral("建立文件夹失败！") + kCrLf + e);
    }
    WaitCursor wait;
    const QString e = sqlite ? backupSqlite(source.absoluteFilePath(), target.absoluteFilePath())
                             : backupPostgres(database, target.absoluteFilePath());
    if (!e.isEmpty()) return failed(QStringLiteral("备份数据库失败！") + kCrLf + e);
    return {backup, {}};
}

DbFileResult BackupDbFile(const QString& databaseFile, const QString& backupFile)
{
    return BackupDbFile(ConnectionInfo::sqlite(databaseFile), backupFile);
}

DbFileResult RestoreDbFile(const ConnectionInfo& database, const QString& backupFile)
{
    const QString title = QStringLiteral("恢复数据库");
    const bool sqlite = database.engine == Engine::SQLite;
    if ((sqlite ? database.file : database.database).trimmed().isEmpty())
        return shownError(QStringLiteral("未指定目标文件。请重新指定。"), title);
    const QFileInfo target(database.file);

    QString backup = backupFile;
    if (backup.isEmpty()) {
        const auto chosen = askBackupFile(sqlite ? target.completeBaseName() : database.database);
        if (!chosen) return {kCancel, {}};
        backup = *chosen;
    }
    if (QFileInfo(backup).isDir()) return shownError(QStringLiteral("未指定目标备份数据库文件名，请指定一文件名。"), title);
    auto failed = [&](const QString& e) { return shownError(QStringLiteral("恢复数据库失败！") + kCrLf + e, title); };

    bool exists = false;
    if (sqlite) {
        exists = target.exists();
    } else {
        const QString e = postgresDatabaseExists(database, &exists);
        if (!e.isEmpty()) return failed(e);
    }
    const QString where = sqlite ? target.absoluteFilePath() : database.describe();
    if (exists && !ui::AskYesNo(QStringLiteral("文件“%1”已经存在，是否覆盖？").arg(where), QStringLiteral("提示")))
        return {kCancel, {}};
    if (sqlite && !QFileInfo(target.absolutePath()).isDir()) {
        if (!ui::AskYesNo(QStringLiteral("目标数据库文件存放路径不存在，是否建立？"), QStringLiteral("询问"))) return {kCancel, {}};
        const QString e = makeFolder(target.absolutePath());
        if (!e.isEmpty()) return shownError(QStringLiteral("建立文件夹失败！") + kCrLf + e, title);
    }
    WaitCursor wait;
    const QString e = sqlite ? restoreSqlite(QFileInfo(backup).absoluteFilePath(), target.absoluteFilePath())
                             : restorePostgres(backup, database);
    if (!e.isEmpty()) return failed(e);
    return {backup, {}};
}

DbFileResult RestoreDbFile(const QString& databaseFile, const QString& backupFile)
{
    return RestoreDbFile(ConnectionInfo::sqlite(databaseFile), backupFile);
}

QString RecoverInterruptedRestore(const ConnectionInfo& database)
{
    if (database.engine == Engine::SQLite) {
        if (!database.file.trimmed().isEmpty()) clearSqliteRestoreLeftovers(QFileInfo(database.file).absoluteFilePath());
        return {};
    }
    if (!plainName(database.database)) return {};
    Connection admin;
    const QString e = admin.open(database.maintenance());
    if (!e.isEmpty()) return e;
    const QString recovered = recoverRestore(admin, database.database);
    dropStaleRestores(admin);
    return recovered;
}

} // namespace salon
