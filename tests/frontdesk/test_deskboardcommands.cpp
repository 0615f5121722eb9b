#include "aisconnection.h"
#include "boardcommands.h"
#include "boardfixture.h"
#include "deskboardcommands.h"
#include "deskcommands.h"
#include "deskdialog.h"
#include "deskfixture.h"
#include "deskhold.h"
#include "dialogscript.h"
#include "formdriving.h"
#include "dlgdeskhzfz.h"
#include "dlgposset.h"
#include "enginetest.h"
#include "entryfields.h"
#include "masterlistargs.h"
#include "dlgset.h"
#include "frmjb.h"
#include "dlgsltjzdesk.h"
#include "frmpos.h"
#include "printer.h"
#include "salesposting.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <string_view>
#include <tuple>

using namespace salon;
using namespace salon::test;

namespace {

// A script that notes, for each box, whether the shared connection had a transaction open then.
class TransactionWatch : public DialogScript {
public:
    using DialogScript::message;
    ui::Answer message(const ui::MessageRequest& request) override
    {
        openWhileShown << AisConnection().inTransaction();
        return DialogScript::message(request);
    }
    QList<bool> openWhileShown;
};

QString ticketText(const print::PrintCapture& capture, int job)
{
    QStringDecoder decode("GB18030");
    return decode(capture.rawJobs.value(job).bytes);
}

} // namespace

class DeskCommands : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        insertDesk(c(), {QStringLiteral("#001"), QStringLiteral("女"), QStringLiteral("大厅")});
        DeskRow member{QStringLiteral("M001"), QStringLiteral("男"), QStringLiteral("包间"), {}, {}, QStringLiteral("会员")};
        insertDesk(c(), member);
    }
    void TearDown() override
    {
        SetCountCardSource(nullptr);
        SetCancelBillWriter(nullptr);
        CommandFixture::TearDown();
    }

    // Shows a tag and makes its line `row` the current one.
    void choose(FrmPos& board, const QString& tag, int row = 0)
    {
        board.ShowDeskInfo(tag);
        board.detailGrid()->setCurrentCell(row, ColName);
    }
    Recordset line(const QString& guid)
    {
        return c().query(QStringLiteral("SELECT 台号, FIncode, FSnprc, FQty, FIamt, FRebateRate, 类型, FNote, FBJ, 结束时间, 开始时间, FJSNo, FJSName, FFWSNo, FFWSName "
                                        "FROM ICSalesingDetail WHERE FGUID = ?"),
                         {guid});
    }
    // The add-item kind on tag #001, shown, with item S001 looked up.
    std::unique_ptr<DlgPosSet> addingS001()
    {
        ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
        DeskValue(AddField::Tag) = QStringLiteral("#001");
        auto d = std::make_unique<DlgPosSet>();
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        type(*d, AddField::Code, QStringLiteral("S001"));
        QTest::keyClick(d->box(AddField::Code), Qt::Key_Return);
        return d;
    }
};

TEST_P(DeskCommands, AWalkInIsRegisteredThroughTheBoardAndTheCounterFollowsTheNumberTyped)
{
    c().exec(QStringLiteral("UPDATE MMAisSet SET FClientSN = 7"));
    LoadAisSettings();
    const auto counter = [&] { return count(QStringLiteral("SELECT FClientSN FROM MMAisSet")); };
    c().exec(QStringLiteral("UPDATE MMDesk SET 并单标识 = 'G5'"));
    DialogScript s;
    auto board = openBoard();
    board->findChild<QTabBar*>(QStringLiteral("tbsOptions"))->setCurrentIndex(2);  // men
    board->SelectDeskIcon(1);  // M001, whose group the group panel shows
    const QStringList group{QStringLiteral("#001"), QStringLiteral("M001")};
    ASSERT_EQ(board->teamTags(), group);
    QString proposal, name, sex;
    s.form(answer([&](DlgPosSet& d) {
        proposal = d.box(0)->text();
        name = d.box(1)->text();
        sex = d.pickList()->currentText();
        type(d, 0, QStringLiteral("050"));
        type(d, 3, QStringLiteral("大厅"));
    }));
    s.form(cancelForm);  // the first line right after the registration
    board->buttonClick(QStringLiteral("散客登记"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(proposal, QStringLiteral("007"));
    EXPECT_EQ(name, QStringLiteral("顾客007"));
    EXPECT_EQ(sex, QStringLiteral("男"));
    Recordset desk = c().query(QStringLiteral("SELECT 名称, 性别, 属性, 状态, 属性2, 锁定 FROM MMDesk WHERE 台号 = '050'"));
    ASSERT_EQ(desk.rowCount(), 1);
    EXPECT_EQ(desk.text(QStringLiteral("名称")), QStringLiteral("顾客007"));
    EXPECT_EQ(desk.text(QStringLiteral("性别")), QStringLiteral("男"));
    EXPECT_EQ(desk.text(QStringLiteral("状态")), QStringLiteral("占用"));
    EXPECT_EQ(desk.text(QStringLiteral("属性2")), QStringLiteral("散客"));
    EXPECT_EQ(desk.text(QStringLiteral("锁定")), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IC人数 WHERE 台号 = '050' AND 操作 = '来客' AND 属性 = '大厅' AND 班次ID = 'S1'")), 1);
    EXPECT_EQ(counter(), 51);
    EXPECT_EQ(NextClientSN(), 51);  // this workstation's next proposal
    EXPECT_EQ(board->selectedTag(), QStringLiteral("050"));
    EXPECT_EQ(board->teamTags(), group);  // the refresh leaves the group panel alone

    // The counter is the number typed plus 1, down as well as up, and 1 for a number that begins
    // with no digit; a tag on the board already is refused and writes nothing.
    struct Case {
        const char* tag;
        qint64 counterAfter;
        bool registered;
    };
    for (const Case& k : {Case{"003", 4, true}, Case{"A12", 1, true}, Case{"120.6", 122, true}, Case{"050", 122, false},
                          Case{"-7", -6, true}}) {
        const QString tag = QString::fromUtf8(k.tag);
        const qint64 arrivals = count(QStringLiteral("SELECT COUNT(*) FROM IC人数"));
        const DeskOutcome done = RegisterGuest(c(), ProgramWorkContext(), {QStringLiteral("散客"), tag, QStringLiteral("客"), QStringLiteral("女"), {}, {}});
        EXPECT_EQ(done.ok, k.registered) << k.tag;
        if (!k.registered) {
            EXPECT_TRUE(done.message.startsWith(QStringLiteral("顾客登记操作失败！"))) << k.tag;
        }
        EXPECT_EQ(counter(), k.counterAfter) << k.tag;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IC人数")), arrivals + (k.registered ? 1 : 0)) << k.tag;
    }

    // A counter below 0 is proposed with its sign before three digits.
    s.form([&](QDialog& d) {
        proposal = as<DlgPosSet>(d).box(0)->text();
        return cancelForm(d);
    });
    board->buttonClick(QStringLiteral("散客登记"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(proposal, QStringLiteral("-006"));

    // Without the right the refusal has the registration's own title.
    G().OperatorRights = QStringLiteral("JD=T");
    s.message(QStringLiteral("您无“来客登记”权限！\r\n"));
    board->buttonClick(QStringLiteral("散客登记"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.last().title, QStringLiteral("顾客登记"));
    board->close();
}

TEST_P(DeskCommands, LinesAreAddedThroughTheDialogWithTheirTicketsUntilCancelled)
{
    c().exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 别名) VALUES ('07', '小李', '技师', 'LI'), "
                            "('08', '小周', '服务生', 'ZH')"));
    c().exec(QStringLiteral("UPDATE MMAisSet SET FCurrencyFormat = '￥#,##0.00'"));
    LoadAisSettings();
    DialogScript s;
    print::PrintCapture capture;
    print::WorkstationPrinters printers;  // the slips print where a receipt printer is chosen
    printers.receiptPrinter = QStringLiteral("/dev/usb/lp0");
    ASSERT_TRUE(printers.save());
    auto board = openBoard();
    choose(*board, QStringLiteral("#001"));
    QString shownAmount, shownName;
    s.form(answer([&](DlgPosSet& d) {
        EXPECT_EQ(d.box(AddField::Tag)->text(), QStringLiteral("#001"));
        EXPECT_EQ(d.pickList()->currentText(), QStringLiteral("加单"));
        type(d, AddField::Code, QStringLiteral("S001"));
        QTest::keyClick(d.box(AddField::Code), Qt::Key_Return);  // looks the item up
        type(d, AddField::Qty, QStringLiteral("2"));
        type(d, AddField::Note, QStringLiteral("快"));
        type(d, AddField::Technician, QStringLiteral("07"));
        type(d, AddField::Waiter, QStringLiteral("ZH"));
        shownName = d.box(AddField::Name)->text();
        d.pressOk();
        shownAmount = DeskValue(AddField::Amount);
    }));
    s.form(answer([&](DlgPosSet& d) {
        d.pickList()->setCurrentText(QStringLiteral("赠单"));
        type(d, AddField::Code, QStringLiteral("S001"));
    }));
    // The dialog comes back with the type chosen last; an unknown tag is refused in it, which then
    // stays open until cancelled.
    s.form([&](QDialog& dialog) {
        auto& d = test::as<DlgPosSet>(dialog);
        EXPECT_EQ(d.pickList()->currentText(), QStringLiteral("赠单"));
        type(d, AddField::Tag, QStringLiteral("#404"));
        type(d, AddField::Code, QStringLiteral("S001"));
        d.pressOk();
        EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("加单"));
        EXPECT_EQ(d.box(AddField::Tag)->text(), QString());
        return cancelForm(dialog);
    });
    s.message(QStringLiteral("指定手牌号码“#404”不存在！"));
    board->lineButtonClick(0);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(shownName, QStringLiteral("洗发"));
    EXPECT_EQ(shownAmount, QStringLiteral("60.00"));

    Recordset r = c().query(QStringLiteral("SELECT FSnprc, FQty, FIamt, FRebateRate, 类型, FNote, FBJ, 操作员 FROM ICSalesingDetail "
                                           "WHERE 台号 = '#001' ORDER BY 类型"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.decimal(QStringLiteral("FSnprc")), Decimal::fromInt(30));
    EXPECT_EQ(r.decimal(QStringLiteral("FQty")), Decimal::fromInt(2));
    EXPECT_EQ(r.decimal(QStringLiteral("FIamt")), Decimal::fromInt(60));
    EXPECT_EQ(r.decimal(QStringLiteral("FRebateRate")), Decimal::fromInt(-1));
    EXPECT_EQ(r.text(QStringLiteral("类型")), QStringLiteral("加单"));
    EXPECT_EQ(r.text(QStringLiteral("FNote")), QStringLiteral("快"));
    EXPECT_EQ(r.text(QStringLiteral("操作员")), QStringLiteral("Ann"));
    r.moveNext();
    EXPECT_EQ(r.text(QStringLiteral("类型")), QStringLiteral("赠单"));
    EXPECT_EQ(r.decimal(QStringLiteral("FIamt")), Decimal());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 锁定 <> ''")), 0);  // every hold released
    EXPECT_EQ(board->detailLineCount(), 2);

    // One ticket per stored line, with the tag, the item and its amount.
    ASSERT_EQ(capture.rawJobs.size(), 2);
    const QString ticket = ticketText(capture, 0);
    EXPECT_TRUE(ticket.contains(QStringLiteral("#001"))) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(QStringLiteral("洗发"))) << ticket.toStdString();
    EXPECT_TRUE(ticket.contains(QStringLiteral("金额:    ￥60.00"))) << ticket.toStdString();
    // Who serves the line: the technician and the waiter side by side.
    EXPECT_TRUE(ticket.contains(QStringLiteral("技师:小李      服务生:小周"))) << ticket.toStdString();

    // No ticket when the account set says so.
    c().exec(QStringLiteral("UPDATE MMAisSet SET 打印加单规则 = '加单不打印'"));
    LoadAisSettings();
    s.form(answer([&](DlgPosSet& d) { type(d, AddField::Code, QStringLiteral("S001")); }));
    s.form(cancelForm);
    board->lineButtonClick(0);
    EXPECT_EQ(capture.rawJobs.size(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail WHERE 台号 = '#001'")), 3);

    // On a page printer the ticket has the same rows.
    c().exec(QStringLiteral("UPDATE MMAisSet SET 打印加单规则 = '加单打印'"));
    LoadAisSettings();
    board->setAddSlipPrintSettings(QStringLiteral("PL=P"));
    s.form(answer([&](DlgPosSet& d) {
        type(d, AddField::Code, QStringLiteral("S001"));
        type(d, AddField::Waiter, QStringLiteral("08"));
    }));
    s.form(cancelForm);
    board->lineButtonClick(0);
    ASSERT_EQ(capture.pageJobs.size(), 1);
    const QStringList page = capture.pageJobs.first().pageLines(0);
    EXPECT_EQ(page.filter(QStringLiteral("商品名称:洗发")).size(), 1) << page.join(u'\n').toStdString();
    EXPECT_EQ(page.filter(QStringLiteral("服务生:小周")).size(), 1) << page.join(u'\n').toStdString();
    board->close();
}

// With no receipt printer chosen the ticket goes to the system's default queue; a ticket that
// fails is told with its cause and ends the command, the line stored and the tag free.
TEST_P(DeskCommands, TheTicketPrintsWithoutAChosenPrinterAndAFailingOneEndsTheCommand)
{
    DialogScript s;
    print::PrintCapture capture;
    ASSERT_TRUE(print::WorkstationPrinters{}.save());
    auto board = openBoard();
    choose(*board, QStringLiteral("#001"));
    const auto addOne = [&] { s.form(answer([](DlgPosSet& d) { type(d, AddField::Code, QStringLiteral("S001")); })); };
    addOne();
    s.form(cancelForm);
    board->lineButtonClick(0);
    EXPECT_TRUE(s.finished());
    ASSERT_EQ(capture.rawJobs.size(), 1);
    EXPECT_EQ(capture.rawJobs.first().target, QString());  // the default queue

    capture.failRawWith = QStringLiteral("设备未连接");
    addOne();
    s.message(QStringLiteral("加单打印失败！\n设备未连接"));
    board->lineButtonClick(0);  // no further dialog: the command has ended
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.last().title, board->windowTitle());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail WHERE 台号 = '#001'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 锁定 <> ''")), 0);
    board->close();
}

// A line that cannot be stored is told and ends the command; the tag is free again.
TEST_P(DeskCommands, ALineThatCannotBeStoredEndsTheCommand)
{
    DialogScript s;
    auto board = openBoard();
    choose(*board, QStringLiteral("#001"));
    c().exec(QStringLiteral("ALTER TABLE ICSalesingDetail RENAME TO ICSalesingDetail_away"));
    s.form(answer([](DlgPosSet& d) { type(d, AddField::Code, QStringLiteral("S001")); }));
    s.message(QStringLiteral("添加消费明细记录失败！"));
    board->lineButtonClick(0);  // no second dialog
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 锁定 <> ''")), 0);
    c().exec(QStringLiteral("ALTER TABLE ICSalesingDetail_away RENAME TO ICSalesingDetail"));
    board->close();
}

TEST_P(DeskCommands, TheLineButtonsAskConfirmAndWriteThroughTheDialog)
{
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("#001")});
    LineRow three{QStringLiteral("g2"), QStringLiteral("#001")};
    three.qty = QStringLiteral("3");
    three.amount = QStringLiteral("90");
    three.start = QStringLiteral("2026-12-16 10:06:00");
    insertLine(c(), three);
    c().exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 别名) VALUES ('07', '小李', '技师', 'LI'), "
                            "('08', '小周', '服务生', 'ZH')"));
    DialogScript s;
    auto board = openBoard();

    // Gift: confirmation, reason.
    choose(*board, QStringLiteral("#001"), 0);
    s.message(QStringLiteral("确认要赠单吗？"), ui::Answer::Yes);
    s.form(answer([](DlgPosSet& d) {
        EXPECT_EQ(d.box(0)->text(), QStringLiteral("#001"));
        type(d, 1, QStringLiteral("老客"));
    }));
    board->handleKey(Qt::Key_F8, Qt::NoModifier);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(line(QStringLiteral("g1")).text(QStringLiteral("类型")), QStringLiteral("赠单"));
    EXPECT_FALSE(board->boardBusy());

    // Return: the dialog offers the whole line for more than it holds, then takes 1.
    choose(*board, QStringLiteral("#001"), 1);
    s.message(QStringLiteral("确认要退单吗？"), ui::Answer::Yes);
    s.form(answer([&](DlgPosSet& d) {
        type(d, 0, QStringLiteral("5"));
        QTest::keyClick(d.box(0), Qt::Key_Return);
        EXPECT_EQ(d.box(0)->text(), QStringLiteral("3.00"));
        type(d, 0, QStringLiteral("1"));
    }));
    s.message(QStringLiteral("退单数量不能大于消费数量！"));
    board->lineButtonClick(1);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(line(QStringLiteral("g2")).decimal(QStringLiteral("FQty")), Decimal::fromInt(2));
    EXPECT_EQ(line(QStringLiteral("g2")).decimal(QStringLiteral("FIamt")), Decimal::fromInt(60));
    // Both questions put fifteen blanks after the tag.
    int questions = 0;
    for (const ui::MessageRequest& m : s.shownMessages)
        if (m.text.contains(QStringLiteral("确认要"))) {
            ++questions;
            EXPECT_TRUE(m.text.contains(QStringLiteral("#001") + QString(15, u' ') + QStringLiteral("\r\n消费品项："))) << m.text.toStdString();
        }
    EXPECT_EQ(questions, 2);

    // Technician: looked up by number; a waiter by alias, which the box turns into the number.
    choose(*board, QStringLiteral("#001"), 1);
    s.form(answer([](DlgPosSet& d) {
        type(d, 0, QStringLiteral("07"));
        QTest::keyClick(d.box(0), Qt::Key_Return);
        EXPECT_EQ(d.box(1)->text(), QStringLiteral("小李"));
        type(d, 2, QStringLiteral("zh"));
        QTest::keyClick(d.box(2), Qt::Key_Return);
        EXPECT_EQ(d.box(2)->text(), QStringLiteral("08"));
        EXPECT_EQ(d.box(3)->text(), QStringLiteral("小周"));
    }));
    board->handleKey(Qt::Key_F9, Qt::NoModifier);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(line(QStringLiteral("g2")).text(QStringLiteral("FJSName")), QStringLiteral("小李"));
    EXPECT_EQ(line(QStringLiteral("g2")).text(QStringLiteral("FFWSName")), QStringLiteral("小周"));

    // A locked tag is refused before any question.
    c().exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '锁定' WHERE 台号 = '#001'"));
    s.message(QStringLiteral("指定手牌号码“#001”当前已经被‘锁定’，不能赠单！"));
    board->lineButtonClick(2);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(line(QStringLiteral("g2")).text(QStringLiteral("类型")), QStringLiteral("加单"));

    // The checkout is another command's and answers that it is not there yet.
    s.message({}, ui::Answer::Ok);
    board->handleKey(Qt::Key_F5, Qt::NoModifier);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.last().icon, ui::Icon::Information);
    board->close();
}

// The staff dialog of a line: a number or an alias in each box, the lists behind F3 and F4, an
// unknown code emptied so that the next Enter takes nobody; a free tag or a room is refused first.
TEST_P(DeskCommands, StaffAreFoundByNumberOrAliasOrPickedAndOnlyOnAnOpenTag)
{
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("#001")});
    c().exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 别名) VALUES ('07', '小李', '技师', 'LI'), "
                            "('09', '小王', '技师', 'WA'), ('08', '小周', '服务生', 'ZH')"));
    DialogScript s;
    auto board = openBoard();
    // Chooses the row of a code in the staff list and closes it with 确定.
    auto pickRow = [](const char* code) {
        return [code](QDialog& dialog) {
            auto& list = test::as<dlgSet>(dialog);
            EXPECT_EQ(MasterListArgsRecord().Mode, QStringLiteral("获取编码"));
            const int row = list.grid()->findRow(QString::fromUtf8(code), 1);
            if (row >= 0) list.grid()->selectRecord(row);
            list.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            return int(QDialog::Accepted);
        };
    };
    QString listKinds;
    choose(*board, QStringLiteral("#001"));
    s.form(answer([&](DlgPosSet& d) {
        EXPECT_EQ(d.label(0)->text(), QStringLiteral("技师编号/别名：  "));
        EXPECT_EQ(d.label(2)->text(), QStringLiteral("服务生编号/别名："));
        EXPECT_EQ(d.button(2)->text(), QStringLiteral("查询[F3]"));
        EXPECT_EQ(d.button(3)->text(), QStringLiteral("查询[F4]"));
        // An unknown code: said, emptied, and the next Enter takes nobody.
        type(d, 0, QStringLiteral("XX"));
        QTest::keyClick(d.box(0), Qt::Key_Return);
        EXPECT_EQ(d.box(0)->text(), QString());
        QTest::keyClick(d.box(0), Qt::Key_Return);
        EXPECT_EQ(s.shownMessages.size(), 1);
        // An alias becomes the number.
        type(d, 0, QStringLiteral("WA"));
        QTest::keyClick(d.box(0), Qt::Key_Return);
        EXPECT_EQ(d.box(0)->text(), QStringLiteral("09"));
        // F3 lists the technicians on the box's code; the row chosen replaces it.
        QTest::keyClick(d.box(0), Qt::Key_F3);
        listKinds += MasterListArgsRecord().Kind;
        EXPECT_EQ(d.box(0)->text(), QStringLiteral("07"));
        EXPECT_EQ(d.box(1)->text(), QStringLiteral("小李"));
        // F4 lists the waiters; closed on no row, it leaves nobody.
        type(d, 2, QStringLiteral("zh"));
        QTest::keyClick(d.box(2), Qt::Key_F4);
        listKinds += u'|' + MasterListArgsRecord().Kind;
        EXPECT_EQ(d.box(2)->text() + d.box(3)->text(), QString());
        type(d, 2, QStringLiteral("zh"));
        QTest::keyClick(d.box(2), Qt::Key_Return);
        EXPECT_EQ(d.box(2)->text(), QStringLiteral("08"));
        EXPECT_EQ(d.box(3)->text(), QStringLiteral("小周"));
    }));
    s.message(QStringLiteral("员工不存在！"));
    s.form(pickRow("07"));
    s.form([](QDialog& dialog) { return cancelForm(dialog); });
    board->handleKey(Qt::Key_F9, Qt::NoModifier);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("查找技师"));
    EXPECT_EQ(listKinds, QStringLiteral("GY_JS|GY_FWS"));
    Recordset g1 = line(QStringLiteral("g1"));
    EXPECT_EQ(g1.text(QStringLiteral("FJSNo")) + g1.text(QStringLiteral("FJSName")) + g1.text(QStringLiteral("FFWSNo")) +
                  g1.text(QStringLiteral("FFWSName")),
              QStringLiteral("07小李08小周"));

    // The waiter's kind asks the waiter alone, with its list; the technician stays as it came.
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("服务生"));
    s.form(answer([](DlgPosSet& d) {
        EXPECT_EQ(d.label(2)->text(), QStringLiteral("编号/别名："));
        EXPECT_TRUE(d.box(0)->isHidden());
        EXPECT_EQ(d.button(2), nullptr);
        EXPECT_EQ(d.button(3)->text(), QStringLiteral("查询[F4]"));
        QTest::keyClick(d.box(2), Qt::Key_F4);
    }));
    s.form(pickRow("08"));
    EXPECT_EQ(AskDeskDialog(), QStringLiteral("OK"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(DeskValue(0) + DeskValue(1) + u'|' + DeskValue(2) + DeskValue(3), QStringLiteral("|08小周"));

    // A tag not open yet and a room (even a locked one) are refused before the dialog.
    struct Case {
        const char* change;
        const char* refusal;
    };
    for (const Case& k : {Case{"状态 = '空闲'", "指定手牌号码“#001”还没有开台！"},
                          Case{"状态 = '占用', 属性 = '房间', 并单标识 = 'M001', 锁定 = '锁定'", "请找到“M001”手牌执行‘指定技师’操作！"},
                          Case{"属性 = '大厅'", "指定手牌号码“#001”当前已经被‘锁定’，不能操作！"}}) {
        c().exec(QStringLiteral("UPDATE MMDesk SET %1 WHERE 台号 = '#001'").arg(QString::fromUtf8(k.change)));
        s.message(QString::fromUtf8(k.refusal));
        board->handleKey(Qt::Key_F9, Qt::NoModifier);
        EXPECT_TRUE(s.finished()) << k.change;
        EXPECT_EQ(s.shownMessages.last().text, QString::fromUtf8(k.refusal));
        EXPECT_FALSE(board->boardBusy());
    }
    // With no tag shown the command names what it cannot do.
    board->SelectDeskIcon(0);
    s.message(QStringLiteral("没有指定手牌号，不能进行‘指定技师’操作！"));
    AssignTechnician(*board);
    EXPECT_TRUE(s.finished());
    board->close();

    // The technician's kind as the cashier sees it.
    const QString folder = test::ScreenshotFolder();
    if (!folder.isEmpty() && engine() == Engine::SQLite) {
        ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("技师"));
        DeskValue(0) = QStringLiteral("07");
        DeskValue(1) = QStringLiteral("小李");
        DlgPosSet d;
        d.show();
        QTest::qWait(20);
        EXPECT_TRUE(d.grab().save(folder + QStringLiteral("/dlgPosSet_Dlg_技师.png")));
    }
}

TEST_P(DeskCommands, CancellingAskesFirstThenWritesTheHeadCountAndRemovesTheTag)
{
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("#001")});
    LineRow movedIn{QStringLiteral("g2"), QStringLiteral("M001")};
    movedIn.movedTo = QStringLiteral("#001");
    insertLine(c(), movedIn);
    QStringList bills;
    SetCancelBillWriter([&](Connection& conn, const WorkContext&, const CancelledDesk& d) {
        EXPECT_TRUE(conn.inTransaction());
        bills << d.tag + u'|' + d.reason;
    });
    DialogScript s;
    auto board = openBoard();
    board->ShowDeskInfo(QStringLiteral("#001"));

    // Declining the question leaves everything.
    s.form(answer([](DlgPosSet& d) { EXPECT_EQ(d.box(0)->text(), QStringLiteral("#001")); }));
    s.form(answer([](DlgPosSet& d) { type(d, 1, QStringLiteral("走错")); }));
    s.message(QStringLiteral("的所有消费明细，您要继续吗！"), ui::Answer::No);
    board->buttonClick(QStringLiteral("退客"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001' AND 锁定 = ''")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail")), 2);
    EXPECT_TRUE(bills.isEmpty());

    s.form(answer([](DlgPosSet&) {}));
    s.form(answer([](DlgPosSet& d) { type(d, 1, QStringLiteral("走错")); }));
    s.message(QStringLiteral("您要继续吗！"), ui::Answer::Yes);
    board->buttonClick(QStringLiteral("退客"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IC人数 WHERE 台号 = '#001' AND 操作 = '退客' AND 属性 = '大厅'")), 1);
    EXPECT_EQ(bills, QStringList{QStringLiteral("#001|走错")});

    // A tag without lines goes without the question; a missing tag is refused.
    EXPECT_TRUE(CancelRegistration(c(), ProgramWorkContext(), QStringLiteral("M001"), {}, 0).ok);
    EXPECT_FALSE(CancelRegistration(c(), ProgramWorkContext(), QStringLiteral("M001"), {}, 0).ok);
    board->close();
}

// A head count that cannot be written gives the registration up: the head count's own box, then
// the registration's; nothing is written.
TEST_P(DeskCommands, AFailedHeadCountGivesTheRegistrationUp)
{
    TransactionWatch s;
    auto board = openBoard();
    c().exec(QStringLiteral("ALTER TABLE IC人数 RENAME TO IC人数_x"));
    s.form(answer([](DlgPosSet& d) { type(d, 0, QStringLiteral("060")); }));
    s.message(QStringLiteral("更新人数表失败！"));
    s.message(QStringLiteral("插入人数表失败！"));
    board->buttonClick(QStringLiteral("散客登记"));
    c().exec(QStringLiteral("ALTER TABLE IC人数_x RENAME TO IC人数"));
    EXPECT_TRUE(s.finished());
    ASSERT_EQ(s.shownMessages.size(), 2);
    EXPECT_EQ(s.shownMessages[0].title, QStringLiteral("人数操作"));
    EXPECT_EQ(s.shownMessages[1].text, QStringLiteral("插入人数表失败！\r\n"));
    EXPECT_EQ(s.shownMessages[1].title, QStringLiteral("顾客登记"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '060'")), 0);
    EXPECT_EQ(s.openWhileShown, QList<bool>({false, false}));
    board->close();
}

// A cancellation whose head count or bill number fails says so once, after the failing step's own
// box, and leaves the tag on the board unlocked.
TEST_P(DeskCommands, AFailedCancellationStepIsToldOnceAfterItsOwnBox)
{
    SetCancelBillWriter(WriteCancelBill);
    c().exec(QStringLiteral("DELETE FROM MMBillGroup WHERE FBillType = '销货单' AND FGroup = '退客'"));
    c().exec(QStringLiteral("INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FOrder, FStartup) VALUES ('销货单', '退客', 'TK', 2, TRUE)"));
    TransactionWatch s;
    auto board = openBoard();
    const QString caption = board->windowTitle();
    const auto cancel = [&](const QStringList& said) {
        s.form(answer([](DlgPosSet&) {}));
        s.form(answer([](DlgPosSet& d) { type(d, 1, QStringLiteral("走错")); }));
        for (const QString& m : said) s.message(m);
        board->buttonClick(QStringLiteral("退客"));
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001' AND 锁定 = ''")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSales")), 0);
        return s.shownMessages.mid(s.shownMessages.size() - said.size());
    };
    board->ShowDeskInfo(QStringLiteral("#001"));
    c().exec(QStringLiteral("ALTER TABLE IC人数 RENAME TO IC人数_x"));
    auto said = cancel({QStringLiteral("更新人数表失败！"), QStringLiteral("更新人数统计表失败！")});
    c().exec(QStringLiteral("ALTER TABLE IC人数_x RENAME TO IC人数"));
    EXPECT_EQ(said.value(0).title, QStringLiteral("人数操作"));
    EXPECT_FALSE(s.openWhileShown.contains(true));
    EXPECT_EQ(said.value(1).text, QStringLiteral("更新人数统计表失败！"));
    EXPECT_EQ(said.value(1).title, QStringLiteral("提示"));

    c().exec(QStringLiteral("DELETE FROM MMBillGroup WHERE FBillType = '销货单' AND FGroup = '退客'"));
    said = cancel({QStringLiteral("“退客”单据字丢失！请联系系统管理员，并建立一个“退客”单据字！"),
                   QStringLiteral("获取“顾客取消登记”单据号失败！")});
    EXPECT_EQ(said.value(0).text, QStringLiteral("“退客”单据字丢失！请联系系统管理员，并建立一个“退客”单据字！"));
    EXPECT_EQ(said.value(0).title, caption);
    EXPECT_EQ(said.value(1).text, QStringLiteral("获取“顾客取消登记”单据号失败！"));
    EXPECT_EQ(said.value(1).title, QStringLiteral("提示"));

    c().exec(QStringLiteral("INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FOrder, FStartup) VALUES ('销货单', '退客', 'TK', 2, TRUE)"));
    c().exec(QStringLiteral("UPDATE MMPos SET FPosNo = 'X9' WHERE FPosNo = ?"), {G().PosNo});
    said = cancel({QStringLiteral("没有找到指定收款机，本机POS编号设置错误！"), QStringLiteral("获取“顾客取消登记”单据号失败！")});
    c().exec(QStringLiteral("UPDATE MMPos SET FPosNo = ? WHERE FPosNo = 'X9'"), {G().PosNo});
    EXPECT_EQ(said.value(0).text, QStringLiteral("没有找到指定收款机，本机POS编号设置错误！"));
    EXPECT_EQ(said.value(0).title, caption);
    EXPECT_FALSE(s.openWhileShown.contains(true));
    board->close();
}

// A cancellation holds its tag from the reason on: a bill number that cannot be given is told
// before the question, with the tag free again; the question waits with the tag held and no
// transaction open. Backing out shows the highlighted icon again; a No leaves everything.
TEST_P(DeskCommands, ACancellationHoldsItsTagWhileItAsksAndTellsAMissingNumberFirst)
{
    SetCancelBillWriter(WriteCancelBill, CheckCancelBillNumber);
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("#001")});
    c().exec(QStringLiteral("DELETE FROM MMBillGroup WHERE FBillType = '销货单' AND FGroup = '退客'"));
    struct HoldWatch : DialogScript {
        using DialogScript::message;
        ui::Answer message(const ui::MessageRequest& request) override
        {
            seen << AisConnection().scalar(QStringLiteral("SELECT 锁定 FROM MMDesk WHERE 台号 = '#001'")).toString()
                        + (AisConnection().inTransaction() ? QStringLiteral("|open") : QString());
            return DialogScript::message(request);
        }
        QStringList seen;
    } s;
    auto board = openBoard();
    for (int i = 1; i <= board->deskCount(); ++i)
        if (board->deskTagAt(i) == u"M001") board->SelectDeskIcon(i);
    const auto cancelOf001 = [&](bool giveReason) {
        s.form(answer([](DlgPosSet& d) { type(d, 0, QStringLiteral("#001")); }));
        s.form(giveReason ? answer([](DlgPosSet& d) { type(d, 1, QStringLiteral("走错")); }) : std::function<int(QDialog&)>(cancelForm));
    };

    cancelOf001(true);
    s.message(QStringLiteral("“退客”单据字丢失！请联系系统管理员，并建立一个“退客”单据字！"));
    s.message(QStringLiteral("获取“顾客取消登记”单据号失败！"));
    board->buttonClick(QStringLiteral("退客"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.seen, (QStringList{QString(), QString()}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSales")), 0);
    EXPECT_EQ(board->selectedTag(), QStringLiteral("#001"));  // a failure refreshes nothing

    c().exec(QStringLiteral("INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FOrder, FStartup) VALUES ('销货单', '退客', 'TK', 2, TRUE)"));
    cancelOf001(false);
    board->buttonClick(QStringLiteral("退客"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(board->selectedTag(), QStringLiteral("M001"));

    s.seen.clear();
    cancelOf001(true);
    s.message(QStringLiteral("您要继续吗！"), ui::Answer::No);
    board->buttonClick(QStringLiteral("退客"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.seen, QStringList{kDeskLockWord});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001' AND 锁定 = ''")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail WHERE 台号 = '#001'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSales")), 0);
    board->close();
}

TEST_P(DeskCommands, TheLockIsSetByHandButNotUnderACheckoutsMark)
{
    DialogScript s;
    auto board = openBoard();
    board->ShowDeskInfo(QStringLiteral("#001"));
    s.form(answer([](DlgPosSet& d) {
        EXPECT_EQ(d.pickList()->currentText(), QStringLiteral("不锁定"));
        d.pickList()->setCurrentText(QStringLiteral("锁定"));
    }));
    board->handleKey(Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001' AND 锁定 = '锁定'")), 1);
    EXPECT_EQ(board->findChild<QLabel*>(QStringLiteral("LabDSts_2"))->text(), QStringLiteral("占用＋锁定"));
    s.form(answer([](DlgPosSet& d) {
        EXPECT_EQ(d.pickList()->currentText(), QStringLiteral("锁定"));
        d.pickList()->setCurrentText(QStringLiteral("不锁定"));
    }));
    board->buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("加锁解锁"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001' AND 锁定 = ''")), 1);

    // A checkout holding the tag under its mark keeps its hold.
    ASSERT_EQ(DeskHold(c()).claimForDialog(QStringLiteral("M001"), 7654321), DeskClaim::Claimed);
    const DeskOutcome refused = SetDeskLock(c(), QStringLiteral("M001"), {});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = 'M001' AND 锁定 = '锁定'")), 1);
    EXPECT_TRUE(SetDeskLock(c(), QStringLiteral("#404"), kDeskLockWord).ok);  // nothing to write
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#404'")), 0);
    EXPECT_FALSE(SetDeskLock(c(), QStringLiteral("#001"), QStringLiteral("x")).ok);
    board->close();
}

// The hand lock writes whoever holds the tag and leaves 标记 alone: locking a held tag says nothing,
// and a hold whose checkout or grouping dialog died with its program is cleared like any other.
// Only clearing the lock of a tag that a running dialog holds is refused.
TEST_P(DeskCommands, TheHandLockWritesOverAHoldButNeverClearsARunningDialogs)
{
    const int mark = 7654321;
    const auto lockOf = [&] { return c().scalar(QStringLiteral("SELECT 锁定 FROM MMDesk WHERE 台号 = 'M001'")).toString(); };
    const auto held = [&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = 'M001' AND 标记 = 7654321"));
    };
    const bool pg = GetParam() == Engine::PostgreSQL;
    struct Case {
        const char* name;
        const char* holder;  // how the recorded holder is changed after the claim
        bool running;        // whether the dialog still runs
    } cases[] = {
        {"this program, running", "", true},
        {"same workstation, the program gone (its number reused)", "UPDATE MMDeskHolder SET FStarted = 'old-boot/1'", false},
        {"no holder recorded", "DELETE FROM MMDeskHolder", false},
        {"another workstation whose session ended",
         "UPDATE MMDeskHolder SET FHost = 'elsewhere', FSession = '2147483000/2026-01-01 00:00:00+00'", !pg},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(DeskHold(c()).claimForDialog(QStringLiteral("M001"), mark, true), DeskClaim::Claimed);
        if (*k.holder) c().exec(QString::fromUtf8(k.holder));
        auto board = openBoard();
        board->ShowDeskInfo(QStringLiteral("M001"));
        const auto choose = [&](DialogScript& s, const char* word) {
            s.form(answer([word](DlgPosSet& d) {
                EXPECT_EQ(d.pickList()->currentText(), QStringLiteral("锁定"));
                d.pickList()->setCurrentText(QString::fromUtf8(word));
            }));
        };
        {
            DialogScript s;  // locking a held tag writes what it already holds, without a word
            choose(s, "锁定");
            board->handleKey(Qt::Key_PageDown, Qt::NoModifier);
            EXPECT_TRUE(s.finished());
            EXPECT_TRUE(s.shownMessages.isEmpty());
            EXPECT_EQ(lockOf(), kDeskLockWord);
        }
        DialogScript s;
        choose(s, "不锁定");
        if (k.running) s.message(QStringLiteral("“M001”正在结帐或合组，不能加锁解锁！\r\n"));
        board->handleKey(Qt::Key_PageDown, Qt::NoModifier);
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(s.shownMessages.size(), k.running ? 1 : 0);
        EXPECT_EQ(lockOf(), k.running ? kDeskLockWord : QString());
        EXPECT_EQ(held(), 1);  // the mark is the dialog's to release
        EXPECT_EQ(board->findChild<QLabel*>(QStringLiteral("LabDSts_2"))->text(),
                  k.running ? QStringLiteral("占用＋锁定") : QStringLiteral("占用"));
        board->close();
        DeskHold(c()).releaseAllForDialog(mark);
    }
}

// A lock that cannot be written is told in the command's box: a line break, then the database's
// description; the panel is left as it was.
TEST_P(DeskCommands, AHandLockThatCannotBeWrittenGivesALineBreakThenTheDatabasesText)
{
    DialogScript s;
    auto board = openBoard();
    board->ShowDeskInfo(QStringLiteral("#001"));
    s.form(answer([&](DlgPosSet& d) {
        d.pickList()->setCurrentText(QStringLiteral("锁定"));
        c().exec(QStringLiteral("ALTER TABLE MMDesk RENAME TO MMDeskAway"));
    }));
    s.message(QString());
    board->handleKey(Qt::Key_PageDown, Qt::NoModifier);
    c().exec(QStringLiteral("ALTER TABLE MMDeskAway RENAME TO MMDesk"));
    EXPECT_TRUE(s.finished());
    ASSERT_EQ(s.shownMessages.size(), 1);
    const ui::MessageRequest& box = s.shownMessages[0];
    EXPECT_EQ(box.title, QStringLiteral("加锁解锁"));
    EXPECT_EQ(box.icon, ui::Icon::Critical);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("\r\n"))) << box.text.toStdString();
    EXPECT_GT(box.text.trimmed().size(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001' AND 锁定 = ''")), 1);
    EXPECT_EQ(board->findChild<QLabel*>(QStringLiteral("LabDSts_2"))->text(), QStringLiteral("占用"));
    board->close();
}

// The highlight keeps its index when its tag is gone: after the last icon's registration is
// cancelled nothing is shown, and the next command's refresh shows the tag that then has that index.
TEST_P(DeskCommands, TheHighlightKeepsItsIndexWhenItsTagIsGone)
{
    SetCancelBillWriter([](Connection&, const WorkContext&, const CancelledDesk&) {});
    DialogScript s;
    auto board = openBoard();
    QTest::mouseClick(board->findChild<QLabel*>(QStringLiteral("Img_2")), Qt::LeftButton);
    ASSERT_EQ(board->selectedTag(), QStringLiteral("M001"));
    s.form(answer([](DlgPosSet&) {}));
    s.form(answer([](DlgPosSet& d) { type(d, 1, QStringLiteral("走错")); }));
    board->buttonClick(QStringLiteral("退客"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(board->deskCount(), 1);
    EXPECT_EQ(board->selectedTag(), QString());
    EXPECT_EQ(board->selectedIcon(), 2);

    // Another workstation registers M002, which takes the second icon; grouping here refreshes.
    insertDesk(c(), {QStringLiteral("M002"), QStringLiteral("男"), QStringLiteral("包间"), {}, {}, QStringLiteral("会员")});
    s.form([&](QDialog& dialog) {
        auto& d = test::as<DlgDeskHZFZ>(dialog);
        for (const char* tag : {"#001", "M002"}) {
            d.entry()->setText(QString::fromUtf8(tag));
            QTest::keyClick(d.entry(), Qt::Key_Return);
        }
        d.pressOk();
        return d.result();
    });
    board->handleKey(Qt::Key_F2, Qt::NoModifier);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(board->selectedIcon(), 2);
    EXPECT_EQ(board->selectedTag(), QStringLiteral("M002"));
    EXPECT_EQ(board->teamTags().size(), 2);
    board->close();
}

TEST_P(DeskCommands, GroupingHoldsThePickedTagsAndGivesThemOneMarkOrTakesThemOut)
{
    insertDesk(c(), {QStringLiteral("#002")});
    DeskRow room{QStringLiteral("R01")};
    room.property = QStringLiteral("房间");
    insertDesk(c(), room);
    c().exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '锁定' WHERE 台号 = '#002'"));
    DialogScript s;
    auto board = openBoard();
    board->ShowDeskInfo(QStringLiteral("#001"));
    int mark = 0;
    s.form([&](QDialog& dialog) {
        auto& d = test::as<DlgDeskHZFZ>(dialog);
        mark = d.dialogMark();
        for (const char* tag : {"#001", "m001", "#002", "R01"}) {
            d.entry()->setText(QString::fromUtf8(tag));
            QTest::keyClick(d.entry(), Qt::Key_Return);
        }
        // Held for this dialog: no other command takes them meanwhile.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 标记 = ? AND 锁定 = '锁定'"), {mark}), 2);
        EXPECT_FALSE(AddLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), NewLine{QStringLiteral("#001"), QStringLiteral("S001")}).ok);
        EXPECT_EQ(d.chosen()->rowCount(), 2);
        d.pressOk();
        return d.result();
    });
    s.message(QStringLiteral("当前已经被其它用户‘锁定’不能合组/分组！"));
    s.message(QStringLiteral("为‘房间’不能合组/分组！"));
    board->handleKey(Qt::Key_F2, Qt::NoModifier);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(DeskGroupArgs().Changed, QStringLiteral("2"));
    const QString group = DeskGroupArgs().GroupId;
    EXPECT_EQ(group.size(), 15);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 并单标识 = ? AND 锁定 = '' AND 标记 = -1"), {group}), 2);
    // The dialog's hold is over: it leaves no holder behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDeskHolder WHERE 标记 = ?"), {mark}), 0);
    // No icon highlighted: the tag kept is shown again; the group panel follows the icons only.
    EXPECT_EQ(board->selectedTag(), QStringLiteral("#001"));
    EXPECT_TRUE(board->teamTags().isEmpty());

    // Taking one out of the group; cancelling frees what was picked and keeps the marks.
    s.form([](QDialog& dialog) {
        auto& d = test::as<DlgDeskHZFZ>(dialog);
        EXPECT_EQ(d.candidates()->rowCount(), 2);  // the group's tags only
        EXPECT_TRUE(d.toggle(QStringLiteral("M001")));
        d.pressOk();
        return d.result();
    });
    board->buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("分组"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = 'M001' AND 并单标识 = ''")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001' AND 并单标识 = ?"), {group}), 1);
    s.form([](QDialog& dialog) {
        auto& d = test::as<DlgDeskHZFZ>(dialog);
        EXPECT_TRUE(d.toggle(QStringLiteral("#001")));
        d.reject();
        return d.result();
    });
    board->buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("分组"));
    EXPECT_EQ(DeskGroupArgs().Result, QStringLiteral("CANCEL"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001' AND 并单标识 = ? AND 标记 = -1 AND 锁定 = ''"), {group}), 1);

    // A tag without a group has nothing to split.
    board->ShowDeskInfo(QStringLiteral("M001"));
    s.message(QStringLiteral("没有同组成员"));
    board->buttonMenuClick(QStringLiteral("其它操作"), QStringLiteral("分组"));
    EXPECT_TRUE(s.finished());
    EXPECT_TRUE(s.shownForms.size() == 3);
    board->close();
}

// The keypad's + is OK wherever the focus is and never typed into the number; a room or a free tag
// has no group to split, even with a group mark.
TEST_P(DeskCommands, GroupingTakesTheKeypadPlusAsOkAndSplitsOnlyAnOpenGuestsGroup)
{
    insertDesk(c(), {QStringLiteral("#002")});
    for (const bool fromGrid : {false, true}) {
        SCOPED_TRACE(fromGrid ? "grid" : "entry");
        DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
        DlgDeskHZFZ d;
        ASSERT_EQ(DeskGroupArgs().Result, QString());
        QTest::keyClicks(d.entry(), QStringLiteral("#0*0/1"));  // operator keys are dropped
        EXPECT_EQ(d.entry()->text(), QStringLiteral("#001"));
        QTest::keyClick(d.entry(), Qt::Key_Return);
        QTest::keyClicks(d.entry(), QStringLiteral("#002"));
        QTest::keyClick(fromGrid ? static_cast<QWidget*>(d.candidates()) : d.entry(), Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(DeskGroupArgs().Result, QStringLiteral("OK"));
        EXPECT_EQ(DeskGroupArgs().Changed, QStringLiteral("1"));  // #002 was typed, not chosen
        EXPECT_FALSE(d.entry()->text().contains(u'+'));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 并单标识 = ?"), {DeskGroupArgs().GroupId}), 1);
    }

    insertDesk(c(), {QStringLiteral("#F"), QStringLiteral("女"), QStringLiteral("大厅"), QStringLiteral("G7")});
    c().exec(QStringLiteral("UPDATE MMDesk SET 状态 = '空闲' WHERE 台号 = '#F'"));
    DeskRow room{QStringLiteral("R01"), QStringLiteral("女"), QStringLiteral("房间"), QStringLiteral("G7")};
    insertDesk(c(), room);
    DialogScript s;
    struct Case {
        const char* tag;
        const char* refusal;
    };
    for (const Case& k : {Case{"R01", "指定号码“R01”为‘房间’！"}, Case{"#F", "指定手牌号码“#F”当前的状态为‘空闲’！"}}) {
        DeskGroupArgs() = {QStringLiteral("分组"), {}, {}, QString::fromUtf8(k.tag), {}};
        s.message(QString::fromUtf8(k.refusal));
        DlgDeskHZFZ d;
        EXPECT_TRUE(s.finished()) << k.tag;
        EXPECT_EQ(s.shownMessages.last().text, QString::fromUtf8(k.refusal) + QStringLiteral("\r\n"));
        EXPECT_EQ(DeskGroupArgs().Result, QStringLiteral("ERROR")) << k.tag;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 锁定 <> ''")), 0);

    // Grouping cannot open the property table for its tabs: that step is named, and it stops.
    c().exec(QStringLiteral("ALTER TABLE MMDeskProperty RENAME TO MMDeskProperty_away"));
    DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
    s.message(QStringLiteral("打开手牌属性表失败！\r\n"));
    {
        DlgDeskHZFZ d;
    }
    c().exec(QStringLiteral("ALTER TABLE MMDeskProperty_away RENAME TO MMDeskProperty"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.last().title, QStringLiteral("合组"));
    EXPECT_EQ(DeskGroupArgs().Result, QStringLiteral("ERROR"));

    // Ungrouping cannot read the board's tag: the selection's box tells it, and it stops.
    c().exec(QStringLiteral("ALTER TABLE MMDesk RENAME TO MMDesk_away"));
    DeskGroupArgs() = {QStringLiteral("分组"), {}, {}, QStringLiteral("#001"), {}};
    s.message(QStringLiteral("读取手牌信息失败！\r\n"));
    {
        DlgDeskHZFZ d;
    }
    c().exec(QStringLiteral("ALTER TABLE MMDesk_away RENAME TO MMDesk"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.last().title, QStringLiteral("合组/分组 - 选择手牌"));
    EXPECT_EQ(DeskGroupArgs().Result, QStringLiteral("ERROR"));
}

// The grouping dialog holds a use of the shared connection from its loading to its unloading; an
// account set that will not open stops it with the connection's text.
TEST_P(DeskCommands, GroupingHoldsItsUseOfTheAccountSetAndStopsWhenItWillNotOpen)
{
    const int before = AisConnectionUses();
    {
        DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
        DlgDeskHZFZ d;
        ASSERT_EQ(DeskGroupArgs().Result, QString());
        EXPECT_EQ(AisConnectionUses(), before + 1);
        d.reject();
    }
    EXPECT_EQ(AisConnectionUses(), before);

    const QString name = G().AisDatabaseName;
    G().AisDatabaseName = engine() == Engine::SQLite ? QStringLiteral("missing.db") : QStringLiteral("salon_no_such_database");
    {
        DialogScript s;
        s.message(QStringLiteral("打开帐套数据库失败！\r\n"));
        DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
        DlgDeskHZFZ d;
        EXPECT_TRUE(s.finished());
        EXPECT_GT(s.shownMessages.value(0).text.size(), QStringLiteral("打开帐套数据库失败！\r\n").size()) << "the connection's text";
        EXPECT_EQ(DeskGroupArgs().Result, QStringLiteral("ERROR"));
    }
    G().AisDatabaseName = name;
    use_ = std::make_unique<AisUse>(false);  // the fixture's account set again
    ASSERT_TRUE(use_->ok());
}

// The grouping dialog's lists and counts: the chosen list keeps one empty row, the count of the
// chosen tags is every tag held, whatever the tab; a tag typed and not confirmed is taken when OK
// is clicked; the refresh button says nothing of a list it cannot read.
TEST_P(DeskCommands, GroupingTakesATypedTagOnOkAndCountsEveryHeldTag)
{
    c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (1, '大厅'), (2, '包间')"));
    insertDesk(c(), {QStringLiteral("#002"), QStringLiteral("女"), QStringLiteral("包间")});
    c().exec(QStringLiteral("UPDATE MMDesk SET 备注 = '靠窗' WHERE 台号 = '#002'"));
    DialogScript s;
    DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
    DlgDeskHZFZ d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const auto label = [&](const char* name) {
        const QLabel* l = d.findChild<QLabel*>(QString::fromUtf8(name));
        return l ? l->text() : QStringLiteral("(no %1)").arg(QString::fromUtf8(name));
    };
    EXPECT_EQ(label("Labtmp_0"), QStringLiteral("手牌状态"));
    EXPECT_EQ(label("Labtmp_1"), QStringLiteral("顾客总数："));
    EXPECT_EQ(label("Labtmp_2"), QStringLiteral("选择人数："));
    EXPECT_EQ(d.chosen()->rowCount(), 1);  // one empty row
    EXPECT_EQ(d.candidates()->horizontalHeaderItem(7)->text(), QStringLiteral("备注"));
    int row2 = -1;
    for (int r = 0; r < d.candidates()->rowCount(); ++r)
        if (d.candidates()->item(r, 2)->text() == u"#002") row2 = r;
    ASSERT_GE(row2, 0);
    EXPECT_EQ(d.candidates()->item(row2, 7)->text(), QStringLiteral("靠窗"));

    // Chosen by a double click, then the tab of the other property: still counted.
    EXPECT_TRUE(d.toggle(QStringLiteral("#002")));
    EXPECT_EQ(d.chosen()->rowCount(), 1);
    EXPECT_EQ(d.chosen()->item(0, 1)->text(), QStringLiteral("#002"));
    d.tabs()->setCurrentIndex(1);  // 大厅
    EXPECT_EQ(label("LabZSts_1"), QStringLiteral("1"));
    // Released again: the empty row stays.
    EXPECT_TRUE(d.toggle(QStringLiteral("#002")));
    EXPECT_EQ(d.chosen()->rowCount(), 1);
    EXPECT_EQ(d.chosen()->item(0, 1), nullptr);
    EXPECT_EQ(label("LabZSts_1"), QStringLiteral("0"));

    // The refresh of a list that cannot be read is silent; the counts tell their own failure.
    c().exec(QStringLiteral("ALTER TABLE MMDesk RENAME TO MMDesk_away"));
    s.message(QStringLiteral("获取统计数字出错！"));
    d.findChild<QPushButton*>(QStringLiteral("CmdRefresh"))->click();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.size(), 1);
    c().exec(QStringLiteral("ALTER TABLE MMDesk_away RENAME TO MMDesk"));

    // Typed, not confirmed, and OK clicked: the tag is taken first.
    d.entry()->setFocus();
    QTest::keyClicks(d.entry(), QStringLiteral("#001"));
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Cmd_0")), Qt::LeftButton);
    EXPECT_EQ(DeskGroupArgs().Result, QStringLiteral("OK"));
    EXPECT_EQ(DeskGroupArgs().Changed, QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001' AND 并单标识 = ?"), {DeskGroupArgs().GroupId}), 1);
}

// A refused double click shows the list as it stands now; after a number refused at Enter the
// next click on 确定+ goes on; a tab without tags shows one empty row.
TEST_P(DeskCommands, GroupingRefreshesAfterARefusalAndGoesOnAtTheNextClick)
{
    c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (1, '大厅'), (2, '空房')"));
    insertDesk(c(), {QStringLiteral("#002")});
    DialogScript s;
    DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
    DlgDeskHZFZ d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.candidates()->horizontalHeaderItem(0)->text(), QStringLiteral(">选择"));
    EXPECT_EQ(d.size(), QSize(680, 419));

    // Held and renamed on another workstation since the list was read: refused, and shown so.
    c().exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '锁定', 名称 = '改过' WHERE 台号 = '#002'"));
    s.message(QStringLiteral("“#002”当前已经被其它用户‘锁定’不能合组/分组！"));
    EXPECT_FALSE(d.toggle(QStringLiteral("#002")));
    QStringList names;
    for (int r = 0; r < d.candidates()->rowCount(); ++r) names << d.candidates()->item(r, 3)->text();
    EXPECT_TRUE(names.contains(QStringLiteral("改过"))) << names.join(u',').toStdString();

    d.entry()->setFocus();
    QTest::keyClicks(d.entry(), QStringLiteral("#002"));
    s.message(QStringLiteral("其它用户‘锁定’"));
    QTest::keyClick(d.entry(), Qt::Key_Return);
    EXPECT_TRUE(s.finished());
    d.tabs()->setCurrentIndex(2);  // 空房
    EXPECT_EQ(d.candidates()->rowCount(), 1);
    EXPECT_EQ(d.candidates()->item(0, 2), nullptr);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Cmd_0")), Qt::LeftButton);
    EXPECT_EQ(DeskGroupArgs().Result, QStringLiteral("OK"));
    EXPECT_EQ(DeskGroupArgs().Changed, QStringLiteral("0"));
    c().exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '' WHERE 台号 = '#002'"));
}

// A number refused as the focus leaves it keeps the focus, whether left by Tab or by a click on
// 确定+; that click does not happen, even when the button is let go only after the refusal; the
// next click goes on.
TEST_P(DeskCommands, GroupingHoldsBackTheClickOnOkThatLeftARefusedNumber)
{
    insertDesk(c(), {QStringLiteral("#002")});
    c().exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '锁定' WHERE 台号 = '#002'"));  // held on another workstation
    DialogScript s;
    DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
    DlgDeskHZFZ d;
    ShowActive(d);
    auto* ok = d.findChild<QPushButton*>(QStringLiteral("Cmd_0"));
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "click on OK" : "Tab");
        d.entry()->setFocus();
        QTest::keyClicks(d.entry(), QStringLiteral("#002"));
        s.message(QStringLiteral("其它用户‘锁定’"));
        if (byClick) {
            QTest::mousePress(ok, Qt::LeftButton);
            QCoreApplication::processEvents();  // the operator lets go after the box
            QTest::mouseRelease(ok, Qt::LeftButton);
        } else {
            QTest::keyClick(d.entry(), Qt::Key_Tab);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(s.finished());
        EXPECT_TRUE(d.entry()->hasFocus());
        EXPECT_EQ(DeskGroupArgs().Result, QString());
        EXPECT_TRUE(d.isVisible());
    }
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(DeskGroupArgs().Result, QStringLiteral("OK"));
    EXPECT_EQ(DeskGroupArgs().Changed, QStringLiteral("0"));
    c().exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '' WHERE 台号 = '#002'"));
}

// The number is taken only as the focus moves to another control of the dialog: switching to
// another window and back, or the entry's context menu, leaves it typed and not taken; Tab takes it.
TEST_P(DeskCommands, GroupingTakesTheNumberOnlyAsTheFocusMovesWithinTheDialog)
{
    insertDesk(c(), {QStringLiteral("#002")});
    DialogScript s;
    DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
    DlgDeskHZFZ d;
    ShowActive(d);
    d.entry()->setFocus();
    QTest::keyClicks(d.entry(), QStringLiteral("#002"));
    const auto held = [&] { return count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 标记 = ?"), {d.dialogMark()}); };

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ShowActive(d);
    EXPECT_EQ(d.entry()->text(), QStringLiteral("#002")) << "another window";
    EXPECT_EQ(held(), 0) << "another window";

    QContextMenuEvent right(QContextMenuEvent::Mouse, d.entry()->rect().center(), d.entry()->mapToGlobal(d.entry()->rect().center()));
    QApplication::sendEvent(d.entry(), &right);  // as the window system sends it for a right click
    QCoreApplication::processEvents();
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(d.entry()->text(), QStringLiteral("#002")) << "context menu";
    EXPECT_EQ(held(), 0) << "context menu";

    d.entry()->setFocus();
    QTest::keyClick(d.entry(), Qt::Key_Tab);
    EXPECT_EQ(d.entry()->text(), QString());
    EXPECT_EQ(held(), 1);
    EXPECT_TRUE(s.finished());
}

// A refused number keeps the focus: the press on 取消, 刷新, either list or a tab that would have
// left it does nothing.
TEST_P(DeskCommands, GroupingHoldsBackAnyClickThatLeftARefusedNumber)
{
    c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (1, '大厅')"));
    insertDesk(c(), {QStringLiteral("#002")});
    c().exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '锁定' WHERE 台号 = '#002'"));  // held on another workstation
    DialogScript s;
    DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
    DlgDeskHZFZ d;
    ShowActive(d);
    ASSERT_TRUE(d.toggle(QStringLiteral("#001")));  // a row in the chosen list
    c().exec(QStringLiteral("UPDATE MMDesk SET 名称 = '改过' WHERE 台号 = '#001'"));  // shown only after a refresh
    const auto rowPoint = [](QTableWidget* grid) { return grid->visualRect(grid->model()->index(0, 2)).center(); };
    struct Case {
        const char* name;
        QWidget* control;
        QPoint at;
        std::function<bool()> untouched;
    };
    auto* cancel = d.findChild<QPushButton*>(QStringLiteral("Cmd_1"));
    auto* refresh = d.findChild<QPushButton*>(QStringLiteral("CmdRefresh"));
    const QList<Case> cases{
        {"刷新", refresh, refresh->rect().center(),
         [&] { return d.candidates()->findItems(QStringLiteral("改过"), Qt::MatchExactly).isEmpty(); }},
        {"candidates", d.candidates()->viewport(), rowPoint(d.candidates()), [&] { return d.candidates()->selectedItems().isEmpty(); }},
        {"chosen", d.chosen()->viewport(), rowPoint(d.chosen()), [&] { return d.chosen()->selectedItems().isEmpty(); }},
        {"tab", d.tabs(), d.tabs()->tabRect(1).center(), [&] { return d.tabs()->currentIndex() == 0; }},
        {"取消", cancel, cancel->rect().center(), [&] { return d.isVisible() && DeskGroupArgs().Result.isEmpty(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        d.candidates()->clearSelection();
        d.chosen()->clearSelection();
        d.entry()->setFocus();
        QTest::keyClicks(d.entry(), QStringLiteral("#002"));
        s.message(QStringLiteral("其它用户‘锁定’"));
        QTest::mousePress(k.control, Qt::LeftButton, {}, k.at);
        QCoreApplication::processEvents();  // the operator lets go after the box
        QTest::mouseRelease(k.control, Qt::LeftButton, {}, k.at);
        QCoreApplication::processEvents();
        EXPECT_TRUE(s.finished());
        EXPECT_TRUE(d.entry()->hasFocus());
        EXPECT_TRUE(k.untouched());
    }
    d.reject();
    c().exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '' WHERE 台号 = '#002'"));
}

// Releasing a chosen tag whose write is lost (another workstation changed the row after the read)
// is told under the step of the claim, and the double click counts as refused.
TEST_P(DeskCommands, GroupingTellsAReleaseWhoseWriteIsLost)
{
    DialogScript s;
    DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
    DlgDeskHZFZ d;
    ASSERT_TRUE(d.toggle(QStringLiteral("#001")));
    const QString when = QStringLiteral("OLD.台号 = '#001' AND NEW.锁定 = ''");
    if (engine() == Engine::PostgreSQL) {
        c().exec(QStringLiteral("CREATE OR REPLACE FUNCTION lose_write() RETURNS trigger AS $$ BEGIN RETURN NULL; END $$ LANGUAGE plpgsql"));
        c().exec(QStringLiteral("CREATE TRIGGER lost BEFORE UPDATE ON MMDesk FOR EACH ROW WHEN (%1) EXECUTE FUNCTION lose_write()").arg(when));
    } else {
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("trigger"));
            raw.setDatabaseName(accountSet_.file);
            ASSERT_TRUE(raw.open());
            ASSERT_TRUE(QSqlQuery(raw).exec(QStringLiteral("CREATE TRIGGER lost BEFORE UPDATE ON MMDesk WHEN %1 BEGIN SELECT RAISE(IGNORE); END").arg(when)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("trigger"));
    }
    s.message(QStringLiteral("合组/分组并发操作时锁定记录失败，请重新开台！\r\n") + kDeskChangedElsewhere);
    EXPECT_FALSE(d.toggle(QStringLiteral("#001")));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("合组/分组 - 选择手牌"));
    c().exec(engine() == Engine::PostgreSQL ? QStringLiteral("DROP TRIGGER lost ON MMDesk") : QStringLiteral("DROP TRIGGER lost"));
    d.reject();
}

// A tag typed and not taken when the keypad's plus or Esc closes the shown dialog stays free: the
// focus the closing dialog loses takes no number.
TEST_P(DeskCommands, GroupingClosedWithATypedTagLeavesItFree)
{
    insertDesk(c(), {QStringLiteral("#002")});
    DialogScript s;
    for (const bool byPlus : {true, false}) {
        SCOPED_TRACE(byPlus ? "keypad plus" : "Esc");
        DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
        DlgDeskHZFZ d;
        ShowActive(d);
        d.entry()->setFocus();
        QTest::keyClicks(d.entry(), QStringLiteral("#002"));
        if (byPlus) QTest::keyClick(d.entry(), Qt::Key_Plus, Qt::KeypadModifier);
        else QTest::keyClick(d.entry(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(DeskGroupArgs().Result, byPlus ? QStringLiteral("OK") : QStringLiteral("CANCEL"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 锁定 <> '' OR 标记 = ?"), {d.dialogMark()}), 0);
    }
}

// A tag the dialog holds is checked as any other before a double click gives it back: one that
// has since become a room or free is refused and stays held.
TEST_P(DeskCommands, GroupingChecksAHeldTagBeforeGivingItBack)
{
    struct Case {
        const char* change;
        const char* refusal;
    };
    for (const Case& k : {Case{"属性 = '房间'", "指定号码“#001”为‘房间’不能合组/分组！\r\n"},
                          Case{"状态 = '空闲'", "指定手牌号码“#001”当前的状态为‘空闲’不能合组/分组！\r\n"}}) {
        SCOPED_TRACE(k.change);
        DialogScript s;
        DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
        DlgDeskHZFZ d;
        ShowActive(d);
        ASSERT_TRUE(d.toggle(QStringLiteral("#001")));
        c().exec(QStringLiteral("UPDATE MMDesk SET %1 WHERE 台号 = '#001'").arg(QString::fromUtf8(k.change)));
        s.message(QString::fromUtf8(k.refusal));
        const QPoint at = d.chosen()->visualRect(d.chosen()->model()->index(0, 1)).center();
        QTest::mouseClick(d.chosen()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.chosen()->viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(s.shownMessages.value(0).text, QString::fromUtf8(k.refusal));
        EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("合组/分组 - 选择手牌"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001' AND 锁定 = '锁定' AND 标记 = ?"), {d.dialogMark()}), 1);
        ASSERT_NE(d.chosen()->item(0, 1), nullptr);
        EXPECT_EQ(d.chosen()->item(0, 1)->text(), QStringLiteral("#001"));
        d.reject();
        c().exec(QStringLiteral("UPDATE MMDesk SET 属性 = '', 状态 = '占用' WHERE 台号 = '#001'"));
    }
}

TEST_P(DeskCommands, ThePriceIsTypedForADayPricedItemOrWithTheRightAndNeverUnderTheLowest)
{
    insertItem(c(), QStringLiteral("P001"), QStringLiteral("时价海鲜"), QStringLiteral("份"));
    c().exec(QStringLiteral("UPDATE ICGoods_Stock SET FSnprc = 80, FSnprcLow = 60, FEditSnprcFlag = TRUE WHERE FIncode = 'P001'"));
    DialogScript s;
    auto open = [](DlgPosSet& d) {
        d.show();
        return QTest::qWaitForWindowActive(&d);
    };

    // Who may type the price, and where Enter leads from the code.
    struct Who {
        const char* code;
        const char* rights;
        bool editable;
        int enterTo;
    };
    for (const Who& k : {Who{"S001", "JD=T", false, AddField::Qty}, Who{"S001", "JD=T,JDGBDJ=T", true, AddField::Qty},
                         Who{"P001", "JD=T", true, AddField::Price}, Who{"S001", "ALL=T", true, AddField::Qty}}) {
        G().OperatorRights = QString::fromUtf8(k.rights);
        ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
        DeskValue(AddField::Tag) = QStringLiteral("#001");
        DlgPosSet d;
        ASSERT_TRUE(open(d));
        EXPECT_FALSE(d.box(AddField::Price)->isReadOnly());  // until an item is looked up
        type(d, AddField::Code, QString::fromUtf8(k.code));
        QTest::keyClick(d.box(AddField::Code), Qt::Key_Return);
        EXPECT_EQ(!d.box(AddField::Price)->isReadOnly(), k.editable) << k.code << k.rights;
        EXPECT_TRUE(d.box(k.enterTo)->hasFocus()) << k.code << k.rights;
    }

    // The typed price against the lowest (60) where prices are limited; refused, the list price comes back.
    G().OperatorRights = QStringLiteral("JD=T");
    struct Price {
        const char* rule;
        const char* typed;
        const char* message;  // nullptr: taken
        const char* shown;
        const char* amount;
    };
    for (const Price& k : {Price{"限价", "60", nullptr, "60.00", "120.00"}, Price{"限价", "59.99", "单价不得低于最低价格！", "80", "160.00"},
                           Price{"任意", "5.005", nullptr, "5.01", "10.02"},
                           Price{"任意", "100000000000000", "单价超出范围。", "80", "160.00"}}) {
        c().exec(QStringLiteral("UPDATE MMAisSet SET FChangeFlag = ?"), {QString::fromUtf8(k.rule)});
        LoadAisSettings();
        ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
        DeskValue(AddField::Tag) = QStringLiteral("#001");
        DlgPosSet d;
        ASSERT_TRUE(open(d));
        type(d, AddField::Code, QStringLiteral("P001"));
        QTest::keyClick(d.box(AddField::Code), Qt::Key_Return);
        type(d, AddField::Qty, QStringLiteral("2"));
        QTest::keyClick(d.box(AddField::Qty), Qt::Key_Up);
        type(d, AddField::Price, QString::fromUtf8(k.typed));
        if (k.message) s.message(QString::fromUtf8(k.message));
        QTest::keyClick(d.box(AddField::Price), Qt::Key_Return);
        EXPECT_TRUE(s.finished()) << k.typed;
        if (k.message) {
            EXPECT_EQ(s.shownMessages.last().title, QStringLiteral("提示"));
        }
        EXPECT_EQ(d.box(AddField::Price)->text(), QString::fromUtf8(k.shown)) << k.typed;
        EXPECT_EQ(d.box(AddField::Amount)->text(), QString::fromUtf8(k.amount)) << k.typed;
        EXPECT_TRUE(d.box(k.message ? AddField::Price : AddField::Qty)->hasFocus()) << k.typed;
        if (k.message) continue;
        d.pressOk();
        EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("OK"));
        EXPECT_EQ(DeskValue(AddField::Price), QString::fromUtf8(k.shown));
        EXPECT_EQ(DeskValue(AddField::Amount), QString::fromUtf8(k.amount));
    }
}

TEST_P(DeskCommands, TheQuantityIsAboveZeroAndTheDiscountAPercent)
{
    DialogScript s;
    struct Case {
        int field;
        const char* typed;
        const char* message;  // nullptr: none
        const char* shown;
    };
    for (const Case& k : {Case{AddField::Qty, "0", "数量不能小于或等于0！", "1.00"}, Case{AddField::Qty, "-2", "数量不能小于或等于0！", "1.00"},
                          Case{AddField::Qty, "2.125", nullptr, "2.13"}, Case{AddField::Qty, "2-1", nullptr, "2.00"},
                          Case{AddField::Discount, "0", nullptr, "0"}, Case{AddField::Discount, "80", nullptr, "80"},
                          Case{AddField::Discount, "100", nullptr, "100"}, Case{AddField::Discount, "100.5", "折扣不能大于100%", ""},
                          Case{AddField::Discount, "-1", "折扣不能小于0！", ""}}) {
        auto dialog = addingS001();
        DlgPosSet& d = *dialog;
        type(d, k.field, QString::fromUtf8(k.typed));
        if (k.message) s.message(QString::fromUtf8(k.message));
        QTest::keyClick(d.box(k.field), Qt::Key_Return);
        EXPECT_TRUE(s.finished()) << k.typed;
        EXPECT_EQ(d.box(k.field)->text(), QString::fromUtf8(k.shown)) << k.typed;
        EXPECT_TRUE(d.box(AddField::Technician)->hasFocus() || k.field == AddField::Qty) << k.typed;  // accepted
        if (k.field == AddField::Discount) {
            EXPECT_EQ(d.box(AddField::Amount)->text(), QStringLiteral("30")) << k.typed;  // as the lookup left it
        }
        d.pressOk();
        EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("OK")) << k.typed;
        EXPECT_EQ(DeskValue(k.field), QString::fromUtf8(k.shown)) << k.typed;
    }
}

TEST_P(DeskCommands, TheNumberBoxTakesOnlyAnOpenUnheldDesk)
{
    insertDesk(c(), {QStringLiteral("#F")});
    c().exec(QStringLiteral("UPDATE MMDesk SET 状态 = '空闲' WHERE 台号 = '#F'"));
    insertDesk(c(), {QStringLiteral("#L"), QStringLiteral("女"), QStringLiteral("大厅"), {}, QStringLiteral("锁定")});
    insertDesk(c(), {QStringLiteral("R01"), QStringLiteral("女"), QStringLiteral("房间"), QStringLiteral("#001")});
    DialogScript s;
    struct Case {
        const char* typed;
        const char* refusal;  // nullptr: taken
        const char* number;
        const char* property;
        const char* guestKind;
    };
    for (const Case& k : {Case{" M001 ", nullptr, "M001", "包间", "［会员］"}, Case{"#001", nullptr, "#001", "大厅", "［散客］"},
                          Case{"", nullptr, "", "", "［］"}, Case{"#404", "指定手牌号码“#404”不存在！", "", "", ""},
                          Case{"#F", "指定手牌号码“#F”还没有开台！", "", "", ""}, Case{"R01", "请找到“#001”手牌执行操作！", "", "", ""},
                          Case{"#L", "指定手牌号码“#L”当前已经被‘锁定’！", "", "", ""}}) {
        ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
        DeskValue(AddField::Tag) = QStringLiteral("M001");
        DlgPosSet d;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_TRUE(d.button(7)->isVisibleTo(&d));
        type(d, AddField::Tag, QString::fromUtf8(k.typed));
        if (k.refusal) s.message(QString::fromUtf8(k.refusal));
        QTest::keyClick(d.box(AddField::Tag), Qt::Key_Return);
        EXPECT_TRUE(s.finished()) << k.typed;
        if (k.refusal) {
            // The refusal, a line break and the database's text (none here).
            EXPECT_EQ(s.shownMessages.last().text, QString::fromUtf8(k.refusal) + QStringLiteral("\r\n"));
            EXPECT_EQ(s.shownMessages.last().title, QStringLiteral("宾客消费 - 加单"));
            EXPECT_EQ(s.shownMessages.last().icon, ui::Icon::Critical);
        }
        EXPECT_EQ(d.box(AddField::Tag)->text(), QString::fromUtf8(k.number)) << k.typed;
        EXPECT_EQ(DeskDialogArgs()[DeskSlot::Flag], QString::fromUtf8(k.property)) << k.typed;
        EXPECT_EQ(d.guestKindLabel()->text(), QString::fromUtf8(k.guestKind)) << k.typed;
        EXPECT_EQ(d.button(7)->isVisibleTo(&d), QString::fromUtf8(k.guestKind) == u"［会员］") << k.typed;
        EXPECT_TRUE(d.box(k.refusal ? AddField::Tag : AddField::Code)->hasFocus()) << k.typed;
    }

    // The desk the board hands over is checked as the dialog opens.
    ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
    DeskValue(AddField::Tag) = QStringLiteral("#L");
    s.message(QStringLiteral("指定手牌号码“#L”当前已经被‘锁定’！"));
    s.form(cancelForm);
    EXPECT_EQ(AskDeskDialog(), QStringLiteral("CANCEL"));
    EXPECT_TRUE(s.finished());
}

TEST_P(DeskCommands, TheDialogRefusesWhatItCannotAsk)
{
    DialogScript s;
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("无此类"));
    s.message(QStringLiteral("前台设置对话框不识别！"));
    EXPECT_EQ(AskDeskDialog(), QStringLiteral("ERROR"));
    EXPECT_TRUE(s.shownForms.isEmpty());

    // An empty first box names its label; an unknown item code is refused where it is typed.
    ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
    DeskValue(AddField::Tag) = QStringLiteral("#001");
    s.form([](QDialog& dialog) {
        auto& d = test::as<DlgPosSet>(dialog);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("宾客消费 - 加单"));
        EXPECT_EQ(d.okButton()->text(), QStringLiteral("增加[＋]"));
        d.pressOk();
        type(d, AddField::Code, QStringLiteral("ZZZ"));
        QTest::keyClick(d.box(AddField::Code), Qt::Key_Return);
        EXPECT_TRUE(d.box(AddField::Code)->hasFocus() || !d.isVisible());
        type(d, AddField::Code, QStringLiteral(" S001 "));
        QTest::keyClick(d.box(AddField::Code), Qt::Key_F2);
        return d.result();
    });
    s.message(QStringLiteral("商品编码不能为空！"));
    s.form([](QDialog& picker) {  // the goods master list on what was typed, closed without a choice
        EXPECT_EQ(picker.objectName(), QStringLiteral("dlgSet"));
        picker.reject();
        return QDialog::Rejected;
    });
    EXPECT_EQ(AskDeskDialog(), QStringLiteral("OK"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(DeskValue(AddField::Code), QStringLiteral("S001"));
    EXPECT_EQ(DeskValue(AddField::Amount), QStringLiteral("30"));  // the price as stored
    EXPECT_EQ(DeskValue(AddField::Type), QStringLiteral("加单"));

    // Closing the window answers CANCEL.
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("刷新间隔"));
    s.form([](QDialog& d) {
        d.close();
        return QDialog::Rejected;
    });
    EXPECT_EQ(AskDeskDialog(), QStringLiteral("CANCEL"));

    // The add-item kind as the cashier sees it.
    const QByteArray folder = test::ScreenshotFolder().toLocal8Bit();
    if (!folder.isEmpty() && engine() == Engine::SQLite) {
        ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
        DeskValue(AddField::Tag) = QStringLiteral("#001");
        DlgPosSet d;
        type(d, AddField::Code, QStringLiteral("S001"));
        QTest::keyClick(d.box(AddField::Code), Qt::Key_Return);
        type(d, AddField::Qty, QStringLiteral("2"));
        QTest::keyClick(d.box(AddField::Qty), Qt::Key_Return);
        d.show();
        QTest::qWait(20);
        d.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/dlgPosSet_Dlg_加单.png"));
    }
}

// Every box of every kind filters its keys by its kind's type and counts its length in bytes.
TEST_P(DeskCommands, TheDialogsBoxesFilterKeysByTypeAndByteLength)
{
    const QString thirty = QString(30, QChar(0x4E2D));  // 60 bytes
    const struct {
        const char* kind;
        int field;
        QString typed, kept;
    } cases[] = {
        {"加单", AddField::Price, QStringLiteral("ab1.2.3"), QStringLiteral("1.23")},
        {"加单", AddField::Qty, QStringLiteral("x2.5"), QStringLiteral("2.5")},
        {"加单", AddField::Note, thirty, thirty.left(20)},
        {"加单", AddField::Code, QStringLiteral("S0011234567"), QStringLiteral("S0011234")},
        {"加单", AddField::Technician, QStringLiteral("12345"), QStringLiteral("1234")},
        {"加单", AddField::Tag, QStringLiteral("#00100000001"), QStringLiteral("#001000000")},
        {"赠单原因", 1, thirty, thirty.left(20)},
        {"退单信息", 0, QStringLiteral("ab1.2.3"), QStringLiteral("1.23")},
        {"退单信息", 1, thirty, thirty.left(20)},
        {"退客原因", 1, thirty, thirty.left(20)},
        {"定位顾客", 0, QStringLiteral("ABCDEFGHIJKL"), QStringLiteral("ABCDEFGHIJ")},
        {"刷新间隔", 0, QStringLiteral("a-1.5"), QStringLiteral("15")},
        {"技师", 0, QString(3, QChar(0x4E2D)), QString(2, QChar(0x4E2D))},
        {"服务生", 2, QStringLiteral("12345"), QStringLiteral("1234")},
        {"顾客登记", 0, QStringLiteral("12345678901"), QStringLiteral("1234567890")},
        {"顾客登记", 1, thirty, thirty.left(10)},
        {"顾客登记", 4, thirty, thirty.left(15)},
    };
    for (const auto& c : cases) {
        const QString kind = QString::fromUtf8(c.kind);
        ResetDeskDialogArgs(kind == u"加单" ? QStringLiteral("增加") : QStringLiteral("修改"), kind);
        DlgPosSet d;
        ASSERT_NE(d.box(c.field), nullptr) << c.kind;
        EXPECT_EQ(TypedInto(d.box(c.field), c.typed), c.kept) << c.kind << " field " << c.field;
    }

    // The keypad's +, * and / type nothing outside the add-item kind.
    for (const char* kind : {"赠单原因", "退单信息"}) {
        ResetDeskDialogArgs(QStringLiteral("修改"), QString::fromUtf8(kind));
        DlgPosSet d;
        QLineEdit* box = d.box(kind == std::string_view("退单信息") ? 0 : 1);
        for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Asterisk, Qt::Key_Slash}) QTest::keyClick(box, key, Qt::KeypadModifier);
        EXPECT_EQ(box->text(), QString()) << kind;
    }

    // Entering a box by Enter selects its text and highlights it.
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("退单信息"));
    DeskValue(0) = QStringLiteral("2");
    DeskValue(1) = QStringLiteral("加急");
    DeskValue(2) = QStringLiteral("3");
    DlgPosSet d;
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.box(0)->setFocus();
    const QColor normal = d.box(1)->palette().color(QPalette::Base);
    QTest::keyClick(d.box(0), Qt::Key_Return);
    ASSERT_TRUE(d.box(1)->hasFocus());
    EXPECT_EQ(d.box(1)->selectedText(), QStringLiteral("加急"));
    EXPECT_EQ(d.box(1)->palette().color(QPalette::Base), FocusBackColor());
    QTest::keyClick(d.box(1), Qt::Key_Up);
    EXPECT_EQ(d.box(1)->palette().color(QPalette::Base), normal);
    d.close();
}

// A box edited and left by Tab, by the mouse or by the keypad's * and / is checked as on Enter: a
// refusal keeps the focus there, a corrected value lets it go on.
TEST_P(DeskCommands, AnEditedBoxIsCheckedHoweverItIsLeft)
{
    DialogScript s;
    enum How { Tab, Click, KeypadSlash, KeypadStar };
    struct Case {
        const char* kind;
        int field;
        const char* typed;
        How how;
        const char* message;
        const char* shown;
        int focus;  // the field that holds the focus afterwards; -1 the pick list
    };
    for (const Case& k : {Case{"退单信息", 0, "9", Tab, "退单数量不能大于消费数量！", "3.00", 1},
                          Case{"技师", 0, "XX", Tab, "员工不存在！", "", 0},
                          Case{"加单", AddField::Technician, "XX", Click, "员工不存在！", "", AddField::Technician},
                          Case{"加单", AddField::Technician, "XX", KeypadSlash, "员工不存在！", "", AddField::Technician},
                          Case{"加单", AddField::Qty, "0", KeypadStar, "数量不能小于或等于0！", "1.00", -1},
                          Case{"加单", AddField::Qty, "3", KeypadSlash, nullptr, "3.00", AddField::Tag}}) {
        const QString kind = QString::fromUtf8(k.kind);
        ResetDeskDialogArgs(kind == u"加单" ? QStringLiteral("增加") : QStringLiteral("修改"), kind);
        if (kind == u"退单信息") {
            DeskValue(0) = QStringLiteral("3");
            DeskValue(2) = QStringLiteral("3");
        }
        if (kind == u"加单") DeskValue(AddField::Tag) = QStringLiteral("#001");
        DlgPosSet d;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        if (kind == u"加单") {
            type(d, AddField::Code, QStringLiteral("S001"));
            QTest::keyClick(d.box(AddField::Code), Qt::Key_Return);
        }
        type(d, k.field, QString::fromUtf8(k.typed));
        if (k.message) s.message(QString::fromUtf8(k.message));
        QLineEdit* box = d.box(k.field);
        switch (k.how) {
        case Tab: QTest::keyClick(box, Qt::Key_Tab); break;
        case Click: QTest::mouseClick(d.box(AddField::Note), Qt::LeftButton); break;
        case KeypadSlash: QTest::keyClick(box, Qt::Key_Slash, Qt::KeypadModifier); break;
        case KeypadStar: QTest::keyClick(box, Qt::Key_Asterisk, Qt::KeypadModifier); break;
        }
        EXPECT_TRUE(s.finished()) << k.kind << ' ' << k.typed;
        EXPECT_EQ(box->text(), QString::fromUtf8(k.shown)) << k.kind << ' ' << k.typed;
        QWidget* focus = k.focus < 0 ? static_cast<QWidget*>(d.pickList()) : d.box(k.focus);
        EXPECT_TRUE(focus->hasFocus()) << k.kind << ' ' << k.typed;
        // A box left unchanged is not checked again.
        if (k.focus != k.field) QTest::keyClick(focus, Qt::Key_Up);
        EXPECT_TRUE(s.finished()) << k.kind << ' ' << k.typed;
        d.close();
    }
}

// The add-item kind's own chain: Up from the code to the remark, Enter from the remark to 增加[＋],
// the number box leads only forward, the quantity on past the amount, which Up still stops at.
TEST_P(DeskCommands, TheAddItemKindMovesAlongItsOwnChain)
{
    struct Case {
        int from;
        Qt::Key key;
        int to;  // -1: the OK button
    };
    for (const Case& k : {Case{AddField::Code, Qt::Key_Up, AddField::Note}, Case{AddField::Note, Qt::Key_Return, -1},
                          Case{AddField::Tag, Qt::Key_Up, AddField::Tag}, Case{AddField::Tag, Qt::Key_Down, AddField::Code},
                          Case{AddField::Qty, Qt::Key_Return, AddField::Discount}, Case{AddField::Discount, Qt::Key_Up, AddField::Amount},
                          Case{AddField::Amount, Qt::Key_Up, AddField::Qty}}) {
        auto d = addingS001();
        d->box(k.from)->setFocus();
        QTest::keyClick(d->box(k.from), k.key);
        QWidget* to = k.to < 0 ? static_cast<QWidget*>(d->okButton()) : d->box(k.to);
        EXPECT_TRUE(to->hasFocus()) << k.from << ' ' << k.key;
        EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("加单"));
    }
}

// The lists step through their items with Left and Right and take no typing.
TEST_P(DeskCommands, TheListsStepWithLeftAndRight)
{
    c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FDeskProperty, FSN) VALUES ('甲', 1), ('乙', 2)"));
    struct Case {
        const char* kind;
        int field;
        Qt::Key key;
        const char* shown;
        const char* value;
    };
    for (const Case& k : {Case{"加锁解锁", 0, Qt::Key_Left, "锁定", "锁定"}, Case{"加锁解锁", 0, Qt::Key_Right, "不锁定", ""},
                          Case{"计时状态", 0, Qt::Key_Left, "完成", "完成"}, Case{"计时状态", 0, Qt::Key_Right, "计时进行中", "计时进行中"},
                          Case{"顾客登记", 2, Qt::Key_Right, "男", "男"}, Case{"顾客登记", 3, Qt::Key_Right, "乙", "乙"},
                          Case{"顾客登记", 3, Qt::Key_Left, "甲", "甲"}}) {
        const QString kind = QString::fromUtf8(k.kind);
        ResetDeskDialogArgs(QStringLiteral("修改"), kind);
        if (kind == u"加锁解锁") DeskValue(0) = QStringLiteral("锁定");
        if (kind == u"顾客登记") {
            DeskValue(2) = QStringLiteral("女");
            DeskValue(3) = QStringLiteral("甲");
        }
        DlgPosSet d;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QComboBox* list = k.field == 3 ? d.propertyList() : d.pickList();
        list->setFocus();
        // Step twice, then back once: the ends hold.
        const Qt::Key back = k.key == Qt::Key_Left ? Qt::Key_Right : Qt::Key_Left;
        QTest::keyClick(list, k.key);
        QTest::keyClick(list, k.key);
        QTest::keyClick(list, back);
        QTest::keyClick(list, k.key);
        QTest::keyClicks(list, QStringLiteral("x"));
        // No other key picks an item.
        for (Qt::Key other : {Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown}) QTest::keyClick(list, other);
        EXPECT_EQ(list->currentText(), QString::fromUtf8(k.shown)) << k.kind << ' ' << k.field;
        EXPECT_EQ(d.box(k.field)->text(), QString::fromUtf8(k.value)) << k.kind << ' ' << k.field;
        EXPECT_TRUE(list->hasFocus());
        d.close();
    }

    // A sex the list lacks selects nothing and comes back as it was.
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("顾客登记"));
    DeskValue(0) = QStringLiteral("#007");
    DeskValue(2) = QStringLiteral("未知");
    DlgPosSet d;
    EXPECT_EQ(d.pickList()->currentIndex(), -1);
    d.pressOk();
    EXPECT_EQ(DeskValue(2), QStringLiteral("未知"));

    // A lock word the list lacks is shown as it came and comes back so, for the board to refuse.
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("加锁解锁"));
    DeskValue(0) = QStringLiteral("结帐");
    DlgPosSet lock;
    EXPECT_EQ(lock.pickList()->currentIndex(), -1);
    EXPECT_EQ(lock.pickList()->placeholderText(), QStringLiteral("结帐"));
    lock.pressOk();
    EXPECT_EQ(DeskValue(0), QStringLiteral("结帐"));
}

// The add-item kind's look, its lookup by code before bar code, and an empty number left to the board.
TEST_P(DeskCommands, TheAddItemKindShowsItsMarksFindsByCodeFirstAndLeavesAnEmptyDeskToTheBoard)
{
    ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
    {
        DlgPosSet d;
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QLabel* percent = nullptr;
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->text() == u"％") percent = l;
        ASSERT_NE(percent, nullptr);
        EXPECT_TRUE(percent->font().bold());
        const QRect discount = d.box(AddField::Discount)->geometry();
        EXPECT_GE(percent->geometry().left(), discount.right());
        EXPECT_LT(std::abs(percent->geometry().center().y() - discount.center().y()), discount.height());
        EXPECT_EQ(d.box(AddField::Property)->palette().color(QPalette::Text), QColor(0, 0, 0xC0));
    }

    // A code is the item's own before it is another item's bar code; a bar code alone gives its item's code.
    insertItem(c(), QStringLiteral("A000"), QStringLiteral("条码品"), QStringLiteral("个"));
    insertItem(c(), QStringLiteral("C000"), QStringLiteral("扫码品"), QStringLiteral("个"));
    c().exec(QStringLiteral("UPDATE ICGoods_Stock SET FBarCode = 'S001' WHERE FIncode = 'A000'"));
    c().exec(QStringLiteral("UPDATE ICGoods_Stock SET FBarCode = '6901' WHERE FIncode = 'C000'"));
    for (const auto& [typed, code, name] : {std::tuple{"S001", "S001", "洗发"}, std::tuple{"6901", "C000", "扫码品"}}) {
        auto d = addingS001();
        type(*d, AddField::Code, QString::fromUtf8(typed));
        QTest::keyClick(d->box(AddField::Code), Qt::Key_Return);
        EXPECT_EQ(d->box(AddField::Code)->text(), QString::fromUtf8(code));
        EXPECT_EQ(d->box(AddField::Name)->text(), QString::fromUtf8(name));
    }

    // No desk number: the dialog answers OK and the board says why it takes no line.
    DialogScript s;
    auto board = openBoard();
    s.form(answer([](DlgPosSet& d) {
        type(d, AddField::Code, QStringLiteral("S001"));
        QTest::keyClick(d.box(AddField::Code), Qt::Key_Return);
    }));
    s.message(QStringLiteral("没有指定手牌号，不能进行‘加单’操作！"));
    s.form(cancelForm);
    AddConsumptionLine(*board, QString());
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail")).toInt(), 0);
    board->close();
}

// A number beyond every amount, typed into any number box of the board's dialogs or of the shift
// handover that computes with it and moved on from by Enter, Tab or the button that takes it: the
// box's message once, nothing taken or written, the window open with the box focused. (The discount
// and the quantity taken back hold any number to their own bounds.)
TEST_P(DeskCommands, EveryNumberBoxRefusesANumberBeyondEveryAmount)
{
    c().exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, 班次ID) VALUES ('T9', 'POS9', 'S1')"));
    c().exec(QStringLiteral("INSERT INTO IC班次 (班次ID, FEmpNo, FEmpName, FPosNo, FBeginDate, FEndDate, 备用金) "
                            "VALUES ('S1', 'E01', 'Ann', 'T9', '2026-12-17 08:00', '', 100)"));
    G().PosNo = QStringLiteral("T9");
    print::PrintCapture capture;
    const QString range = DecimalRangeError::message();
    enum How { Enter, Tab, Button, PrintButton };
    struct Box {
        const char* window;  // a kind of the input dialog, or 交班
        int field;
        QString message;
    };
    const Box boxes[] = {{"加单", AddField::Price, QStringLiteral("单价超出范围。")},
                         {"加单", AddField::Qty, range},
                         {"刷新间隔", 0, range},
                         {"交班", 12, range},
                         {"交班", 18, range}};
    const char* numbers[] = {"1000000000000", "900000000000000", "123456789012", "12345678901234567890"};
    for (const Box& b : boxes) {
        const QString window = QString::fromUtf8(b.window);
        const bool handover = window == u"交班";
        for (const How how : {Enter, Tab, Button, PrintButton}) {
            if (how == PrintButton && !handover) continue;
            for (const char* number : numbers) {
                const std::string where = std::string(b.window) + " field " + std::to_string(b.field) + " how " +
                                          std::to_string(int(how)) + ' ' + number;
                DialogScript s;
                std::unique_ptr<QDialog> form;
                QLineEdit* box = nullptr;
                QAbstractButton* button = nullptr;
                if (handover) {
                    ShiftHandoverArgs() = {QStringLiteral("开单"), QString()};
                    auto jb = std::make_unique<frmJB>();
                    jb->load();
                    ASSERT_EQ(ShiftHandoverArgs().ShiftId, QString()) << where;
                    box = jb->findChild<QLineEdit*>(QStringLiteral("txtField_%1").arg(b.field));
                    button = jb->findChild<QPushButton*>(how == PrintButton ? QStringLiteral("Cmd_2") : QStringLiteral("Cmd_0"));
                    form = std::move(jb);
                } else if (window == u"加单") {
                    form = addingS001();
                } else {
                    ResetDeskDialogArgs(QStringLiteral("修改"), window);
                    DeskValue(0) = window == u"退单信息" ? QStringLiteral("3") : QStringLiteral("30");
                    DeskValue(2) = QStringLiteral("3");
                    form = std::make_unique<DlgPosSet>();
                }
                if (!handover) {
                    auto& d = static_cast<DlgPosSet&>(*form);
                    box = d.box(b.field);
                    button = d.okButton();
                }
                ASSERT_NO_FATAL_FAILURE(test::ShowActive(*form));
                const QString before = box->text();
                EXPECT_EQ(TypedInto(box, QString::fromUtf8(number)), QString::fromUtf8(number)) << where;
                s.message(b.message);
                switch (how) {
                case Enter: QTest::keyClick(box, Qt::Key_Return); break;
                case Tab: QTest::keyClick(box, Qt::Key_Tab); break;
                case Button:
                case PrintButton: QTest::mouseClick(button, Qt::LeftButton); break;
                }
                EXPECT_TRUE(s.finished()) << where;
                EXPECT_TRUE(form->isVisible()) << where;
                EXPECT_TRUE(box->hasFocus()) << where;
                if (handover) {
                    EXPECT_EQ(ShiftHandoverArgs().ShiftId, QString()) << where;
                } else {
                    EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], window) << where;
                    // The price goes back to the list price; the other boxes keep what was typed.
                    if (b.field == AddField::Price && window == u"加单") {
                        EXPECT_EQ(box->text(), before) << where;
                    }
                }
                form->close();
            }
        }
    }
    // Nothing was written or printed: the shift is open and no line was added.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT FEndDate FROM IC班次 WHERE 班次ID = 'S1'")).toString(), QString());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT 班次ID FROM MMPos WHERE FPosNo = 'T9'")).toString(), QStringLiteral("S1"));
    EXPECT_TRUE(capture.pageJobs.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail")), 0);
}

// A price and a quantity each within range whose amount is not: the quantity is refused with one
// message where it is left, OK takes nothing (again one message), and the board stores no line.
TEST_P(DeskCommands, ALineWhoseAmountNoAmountCanHoldIsRefusedAndNotStored)
{
    DialogScript s;
    auto board = openBoard();
    choose(*board, QStringLiteral("#001"));
    s.form([&](QDialog& dialog) {
        auto& d = test::as<DlgPosSet>(dialog);
        test::ShowActive(d);
        type(d, AddField::Code, QStringLiteral("S001"));
        QTest::keyClick(d.box(AddField::Code), Qt::Key_Return);
        TypeEnter(d.box(AddField::Price), QStringLiteral("99999999999"));
        EXPECT_EQ(d.box(AddField::Amount)->text(), QStringLiteral("99999999999.00"));
        s.message(DecimalRangeError::message());
        TypeEnter(d.box(AddField::Qty), QStringLiteral("2"));
        EXPECT_TRUE(s.finished());
        EXPECT_TRUE(d.box(AddField::Qty)->hasFocus());
        s.message(DecimalRangeError::message());
        QTest::mouseClick(d.okButton(), Qt::LeftButton);
        EXPECT_TRUE(s.finished());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("加单"));
        EXPECT_EQ(s.shownMessages.last().title, QStringLiteral("规则"));
        return cancelForm(dialog);
    });
    board->lineButtonClick(0);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail")), 0);
    board->close();
}

// A fresh installation keeps no settings for the add-on ticket: it prints with the receipt's own
// defaults, from the first line, without a margin, with one empty line and two fed after it.
TEST_P(DeskCommands, AFreshInstallationsTicketPrintsWithTheReceiptsOwnDefaults)
{
    c().exec(QStringLiteral("UPDATE MMAisSet SET FSalesPrintCorp = '丽人', FCurrencyFormat = '0.00', 打印加单规则 = '加单后打印'"));
    LoadAisSettings();
    print::SetPrintClock([] { return QDateTime(QDate(2026, 12, 17), QTime(9, 5)); });
    DialogScript s;
    print::PrintCapture capture;
    ASSERT_TRUE(print::WorkstationPrinters{}.save());
    auto board = openBoard();
    board->setAddSlipPrintSettings(QString());
    choose(*board, QStringLiteral("#001"));
    s.form(answer([](DlgPosSet& d) { type(d, AddField::Code, QStringLiteral("S001")); }));
    s.form(cancelForm);
    board->lineButtonClick(0);
    print::SetPrintClock({});
    EXPECT_TRUE(s.finished());
    ASSERT_EQ(capture.rawJobs.size(), 1);
    // Each row filled with blanks to its width in bytes.
    const auto row = [](const char* text, int width) {
        const QString t = QString::fromUtf8(text);
        return t + QString(width - print::TextColumns(t), u' ');
    };
    const QString ruler(30, u'-');
    const QStringList lines{QString(9, u' ') + row("丽人加单打印", 21),
                            QString(),
                            row("手牌号:#001", 15) + row("操作员:Ann", 15),
                            ruler,
                            row("商品编码:S001", 30),
                            row("商品名称:洗发", 30),
                            row("单价:    30.00", 30),
                            row("数量:    1", 30),
                            row("金额:    30.00", 30),
                            ruler,
                            row("技师:", 15) + row("服务生:", 15),
                            QStringLiteral("打印时间:26-12-17 09:05"),
                            QString(),
                            QString(),
                            QString()};
    EXPECT_EQ(ticketText(capture, 0), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    board->close();
}

// After a checkout the board takes the keys again, even when the window system had handed them to
// another program's window as the bill closed: End reaches the board's command without a click.
TEST_P(DeskCommands, AfterACheckoutTheBoardHasTheKeysAgain)
{
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("#001")});
    RegisterCheckoutCommands();
    int handovers = 0;
    RegisterBoardCommand(QStringLiteral("交班"), [&](FrmPos&) { ++handovers; });
    const CheckoutBillOpener kept = CheckoutBillHook();
    QWidget other;  // a window of another program
    other.setWindowTitle(QStringLiteral("other"));
    other.resize(300, 200);
    other.show();
    auto board = openBoard();
    board->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(board.get()));
    choose(*board, QStringLiteral("#001"));
    QWidget* billParent = nullptr;
    CheckoutBillHook() = [&](CheckoutBillArgs& bill) {
        billParent = bill.Parent;
        other.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
        return QStringLiteral("OK");
    };
    DialogScript s;
    QDialog* checkout = nullptr;
    s.form([&](QDialog& dialog) {
        checkout = &dialog;
        test::ShowActive(dialog);
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("txtField_0")), Qt::Key_Plus, Qt::KeypadModifier);
        return dialog.result();
    });
    RunBoardCommand(*board, DeskPopupKey(5), QStringLiteral("结帐"));
    CheckoutBillHook() = kept;
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(billParent, checkout);  // the bill stands over the checkout window
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001'")), 0);
    EXPECT_TRUE(QTest::qWaitForWindowActive(board.get()));
    EXPECT_EQ(QApplication::activeWindow(), board.get());
    ASSERT_NE(QGuiApplication::focusWindow(), nullptr);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_End);
    EXPECT_EQ(handovers, 1);
    board->close();
}

// A running timed service is shown priced up to now and is returned all the same; the returned
// quantity is held to what the lines added on the tag itself hold of the item, so a line moved onto
// it from another tag is not counted; a start that is no date and time cannot be timed.
TEST_P(DeskCommands, ARunningTimedServiceIsReturnedAndTheSumCountsTheTagsOwnLines)
{
    LineRow timed{QStringLiteral("t1"), QStringLiteral("#001")};
    timed.incode = QStringLiteral("T001");
    timed.start = QDateTime::currentDateTime().addSecs(-150 * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    insertLine(c(), timed);
    LineRow moved{QStringLiteral("m1"), QStringLiteral("M001")};
    moved.movedTo = QStringLiteral("#002");
    moved.qty = QStringLiteral("2");
    moved.amount = QStringLiteral("60");
    insertDesk(c(), {QStringLiteral("#002"), QStringLiteral("女"), QStringLiteral("大厅")});
    insertLine(c(), moved);
    DialogScript s;
    auto board = openBoard();

    choose(*board, QStringLiteral("#001"));
    EXPECT_NE(board->detailGrid()->item(0, ColQty)->text(), QStringLiteral("1.00"));  // priced to now
    s.message(QStringLiteral("确认要退单吗？"), ui::Answer::Yes);
    s.form(answer([](DlgPosSet& d) { type(d, 0, QStringLiteral("1")); }));
    board->handleKey(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_TRUE(s.finished());
    Recordset t = line(QStringLiteral("t1"));
    EXPECT_EQ(t.text(QStringLiteral("类型")), QStringLiteral("退单"));
    EXPECT_EQ(t.decimal(QStringLiteral("FQty")), Decimal());
    EXPECT_EQ(t.text(QStringLiteral("结束时间")), t.text(QStringLiteral("开始时间")));

    choose(*board, QStringLiteral("#002"));
    s.message(QStringLiteral("确认要退单吗？"), ui::Answer::Yes);
    s.form(answer([](DlgPosSet& d) { type(d, 0, QStringLiteral("2")); }));
    s.message(QStringLiteral("商品［S001-洗发］退单数量超出当前加单总数量（0）。"));
    board->lineButtonClick(1);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(line(QStringLiteral("m1")).decimal(QStringLiteral("FQty")), Decimal::fromInt(2));
    EXPECT_EQ(s.shownMessages.last().title, board->windowTitle());

    c().exec(QStringLiteral("UPDATE ICSalesingDetail SET 开始时间 = '昨天' WHERE FGUID = 'm1'"));
    choose(*board, QStringLiteral("#002"));
    s.message(QStringLiteral("确认要退单吗？"), ui::Answer::Yes);
    s.message(QStringLiteral("开始时间不是日期时间：昨天"));  // before any password or question
    board->lineButtonClick(1);
    EXPECT_TRUE(s.finished());
    EXPECT_FALSE(board->boardBusy());
    board->close();
}

// A walk-in whose counter cannot be stored stays registered: the settings' own failure is told
// and the counter keeps its value.
TEST_P(DeskCommands, AWalkInStaysRegisteredWhenItsCounterCannotBeStored)
{
    DialogScript s;
    auto board = openBoard();
    const qint64 proposed = NextClientSN();
    c().exec(QStringLiteral("ALTER TABLE MMAisSet RENAME COLUMN FClientSN TO FClientSN_away"));
    s.form(answer([&](DlgPosSet& d) { type(d, 0, QStringLiteral("050")); }));
    s.message(QStringLiteral("更新帐套设置表失败！\r\n"));
    s.form(cancelForm);  // the first line right after the registration
    board->buttonClick(QStringLiteral("散客登记"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.first().title, G().ProductName);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '050'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM IC人数 WHERE 台号 = '050' AND 操作 = '来客'")), 1);
    EXPECT_EQ(board->selectedTag(), QStringLiteral("050"));
    EXPECT_EQ(NextClientSN(), proposed);
    c().exec(QStringLiteral("ALTER TABLE MMAisSet RENAME COLUMN FClientSN_away TO FClientSN"));
    board->close();
}

// A database that fails under a line command is told and the board goes on.
TEST_P(DeskCommands, ALineCommandThatMeetsAFailingDatabaseTellsIt)
{
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("#001")});
    DialogScript s;
    auto board = openBoard();
    choose(*board, QStringLiteral("#001"));
    c().exec(QStringLiteral("ALTER TABLE MMDesk RENAME TO MMDesk_away"));
    s.message(engine() == Engine::PostgreSQL ? QStringLiteral("mmdesk") : QStringLiteral("MMDesk"));
    board->handleKey(Qt::Key_F8, Qt::NoModifier);
    EXPECT_TRUE(s.finished());
    EXPECT_FALSE(board->boardBusy());
    c().exec(QStringLiteral("ALTER TABLE MMDesk_away RENAME TO MMDesk"));
    EXPECT_EQ(line(QStringLiteral("g1")).text(QStringLiteral("类型")), QStringLiteral("加单"));
    board->close();
}

// A candidate list that cannot be read is told under the step last named: at loading the reading
// of the property table, at a tab the closing of the list shown before; an empty tag to split is
// refused before its row is read.
TEST_P(DeskCommands, GroupingTellsAFailedCandidateListUnderTheLastStep)
{
    c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (1, '大厅')"));
    const QString table = engine() == Engine::PostgreSQL ? QStringLiteral("mmdesk") : QStringLiteral("MMDesk");
    DialogScript s;
    {
        DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
        DlgDeskHZFZ d;
        ShowActive(d);
        c().exec(QStringLiteral("ALTER TABLE MMDesk RENAME TO MMDesk_away"));
        s.message(QStringLiteral("关闭表失败！\r\n")).message(QStringLiteral("更新手牌信息表失败，请稍后再重新操作。\r\n"));
        QTest::mouseClick(d.tabs(), Qt::LeftButton, {}, d.tabs()->tabRect(1).center());
        EXPECT_TRUE(s.finished());
        EXPECT_TRUE(s.shownMessages.value(0).text.startsWith(QStringLiteral("关闭表失败！\r\n"))) << qPrintable(s.shownMessages.value(0).text);
        EXPECT_TRUE(s.shownMessages.value(0).text.contains(table));
        EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("合组"));
        c().exec(QStringLiteral("ALTER TABLE MMDesk_away RENAME TO MMDesk"));
        d.reject();
    }
    // At loading the counts fail first, with their own text.
    c().exec(QStringLiteral("ALTER TABLE MMDesk RENAME TO MMDesk_away"));
    s.shownMessages.clear();
    s.message(QStringLiteral("获取统计数字出错！")).message(QStringLiteral("读取手牌属性表失败！\r\n"));
    DeskGroupArgs() = {QStringLiteral("合组"), {}, {}, {}, {}};
    {
        DlgDeskHZFZ d;
        EXPECT_EQ(DeskGroupArgs().Result, QStringLiteral("ERROR"));
    }
    // Splitting with no tag named says so before anything is read.
    s.message(QStringLiteral("没有指定手牌号码！\r\n"));
    DeskGroupArgs() = {QStringLiteral("分组"), {}, {}, QStringLiteral(" "), {}};
    {
        DlgDeskHZFZ d;
        EXPECT_EQ(DeskGroupArgs().Result, QStringLiteral("ERROR"));
    }
    c().exec(QStringLiteral("ALTER TABLE MMDesk_away RENAME TO MMDesk"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.value(2).text, QStringLiteral("没有指定手牌号码！\r\n"));
    EXPECT_EQ(s.shownMessages.value(2).title, QStringLiteral("分组"));
    EXPECT_TRUE(s.shownMessages.value(1).text.startsWith(QStringLiteral("读取手牌属性表失败！\r\n"))) << qPrintable(s.shownMessages.value(1).text);
}

SALON_ENGINE_TESTS(DeskCommands);

// With no decimals set, the list shows up to two places and a half beyond them goes away from zero,
// in the cells and in the total.
TEST_P(DeskCommands, TheListRoundsAHalfAwayFromZero)
{
    c().exec(QStringLiteral("UPDATE MMAisSet SET FDecimalQty = 0, FDecimalJE = 0"));
    LoadAisSettings();
    LineRow l{QStringLiteral("p1"), QStringLiteral("#001")};
    l.qty = QStringLiteral("1.125");
    l.amount = QStringLiteral("2.345");
    insertLine(c(), l);
    auto board = openBoard();
    choose(*board, QStringLiteral("#001"));
    EXPECT_EQ(board->detailGrid()->item(0, ColQty)->text(), QStringLiteral("1.13"));
    EXPECT_EQ(board->detailGrid()->item(0, ColAmount)->text(), QStringLiteral("2.35"));
    EXPECT_EQ(board->findChild<QLabel*>(QStringLiteral("LabDSts_5"))->text(), QStringLiteral("￥2.35"));
    board->close();
}
