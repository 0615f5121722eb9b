#include "installer.h"

#include "catalog.h"
#include "globals.h"
#include "installation.h"
#include "objectscripts.h"
#include "passwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace salon {

namespace {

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
    QHash<QString, int> types;
    for (const ColumnType& ct : tableColumns(c, table)) types.insert(ct.name.toUpper(), ct.type);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) continue;
        const QStringList cells = lines[i].split(u'\t');
        QVariantList binds;
        for (int col = 0; col < columns.size(); ++col) {
            const QString cell = col < cells.size() ? cells[col].trimmed() : QString();
            const int type = types.value(columns[col].toUpper(), FieldType::Empty);
            if (type == FieldType::Boolean) binds << QVariant(cell.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0);
            else if (FieldType::isNumeric(type) && cell.isEmpty()) binds << QVariant();
            else binds << cell;
        }
        c.exec(sql, binds);
    }
}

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

QString Installer::createPosConfig(const QString& folder, const PosConfigOptions& o, bool replace)
{
    if (!QDir().mkpath(folder)) return QStringLiteral("不能建立安装目录“%1”。").arg(folder);
    QString error;
    if (!InstallSettings::writeDefaults(folder, &error)) return error;
    const QString path = folder + QStringLiteral("/POS_CONFIG.QB");
    if (QFileInfo::exists(path)) {
        if (!replace) return QStringLiteral("“%1”已经存在。").arg(path);
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    }
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    {
        Connection c;
        error = c.open(ConnectionInfo::sqlite(temp, true));
        if (!error.isEmpty()) return error;
        try {
            Transaction tx(c);
            c.execScript(QString::fromUtf8(kPosConfigScript));
            c.exec(QStringLiteral("INSERT INTO MMPosSet (FPosNo, FSQL_Server, FSQL_User, FSQL_Password, FSQL_Database, "
                                  "FDataPath, FBackupPath, FDBMan_Password) VALUES (?, ?, ?, '', ?, ?, '', '')"),
                   {o.posNo, o.server, o.user, o.database, o.dataFolder});
            c.exec(QStringLiteral("INSERT INTO MMOemSet (FProductName, FCorpName, FProductVer, FZConSet, FStartPicSet, "
                                  "FStartSet, FLogoPicSet, FNavSet, FLogoPicSet2, FCorpInfo) "
                                  "VALUES ('', '', '', '', '', '', '', '', '', '')"));
            for (const ObjectScript& s : ShippedObjectScripts())
                c.exec(QStringLiteral("INSERT INTO MMCreateObject (FObjectName, FObjectType, FSN, FJET, FSQL, FProperty) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {s.FObjectName, s.FObjectType, s.FSN, s.FJET, s.FSQL, s.FProperty});
            c.exec(QStringLiteral("INSERT INTO MMAisSet (FDBVersion) VALUES (?)"), {kSchemaVersion});
            tx.commit();
            // One file, without the write-ahead log beside it, is what the folder holds.
            c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } catch (const DbError& e) {
            c.close();
            QFile::remove(temp);
            return e.description();
        }
        c.close();
    }
    QFile::remove(temp + QStringLiteral("-wal"));
    QFile::remove(temp + QStringLiteral("-shm"));
    if (!QFile::rename(temp, path)) return QStringLiteral("不能建立“%1”。").arg(path);
    return {};
}

void Installer::buildAccountSet(Connection& c, const QString& databaseName, const QString& posNo)
{
    Transaction tx(c);
    if (c.engine() == Engine::PostgreSQL) c.execScript(PostgresPrelude());
    QString step;
    for (const ObjectScript& s : ShippedObjectScripts()) {
        try {
            BuildAisObject(c, s, step);
        } catch (const DbError& e) {
            throw DbError(step + QStringLiteral("\r\n") + e.description(), e.nativeCode());
        }
    }
    seedAccountSet(c, databaseName, posNo);
    tx.commit();
}

void Installer::seedAccountSet(Connection& c, const QString& databaseName, const QString& posNo)
{
    c.exec(QStringLiteral("INSERT INTO MMAisSet (FAisNo) VALUES (1)"));
    QString step;
    const ProgramValues& g = G();
    const bool rolesSet = g.AppVersionMajor != 0;
    if (!rolesSet) InitProgramValues(QStringLiteral("后台"));
    ResetAisSetRow(c, QStringLiteral("ADMIN"), kSchemaVersion, databaseName, step);
    const QStringList seeds = QDir(QStringLiteral(":/schema/seed")).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    for (const QString& file : seeds)
        insertSeedRows(c, QFileInfo(file).completeBaseName(), readResource(QStringLiteral(":/schema/seed/") + file));
    c.exec(QStringLiteral("INSERT INTO DBUser (FUserName, FUserPassword, FUserLevel, FAttrib, FPOWER) VALUES (?, ?, ?, ?, ?)"),
           {QStringLiteral("ADMIN"), HashPassword(InstallSettings::get().InitialAdminPassword), QStringLiteral("A"), 1,
            QStringLiteral("ALL=T")});
    c.exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName) VALUES (?, ?)"), {posNo, QStringLiteral("收银台") + posNo});
}

QString Installer::createAccountSet(const ConnectionInfo& info, const QString& posNo)
{
    if (info.engine == Engine::SQLite) {
        if (QFileInfo::exists(info.file)) return QStringLiteral("帐套数据库“%1”已经存在。").arg(info.file);
        QDir().mkpath(QFileInfo(info.file).absolutePath());
        const QString temp = info.file + QStringLiteral(".new");
        QFile::remove(temp);
        {
            // The account set holds passwords and money: for its owner alone from its first byte
            // (SQLite gives its companion files the same mode).
            QFile empty(temp);
            if (!empty.open(QIODevice::WriteOnly) || !empty.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
                return QStringLiteral("不能建立“%1”。").arg(info.file) + u' ' + empty.errorString();
        }
        {
            Connection c;
            ConnectionInfo ti = ConnectionInfo::sqlite(temp, true);
            QString error = c.open(ti);
            if (!error.isEmpty()) return error;
            try {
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
    {
        Connection admin;
        ConnectionInfo ai = info;
        ai.database = QStringLiteral("postgres");
        QString error = admin.open(ai);
        if (!error.isEmpty()) return error;
        // A database name cannot be bound: it is checked to be a plain name before it is written.
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
        if (!plain.match(info.database).hasMatch())
            return QStringLiteral("数据库名称“%1”只能由字母、数字和下划线组成。").arg(info.database);
        try {
            if (admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {info.database}).isValid())
                return QStringLiteral("帐套数据库“%1”已经存在。").arg(info.database);
            admin.exec(QStringLiteral("CREATE DATABASE ") + info.database + QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
        } catch (const DbError& e) {
            return e.description();
        }
    }
    Connection c;
    QString error = c.open(info);
    if (!error.isEmpty()) return error;
    try {
        buildAccountSet(c, info.database, posNo);
    } catch (const DbError& e) {
        c.close();
        dropPostgresDatabase(info);
        return e.description();
    }
    return {};
}

QString Installer::dropPostgresDatabase(const ConnectionInfo& info)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(info.database).hasMatch()) return QStringLiteral("数据库名称不合法。");
    Connection admin;
    ConnectionInfo ai = info;
    ai.database = QStringLiteral("postgres");
    QString error = admin.open(ai);
    if (!error.isEmpty()) return error;
    try {
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + info.database + QStringLiteral(" WITH (FORCE)"));
    } catch (const DbError& e) {
        return e.description();
    }
    return {};
}

} // namespace salon
