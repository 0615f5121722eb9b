#include "cardcommands.h"
#include "cardfixture.h"
#include "dialogscript.h"
#include "formdriving.h"
#include "frmcardadd.h"
#include "frmcardcntadd.h"
#include "frmreportclone.h"
#include "reportwindow.h"
#include "settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

using namespace salon;
using namespace salon::cards;
using namespace salon::billform;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
}

class CardAddForm : public test::CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FAddFlag = TRUE, FMoney = 100"));
        setting(S("FDecimalJE"), 2);
        setting(S("FCardAddRebateRule"), S("自动计算"));
        setting(S("FCardAddRebateLowSet"), 90);
    }
};

TEST_P(CardAddForm, TopUpWithTheRebateFromCardToPosting)
{
    // 95 for a card that holds 100, else 85 (below the lowest percent 90).
    setting(S("FCardAddRebateExp"), S("IIF([累计储值金额] > 0, 95, 85)"));
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充值单")};
    FrmCardAdd f(args);
    f.load();
    show(f);
    ASSERT_EQ(args.Mode, S("开单"));
    EXPECT_EQ(f.windowTitle(), S("储值卡充值单 — 增加"));
    EXPECT_EQ(f.field(2)->text(), S("充"));
    EXPECT_TRUE(f.field(6)->isReadOnly());  // the credited amount follows the payment

    typeEnter(f.field(5), S("12345"));
    EXPECT_EQ(f.field(5)->text(), S("0000012345"));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtCard_1"))->text(), S("张三"));
    EXPECT_EQ(f.field(12)->text(), S("100"));
    typeEnter(f.field(11), S("200"));
    EXPECT_EQ(f.field(13)->text(), S("90"));
    EXPECT_EQ(f.field(6)->text(), S("220.00"));
    EXPECT_EQ(f.field(8)->text(), S("200.00"));
    typeEnter(f.field(8), S("150"));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("Text1"))->text(), S("50.00"));
    f.button(3)->click();

    AisUse use(false);
    Connection& c = use.connection();
    EXPECT_EQ(Decimal::fromVariant(c.scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '0000012345'"))),
              Decimal::fromInt(320));
    Recordset r = c.query(S("SELECT * FROM CardAdd"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.decimal(S("FAddMoney")), Decimal::fromInt(220));
    EXPECT_EQ(r.decimal(S("FGatheringMoney")), Decimal::fromInt(200));
    EXPECT_EQ(r.decimal(S("FGathering")), Decimal::fromInt(150));
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM CAGathering")).toInt(), 2);
}

// The receipt notes name the credited amount as its box shows it: computed with no decimals set,
// "110".
TEST_P(CardAddForm, ReceiptNotesTakeTheCreditedAmountAsItsBoxShowsIt)
{
    setting(S("FDecimalJE"), 0);
    setting(S("FCardAddRebateExp"), QString());
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充值单")};
    FrmCardAdd f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("12345"));
    typeEnter(f.field(11), S("110"));
    ASSERT_EQ(f.field(6)->text(), S("110"));
    f.button(3)->click();
    EXPECT_TRUE(script.finished());
    AisUse use(false);
    const Recordset r = use.connection().query(S("SELECT FNote FROM CAGathering ORDER BY FGroup"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_TRUE(r.text(S("FNote")).startsWith(S("卡充值额：110,"))) << r.text(S("FNote")).toStdString();
}

// Giving a new bill up keeps its boxes until a caller clears them; a paid amount alone is nothing
// to lose. Up from 保存并新增 goes to the operator box.
TEST_P(CardAddForm, GivingUpANewBillKeepsItsBoxes)
{
    setting(S("FCardAddRebateRule"), S("不折扣"));
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充值单")};
    FrmCardAdd f(args);
    f.load();
    show(f);
    typeEnter(f.field(11), S("200"));
    const QString paid = f.field(11)->text();
    f.toolbarKey(S("首张单"));  // no bill yet: nothing asked, nothing found
    EXPECT_EQ(f.editState(), EditState::Browse);
    EXPECT_EQ(f.field(11)->text(), paid);
    EXPECT_FALSE(paid.isEmpty());
    f.button(1)->click();  // a new bill
    EXPECT_EQ(f.editState(), EditState::Add);
    typeEnter(f.field(5), S("12345"));
    script.message(S("放弃本单据的保存吗？"), ui::Answer::Yes);
    f.toolbarKey(S("末张单"));
    EXPECT_EQ(f.editState(), EditState::Browse);
    EXPECT_EQ(f.field(5)->text(), S("0000012345"));
    f.button(1)->click();
    f.button(1)->setFocus();
    QTest::keyClick(f.button(1), Qt::Key_Up);
    EXPECT_TRUE(f.field(10)->hasFocus());
    EXPECT_TRUE(script.finished());
}

// A date changed works the amounts out again: the cash part goes back to the paid amount and the
// on-account amount is gone.
TEST_P(CardAddForm, ANewDateWorksTheAmountsOutAgain)
{
    setting(S("FCardAddRebateRule"), S("不折扣"));
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充值单")};
    FrmCardAdd f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("12345"));
    typeEnter(f.field(6), S("110"));
    typeEnter(f.field(11), S("100"));
    typeEnter(f.field(8), S("60"));
    auto* onAccount = f.findChild<QLineEdit*>(S("Text1"));
    ASSERT_EQ(onAccount->text(), S("40.00"));
    f.field(4)->setFocus();
    typeEnter(f.field(4), S("2026-12-1"));
    EXPECT_EQ(f.field(4)->text(), S("2026-12-01"));
    EXPECT_EQ(f.field(8)->text(), S("100.00"));
    EXPECT_EQ(onAccount->text(), QString());
    EXPECT_EQ(f.field(13)->text(), S("91"));
    // A date that is no date: today, the message, the focus stays, the amounts worked out the same.
    typeEnter(f.field(8), S("60"));
    f.field(4)->setFocus();
    script.message(S("输入单据日期无效。"));
    typeEnter(f.field(4), S("2026-13-01"));
    EXPECT_EQ(f.field(4)->text(), QDate::currentDate().toString(S("yyyy-MM-dd")));
    EXPECT_EQ(f.field(8)->text(), S("100.00"));
    EXPECT_TRUE(f.field(4)->hasFocus());
    EXPECT_TRUE(script.finished());
}

// Money paid back from a card asks for its password where the account set asks for card passwords;
// a top-up never does. A wrong password thrice leaves the card unread.
TEST_P(CardAddForm, ADeductionAsksTheCardPasswordPerTheSetting)
{
    struct Case {
        const char* rule;
        const char* word;
        QStringList typed;  // the passwords typed into each dialog shown; empty: no dialog
        bool read;
    };
    const QStringList right{S("abc")};
    const QStringList wrong{S("x"), S("y"), S("z")};
    const Case cases[] = {
        {"启用", "减", right, true}, {"启用", "减", wrong, false}, {"启用", "充", {}, true}, {"不启用", "减", {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.rule) + "|" + k.word + "|" + k.typed.join(S(",")).toStdString());
        setting(S("FCardPwdRule"), S(k.rule));
        test::DialogScript script;
        BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充减单")};
        FrmCardAdd f(args);
        f.load();
        show(f);
        auto* words = f.findChild<QComboBox*>(S("Combo_1"));
        words->setCurrentIndex(words->findText(S(k.word)));
        Q_EMIT words->activated(words->currentIndex());
        for (const QString& typed : k.typed) {
            script.form([typed](QDialog& d) {
                QLineEdit* entry = d.findChild<QLineEdit*>(S("txtField_0"));
                QTest::keyClicks(entry, typed);
                QTest::keyClick(entry, Qt::Key_Return);
                return d.result();
            });
            if (typed != u"abc") script.message(S("输入密码错误！"));
        }
        typeEnter(f.field(5), S("12345"));
        EXPECT_EQ(f.field(5)->text(), k.read ? S("0000012345") : QString());
        EXPECT_EQ(f.field(12)->text(), k.read ? S("100") : QString());
        EXPECT_EQ(script.shownForms.size(), k.typed.size());
        EXPECT_TRUE(script.finished());
    }
}

// Only the points bill asks about the card's state: a stopped card of a member takes value. An
// emptied card number empties the card boxes and lets the focus go on.
TEST_P(CardAddForm, AStoppedCardIsReadAndAnEmptyNumberPasses)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充减单")};
    FrmCardAdd f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("77"));
    EXPECT_EQ(f.field(5)->text(), S("0000000077"));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtCard_1"))->text(), S("张三"));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtCard_16"))->text(), S("停用"));
    typeEnter(f.field(5), QString());
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtCard_1"))->text(), QString());
    EXPECT_EQ(f.field(12)->text(), QString());
    EXPECT_FALSE(f.field(5)->hasFocus());
    EXPECT_TRUE(script.shownMessages.isEmpty());
}

// Choosing a word starts a new bill and names its amounts; F2 and F4 do nothing, F3 saves and
// starts anew. A stored bill is browsed under its own word, the word list hidden.
TEST_P(CardAddForm, AWordChosenStartsABillAndABrowsedBillShowsItsWord)
{
    setting(S("FCardAddRebateRule"), S("不折扣"));
    setting(S("FCardPwdRule"), S("不启用"));
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充减单")};
    FrmCardAdd f(args);
    f.load();
    show(f);
    auto* words = f.findChild<QComboBox*>(S("Combo_1"));
    const auto choose = [&](const char* word) {
        words->setCurrentIndex(words->findText(S(word)));
        Q_EMIT words->activated(words->currentIndex());
    };
    const auto labelled = [&](const char* text) {
        for (QLabel* l : f.findChildren<QLabel*>())
            if (l->text() == S(text)) return true;
        return false;
    };
    EXPECT_TRUE(labelled("单据字："));
    choose("充");
    typeEnter(f.field(5), S("12345"));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtCard_1"))->text(), S("张三"));
    choose("减");
    EXPECT_EQ(f.field(2)->text(), S("减"));
    EXPECT_EQ(f.field(5)->text(), QString());  // a new bill
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtCard_1"))->text(), QString());
    EXPECT_TRUE(labelled("减值金额："));
    EXPECT_TRUE(labelled("实退金额"));
    EXPECT_TRUE(words->isVisible());

    typeEnter(f.field(5), S("12345"));
    typeEnter(f.field(6), S("30"));
    const auto stored = [] {
        AisUse use(false);
        return use.connection().scalar(S("SELECT COUNT(*) FROM ICCardAdd")).toInt();
    };
    QTest::keyClick(f.field(9), Qt::Key_F2);
    QTest::keyClick(f.field(9), Qt::Key_F4);
    EXPECT_EQ(stored(), 0);
    QTest::keyClick(f.field(9), Qt::Key_F3);
    EXPECT_EQ(stored(), 1);
    EXPECT_TRUE(script.finished());
    // Up from the number passes the hidden word box and stops at the period; a code from 800 up
    // names no kind of control.
    f.field(3)->setFocus();
    QTest::keyClick(f.field(3), Qt::Key_Up);
    EXPECT_TRUE(f.field(1)->hasFocus());
    script.message(S("不存在该控件种类!"));
    EXPECT_EQ(f.FocusByCode(800), nullptr);
    EXPECT_TRUE(script.finished());

    QString number;
    {
        AisUse use(false);
        number = use.connection().scalar(S("SELECT FNum FROM ICCardAdd")).toString();
    }
    BillFormArgs browse{S("浏览"), S("减"), number, S("*"), {}, S("充减单")};
    FrmCardAdd b(browse);
    b.load();
    show(b);
    ASSERT_EQ(browse.Mode, S("浏览"));
    EXPECT_TRUE(b.field(2)->isVisible());
    EXPECT_EQ(b.field(2)->text(), S("减"));
    EXPECT_FALSE(b.findChild<QComboBox*>(S("Combo_1"))->isVisible());
    EXPECT_EQ(b.field(6)->text(), S("30"));  // the number as stored, times the word's sign

    // A bill that cannot be opened fails the load with the critical icon.
    script.message(S("'减-999'号单不存在！"));
    BillFormArgs missing{S("浏览"), S("减"), S("999"), S("*"), {}, S("充减单")};
    FrmCardAdd m(missing);
    m.load();
    EXPECT_EQ(missing.Mode, S("ERROR"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Critical);
}

// The print key as the card value bills name it; the drawer key only where FDoorRule turns it on.
TEST_P(CardAddForm, ToolbarPrintKeyAndTheDrawerByTheDoorRule)
{
    for (const char* rule : {"", "启用", "不启用"}) {
        setting(S("FDoorRule"), S(rule));
        BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充减单")};
        FrmCardAdd f(args);
        f.load();
        show(f);
        QAction* print = f.findChild<QAction*>(S("tb_打印"));
        ASSERT_TRUE(print);
        EXPECT_EQ(print->text(), S(" 打印 "));
        EXPECT_EQ(print->toolTip(), S("打印充值单"));
        EXPECT_EQ(f.findChild<QAction*>(S("tb_钱箱"))->isVisible(), QString::fromUtf8(rule) == u"启用") << rule;
    }
}

// A number beyond every amount typed into a box of a card bill is refused with the range message as
// the box is left: the box is emptied and keeps the focus, the form stays open, nothing is saved.
TEST_P(CardAddForm, ANumberBeyondEveryAmountIsRefusedAtItsBox)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充值单")};
    FrmCardAdd f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("12345"));
    for (const auto& [box, number] : {std::pair{11, "1000000000000"}, {8, "900000000000000"}}) {
        SCOPED_TRACE(number);
        script.message(DecimalRangeError::message());
        typeEnter(f.field(box), S(number));
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(f.field(box)->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), f.field(box));
        EXPECT_TRUE(f.isVisible());
    }
    AisUse use(false);
    EXPECT_EQ(use.connection().scalar(S("SELECT COUNT(*) FROM ICCardAdd")).toInt(), 0);
}

// A row of a report over the stored-value bills, or over the count-card bills, opens the bill
// behind it (调阅) in its own form, browsing that bill.
TEST_P(CardAddForm, AReportRowOpensItsCardBill)
{
    // Bills of the current period, which the reports show, numbered as the card bills number theirs.
    const int period = GetAisSetting(S("FCurrPeriod")).toInt();
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(S("INSERT INTO ICCardAdd (FSerialNum, FPeriod, FGroup, FNum, FAddDate, FCardNo, FAddMoney, FGathering) "
                 "VALUES (7, ?, '减', '7', '2026-12-16', '0000012345', -30, -30)"),
               {period});
        c.exec(S("INSERT INTO ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum, FDate, FCardNo) "
                 "VALUES (8, ?, '充', '8', '2026-12-16', '0000012345')"),
               {period});
        // Two reports that show each bill's period, word and number.
        for (const auto& [id, key] : {std::pair{9106, "ICCARDADD"}, {9111, "CARDCNTADD"}}) {
            const QString insert = S("INSERT INTO OUTINI (ID, Node, FSerialNum, HZField_Name, Example, Logic) VALUES (?, ?, ?, ?, ?, ?)");
            c.exec(insert, {id, S("方案"), 0, QString(), S("卡单据"), QString()});
            c.exec(insert, {id, S("表"), 0, QString(), S(key), QString()});
            int n = 0;
            for (const char* field : {"期间", "单字", "单号", "卡号"}) c.exec(insert, {id, S("输出"), ++n, S(field), S(field), S("Yes")});
        }
    }
    cards::RegisterCardCommands();
    InstallReportWindow();
    test::DialogScript script;
    const auto openFirstRow = [](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        EXPECT_EQ(w.dataRows(), 1);
        w.grid()->setCurrentCell(0, 0);
        for (QAction* a : w.findChildren<QAction*>())
            if (a->objectName() == u"调阅") a->trigger();
        return int(QDialog::Rejected);
    };
    QStringList shown;
    const auto browsed = [&shown](QDialog& d) {
        auto* f = dynamic_cast<BillForm*>(&d);
        EXPECT_TRUE(f);
        if (f) shown << f->windowTitle() + u'|' + f->field(1)->text() + u'|' + f->field(2)->text() + u'|' + f->field(3)->text();
        return int(QDialog::Rejected);
    };
    for (const char* key : {"ICCARDADD", "CARDCNTADD"}) {
        script.form(openFirstRow);
        script.form(browsed);
        ReportArgs a;
        a.Mode = S("BROWSER");
        a.ReportId = QString::number(key == std::string("ICCARDADD") ? 9106 : 9111);
        a.TableKey = a.TableKey2 = S(key);
        OpenReportWindow(a, nullptr);
    }
    EXPECT_TRUE(script.finished());
    const QString p = QString::number(period);
    // Opened browsing, each is captioned with its label alone.
    EXPECT_EQ(shown, QStringList({S("储值卡减值单|") + p + S("|减|7"), S("计次卡充减单|") + p + S("|充|8")}));
}

// A period chosen through the period button shows the first bill of the form's own word, though a
// bill of the other word stands before it.
TEST_P(CardAddForm, APeriodChosenShowsOnlyTheFormsOwnWord)
{
    const int period = 202612;
    setting(S("FCurrPeriod"), period);
    const struct {
        const char* form;
        bool count;  // a count card's bill
        const char* other;
        const char* own;
    } cases[] = {
        {"充值单", false, "减", "充"},
        {"减值单", false, "充", "减"},
        {"充次单", true, "减", "充"},
        {"减次单", true, "充", "减"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.form);
        {
            AisUse use(false);
            Connection& c = use.connection();
            c.exec(S("DELETE FROM ICCardAdd"));
            c.exec(S("DELETE FROM ICCardCntAdd"));
            int serial = 0;
            for (const char* word : {k.other, k.own}) {
                ++serial;
                if (k.count)
                    c.exec(S("INSERT INTO ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum, FDate, FCardNo) "
                             "VALUES (?, ?, ?, '1', '2026-12-16', '0000012345')"),
                           {serial, period, S(word)});
                else
                    c.exec(S("INSERT INTO ICCardAdd (FSerialNum, FPeriod, FGroup, FNum, FAddDate, FCardNo, FAddMoney, FGathering) "
                             "VALUES (?, ?, ?, '1', '2026-12-16', '0000012345', 0, 0)"),
                           {serial, period, S(word)});
            }
        }
        test::DialogScript script;
        BillFormArgs args{S("浏览"), S(k.own), S("1"), QString::number(period), {}, S(k.form)};
        std::unique_ptr<BillForm> f;
        if (k.count) f = std::make_unique<FrmCardCntAdd>(args);
        else f = std::make_unique<FrmCardAdd>(args);
        f->load();
        ASSERT_EQ(args.Mode, S("浏览"));
        show(*f);
        auto* button = f->findChild<QAbstractButton*>(S("CmdPeriod"));
        ASSERT_TRUE(button);
        test::ChoosePeriodThrough(button, 0);  // 全部
        EXPECT_EQ(args.Period, S("*"));
        EXPECT_EQ(f->field(2)->text() + u'-' + f->field(3)->text(), S(k.own) + S("-1"));
        f->choosePeriod(period);
        EXPECT_EQ(args.Period, QString::number(period));
        EXPECT_EQ(f->field(2)->text() + u'-' + f->field(3)->text(), S(k.own) + S("-1"));
        EXPECT_TRUE(script.finished());
    }
}

TEST_P(CardAddForm, AFormulaErrorIsNotLookedAtAndAPercentAbove200IsRefused)
{
    setting(S("FCardAddRebateExp"), S("100 / ([消费次数] - [消费次数])"));
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充减单")};
    FrmCardAdd f(args);
    f.load();
    show(f);
    // Only the bill's own words are offered, none chosen until the user does.
    auto* words = f.findChild<QComboBox*>(S("Combo_1"));
    ASSERT_EQ(words->count(), 2);
    EXPECT_EQ(f.field(2)->text(), QString());
    words->setCurrentIndex(words->findText(S("充")));
    Q_EMIT words->activated(words->currentIndex());
    EXPECT_EQ(f.field(2)->text(), S("充"));
    // The division by zero gives an empty result: the lowest percent 90 takes its place.
    typeEnter(f.field(5), S("12345"));
    typeEnter(f.field(11), S("100"));
    EXPECT_EQ(f.field(13)->text(), S("90"));
    EXPECT_EQ(f.field(6)->text(), S("110.00"));
    EXPECT_TRUE(script.finished());

    // A percent above 200 would credit a negative amount: no credit, and the save is refused.
    setting(S("FCardAddRebateExp"), S("250"));
    script.message(S("充值折扣超出范围：250％"));
    typeEnter(f.field(11), S("100.5"));
    EXPECT_EQ(f.field(6)->text(), QString());
    script.message(S("充值金额不能为零！"));
    EXPECT_FALSE(f.SaveBill());
    EXPECT_TRUE(script.finished());
    AisUse use(false);
    EXPECT_EQ(use.connection().scalar(S("SELECT COUNT(*) FROM ICCardAdd")).toInt(), 0);
}

TEST_P(CardAddForm, Screenshot)
{
    const QString folder = test::ScreenshotFolder();
    setting(S("FCardAddRebateExp"), S("95"));
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充值单")};
    FrmCardAdd f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("12345"));
    typeEnter(f.field(11), S("500"));
    typeEnter(f.field(8), S("300"));
    f.field(9)->setText(S("店庆充值"));
    QTest::qWait(50);
    ASSERT_TRUE(f.grab().save(folder + S("/card-add-bill.png")));
    f.field(5)->clear();
    f.field(6)->clear();
    f.field(11)->clear();
}

SALON_ENGINE_TESTS(CardAddForm);

// A deduction typed as the user types it: every amount box shows two places, a half rounded away
// from zero, and the bill, the card and the receipts take the amounts with the sign of the word.
TEST_P(CardAddForm, ADeductionWithHalfCentsPostsWhatItsBoxesShow)
{
    setting(S("FCardAddRebateRule"), S("手工输入"));
    setting(S("FCardPwdRule"), S("不启用"));
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("减值单")};
    FrmCardAdd f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("12345"));
    typeEnter(f.field(6), S("30.005"));
    EXPECT_EQ(f.field(6)->text(), S("30.01"));
    EXPECT_EQ(f.field(11)->text(), S("30.01"));
    EXPECT_EQ(f.field(13)->text(), S("100"));
    typeEnter(f.field(11), S("30.005"));
    EXPECT_EQ(f.field(11)->text(), S("30.01"));
    typeEnter(f.field(8), S("20.005"));
    EXPECT_EQ(f.field(8)->text(), S("20.01"));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("Text1"))->text(), S("10.00"));
    f.button(3)->click();
    EXPECT_TRUE(script.finished());

    AisUse use(false);
    Connection& c = use.connection();
    const Recordset card = c.query(S("SELECT FMoney, FSumAddMoney FROM MMCard WHERE FCardNo = '0000012345'"));
    EXPECT_EQ(card.decimal(S("FMoney")), *Decimal::parse(S("69.99")));
    EXPECT_EQ(card.decimal(S("FSumAddMoney")), *Decimal::parse(S("-30.01")));
    const Recordset bill = c.query(S("SELECT FAddMoney, FGatheringMoney, FGathering FROM ICCardAdd"));
    ASSERT_EQ(bill.rowCount(), 1);
    EXPECT_EQ(bill.decimal(S("FAddMoney")), *Decimal::parse(S("-30.01")));
    EXPECT_EQ(bill.decimal(S("FGatheringMoney")), *Decimal::parse(S("-30.01")));
    EXPECT_EQ(bill.decimal(S("FGathering")), *Decimal::parse(S("-20.01")));
    Recordset r = c.query(S("SELECT FAmount, FNote FROM CAGathering ORDER BY FGroup"));
    ASSERT_EQ(r.rowCount(), 2);
    // Each receipt row as amount and note, whatever order the engine gives.
    QStringList notes;
    for (; !r.eof(); r.moveNext()) notes << r.decimal(S("FAmount")).toString() + S(" ") + r.text(S("FNote"));
    notes.sort();
    EXPECT_EQ(notes, (QStringList{S("-30.01 卡减值额：30.01,实退金额：30.01"), S("20.01 卡减值额：30.01,现金结算：20.01")}));
}
