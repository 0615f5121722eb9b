// The purchase-sales-stock summary's computation: the exact rows of every range over a fixture with
// every kind of bill, two workstations building at once, and the amount texts.
#include "summaryfixture.h"

#include <atomic>

using namespace salon;
using namespace salon::stock;
using namespace salon::test;

using StockSummaryTest = StockSummaryFixture;

// Every range of the fixture gives its exact rows: opening and closing from the live stock or the
// closed period's snapshot, the movements of the period only, of the warehouse only, the cost of
// sales as the sum of the lines' rounded costs, goods without lines listed, the service left out.
TEST_P(StockSummaryTest, ExactRowsForEveryRange)
{
    using R = StockSummaryRange;
    const SummaryScope all = SummaryScope::AllGoods, one = SummaryScope::OneGoods, cls = SummaryScope::OneClass;
    struct Case {
        const char* what;
        StockSummaryRange range;
        int decimals;
        QStringList rows;
    };
    const Case cases[] = {
        // Over all warehouses a transfer nets nothing.
        {"current period, all warehouses", R{202612, all, {}, {}, {}}, 2,
         {row("G1/洗发水/瓶", "15/60", {{Tra, "0/0"}, {Sal, "6/0.03"}}, "9/36"),
          row("G2/护发素/支", "5/15", {{Pur, "4/13.33"}, {Req, "1/3"}}, "8/25.33"),
          row("G3/染膏/盒", "3/30", {{Rec, "1/10"}, {Cnt, "1/10"}}, "5/50"), row("G4/发膜/罐", "2/20", {{Chg, "-1/-10"}}, "1/10")}},
        // Each line's cost is rounded first: three half cents are 0.03 at two decimals, nothing at none.
        {"one goods, no decimals", R{202612, one, S("G1"), {}, {}}, 0,
         {row("G1/洗发水/瓶", "15/60", {{Tra, "0/0"}, {Sal, "6/0"}}, "9/36")}},
        {"one warehouse", R{202612, all, {}, {}, S("001")}, 2,
         {row("G1/洗发水/瓶", "11/44", {{Tra, "-2/-8"}, {Sal, "5/-3.97"}}, "4/16"), row("G2/护发素/支", "5/15", {{Req, "1/3"}}, "4/12"),
          row("G3/染膏/盒", "3/30", {{Rec, "1/10"}, {Cnt, "1/10"}}, "5/50")}},
        {"one goods, its code in other letters", R{202612, one, S(" g2 "), {}, {}}, 2,
         {row("G2/护发素/支", "5/15", {{Pur, "4/13.33"}, {Req, "1/3"}}, "8/25.33")}},
        {"a class with a sub-class", R{202612, cls, S("洗护"), S("洗发"), {}}, 2,
         {row("G1/洗发水/瓶", "15/60", {{Tra, "0/0"}, {Sal, "6/0.03"}}, "9/36"), row("G4/发膜/罐", "2/20", {{Chg, "-1/-10"}}, "1/10")}},
        {"a class in one warehouse", R{202612, cls, S("洗护"), {}, S("002")}, 2,
         {row("G1/洗发水/瓶", "4/16", {{Tra, "2/8"}, {Sal, "1/4"}}, "5/20"), row("G2/护发素/支", "0/0", {{Pur, "4/13.33"}}, "4/13.33"),
          row("G4/发膜/罐", "2/20", {{Chg, "-1/-10"}}, "1/10")}},
        {"the closed period", R{202611, all, {}, {}, {}}, 2,
         {row("G1/洗发水/瓶", "10/40", {{Pur, "8/32"}, {Sal, "3/12"}}, "15/60"), row("G2/护发素/支", "5/15", {}, "5/15"),
          row("G3/染膏/盒", "0/0", {{Pur, "3/30"}}, "3/30"), row("G4/发膜/罐", "2/20", {}, "2/20")}},
        {"the closed period, one warehouse", R{202611, all, {}, {}, S("001")}, 2,
         {row("G1/洗发水/瓶", "6/24", {{Pur, "8/32"}, {Sal, "3/12"}}, "11/44"), row("G2/护发素/支", "5/15", {}, "5/15"),
          row("G3/染膏/盒", "0/0", {{Pur, "3/30"}}, "3/30")}},
        {"a period not closed yet", R{202701, all, {}, {}, {}}, 2, {}},
        {"one goods without a code", R{202612, one, {}, {}, {}}, 2, {}},
    };
    for (const Case& k : cases) EXPECT_EQ(summary(k.range, k.decimals), k.rows) << k.what;
}


// Two workstations build different ranges 200 times each at the same moment: each always gets the
// rows of its own range.
TEST_P(StockSummaryTest, TwoWorkstationsAtOnceEachGetTheirOwnRows)
{
    const StockSummaryRange ranges[] = {{202612, SummaryScope::AllGoods, {}, {}, {}},
                                        {202611, SummaryScope::OneClass, S("洗护"), {}, S("001")}};
    const QStringList expected[] = {summary(ranges[0]), summary(ranges[1])};
    ASSERT_EQ(expected[0].size(), 4);
    ASSERT_EQ(expected[1].size(), 2);
    std::atomic<int> wrong{0};
    const QStringList failures = test::RunAtOnce(accountSet_, 2, [&](int i, Connection& c) {
        for (int n = 0; n < 200; ++n)
            if (texts(StockSummary::build(c, ranges[i], 202612, 2)) != expected[i]) ++wrong;
    });
    EXPECT_EQ(failures, QStringList({QString(), QString()}));
    EXPECT_EQ(wrong.load(), 0);
}

TEST(StockSummaryAmounts, TheMoneyFormatOfTheSettings)
{
    struct Case {
        const char* value;
        const char* format;
        const char* text;
    };
    // Without a format (or one without digits) the plain number, as the database's own text of it.
    const Case cases[] = {
        {"1234.5", "", "1234.5"},            {"1234", "", "1234"},
        {"-0.005", "", "-0.005"},            {"1234.5", "￥0.00", "￥1234.50"},
        {"1234.5", "'￥0.00'", "￥1234.50"}, {"1234567.891", "#,##0.00元", "1,234,567.89元"},
        {"-1234.5", "#,##0", "-1,235"},     {"12.5", "金额", "12.5"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(FormatSummaryAmount(*Decimal::parse(S(k.value)), S(k.format)), S(k.text)) << k.value << " " << k.format;
}

// The print sets numbers of every kind right and dates centred, whatever the window's columns hold.
TEST(StockSummaryAmounts, ThePrintAlignsAColumnByItsType)
{
    for (const auto& [type, align] : {std::pair{2, SummaryPrintAlign::Right}, {3, SummaryPrintAlign::Right},
                                      {4, SummaryPrintAlign::Right}, {5, SummaryPrintAlign::Right},
                                      {6, SummaryPrintAlign::Right}, {7, SummaryPrintAlign::Centre},
                                      {200, SummaryPrintAlign::Left}, {202, SummaryPrintAlign::Left},
                                      {131, SummaryPrintAlign::Left}, {0, SummaryPrintAlign::Left}})
        EXPECT_EQ(SummaryPrintAlignment(type), align) << type;
}

SALON_ENGINE_TESTS(StockSummaryTest);
