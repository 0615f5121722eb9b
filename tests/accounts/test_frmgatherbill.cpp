#include "accountfixture.h"
#include "aisconnection.h"
#include "accountcommands.h"
#include "billformprinting.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "formdriving.h"
#include "frmcardinit.h"
#include "frmcardmark.h"
#include "frmgatherbill.h"
#include "frmpaymentbill.h"
#include "printer.h"
#include "masterlistargs.h"
#include "passwords.h"
#include "reportwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QAbstractItemView>
#include <QWheelEvent>
#include <functional>

using namespace salon;
using namespace salon::accounts;

using test::D;
using test::kCard;
using test::S;

class AccountForms : public test::AccountFixture {
protected:
    static void open(BillForm& f)
    {
        f.load();
        show(f);
    }
    static QComboBox* combo(QDialog& d, const char* name) { return d.findChild<QComboBox*>(QString::fromLatin1(name)); }
    // Posts a bill of the member M001 in period 202612.
    static void post(LedgerKind kind, const char* word, const char* amount)
    {
        LedgerBill b;
        b.kind = kind;
        b.period = 202612;
        b.word = S(word);
        b.date = S("2026-12-16");
        b.partnerNo = S("M001");
        b.amount = D(amount);
        AisUse use(false);
        ASSERT_TRUE(PostLedgerBill(use.connection(), b).ok);
    }
    // Types a settlement way into the way box; the next key there (End) chooses the way shown.
    static void chooseWay(QDialog& d, const QString& way)
    {
        QComboBox* w = combo(d, "Combo_2");
        w->setFocus();
        w->setEditText(way);
        QTest::keyClick(w->lineEdit(), Qt::Key_End);
    }
};

TEST_P(AccountForms, TheFourKindsShowTheirLabelsAndStoreTheirSignedRows)
{
    struct Case {
        const char* billName;
        const char* partnerLabel;
        const char* amountLabel;
        bool supplierBox;  // the partner number box shown instead of the card number
        const char* amount;
        const char* table;
        const char* expected;  // word and stored amount
    } cases[] = {
        {"应收帐款单", "会员卡号：", "应收金额：", false, "100", "CAGathering", "应收 100"},
        {"挂帐结算单", "会员卡号：", "收款金额：", false, "60", "CAGathering", "现金 -60"},
        {"应付帐款单", "供应商码：", "应付金额：", true, "500", "CAPayment", "应付 -500"},
        {"现金付款单", "供应商码：", "付款金额：", true, "200", "CAPayment", "付 200"},
    };
    for (const Case& k : cases) {
        test::DialogScript script;
        BillFormArgs args{S("开单"), {}, {}, {}, {}, S(k.billName)};
        FrmGatherBill f(args);
        f.load();
        show(f);
        ASSERT_EQ(args.Mode, S("开单")) << k.billName;
        EXPECT_EQ(f.findChild<QLabel*>(S("lblDW_no"))->text(), S(k.partnerLabel));
        EXPECT_EQ(f.findChild<QLabel*>(S("lblJE"))->text(), S(k.amountLabel));
        EXPECT_EQ(f.field(5)->isVisible(), k.supplierBox);
        EXPECT_EQ(f.field(9)->isVisible(), !k.supplierBox);
        EXPECT_EQ(f.findChild<QWidget*>(S("Frame_2"))->isVisible(), f.ledgerKind().kind == LedgerKind::Settlement);
        // Enter from the date goes to the card number, or to the supplier number and past the
        // hidden card number to the amount.
        typeEnter(f.field(4), S("2026-12-16"));
        if (k.supplierBox) {
            EXPECT_EQ(QApplication::focusWidget(), f.field(5));
            typeEnter(f.field(5), S("S01"));
            EXPECT_EQ(f.partnerName()->currentText(), S("丽华供应"));
        } else {
            EXPECT_EQ(QApplication::focusWidget(), f.field(9));
            typeEnter(f.field(9), kCard);
            EXPECT_EQ(f.field(5)->text(), S("M001"));
            EXPECT_EQ(f.partnerName()->currentText(), S("张三"));
        }
        EXPECT_EQ(QApplication::focusWidget(), f.field(6));
        typeEnter(f.field(6), S(k.amount));
        EXPECT_EQ(f.field(6)->text(), S(k.amount) + S(".00"));
        f.button(3)->click();
        EXPECT_TRUE(script.finished());
        // The saved bill is the one shown as the form closes.
        EXPECT_EQ(args.Mode, S("浏览")) << k.billName;
        AisUse use(false);
        const Recordset r = use.connection().query(S("SELECT FGroup, FAmount, FNum FROM ") + S(k.table)
                                                       + S(" WHERE FSerialNum = ?"),
                                                   {f.field(0)->text().toInt()});
        ASSERT_EQ(r.rowCount(), 1) << k.billName;
        EXPECT_EQ(r.text(S("FGroup")) + u' ' + r.decimal(S("FAmount")).toString(), S(k.expected));
        EXPECT_EQ(r.text(S("FNum")), f.field(3)->text());
    }
    EXPECT_EQ(money(S("SELECT FAmount FROM GatheringGroup WHERE FClientNo = 'M001'")), D("40"));
    EXPECT_EQ(money(S("SELECT FAmount FROM PaymentGroup WHERE FCustNo = 'S01'")), D("-300"));
    EXPECT_EQ(stored(S("SELECT FFlag FROM MMCust WHERE FNo = 'S01'")), S("Y"));
    // The amount shows to the amounts' places, a half away from zero; one that shows as 0 is
    // emptied.
    BillFormArgs args{S("开单"), {}, {}, {}, {}, S("应收帐款单")};
    FrmGatherBill f(args);
    f.load();
    show(f);
    for (const auto& [typed, shown] : {std::pair{"2.005", "2.01"}, {"0.001", ""}, {"0.004", ""}}) {
        f.field(6)->setFocus();
        typeEnter(f.field(6), S(typed));
        EXPECT_EQ(f.field(6)->text(), S(shown)) << typed;
    }
}

// A text the bill table cannot store alike on both engines is refused by the form, naming its box,
// before anything is written.
TEST_P(AccountForms, ATextTheTableCannotStoreIsRefusedBeforeTheSave)
{
    const struct {
        QString note;
        const char* message;
    } cases[] = {{QString(101, u'注'), "［备注］文本长度不能超过100个字符（现有101个）。"},
                 {S("月") + QChar(0) + S("结"), "［备注］文本中含有空字符（NUL），不能保存。"},
                 {S("月") + QChar(0xDC00), "［备注］文本中含有无效的字符（不成对的代理项），不能保存。"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        test::DialogScript script;
        BillFormArgs args{S("开单"), {}, {}, {}, {}, S("应收帐款单")};
        FrmGatherBill f(args);
        open(f);
        typeEnter(f.field(9), kCard);
        typeEnter(f.field(6), S("100"));
        f.field(7)->setText(k.note);  // pasted past the key filter
        script.message(S(k.message));
        f.button(3)->click();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(QApplication::focusWidget(), f.field(7));
        EXPECT_EQ(stored(S("SELECT COUNT(*) FROM CAGathering")), S("0"));
    }
}

// A supplier code typed and not yet checked is checked before the save, whether F3 saves from its
// box or a click on 确定 does: refused as leaving the box refuses it, nothing booked.
TEST_P(AccountForms, ACodeTypedAndNotLeftIsCheckedBeforeTheSave)
{
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "F3" : "确定");
        test::DialogScript script;
        BillFormArgs args{S("开单"), {}, {}, {}, {}, S("现金付款单")};
        FrmGatherBill f(args);
        open(f);
        typeEnter(f.field(5), S("S01"));
        typeEnter(f.field(6), S("200"));
        f.field(5)->setFocus();
        f.field(5)->selectAll();
        QTest::keyClicks(f.field(5), S("ZZ"));
        script.message(S("没有此供应商！"));
        if (byKey) QTest::keyClick(f.field(5), Qt::Key_F3);
        else f.button(3)->click();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(f.field(5)->text(), QString());
        EXPECT_EQ(stored(S("SELECT COUNT(*) FROM CAPayment")), S("0"));
    }
}

TEST_P(AccountForms, AStoredValueSettlementThroughTheForm)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, {}, {}, S("挂帐结算单")};
    FrmGatherBill f(args);
    open(f);
    EXPECT_EQ(f.windowTitle(), S("收款单 - 开单"));
    // 储值卡 before a card is read: refused, the way stays 现金.
    script.message(S("没有指定储值卡号！"));
    chooseWay(f, S("储值卡"));
    EXPECT_EQ(f.field(2)->text(), S("现金"));
    // A way typed outside the list is taken as the bill's word.
    chooseWay(f, S("支付宝"));
    EXPECT_EQ(f.field(2)->text() + u' ' + combo(f, "Combo_2")->currentText(), S("支付宝 支付宝"));
    // 免单 with a trailing blank still needs a second operator's sign-off; cancelled, nothing changes.
    script.form([](QDialog&) { return int(QDialog::Rejected); });
    chooseWay(f, S("免单 "));
    EXPECT_EQ(f.field(2)->text(), S("支付宝"));

    typeEnter(f.field(9), kCard);
    chooseWay(f, S("储值卡"));
    EXPECT_EQ(f.field(2)->text(), S("储值卡"));
    EXPECT_EQ(QApplication::focusWidget(), f.field(6));
    script.message(S("会员卡储值金额为：100, 不能透支！"));
    typeEnter(f.field(6), S("100.01"));
    EXPECT_EQ(f.field(6)->text(), QString());
    typeEnter(f.field(6), S("30"));
    f.field(7)->setText(S("月结"));
    f.button(3)->click();
    EXPECT_TRUE(script.finished());

    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("70"));
    AisUse use(false);
    const Recordset r = use.connection().query(S("SELECT * FROM CAGathering"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.text(S("FGroup")), S("储值卡"));
    EXPECT_EQ(r.decimal(S("FAmount")), D("-30"));
    EXPECT_EQ(r.text(S("FCardNo")), kCard);
    EXPECT_EQ(r.text(S("FClientNo")), S("M001"));
    EXPECT_EQ(r.text(S("F制单人")), S("王五"));
    EXPECT_EQ(r.text(S("FNote")), S("月结"));
    EXPECT_EQ(stored(S("SELECT FNote FROM ICCardAdd")), S("客户：张三/卡收款"));
}

TEST_P(AccountForms, ChoosingThePartnerAfterTheCardRefusesTheSave)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, {}, {}, S("挂帐结算单")};
    FrmGatherBill f(args);
    open(f);
    typeEnter(f.field(9), kCard);
    chooseWay(f, S("储值卡"));
    typeEnter(f.field(6), S("30"));
    // The partner chosen by name empties the card but keeps the way.
    QComboBox* name = f.partnerName();
    name->setCurrentIndex(name->findText(S("张三")));
    Q_EMIT name->activated(name->currentIndex());
    EXPECT_EQ(f.field(5)->text(), S("M001"));
    EXPECT_EQ(f.field(9)->text(), QString());
    EXPECT_EQ(f.field(2)->text(), S("储值卡"));
    script.message(S("没有指定储值卡号！"));
    EXPECT_FALSE(f.SaveBill());
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("100"));
    EXPECT_EQ(stored(S("SELECT COUNT(*) FROM CAGathering")), S("0"));
    f.field(6)->clear();
}

TEST_P(AccountForms, CommandWordsTheFrontDeskMenuAndTheReportDrillDownOpenTheForms)
{
    RegisterAccountCommands();
    {
        LedgerBill b;
        b.kind = LedgerKind::Settlement;
        b.period = 202612;
        b.word = S("现金");
        b.date = S("2026-12-16");
        b.partnerNo = S("M001");
        b.amount = D("12.5");
        b.maker = S("王五");
        AisUse use(false);
        ASSERT_TRUE(PostLedgerBill(use.connection(), b).ok);
    }
    test::DialogScript script;
    QStringList seen;
    for (const char* word : {"应收帐款单", "挂帐结算单", "应付帐款单", "付款单", "其他收入", "费用支出"}) {
        script.form([&](QDialog& d) {
            seen << d.windowTitle();
            d.findChild<QPushButton*>(S("Cmd_0"))->click();
            return int(QDialog::Rejected);
        });
        DispatchCommand(S(word));
    }
    EXPECT_EQ(seen, (QStringList{S("应收帐款单 - 开单"), S("收款单 - 开单"), S("应付帐款单 - 开单"), S("现金付款单 - 开单"),
                                 S("其他收入单 - 开单"), S("费用支出单 - 开单")}));
    // The report's word and number open the bill (bound, so a quote is only a word that has no bill).
    script.form([&](QDialog& d) {
        auto& f = static_cast<FrmGatherBill&>(d);
        EXPECT_EQ(f.windowTitle(), S("收款单 - 浏览"));
        EXPECT_EQ(f.field(2)->text(), S("现金"));
        EXPECT_EQ(f.field(6)->text(), S("12.5"));
        EXPECT_EQ(f.partnerName()->currentText(), S("张三"));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(OpenReportBill(S("CAGATHERING"), S("202612"), S("现金"), S("1"), nullptr));
    script.message(S("挂帐结算单单据没有记录。"));
    EXPECT_TRUE(OpenReportBill(S("CAGATHERING"), S("202612"), S("现金' OR '1'='1"), S("1"), nullptr));
    EXPECT_TRUE(script.finished());
    // The settlement kind's right names the receipt bill; the refused form is never shown.
    G().OperatorRights = S("YSZK=T");
    script.message(S("您无“收款单”权限！"));
    DispatchCommand(S("挂帐结算单"));
    script.message(S("您无“其它收入”权限！"));
    DispatchCommand(S("其他收入"));
    EXPECT_TRUE(script.finished());
}

TEST_P(AccountForms, AnIncomeBillThroughTheFormWithItsCashPartAndPrint)
{
    print::ConnectBillFormPrinting();
    test::DialogScript script;
    print::PrintCapture capture;
    BillFormArgs args{S("开单"), {}, {}, {}, {}, S("其他收入单")};
    FrmPaymentBill f(args);
    f.load();
    show(f);
    EXPECT_EQ(f.findChild<QLabel*>(S("lblDW_no"))->text(), S("客户编号："));
    EXPECT_EQ(f.findChild<QLabel*>(S("LblType"))->text(), S("收入类型："));
    typeEnter(f.field(5), S("M001"));
    EXPECT_EQ(f.partnerName()->currentText(), S("张三"));
    combo(f, "Combo_2")->setCurrentIndex(0);
    QComboBox* dept = combo(f, "Combo_3");
    dept->setCurrentIndex(0);
    Q_EMIT dept->activated(0);
    EXPECT_EQ(f.field(12)->text(), S("D1"));
    typeEnter(f.field(6), S("100"));
    EXPECT_EQ(f.field(11)->text(), S("100.00"));
    typeEnter(f.field(11), S("30"));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("Text1"))->text(), S("70.00"));
    script.message(S("经办人不能为空！"));
    EXPECT_FALSE(f.SaveBill());
    combo(f, "Combo_4")->setCurrentIndex(0);
    f.field(7)->setText(S("转租"));
    // The number typed is the bill's: the save stores it.
    f.field(3)->clear();
    typeEnter(f.field(3), S("57"));
    // 打印 while entering saves, prints the page and starts the next bill.
    f.toolbarKey(S("打印"));
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(capture.pageJobs.size(), 1);
    EXPECT_TRUE(capture.pageJobs[0].pageLines(0).join(u'\n').contains(S("收入金额：100"))) << capture.pageJobs[0].pageLines(0).join(u'\n').toStdString();
    EXPECT_EQ(args.Mode, S("开单"));

    AisUse use(false);
    Connection& c = use.connection();
    const Recordset bill = c.query(S("SELECT * FROM GLIngather"));
    ASSERT_EQ(bill.rowCount(), 1);
    EXPECT_EQ(bill.text(S("FType")), S("场地租金"));
    EXPECT_EQ(bill.text(S("FNum")), S("57"));
    EXPECT_EQ(bill.text(S("FDeptNo")), S("D1"));
    EXPECT_EQ(bill.text(S("F经办人")), S("李四"));
    EXPECT_EQ(bill.decimal(S("FGathering")), D("30"));
    EXPECT_EQ(money(S("SELECT FAmount FROM GatheringGroup WHERE FClientNo = 'M001'")), D("70"));
    EXPECT_EQ(stored(S("SELECT FNote FROM CAGathering WHERE FGroup = '现金'")), S("(美发部\\场地租金)  转租"));
    f.field(6)->clear();
    f.field(7)->clear();
}

TEST_P(AccountForms, BrowsingLocatingAndTheBalancePicker)
{
    for (const auto& [kind, word, amount] : {std::tuple{LedgerKind::Receivable, "应收", "100"},
                                             {LedgerKind::Receivable, "应收", "50"},
                                             {LedgerKind::Settlement, "现金", "60"}})
        post(kind, word, amount);
    test::DialogScript script;
    BillFormArgs args{S("浏览"), {}, {}, S("202612"), {}, S("应收帐款单")};
    FrmGatherBill f(args);
    open(f);
    ASSERT_EQ(args.Mode, S("浏览"));
    EXPECT_EQ(f.windowTitle(), S("应收帐款单 - 浏览"));
    EXPECT_EQ(f.field(3)->text() + u' ' + f.field(6)->text(), S("1 100"));
    f.toolbarKey(S("下一张"));
    EXPECT_EQ(f.field(3)->text() + u' ' + f.field(6)->text(), S("2 50"));
    // Past the last bill a new one starts; 上一张 from it shows the latest saved bill again.
    f.toolbarKey(S("下一张"));
    EXPECT_EQ(args.Mode, S("开单"));
    EXPECT_EQ(f.windowTitle(), S("应收帐款单 - 开单"));
    f.toolbarKey(S("上一张"));
    EXPECT_EQ(f.field(3)->text(), S("2"));

    struct Locate {
        const char* answer;
        const char* message;  // "" when the bill opens
        const char* number;
    } answers[] = {
        {"应收-0001", "", "1"},
        {"2", "", "2"},
        {"12", "指定的应收帐款单不存在。", "2"},
        {"现金-1", "指定的‘单字’不是应收帐款单的有效单字。", "2"},
        {"支付-1", "指定的‘单字’不是收款单的有效单字。", "2"},
    };
    for (const Locate& k : answers) {
        script.input(S(k.answer));
        if (*k.message) script.message(S(k.message));
        f.toolbarKey(S("定位"));
        EXPECT_EQ(f.field(3)->text(), S(k.number)) << k.answer;
    }

    // The balance list while browsing: a new bill for the member with the balance as its amount.
    SetMasterListOpener([](MasterListArgs& a, QWidget*) {
        EXPECT_EQ(a.Kind, S("GatheringGroup"));
        a.Result = S("OK");
        a.Pick1 = S("M001");
        a.Pick2 = S("张三");
        a.Pick3 = S("-150.5");
    });
    f.toolbarKey(S("往来帐"));
    EXPECT_EQ(args.Mode, S("开单"));
    EXPECT_EQ(f.field(5)->text(), S("M001"));
    EXPECT_EQ(f.partnerName()->currentText(), S("张三"));
    EXPECT_EQ(f.field(6)->text(), S("150.5"));
    f.field(6)->clear();
    EXPECT_TRUE(script.finished());

    // The settlement kind steps over every word but 应收 and locates by word and number.
    BillFormArgs settle{S("浏览"), S("现金"), S("1"), S("*"), {}, S("挂帐结算单")};
    FrmGatherBill g(settle);
    open(g);
    EXPECT_EQ(g.field(2)->text() + u' ' + g.field(6)->text(), S("现金 60"));
    EXPECT_EQ(combo(g, "Combo_2")->currentText(), S("现金"));
    g.toolbarKey(S("上一张"));
    EXPECT_EQ(g.field(2)->text(), S("现金"));
    script.input(S("1")).message(S("没有指定‘单字’！"));
    g.toolbarKey(S("定位"));
    script.input(S("应收-1")).message(S("指定的‘单字’不是挂帐结算单的有效单字。"));
    g.toolbarKey(S("定位"));
    EXPECT_TRUE(script.finished());
}

// A new bill is the current period's, while the moves keep to the period browsed: 上一张 from the
// new bill shows the latest bill of that period, however it was started. The toolbar's captions.
TEST_P(AccountForms, ANewBillStartedWhileBrowsingKeepsThePeriodBrowsed)
{
    for (const char* amount : {"11", "22", "33"}) post(LedgerKind::Receivable, "应收", amount);
    // The first two belong to the period before.
    AisUse(false).connection().exec(S("UPDATE CAGathering SET FPeriod = 202611 WHERE ABS(FAmount) < 30"));
    test::DialogScript script;
    BillFormArgs args{S("浏览"), {}, {}, S("202611"), {}, S("应收帐款单")};
    FrmGatherBill f(args);
    open(f);
    const auto action = [&f](const char* key) { return f.findChild<QAction*>(S("tb_") + S(key)); };
    EXPECT_EQ(action("钱箱")->text(), S("钱箱"));
    EXPECT_EQ(action("打印")->text(), S(" 打印 "));
    EXPECT_EQ(action("保存")->text(), S("开单"));
    EXPECT_EQ(f.field(6)->text(), S("11"));
    const std::function<void()> starts[] = {
        [&] { action("保存")->trigger(); },
        [&] { f.findChild<QPushButton*>(S("Cmd_1"))->click(); },
        [&] { QTest::keyClick(f.field(6), Qt::Key_F3); },
    };
    for (const auto& start : starts) {
        start();
        ASSERT_EQ(args.Mode, S("开单"));
        EXPECT_EQ(action("保存")->text(), S("保存"));
        EXPECT_EQ(f.field(1)->text(), S("202612"));
        action("上一张")->trigger();
        EXPECT_EQ(args.Mode, S("浏览"));
        EXPECT_EQ(f.field(1)->text() + u' ' + f.field(6)->text(), S("202611 22"));
    }
    // Past the last bill of the period a new bill starts, and 上一张 comes back to it.
    action("下一张")->trigger();
    ASSERT_EQ(args.Mode, S("开单"));
    action("上一张")->trigger();
    EXPECT_EQ(f.field(6)->text(), S("22"));
    EXPECT_TRUE(script.finished());
}

// A period chosen through the period button shows the first bill of the form's own words, though
// a bill of another kind of the same table stands before it.
TEST_P(AccountForms, APeriodChosenShowsOnlyTheFormsOwnWords)
{
    using Bill = std::pair<LedgerKind, const char*>;
    const struct {
        const char* form;
        Bill first, own;  // the table's first bill is another kind's
    } cases[] = {
        {"应收帐款单", {LedgerKind::Settlement, "现金"}, {LedgerKind::Receivable, "应收"}},
        {"挂帐结算单", {LedgerKind::Receivable, "应收"}, {LedgerKind::Settlement, "现金"}},
        {"应付帐款单", {LedgerKind::Payment, "付"}, {LedgerKind::Payable, "应付"}},
        {"现金付款单", {LedgerKind::Payable, "应付"}, {LedgerKind::Payment, "付"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.form);
        {
            AisUse use(false);
            use.connection().exec(S("DELETE FROM CAGathering"));
            use.connection().exec(S("DELETE FROM CAPayment"));
            for (const auto& [kind, word] : {k.first, k.own}) {
                LedgerBill b;
                b.kind = kind;
                b.period = 202612;
                b.word = S(word);
                b.date = S("2026-12-16");
                b.partnerNo = kind == LedgerKind::Receivable || kind == LedgerKind::Settlement ? S("M001") : S("S01");
                b.amount = D("10");
                const auto posted = PostLedgerBill(use.connection(), b);
                ASSERT_TRUE(posted.ok) << posted.message.toStdString();
            }
        }
        const QString own = S(k.own.second);
        const QString number = S("%1").arg(money(S("SELECT MAX(FNum) FROM ") + LedgerKindInfoOf(k.own.first).table
                                                 + S(" WHERE FGroup = ?"), {own}).truncated());
        test::DialogScript script;
        BillFormArgs args{S("浏览"), own, number, S("202612"), {}, S(k.form)};
        FrmGatherBill f(args);
        open(f);
        ASSERT_EQ(args.Mode, S("浏览"));
        auto* button = f.findChild<QAbstractButton*>(S("CmdPeriod"));
        ASSERT_TRUE(button);
        test::ChoosePeriodThrough(button, 0);  // 全部
        EXPECT_EQ(args.Period, S("*"));
        EXPECT_EQ(f.field(2)->text() + u'-' + f.field(3)->text(), own + u'-' + number);
        f.choosePeriod(202612);
        EXPECT_EQ(args.Period, S("202612"));
        EXPECT_EQ(f.field(2)->text() + u'-' + f.field(3)->text(), own + u'-' + number);
        EXPECT_TRUE(script.finished());
    }
}

TEST_P(AccountForms, TheExpenseKindAndItsChecks)
{
    setting(S("FInputDeptRule"), S("必须输入"));
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, {}, {}, S("费用支出单")};
    FrmPaymentBill f(args);
    open(f);
    EXPECT_EQ(f.findChild<QLabel*>(S("lblDW_no"))->text(), S("服务商码："));
    EXPECT_EQ(f.findChild<QLabel*>(S("lblDW_name"))->text(), S("服务商名："));
    EXPECT_EQ(f.partnerName()->findText(S("丽华供应")), 0);
    // The department is asked for before the amount.
    script.message(S("部门没有指定！"));
    EXPECT_FALSE(f.SaveBill());
    // Enter from the date goes to the serial number, then to the partner.
    typeEnter(f.field(4), S("2026-12-16"));
    EXPECT_EQ(QApplication::focusWidget(), f.field(0));
    QTest::keyClick(f.field(0), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.field(5));
    // and on to the partner's name.
    QTest::keyClick(f.field(5), Qt::Key_Return);
    EXPECT_TRUE(QApplication::focusWidget() == f.partnerName() || QApplication::focusWidget() == f.partnerName()->lineEdit());
    f.field(5)->setFocus();
    script.message(S("没有此供应商！"));
    typeEnter(f.field(5), S("S99"));
    EXPECT_EQ(f.field(5)->text(), QString());
    // F4 picks the supplier and goes on to the type.
    SetMasterListOpener([](MasterListArgs& a, QWidget*) {
        EXPECT_EQ(a.Kind, S("MMCust"));
        a.Result = S("OK");
        a.Pick1 = S("S01");
    });
    QTest::keyClick(f.field(5), Qt::Key_F4);
    EXPECT_EQ(f.partnerName()->currentText(), S("丽华供应"));
    QComboBox* type = f.findChild<QComboBox*>(S("Combo_2"));
    EXPECT_TRUE(QApplication::focusWidget() == type || QApplication::focusWidget() == type->lineEdit());
    // Up from 保存并新增 goes back to the handler's list.
    f.button(1)->setFocus();
    QTest::keyClick(f.button(1), Qt::Key_Up);
    QComboBox* handler = combo(f, "Combo_4");
    EXPECT_TRUE(QApplication::focusWidget() == handler || QApplication::focusWidget() == handler->lineEdit());
    // Giving an entered expense up asks under this form's own title.
    f.field(7)->setText(S("办公用品"));
    script.message(S("放弃本单据的保存吗？"), ui::Answer::No);
    EXPECT_FALSE(f.ConfirmAbandon());
    ASSERT_FALSE(script.shownMessages.isEmpty());
    EXPECT_EQ(script.shownMessages.last().title, S("询问"));
    EXPECT_TRUE(script.finished());
}

// Giving up an entered bill empties the form: a move that then finds no bill leaves nothing of the
// given-up bill on show.
TEST_P(AccountForms, GivingUpAnEnteredBillEmptiesTheForm)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, {}, {}, S("应收帐款单")};
    FrmGatherBill f(args);
    open(f);
    typeEnter(f.field(9), kCard);
    typeEnter(f.field(6), S("100"));
    f.field(7)->setText(S("月结"));
    QAction* previous = f.findChild<QAction*>(S("tb_上一张"));
    script.message(S("放弃本单据的保存吗？"), ui::Answer::No);
    previous->trigger();
    EXPECT_EQ(args.Mode, S("开单"));
    EXPECT_EQ(f.field(6)->text() + u' ' + f.field(7)->text(), S("100.00 月结"));
    script.message(S("放弃本单据的保存吗？"), ui::Answer::Yes);
    previous->trigger();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(f.windowTitle(), S("应收帐款单 - 浏览"));
    for (int i : {0, 3, 5, 6, 7, 9}) EXPECT_EQ(f.field(i)->text(), QString()) << i;
    EXPECT_EQ(f.field(1)->text(), S("202612"));
    EXPECT_EQ(f.partnerName()->currentText(), QString());
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtCard_0"))->text(), QString());
}

// An opening mode the form does not know, and a browse opening that names a word but no number,
// are refused at loading.
TEST_P(AccountForms, OpeningsTheLoadRefuses)
{
    {
        LedgerBill b;
        b.kind = LedgerKind::Receivable;
        b.period = 202612;
        b.word = S("应收");
        b.date = S("2026-12-16");
        b.partnerNo = S("M001");
        b.amount = D("100");
        AisUse use(false);
        ASSERT_TRUE(PostLedgerBill(use.connection(), b).ok);
    }
    // A browse that finds no bill: the receipt and payment bills fail in the load's error box, the
    // income and expense bills tell it in an information box.
    const struct {
        const char* mode;
        const char* name;
        const char* word;
        const char* num;
        const char* period;
        const char* message;
        ui::Icon icon;
    } cases[] = {
        {"修改", "应收帐款单", "", "", "202612", "操作方式未指定！", ui::Icon::Critical},
        {"浏览", "应收帐款单", "应收", "", "202612", "'应收-'号单不存在！", ui::Icon::Critical},
        {"浏览", "应收帐款单", "应收", "0012", "202612", "'应收-0012'号单不存在！", ui::Icon::Critical},
        {"浏览", "应收帐款单", "应收", "", "202611", "应收帐款单单据没有记录。", ui::Icon::Critical},
        {"浏览", "应收帐款单", "应收", "5", "202612", "'应收-5'号单不存在！", ui::Icon::Critical},
        {"浏览", "其他收入单", "收", "", "202612", "其他收入单单据没有记录。", ui::Icon::Information},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        test::DialogScript script;
        script.message(S(k.message));
        BillFormArgs args{S(k.mode), S(k.word), S(k.num), S(k.period), {}, S(k.name)};
        std::unique_ptr<BillForm> f;
        if (S(k.name) == S("其他收入单")) f = std::make_unique<FrmPaymentBill>(args);
        else f = std::make_unique<FrmGatherBill>(args);
        f->load();
        // The income and expense form closes itself, its mode staying "浏览"; the others fail the load.
        EXPECT_EQ(args.Mode, S(k.name) == S("其他收入单") ? S("浏览") : S("ERROR"));
        EXPECT_TRUE(script.finished());
        ASSERT_EQ(script.shownMessages.size(), 1);
        EXPECT_EQ(script.shownMessages[0].icon, k.icon);
    }
}

// The type button opens the full list of the kind's types, where types are added; a changed list is
// read again and the type chosen there is the bill's.
TEST_P(AccountForms, TheTypeButtonOpensTheFullTypeList)
{
    // The list keeps the order the table gives (场地租金 first, as stored first).
    AisUse(false).connection().exec(S("INSERT INTO MMIngatherType (FName) VALUES ('保管费')"));
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, {}, {}, S("其他收入单")};
    FrmPaymentBill f(args);
    open(f);
    QComboBox* type = combo(f, "Combo_2");
    EXPECT_EQ(type->itemText(0) + u' ' + type->itemText(1), S("场地租金 保管费"));
    ASSERT_EQ(type->findText(S("装修收入")), -1);
    SetMasterListOpener([](MasterListArgs& a, QWidget*) {
        EXPECT_EQ(a.Kind, S("MMIngatherType"));
        EXPECT_EQ(a.Mode, QString());
        AisConnection().exec(S("INSERT INTO MMIngatherType (FName) VALUES ('装修收入')"));
        a.Result = S("UPDATE,OK");
        a.Pick1 = S("装修收入");
    });
    f.findChild<QPushButton*>(S("Cmd_4"))->click();
    EXPECT_GE(type->findText(S("装修收入")), 0);
    EXPECT_EQ(type->currentText(), S("装修收入"));
    EXPECT_EQ(f.field(10)->text(), S("装修收入"));
    const auto typeHasFocus = [&] { return QApplication::focusWidget() == type || QApplication::focusWidget() == type->lineEdit(); };
    EXPECT_TRUE(typeHasFocus());

    // The toolbar's 类型 is the picker; a type picked while entering is the bill's and the focus
    // moves on to the department.
    QString asked;
    SetMasterListOpener([&](MasterListArgs& a, QWidget*) {
        asked = a.Kind + u' ' + a.Mode + u' ' + a.Pick1;
        a.Result = S("OK");
        a.Pick1 = S("场地租金");
    });
    f.toolbarKey(S("类型"));
    EXPECT_EQ(asked, S("MMINGATHERTYPE 获取编码 装修收入"));
    EXPECT_EQ(f.field(10)->text(), S("场地租金"));
    QComboBox* dept = combo(f, "Combo_3");
    EXPECT_TRUE(QApplication::focusWidget() == dept || QApplication::focusWidget() == dept->lineEdit());

    // While browsing the picker's choice is not taken; the list button's is shown in the type box.
    BillSaveResult posted;
    {
        IncomeExpenseBill b;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.amount = D("10");
        b.handler = S("李四");
        AisUse use(false);
        posted = PostIncomeExpenseBill(use.connection(), b);
        ASSERT_TRUE(posted.ok);
    }
    BillFormArgs browse{S("浏览"), S("收"), QString::number(posted.number), S("202612"), {}, S("其他收入单")};
    FrmPaymentBill g(browse);
    open(g);
    ASSERT_EQ(browse.Mode, S("浏览"));
    QComboBox* shownType = combo(g, "Combo_2");
    g.toolbarKey(S("类型"));
    EXPECT_EQ(shownType->currentText(), QString());
    EXPECT_EQ(g.field(10)->text(), QString());
    SetMasterListOpener([](MasterListArgs& a, QWidget*) {
        EXPECT_EQ(a.Mode, QString());
        a.Result = S("OK");
        a.Pick1 = S("保管费");
    });
    g.findChild<QPushButton*>(S("Cmd_4"))->click();
    EXPECT_EQ(shownType->currentText(), S("保管费"));
    EXPECT_TRUE(script.finished());
}

TEST_P(AccountForms, BrowsingIncomeBillsAndThePastYearRefusal)
{
    for (const char* amount : {"100", "80"}) {
        IncomeExpenseBill b;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.partnerNo = S("M001");
        b.type = S("场地租金");
        b.amount = D(amount);
        b.deptNo = S("D1");
        b.handler = S("李四");
        AisUse use(false);
        ASSERT_TRUE(PostIncomeExpenseBill(use.connection(), b).ok);
    }
    test::DialogScript script;
    // A browse opening without its bill tells so and closes the form; the mode stays 浏览. The
    // kind's word always asks for the number passed, whatever word the opener named.
    for (const auto& [word, period, number, message] :
         {std::tuple{"收", "202611", "", "其他收入单单据没有记录。"},
          {"收", "202612", "7", "'收-7'号单不存在！"},
          {"", "202612", "", "'收-'号单不存在！"},
          {"支", "202612", "007", "'收-007'号单不存在！"}}) {
        script.message(S(message));
        BillFormArgs none{S("浏览"), S(word), S(number), S(period), {}, S("其他收入单")};
        FrmPaymentBill g(none);
        EXPECT_FALSE(OpenBillForm(g, none));
        EXPECT_EQ(none.Mode, S("浏览"));
        EXPECT_TRUE(g.closedAtLoad());
    }
    EXPECT_TRUE(script.finished());
    BillFormArgs args{S("浏览"), S("收"), S("2"), S("202612"), {}, S("其他收入单")};
    FrmPaymentBill f(args);
    open(f);
    EXPECT_EQ(f.field(3)->text() + u' ' + f.field(6)->text(), S("2 80"));
    EXPECT_EQ(f.partnerName()->currentText(), S("张三"));
    EXPECT_EQ(f.findChild<QComboBox*>(S("Combo_3"))->currentText(), S("美发部"));
    EXPECT_EQ(f.field(9)->text(), S("李四"));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("Text1"))->text(), S("80.00"));
    // The type and department lists are locked while browsing: each takes the focus, but no
    // click, wheel or key picks another entry.
    for (const char* name : {"Combo_2", "Combo_3"}) {
        QComboBox* list = combo(f, name);
        const QString shown = list->currentText();
        ASSERT_TRUE(list->isEnabled()) << name;
        QTest::mouseClick(list, Qt::LeftButton);
        EXPECT_TRUE(list->hasFocus()) << name;
        EXPECT_FALSE(list->view()->isVisible()) << name;
        for (const auto key : {Qt::Key_PageDown, Qt::Key_End, Qt::Key_Space, Qt::Key_Z, Qt::Key_Delete, Qt::Key_Backspace})
            QTest::keyClick(list, key);
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        QWheelEvent wheel(QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &wheel);
        EXPECT_EQ(list->currentText(), shown) << name;
        EXPECT_FALSE(list->view()->isVisible()) << name;
    }
    // Past the last bill the form keeps it.
    f.toolbarKey(S("下一张"));
    EXPECT_EQ(f.field(3)->text(), S("2"));
    script.input(S("1"));
    f.toolbarKey(S("定位"));
    EXPECT_EQ(f.field(6)->text(), S("100"));
    script.input(S("abc")).message(S("指定的其他收入单不存在。"));
    f.toolbarKey(S("定位"));
    // A past-year account set starts no bill.
    setting(S("FClosingFlag"), true);
    script.message(S("本帐套为往年数据，不能进行付款操作。"));
    f.toolbarKey(S("保存"));
    EXPECT_EQ(args.Mode, S("浏览"));
    EXPECT_TRUE(script.finished());
}

// F12 opens the drawer of the settlement kind (shown by setting FDoorRule); 打印 while browsing prints
// the shown bill as a receipt.
TEST_P(AccountForms, TheDrawerAndTheReceiptPrint)
{
    print::ConnectBillFormPrinting();
    print::WorkstationPrinters{S("/dev/usb/lp0"), S("/dev/ttyS1@9600"), {}}.save();
    setting(S("FDoorRule"), S("启用"));
    setting(S("FDoorIO"), S("打印机驱动"));
    {
        LedgerBill b;
        b.kind = LedgerKind::Settlement;
        b.period = 202612;
        b.word = S("现金");
        b.date = S("2026-12-16");
        b.partnerNo = S("M001");
        b.amount = D("60");
        AisUse use(false);
        ASSERT_TRUE(PostLedgerBill(use.connection(), b).ok);
    }
    test::DialogScript script;
    print::PrintCapture capture;
    BillFormArgs args{S("浏览"), S("现金"), S("1"), S("202612"), {}, S("挂帐结算单")};
    FrmGatherBill f(args);
    open(f);
    ASSERT_TRUE(f.findChild<QAction*>(S("tb_钱箱"))->isVisible());
    QTest::keyClick(f.field(6), Qt::Key_F12);
    ASSERT_EQ(capture.rawJobs.size(), 1);
    EXPECT_EQ(capture.rawJobs[0].bytes, print::DrawerPulse());
    f.toolbarKey(S("打印"));
    // The receipt style by the bill type's settings: without PL the receipt goes raw to the
    // receipt printer.
    EXPECT_TRUE(capture.pageJobs.isEmpty());
    ASSERT_EQ(capture.rawJobs.size(), 2);
    EXPECT_TRUE(capture.rawJobs[1].bytes.contains(print::PrinterBytes(S("现金款金额：￥60"))));
    EXPECT_TRUE(script.finished());
}

// 免单 asks a second operator every time; one without the right is named and refused, one with it
// is stored with the bill.
TEST_P(AccountForms, AFreeSettlementIsSignedOffBySecondOperator)
{
    {
        AisUse use(false);
        const QString op = S("INSERT INTO MMEmployee (FNo, FName, 工作, 登录密码, 权限) VALUES (?, ?, '系统操作员', ?, ?)");
        use.connection().exec(op, {S("0008"), S("赵六"), HashPassword(S("pw")), S("QDQX=T")});
        use.connection().exec(op, {S("0009"), S("钱七"), HashPassword(S("pw")), S("POS=T")});
    }
    const auto signOff = [](const char* number) {
        return [number](QDialog& d) {
            d.findChild<QLineEdit*>(S("txtField_0"))->setText(S(number));
            d.findChild<QLineEdit*>(S("txtField_1"))->setText(S("pw"));
            d.findChild<QPushButton*>(S("cmd_0"))->click();
            return d.result();
        };
    };
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, {}, {}, S("挂帐结算单")};
    FrmGatherBill f(args);
    open(f);
    typeEnter(f.field(9), kCard);
    script.form(signOff("0009")).message(S("操作员“钱七”没有签单权限！"));
    chooseWay(f, S("免单"));
    EXPECT_EQ(f.field(2)->text(), S("现金"));
    script.form(signOff("0008"));
    chooseWay(f, S("免单 "));
    EXPECT_EQ(f.field(2)->text(), S("免单"));
    typeEnter(f.field(6), S("5"));
    f.button(3)->click();
    EXPECT_TRUE(script.finished());
    AisUse use(false);
    const Recordset r = use.connection().query(S("SELECT FGroup, FAmount, FEmployee FROM CAGathering"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.text(S("FGroup")) + u' ' + r.decimal(S("FAmount")).toString() + u' ' + r.text(S("FEmployee")),
              S("免单 -5 赵六"));
}

TEST_P(AccountForms, Screenshots)
{
    const QString folder = qEnvironmentVariable("SALON_SCREENSHOTS");
    if (folder.isEmpty() || engine() != Engine::SQLite) GTEST_SKIP() << "SALON_SCREENSHOTS not set";
    test::DialogScript script;
    {
        BillFormArgs args{S("开单"), {}, {}, {}, {}, S("挂帐结算单")};
        FrmGatherBill f(args);
        f.load();
        show(f);
        typeEnter(f.field(9), kCard);
        chooseWay(f, S("储值卡"));
        typeEnter(f.field(6), S("30"));
        f.field(7)->setText(S("十二月挂帐结算"));
        QTest::qWait(50);
        ASSERT_TRUE(f.grab().save(folder + S("/gather-bill.png")));
        f.field(6)->clear();
    }
    {
        BillFormArgs args{S("开单"), {}, {}, {}, {}, S("其他收入单")};
        FrmPaymentBill f(args);
        f.load();
        show(f);
        typeEnter(f.field(5), S("M001"));
        combo(f, "Combo_2")->setCurrentIndex(0);
        combo(f, "Combo_3")->setCurrentIndex(0);
        combo(f, "Combo_4")->setCurrentIndex(0);
        typeEnter(f.field(6), S("100"));
        typeEnter(f.field(11), S("30"));
        f.field(7)->setText(S("场地转租"));
        QTest::qWait(50);
        ASSERT_TRUE(f.grab().save(folder + S("/payment-bill.png")));
        f.field(6)->clear();
        f.field(7)->clear();
    }
}


// A bill started while another period (or every period) is browsed is saved, and the next bill then
// starts: 保存并新增 and F3 never store one bill twice.
TEST_P(AccountForms, SavingAndStartingTheNextBillWhileBrowsingAnotherPeriod)
{
    post(LedgerKind::Receivable, "应收", "11");
    AisUse(false).connection().exec(S("UPDATE CAGathering SET FPeriod = 202611"));
    int rows = 1;
    for (const char* period : {"202611", "*"}) {
        SCOPED_TRACE(period);
        test::DialogScript script;
        BillFormArgs args{S("浏览"), {}, {}, S(period), {}, S("应收帐款单")};
        FrmGatherBill f(args);
        open(f);
        f.findChild<QAction*>(S("tb_保存"))->trigger();
        ASSERT_EQ(args.Mode, S("开单"));
        typeEnter(f.field(9), kCard);
        typeEnter(f.field(6), S("40"));
        f.findChild<QPushButton*>(S("Cmd_1"))->click();
        ++rows;
        EXPECT_EQ(args.Mode, S("开单"));
        EXPECT_EQ(f.field(6)->text() + f.field(9)->text(), QString());
        script.message(S("金额不能为零！"));
        QTest::keyClick(f.field(7), Qt::Key_F3);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(money(S("SELECT COUNT(*) FROM CAGathering")), Decimal::fromInt(rows));
    }
}

// The windows keep their size. Starting a bill leaves the focus where it was; the settlement kind's
// new bill takes 现金 as its way, which puts the focus on the amount.
TEST_P(AccountForms, StartingTheNextBillLeavesTheFocusOrGoesToTheSettlementAmount)
{
    const struct {
        const char* billName;
        int focused;  // the box that has the focus once 保存 has started the bill
    } cases[] = {{"应付帐款单", 7}, {"其他收入单", 7}, {"挂帐结算单", 6}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.billName);
        test::DialogScript script;
        BillFormArgs args{S("开单"), {}, {}, {}, {}, S(k.billName)};
        std::unique_ptr<BillForm> f;
        if (S(k.billName) == S("其他收入单")) f = std::make_unique<FrmPaymentBill>(args);
        else f = std::make_unique<FrmGatherBill>(args);
        open(*f);
        EXPECT_EQ(f->minimumSize(), f->maximumSize());
        f->findChild<QAction*>(S("tb_上一张"))->trigger();
        ASSERT_EQ(args.Mode, S("浏览"));
        f->field(7)->setFocus();
        f->findChild<QAction*>(S("tb_保存"))->trigger();
        ASSERT_EQ(args.Mode, S("开单"));
        EXPECT_EQ(QApplication::focusWidget(), f->field(k.focused));
    }
}

// Enter in the way box only moves on to the amount; any other key there chooses the way the box
// shows: the amount is emptied and the next numbers of the way shown.
TEST_P(AccountForms, EnterInTheWayBoxMovesOnAndOtherKeysChooseTheWay)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, {}, {}, S("挂帐结算单")};
    FrmGatherBill f(args);
    open(f);
    typeEnter(f.field(6), S("30"));
    QComboBox* w = combo(f, "Combo_2");
    w->setFocus();
    QTest::keyClick(w->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(f.field(6)->text(), S("30.00"));
    EXPECT_EQ(QApplication::focusWidget(), f.field(6));
    w->setFocus();
    w->setEditText(S("现金券"));
    QTest::keyClick(w->lineEdit(), Qt::Key_Home);
    EXPECT_EQ(f.field(2)->text() + u' ' + f.field(6)->text(), S("现金券 "));
    EXPECT_EQ(QApplication::focusWidget(), f.field(6));
    EXPECT_TRUE(script.finished());
}

// A receipt form opened to browse on no word shows the period's first bill of any word, whatever
// number was passed.
TEST_P(AccountForms, ABrowseOpeningWithoutWordShowsTheFirstBillOfAnyWord)
{
    post(LedgerKind::Receivable, "应收", "100");
    post(LedgerKind::Settlement, "现金", "60");
    test::DialogScript script;
    BillFormArgs args{S("浏览"), {}, S("9"), S("202612"), {}, S("挂帐结算单")};
    FrmGatherBill f(args);
    open(f);
    ASSERT_EQ(args.Mode, S("浏览"));
    EXPECT_EQ(f.field(2)->text() + u' ' + f.field(6)->text(), S("应收 -100"));
    // The moves keep to the kind's words.
    f.findChild<QAction*>(S("tb_下一张"))->trigger();
    EXPECT_EQ(f.field(2)->text() + u' ' + f.field(6)->text(), S("现金 60"));
    EXPECT_TRUE(script.finished());
}

SALON_ENGINE_TESTS(AccountForms);

// The focus walk of the header and of the controls outside the code tables, the department checked
// as Enter leaves it, a card picked after a name was typed, and the place of the locate box.
TEST_P(AccountForms, HeaderWalkDepartmentCheckAndACardPickedAfterATypedName)
{
    test::DialogScript script;
    const auto focused = [] {
        QWidget* w = QApplication::focusWidget();
        return w && w->objectName().isEmpty() && w->parentWidget() ? w->parentWidget()->objectName() : w ? w->objectName() : QString();
    };
    BillFormArgs gatherArgs{S("开单"), {}, {}, {}, {}, S("应收帐款单")};
    FrmGatherBill g(gatherArgs);
    open(g);
    // Up in the period box ends the walk there.
    g.field(1)->setFocus();
    QTest::keyClick(g.field(1), Qt::Key_Up);
    EXPECT_EQ(focused(), S("txtField_1"));
    // A name typed, then F4 and a card picked: the card stays, with its member.
    g.partnerName()->setFocus();
    QTest::keyClicks(g.partnerName()->lineEdit(), S("zz"));
    SetMasterListOpener([](MasterListArgs& a, QWidget*) {
        a.Result = S("OK");
        a.Pick1 = test::kCard;
    });
    QTest::keyClick(g.partnerName()->lineEdit(), Qt::Key_F4);
    QTest::qWait(20);
    EXPECT_EQ(g.field(9)->text() + u' ' + g.field(5)->text(), test::kCard + S(" M001"));
    EXPECT_EQ(focused(), S("txtField_6"));
    // 定位 asks a third across and half down the screen.
    script.input(std::nullopt);
    g.toolbarKey(S("定位"));
    ASSERT_EQ(script.shownInputs.size(), 1);
    EXPECT_EQ(script.shownInputs[0].place, QPointF(1.0 / 3, 0.5));

    BillFormArgs args{S("开单"), {}, {}, {}, {}, S("其他收入单")};
    FrmPaymentBill f(args);
    open(f);
    // Enter from the period: (the hidden word list,) the word, the bill number; Up from the word
    // goes back to the period.
    f.field(1)->setFocus();
    QTest::keyClick(f.field(1), Qt::Key_Return);
    EXPECT_EQ(focused(), S("txtField_2"));
    QTest::keyClick(f.field(2), Qt::Key_Return);
    EXPECT_EQ(focused(), S("txtField_3"));
    f.field(2)->setFocus();
    QTest::keyClick(f.field(2), Qt::Key_Up);
    EXPECT_EQ(focused(), S("txtField_1"));
    // Up from the bill number goes back to the word box.
    f.field(3)->setFocus();
    QTest::keyClick(f.field(3), Qt::Key_Up);
    EXPECT_EQ(focused(), S("txtField_2"));
    // The type-list button carries the codes 0: Enter there goes to the serial number.
    auto* typeButton = f.findChild<QPushButton*>(S("Cmd_4"));
    typeButton->setFocus();
    QTest::keyClick(typeButton, Qt::Key_Return);
    EXPECT_EQ(focused(), S("txtField_0"));
    // An unknown department refuses Enter: the focus stays in its box.
    QComboBox* dept = combo(f, "Combo_3");
    dept->setFocus();
    script.message(S("没有此部门！"));
    QTest::keyClicks(dept->lineEdit(), S("XX"));
    QTest::keyClick(dept->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(focused(), S("Combo_3"));
    EXPECT_TRUE(script.finished());
}

// A key the form does not take goes on to the box: the income form has no drawer, so F12 is not
// its key. A focus code from 800 names no kind of control on these forms.
TEST_P(AccountForms, KeysTheFormDoesNotTakeAndCodesOfNoControlKind)
{
    struct KeysSeen : QObject {
        QList<int> keys;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(e)->key();
            return false;
        }
    };
    // What a box leaves unused goes up to its window: the keys its window sees of those pressed
    // in the box that has the focus.
    const auto keysPassedOn = [](BillForm& form, QList<int> pressed) {
        open(form);
        KeysSeen seen;
        form.installEventFilter(&seen);
        for (int key : pressed) QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        return seen.keys;
    };
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, {}, {}, S("其他收入单")};
    FrmPaymentBill f(args);
    EXPECT_EQ(keysPassedOn(f, {Qt::Key_F12, Qt::Key_F2}), QList<int>{Qt::Key_F12});
    // The same on the card initialisation bill; the points bill, a card value bill, takes F12 though
    // its drawer stays hidden.
    BillFormArgs initArgs{S("开单"), {}, {}, S("202612"), {}, S("初始化单")};
    cards::FrmCardInit init(initArgs);
    EXPECT_EQ(keysPassedOn(init, {Qt::Key_F12}), QList<int>{Qt::Key_F12});
    BillFormArgs markArgs{S("开单"), {}, {}, S("202612"), {}, S("增减单")};
    cards::FrmCardMark mark(markArgs);
    EXPECT_TRUE(keysPassedOn(mark, {Qt::Key_F12}).isEmpty());

    BillFormArgs gatherArgs{S("开单"), {}, {}, {}, {}, S("应收帐款单")};
    FrmGatherBill g(gatherArgs);
    open(g);
    g.field(6)->setFocus();
    for (int code : {800, 850, 900}) {
        script.message(S("不存在该控件种类!"));
        EXPECT_EQ(g.FocusByCode(code), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), g.field(6)) << code;
    }
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 3);
    EXPECT_EQ(script.shownMessages[1].icon, ui::Icon::None);
    EXPECT_EQ(script.shownMessages[1].buttons, ui::Buttons::Ok);
}
