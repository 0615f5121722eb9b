/*
 * Drives the front-desk board through its buttons, menus, popups and keys, and checks what arrives
 * in the database, the dialogs and the report window. A test that expects dialogs queues their
 * handlers and messages in a DialogScript first, then runs the command that raises them, and asks
 * finished() whether the script was used up. Report requests are collected in reports_ by the
 * fixture's opener instead of opening a window. The suite is parameterised by database engine, and
 * SetUp inserts the desks and goods again for each test.
 */
#include "aisconnection.h"
#include "boardcommands.h"
#include "boardfixture.h"
#include "cardissue.h"
#include "deskboardcommands.h"
#include "deskcommands.h"
#include "deskdialog.h"
#include "deskfixture.h"
#include "dialogscript.h"
#include "formdriving.h"
#include "formutilities.h"
#include "dlgdeskhzfz.h"
#include "enginetest.h"
#include "dlggoods.h"
#include "frmpos.h"
#include "passwords.h"
#include "printer.h"
#include "reportwindow.h"
#include "timedbilling.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace salon;
using namespace salon::test;

// Adds three occupied tags to the command fixture. #001 and #002 share group G1 but stand in
// different properties, and #003 in 包间 has no group, so a command can be tried on a grouped tag
// and on a single one, and a property tab can hold one tag or two.
class BoardCommands : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        // A fatal failure or skip below ends just that level's SetUp. Without this check the
        // statements that follow would use a connection that was not created.
        if (HasFatalFailure() || IsSkipped()) return;
        c().exec(QStringLiteral("UPDATE ICGoods_Stock SET FSnprc = 40 WHERE FIncode = 'T001'"));
        c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FDeskProperty, FSN) VALUES ('大厅', 1), ('包间', 2)"));
        // The values are positional: tag, sex, property, group. The third desk leaves the group
        // out, which insertDesk writes as an empty text and not as Null.
        DeskRow a{QStringLiteral("#001"), QStringLiteral("女"), QStringLiteral("大厅"), QStringLiteral("G1")};
        DeskRow b{QStringLiteral("#002"), QStringLiteral("男"), QStringLiteral("包间"), QStringLiteral("G1")};
        DeskRow alone{QStringLiteral("#003"), QStringLiteral("女"), QStringLiteral("包间")};
        for (const DeskRow& d : {a, b, alone}) insertDesk(c(), d);
        // The opener captures this, so TearDown has to remove it before the fixture is destroyed.
        SetReportWindowOpener([this](ReportArgs& args, QWidget*) { reports_.append(args); });
    }
    void TearDown() override
    {
        SetReportWindowOpener({});
        // The report arguments are shared beyond the fixture; a filter or an action left in them
        // would be there when the next test starts.
        BoardReportArgs() = {};
        CommandFixture::TearDown();
    }
    // Stores one settings column and loads the settings again, so that the commands run afterwards
    // act on the new value.
    void setting(const char* column, const QVariant& value)
    {
        c().exec(QStringLiteral("UPDATE MMAisSet SET %1 = ?").arg(QString::fromUtf8(column)), {value});
        LoadAisSettings();
    }
    // A line of a tag started `minutesAgo` minutes ago.
    void lineStarted(const QString& guid, const QString& tag, double minutesAgo, const QString& incode = QStringLiteral("S001"))
    {
        // The remaining fields keep the defaults of LineRow: quantity 1, price and amount 30, kind
        // 加单 and an empty end time. That holds for a timed item too.
        LineRow l{guid, tag};
        l.incode = incode;
        // Minutes may have a fraction and are turned into whole seconds before the subtraction: 31
        // gives -1860 and 30.5 gives -1830.
        l.start = QDateTime::currentDateTime().addSecs(qint64(-minutesAgo * 60)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        insertLine(c(), l);
    }

    // Shows a tag and makes the line `guid` the current one.
    static void chooseLine(FrmPos& board, const QString& tag, const QString& guid)
    {
        // The grid holds the lines of the tag shown, so the tag comes first. The row is then found
        // by its guid and not by its position; a guid that is not there leaves the current cell
        // where it was.
        board.ShowDeskInfo(tag);
        for (int r = 0; r < board.detailLineCount(); ++r)
            if (board.detailGrid()->item(r, ColGuid)->text() == guid) board.detailGrid()->setCurrentCell(r, ColName);
    }

    // Copies of the arguments of each report asked for since the list was last cleared, in the
    // order they came.
    QList<ReportArgs> reports_;
};

// Asks for reports from the button menus, the desk popup, the keyboard and the back office's view,
// and then again with the rights taken away.
TEST_P(BoardCommands, ReportsGetTheirFiltersAsBoundValuesAndOnlyTheReverseCheckoutItsAction)
{
    DialogScript s;
    auto board = openBoard();
    const QString shift = QStringLiteral("班次ID = ?");
    struct Case {
        const char* button;
        const char* item;
        const char* id;
        const char* table;
        QString filter;
        QVariantList values;
        const char* action;
    };
    // The order matters: 反结帐 is the one case with an action, and the case after it opens the same
    // report 339, where an action left over from the first would show.
    const Case cases[] = {
        {"结帐", "反结帐", "339", "SALES", shift, {QStringLiteral("S1")}, "反结帐"},
        {"报表", "本班结帐单", "339", "SALESDETAIL", shift, {QStringLiteral("S1")}, ""},  // no reverse checkout left over
        {"报表", "未结帐消费记录", "329", "SALESINGDETAIL", {}, {}, ""},
        {"报表", "本班结帐消费记录", "338", "SALESDETAIL", shift, {QStringLiteral("S1")}, ""},
        {"报表", "本班结帐品项汇总表", "330", "SALESDETAIL", shift, {QStringLiteral("S1")}, ""},
        {"报表", "顾客明细查询", "334", "MMDESK", {}, {}, ""},
        {"报表", "顾客统计表", "335", "MMDESK", {}, {}, ""},
    };
    for (const Case& k : cases) {
        // Emptied for each case, so that a size of one means this click opened exactly one report.
        reports_.clear();
        board->buttonMenuClick(QString::fromUtf8(k.button), QString::fromUtf8(k.item));
        ASSERT_EQ(reports_.size(), 1) << k.item;
        const ReportArgs& r = reports_[0];
        EXPECT_EQ(r.Mode, QStringLiteral("BROWSER")) << k.item;
        EXPECT_EQ(r.ReportId, QString::fromUtf8(k.id)) << k.item;
        EXPECT_EQ(r.TableKey, QString::fromUtf8(k.table)) << k.item;
        EXPECT_EQ(r.TableKey2, QString::fromUtf8(k.table)) << k.item;
        EXPECT_EQ(r.Filter, k.filter) << k.item;
        EXPECT_EQ(r.FilterValues, k.values) << k.item;
        EXPECT_EQ(r.Action, QString::fromUtf8(k.action)) << k.item;
    }
    // The shared arguments themselves must have lost the action too, not just the copies that were
    // handed to the window.
    EXPECT_EQ(BoardReportArgs().Action, QString());

    // A tag's consumption: its group's when it has one, else its own; typed into the question, or
    // the selected tag of the desk popup.
    struct Tagged {
        const char* tag;
        int popup;  // 0: the menu item with its question
        const char* id;
        const char* filter;
        const char* value;
    };
    // #002 belongs to G1, so its filter is 并单标识 = G1 and takes in #001 as well; #003 has no group
    // and is filtered by its own 台号. On this board popup entry 7 opens report 349 and entry 8
    // report 337.
    for (const Tagged& k : {Tagged{"#002", 0, "337", "并单标识 = ?", "G1"}, Tagged{"#003", 0, "337", "台号 = ?", "#003"},
                            Tagged{"#001", 7, "349", "并单标识 = ?", "G1"}, Tagged{"#003", 8, "337", "台号 = ?", "#003"}}) {
        reports_.clear();
        if (k.popup) {
            board->ShowDeskInfo(QString::fromUtf8(k.tag));
            board->deskPopupClick(k.popup);
        } else {
            // Queued before the click, because the menu item asks its question while
            // buttonMenuClick is still running.
            s.form(answer([&](DlgPosSet& d) { type(d, 0, QString::fromUtf8(k.tag)); }));
            board->buttonMenuClick(QStringLiteral("报表"), QStringLiteral("查看组消费记录"));
        }
        ASSERT_EQ(reports_.size(), 1) << k.tag << k.popup;
        EXPECT_EQ(reports_[0].ReportId, QString::fromUtf8(k.id));
        EXPECT_EQ(reports_[0].Filter, QString::fromUtf8(k.filter));
        EXPECT_EQ(reports_[0].FilterValues, QVariantList{QString::fromUtf8(k.value)});
    }
    // A number that is no tag opens nothing.
    reports_.clear();
    // This form and message belong to the menu click further down. F7 asks nothing and opens
    // report 329, while #404 opens none, so exactly one report is counted at the end.
    s.form(answer([](DlgPosSet& d) { type(d, 0, QStringLiteral("#404")); }));
    s.message(QStringLiteral("指定手牌号码不存在！"));
    board->handleKey(Qt::Key_F7, Qt::NoModifier);  // 未结帐消费记录
    board->buttonMenuClick(QStringLiteral("报表"), QStringLiteral("查看组消费记录"));
    EXPECT_TRUE(s.finished());
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_EQ(reports_[0].ReportId, QStringLiteral("329"));

    // Rights: reports need QTBB, the member button HY.
    G().OperatorRights = QStringLiteral("KT=T");
    reports_.clear();
    // Four refusals for the four commands below, in the same order. The menu item is checked apart
    // from its button, and F4 names the right 前台会员管理 where the member button names 会员管理.
    s.message(QStringLiteral("您无“前台报表”权限！"));
    s.message(QStringLiteral("您无“前台报表”权限！"));
    s.message(QStringLiteral("您无“会员管理”权限！"));
    s.message(QStringLiteral("您无“前台会员管理”权限！"));
    board->buttonClick(QStringLiteral("报表"));
    board->buttonMenuClick(QStringLiteral("报表"), QStringLiteral("顾客统计表"));
    board->buttonClick(QStringLiteral("会员"));
    board->handleKey(Qt::Key_F4, Qt::NoModifier);
    EXPECT_TRUE(s.finished());
    EXPECT_TRUE(reports_.isEmpty());
    board->close();

    // The back office's view opens the detail report of its popup and nothing else.
    G().OperatorRights = QStringLiteral("ALL=T");
    auto view = openBoard(kBackMode);
    view->ShowDeskInfo(QStringLiteral("#003"));
    // With full rights back, it is the mode that limits the popup: both entries are clicked, yet
    // one report may arrive. The list was empty before, as checked above.
    view->deskPopupClick(7);
    view->deskPopupClick(8);
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_EQ(reports_[0].ReportId, QStringLiteral("337"));
    view->close();
}

// A system password that was never set is confirmed by an empty entry, under every rule that asks.
TEST_P(BoardCommands, SystemPasswordsNotSetTakeAnEmptyEntry)
{
    // The command fixture switched these rules off. They are switched on here while the password
    // columns stay unset, which is the case under test.
    for (const char* rule : {"赠单密码规则", "退单密码规则", "退客密码规则"}) setting(rule, QStringLiteral("需要"));
    setting("退单允许时间", 30);
    setting("退客允许时间", 30);
    // 31 minutes is one more than the limit of 30 set above, so returning a line needs the
    // password.
    lineStarted(QStringLiteral("g1"), QStringLiteral("#003"), 31);
    lineStarted(QStringLiteral("g2"), QStringLiteral("#003"), 31);
    DialogScript s;
    auto board = openBoard();
    QString heading;
    chooseLine(*board, QStringLiteral("#003"), QStringLiteral("g1"));
    // The order of a gift: the confirmation, the password, then the reason form, which is accepted
    // with nothing typed. An empty entry presses just Enter in the prompt.
    s.message(QStringLiteral("确认要赠单吗？"), ui::Answer::Yes);
    s.form(password({}, &heading));
    s.form(answer([](DlgPosSet&) {}));
    board->lineButtonClick(2);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(heading, QStringLiteral("请输入赠单密码："));
    EXPECT_EQ(variantText(c().scalar(QStringLiteral("SELECT 类型 FROM ICSalesingDetail WHERE FGUID = 'g1'"))), QStringLiteral("赠单"));

    chooseLine(*board, QStringLiteral("#003"), QStringLiteral("g2"));
    s.message(QStringLiteral("确认要退单吗？"), ui::Answer::Yes);
    s.form(password({}, &heading));
    s.form(cancelForm);  // the return's own form follows the accepted password
    board->lineButtonClick(1);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(heading, QStringLiteral("请输入退单密码："));

    // Cancelling a tag is timed from its own 开台时间 and not from its lines, so the fixed opening
    // time of the fixture is replaced by one 31 minutes back.
    c().exec(QStringLiteral("UPDATE MMDesk SET 开台时间 = ? WHERE 台号 = '#003'"),
             {QDateTime::currentDateTime().addSecs(-31 * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm"))});
    board->ShowDeskInfo(QStringLiteral("#003"));
    // Unlike the gift and the return, 退客 opens with the form that names the tag, and the password
    // follows it.
    s.form(answer([](DlgPosSet&) {}));
    s.form(password({}, &heading));
    s.form(cancelForm);  // the cancellation's own question follows the accepted password
    board->buttonClick(QStringLiteral("退客"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(heading, QStringLiteral("请输入退台密码："));
    board->close();
}

// The same three commands with a password stored. A refused password has to leave the line or the
// tag as it was, and a line still within its minutes must not ask for one.
TEST_P(BoardCommands, SystemPasswordsComeBeforeTheQuestionsAndTheWrites)
{
    // The settings hold the hash, while the prompt is given the plain entry pw.
    const QString stored = HashPassword(QStringLiteral("pw"));
    for (const char* column : {"赠单密码", "退单密码", "退客密码"}) setting(column, stored);
    setting("赠单密码规则", QStringLiteral("需要"));
    setting("退单密码规则", QStringLiteral("需要"));
    setting("退客密码规则", QStringLiteral("需要"));
    setting("退单允许时间", 30);
    setting("退客允许时间", 30);
    // Against the limit of 30 minutes, g1 at 5 can be returned without a password and g2 at 31
    // cannot.
    lineStarted(QStringLiteral("g1"), QStringLiteral("#003"), 5);
    lineStarted(QStringLiteral("g2"), QStringLiteral("#003"), 31);
    DialogScript s;
    auto board = openBoard();
    // Counts from 0: choose(0) makes g1 the current line and choose(1) makes g2.
    auto choose = [&](int n) { chooseLine(*board, QStringLiteral("#003"), QStringLiteral("g%1").arg(n + 1)); };
    // Within this test the name hides the helper that types into a box; here it builds the query
    // for one column of one line.
    auto type = [](const char* column, const char* guid) {
        return QStringLiteral("SELECT %1 FROM ICSalesingDetail WHERE FGUID = '%2'").arg(QString::fromUtf8(column), QString::fromUtf8(guid));
    };

    // Gift: three wrong passwords write nothing; the right one lets the reason be asked.
    choose(0);
    s.message(QStringLiteral("确认要赠单吗？"), ui::Answer::Yes);
    QString heading;
    // Three entries are the limit. Each wrong one brings the message, and after the third the
    // command ends without asking the reason, so the line is still 加单.
    for (int i = 0; i < 3; ++i) s.form(password(QStringLiteral("no"), &heading)).message(QStringLiteral("输入密码错误！"));
    board->lineButtonClick(2);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(heading, QStringLiteral("请输入赠单密码："));
    EXPECT_EQ(variantText(c().scalar(type("类型", "g1"))), QStringLiteral("加单"));
    s.message(QStringLiteral("确认要赠单吗？"), ui::Answer::Yes);
    s.form(password(QStringLiteral("pw")));
    s.form(answer([](DlgPosSet&) {}));
    board->lineButtonClick(2);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(variantText(c().scalar(type("类型", "g1"))), QStringLiteral("赠单"));

    // Return: within the allowed minutes no password; past them, one.
    choose(0);
    // g1 is 5 minutes old, so the return's form follows the confirmation with no prompt in
    // between. Cancelling it keeps the line for the later count.
    s.message(QStringLiteral("确认要退单吗？"), ui::Answer::Yes);
    s.form(cancelForm);
    board->lineButtonClick(1);
    EXPECT_TRUE(s.finished());
    choose(1);
    s.message(QStringLiteral("确认要退单吗？"), ui::Answer::Yes);
    // With a password stored, an empty entry is a wrong one, in contrast to the test above where
    // none was set.
    s.form(password({}, &heading));  // cancelled by an empty, wrong entry three times
    s.message(QStringLiteral("输入密码错误！"));
    s.form(password({})).message(QStringLiteral("输入密码错误！"));
    s.form(password({})).message(QStringLiteral("输入密码错误！"));
    board->lineButtonClick(1);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(heading, QStringLiteral("请输入退单密码："));
    // A quantity of 1 is what insertLine wrote, so the refused return has changed nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail WHERE FGUID = 'g2' AND FQty = 1")), 1);

    // Cancelling a tag open longer than allowed, with lines: the password before the reason.
    c().exec(QStringLiteral("UPDATE MMDesk SET 开台时间 = ? WHERE 台号 = '#003'"),
             {QDateTime::currentDateTime().addSecs(-31 * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm"))});
    board->ShowDeskInfo(QStringLiteral("#003"));
    s.form(answer([](DlgPosSet& d) { EXPECT_EQ(d.label(0)->text(), QStringLiteral("取消手牌登记：")); }));
    // After the third wrong entry the cancellation is given up before its reason is asked.
    for (int i = 0; i < 3; ++i) s.form(password(QStringLiteral("x"), &heading)).message(QStringLiteral("输入密码错误！"));
    board->buttonClick(QStringLiteral("退客"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(heading, QStringLiteral("请输入退台密码："));
    // An empty 锁定 shows that the refused cancellation did not leave the tag locked, and both of
    // its lines must still be there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#003' AND 锁定 = ''")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail WHERE 台号 = '#003'")), 2);

    // The minutes count seconds: 30 minutes are within a limit of 30, 30.5 are not.
    const QDateTime now = QDateTime::currentDateTime();
    // The rule is called directly with a given present time, so the limit does not depend on how
    // fast the test runs. 1800 seconds are 30 minutes and need no password, 1830 seconds are 30.5
    // minutes and do. The last call shows that 不需要 wins however long the time.
    const QString start = now.addSecs(-30 * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString needed = QStringLiteral("需要");
    EXPECT_FALSE(SystemPasswordDue(needed, 30, start, now));
    EXPECT_TRUE(SystemPasswordDue(needed, 30, start, now.addSecs(30)));
    EXPECT_FALSE(SystemPasswordDue(QStringLiteral("不需要"), 30, start, now.addSecs(30)));
    board->close();
}

// F12 opens the drawer through this workstation's drawer target, the way setting FDoorIO names.
TEST_P(BoardCommands, F12OpensTheCashDrawer)
{
    setting("FDoorIO", QStringLiteral("打印机驱动"));
    print::WorkstationPrinters ws;
    ws.cashDrawer = QStringLiteral("/dev/usb/lp0");
    // The object is not handed to the board, so the drawer's target has to be saved for the
    // command to find it.
    ASSERT_TRUE(ws.save());
    // Has to exist before the key is pressed, since the job is read back from it and not from a
    // printer.
    print::PrintCapture capture;
    auto board = openBoard();
    QTest::keyClick(board.get(), Qt::Key_F12);
    ASSERT_EQ(capture.rawJobs.size(), 1);
    EXPECT_TRUE(capture.rawJobs[0].title.endsWith(QStringLiteral("驱动钱箱")));
    // The length is given because the third byte is zero; taken as a plain C string the sequence
    // would end after two bytes.
    EXPECT_EQ(capture.rawJobs[0].bytes, QByteArray("\x1bp\x00\x3c\xff", 5));
    board->close();
}

// F10 would run the hidden timing-state button: nothing shows it, so nothing happens.
TEST_P(BoardCommands, F10ReachesNothing)
{
    // A timed line that has been running for 90 minutes gives a timing command something to act
    // on. Its 结束时间, still empty at the end, shows that none ran.
    lineStarted(QStringLiteral("t1"), QStringLiteral("#003"), 90, QStringLiteral("T001"));
    DialogScript s;
    auto board = openBoard();
    chooseLine(*board, QStringLiteral("#003"), QStringLiteral("t1"));
    EXPECT_TRUE(board->handleKey(Qt::Key_F10, Qt::NoModifier));  // consumed
    EXPECT_TRUE(s.finished());
    EXPECT_TRUE(s.shownMessages.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail WHERE FGUID = 't1' AND 结束时间 = ''")), 1);
    board->close();
}

// The dialog takes seconds, while the setting and the board's timer hold milliseconds. A value
// outside the rule is corrected with a message and stored in its corrected form, not refused.
TEST_P(BoardCommands, TheRefreshIntervalIsStoredAndDrivesTheTimer)
{
    setting("FRefreshInterval", 7500);
    DialogScript s;
    auto board = openBoard();
    struct Case {
        const char* typed;
        const char* rule;  // the message of the dialog's rule, if any
        int stored;
        const char* tooltip;
    };
    // 0 switches the refresh off, and 3, which lies between that and the minimum of 5, falls back
    // to 0. The upper limit comes from a signed 32-bit count of milliseconds: 2147483 seconds are
    // 2147483000, below the maximum of 2147483647, while one second more would be 2147484000 and
    // overflow.
    const Case cases[] = {{"0", nullptr, 0, "刷新间隔(0秒)"}, {"30", nullptr, 30000, "刷新间隔(30秒)"},
                          {"3", "必须大于等于5秒", 0, "刷新间隔(0秒)"}, {"5", nullptr, 5000, "刷新间隔(5秒)"},
                          {"100000", nullptr, 100000000, "刷新间隔(100000秒)"},
                          {"9999999", "不能大于2147483秒", 2147483000, "刷新间隔(2147483秒)"}};  // what the timer holds
    QStringList shownFirst;
    for (const Case& k : cases) {
        QString shown;
        s.form(answer([&](DlgPosSet& d) {
            shown = d.box(0)->text();
            type(d, 0, QString::fromUtf8(k.typed));
            QTest::keyClick(d.box(0), Qt::Key_Return);  // Enter confirms: OK is the default
        }));
        if (k.rule) s.message(QString::fromUtf8(k.rule));
        board->buttonMenuClick(QStringLiteral("设置"), QStringLiteral("刷新间隔"));
        EXPECT_TRUE(s.finished()) << k.typed;
        // The interval has to arrive in three places: the settings row, the open board and the
        // tooltip of the refresh button.
        EXPECT_EQ(count(QStringLiteral("SELECT FRefreshInterval FROM MMAisSet")), k.stored) << k.typed;
        EXPECT_EQ(board->refreshInterval(), k.stored) << k.typed;
        EXPECT_EQ(board->findChild<QPushButton*>(QStringLiteral("CmdRefresh"))->toolTip(), QString::fromUtf8(k.tooltip));
        shownFirst << shown;
    }
    EXPECT_EQ(shownFirst.value(0), QStringLiteral("7.5"));  // the stored milliseconds as seconds
    // Cancelled: nothing changes.
    s.form(cancelForm);
    board->buttonMenuClick(QStringLiteral("设置"), QStringLiteral("刷新间隔"));
    EXPECT_EQ(count(QStringLiteral("SELECT FRefreshInterval FROM MMAisSet")), 2147483000);
    // A setting that cannot be written says so; the timer takes the interval all the same.
    c().exec(QStringLiteral("ALTER TABLE MMAisSet RENAME COLUMN FRefreshInterval TO FRefreshInterval_x"));
    // The column is renamed at this moment, so the update fails in the database itself while the
    // dialog works as usual.
    s.form(answer([](DlgPosSet& d) { type(d, 0, QStringLiteral("10")); }));
    s.message(QStringLiteral("更新帐套设置表失败！"));
    board->buttonMenuClick(QStringLiteral("设置"), QStringLiteral("刷新间隔"));
    // The name is put back right after the command, before anything else needs the column.
    c().exec(QStringLiteral("ALTER TABLE MMAisSet RENAME COLUMN FRefreshInterval_x TO FRefreshInterval"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(board->refreshInterval(), 10000);
    EXPECT_EQ(board->findChild<QPushButton*>(QStringLiteral("CmdRefresh"))->toolTip(), QStringLiteral("刷新间隔(10秒)"));
    board->close();
}

// Follows one card from its reading to a registered member, then reads the same card again while
// the member is on the board.
TEST_P(BoardCommands, AMemberIsRegisteredFromTheCardReadFirst)
{
    // The card 0000000077 joins client M1 to card type 01, and the form is filled from all three
    // rows. The client's sex is left empty to see what the form offers then.
    c().exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FCardProperty) VALUES ('01', '金卡', '会员卡')"));
    c().exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FSex) VALUES ('M1', '张三', '')"));
    c().exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FNote, FCardState) VALUES ('0000000077', 'M1', '01', '老客', '使用')"));
    // The test types the card number, so the reading rule has to allow the keyboard, and the
    // settings are loaded again for that.
    c().exec(QStringLiteral("UPDATE MMAisSet SET 读卡规则 = '允许键盘输入'"));
    LoadAisSettings();
    // Makes a handler for the card prompt: Enter in the number box first, then a click on OK. The
    // number is kept as a pointer, which is sound for the string literals passed here.
    auto swipe = [](const char* number) {
        return [number](QDialog& d) {
            auto* box = d.findChild<QLineEdit*>(QStringLiteral("txtCardNo"));
            box->setText(QString::fromUtf8(number));
            QTest::keyClick(box, Qt::Key_Return);
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
            return d.result();
        };
    };
    DialogScript s;
    auto board = openBoard();
    // The account set is prepared with a card length of 10, so the typed 77 is filled up with
    // zeros to 0000000077.
    s.form(swipe("77"));
    s.form(answer([](DlgPosSet& d) {
        EXPECT_EQ(d.box(0)->text(), QStringLiteral("0000000077"));
        EXPECT_TRUE(d.box(0)->isReadOnly());
        EXPECT_EQ(d.box(1)->text(), QStringLiteral("张三"));
        EXPECT_EQ(d.pickList()->currentText(), QStringLiteral("女"));  // no sex recorded
        EXPECT_EQ(d.box(3)->text(), QStringLiteral("金卡"));
        // The choices are the two rows of MMDeskProperty, 大厅 and 包间; the member is put in the
        // second.
        EXPECT_EQ(d.propertyList()->count(), 2);
        d.propertyList()->setCurrentText(QStringLiteral("包间"));
        type(d, 6, QStringLiteral("常客"));
    }));
    // Cancelling the first line does not undo the registration, whose desk row is read right
    // below.
    s.form(cancelForm);  // the first line
    board->buttonClick(QStringLiteral("会员登记"));
    EXPECT_TRUE(s.finished());
    Recordset desk = c().query(QStringLiteral("SELECT 名称, 性别, 属性, 备注, 属性2 FROM MMDesk WHERE 台号 = '0000000077'"));
    ASSERT_EQ(desk.rowCount(), 1);
    EXPECT_EQ(desk.text(QStringLiteral("名称")), QStringLiteral("张三"));
    EXPECT_EQ(desk.text(QStringLiteral("性别")), QStringLiteral("女"));
    EXPECT_EQ(desk.text(QStringLiteral("属性")), QStringLiteral("包间"));
    EXPECT_EQ(desk.text(QStringLiteral("备注")), QStringLiteral("常客"));
    EXPECT_EQ(desk.text(QStringLiteral("属性2")), QStringLiteral("会员"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IC人数 WHERE 台号 = '0000000077' AND 属性 = '包间'")), 1);

    // The card on the board already: said, and the prompt comes again; cancelled, nothing shows.
    s.form(swipe("77"));
    s.message(QStringLiteral("手牌已经登记！"));
    s.form(cancelForm);
    board->buttonClick(QStringLiteral("会员登记"));
    EXPECT_TRUE(s.finished());
    // Both come from the first registration, the member's form and the one for the first line. The
    // second reading got as far as the card prompt.
    EXPECT_EQ(s.shownForms.count(QStringLiteral("dlgPosSet_Dlg")), 2);
    // The three tags of the fixture and the one member.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk")), 4);
    board->close();
}

TEST_P(BoardCommands, TheAddItemKindPicksAndKeepsItsPrintSettings)
{
    DialogScript s;
    // Arguments go in and results come out through shared slots, so the order is fixed: reset them
    // for the kind of dialog, fill in the tag and the print settings, then ask.
    ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
    DeskValue(AddField::Tag) = QStringLiteral("#003");
    DeskDialogArgs()[DeskSlot::PrintSettings] = QStringLiteral("PL=L");
    s.form([](QDialog& dialog) {
        auto& d = test::as<DlgPosSet>(dialog);
        EXPECT_EQ(d.guestKindLabel()->text(), QStringLiteral("［散客］"));
        EXPECT_TRUE(d.button(7)->isHidden());  // counts are a member's
        // F3 opens the goods picker, the second form in the script, while this handler is still
        // running. The handlers are therefore queued in the order the dialogs open, not in the
        // order they close. Button 4 then brings up the third, the print settings, in the same
        // way.
        QTest::keyClick(d.box(AddField::Code), Qt::Key_F3);
        EXPECT_EQ(d.box(AddField::Name)->text(), QStringLiteral("洗发"));
        QTest::mouseClick(d.button(4), Qt::LeftButton);
        d.pressOk();
        return d.result();
    });
    s.form([](QDialog& dialog) {
        auto& goods = test::as<dlgGoods>(dialog);
        for (int r = 0; r < goods.grid()->recordCount(); ++r)
            if (goods.grid()->item(r, 1) && goods.grid()->item(r, 1)->text() == u"S001") goods.grid()->selectRecord(r);
        QTest::keyClick(goods.grid(), Qt::Key_Return);
        return QDialog::Accepted;
    });
    s.form([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("dlgPrnSetup"));
        dialog.reject();
        return QDialog::Rejected;
    });
    EXPECT_EQ(AskDeskDialog(), QStringLiteral("OK"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(DeskValue(AddField::Code), QStringLiteral("S001"));
    // The property of #003, the tag the dialog was opened for.
    EXPECT_EQ(DeskDialogArgs()[DeskSlot::Flag], QStringLiteral("包间"));
    // Leaving the print settings by cancel must not lose what was passed in.
    EXPECT_TRUE(DeskDialogArgs()[DeskSlot::PrintSettings].contains(QStringLiteral("PL=L")));

    // Items the desk in the number box may not take are refused where the code is typed and send the
    // cashier to the goods picker; the row it closes on is looked up again, and a second refusal
    // leaves the code box empty.
    c().exec(QStringLiteral("UPDATE ICGoods_Stock SET FSalesScope = '大厅' WHERE FIncode = 'S001'"));
    // With S001 now limited to 大厅, these add the other cases: B001 becomes a base item, R001 is
    // tied to #002, which is occupied, and R002 to R404, which is no tag on the board.
    insertItem(c(), QStringLiteral("B001"), QStringLiteral("底料"), QStringLiteral("份"));
    insertItem(c(), QStringLiteral("R001"), QStringLiteral("包房"), QStringLiteral("次"));
    insertItem(c(), QStringLiteral("R002"), QStringLiteral("旧包房"), QStringLiteral("次"));
    c().exec(QStringLiteral("UPDATE ICGoods_Stock SET FBaseItemFlag = TRUE WHERE FIncode = 'B001'"));
    c().exec(QStringLiteral("UPDATE ICGoods_Stock SET FHouseNo = '#002' WHERE FIncode = 'R001'"));
    c().exec(QStringLiteral("UPDATE ICGoods_Stock SET FHouseNo = 'R404' WHERE FIncode = 'R002'"));
    struct Item {
        const char* tag;
        const char* code;
        const char* refusal;  // nullptr: taken
        const char* house;
    };
    // #001 stands in 大厅 and may take S001; #003 stands in 包间 and may not. R001 is refused because
    // its room #002 is occupied. R002 is taken, as its room does not exist, and the house slot
    // stays empty.
    for (const Item& k : {Item{"#001", "S001", nullptr, ""}, Item{"#003", "S001", "此品项不能用于“包间”消费！", ""},
                          Item{"#003", "B001", "基本品项不能“加单”！", ""}, Item{"#003", "R001", "正处于“占用”状态", ""},
                          Item{"#003", "R002", nullptr, ""}}) {
        ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
        DeskValue(AddField::Tag) = QString::fromUtf8(k.tag);
        QString name, code;
        s.form([&](QDialog& dialog) {
            auto& d = test::as<DlgPosSet>(dialog);
            type(d, AddField::Code, QString::fromUtf8(k.code));
            QTest::keyClick(d.box(AddField::Code), Qt::Key_Return);
            // By the time Enter returns, the refusal, the picker and the second refusal have run,
            // so these are the texts the cashier is left with: both filled for a taken item, both
            // empty for a refused one.
            name = d.box(AddField::Name)->text();
            code = d.box(AddField::Code)->text();
            return cancelForm(dialog);
        });
        if (k.refusal) {
            s.message(QString::fromUtf8(k.refusal));
            s.form([](QDialog& picker) {
                EXPECT_EQ(picker.objectName(), QStringLiteral("dlgSet"));  // the goods master list
                picker.reject();
                return int(QDialog::Rejected);
            });
            // The picker was rejected, yet the same refusal follows a second time.
            s.message(QString::fromUtf8(k.refusal));
        }
        AskDeskDialog();
        EXPECT_TRUE(s.finished()) << k.code;
        // The refusal, a line break and the database's text (none here), titled 查找商品.
        if (k.refusal) {
            EXPECT_TRUE(s.shownMessages.last().text.endsWith(QStringLiteral("！\r\n"))) << k.code;
            EXPECT_EQ(s.shownMessages.last().title, QStringLiteral("查找商品")) << k.code;
        }
        EXPECT_EQ(name.isEmpty(), k.refusal != nullptr) << k.code;
        EXPECT_EQ(code.isEmpty(), k.refusal != nullptr) << k.code;
        EXPECT_EQ(DeskDialogArgs()[DeskSlot::House], QString::fromUtf8(k.house)) << k.code;
    }

    // A free line takes the gift right.
    G().OperatorRights = QStringLiteral("JD=T");
    ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
    DeskValue(AddField::Tag) = QStringLiteral("#001");
    DeskValue(AddField::Type) = QStringLiteral("赠单");
    s.form([](QDialog& dialog) {
        auto& d = test::as<DlgPosSet>(dialog);
        type(d, AddField::Code, QStringLiteral("S001"));
        // The refusal leaves the dialog open after OK, so the handler has to cancel it itself, and
        // the answer is CANCEL.
        d.pressOk();
        EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("加单"));  // still open
        return cancelForm(dialog);
    });
    s.message(QStringLiteral("您无“赠单”权限！"));
    EXPECT_EQ(AskDeskDialog(), QStringLiteral("CANCEL"));
    EXPECT_TRUE(s.finished());
}

TEST_P(BoardCommands, GroupingOffersThePropertyTabsAndTheBoardShowsTheRightGroup)
{
    DialogScript s;
    auto board = openBoard();
    // The picture is saved on one engine and just when a folder is given, so the engines do not
    // write over each other's file.
    const QByteArray folder = engine() == Engine::SQLite ? test::ScreenshotFolder().toLocal8Bit() : QByteArray();
    s.form([&](QDialog& dialog) {
        auto& d = test::as<DlgDeskHZFZ>(dialog);
        // One tab for all tags and one for each of the two properties. The first lists the three
        // tags, 包间 lists #002 and #003.
        EXPECT_EQ(d.tabs()->count(), 3);
        EXPECT_EQ(d.tabs()->tabText(0), QStringLiteral("全部手牌"));
        EXPECT_EQ(d.candidates()->rowCount(), 3);
        d.tabs()->setCurrentIndex(2);  // 包间
        EXPECT_EQ(d.candidates()->rowCount(), 2);
        if (!folder.isEmpty()) {
            EXPECT_TRUE(d.toggle(QStringLiteral("#003")));
            d.show();
            QTest::qWait(20);
            d.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/dlgDeskHZFZ_合组.png"));
        }
        d.reject();
        return d.result();
    });
    board->buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("合组"));
    // Splitting works inside one existing group, that of the tag shown, so there are no property
    // tabs to choose from.
    s.form([](QDialog& dialog) {
        auto& d = test::as<DlgDeskHZFZ>(dialog);
        EXPECT_EQ(d.tabs()->count(), 1);
        EXPECT_EQ(d.tabs()->tabText(0), QStringLiteral("指定组全部手牌"));
        d.reject();
        return d.result();
    });
    board->ShowDeskInfo(QStringLiteral("#001"));
    board->buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("分组"));
    EXPECT_TRUE(s.finished());

    // After a checkout with no icon highlighted the panels are emptied and the group panel shows
    // the settled tag's group, not a tag number.
    board->refreshAfterCommand('B', QStringLiteral("#002"));
    EXPECT_EQ(board->selectedTag(), QString());
    // #002 was settled and its group is G1, so both tags of G1 are listed although no tag is
    // selected.
    EXPECT_EQ(board->teamTags(), (QStringList{QStringLiteral("#001"), QStringLiteral("#002")}));
    c().exec(QStringLiteral("DELETE FROM MMDesk WHERE 台号 = '#003'"));
    // #003 had no group and now has no row either, so the group panel has nothing to show and must
    // not keep G1.
    board->refreshAfterCommand('B', QStringLiteral("#003"));
    EXPECT_EQ(board->selectedTag(), QString());
    EXPECT_TRUE(board->teamTags().isEmpty());
    board->close();
}

TEST_P(BoardCommands, SmallerCommandsOfTheToolbarLocateAndPopups)
{
    DialogScript s;
    auto board = openBoard();
    s.message(QStringLiteral("Ｆ１　定位手牌"));
    board->buttonClick(QStringLiteral("帮助"));
    EXPECT_EQ(s.shownMessages.last().title, QStringLiteral("帮助"));
    s.message(QStringLiteral("加单打印手牌号不能为空。"));
    // No tag has been shown yet, so the print command has no number to work with. It is run
    // directly by the key of line button 5.
    RunBoardCommand(*board, LineButtonKey(5), QStringLiteral("加单打印"));
    // The locate box names a missing tag and empties itself.
    auto* locate = board->findChild<QLineEdit*>(QStringLiteral("TxtF1"));
    locate->setText(QStringLiteral("#404"));
    s.message(QStringLiteral("指定手牌号码不存在！"));
    QTest::keyClick(locate, Qt::Key_Return);
    EXPECT_EQ(locate->text(), QString());
    locate->setText(QStringLiteral("#002"));
    QTest::keyClick(locate, Qt::Key_Return);
    EXPECT_EQ(board->selectedTag(), QStringLiteral("#002"));
    EXPECT_TRUE(s.finished());

    // A double click adds lines to an occupied tag only.
    c().exec(QStringLiteral("UPDATE MMDesk SET 状态 = '空闲' WHERE 台号 = '#002'"));
    // The state was changed in the database behind the board's back, so the icons have to be read
    // again before the click.
    board->refreshBoard();
    // Icons are numbered from 1 and their labels are named after that number. No form is scripted
    // for the double click, because a free tag is merely selected.
    for (int i = 1; i <= board->deskCount(); ++i)
        if (board->deskTagAt(i) == u"#002") QTest::mouseDClick(board->findChild<QLabel*>(QStringLiteral("Img_%1").arg(i)), Qt::LeftButton);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(board->selectedTag(), QStringLiteral("#002"));

    // 退客 with a number that is no tag; the desk popup cancels the selected tag without asking it.
    s.form(answer([](DlgPosSet& d) { type(d, 0, QStringLiteral("#404")); }));
    s.message(QStringLiteral("指定手牌号码不存在！"));
    board->buttonClick(QStringLiteral("退客"));
    board->ShowDeskInfo(QStringLiteral("#003"));
    // The form opens with the tag filled in. The command fixture's rule asks no password for 退客,
    // so OK leads straight to the cancellation.
    s.form(answer([](DlgPosSet& d) { EXPECT_EQ(d.box(0)->text(), QStringLiteral("#003")); }));
    board->deskPopupClick(4);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#003'")), 0);
    // The desk row is gone, but the cancellation stays on record in IC人数.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IC人数 WHERE 台号 = '#003' AND 操作 = '退客'")), 1);
    // Entries with id 0 are left out, so this counts just those with an id of their own.
    const QStringList captions = [] {
        QStringList out;
        for (const BoardPopupItem& i : DeskPopupItems())
            if (i.id) out << i.caption;
        return out;
    }();
    EXPECT_EQ(captions.size(), 10);
    board->close();
}

namespace {

// Chooses the item of that caption in the popup menu that opens next, recording every caption.
void ChooseInPopup(const QString& caption, QStringList& shown)
{
    // An open popup holds up the call that showed it, so the choice is left to a timer that fires
    // once the event loop runs again. The list is captured by reference and has to outlive that
    // moment.
    QTimer::singleShot(0, [caption, &shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no popup open nothing is recorded, and the caller's comparison of the captions
        // fails.
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
            // This merely highlights the entry, so the loop can go on to record the captions after
            // it; Enter then triggers it.
            if (a->text() == caption) menu->setActiveAction(a);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

} // namespace

// The board's popups answer through fMenuRight: the desk popup's id, the line popup's button index,
// any other word itself.
TEST_P(BoardCommands, ThePopupsAnswerTheirIdOrButtonIndex)
{
    DialogScript s;
    auto board = openBoard();
    EXPECT_EQ(board->fMenuRight(QStringLiteral("别的"), NoOffset, NoOffset), QStringLiteral("别的"));
    QStringList shown;
    ChooseInPopup(QStringLiteral("退单-"), shown);
    // 退单- is line button 1, the same number that lineButtonClick takes for a return.
    EXPECT_EQ(board->fMenuRight(QStringLiteral("加单区域"), NoOffset, NoOffset), QStringLiteral("1"));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("加单+"), QStringLiteral("-"), QStringLiteral("退单-"), QStringLiteral("-"),
                                  QStringLiteral("赠单[F8]"), QStringLiteral("-"), QStringLiteral("技师/服务生[F9]"), QStringLiteral("-"),
                                  QStringLiteral("加单打印[F11]"), QStringLiteral("-")}));
    shown.clear();
    ChooseInPopup(QStringLiteral("消费记录 - 明细"), shown);
    // The detail entry answers 8, the id that deskPopupClick takes for report 337. The 14 captions
    // include the separators.
    EXPECT_EQ(board->fMenuRight(QStringLiteral("台区域"), 0, 0), QStringLiteral("8"));
    EXPECT_EQ(shown.size(), 14);

    // A right click on an icon selects it and its popup acts on that tag: the group's summary.
    int icon = 0;
    for (int i = 1; i <= board->deskCount(); ++i)
        if (board->deskTagAt(i) == u"#002") icon = i;
    // 0 stands for not found, as the icons start at 1.
    ASSERT_GT(icon, 0);
    shown.clear();
    // Set up before the click, because the right click does not return until its popup is closed.
    // #002 is in G1, so the summary, report 349, is filtered by the group.
    ChooseInPopup(QStringLiteral("消费记录 - 汇总"), shown);
    QTest::mouseClick(board->findChild<QLabel*>(QStringLiteral("Img_%1").arg(icon)), Qt::RightButton);
    EXPECT_EQ(board->selectedTag(), QStringLiteral("#002"));
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_EQ(reports_[0].ReportId, QStringLiteral("349"));
    EXPECT_EQ(reports_[0].FilterValues, QVariantList{QStringLiteral("G1")});
    EXPECT_TRUE(s.finished());
    board->close();
}

TEST_P(BoardCommands, F12OpensTheCashDrawerAndTheMemberMenuTheCountCardBill)
{
    DialogScript s;
    auto board = openBoard();
    // The drawer is driven by the way of setting FDoorIO: an unknown way says so.
    setting("FDoorIO", QStringLiteral("串口"));
    s.message(QStringLiteral("开钱箱方式'串口'未知！"));
    board->handleKey(Qt::Key_F12, Qt::NoModifier);
    EXPECT_TRUE(s.finished());
    // The form's name is what is checked; the handler returns without touching it.
    s.form([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("FrmCardCntAdd"));
        return int(QDialog::Rejected);
    });
    RunBoardCommand(*board, MenuCommandKey(QStringLiteral("会员"), QStringLiteral("计次充减单")), QStringLiteral("计次充减单"));
    EXPECT_TRUE(s.finished());
    board->close();
}

// Instantiates the suite for the engines. The tests further down belong to it as well, since
// googletest joins tests and instantiations when the program starts and not by their order in the
// text.
SALON_ENGINE_TESTS(BoardCommands);

// The grouping dialog's places, in pixels of 15 twips: the tab strip round the lists, the counts
// panel at the right edge, the chosen list beside it and the candidates filling the rest; the
// number and its buttons centred under the panel, the refresh button under them.
TEST_P(BoardCommands, TheGroupingDialogPlacesItsListsInsideTheTabStrip)
{
    DialogScript s;
    auto board = openBoard();
    s.form([&](QDialog& dialog) {
        dialog.show();
        QTest::qWait(20);
        const QSize first = dialog.size();
        EXPECT_EQ(dialog.minimumSize(), first);  // never smaller than at first showing
        // Measured at the first size and again at a larger one, so that the distances are proved
        // to hold when the dialog grows.
        for (const QSize size : {first, QSize(940, 620)}) {
            dialog.resize(size);
            QTest::qWait(20);
            // A name that is not found gives an empty rectangle. The strip does not contain such a
            // rectangle, so a missing widget ends in a failed check and not in a null pointer.
            auto place = [&](const char* name) {
                const QWidget* w = dialog.findChild<QWidget*>(QString::fromUtf8(name));
                return w ? w->geometry() : QRect();
            };
            const QRect strip = place("tbsOptions"), panel = place("PicSts"), chosen = place("HFG2"), candidates = place("HFG"),
                        entry = place("EntryFrame"), refresh = place("CmdRefresh"), caption = place("txtField_1");
            // Edges below are worked out as position plus width or height, because right() and
            // bottom() of a QRect lie one pixel short of that.
            const QRect client = dialog.rect();
            // The strip keeps its corner and leaves the same margin on the right, 10 below.
            EXPECT_EQ(client.width() - (strip.x() + strip.width()), strip.x()) << size.width();
            EXPECT_EQ(client.height() - (strip.y() + strip.height()), 10);
            // Everything stands inside the strip, below its tabs.
            const int tabsBottom = strip.y() + dialog.findChild<QTabBar*>()->height();
            for (const QRect& r : {panel, chosen, candidates, entry, refresh, caption}) {
                EXPECT_TRUE(strip.contains(r)) << r.x() << "," << r.y();
                EXPECT_GT(r.y(), tabsBottom);
            }
            // From the right: 7 pixels from the strip's edge to the panel, then 13 between the
            // panel and the chosen list. The three share their top edge, and the lists end 3 above
            // the bottom of the strip.
            EXPECT_EQ(strip.x() + strip.width() - (panel.x() + panel.width()), 7);
            EXPECT_EQ(panel.y(), candidates.y());
            EXPECT_EQ(chosen.y(), candidates.y());
            EXPECT_EQ(panel.x() - (chosen.x() + chosen.width()), 13);
            EXPECT_EQ(strip.y() + strip.height() - (chosen.y() + chosen.height()), 3);
            EXPECT_EQ(candidates.y() + candidates.height(), chosen.y() + chosen.height());
            // The candidates take what is left of the width: with the chosen list at x 400 they
            // would be 373 wide.
            EXPECT_EQ(candidates.width(), chosen.x() - 27);
            EXPECT_EQ(caption.x(), chosen.x());
            // The caption may touch the top of the list but not overlap it.
            EXPECT_LT(caption.y() + caption.height(), chosen.y() + 1);
            // One pixel is allowed because halving an odd width drops the remainder: 101 / 2 is
            // 50.
            EXPECT_LE(std::abs((entry.x() + entry.width() / 2) - (panel.x() + panel.width() / 2)), 1);
            EXPECT_EQ(entry.y(), panel.y() + panel.height() + 13);
            EXPECT_EQ(refresh.x(), entry.x());
            EXPECT_GT(refresh.y(), entry.y() + entry.height());
        }
        test::as<DlgDeskHZFZ>(dialog).reject();
        return dialog.result();
    });
    board->buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("合组"));
    EXPECT_TRUE(s.finished());
    board->close();
}

// A refresh that gives the highlighted index another picture, or creates the icon there, draws it
// plain on a white label with its number readable; the panels keep the tag they showed.
TEST_P(BoardCommands, ARefreshDrawsANewPictureAtTheHighlightedIndexPlain)
{
    auto board = openBoard();
    // Looked up again at each use, because a refresh can delete the label and create another; a
    // pointer kept from before could dangle.
    const auto label = [&] { return board->findChild<QLabel*>(QStringLiteral("Lab_3")); };
    const auto plain = [&](const char* tag) {
        // Leaves just this lambda, which is enough to keep the checks below from using a null
        // label.
        ASSERT_NE(label(), nullptr) << tag;
        EXPECT_EQ(label()->text(), QString::fromUtf8(tag));
        EXPECT_EQ(label()->palette().color(QPalette::Window), QColor(Qt::white)) << tag;
        EXPECT_NE(label()->palette().color(QPalette::WindowText), QColor(Qt::white)) << tag;
        EXPECT_EQ(board->selectedIcon(), 3) << tag;
    };
    board->SelectDeskIcon(3);  // #003, female
    // Proves that the icon starts out highlighted; otherwise a plain one later would say nothing.
    ASSERT_NE(label()->palette().color(QPalette::Window), QColor(Qt::white));
    // Settled elsewhere and a man registered: icon 3 is his now.
    c().exec(QStringLiteral("DELETE FROM MMDesk WHERE 台号 = '#003'"));
    // The new tag takes the third place that #003 left, and as a man it gets a different picture.
    insertDesk(c(), DeskRow{QStringLiteral("#004"), QStringLiteral("男"), QStringLiteral("包间")});
    board->refreshBoard();
    plain("#004");
    // Gone, then a new icon created at the index still highlighted.
    c().exec(QStringLiteral("DELETE FROM MMDesk WHERE 台号 = '#004'"));
    board->refreshBoard();
    // Two desks are left, so there is no third label, while index 3 remains the selected one for
    // the icon created next.
    EXPECT_EQ(label(), nullptr);
    insertDesk(c(), DeskRow{QStringLiteral("#005"), QStringLiteral("女"), QStringLiteral("包间")});
    board->refreshBoard();
    plain("#005");
    board->close();
}
