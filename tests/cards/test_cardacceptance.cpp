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
    for (const RuleCase& c : {RuleCase{"允许键盘输入", true}, RuleCase{"允许键盘输入 ", true}, RuleCase{"只允许刷卡", false},
                              RuleCase{"", false}})
        EXPECT_EQ(CardKeyboardEntryAllowed(S(c.setting)), c.on) << c.setting;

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
