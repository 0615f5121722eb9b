/*
 * Exercises the workstation's configuration file: writing and reading its single row, applying
 * that row to the program values, and reporting a missing row or file. It also covers the separate
 * file for the server password. The fixture gives each test a fresh installation folder with a new
 * configuration, and the functions find their files through that folder, which is global state.
 */
#include "enginetest.h"
#include "globals.h"
#include "installation.h"
#include "installer.h"
#include "posconfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace salon;

// The temporary folder is a member, so it lasts for the whole test and is removed with the
// fixture. A failed assertion in SetUp keeps the test body from running.
class PosConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        setInstallationFolder(home.path());
        ResetProgramValues();
        InitProgramValues(QStringLiteral("后台"));
        ASSERT_EQ(Installer::createPosConfig(home.path(), PosConfigOptions()), QString());
    }
    QTemporaryDir home;
};

TEST_F(PosConfig, RowIsReadTrimmedAndWrittenIntact)
{
    // An empty string returned means success, here and in the other calls compared with QString().
    ASSERT_EQ(UpdatePosSet({{QStringLiteral("FPosNo"), QStringLiteral(" 02 ")},
                            {QStringLiteral("FSQL_Database"), QStringLiteral("  O'Brien's salon.db  ")},
                            {QStringLiteral("FDataPath"), QStringLiteral("   ")}}),
              QString());
    const auto row = ReadPosSet(nullptr);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->FSQL_Database, QStringLiteral("  O'Brien's salon.db  "));  // stored intact
    // Trimming happens on applying, not on reading, and not for every field: the database name
    // loses its blanks, the workstation number keeps them.
    ApplyPosSet(*row);
    EXPECT_EQ(G().PosNo, QStringLiteral(" 02 "));  // taken as stored
    EXPECT_EQ(G().ConfiguredDatabase, QStringLiteral("O'Brien's salon.db"));
    EXPECT_EQ(G().AisDatabaseName, QStringLiteral("O'Brien's salon.db"));
    EXPECT_EQ(G().DataFolder, home.path());  // empty folder: the installation folder

    ASSERT_EQ(UpdatePosSet({{QStringLiteral("FSQL_Database"), QString()}, {QStringLiteral("FDataPath"), QStringLiteral(" /srv/data ")}}), QString());
    QString error;
    ASSERT_TRUE(LoadPosSet(&error));
    EXPECT_EQ(G().ConfiguredDatabase, QString());
    // The name still comes from the earlier ApplyPosSet; an empty setting clears
    // ConfiguredDatabase only.
    EXPECT_EQ(G().AisDatabaseName, QStringLiteral("O'Brien's salon.db"));  // no database configured: unchanged
    EXPECT_EQ(G().DataFolder, QStringLiteral("/srv/data"));

    // The field name must be a plain column name; one with further SQL in it brings back an error
    // text.
    EXPECT_FALSE(UpdatePosSet({{QStringLiteral("FPosNo = 'x', FSQL_Server"), QStringLiteral("y")}}).isEmpty());
}

TEST_F(PosConfig, MissingFileOrRowIsAnError)
{
    {
        // The block closes this connection before the readers open the file themselves.
        Connection c;
        ASSERT_EQ(c.open(ConnectionInfo::sqlite(PosConfigPath())), QString());
        c.exec(QStringLiteral("DELETE FROM MMPosSet"));
    }
    QString error;
    EXPECT_FALSE(ReadPosSet(&error));
    EXPECT_FALSE(error.isEmpty());
    // Each caller tells an opening that failed from a read that failed, with its own texts.
    PosConfigUse use = UsePosConfig([](Connection& c) { ReadPosSetRow(c); });
    EXPECT_EQ(use.stage, PosConfigUse::Failed);
    EXPECT_TRUE(use.opened());
    EXPECT_EQ(use.error, QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除。"));
    setInstallationFolder(home.filePath(QStringLiteral("nowhere")));
    EXPECT_FALSE(ReadPosSet(&error));
    // Without a file the callback must not run at all, and the stage says NotOpened.
    use = UsePosConfig([](Connection&) { ADD_FAILURE() << "ran without the file"; });
    EXPECT_EQ(use.stage, PosConfigUse::NotOpened);
    EXPECT_FALSE(use.error.isEmpty());
    // SQLite by default creates a missing database when opening it, which would leave an empty
    // file here.
    EXPECT_FALSE(QFile::exists(PosConfigPath()));  // never created by a reader
}

TEST_F(PosConfig, ServerPasswordLivesInAnOwnerOnlyFile)
{
    ASSERT_EQ(StoreServerPassword(QStringLiteral("db.local:5433"), QStringLiteral("desk"), QStringLiteral("p:w\\1")), QString());
    // Storing again for the same server and user replaces the line, so the first password, with
    // its colon and backslash, is gone from the file.
    ASSERT_EQ(StoreServerPassword(QStringLiteral("db.local:5433"), QStringLiteral("desk"), QStringLiteral("second")), QString());
    QFile f(PgPasswordFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The fields are host, port, database, user and password; the star stands for any database.
    EXPECT_EQ(text, QStringLiteral("db.local:5433:*:desk:second\n"));
    EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    const auto row = ReadPosSet(nullptr);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->FSQL_Password, QString());
    // A QFile that is already open cannot be opened again, and it is reopened below.
    f.close();

    // A line break (or a NUL) would add or cut a line of the file: refused, the file left as it was.
    for (const QString& bad : {QStringLiteral("x\n*:*:*:*:evil"), QStringLiteral("x\ry"), QStringLiteral("x") + QChar(0)}) {
        // The same bad text is tried as password and then as user name, since either would end up
        // in the line.
        EXPECT_EQ(StoreServerPassword(QStringLiteral("db.local:5433"), QStringLiteral("desk"), bad), PgPassFieldRefusal());
        EXPECT_EQ(StoreServerPassword(QStringLiteral("db.local:5433"), bad, QStringLiteral("pw")), PgPassFieldRefusal());
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("db.local:5433:*:desk:second\n"));
}
