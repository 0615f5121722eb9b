/*
 * Drives the options dialog through its real widgets and checks what reaches the single settings
 * table MMAisSet, the cached settings and the workstation's own POS settings. A typical test
 * writes the table directly, reloads the cache with LoadAisSettings, builds a dlgOptions on an
 * OptionsArgsRecord, types or clicks, and then reads the columns back over a separate connection.
 * The reload has to come before the dialog is built if the dialog is to start from the new values.
 * Message boxes and nested forms are answered by a DialogScript filled before the action that
 * raises them. The tests share the globals in G(), the rule form hooks and the command table, so
 * the fixture sets what they need beforehand and takes hooks and commands back afterwards.
 */
#include "aisconnection.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "adminforms.h"
#include "dlgoptions.h"
#include "formdriving.h"
#include "enginetest.h"
#include "globals.h"
#include "installation.h"
#include "params.h"
#include "posconfig.h"
#include "settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QDir>
#include <QGroupBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <tuple>

using namespace salon;
using test::DialogScript;

// Fixture for the tests below. Its helpers find widgets by object name, so a renamed widget in the
// dialog shows up here as a null pointer rather than as a compile error.
class Options : public test::EngineTest {
protected:
    // Gives the operator the right the dialog asks for (with SERVER=T alone it refuses to open)
    // and the word that appears in the title of the seventh tab, then fills the settings cache.
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be asked for here before the settings are loaded.
        if (IsSkipped() || HasFatalFailure()) return;
        G().OperatorRights = QStringLiteral("XTSZ=T");
        G().DeskWord = QStringLiteral("手牌");
        ASSERT_TRUE(LoadAisSettings());
    }
    // The hook goes first because tests put lambdas there that capture their own local counters by
    // reference; left in place, a later call would use a counter that no longer exists.
    void TearDown() override
    {
        OptionsRuleFormHooks().rebate = nullptr;
        RestoreBuiltInCommands();
        EngineTest::TearDown();
    }
    // Another workstation's write, on a connection of its own.
    void exec(const QString& sql, const QVariantList& binds = {})
    {
        Connection c;
        // A failed ASSERT leaves this helper only; the calling test runs on, with the failure
        // already recorded.
        ASSERT_EQ(c.open(accountSet_), QString());
        c.exec(sql, binds);
    }
    // Reads one column over a fresh connection, so the answer comes from the database and not from
    // the dialog or the cache. The name is pasted into the SQL, which has no WHERE because the
    // table is used as a single row. EXPECT is used because googletest's ASSERT cannot return from
    // a function that has a result.
    QVariant stored(const QString& column)
    {
        Connection c;
        EXPECT_EQ(c.open(accountSet_), QString());
        return c.scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM MMAisSet"));
    }
    // Searches all levels below the dialog and gives null when either the name or the widget type
    // does not match. Asking for QWidget finds a field of whatever kind.
    template <class W>
    static W* field(QDialog& d, const QString& name) { return d.findChild<W*>(name); }
    // Chooses a list entry as a user does. QComboBox sends activated for user choices only, not
    // for setCurrentIndex, so the signal is sent by hand to let the dialog react.
    static void pick(QDialog& d, const QString& column, const QString& word)
    {
        auto* list = field<QComboBox>(d, QStringLiteral("CboField_") + column);
        ASSERT_TRUE(list) << column.toStdString();
        list->setCurrentIndex(list->findText(word));
        // findText gives -1 for a word that is not in the list, and that would leave the list
        // without an entry.
        ASSERT_GE(list->currentIndex(), 0) << word.toStdString();
        Q_EMIT list->activated(list->currentIndex());
    }
    // Replaces the text with real key events, so the box's own input rules apply, which setText
    // would pass by. The separate Backspace empties the box even when the new text is empty or
    // every key of it is turned down.
    static void type(QDialog& d, QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    static QPushButton* button(QDialog& d, const QString& name) { return field<QPushButton>(d, name); }
};

// Proves that a save compares field by field, and key by key inside FPARAS, by letting a second
// connection change the same row while the dialog is open.
TEST_P(Options, ApplyWritesOnlyWhatChangedAndKeepsAnotherWorkstationsChanges)
{
    // The key 生日提醒天数 is left out on purpose, so that the days box has to fall back to 0.
    exec(QStringLiteral("UPDATE MMAisSet SET FPARAS = ?"), {QStringLiteral("警戒库存提醒=F\r\n生日提醒=F")});
    ASSERT_TRUE(LoadAisSettings());
    // Result starts as X to show that opening the dialog clears it; a leftover value would
    // otherwise look like an answer from this run.
    OptionsArgsRecord args{QStringLiteral("X"), QString()};
    dlgOptions d(args);
    ASSERT_EQ(args.Result, QString());
    EXPECT_EQ(field<QLineEdit>(d, QStringLiteral("txtDay"))->text(), QStringLiteral("0"));  // key absent

    // Meanwhile another workstation changes an option and a key this dialog leaves alone.
    exec(QStringLiteral("UPDATE MMAisSet SET FCardLen = 8, FPARAS = ?"), {QStringLiteral("警戒库存提醒=T\r\n生日提醒=F")});

    type(d, field<QLineEdit>(d, QStringLiteral("txtField_FDecimalJE")), QStringLiteral("3"));
    pick(d, QStringLiteral("FSnprcType"), QStringLiteral("变价"));
    // The seeded F becomes T with one click.
    field<QCheckBox>(d, QStringLiteral("ChkField_生日提醒"))->click();
    type(d, field<QLineEdit>(d, QStringLiteral("txtDay")), QStringLiteral("5"));
    auto* formula = field<QLineEdit>(d, QStringLiteral("txtField_FRebateExp"));
    // setText leaves the cursor at the end, so the name picked from CboH_0 lands behind the minus
    // sign: 100- becomes 100-[消费金额].
    formula->setText(QStringLiteral("100-"));
    auto* names = field<QComboBox>(d, QStringLiteral("CboH_0"));
    names->setCurrentText(QStringLiteral("消费金额"));
    Q_EMIT names->activated(names->currentIndex());
    EXPECT_EQ(formula->text(), QStringLiteral("100-[消费金额]"));
    // The foot note is saved, and shown, without the blanks at its ends; its line break stays.
    auto* note = field<QPlainTextEdit>(d, QStringLiteral("txtField_FSalesPrintFootNote"));
    note->setPlainText(QStringLiteral("  欢迎\n再来　 "));
    button(d, QStringLiteral("Cmd_2"))->click();  // 应用
    // Only plain spaces are cut: the two in front and the one at the very end go, while the
    // full-width space after 再来 stays.
    EXPECT_EQ(stored(QStringLiteral("FSalesPrintFootNote")).toString(), QStringLiteral("欢迎\n再来　"));
    EXPECT_EQ(note->toPlainText(), QStringLiteral("欢迎\n再来　"));

    EXPECT_EQ(args.Result, QString());
    EXPECT_EQ(stored(QStringLiteral("FDecimalJE")).toInt(), 3);
    EXPECT_EQ(stored(QStringLiteral("FSnprcType")).toString(), QStringLiteral("变价"));
    EXPECT_EQ(stored(QStringLiteral("FRebateExp")).toString(), QStringLiteral("100-[消费金额]"));
    // The dialog was opened before the 8 was written and never touched this field; writing all
    // fields back would have undone it.
    EXPECT_EQ(stored(QStringLiteral("FCardLen")).toInt(), 8);
    // FPARAS holds many keys in one column, so the save has to merge into the text now in the
    // table. The dialog had loaded 警戒库存提醒 as F, and the T written meanwhile survives beside the
    // two keys changed here.
    const QString paras = stored(QStringLiteral("FPARAS")).toString();
    EXPECT_EQ(GetParamLine(paras, QStringLiteral("警戒库存提醒"), {}), QStringLiteral("T"));
    EXPECT_EQ(GetParamLine(paras, QStringLiteral("生日提醒"), {}), QStringLiteral("T"));
    EXPECT_EQ(GetParamLine(paras, QStringLiteral("生日提醒天数"), {}), QStringLiteral("5"));
    // The cache was reloaded: it holds this dialog's and the other workstation's values.
    EXPECT_EQ(GetAisSetting(QStringLiteral("FDecimalJE")).toInt(), 3);
    EXPECT_EQ(GetAisSetting(QStringLiteral("FCardLen")).toInt(), 8);

    // Emptying the days box stores "0"; a second apply writes only that.
    exec(QStringLiteral("UPDATE MMAisSet SET FDecimalJE = 2"));
    // The dialog still shows the 3 from its first apply while the table now holds 2. Since that
    // box was not changed after the apply, the 2 must survive the second save.
    field<QLineEdit>(d, QStringLiteral("txtDay"))->clear();
    button(d, QStringLiteral("Cmd_0"))->click();  // 确定
    EXPECT_EQ(GetParamLine(stored(QStringLiteral("FPARAS")).toString(), QStringLiteral("生日提醒天数"), {}), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("FDecimalJE")).toInt(), 2);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// Whole-number options take digits only: neither a sign nor a point reaches the account set. The
// display's port is one of the words COM1 to COM4.
TEST_P(Options, WholeNumberOptionsTakeDigitsOnlyAndThePortIsAWord)
{
    OptionsArgsRecord args;
    {
        dlgOptions d(args);
        d.show();
        // Each row gives the keys typed and the number expected. A turned-down key is dropped and
        // the rest go on: -1 leaves 1, and 1.5 loses its point and becomes 15, not 1.
        const struct {
            const char* column;
            const char* keys;
            int stored;
        } cases[] = {{"FDecimalJE", "-1", 1},   {"FCardLen", "-3", 3}, {"FRebateLowSet", "-20", 20},
                     {"FSalesPrintNum", "-5", 5}, {"抹零", "1.5", 15}};
        for (const auto& k : cases) {
            auto* box = field<QLineEdit>(d, QStringLiteral("txtField_") + QString::fromUtf8(k.column));
            ASSERT_TRUE(box) << k.column;
            type(d, box, QString::fromUtf8(k.keys));
            EXPECT_EQ(box->text(), QString::number(k.stored)) << k.column;
        }
        auto* port = field<QComboBox>(d, QStringLiteral("CboField_FClientLED_Port"));
        EXPECT_EQ(port->currentText(), QStringLiteral("COM1"));
        QStringList ports;
        for (int i = 0; i < port->count(); ++i) ports << port->itemText(i);
        EXPECT_EQ(ports, QStringList({"COM1", "COM2", "COM3", "COM4"}));
        pick(d, QStringLiteral("FClientLED_Port"), QStringLiteral("COM3"));
        button(d, QStringLiteral("Cmd_2"))->click();  // 应用
        for (const auto& k : cases)
            EXPECT_EQ(Decimal::fromVariant(stored(QString::fromUtf8(k.column))), Decimal::fromInt(k.stored)) << k.column;
    }
    EXPECT_EQ(stored(QStringLiteral("FClientLED_Port")).toString(), QStringLiteral("COM3"));
}

// Checks the list of options against the widgets in both directions of trouble: with a complete
// table each option has an enabled widget, and with columns dropped the dialog still opens and
// still saves the others.
TEST_P(Options, EveryOptionHasItsColumnAndAMissingOneIsShownInvalidAndNotWritten)
{
    {
        OptionsArgsRecord args;
        dlgOptions d(args);
        for (const OptionField& f : OptionFields()) {
            // The widget name follows from the kind of option: a prefix plus the column name,
            // except for the days box and the station box, which have fixed names.
            const QString name = f.kind == OptionField::Word     ? QStringLiteral("CboField_") + f.column
                               : f.kind == OptionField::Switch   ? QStringLiteral("ChkField_") + f.column
                               : f.kind == OptionField::Days     ? QStringLiteral("txtDay")
                               : f.kind == OptionField::Station  ? QStringLiteral("txtField_47")
                                                                 : QStringLiteral("txtField_") + f.column;
            QWidget* w = field<QWidget>(d, name);
            ASSERT_TRUE(w) << name.toStdString();
            EXPECT_TRUE(w->isEnabled()) << name.toStdString();
        }
    }
    for (const char* column : {"FCard4Flag", "FDecimalInprc", "FCurrencyFormat"})
        exec(QStringLiteral("ALTER TABLE MMAisSet DROP COLUMN ") + QString::fromUtf8(column));
    ASSERT_TRUE(LoadAisSettings());
    OptionsArgsRecord args;
    dlgOptions d(args);
    d.show();
    // One of the three dropped columns stands for the marking of a missing field; the other two
    // are the first and last stops of the first page's key chain, which the loop below needs.
    auto* missing = field<QLineEdit>(d, QStringLiteral("txtField_FCard4Flag"));
    EXPECT_EQ(missing->text(), QStringLiteral("<无效>"));
    EXPECT_FALSE(missing->isEnabled());
    EXPECT_FALSE(field<QLabel>(d, QStringLiteral("Label_FCard4Flag"))->isEnabled());
    // The keys pass over a disabled box on to the one after it, from the bottom buttons too.
    for (const auto& [from, key, to] : {std::tuple{"Cmd_2", Qt::Key_Return, "txtField_FDecimalSnprc"},
                                        std::tuple{"Cmd_0", Qt::Key_Up, "CboField_FInputEmployeeRule"}}) {
        // With all columns present, 应用 leads to txtField_FDecimalInprc and 确定 leads back to
        // txtField_FCurrencyFormat. Both are disabled here, so the focus has to go one further:
        // forward to FDecimalSnprc, back to FInputEmployeeRule.
        QWidget* w = field<QWidget>(d, QString::fromUtf8(from));
        w->setFocus();
        QTest::keyClick(w, key);
        EXPECT_EQ(d.focusWidget()->objectName(), QString::fromUtf8(to)) << from;
    }
    // Saving another field must still work; an UPDATE that named one of the dropped columns would
    // fail as a whole.
    type(d, field<QLineEdit>(d, QStringLiteral("txtField_FCardLen")), QStringLiteral("9"));
    button(d, QStringLiteral("Cmd_2"))->click();
    EXPECT_EQ(stored(QStringLiteral("FCardLen")).toInt(), 9);
}

// Follows a refused value through the ways of leaving a box: Enter, 应用, and a mouse click
// elsewhere. The same message comes each time, and the refused text stays in the box until it is
// replaced.
TEST_P(Options, ARefusedValueKeepsTheFocusAndIsNotSaved)
{
    OptionsArgsRecord args;
    dlgOptions d(args);
    d.show();
    auto* places = field<QLineEdit>(d, QStringLiteral("txtField_FDecimalQty"));
    type(d, places, QStringLiteral("5"));
    {
        DialogScript s;
        // The answer is queued before the key press, because the message comes up while that key
        // press is still being handled.
        s.message(QStringLiteral("最多可保留4位小数。"));
        QTest::keyClick(places, Qt::Key_Return);
        EXPECT_EQ(s.shownMessages.value(0).icon, ui::Icon::Information);
        EXPECT_EQ(d.focusWidget(), places);
        // 应用 checks it again and saves nothing.
        s.message(QStringLiteral("最多可保留4位小数。"));
        button(d, QStringLiteral("Cmd_2"))->click();
        EXPECT_TRUE(s.finished());
    }
    EXPECT_EQ(stored(QStringLiteral("FDecimalQty")).toInt(), 2);
    {
        DialogScript s;
        s.message(QStringLiteral("本机POS编号不能为空！"));
        auto* station = field<QLineEdit>(d, QStringLiteral("txtField_47"));
        // A blank station number is refused too, but this box goes back to the current number,
        // whereas the decimal places box keeps what was typed.
        type(d, station, QStringLiteral(" "));
        QTest::keyClick(station, Qt::Key_Return);
        EXPECT_EQ(station->text(), G().PosNo);
    }
    type(d, places, QStringLiteral("4"));
    button(d, QStringLiteral("Cmd_2"))->click();
    // 4 is the highest number of places allowed, so the limit itself is accepted and 5 is the
    // first value refused.
    EXPECT_EQ(stored(QStringLiteral("FDecimalQty")).toInt(), 4);

    // A click on another field or a button does not happen while the box refuses its value.
    QApplication::setActiveWindow(&d);
    // Qt sends focus events to widgets of the active window only, so the window had to be
    // activated before a click elsewhere can make this box check its value.
    type(d, places, QStringLiteral("6"));
    auto* birthday = field<QCheckBox>(d, QStringLiteral("ChkField_生日提醒"));
    const bool ticked = birthday->isChecked();
    {
        DialogScript s;
        s.message(QStringLiteral("最多可保留4位小数。"));
        QTest::mouseClick(birthday, Qt::LeftButton);
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(s.shownMessages.size(), 1);
    }
    // Lets events still waiting in the queue run first, so that a late effect of the click would
    // be seen by the two checks below.
    QApplication::processEvents();
    EXPECT_EQ(birthday->isChecked(), ticked);
    EXPECT_EQ(d.focusWidget(), places);
    // The second click of a double click is held back as the first, with the refusal said again.
    {
        DialogScript s;
        s.message(QStringLiteral("最多可保留4位小数。"));
        s.message(QStringLiteral("最多可保留4位小数。"));
        // Widgets get a double click as press, release, double click, release, hence the extra
        // mouseRelease at the end.
        QTest::mouseClick(birthday, Qt::LeftButton);
        QTest::mouseDClick(birthday, Qt::LeftButton);
        QTest::mouseRelease(birthday, Qt::LeftButton);
        QApplication::processEvents();
        // Two refusals must have been used up. The tick alone would not prove it: if both clicks
        // got through, the box would switch twice and look unchanged.
        EXPECT_TRUE(s.finished());
    }
    EXPECT_EQ(birthday->isChecked(), ticked);
    EXPECT_EQ(d.focusWidget(), places);
}

// Covers the opening page and the fields whose visibility depends on a rule or option chosen
// elsewhere on the page.
TEST_P(Options, PagesAndTheDependentFieldsOfPointsAndDiscounts)
{
    // Pages run from 1 to 8. Blanks around the number are ignored, so " 3 " opens page 3; an empty
    // text, 0, 9 or a letter opens page 1. The page really shown is written back into the
    // arguments as a plain number.
    const std::pair<const char*, int> pages[] = {{"", 1}, {"0", 1}, {"9", 1}, {"x", 1}, {" 3 ", 3}, {"7", 7}, {"8", 8}};
    for (const auto& [page, shown] : pages) {
        OptionsArgsRecord args{QString(), QString::fromUtf8(page)};
        dlgOptions d(args);
        EXPECT_EQ(d.currentPage(), shown) << page;
        EXPECT_EQ(args.Page, QString::number(shown)) << page;
    }
    {
        OptionsArgsRecord args{QString(), QStringLiteral("7")};
        dlgOptions d(args);
        // Tabs count from 0, so index 6 is page 7. Its title is built from the DeskWord set in
        // SetUp.
        EXPECT_EQ(d.findChild<QTabBar*>()->tabText(6), QStringLiteral("手牌操作相关设置"));
    }

    // A whole-bill rule turns a per-item level into 商品级, and the save stores it.
    exec(QStringLiteral("UPDATE MMAisSet SET FMarkRule = '自动计算', FMarkOption = '整单积分', FMarkLevel = '小类级', "
                        "FRebateRule = '手工输入'"));
    ASSERT_TRUE(LoadAisSettings());
    OptionsArgsRecord args;
    dlgOptions d(args);
    // The table holds 小类级, which does not go with 整单积分, so the dialog corrects the value while
    // opening. The list is hidden, yet its value still counts and is saved.
    EXPECT_EQ(d.holderValue(QStringLiteral("FMarkLevel")), QStringLiteral("商品级"));
    // isHidden is asked because this dialog is never shown: isVisible would be false for all of
    // its fields, whatever the rules decided.
    EXPECT_TRUE(field<QComboBox>(d, QStringLiteral("CboField_FMarkLevel"))->isHidden());
    EXPECT_FALSE(field<QComboBox>(d, QStringLiteral("CboField_FMarkOption"))->isHidden());
    // 手工输入: option and lowest discount, no formula, no detail rules.
    EXPECT_FALSE(field<QComboBox>(d, QStringLiteral("CboField_FRebateOption"))->isHidden());
    EXPECT_FALSE(field<QLineEdit>(d, QStringLiteral("txtField_FRebateLowSet"))->isHidden());
    EXPECT_TRUE(field<QLineEdit>(d, QStringLiteral("txtField_FRebateExp"))->isHidden());
    // The two detail buttons differ when they do not apply: this one stays in place but disabled,
    // the one for points disappears.
    EXPECT_FALSE(button(d, QStringLiteral("CmdRebate"))->isEnabled());
    EXPECT_TRUE(button(d, QStringLiteral("CmdMark"))->isHidden());  // the points page's detail button
    pick(d, QStringLiteral("FMarkRule"), QStringLiteral("不积分"));
    EXPECT_TRUE(field<QComboBox>(d, QStringLiteral("CboField_FMarkOption"))->isHidden());
    pick(d, QStringLiteral("FConsumeAddOption"), QStringLiteral("单品计算"));
    // 单品计算 swaps the single rate box for the button that leads to the detail rules.
    EXPECT_TRUE(field<QLineEdit>(d, QStringLiteral("txtField_FConsumeAddRate"))->isHidden());
    EXPECT_FALSE(button(d, QStringLiteral("CmdConsumeAdd"))->isHidden());
    button(d, QStringLiteral("Cmd_2"))->click();
    // Nobody touched the level in this test; the correction made at opening counts as a change and
    // is written with the rule picked above.
    EXPECT_EQ(stored(QStringLiteral("FMarkLevel")).toString(), QStringLiteral("商品级"));
    EXPECT_EQ(stored(QStringLiteral("FMarkRule")).toString(), QStringLiteral("不积分"));
}

// Moves through the dialog by Enter and the arrow keys. The order depends on the page in front, so
// each group of checks first selects its tab.
TEST_P(Options, TheKeysWalkTheFocusChainsAndListsTakeNoLetters)
{
    exec(QStringLiteral("UPDATE MMAisSet SET FRebateRule = '自动计算', FRebateOption = '整单折扣'"));
    ASSERT_TRUE(LoadAisSettings());
    OptionsArgsRecord args;
    dlgOptions d(args);
    d.show();
    // Puts the focus on a widget, sends one key and gives the name of the widget that has the
    // focus then, or an empty text. QWidget::focusWidget answers for this dialog even if its
    // window is not the active one.
    auto focusAfter = [&](const QString& from, int key) {
        QWidget* w = field<QWidget>(d, from);
        w->setFocus();
        QTest::keyClick(w, Qt::Key(key));
        return d.focusWidget() ? d.focusWidget()->objectName() : QString();
    };
    auto* tabs = d.findChild<QTabBar*>();
    EXPECT_EQ(focusAfter(QStringLiteral("txtField_FDecimalInprc"), Qt::Key_Return), QStringLiteral("txtField_FDecimalSnprc"));
    // The keypad's Enter and arrows move on as the main keys do.
    auto keypad = [&](const QString& from, int key) {
        QWidget* w = field<QWidget>(d, from);
        w->setFocus();
        // Keypad keys carry KeypadModifier, and the keypad's Enter is a different key code from
        // Return, so a handler that tests only for Return or for no modifier would miss them.
        QTest::keyClick(w, Qt::Key(key), Qt::KeypadModifier);
        return d.focusWidget() ? d.focusWidget()->objectName() : QString();
    };
    EXPECT_EQ(keypad(QStringLiteral("txtField_FDecimalInprc"), Qt::Key_Enter), QStringLiteral("txtField_FDecimalSnprc"));
    EXPECT_EQ(keypad(QStringLiteral("CboField_FInputClientRule"), Qt::Key_Up), QStringLiteral("txtField_FDecimalJE"));
    EXPECT_EQ(focusAfter(QStringLiteral("txtField_FDecimalJE"), Qt::Key_Up), QStringLiteral("txtField_FDecimalAvgPrc"));
    EXPECT_EQ(focusAfter(QStringLiteral("txtField_47"), Qt::Key_Down), QStringLiteral("txtField_FDecimalJE"));
    EXPECT_EQ(focusAfter(QStringLiteral("CboField_FInputEmployeeRule"), Qt::Key_Down), QStringLiteral("txtField_FCurrencyFormat"));
    tabs->setCurrentIndex(3);
    // The hidden level is passed over.
    EXPECT_EQ(focusAfter(QStringLiteral("CboField_FRebateOption"), Qt::Key_Down), QStringLiteral("txtField_FRebateExp"));
    // The first field of this page has nothing before it, so the focus stays where it is.
    EXPECT_EQ(focusAfter(QStringLiteral("CboField_FRebateOption"), Qt::Key_Up), QStringLiteral("CboField_FRebateOption"));
    tabs->setCurrentIndex(5);
    EXPECT_EQ(focusAfter(QStringLiteral("CboField_FDoorIO"), Qt::Key_Up), QStringLiteral("CboField_FDoorIO"));
    EXPECT_EQ(focusAfter(QStringLiteral("CboField_FDoorIO"), Qt::Key_Down), QStringLiteral("Cmd_0"));
    tabs->setCurrentIndex(1);
    // Return belongs to the text in this box and adds a line break, so only Down leads out of it.
    EXPECT_EQ(focusAfter(QStringLiteral("txtField_FSalesPrintFootNote"), Qt::Key_Return), QStringLiteral("txtField_FSalesPrintFootNote"));
    EXPECT_TRUE(d.holderValue(QStringLiteral("FSalesPrintFootNote")).contains(u'\n'));
    EXPECT_EQ(focusAfter(QStringLiteral("txtField_FSalesPrintFootNote"), Qt::Key_Down), QStringLiteral("Cmd_0"));

    // Check boxes and the password and rule buttons lead to 进价 on the first page, both ways;
    // elsewhere on to 确定 and back nowhere.
    tabs->setCurrentIndex(0);
    for (const int key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up})
        EXPECT_EQ(focusAfter(QStringLiteral("ChkField_生日提醒"), key), QStringLiteral("txtField_FDecimalInprc")) << key;
    tabs->setCurrentIndex(6);
    // Return on a password button moves on instead of pressing it, since no message or form is
    // expected here.
    for (const char* name : {"ChkField_保留退单记录", "CmdPwd_0"}) {
        EXPECT_EQ(focusAfter(QString::fromUtf8(name), Qt::Key_Return), QStringLiteral("Cmd_0")) << name;
        EXPECT_EQ(focusAfter(QString::fromUtf8(name), Qt::Key_Up), QString::fromUtf8(name)) << name;
    }
    tabs->setCurrentIndex(3);
    EXPECT_EQ(focusAfter(QStringLiteral("CmdRebate"), Qt::Key_Down), QStringLiteral("Cmd_0"));
    EXPECT_EQ(args.Result, QString());

    // The bottom buttons: 确定 → 取消 → 应用 → 进价 on the first page, back from 确定 to 货币格式;
    // elsewhere 应用 leads to 确定 and 确定 back nowhere.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(focusAfter(QStringLiteral("Cmd_0"), Qt::Key_Return), QStringLiteral("Cmd_1"));
    EXPECT_EQ(focusAfter(QStringLiteral("Cmd_1"), Qt::Key_Down), QStringLiteral("Cmd_2"));
    EXPECT_EQ(focusAfter(QStringLiteral("Cmd_2"), Qt::Key_Return), QStringLiteral("txtField_FDecimalInprc"));
    EXPECT_EQ(focusAfter(QStringLiteral("Cmd_2"), Qt::Key_Up), QStringLiteral("Cmd_1"));
    EXPECT_EQ(focusAfter(QStringLiteral("Cmd_0"), Qt::Key_Up), QStringLiteral("txtField_FCurrencyFormat"));
    EXPECT_EQ(args.Result, QString());  // Enter on 确定 moved the focus, it closed nothing
    EXPECT_TRUE(d.isVisible());
    tabs->setCurrentIndex(2);
    EXPECT_EQ(focusAfter(QStringLiteral("Cmd_2"), Qt::Key_Down), QStringLiteral("Cmd_0"));
    EXPECT_EQ(focusAfter(QStringLiteral("Cmd_0"), Qt::Key_Up), QStringLiteral("Cmd_0"));
    tabs->setCurrentIndex(1);

    auto* list = field<QComboBox>(d, QStringLiteral("CboField_FSnprcType"));
    list->setFocus();
    // A plain QComboBox jumps to an entry that matches a typed letter. The dialog stops that, so a
    // stray key cannot change an option, while the arrow keys still do.
    QTest::keyClick(list, Qt::Key_B);
    EXPECT_EQ(d.holderValue(QStringLiteral("FSnprcType")), QStringLiteral("折扣"));
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(d.holderValue(QStringLiteral("FSnprcType")), QStringLiteral("变价"));
    // Ctrl+Tab reaches the dialog from a list as from any field: the next tab, after the last the first.
    QTest::keyClick(list, Qt::Key_Tab, Qt::ControlModifier);
    // From page 2 to page 3, with the list's own value left alone; below, page 8 goes round to
    // page 1.
    EXPECT_EQ(d.currentPage(), 3);
    EXPECT_EQ(d.holderValue(QStringLiteral("FSnprcType")), QStringLiteral("变价"));
    tabs->setCurrentIndex(7);
    auto* lastList = field<QComboBox>(d, QStringLiteral("CboField_打印加单规则"));
    lastList->setFocus();
    QTest::keyClick(lastList, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.currentPage(), 1);
}

// Limits follow the column types and count bytes, not characters, with two bytes for a Chinese
// character.
TEST_P(Options, BoxesTakeTheirColumnsKindsAndBytes)
{
    OptionsArgsRecord args;
    dlgOptions d(args);
    auto typed = [&](const char* name, const QString& keys) {
        auto* box = field<QLineEdit>(d, QString::fromUtf8(name));
        EXPECT_TRUE(box) << name;
        return box ? test::TypedInto(box, keys) : QString();
    };
    const QString chinese = test::LongChineseText();
    // 30 bytes at two each leave the first 15 characters; by the same count the station box, cut
    // to 2 characters below, holds 4 bytes.
    EXPECT_EQ(typed("txtField_FCurrencyFormat", chinese), chinese.left(15));  // 30 bytes
    EXPECT_EQ(typed("txtField_FSalesPrintCorp", chinese), chinese);            // 100 bytes
    EXPECT_EQ(typed("txtField_抹零", QStringLiteral("ab1.5.x%")), QStringLiteral("15"));
    EXPECT_EQ(typed("txtField_FDecimalSnprc", QStringLiteral("a3.b")), QStringLiteral("3"));
    // The letter is dropped without using up room, the 7 fills the single place and the 8 no
    // longer fits.
    EXPECT_EQ(typed("txtDay", QStringLiteral("x78")), QStringLiteral("7"));
    EXPECT_EQ(typed("txtField_47", chinese), chinese.left(2));
}

// A past year's settings: boxes and lists are locked; the check boxes, the field-name lists and
// the buttons stay active, and a save writes what they changed.
TEST_P(Options, APastYearsSettingsLockTheirBoxesAndListsButStillSave)
{
    exec(QStringLiteral("UPDATE MMAisSet SET FClosingFlag = ?, FRebateExp = '100-', FPARAS = '生日提醒=F'"), {true});
    ASSERT_TRUE(LoadAisSettings());
    OptionsArgsRecord args;
    dlgOptions d(args);
    ASSERT_EQ(args.Result, QString());
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("选项（只读）"));
    for (const char* name : {"txtField_FDecimalJE", "txtDay", "txtField_47"}) {
        auto* box = field<QLineEdit>(d, QString::fromUtf8(name));
        const QString shown = box->text();
        type(d, box, QStringLiteral("7"));
        EXPECT_EQ(box->text(), shown) << name;
    }
    auto* list = field<QComboBox>(d, QStringLiteral("CboField_FSnprcType"));
    const int entry = list->currentIndex();
    // The same Right key changes this list in a year that is still open. The mouse is tried as
    // well, because a list can also be changed by opening it.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Right);
    QTest::mouseClick(list, Qt::LeftButton);
    EXPECT_EQ(list->currentIndex(), entry);
    for (const char* name : {"ChkField_生日提醒", "CboH_0", "CmdPwd_0", "Cmd_0", "Cmd_2"})
        EXPECT_TRUE(field<QWidget>(d, QString::fromUtf8(name))->isEnabled()) << name;

    field<QCheckBox>(d, QStringLiteral("ChkField_生日提醒"))->click();
    auto* names = field<QComboBox>(d, QStringLiteral("CboH_0"));
    // The formula box is locked against typing only: a name picked from the list is still put in
    // at the end of 100-, and the save writes the result.
    names->setCurrentText(QStringLiteral("消费金额"));
    Q_EMIT names->activated(names->currentIndex());
    button(d, QStringLiteral("Cmd_2"))->click();  // 应用
    EXPECT_EQ(GetParamLine(stored(QStringLiteral("FPARAS")).toString(), QStringLiteral("生日提醒"), {}), QStringLiteral("T"));
    EXPECT_EQ(stored(QStringLiteral("FRebateExp")).toString(), QStringLiteral("100-[消费金额]"));
    EXPECT_TRUE(d.isVisible());
    button(d, QStringLiteral("Cmd_0"))->click();  // 确定
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// A changed workstation number is written as typed, the number of a workstation in use or of none
// alike.
TEST_P(Options, AWorkstationNumberIsWrittenAsTyped)
{
    exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, 班次ID) VALUES ('03', '三号', 'S0001')"));
    OptionsArgsRecord args;
    dlgOptions d(args);
    auto* station = field<QLineEdit>(d, QStringLiteral("txtField_47"));
    for (const char* number : {"03", "09"}) {
        // Nothing is queued, as neither number should bring up a question: 03 belongs to the
        // workstation inserted above, 09 to none.
        DialogScript s;
        type(d, station, QString::fromUtf8(number));
        button(d, QStringLiteral("Cmd_2"))->click();
        EXPECT_TRUE(s.finished());
        // The new number has to arrive in both places, in the running program's globals and in the
        // POS settings read back.
        EXPECT_EQ(G().PosNo, QString::fromUtf8(number));
        EXPECT_EQ(ReadPosSet(nullptr)->FPosNo, QString::fromUtf8(number));
    }
}

// The number cannot be written: a file that does not open shows the opening's own box, then the
// step; a row that is not written shows the step alone. The settings are saved, the number not,
// and the dialog closes.
TEST_P(Options, AWorkstationNumberThatCannotBeWrittenNamesItsStep)
{
    const QString file = PosConfigPath(), away = PosConfigPath() + QStringLiteral(".away");
    // The file moved away (it does not open), or its table renamed (the row is not written).
    const auto spoil = [&](bool opens, bool undo) {
        // Breaks the POS settings in one of two ways and, with undo, puts them right again. When
        // opens is false the file is renamed away; when it is true the file stays and its table
        // gets another name, so opening works and the write fails.
        if (!opens) return QFile::rename(undo ? away : file, undo ? file : away);
        Connection c;
        if (!c.open(ConnectionInfo::sqlite(file)).isEmpty()) return false;
        c.exec(undo ? QStringLiteral("ALTER TABLE MMPosSetOld RENAME TO MMPosSet") : QStringLiteral("ALTER TABLE MMPosSet RENAME TO MMPosSetOld"));
        return true;
    };
    for (const bool opens : {false, true}) {
        SCOPED_TRACE(opens);
        ASSERT_TRUE(spoil(opens, false));
        OptionsArgsRecord args;
        dlgOptions d(args);
        d.show();
        const QString before = G().PosNo;
        DialogScript s;
        // The box raised by the opening itself is queued with an empty text, and only its title is
        // checked further down.
        if (!opens) s.message(QString());
        s.message(opens ? QStringLiteral("更新POS设置表失败！") : QStringLiteral("打开POS设置数据库错误。"));
        type(d, field<QLineEdit>(d, QStringLiteral("txtField_47")), QStringLiteral("05"));
        button(d, QStringLiteral("Cmd_2"))->click();  // 应用
        EXPECT_TRUE(s.finished());
        ASSERT_EQ(s.shownMessages.size(), opens ? 1 : 2);
        if (!opens) {
            EXPECT_EQ(s.shownMessages[0].title, QStringLiteral("打开数据库"));
        }
        EXPECT_EQ(s.shownMessages.last().text, opens ? QStringLiteral("更新POS设置表失败！") : QStringLiteral("打开POS设置数据库错误。"));
        EXPECT_EQ(s.shownMessages.last().title, QStringLiteral("选项设置"));
        // The number in memory changes only after it could be stored, so the program goes on under
        // the old one.
        EXPECT_EQ(G().PosNo, before);
        EXPECT_FALSE(d.isVisible());
        // Put right before the next pass, which needs the file back in its place to rename the
        // table in it.
        ASSERT_TRUE(spoil(opens, true));
    }
}

// A rule button saves first and then opens its form; a settings reload that fails after the save
// has said why and leaves the dialog open (after 确定 too), and the form still opens.
TEST_P(Options, ARuleButtonSavesThenOpensItsFormAlsoWhenTheReloadFails)
{
    // With 自动计算 the formula box and the rule button are in use; under 手工输入 the button would be
    // disabled and its click would do nothing.
    exec(QStringLiteral("UPDATE MMAisSet SET FRebateRule = '自动计算'"));
    ASSERT_TRUE(LoadAisSettings());
    int opened = 0;
    // Stands in for the rule form and only counts how often it would have opened.
    OptionsRuleFormHooks().rebate = [&](QWidget*) { ++opened; };
    OptionsArgsRecord args{QString(), QStringLiteral("4")};
    dlgOptions d(args);
    d.show();
    type(d, field<QLineEdit>(d, QStringLiteral("txtField_FRebateLowSet")), QStringLiteral("80"));
    button(d, QStringLiteral("CmdRebate"))->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(stored(QStringLiteral("FRebateLowSet")).toInt(), 80);
    EXPECT_TRUE(d.isVisible());

    // Another workstation takes the row away: the reload fails with its own message.
    exec(QStringLiteral("DELETE FROM MMAisSet"));
    // The 80 is already stored and nothing has changed since, so there is no field left to write
    // and the reload is the step that fails. 确定, which would otherwise close the dialog, leaves it
    // open.
    for (const char* by : {"Cmd_0", "CmdRebate"}) {
        SCOPED_TRACE(by);
        DialogScript s;
        s.message(QStringLiteral("访问帐套信息设置表记录失败！"));
        button(d, QString::fromUtf8(by))->click();
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(s.shownMessages.size(), 1);
        EXPECT_TRUE(d.isVisible());
    }
    // Only the second of the two buttons opens the form, so the count goes from 1 to 2.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(args.Result, QString());
}

// A save that fails, from a rule button as from 应用, is reported and closes the dialog; the rule
// form then stays closed.
TEST_P(Options, AFailedSaveClosesTheDialogAlsoFromARuleButton)
{
    exec(QStringLiteral("UPDATE MMAisSet SET FRebateRule = '自动计算'"));
    ASSERT_TRUE(LoadAisSettings());
    int opened = 0;
    OptionsRuleFormHooks().rebate = [&](QWidget*) { ++opened; };
    for (const char* by : {"CmdRebate", "Cmd_2"}) {
        SCOPED_TRACE(by);
        // A new dialog for each button, because the failed save closes it.
        OptionsArgsRecord args{QString(), QStringLiteral("4")};
        dlgOptions d(args);
        d.show();
        // The row cannot be written.
        exec(QStringLiteral("ALTER TABLE MMAisSet RENAME COLUMN FRebateExp TO FRebateExpOld"));
        // The column was renamed only after the dialog was built; had it been missing at opening,
        // the box would be disabled and left out of the save. The new text gives the save a change
        // to write, and that write fails.
        field<QLineEdit>(d, QStringLiteral("txtField_FRebateExp"))->setText(QStringLiteral("90"));
        {
            DialogScript s;
            s.message(QStringLiteral("程序存储帐套设置表失败。"));
            button(d, QString::fromUtf8(by))->click();
            EXPECT_TRUE(s.finished());
        }
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(args.Result, QString());
        // The next pass opens a new dialog, which must find the column under its usual name.
        exec(QStringLiteral("ALTER TABLE MMAisSet RENAME COLUMN FRebateExpOld TO FRebateExp"));
    }
    EXPECT_EQ(opened, 0);
}

// Opens the dialog by its command words and checks the two separate rights: one for the dialog
// itself, one for the password buttons on its seventh page.
TEST_P(Options, CommandWordsRightsAndThePasswordButton)
{
    RegisterAdminCommands(true);
    {
        DialogScript s;
        // The function runs while DispatchCommand is still waiting on the dialog, and its return
        // value closes it. The word 会员卡设置 opens page 3 directly.
        s.form([](QDialog& d) {
            EXPECT_EQ(static_cast<dlgOptions&>(d).currentPage(), 3);
            // Without the right to change system passwords the button refuses.
            G().OperatorRights = QStringLiteral("XTSZ=T");
            d.findChild<QTabBar*>()->setCurrentIndex(6);
            d.findChild<QPushButton*>(QStringLiteral("CmdPwd_1"))->click();
            return int(QDialog::Rejected);
        });
        // Queued after the form because it is raised from inside it, by the click on the password
        // button.
        s.message(QStringLiteral("您无“系统密码修改”权限！"));
        EXPECT_EQ(DispatchCommand(QStringLiteral("会员卡设置")), DispatchOutcome::Done);
        EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("权限检测"));
        EXPECT_TRUE(s.finished());
    }
    {
        G().OperatorRights = QStringLiteral("XTSZ=T,XTMMXG=T");
        OptionsArgsRecord args{QString(), QStringLiteral("7")};
        dlgOptions d(args);
        DialogScript s;
        // With the second right added, the same kind of button opens the password form instead of
        // the message.
        s.form([](QDialog& p) {
            EXPECT_EQ(p.objectName(), QStringLiteral("frmPassWord"));
            return int(QDialog::Rejected);
        });
        button(d, QStringLiteral("CmdPwd_3"))->click();
        EXPECT_TRUE(s.finished());
    }
    G().OperatorRights = QStringLiteral("SERVER=T");
    DialogScript s;
    s.message(QStringLiteral("您无“系统设置”权限！"));
    // Done means that the word was found and handled, even though the dialog refused. The refusal
    // itself is seen in the Result of the shared arguments that the command uses.
    EXPECT_EQ(DispatchCommand(QStringLiteral("选项")), DispatchOutcome::Done);
    EXPECT_EQ(OptionsArgs().Result, QStringLiteral("ERROR"));
    EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("选项设置"));
    // A refusal that no database error raised ends with the line break of the empty error text.
    EXPECT_EQ(s.shownMessages.value(0).text, QStringLiteral("您无“系统设置”权限！\r\n"));
}

// The field types are read before the row: a settings table that cannot be read names that step.
TEST_P(Options, ASettingsTableThatCannotBeReadNamesTheFieldTypesStep)
{
    exec(QStringLiteral("ALTER TABLE MMAisSet RENAME TO MMAisSetOld"));
    DialogScript s;
    // The script has to exist before the dialog, since the message comes from the constructor.
    s.message(QStringLiteral("获取（绑定字段）文本框字段类型->Tag,MaxLength\r\n"));
    OptionsArgsRecord args{QString(), QStringLiteral("1")};
    dlgOptions d(args);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(args.Result, QStringLiteral("ERROR"));
    // Opening stops at the first failing step, so the message of the later step, reading the row,
    // must not appear as well.
    EXPECT_FALSE(s.shownMessages.value(0).text.contains(QStringLiteral("程序打开帐套设置表失败。")));
    EXPECT_TRUE(s.shownMessages.value(0).text.endsWith(QStringLiteral("\r\n")));
}

// The options stand in the frames of their pages; the station, the currency format, the switches
// and the discount page stand on the page itself.
TEST_P(Options, OptionsStandInTheFramesOfTheirPages)
{
    OptionsArgsRecord args{QString(), QStringLiteral("1")};
    dlgOptions d(args);
    // The page positions checked next are in pixels, at 15 twips each: 210 / 15 = 14 and 570 / 15
    // = 38.
    ASSERT_EQ(args.Result, QString());
    // Every page stands at the common place, 210 and 570 twips in.
    for (int page = 1; page <= 8; ++page)
        EXPECT_EQ(d.findChild<QWidget*>(QStringLiteral("PicOptions_%1").arg(page))->pos(), QPoint(14, 38)) << page;
    // Pairs of widget and frame title, where an empty title means no frame at all. Titles are
    // compared exactly, so the blanks at the ends of some of them count.
    const std::pair<const char*, const char*> cases[] = {
        {"txtField_FDecimalYSJE", "小数位设置"},      {"CboField_FInputEmployeeRule", " 输入规则设置 "},
        {"txtField_47", ""},                          {"txtField_FCurrencyFormat", ""},
        {"txtField_FSalesPrintFootNote", "销售设置"}, {"CboField_FSnprcType", "销售设置"},
        {"txtField_FCard4Flag", "会员卡设置"},        {"CboField_读卡规则", "会员卡设置"},
        {"txtField_FCardAddRebateLowSet", "充值折扣设置"}, {"CboH_1", "充值折扣设置"},
        {"txtField_FConsumeAddRate", "会员管理"},     {"CmdConsumeAdd", "会员管理"},
        {"txtField_FRebateExp", ""},                  {"CmdRebate", ""},
        {"txtField_FDoorPath", " 钱箱设置 "},          {"CboField_FClientLED_Baud", " 客显设置 "},
        {"txtField_抹零", "抹零设置"},                 {"txtField_退单允许时间", "密码规则"},
        {"CmdPwd_2", "密码规则"},                      {"ChkField_保留退单记录", ""},
    };
    for (const auto& [name, frame] : cases) {
        QWidget* w = field<QWidget>(d, QString::fromUtf8(name));
        ASSERT_TRUE(w) << name;
        QString title;
        // Climbs from the widget to the dialog and keeps the title of the last frame met, so with
        // nested frames the outer one counts. A null title equals an empty one in Qt.
        for (QWidget* p = w->parentWidget(); p && p != &d; p = p->parentWidget())
            if (auto* box = qobject_cast<QGroupBox*>(p)) title = box->title();
        EXPECT_EQ(title, QString::fromUtf8(frame)) << name;
    }
}

// Runs the tests once for each engine. Googletest joins tests and instantiations when the program
// starts, so the test that follows is included too.
SALON_ENGINE_TESTS(Options);

// Writes the options dialog's pictures when SALON_SCREENSHOTS names a folder.
TEST_P(Options, Screenshot)
{
    const QString folder = test::ScreenshotFolder();
    // The file names do not depend on the engine, so a run on a second engine would write over the
    // same pictures.
    if (folder.isEmpty() || engine() != Engine::SQLite) GTEST_SKIP();
    // These values bring the formula and the lowest discount into view on the discount page.
    exec(QStringLiteral("UPDATE MMAisSet SET FRebateRule = '自动计算', FRebateExp = '100-[消费金额]/100', FRebateLowSet = 70"));
    ASSERT_TRUE(LoadAisSettings());
    QDir().mkpath(folder);
    for (const auto& [page, name] : {std::pair{"1", "options.png"}, {"2", "options-sales.png"}, {"3", "options-card.png"},
                                     {"4", "options-discount.png"}, {"6", "options-devices.png"}, {"7", "options-desk.png"}}) {
        OptionsArgsRecord args{QString(), QString::fromUtf8(page)};
        dlgOptions d(args);
        d.show();
        EXPECT_TRUE(d.grab().save(QDir(folder).filePath(QString::fromUtf8(name))));
    }
}
