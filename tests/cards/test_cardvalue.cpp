#include "carddatafixture.h"
#include "cardmoney.h"
#include "cardvalue.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <latch>
#include <thread>

using namespace salon;
using namespace salon::cards;
using namespace salon::billform;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
Decimal D(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }

const QString kCard = QStringLiteral("0000012345");
}

// The fixture's card 0000012345 (in use) takes stored value, counts and points and holds 100.
class CardValue : public test::CardDataFixture {
protected:
    void SetUp() override
    {
        CardDataFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
        c().exec(S("UPDATE MMCard SET FAddFlag = TRUE, FCountFlag = TRUE, FSumMarkFlag = TRUE, FMoney = 100"));
        c().exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc) VALUES ('S001', '洗发', '次', 40)"));
    }
    void TearDown() override
    {
        use_.reset();
        CardDataFixture::TearDown();
    }
    Connection& c() { return use_->connection(); }
    std::unique_ptr<AisUse> use_;
    QString text(const QString& sql, const QVariantList& binds = {}) { return c().scalar(sql, binds).toString(); }
    Decimal money(const QString& sql, const QVariantList& binds = {})
    {
        return Decimal::fromVariant(c().scalar(sql, binds));
    }
    int count(const QString& table) { return c().scalar(S("SELECT COUNT(*) FROM ") + table).toInt(); }

    // The receipt rows of a card bill, "word amount note" in the order written.
    QStringList receipts(int serial0, const QString& group0)
    {
        QStringList out;
        Recordset r = c().query(S("SELECT FGroup, FAmount, FNote, FCardNo, FClientNo FROM CAGathering "
                                  "WHERE FSerialNum0 = ? AND FGroup0 = ? ORDER BY FSerialNum"),
                                {serial0, group0});
        for (; !r.eof(); r.moveNext()) {
            EXPECT_EQ(r.text(S("FCardNo")), kCard);
            EXPECT_EQ(r.text(S("FClientNo")), S("M001"));
            out << r.text(S("FGroup")) + u' ' + r.decimal(S("FAmount")).toString() + u' ' + r.text(S("FNote"));
        }
        return out;
    }

    static StoredValueBill stored(const char* word, const char* credited, const char* paid, const char* cash)
    {
        StoredValueBill b;
        b.period = 202612;
        b.word = S(word);
        b.date = S("2026-12-16");
        b.cardNo = kCard;
        b.credited = D(credited);
        b.paid = D(paid);
        b.cash = D(cash);
        b.maker = S("王五");
        b.shiftId = S("S1");
        return b;
    }
    static CountBill counts(const char* word, const char* n, const char* due, const char* received, const char* way)
    {
        CountBill b;
        b.period = 202612;
        b.word = S(word);
        b.date = S("2026-12-16");
        b.cardNo = kCard;
        b.memberNo = S("M001");
        b.incode = S("S001");
        b.unitPrice = D("40");
        b.count = D(n);
        b.due = D(due);
        b.received = D(received);
        b.way = S(way);
        b.maker = S("王五");
        return b;
    }
};

TEST_P(CardValue, TopUpWithRebateThenDeduction)
{
    // A formula of 95 above the lowest percent 90: 200 paid credits 210.
    const Rebate rebate = ComputeRebate(S("自动计算"), S("95"), D("90"), D("200"), {}, 2, {});
    ASSERT_TRUE(rebate.error.isEmpty());
    EXPECT_EQ(rebate.credited, D("210"));

    const BillSaveResult up = PostStoredValueBill(c(), stored("充", "210", "200", "150"));
    ASSERT_TRUE(up.ok) << up.message.toStdString();
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("310"));
    EXPECT_EQ(money(S("SELECT FSumAddMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("200"));
    Recordset row = c().query(S("SELECT * FROM CardAdd WHERE FSerialNum = ?"), {up.serial});
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row.text(S("FGroup")), S("充"));
    EXPECT_EQ(row.decimal(S("FMoney")), D("100"));
    EXPECT_EQ(row.decimal(S("FAddMoney")), D("210"));
    EXPECT_EQ(row.decimal(S("FGatheringMoney")), D("200"));
    EXPECT_EQ(row.decimal(S("FGathering")), D("150"));
    EXPECT_TRUE(row.isNull(S("FMaxMoney")));
    EXPECT_EQ(row.text(S("FClientName")), S("张三"));
    EXPECT_EQ(row.text(S("FCardType")).trimmed(), S("金卡"));
    EXPECT_EQ(receipts(up.serial, S("充")), QStringList({S("应收 200 卡充值额：210.00,实收金额：200"),
                                                         S("现金 -150 卡充值额：210.00,现金结算：150")}));

    const BillSaveResult down = PostStoredValueBill(c(), stored("减", "30", "30", "30"));
    ASSERT_TRUE(down.ok) << down.message.toStdString();
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("280"));
    EXPECT_EQ(money(S("SELECT FSumAddMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("170"));
    row = c().query(S("SELECT * FROM ICCardAdd WHERE FSerialNum = ?"), {down.serial});
    EXPECT_EQ(row.decimal(S("FMoney")), D("310"));
    EXPECT_EQ(row.decimal(S("FAddMoney")), D("-30"));
    EXPECT_EQ(row.decimal(S("FGathering")), D("-30"));
    EXPECT_EQ(receipts(down.serial, S("减")), QStringList({S("应收 -30 卡减值额：30.00,实退金额：30"),
                                                          S("现金 30 卡减值额：30.00,现金结算：30")}));
}

TEST_P(CardValue, RefusedStoredValueBillsWriteNothing)
{
    c().exec(S("UPDATE MMCard SET FAddFlag = TRUE, FMaxMoney = 20 WHERE FCardNo = '0000000077'"));
    c().exec(S("UPDATE MMCard SET FAddFlag = FALSE WHERE FCardNo = '0000000099'"));
    struct Case {
        const char* card;
        const char* word;
        const char* amount;
        const char* message;
        bool numbered;  // the bill row came first: the numbers it tried come back
    } cases[] = {
        {"0000012345", "减", "100.01", "储值卡不能透支！", true},  // the balance is 100, no limit
        {"0000000099", "充", "10", "被设置为不能储值！", true},
        {"0000000555", "充", "10", "此卡没有初始化！", true},  // removed after it was read
        {"0000012345", "充", "0", "充值金额不能为零！", false},
    };
    for (const Case& k : cases) {
        StoredValueBill b = stored(k.word, k.amount, k.amount, k.amount);
        b.cardNo = S(k.card);
        const BillSaveResult r = PostStoredValueBill(c(), b);
        EXPECT_FALSE(r.ok) << k.card;
        EXPECT_TRUE(r.message.contains(S(k.message))) << r.message.toStdString();
        EXPECT_EQ(r.serial > 0 && r.number > 0, k.numbered) << k.card;
    }
    EXPECT_EQ(count(S("ICCardAdd")), 0);
    EXPECT_EQ(count(S("CAGathering")), 0);
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("100"));

    // The limit lets the balance go below zero down to minus the limit.
    c().exec(S("UPDATE MMCard SET FMaxMoney = 50 WHERE FCardNo = ?"), {kCard});
    EXPECT_TRUE(PostStoredValueBill(c(), stored("减", "150", "0", "0")).ok);
    EXPECT_FALSE(PostStoredValueBill(c(), stored("减", "0.01", "0", "0")).ok);
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("-50"));

    // The state of a member's card is not asked about: a stopped card takes value.
    StoredValueBill stopped = stored("充", "10", "10", "10");
    stopped.cardNo = S("0000000077");
    const Decimal before = money(S("SELECT FMoney FROM MMCard WHERE FCardNo = '0000000077'"));
    EXPECT_TRUE(PostStoredValueBill(c(), stopped).ok);
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = '0000000077'")), before + D("10"));
}

TEST(CardValueRebate, PercentAndCreditByRule)
{
    struct Case {
        const char* rule;
        const char* formula;
        const char* low;
        const char* paid;
        const char* credited;
        int decimals;
        const char* percent;  // "" for an empty percent box, "!" for a refused formula
        const char* creditedOut;
    } cases[] = {
        {"自动计算", "", "90", "100", "0", 2, "100", "100"},
        {"自动计算", "85", "90", "100", "0", 2, "90", "110"},
        {"自动计算", "[累计储值金额] / 100 + 90", "0", "200", "0", 2, "95", "210"},
        {"自动计算", "1/0", "90", "100", "0", 2, "90", "110"},   // an error is not looked at
        {"自动计算", "-10", "-20", "100", "0", 2, "-10", "210"},
        {"自动计算", "250", "0", "100", "0", 2, "!", "0"},       // a negative credit is refused
        {"自动计算", "100", "0", "33.333", "0", 2, "100", "33.33"},
        {"手工输入", "", "0", "100", "110", 2, "91", "110"},
        {"不折扣", "", "0", "100", "0", 2, "", "0"},
        {"手工输入", "", "0", "100", "110", 0, "100", "110"},
    };
    for (const Case& k : cases) {
        const Rebate r = ComputeRebate(S(k.rule), S(k.formula), D(k.low), D(k.paid), D(k.credited), k.decimals,
                                       [](QString& name, QString& value) {
                                           if (name == u"累计储值金额") value = S(" 500"), name = S("number");
                                       });
        const std::string what = std::string(k.rule) + " " + k.formula;
        if (QString::fromLatin1(k.percent) == u"!") {
            EXPECT_FALSE(r.error.isEmpty()) << what;
            continue;
        }
        EXPECT_TRUE(r.error.isEmpty()) << what << r.error.toStdString();
        EXPECT_EQ(r.percent ? r.percent->toString() : QString(), QString::fromLatin1(k.percent)) << what;
        EXPECT_EQ(r.credited, D(k.creditedOut)) << what;
    }
}

TEST_P(CardValue, CountTopUpAndUseKeepTheAveragePrice)
{
    const BillSaveResult up = PostCountBill(c(), counts("充", "5", "200", "150", "现金"));
    ASSERT_TRUE(up.ok) << up.message.toStdString();
    Recordset row = c().query(S("SELECT * FROM CardCntAdd WHERE FSerialNum = ?"), {up.serial});
    EXPECT_EQ(row.decimal(S("FQty")), D("5"));
    EXPECT_EQ(row.decimal(S("FGatheringMoney")), D("200"));
    EXPECT_EQ(row.decimal(S("FGathering")), D("150"));
    EXPECT_EQ(row.decimal(S("FSnprc")), D("40"));
    EXPECT_EQ(row.text(S("FName")), S("洗发"));
    EXPECT_EQ(receipts(up.serial, S("充")),
              QStringList({S("应收 200 计次充次单： 实收金额：200"), S("现金 -150 计次充次单： 现金收款：150")}));
    EXPECT_EQ(money(S("SELECT FCntRemain FROM MMCard WHERE FCardNo = ?"), {kCard}), D("5"));
    EXPECT_EQ(money(S("SELECT FQty FROM CardCnt WHERE FCardNo = ? AND FIncode = 'S001'"), {kCard}), D("5"));
    EXPECT_EQ(money(S("SELECT FSnprc FROM CardCnt WHERE FCardNo = ? AND FIncode = 'S001'"), {kCard}), D("40"));
    EXPECT_EQ(count(S("ICCardAdd")), 0);

    // Counts taken back and paid back onto the stored value: the balance rises.
    const BillSaveResult back = PostCountBill(c(), counts("减", "3", "130", "130", "储值卡"));
    ASSERT_TRUE(back.ok) << back.message.toStdString();
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("230"));
    EXPECT_EQ(money(S("SELECT FCntRemain FROM MMCard WHERE FCardNo = ?"), {kCard}), D("2"));
    EXPECT_EQ(money(S("SELECT FQty FROM ICCardCnt")), D("2"));
    EXPECT_EQ(money(S("SELECT FSnprc FROM ICCardCnt")), D("35"));  // (200 - 130) / 2
    row = c().query(S("SELECT * FROM ICCardAdd"));
    EXPECT_EQ(row.text(S("FGroup")), S("充"));
    EXPECT_EQ(row.decimal(S("FAddMoney")), D("130"));
    EXPECT_EQ(row.decimal(S("FMoney")), D("100"));
    EXPECT_EQ(row.text(S("FNote")), S("充次卡结算"));
    EXPECT_EQ(receipts(back.serial, S("减")),
              QStringList({S("应收 -130 计次减次单： 实退金额：130"), S("储值卡 130 计次减次单： 储值卡收款：130")}));

    // Counts paid from the stored value: the balance falls, and never beyond it.
    ASSERT_TRUE(PostCountBill(c(), counts("充", "4", "120", "120", "储值卡")).ok);
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("110"));
    EXPECT_EQ(money(S("SELECT FAddMoney FROM ICCardAdd WHERE FGroup = '减'")), D("-120"));
    EXPECT_EQ(money(S("SELECT FQty FROM ICCardCnt")), D("6"));
    EXPECT_EQ(money(S("SELECT FSnprc FROM ICCardCnt")), D("31.67"));  // (70 + 120) / 6
    const BillSaveResult over = PostCountBill(c(), counts("充", "4", "120", "120", "储值卡"));
    EXPECT_FALSE(over.ok);
    EXPECT_TRUE(over.message.contains(S("储值卡不能透支！"))) << over.message.toStdString();
    EXPECT_EQ(count(S("ICCardCntAdd")), 3);
    EXPECT_EQ(money(S("SELECT FCntRemain FROM MMCard WHERE FCardNo = ?"), {kCard}), D("6"));

    // Counts of an item that is no goods are never booked, on or off.
    for (const char* word : {"减", "充"}) {
        CountBill unknown = counts(word, "7", "0", "0", "现金");
        unknown.incode = S("S002");
        const BillSaveResult r = PostCountBill(c(), unknown);
        EXPECT_FALSE(r.ok) << word;
        EXPECT_TRUE(r.message.contains(S("此商品不存在！"))) << r.message.toStdString();
    }
    EXPECT_EQ(count(S("ICCardCntAdd")), 3);
    // The remaining count has no lower bound: more counts than the card holds of the item are taken,
    // and so are counts of an item it holds none of.
    c().exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc) VALUES ('S003', '护理', '次', 60)"));
    for (const char* item : {"S001", "S003"}) {
        CountBill more = counts("减", "7", "0", "0", "现金");
        more.incode = S(item);
        const BillSaveResult r = PostCountBill(c(), more);
        EXPECT_TRUE(r.ok) << item << r.message.toStdString();
    }
    EXPECT_EQ(money(S("SELECT FCntRemain FROM MMCard WHERE FCardNo = ?"), {kCard}), D("-8"));
    EXPECT_EQ(money(S("SELECT FQty FROM ICCardCnt WHERE FIncode = 'S001'")), D("-1"));
    EXPECT_EQ(money(S("SELECT FQty FROM ICCardCnt WHERE FIncode = 'S003'")), D("-7"));
    // A settlement by the stored value writes its stored-value row also when nothing is received.
    EXPECT_EQ(count(S("ICCardAdd")), 2);
    ASSERT_TRUE(PostCountBill(c(), counts("充", "1", "0", "0", "储值卡")).ok);
    EXPECT_EQ(count(S("ICCardAdd")), 3);

    // A typed way without counters of its own fails at its receipt, with the counters' refusal (the
    // line break alone) as the whole message, and leaves nothing behind. The card was checked when it was read: a card whose
    // type lost the count flag since still takes the counts.
    const int bills = count(S("ICCardCntAdd"));
    const QString typed = PostCountBill(c(), counts("充", "1", "40", "40", "支付宝")).message;
    EXPECT_EQ(typed, S("\r\n\r\n"));
    EXPECT_EQ(count(S("ICCardCntAdd")), bills);
    c().exec(S("UPDATE MMCard SET FCountFlag = FALSE"));
    const BillSaveResult flag = PostCountBill(c(), counts("充", "1", "40", "40", "现金"));
    EXPECT_TRUE(flag.ok) << flag.message.toStdString();
    EXPECT_EQ(count(S("ICCardCntAdd")), 7);
    EXPECT_EQ(money(S("SELECT FCntRemain FROM MMCard WHERE FCardNo = ?"), {kCard}), D("-6"));
}

// The average price of the counts is rounded once, half away from zero, from the exact quotient:
// 0.51 for 1.01 counts is 0.50 (0.504950...), not 0.51 by way of 0.5050. The value of the counts
// left is rounded the same way from the exact product of the stored price and count.
TEST_P(CardValue, TheAveragePriceOfCountsIsRoundedOnceFromTheExactValue)
{
    struct Step {
        const char* word;
        const char* count;
        const char* due;
        const char* qty;    // ICCardCnt afterwards
        const char* price;
    };
    // 2 decimals everywhere; the second step: 0.50 × 1.01 + 1.01 = 1.515 → 1.52, over 2.02 counts.
    const Step steps[] = {{"充", "1.01", "0.51", "1.01", "0.5"}, {"充", "1.01", "1.01", "2.02", "0.75"}};
    for (const Step& k : steps) {
        SCOPED_TRACE(std::string(k.word) + " " + k.count + " " + k.due);
        const BillSaveResult r = PostCountBill(c(), counts(k.word, k.count, k.due, "0", "现金"));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(money(S("SELECT FQty FROM ICCardCnt")), D(k.qty));
        EXPECT_EQ(money(S("SELECT FSnprc FROM ICCardCnt")), D(k.price));
    }
}

TEST_P(CardValue, PointsAdjustment)
{
    const Decimal points = ComputePoints(S("[应收金额]/10"), D("125"), false,
                                         [](QString& name, QString& value) {
                                             if (name == u"应收金额") value = S("125"), name = S("number");
                                         });
    EXPECT_EQ(points, D("12.5"));
    PointsBill add{202612, S("增"), S("2026-12-16"), kCard, D("125"), points, S("活动"), S("王五")};
    const BillSaveResult up = PostPointsBill(c(), add);
    ASSERT_TRUE(up.ok) << up.message.toStdString();
    // Points are taken off whatever the card holds: 20 of 12.5 leave it at -7.5.
    PointsBill take{202612, S("减"), S("2026-12-16"), kCard, D("50"), D("20"), {}, S("王五")};
    const BillSaveResult down = PostPointsBill(c(), take);
    ASSERT_TRUE(down.ok) << down.message.toStdString();
    EXPECT_EQ(money(S("SELECT FSumMark FROM MMCard WHERE FCardNo = ?"), {kCard}), D("-7.5"));
    Recordset r = c().query(S("SELECT FGroup, FConsume, FMark, FSumMark, FClientName FROM CardMark ORDER BY FSerialNum"));
    EXPECT_EQ(r.decimal(S("FConsume")), D("125"));
    EXPECT_EQ(r.decimal(S("FMark")), D("12.5"));
    EXPECT_EQ(r.text(S("FClientName")), S("张三"));
    r.moveNext();
    EXPECT_EQ(r.text(S("FGroup")), S("减"));
    EXPECT_EQ(r.decimal(S("FConsume")), D("0"));
    EXPECT_EQ(r.decimal(S("FMark")), D("-20"));
    EXPECT_EQ(r.decimal(S("FSumMark")), D("-7.5"));
    // The amount per point is a sale's: a points bill leaves it empty; a bill without a note keeps ''.
    const Recordset stored = c().query(S("SELECT FCardMarkLevel, FNote FROM ICCardMark ORDER BY FSerialNum"));
    EXPECT_TRUE(stored.isNull(S("FCardMarkLevel")));
    EXPECT_EQ(stored.at(1, S("FNote")), QVariant(S("")));

    // The card was checked when it was read: one stopped since still takes the points, and one
    // removed since leaves the bill stored without a balance to change.
    c().exec(S("UPDATE MMCard SET FSumMarkFlag = TRUE, FSumMark = 0 WHERE FCardNo = '0000000077'"));
    add.cardNo = S("0000000077");
    EXPECT_TRUE(PostPointsBill(c(), add).ok);
    EXPECT_EQ(money(S("SELECT FSumMark FROM MMCard WHERE FCardNo = ?"), {add.cardNo}), D("12.5"));
    add.cardNo = S("0000000404");
    EXPECT_TRUE(PostPointsBill(c(), add).ok);
    EXPECT_EQ(count(S("ICCardMark")), 4);
}

TEST(CardValuePoints, ComputedPoints)
{
    struct Case {
        const char* formula;
        bool whole;
        const char* points;
    } cases[] = {
        {"[应收金额]/10", false, "12.5"}, {"[应收金额]/10", true, "12"}, {"0.1", false, "12.5"},
        {"0.1", true, "12"},              {"", false, "0"},              {"-0.02", true, "-3"},
        {"1/0", false, "0"},  // an evaluation error is not looked at: the empty result counts 0
        {"2 + 1/0", false, "250"},
    };
    for (const Case& k : cases) {
        const Decimal p = ComputePoints(S(k.formula), D("125"), k.whole,
                                        [](QString& name, QString& value) {
                                            if (name == u"应收金额") value = S("125"), name = S("number");
                                        });
        EXPECT_EQ(p, D(k.points)) << k.formula;
    }
}

TEST_P(CardValue, TwoWorkstationsDebitingOneCardStayWithinItsLimit)
{
    // 100 held and a limit of 50: 150 debits of 1 can pass, the rest are refused.
    c().exec(S("UPDATE MMCard SET FMaxMoney = 50 WHERE FCardNo = ?"), {kCard});
    constexpr int kStations = 2;
    constexpr int kDebits = 250;  // 500 in all
    std::latch ready(kStations);
    std::atomic<int> passed{0};
    std::atomic<int> refused{0};
    QString unexpected;
    std::vector<std::thread> stations;
    for (int i = 0; i < kStations; ++i) {
        stations.emplace_back([&] {
            Connection own;
            const QString e = own.open(accountSet_);
            ready.arrive_and_wait();
            if (!e.isEmpty()) return;
            for (int n = 0; n < kDebits; ++n) {
                const BillSaveResult r = PostStoredValueBill(own, stored("减", "1", "0", "0"));
                if (r.ok) ++passed;
                else if (r.message.contains(S("储值卡不能透支！"))) ++refused;
                else unexpected = r.message;
            }
        });
    }
    for (std::thread& t : stations) t.join();
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.toStdString();
    EXPECT_EQ(passed.load(), 150);
    EXPECT_EQ(refused.load(), 2 * kDebits - 150);
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("-50"));
    EXPECT_EQ(money(S("SELECT SUM(FAddMoney) FROM ICCardAdd")), D("-150"));
    EXPECT_EQ(count(S("CAGathering")), 300);
}

// The one move of a card's money: what it asks of the card, and how low it may take the balance.
TEST_P(CardValue, AMoveOfACardsMoneyAsksTheCardAndStopsAtItsFloor)
{
    c().exec(S("UPDATE MMCard SET FDecFlag = FALSE, FMaxMoney = 30 WHERE FCardNo = ?"), {kCard});
    c().exec(S("UPDATE MMCard SET FAddFlag = TRUE, FDecFlag = TRUE, FMoney = 10 WHERE FCardNo = '0000000077'"));
    using R = CardMoneyRefusal;
    struct Case {
        const char* name;
        CardMoneyMove move;
        R refusal;
        const char* after;  // the card's balance afterwards
    } cases[] = {
        {"the 减值 flag off", {.cardNo = kCard, .change = D("-1"), .flag = CardFlag::Deduction}, R::Flag, "100"},
        {"a stopped card", {.cardNo = S("0000000077"), .change = D("-1"), .inUse = true}, R::State, "10"},
        {"no member", {.cardNo = S("0000000099"), .change = D("1")}, R::NotSold, "100"},
        {"no card", {.cardNo = S("0000000555"), .change = D("1"), .sold = false}, R::NoCard, ""},
        {"beyond the balance", {.cardNo = kCard, .change = D("-100.0001")}, R::Short, "100"},
        {"the whole balance", {.cardNo = kCard, .change = D("-100"), .flag = CardFlag::StoredValue}, R::None, "0"},
        {"a credit whatever the balance", {.cardNo = kCard, .change = D("0.5")}, R::None, "0.5"},
        {"down to minus the limit", {.cardNo = kCard, .change = D("-30.5"), .floor = MoneyFloor::CardLimit}, R::None, "-30"},
        {"beyond the limit", {.cardNo = kCard, .change = D("-0.01"), .floor = MoneyFloor::CardLimit}, R::Short, "-30"},
        {"a stopped card without asking", {.cardNo = S("0000000077"), .change = D("-10")}, R::None, "0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const CardMoneyOutcome out = MoveCardMoney(c(), k.move);
        EXPECT_EQ(out.refusal, k.refusal);
        if (*k.after) {
            EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {k.move.cardNo}), D(k.after));
        }
    }
    // The outcome names the balance the move started from and the card's limit.
    const CardMoneyOutcome out = MoveCardMoney(c(), {.cardNo = kCard, .change = D("5"), .paidIn = D("4")});
    EXPECT_EQ(out.before, D("-30"));
    EXPECT_EQ(Decimal::fromVariant(out.limit), D("30"));
    EXPECT_EQ(money(S("SELECT FSumAddMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("4"));
}

// Two workstations take the last 100 of one card at the same moment: one pays, the other is told
// the balance is short, and the card ends at 0.
TEST_P(CardValue, TwoWorkstationsTakingTheLastMoneyOfACardOnlyOnePays)
{
    CardMoneyOutcome outcomes[2];
    const QStringList failures = test::RunAtOnce(accountSet_, 2, [&](int i, Connection& conn) {
        Transaction t(conn);
        outcomes[i] = MoveCardMoney(conn, {.cardNo = kCard, .change = D("-100"), .inUse = true, .flag = CardFlag::StoredValue});
        // Held a moment, so the other workstation's move meets the open claim.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        t.commit();
    });
    ASSERT_EQ(failures, QStringList(2));
    EXPECT_EQ(int(outcomes[0].moved()) + int(outcomes[1].moved()), 1);
    for (const CardMoneyOutcome& o : outcomes) {
        if (o.moved()) continue;
        EXPECT_EQ(o.refusal, CardMoneyRefusal::Short);
        EXPECT_EQ(o.before, Decimal());
    }
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), Decimal());
}

TEST_P(CardValue, TwoWorkstationsTakingCountsAndPointsLoseNoneOfTheirTakes)
{
    // 30 counts and 30 points held; two stations take one of each at a time, 40 times each: every
    // take is booked (the counts and points have no lower bound) and none overwrites another.
    ASSERT_TRUE(PostCountBill(c(), counts("充", "30", "0", "0", "现金")).ok);
    c().exec(S("UPDATE MMCard SET FSumMark = 30 WHERE FCardNo = ?"), {kCard});
    constexpr int kStations = 2;
    constexpr int kTakes = 40;
    std::latch ready(kStations);
    std::atomic<int> counted{0}, pointed{0};
    QString unexpected;
    std::vector<std::thread> stations;
    for (int i = 0; i < kStations; ++i) {
        stations.emplace_back([&] {
            Connection own;
            const QString e = own.open(accountSet_);
            ready.arrive_and_wait();
            if (!e.isEmpty()) return;
            for (int n = 0; n < kTakes; ++n) {
                const BillSaveResult cnt = PostCountBill(own, counts("减", "1", "0", "0", "现金"));
                if (cnt.ok) ++counted;
                else unexpected = cnt.message;
                const BillSaveResult pts =
                    PostPointsBill(own, PointsBill{202612, S("减"), S("2026-12-16"), kCard, {}, D("1"), {}, S("王五")});
                if (pts.ok) ++pointed;
                else unexpected = pts.message;
            }
        });
    }
    for (std::thread& t : stations) t.join();
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.toStdString();
    EXPECT_EQ(counted.load(), 80);
    EXPECT_EQ(pointed.load(), 80);
    EXPECT_EQ(money(S("SELECT FCntRemain FROM MMCard WHERE FCardNo = ?"), {kCard}), D("-50"));
    EXPECT_EQ(money(S("SELECT FQty FROM ICCardCnt")), D("-50"));
    EXPECT_EQ(money(S("SELECT FSumMark FROM MMCard WHERE FCardNo = ?"), {kCard}), D("-50"));
    EXPECT_EQ(count(S("ICCardMark")), 80);
}

SALON_ENGINE_TESTS(CardValue);
