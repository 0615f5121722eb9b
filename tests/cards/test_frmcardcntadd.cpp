#include "aisconnection.h"
#include "billform.h"
#include "cardfixture.h"
#include "cardseams.h"
#include "cardswipe.h"
#include "cardvalue.h"
#include "dialogscript.h"
#include "frmcardcntadd.h"
#include "formdriving.h"
#include "frmlogin.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

using namespace salon;
using namespace salon::cards;
using namespace salon::billform;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
Decimal D(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }
}

// The fixture's card 0000012345 takes counts and stored value and holds 100; item S001 (bar code
// 6901) costs 40 a count.
class CountBillForm : public test::CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FAddFlag = TRUE, FCountFlag = TRUE, FMoney = 100"));
        use.connection().exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FBarCode) "
                                "VALUES ('S001', '洗发', '次', 40, '6901')"));
        setting(S("FDecimalJE"), 2);
        setting(S("FDecimalQty"), 2);
        setting(S("FDecimalAvgPrc"), 2);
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

    static void chooseWay(FrmCardCntAdd& f, const char* way)
    {
        auto* ways = f.findChild<QComboBox*>(S("Combo_2"));
        const int index = ways->findText(S(way));
        ways->setCurrentIndex(index);
        Q_EMIT ways->activated(index);
    }
    static QString text(QDialog& f, const char* name) { return box(f, name)->text(); }
    // F3 with `typed` in the item code box, the goods list choosing S001; the code the list was
    // asked with comes back.
    static QString pickS001(FrmCardCntAdd& f, const QString& typed)
    {
        QString asked;
        CardServices().goodsPicker = [&](const QString& code) {
            asked = code;
            return S("S001");
        };
        f.field(6)->setText(typed);
        QTest::keyClick(f.field(6), Qt::Key_F3);
        CardServices().goodsPicker = {};
        return asked;
    }
    // The form loaded and shown with the fixture's card and item S001 typed, and `count` counts.
    static void startWithItem(FrmCardCntAdd& f, const char* count)
    {
        f.load();
        show(f);
        typeEnter(f.field(5), S("12345"));
        typeEnter(f.field(6), S("S001"));
        typeEnter(f.field(7), S(count));
    }
};

TEST_P(CountBillForm, CountsPutOnACardFromTypingToPosting)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充次单")};
    FrmCardCntAdd f(args);
    f.load();
    show(f);
    ASSERT_EQ(args.Mode, S("开单"));
    EXPECT_EQ(f.windowTitle(), S("计次卡充次单 — 增加"));
    EXPECT_EQ(f.field(2)->text(), S("充"));
    EXPECT_FALSE(f.findChild<QComboBox*>(S("Combo_1"))->isVisible());

    script.message(S("没有指定会员卡！"));
    QTest::keyClick(f.field(6), Qt::Key_F4);
    typeEnter(f.field(5), S("12345"));
    EXPECT_EQ(f.field(5)->text(), S("0000012345"));
    EXPECT_EQ(text(f, "txtCard_1"), S("张三"));
    EXPECT_EQ(text(f, "txtCard_0"), S("金卡"));
    // F3 picks the item from the goods list with the code typed so far.
    EXPECT_EQ(pickS001(f, S("S0")), S("S0"));
    EXPECT_EQ(f.field(6)->text(), S("S001"));
    EXPECT_EQ(text(f, "txtGoods_0"), S("洗发"));
    // An unknown code is refused and emptied; the bar code finds the item by its code.
    script.message(S("此商品不存在！"));
    typeEnter(f.field(6), S("X9"));
    EXPECT_EQ(f.field(6)->text(), QString());
    typeEnter(f.field(6), S("6901"));
    EXPECT_EQ(f.field(6)->text(), S("S001"));
    EXPECT_EQ(text(f, "txtGoods_0"), S("洗发"));
    EXPECT_EQ(f.field(12)->text(), S("40"));  // the unit price the bill keeps
    typeEnter(f.field(7), S("5"));
    EXPECT_EQ(f.field(7)->text(), S("5.00"));
    EXPECT_EQ(f.field(11)->text(), S("200.00"));
    EXPECT_EQ(f.field(8)->text(), S("200.00"));
    EXPECT_EQ(text(f, "Text1"), QString());
    typeEnter(f.field(8), S("150"));
    EXPECT_EQ(text(f, "Text1"), S("50.00"));
    f.field(9)->setText(S("五次洗发"));
    f.button(3)->click();
    EXPECT_TRUE(script.finished());

    AisUse use(false);
    Connection& c = use.connection();
    Recordset r = c.query(S("SELECT * FROM ICCardCntAdd"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.text(S("FGroup")), S("充"));
    EXPECT_EQ(r.text(S("FCardNo")), S("0000012345"));
    EXPECT_EQ(r.text(S("FIncode")), S("S001"));
    EXPECT_EQ(r.decimal(S("FSnprc")), D("40"));
    EXPECT_EQ(r.decimal(S("FQty")), D("5"));
    EXPECT_EQ(r.decimal(S("FGatheringMoney")), D("200"));
    EXPECT_EQ(r.decimal(S("FGathering")), D("150"));
    EXPECT_EQ(r.text(S("FNote")), S("五次洗发"));
    EXPECT_EQ(money(S("SELECT FCntRemain FROM MMCard WHERE FCardNo = '0000012345'")), D("5"));
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = '0000012345'")), D("100"));
    EXPECT_EQ(money(S("SELECT FQty FROM ICCardCnt")), D("5"));
    EXPECT_EQ(money(S("SELECT FSnprc FROM ICCardCnt")), D("40"));
    r = c.query(S("SELECT FGroup, FAmount, FClientNo FROM CAGathering ORDER BY FSerialNum"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.text(S("FGroup")) + r.decimal(S("FAmount")).toString() + r.text(S("FClientNo")), S("应收200M001"));
    r.moveNext();
    EXPECT_EQ(r.text(S("FGroup")) + r.decimal(S("FAmount")).toString(), S("现金-150"));
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM ICCardAdd")).toInt(), 0);
}

// An item code typed over the one looked up and not yet checked is checked before the save, however
// the save is asked for: refused as leaving the box refuses it, nothing booked.
TEST_P(CountBillForm, AnItemTypedAndNotLeftIsCheckedBeforeTheSave)
{
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "F2" : "确定");
        test::DialogScript script;
        BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充次单")};
        FrmCardCntAdd f(args);
        startWithItem(f, "5");
        f.field(6)->setFocus();
        f.field(6)->selectAll();
        QTest::keyClicks(f.field(6), S("X9"));
        script.message(S("此商品不存在！"));
        if (byKey) QTest::keyClick(f.field(6), Qt::Key_F2);
        else f.button(3)->click();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(f.field(6)->text(), QString());
        EXPECT_EQ(money(S("SELECT COUNT(*) FROM ICCardCntAdd")), D("0"));
        EXPECT_EQ(money(S("SELECT COUNT(*) FROM ICCardCnt")), D("0"));
    }
}

// The remaining count has no lower bound: a 减 bill takes more counts than the card holds.
TEST_P(CountBillForm, CountsAreTakenOffBeyondWhatTheCardHolds)
{
    AisUse use(false);
    ASSERT_TRUE(PostCountBill(use.connection(), CountBill{202612, S("充"), S("2026-12-16"), S("0000012345"), S("M001"),
                                                         S("S001"), D("40"), D("2"), D("80"), D("80"), S("现金")})
                    .ok);
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("减次单")};
    FrmCardCntAdd f(args);
    f.load();
    show(f);
    ASSERT_EQ(f.field(2)->text(), S("减"));
    typeEnter(f.field(5), S("12345"));
    typeEnter(f.field(6), S("S001"));
    typeEnter(f.field(7), S("3"));
    f.button(3)->click();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(money(S("SELECT COUNT(*) FROM ICCardCntAdd")), D("2"));
    EXPECT_EQ(money(S("SELECT FCntRemain FROM MMCard WHERE FCardNo = '0000012345'")), D("-1"));
    EXPECT_EQ(money(S("SELECT FQty FROM ICCardCnt")), D("-1"));
}

TEST_P(CountBillForm, TheStoredValuePaysNoMoreThanTheCardHolds)
{
    {
        // A limit on the card lets the typed amounts go no further than its stored value.
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FMaxMoney = 20 WHERE FCardNo = '0000012345'"));
    }
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充次单")};
    FrmCardCntAdd f(args);
    f.load();
    show(f);
    script.message(S("没有指定储值卡号！"));
    chooseWay(f, "储值卡");
    EXPECT_EQ(f.way(), S("现金"));
    EXPECT_EQ(f.findChild<QComboBox*>(S("Combo_2"))->currentText(), S("现金"));

    typeEnter(f.field(5), S("12345"));
    chooseWay(f, "储值卡");
    EXPECT_EQ(f.way(), S("储值卡"));
    typeEnter(f.field(6), S("S001"));
    // 200 due on a card holding 100: the counts fill in the whole amount due.
    typeEnter(f.field(7), S("5"));
    EXPECT_EQ(f.field(8)->text(), S("200.00"));
    EXPECT_EQ(text(f, "Text1"), QString());
    script.message(S("储值卡不能透支！"));
    typeEnter(f.field(8), S("150"));
    EXPECT_EQ(f.field(8)->text(), S("100.00"));
    EXPECT_EQ(text(f, "Text1"), S("100.00"));
    typeEnter(f.field(11), S("80"));
    EXPECT_EQ(f.field(8)->text(), S("80.00"));
    EXPECT_EQ(text(f, "Text1"), QString());
    typeEnter(f.field(11), S("200"));
    EXPECT_EQ(f.field(8)->text(), S("100.00"));
    EXPECT_EQ(text(f, "Text1"), QString());  // the amount due empties what stood on account
    f.button(1)->click();  // saved; a new bill follows
    EXPECT_EQ(f.editState(), EditState::Add);
    EXPECT_EQ(f.field(5)->text(), QString());
    EXPECT_TRUE(script.finished());

    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = '0000012345'")), D("0"));
    EXPECT_EQ(money(S("SELECT FAddMoney FROM ICCardAdd WHERE FGroup = '减'")), D("-100"));
    EXPECT_EQ(money(S("SELECT FAmount FROM CAGathering WHERE FGroup = '储值卡'")), D("-100"));
    EXPECT_EQ(money(S("SELECT FAmount FROM CAGathering WHERE FGroup = '应收'")), D("200"));

    // A way typed into the chooser is taken as it stands when the chooser is left.
    typeEnter(f.field(5), S("12345"));
    auto* ways = f.findChild<QComboBox*>(S("Combo_2"));
    ways->setFocus();
    EXPECT_EQ(test::TypedInto(ways->lineEdit(), S("支付宝")), S("支付宝"));
    f.field(9)->setFocus();
    EXPECT_EQ(f.way(), S("支付宝"));

    // A card whose type keeps no stored value cannot pay, and reading a card goes back to cash.
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FAddFlag = FALSE"));
    }
    typeEnter(f.field(5), S("12345"));
    script.message(S("指定会员卡不能用于结算！"));
    chooseWay(f, "储值卡");
    EXPECT_EQ(f.way(), S("现金"));
    EXPECT_TRUE(script.finished());
}

// The card is checked when it is read and the way chosen; the save does not ask again. A card whose
// type lost its stored-value flag (or whose member was taken off) since still pays the counts, and
// never beyond its balance.
TEST_P(CountBillForm, TheSaveDoesNotCheckTheCardAgainButKeepsItsBalance)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充次单")};
    FrmCardCntAdd f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("12345"));
    chooseWay(f, "储值卡");
    ASSERT_EQ(f.way(), S("储值卡"));
    typeEnter(f.field(6), S("S001"));
    typeEnter(f.field(7), S("2"));
    ASSERT_EQ(f.field(8)->text(), S("80.00"));
    QString member;
    {
        AisUse use(false);
        member = use.connection().scalar(S("SELECT FClientNo FROM MMCard WHERE FCardNo = '0000012345'")).toString();
        use.connection().exec(S("UPDATE MMCard SET FAddFlag = FALSE, FClientNo = '' WHERE FCardNo = '0000012345'"));
    }
    f.button(1)->click();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(f.field(5)->text(), QString());  // saved; a new bill follows
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = '0000012345'")), D("20"));
    EXPECT_EQ(money(S("SELECT FAddMoney FROM ICCardAdd WHERE FGroup = '减'")), D("-80"));

    // The balance is the one guard left: 80 more on a card holding 20 is refused and nothing stays.
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FAddFlag = TRUE, FClientNo = ?, FMoney = 100 WHERE FCardNo = '0000012345'"),
                              {member});
    }
    typeEnter(f.field(5), S("12345"));
    chooseWay(f, "储值卡");
    typeEnter(f.field(6), S("S001"));
    typeEnter(f.field(7), S("2"));
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FMoney = 20 WHERE FCardNo = '0000012345'"));
    }
    script.message(S("储值卡不能透支！"));
    f.button(1)->click();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = '0000012345'")), D("20"));
    EXPECT_EQ(money(S("SELECT COUNT(*) FROM ICCardCntAdd")), D("1"));
}

// A take-off bill settled from the stored value is held to what the card holds, as a top-up is; the
// amounts typed show with two places whatever the decimals of amounts.
TEST_P(CountBillForm, ATakeOffBillFromTheStoredValueIsHeldToTheCardAndShowsTwoPlaces)
{
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FMoney = 40 WHERE FCardNo = '0000012345'"));
    }
    setting(S("FDecimalJE"), 0);
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("减次单")};
    FrmCardCntAdd f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("12345"));
    chooseWay(f, "储值卡");
    ASSERT_EQ(f.way(), S("储值卡"));
    typeEnter(f.field(6), S("S001"));
    typeEnter(f.field(7), S("2"));
    EXPECT_EQ(f.field(11)->text(), S("80"));
    typeEnter(f.field(11), S("75"));
    EXPECT_EQ(f.field(11)->text(), S("75.00"));
    EXPECT_EQ(f.field(8)->text(), S("40.00"));
    EXPECT_EQ(text(f, "Text1"), QString());  // the amount due empties it; the amount received fills it
    script.message(S("储值卡不能透支！"));
    typeEnter(f.field(8), S("60"));
    EXPECT_EQ(f.field(8)->text(), S("40.00"));
    EXPECT_EQ(text(f, "Text1"), S("35.00"));
    EXPECT_TRUE(script.finished());

    chooseWay(f, "现金");
    typeEnter(f.field(11), S("75.5"));
    EXPECT_EQ(f.field(11)->text(), S("75.50"));
    EXPECT_EQ(f.field(8)->text(), S("75.50"));
    typeEnter(f.field(8), S("70.25"));
    EXPECT_EQ(f.field(8)->text(), S("70.25"));
    EXPECT_EQ(text(f, "Text1"), S("5.25"));
    EXPECT_TRUE(script.finished());
}

TEST_P(CountBillForm, AFreeSettlementNeedsAnOperatorWhoMaySignOff)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充次单")};
    FrmCardCntAdd f(args);
    startWithItem(f, "2");
    const auto login = [&](const char* mode, const char* name, const char* rights) {
        script.form([=](QDialog& d) {
            EXPECT_EQ(d.metaObject()->className(), std::string("salon::frmLogin"));
            LoginArgs().Mode = S(mode);
            LoginArgs().OperatorName = S(name);
            LoginArgs().Rights = S(rights);
            return 0;
        });
    };
    login("CANCEL", "", "");
    chooseWay(f, "免单");
    EXPECT_EQ(f.way(), S("现金"));
    login("OK", "李四", "POS=T");
    script.message(S("操作员“李四”没有签单权限！"));
    chooseWay(f, "免单");
    EXPECT_EQ(f.way(), S("现金"));
    EXPECT_EQ(f.field(8)->text(), S("80.00"));
    login("OK", "王五", "QDQX=T");
    chooseWay(f, "免单");
    EXPECT_EQ(f.way(), S("免单"));
    EXPECT_EQ(f.approver(), S("王五"));
    // The new way has taken nothing yet: all of it stands on account until typed.
    EXPECT_EQ(f.field(8)->text(), QString());
    EXPECT_EQ(text(f, "Text1"), S("80.00"));
    typeEnter(f.field(8), S("80"));
    f.button(3)->click();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(money(S("SELECT FAmount FROM CAGathering WHERE FGroup = '免单'")), D("-80"));
}

TEST_P(CountBillForm, AStoredBillIsBrowsedAndPrintedAsACountBill)
{
    CountBill b;
    b.period = 202612;
    b.word = S("减");
    b.date = S("2026-12-16");
    b.cardNo = S("0000012345");
    b.memberNo = S("M001");
    b.incode = S("S001");
    b.unitPrice = D("40");
    b.count = D("3");
    b.due = D("120");
    b.received = D("100");
    b.way = S("现金");
    b.note = S("退次");
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FCntRemain = 3"));
        use.connection().exec(S("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES ('0000012345', 'S001', 3, 40)"));
        ASSERT_TRUE(PostCountBill(use.connection(), b).ok);
    }
    QList<BillPrintRequest> printed;
    BillServices().print = [&](const BillPrintRequest& r) {
        printed << r;
        return QString();
    };
    const QString number = stored(S("SELECT FNum FROM ICCardCntAdd")).trimmed();
    const int serial = stored(S("SELECT FSerialNum FROM ICCardCntAdd")).toInt();
    test::DialogScript script;
    BillFormArgs args{S("浏览"), S("减"), number, S("*"), {}, S("充减单")};
    FrmCardCntAdd f(args);
    f.load();
    ASSERT_EQ(args.Mode, S("浏览"));
    EXPECT_EQ(f.editState(), EditState::Browse);
    EXPECT_EQ(f.field(2)->text(), S("减"));
    EXPECT_EQ(f.field(5)->text(), S("0000012345"));
    EXPECT_EQ(f.field(6)->text(), S("S001"));
    EXPECT_EQ(f.field(7)->text(), S("3"));
    EXPECT_EQ(f.field(11)->text(), S("120"));
    EXPECT_EQ(f.field(8)->text(), S("100"));
    EXPECT_EQ(f.field(12)->text(), S("40"));
    EXPECT_EQ(text(f, "txtGoods_0"), S("洗发"));
    EXPECT_EQ(text(f, "txtCard_1"), S("张三"));
    EXPECT_EQ(text(f, "Text1"), S("20.00"));
    EXPECT_TRUE(f.field(7)->isReadOnly());

    f.findChild<QAction*>(S("tb_打印"))->trigger();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].billType, S("计次充减单"));
    EXPECT_EQ(printed[0].serial, serial);

    // 调阅 lists the card's counts through the master-data list.
    MasterListArgs seen;
    SetMasterListOpener([&](MasterListArgs& a, QWidget*) { seen = a; });
    f.findChild<QAction*>(S("tb_调阅"))->trigger();
    SetMasterListOpener({});
    EXPECT_EQ(seen.Kind + seen.Mode + seen.Pick1 + seen.Pick2, S("CardCnt获取编码S0010000012345"));
    // F3 picks an item while browsing too; the item boxes follow it.
    EXPECT_EQ(pickS001(f, S("S0")), S("S0"));
    EXPECT_EQ(f.field(6)->text(), S("S001"));
    EXPECT_EQ(f.editState(), EditState::Browse);
    EXPECT_TRUE(script.finished());
}

TEST_P(CountBillForm, OnlyTheCardReaderNamesTheCardUnlessTypingIsAllowed)
{
    setting(S("读卡规则"), S("只允许刷卡"));
    SetSwipeClock([] { return QTime(10, 0, 0); });
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充次单")};
    FrmCardCntAdd f(args);
    f.load();
    show(f);
    EXPECT_TRUE(f.field(5)->isReadOnly());
    script.message(S("请使用读卡器读取会员卡号！"));
    typeEnter(f.field(5), S("1"));
    EXPECT_EQ(f.field(5)->text(), QString());
    EXPECT_TRUE(script.finished());
    typeEnter(f.field(5), S(";12345?"));
    EXPECT_EQ(f.field(5)->text(), S("0000012345"));
    EXPECT_EQ(text(f, "txtCard_1"), S("张三"));
    SetSwipeClock({});
}

TEST_P(CountBillForm, Screenshot)
{
    const QString folder = test::ScreenshotFolder();
    setting(S("FCurrPeriod"), 202612);
    G().OperatorName = S("王五");
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充次单")};
    FrmCardCntAdd f(args);
    f.load();
    show(f);
    typeEnter(f.field(5), S("12345"));
    typeEnter(f.field(6), S("S001"));
    typeEnter(f.field(7), S("10"));
    typeEnter(f.field(8), S("300"));
    f.field(9)->setText(S("十次洗发套餐"));
    QTest::qWait(50);
    ASSERT_TRUE(f.grab().save(folder + S("/card-count-bill.png")));
    f.field(5)->clear();
    f.field(6)->clear();
}

// The next bill after 保存并新增 is dated today, whatever date the saved one had; a card refused
// keeps the focus in the card number box.
TEST_P(CountBillForm, TheNextBillIsDatedTodayAndARefusedCardKeepsTheFocus)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, S("202612"), {}, S("充次单")};
    FrmCardCntAdd f(args);
    f.load();
    show(f);
    script.message(S("此卡没有初始化！"));
    typeEnter(f.field(5), S("55555"));
    EXPECT_EQ(f.field(5)->text(), QString());
    EXPECT_TRUE(f.field(5)->hasFocus());
    f.field(4)->setFocus();
    typeEnter(f.field(4), S("2026-12-01"));
    typeEnter(f.field(5), S("12345"));
    typeEnter(f.field(6), S("S001"));
    typeEnter(f.field(7), S("2"));
    f.button(1)->click();
    EXPECT_EQ(f.editState(), EditState::Add);
    EXPECT_EQ(f.field(4)->text(), QDate::currentDate().toString(S("yyyy-MM-dd")));
    AisUse use(false);
    EXPECT_EQ(use.connection().scalar(S("SELECT FDate FROM ICCardCntAdd")).toString().left(10), S("2026-12-01"));
    EXPECT_TRUE(script.finished());
}

SALON_ENGINE_TESTS(CountBillForm);
