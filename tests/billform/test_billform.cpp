// The bill-form framework on a small bill kind of its own: a note bill with an open word list.
#include "billform.h"
#include "billnumbers.h"
#include "../cards/cardfixture.h"
#include "dialogscript.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QDate>

using namespace salon;
using namespace salon::cards;
using namespace salon::billform;

namespace {
// Table names, column names and captions here are Chinese, so each literal is read as UTF-8 before
// it goes to the form or the database.
QString S(const char* s) { return QString::fromUtf8(s); }

// The smallest bill that uses every hook: the overrides name the kind, fill and check the body
// boxes and write the row, while BillForm runs the head, the modes and the buttons. Boxes are
// reached by code through field(): 0 serial, 1 period, 2 word, 3 number, 4 date, 5 note, 7 amount,
// 10 maker.
class NoteBill : public BillForm {
public:
    // The form writes back into args: load() sets Mode to ERROR on a refusal and choosePeriod()
    // changes Period. The tests read both afterwards, so args must outlive the form.
    explicit NoteBill(BillFormArgs& args, bool deletable = true) : BillForm(args), deletable_(deletable)
    {
        auto* layout = new QHBoxLayout(body());
        layout->addWidget(new QLabel(S("备注："), body()));
        // The last two arguments are the codes that focus goes to, forward and back: Enter in box
        // 5 leads to 7, and Up in 7 leads back to 5. Code 701 after the amount box is the button
        // Cmd_1.
        layout->addWidget(addField(5, S("FNote"), body(), 7, 4));
        layout->addWidget(addField(7, S("FAmount"), body(), 701, 5));
        // No other box names code 6 as its neighbour, since 5 leads straight to 7, so the keyboard
        // walk never stops on this one.
        auto* hiddenBox = addField(6, S("FHidden"), hiddenFrame(), 7, 5);
        Q_UNUSED(hiddenBox);
        addMakerBox(10, S("F制单人"), 701, 7);
    }
    // Counts the calls that reach postBill(), so a test can tell a save stopped by the checks
    // (still 0) from one that got as far as writing.
    int posted = 0;
    // Nothing in the class resets this: once set, each later save fails until the test clears it.
    bool failNext = false;

protected:
    // Any name but 记事单 yields no kind, and load() then reports the wrong bill name and sets Mode
    // to ERROR. The kind borrows the table and the word type of 调价单, which is why the fixture has
    // to replace both.
    std::optional<BillKind> kindOf(const QString& name) const override
    {
        if (name != u"记事单") return std::nullopt;
        BillKind k{S("记事单"), S("ICTiaojia"), S("ICTiaojia"), S("调价单"), QString(), S("测试记事单"), S("CSD"), S("测试单据")};
        k.dateColumn = S("FDate");
        k.deletable = deletable_;
        return k;
    }
    // Text in the note box is what makes a new bill worth asking about: a move or a close then
    // asks before giving it up, while a bill with an empty note is left without a question.
    QList<int> abandonBoxes() const override { return {5}; }
    // Clears just the boxes this class added; the serial, word, number and date of the next bill
    // come from the framework, which also carries the saved date over.
    void newBillBody() override
    {
        field(5)->clear();
        field(7)->clear();
    }
    void showBody(const Recordset& row) override
    {
        field(5)->setText(row.text(S("FNote")));
        field(7)->setText(row.text(S("FAmount")));
    }
    // Three answers: nullopt means this class has no rule for the box, true lets the focus go on,
    // false keeps it there after the message. toInt() gives 0 for empty or non-numeric text, so
    // such an amount passes, while -5 is refused.
    std::optional<bool> validateBox(int index, QLineEdit* box) override
    {
        if (index != 7) return std::nullopt;
        if (box->text().toInt() >= 0) return true;
        ui::MsgBox(S("金额不能为负！"));
        return false;
    }
    // Runs before postBill(); returning false ends the save with nothing written. The focus goes
    // to the note box so that the user can fill it in at once.
    bool checkBody() override
    {
        if (!field(5)->text().isEmpty()) return true;
        ui::MsgBox(S("备注不能为空！"), ui::Buttons::Ok, ui::Icon::Critical);
        FocusByCode(5);
        return false;
    }
    BillSaveResult postBill() override
    {
        ++posted;
        // The lambda runs within this call, so capturing locals by reference is fine. A failure it
        // reports is rolled back, and the entry stays in the form.
        return RunBillSave(AisConnection(), field(1)->text().toInt(), [&](BillSave& save, BillSaveResult& r) {
            // Returns before any number is taken or any row inserted. The text has two parts, and
            // the test looks for the second one, 磁盘已满, in the message shown.
            if (failNext) return save.fail(S("存入测试单表失败！\r\n磁盘已满"));
            // The insert must use the serial and number handed to the lambda, not boxes 0 and 3:
            // those only preview the counters. If 乙-1 is already taken, the box says 1 but the row
            // is written as 2, and r carries the real values back to the form.
            return save.numbered(
                S("调价单"), field(2)->text(), S("存入测试单表失败！"),
                [&](int serial, const QString& number) {
                    AisConnection().exec(S("INSERT INTO ICTiaojia (FSerialNum, FPeriod, FGroup, FNum, FDate, FNote, FAmount, F制单人) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                         {serial, field(1)->text().toInt(), field(2)->text(), number, field(4)->text(),
                                          field(5)->text(), field(7)->text().toInt(), field(10)->text()});
                },
                &r.serial, &r.number);
        });
    }

private:
    // Copied into the kind on each kindOf() call; false makes the form refuse 删除 as for a bill
    // already posted.
    bool deletable_;
};
} // namespace

// Each test starts with period 202612 current, 王五 as operator, an empty bill table and two words
// whose counters stand at 1.
class BillFormFrame : public test::CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        // A skip or a fatal failure in the base SetUp() leaves only that function, so it has to be
        // checked here before the database is touched.
        if (HasFatalFailure() || IsSkipped()) return;
        setting(S("FCurrPeriod"), 202612);
        G().OperatorName = S("王五");
        AisUse use(false);
        Connection& c = use.connection();
        // A small table of the test's own stands in for the price-change bills' table, and its two
        // words for theirs.
        c.exec(S("DROP TABLE IF EXISTS ICTiaojia") + (c.engine() == Engine::PostgreSQL ? S(" CASCADE") : QString()));
        c.exec(S("DELETE FROM MMBillGroup WHERE FBillType = '调价单'"));
        // The unique key spans word and number: 甲-1 and 乙-1 can stand side by side, but a second
        // 乙-1 is rejected by the database.
        c.exec(S("CREATE TABLE ICTiaojia (FSerialNum INTEGER NOT NULL PRIMARY KEY, FPeriod INTEGER, FGroup VARCHAR(10), "
                 "FNum VARCHAR(20), FDate VARCHAR(10), FNote VARCHAR(20), FAmount INTEGER, F制单人 VARCHAR(20), "
                 "FHidden VARCHAR(10), UNIQUE (FGroup, FNum))"));
        // 乙 is second in order but carries the start-up flag, so a new bill opens with it rather
        // than with 甲. That keeps the flag and the order apart in the tests.
        c.exec(S("INSERT INTO MMBillGroup (FBillType, FGroup, FOrder, FStartup, FSerialNumNext, FNumNext) VALUES "
                 "('调价单', '甲', 1, FALSE, 1, 1), ('调价单', '乙', 2, TRUE, 1, 1)"));
    }
    void TearDown() override
    {
        // The hooks are global and the print test's lambda holds a reference to a local list, so
        // they must be emptied before another test can call them.
        BillServices() = {};
        CardFixture::TearDown();
    }
    // Writes the row directly and leaves the counters in MMBillGroup alone, so they may point at a
    // number already taken. The maker 赵六 differs from the operator 王五, which shows whether a box
    // holds the stored name or the current one.
    void addBill(int serial, int period, const char* word, const char* num, const char* note)
    {
        AisUse use(false);
        use.connection().exec(S("INSERT INTO ICTiaojia (FSerialNum, FPeriod, FGroup, FNum, FDate, FNote, F制单人) VALUES "
                                "(?, ?, ?, ?, '2026-12-01', ?, '赵六')"),
                              {serial, period, S(word), S(num), S(note)});
    }
    // Typed text (the test library types only Latin keys): a user edit of the box.
    static void typeIn(QLineEdit* box, const QString& text) { box->insert(text); }
    static void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }
    static void tool(BillForm& f, const char* key) { f.findChild<QAction*>(S("tb_") + S(key))->trigger(); }
};

static BillFormArgs newArgs()
{
    // Word and number stay empty, so the form picks the start-up word and previews its next
    // number.
    return {S("开单"), {}, {}, S("202612"), {}, S("记事单")};
}

TEST_P(BillFormFrame, NewSaveAndNewKeepTheDateAndNumberOn)
{
    test::DialogScript script;
    BillFormArgs args = newArgs();
    NoteBill f(args);
    f.load();
    ASSERT_EQ(args.Mode, S("开单"));
    show(f);
    EXPECT_EQ(f.editState(), EditState::Add);
    EXPECT_EQ(f.windowTitle(), S("测试记事单 — 增加"));
    EXPECT_EQ(f.field(2)->text(), S("乙"));  // the start-up word
    EXPECT_EQ(f.field(0)->text(), S("1"));
    EXPECT_EQ(f.field(3)->text(), S("1"));
    EXPECT_EQ(f.field(1)->text(), S("202612"));
    EXPECT_EQ(f.field(10)->text(), S("王五"));
    EXPECT_EQ(QApplication::focusWidget(), f.field(5));

    f.field(4)->setText(S("2026-12-03"));
    typeIn(f.field(5), S("第一张"));
    f.findChild<QPushButton*>(S("Cmd_1"))->click();
    EXPECT_EQ(f.editState(), EditState::Add);
    EXPECT_EQ(f.field(0)->text(), S("2"));
    EXPECT_EQ(f.field(3)->text(), S("2"));
    EXPECT_EQ(f.field(4)->text(), S("2026-12-03"));  // the saved bill's date goes on
    EXPECT_EQ(f.field(5)->text(), QString());
    AisUse use(false);
    Recordset row = use.connection().query(S("SELECT * FROM ICTiaojia"));
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.text(S("FGroup")), S("乙"));
    EXPECT_EQ(row.text(S("FNote")), S("第一张"));
    EXPECT_EQ(row.text(S("F制单人")), S("王五"));
    EXPECT_EQ(use.connection().scalar(S("SELECT FNumNext FROM MMBillGroup WHERE FBillType = '调价单' AND FGroup = '乙'")).toInt(), 2);
    // The serial runs across all words, the number within one. Saving 乙-1 moves the serial counter
    // of 甲 to 2 as well, yet its next number is still 1, as the preview below shows.
    EXPECT_EQ(use.connection().scalar(S("SELECT FSerialNumNext FROM MMBillGroup WHERE FBillType = '调价单' AND FGroup = '甲'")).toInt(), 2);

    // Choosing another word previews its numbers; the spinner moves the number, never below 0.
    auto* words = f.findChild<QComboBox*>(S("Combo_1"));
    words->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it itself.
    Q_EMIT words->activated(0);
    EXPECT_EQ(f.field(2)->text(), S("甲"));
    EXPECT_EQ(f.field(3)->text(), S("1"));
    auto* spinner = f.findChild<QScrollBar*>(S("VScroll1"));
    // The bar springs back to 0 after each step, so a second -1 is again a change and counts. From
    // 1 the number goes to 0 and then stays there.
    spinner->setValue(-1);
    spinner->setValue(-1);
    EXPECT_EQ(f.field(3)->text(), S("0"));
    spinner->setValue(1);
    EXPECT_EQ(f.field(3)->text(), S("1"));
    EXPECT_EQ(spinner->value(), 0);
    // Its arrows and the wheel step by one; the number is read as a number, its sign included.
    const QPoint upArrow(spinner->width() / 2, 2), downArrow(spinner->width() / 2, spinner->height() - 3);
    // Up lowers the number and down raises it. Blanks inside are dropped, so " 1 2" is read as 12
    // and becomes 13; -5 plus one is -4, which the lower limit lifts to 0.
    struct Case {
        const char* number;
        const char* what;
        const char* result;
    } steps[] = {{"5", "up", "4"}, {"5", "down", "6"}, {"0", "up", "0"}, {"0", "down", "1"}, {" 1 2", "down", "13"},
                 {"-5", "down", "0"}, {"5", "wheel down", "6"}, {"5", "wheel up", "4"}};
    for (const Case& k : steps) {
        f.field(3)->setText(S(k.number));
        const QString what = S(k.what);
        if (what.startsWith(S("wheel"))) {
            const QPoint at(spinner->width() / 2, spinner->height() / 2);
            // An angle delta of 120 is one notch of an ordinary wheel, positive when turned away
            // from the user, so it has to act like one click on the up arrow.
            QWheelEvent wheel(at, spinner->mapToGlobal(at), QPoint(), QPoint(0, what.endsWith(S("up")) ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(spinner, &wheel);
        } else {
            QTest::mouseClick(spinner, Qt::LeftButton, {}, what == u"up" ? upArrow : downArrow);
        }
        EXPECT_EQ(f.field(3)->text(), S(k.result)) << k.number << " " << k.what;
        EXPECT_EQ(spinner->value(), 0);
    }

    // 确定 saves and closes.
    f.field(5)->setText(S("第二张"));
    f.findChild<QPushButton*>(S("Cmd_3"))->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(use.connection().scalar(S("SELECT COUNT(*) FROM ICTiaojia")).toInt(), 2);
    EXPECT_TRUE(script.finished());
}

TEST_P(BillFormFrame, BrowsingMovesGiveUpAndNewBeyondTheLast)
{
    addBill(3, 202611, "甲", "1", "一");
    addBill(5, 202612, "乙", "1", "二");
    addBill(9, 202612, "甲", "2", "三");
    test::DialogScript script;
    BillFormArgs args = newArgs();
    NoteBill f(args);
    f.load();
    show(f);
    typeIn(f.field(5), S("未存"));
    // A move over an unsaved bill asks; No keeps the entry.
    script.message(S("放弃本单据的保存吗？"), ui::Answer::No);
    tool(f, "首张单");
    EXPECT_EQ(f.editState(), EditState::Add);
    EXPECT_EQ(f.field(5)->text(), S("未存"));
    script.message(S("放弃本单据的保存吗？"), ui::Answer::Yes);
    tool(f, "首张单");
    EXPECT_EQ(f.editState(), EditState::Browse);
    EXPECT_EQ(f.windowTitle(), S("测试记事单 — 浏览"));
    EXPECT_EQ(f.field(0)->text(), S("5"));  // the first of the current period
    EXPECT_TRUE(f.field(5)->isReadOnly());
    tool(f, "下一张");
    EXPECT_EQ(f.field(0)->text(), S("9"));
    EXPECT_EQ(f.field(5)->text(), S("三"));
    EXPECT_EQ(f.field(10)->text(), S("赵六"));
    tool(f, "上一张");
    // Serial 3 is older, but it belongs to 202611 and the form is limited to 202612, so 5 is the
    // end of the row.
    tool(f, "上一张");  // the oldest stays
    EXPECT_EQ(f.field(0)->text(), S("5"));
    tool(f, "末张单");
    EXPECT_EQ(f.field(0)->text(), S("9"));
    tool(f, "下一张");  // beyond the newest: a new bill
    EXPECT_EQ(f.editState(), EditState::Add);
    EXPECT_EQ(f.field(5)->text(), QString());
    EXPECT_FALSE(f.field(5)->isReadOnly());
    // All periods through the period button.
    f.choosePeriod(0);
    EXPECT_EQ(f.field(1)->text(), S("202611"));
    EXPECT_EQ(f.field(0)->text(), S("3"));
    // The star stands for all periods, which is why the first bill shown is now serial 3.
    EXPECT_EQ(args.Period, S("*"));
    // 保存并新增 while browsing another period returns to the current one.
    f.findChild<QPushButton*>(S("Cmd_1"))->click();
    EXPECT_EQ(f.editState(), EditState::Add);
    EXPECT_EQ(args.Period, S("202612"));
    // Closing over an entry asks; No keeps the form.
    f.field(5)->setText(S("x"));
    script.message(S("放弃本单据的保存吗？"), ui::Answer::No);
    f.reject();
    EXPECT_TRUE(f.isVisible());
    script.message(S("放弃本单据的保存吗？"), ui::Answer::Yes);
    f.reject();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(script.finished());
}

TEST_P(BillFormFrame, OpeningInBrowseModeAndItsRefusals)
{
    addBill(4, 202612, "甲", "7", "七");
    struct Case {
        QString mode, word, num, period, name;
        QString result;   // Mode after loading
        QString message;  // what was shown
        QString serial;
    };
    // The first case finds bill 7 from " 007", so blanks and leading zeros in the number do not
    // matter. The others are refusals: a number that does not exist, a period without bills and an
    // unknown kind.
    const Case cases[] = {
        {S("浏览"), S("甲"), S(" 007"), S("*"), S("记事单"), S("浏览"), {}, S("4")},
        {S("浏览"), S("甲"), S("9"), S("202612"), S("记事单"), S("ERROR"), S("'甲-9'号单不存在！"), {}},
        {S("浏览"), {}, {}, S("202601"), S("记事单"), S("ERROR"), S("记事单单据没有记录。"), {}},
        {S("开单"), {}, {}, {}, S("其他单"), S("ERROR"), S("制定单据名称错误！"), {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message.toStdString());
        test::DialogScript script;
        if (!k.message.isEmpty()) script.message(k.message);
        BillFormArgs args{k.mode, k.word, k.num, k.period, {}, k.name};
        NoteBill f(args);
        f.load();
        EXPECT_EQ(args.Mode, k.result);
        if (!k.serial.isEmpty()) {
            EXPECT_EQ(f.field(0)->text(), k.serial);
        }
        EXPECT_TRUE(script.finished());
    }
    // Without the right, and in a closed set: no form, or an empty one in browse mode.
    {
        test::DialogScript script;
        script.message(S("您无“测试单据”权限！"));
        G().OperatorRights = S("KXS=T");
        BillFormArgs args = newArgs();
        NoteBill f(args);
        f.load();
        EXPECT_EQ(args.Mode, S("ERROR"));
        // The rights are global state; without putting them back, the closed-set part below would
        // be refused for want of the right instead.
        G().OperatorRights = S("ALL=T");
    }
    setting(S("FClosingFlag"), true);
    BillFormArgs args = newArgs();
    NoteBill f(args);
    f.load();
    EXPECT_EQ(args.Mode, S("开单"));
    // Mode still reads 开单, so the closed set is no error to the caller; only the edit state and
    // the read-only boxes show that nothing can be entered.
    EXPECT_EQ(f.editState(), EditState::Browse);
    EXPECT_TRUE(f.field(5)->isReadOnly());
}

TEST_P(BillFormFrame, SaveChecksRenumberingAndFailures)
{
    addBill(1, 202612, "乙", "1", "旧");
    test::DialogScript script;
    BillFormArgs args = newArgs();
    NoteBill f(args);
    f.load();
    show(f);
    // The counters still point at a taken number: saved with the stored maxima + 1.
    EXPECT_EQ(f.field(3)->text(), S("1"));
    f.field(5)->setText(S("新"));
    f.field(4)->clear();
    script.message(S("单据日期未指定！"));
    // The framework's date check comes before checkBody() and postBill(), so posted stays at 0.
    EXPECT_FALSE(f.SaveBill());
    EXPECT_EQ(QApplication::focusWidget(), f.field(4));
    EXPECT_EQ(f.posted, 0);
    f.field(4)->setText(S("2026-12-05"));
    f.field(5)->clear();
    script.message(S("备注不能为空！"));
    EXPECT_FALSE(f.SaveBill());
    f.field(5)->setText(S(" 新 "));
    EXPECT_TRUE(f.SaveBill());
    // SaveBill() alone stays on the saved bill and shows the numbers it really got, unlike Cmd_1,
    // which goes on to a new one.
    EXPECT_EQ(f.field(0)->text(), S("2"));
    EXPECT_EQ(f.field(3)->text(), S("2"));
    EXPECT_EQ(f.field(5)->text(), S("新"));  // trimmed
    AisUse use(false);
    // The counter follows the number actually used: the bill became 2, so the next is 3, not the
    // old counter plus one.
    EXPECT_EQ(use.connection().scalar(S("SELECT FNumNext FROM MMBillGroup WHERE FBillType = '调价单' AND FGroup = '乙'")).toInt(), 3);
    // A failing write rolls back and reports under the product name; the entry stays.
    G().ProductName = S("Lumaire");
    f.failNext = true;
    script.message(S("磁盘已满"));
    EXPECT_FALSE(f.SaveBill());
    EXPECT_EQ(script.shownMessages.last().title, S("Lumaire"));
    EXPECT_EQ(TransactionState(), S("ROLL"));
    EXPECT_EQ(f.field(5)->text(), S("新"));
    // The two rows are the one added at the start and the one saved above; the failed save left
    // none.
    EXPECT_EQ(use.connection().scalar(S("SELECT COUNT(*) FROM ICTiaojia")).toInt(), 2);
    EXPECT_TRUE(script.finished());
}

TEST_P(BillFormFrame, PrintGoesThroughThePrintingLayer)
{
    QList<BillPrintRequest> printed;
    BillServices().print = [&](const BillPrintRequest& r) {
        printed << r;
        return QString();
    };
    AisUse use(false);
    // The settings are lines of key=value. DR arrives in the print request as the style, PL as the
    // back end, and SAVE&PRINT=T makes saving print as well. They are stored before the form is
    // built.
    use.connection().exec(S("UPDATE MMBillGroup SET FPrnSetup = ? WHERE FBillType = '调价单'"),
                          {S("DR=75mm\r\nPL=P\r\nSAVE&PRINT=T")});
    test::DialogScript script;
    BillFormArgs args = newArgs();
    NoteBill f(args);
    f.load();
    show(f);
    // 保存并新增 prints when SAVE&PRINT reads T; 打印 while entering saves, prints and starts anew.
    f.field(5)->setText(S("甲"));
    f.findChild<QPushButton*>(S("Cmd_1"))->click();
    f.field(5)->setText(S("乙"));
    tool(f, "打印");
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[0].billType, S("调价单"));
    EXPECT_EQ(printed[0].style, S("75mm"));
    EXPECT_EQ(printed[0].backEnd, S("P"));
    EXPECT_EQ(printed[0].serial, 1);
    EXPECT_EQ(printed[1].serial, 2);
    EXPECT_EQ(f.editState(), EditState::Add);
    EXPECT_EQ(f.field(0)->text(), S("3"));
    // A page-setup hook changes the style; an unknown style is refused.
    BillServices().printSetup = [](const QString& type, QString& settings) {
        EXPECT_EQ(type, S("调价单"));
        // The hook edits the settings in place and returns true to have them taken. The new text
        // replaces the old one whole, so PL and SAVE&PRINT are gone too.
        settings = S("DR=A4");
        return true;
    };
    tool(f, "页面");
    EXPECT_EQ(f.printSettings(), S("DR=A4"));
    tool(f, "首张单");
    script.message(S("指定打印模式不存在！"));
    tool(f, "打印");
    // The unknown style is refused before the print hook is called, so the list has not grown.
    EXPECT_EQ(printed.size(), 2);
    EXPECT_TRUE(script.finished());
}

TEST_P(BillFormFrame, KeyboardOrderValidationAndHelp)
{
    test::DialogScript script;
    BillFormArgs args = newArgs();
    NoteBill f(args);
    f.load();
    show(f);
    // Enter walks the codes and passes over the hidden box; Up walks back.
    key(f.field(5), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.field(7));
    key(f.field(7), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f.field(5));
    key(f.field(5), Qt::Key_F5);
    EXPECT_EQ(QApplication::focusWidget(), f.field(7));
    // With Shift held the keys are the box's own.
    key(f.field(7), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.field(7));
    // A rule that fails keeps the focus; a bad date becomes today and keeps it too.
    QTest::keyClicks(f.field(7), S("-5"));
    script.message(S("金额不能为负！"));
    key(f.field(7), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.field(7));
    f.field(7)->setText(S("5"));
    key(f.field(7), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.findChild<QPushButton*>(S("Cmd_1")));
    f.field(4)->setFocus();
    // Emptied first, because typed keys would otherwise be added to the date already in the box.
    f.field(4)->setText(QString());
    QTest::keyClicks(f.field(4), S("2026-02-30"));
    script.message(S("输入单据日期无效。"));
    key(f.field(4), Qt::Key_Return);
    // The expected text goes through the form's own dateText(), so the comparison does not depend
    // on how the form writes a date.
    EXPECT_EQ(f.field(4)->text(), BillForm::dateText(QDate::currentDate().toString(Qt::ISODate)).value());
    EXPECT_EQ(QApplication::focusWidget(), f.field(4));
    // The box now holds today's date, which is valid, so a second Enter moves on.
    key(f.field(4), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.field(5));
    // Codes that name no control leave the focus; 900 and above say so.
    EXPECT_EQ(f.FocusByCode(150), nullptr);
    script.message(S("不存在该控件种类!"));
    EXPECT_EQ(f.FocusByCode(900), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), f.field(5));
    script.message(S("F2       存盘"));
    // Unlike Shift+Up, this key is not left to the box: it shows the list of keys.
    key(f.field(5), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(script.finished());
}

TEST_P(BillFormFrame, DeleteRemovesOnlyBillsThatPostedNothing)
{
    addBill(4, 202612, "甲", "1", "一");
    addBill(6, 202612, "甲", "2", "二");
    {
        test::DialogScript script;
        BillFormArgs args{S("浏览"), S("甲"), S("2"), S("202612"), {}, S("记事单")};
        // Built with deletable false, so the refusal comes at once, without the typed confirmation
        // that the deletable bill below asks for.
        NoteBill posting(args, false);
        posting.load();
        script.message(S("已经过帐的单据不能删除！"));
        posting.toolbarKey(S("删除"));
        EXPECT_TRUE(script.finished());
    }
    test::DialogScript script;
    BillFormArgs args{S("浏览"), S("甲"), S("2"), S("202612"), {}, S("记事单")};
    NoteBill f(args);
    f.load();
    EXPECT_EQ(f.field(0)->text(), S("6"));
    script.input(S("no"));
    f.toolbarKey(S("删除"));
    // Only a typed yes deletes, blanks around it ignored; the no above left bill 6 in place.
    script.input(S(" yes "));
    f.toolbarKey(S("删除"));
    EXPECT_EQ(f.field(0)->text(), S("4"));  // the first bill is shown next
    AisUse use(false);
    EXPECT_EQ(use.connection().scalar(S("SELECT COUNT(*) FROM ICTiaojia")).toInt(), 1);
    // Finding a bill by its number.
    script.input(S("1"));
    f.toolbarKey(S("定位"));
    EXPECT_EQ(f.field(5)->text(), S("一"));
    script.input(S("8"));
    script.message(S("指定的单据不存在。"));
    f.toolbarKey(S("定位"));
    EXPECT_TRUE(script.finished());
}

SALON_ENGINE_TESTS(BillFormFrame);
