// The card initialisation and card sale bill forms, driven through their controls.
#include "clippedtext.h"
#include "cardfixture.h"
#include "cardissue.h"
#include "cardseams.h"
#include "dialogscript.h"
#include "frmcardedit.h"
#include "frmcardinit.h"
#include "frmcardmoneysql.h"
#include "frmcard.h"
#include "frmcardsend.h"
#include "recorddialogargs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QToolBar>

using namespace salon;
using namespace salon::cards;
using namespace salon::billform;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
}

class CardIssueForms : public test::CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        setting(S("FCurrPeriod"), 202612);
        G().OperatorName = S("王五");
        G().ProductName = S("Lumaire");
    }
    void TearDown() override
    {
        CardServices() = {};
        CardFixture::TearDown();
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    int count(const QString& sql)
    {
        AisUse use(false);
        return use.connection().scalar(sql).toInt();
    }
};

TEST_P(CardIssueForms, InitialisationEntersARangeAndCreatesItsCards)
{
    setting(S("FCardLen"), 6);
    setting(S("FCard4Flag"), S("4"));
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("初始化单")};
    FrmCardInit f(args);
    f.load();
    show(f);
    EXPECT_EQ(f.windowTitle(), S("会员卡初始化单 — 增加"));
    // The body is the framed range alone: a long save shows its status text and nothing more.
    EXPECT_TRUE(f.findChildren<QProgressBar*>().isEmpty());
    EXPECT_EQ(f.field(2)->text(), S("初始"));
    EXPECT_EQ(f.field(13)->text(), S("0"));
    EXPECT_EQ(focused(), f.field(5));
    // Leaving the begin pads it and proposes a range of one card.
    typeEnter(f.field(5), S("98"));
    EXPECT_EQ(f.field(5)->text(), S("000098"));
    EXPECT_EQ(f.field(6)->text(), S("000098"));
    EXPECT_EQ(f.field(13)->text(), S("1"));
    EXPECT_EQ(focused(), f.field(6));
    // An end below the begin is refused and takes the begin; a range of any size is counted.
    script.message(S("结束卡号不能小于开始卡号！"));
    typeEnter(f.field(6), S("50"));
    EXPECT_EQ(f.field(6)->text(), S("000098"));
    EXPECT_EQ(focused(), f.field(6));
    typeEnter(f.field(6), S("999999"));
    EXPECT_EQ(f.field(6)->text(), S("999999"));
    EXPECT_EQ(f.field(13)->text(), S("531362"));  // the numbers without a 4
    typeEnter(f.field(6), S("110"));
    EXPECT_EQ(f.field(6)->text(), S("000110"));
    EXPECT_EQ(f.field(13)->text(), S("12"));  // 000104 left out by the filter
    EXPECT_EQ(focused(), f.button(1));
    // F2 and the toolbar's 打印 do nothing here; F3 saves and starts the next bill.
    QTest::keyClick(f.button(1), Qt::Key_F2);
    f.findChild<QAction*>(S("tb_打印"))->trigger();
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardInit")), 0);
    EXPECT_EQ(f.field(6)->text(), S("000110"));
    QTest::keyClick(f.button(1), Qt::Key_F3);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardInit")), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MMCard WHERE FCardState = '待售' AND FCardNo BETWEEN '000098' AND '000110'")), 12);
    EXPECT_EQ(f.editState(), EditState::Add);
    EXPECT_EQ(f.field(5)->text(), QString());
    EXPECT_EQ(f.field(3)->text(), S("2"));
    // A begin number that is a card already.
    script.message(S("此卡已经初始化！"));
    typeEnter(f.field(5), S("100"));
    EXPECT_EQ(f.field(5)->text(), QString());
    EXPECT_EQ(f.field(13)->text(), S("0"));
    EXPECT_EQ(focused(), f.field(5));
    // The saved bill shows when browsing.
    script.message(S("放弃本单据的保存吗？"), ui::Answer::Yes);
    f.field(5)->setText(S("1"));
    f.toolbarKey(S("首张单"));
    EXPECT_EQ(f.field(5)->text(), S("000098"));
    EXPECT_EQ(f.field(6)->text(), S("000110"));
    EXPECT_EQ(f.field(13)->text(), S("12"));
    EXPECT_EQ(f.field(12)->text(), S("王五"));
    EXPECT_TRUE(script.finished());
}

// F3 saves the boxes as they stand: an end typed and not left is not padded or checked, and the
// count keeps its last value. A click on 保存并新增 leaves the box, and its check comes first.
TEST_P(CardIssueForms, InitialisationF3SavesTheEndAsTyped)
{
    setting(S("FCardLen"), 3);
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("初始化单")};
    FrmCardInit f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("1"));
    EXPECT_EQ(f.field(13)->text(), S("1"));
    f.field(6)->selectAll();
    QTest::keyClicks(f.field(6), S("5"));
    QTest::keyClick(f.field(6), Qt::Key_F3);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardInit WHERE FEndCardNo = '5' AND FCount = 1")), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM MMCard WHERE FCardNo BETWEEN '001' AND '005'")), 5);
    EXPECT_EQ(f.editState(), EditState::Add);
    // The button: the end typed is checked (and refused) before anything is saved.
    typeEnter(f.field(5), S("20"));
    f.field(6)->selectAll();
    QTest::keyClicks(f.field(6), S("7"));
    script.message(S("结束卡号不能小于开始卡号！"));
    f.button(1)->click();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(f.field(6)->text(), S("020"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardInit")), 1);
}

// Tab from the begin into the end: the end's proposal is selected when the check of the begin has
// written it, so the number typed replaces it.
// A browse opening of a period without initialisation bills fails in the load's error box.
TEST_P(CardIssueForms, InitialisationBrowseWithoutBillsFailsTheLoad)
{
    test::DialogScript script;
    script.message(S("初始化单单据没有记录。"));
    BillFormArgs args{S("浏览"), {}, {}, S("202612"), {}, S("初始化单")};
    FrmCardInit f(args);
    f.load();
    EXPECT_EQ(args.Mode, S("ERROR"));
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
}

TEST_P(CardIssueForms, TheEndsProposalIsSelectedWhenTabbedInto)
{
    setting(S("FCardLen"), 8);
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("初始化单")};
    FrmCardInit f(args);
    f.load();
    show(f);
    f.field(5)->setFocus();
    QTest::keyClicks(f.field(5), S("8001801"));
    QTest::keyClick(f.field(5), Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(focused(), f.field(6));
    EXPECT_EQ(f.field(6)->text(), S("08001801"));
    EXPECT_EQ(f.field(6)->selectedText(), S("08001801"));
    QTest::keyClicks(f.field(6), S("8001810"));
    EXPECT_EQ(f.field(6)->text(), S("8001810"));
    QTest::keyClick(f.field(6), Qt::Key_Return);
    EXPECT_EQ(f.field(13)->text(), S("10"));
    EXPECT_TRUE(script.finished());
}

TEST_P(CardIssueForms, SaleFromCardNumberToPosting)
{
    setting(S("FDecimalJE"), 2);
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCardType SET FSnprc = 100, FInitMoney = 300, FAddFlag = TRUE, FDecFlag = TRUE"));
        use.connection().exec(S("UPDATE MMCard SET FSnprc = 80, FInitMoney = 50 WHERE FCardNo = '0000000099'"));
    }
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("销售单")};
    FrmCardSend f(args);
    f.load();
    show(f);
    EXPECT_EQ(f.windowTitle(), S("会员卡销售单 — 增加"));
    EXPECT_EQ(f.field(2)->text(), S("销"));
    auto* mark = f.findChild<QLabel*>(S("LabClientAdd"));
    // A sold card is refused and leaves nothing behind.
    script.message(S("此卡已经销售！"));
    typeEnter(f.field(5), S("12345"));
    EXPECT_EQ(f.field(5)->text(), QString());
    EXPECT_EQ(f.field(7)->text(), QString());
    EXPECT_EQ(focused(), f.field(5));
    // A card for sale: padded, its values read, the member number proposed.
    typeEnter(f.field(5), S("99"));
    EXPECT_EQ(f.field(5)->text(), S("0000000099"));
    EXPECT_EQ(f.field(7)->text(), S("80"));
    EXPECT_EQ(f.field(8)->text(), S("50"));
    EXPECT_EQ(f.field(21)->text(), S("0000000099"));
    EXPECT_EQ(f.field(16)->text(), S("1"));
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(focused(), f.findChild<QComboBox*>(S("Combo_3")));
    // The card type replaces the card's values and sets the flags.
    auto* types = f.findChild<QComboBox*>(S("Combo_3"));
    types->setCurrentIndex(0);
    Q_EMIT types->activated(0);
    EXPECT_EQ(f.field(24)->text(), S("01"));
    EXPECT_EQ(f.field(7)->text(), S("100"));
    EXPECT_EQ(f.field(11)->text(), S("100"));
    EXPECT_EQ(f.field(8)->text(), S("300"));
    EXPECT_TRUE(f.findChild<QCheckBox*>(S("chkField_0"))->isChecked());
    EXPECT_EQ(f.field(32)->text(), S("1"));  // the hidden 减值 follows the type
    // A known member fills the member boxes; an unknown number registers a new one.
    typeEnter(f.field(21), S("M001"));
    EXPECT_EQ(f.field(6)->text(), S("张三"));
    EXPECT_EQ(f.field(17)->text(), S(" 女 "));  // as stored
    EXPECT_FALSE(mark->isVisible());
    EXPECT_FALSE(f.field(12)->isEnabled());
    typeEnter(f.field(21), S("N9"));
    EXPECT_EQ(f.field(6)->text(), QString());
    EXPECT_TRUE(mark->isVisible());
    f.field(6)->setText(S("李四"));
    script.message(S("输入出生日期无效。"));
    typeEnter(f.field(22), S("1990-2-30"));
    typeEnter(f.field(22), S("1990-2-3"));
    EXPECT_EQ(f.field(22)->text(), S("1990-02-03"));
    // Cash below the price leaves the rest on account.
    typeEnter(f.field(11), S("60"));
    EXPECT_EQ(f.field(11)->text(), S("60.00"));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("Text1"))->text(), S("40.00"));
    // Cash above the price goes negative on account; cash 0 empties the cash box.
    for (const auto& [cash, shown, rest] : {std::tuple{"120", "120.00", "-20.00"}, {"0", "", "100.00"}, {"60", "60.00", "40.00"}}) {
        typeEnter(f.field(11), S(cash));
        EXPECT_EQ(f.field(11)->text(), S(shown)) << cash;
        EXPECT_EQ(f.findChild<QLineEdit*>(S("Text1"))->text(), S(rest)) << cash;
    }
    f.button(1)->click();
    EXPECT_EQ(f.editState(), EditState::Add);
    EXPECT_EQ(f.field(5)->text(), QString());
    {
        AisUse use(false);
        Connection& c = use.connection();
        Recordset card = c.query(S("SELECT * FROM Card WHERE FCardNo = '0000000099'"));
        EXPECT_EQ(card.text(S("FClientNo")), S("N9"));
        EXPECT_EQ(card.text(S("FClientName")), S("李四"));
        EXPECT_EQ(card.text(S("FCardState")), S("使用"));
        EXPECT_EQ(card.decimal(S("FMoney")), Decimal::fromInt(300));
        EXPECT_TRUE(card.boolean(S("FDecFlag")));
        EXPECT_EQ(c.scalar(S("SELECT FBirthday FROM MMClient WHERE FNo = 'N9'")).toString(), S("1990-02-03"));
        EXPECT_EQ(Decimal::fromVariant(c.scalar(S("SELECT SUM(FAmount) FROM CAGathering WHERE FCardNo = '0000000099'"))), Decimal::fromInt(40));
    }
    // Browsing shows the bill with the card's present holder.
    f.toolbarKey(S("首张单"));
    EXPECT_EQ(f.field(5)->text(), S("0000000099"));
    EXPECT_EQ(f.field(21)->text(), S("N9"));
    EXPECT_EQ(f.field(6)->text(), S("李四"));
    EXPECT_EQ(f.field(7)->text(), S("100"));
    EXPECT_FALSE(f.findChild<QPushButton*>(S("Cmd_2"))->isEnabled());
    // The page print of a sale is the sale's own, never another bill type's print of its serial.
    QList<BillPrintRequest> printed;
    BillServices().printSetup = [](const QString&, QString& settings) {
        settings = S("DR=普通");
        return true;
    };
    BillServices().print = [&](const BillPrintRequest& r) {
        printed << r;
        return QString();
    };
    f.toolbarKey(S("页面"));
    f.toolbarKey(S("打印"));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].billType, S("卡销售单"));
    EXPECT_EQ(printed[0].style, S("普通"));
    EXPECT_EQ(QString::number(printed[0].serial), f.field(0)->text());
    BillServices() = {};
    EXPECT_TRUE(script.finished());
}

// The sale's amounts are rounded to the decimals of amounts, a half away from zero, and the card
// takes the stored value as its box shows it.
TEST_P(CardIssueForms, SaleAmountsRoundAHalfAwayFromZero)
{
    setting(S("FDecimalJE"), 2);
    setting(S("FCardPwdRule"), S("不启用"));
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("销售单")};
    FrmCardSend f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("99"));
    auto* types = f.findChild<QComboBox*>(S("Combo_3"));
    types->setCurrentIndex(0);
    Q_EMIT types->activated(0);
    typeEnter(f.field(21), S("N9"));
    f.field(6)->setText(S("李四"));
    typeEnter(f.field(8), S("50.005"));
    EXPECT_EQ(f.field(8)->text(), S("50.01"));
    typeEnter(f.field(7), S("100.005"));
    EXPECT_EQ(f.field(7)->text(), S("100.01"));
    EXPECT_EQ(f.field(11)->text(), S("100.01"));
    typeEnter(f.field(11), S("60.005"));
    EXPECT_EQ(f.field(11)->text(), S("60.01"));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("Text1"))->text(), S("40.00"));
    f.button(3)->click();
    EXPECT_TRUE(script.finished());
    AisUse use(false);
    EXPECT_EQ(Decimal::fromVariant(use.connection().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '0000000099'"))),
              *Decimal::parse(S("50.01")));
}

TEST_P(CardIssueForms, SaleChecksAndTheMemberPicker)
{
    QStringList recordSeen;
    SetMasterListOpener([&](MasterListArgs& a, QWidget* parent) {
        EXPECT_EQ(a.Kind, S("MMVIP"));
        EXPECT_EQ(a.Mode, S("获取编码"));
        // The record dialog the list may open stands below and right of the sale, its first two
        // values empty.
        const RecordDialogArgs& r = RecordDialogArgsRecord();
        const QWidget* sale = parent ? parent->window() : nullptr;
        if (sale)
            recordSeen << (r.Top == QString::number(sale->y() * 15 + 1100) ? S("top") : r.Top)
                       << (r.Left == QString::number(sale->x() * 15 + 800) ? S("left") : r.Left);
        recordSeen << r.Values.value(0) + r.Values.value(1) + r.Values.value(2);
        a.Result = S("OK");
        a.Pick3 = S("M001");
    });
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("销售单")};
    FrmCardSend f(args);
    f.load();
    show(f);
    script.message(S("会员卡号不能为空！"));
    EXPECT_FALSE(f.SaveBill());
    typeEnter(f.field(5), S("99"));
    script.message(S("卡类型没有设置！"));
    EXPECT_FALSE(f.SaveBill());
    EXPECT_EQ(focused(), f.findChild<QComboBox*>(S("Combo_3")));
    // Delete in the type list clears the choice and the values it brought.
    auto* types = f.findChild<QComboBox*>(S("Combo_3"));
    types->setCurrentIndex(0);
    Q_EMIT types->activated(0);
    QTest::keyClick(types, Qt::Key_Delete);
    EXPECT_EQ(f.field(24)->text(), QString());
    EXPECT_EQ(f.field(7)->text(), QString());
    types->setCurrentIndex(0);
    Q_EMIT types->activated(0);
    f.field(21)->clear();
    script.message(S("会员编号不能为空！"));
    EXPECT_FALSE(f.SaveBill());
    // F3 picks a member from the member list.
    RecordDialogArgsRecord().Values = QStringList{S("C9"), S("王五"), S("M9")};
    QTest::keyClick(f.field(5), Qt::Key_F3);
    EXPECT_EQ(recordSeen, (QStringList{S("top"), S("left"), S("M9")}));
    EXPECT_EQ(f.field(21)->text(), S("M001"));
    EXPECT_EQ(f.field(6)->text(), S("张三"));
    EXPECT_FALSE(f.newMember());
    // Another workstation sells the card meanwhile: the save fails and keeps the entry.
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FClientNo = 'M001' WHERE FCardNo = '0000000099'"));
    }
    script.message(S("已经销售"));
    EXPECT_FALSE(f.SaveBill());
    EXPECT_EQ(script.shownMessages.last().title, S("Lumaire"));
    EXPECT_EQ(f.field(5)->text(), S("0000000099"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM ICCardSend")), 0);
    EXPECT_TRUE(script.finished());
}

// Enter walks the sale form's body to the buttons; Up from the serial box and Enter past the hidden
// 减值 follow the hidden controls' own codes; check boxes keep their value in their mirror boxes.
TEST_P(CardIssueForms, SaleKeyboardWalkAndMirrors)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("销售单")};
    FrmCardSend f(args);
    f.load();
    show(f);
    QStringList walk;
    f.field(5)->setFocus();
    for (int i = 0; i < 20 && focused(); ++i) {
        walk << focused()->objectName();
        QWidget* before = focused();
        QTest::keyClick(before, Qt::Key_Return);
        if (focused() == before) break;
    }
    EXPECT_EQ(walk.join(u' '), S("txtField_5 Combo_3 txtField_25 txtField_26 txtField_12 txtField_9 txtField_21 txtField_6 "
                                 "txtField_22 Combo_2 txtField_18 txtField_19 txtField_20 txtField_8 txtField_7 txtField_11 "
                                 "Cmd_1 Cmd_3 Cmd_0"));
    f.field(0)->setFocus();
    QTest::keyClick(f.field(0), Qt::Key_Up);
    EXPECT_EQ(focused(), f.field(0));
    auto* rebate = f.findChild<QCheckBox*>(S("chkField_2"));
    rebate->setFocus();
    QTest::keyClick(rebate, Qt::Key_Return);
    EXPECT_EQ(focused(), f.findChild<QCheckBox*>(S("chkField_4")));
    rebate->click();
    EXPECT_EQ(f.field(29)->text(), rebate->isChecked() ? S("1") : S("0"));
    rebate->click();
    EXPECT_EQ(f.field(29)->text(), rebate->isChecked() ? S("1") : S("0"));
    auto* types = f.findChild<QComboBox*>(S("Combo_3"));
    types->setFocus();
    const int chosen = types->currentIndex();
    QTest::keyClick(types, Qt::Key_A);
    EXPECT_EQ(types->currentIndex(), chosen);
    EXPECT_TRUE(script.finished());
}

// The lists take only their own keys: Home, End and the page keys choose nothing (Left and Right
// move as Up and Down would). The amounts stand between the card block and the function flags.
TEST_P(CardIssueForms, SaleListsTakeOnlyTheirOwnKeys)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("销售单")};
    FrmCardSend f(args);
    f.load();
    show(f);
    auto* types = f.findChild<QComboBox*>(S("Combo_3"));
    auto* sex = f.findChild<QComboBox*>(S("Combo_2"));
    for (QComboBox* list : {types, sex}) {
        list->setFocus();
        for (int key : {Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Space})
            QTest::keyClick(list, static_cast<Qt::Key>(key));
        EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
        QTest::keyClick(list, Qt::Key_Right);
        EXPECT_EQ(list->currentIndex(), 0) << list->objectName().toStdString();
    }
    EXPECT_EQ(f.field(24)->text(), S("01"));
    EXPECT_EQ(f.field(17)->text(), S("男"));

    QLabel* stored = nullptr;
    for (QLabel* l : f.findChildren<QLabel*>())
        if (l->text() == S("储值金额：")) stored = l;
    ASSERT_TRUE(stored);
    const auto top = [&](QWidget* w) { return w->mapTo(&f, QPoint()).y(); };
    EXPECT_LT(top(f.field(5)), top(stored));
    EXPECT_LT(top(stored), top(f.findChild<QCheckBox*>(S("chkField_0"))));
    EXPECT_TRUE(script.finished());
}

// Box 17 holds the member's sex as stored; the list shows it only when it is one of its entries,
// also after a member with another sex.
TEST_P(CardIssueForms, SaleSexListShowsTheStoredSexOnlyWhenItIsAnEntry)
{
    {
        AisUse use(false);
        use.connection().exec(S("INSERT INTO MMClient (FNo, FName, FSex) VALUES ('M002', '李四', '男')"));
        use.connection().exec(S("INSERT INTO MMClient (FNo, FName, FSex) VALUES ('M003', '王六', '')"));
    }
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("销售单")};
    FrmCardSend f(args);
    f.load();
    show(f);
    auto* sex = f.findChild<QComboBox*>(S("Combo_2"));
    for (const auto& [member, box, list] : {std::tuple{"M002", "男", "男"}, {"M003", "", ""}, {"M002", "男", "男"},
                                            {"M001", " 女 ", ""}}) {
        typeEnter(f.field(21), S(member));
        EXPECT_EQ(f.field(17)->text(), S(box)) << member;
        EXPECT_EQ(sex->currentText(), S(list)) << member;
    }
    EXPECT_TRUE(script.finished());
}

// A period without bills empties the boxes; the check boxes keep the stored bill's ticks.
TEST_P(CardIssueForms, APeriodWithoutBillsEmptiesTheBoxesAndKeepsTheTicks)
{
    test::DialogScript script;
    {
        AisUse use(false);
        use.connection().exec(S("INSERT INTO MMCard (FCardNo, FCardState) VALUES ('0000000777', '待售')"));
        CardSaleBill b;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.cardNo = b.endCardNo = S("0000000777");
        b.cardTypeNo = S("01");
        b.memberNo = S("P777");
        b.addFlag = true;
        b.cardLength = 10;
        ASSERT_TRUE(PostCardSale(use.connection(), b).ok);
    }
    BillFormArgs args{S("浏览"), S("销"), S("1"), S("202612"), {}, S("销售单")};
    FrmCardSend f(args);
    f.load();
    show(f);
    auto* stored = f.findChild<QCheckBox*>(S("chkField_0"));
    ASSERT_EQ(f.field(5)->text(), S("0000000777"));
    ASSERT_TRUE(stored->isChecked());
    f.choosePeriod(202601);
    EXPECT_EQ(f.field(1)->text(), S("202601"));
    EXPECT_EQ(f.field(5)->text(), QString());
    EXPECT_EQ(f.field(27)->text(), QString());
    EXPECT_TRUE(stored->isChecked());
    EXPECT_TRUE(script.finished());
}

// The toolbars of the two issuing forms, button by button: key, caption and tip, left to right.
TEST_P(CardIssueForms, EachIssuingFormsToolbarNamesItsButtons)
{
    struct Case {
        const char* billName;
        const char* buttons;  // key|caption|tip, separated by ";"
    };
    const Case cases[] = {
        {"销售单", "钱箱| 钱箱 |钱箱开启;打印|打印|打印会员卡销售单;页面|页面|打印单据页面设置;首张单|首张单|第一张单据;"
                   "上一张|上一张|上一张单据;下一张|下一张|下一张单据;末张单|末张单|最后一张单据;设置|设置|会员卡设置"},
        {"初始化单", "首张单|首张单|第一张单据;上一张|上一张|上一张单据;下一张|下一张|下一张单据;末张单|末张单|最后一张单据;"
                     "设置|设置|会员卡设置;打印|打印|打印单据"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.billName);
        test::DialogScript script;
        BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S(k.billName)};
        std::unique_ptr<BillForm> f;
        if (S(k.billName) == u"销售单") f = std::make_unique<FrmCardSend>(args);
        else f = std::make_unique<FrmCardInit>(args);
        f->load();
        QStringList shown;
        for (QAction* a : f->findChild<QToolBar*>(S("ToolBar"))->actions())
            if (!a->isSeparator()) shown << a->data().toString() + u'|' + a->text() + u'|' + a->toolTip();
        EXPECT_EQ(shown.join(u';'), S(k.buttons));
        EXPECT_TRUE(script.finished());
    }
}

SALON_ENGINE_TESTS(CardIssueForms);

// Writes the screenshots of the card forms when SALON_SCREENSHOTS names a folder; otherwise there is
// nothing to check.
class CardScreenshots : public CardIssueForms {};

TEST_P(CardScreenshots, RegisterAndSaleBill)
{
    const QString folder = test::ScreenshotFolder();
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(S("INSERT INTO MMCardType (FCardTypeNo, FCardType, FSnprc, FInitMoney, FAddFlag, FRebateFlag) "
                 "VALUES ('02', '银卡', 50, 200, TRUE, TRUE)"));
        c.exec(S("INSERT INTO MMClient (FNo, FName, FTel, FMember) VALUES ('M002', '李丽', '0571-8888123', '常客'), "
                 "('M003', '王芳', '13900001111', '')"));
        c.exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FSumMark, FSumAddMoney, FAddFlag, "
                 "FRebateFlag, FEndDate, FTotalCount, FTotalConsume) VALUES "
                 "('0000000101', 'M002', '02', '使用', 350, 120, 800, TRUE, TRUE, '2027-12-31', 14, 2380.5), "
                 "('0000000102', 'M003', '01', '停用', 0, 15, 200, TRUE, FALSE, '2027-06-30', 3, 460)"));
        c.exec(S("UPDATE MMCard SET FMoney = 1200, FSumMark = 300, FTotalCount = 25, FTotalConsume = 5120 WHERE FCardNo = '0000012345'"));
    }
    test::DialogScript script;
    CardListArgs largs{S("MMCard")};
    FrmCard reg(largs);
    reg.show();
    QTest::qWait(50);
    ASSERT_TRUE(reg.grab().save(folder + S("/card-register.png")));

    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("销售单")};
    FrmCardSend f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("99"));
    auto* types = f.findChild<QComboBox*>(S("Combo_3"));
    types->setCurrentIndex(0);
    Q_EMIT types->activated(0);
    f.field(6)->setText(S("陈晓"));
    f.findChild<QComboBox*>(S("Combo_2"))->setCurrentIndex(1);
    f.field(19)->setText(S("13812345678"));
    f.field(20)->setText(S("美发会员"));
    typeEnter(f.field(7), S("100"));
    typeEnter(f.field(11), S("80"));
    QTest::qWait(50);
    EXPECT_EQ(test::ClippedTexts(f), QStringList());
    ASSERT_TRUE(f.grab().save(folder + S("/card-sale-bill.png")));
    f.field(5)->clear();
    f.field(6)->clear();
}

TEST_P(CardScreenshots, InitialisationEditorAndBalance)
{
    const QString folder = test::ScreenshotFolder();
    setting(S("FCardPwdRule"), S("不启用"));
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FMoney = 1200, FSumMark = 300, FBeginDate = '2026-01-01', "
                                "FEndDate = '2027-12-31', FAddFlag = TRUE, FSumMarkFlag = TRUE WHERE FCardNo = '0000012345'"));
        use.connection().exec(S("UPDATE MMClient SET FTel = '0571-8888123', FMt = '13812345678', FMember = '美发会员', "
                                "FBirthday = '1990-05-12' WHERE FNo = 'M001'"));
    }
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("初始化单")};
    FrmCardInit init(args);
    init.load();
    show(init);
    typeEnter(init.field(5), S("200"));
    typeEnter(init.field(6), S("249"));
    QTest::qWait(50);
    ASSERT_TRUE(init.grab().save(folder + S("/card-init-bill.png")));
    init.field(5)->clear();

    MemberEditArgs eargs;
    FrmCardEdit edit(eargs);
    show(edit);
    typeEnter(edit.field(0), S("12345"));
    QTest::qWait(50);
    ASSERT_TRUE(edit.grab().save(folder + S("/card-member-editor.png")));
    edit.field(0)->clear();
    edit.field(1)->clear();

    CardBalanceArgs bargs;
    frmCardMoneySQL balance(bargs);
    show(balance);
    auto* card = balance.findChild<QLineEdit*>(S("txtCardNo"));
    card->setText(S("12345"));
    QTest::keyClick(card, Qt::Key_Return);
    QTest::qWait(50);
    ASSERT_TRUE(balance.grab().save(folder + S("/card-balance.png")));
    EXPECT_TRUE(script.finished());
}

SALON_ENGINE_TESTS(CardScreenshots);
