/*
 * Drives the program's start from the workstation settings through the login to a main window,
 * with a DialogScript answering the forms and message boxes in place of a user. A case prepares
 * what the start will read (settings, branding, operators, the hooks in Profile()), queues the
 * answers, runs the start, then checks the global values, the boxes shown and what stays open.
 * Profile, main window, instance lock and working directory belong to the whole process, so the
 * fixture puts them back after each test, and the table of failing starts restores hooks and lock
 * between its rows. The two splash cases load frmSplash directly.
 */
#include "aisconnection.h"
#include "catalogue.h"
#include "cipher.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "frmlogin.h"
#include "globals.h"
#include "installation.h"
#include "passwords.h"
#include "posconfig.h"
#include "profile.h"
#include "settings.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <stdexcept>

using namespace salon;

namespace {

// The login form's handler: enters number, password (and float cash) and presses 确定.
std::function<int(QDialog&)> enter(const QString& no, const QString& password, const QString& floatCash = {},
                                   const QString& expectedTitle = {})
{
    // Captured by value: the handler runs when the form appears, long after the arguments of
    // enter() are gone.
    return [=](QDialog& d) {
        if (!expectedTitle.isEmpty()) {
            EXPECT_EQ(d.windowTitle(), expectedTitle);
        }
        d.findChild<QLineEdit*>(QStringLiteral("txtField_0"))->setText(no);
        d.findChild<QLineEdit*>(QStringLiteral("txtField_1"))->setText(password);
        // The third box is looked up only when cash is given, because findChild returns null on a
        // form without it.
        if (!floatCash.isEmpty()) d.findChild<QLineEdit*>(QStringLiteral("txtField_2"))->setText(floatCash);
        d.findChild<QPushButton*>(QStringLiteral("cmd_0"))->click();
        return d.result();
    };
}

int cancel(QDialog& d)
{
    d.findChild<QPushButton*>(QStringLiteral("cmd_1"))->click();
    return d.result();
}

bool splashLeft()
{
    // topLevelWidgets() also lists hidden windows, so a splash that was hidden but never deleted
    // still counts as left.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frmSplash") return true;
    return false;
}

} // namespace

class Startup : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        cwd_ = QDir::currentPath();
        ResetProgramValues();
        ProgramProfile& p = Profile();
        p.role = QStringLiteral("后台");
        p.title = QStringLiteral("Lumaire");
        p.createMainForm = [] {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("MainForm"));
            return w;
        };
        // The default hook counts its calls and answers with an empty text while changing no
        // settings. A test that needs another answer replaces it.
        p.openConnectionSettings = [this] {
            ++settingsShown;
            return QString();
        };
    }
    void TearDown() override
    {
        // Goes first, while the account set and the profile still exist. Where no main window was
        // made the pointer is null and the delete does nothing.
        delete StartupMainWindow();
        // A start keeps its lock after RunStartup returns; left held, it would make the next
        // test's start look like a second one.
        ReleaseInstanceLock();
        // The hooks capture this fixture, so they must be gone before it is destroyed.
        Profile() = ProgramProfile();
        QDir::setCurrent(cwd_);
        EngineTest::TearDown();
    }

public:
    // What the connection settings write for the account set of the fixture.
    QVector<std::pair<QString, QString>> databaseSetting(bool configured) const
    {
        // Public because the table of cases calls it through a Startup reference, and a derived
        // test class may not reach protected members that way.
        const ConnectionInfo& a = accountSet_;
        // These four fields cover both forms returned below, so blanking them removes the
        // configuration whichever engine the test runs on.
        if (!configured) return {{QStringLiteral("FSQL_Server"), {}}, {QStringLiteral("FSQL_User"), {}},
                                 {QStringLiteral("FSQL_Database"), {}}, {QStringLiteral("FDataPath"), {}}};
        // The file path is split in two: /data/set.db gives set.db as the database and /data as
        // the path.
        if (a.engine == Engine::SQLite)
            return {{QStringLiteral("FSQL_Database"), QFileInfo(a.file).fileName()},
                    {QStringLiteral("FDataPath"), QFileInfo(a.file).absolutePath()}};
        // Host and port share one field: host db with port 5432 is written as db:5432.
        return {{QStringLiteral("FSQL_Server"), a.host + u':' + QString::number(a.port)},
                {QStringLiteral("FSQL_User"), a.user},
                {QStringLiteral("FSQL_Database"), a.database}};
    }

protected:
    void addOperator(const QString& no, const QString& password, const QString& rights)
    {
        // Uses a connection of its own, since operators are added before the start has opened the
        // program's.
        Connection c;
        ASSERT_EQ(c.open(accountSet_), QString());
        c.exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 登录密码, 权限) VALUES (?, ?, '系统操作员', ?, ?)"),
               {no, QStringLiteral("员工") + no, HashPassword(password), rights});
    }

    // Raised only by the default hook. A replacement has to count for itself, which is why table
    // rows with their own hook expect 0 although it runs.
    int settingsShown = 0;
    QString cwd_;
};

TEST_P(Startup, FirstStartGoesThroughTheConnectionSettingsToTheMainWindow)
{
    ASSERT_EQ(UpdatePosSet(databaseSetting(false)), QString());
    Profile().openConnectionSettings = [this] {
        ++settingsShown;
        // While the settings are open the operator is ADMIN with the single right SJYSZ=T; ALL=T,
        // checked further down, comes only with the login.
        EXPECT_EQ(G().OperatorName, QStringLiteral("ADMIN"));
        EXPECT_EQ(G().OperatorRights, QStringLiteral("SJYSZ=T"));
        // Writing the working settings from inside the hook is what lets the second pass find a
        // database and reach the login.
        EXPECT_EQ(UpdatePosSet(databaseSetting(true)), QString());
        return QStringLiteral("OK");
    };
    test::DialogScript script;
    // Typed in lower case with an empty password; the name expected afterwards is ADMIN, not the
    // text as typed.
    script.form(enter(QStringLiteral("admin"), QString(), {}, QStringLiteral("系统登录")));
    ASSERT_TRUE(RunStartup());
    EXPECT_EQ(settingsShown, 1);
    EXPECT_EQ(script.shownForms, QStringList{QStringLiteral("frmLogin")});
    ASSERT_NE(StartupMainWindow(), nullptr);
    EXPECT_TRUE(StartupMainWindow()->isVisible());
    EXPECT_FALSE(splashLeft());
    EXPECT_EQ(G().OperatorName, QStringLiteral("ADMIN"));
    EXPECT_EQ(G().OperatorLevel, QStringLiteral("A"));
    EXPECT_EQ(G().OperatorRights, QStringLiteral("ALL=T"));
    EXPECT_EQ(G().AisCaption, QStringLiteral("管理帐务"));
    EXPECT_EQ(G().ProductKey, QStringLiteral("SALN3000"));
    EXPECT_FALSE(AisSettingsCache().isEmpty());
    EXPECT_GT(MenuGroupCount(), 0);
    // Any use of the shared connection taken during the start must have been given back by the
    // time it returns.
    EXPECT_EQ(AisConnectionUses(), 0);

    // A second start of the same program is refused; the first one is not disturbed.
    test::DialogScript second;
    second.message(QStringLiteral("本程序已经启动。"));
    // The first start still holds the lock. No login is queued, because the refusal has to come
    // before it.
    EXPECT_FALSE(RunStartup());
    EXPECT_EQ(second.shownMessages.value(0).title, QStringLiteral("Lumaire"));
    EXPECT_EQ(second.shownMessages.value(0).icon, ui::Icon::Critical);
    EXPECT_TRUE(StartupMainWindow()->isVisible());
}

TEST_P(Startup, AnotherProcessHoldingTheInstanceLockRefusesTheStart)
{
    // A separate lock object on the back office's lock file plays the other process; tryLock(0)
    // does not wait.
    QLockFile other(InstallationFolder() + QStringLiteral("/merolin.lock"));
    ASSERT_TRUE(other.tryLock(0));
    test::DialogScript script;
    script.message(QStringLiteral("本程序已经启动。"));
    EXPECT_FALSE(RunStartup());
    EXPECT_TRUE(StartupFailed());
    other.unlock();
    // The other program's lock is its own.
    Profile().role = QStringLiteral("前台");
    QLockFile merolin(InstallationFolder() + QStringLiteral("/merolin.lock"));
    ASSERT_TRUE(merolin.tryLock(0));
    test::DialogScript login;
    login.form(cancel);
    EXPECT_FALSE(RunStartup());
    // The start returns false here too, because the login is cancelled. Only the form having been
    // shown proves that the front desk was not stopped by the back office's lock.
    EXPECT_EQ(login.shownForms.size(), 1);
}

TEST_P(Startup, EndsWithoutAMainWindow)
{
    struct Case {
        const char* name;
        std::function<void(Startup&, test::DialogScript&)> arrange;
        int settingsShown;
        bool failed = true;  // false: the operator ended it, the program exits with 0
        QStringList said = {};  // the whole texts of the boxes, when given
    };
    const Case cases[] = {
        {"login cancelled",
         [](Startup&, test::DialogScript& s) { s.form(cancel); }, 0, false},
        {"no database before or after the settings",
         [](Startup& t, test::DialogScript&) { ASSERT_EQ(UpdatePosSet(t.databaseSetting(false)), QString()); }, 1},
        {"configured database does not open on either pass",
         [](Startup&, test::DialogScript& s) {
             // Only the name changes. The other fields keep the working values written before each
             // row, so the start fails at opening and not for want of settings.
             ASSERT_EQ(UpdatePosSet({{QStringLiteral("FSQL_Database"), QStringLiteral("salon_no_such_database")}}), QString());
             s.message(QStringLiteral("打开帐套数据库失败。"));
             // One box for each pass: the empty answer of the default hook does not end the start,
             // which tries the database once more.
             s.message(QStringLiteral("打开帐套数据库失败。"));
         }, 1},
        {"connection settings fail to load",
         [](Startup& t, test::DialogScript& s) {
             ASSERT_EQ(UpdatePosSet(t.databaseSetting(false)), QString());
             // Unlike an empty answer, ERROR ends the start at once with a box of its own, without
             // a second pass.
             Profile().openConnectionSettings = [] { return QStringLiteral("ERROR"); };
             s.message(QStringLiteral("没有完成连接数据库设置，程序将退出！"));
         }, 0, true, {QStringLiteral("没有完成连接数据库设置，程序将退出！\r\n")}},
        {"an error after the first pass's login names no step",
         [](Startup&, test::DialogScript& s) {
             // The login succeeds and the failure comes afterwards. The box puts the step's text,
             // a line break and the error together; with no step named, the text begins with the
             // break.
             Profile().createMainForm = []() -> QWidget* { throw std::runtime_error("main window failed"); };
             s.form(enter(QStringLiteral("admin"), QString()));
             s.message(QStringLiteral("main window failed"));
         }, 0, true, {QStringLiteral("\r\nmain window failed")}},
        {"an error of the second pass names the re-read of the workstation settings",
         [](Startup& t, test::DialogScript& s) {
             ASSERT_EQ(UpdatePosSet(t.databaseSetting(false)), QString());
             // The reference leads to the fixture, which outlives the arranging function, so the
             // hook can still use it when the start calls it.
             Profile().openConnectionSettings = [&t] {
                 EXPECT_EQ(UpdatePosSet(t.databaseSetting(true)), QString());
                 return QStringLiteral("OK");
             };
             Profile().createMainForm = []() -> QWidget* { throw std::runtime_error("main window failed"); };
             s.form(enter(QStringLiteral("admin"), QString()));
             s.message(QStringLiteral("main window failed"));
         }, 0, true, {QStringLiteral("读取工作端设置数据库失败。\r\nmain window failed")}},
        {"account-set settings without a row",
         [this](Startup&, test::DialogScript& s) {
             Connection c;
             ASSERT_EQ(c.open(accountSet_), QString());
             // Nothing puts this row back, so the case stands near the end; the one after it stops
             // at the workstation settings and does not need the account set's row.
             c.exec(QStringLiteral("DELETE FROM MMAisSet"));
             s.form(enter(QStringLiteral("admin"), QString()));
             s.message(QStringLiteral("访问帐套信息设置表记录失败！"));
             s.message(QStringLiteral("调入帐套设置信息失败！"));
         }, 0, true, {QStringLiteral("访问帐套信息设置表记录失败！"), QStringLiteral("调入帐套设置信息失败！\r\n")}},
        {"no workstation row",
         [](Startup&, test::DialogScript& s) {
             Connection c;
             // The workstation settings are an SQLite file whichever engine holds the account set.
             // With their row gone the start ends without offering the connection settings, hence
             // the 0.
             ASSERT_EQ(c.open(ConnectionInfo::sqlite(PosConfigPath())), QString());
             c.exec(QStringLiteral("DELETE FROM MMPosSet"));
             s.message(QStringLiteral("读取工作端设置信息失败。"));
         }, 0},
    };
    // Kept because two of the rows replace it with one that throws.
    const auto mainForm = Profile().createMainForm;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settingsShown = 0;
        // Written anew for each row, since earlier rows blank or change the database fields.
        ASSERT_EQ(UpdatePosSet(databaseSetting(true)), QString());
        test::DialogScript script;
        c.arrange(*this, script);
        EXPECT_FALSE(RunStartup());
        EXPECT_EQ(StartupFailed(), c.failed);
        EXPECT_EQ(settingsShown, c.settingsShown);
        EXPECT_EQ(StartupMainWindow(), nullptr);
        EXPECT_FALSE(splashLeft());
        if (!c.said.isEmpty()) {
            QStringList texts;
            for (const ui::MessageRequest& m : script.shownMessages) texts << m.text;
            // Compares the complete texts in order, line breaks included; the texts queued in the
            // script leave the breaks out.
            EXPECT_EQ(texts, c.said);
        }
        // Without this the next row would be refused as already started instead of reaching the
        // failure it arranges.
        ReleaseInstanceLock();
        Profile().openConnectionSettings = [this] {
            ++settingsShown;
            return QString();
        };
        Profile().createMainForm = mainForm;
        // An ASSERT inside arrange leaves only that function, so the test is ended here before
        // another row builds on a half-made setup.
        if (HasFatalFailure()) return;
    }
}

TEST_P(Startup, BrandingNamesTheProductAndTheDeskWord)
{
    {
        Connection c;
        ASSERT_EQ(c.open(ConnectionInfo::sqlite(PosConfigPath())), QString());
        // FZConSet is one enciphered list of name=value entries: PRG_XL0 gives the industry code,
        // PDX the desk word and the VER_ entries the program version.
        c.exec(QStringLiteral("UPDATE MMOemSet SET FProductName = ?, FCorpName = ?, FProductVer = ?, FZConSet = ?"),
               {Encipher(QStringLiteral("丽姿美容美发管理系统")), Encipher(QStringLiteral("丽姿公司")),
                Encipher(QStringLiteral("5.1")), Encipher(QStringLiteral("PRG_XL0=LZMF,PDX=手牌,VER_Major=6,VER_Minor=2,VER_Revision=9"))});
    }
    // The start replaces the default box title, which outlasts the test unless it is put back
    // below.
    const QString programTitle = ui::defaultTitle();
    test::DialogScript script;
    script.form(cancel);
    EXPECT_FALSE(RunStartup());
    EXPECT_EQ(G().ProductName, QStringLiteral("丽姿美容美发管理系统"));
    // A box that names no title (the report export's) carries the program's own title, not the branding.
    script.message(QStringLiteral("报表导出完成。"));
    ui::MsgBox(QStringLiteral("报表导出完成。"));
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("Lumaire"));
    ui::setDefaultTitle(programTitle);
    EXPECT_EQ(G().CompanyName, QStringLiteral("丽姿公司"));
    EXPECT_EQ(G().DeskWord, QStringLiteral("手牌"));
    // The branding's industry code names the program's key; its version is the program's.
    EXPECT_EQ(G().IndustryCode, QStringLiteral("LZMF"));
    // The key joins the industry code with FProductVer, not with the 6.2.9 of the VER_ entries.
    // Without branding the same rule gives SALN and 3000, the SALN3000 of the first start.
    EXPECT_EQ(G().ProductKey, QStringLiteral("LZMF5.1"));
    EXPECT_TRUE(G().RegistryRoot.endsWith(QStringLiteral("\\LZMF5.1")));
    EXPECT_EQ(QStringLiteral("%1.%2.%3").arg(G().AppVersionMajor).arg(G().AppVersionMinor).arg(G().AppVersionRevision), QStringLiteral("6.2.9"));
    // Two industry words: the one first in the table gives the caption.
    EXPECT_EQ(G().AisCaption, AisCaptionFor(QStringLiteral("美发")));
    EXPECT_EQ(AisCaptionFor(QStringLiteral("美容美发")), AisCaptionFor(QStringLiteral("美发")));
    // Shows that the two words lead to different captions; were they equal, the checks above could
    // not tell which word had decided.
    EXPECT_NE(AisCaptionFor(QStringLiteral("美容")), AisCaptionFor(QStringLiteral("美发")));
}

TEST_P(Startup, SplashWithoutBrandingKeepsTheDefaults)
{
    {
        Connection c;
        ASSERT_EQ(c.open(ConnectionInfo::sqlite(PosConfigPath())), QString());
        // A picture of 8 bytes is too small even where it decodes (a one-pixel bitmap).
        c.exec(QStringLiteral("UPDATE MMOemSet SET FStartPicSet = ?, FStartPic = ?, FZConSet = NULL"),
               {Encipher(QStringLiteral("方式=自定义图片")), QByteArray("P1 1 1 1")});
    }
    // There is no RunStartup in this case, so the values for the role are set directly before the
    // splash loads the branding.
    InitProgramValues(QStringLiteral("后台"));
    frmSplash splash;
    // Loading must succeed although the picture is refused: the splash falls back to its own look
    // and size.
    ASSERT_TRUE(splash.load());
    EXPECT_FALSE(splash.customPicture());
    EXPECT_EQ(splash.size(), QSize(480, 320));
    EXPECT_EQ(G().ProductName, QStringLiteral("行业管理软件"));
    EXPECT_EQ(G().ProductVersion, QStringLiteral("3000"));
    EXPECT_EQ(G().DeskWordSetting, QString());
    EXPECT_EQ(G().IndustryCode, QStringLiteral("SALN"));
    // With FZConSet null no VER_ entry applies, and the back office keeps its 4.0.0.
    EXPECT_EQ(QStringLiteral("%1.%2.%3").arg(G().AppVersionMajor).arg(G().AppVersionMinor).arg(G().AppVersionRevision), QStringLiteral("4.0.0"));
}

TEST_P(Startup, SplashTakesItsSizeAndPictureFromTheBranding)
{
    {
        Connection c;
        ASSERT_EQ(c.open(ConnectionInfo::sqlite(PosConfigPath())), QString());
        // The trailing space makes this 9 bytes, one more than the picture refused in the case
        // before, so the two together fix the size limit.
        c.exec(QStringLiteral("UPDATE MMOemSet SET FStartPicSet = ?, FStartPic = ?, FStartSet = ?"),
               {Encipher(QStringLiteral("方式=自定义图片")), QByteArray("P1 1 1 1 "), Encipher(QStringLiteral("宽=640,高=400"))});
    }
    frmSplash splash;
    ASSERT_TRUE(splash.load());
    EXPECT_TRUE(splash.customPicture());
    EXPECT_EQ(splash.size(), QSize(640, 400));
}

TEST_P(Startup, FrontDeskLogsInAndOpensTheShift)
{
    addOperator(QStringLiteral("0101"), QStringLiteral("pw"), QStringLiteral("POS=T"));
    // The role is changed before the start because the login's title, the lock file and the
    // program version checked below depend on it.
    Profile().role = QStringLiteral("前台");
    Profile().title = QStringLiteral("Lumadesk");
    test::DialogScript script;
    script.form(enter(QStringLiteral("0101"), QStringLiteral("pw"), QStringLiteral("50.00"), QStringLiteral("前台管理登录")));
    ASSERT_TRUE(RunStartup());
    EXPECT_EQ(G().OperatorNo, QStringLiteral("0101"));
    // An employee's row gives level B, where the administrator's login gave A.
    EXPECT_EQ(G().OperatorLevel, QStringLiteral("B"));
    EXPECT_EQ(G().ShiftInfo.FloatCash, Decimal::fromInt(50));
    EXPECT_EQ(G().ShiftInfo.ShiftId.size(), 15);
    EXPECT_EQ(G().AppVersionMajor, 3);
    EXPECT_TRUE(QFileInfo::exists(InstallationFolder() + QStringLiteral("/dessaly.lock")));
    Connection c;
    ASSERT_EQ(c.open(accountSet_), QString());
    // Read through a separate connection, so the claim must really be stored, and under the same
    // id that the program keeps in its shift values.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 班次ID FROM MMPos WHERE FPosNo = ?"), {G().PosNo}).toString(),
              G().ShiftInfo.ShiftId);
}

SALON_ENGINE_TESTS(Startup);
