#include "cardacceptance.h"
#include "carddata.h"

#include <gtest/gtest.h>

using namespace salon;
using namespace salon::cards;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
Decimal D(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }
} // namespace

// Every rule by which a sale accepts a card, from the settings it is given alone: the texts as the
// account set may hold them, blanks around them, and the words that do not switch a rule on.
TEST(CardAcceptance, RulesFollowTheSettingsTheyAreGiven)
{
    struct StateCase {
        QString state, refusal;
    };
    for (const StateCase& c : {StateCase{CardState::InUse, {}},
                               StateCase{CardState::Stopped, S("此卡现在的状态为“停用”，不能进行消费！")},
                               StateCase{CardState::TakenBack, S("此卡现在的状态为“收回”，不能进行消费！")},
                               StateCase{CardState::ForSale, S("此卡现在的状态为“待售”，不能进行消费！")},
                               StateCase{{}, S("此卡现在的状态为“”，不能进行消费！")}})
        EXPECT_EQ(SalesCardStateRefusal(c.state), c.refusal) << c.state.toStdString();

    struct RuleCase {
        const char* setting;
        bool on;
    };
    for (const RuleCase& c : {RuleCase{"启用", true}, RuleCase{" 启用 ", true}, RuleCase{"不启用", false}, RuleCase{"", false},
                              RuleCase{"启用密码", false}})
        EXPECT_EQ(CardPasswordAsked(S(c.setting)), c.on) << c.setting;

    struct PaymentCase {
        const char* option;
        bool deductFlag;
        const char* money;
        int billSign;
        bool ticked;
    };
    for (const PaymentCase& c : {
             PaymentCase{"自动", true, "0.01", 1, true},
             PaymentCase{" 自动", true, "100", 1, true},
             PaymentCase{"自动", true, "0", 1, false},      // nothing to pay with
             PaymentCase{"自动", true, "-5", 1, false},     // a card in debt pays nothing
             PaymentCase{"自动", true, "0", -1, true},      // a return pays back onto the card
             PaymentCase{"自动", true, "-5", -1, true},
             PaymentCase{"自动", false, "100", 1, false},   // a card that may not pay
             PaymentCase{"自动", false, "0", -1, false},
             PaymentCase{"现金", true, "100", 1, false},    // another way is the bill's default
             PaymentCase{"", true, "100", -1, false},
         })
        EXPECT_EQ(AutomaticCardPayment(S(c.option), c.deductFlag, D(c.money), c.billSign), c.ticked)
            << c.option << " " << c.deductFlag << " " << c.money << " " << c.billSign;
}

// The stored-value payment a sales bill takes: the flags of the card, the sign, the bill's total
// and the balance, each correcting the amount with its refusal; without a total (the posting) only
// the balance.
TEST(CardAcceptance, CardPaymentIsRuledByFlagsSignTotalAndBalance)
{
    const struct {
        const char* name;
        const char* amount;
        int sign;
        const char* total;  // nullptr: none
        const char* balance;
        bool deduct, add;
        const char* paid;
        const char* refusal;
    } cases[] = {
        {"within bill and balance", "30", 1, "50", "100", true, true, "30", ""},
        {"nothing asked", "0", 1, "50", "0", false, false, "0", ""},
        {"deduction barred on a sale", "30", 1, "50", "100", false, true, "0", "本卡不能用于结算，其“减值”属性被禁止。"},
        {"top-up barred on a return", "-30", -1, "-50", "100", true, false, "0", "本卡不能用于结算，其“充值”属性被禁止。"},
        {"against the bill's sign", "-30", 1, "50", "100", true, true, "0", "结算金额方向与合计金额不符，请重新输入。"},
        {"beyond a bill below the balance", "60", 1, "50", "100", true, true, "50", "超出消费金额！"},
        {"beyond the balance", "80", 1, "120", "70", true, true, "70", "超出会员卡金额！"},
        {"the whole balance", "70", 1, "120", "70", true, true, "70", ""},
        {"a refund beyond the bill", "60", -1, "50", "0", true, true, "50", "超出消费金额！"},
        {"a refund within the bill", "40", -1, "50", "0", true, true, "40", ""},
        {"posting: beyond the balance", "80", 1, nullptr, "70", true, true, "70", "超出会员卡金额！"},
        {"posting: within the balance", "70", 1, nullptr, "70", true, true, "70", ""},
        {"posting: a refund whatever the balance", "500", -1, nullptr, "0", true, true, "500", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardPaymentAsk ask{D(c.amount), c.sign, std::nullopt, D(c.balance), c.deduct, c.add};
        if (c.total) ask.billTotal = D(c.total);
        const CardPaymentRuling r = RuleCardPayment(ask);
        EXPECT_EQ(r.amount, D(c.paid));
        EXPECT_EQ(r.refusal, S(c.refusal));
    }
}
