// The checks of the options dialog: an option's value, and the workstation number this
// workstation takes.
#include "aisconnection.h"
#include "enginetest.h"
#include "optionchecks.h"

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

class StationNumber : public test::EngineTest {};

// A number names a workstation of the set whose shift no other workstation holds open; the number
// this workstation already has is always taken.
TEST_P(StationNumber, OnlyAFreeWorkstationOfTheSetIsTaken)
{
    AisUse use(false);
    Connection& c = use.connection();
    c.exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, 班次ID) VALUES ('P1', '一号', ''), ('P2', '二号', 'S9')"));
    EXPECT_EQ(CheckStationNumber(c, QStringLiteral("P1"), QStringLiteral("P0")), QString());
    EXPECT_EQ(CheckStationNumber(c, QStringLiteral("p2"), QStringLiteral("P2")), QString());
    EXPECT_EQ(CheckStationNumber(c, QStringLiteral(" "), QStringLiteral("P0")), QStringLiteral("本机POS编号不能为空！"));
    EXPECT_EQ(CheckStationNumber(c, QStringLiteral("P9"), QStringLiteral("P0")),
              QStringLiteral("工作端编号［P9］不存在，请先在［工作端］中增加！"));
    EXPECT_EQ(CheckStationNumber(c, QStringLiteral("P2"), QStringLiteral("P0")),
              QStringLiteral("工作端编号［P2］正在被其他工作端使用，不能重复设置！"));
}

SALON_ENGINE_TESTS(StationNumber);
