// The checks of the options dialog: an option's value.
#include "optionchecks.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace salon;

TEST(OptionChecks, RefuseWhatTheReadersCannotTake)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"FDecimalJE", "4", true},        {"FDecimalJE", "5", false},        {"FDecimalInprc", "", true},
        {"FCardLen", "10", true},         {"FCardLen", "11", false},         {"FRebateLowSet", "100", true},
        {"FRebateLowSet", "101", false},  {"FCardAddRebateLowSet", "500", true}, {"抹零", "0", true},
        // A number beyond every amount is refused where the value is read as a number.
        {"FDecimalJE", "1000000000000", false}, {"抹零", "900000000000000", false}, {"FCardLen", "-900000000000000", false},
    };
    for (const auto& [column, text, taken] : cases)
        EXPECT_EQ(CheckOptionValue(QString::fromUtf8(column), QString::fromUtf8(text)).isEmpty(), taken) << column << " " << text;
}
