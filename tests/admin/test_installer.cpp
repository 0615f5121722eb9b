/*
 * Runs the installer against temporary installations and checks what is left on disk and in the
 * databases. The NewInstallation tests look at the installation their fixture has already made,
 * then try to make it again over itself. The Preparation tests send their own requests to
 * prepareInstallation, covering failure, success, an existing configuration and an empty server
 * database. Installer calls report through a returned string, where empty means success and
 * anything else is the error text. Most bodies branch on engine(), because an account set is a
 * file under SQLite and a server database under PostgreSQL.
 */
#include "aisconnection.h"
#include "enginetest.h"
#include "globals.h"
#include "installation.h"
#include "installer.h"
#include "passwords.h"
#include "posconfig.h"

#include <QFile>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>

using namespace salon;

class NewInstallation : public test::EngineTest {};

TEST_P(NewInstallation, IsCreatedAndOpens)
{
    // The fixture made this installation with the installer: POS_CONFIG.QB and the account set.
    EXPECT_TRUE(QFileInfo::exists(PosConfigPath()));
    EXPECT_TRUE(QFileInfo::exists(InstallationSettingsPath()));
    Connection pos;
    // OpenDatabase returns its error text, and comparing with QString() works for null and empty
    // strings alike, since Qt treats the two as equal.
    ASSERT_EQ(OpenDatabase(QStringLiteral("ACCESS"), pos, PosConfigPath(), false), QString());
    EXPECT_EQ(pos.scalar(QStringLiteral("SELECT COUNT(*) FROM MMPosSet")).toInt(), 1);
    EXPECT_EQ(pos.scalar(QStringLiteral("SELECT COUNT(*) FROM MMOemSet")).toInt(), 1);
    // A script row counts only if it carries text for both engines, so a row filled in for one
    // engine alone does not help reach the 15.
    EXPECT_GE(pos.scalar(QStringLiteral("SELECT COUNT(*) FROM MMCreateObject WHERE FJET <> '' AND FSQL <> ''")).toInt(), 15);

    // AisConnection() is used only after this object reports ok(), and the object stays in scope
    // for as long as the connection is used.
    AisUse use(false);
    ASSERT_TRUE(use.ok()) << use.error().toStdString();
    Connection& c = AisConnection();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM MMAisSet")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT FDBVersion FROM MMAisSet")).toString(), QStringLiteral("2.056"));
    EXPECT_GE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM MMBillGroup WHERE FBillType = '销售单'")).toInt(), 1);
    // The sales bill's words, the checkout's first: a new account set checks desks out as 消费 (XF).
    QStringList words;
    // This bill type, 销货单, differs by one character from the 销售单 counted above. They are two
    // separate values of FBillType.
    for (Recordset w = c.query(QStringLiteral("SELECT FGroup, FCode FROM MMBillGroup WHERE FBillType = '销货单' ORDER BY FOrder"));
         !w.eof(); w.moveNext())
        words << w.text(QStringLiteral("FGroup")) + u'=' + w.text(QStringLiteral("FCode"));
    // The query sorts by FOrder and the lists are compared position by position, so a changed
    // order fails just as a missing word does.
    EXPECT_EQ(words, (QStringList{QStringLiteral("消费=XF"), QStringLiteral("退消=TX"), QStringLiteral("外卖=WM"),
                                  QStringLiteral("退卖=TM"), QStringLiteral("退客=TK")}));
    const Recordset admin = c.query(QStringLiteral("SELECT * FROM DBUser WHERE FUserName = ?"), {QStringLiteral("admin")});
    ASSERT_EQ(admin.rowCount(), 1);
    EXPECT_EQ(admin.text(QStringLiteral("FPOWER")), QStringLiteral("ALL=T"));
    // The stored value is checked through VerifyPassword, plain text first and stored text second,
    // instead of being compared as a string.
    EXPECT_TRUE(VerifyPassword(InstallSettings::get().InitialAdminPassword, admin.text(QStringLiteral("FUserPassword"))));
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT 1 FROM POS WHERE FPosNo = ?"), {G().PosNo}).isValid());
    // Every shipped object is there.
    for (const QString& t : {QStringLiteral("MMEmployee"), QStringLiteral("IC人数"), QStringLiteral("OUTINI"), QStringLiteral("MMFieldInfo")})
        EXPECT_TRUE(c.tableExists(t)) << t.toStdString();
    for (const QString& v : {QStringLiteral("GY_SYSTEM"), QStringLiteral("GY_JS"), QStringLiteral("GY_FWS"), QStringLiteral("GY_YYY")})
        EXPECT_TRUE(c.viewExists(v)) << v.toStdString();

    // An account-set file is for its owner alone, like the backups and the password file.
    if (engine() == Engine::SQLite) {
        // A name the fixture has not used, so the file is created here and its permissions come
        // from createAccountSet itself.
        const QString file = home_->filePath(QStringLiteral("second.db"));
        ASSERT_EQ(Installer::createAccountSet(ConnectionInfo::sqlite(file)), QString());
        // Group and other bits are collected in one mask, so a single leftover bit, such as
        // ReadGroup, makes the result below non-empty.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_EQ(QFile::permissions(file) & others, QFileDevice::Permissions());
        // Without this check a file with no permissions at all would also pass the test above.
        EXPECT_TRUE(QFile::permissions(file) & QFileDevice::WriteOwner);
    }
}

// Both creation calls are aimed at what the fixture already made. Each must return an error text,
// and the account set must still open afterwards.
TEST_P(NewInstallation, RefusesToOverwrite)
{
    EXPECT_FALSE(Installer::createPosConfig(InstallationFolder(), PosConfigOptions()).isEmpty());
    EXPECT_FALSE(Installer::createAccountSet(accountSet_).isEmpty());
    AisUse use(false);
    EXPECT_TRUE(use.ok());  // still intact
}

SALON_ENGINE_TESTS(NewInstallation);

namespace {

// Every file under a folder, as paths relative to it.
QStringList filesUnder(const QString& folder)
{
    QStringList out;
    // Hidden files have to be asked for explicitly. With them included, a dot file left behind by
    // a failed preparation shows up in the list too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, so the list is sorted to make it comparable. The sort goes
    // by character code, which puts POS_CONFIG.QB before salon.ini.
    out.sort();
    return out;
}

// Looks the name up in the server's catalogue through the postgres database. The match is exact,
// including letter case, and false is also the answer when that connection cannot be opened.
bool pgDatabaseExists(const QString& name)
{
    Connection admin;
    if (!admin.open(test::postgresInfo(QStringLiteral("postgres"))).isEmpty()) return false;
    return admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).isValid();
}

} // namespace

// Fixture for tests that call prepareInstallation themselves. The installation made by the base
// fixture already sits in home_, so a test either prepares a folder below it or deliberately runs
// into it.
class Preparation : public test::EngineTest {
protected:
    void TearDown() override
    {
        // A skipped test goes straight to the base teardown, so home_ is not touched here.
        if (IsSkipped()) return EngineTest::TearDown();
        // The folder is set back to the fixture's own before the settings are reloaded, so that
        // the reload and the base teardown work on that installation and not on one prepared by a
        // test.
        setInstallationFolder(home_->path());
        InstallSettings::reload();
        EngineTest::TearDown();
    }
    // Builds a request with only the target folder and, for PostgreSQL, the server as host:port
    // and the login. Database name and password are left for the test to fill in.
    InstallRequest request(const QString& home) const
    {
        InstallRequest r;
        r.home = home;
        if (engine() == Engine::PostgreSQL) {
            r.options.server = accountSet_.host + u':' + QString::number(accountSet_.port);
            r.options.user = accountSet_.user;
        }
        return r;
    }
    // Takes the last colon-separated field of the trimmed file, so h:5432:*:u:pw gives pw. A file
    // that cannot be opened gives an empty string.
    static QString serverPassword()
    {
        QFile f(qEnvironmentVariable("SALON_TEST_PG_PASSFILE"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).trimmed().split(u':').last();
    }
    // The process id keeps test runs side by side on one server apart: process 4711 with stem ok
    // gives salon_p4711_ok.
    QString unique(const QString& stem) const
    {
        return QStringLiteral("salon_p%1_%2").arg(QCoreApplication::applicationPid()).arg(stem);
    }
};

// A failed preparation leaves no file or folder behind; the corrected request then goes through.
TEST_P(Preparation, FailuresLeaveNothingAndTheCorrectedRequestSucceeds)
{
    // Two levels that do not exist yet, new and new/inst, so the test can tell whether a failure
    // also removes the parent folder it had to create.
    const QString outer = home_->filePath(QStringLiteral("new"));
    const QString home = outer + QStringLiteral("/inst");
    // An ordinary file. A path such as plainfile/sub can never become a folder, which gives a
    // reliable failure when the data folder is made.
    QFile blocker(home_->filePath(QStringLiteral("plainfile")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    struct Case {
        const char* name;
        std::function<void(InstallRequest&)> arrange;
    };
    std::vector<Case> cases;
    if (engine() == Engine::SQLite) {
        cases = {
            {"relative name with folders", [](InstallRequest& r) { r.options.database = QStringLiteral("../x.db"); }},
            {"data folder that cannot be made",
             [&](InstallRequest& r) { r.options.dataFolder = blocker.fileName() + QStringLiteral("/sub"); }},
        };
    } else {
        cases = {
            {"name with capitals",
             [&](InstallRequest& r) {
                 r.options.database = unique(QStringLiteral("Upper"));
                 r.serverPassword = serverPassword();
             }},
            {"wrong password",
             [&](InstallRequest& r) {
                 r.options.database = unique(QStringLiteral("pw"));
                 r.serverPassword = QStringLiteral("not-the-password");
             }},
        };
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRequest r = request(home);
        c.arrange(r);
        QStringList done;
        EXPECT_NE(Installer::prepareInstallation(r, &done), QString());
        EXPECT_FALSE(QFileInfo::exists(outer)) << filesUnder(outer).join(u' ').toStdString();
        // Seen from the folder new, ../x.db is this path. Seen from new/inst it lies inside new
        // and is covered by the check above.
        EXPECT_FALSE(QFileInfo::exists(home_->filePath(QStringLiteral("x.db"))));
        if (engine() == Engine::PostgreSQL) {
            // PostgreSQL folds unquoted names to lower case, so a database wrongly created for
            // salon_p4711_Upper could exist under either spelling.
            EXPECT_FALSE(pgDatabaseExists(r.options.database.toLower()));
            EXPECT_FALSE(pgDatabaseExists(r.options.database));
        }
    }

    InstallRequest r = request(home);
    if (engine() == Engine::SQLite) {
        // An absolute path is taken as it stands.
        r.options.database = home_->filePath(QStringLiteral("elsewhere/salon.db"));
    } else {
        r.options.database = unique(QStringLiteral("ok"));
        // Noted before the preparation runs, so the name is on the list even if an assertion ends
        // the test early.
        pgDatabases_ << r.options.database;
        r.serverPassword = serverPassword();
    }
    QStringList done;
    ASSERT_EQ(Installer::prepareInstallation(r, &done), QString());
    QString error;
    ASSERT_TRUE(LoadPosSet(&error)) << error.toStdString();
    if (engine() == Engine::SQLite) {
        // The absolute path is split in two: its folder becomes the data folder and salon.db the
        // configured name. The database therefore lies outside home, which holds just the two
        // files listed below.
        EXPECT_EQ(G().DataFolder, home_->filePath(QStringLiteral("elsewhere")));
        EXPECT_EQ(G().ConfiguredDatabase, QStringLiteral("salon.db"));
        EXPECT_EQ(filesUnder(home), (QStringList{QStringLiteral("POS_CONFIG.QB"), QStringLiteral("salon.ini")}));
    } else {
        EXPECT_EQ(filesUnder(home), (QStringList{QStringLiteral("POS_CONFIG.QB"), QStringLiteral("pgpass"), QStringLiteral("salon.ini")}));
        // In Qt's permission flags 0x0070 are the group bits and 0x0007 those of others, so only
        // the owner may have access to the password file.
        EXPECT_EQ(QFileInfo(PgPasswordFilePath()).permissions() & 0x0077, 0);
    }
    AisUse use(false);
    ASSERT_TRUE(use.ok()) << use.error().toStdString();
    EXPECT_EQ(use.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM DBUser")).toInt(), 1);
}

// An existing installation: refused with the way out named, or (if missing) left as it names it.
TEST_P(Preparation, AnExistingInstallationIsRespected)
{
    const QString home = home_->path();
    // The raw bytes are kept, so the later comparison notices any rewrite of the configuration
    // that changes its content.
    const QByteArray before = [] {
        QFile f(PosConfigPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    InstallRequest r = request(home);
    // A name different from the one already configured, so a database created from the request
    // could be told apart from the existing one.
    r.options.database = engine() == Engine::SQLite ? QStringLiteral("other.db") : unique(QStringLiteral("other"));
    QStringList done;
    const QString e = Installer::prepareInstallation(r, &done);
    EXPECT_TRUE(e.contains(QStringLiteral("--replace-config"))) << e.toStdString();

    // With ifMissing nothing is created beside what POS_CONFIG.QB names.
    r.ifMissing = true;
    EXPECT_EQ(Installer::prepareInstallation(r, &done), QString());
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/other.db")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/salon.db")));
    if (engine() == Engine::PostgreSQL) {
        EXPECT_FALSE(pgDatabaseExists(r.options.database));
    }
    QFile f(PosConfigPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    if (engine() == Engine::SQLite) {
        // The SQLite account set it names, when missing, is made where it names it.
        ASSERT_TRUE(QFile::remove(accountSet_.file));
        // The request still asks for other.db with ifMissing set, yet the file that reappears is
        // the one POS_CONFIG.QB names.
        EXPECT_EQ(Installer::prepareInstallation(r, &done), QString());
        EXPECT_TRUE(QFileInfo::exists(accountSet_.file));
    }
}

// PostgreSQL: an empty database of the login is used; one with objects in it is not.
TEST_P(Preparation, AnEmptyDatabaseOfTheLoginIsUsed)
{
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "a PostgreSQL database only";
    const QString name = unique(QStringLiteral("pre"));
    {
        Connection admin;
        ASSERT_EQ(admin.open(test::postgresInfo(QStringLiteral("postgres"))), QString());
        // PostgreSQL does not allow CREATE DATABASE inside a transaction block. The name is
        // appended unquoted, which is fine here because it is all lower case.
        admin.exec(QStringLiteral("CREATE DATABASE ") + name);
    }
    pgDatabases_ << name;
    // Starts as true, so the false expected below must have been written by createAccountSet.
    bool created = true;
    ASSERT_EQ(Installer::createAccountSet(test::postgresInfo(name), QStringLiteral("01"), &created), QString());
    EXPECT_FALSE(created);
    // The first call filled the database with objects, so the same call now meets a non-empty one
    // and must refuse. The refusal must not drop it either.
    EXPECT_TRUE(Installer::createAccountSet(test::postgresInfo(name)).contains(QStringLiteral("已经存在")));
    EXPECT_TRUE(pgDatabaseExists(name));
}

SALON_ENGINE_TESTS(Preparation);
