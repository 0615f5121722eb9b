#include "aisconnection.h"
#include "dialogscript.h"
#include "dbtoolargs.h"
#include "adminforms.h"
#include "dispatcher.h"
#include "enginetest.h"
#include "globals.h"
#include "installation.h"
#include "mainform.h"
#include "settings.h"

#include <algorithm>

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

using namespace salon;

namespace {

// A main window as the dispatcher sees it.
class FakeMain : public QMainWindow, public MainFormInterface {
public:
    FakeMain()
    {
        area = new QMdiArea(this);
        setCentralWidget(area);
        toolBar = addToolBar(QStringLiteral("tb"));
        toolBar->setObjectName(QStringLiteral("tbToolBar"));
        statusBar();
        QMenu* window = menuBar()->addMenu(QStringLiteral("窗口(&W)"));
        for (const char* caption : {"工具条(&O)", "状态条(&S)"}) {
            QAction* a = window->addAction(QString::fromUtf8(caption));
            a->setCheckable(true);
            a->setChecked(true);
        }
        SetMainForm(this);
    }
    ~FakeMain() override { SetMainForm(nullptr); }
    bool CloseAis() override
    {
        calls << QStringLiteral("CloseAis");
        return closeAnswer;
    }
    bool OpenAis(const QString& caption, const QString& name) override
    {
        calls << QStringLiteral("OpenAis:%1|%2").arg(caption, name);
        return true;
    }
    void DefRefresh() override {}
    void subGNs(const QString& command, const QString& parameter) override { DispatchCommand(command, parameter); }
    QAction* item(const char* caption)
    {
        for (QAction* a : findChildren<QAction*>())
            if (a->text() == QString::fromUtf8(caption)) return a;
        return nullptr;
    }

    QMdiArea* area;
    QToolBar* toolBar;
    QStringList calls;
    bool closeAnswer = true;
};

class FakeNavigation : public NavigationFormInterface {
public:
    FakeNavigation() { SetNavigationForm(this); }
    ~FakeNavigation() override { SetNavigationForm(nullptr); }
    void DefRefresh() override {}
    void LoadOUTINI_MainFace() override {}
    void Activate() override { ++activations; }
    int activations = 0;
};

// Connects fake forms to words and puts the registry back afterwards.
class DispatcherFixture {
protected:
    void start()
    {
        ResetProgramValues();
        ResetCommandRegistry();
        G().ProductName = QStringLiteral("Lumaire");
    }
    void fake(const QString& word, const QString& answer = QStringLiteral("OK"))
    {
        faked_ << word;
        RegisterCommand(word, [this, word, answer](const QString& parameter) {
            opened << word + QLatin1Char('|') + parameter;
            return answer;
        });
    }
    void finish()
    {
        ResetCommandRegistry();
    }
    QStringList opened;

private:
    QStringList faked_;
};

class Dispatcher : public ::testing::Test, protected DispatcherFixture {
protected:
    void SetUp() override { start(); }
    void TearDown() override { finish(); }
};

} // namespace

// The words whose forms are connected so far; every other word of the dispatcher says so when sent.
TEST_F(Dispatcher, ListsConnectedWords)
{
    const QStringList connected = ConnectedCommands();
    EXPECT_EQ(connected, QStringList({"操作员密码", "层叠", "横向平铺", "纵向平铺", "排列图标", "工具条", "状态条",
                                      "操作手册", "关于", "退出系统"}));
    std::cout << "connected: " << connected.join(QStringLiteral(" ")).toStdString() << "\n"
              << "not yet connected: " << UnconnectedCommands().join(QStringLiteral(" ")).toStdString() << "\n";
    // Every canonical word of the tables is either connected or waiting, once.
    QStringList canonical;
    for (const CommandWord& w : CommandWords())
        if (!canonical.contains(w.canonical)) canonical << w.canonical;
    QStringList both = connected + UnconnectedCommands();
    EXPECT_EQ(both.size(), canonical.size());
    std::sort(both.begin(), both.end());
    std::sort(canonical.begin(), canonical.end());
    EXPECT_EQ(both, canonical);
}

TEST_F(Dispatcher, ReducesTheWordAtTheFirstParenthesis)
{
    const std::pair<const char*, const char*> cases[] = {
        {"备    份(&B)", "备    份"}, {"更改登录密码(&C)...", "更改登录密码"}, {"关于(&A) ", "关于"},
        {"商\u3000\u3000品", "商\u3000\u3000品"}, {"(x)", ""}, {"", ""}};
    for (const auto& [sent, word] : cases) EXPECT_EQ(ReduceCommandWord(QString::fromUtf8(sent)), QString::fromUtf8(word));
}

TEST_F(Dispatcher, IgnoresUnknownWordsAndRefusesUnbuiltOnes)
{
    {
        test::DialogScript none;  // any box fails the test
        for (const char* w : {"商品", "-", "", "床位类型设置", "商\u3000品", "BACKUP"})
            EXPECT_EQ(DispatchCommand(QString::fromUtf8(w)), DispatchOutcome::Ignored) << w;
    }
    test::DialogScript script;
    script.message(QStringLiteral("“进货开单”功能尚未提供。")).message(QStringLiteral("“商品”功能尚未提供。"));
    EXPECT_EQ(DispatchCommand(QStringLiteral("进货开单")), DispatchOutcome::NotProvided);
    EXPECT_EQ(DispatchCommand(QStringLiteral("商\u3000\u3000品(&G)")), DispatchOutcome::NotProvided);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Information);
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("Lumaire"));

    // Once connected, the word opens its form; the next word works normally.
    fake(QStringLiteral("进货开单"));
    EXPECT_EQ(DispatchCommand(QStringLiteral("进货开单")), DispatchOutcome::Done);
    EXPECT_EQ(opened, QStringList({"进货开单|"}));
}

TEST_F(Dispatcher, TestsItsOwnRightsBeforeOpening)
{
    fake(QStringLiteral("备份"));
    fake(QStringLiteral("恢复"));
    fake(QStringLiteral("连接数据库设置"));
    const std::pair<const char*, const char*> refusals[] = {
        {"备份", "您无［帐套数据备份］权限！"},
        {"备    份(&B)", "您无［帐套数据备份］权限！"},
        {"恢    复(&E)", "您无［帐套数据恢复］权限！"},
        {"备\u3000\u3000份", "您无［帐套数据备份］权限！"},
        {"恢\u3000\u3000复", "您无［帐套数据恢复］权限！"},
        {"连接数据库设置", "您无“连接数据库设置”权限！"},
    };
    G().OperatorRights = QStringLiteral("SP=T,BF=F");
    for (const auto& [word, text] : refusals) {
        test::DialogScript script;
        script.message(QString::fromUtf8(text));
        EXPECT_EQ(DispatchCommand(QString::fromUtf8(word)), DispatchOutcome::Refused) << word;
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages[0].text, QString::fromUtf8(text));
        EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Information);
    }
    EXPECT_TRUE(opened.isEmpty());

    G().OperatorRights = QStringLiteral("BF=T,SJYSZ=T");
    test::DialogScript none;
    EXPECT_EQ(DispatchCommand(QStringLiteral("备    份(&B)")), DispatchOutcome::Done);
    EXPECT_EQ(DispatchCommand(QStringLiteral("备份")), DispatchOutcome::Done);
    EXPECT_EQ(DispatchCommand(QStringLiteral("连接数据库设置")), DispatchOutcome::Done);
    EXPECT_EQ(opened, QStringList({"备份|", "备份|", "连接数据库设置|"}));
}

TEST_F(Dispatcher, RestoreAsksAndClosesTheAccountSetFirst)
{
    FakeMain main;
    G().OperatorRights = QStringLiteral("HF=T");
    const QString question = QStringLiteral("在恢复帐套数据前将关闭所有子窗口。\r\n是否继续？");

    // Not connected: said so before the account set is touched.
    UnregisterCommand(QStringLiteral("恢    复"));
    {
        test::DialogScript script;
        script.message(QStringLiteral("“恢复”功能尚未提供。"));
        EXPECT_EQ(DispatchCommand(QStringLiteral("恢复")), DispatchOutcome::NotProvided);
    }
    fake(QStringLiteral("恢复"));
    {
        test::DialogScript script;
        script.message(question, ui::Answer::No);
        EXPECT_EQ(DispatchCommand(QStringLiteral("恢    复(&E)")), DispatchOutcome::Refused);
        EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("询问"));
        EXPECT_EQ(script.shownMessages[0].buttons, ui::Buttons::YesNo);
    }
    EXPECT_TRUE(main.calls.isEmpty());
    main.closeAnswer = false;
    {
        test::DialogScript script;
        script.message(question, ui::Answer::Yes);
        EXPECT_EQ(DispatchCommand(QStringLiteral("恢复")), DispatchOutcome::Refused);
    }
    EXPECT_TRUE(opened.isEmpty());
    main.closeAnswer = true;
    {
        test::DialogScript script;
        script.message(question, ui::Answer::Yes);
        EXPECT_EQ(DispatchCommand(QStringLiteral("恢复")), DispatchOutcome::Done);
    }
    EXPECT_EQ(main.calls, QStringList({"CloseAis", "CloseAis"}));
    EXPECT_EQ(opened, QStringList({"恢复|"}));
}

TEST_F(Dispatcher, OperatorPasswordOpensThePasswordDialog)
{
    G().OperatorName = QStringLiteral("张三");
    for (const char* word : {"操作员密码", "更改登录密码(&C)..."}) {
        PasswordArgsRecord().Mode = QStringLiteral("ERROR");
        test::DialogScript script;
        script.form([](QDialog& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("frmPassWord"));
            EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("LabBT"))->text(), QStringLiteral("[张三]帐户登录密码修改："));
            d.reject();
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(DispatchCommand(QString::fromUtf8(word)), DispatchOutcome::Done);
        EXPECT_TRUE(script.finished()) << word;
        EXPECT_EQ(PasswordArgsRecord().Mode, QStringLiteral("CANCEL"));
    }
}

TEST_F(Dispatcher, ReportCentrePassesTheReportId)
{
    fake(QStringLiteral("报表中心"));
    DispatchCommand(QStringLiteral("报表中心"), QStringLiteral("340"));
    EXPECT_EQ(opened, QStringList({"报表中心|340"}));
    const std::pair<const char*, const char*> ids[] = {{"340", "340"}, {"", "0"}, {" 405 ", "405"}, {"12ab", "12"}, {"ab", "0"}};
    for (const auto& [para, id] : ids) EXPECT_EQ(ReportIdParameter(QString::fromUtf8(para)), QString::fromUtf8(id)) << para;
}

TEST_F(Dispatcher, NavigationPageIsFocusedWhenOpen)
{
    {
        test::DialogScript script;
        script.message(QStringLiteral("“业务导航”功能尚未提供。"));
        EXPECT_EQ(DispatchCommand(QStringLiteral("业务导航")), DispatchOutcome::NotProvided);
    }
    fake(QStringLiteral("业务导航"));
    EXPECT_EQ(DispatchCommand(QStringLiteral("业务导航")), DispatchOutcome::Done);
    EXPECT_EQ(opened.size(), 1);
    FakeNavigation page;
    EXPECT_EQ(DispatchCommand(QStringLiteral("业务导航")), DispatchOutcome::Done);
    EXPECT_EQ(page.activations, 1);
    EXPECT_EQ(opened.size(), 1);  // no second page
}

TEST_F(Dispatcher, ActsOnTheMainWindow)
{
    FakeMain main;
    main.resize(800, 600);
    main.show();
    for (int i = 0; i < 2; ++i) main.area->addSubWindow(new QWidget)->show();

    DispatchCommand(QStringLiteral("纵向平铺"));
    auto windows = main.area->subWindowList();
    EXPECT_EQ(windows[0]->y(), windows[1]->y());
    EXPECT_NE(windows[0]->x(), windows[1]->x());
    DispatchCommand(QStringLiteral("横向平铺"));
    EXPECT_EQ(windows[0]->x(), windows[1]->x());
    EXPECT_NE(windows[0]->y(), windows[1]->y());

    DispatchCommand(QStringLiteral("工具条"));
    EXPECT_FALSE(main.toolBar->isVisible());
    EXPECT_FALSE(main.item("工具条(&O)")->isChecked());
    DispatchCommand(QStringLiteral("工具条"));
    EXPECT_TRUE(main.toolBar->isVisible());
    EXPECT_TRUE(main.item("工具条(&O)")->isChecked());
    DispatchCommand(QStringLiteral("状态条"));
    EXPECT_FALSE(main.statusBar()->isVisible());
    EXPECT_FALSE(main.item("状态条(&S)")->isChecked());

    {
        // The manual is looked for in the installation folder.
        QTemporaryDir home;
        const QString before = InstallationFolder();
        setInstallationFolder(home.path());
        test::DialogScript script;
        script.message(QStringLiteral("操作手册.doc］不存在。"));
        DispatchCommand(QStringLiteral("操作手册(&C)"));
        setInstallationFolder(before);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages.value(0).text,
                  QStringLiteral("操作手册文件［") + QDir::toNativeSeparators(home.filePath(QStringLiteral("操作手册.doc")))
                      + QStringLiteral("］不存在。"));
    }

    DispatchCommand(QStringLiteral("退出系统(&X)"));
    EXPECT_FALSE(main.isVisible());
}

// Starting the account set reloads the settings and reopens it only when the start went through.
class DispatcherAisBegin : public test::EngineTest, protected DispatcherFixture {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        G().ProductName = QStringLiteral("Lumaire");
        G().AisCaption = QStringLiteral("演示帐套");
        ASSERT_TRUE(LoadAisSettings());
    }
    void TearDown() override
    {
        finish();
        EngineTest::TearDown();
    }
    void setInitFlag(bool on)
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = %1").arg(on ? SqlTrue() : SqlFalse()));
    }
};

TEST_P(DispatcherAisBegin, ReloadsAndReopensAfterOk)
{
    FakeMain main;
    setInitFlag(true);
    fake(QStringLiteral("启用帐套"), QStringLiteral("CANCEL"));
    DispatchCommand(QStringLiteral("启用帐套"));
    EXPECT_TRUE(main.calls.isEmpty());
    EXPECT_FALSE(GetAisSetting(QStringLiteral("FInitFlag")).toBool());  // not reloaded

    fake(QStringLiteral("启用帐套"), QStringLiteral("OK"));
    DispatchCommand(QStringLiteral("启用帐套"));
    EXPECT_TRUE(GetAisSetting(QStringLiteral("FInitFlag")).toBool());
    EXPECT_EQ(main.calls, QStringList({QStringLiteral("OpenAis:演示帐套|") + G().AisDatabaseName}));

    main.calls.clear();
    setInitFlag(false);
    DispatchCommand(QStringLiteral("启用帐套"));
    EXPECT_FALSE(GetAisSetting(QStringLiteral("FInitFlag")).toBool());
    EXPECT_TRUE(main.calls.isEmpty());
    EXPECT_EQ(AisConnectionUses(), 0);
}

SALON_ENGINE_TESTS(DispatcherAisBegin);

class DispatcherDbTool : public DispatcherAisBegin {};

TEST_P(DispatcherDbTool, BackupWordsOpenTheDatabaseToolInBackupMode)
{
    RegisterAdminCommands(false);  // the front desk's connection of the administration forms
    G().OperatorRights = QStringLiteral("BF=T");
    for (const char* word : {"备    份(&B)", "备份", "备\u3000\u3000份"}) {
        DbToolArgs().Mode = QStringLiteral("ERROR");
        QString heading;
        test::DialogScript script;
        script.form([&](QDialog& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("dlgDBMan"));
            heading = d.findChild<QLabel*>(QStringLiteral("LabBT"))->text();
            d.reject();
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(DispatchCommand(QString::fromUtf8(word)), DispatchOutcome::Done);
        EXPECT_TRUE(script.finished()) << word;
        EXPECT_FALSE(heading.isEmpty());
    }
}

SALON_ENGINE_TESTS(DispatcherDbTool);
