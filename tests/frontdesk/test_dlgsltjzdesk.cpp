/*
 * Runs the checkout dialog dlgSltJZDesk, and the shift handover form with its printed sheet,
 * against a prepared database, and checks the screen as well as the tables. A test puts a tag into
 * the shared record DeskCheckoutArgs() and calls load(); Result then stays empty while the dialog
 * goes on and ends as OK, CANCEL or ERROR. CheckoutBillHook() takes the place of the bill form,
 * and its answer decides whether the desks are closed. A desk is held through 锁定 and 标记 in MMDesk,
 * its lines through 标记 in ICSalesingDetail, where -1 means free. Failures are provoked by renaming
 * a table or column for a while, or by a trigger that drops writes.
 */
#include "aisconnection.h"
#include "deskfixture.h"
#include "dialogscript.h"
#include "dlgsltjzdesk.h"
#include "enginetest.h"
#include "formdriving.h"
#include "frmjb.h"
#include "handoversheet.h"
#include "globals.h"
#include "printer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

using namespace salon;
using test::DeskRow;
using test::DialogScript;
using test::insertDesk;
using test::insertLine;
using test::LineRow;

// Gives each test a prepared database, the operator E01 and a bill hook it may replace. The hook
// is global, so the one found at the start is put back at the end and no test's lambda outlives
// the objects it captured.
class CheckoutForms : public test::EngineTest {
protected:
    // The base class goes first because the connection needs the account set it prepares. If it
    // skipped or failed, use_ stays empty, and c() must not be called.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        use_.emplace(false);
        test::prepareFrontDesk(c());
        G().OperatorNo = QStringLiteral("E01");
        savedHook_ = CheckoutBillHook();
    }
    // Runs after a skipped set-up too; reset() on an empty optional does nothing. The connection
    // is given up before the base class clears away what it set up.
    void TearDown() override
    {
        CheckoutBillHook() = savedHook_;
        use_.reset();
        EngineTest::TearDown();
    }
    // Valid between SetUp and TearDown only, since it dereferences use_ without a check.
    Connection& c() { return use_->connection(); }
    // For queries that give one number. A value that is no number, NULL included, comes back as 0,
    // so an expected 0 proves less than an expected 1.
    int count(const char* sql) { return c().scalar(QString::fromUtf8(sql)).toInt(); }
    // Five desks: A1, A2 and A3 in the hall as group G1 with one line each (gA1, gA2, gA3), the
    // room R1 tied to A1, and B1, which belongs to no group. R1 and B1 have no lines. The row
    // counts and the label totals in the tests rest on this set, so a desk added here changes
    // them.
    void groupOfThree()
    {
        c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (1, '大厅'), (2, '房间')"));
        for (const char* t : {"A1", "A2", "A3"}) {
            DeskRow d{QString::fromUtf8(t), QStringLiteral("女"), QStringLiteral("大厅"), QStringLiteral("G1")};
            insertDesk(c(), d);
            LineRow l{QStringLiteral("g") + QString::fromUtf8(t), QString::fromUtf8(t)};
            insertLine(c(), l);
        }
        insertDesk(c(), {QStringLiteral("R1"), QStringLiteral("女"), QStringLiteral("房间"), QStringLiteral("A1")});
        insertDesk(c(), {QStringLiteral("B1"), QStringLiteral("男"), QStringLiteral("大厅")});
    }
    // The keypad's plus and minus have the same key codes as those of the main keyboard; the
    // modifier is what tells them apart.
    static void keypad(QWidget* w, Qt::Key key) { QTest::keyClick(w, key, Qt::KeypadModifier); }
    // Every bill the checkout opens is closed without saving; opened_ counts them.
    void closeEveryBillUnsaved()
    {
        // "CANCEL" stands for a bill closed without saving, after which the dialog stays open and
        // can ask for a bill again. The lambda captures this, which is sound because TearDown
        // replaces the hook while the fixture still lives.
        CheckoutBillHook() = [this](CheckoutBillArgs&) {
            ++opened_;
            return QStringLiteral("CANCEL");
        };
    }
    int opened_ = 0;
    // Optional because it can be made only after the base class's SetUp and has to go before its
    // TearDown.
    std::optional<AisUse> use_;
    CheckoutBillOpener savedHook_;
};

// Follows one checkout from load to the closed desks. A1 and A2 go on the bill, A2 is flagged to
// stay open, A3 is locked by the board and B1 is chosen and then dropped, so each of the four
// shows a different outcome in the tables.
TEST_P(CheckoutForms, TheGroupIsCheckedOutInOneBillAndTheDesksClosedKeepingTheFlaggedOne)
{
    groupOfThree();
    c().exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '锁定' WHERE 台号 = 'A3'"));  // locked on the board
    CheckoutBillArgs seen;
    CheckoutBillHook() = [&](CheckoutBillArgs& args) {
        // Copied, because the record is looked at after the dialog has finished with it.
        seen = args;
        return QStringLiteral("OK");
    };
    // Typed in lower case on purpose: load() finds the desk and writes the stored spelling, A1,
    // back into DeskNo.
    DeskCheckoutArgs() = {QString(), QStringLiteral("a1")};
    dlgSltJZDesk dialog;
    dialog.load();
    // An empty Result means that loading went through; with ERROR there would be no list to work
    // on.
    ASSERT_EQ(DeskCheckoutArgs().Result, QString());
    EXPECT_EQ(DeskCheckoutArgs().DeskNo, QStringLiteral("A1"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("手牌结帐"));
    auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("HFG"));
    EXPECT_EQ(list->rowCount(), 4);  // rooms are left out of the first tab
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("LabZSts_1"))->text(), QStringLiteral("2"));  // the tag and its room

    auto* entry = dialog.findChild<QLineEdit*>(QStringLiteral("txtField_0"));
    {
        DialogScript script;
        script.message(QStringLiteral("号码“Z9”不存在！"));
        QTest::keyClicks(entry, QStringLiteral("Z9"));
        QTest::keyClick(entry, Qt::Key_Return);
        EXPECT_TRUE(script.finished());
    }
    QTest::keyClicks(entry, QStringLiteral("B1"));
    QTest::keyClick(entry, Qt::Key_Return);
    // A1 is there from load(), B1 from the entry box. The refused Z9 left nothing behind.
    EXPECT_EQ(dialog.keptTags(), QStringList({"A1", "B1"}));
    {
        DialogScript script;  // the group replaces B1 and leaves A3 to the board's lock
        script.message(QStringLiteral("A3"));
        keypad(entry, Qt::Key_Minus);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(dialog.keptTags(), QStringList({"A1", "A2"}));
    // The argument is a row of the kept list, counted from 0: row 0 is A1, row 1 is A2.
    dialog.toggleKeep(1);  // A2 stays open
    EXPECT_EQ(dialog.keptOpen(), QStringList{QStringLiteral("A2")});
    keypad(entry, Qt::Key_Plus);

    EXPECT_EQ(DeskCheckoutArgs().Result, QStringLiteral("OK"));
    EXPECT_EQ(seen.Mode, QStringLiteral("开单"));
    EXPECT_EQ(seen.BillName, QStringLiteral("顾客结帐单"));
    // The bill gets the dialog's own mark as text. The same number stands in 标记 of the held rows,
    // so the bill can tell the lines it has to settle.
    EXPECT_EQ(seen.DeskMark, QString::number(dialog.checkoutMark()));
    EXPECT_EQ(seen.MainDesk, QStringLiteral("A1"));
    EXPECT_EQ(seen.PackageMax, QStringLiteral("0"));
    // A1 goes and takes its room R1 along, though nobody chose the room by name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 台号 IN ('A1', 'R1')"), 0);
    // Three desks remain with no mark: A2 because it was flagged, A3 because it was never taken,
    // B1 because the group command let go of it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 台号 IN ('A2', 'A3', 'B1') AND 标记 = -1"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 锁定 = '锁定'"), 1);  // A3, the board's own lock
    // The line of the desk that stays open is kept as settled and released, while the line of the
    // closed A1 is removed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICSalesingDetail WHERE FGUID = 'gA2' AND 状态 = '结帐' AND 标记 = -1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICSalesingDetail WHERE FGUID = 'gA1'"), 0);
    // Each desk closed leaves one record in IC人数, the room under its own property. A2 stays open
    // and leaves none, hence two in all.
    EXPECT_EQ(count("SELECT COUNT(*) FROM IC人数 WHERE 台号 = 'A1' AND 操作 = '结帐' AND FEmpNo = 'E01'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM IC人数 WHERE 台号 = 'R1' AND 属性 = '房间' AND 操作 = '结帐'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM IC人数"), 2);
}

// Two ways out without a saved bill. The first dialog keeps its hold after the unsaved bill and
// releases it on closing; the second meets a tag with nothing to bill and closes the desk after a
// question.
TEST_P(CheckoutForms, AnUnsavedBillKeepsTheHoldAndCancellingOrClosingReleasesIt)
{
    groupOfThree();
    closeEveryBillUnsaved();
    const int& opened = opened_;
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    {
        dlgSltJZDesk dialog;
        dialog.load();
        dialog.commandClick(1);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(DeskCheckoutArgs().Result, QString());
        // One lock, although A1 brings R1 with it: the room is not locked as well.
        EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 锁定 = '锁定'"), 1);
        dialog.close();  // the close box cancels
        EXPECT_EQ(DeskCheckoutArgs().Result, QStringLiteral("CANCEL"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 锁定 = '锁定' OR 标记 <> -1"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ICSalesingDetail WHERE 标记 <> -1"), 0);
    }
    // A tag without lines: the question; Yes closes the desk without a bill.
    insertDesk(c(), {QStringLiteral("E1")});
    DeskCheckoutArgs() = {QString(), QStringLiteral("E1")};
    dlgSltJZDesk dialog;
    dialog.load();
    DialogScript script;
    // The two answers serve the two clicks below: after No the desk is still there, after Yes it
    // is gone. The hook's count stays at 1, since neither click opens a bill.
    script.message(QStringLiteral("无消费明细，是否取消顾客登记？"), ui::Answer::No);
    script.message(QStringLiteral("无消费明细，是否取消顾客登记？"), ui::Answer::Yes);
    dialog.commandClick(1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 台号 = 'E1'"), 1);
    dialog.commandClick(1);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(DeskCheckoutArgs().Result, QStringLiteral("OK"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 台号 = 'E1'"), 0);
}

// Once the bill is posted the desks must not become free again, or their lines could be billed a
// second time. A failed closing therefore leaves the dialog open with everything held, and the
// next click repeats the closing alone.
TEST_P(CheckoutForms, AFailedClosingAfterAPostedBillNeverReleasesItsDesksAndIsTriedAgain)
{
    groupOfThree();
    int opened = 0;
    CheckoutBillHook() = [&](CheckoutBillArgs&) {
        ++opened;
        return QStringLiteral("OK");
    };
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    dlgSltJZDesk dialog;
    dialog.load();
    // With the table away, the record of the people leaving cannot be written, so the closing
    // fails after the hook has already answered OK.
    c().exec(QStringLiteral("ALTER TABLE IC人数 RENAME TO IC人数_away"));
    {
        DialogScript script;
        script.message(QStringLiteral("打开手牌消费明细记录失败！\r\n"));
        dialog.commandClick(1);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(DeskCheckoutArgs().Result, QString());
    // gA1 still carries the mark, so nobody else can take the desk between the two attempts.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICSalesingDetail WHERE FGUID = 'gA1' AND 标记 <> -1"), 1);  // still held
    c().exec(QStringLiteral("ALTER TABLE IC人数_away RENAME TO IC人数"));
    dialog.commandClick(1);  // closes without a second bill
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(DeskCheckoutArgs().Result, QStringLiteral("OK"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 台号 IN ('A1', 'R1')"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICSalesingDetail WHERE FGUID = 'gA1'"), 0);
}

// Without a bill, a closing that fails names its step and gives every desk back; a cancel that
// fails names the step of its lines.
TEST_P(CheckoutForms, AClosingWithoutABillOrACancelThatFailsNamesItsStep)
{
    groupOfThree();
    insertDesk(c(), {QStringLiteral("E1")});
    {
        DeskCheckoutArgs() = {QString(), QStringLiteral("E1")};
        dlgSltJZDesk dialog;
        dialog.load();
        // The same failure as after a posted bill, but here no bill exists. Nothing could be
        // charged twice, so the dialog ends as CANCEL and E1 is free again with its registration
        // kept.
        c().exec(QStringLiteral("ALTER TABLE IC人数 RENAME TO IC人数_away"));
        DialogScript script;
        script.message(QStringLiteral("无消费明细，是否取消顾客登记？"), ui::Answer::Yes);
        script.message(QStringLiteral("打开手牌消费明细记录失败！\r\n"));
        dialog.commandClick(1);
        // Put back before the checks, so that the rest of the test finds the table whatever they
        // say.
        c().exec(QStringLiteral("ALTER TABLE IC人数_away RENAME TO IC人数"));
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(DeskCheckoutArgs().Result, QStringLiteral("CANCEL"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 台号 = 'E1' AND 锁定 = '' AND 标记 = -1"), 1);
    }
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    dlgSltJZDesk dialog;
    dialog.load();
    // This column is renamed after load() has taken A1, so that taking the desk works and the
    // release of its lines fails. The dialog names that step and still ends as CANCEL.
    c().exec(QStringLiteral("ALTER TABLE ICSalesingDetail RENAME COLUMN FTP_No TO FTP_No_away"));
    DialogScript script;
    script.message(QStringLiteral("取消全部手牌明细消费记录标记设置失败！\r\n"));
    dialog.commandClick(2);
    c().exec(QStringLiteral("ALTER TABLE ICSalesingDetail RENAME COLUMN FTP_No_away TO FTP_No"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(DeskCheckoutArgs().Result, QStringLiteral("CANCEL"));
}

// Loading ends in ERROR in two cases: a desk under another dialog's mark, and an operator without
// the right to check out.
TEST_P(CheckoutForms, ADeskHeldElsewhereOrAMissingRightEndsLoadingInError)
{
    groupOfThree();
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    // Must live until the second dialog has loaded, since it is what holds A1. Both run under the
    // same operator and connection, so it is the mark that makes the hold a foreign one.
    dlgSltJZDesk first;
    first.load();
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    dlgSltJZDesk second;
    DialogScript script;
    // One box for each load below, in that order.
    script.message(QStringLiteral("当前已经被其它用户‘锁定’不能结帐！"));
    script.message(QStringLiteral("您无“手牌结帐”权限！"));
    second.load();
    EXPECT_EQ(DeskCheckoutArgs().Result, QStringLiteral("ERROR"));
    // The list of rights no longer names the checkout. B1 is free, so the missing right is the one
    // thing that can stop the third dialog.
    G().OperatorRights = QStringLiteral("XX=T");
    dlgSltJZDesk third;
    DeskCheckoutArgs() = {QString(), QStringLiteral("B1")};
    third.load();
    EXPECT_EQ(DeskCheckoutArgs().Result, QStringLiteral("ERROR"));
    EXPECT_TRUE(script.finished());
}

// A tag typed and not confirmed with Enter is taken when the box is left, here by a click on
// 结帐+; a refused one empties the box, keeps the focus and stops the button; the next leave passes.
TEST_P(CheckoutForms, ATagTypedIsTakenWhenTheBoxIsLeft)
{
    groupOfThree();
    QStringList billed;
    // The hook is set before the dialog exists and reads the dialog through this pointer, which is
    // filled in right after the dialog is made and before a bill can be asked for.
    dlgSltJZDesk* shown = nullptr;
    CheckoutBillHook() = [&](CheckoutBillArgs&) {
        billed = shown->keptTags();
        return QStringLiteral("CANCEL");
    };
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    dlgSltJZDesk dialog;
    shown = &dialog;
    dialog.load();
    // The box is checked on losing the focus, and focus moves as it does for a user only in a
    // shown, active window.
    test::ShowActive(dialog);
    auto* entry = dialog.findChild<QLineEdit*>(QStringLiteral("txtField_0"));
    auto* checkout = dialog.findChild<QPushButton*>(QStringLiteral("Cmd_1"));
    {
        DialogScript script;
        script.message(QStringLiteral("号码“Z9”不存在！"));
        entry->setFocus();
        QTest::keyClicks(entry, QStringLiteral("Z9"));
        QTest::mouseClick(checkout, Qt::LeftButton);
        // Lets whatever the refused leave has put off run first, so that the checks see the final
        // text and focus.
        QCoreApplication::processEvents();
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(billed.isEmpty());  // the button did not act
        EXPECT_EQ(entry->text(), QString());
        EXPECT_TRUE(entry->hasFocus());
    }
    QTest::keyClick(entry, Qt::Key_Tab);  // empty now: it may be left
    EXPECT_FALSE(entry->hasFocus());
    entry->setFocus();
    QTest::keyClicks(entry, QStringLiteral("B1"));
    // One click does two things in order: leaving the box takes B1, then the button opens the
    // bill, which already sees B1 among the kept tags.
    QTest::mouseClick(checkout, Qt::LeftButton);
    EXPECT_EQ(billed, QStringList({"A1", "B1"}));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("LabZSts_1"))->text(), QStringLiteral("3"));  // A1, R1, B1
}

// The keypad's minus and plus run the group and the checkout from any control of the dialog.
TEST_P(CheckoutForms, TheKeypadSignsActWhereverTheFocusIs)
{
    groupOfThree();
    closeEveryBillUnsaved();
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    dlgSltJZDesk dialog;
    dialog.load();
    // The key goes straight to a control other than the entry box, so it reaches the command only
    // if the dialog watches the keys of its children.
    keypad(dialog.findChild<QTableWidget*>(QStringLiteral("HFG")), Qt::Key_Minus);
    EXPECT_EQ(dialog.keptTags(), QStringList({"A1", "A2", "A3"}));
    keypad(dialog.findChild<QTableWidget*>(QStringLiteral("HFG2")), Qt::Key_Plus);
    keypad(dialog.findChild<QPushButton*>(QStringLiteral("CmdRefresh")), Qt::Key_Plus);
    // Two plus keys, two bills: the first came back unsaved, so the dialog was still there for the
    // second.
    EXPECT_EQ(opened_, 2);
}

// The lists' headings, alignments and widths and the status panel's title; the first tag is the
// current row, selected whole; a tab without occupied tags shows one empty row that a double-click
// leaves alone.
TEST_P(CheckoutForms, TheListsShowTheirHeadingsAndAnEmptyTabOneEmptyRow)
{
    groupOfThree();
    // The properties become tabs in the order of FSN behind the tab for all, so this third one is
    // found at index 3.
    c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (3, '包间')"));
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    dlgSltJZDesk dialog;
    dialog.load();
    auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("HFG"));
    auto* kept = dialog.findChild<QTableWidget*>(QStringLiteral("HFG2"));
    QStringList headers;
    for (int col = 0; col < list->columnCount(); ++col) headers << list->horizontalHeaderItem(col)->text();
    EXPECT_EQ(headers, QStringList({">选择", "标记", "顾客", "名称", "性别", "锁定", "属性", "备注"}));
    EXPECT_EQ(kept->horizontalHeaderItem(0)->text(), QStringLiteral(">保留手牌"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(0, {}));
    // The mask drops the vertical bits, so that the comparison is about left, right and centre
    // alone.
    for (int col : {0, 4, 5, 6}) EXPECT_EQ(list->item(0, col)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << col;
    for (int col : {2, 3, 7}) EXPECT_EQ(list->item(0, col)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft) << col;
    EXPECT_EQ(kept->item(0, 0)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Each column as wide as its heading with its blanks: the tag's for a card number's length.
    EXPECT_LT(list->columnWidth(4), list->columnWidth(6));
    EXPECT_LT(list->columnWidth(6), list->columnWidth(2));
    EXPECT_LT(kept->columnWidth(1), kept->columnWidth(2));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("LabTmp_0"))->text(), QStringLiteral("手牌状态"));
    EXPECT_EQ(list->item(0, 7)->text(), QString());  // the 备注 column is filled from the desk
    c().exec(QStringLiteral("UPDATE MMDesk SET 备注 = '常客' WHERE 台号 = 'A1'"));
    // A desk changed behind the dialog's back shows up only after a refresh; the cell was empty
    // until then.
    dialog.refresh();
    EXPECT_EQ(list->item(0, 7)->text(), QStringLiteral("常客"));

    dialog.findChild<QTabBar*>()->setCurrentIndex(3);  // 包间: nobody
    // Asserted because the next line reads row 0: in a table without rows item() gives a null
    // pointer.
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->item(0, 2)->text(), QString());
    // The signal is sent directly, as a double-click on the blank row would do. That row has no
    // tag, so the choice stays A1.
    Q_EMIT list->cellDoubleClicked(0, 2);
    EXPECT_EQ(dialog.keptTags(), QStringList{QStringLiteral("A1")});
}

// 刷新 keeps the list through a failed read; a tab that cannot be filled ends the dialog, its rows
// released; a failed read of the lines at 结帐+ does the same.
TEST_P(CheckoutForms, FailuresOfTheListAndOfTheLinesRead)
{
    groupOfThree();
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    {
        dlgSltJZDesk dialog;
        dialog.load();
        auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("HFG"));
        const int rows = list->rowCount();
        // The list's query reads 备注, so from here on it fails both for the refresh and for the
        // tab.
        c().exec(QStringLiteral("ALTER TABLE MMDesk RENAME COLUMN 备注 TO 备注_away"));
        dialog.findChild<QPushButton*>(QStringLiteral("CmdRefresh"))->click();  // nothing said
        EXPECT_EQ(list->rowCount(), rows);
        EXPECT_EQ(list->item(0, 2)->text(), QStringLiteral("A1"));
        DialogScript script;
        // The wording is checked further down by its beginning, because the text of the database
        // error follows it and differs between engines.
        script.message(QString());
        dialog.findChild<QTabBar*>()->setCurrentIndex(1);
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(script.shownMessages[0].text.startsWith(QStringLiteral("关闭表失败！\r\n")));
        EXPECT_EQ(DeskCheckoutArgs().Result, QStringLiteral("CANCEL"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 锁定 = '锁定' OR 标记 <> -1"), 0);
        c().exec(QStringLiteral("ALTER TABLE MMDesk RENAME COLUMN 备注_away TO 备注"));
    }
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    dlgSltJZDesk dialog;
    dialog.load();
    {
        // A tag whose lines cannot be marked: the step's own text; nothing of it is held.
        c().exec(QStringLiteral("ALTER TABLE ICSalesingDetail RENAME COLUMN 转单 TO 转单_away"));
        DialogScript script;
        script.message(QStringLiteral("“B1”手牌明细消费记录标记设置失败！\r\n"));
        test::TypeEnter(dialog.findChild<QLineEdit*>(QStringLiteral("txtField_0")), QStringLiteral("B1"));
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages.value(0).title, QStringLiteral("结帐 - 选择手牌"));
        // The desk is freed again when its lines cannot be marked, so a tag is never held by half.
        EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 台号 = 'B1' AND 标记 <> -1"), 0);
        c().exec(QStringLiteral("ALTER TABLE ICSalesingDetail RENAME COLUMN 转单_away TO 转单"));
    }
    // A1 is already held when this column goes, so the failure falls on the read of the lines. No
    // bill has been posted yet, which is why everything is released here, unlike after a failed
    // closing.
    c().exec(QStringLiteral("ALTER TABLE ICSalesingDetail RENAME COLUMN 状态 TO 状态_away"));
    DialogScript script;
    script.message(QStringLiteral("打开手牌消费明细记录失败！\r\n"));
    dialog.commandClick(1);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(DeskCheckoutArgs().Result, QStringLiteral("CANCEL"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 锁定 = '锁定' OR 标记 <> -1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICSalesingDetail WHERE 标记 <> -1"), 0);
}

// One shift from opening to close, then a second attempt that finds none. The figures come from
// replaced ledger functions, so the test needs no bills.
TEST_P(CheckoutForms, TheHandoverAsksThenClosesTheShiftAndIsRefusedWithoutOne)
{
    G().PosNo = QStringLiteral("T9");
    // MMPos names the open shift of the station and IC班次 holds it, with an empty end date and a
    // float of 100.
    c().exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, 班次ID) VALUES ('T9', 'POS9', 'S1')"));
    c().exec(QStringLiteral("INSERT INTO IC班次 (班次ID, FEmpNo, FEmpName, FPosNo, FBeginDate, FEndDate, 备用金) "
                            "VALUES ('S1', 'E01', 'Ann', 'T9', '2026-12-17 08:00', '', 100)"));
    const ShiftLedger saved = CurrentShiftLedger();
    // The cash stands in the ledger with a minus sign. The form has to turn it round: 100 of float
    // and 80 of takings make the 180.00 checked below, where adding -80 would give 20.00.
    CurrentShiftLedger().receiptsByWord = [](Connection&, const QString&) {
        return QMap<QString, Decimal>{{QStringLiteral("应收"), Decimal::fromInt(80)}, {QStringLiteral("现金"), Decimal::fromInt(-80)}};
    };
    CurrentShiftLedger().droppedChange = [](Connection&, const QString&) { return Decimal(); };
    {
        DialogScript script;
        script.form([&](QDialog& d) {
            // The script hands over a plain QDialog; the cast holds because the one form opened
            // here is frmJB.
            auto& form = static_cast<frmJB&>(d);
            EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("txtField_4"))->text(), QStringLiteral("80.00"));
            EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("txtField_12"))->text(), QStringLiteral("180.00"));
            // A fixed end time, so that the date written to the shift can be compared exactly.
            form.findChild<QLineEdit*>(QStringLiteral("txtField_2"))->setText(QStringLiteral("2026-12-17 18:00"));
            form.commandClick(0);  // answered No: nothing written
            EXPECT_EQ(count("SELECT COUNT(*) FROM MMPos WHERE 班次ID = 'S1'"), 1);
            form.commandClick(0);
            return form.result();
        });
        // The first two answer the two clicks on the form; the third follows the Yes and tells the
        // operator to log in again.
        script.message(QStringLiteral("确认交班吗？"), ui::Answer::No);
        script.message(QStringLiteral("确认交班吗？"), ui::Answer::Yes);
        script.message(QStringLiteral("系统将自动退出，请重新登录！"));
        EXPECT_EQ(OpenShiftHandoverForm(QStringLiteral("开单"), {}), QStringLiteral("OK"));
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT FEndDate FROM IC班次 WHERE 班次ID = 'S1'")).toString(), QStringLiteral("2026-12-17 18:00"));
    // The station is cut loose from its shift, and this is what makes the second opening answer
    // ERROR.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMPos WHERE FPosNo = 'T9' AND 班次ID = ''"), 1);
    {
        DialogScript script;
        script.message(NoOpenShiftText());
        EXPECT_EQ(OpenShiftHandoverForm(QStringLiteral("开单"), {}), QStringLiteral("ERROR"));
        EXPECT_TRUE(script.finished());
    }
    // The ledger is global. The checks above are all EXPECTs, so even a failed one does not keep
    // the test from getting here.
    CurrentShiftLedger() = saved;
}

// Pictures for the documentation: SALON_SCREENSHOTS=<dir> writes the checkout dialog and the
// preview of the handover sheet.
TEST_P(CheckoutForms, Screenshots)
{
    const QString dir = test::ScreenshotFolder();
    groupOfThree();
    // Eight more desks, #002 to #009, men on the odd numbers and women on the even ones, to fill
    // the list in the picture.
    for (int i = 2; i <= 9; ++i) insertDesk(c(), {QStringLiteral("#00%1").arg(i), i % 2 ? QStringLiteral("男") : QStringLiteral("女"), QStringLiteral("大厅")});
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    dlgSltJZDesk dialog;
    dialog.load();
    // The group command, so that the kept list shows A1, A2 and A3 instead of one tag.
    dialog.commandClick(0);
    dialog.resize(900, 540);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/checkout-dialog.png")));
    dialog.hide();

    // Has to exist before the sheet is printed: it collects the page job from which the preview is
    // then built.
    print::PrintCapture capture;
    // The amounts agree with one another, as on a real sheet: 300 cash, 150 card, 50 on account
    // and 2 dropped make the 502 due, and 502 over 4 settled guests gives the average of 125.5.
    ShiftTotals t;
    t.operatorName = QStringLiteral("Ann");
    t.beginDate = QStringLiteral("2026-12-17 08:00");
    t.due = Decimal::fromInt(502);
    t.dropped = Decimal::fromInt(2);
    t.cash = Decimal::fromInt(300);
    t.card = Decimal::fromInt(150);
    t.onAccount = Decimal::fromInt(50);
    t.floatCash = Decimal::fromInt(100);
    t.arrivals = 5;
    t.settled = 4;
    t.average = *Decimal::parse(QStringLiteral("125.5"));
    ASSERT_TRUE(PrintHandoverSheet(t, QStringLiteral("2026-12-17 18:00"), {}, QStringLiteral("Ann"),
                                   QStringLiteral("2026-12-17 18:00:05"), true));
    auto preview = print::MakePagePreview(capture.pageJobs.at(0));
    preview->resize(1000, 720);
    preview->show();
    QCoreApplication::processEvents();
    // Gives the preview time to draw its page before it is grabbed.
    QTest::qWait(300);
    EXPECT_TRUE(preview->grab().save(dir + QStringLiteral("/handover-sheet-preview.png")));
}

// The window keeps the size it first showed as its least; the tab strip fills it but for its corner's
// margin on the right and 150 twips below, and the lists, the panel, the entry frame and 刷新 stand on
// it, below its tabs, where the layout puts them at any size.
TEST_P(CheckoutForms, TheListsPanelAndButtonsStandInsideTheTabStrip)
{
    groupOfThree();
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    dlgSltJZDesk dialog;
    dialog.load();
    test::ShowActive(dialog);
    const QSize first = dialog.size();
    EXPECT_EQ(dialog.minimumSize(), first);
    // The same distances are checked at the first size and at one 80 pixels wider and 100 higher,
    // so a control placed once and not moved on resizing is caught.
    for (const QSize size : {first, QSize(first.width() + 80, first.height() + 100)}) {
        dialog.resize(size);
        QCoreApplication::processEvents();
        auto place = [&](const char* name) {
            const QWidget* w = dialog.findChild<QWidget*>(QString::fromUtf8(name));
            // A missing control gives a null rectangle. The strip does not contain it, so the test
            // fails with a message instead of crashing.
            return w ? w->geometry() : QRect();
        };
        const QRect strip = place("tbsOptions"), panel = place("PicSts"), kept = place("HFG2"), list = place("HFG"),
                    frame = place("Frame1"), refresh = place("CmdRefresh"), heading = place("txtField_1");
        const QRect client = dialog.rect();
        EXPECT_EQ(client.width() - (strip.x() + strip.width()), strip.x()) << size.width();
        // The layout counts in twips, 15 to a pixel, rounded to the nearest: 150 make 10, 100 make
        // 7 (6.67), 200 make 13 (13.33), 50 make 3 and 400 make 27.
        EXPECT_EQ(client.height() - (strip.y() + strip.height()), 10);
        // The strip's rectangle includes the tabs themselves, so being inside it is not enough:
        // each control must also start below this line.
        const int tabsBottom = strip.y() + dialog.findChild<QTabBar*>()->height();
        for (const QRect& r : {panel, kept, list, frame, refresh, heading}) {
            EXPECT_TRUE(strip.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            EXPECT_GT(r.y(), tabsBottom);
        }
        EXPECT_EQ(strip.x() + strip.width() - (panel.x() + panel.width()), 7);  // 100 twips
        EXPECT_EQ(kept.y(), panel.y());
        EXPECT_EQ(list.y(), panel.y());
        EXPECT_EQ(panel.x() - (kept.x() + kept.width()), 13);                    // 200 twips
        EXPECT_EQ(strip.y() + strip.height() - (kept.y() + kept.height()), 3);   // 50 twips
        EXPECT_EQ(list.y() + list.height(), kept.y() + kept.height());
        EXPECT_EQ(list.width(), kept.x() - 27);                                  // 400 twips
        EXPECT_EQ(heading.x(), kept.x());
        EXPECT_LE(heading.y() + heading.height(), kept.y());
        // Halving odd widths drops half a pixel, so the two centres may differ by one.
        EXPECT_LE(std::abs((frame.x() + frame.width() / 2) - (panel.x() + panel.width() / 2)), 1);
        EXPECT_EQ(frame.y(), panel.y() + panel.height() + 13);                   // 200 twips
        EXPECT_EQ(refresh.x(), frame.x());
        EXPECT_GT(refresh.y(), frame.y() + frame.height());
    }
}

// Googletest applies an instantiation to the whole suite, wherever its tests are defined, so those
// below this line run as well.
SALON_ENGINE_TESTS(CheckoutForms);

// The tab "全部消费手牌" lists the occupied tags whose property is not '房间'; a tag without a property
// fails that test too.
TEST_P(CheckoutForms, TheAllTabLeavesOutRoomsAndTagsWithoutAProperty)
{
    groupOfThree();
    // N1 is occupied like the others, so its missing property is the one reason for leaving it
    // out. Where that property is NULL, SQL's comparison with '房间' is neither true nor false, and
    // the row is not selected.
    c().exec(QStringLiteral("INSERT INTO MMDesk (台号, 名称, 状态) VALUES ('N1', 'n', '占用')"));
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    dlgSltJZDesk dialog;
    dialog.load();
    auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("HFG"));
    QStringList tags;
    for (int r = 0; r < list->rowCount(); ++r) tags << list->item(r, 2)->text();
    EXPECT_EQ(tags, QStringList({"A1", "A2", "A3", "B1"}));
}

// 选择组- checks the main desk as a single choice does, and names the members held elsewhere in a
// critical box titled like every choice; a refusal changes nothing.
TEST_P(CheckoutForms, TheGroupCommandChecksTheMainDeskAndNamesTheMembersHeldElsewhere)
{
    groupOfThree();
    // A mark that is not the dialog's own, as if another workstation held A2. The group command
    // passes over it and still takes A3.
    c().exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '锁定', 标记 = 7777777 WHERE 台号 = 'A2'"));
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    dlgSltJZDesk dialog;
    dialog.load();
    test::ShowActive(dialog);
    auto* group = dialog.findChild<QPushButton*>(QStringLiteral("Cmd_0"));
    const QString title = QStringLiteral("结帐 - 选择手牌");
    {
        DialogScript script;
        script.message(QStringLiteral("A2"));
        QTest::mouseClick(group, Qt::LeftButton);
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Critical);
        EXPECT_EQ(script.shownMessages.last().title, title);
        EXPECT_EQ(dialog.keptTags(), QStringList({"A1", "A3"}));
    }
    // The changes add up, so their order matters. After the first, A1 is locked under a foreign
    // mark and stays so in the second, yet the message there speaks of the state: the state is
    // looked at before the lock. The deletion comes last because it leaves no row to change.
    const struct {
        const char* change;
        const char* message;
    } cases[] = {
        {"UPDATE MMDesk SET 锁定 = '锁定', 标记 = 7777777 WHERE 台号 = 'A1'", "指定手牌号码“A1”当前已经被其它用户‘锁定’不能结帐！\r\n"},
        {"UPDATE MMDesk SET 状态 = '空闲' WHERE 台号 = 'A1'", "指定手牌号码“A1”当前的状态为‘空闲’不能结帐！\r\n"},
        {"DELETE FROM MMDesk WHERE 台号 = 'A1'", "指定手牌号码“A1”不存在！\r\n"},
    };
    for (const auto& k : cases) {
        // Names the case in the output when a check inside the loop fails.
        SCOPED_TRACE(k.message);
        c().exec(QString::fromUtf8(k.change));
        DialogScript script;
        script.message(QString::fromUtf8(k.message));
        QTest::mouseClick(group, Qt::LeftButton);
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages.last().text, QString::fromUtf8(k.message));
        EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Critical);
        EXPECT_EQ(script.shownMessages.last().title, title);
        EXPECT_EQ(dialog.keptTags(), QStringList({"A1", "A3"}));
        // The refused command did not let go of A3, which it had taken earlier.
        EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 台号 = 'A3' AND 锁定 = '锁定'"), 1);
    }
}

// A tag that was free when read but is taken by someone else before the dialog writes it fails
// at the write, under the rooms' step, and a release whose write is lost so under the lines' step;
// a tag locked with no mark is not held by anyone.
TEST_P(CheckoutForms, ATagTakenBetweenTheReadAndTheWriteFailsUnderTheRoomsStep)
{
    groupOfThree();
    // Every write to B1 and the release of A3 are lost, as when another workstation changed the row
    // after the read.
    if (engine() == Engine::PostgreSQL) {
        // In PostgreSQL a BEFORE row trigger that returns NULL skips the update of that row
        // without an error. The statement succeeds with no row changed, which is how a lost race
        // looks to the dialog.
        c().exec(QStringLiteral("CREATE OR REPLACE FUNCTION lose_write() RETURNS trigger AS $$ BEGIN RETURN NULL; END $$ "
                                "LANGUAGE plpgsql"));
        // Catches every update of B1, but of A3 only one that empties the lock. A3 can therefore
        // be taken and not given back.
        c().exec(QStringLiteral("CREATE TRIGGER b1_taken BEFORE UPDATE ON MMDesk FOR EACH ROW WHEN (OLD.台号 = 'B1' OR "
                                "(OLD.台号 = 'A3' AND NEW.锁定 = '')) "
                                "EXECUTE FUNCTION lose_write()"));
    } else {
        // One statement with its own ";" inside, through a plain connection to the file.
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("trigger"));
            raw.setDatabaseName(accountSet_.file);
            ASSERT_TRUE(raw.open());
            QSqlQuery trigger(raw);
            // SQLite's counterpart: RAISE(IGNORE) abandons the change to this row and reports no
            // error.
            ASSERT_TRUE(trigger.exec(QStringLiteral("CREATE TRIGGER b1_taken BEFORE UPDATE ON MMDesk WHEN OLD.台号 = 'B1' OR "
                                                    "(OLD.台号 = 'A3' AND NEW.锁定 = '') BEGIN SELECT RAISE(IGNORE); END")));
            raw.close();
        }
        // Stands outside the block because Qt wants no QSqlDatabase or query on a connection alive
        // when it is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("trigger"));
    }
    c().exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = NULL WHERE 台号 = 'A3'"));
    // The trigger lets this through, as the lock is being set and not emptied. A3 is now locked
    // with no mark, and its line has none either.
    c().exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '锁定', 标记 = NULL WHERE 台号 = 'A3'"));
    DeskCheckoutArgs() = {QString(), QStringLiteral("A1")};
    dlgSltJZDesk dialog;
    dialog.load();
    test::ShowActive(dialog);
    auto* entry = dialog.findChild<QLineEdit*>(QStringLiteral("txtField_0"));
    {
        DialogScript script;
        script.message(QStringLiteral("“B1”手牌所使用房间标记设置失败！\r\n"));
        entry->setFocus();
        QTest::keyClicks(entry, QStringLiteral("B1"));
        QTest::keyClick(entry, Qt::Key_Return);
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Critical);
        EXPECT_EQ(script.shownMessages.last().title, QStringLiteral("结帐 - 选择手牌"));
        EXPECT_FALSE(script.shownMessages.last().text.endsWith(QStringLiteral("\r\n")));  // the error's own text follows
    }
    // B1 does not join the kept tags after the lost write.
    EXPECT_EQ(dialog.keptTags(), QStringList({"A1"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ICSalesingDetail WHERE 台号 = 'B1' AND 标记 <> -1"), 0);
    QTest::keyClicks(entry, QStringLiteral("A3"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(dialog.keptTags(), QStringList({"A1", "A3"}));
    // A3 could be taken in spite of its lock, and now carries the same mark as A1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MMDesk WHERE 台号 = 'A3' AND 锁定 = '锁定' AND 标记 = (SELECT 标记 FROM MMDesk WHERE 台号 = 'A1')"), 1);
    auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("HFG"));
    // The row is searched for by tag and not assumed; the loop has no end of its own and relies on
    // A3 being listed.
    int a3 = 0;
    while (list->item(a3, 2)->text() != u"A3") ++a3;
    DialogScript script;
    script.message(QStringLiteral("“A3”手牌明细消费记录标记设置失败！\r\n"));
    // visualRect() counts in viewport coordinates, so the clicks are sent to the viewport and not
    // to the table.
    const QPoint at = list->visualRect(list->model()->index(a3, 2)).center();
    // A plain click and then the double one, as a user's mouse sends them. The double-click on a
    // tag already kept gives it up.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(script.finished());
    EXPECT_FALSE(script.shownMessages.last().text.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(script.shownMessages.last().title, QStringLiteral("结帐 - 选择手牌"));
    // A3 leaves the kept tags although its release failed, so it cannot get onto this dialog's
    // bill.
    EXPECT_EQ(dialog.keptTags(), QStringList({"A1"}));
}
