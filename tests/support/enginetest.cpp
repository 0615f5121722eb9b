/*
 * Prepares and clears away the workstation each data test runs on. The first test on an engine has
 * the installer build a template account set, held in the file-level variables below, and later
 * account sets are copies of it. SetUp makes the folder and configuration, takes such a copy and
 * points the stored row at it before loading the settings. TearDown removes what belongs to one
 * test, while the templates stay until TemplateCleanup runs at the end of the program.
 */
#include "enginetest.h"

#include <QSettings>
#include <QStandardPaths>

#include "aisconnection.h"
#include "globals.h"
#include "installation.h"
#include "installer.h"
#include "posconfig.h"
#include "boxes.h"

#include <QCoreApplication>
#include <latch>
#include <thread>
#include <QDir>
#include <QFile>

namespace salon::test {

namespace {

QString g_sqliteTemplate;
std::unique_ptr<QTemporaryDir> g_templateDir;
QString g_pgTemplate;
int g_counter = 0;

// The process id keeps test programs running side by side apart, the counter the names within one.
// In process 4321 the first PostgreSQL test gets salon_t4321_1_template and then
// salon_t4321_2_ais.
QString uniqueName(const QString& stem)
{
    return QStringLiteral("salon_t%1_%2_%3").arg(QCoreApplication::applicationPid()).arg(++g_counter).arg(stem);
}

} // namespace

QString ScreenshotFolder() { return qEnvironmentVariable("SALON_SCREENSHOTS"); }

// Looks for the word anywhere in "Suite.Name", case included. Outside a running test there is no
// test info and the answer is false.
bool IsScreenshotTest()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return false;
    const std::string name = std::string(info->test_suite_name()) + '.' + info->name();
    return name.find("Screenshot") != std::string::npos;
}

bool postgresConfigured() { return !qEnvironmentVariableIsEmpty("SALON_TEST_PG_SERVER"); }

ConnectionInfo postgresInfo(const QString& database)
{
    return ConnectionInfo::postgres(qEnvironmentVariable("SALON_TEST_PG_SERVER"), qEnvironmentVariable("SALON_TEST_PG_USER"),
                                    database, qEnvironmentVariable("SALON_TEST_PG_PASSFILE"));
}

QStringList RunAtOnce(const ConnectionInfo& info, int workers, const std::function<void(int, Connection&)>& work)
{
    // One slot per worker, made up front: each thread writes only its own, so no lock is needed.
    QStringList failures(workers);
    std::latch ready(workers);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            Connection c;  // QtSql connections belong to the thread that opens them
            const QString opened = c.open(info);
            // Reached even when the connection did not open; otherwise the latch would never count
            // down and the other workers would wait forever.
            ready.arrive_and_wait();
            if (!opened.isEmpty()) {
                failures[w] = opened;
                return;
            }
            // An exception leaving a thread's function ends the whole program, so it is turned
            // into this worker's text here.
            try {
                work(w, c);
            } catch (const DbError& e) {
                failures[w] = e.description();
            } catch (const std::exception& e) {
                failures[w] = QString::fromUtf8(e.what());
            }
        });
    }
    for (std::thread& t : threads) t.join();
    return failures;
}

void TemplateCleanup::TearDown()
{
    // PostgreSQL refuses to drop a database marked as a template, so the mark is taken off first.
    // If that fails, the drop is still tried.
    if (!g_pgTemplate.isEmpty()) {
        Connection admin;
        if (admin.open(postgresInfo(QStringLiteral("postgres"))).isEmpty()) {
            try {
                admin.exec(QStringLiteral("ALTER DATABASE ") + g_pgTemplate + QStringLiteral(" IS_TEMPLATE false"));
            } catch (const DbError&) {
            }
        }
        Installer::dropPostgresDatabase(postgresInfo(g_pgTemplate));
        g_pgTemplate.clear();
    }
    g_templateDir.reset();
}

ConnectionInfo EngineTest::newAccountSet(const QString& name)
{
    if (engine() == Engine::SQLite) {
        // The installer builds one account set per test process; each test gets a copy of it.
        if (g_sqliteTemplate.isEmpty()) {
            g_templateDir = std::make_unique<QTemporaryDir>();
            const QString file = g_templateDir->filePath(QStringLiteral("template.db"));
            const QString e = Installer::createAccountSet(ConnectionInfo::sqlite(file));
            if (!e.isEmpty()) throw DbError(QStringLiteral("template account set: ") + e);
            // Set only after the installer succeeded, so after a failure the next test tries to
            // build the template again.
            g_sqliteTemplate = file;
        }
        const QString file = home_->filePath(name + QStringLiteral(".db"));
        QFile::copy(g_sqliteTemplate, file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        return ConnectionInfo::sqlite(file);
    }
    if (g_pgTemplate.isEmpty()) {
        const QString tpl = uniqueName(QStringLiteral("template"));
        const QString e = Installer::createAccountSet(postgresInfo(tpl));
        if (!e.isEmpty()) throw DbError(QStringLiteral("template account set: ") + e);
        g_pgTemplate = tpl;
    }
    // The name goes into the SQL unquoted, where PostgreSQL folds it to lower case; lowering it
    // here keeps the name used for connecting the same.
    const QString db = uniqueName(name.toLower());
    Connection admin;
    // Connects to the postgres database because PostgreSQL will not copy a template that other
    // sessions are connected to.
    const QString e = admin.open(postgresInfo(QStringLiteral("postgres")));
    if (!e.isEmpty()) throw DbError(e);
    admin.exec(QStringLiteral("CREATE DATABASE ") + db + QStringLiteral(" TEMPLATE ") + g_pgTemplate);
    // Noted only once created, for TearDown to drop.
    pgDatabases_ << db;
    return postgresInfo(db);
}

void EngineTest::useAccountSet(const ConnectionInfo& info)
{
    PosConfigOptions o;
    if (info.engine == Engine::SQLite) {
        QFileInfo fi(info.file);
        o.database = fi.fileName();
        // An account set directly in the installation folder is stored with an empty data folder:
        // home/ais.db gives FSQL_Database "ais.db" and FDataPath "". One kept elsewhere gets its
        // absolute folder.
        o.dataFolder = fi.absolutePath() == home_->path() ? QString() : fi.absolutePath();
        const QString e = UpdatePosSet({{QStringLiteral("FSQL_Server"), QString()},
                                        {QStringLiteral("FSQL_User"), QString()},
                                        {QStringLiteral("FSQL_Database"), o.database},
                                        {QStringLiteral("FDataPath"), o.dataFolder}});
        ASSERT_TRUE(e.isEmpty()) << e.toStdString();
    } else {
        const QString server = info.host + u':' + QString::number(info.port);
        const QString e = UpdatePosSet({{QStringLiteral("FSQL_Server"), server},
                                        {QStringLiteral("FSQL_User"), info.user},
                                        {QStringLiteral("FSQL_Database"), info.database},
                                        {QStringLiteral("FDataPath"), QString()}});
        ASSERT_TRUE(e.isEmpty()) << e.toStdString();
        // The test server's password file stands in for the installation's own.
        QFile::remove(PgPasswordFilePath());
        QFile::copy(qEnvironmentVariable("SALON_TEST_PG_PASSFILE"), PgPasswordFilePath());
        // On Unix, libpq ignores a password file that group or others can read.
        QFile::setPermissions(PgPasswordFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    }
    QString error;
    // Comes last because it reads back the row written above.
    ASSERT_TRUE(LoadPosSet(&error)) << error.toStdString();
}

void EngineTest::SetUp()
{
    // The skips and the missing-server failure return before anything is created, so TearDown must
    // cope with an unset home_ and an empty database list.
    if (IsScreenshotTest() && (ScreenshotFolder().isEmpty() || engine() != Engine::SQLite))
        GTEST_SKIP() << "screenshots are taken on SQLite when SALON_SCREENSHOTS names a folder";
    if (engine() == Engine::PostgreSQL && !postgresConfigured()) {
        if (!qEnvironmentVariableIsEmpty("SALON_TEST_REQUIRE_PG")) FAIL() << "PostgreSQL test server not configured";
        GTEST_SKIP() << "PostgreSQL test server not configured (SALON_TEST_PG_SERVER)";
    }
    home_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home_->isValid());
    setInstallationFolder(home_->path());
    // This workstation's program settings (receipt printer, window places) stay in the test's own folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_->filePath(QStringLiteral("user-settings")));
    ResetProgramValues();
    ResetAisConnectionState();
    InitProgramValues(QStringLiteral("后台"));
    // A box that names no title carries the program's own title, never the product's name.
    ui::setDefaultTitle(QStringLiteral("Lumaire"));
    const QString e = Installer::createPosConfig(home_->path(), PosConfigOptions());
    ASSERT_TRUE(e.isEmpty()) << e.toStdString();
    try {
        accountSet_ = newAccountSet(QStringLiteral("ais"));
    } catch (const DbError& ex) {
        FAIL() << ex.what();
    }
    useAccountSet(accountSet_);
    // A failed ASSERT inside useAccountSet returns only from that method, so the failure has to be
    // asked for here before the test counts as ready.
    if (!HasFatalFailure()) RecordProperty(kEngineReady, 1);
}

void EngineTest::TearDown()
{
    // Connection state goes first, ahead of the databases and the folder it may refer to.
    ResetAisConnectionState();
    for (const QString& db : pgDatabases_) Installer::dropPostgresDatabase(postgresInfo(db));
    pgDatabases_.clear();
    // Moves the settings path out of home_ before the folder is deleted, since QSettings keeps it
    // for the whole process.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    home_.reset();
}

} // namespace salon::test
