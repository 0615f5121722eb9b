/*
 * Sets up a workstation's configuration database and its account set, on SQLite or PostgreSQL.
 * prepareInstallation drives the run: it checks the request, creates the account set, then writes
 * the configuration, while an Undo object notes what was made so that an early return takes it
 * back. createAccountSet opens the new database and hands it to buildAccountSet, which runs the
 * object scripts and the seeding in one transaction. SQLite files are built under a temporary name
 * and renamed when complete. A DbError thrown on the way is turned into the text the caller gets,
 * where empty means success.
 */
#include "installer.h"


#include "catalog.h"
#include "globals.h"
#include "installation.h"
#include "objectscripts.h"
#include "passwords.h"
#include "posconfig.h"
#include "reporttables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace salon {

namespace {

// An unreadable resource gives an empty string, not an error; insertSeedRows then finds no data
// lines and inserts nothing.
QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// Inserts the rows of a seed file (a header of column names, then tab-separated rows). Values are
// converted by the column's type: flags from TRUE/FALSE, empty cells to Null in number columns.
void insertSeedRows(Connection& c, const QString& table, const QString& tsv)
{
    const QStringList lines = tsv.split(u'\n');
    if (lines.isEmpty()) return;
    const QStringList columns = lines[0].trimmed().split(u'\t');
    // Keyed by upper-case name, so header and table may differ in case. A column the table does
    // not report counts as Empty and is bound as text.
    QHash<QString, int> types;
    for (const ColumnType& ct : tableColumns(c, table)) types.insert(ct.name.toUpper(), ct.type);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));
    for (int i = 1; i < lines.size(); ++i) {
        // A file that ends in a line break leaves an empty last line after the split.
        if (lines[i].trimmed().isEmpty()) continue;
        const QStringList cells = lines[i].split(u'\t');
        QVariantList binds;
        for (int col = 0; col < columns.size(); ++col) {
            // A row shorter than the header is filled up with empty cells, so the values keep
            // matching the question marks.
            const QString cell = col < cells.size() ? cells[col].trimmed() : QString();
            const int type = types.value(columns[col].toUpper(), FieldType::Empty);
            // Everything but TRUE, in upper or lower case, counts as false, an empty cell
            // included.
            if (type == FieldType::Boolean) binds << QVariant(cell.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0);
            else if (FieldType::isNumeric(type) && cell.isEmpty()) binds << QVariant();
            else binds << cell;
        }
        c.exec(sql, binds);
    }
}

// MMCreateObject holds two script texts per object: createPosConfig puts the SQLite text in FJET
// and the PostgreSQL text in FSQL. Its primary key admits an object name once.
const char* kPosConfigScript = R"SQL(
CREATE TABLE MMPosSet (
    FPosNo VARCHAR(10),
    FSQL_Server VARCHAR(50),
    FSQL_User VARCHAR(50),
    FSQL_Password VARCHAR(50),
    FSQL_Database VARCHAR(50),
    FDataPath VARCHAR(255),
    FBackupPath VARCHAR(255),
    FDBMan_Password VARCHAR(255)
);
CREATE TABLE MMOemSet (
    FProductName TEXT,
    FCorpName TEXT,
    FProductVer TEXT,
    FZConSet TEXT,
    FStartPicSet TEXT,
    FStartPic BLOB,
    FStartSet TEXT,
    FLogoPicSet TEXT,
    FLogoPic BLOB,
    FNavSet TEXT,
    FNavPic BLOB,
    FLogoPicSet2 TEXT,
    FLogoPic2 BLOB,
    FCorpInfo TEXT
);
CREATE TABLE MMCreateObject (
    FObjectName VARCHAR(50) NOT NULL PRIMARY KEY,
    FObjectType VARCHAR(10) NOT NULL,
    FSN INTEGER NOT NULL,
    FJET TEXT,
    FSQL TEXT,
    FProperty VARCHAR(20)
);
CREATE TABLE MMAisSet (
    FDBVersion VARCHAR(20)
);
)SQL";

} // namespace

bool IsPlainDatabaseName(const QString& name)
{
    // One leading character plus up to 62 more gives the 63 that PostgreSQL keeps of a name.
    // “salon_01” passes; “Salon” and “1salon” are refused.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

QString CheckDatabaseName(const QString& name)
{
    if (IsPlainDatabaseName(name)) return {};
    return QStringLiteral("数据库名称“%1”只能由小写字母、数字和下划线组成，不能以数字开头。").arg(name);
}

// Builds the file as “.new” beside its final path and renames it at the end, so a failing script
// leaves an existing configuration untouched. Folder and settings file come first and may
// therefore be there even when the call is then refused.
QString Installer::createPosConfig(const QString& folder, const PosConfigOptions& o, bool replace)
{
    if (!QDir().mkpath(folder)) return QStringLiteral("不能建立安装目录“%1”。").arg(folder);
    QString error;
    if (!InstallSettings::writeDefaults(folder, &error)) return error;
    const QString path = PosConfigPathIn(folder);
    if (QFileInfo::exists(path) && !replace) return QStringLiteral("“%1”已经存在。").arg(path);
    const QString temp = path + QStringLiteral(".new");
    // A leftover of an interrupted run would already contain tables, and the script's CREATE TABLE
    // would fail on them.
    QFile::remove(temp);
    {
        Connection c;
        error = c.open(ConnectionInfo::sqlite(temp, true));
        if (!error.isEmpty()) return error;
        try {
            Transaction tx(c);
            c.execScript(QString::fromUtf8(kPosConfigScript));
            // The password column is written empty; prepareInstallation hands a given server
            // password to StoreServerPassword instead.
            c.exec(QStringLiteral("INSERT INTO MMPosSet (FPosNo, FSQL_Server, FSQL_User, FSQL_Password, FSQL_Database, "
                                  "FDataPath, FBackupPath, FDBMan_Password) VALUES (?, ?, ?, '', ?, ?, '', '')"),
                   {o.posNo, o.server, o.user, o.database, o.dataFolder});
            // The picture columns are not named and so stay Null, while the texts start as empty
            // strings.
            c.exec(QStringLiteral("INSERT INTO MMOemSet (FProductName, FCorpName, FProductVer, FZConSet, FStartPicSet, "
                                  "FStartSet, FLogoPicSet, FNavSet, FLogoPicSet2, FCorpInfo) "
                                  "VALUES ('', '', '', '', '', '', '', '', '', '')"));
            for (const ObjectScript& s : ShippedObjectScripts())
                c.exec(QStringLiteral("INSERT INTO MMCreateObject (FObjectName, FObjectType, FSN, FJET, FSQL, FProperty) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {s.FObjectName, s.FObjectType, s.FSN, s.FJET, s.FSQL, s.FProperty});
            c.exec(QStringLiteral("INSERT INTO MMAisSet (FDBVersion) VALUES (?)"), {kSchemaVersion});
            // The commit has to come before the checkpoint: SQLite refuses a checkpoint while the
            // same connection has a write transaction open.
            tx.commit();
            // One file, without the write-ahead log beside it, is what the folder holds.
            c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } catch (const DbError& e) {
            // Closed before the removal, because Windows does not delete a file that is still
            // open.
            c.close();
            QFile::remove(temp);
            return e.description();
        }
        c.close();
    }
    QFile::remove(temp + QStringLiteral("-wal"));
    QFile::remove(temp + QStringLiteral("-shm"));
    // The old file (replace) gives way only to a complete new one.
    if (QFileInfo::exists(path)) {
        // QFile::rename does not overwrite, so the old file must be gone first. Its log goes too,
        // or SQLite would take it for the log of the new file.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    }
    if (!QFile::rename(temp, path)) return QStringLiteral("不能建立“%1”。").arg(path);
    return {};
}

// Everything from the PostgreSQL prelude to the last seed row shares one transaction, committed at
// the very end. A DbError passes to the caller, which has to dispose of the file or database.
void Installer::buildAccountSet(Connection& c, const QString& databaseName, const QString& posNo)
{
    Transaction tx(c);
    if (c.engine() == Engine::PostgreSQL) c.execScript(PostgresPrelude());
    QString step;
    for (const ObjectScript& s : ShippedObjectScripts()) {
        try {
            BuildAisObject(c, s, step);
        } catch (const DbError& e) {
            // BuildAisObject sets step just before it runs a script, so the rethrown error names
            // the object that failed and keeps its native code.
            throw DbError(step + QStringLiteral("\r\n") + e.description(), e.nativeCode());
        }
    }
    seedAccountSet(c, databaseName, posNo);
    tx.commit();
}

void Installer::seedAccountSet(Connection& c, const QString& databaseName, const QString& posNo)
{
    // ResetAisSetRow below is an UPDATE and would change nothing in an empty table, so the row
    // must exist first.
    c.exec(QStringLiteral("INSERT INTO MMAisSet (FAisNo) VALUES (1)"));
    QString step;
    const ProgramValues& g = G();
    const bool rolesSet = g.AppVersionMajor != 0;
    // ResetAisSetRow writes the program version from G(); a major version of 0 is taken to mean
    // that the program values are not set yet.
    if (!rolesSet) InitProgramValues(QStringLiteral("后台"));
    ResetAisSetRow(c, QStringLiteral("ADMIN"), kSchemaVersion, databaseName, step);
    // The file name without “.tsv” is the table name, and the files are loaded in name order. A
    // table that must be filled before another needs a name that sorts earlier.
    const QStringList seeds = QDir(QStringLiteral(":/schema/seed")).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    for (const QString& file : seeds)
        insertSeedRows(c, QFileInfo(file).completeBaseName(), readResource(QStringLiteral(":/schema/seed/") + file));
    QStringList objects;
    for (const ObjectScript& s : ShippedObjectScripts()) objects << s.FObjectName;
    SeedFieldDictionary(c, objects);
    // The first operator, so that someone can log in to the new account set. The password is
    // stored as a hash of the one in the installation's settings.
    c.exec(QStringLiteral("INSERT INTO DBUser (FUserName, FUserPassword, FUserLevel, FAttrib, FPOWER) VALUES (?, ?, ?, ?, ?)"),
           {QStringLiteral("ADMIN"), HashPassword(InstallSettings::get().InitialAdminPassword), QStringLiteral("A"), 1,
            QStringLiteral("ALL=T")});
    // The same number goes into MMPosSet when prepareInstallation writes the configuration; “01”
    // gives the name “收银台01”.
    c.exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName) VALUES (?, ?)"), {posNo, QStringLiteral("收银台") + posNo});
}

// The SQLite branch builds and renames a file. The PostgreSQL branch makes the database over a
// maintenance connection, then fills it over a second one, and on failure drops it again if this
// call created it.
QString Installer::createAccountSet(const ConnectionInfo& info, const QString& posNo, bool* created)
{
    // An SQLite account set is always a new file.
    if (created) *created = info.engine == Engine::SQLite;
    if (info.engine == Engine::SQLite) {
        // prepareInstallation searches the error for “已经存在” to recognise an account set that is
        // already there, so these words must stay in this message and in the two like it below.
        if (QFileInfo::exists(info.file)) return QStringLiteral("帐套数据库“%1”已经存在。").arg(info.file);
        QDir().mkpath(QFileInfo(info.file).absolutePath());
        const QString temp = info.file + QStringLiteral(".new");
        QFile::remove(temp);
        {
            // The account set holds passwords and money: for its owner alone from its first byte
            // (SQLite gives its companion files the same mode).
            QFile empty(temp);
            // The empty file is made first because permissions need a file to apply to; SQLite
            // then opens a file of zero bytes as a new database.
            if (!empty.open(QIODevice::WriteOnly) || !empty.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
                return QStringLiteral("不能建立“%1”。").arg(info.file) + u' ' + empty.errorString();
        }
        {
            Connection c;
            ConnectionInfo ti = ConnectionInfo::sqlite(temp, true);
            QString error = c.open(ti);
            if (!error.isEmpty()) return error;
            try {
                // The final file name is recorded, not the temporary one: “salon.db” while
                // “salon.db.new” is being built.
                buildAccountSet(c, QFileInfo(info.file).fileName(), posNo);
                c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            } catch (const DbError& e) {
                c.close();
                QFile::remove(temp);
                QFile::remove(temp + QStringLiteral("-wal"));
                QFile::remove(temp + QStringLiteral("-shm"));
                return e.description();
            }
            c.close();
        }
        QFile::remove(temp + QStringLiteral("-wal"));
        QFile::remove(temp + QStringLiteral("-shm"));
        if (!QFile::rename(temp, info.file)) return QStringLiteral("不能建立“%1”。").arg(info.file);
        return {};
    }
    // A database name cannot be bound: it is checked to be a plain name before it is written.
    if (const QString e = CheckDatabaseName(info.database); !e.isEmpty()) return e;
    // True while the database is one this call created. Only then may a failure below drop it.
    bool fresh = true;
    {
        Connection admin;
        QString error = admin.open(info.maintenance());
        if (!error.isEmpty()) return error;
        try {
            // Gives no row when the database does not exist, otherwise one row that tells whether
            // the current login owns it.
            const Recordset rs = admin.query(
                QStringLiteral("SELECT d.datdba = r.oid AS owned FROM pg_database d, pg_roles r "
                               "WHERE d.datname = ? AND r.rolname = current_user"),
                {info.database});
            if (!rs.isEmpty()) {
                if (!rs.boolean(QStringLiteral("owned"))) return QStringLiteral("帐套数据库“%1”已经存在。").arg(info.database);
                fresh = false;
            } else {
                // PostgreSQL accepts an encoding that differs from the template's only with
                // template0.
                admin.exec(QStringLiteral("CREATE DATABASE ") + info.database + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
            }
        } catch (const DbError& e) {
            return e.description();
        }
    }
    Connection c;
    QString error = c.open(info);
    if (!error.isEmpty()) {
        if (fresh) dropPostgresDatabase(info);
        return error;
    }
    try {
        // Types are counted beside relations, so a lone enum or domain also makes the database
        // count as used. The backslash makes the underscore literal: a schema “pg_toast” is left
        // out, one named “pgdata” is counted.
        if (!fresh) {
            // An existing database of the login is used only when nothing has been built in it.
            const int objects = c.scalar(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                "        WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%') "
                "     + (SELECT COUNT(*) FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace "
                "        WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_%')")).toInt();
            if (objects > 0) return QStringLiteral("帐套数据库“%1”已经存在。").arg(info.database);
        }
        buildAccountSet(c, info.database, posNo);
    } catch (const DbError& e) {
        // An existing database is kept; the build's changes were not committed, so it stays as
        // empty as it was found.
        c.close();
        if (fresh) dropPostgresDatabase(info);
        return e.description();
    }
    // Until here the flag holds the false set on entry, so a refused or failed PostgreSQL call
    // does not report a new database.
    if (created) *created = fresh;
    return {};
}

// Works over the maintenance connection, since PostgreSQL cannot drop the database a session is
// connected to. A database that does not exist is no error, and FORCE ends sessions still open in
// it.
QString Installer::dropPostgresDatabase(const ConnectionInfo& info)
{
    if (const QString e = CheckDatabaseName(info.database); !e.isEmpty()) return e;
    Connection admin;
    QString error = admin.open(info.maintenance());
    if (!error.isEmpty()) return error;
    try {
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + info.database + QStringLiteral(" WITH (FORCE)"));
    } catch (const DbError& e) {
        return e.description();
    }
    return {};
}

} // namespace salon

namespace salon {

namespace {

// Files and folders prepareInstallation made, removed again when a later step fails.
class Undo {
public:
    // Must be called before the folder is made, as a path that exists is not noted. Prepending
    // turns the outermost-first order of missingFolders into innermost-first for the removal.
    void folder(const QString& path)
    {
        if (!QFileInfo::exists(path)) folders_.prepend(path);
    }
    void file(const QString& path)
    {
        if (!QFileInfo::exists(path)) files_ << path;
    }
    // Keeps the current content of a file that a step may change (or notes that it is new).
    void keep(const QString& path)
    {
        // The bytes are read at once, so this call has to precede the step that writes the file.
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) kept_.append({path, f.readAll()});
        else files_ << path;
    }
    void accountSet(const ConnectionInfo& info) { accountSets_ << info; }
    // Forgets all notes, which leaves the destructor nothing to undo.
    void commit() { files_.clear(), folders_.clear(), kept_.clear(), accountSets_.clear(); }
    // Runs on each way out of the scope. Account sets and files go before the folders that may
    // hold them.
    ~Undo()
    {
        for (const ConnectionInfo& info : accountSets_) {
            if (info.engine == Engine::SQLite) QFile::remove(info.file);
            else Installer::dropPostgresDatabase(info);
        }
        for (const auto& [path, bytes] : kept_) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
        }
        for (const QString& path : files_) QFile::remove(path);
        // rmdir removes a folder only when it is empty, so one that holds something else stays.
        for (const QString& path : folders_) QDir().rmdir(path);
    }

private:
    QStringList files_, folders_;
    QList<std::pair<QString, QByteArray>> kept_;
    QList<ConnectionInfo> accountSets_;
};

// Every folder from the root down to `path` that does not exist yet, outermost first.
QStringList missingFolders(const QString& path)
{
    // With only /srv present, /srv/salon/data gives /srv/salon, then /srv/salon/data. A path that
    // exists gives an empty list.
    QStringList out;
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        out.prepend(p);
        const QString parent = QFileInfo(p).path();
        // A root is its own parent; without this stop a missing drive would loop forever.
        if (parent == p) break;
        p = parent;
    }
    return out;
}

} // namespace

QString Installer::prepareInstallation(const InstallRequest& r, QStringList* done)
{
    const QString home = QDir::cleanPath(QDir(r.home).absolutePath());
    // Set before the settings are reloaded and the paths asked for, since those calls take no
    // folder of their own.
    setInstallationFolder(home);
    InstallSettings::reload();
    // A copy, because the database name and data folder are put into their stored form below.
    PosConfigOptions o = r.options;
    const bool pg = !o.server.isEmpty();
    const QString configPath = PosConfigPath();
    const bool configExists = QFileInfo::exists(configPath);
    auto say = [&](const QString& line) {
        if (done) *done << line;
    };

    // An installation that exists is left as it is; only an SQLite account set it names and that
    // is missing is created.
    if (configExists && r.ifMissing) {
        QString error;
        const auto row = ReadPosSet(&error);
        if (!row) return error;
        ApplyPosSet(*row);
        const ProgramValues& g = G();
        if (g.SqlServerName.isEmpty() && !g.ConfiguredDatabase.isEmpty()) {
            // An absolute database path is kept as it is; a plain name is looked up in the data
            // folder.
            const QString file = QDir(g.DataFolder).absoluteFilePath(g.ConfiguredDatabase);
            if (!QFileInfo::exists(file)) {
                Undo undo;
                for (const QString& f : missingFolders(QFileInfo(file).absolutePath())) undo.folder(f);
                // The workstation number comes from the existing configuration, not from the
                // request.
                const QString e = createAccountSet(ConnectionInfo::sqlite(file), row->FPosNo);
                if (!e.isEmpty()) return e;
                undo.commit();
                say(QStringLiteral("Created account set %1").arg(file));
                return {};
            }
        }
        say(QStringLiteral("Installation %1 is ready").arg(home));
        return {};
    }
    if (configExists && !r.replaceConfig)
        return QStringLiteral("“%1”已经存在。 Use --replace-config to write it anew.").arg(configPath);

    // The request is checked before anything is written.
    ConnectionInfo info;
    if (pg) {
        if (o.user.isEmpty() || o.database.isEmpty()) return QStringLiteral("--pg-server needs --pg-user and --pg-database");
        if (const QString e = CheckDatabaseName(o.database); !e.isEmpty()) return e;
        info = ConnectionInfo::postgres(o.server, o.user, o.database, PgPasswordFilePath());
    } else {
        if (o.database.isEmpty()) o.database = QStringLiteral("salon.db");
        QString folder;
        // An absolute path is split: “/data/shop/a.db” becomes folder “/data/shop” and name
        // “a.db”. A data folder given as well must be the same one.
        if (QDir::isAbsolutePath(o.database)) {
            const QFileInfo fi(o.database);
            folder = QDir::cleanPath(fi.absolutePath());
            if (!o.dataFolder.isEmpty() && QDir::cleanPath(QDir(o.dataFolder).absolutePath()) != folder)
                return QStringLiteral("--sqlite %1 names a folder of its own: leave out --data-folder").arg(o.database);
            o.database = fi.fileName();
        } else {
            if (o.database.contains(u'/') || o.database.contains(u'\\') || o.database == u"." || o.database == u"..")
                return QStringLiteral("--sqlite takes a file name or an absolute path, not “%1”").arg(o.database);
            folder = o.dataFolder.isEmpty() ? home : QDir::cleanPath(QDir(o.dataFolder).absolutePath());
        }
        // The installation folder itself is stored as an empty data folder, the form
        // PosConfigOptions uses for it.
        o.dataFolder = folder == home ? QString() : folder;
        info = ConnectionInfo::sqlite(folder + u'/' + o.database);
    }

    // From here on each return without commit() takes back what was noted, so every note has to be
    // made before its step.
    Undo undo;
    for (const QString& f : missingFolders(home)) undo.folder(f);
    if (!QDir().mkpath(home)) return QStringLiteral("不能建立安装目录“%1”。").arg(home);
    undo.file(InstallationSettingsPath());
    QString error;
    if (!InstallSettings::writeDefaults(home, &error)) return error;
    // Read again because seeding takes the first operator's password from these settings.
    InstallSettings::reload();

    // The password goes into the password file the connection reads; the old content comes back
    // when a later step fails.
    if (pg && r.serverPassword) {
        undo.keep(PgPasswordFilePath());
        if (const QString e = StoreServerPassword(o.server, o.user, *r.serverPassword); !e.isEmpty()) return e;
    }

    bool created = false;
    // createAccountSet makes these folders itself, so they are noted beforehand.
    if (!pg)
        for (const QString& f : missingFolders(QFileInfo(info.file).absolutePath())) undo.folder(f);
    const QString e = createAccountSet(info, o.posNo, &created);
    if (!e.isEmpty()) {
        // With ifMissing an account set that already exists is accepted, and the run goes on to
        // write the configuration for it.
        if (!(r.ifMissing && e.contains(QStringLiteral("已经存在")))) return e;
        say(QStringLiteral("Account set %1 is ready").arg(info.describe()));
    } else {
        // An empty PostgreSQL database that was there before is not noted, so a later failure does
        // not drop it.
        if (created) undo.accountSet(info);
        say(QStringLiteral("Created account set %1").arg(info.describe()));
    }

    // Written last, because a later run with ifMissing takes this file as the sign of an existing
    // installation.
    if (const QString ce = createPosConfig(home, o, r.replaceConfig); !ce.isEmpty()) return ce;
    say(QStringLiteral("Wrote %1").arg(configPath));
    undo.commit();
    return {};
}

} // namespace salon
