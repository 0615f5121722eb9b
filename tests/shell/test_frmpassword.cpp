/*
 * Drives the password dialog through its real controls and checks three uses of it: confirming
 * against a given hash, changing the operator's login password and changing a system password.
 * Each test fills a PasswordArgs, and run() opens the dialog on it while a script works the boxes
 * and expects the messages in order. The answer comes back in the Mode member that chose the use,
 * so every opening needs fresh arguments. The confirm tests need only an installation folder with
 * its configuration; the change tests also read the stored hash back from the database and compare
 * it with the value held in memory.
 */
#include "aisconnection.h"
#include "dialogscript.h"
#include "entryfields.h"
#include "formdriving.h"
#include "enginetest.h"
#include "frmpassword.h"
#include "globals.h"
#include "installation.h"
#include "installer.h"
#include "passwords.h"
#include "settings.h"
#include "uiseam.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace salon;

namespace {

QLineEdit* box(QDialog& d, int i) { return d.findChild<QLineEdit*>(QStringLiteral("txtField_%1").arg(i)); }
// Clearing first makes the text replace what a refused attempt left behind, and real key events
// let the box apply its length limit as it does for a user. An empty text just empties the box.
void type(QDialog& d, int i, const QString& text)
{
    box(d, i)->clear();
    QTest::keyClicks(box(d, i), text);
}
void ok(QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); }

// Opens the dialog as its openers do; `drive` works the controls while the boxes expected show the
// texts given. Returns the answer.
QString run(PasswordArgs& args, const std::function<void(QDialog&)>& drive, const QStringList& boxes = {},
            QList<ui::MessageRequest>* shown = nullptr)
{
    test::DialogScript script;
    script.form([&](QDialog& d) {
        drive(d);
        return d.result();
    });
    // Queued before the dialog opens, because the messages appear while `drive` is still clicking
    // inside the modal call.
    for (const QString& text : boxes) script.message(text);
    {
        frmPassWord form(args);
        ui::OpenFormModal(form, args.Mode);
    }
    // Fails when an expected message never appeared, so a silent refusal or a silent success is
    // noticed.
    EXPECT_TRUE(script.finished());
    if (shown) *shown = script.shownMessages;
    return args.Mode;
}

} // namespace

TEST(PasswordDialogConfirm, ComparesWithTheStoredHash)
{
    QTemporaryDir home;
    setInstallationFolder(home.path());
    ASSERT_EQ(Installer::createPosConfig(home.path(), PosConfigOptions()), QString());
    struct Case { QString key, typed, answer; };
    const QString hash = HashPassword(QStringLiteral("secret"));
    const QString blank = InstallSettings::get().InitialPasswordCipher;
    // Spaces around the typed text are ignored but case counts. The blank cipher matches an empty
    // box and nothing typed into it.
    const Case cases[] = {{hash, QStringLiteral(" secret "), QStringLiteral("TRUE")},
                          {hash, QStringLiteral("SECRET"), QStringLiteral("FALSE")},
                          {blank, QString(), QStringLiteral("TRUE")},
                          {blank, QStringLiteral("x"), QStringLiteral("FALSE")}};
    for (const Case& k : cases) {
        PasswordArgs args{PasswordMode::Confirm, QStringLiteral("退单"), k.key};
        QList<ui::MessageRequest> shown;
        EXPECT_EQ(run(args, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("核对密码"));
            type(d, 0, k.typed);
            QTest::keyClick(box(d, 0), Qt::Key_Return);
        }, k.answer == u"FALSE" ? QStringList{QStringLiteral("输入密码错误！")} : QStringList{}, &shown), k.answer);
        if (!shown.isEmpty()) {
            EXPECT_EQ(shown.first().title, QStringLiteral("核对密码"));
        }
    }
    // Escape gives a third answer, CANCEL, with no message, so callers can tell it from a wrong
    // password.
    PasswordArgs args{PasswordMode::Confirm, {}, hash};
    EXPECT_EQ(run(args, [](QDialog& d) { QTest::keyClick(box(d, 0), Qt::Key_Escape); }), QStringLiteral("CANCEL"));
}

TEST(PasswordDialogConfirm, BoxesCountBytesAndAreNotHighlighted)
{
    QTemporaryDir home;
    setInstallationFolder(home.path());
    ASSERT_EQ(Installer::createPosConfig(home.path(), PosConfigOptions()), QString());
    PasswordArgs args{PasswordMode::Confirm, {}, HashPassword(QStringLiteral("x"))};
    EXPECT_EQ(run(args, [](QDialog& d) {
        test::ShowActive(d);
        // Twelve bytes: six Chinese characters, as many letters as the login takes.
        EXPECT_EQ(test::TypedInto(box(d, 0), test::LongChineseText()), test::LongChineseText().left(6));
        EXPECT_EQ(box(d, 0)->displayText(), QStringLiteral("******"));  // each character shows as "*"
        // The dialog filters no key beyond the length and highlights no box.
        EXPECT_NE(box(d, 0)->palette().color(QPalette::Base), FocusBackColor());
        // An input method's commit keeps the characters that still fit: ten bytes leave room for one
        // Chinese character and then a letter.
        box(d, 0)->setText(QStringLiteral("abcdefghij"));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("中文xy"));
        QApplication::sendEvent(box(d, 0), &commit);
        EXPECT_EQ(box(d, 0)->text(), QStringLiteral("abcdefghij中"));
        // Nine bytes leave three: 中 takes two, 文 would make thirteen and is dropped, and x still
        // fits as the twelfth. Characters are therefore judged one by one; the commit is not cut
        // at the first that is too long.
        box(d, 0)->setText(QStringLiteral("abcdefghi"));
        QApplication::sendEvent(box(d, 0), &commit);
        EXPECT_EQ(box(d, 0)->text(), QStringLiteral("abcdefghi中x"));
        QTest::keyClick(box(d, 0), Qt::Key_Escape);
    }), QStringLiteral("CANCEL"));
}

class PasswordDialog : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A failed assertion or a skip in the base SetUp only returns from that function, so it
        // has to be tested here before the settings are loaded.
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(LoadAisSettings());
    }

    QString read(const QString& sql)
    {
        AisUse use(false);
        return use.connection().scalar(sql).toString();
    }
    void exec(const QString& sql, const QVariantList& binds)
    {
        AisUse use(false);
        use.connection().exec(sql, binds);
    }
};

TEST_P(PasswordDialog, OperatorChangesHisLoginPassword)
{
    const QString old = HashPassword(QStringLiteral("old"));
    exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 登录密码) VALUES ('E01', '王五', ?)"), {old});
    SetOperator(QStringLiteral("王五"), QStringLiteral("E01"), QStringLiteral("ALL=T"), old);
    // Twelve characters, as the login takes them.
    const QString fresh = QStringLiteral("abcdefghijkl");
    PasswordArgs args{PasswordMode::ChangeOperator, QStringLiteral("[王五]帐户登录密码修改：")};
    EXPECT_EQ(run(args, [&](QDialog& d) {
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LabBT"))->text(), args.Title);
        // Differs from the old password only in case and is refused; the dialog stays open for the
        // next try.
        type(d, 1, QStringLiteral("OLD"));
        ok(d);
        type(d, 1, QStringLiteral(" old"));
        type(d, 2, fresh + QStringLiteral("xyz"));  // cut at 12
        type(d, 3, QStringLiteral("abc"));
        ok(d);
        EXPECT_EQ(read(QStringLiteral("SELECT 登录密码 FROM MMEmployee WHERE FNo = 'E01'")), old);
        // Only the confirmation is retyped: the old and new passwords must have survived the
        // refusal for this OK to succeed.
        type(d, 3, fresh);
        ok(d);
    }, {QStringLiteral("输入原密码错误！"), QStringLiteral("新输入密码与新确认密码核对错误！"), QStringLiteral("密码更新成功！")}),
              QStringLiteral("OK"));
    const QString stored = read(QStringLiteral("SELECT 登录密码 FROM MMEmployee WHERE FNo = 'E01'"));
    // Would fail had the extra "xyz" been stored, so it also proves the cut at twelve characters.
    EXPECT_TRUE(VerifyPassword(fresh, stored));
    EXPECT_EQ(G().OperatorPassword, stored);
}

TEST_P(PasswordDialog, AdministratorWritesDbUserOnly)
{
    const QString blank = InstallSettings::get().InitialPasswordCipher;
    exec(QStringLiteral("UPDATE DBUser SET FUserPassword = ? WHERE FUserName = 'ADMIN'"), {HashPassword(QStringLiteral("root"))});
    SetOperator(QStringLiteral("ADMIN"), QString(), QStringLiteral("ALL=T"), read(QStringLiteral("SELECT FUserPassword FROM DBUser WHERE FUserName = 'ADMIN'")));
    PasswordArgs args{PasswordMode::ChangeOperator};
    EXPECT_EQ(run(args, [&](QDialog& d) {
        type(d, 1, QStringLiteral("root"));
        ok(d);  // new and confirmation empty: no password
    }, {QStringLiteral("密码更新成功！")}), QStringLiteral("OK"));
    EXPECT_EQ(read(QStringLiteral("SELECT FUserPassword FROM DBUser WHERE FUserName = 'ADMIN'")), blank);
    EXPECT_EQ(G().OperatorPassword, blank);

    // A vanished operator row is a failure, not a success.
    SetOperator(QStringLiteral("赵六"), QStringLiteral("E99"), QStringLiteral("ALL=T"), blank);
    PasswordArgs again{PasswordMode::ChangeOperator};
    EXPECT_EQ(run(again, [&](QDialog& d) {
        type(d, 2, QStringLiteral("n"));
        type(d, 3, QStringLiteral("n"));
        ok(d);
        // The failed update leaves the dialog open; without this the modal call would not return.
        d.reject();
    }, {QStringLiteral("更新系统操作员登录密码失败！")}), QStringLiteral("CANCEL"));
    EXPECT_EQ(G().OperatorPassword, blank);
}

TEST_P(PasswordDialog, SystemPasswordGoesIntoTheSettings)
{
    // For a system password the key names the settings column to change, whereas Confirm takes the
    // hash itself there.
    const QString column = QStringLiteral("退单密码");
    PasswordArgs args{PasswordMode::ChangeSystem, QStringLiteral("退单密码设置"), column};
    EXPECT_EQ(run(args, [&](QDialog& d) {
        type(d, 2, QStringLiteral("td1"));
        type(d, 3, QStringLiteral("td1"));
        ok(d);  // no password before: the old one is empty
    }, {QStringLiteral("密码更新成功！")}), QStringLiteral("OK"));
    const QString stored = read(QStringLiteral("SELECT 退单密码 FROM MMAisSet"));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("td1"), stored));
    // The loaded settings must follow the table, or later checks would still use the old password.
    EXPECT_EQ(GetAisSetting(column).toString(), stored);

    // The column now holds "td1", so the empty old password accepted above is refused.
    PasswordArgs change{PasswordMode::ChangeSystem, {}, column};
    EXPECT_EQ(run(change, [&](QDialog& d) {
        type(d, 1, QString());
        ok(d);
        d.reject();
    }, {QStringLiteral("输入原密码错误！")}), QStringLiteral("CANCEL"));
}

// TEST_P bodies run only once their suite is instantiated, which happens here.
SALON_ENGINE_TESTS(PasswordDialog);
