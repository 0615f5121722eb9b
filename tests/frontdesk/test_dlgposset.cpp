// The front-desk input dialog on its own: its places and sizes, the add-item kind's prices and
// pickers, and the walk of Tab.
#include "boardfixture.h"
#include "deskdialog.h"
#include "dialogscript.h"
#include "dlgposset.h"
#include "formdriving.h"
#include "dlgset.h"
#include "globals.h"
#include "masterlistargs.h"
#include "settings.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace salon;
using namespace salon::test;

namespace {

int px(double twips) { return int(std::lround(twips / 15.0)); }
constexpr double kLabelGap = 825.0 / 8;

} // namespace

class DeskDialog : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        insertDesk(c(), {QStringLiteral("#001"), QStringLiteral("女"), QStringLiteral("大厅")});
        G().OperatorRights = QStringLiteral("ALL=T");
    }
    // The dialog of a kind, loaded from the record as `fill` leaves it, and shown.
    std::unique_ptr<DlgPosSet> open(const QString& kind, const std::function<void()>& fill = {})
    {
        ResetDeskDialogArgs(kind == u"加单" ? QStringLiteral("增加") : QStringLiteral("修改"), kind);
        if (kind == u"加单") DeskValue(AddField::Tag) = QStringLiteral("#001");
        if (fill) fill();
        auto d = std::make_unique<DlgPosSet>();
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
    static std::function<int(QDialog&)> closeOnNoRow()
    {
        return [](QDialog& dialog) {
            dialog.reject();
            return int(QDialog::Rejected);
        };
    }
};

// Each kind's own size, fixed, and its rows where the twips of the layout put them.
TEST_P(DeskDialog, EachKindHasItsSizeAndItsRowsInTwips)
{
    struct Case {
        const char* kind;
        int width, height;
    };
    for (const Case& k : {Case{"加单", 7700, 4800 + 690}, Case{"赠单原因", 6000, 2000}, Case{"退单信息", 6000, 2000}, Case{"退客原因", 6000, 2000},
                          Case{"定位顾客", 5000, 1900}, Case{"刷新间隔", 5000, 1900}, Case{"计时状态", 5000, 1900}, Case{"技师", 5200, 2500},
                          Case{"服务生", 4800, 2000}, Case{"加锁解锁", 5000, 1900}, Case{"顾客登记", 5500, 3500}}) {
        auto d = open(QString::fromUtf8(k.kind));
        EXPECT_EQ(d->size(), QSize(px(k.width), px(k.height))) << k.kind;
        EXPECT_EQ(d->minimumSize(), d->maximumSize()) << k.kind;
    }

    // A walk-in's rows: the generic column, 515 twips apart, with the kind's widths.
    auto d = open(QStringLiteral("顾客登记"));
    EXPECT_EQ(d->label(0)->pos(), QPoint(px(300), px(285)));
    for (int i : {0, 1, 4}) EXPECT_EQ(d->box(i)->geometry().topLeft(), QPoint(px(1305), px(195 + i * 515))) << i;
    EXPECT_EQ(d->box(0)->size(), QSize(px(11 * kLabelGap), px(315)));
    EXPECT_EQ(d->box(4)->width(), px(20 * kLabelGap));
    EXPECT_EQ(d->pickList()->geometry().topLeft(), QPoint(px(1305), px(195 + 2 * 515)));
    EXPECT_EQ(d->pickList()->width(), px(10 * kLabelGap));
    EXPECT_EQ(d->propertyList()->width(), px(12 * kLabelGap));
    EXPECT_EQ(d->okButton()->mapTo(d.get(), QPoint()), QPoint(px(3800), px(150)));
    EXPECT_EQ(d->cancelButton()->mapTo(d.get(), QPoint()), QPoint(px(3800), px(150 + 765)));

    // The add-item kind: the number and the type on a top row 690 twips high, the code 300 twips right
    // of the design place, the second column 3700 twips on, the hidden clock row closed up.
    d = open(QStringLiteral("加单"));
    EXPECT_EQ(d->box(AddField::Tag)->geometry().topLeft(), QPoint(px(1605), px(195)));
    EXPECT_EQ(d->pickList()->geometry().topLeft(), QPoint(px(5305), px(195)));
    EXPECT_EQ(d->pickList()->width(), px(11 * kLabelGap + 200));
    EXPECT_EQ(d->box(AddField::Code)->geometry().topLeft(), QPoint(px(1605), px(885)));
    EXPECT_EQ(d->box(AddField::Code)->width(), px(10 * kLabelGap));
    EXPECT_EQ(d->box(AddField::Property)->y(), px(885 + 3 * 565));
    EXPECT_EQ(d->box(AddField::Price)->y(), px(885 + 4 * 565));
    EXPECT_EQ(d->box(AddField::Qty)->geometry().topLeft(), QPoint(px(5305), px(885)));
    EXPECT_EQ(d->box(AddField::Note)->geometry(), QRect(px(5305), px(885 + 5 * 565), px(17 * kLabelGap), px(315)));
    EXPECT_EQ(d->button(2)->geometry(), QRect(d->box(AddField::Code)->geometry().right() + 1 + px(20), px(885 + 10), px(1000), px(305)));
    // The button row: 增加[＋], 计次查询[F4] 300 after it, 打印设置 1800 after 增加, 取消 300 after 打印设置.
    const QPoint row = d->okButton()->mapTo(d.get(), QPoint());
    EXPECT_EQ(row, QPoint(px(800), px(3750 + 690)));
    EXPECT_EQ(d->button(7)->mapTo(d.get(), QPoint()), row + QPoint(px(1275 + 300), 0));
    EXPECT_EQ(d->button(4)->mapTo(d.get(), QPoint()), row + QPoint(px(1275 + 1800), 0));
    EXPECT_EQ(d->cancelButton()->mapTo(d.get(), QPoint()), row + QPoint(px(2 * 1275 + 1800 + 300), 0));

    // Kinds whose box stands at its label's right edge, and buttons side by side.
    d = open(QStringLiteral("赠单原因"));
    EXPECT_NEAR(d->box(1)->x(), d->label(1)->x() + d->label(1)->width() + px(kLabelGap), 1);
    EXPECT_EQ(d->box(1)->width(), px(25 * kLabelGap));
    EXPECT_EQ(d->okButton()->mapTo(d.get(), QPoint()), QPoint(px(4400), px(150)));
    d = open(QStringLiteral("技师"));
    EXPECT_EQ(d->box(2)->y(), d->box(1)->y());
    EXPECT_EQ(d->okButton()->mapTo(d.get(), QPoint()), QPoint(px(1300), px(1450)));
    EXPECT_EQ(d->cancelButton()->mapTo(d.get(), QPoint()), QPoint(px(1300 + 1275 + 500), px(1450)));
}

// The item's prices as stored until edited, amounts rounded half away from zero, a refused price
// back to the list price with the amount left, and a free line priced 0 only by OK.
TEST_P(DeskDialog, AnItemShowsItsPricesAsStoredAndAFreeLineIsPricedOnlyByOk)
{
    c().exec(QStringLiteral("UPDATE ICGoods_Stock SET FSnprc = 12.5, FSnprcLow = 10 WHERE FIncode = 'S001'"));
    c().exec(QStringLiteral("UPDATE MMAisSet SET FChangeFlag = '限价'"));
    LoadAisSettings();
    DialogScript s;
    auto d = open(QStringLiteral("加单"));
    type(*d, AddField::Code, QStringLiteral("S001"));
    QTest::keyClick(d->box(AddField::Code), Qt::Key_Return);
    EXPECT_EQ(d->box(AddField::Price)->text(), QStringLiteral("12.5"));
    EXPECT_EQ(d->box(AddField::Amount)->text(), QStringLiteral("12.5"));
    type(*d, AddField::Qty, QStringLiteral("0.25"));
    QTest::keyClick(d->box(AddField::Qty), Qt::Key_Return);
    EXPECT_EQ(d->box(AddField::Amount)->text(), QStringLiteral("3.13"));  // 3.125
    type(*d, AddField::Price, QStringLiteral("20"));
    QTest::keyClick(d->box(AddField::Price), Qt::Key_Return);
    EXPECT_EQ(d->box(AddField::Amount)->text(), QStringLiteral("5.00"));
    s.message(QStringLiteral("单价不得低于最低价格！"));
    type(*d, AddField::Price, QStringLiteral("5"));
    QTest::keyClick(d->box(AddField::Price), Qt::Key_Return);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(d->box(AddField::Price)->text(), QStringLiteral("12.5"));
    EXPECT_EQ(d->box(AddField::Amount)->text(), QStringLiteral("5.00"));
    d->pressOk();  // the list price, checked again on OK
    EXPECT_EQ(DeskValue(AddField::Price) + u'|' + DeskValue(AddField::Amount), QStringLiteral("12.50|3.13"));

    // A free line keeps its price and amount on show; OK gives it 0 and no discount.
    d = open(QStringLiteral("加单"), [] { DeskValue(AddField::Type) = QStringLiteral("赠单"); });
    type(*d, AddField::Code, QStringLiteral("S001"));
    QTest::keyClick(d->box(AddField::Code), Qt::Key_Return);
    EXPECT_EQ(d->box(AddField::Amount)->text(), QStringLiteral("12.5"));
    type(*d, AddField::Discount, QStringLiteral("10"));
    QTest::keyClick(d->box(AddField::Discount), Qt::Key_Return);
    EXPECT_EQ(d->box(AddField::Discount)->text(), QStringLiteral("10"));
    EXPECT_EQ(d->box(AddField::Amount)->text(), QStringLiteral("12.5"));
    d->pressOk();
    EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("OK"));
    EXPECT_EQ(DeskValue(AddField::Price) + u'|' + DeskValue(AddField::Amount) + u'|' + DeskValue(AddField::Discount), QStringLiteral("12.5|0|"));
}

// A code no item has opens the goods master list beside the dialog; 查询[F3] moves on from an
// accepted (even empty) code; a staff pick leaves the focus where it was.
TEST_P(DeskDialog, ThePickersOpenWhereTheyShouldAndLeaveTheFocusWhereItWas)
{
    c().exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 别名) VALUES ('07', '小李', '技师', 'LI')"));
    DialogScript s;
    auto d = open(QStringLiteral("加单"));
    QString shown;
    s.form([&](QDialog& dialog) {
        const auto& list = test::as<dlgSet>(dialog);
        const MasterListArgs& a = MasterListArgsRecord();
        shown = a.Kind + u'|' + a.Mode + u'|' + a.Pick1;
        EXPECT_EQ(QPoint(list.nLeft, list.nTop), QPoint(d->x() * 15 + 2400, d->y() * 15));
        return closeOnNoRow()(dialog);
    });
    type(*d, AddField::Code, QStringLiteral("ZZ"));
    QTest::keyClick(d->box(AddField::Code), Qt::Key_Return);
    EXPECT_EQ(shown, QStringLiteral("GET_GOODS|获取编码|ZZ"));
    EXPECT_TRUE(d->box(AddField::Code)->hasFocus());

    s.form([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("dlgGoods"));
        return closeOnNoRow()(dialog);
    });
    type(*d, AddField::Code, QString());
    QTest::keyClick(d->box(AddField::Code), Qt::Key_F3);
    EXPECT_TRUE(d->box(AddField::Qty)->hasFocus());

    s.form([](QDialog& dialog) {
        auto& list = test::as<dlgSet>(dialog);
        list.grid()->selectRecord(list.grid()->findRow(QStringLiteral("07"), 1));
        return closeOnNoRow()(dialog);
    });
    d->box(AddField::Note)->setFocus();
    QTest::keyClick(d->box(AddField::Note), Qt::Key_F5);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(d->box(AddField::Technician)->text() + DeskDialogArgs()[DeskSlot::TechnicianName], QStringLiteral("07小李"));
    EXPECT_TRUE(d->box(AddField::Note)->hasFocus());
}

// Tab walks the fields in their order, a list in the place of the box it covers.
TEST_P(DeskDialog, TabWalksTheFieldsWithTheListsInTheirPlaces)
{
    c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FDeskProperty, FSN) VALUES ('甲', 1)"));
    auto walk = [](QWidget* from, int steps) {
        from->setFocus();
        QStringList names;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            names << QApplication::focusWidget()->objectName();
        }
        return names.join(u' ');
    };
    auto d = open(QStringLiteral("顾客登记"), [] { DeskValue(0) = QStringLiteral("001"); });
    EXPECT_EQ(walk(d->box(1), 4), QStringLiteral("CboField2_0 CboField2_1 txtField_4 Cmd_0"));
    // The reason comes first where the tag is only shown.
    d = open(QStringLiteral("赠单原因"), [] { DeskValue(0) = QStringLiteral("#001"); });
    EXPECT_TRUE(d->box(1)->hasFocus());
    EXPECT_EQ(walk(d->box(1), 2), QStringLiteral("txtField_0 Cmd_0"));
}

// Enter and Up walk along the focus codes: a box hidden under a list is passed over along its own
// codes, and a list is reached only where a code names it.
TEST_P(DeskDialog, EnterAndUpPassOverTheBoxesHiddenUnderTheRegistrationLists)
{
    c().exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FCardProperty) VALUES ('01', '金卡', '会员卡')"));
    c().exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FSex) VALUES ('M1', '张三', '')"));
    c().exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FNote, FCardState) VALUES ('0000000077', 'M1', '01', '老客', '使用')"));
    c().exec(QStringLiteral("UPDATE MMAisSet SET 读卡规则 = '允许键盘输入'"));
    c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FDeskProperty, FSN) VALUES ('甲', 1)"));
    LoadAisSettings();
    DialogScript s;
    s.form([](QDialog& d) {
        auto* box = d.findChild<QLineEdit*>(QStringLiteral("txtCardNo"));
        box->setText(QStringLiteral("77"));
        QTest::keyClick(box, Qt::Key_Return);
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        return d.result();
    });
    auto d = open(QStringLiteral("会员登记"));
    EXPECT_TRUE(s.finished());
    auto step = [](QWidget* from, Qt::Key key) {
        from->setFocus();
        QTest::keyClick(from, key);
        return QApplication::focusWidget()->objectName();
    };
    const struct {
        QWidget* from;
        Qt::Key key;
        const char* to;
    } walks[] = {{d->box(0), Qt::Key_Return, "CboField2_1"}, {d->box(1), Qt::Key_Return, "txtField_3"},
                 {d->box(4), Qt::Key_Return, "txtField_6"},  {d->box(3), Qt::Key_Up, "txtField_1"},
                 {d->pickList(), Qt::Key_Return, "CboField2_1"}, {d->pickList(), Qt::Key_Up, "txtField_1"},
                 {d->propertyList(), Qt::Key_Return, "txtField_6"}, {d->propertyList(), Qt::Key_Up, "CboField2_0"},
                 {d->box(6), Qt::Key_Up, "CboField2_1"}};
    for (const auto& w : walks)
        EXPECT_EQ(step(w.from, w.key), QString::fromUtf8(w.to)) << w.from->objectName().toStdString() << ' ' << int(w.key);

    d = open(QStringLiteral("顾客登记"), [] { DeskValue(0) = QStringLiteral("001"); });
    EXPECT_EQ(step(d->box(1), Qt::Key_Return), QStringLiteral("CboField2_0"));
    EXPECT_EQ(step(d->pickList(), Qt::Key_Return), QStringLiteral("CboField2_1"));
    EXPECT_EQ(step(d->propertyList(), Qt::Key_Return), QStringLiteral("txtField_4"));
    EXPECT_EQ(step(d->box(4), Qt::Key_Up), QStringLiteral("CboField2_1"));
    EXPECT_EQ(step(d->pickList(), Qt::Key_Up), QStringLiteral("txtField_1"));
}

// Where OK is the default button it shows so, and Enter confirms from any box, the shown tag's box
// included.
TEST_P(DeskDialog, EnterConfirmsFromAnyBoxWhereOkIsTheDefault)
{
    for (const char* kind : {"赠单原因", "退客原因"}) {
        auto d = open(QString::fromUtf8(kind), [] { DeskValue(0) = QStringLiteral("#001"); });
        type(*d, 1, QStringLiteral("熟客"));
        QTest::keyClick(d->box(1), Qt::Key_Up);
        ASSERT_TRUE(d->box(0)->hasFocus()) << kind;
        QTest::keyClick(d->box(0), Qt::Key_Return);
        EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("OK")) << kind;
        EXPECT_EQ(DeskValue(0) + u'|' + DeskValue(1), QStringLiteral("#001|熟客")) << kind;
        // 确定 shows that it is the default; Enter on a focused 取消 cancels.
        d = open(QString::fromUtf8(kind), [] { DeskValue(0) = QStringLiteral("#001"); });
        EXPECT_TRUE(d->okButton()->isDefault()) << kind;
        d->cancelButton()->setFocus();
        QTest::keyClick(d->cancelButton(), Qt::Key_Return);
        EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("CANCEL")) << kind;
    }
    // Where it is not, Enter moves on.
    auto d = open(QStringLiteral("退单信息"), [] { DeskValue(0) = DeskValue(2) = QStringLiteral("2"); });
    EXPECT_FALSE(d->okButton()->isDefault());
    QTest::keyClick(d->box(0), Qt::Key_Return);
    EXPECT_TRUE(d->box(1)->hasFocus());
    EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("退单信息"));
}

// A click on 取消 leaves the box like any click: its check runs first, and a refused box keeps the
// focus with the dialog open; a box that passes, or was not edited, lets 取消 cancel.
TEST_P(DeskDialog, AClickOnCancelChecksTheBoxItLeaves)
{
    DialogScript s;
    auto d = open(QStringLiteral("技师"));
    type(*d, 0, QStringLiteral("ZZ"));
    s.message(QStringLiteral("员工不存在！"));
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(s.finished());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->box(0)->hasFocus());
    EXPECT_EQ(d->box(0)->text(), QString());
    EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("技师"));
    // The box now holds nobody, which passes: the next click cancels.
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("CANCEL"));

    // A rule that corrects rather than refuses says so, and the click goes on.
    d = open(QStringLiteral("刷新间隔"), [] { DeskValue(0) = QStringLiteral("30"); });
    type(*d, 0, QStringLiteral("3"));
    s.message(QStringLiteral("刷新间隔时间必须大于等于5秒"));
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("CANCEL"));

    // A box that still refuses at the second click of a double click holds that click back too.
    d = open(QStringLiteral("刷新间隔"), [] { DeskValue(0) = QStringLiteral("30"); });
    type(*d, 0, QStringLiteral("99999999999999999"));
    s.message(DecimalRangeError::message());
    s.message(DecimalRangeError::message());
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    QTest::mouseDClick(d->cancelButton(), Qt::LeftButton);
    QTest::mouseRelease(d->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(s.finished());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->box(0)->hasFocus());
    EXPECT_EQ(DeskDialogArgs()[DeskSlot::Kind], QStringLiteral("刷新间隔"));
}

// The discount and the quantity taken back are held by their own bounds, whatever the number typed:
// above or below them the box's own message, and the box corrected and left.
TEST_P(DeskDialog, TheDiscountAndTheReturnedQuantityHoldAnyNumberToTheirBounds)
{
    c().exec(QStringLiteral("UPDATE MMAisSet SET FDecimalQty = 2"));
    LoadAisSettings();
    DialogScript s;
    for (const char* number : {"1000000000000", "-1000000000000", "12345678901234567890"}) {
        const bool negative = number[0] == '-';
        auto d = open(QStringLiteral("加单"));
        type(*d, AddField::Discount, QString::fromUtf8(number));
        s.message(negative ? QStringLiteral("折扣不能小于0！") : QStringLiteral("折扣不能大于100%"));
        QTest::keyClick(d->box(AddField::Discount), Qt::Key_Return);
        EXPECT_TRUE(s.finished()) << number;
        EXPECT_EQ(d->box(AddField::Discount)->text(), QString()) << number;
        EXPECT_TRUE(d->box(AddField::Technician)->hasFocus()) << number;

        d = open(QStringLiteral("退单信息"), [] { DeskValue(0) = DeskValue(2) = QStringLiteral("3"); });
        type(*d, 0, QString::fromUtf8(number));
        s.message(negative ? QStringLiteral("数量不能小于0！") : QStringLiteral("退单数量不能大于消费数量！"));
        QTest::keyClick(d->box(0), Qt::Key_Return);
        EXPECT_TRUE(s.finished()) << number;
        EXPECT_EQ(d->box(0)->text(), QStringLiteral("3.00")) << number;
        EXPECT_TRUE(d->box(1)->hasFocus()) << number;
    }
}

// Down and Up on a focused 确定 or 取消 walk on from the first box, as from any control: Enter from the
// last box lands on 确定, and the next arrow goes back to the top; a box hidden under a list passes on.
TEST_P(DeskDialog, TheArrowsOnAFocusedButtonGoBackToTheFirstBox)
{
    const struct {
        const char* kind;
        int lastBox;  // Enter from it lands on 确定
        bool onCancel;
        Qt::Key key;
        const char* to;
    } walks[] = {{"退单信息", 1, false, Qt::Key_Down, "txtField_0"}, {"退单信息", 1, false, Qt::Key_Up, "txtField_0"},
                 {"退单信息", 1, true, Qt::Key_Down, "txtField_0"},  {"加单", AddField::Note, false, Qt::Key_Down, "txtField_0"},
                 {"加单", AddField::Note, true, Qt::Key_Up, "txtField_0"}, {"计时状态", -1, false, Qt::Key_Down, "Cmd_0"}};
    for (const auto& w : walks) {
        auto d = open(QString::fromUtf8(w.kind), [] { DeskValue(0) = DeskValue(2) = QStringLiteral("2"); });
        QWidget* last = w.lastBox >= 0 ? static_cast<QWidget*>(d->box(w.lastBox)) : d->pickList();
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Return);
        ASSERT_TRUE(d->okButton()->hasFocus()) << w.kind;
        if (w.onCancel) d->cancelButton()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), w.key);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(w.to)) << w.kind << ' ' << w.onCancel << ' ' << int(w.key);
        EXPECT_TRUE(d->isVisible()) << w.kind;
    }
}

SALON_ENGINE_TESTS(DeskDialog);
