/*
 * Drives the database settings dialog through OpenDbToolPos and checks both what it says and what
 * it stores. DbToolArgs().Mode carries the request in and the answer, "OK" or "ERROR", back out.
 * The expected boxes and the actions on the form are queued in a DialogScript before OpenDbToolPos
 * is called, and finished() then tells whether the queue was used up.
 */
#include "aisconnection.h"
#include "dbtoolforms.h"
#include "dbtoolargs.h"
#include "dialogscript.h"
#include "dlgdbmanpos.h"
#include "enginetest.h"
#include "globals.h"
#include "installation.h"
#include "posconfig.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace salon;
using test::DialogScript;
using test::box;
using test::cmd;
using test::kind;
using test::storedRow;

class FrontDeskDbDialog : public test::EngineTest {};

TEST_P(FrontDeskDbDialog, AFailedLoadAnswersErrorAndIsNotShown)
{
    {
        // The block ends the connection's life before the dialog opens the same file. With the row
        // deleted the file itself still opens, so the failure is met at reading, not at opening.
        Connection c;
        ASSERT_EQ(c.open(ConnectionInfo::sqlite(PosConfigPath())), QString());
        c.exec(QStringLiteral("DELETE FROM MMPosSet"));
    }
    DbToolArgs().Mode = kDbToolConnection;
    DialogScript s;
    s.message(QStringLiteral("读取工作端设置表失败。\r\n"));
    OpenDbToolPos();
    EXPECT_EQ(DbToolArgs().Mode, QStringLiteral("ERROR"));
    EXPECT_EQ(s.shownMessages.value(0).icon, ui::Icon::Critical);
    EXPECT_TRUE(s.finished());
    // Without the file: the step, the error text, then a line break before the (empty) description.
    ASSERT_TRUE(QFile::remove(PosConfigPath()));
    // Mode still holds the ERROR of the first opening; without this reset the check below could
    // pass on the old answer.
    DbToolArgs().Mode = kDbToolConnection;
    DialogScript gone;
    gone.message(QStringLiteral("打开设置数据库错误。\r\n"));
    OpenDbToolPos();
    EXPECT_EQ(DbToolArgs().Mode, QStringLiteral("ERROR"));
    EXPECT_TRUE(gone.shownMessages.value(0).text.endsWith(QStringLiteral("\r\n"))) << gone.shownMessages.value(0).text.toStdString();
    EXPECT_EQ(gone.shownMessages.value(0).text.count(QStringLiteral("\r\n")), 2);
    EXPECT_TRUE(gone.finished());
}

TEST_P(FrontDeskDbDialog, SavesFolderAndNameOnlyAndRefusesAnEmptyName)
{
    // Stored first so that the checks at the end can show that a save from this dialog leaves the
    // backup folder alone.
    ASSERT_EQ(UpdatePosSet({{QStringLiteral("FBackupPath"), QStringLiteral("/old/0601")}}), QString());
    const PosSetRow before = storedRow();
    DbToolArgs().Mode = kDbToolBackup;  // the front desk knows the connection settings only
    DialogScript s;
    s.form([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("数据库管理"));
        EXPECT_EQ(cmd(d, 0)->text(), QStringLiteral("保存连接"));
        EXPECT_EQ(cmd(d, 1)->text(), QStringLiteral("测试连接"));
        EXPECT_EQ(cmd(d, 2)->text(), QStringLiteral("退出"));
        EXPECT_FALSE(box(d, 5)->isVisibleTo(&d));
        EXPECT_EQ(kind(d, 1)->isChecked(), engine() == Engine::PostgreSQL);

        // The stored account set opens; a missing one does not.
        cmd(d, 1)->click();
        const QString name = box(d, 3)->text();
        box(d, 3)->setText(QStringLiteral("missing_set"));
        cmd(d, 1)->click();

        // A name of nothing but a line break counts as no name: the save is refused and the stored
        // row keeps its database.
        box(d, 3)->setText(QStringLiteral("\r\n"));
        cmd(d, 0)->click();
        EXPECT_EQ(storedRow().FSQL_Database, before.FSQL_Database);

        box(d, 3)->setText(name);
        // The folder is stored without its trailing slash and line break: "/x/\r\n" ends as "/x".
        if (engine() == Engine::SQLite) box(d, 4)->setText(home_->path() + QStringLiteral("/\r\n"));
        cmd(d, 0)->click();
        cmd(d, 2)->click();
        return d.result();
    });
    // One box for each of the first three clicks, in order: the test with the stored name, the
    // test with missing_set, the save with the blank name. The good save after them shows none.
    s.message(QStringLiteral("测试连接成功！"))
        .message(QStringLiteral("测试连接失败！\r\n\r\n错误原因："))
        .message(QStringLiteral("帐务数据库名称没有指定！"));
    OpenDbToolPos();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.value(2).icon, ui::Icon::Critical);
    EXPECT_EQ(DbToolArgs().Mode, QStringLiteral("OK"));

    const PosSetRow row = storedRow();
    EXPECT_EQ(row.FSQL_Server, before.FSQL_Server);
    EXPECT_EQ(row.FSQL_User, before.FSQL_User);
    EXPECT_EQ(row.FSQL_Database, before.FSQL_Database);
    EXPECT_EQ(row.FBackupPath, QStringLiteral("/old/0601"));  // never touched here
    if (engine() == Engine::SQLite) {
        EXPECT_EQ(row.FDataPath, home_->path());
    }
    // Start-up reads the saved row and opens the same account set.
    QString error;
    ASSERT_TRUE(LoadPosSet(&error)) << error.toStdString();
    Connection c;
    EXPECT_EQ(OpenDatabase(c, AisConnectionInfo(), false), QString());
}

SALON_ENGINE_TESTS(FrontDeskDbDialog);
