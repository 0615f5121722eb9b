/*
 * Reads and writes the workstation settings file and carries its row into the program-wide values.
 * UsePosConfig opens, runs and closes one connection per use, and withPosConfig reduces its
 * outcome to an error text. The readers and UpdatePosSet pass their work in as a lambda, while
 * ReadPosSetRow and WritePosSet run on a connection the caller already holds. StoreServerPassword
 * works apart from this, on the libpq password file.
 */
#include "posconfig.h"

#include "aisconnection.h"
#include "globals.h"
#include "installation.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <functional>

namespace salon {

namespace {

// A use of the file answering "" or its error, and through `opened` whether the file opened.
QString withPosConfig(const std::function<void(Connection&)>& work, bool* opened = nullptr, bool showOpenError = false)
{
    const PosConfigUse use = UsePosConfig(work, showOpenError);
    // Failed and NotClosed also count as opened; only NotOpened gives false.
    if (opened) *opened = use.opened();
    return use.error;
}

// The error's text where the caller wants it, and no answer.
template <class T>
std::optional<T> failed(const QString& e, QString* error)
{
    if (error) *error = e;
    return std::nullopt;
}

} // namespace

PosConfigUse UsePosConfig(const std::function<void(Connection&)>& work, bool showOpenError, bool showCloseError)
{
    Connection c;
    if (QString e = OpenDatabase(QStringLiteral("ACCESS"), c, PosConfigPath(), showOpenError); !e.isEmpty())
        return {PosConfigUse::NotOpened, e};
    try {
        work(c);
    } catch (const DbError& ex) {
        // Closed without a box and with its result dropped, so that the error of the work is the
        // one reported.
        CloseDatabase(c, false);
        return {PosConfigUse::Failed, ex.description()};
    } catch (const std::exception& ex) {
        CloseDatabase(c, false);
        return {PosConfigUse::Failed, QString::fromUtf8(ex.what())};
    }
    // The work has already run here, so NotClosed does not mean that its statements were skipped.
    if (QString e = CloseDatabase(c, showCloseError); !e.isEmpty()) return {PosConfigUse::NotClosed, e};
    return {};
}

PosSetRow PosSetRowOf(const Recordset& rs)
{
    PosSetRow row;
    row.FPosNo = rs.text(QStringLiteral("FPosNo"));
    row.FSQL_Server = rs.text(QStringLiteral("FSQL_Server"));
    row.FSQL_User = rs.text(QStringLiteral("FSQL_User"));
    row.FSQL_Password = rs.text(QStringLiteral("FSQL_Password"));
    row.FSQL_Database = rs.text(QStringLiteral("FSQL_Database"));
    row.FDataPath = rs.text(QStringLiteral("FDataPath"));
    row.FBackupPath = rs.text(QStringLiteral("FBackupPath"));
    return row;
}

PosSetRow ReadPosSetRow(Connection& c)
{
    const Recordset rs = c.query(QStringLiteral("SELECT * FROM MMPosSet"));
    if (rs.isEmpty()) throw DbError(QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除。"));
    return PosSetRowOf(rs);
}

std::optional<PosSetRow> ReadPosSet(QString* error)
{
    PosSetRow row;
    const QString e = withPosConfig([&](Connection& c) { row = ReadPosSetRow(c); });
    // A failed close also lands here, so a row that was read is then withheld.
    if (!e.isEmpty()) return failed<PosSetRow>(e, error);
    return row;
}

void ApplyPosSet(const PosSetRow& row)
{
    ProgramValues& g = G();
    g.PosNo = row.FPosNo;
    g.SqlServerName = row.FSQL_Server.trimmed();
    g.SqlUserName = row.FSQL_User.trimmed();
    // The row's FSQL_Password is not carried over; any password held from before is dropped.
    g.SqlPassword.clear();
    g.ConfiguredDatabase = row.FSQL_Database.trimmed();
    g.DataFolder = row.FDataPath.trimmed();
    // Tested after trimming, so a path of blanks also falls back to the installation folder.
    if (g.DataFolder.isEmpty()) g.DataFolder = InstallationFolder();
    // With no configured database, AisDatabaseName keeps the value it had.
    if (!g.ConfiguredDatabase.isEmpty()) g.AisDatabaseName = g.ConfiguredDatabase;
}

bool LoadPosSet(QString* error)
{
    const auto row = ReadPosSet(error);
    if (!row) return false;
    ApplyPosSet(*row);
    return true;
}

QString UpdatePosSet(const QVector<std::pair<QString, QString>>& columns)
{
    return UpdatePosSet(columns, nullptr, false);
}

void WritePosSet(Connection& c, const QVector<std::pair<QString, QString>>& columns)
{
    // Column names go into the SQL text and cannot be bound, so they must be in this list. They
    // are compared in upper case: "fPosNo" passes.
    static const QSet<QString> known = {QStringLiteral("FPOSNO"), QStringLiteral("FSQL_SERVER"),
                                        QStringLiteral("FSQL_USER"), QStringLiteral("FSQL_PASSWORD"),
                                        QStringLiteral("FSQL_DATABASE"), QStringLiteral("FDATAPATH"),
                                        QStringLiteral("FBACKUPPATH")};
    // Without columns the statement would end after SET, so nothing is run and no error is raised.
    if (columns.isEmpty()) return;
    QString sql = QStringLiteral("UPDATE MMPosSet SET ");
    QVariantList binds;
    for (int i = 0; i < columns.size(); ++i) {
        // Thrown while the text is still being built, so one unknown name means no column is
        // written.
        if (!known.contains(columns[i].first.toUpper())) throw DbError(QStringLiteral("未知的设置列：") + columns[i].first);
        if (i) sql += QStringLiteral(", ");
        // FPosNo and FDataPath give "UPDATE MMPosSet SET FPosNo = ?, FDataPath = ?", with binds in
        // the same order.
        sql += columns[i].first + QStringLiteral(" = ?");
        binds << columns[i].second;
    }
    c.exec(sql, binds);
}

QString UpdatePosSet(const QVector<std::pair<QString, QString>>& columns, bool* opened, bool showOpenError)
{
    return withPosConfig([&](Connection& c) { WritePosSet(c, columns); }, opened, showOpenError);
}

std::optional<QString> PgPassField(const QString& s)
{
    QString out;
    for (QChar ch : s) {
        if (ch == u'\n' || ch == u'\r' || ch == QChar(0)) return std::nullopt;
        // "a:b" becomes "a\:b"; unescaped, the colon would start the next field.
        if (ch == u':' || ch == u'\\') out += u'\\';
        out += ch;
    }
    return out;
}

QString PgPassFieldRefusal() { return QStringLiteral("服务器、用户名和密码不能包含换行符！"); }

QString StoreServerPassword(const QString& hostPort, const QString& user, const QString& password)
{
    const ConnectionInfo info = ConnectionInfo::postgres(hostPort, user, QString());
    const QString path = PgPasswordFilePath();
    const std::optional<QString> host = PgPassField(info.host), login = PgPassField(info.user),
                                 secret = PgPassField(password);
    if (!host || !login || !secret) return PgPassFieldRefusal();
    // Host db, port 5432 and login pos give "db:5432:*:pos:". The closing colon keeps the line of
    // a login pos2 from matching. Host and login are escaped first, so the prefix compares equal
    // to lines stored here earlier.
    const QString prefix = *host + u':' + QString::number(info.port) + QStringLiteral(":*:") + *login + u':';
    QStringList lines;
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) {
        // Drops this login's former line and keeps those of other servers and logins, so storing
        // again replaces the password instead of adding a second line.
        for (const QString& line : QString::fromUtf8(old.readAll()).split(u'\n'))
            if (!line.isEmpty() && !line.startsWith(prefix)) lines << line;
    }
    lines << prefix + *secret;
    // QSaveFile writes to a temporary file and replaces the old one only in commit, so a failed
    // write leaves the old passwords in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    // Set before the write, so the passwords are not readable by others even in the temporary
    // file.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    out.write((lines.join(u'\n') + u'\n').toUtf8());
    if (!out.commit()) return out.errorString();
    // Repeated on the final path, since on Unix libpq ignores a password file that group or others
    // can access.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return {};
}

std::optional<QString> WorkstationSchemaVersion(QString* error)
{
    // Stands only when MMAisSet has no row; a row's own value replaces it, even an empty one.
    QString version = QStringLiteral("2.056");
    const QString e = withPosConfig([&](Connection& c) {
        const Recordset rs = c.query(QStringLiteral("SELECT FDBVersion FROM MMAisSet"));
        if (!rs.isEmpty()) version = rs.text(QStringLiteral("FDBVersion"));
    });
    if (!e.isEmpty()) return failed<QString>(e, error);
    return version;
}

} // namespace salon
