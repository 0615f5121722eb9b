/*
 * Tests how the time between two minutes of the clock becomes billable units, and how guests are
 * logged in IC人数. The rounding cases call TimedBillingUnits with the rule given directly and need
 * no database. The GuestCount tests run on an account set: the fixture holds a use of the shared
 * connection, writes the two rounding rules to MMAisSet and loads them, so that
 * TimedBillingRules::fromAisSettings finds them.
 */
#include "aisconnection.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "settings.h"
#include "timedbilling.h"

#include <gtest/gtest.h>

using namespace salon;

namespace {
Decimal dec(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }
} // namespace

TEST(TimedBilling, RoundsTheLastUnitByTheRule)
{
    // For hours, A goes up to the next quarter, so 70 minutes give 1.25. B bills a rest under 30
    // minutes as a half and a longer one as a full hour: 1.5 for 70 minutes, 2 for 90. C goes down
    // to the half hour: 1 for 89 minutes, 1.5 for 90. D and unknown rules keep four decimals:
    // 1.1667. The same letters round differently for 钟: 70 minutes at 45 are 1.5556, which gives 2
    // under A and C and 1.5 under B.
    const struct {
        const char* start;
        const char* end;
        const char* unit;
        // Minutes in one 钟. The hour rows pass 0 because that unit does not use it; for 钟 a length
        // of 0 gives 0 units and no division.
        const char* clock;
        const char* rule;
        const char* expected;
    } cases[] = {
        {"2007-05-01 10:00", "2007-05-01 11:10", "小时", "0", "A", "1.25"},
        {"2007-05-01 10:00", "2007-05-01 11:10", "小时", "0", "B", "1.5"},
        {"2007-05-01 10:00", "2007-05-01 11:10", "小时", "0", "C", "1"},
        {"2007-05-01 10:00", "2007-05-01 11:10", "小时", "0", "D", "1.1667"},
        {"2007-05-01 10:00", "2007-05-01 11:10", "小时", "0", "", "1.1667"},
        {"2007-05-01 10:00", "2007-05-01 11:10", "小时", "0", "a", "1.1667"},  // compared exactly
        {"2007-05-01 10:00", "2007-05-01 11:30", "小时", "0", "A", "1.5"},
        {"2007-05-01 10:00", "2007-05-01 11:30", "小时", "0", "B", "2"},
        {"2007-05-01 10:00", "2007-05-01 11:30", "小时", "0", "C", "1.5"},
        {"2007-05-01 10:00", "2007-05-01 11:29", "小时", "0", "C", "1"},
        {"2007-05-01 10:00", "2007-05-01 10:01", "小时", "0", "A", "0.25"},
        {"2007-05-01 10:00", "2007-05-01 10:15", "小时", "0", "A", "0.25"},
        {"2007-05-01 10:00", "2007-05-01 10:16", "小时", "0", "A", "0.5"},
        {"2007-05-01 10:00", "2007-05-01 11:45", "小时", "0", "A", "1.75"},
        {"2007-05-01 10:00", "2007-05-01 11:46", "小时", "0", "A", "2"},
        {"2007-05-01 10:00", "2007-05-01 12:00", "小时", "0", "B", "2"},
        {"2007-05-01 23:30", "2007-05-02 00:15", "小时", "0", "D", "0.75"},
        {"2007-04-30 22:00", "2007-05-02 00:00", "小时", "0", "D", "26"},
        {"2007-05-01 10:00", "2007-05-01 11:10", "钟", "45", "A", "2"},
        {"2007-05-01 10:00", "2007-05-01 11:10", "钟", "45", "B", "1.5"},
        {"2007-05-01 10:00", "2007-05-01 11:10", "钟", "45", "C", "2"},
        {"2007-05-01 10:00", "2007-05-01 11:10", "钟", "45", "D", "1.5556"},
        {"2007-05-01 10:00", "2007-05-01 11:30", "钟", "45", "C", "2"},
        {"2007-05-01 10:00", "2007-05-01 10:01", "钟", "45", "B", "0"},
        // Whole clocks stay whole, whatever the clock length divides into.
        {"2007-05-01 10:00", "2007-05-01 10:20", "钟", "20", "C", "1"},
        {"2007-05-01 10:00", "2007-05-01 11:00", "钟", "20", "C", "3"},
        {"2007-05-01 10:00", "2007-05-01 10:35", "钟", "7", "C", "5"},
        {"2007-05-01 10:00", "2007-05-01 10:40", "钟", "13.3333", "D", "3"},
        {"2007-05-01 10:00", "2007-05-01 10:45", "钟", "22.5", "A", "2"},
        // nothing to bill
        {"2007-05-01 11:00", "2007-05-01 10:00", "小时", "0", "A", "0"},
        {"2007-05-01 10:00", "2007-05-01 10:00", "钟", "45", "C", "0"},
        {"2007-05-01 10:00", "2007-05-01 11:00", "次", "45", "C", "0"},
        {"2007-05-01 10:00", "2007-05-01 11:00", "钟", "0", "C", "0"},
        {"2007-05-01 10:00", "", "小时", "0", "C", "0"},
        {"10:00", "11:00", "小时", "0", "C", "0"},
    };
    for (const auto& c : cases) {
        // Bad input is answered with 0 and not with an error: an end before or equal to the start,
        // an unknown unit, an empty end, or times without a date. Spans across midnight count in
        // full, so 22:00 to 00:00 two dates later is 26 hours.
        const Decimal got = TimedBillingUnits(QString::fromUtf8(c.start), QString::fromUtf8(c.end),
                                              QString::fromUtf8(c.unit), dec(c.clock), QString::fromUtf8(c.rule));
        // Compared as text, so the printed form counts too: 1.5 must not come out as 1.5000.
        EXPECT_EQ(got.toString(), QString::fromLatin1(c.expected)) << c.start << " " << c.end << " " << c.unit << " "
                                                                   << c.clock << " " << c.rule;
    }
}

class GuestCount : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Held for the whole test, so the tests can call AisConnection() directly without opening
        // a use of their own.
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
        // The two units get different rules on purpose, so that a mix-up shows. The update has to
        // come before LoadAisSettings, which copies the row into the cache.
        AisConnection().exec(QStringLiteral("UPDATE MMAisSet SET FCurrPeriod = ?, 小时算法 = 'A', 钟的算法 = 'B'"), {200705});
        ASSERT_TRUE(LoadAisSettings());
    }
    void TearDown() override
    {
        // The connection is given back before the base class takes down what it set up.
        use_.reset();
        test::EngineTest::TearDown();
    }
    std::unique_ptr<AisUse> use_;
};

TEST_P(GuestCount, WritesOneRowInTheCallersTransaction)
{
    Connection& c = AisConnection();
    c.begin();
    // The apostrophes in the employee name here and in the table number below would break a
    // statement put together from plain text.
    const WorkContext at{200705, QStringLiteral("007"), QStringLiteral("O'Neil"), QStringLiteral("01"), {}, QStringLiteral("S1")};
    ASSERT_TRUE(LogGuestCount(c, at, QStringLiteral("A'01"), QStringLiteral("包房"), QStringLiteral("来客"),
                              QStringLiteral("2007-05-01 10:00")));
    c.commit();
    Recordset r = c.query(QStringLiteral("SELECT * FROM IC人数"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.integer(QStringLiteral("FPeriod")), 200705);
    EXPECT_EQ(r.text(QStringLiteral("操作时间")), QStringLiteral("2007-05-01 10:00"));
    EXPECT_EQ(r.text(QStringLiteral("台号")), QStringLiteral("A'01"));
    EXPECT_EQ(r.text(QStringLiteral("属性")), QStringLiteral("包房"));
    EXPECT_EQ(r.text(QStringLiteral("操作")), QStringLiteral("来客"));
    // The caller passes no number; each logged row stands for one guest.
    EXPECT_EQ(r.integer(QStringLiteral("人数")), 1);
    EXPECT_EQ(r.text(QStringLiteral("班次ID")), QStringLiteral("S1"));
    EXPECT_EQ(r.text(QStringLiteral("FEmpNo")), QStringLiteral("007"));
    EXPECT_EQ(r.text(QStringLiteral("FEmpName")), QStringLiteral("O'Neil"));

    // A cancelled registration rolls its row back with it.
    c.begin();
    ASSERT_TRUE(LogGuestCount(c, at, QStringLiteral("A02"), {}, QStringLiteral("退客"), QStringLiteral("2007-05-01 10:05")));
    // This works only because LogGuestCount neither begins nor commits a transaction: the row
    // belongs to the caller's and disappears with it, leaving the one committed above.
    c.rollback();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM IC人数")).toInt(), 1);
}

TEST_P(GuestCount, FailureIsShownAndReturnsFalse)
{
    // Without its table the insert must fail, and the error has to end in a dialog and a False
    // result, not in an exception reaching the caller.
    AisConnection().exec(QStringLiteral("DROP TABLE IC人数"));
    test::DialogScript script;
    script.message(QStringLiteral("更新人数表失败！\r\n"));
    EXPECT_FALSE(LogGuestCount(AisConnection(), {}, QStringLiteral("A01"), {}, QStringLiteral("来客"),
                               QStringLiteral("2007-05-01 10:00")));
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("人数操作"));
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(script.finished());
}

TEST_P(GuestCount, TimedUnitsReadTheRuleOfTheirUnit)
{
    const QString s = QStringLiteral("2007-05-01 10:00"), e = QStringLiteral("2007-05-01 11:10");
    const TimedBillingRules rules = TimedBillingRules::fromAisSettings();
    // Exchanged rules would be noticed: 70 minutes would then give 1.5 hours under B, and 2 units
    // of 45 minutes under A, in place of 1.25 and 1.5.
    EXPECT_EQ(TimedBillingUnits(s, e, QStringLiteral("小时"), Decimal(), rules), dec("1.25"));
    EXPECT_EQ(TimedBillingUnits(s, e, QStringLiteral("钟"), dec("45"), rules), dec("1.5"));
}

SALON_ENGINE_TESTS(GuestCount);
