#include "billform.h"
#include "cardvalue.h"
#include "cardfixture.h"
#include "dialogscript.h"
#include "frmcardmark.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTest>

using namespace salon;
using namespace salon::cards;
using namespace salon::billform;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
Decimal D(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }
}

// The fixture's card 0000012345 takes points and holds none; the points formula gives one point for
// each 10 of consumption, in whole points.
class PointsBillForm : public test::CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FSumMarkFlag = TRUE, FSumMark = 0"));
        setting(S("FMarkRule"), S("自动计算"));
        setting(S("FMarkExp"), S("[应收金额]/10"));
        setting(S("FAddMarkExp"), S("取整"));
        setting(S("FCardPwdRule"), S("不启用"));
    }
    void TearDown() override
    {
        BillServices().print = {};
        CardFixture::TearDown();
    }
    Decimal money(const QString& sql)
    {
        AisUse use(false);
        return Decimal::fromVariant(use.connection().scalar(sql));
    }
    static void chooseWord(FrmCardMark& f, const char* word)
    {
        auto* words = f.findChild<QComboBox*>(S("Combo_1"));
        const int index = words->findText(S(word));
        words->setCurrentIndex(index);
        Q_EMIT words->activated(index);
    }
};

TEST_P(PointsBillForm, PointsComputedAddedThenTakenOff)
{
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMBillGroup SET FPrnSetup = 'SAVE&PRINT=T' WHERE FBillType = '卡积分单'"));
    }
    QList<BillPrintRequest> printed;
    BillServices().print = [&](const BillPrintRequest& r) {
        printed << r;
        return QString();
    };
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("增减单")};
    FrmCardMark f(args);
    f.load();
    show(f);
    // Only the bill's own words are offered, and none is chosen before the user does.
    auto* words = f.findChild<QComboBox*>(S("Combo_1"));
    ASSERT_EQ(words->count(), 2);
    EXPECT_EQ(words->itemText(0) + words->itemText(1), S("增减"));
    EXPECT_EQ(f.field(2)->text(), QString());
    EXPECT_EQ(f.field(0)->text(), QString());

    chooseWord(f, "增");
    EXPECT_EQ(f.windowTitle(), S("积分卡增减单 — 增加"));
    EXPECT_EQ(f.field(2)->text(), S("增"));
    EXPECT_FALSE(f.field(0)->text().isEmpty());
    EXPECT_TRUE(f.field(8)->isReadOnly());  // computed from the consumption
    EXPECT_FALSE(f.field(6)->isReadOnly());
    typeEnter(f.field(5), S("12345"));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtCard_1"))->text(), S("张三"));
    EXPECT_EQ(f.field(12)->text(), S("0"));
    // The consumption is shown with two places, a half rounded up.
    typeEnter(f.field(6), S("124.985"));
    EXPECT_EQ(f.field(6)->text(), S("124.99"));
    f.field(6)->setFocus();
    typeEnter(f.field(6), S("125"));
    EXPECT_EQ(f.field(6)->text(), S("125.00"));
    EXPECT_EQ(f.field(8)->text(), S("12"));
    f.button(1)->click();
    ASSERT_EQ(printed.size(), 1);  // saved and printed as the settings ask, then a new bill
    EXPECT_EQ(printed[0].billType, S("卡积分单"));
    EXPECT_EQ(printed[0].serial, stored(S("SELECT FSerialNum FROM ICCardMark WHERE FGroup = '增'")).toInt());
    EXPECT_EQ(f.editState(), EditState::Add);

    chooseWord(f, "减");
    EXPECT_TRUE(f.field(6)->isReadOnly());
    EXPECT_FALSE(f.field(8)->isReadOnly());
    typeEnter(f.field(5), S("12345"));
    EXPECT_EQ(f.field(12)->text(), S("12"));
    typeEnter(f.field(8), S("20.7"));
    EXPECT_EQ(f.field(8)->text(), S("20"));
    // More points than the card holds are taken: the points go below 0.
    f.button(3)->click();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(money(S("SELECT FSumMark FROM MMCard WHERE FCardNo = '0000012345'")), D("-8"));
    AisUse use(false);
    Recordset r = use.connection().query(S("SELECT FGroup, FConsume, FMark, FCardNo, F制单人 FROM ICCardMark ORDER BY FSerialNum"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.text(S("FGroup")), S("增"));
    EXPECT_EQ(r.decimal(S("FConsume")), D("125"));
    EXPECT_EQ(r.decimal(S("FMark")), D("12"));
    EXPECT_EQ(r.text(S("FCardNo")), S("0000012345"));
    r.moveNext();
    EXPECT_EQ(r.text(S("FGroup")), S("减"));
    EXPECT_EQ(r.decimal(S("FConsume")), D("0"));
    EXPECT_EQ(r.decimal(S("FMark")), D("-20"));
    EXPECT_EQ(use.connection().scalar(S("SELECT COUNT(*) FROM CAGathering")).toInt(), 0);

    // The stored 减 bill shows its points without the sign.
    BillFormArgs browse{S("浏览"), S("减"), stored(S("SELECT FNum FROM ICCardMark WHERE FGroup = '减'")), S("*"), {}, S("增减单")};
    FrmCardMark b(browse);
    b.load();
    ASSERT_EQ(browse.Mode, S("浏览"));
    EXPECT_EQ(b.windowTitle(), S("积分卡增减单"));  // the label alone until a move
    EXPECT_EQ(b.field(8)->text(), S("20"));
    EXPECT_EQ(b.field(6)->text(), S("0"));
    EXPECT_EQ(b.field(12)->text(), S("-8"));
    EXPECT_EQ(b.findChild<QLineEdit*>(S("txtCard_4"))->text(), S("金卡"));
    b.toolbarAction(S("首张单"))->trigger();
    EXPECT_EQ(b.windowTitle(), S("积分卡增减单 — 浏览"));
    EXPECT_EQ(b.field(2)->text(), S("减"));
}

TEST_P(PointsBillForm, RefusedCardsAndAFormulaErrorNotLookedAt)
{
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FSumMarkFlag = FALSE WHERE FCardNo = '0000000099'"));
    }
    setting(S("FMarkExp"), S("1/([消费次数] - [消费次数])"));
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("增分单")};
    FrmCardMark f(args);
    f.load();
    show(f);
    EXPECT_EQ(f.field(2)->text(), S("增"));
    script.message(S("此卡现在的状态为“停用”，不能进行积分！"));
    typeEnter(f.field(5), S("77"));
    EXPECT_EQ(f.field(5)->text(), QString());
    EXPECT_EQ(script.shownMessages.value(0).icon, ui::Icon::Information);
    script.message(S("被设置为不能积分！"));
    typeEnter(f.field(5), S("99"));
    typeEnter(f.field(5), S("12345"));
    // The formula's division by zero is not looked at: its empty result counts 0 points, and the
    // bill of 0 points is saved.
    typeEnter(f.field(6), S("100"));
    EXPECT_EQ(f.field(8)->text(), S("0"));
    EXPECT_TRUE(f.SaveBill());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(stored(S("SELECT COUNT(*) FROM ICCardMark")), S("1"));
}

// The points bill tells the refusals of its save, and a posting that failed, with the information
// icon: without a word chosen (no start-up word) the save stops at the serial number.
TEST_P(PointsBillForm, ItsSaveRefusalsAndFailuresAreToldAsInformation)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("增减单")};
    FrmCardMark f(args);
    f.load();
    show(f);
    script.message(S("单据流水号未指定！"));
    f.button(3)->click();
    chooseWord(f, "增");
    script.message(S("会员卡号不能为空！"));
    f.button(3)->click();
    typeEnter(f.field(5), S("12345"));
    {
        // The word's counters go after the preview: the numbering fails the posting.
        AisUse use(false);
        use.connection().exec(S("DELETE FROM MMBillGroup WHERE FBillType = '卡积分单' AND FGroup = '增'"));
    }
    script.message(QString());
    f.button(3)->click();
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 3);
    for (const ui::MessageRequest& m : std::as_const(script.shownMessages)) {
        SCOPED_TRACE(m.text.toStdString());
        EXPECT_EQ(m.icon, ui::Icon::Information);
    }
    EXPECT_EQ(script.shownMessages[2].title, G().ProductName);
    EXPECT_EQ(f.editState(), EditState::Add);
    EXPECT_EQ(stored(S("SELECT COUNT(*) FROM ICCardMark")), S("0"));
}

TEST_P(PointsBillForm, Screenshot)
{
    const QString folder = test::ScreenshotFolder();
    setting(S("FCurrPeriod"), 202612);
    G().OperatorName = S("王五");
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("增分单")};
    FrmCardMark f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("12345"));
    typeEnter(f.field(6), S("358"));
    f.field(9)->setText(S("店庆双倍积分"));
    QTest::qWait(50);
    ASSERT_TRUE(f.grab().save(folder + S("/card-points-bill.png")));
    f.field(5)->clear();
    f.field(6)->clear();
}

// Taking points off asks for the card's password exactly where the account set asks for card
// passwords (the setting as stored, blanks around it ignored); adding points never does. A wrong
// password thrice, or a cancelled one, leaves the card unread.
TEST_P(PointsBillForm, TakingPointsOffAsksTheCardPasswordPerTheSetting)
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
        {"启用", "减", right, true},          {" 启用 ", "减", right, true}, {"启用", "减", wrong, false},
        {"启用", "减", {S("")}, false},       {"启用", "增", {}, true},      {"不启用", "减", {}, true},
        {"", "减", {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.rule) + "|" + k.word + "|" + k.typed.join(S(",")).toStdString());
        setting(S("FCardPwdRule"), S(k.rule));
        test::DialogScript script;
        BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("增减单")};
        FrmCardMark f(args);
        f.load();
        show(f);
        chooseWord(f, k.word);
        for (const QString& typed : k.typed) {
            script.form([typed](QDialog& d) {
                EXPECT_EQ(d.objectName(), S("frmCardPassWord"));
                if (typed.isEmpty()) return d.reject(), int(QDialog::Rejected);
                QLineEdit* entry = d.findChild<QLineEdit*>(S("txtField_0"));
                QTest::keyClicks(entry, typed);
                QTest::keyClick(entry, Qt::Key_Return);
                return d.result();
            });
            if (typed != u"abc" && !typed.isEmpty()) script.message(S("输入密码错误！"));
        }
        typeEnter(f.field(5), S("12345"));
        EXPECT_EQ(f.field(5)->text(), k.read ? S("0000012345") : QString());
        EXPECT_EQ(f.findChild<QLineEdit*>(S("txtCard_1"))->text(), k.read ? S("张三") : QString());
        EXPECT_EQ(script.shownForms.size(), k.typed.size());
        EXPECT_TRUE(script.finished());
    }
}

SALON_ENGINE_TESTS(PointsBillForm);

// The boxes of the bill stand under the captions the form gives them, to the letter.
TEST_P(PointsBillForm, ItsBoxesStandUnderTheirOwnCaptions)
{
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("增减单")};
    FrmCardMark f(args);
    f.load();
    QStringList captions;
    for (const QLabel* l : f.findChildren<QLabel*>())
        if (l->isVisibleTo(&f)) captions << l->text();
    for (const char* caption : {"会员卡号：", "会员姓名", "类型", "累计积分", "消费金额：", "积 分 值：", "备   注："})
        EXPECT_TRUE(captions.contains(S(caption))) << caption;
    for (const char* caption : {"会员姓名：", "类    型：", "累计积分：", "备    注："})
        EXPECT_FALSE(captions.contains(S(caption))) << caption;
}
