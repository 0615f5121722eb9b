/*
 * Drives the login dialog in its three modes (back office, front desk, authorisation) against a
 * real account set on the engine under test. The caller's LoginArgsRecord carries the mode in; the
 * dialog empties it while loading and later writes the outcome into the same record: OK with the
 * operator's data, CANCEL when it goes away without a login, ERROR when it could not load. The
 * tests change the database through the fixture's own connection, run a dialog, then compare the
 * record, the messages caught by DialogScript and the shift rows. Messages are scripted before the
 * step that raises them.
 */
#include "clippedtext.h"
#include "aisconnection.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "entryfields.h"
#include "formdriving.h"
#include "frmlogin.h"
#include "globals.h"
#include "installation.h"
#include "passwords.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

using namespace salon;

namespace {

// Field 0 is the operator number, 1 the password, 2 the float cash. An index the dialog lacks
// gives null, and callers use the result at once, so pass 0 to 2.
QLineEdit* box(QWidget& dlg, int i) { return dlg.findChild<QLineEdit*>(QStringLiteral("txtField_%1").arg(i)); }
// click() presses the button without moving the focus, so it also works on a dialog that was never
// shown.
void clickOk(QWidget& dlg) { dlg.findChild<QPushButton*>(QStringLiteral("cmd_0"))->click(); }

} // namespace

// Gives each test an account set with four operators who differ in password and rights, and a
// second connection for looking at the tables beside the dialog. The cases below depend on these
// exact rows.
class Login : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function only, so it has
        // to be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(db.open(accountSet_), QString());
        addOperator("0001", "张三", HashPassword(QStringLiteral("secret")), "SERVER=T,POS=T");
        // The hash of an empty password is a real stored value: 0002 signs in with an empty box,
        // while 0004 below, with nothing stored, is refused whatever is typed.
        addOperator("0002", "李四", HashPassword(QString()), "POS=T");
        addOperator("0003", "王五", HashPassword(QStringLiteral("pw")), "");
        addOperator("0004", "赵六", "", "ALL=T");  // no stored password at all
        db.exec(QStringLiteral("UPDATE MMPos SET FStorageNo = 'A1' WHERE FPosNo = ?"), {G().PosNo});
    }
    void TearDown() override
    {
        db.close();
        EngineTest::TearDown();
    }

    // Stores the password text as given instead of hashing it here, so that a caller can also
    // write a row with no password.
    void addOperator(const char* no, const char* name, const QString& stored, const char* rights)
    {
        db.exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 登录密码, 权限) VALUES (?, ?, '系统操作员', ?, ?)"),
                {QString::fromUtf8(no), QString::fromUtf8(name), stored, QString::fromUtf8(rights)});
    }

    // Loads the dialog in a mode, enters number, password (and float cash) and presses 确定.
    LoginArgsRecord login(const QString& mode, const QString& no, const QString& password, const QString& floatCash = {})
    {
        LoginArgsRecord args;
        args.Mode = mode;
        frmLogin dlg(args);
        EXPECT_EQ(args.Mode, QString());
        // setText would overwrite a read-only box as well; the check keeps the operator whom an
        // open shift has fixed.
        if (!box(dlg, 0)->isReadOnly()) box(dlg, 0)->setText(no);
        box(dlg, 1)->setText(password);
        if (!floatCash.isEmpty()) box(dlg, 2)->setText(floatCash);
        clickOk(dlg);
        return args;  // the dialog goes here: a refusal reads "CANCEL"
    }

    int shiftRows() { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM IC班次")).toInt(); }
    // The shift the workstation's own row points to; empty means that none is open.
    QString posShift() { return db.scalar(QStringLiteral("SELECT 班次ID FROM MMPos WHERE FPosNo = ?"), {G().PosNo}).toString(); }

    Connection db;
};

TEST_P(Login, BackOfficeRefusalsAndSuccesses)
{
    struct Case {
        const char* no;
        const char* password;
        const char* refusal;  // nullptr: logged in
        const char* title;
    };
    // The administrator's name is accepted in either case, but a password must match exactly:
    // "SECRET" fails where "secret" passes. 0002 gets past the password and fails on rights,
    // having POS=T but not SERVER=T. 0004 holds ALL=T, which does not help without a stored
    // password.
    const Case cases[] = {
        {"admin", "", nullptr, nullptr},
        {"Admin", "x", "密码错误，再试一次！", "登录"},
        {"9999", "", "不是合法的操作员。", "后台登录"},
        {"0001", "", "密码错误，再试一次！", "登录"},
        {"0001", "SECRET", "密码错误，再试一次！", "登录"},
        {"0001", "secret", nullptr, nullptr},
        {"0002", "", "您无“运行后台管理”权限！", "后台登录"},
        {"0004", "", "密码错误，再试一次！", "登录"},
        {"0004", "x", "密码错误，再试一次！", "登录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.no) + "/" + c.password);
        test::DialogScript script;
        if (c.refusal) script.message(QString::fromUtf8(c.refusal));
        const LoginArgsRecord out = login(LoginMode::BackOffice, QString::fromUtf8(c.no), QString::fromUtf8(c.password));
        if (c.refusal) {
            EXPECT_EQ(out.Mode, QStringLiteral("CANCEL"));
            ASSERT_EQ(script.shownMessages.size(), 1);
            EXPECT_EQ(script.shownMessages[0].title, QString::fromUtf8(c.title));
            EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
            continue;
        }
        EXPECT_EQ(out.Mode, QStringLiteral("OK"));
        // The administrator is not an employee: the name comes back in capitals, the operator
        // number stays empty and the password on file is still a blank one.
        if (QString::fromUtf8(c.no) == u"admin") {
            EXPECT_EQ(out.OperatorName, QStringLiteral("ADMIN"));
            EXPECT_EQ(out.Rights, QStringLiteral("ALL=T"));
            EXPECT_EQ(out.OperatorNo, QString());
            EXPECT_TRUE(IsBlankPassword(out.StoredPassword));
        } else {
            EXPECT_EQ(out.OperatorName, QStringLiteral("张三"));
            EXPECT_EQ(out.OperatorNo, QStringLiteral("0001"));
            EXPECT_EQ(out.Rights, QStringLiteral("SERVER=T,POS=T"));
            EXPECT_TRUE(VerifyPassword(QStringLiteral("secret"), out.StoredPassword));
        }
        // Joined so that one comparison covers three fields. The workstation row does hold store
        // A1, yet a back-office login leaves the store, float and shift empty.
        EXPECT_EQ(out.StorageNo + out.FloatCash + out.ShiftId, QString());
    }
}

// 0003 has no rights at all and still passes, and the record returns neither rights nor the stored
// password.
TEST_P(Login, AuthorizeChecksNumberAndPasswordOnly)
{
    const LoginArgsRecord out = login(LoginMode::Authorize, QStringLiteral("0003"), QStringLiteral("pw"));
    EXPECT_EQ(out.Mode, QStringLiteral("OK"));
    EXPECT_EQ(out.OperatorName, QStringLiteral("王五"));
    EXPECT_EQ(out.OperatorNo, QStringLiteral("0003"));
    EXPECT_EQ(out.Rights, QString());
    EXPECT_EQ(out.StoredPassword, QString());

    // The administrator has no sign-off: the box takes four characters.
    test::DialogScript script;
    script.message(QStringLiteral("不是合法的操作员。"));
    EXPECT_EQ(login(LoginMode::Authorize, QStringLiteral("ADMIN"), QString()).Mode, QStringLiteral("CANCEL"));
    EXPECT_EQ(script.shownMessages.value(0).title, QStringLiteral("密码检验"));
    // A failed check's box is its line, a line break and the (empty) description.
    EXPECT_EQ(script.shownMessages.value(0).text, QStringLiteral("不是合法的操作员。\r\n"));
}

TEST_P(Login, LostAdministratorRowIsRestoredWithTheInitialPassword)
{
    {
        // QSettings writes its changes out when destroyed, so the block must close before the
        // reload below reads the file.
        QSettings ini(InstallationSettingsPath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Installation/InitialAdminPassword"), QStringLiteral("Start#1"));
    }
    InstallSettings::reload();
    db.exec(QStringLiteral("DELETE FROM DBUser"));

    test::DialogScript script;
    script.message(QStringLiteral("密码错误，再试一次！"));
    // The empty password is refused although the account row was gone: a lost row must not open
    // the back office to a blank password.
    EXPECT_EQ(login(LoginMode::BackOffice, QStringLiteral("ADMIN"), QString()).Mode, QStringLiteral("CANCEL"));
    const LoginArgsRecord out = login(LoginMode::BackOffice, QStringLiteral("ADMIN"), QStringLiteral("Start#1"));
    EXPECT_EQ(out.Mode, QStringLiteral("OK"));
    EXPECT_EQ(out.Rights, QStringLiteral("ALL=T"));

    const Recordset rs = db.query(QStringLiteral("SELECT * FROM DBUser"));
    // Two logins ran after the row was deleted, and there is one row, so the restoring does not
    // repeat itself.
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("FUserName")), QStringLiteral("ADMIN"));
    EXPECT_EQ(rs.text(QStringLiteral("FUserLevel")), QStringLiteral("A"));
    EXPECT_EQ(rs.integer(QStringLiteral("FAttrib")), 1);
    EXPECT_EQ(rs.text(QStringLiteral("FPOWER")), QStringLiteral("ALL=T"));
    EXPECT_NE(rs.text(QStringLiteral("FUserPassword")), QStringLiteral("Start#1"));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("Start#1"), rs.text(QStringLiteral("FUserPassword"))));
    InstallSettings::reload();
}

TEST_P(Login, FrontDeskOpensAShiftThenResumesIt)
{
    test::DialogScript refused;
    // 0003 has the right password but no POS=T. The refusal must come before anything is written,
    // hence the check that the workstation still has no shift.
    refused.message(QStringLiteral("您无“运行前台管理”权限！"));
    EXPECT_EQ(login(LoginMode::FrontDesk, QStringLiteral("0003"), QStringLiteral("pw")).Mode, QStringLiteral("CANCEL"));
    EXPECT_EQ(posShift(), QString());

    const LoginArgsRecord first = login(LoginMode::FrontDesk, QStringLiteral("0001"), QStringLiteral("secret"), QStringLiteral("100.00"));
    ASSERT_EQ(first.Mode, QStringLiteral("OK"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{15}$")).match(first.ShiftId).hasMatch()) << first.ShiftId.toStdString();
    // The float comes back as a plain number: "100.00" typed gives "100".
    EXPECT_EQ(first.FloatCash, QStringLiteral("100"));
    EXPECT_EQ(first.StorageNo, QStringLiteral("A1"));
    EXPECT_EQ(first.OperatorNo, QStringLiteral("0001"));
    EXPECT_EQ(posShift(), first.ShiftId);
    const Recordset rs = db.query(QStringLiteral("SELECT * FROM IC班次"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("班次ID")), first.ShiftId);
    EXPECT_EQ(rs.text(QStringLiteral("FEmpNo")), QStringLiteral("0001"));
    EXPECT_EQ(rs.text(QStringLiteral("FEmpName")), QStringLiteral("张三"));
    EXPECT_EQ(rs.text(QStringLiteral("FPosNo")), G().PosNo);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                    .match(rs.text(QStringLiteral("FBeginDate"))).hasMatch());
    // An empty end date is what a shift still running looks like.
    EXPECT_EQ(rs.text(QStringLiteral("FEndDate")), QString());
    EXPECT_EQ(rs.decimal(QStringLiteral("备用金")), Decimal::fromInt(100));

    // The open shift: its operator fixed, the focus in the password box, nothing written.
    {
        // Built by hand instead of through login(), because the boxes have to be examined between
        // loading and signing in.
        LoginArgsRecord args;
        args.Mode = LoginMode::FrontDesk;
        frmLogin dlg(args);
        EXPECT_EQ(box(dlg, 0)->text(), QStringLiteral("0001"));
        EXPECT_TRUE(box(dlg, 0)->isReadOnly());
        EXPECT_TRUE(box(dlg, 2)->isReadOnly());
        EXPECT_EQ(box(dlg, 2)->text(), QStringLiteral("100"));  // the stored float as it stands
        dlg.show();
        EXPECT_EQ(dlg.focusWidget(), box(dlg, 1));
        box(dlg, 1)->setText(QStringLiteral("secret"));
        clickOk(dlg);
        EXPECT_EQ(args.Mode, QStringLiteral("OK"));
        EXPECT_EQ(args.ShiftId, first.ShiftId);
        EXPECT_EQ(args.FloatCash, QStringLiteral("100"));
    }
    // Still the one row from the first login: resuming wrote no second shift.
    EXPECT_EQ(shiftRows(), 1);
}

TEST_P(Login, FailedShiftOpeningLeavesNoShiftAndTheNextTryWritesANewOne)
{
    LoginArgsRecord args;
    args.Mode = LoginMode::FrontDesk;
    frmLogin dlg(args);
    box(dlg, 0)->setText(QStringLiteral("0002"));
    box(dlg, 2)->setText(QStringLiteral("20.00"));
    // The table is renamed only after the dialog has loaded, so that the failure falls on opening
    // the shift and not on loading.
    db.exec(QStringLiteral("ALTER TABLE IC班次 RENAME TO IC班次_x"));
    {
        test::DialogScript script;
        script.message(QStringLiteral("新建班次记录失败！"));
        clickOk(dlg);
        EXPECT_EQ(script.shownMessages.value(0).title, QStringLiteral("前台登录"));
    }
    db.exec(QStringLiteral("ALTER TABLE IC班次_x RENAME TO IC班次"));
    EXPECT_EQ(posShift(), QString());
    // Neither OK nor CANCEL: the dialog stays open after the failure and the same login can be
    // tried again.
    EXPECT_EQ(args.Mode, QString());
    // The boxes keep what was entered, so a second press is enough: 0002 has an empty password and
    // the float is still there.
    clickOk(dlg);
    EXPECT_EQ(args.Mode, QStringLiteral("OK"));
    EXPECT_EQ(posShift(), args.ShiftId);
    EXPECT_EQ(shiftRows(), 1);
}

TEST_P(Login, ShiftOpenedMeanwhileIsNotOpenedTwice)
{
    LoginArgsRecord late;
    late.Mode = LoginMode::FrontDesk;
    frmLogin dlg(late);  // loaded while the workstation has no shift
    // A second dialog opens the workstation's shift for 0002 while the first still believes that
    // there is none.
    const LoginArgsRecord first = login(LoginMode::FrontDesk, QStringLiteral("0002"), QString(), QStringLiteral("5"));
    ASSERT_EQ(first.Mode, QStringLiteral("OK"));

    box(dlg, 0)->setText(QStringLiteral("0001"));
    box(dlg, 1)->setText(QStringLiteral("secret"));
    {
        test::DialogScript script;
        script.message(QStringLiteral("更新POS表设定班次失败！"));
        clickOk(dlg);
    }
    EXPECT_EQ(late.Mode, QString());
    EXPECT_EQ(posShift(), first.ShiftId);
    // One row means that the refused attempt left no shift record of its own beside the one opened
    // first.
    EXPECT_EQ(shiftRows(), 1);
    // The dialog now shows the open shift and continues it.
    EXPECT_EQ(box(dlg, 0)->text(), QStringLiteral("0002"));
    EXPECT_TRUE(box(dlg, 0)->isReadOnly());
    // The box still holds the password of 0001, but the shift belongs to 0002, whose password is
    // empty.
    box(dlg, 1)->clear();
    clickOk(dlg);
    EXPECT_EQ(late.Mode, QStringLiteral("OK"));
    EXPECT_EQ(late.ShiftId, first.ShiftId);
    // The float is the one stored with the open shift, not what the late dialog's own cash box
    // held when it loaded.
    EXPECT_EQ(late.FloatCash, QStringLiteral("5"));
}

TEST_P(Login, BoxesCountBytesAndAreNotHighlighted)
{
    const struct {
        QString mode;
        // The limit of the number box in bytes, at two bytes for a Chinese character.
        int numberBytes;
    } cases[] = {{LoginMode::FrontDesk, 4}, {LoginMode::Authorize, 4}, {LoginMode::BackOffice, 10}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mode.toStdString());
        LoginArgsRecord args;
        args.Mode = k.mode;
        frmLogin dlg(args);
        test::ShowActive(dlg);
        // A Chinese character counts two bytes: "12" then a character fills four.
        EXPECT_EQ(test::TypedInto(box(dlg, 0), test::LongChineseText()), test::LongChineseText().left(k.numberBytes / 2));
        // With 4 bytes, "12" leaves room for (4 - 2) / 2 = 1 character; with 10 bytes, for (10 -
        // 2) / 2 = 4.
        EXPECT_EQ(test::TypedInto(box(dlg, 0), QStringLiteral("12") + test::LongChineseText()),
                  QStringLiteral("12") + test::LongChineseText().left((k.numberBytes - 2) / 2));
        // Six Chinese characters, twelve bytes, are what the password box keeps in each mode.
        EXPECT_EQ(test::TypedInto(box(dlg, 1), test::LongChineseText()), test::LongChineseText().left(6));
        EXPECT_EQ(box(dlg, 1)->displayText(), QStringLiteral("******"));  // each character shows as "*"
        // The login highlights no box: only the key filter works on them.
        EXPECT_NE(box(dlg, 1)->palette().color(QPalette::Base), FocusBackColor());
        // Looked at again with the focus set on the box, since a focus highlight would show only
        // then.
        box(dlg, 0)->setFocus();
        EXPECT_NE(box(dlg, 0)->palette().color(QPalette::Base), FocusBackColor());
    }
}

TEST_P(Login, FieldChecksOnLeavingABox)
{
    LoginArgsRecord args;
    args.Mode = LoginMode::FrontDesk;
    frmLogin dlg(args);
    dlg.show();
    // A fixed window with a title only: no minimise or maximise button.
    EXPECT_FALSE(dlg.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    QLineEdit* cash = box(dlg, 2);
    // The box starts with a text of its own, and typed keys would be added to it.
    cash->clear();
    cash->setFocus();
    {
        test::DialogScript script;
        script.message(QStringLiteral("备用金不能小于0！"));
        QTest::keyClicks(cash, QStringLiteral("-5"));
        // Return is what starts the check. A refused amount is replaced by 0.00 and the focus
        // stays in the box, so the user cannot pass with a bad value.
        QTest::keyClick(cash, Qt::Key_Return);
        EXPECT_EQ(script.shownMessages.value(0).title, QStringLiteral("密码检验"));
    }
    EXPECT_EQ(cash->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dlg.focusWidget(), cash);
    // A float beyond the range of amounts is refused, never wrapped or read as 0.
    cash->clear();
    {
        test::DialogScript script;
        script.message(QStringLiteral("数值超出范围"));
        // One ten-thousandth above 922337203685477.5807, the largest amount that a signed 64-bit
        // count of ten-thousandths can hold.
        QTest::keyClicks(cash, QStringLiteral("922337203685477.5808"));
        QTest::keyClick(cash, Qt::Key_Return);
    }
    EXPECT_EQ(cash->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dlg.focusWidget(), cash);
    cash->clear();
    QTest::keyClicks(cash, QStringLiteral("12.5"));
    QTest::keyClick(cash, Qt::Key_Return);
    // An accepted amount is rewritten with two decimals, 12.5 as 12.50, and the focus goes on to
    // 确定.
    EXPECT_EQ(cash->text(), QStringLiteral("12.50"));
    EXPECT_EQ(dlg.focusWidget(), dlg.findChild<QWidget*>(QStringLiteral("cmd_0")));

    // An unknown operator number is refused and emptied; an empty box passes without a word.
    QLineEdit* no = box(dlg, 0);
    no->setFocus();
    {
        test::DialogScript script;
        script.message(QStringLiteral("指定操作员不存在！"));
        QTest::keyClicks(no, QStringLiteral("77"));
        // Down leaves the box as Return does and must run the same check.
        QTest::keyClick(no, Qt::Key_Down);
        EXPECT_EQ(script.shownMessages.value(0).text, QStringLiteral("指定操作员不存在！\r\n"));
    }
    EXPECT_EQ(no->text(), QString());
    EXPECT_EQ(dlg.focusWidget(), no);
    // A script with no message expected: the empty box has to let the focus through silently.
    test::DialogScript none;
    QTest::keyClick(no, Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), box(dlg, 1));
}

// Enter only moves the focus on: the walk from the last box ends on 确定 without pressing it, in
// the back office's password box and in the front desk's float-cash box alike; Enter on 确定
// presses it.
TEST_P(Login, EnterMovesOnToOkWithoutPressingIt)
{
    // The texts go into boxes 0, 1 and so on in order. The back office has two to fill, the front
    // desk a third for the float.
    const struct {
        QString mode;
        QStringList typed;
    } cases[] = {
        {LoginMode::BackOffice, {QStringLiteral("0001"), QStringLiteral("secret")}},
        {LoginMode::FrontDesk, {QStringLiteral("0001"), QStringLiteral("secret"), QStringLiteral("100")}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mode.toStdString());
        LoginArgsRecord args;
        args.Mode = k.mode;
        frmLogin dlg(args);
        test::DialogScript script;
        dlg.show();
        dlg.activateWindow();
        // Key and focus handling need an active window; without the wait the first focus check
        // could run too early.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        for (int i = 0; i < k.typed.size(); ++i) {
            // From the second box on, this proves that the Return sent to the box before moved the
            // focus by exactly one step.
            ASSERT_EQ(dlg.focusWidget(), box(dlg, i));
            box(dlg, i)->clear();
            QTest::keyClicks(box(dlg, i), k.typed[i]);
            QTest::keyClick(box(dlg, i), Qt::Key_Return);
        }
        auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("cmd_0"));
        EXPECT_EQ(dlg.focusWidget(), ok);
        // An empty mode shows that the walk has not logged in: the Return that reached 确定 by focus
        // did not also press it.
        EXPECT_EQ(args.Mode, QString());
        QTest::keyClick(ok, Qt::Key_Return);
        EXPECT_EQ(args.Mode, QStringLiteral("OK"));
        EXPECT_TRUE(script.finished());
    }
}

TEST_P(Login, LoadFailuresAnswerError)
{
    // Without its row in MMPos the workstation is unknown to the account set, which stops a
    // front-desk login while it loads.
    db.exec(QStringLiteral("DELETE FROM MMPos"));
    {
        test::DialogScript script;
        script.message(QStringLiteral("本机的工作端设置不正确，请重新设定！"));
        LoginArgsRecord args;
        // The blanks around the mode are deliberate: it must be recognised all the same.
        args.Mode = QStringLiteral(" 前台登录 ");
        frmLogin dlg(args);
        EXPECT_EQ(args.Mode, QStringLiteral("ERROR"));
        EXPECT_EQ(script.shownMessages.value(0).title, G().ProductName);
    }
    // SQLite names a database by its file, the other engines by a name on the server, so each gets
    // a missing one in its own form.
    if (engine() == Engine::SQLite) G().AisDatabaseName = QStringLiteral("missing.db");
    else G().AisDatabaseName = QStringLiteral("salon_no_such_database");
    // An account set that will not open: the step's line with the connection's text, then CR LF
    // and the (empty) description, as every box of the dialog.
    const struct {
        const QString& mode;
        const char* line;
    } cases[] = {{LoginMode::BackOffice, "打开帐套数据库失败。请使用［连接数据库设置］程序重新配置！\r\n\r\n错误原因："},
                 {LoginMode::FrontDesk, "打开帐套数据库失败。请使用［连接数据库设置］程序重新配置！\r\n\r\n错误原因："},
                 {LoginMode::Authorize, "打开默认帐套数据库失败。\r\n"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mode.toStdString());
        test::DialogScript script;
        script.message(QString::fromUtf8(k.line));
        LoginArgsRecord args;
        args.Mode = k.mode;
        frmLogin dlg(args);
        EXPECT_EQ(args.Mode, QStringLiteral("ERROR"));
        ASSERT_EQ(script.shownMessages.size(), 1);
        const QString text = script.shownMessages[0].text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(k.line))) << text.toStdString();
        // The 2 stands for the closing CR LF. Anything longer than the fixed line plus these two
        // characters must include the reason given by the connection.
        EXPECT_GT(text.size(), QString::fromUtf8(k.line).size() + 2) << "the connection's text";
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << text.toStdString();
        EXPECT_EQ(script.shownMessages[0].title, G().ProductName);
    }
}

// Value-parameterised tests run only when their suite is instantiated. The place does not matter:
// the test defined below is included.
SALON_ENGINE_TESTS(Login);

// Writes the login dialog's picture when SALON_SCREENSHOTS names a folder.
TEST_P(Login, Screenshot)
{
    const QString folder = test::ScreenshotFolder();
    // The file name is fixed, so one engine writes the picture and the others do not overwrite it.
    if (folder.isEmpty() || engine() != Engine::SQLite) GTEST_SKIP();
    LoginArgsRecord args;
    args.Mode = LoginMode::BackOffice;
    frmLogin dlg(args);
    dlg.show();
    box(dlg, 0)->setText(QStringLiteral("ADMIN"));
    box(dlg, 1)->setText(QStringLiteral("secret"));
    QDir().mkpath(folder);
    // Fails if a text is cut off on the dialog, which a saved picture alone would not report.
    EXPECT_EQ(test::ClippedTexts(dlg), QStringList());
    EXPECT_TRUE(dlg.grab().save(folder + QStringLiteral("/login.png")));
}
