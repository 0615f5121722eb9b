/*
 * Opens the real main window on a test account set and checks what it shows and sends. A test
 * prepares the account set, logs in with a rights string and calls open(), since menus, toolbar,
 * panels and reminders are settled from the rights and the database during load(). Commands are
 * not carried out: record() names the words to catch, and they are collected in order in sent. The
 * window shares the program's global state and account-set connection, so a window is closed or
 * destroyed before the next one is opened.
 */
#include "dialogscript.h"
#include "frmmain.h"
#include "frmmainface.h"
#include "shellfixture.h"
#include "formutilities.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <memory>

using namespace salon;

namespace {

// Owns the window under test and finds its menus, buttons and panels by object name. The lookups
// do not test for null, so the names and indexes must exist in the window.
class MainWindow : public test::ShellTest {
protected:
    void TearDown() override
    {
        // A test may have destroyed the window already. Otherwise it must let go of the account
        // set before the base fixture takes that down.
        if (main) {
            main->CloseAis();
            main.reset();
        }
        test::ShellTest::TearDown();
    }
    // The new window is built before the assignment destroys an old one, so reset main first when
    // a window is still there; otherwise two would exist at once.
    frmMain& open()
    {
        main = std::make_unique<frmMain>();
        main->load();
        return *main;
    }
    QAction* action(const QString& name) { return main->findChild<QAction*>(name); }
    bool shown(const QString& name) { return action(name)->isVisible(); }
    QString panel(const QString& key) { return main->findChild<QLabel*>(QStringLiteral("sbPanel_") + key)->text(); }
    QMenu* look(int k) { return main->findChild<QMenu*>(QStringLiteral("mnuLook_%1").arg(k)); }
    // A QMenu is itself visible only while popped up; its menuAction tells whether the title
    // stands in the menu bar.
    bool padShown(int k) { return main->findChild<QMenu*>(QStringLiteral("mnuPad_%1").arg(k))->menuAction()->isVisible(); }
    QStringList visibleButtons()
    {
        QStringList out;
        for (int b = 1; b <= 13; ++b)
            if (shown(QStringLiteral("tbButton_%1").arg(b))) out << QString::number(b);
        return out;
    }
    // Lists the visible items as caption|tag, so one comparison covers text, report tag and order.
    // An item without a tag ends in a bare "|".
    QStringList lookCaptions(int k)
    {
        QStringList out;
        for (QAction* a : main->lookItems(k))
            if (a->isVisible()) out << a->text() + u'|' + a->property("tag").toString();
        return out;
    }

    std::unique_ptr<frmMain> main;
};

TEST_P(MainWindow, OpensTheAccountSetWithMenusAndButtonsByRights)
{
    startAccountSet();
    // Added with the higher id first, so that the order checked at the end of the test can only
    // come from sorting.
    addReport(402, QStringLiteral("营业日报"));
    addReport(400, QStringLiteral("销售汇总"));
    struct Case {
        QString rights;
        int groups;
        QStringList buttons;
        bool fileItems;
    };
    const Case cases[] = {
        {QStringLiteral("ALL=T"), 9, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}, true},
        {QStringLiteral("JH=T"), 1, {"4", "7", "13"}, false},
        {QStringLiteral("KH=T,SP-SET=T"), 1, {"3", "7", "8", "11", "13"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights.toStdString());
        login(c.rights);
        test::DialogScript script;
        open();
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(main->windowTitle().startsWith(G().ProductName + QStringLiteral(" V") + G().ProductVersion));
        EXPECT_EQ(panel(QStringLiteral("Period")), QStringLiteral("期间:2007年05期"));
        EXPECT_EQ(panel(QStringLiteral("POS")), QStringLiteral("工作端:01"));
        EXPECT_EQ(panel(QStringLiteral("用户名")), QStringLiteral("操作员:张三"));
        EXPECT_TRUE(padShown(1));
        EXPECT_EQ(main->lookGroupCount(), c.groups);
        EXPECT_EQ(visibleButtons(), c.buttons);
        // Items 0 to 6 show for ALL=T and are hidden for the two narrower rights strings; item 7,
        // the way out of the program, remains in each case.
        for (int i = 0; i <= 6; ++i) EXPECT_EQ(shown(QStringLiteral("mnuFile_%1").arg(i)), c.fileItems) << i;
        EXPECT_TRUE(shown(QStringLiteral("mnuFile_7")));
        EXPECT_TRUE(shown(QStringLiteral("mnuNavigation")));
        ASSERT_NE(NavigationForm(), nullptr);
        EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
        // Loading uses the connection and must give back each use it took, or the account set
        // would still count as in use.
        EXPECT_EQ(AisConnectionUses(), 0);
        main->CloseAis();
        main.reset();
    }

    // Every right: the groups in catalogue order; the report centre lists its schemes by id.
    login(QStringLiteral("ALL=T"));
    open();
    EXPECT_EQ(look(0)->title(), QStringLiteral("基础资料"));
    EXPECT_EQ(look(6)->title(), QStringLiteral("报表中心"));
    EXPECT_EQ(lookCaptions(6), (QStringList{QStringLiteral("销售汇总|RP400"), QStringLiteral("营业日报|RP402")}));
    // value(1) is the second visible item, and an empty string if there are fewer, so a short list
    // fails the comparison instead of stopping the program.
    EXPECT_EQ(lookCaptions(1).value(1), QStringLiteral("收银查询|RP340"));
}

TEST_P(MainWindow, AccountSetNotStartedHidesFunctionsAndBills)
{
    startAccountSet(false);
    login(QStringLiteral("ALL=T"));
    open();
    // Before the account set is started, the functions menu disappears, while buttons 4 and 5 stay
    // in place and are merely disabled. Button 6 remains usable.
    EXPECT_FALSE(padShown(1));
    EXPECT_TRUE(padShown(2));
    EXPECT_TRUE(panel(QStringLiteral("Period")).isEmpty());
    EXPECT_FALSE(action(QStringLiteral("tbButton_4"))->isEnabled());
    EXPECT_FALSE(action(QStringLiteral("tbButton_5"))->isEnabled());
    EXPECT_TRUE(action(QStringLiteral("tbButton_6"))->isEnabled());
}

TEST_P(MainWindow, ReportCentreWithoutSchemesIsHiddenAndRefreshFollowsTheSchemes)
{
    startAccountSet();
    login(QStringLiteral("ALL=T"));
    open();
    // The group exists even without schemes and is just hidden, which lets a later refresh bring
    // it back.
    EXPECT_FALSE(look(6)->menuAction()->isVisible());

    for (int id : {400, 401, 405}) addReport(id, QStringLiteral("报表%1").arg(id));
    // The rows were written directly to the database, so the schemes are loaded again first and
    // the menu is then rebuilt from them. DefRefresh alone follows the LoadReportSchemes call here
    // and below.
    LoadReportSchemes();
    main->DefRefresh();
    EXPECT_EQ(lookCaptions(6).size(), 3);
    EXPECT_TRUE(look(6)->menuAction()->isVisible());
    // Two fewer schemes, then none: no item of a deleted scheme is left behind.
    exec(QStringLiteral("DELETE FROM OUTINI WHERE ID <> 401"));
    LoadReportSchemes();
    main->DefRefresh();
    EXPECT_EQ(lookCaptions(6), QStringList{QStringLiteral("报表401|RP401")});
    exec(QStringLiteral("DELETE FROM OUTINI"));
    LoadReportSchemes();
    main->DefRefresh();
    EXPECT_TRUE(lookCaptions(6).isEmpty());
    EXPECT_FALSE(look(6)->menuAction()->isVisible());
}

TEST_P(MainWindow, MenuItemsAndButtonsSendTheirCommandWords)
{
    startAccountSet();
    addReport(400, QStringLiteral("销售汇总"));
    login(QStringLiteral("ALL=T"));
    open();
    record({QStringLiteral("报表中心"), QStringLiteral("商\u3000\u3000品"), QStringLiteral("备份"), QStringLiteral("系统设置")});
    // A tag such as RP340 is turned into the command "报表中心|340". The item after it has no report,
    // so its caption is sent as the command, wide blanks included.
    main->lookItems(1).value(1)->trigger();  // 收银查询
    main->lookItems(0).value(0)->trigger();  // 商　　品
    main->lookItems(6).value(0)->trigger();  // the report-centre scheme 400
    action(QStringLiteral("mnuFile_2"))->trigger();
    action(QStringLiteral("tbButton_12"))->trigger();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("报表中心|340"), QStringLiteral("商\u3000\u3000品"), QStringLiteral("报表中心|400"),
                                 QStringLiteral("备份"), QStringLiteral("系统设置")}));

    // 工具条 twice: the toolbar goes and comes back with its check mark.
    QToolBar* bar = main->findChild<QToolBar*>(QStringLiteral("tbToolBar"));
    action(QStringLiteral("mnuWindow_5"))->trigger();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(action(QStringLiteral("mnuWindow_5"))->isChecked());
    action(QStringLiteral("mnuWindow_5"))->trigger();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(action(QStringLiteral("mnuWindow_5"))->isChecked());

    // 业务导航 while the page is open focuses it; once closed, it makes a new one.
    action(QStringLiteral("mnuNavigation"))->trigger();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    main->mdiArea()->closeAllSubWindows();
    // Closed subwindows are deleted later, through the event queue. No event loop runs here, so
    // the deletions are delivered by hand before the page is expected to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(NavigationForm(), nullptr);
    action(QStringLiteral("mnuNavigation"))->trigger();
    EXPECT_NE(NavigationForm(), nullptr);
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
}

TEST_P(MainWindow, RemindersAtLoadFollowOptionsAndRights)
{
    startAccountSet();
    // The options are one text of name=T lines parted by CR LF. Both reminders are switched on, so
    // any difference below comes from the rights.
    exec(QStringLiteral("UPDATE MMAisSet SET FPARAS = ?"), {QStringLiteral("警戒库存提醒=T\r\n生日提醒=T")});
    record({QStringLiteral("警戒库存查询"), QStringLiteral("生日提醒查询")});
    login(QStringLiteral("SRTX=T,JH=T"));
    open();
    // SRTX=T brings the birthday reminder; JH=T does not bring the stock warning, though its
    // option is on.
    EXPECT_EQ(sent, QStringList{QStringLiteral("生日提醒查询")});
    main.reset();
    // The words of the first window must go, or they would be counted with those of the second.
    sent.clear();
    login(QStringLiteral("ALL=T"));
    open();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("警戒库存查询"), QStringLiteral("生日提醒查询")}));
}

TEST_P(MainWindow, OpenAisRefusesBlankNamesAndChildrenThatStayOpen)
{
    startAccountSet();
    login(QStringLiteral("ALL=T"));
    open();
    // A child window that refuses to close keeps the account set open.
    class Stubborn : public QWidget {
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    auto* stubborn = new Stubborn;
    main->mdiArea()->addSubWindow(stubborn)->show();
    {
        // Holds the connection in use for the length of the block, so that it can be looked at
        // after the refusal.
        AisUse use;
        EXPECT_FALSE(main->OpenAis(G().AisCaption, G().AisDatabaseName));
        EXPECT_TRUE(AisConnection().isOpen());
    }
    // The parent is the subwindow that the MDI area put round the widget; deleting it takes the
    // widget along. Left alive, it would block the calls that follow.
    delete stubborn->parentWidget();

    // Kept because the refused call below overwrites the global name with blanks.
    const QString database = G().AisDatabaseName;
    // The names are taken before they are tested: a blank name stays the program's name.
    EXPECT_FALSE(main->OpenAis(QStringLiteral("其他帐套"), QStringLiteral("   ")));
    EXPECT_EQ(G().AisCaption, QStringLiteral("其他帐套"));
    EXPECT_EQ(G().AisDatabaseName, QStringLiteral("   "));
    EXPECT_FALSE(AisConnection().isOpen());
    EXPECT_EQ(NavigationForm(), nullptr);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(padShown(1));
    EXPECT_FALSE(shown(QStringLiteral("mnuFile_0")));
    // With no account set open the toolbar shrinks to its last button, although the user holds
    // ALL=T.
    EXPECT_EQ(visibleButtons(), QStringList{QStringLiteral("13")});

    // The workstation's store is read from the account set's row of this workstation.
    G().AisDatabaseName = database;
    exec(QStringLiteral("UPDATE MMPos SET FStorageNo = 'S9' WHERE FPosNo = ?"), {G().PosNo});
    // Emptied first, so that S9 can only have come from the table.
    G().StorageNo.clear();
    EXPECT_TRUE(main->OpenAis(QStringLiteral("测试帐套"), database));
    EXPECT_EQ(G().StorageNo, QStringLiteral("S9"));

    // A workstation the account set does not know is told so and still opens.
    G().PosNo = QStringLiteral("99");
    test::DialogScript script;
    script.message(QStringLiteral("本机的POS设置不正确，请重新设定！"));
    EXPECT_TRUE(main->OpenAis(G().AisCaption, G().AisDatabaseName));
    EXPECT_TRUE(script.finished());

    // A failure to open says its text, a line break and the error's description, which a failed
    // open leaves empty.
    const QString good = G().AisDatabaseName;
    // No wording is given here; what is checked about the text is its ending, below.
    script.message(QString());
    EXPECT_FALSE(main->OpenAis(G().AisCaption, QStringLiteral("salon_no_such_database")));
    EXPECT_TRUE(script.finished());
    // The same script has already caught the workstation message, so the last entry is the one to
    // look at.
    EXPECT_TRUE(script.shownMessages.value(script.shownMessages.size() - 1).text.endsWith(QStringLiteral("\r\n")));
    EXPECT_FALSE(AisConnection().isOpen());
    G().AisDatabaseName = good;
}

TEST_P(MainWindow, AsksBeforeClosingAndKeepsItsPlace)
{
    startAccountSet();
    login(QStringLiteral("ALL=T"));
    open();
    // The window opens maximised, and a move or resize is meaningful only in the normal state.
    main->showNormal();
    main->move(120, 90);
    main->resize(700, 520);
    const QRect placed(main->pos(), main->size());
    {
        test::DialogScript script;
        script.message(QStringLiteral("是否确认退出本系统？"), ui::Answer::No);
        EXPECT_FALSE(main->close());
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(MainForm(), main.get());
        // A refused close must leave no trace: the place is stored only once the user has agreed.
        EXPECT_TRUE(RegReadString(QStringLiteral("MainLeft")).isEmpty());
        // 退出系统 from the menu goes the same way.
        script.message(QStringLiteral("是否确认退出本系统？"), ui::Answer::Yes);
        action(QStringLiteral("mnuFile_7"))->trigger();
        EXPECT_TRUE(script.finished());
    }
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(MainForm(), nullptr);
    // Places are stored as pixels times 15: a left edge at 120 is written as 1800, a width of 700
    // as 10500.
    EXPECT_EQ(RegReadString(QStringLiteral("MainLeft")), QString::number(placed.x() * 15));
    EXPECT_EQ(RegReadString(QStringLiteral("MainTop")), QString::number(placed.y() * 15));
    EXPECT_EQ(RegReadString(QStringLiteral("MainWidth")), QString::number(placed.width() * 15));
    EXPECT_EQ(RegReadString(QStringLiteral("MainHeight")), QString::number(placed.height() * 15));
    main->CloseAis();
    main.reset();

    // The next start takes that place (the window opens maximised over it).
    open();
    EXPECT_EQ(main->normalGeometry().size(), placed.size());

    // Closed maximised, it keeps the place and size it has then.
    main->showMaximized();
    // The new geometry arrives with events, so they are handled before position and size are read.
    QCoreApplication::processEvents();
    const QRect maximised(main->pos(), main->size());
    // If both sizes were equal, the checks below could not tell the maximised size from the
    // earlier one.
    ASSERT_NE(maximised.size(), placed.size());
    test::DialogScript script;
    script.message(QStringLiteral("是否确认退出本系统？"), ui::Answer::Yes);
    EXPECT_TRUE(main->close());
    // The stored values are those of the maximised window itself, not the normal geometry it would
    // return to.
    EXPECT_EQ(RegReadString(QStringLiteral("MainLeft")), QString::number(maximised.x() * 15));
    EXPECT_EQ(RegReadString(QStringLiteral("MainWidth")), QString::number(maximised.width() * 15));
    EXPECT_EQ(RegReadString(QStringLiteral("MainHeight")), QString::number(maximised.height() * 15));
    main->CloseAis();
}

// Runs the suite's tests for the engines; without an instantiation, tests written with TEST_P do
// not run.
SALON_ENGINE_TESTS(MainWindow);

} // namespace
