/*
 * Drives the database tool dialog through its own buttons and boxes, then checks the workstation's
 * settings row, the password file and the account set. The mode put into DbToolArgs() selects
 * connection, backup or restore, and the same record later carries OK or ERROR back. A
 * DialogScript stands in for the user: it holds the expected messages, file choices and answers in
 * order, so it must be filled before the click that brings them up. Buttons are reached by index,
 * and an index can change meaning with the mode: button 1 tests the connection in one and exits in
 * another.
 */
#include "aisconnection.h"
#include "dbtoolforms.h"
#include "dbtoolargs.h"
#include "dialogscript.h"
#include "dlgdbman.h"
#include "enginetest.h"
#include "globals.h"
#include "installation.h"
#include "posconfig.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace salon;
using test::DialogScript;
using test::box;
using test::cmd;
using test::kind;
using test::storedRow;
using ui::Answer;

namespace {

// Call it anew before each dialog is made. Constructing dlgDBMan takes the mode and leaves the
// field empty, so a second dialog would find none.
void setArgs(const QString& mode) { DbToolArgs() = DbToolArgsRecord{mode, QStringLiteral(" preset ")}; }

} // namespace

// Box indexes used below: 0 server, 1 user, 2 password, 3 account set name, 4 data folder, 5
// backup file. Kind 0 is SQLite and kind 1 PostgreSQL.
class DbTool : public test::EngineTest {
protected:
    QString projectName()
    {
        // A connection of its own that ends with the function. One kept open would make a later
        // restore fail, since that is refused while others use the account set.
        Connection c;
        // EXPECT and not ASSERT, because googletest's fatal assertions need a function that
        // returns void.
        EXPECT_EQ(c.open(accountSet_), QString());
        return c.scalar(QStringLiteral("SELECT FPrjName FROM MMAisSet")).toString();
    }
    void setProjectName(const QString& name)
    {
        Connection c;
        ASSERT_EQ(c.open(accountSet_), QString());
        c.exec(QStringLiteral("UPDATE MMAisSet SET FPrjName = ?"), {name});
    }
};

TEST_P(DbTool, AFailedLoadAnswersErrorAndIsNotShown)
{
    // First the row goes, then the whole file.
    for (const QString& message : {QStringLiteral("读取工作端设置表失败。\r\n"), QStringLiteral("打开设置数据库错误。\r\n")}) {
        SCOPED_TRACE(message.toStdString());
        // The message doubles as the choice of damage. The row has to go first, as it can only be
        // deleted while the file is still there.
        if (message.startsWith(u"读取")) {
            // Scoped to this branch, so the settings file is closed again before the dialog tries
            // to load it.
            Connection c;
            ASSERT_EQ(c.open(ConnectionInfo::sqlite(PosConfigPath())), QString());
            c.exec(QStringLiteral("DELETE FROM MMPosSet"));
        } else {
            ASSERT_TRUE(QFile::remove(PosConfigPath()));
        }
        for (const QString& mode : {kDbToolConnection, kDbToolBackup, kDbToolRestore}) {
            setArgs(mode);
            DialogScript s;  // no form step: the dialog must not be shown
            s.message(message);
            OpenDbTool();
            EXPECT_EQ(DbToolArgs().Mode, QStringLiteral("ERROR"));
            // value(0) gives a default entry if no message was shown, so the test then fails here
            // instead of reading past the end of the list.
            EXPECT_EQ(s.shownMessages.value(0).icon, ui::Icon::Critical);
            EXPECT_EQ(s.shownMessages.value(0).title, G().ProductName);
            EXPECT_TRUE(s.finished());
        }
    }
    EXPECT_FALSE(QFile::exists(PosConfigPath()));  // a load never creates the file
}

TEST_P(DbTool, SaveWritesTheLocalFileAndEmptiesTheBackupFile)
{
    // Starting values that the save must change: the backup file is emptied and the blanks around
    // the user name are cut off.
    ASSERT_EQ(UpdatePosSet({{QStringLiteral("FBackupPath"), QStringLiteral("/old/0601")},
                            {QStringLiteral("FSQL_User"), QStringLiteral(" someone ")}}),
              QString());
    // Taken before the dialog runs, for the comparison after the save.
    const ConnectionInfo openSet = AisConnectionInfo();
    setArgs(kDbToolConnection);
    DialogScript s;
    // The callback runs inside OpenDbTool, while the dialog is up, and its return value serves as
    // the dialog's result.
    s.form([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("数据库工具"));
        EXPECT_EQ(cmd(d, 0)->text(), QStringLiteral("保存连接"));
        EXPECT_EQ(cmd(d, 1)->text(), QStringLiteral("测试连接"));
        EXPECT_EQ(cmd(d, 2)->text(), QStringLiteral("退出"));
        EXPECT_FALSE(cmd(d, 3)->isVisibleTo(&d));
        EXPECT_EQ(box(d, 1)->text(), QStringLiteral(" someone "));  // as stored
        EXPECT_EQ(box(d, 2)->text(), QString());                      // the password is never loaded
        // The kind of the stored connection, and its boxes.
        EXPECT_EQ(kind(d, 1)->isChecked(), engine() == Engine::PostgreSQL);
        EXPECT_EQ(box(d, 0)->isVisibleTo(&d), engine() == Engine::PostgreSQL);
        EXPECT_EQ(box(d, 4)->isVisibleTo(&d), engine() == Engine::SQLite);
        EXPECT_TRUE(box(d, 3)->isVisibleTo(&d));
        EXPECT_FALSE(box(d, 5)->isVisibleTo(&d));

        // Switches to SQLite whichever engine the test runs on, so the steps and the stored row
        // below are the same for both.
        kind(d, 0)->click();
        EXPECT_TRUE(box(d, 4)->isVisibleTo(&d));
        EXPECT_FALSE(box(d, 0)->isVisibleTo(&d));
        box(d, 4)->setText(QStringLiteral(" /data/salon/\r\n"));
        box(d, 3)->setText(QStringLiteral("O'Neil's.db "));
        cmd(d, 0)->click();  // a successful save says nothing
        // The save puts the cleaned text back into the boxes: blanks, the line break and the
        // closing slash are gone, while the apostrophes stay.
        EXPECT_EQ(box(d, 4)->text(), QStringLiteral("/data/salon"));
        EXPECT_EQ(box(d, 3)->text(), QStringLiteral("O'Neil's.db"));
        cmd(d, 2)->click();
        return d.result();
    });
    OpenDbTool();
    EXPECT_TRUE(s.finished());
    EXPECT_TRUE(s.shownMessages.isEmpty());
    EXPECT_EQ(DbToolArgs().Mode, QStringLiteral("OK"));
    const PosSetRow row = storedRow();
    // A file-based set stores no server, even where the row named one before; the user name is
    // kept in its trimmed form.
    EXPECT_EQ(row.FSQL_Server, QString());
    EXPECT_EQ(row.FSQL_User, QStringLiteral("someone"));
    EXPECT_EQ(row.FSQL_Password, QString());
    EXPECT_EQ(row.FDataPath, QStringLiteral("/data/salon"));
    EXPECT_EQ(row.FSQL_Database, QStringLiteral("O'Neil's.db"));
    EXPECT_EQ(row.FBackupPath, QString());
    EXPECT_EQ(G().ConfiguredDatabase, QStringLiteral("O'Neil's.db"));
    // The running program keeps its open account set until its next start.
    EXPECT_EQ(AisConnectionInfo().describe(), openSet.describe());

    // An empty name is saved too: the workstation then has no account set.
    setArgs(kDbToolConnection);
    dlgDBMan d;
    // An empty script: this save is expected to bring up no message.
    DialogScript none;
    box(d, 3)->clear();
    cmd(d, 0)->click();
    EXPECT_EQ(storedRow().FSQL_Database, QString());
}

TEST_P(DbTool, SaveOfAServerKeepsThePasswordInThePasswordFileOnly)
{
    setArgs(kDbToolConnection);
    // Removes what an earlier run may have left, so the entry found below comes from this save.
    QFile::remove(PgPasswordFilePath());
    dlgDBMan d;
    kind(d, 1)->click();
    box(d, 0)->setText(QStringLiteral("db.example:5433"));
    box(d, 1)->setText(QStringLiteral("clerk"));
    box(d, 2)->setText(QStringLiteral("pa:ss'word"));
    box(d, 3)->setText(QStringLiteral("salon_main"));
    {
        DialogScript s;
        cmd(d, 0)->click();
        EXPECT_TRUE(s.shownMessages.isEmpty());
    }
    const PosSetRow row = storedRow();
    EXPECT_EQ(row.FSQL_Server, QStringLiteral("db.example:5433"));
    EXPECT_EQ(row.FSQL_User, QStringLiteral("clerk"));
    EXPECT_EQ(row.FSQL_Password, QString());
    EXPECT_EQ(row.FSQL_Database, QStringLiteral("salon_main"));
    QFile pass(PgPasswordFilePath());
    ASSERT_TRUE(pass.open(QIODevice::ReadOnly));
    // PostgreSQL's password file separates host, port, database, user and password by colons. The
    // colon in the server box therefore becomes a separator, while the one inside the password
    // needs a backslash: pa:ss'word is written as pa\:ss'word.
    EXPECT_TRUE(QString::fromUtf8(pass.readAll()).contains(QStringLiteral("db.example:5433:*:clerk:pa\\:ss'word")));
    // On Unix the PostgreSQL client library ignores a password file that group or others can
    // access, so wider rights would make the saved password useless.
    EXPECT_EQ(pass.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);

    // A server needs its name.
    box(d, 0)->clear();
    DialogScript s;
    s.message(QStringLiteral("服务器主机名称没有指定！"));
    cmd(d, 0)->click();
    EXPECT_TRUE(s.finished());
    // The refused save leaves the row of the earlier one in place.
    EXPECT_EQ(storedRow().FSQL_Server, QStringLiteral("db.example:5433"));
}

TEST_P(DbTool, TestConnectionReportsSuccessAndFailure)
{
    setArgs(kDbToolConnection);
    dlgDBMan d;
    ASSERT_EQ(DbToolArgs().Mode, QString());
    // Runs one connection test with a script of its own and hands back the message shown, so a
    // caller can check its title as well.
    auto test = [&](const QString& expected, ui::Icon icon) {
        DialogScript s;
        s.message(expected);
        cmd(d, 1)->click();
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(s.shownMessages.value(0).icon, icon);
        return s.shownMessages.value(0);
    };
    EXPECT_EQ(test(QStringLiteral("测试连接成功！"), ui::Icon::Information).title, QStringLiteral("测试连接"));

    const QString name = box(d, 3)->text();
    box(d, 3)->setText(QStringLiteral("missing_set"));
    const ui::MessageRequest failed = test(QStringLiteral("测试连接失败！\r\n\r\n错误原因："), ui::Icon::Information);
    EXPECT_EQ(failed.title, QStringLiteral("测试连接"));
    // A mere test already puts the typed name into G(), although nothing is stored, as the last
    // check of this test shows.
    EXPECT_EQ(G().ConfiguredDatabase, QStringLiteral("missing_set"));
    if (engine() == Engine::SQLite) {
        // SQLite by default creates a missing file when it opens one, so a failed test could leave
        // an empty database behind.
        EXPECT_FALSE(QFile::exists(home_->filePath(QStringLiteral("missing_set"))));
    }

    // Blanks and a line break count as no name. This is answered with a critical icon, unlike a
    // connection that was tried and failed.
    box(d, 3)->setText(QStringLiteral(" \r\n"));
    test(QStringLiteral("帐务数据库名称没有指定！"), ui::Icon::Critical);

    box(d, 3)->setText(name);
    if (engine() == Engine::PostgreSQL) {
        // Without a saved password the server refuses; a typed one is tried and never stored.
        QFile::remove(PgPasswordFilePath());
        test(QStringLiteral("测试连接失败！"), ui::Icon::Information);
        QFile pass(qEnvironmentVariable("SALON_TEST_PG_PASSFILE"));
        ASSERT_TRUE(pass.open(QIODevice::ReadOnly));
        // Field 4, counted from 0, is the password. section() without an end index returns
        // everything from there on, further colons included.
        box(d, 2)->setText(QString::fromUtf8(pass.readAll()).trimmed().section(u':', 4));
        test(QStringLiteral("测试连接成功！"), ui::Icon::Information);
        EXPECT_FALSE(QFile::exists(PgPasswordFilePath()));
    }
    // Compares with the account set the test began with, since none of the connection tests may
    // save what was typed.
    EXPECT_EQ(storedRow().FSQL_Database, accountSet_.engine == Engine::SQLite ? QFileInfo(accountSet_.file).fileName()
                                                                               : accountSet_.database);
}

TEST_P(DbTool, BackupThenRestoreGivesBackTheData)
{
    // The wait box is up for the copy, and down again before the answer is shown.
    QStringList waits;
    // Counts the wait boxes now up: showing one adds 1 and the function handed back takes it off
    // again, so 0 means that each one was closed.
    int open = 0;
    ui::setWaitShower([&](const QString& text) -> std::function<void()> {
        waits << text;
        ++open;
        return [&] { --open; };
    });
    // A shared_ptr calls its deleter even for a null pointer, so the shower is removed on every
    // way out, a failed ASSERT included. It is declared after waits and open, which the shower
    // refers to, and so is destroyed before them.
    const std::shared_ptr<void> uninstall(nullptr, [](void*) { ui::setWaitShower({}); });
    setProjectName(QStringLiteral("备份前"));
    // The suffix is exchanged on writing: typed as 0601.mdb, the copy lands in 0601.bk. The
    // settings still remember the name as typed, and the restore starts from that.
    const QString typed = home_->filePath(QStringLiteral("bk/0601.mdb"));
    const QString file = home_->filePath(QStringLiteral("bk/0601.bk"));
    {
        setArgs(kDbToolBackup);
        dlgDBMan d;
        EXPECT_EQ(cmd(d, 0)->text(), QStringLiteral("开始备份"));
        EXPECT_EQ(cmd(d, 1)->text(), QStringLiteral("退出"));
        EXPECT_TRUE(box(d, 5)->isVisibleTo(&d));
        EXPECT_FALSE(box(d, 3)->isVisibleTo(&d));
        DialogScript s;
        s.message(QStringLiteral("备份目标文件未指定！"));
        cmd(d, 0)->click();
        box(d, 5)->setText(typed + QStringLiteral("\r\n"));
        // The folder bk does not exist yet, hence the question before the copy. With the complaint
        // about the empty box these make three messages, so the success message has index 2.
        s.message(QStringLiteral("备份数据库文件存放路径不存在，是否建立？"), Answer::Yes).message(QStringLiteral("备份数据库成功！"));
        cmd(d, 0)->click();
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(s.shownMessages.value(2).title, QStringLiteral("提示"));
        EXPECT_TRUE(QFileInfo(file).size() > 0);
        EXPECT_FALSE(QFile::exists(typed));
        EXPECT_EQ(storedRow().FBackupPath, typed);
        // One wait only: the first click was refused before a copy began.
        ASSERT_EQ(waits.size(), 1);
        EXPECT_TRUE(waits[0].startsWith(QStringLiteral("正在备份数据库［"))) << waits[0].toStdString();
        EXPECT_EQ(open, 0);
    }
    // Changed after the backup, so that the restore can be told from a run that did nothing.
    setProjectName(QStringLiteral("备份后"));

    setArgs(kDbToolRestore);
    dlgDBMan d;
    EXPECT_EQ(cmd(d, 0)->text(), QStringLiteral("开始恢复"));
    EXPECT_EQ(box(d, 5)->text(), typed);  // the file of the last backup
    {
        // Refused while another connection uses the account set.
        Connection other;
        // Held open through the click, then closed at the end of the block so that the later
        // restore can succeed.
        ASSERT_EQ(other.open(accountSet_), QString());
        DialogScript s;
        s.message(QStringLiteral("已经存在，是否覆盖？"), Answer::Yes).message(QStringLiteral("恢复数据库失败！"));
        cmd(d, 0)->click();
        EXPECT_TRUE(s.finished());
        // The script names only part of the message; the reason stands in the rest of the text.
        EXPECT_TRUE(s.shownMessages.value(1).text.contains(QStringLiteral("其他连接")));
        EXPECT_EQ(other.scalar(QStringLiteral("SELECT FPrjName FROM MMAisSet")).toString(), QStringLiteral("备份后"));
    }
    // Emptied so that the next step can show whether a declined restore writes the path. The box
    // in the open dialog still holds it.
    ASSERT_EQ(UpdatePosSet({{QStringLiteral("FBackupPath"), QString()}}), QString());
    {
        // Declining the question changes nothing and remembers nothing.
        DialogScript s;
        s.message(QStringLiteral("已经存在，是否覆盖？"), Answer::No);
        cmd(d, 0)->click();
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(storedRow().FBackupPath, QString());
    }
    DialogScript s;
    s.message(QStringLiteral("已经存在，是否覆盖？"), Answer::Yes).message(QStringLiteral("恢复数据库成功！"));
    cmd(d, 0)->click();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(projectName(), QStringLiteral("备份前"));
    // Unlike the declined attempt, a successful restore stores the path again.
    EXPECT_EQ(storedRow().FBackupPath, typed);
    EXPECT_TRUE(waits.last().startsWith(QStringLiteral("正在恢复数据库［"))) << waits.last().toStdString();
    EXPECT_EQ(open, 0);
    // The same script goes on: its message is added after the first two were used up. An empty box
    // gets a different wording here than in backup mode.
    box(d, 5)->clear();
    s.message(QStringLiteral("恢复备份目标文件未指定！"));
    cmd(d, 0)->click();
    EXPECT_TRUE(s.finished());
}

// Browsing names a new file for a backup, and chooses an existing one to restore or connect to.
TEST_P(DbTool, BrowseOpensTheDialogOfTheMode)
{
    const QString chosen = home_->filePath(QStringLiteral("picked/0601.bk"));
    struct Case {
        QString mode;
        bool open;
        int box;
        QString text;
    };
    // Backup and restore take the whole path into box 5, while a connection puts only the file
    // name into the name box 3.
    const Case cases[] = {
        {kDbToolBackup, false, 5, chosen},
        {kDbToolRestore, true, 5, chosen},
        {kDbToolConnection, true, 3, QStringLiteral("0601.bk")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        setArgs(c.mode);
        dlgDBMan d;
        DialogScript s;
        // Two answers are queued for two clicks: the first picks a file and the second, nullopt,
        // cancels.
        if (c.open) s.openFile(chosen).openFile(std::nullopt);
        else s.saveFile(chosen).saveFile(std::nullopt);
        QPushButton* browse = d.findChild<QPushButton*>(QStringLiteral("CmdBrowse"));
        ASSERT_NE(browse, nullptr);
        browse->click();
        EXPECT_EQ(box(d, c.box)->text(), c.text);
        browse->click();  // cancelled: nothing changes
        EXPECT_EQ(box(d, c.box)->text(), c.text);
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(s.shownFileDialogs.value(0).startsWith(QStringLiteral("open:")), c.open);
    }
}

TEST_P(DbTool, EnterWalksPastHiddenBoxesAndEscLeavesWithOk)
{
    setArgs(kDbToolConnection);
    dlgDBMan d;
    kind(d, 0)->click();
    d.show();
    d.activateWindow();
    // hasFocus() can only be true in the active window, so the key steps must wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    box(d, 4)->setFocus();
    QTest::keyClick(box(d, 4), Qt::Key_Return);
    EXPECT_TRUE(box(d, 3)->hasFocus());
    QTest::keyClick(box(d, 3), Qt::Key_Return);  // the last box keeps the focus
    EXPECT_TRUE(box(d, 3)->hasFocus());
    // With PostgreSQL chosen the server box is visible again; Down and Up then move between server
    // and user.
    kind(d, 1)->click();
    box(d, 0)->setFocus();
    QTest::keyClick(box(d, 0), Qt::Key_Down);
    EXPECT_TRUE(box(d, 1)->hasFocus());
    QTest::keyClick(box(d, 1), Qt::Key_Up);
    EXPECT_TRUE(box(d, 0)->hasFocus());
    QTest::keyClick(box(d, 0), Qt::Key_Escape);
    // OK here means that the dialog was loaded and left, not that something was saved; a failed
    // load gives ERROR instead.
    EXPECT_EQ(DbToolArgs().Mode, QStringLiteral("OK"));
    EXPECT_FALSE(d.isVisible());
}

SALON_ENGINE_TESTS(DbTool);
