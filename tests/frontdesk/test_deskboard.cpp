/*
 * Tests the reading side of the desk board in two layers. The plain tests check number formatting
 * and line pricing on values built in memory, with a fixed "now" so that a running service has a
 * predictable length. The DeskBoardReads tests fill a database through the fixture's connection,
 * then check the tabs, groups, head counts and detail lines read back from it. The detail test
 * joins both layers, as its rows and total must carry the same formatting and timed pricing.
 */
#include "aisconnection.h"
#include "deskboard.h"
#include "deskfixture.h"
#include "enginetest.h"
#include "timedbilling.h"

using namespace salon;
using namespace salon::test;

namespace {
Decimal dec(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }
}

TEST(DeskBoardNumbers, FormatsShowTheFixedPlacesAndUpToTwoMore)
{
    const struct {
        const char* value;
        // The places shown even when they are zeros; further places appear only when needed. With
        // 1, the value 1.2345 may use three places and becomes 1.235, while 12.5 with 0 stays
        // 12.5.
        int decimals;
        const char* text;
    } cases[] = {
        {"12", 2, "12.00"}, {"12.5", 2, "12.50"}, {"12.3456", 2, "12.3456"}, {"12.345", 2, "12.345"}, {"12", 0, "12"},
        {"12.5", 0, "12.5"}, {"-3.1", 1, "-3.1"},   {"0", 2, "0.00"},
        // Up to four fixed places, as amounts hold.
        {"12.3456", 4, "12.3456"}, {"12", 4, "12.0000"}, {"12.5", 3, "12.500"}, {"12.3456", 3, "12.3456"},
        // A half beyond the places shown goes away from zero.
        {"1.125", 0, "1.13"}, {"2.345", 0, "2.35"}, {"-2.345", 0, "-2.35"}, {"1.2345", 1, "1.235"}, {"-1.2345", 1, "-1.235"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatBoardNumber(dec(c.value), c.decimals), QString::fromUtf8(c.text)) << c.value << " " << c.decimals;
}

TEST(DeskBoardPricing, OpenLinesCountAndRunningTimedServicesArePricedToNow)
{
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-16 11:25:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString start = QStringLiteral("2026-12-16 10:05:00");
    // The expected quantity comes from the billing function itself, with the end given to the
    // minute. The case therefore checks which times, unit and format PriceLine bills with, not the
    // billing rule.
    const Decimal hours = TimedBillingUnits(start, QStringLiteral("2026-12-16 11:25"), QStringLiteral("小时"), Decimal(), QStringLiteral("D"));
    // The running case stores quantity and amount as 0, so zero hours here would let a line that
    // was never priced pass.
    ASSERT_GT(hours, Decimal());
    const struct {
        const char* what;
        // Filled by position: state, kind, unit, start, end, price, quantity, amount, a field left
        // empty, and the timed flag.
        RawLine line;
        Decimal qty, amount;
        // An empty end alone does not make a line running: it must also be timed and not settled.
        // Only the settled case is left out of the count; the return and addition states stay in.
        bool running, counted;
    } cases[] = {
        {"a plain line", {"", "加单", "次", start, "", dec("30"), dec("2"), dec("60"), {}, false}, dec("2"), dec("60"), false, true},
        {"a free line", {"", "赠单", "次", start, "", dec("30"), dec("1"), dec("0"), {}, false}, dec("1"), dec("0"), false, true},
        {"a kept return", {"", "退单", "次", start, "", dec("30"), dec("-1"), dec("-30"), {}, false}, dec("-1"), dec("-30"), false, true},
        {"a running timed service", {"", "加单", "小时", start, "", dec("30"), dec("0"), dec("0"), {}, true}, hours, dec("30") * hours, true, true},
        {"a finished timed service", {"", "加单", "小时", start, start, dec("30"), dec("1"), dec("30"), {}, true}, dec("1"), dec("30"), false, true},
        {"a settled line kept on the board", {"结帐", "加单", "小时", start, "", dec("30"), dec("1"), dec("30"), {}, true}, dec("1"), dec("30"), false, false},
        {"a line in the return state", {"退单", "加单", "次", start, "", dec("30"), dec("-1"), dec("-30"), {}, false}, dec("-1"), dec("-30"), false, true},
        {"a line in the addition state", {"增单", "加单", "次", start, "", dec("30"), dec("1"), dec("30"), {}, false}, dec("1"), dec("30"), false, true},
    };
    for (const auto& c : cases) {
        const PricedLine p = PriceLine(c.line, now, {QStringLiteral("D"), QStringLiteral("D")});
        EXPECT_EQ(p.qty, c.qty) << c.what;
        EXPECT_EQ(p.amount, c.amount) << c.what;
        EXPECT_EQ(p.running, c.running) << c.what;
        EXPECT_EQ(p.counted, c.counted) << c.what;
    }
    // A running service whose start is no date and time cannot be timed.
    RawLine broken{"", "加单", "小时", QStringLiteral("昨天"), "", dec("30"), dec("0"), dec("0"), {}, true};
    EXPECT_THROW(PriceLine(broken, now, {QStringLiteral("D"), QStringLiteral("D")}), std::invalid_argument);
}

class DeskBoardReads : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure or skip in the base SetUp returns only from that function, so it has to
        // be checked before the connection is used.
        if (HasFatalFailure() || IsSkipped()) return;
        // Must come before prepareFrontDesk, because c() reaches the connection through this
        // object.
        use_ = std::make_unique<AisUse>(false);
        prepareFrontDesk(c());
    }
    void TearDown() override
    {
        // Gives up the connection before the base class tears down, the reverse of SetUp. It does
        // nothing when SetUp returned early and the pointer is still empty.
        use_.reset();
        EngineTest::TearDown();
    }
    Connection& c() { return use_->connection(); }
    std::unique_ptr<AisUse> use_;
};

TEST_P(DeskBoardReads, TabsFilterBySexOrPropertyAndGroupsFollowThePropertyOrder)
{
    // FSN puts VIP before O'Neil, against the alphabet, so the group check below can tell the two
    // orders apart. The apostrophe checks that a property word reaches the query intact.
    c().exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (1, 'VIP'), (2, 'O''Neil')"));
    // Inserted out of tag order, so the sorted list expected below cannot come from insertion
    // order.
    insertDesk(c(), {QStringLiteral("#003"), QStringLiteral("男"), QStringLiteral("O'Neil"), QStringLiteral("G1")});
    insertDesk(c(), {QStringLiteral("#001"), QStringLiteral("女"), QStringLiteral("VIP")});
    // Has no sex, so it belongs under 全部 style listing only and under neither sex tab.
    insertDesk(c(), {QStringLiteral("#002"), QString(), QStringLiteral("VIP"), QStringLiteral("G1")});
    auto tags = [&](const QString& word) {
        QStringList out;
        for (const BoardDesk& d : ReadBoardDesks(c(), word)) out << d.tag;
        return out.join(u',');
    };
    EXPECT_EQ(tags(kTabAll), QStringLiteral("#001,#002,#003"));
    EXPECT_EQ(tags(kTabWomen), QStringLiteral("#001"));
    EXPECT_EQ(tags(kTabMen), QStringLiteral("#003"));
    EXPECT_EQ(tags(QStringLiteral("O'Neil")), QStringLiteral("#003"));
    // The whole word is compared as one property name, so its quotes cannot widen the filter.
    EXPECT_EQ(tags(QStringLiteral("VIP' OR '1'='1")), QString());

    // The blanks around the mark are ignored.
    const QVector<TeamMember> team = ReadTeam(c(), QStringLiteral(" G1 "));
    ASSERT_EQ(team.size(), 2);
    EXPECT_EQ(team[0].tag, QStringLiteral("#002"));  // VIP comes before O'Neil
    EXPECT_EQ(team[1].state, QStringLiteral("占用"));
    // An empty mark must not gather the tags that have no group.
    EXPECT_TRUE(ReadTeam(c(), QString()).isEmpty());
}

TEST_P(DeskBoardReads, HeadCountsCountTheBoardAndTheShiftsArrivalsAndSettlements)
{
    // A shift with no rows yet must read as 0.
    EXPECT_EQ(ReadHeadCounts(c(), QStringLiteral("S1")).arrivals, 0);
    insertDesk(c(), {QStringLiteral("#001")});
    insertDesk(c(), {QStringLiteral("#002")});
    // For S1 this leaves two arrivals and one settlement: 退客 is neither, and the S2 row belongs to
    // another shift. The number on the board comes from the two desks instead.
    const char* rows[][2] = {{"S1", "来客"}, {"S1", "来客"}, {"S1", "结帐"}, {"S1", "退客"}, {"S2", "来客"}};
    for (const auto& r : rows)
        c().exec(QStringLiteral("INSERT INTO IC人数 (班次ID, 操作, 人数, 台号) VALUES (?, ?, 1, '#001')"),
                 {QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    const HeadCounts h = ReadHeadCounts(c(), QStringLiteral("S1"));
    EXPECT_EQ(h.onBoard, 2);
    EXPECT_EQ(h.arrivals, 2);
    EXPECT_EQ(h.settlements, 1);
}

TEST_P(DeskBoardReads, ATagListsItsOwnLinesAndTheLinesMovedOntoIt)
{
    insertItem(c(), QStringLiteral("S001"), QStringLiteral("洗发"), QStringLiteral("次"));
    insertItem(c(), QStringLiteral("T001"), QStringLiteral("足浴"), QStringLiteral("小时"), true, 0);
    insertDesk(c(), {QStringLiteral("A")});
    insertDesk(c(), {QStringLiteral("B")});
    LineRow own{QStringLiteral("g1"), QStringLiteral("A")};
    own.rebate = QStringLiteral("85");
    insertLine(c(), own);
    insertLine(c(), {QStringLiteral("g2"), QStringLiteral("B"), QStringLiteral("A")});  // moved from B onto A
    insertLine(c(), {QStringLiteral("g3"), QStringLiteral("A"), QStringLiteral("B")});  // moved away from A
    LineRow settled{QStringLiteral("g4"), QStringLiteral("A")};
    settled.state = QStringLiteral("结帐");
    // Large enough that adding the settled line to the total by mistake would show at once.
    settled.amount = QStringLiteral("500");
    insertLine(c(), settled);
    LineRow returned{QStringLiteral("g5"), QStringLiteral("A")};
    returned.kind = QStringLiteral("退单");
    returned.qty = QStringLiteral("-1");
    returned.amount = QStringLiteral("-30");
    insertLine(c(), returned);
    LineRow timed{QStringLiteral("g6"), QStringLiteral("A")};
    timed.incode = QStringLiteral("T001");
    timed.amount = QStringLiteral("0");
    // Stored as 0, so whatever this line adds to the total comes from pricing it up to now.
    timed.qty = QStringLiteral("0");
    insertLine(c(), timed);

    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-16 11:25:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The lower-case tag must find the lines of A.
    const TagLines lines = ReadTagLines(c(), QStringLiteral("a"), DetailFormats{}, now);
    QStringList guids;
    for (const QStringList& row : lines.rows) guids << row[ColGuid];
    // Sorted because this test checks which lines are listed, not their order.
    guids.sort();
    EXPECT_EQ(guids.join(u','), QStringLiteral("g1,g2,g4,g5,g6"));
    const Decimal hours = TimedBillingUnits(QStringLiteral("2026-12-16 10:05:00"), QStringLiteral("2026-12-16 11:25"),
                                            QStringLiteral("小时"), Decimal(), DetailFormats{}.timed);
    // 30 + 30 - 30 + the running service; the settled line is not part of the total.
    EXPECT_EQ(lines.total, Decimal::fromInt(30) + Decimal::fromInt(30) * hours);
    for (const QStringList& row : lines.rows) {
        if (row[ColGuid] == u"g1") {
            EXPECT_EQ(row[ColRebate], QStringLiteral("85%"));
            EXPECT_EQ(row[ColName], QStringLiteral("洗发"));
            EXPECT_EQ(row[ColAmount], QStringLiteral("30.00"));
        }
        if (row[ColGuid] == u"g2") {
            // This line was given no rebate, and the cell stays empty instead of showing a
            // percentage.
            EXPECT_EQ(row[ColRebate], QString());
        }
        if (row[ColGuid] == u"g6") {
            EXPECT_EQ(row[ColTimed], QStringLiteral("True"));
            EXPECT_EQ(row[ColEnd], QStringLiteral(">>> 计时进行中"));
        }
    }
    // The line g2 started on B but now counts under A, so it must not be listed here as well.
    EXPECT_TRUE(ReadTagLines(c(), QStringLiteral("B"), DetailFormats{}, now).rows.size() == 1);  // g3 only
}

SALON_ENGINE_TESTS(DeskBoardReads);
