// The goods and package-line kinds of the record dialog, which read the goods catalogue.
#include "dlggoods.h"
#include "clippedtext.h"
#include "recorddialogfixture.h"

#include <QDir>
#include <QLabel>
#include <QWindow>

using namespace salon;
using namespace salon::test;

// Seeds a small catalogue that the cases read through the dialog: two classes, three sub-classes,
// two desk properties and one goods row, 0001 with the alias XF. The numbers expected by the
// package-line cases come from that row and from the three decimal settings, so changing either
// means reworking those cases.
class GoodsRecordDialog : public RecordDialogFixture {
protected:
    void SetUp() override
    {
        RecordDialogFixture::SetUp();
        // A fatal failure or a skip in the base SetUp ends just that function, not this one.
        // Without this check the inserts would run on a fixture that never finished its own setup.
        if (HasFatalFailure() || IsSkipped()) return;
        // Class 02 goes in before 01 on purpose: the service item case expects 男发 as the first
        // list entry, which then proves sorting by class code and not insertion order.
        exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('02', '女发'), ('01', '男发')"));
        // Code 01 occurs under both classes, so a sub-class is told apart by its class as well. 男发
        // has two sub-classes and 女发 one; GoodsFlagsScopeAndClasses counts on that single entry.
        exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('01', '洗发', '男发'), "
                            "('02', '剪发', '男发'), ('01', '烫发', '女发')"));
        exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (2, '女宾'), (1, '男宾')"));
        // The package-line case finds these values again in its boxes: price 30, commission 2.5,
        // 40 minutes, and property number 2, which the dialog shows as 服务项目.
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FBarCode, FSnprc, FJSMoney, FFWSMoney, "
                            "FBellMinutes, FGoodsPropertyNo) VALUES ('0001', '洗发', '次', 'XF', 30, 5, 2.5, 40, 2)"));
        // Two places for prices and amounts, none for quantities: a typed price of 12.5 becomes
        // 12.50, while a quantity of 3 stays 3.
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FDecimalSnprc"), 2));
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FDecimalQty"), 0));
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FDecimalJE"), 2));
    }
    void TearDown() override
    {
        // The picker is set outside the fixture and outlives a test, while the lambdas given to it
        // capture locals of the test body by reference. Left in place, a later test could call one
        // whose locals are gone. The cases that expect the built-in goods list also need no picker
        // to be set.
        SetGoodsPicker({});
        RecordDialogFixture::TearDown();
    }
};

TEST_P(GoodsRecordDialog, SubClassesThatCannotBeReadEndTheLoad)
{
    // With the table renamed, the query for the sub-classes fails in the database itself, which
    // takes the dialog through its real error path during loading.
    exec(QStringLiteral("ALTER TABLE MMClass2 RENAME TO MMClass2Away"));
    RecordDialogArgs a = args(QStringLiteral("MMSERVICES"), RecordDialogMode::Edit, {"S1", "洗吹", "", "男发", "洗发"});
    DialogScript script;
    // A message is scripted but no form. Together with the empty shownForms below, this shows that
    // the load ended before the dialog came up.
    script.message(QStringLiteral("\r\n"));
    OpenRecordDialog(a);
    // The table gets its name back before the results are checked, so it is in place again
    // whatever the checks find.
    exec(QStringLiteral("ALTER TABLE MMClass2Away RENAME TO MMClass2"));
    EXPECT_TRUE(script.finished());
    // Kind carries the kind word in and the outcome out: ERROR here, OK after a save in
    // GoodsListWindowIsThePicker.
    EXPECT_EQ(a.Kind, QStringLiteral("ERROR"));
    EXPECT_TRUE(script.shownForms.isEmpty());
    const ui::MessageRequest& m = script.shownMessages.value(0);
    EXPECT_TRUE(m.text.startsWith(u"\r\n")) << m.text.toStdString();
    EXPECT_EQ(m.title, QStringLiteral("服务项目设置 - 修改"));
    EXPECT_EQ(m.icon, ui::Icon::Critical);
}

TEST_P(GoodsRecordDialog, ServiceItemAddedWithItsDefaults)
{
    // Slots 5 and 16 are filled with values that must not come back as given: the property 1
    // returns as 2, the number of a service item, and the YES returns empty.
    QStringList in(18, QString());
    in[3] = QStringLiteral("男发");
    in[4] = QStringLiteral("洗发");
    in[5] = QStringLiteral("1");
    in[16] = QStringLiteral("YES");
    RecordDialogArgs a = args(QStringLiteral("MMSERVICES"), RecordDialogMode::Add, in);
    EXPECT_EQ(open(a, [&](dlgSet_Dlg& d) {
        EXPECT_EQ(d.cbo(0)->itemText(0), QStringLiteral("男发"));  // in class-code order
        EXPECT_EQ(d.cbo(1)->currentText(), QStringLiteral("洗发"));
        EXPECT_EQ(d.cbo2(0)->currentText(), QStringLiteral("服务项目"));
        EXPECT_TRUE(d.cbo(2)->isHidden());
        EXPECT_TRUE(d.chk(0)->isHidden());
        // Enter skips the hidden fields and the property list.
        type(d, 0, QStringLiteral("S001"));
        enter(d, 0);
        type(d, 1, QStringLiteral("洗吹"));
        enter(d, 1);
        // Enter in box 2 moves on to the class list and from there to the sub-class list. The next
        // stop after that is box 6, because the property list is passed over.
        enter(d, 2);
        EXPECT_EQ(focused(), d.cbo(0));
        enter(d.cbo(0));
        EXPECT_EQ(focused(), d.cbo(1));
        enter(d.cbo(1));
        EXPECT_EQ(focused(), d.box(6));
        // From box 9 the focus jumps to box 12, past slots 10 and 11. From box 15, the last stop,
        // it reaches the button that saves.
        enter(d, 9);
        EXPECT_EQ(focused(), d.box(12));
        enter(d, 15);
        EXPECT_EQ(focused(), d.cmd(0));
    }), QStringLiteral("OK"));
    // One entry per slot. Apart from what was typed and the two classes, two slots come back
    // filled: 5 with the property number 2 and 10 with the default scope 不限.
    const QStringList expected = {"S001", "洗吹", "", "男发", "洗发", "2", "", "", "", "", "不限", "", "", "", "", "", "", ""};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(a.value(i), expected[i]) << "slot " << i;
}

// The sale price is not held against the lowest price: a price below it is returned as typed.
TEST_P(GoodsRecordDialog, ASalePriceBelowTheLowestIsKept)
{
    for (const char* kind : {"MMSERVICES", "MMGOODSITEM"}) {
        QStringList in(18, QString());
        in[0] = QStringLiteral("S009");
        in[1] = QStringLiteral("护理");
        // Slot 9 is the lowest price and slot 7 the sale price. 29.99 lies one cent under 30, so a
        // comparison of the two anywhere in the dialog would show up here.
        in[9] = QStringLiteral("30");
        RecordDialogArgs a = args(QString::fromUtf8(kind), RecordDialogMode::Add, in);
        EXPECT_EQ(open(a, [&](dlgSet_Dlg& d) { type(d, 7, QStringLiteral("29.99")); }), QStringLiteral("OK")) << kind;
        EXPECT_EQ(a.value(7), QStringLiteral("29.99")) << kind;
    }
}

// The price typed and 增加 clicked at once: the press leaves the price box, whose check runs before
// the release comes; the first click saves.
TEST_P(GoodsRecordDialog, TheFirstClickAfterThePriceSaves)
{
    QStringList in(18, QString());
    in[0] = QStringLiteral("S010");
    in[1] = QStringLiteral("护理");
    RecordDialogArgs a = args(QStringLiteral("MMSERVICES"), RecordDialogMode::Add, in);
    EXPECT_EQ(open(a, [&](dlgSet_Dlg& d) {
        // The focus has to be in the price box before the press, since the check under test is
        // started by leaving that box.
        d.box(7)->setFocus();
        type(d, 7, QStringLiteral("45"));
        // The events go to the window and not to the button, so Qt picks the widget under the
        // point and moves the focus as it does for a real mouse. Clicking the button directly
        // would bypass that. The point is therefore given in the dialog's coordinates.
        QWindow* window = d.windowHandle();
        const QPoint at = d.cmd(0)->mapTo(&d, d.cmd(0)->rect().center());
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        // Two rounds between press and release give the work queued by the focus change, and
        // whatever that work queues in turn, a chance to run while the button is still held down.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        // A closed dialog is the sign that the click arrived; nothing else in this script would
        // close it.
        EXPECT_FALSE(d.isVisible()) << "the first click on " << d.cmd(0)->text().toStdString() << " was lost";
    }, {}, false), QStringLiteral("OK"));
    EXPECT_EQ(a.value(7), QStringLiteral("45"));
}

TEST_P(GoodsRecordDialog, GoodsFlagsScopeAndClasses)
{
    QStringList in(18, QString());
    in[0] = QStringLiteral("0001");
    in[1] = QStringLiteral("洗发水");
    in[3] = QStringLiteral("男发");
    in[4] = QStringLiteral("烫发");  // not a sub-class of 男发
    in[10] = QStringLiteral("女宾");
    in[11] = QStringLiteral("yes");
    in[16] = QStringLiteral("Yes");
    in[17] = QStringLiteral("True");
    // The last argument, Y, goes with the read-only code box checked first in the script.
    RecordDialogArgs a = args(QStringLiteral("MMGOODSITEM"), RecordDialogMode::Edit, in, QStringLiteral("Y"));
    EXPECT_EQ(open(a, [&](dlgSet_Dlg& d) {
        EXPECT_TRUE(d.box(0)->isReadOnly());
        EXPECT_TRUE(d.cbo2(0)->isHidden());
        // The stored sub-class 烫发 belongs to 女发, not to the class 男发 given here, so the dialog
        // starts with it emptied instead of carrying the mismatch along.
        EXPECT_EQ(d.box(4)->text(), QString());
        EXPECT_EQ(d.cbo(2)->currentText(), QStringLiteral("女宾"));
        // The flags in slots 11, 16 and 17 arrive in three spellings: yes, Yes and True. This box
        // starts unchecked, and after the single click on it further down the three slots are
        // returned as Yes.
        EXPECT_FALSE(d.chk(2)->isChecked());
        // Another class keeps a sub-class of the same name only.
        choose(d.cbo(1), QStringLiteral("剪发"));
        // 剪发 exists under 男发 alone, so the change to 女发 drops it. The list then holds the one
        // sub-class of 女发, and nothing is chosen until the test does so.
        choose(d.cbo(0), QStringLiteral("女发"));
        EXPECT_EQ(d.cbo(1)->count(), 1);
        EXPECT_EQ(d.box(4)->text(), QString());
        choose(d.cbo(1), QStringLiteral("烫发"));
        d.chk(2)->click();
    }), QStringLiteral("OK"));
    EXPECT_EQ(a.value(3), QStringLiteral("女发"));
    EXPECT_EQ(a.value(4), QStringLiteral("烫发"));
    EXPECT_EQ(a.value(10), QStringLiteral("女宾"));
    EXPECT_EQ(a.value(11), QStringLiteral("Yes"));
    EXPECT_EQ(a.value(16), QStringLiteral("Yes"));
    EXPECT_EQ(a.value(17), QStringLiteral("Yes"));

    // Backspace in the class list empties class and sub-class; an unknown scope stays.
    in[10] = QStringLiteral("外宾");
    in[11] = QStringLiteral("No");
    in[4] = QStringLiteral("洗发");
    RecordDialogArgs b = args(QStringLiteral("MMGOODSITEM"), RecordDialogMode::Edit, in);
    EXPECT_EQ(open(b, [&](dlgSet_Dlg& d) {
        // 外宾 is not among the desk properties, so no entry is selected. The text must still come
        // back unchanged in slot 10, or saving an old record would lose its scope.
        EXPECT_EQ(d.cbo(2)->currentIndex(), -1);
        // A single Backspace clears the class, and the sub-class list, which depends on it, is
        // left without entries. Both slots are returned empty.
        QTest::keyClick(d.cbo(0), Qt::Key_Backspace);
        EXPECT_EQ(d.cbo(1)->count(), 0);
    }), QStringLiteral("OK"));
    EXPECT_EQ(b.value(3), QString());
    EXPECT_EQ(b.value(4), QString());
    EXPECT_EQ(b.value(10), QStringLiteral("外宾"));
    EXPECT_EQ(b.value(11), QStringLiteral("No"));
}

TEST_P(GoodsRecordDialog, PackageLineFollowsTheGoodsAndKeepsItsOwnPrices)
{
    RecordDialogArgs a = args(QStringLiteral("MMTPDETAIL"), RecordDialogMode::Add);
    // Slot 10 is not touched by the script; it has to come back as T01 through the lookups and
    // recalculations below.
    a.setValue(10, QStringLiteral("T01"));
    EXPECT_EQ(open(a, [&](dlgSet_Dlg& d) {
        // The alias is stored as XF and typed in lower case, so the lookup ignores case. The code
        // box then shows the real code 0001 in place of the alias.
        type(d, 0, QStringLiteral("xf"));  // found by its alias
        enter(d, 0);
        EXPECT_EQ(d.box(0)->text(), QStringLiteral("0001"));
        EXPECT_EQ(d.box(1)->text(), QStringLiteral("洗发"));
        EXPECT_EQ(d.box(3)->text(), QStringLiteral("40"));
        EXPECT_EQ(d.box(4)->text(), QStringLiteral("服务项目"));
        // A new line starts with quantity 1, and its amount is price times quantity: 30 x 1 = 30.
        EXPECT_EQ(d.box(6)->text(), QStringLiteral("1"));
        EXPECT_EQ(d.box(7)->text(), QStringLiteral("30"));
        EXPECT_EQ(d.box(9)->text(), QStringLiteral("2.5"));
        // The line's own price replaces the catalogue's 30. With quantity 3, box 7 becomes 12.50 x
        // 3 = 37.50.
        type(d, 5, QStringLiteral("12.5"));
        enter(d, 5);
        EXPECT_EQ(d.box(5)->text(), QStringLiteral("12.50"));
        type(d, 6, QStringLiteral("3"));
        enter(d, 6);
        EXPECT_EQ(d.box(6)->text(), QStringLiteral("3"));
        EXPECT_EQ(d.box(7)->text(), QStringLiteral("37.50"));
        type(d, 8, QStringLiteral("4"));
        enter(d, 8);
        EXPECT_EQ(d.box(8)->text(), QStringLiteral("4.00"));
        // Enter in the code again keeps the line's own price, quantity and commissions.
        enter(d, 0);
        EXPECT_EQ(d.box(5)->text(), QStringLiteral("12.50"));
        EXPECT_EQ(d.box(6)->text(), QStringLiteral("3"));
        EXPECT_EQ(d.box(7)->text(), QStringLiteral("37.50"));
        EXPECT_EQ(d.box(8)->text(), QStringLiteral("4.00"));
    }), QStringLiteral("OK"));
    EXPECT_EQ(a.value(7), QStringLiteral("37.50"));
    EXPECT_EQ(a.value(10), QStringLiteral("T01"));

    // An unknown code empties the line, which then cannot be returned; an empty one empties it too.
    RecordDialogArgs b = args(QStringLiteral("MMTPDETAIL"), RecordDialogMode::Add);
    EXPECT_EQ(open(b, [&](dlgSet_Dlg& d) {
        // A valid code comes first, so that the line has something in it for the unknown code 9999
        // to empty.
        type(d, 0, QStringLiteral("XF"));
        enter(d, 0);
        type(d, 0, QStringLiteral("9999"));
        enter(d, 0);
        EXPECT_EQ(d.box(1)->text(), QString());
        EXPECT_EQ(d.box(5)->text(), QString());
        // The save is refused with the second of the two scripted messages and the dialog stays
        // open. It has to be rejected here, which gives CANCEL.
        d.cmd(0)->click();
        EXPECT_TRUE(d.isVisible());
        d.reject();
    }, {QStringLiteral("此商品编码不存在！"), QStringLiteral("数据项不能为空。")}, false), QStringLiteral("CANCEL"));
    EXPECT_EQ(shown.value(0).title, QStringLiteral("查找商品"));
}

TEST_P(GoodsRecordDialog, GoodsPickerFillsTheLine)
{
    QString offered;
    // The picker receives what is in the code box, here the unfinished 00, and returns the full
    // code. The dialog fills the line from it and moves on to the price in box 5.
    SetGoodsPicker([&](const QString& code) -> std::optional<QString> {
        offered = code;
        return QStringLiteral("0001");
    });
    RecordDialogArgs a = args(QStringLiteral("MMTPDETAIL"), RecordDialogMode::Add);
    EXPECT_EQ(open(a, [&](dlgSet_Dlg& d) {
        EXPECT_FALSE(d.cmd(2)->isHidden());
        type(d, 0, QStringLiteral("00"));
        QTest::keyClick(d.box(0), Qt::Key_F3);
        EXPECT_EQ(focused(), d.box(5));
    }), QStringLiteral("OK"));
    EXPECT_EQ(offered, QStringLiteral("00"));
    EXPECT_EQ(a.value(1), QStringLiteral("洗发"));
}

// Coming back from a window of its own (the picker, a message box), the dialog keeps the focus
// where it put it: the picked line's price. Becoming active from elsewhere puts it on the code.
TEST_P(GoodsRecordDialog, TheFocusStaysWhereTheDialogPutItAfterItsOwnWindows)
{
    // Filled in by the script below before F3 is pressed, because the dialog does not exist yet
    // when the picker is set.
    QWidget* owner = nullptr;
    SetGoodsPicker([&](const QString&) -> std::optional<QString> {
        QDialog picker(owner);
        picker.setWindowModality(Qt::ApplicationModal);
        picker.show();
        QApplication::setActiveWindow(&picker);  // as the window manager does
        picker.hide();
        return QStringLiteral("0001");
    });
    RecordDialogArgs a = args(QStringLiteral("MMTPDETAIL"), RecordDialogMode::Add);
    open(a, [&](dlgSet_Dlg& d) {
        owner = &d;
        QTest::keyClick(d.box(0), Qt::Key_F3);
        QApplication::setActiveWindow(&d);  // the picker closed: the dialog is active again
        EXPECT_EQ(focused(), d.box(5));
        // A window without a parent stands for another part of the program. Returning from it puts
        // the focus on the code, unlike returning from the picker.
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        QApplication::setActiveWindow(&d);
        EXPECT_EQ(focused(), d.box(0));
    }, {}, false);
}

// A goods list that could not load hands back the code of no row: the line is looked up with it,
// which empties it, and the focus goes to the price.
TEST_P(GoodsRecordDialog, AGoodsListThatFailedToLoadEmptiesTheLine)
{
    RecordDialogArgs a = args(QStringLiteral("MMTPDETAIL"), RecordDialogMode::Add);
    open(a, [&](dlgSet_Dlg& d) {
        type(d, 0, QStringLiteral("0001"));
        enter(d, 0);
        // The line must be filled first, or the empty boxes checked below would prove nothing.
        ASSERT_EQ(d.box(1)->text(), QStringLiteral("洗发"));
        G().OperatorRights = QString();  // the goods list refuses to open
        // F3 works from the quantity box too, not just from the code box.
        QTest::keyClick(d.box(6), Qt::Key_F3);
        EXPECT_EQ(d.box(0)->text() + d.box(1)->text() + d.box(5)->text(), QString());
        EXPECT_EQ(focused(), d.box(5));
    }, {QStringLiteral("您无“商品编码查询”权限！")}, false);
}

TEST_P(GoodsRecordDialog, GoodsListWindowIsThePicker)
{
    RecordDialogArgs a = args(QStringLiteral("MMTPDETAIL"), RecordDialogMode::Add);
    DialogScript script;
    QString picker;
    // Forms are scripted in the order they open. The click on cmd(2) opens the goods list and runs
    // the second script to its end before it returns, so the name can be checked on the very next
    // line.
    script.form([&](QDialog& d) {
        auto& dialog = static_cast<dlgSet_Dlg&>(d);
        type(dialog, 0, QStringLiteral("0001"));
        dialog.cmd(2)->click();
        EXPECT_EQ(dialog.box(1)->text(), QStringLiteral("洗发"));
        dialog.cmd(0)->click();
        return d.result();
    });
    script.form([&](QDialog& list) {
        picker = list.objectName();
        auto& goods = static_cast<dlgGoods&>(list);
        EXPECT_EQ(goods.grid()->currentRow(), goods.grid()->findRow(QStringLiteral("0001"), 1));  // the code typed so far
        QTest::keyClick(goods.grid(), Qt::Key_Return);  // chosen
        return list.result();
    });
    OpenRecordDialog(a);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(picker, QStringLiteral("dlgGoods"));
    EXPECT_EQ(a.Kind, QStringLiteral("OK"));
    EXPECT_EQ(a.value(0), QStringLiteral("0001"));
}

// Every caption of both goods kinds reads whole: the longer labels push their boxes right, the
// commission hint is wide enough for its two lines, and the form holds all of it.
TEST_P(GoodsRecordDialog, NoCaptionIsCut)
{
    for (const char* kind : {"MMSERVICES", "MMGOODSITEM"}) {
        RecordDialogArgs a = args(QString::fromUtf8(kind), RecordDialogMode::Edit,
                                  {"0001", "洗发水", "瓶", "男发", "洗发", "1", "18.50", "35", "30", "28", "不限", "", "XFS", "0.1", "2",
                                   "500ml", "", "Yes"});
        open(a, [&](dlgSet_Dlg& d) {
            EXPECT_EQ(ClippedTexts(d, true), QStringList()) << kind;
            for (QWidget* w : d.findChildren<QWidget*>()) {
                // A widget's geometry is relative to its parent, so the comparison with the
                // dialog's width makes sense for direct children alone.
                if (w->isVisibleTo(&d) && w->parentWidget() == &d) {
                    EXPECT_LE(w->geometry().right(), d.width()) << kind << " " << w->objectName().toStdString();
                }
            }
        }, {}, false);
    }
}

// The member's card number and dates show whole in their boxes.
TEST_P(GoodsRecordDialog, AMembersNumberAndDatesShowWhole)
{
    // The level named in slot 10 of the record needs its row here to be an entry of the level
    // list.
    exec(QStringLiteral("INSERT INTO MMVipLevel (FLevel, FLevelName) VALUES ('1', '金卡会员')"));
    RecordDialogArgs a = args(QStringLiteral("MMVIP"), RecordDialogMode::Edit,
                              {"0000012345", "张三", "M001", "0571-8888", "13900001111", "", "", "个人", "女", "1990-05-01", "金卡会员",
                               "2024-01-05", "西湖路1号", "老客户", "12", "1860", "", "1"});
    open(a, [&](dlgSet_Dlg& d) { EXPECT_EQ(ClippedTexts(d, true), QStringList()); }, {}, false);
}

// Writes the screenshots of the goods and member kinds when SALON_SCREENSHOTS names a folder.
TEST_P(GoodsRecordDialog, Screenshots)
{
    const QString dir = test::ScreenshotFolder();
    exec(QStringLiteral("INSERT INTO MMVipLevel (FLevel, FLevelName) VALUES ('1', '金卡会员'), ('2', '银卡会员')"));
    // The arguments are taken by value because opening the dialog writes its results into them.
    const auto shot = [&](RecordDialogArgs a, const QString& file) {
        open(a, [&](dlgSet_Dlg& d) { EXPECT_TRUE(d.grab().save(QDir(dir).filePath(file))); }, {}, false);
    };
    shot(args(QStringLiteral("MMGOODSITEM"), RecordDialogMode::Edit,
              {"0001", "洗发水", "瓶", "男发", "洗发", "1", "18.50", "35", "30", "28", "不限", "", "XFS", "0.1", "2", "500ml", "", "Yes"}),
         QStringLiteral("dlgset-goods.png"));
    shot(args(QStringLiteral("MMVIP"), RecordDialogMode::Edit,
              {"0000012345", "张三", "M001", "0571-8888", "13900001111", "", "", "个人", "女", "1990-05-01", "金卡会员", "2024-01-05",
               "西湖路1号", "老客户", "12", "1860", "", "1"}),
         QStringLiteral("dlgset-member.png"));
}

SALON_ENGINE_TESTS(GoodsRecordDialog);
