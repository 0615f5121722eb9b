#include "cardfixture.h"
#include "dialogscript.h"
#include "frmcardadd.h"

#include <QComboBox>
#include <QLabel>

using namespace salon;
using namespace salon::cards;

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

    script.message(S("此卡现在的状态为“停用”"));
    typeEnter(f.field(5), S("77"));
    EXPECT_EQ(f.field(5)->text(), QString());

    typeEnter(f.field(5), S("12345"));
    EXPECT_EQ(f.field(5)->text(), S("0000012345"));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtCard_1"))->text(), S("张三"));
    EXPECT_EQ(f.field(12)->text(), S("100.00"));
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

TEST_P(CardAddForm, AFailingFormulaRefusesTheBill)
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
    // Reading the card works the rebate out at once, and so does every change of the payment.
    script.message(S("充值折扣公式错误"));
    typeEnter(f.field(5), S("12345"));
    script.message(S("充值折扣公式错误"));
    typeEnter(f.field(11), S("100"));
    script.message(S("充值金额不能为零！"));
    EXPECT_FALSE(f.SaveBill());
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
