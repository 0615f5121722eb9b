/*
 * Checks the search for stored bills, their deletion and the reading of a bill's print settings.
 * The two database tests insert a few bills with known serials, call the function under test on
 * the connection of their AisUse, and compare the serial found or the rows left. The print style
 * test works on settings texts alone, so it is a plain test outside the engine suite.
 */
#include "aisconnection.h"
#include "billformsave.h"
#include "billnavigation.h"
#include "billprintstyles.h"
#include "enginetest.h"

using namespace salon;
using namespace salon::billform;

class BillNavigation : public test::EngineTest {};

// The moves over the stored bills of one table, within a period and a word, by serial.
TEST_P(BillNavigation, MovesByFirstNextPreviousAndLastWithinThePeriodAndTheWord)
{
    AisUse use(false);
    Connection& c = use.connection();
    // The serials have gaps, and each neighbour differs in one respect: 3 and 11 lie in other
    // periods, 7 in another group. A move that ignored the period or the word would land on one of
    // them.
    c.exec(QStringLiteral("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum) VALUES (3, 202611, '消费', '1'), "
                          "(5, 202612, '消费', '2'), (7, 202612, '外卖', '3'), (9, 202612, '消费', '4'), "
                          "(11, 202701, '消费', '5')"));
    const auto scope = [](const char* period, const char* word) {
        StoredBillScope s{QStringLiteral("ICSales"), QString::fromUtf8(period), {}, {}};
        if (*word) {
            // The condition and its bind go together, one placeholder for one value. With an empty
            // word both stay empty, so the search is bounded by the period alone.
            s.wordCondition = QStringLiteral(" AND FGroup = ?");
            s.wordBinds << QString::fromUtf8(word);
        }
        return s;
    };
    // Within 202612 and 消费, NEXT from 5 passes over 7, which belongs to 外卖, and finds 9; without
    // the word it stops at 7. The period "*" or "" takes in every period, so TOP finds 3 and END
    // 11. The direction is read in either case, and an unknown one finds nothing.
    const struct {
        const char* period;
        const char* word;
        const char* direction;
        int from;
        int found;  // 0: none
    } cases[] = {
        {"202612", "消费", "TOP", 0, 5},  {"202612", "消费", "END", 0, 9},   {"202612", "消费", "NEXT", 5, 9},
        {"202612", "消费", "NEXT", 9, 0}, {"202612", "消费", "PREV", 9, 5},  {"202612", "消费", "PREV", 5, 0},
        {"202612", "", "NEXT", 5, 7},     {"*", "消费", "TOP", 0, 3},        {"", "消费", "END", 0, 11},
        {"*", "消费", "next", 9, 11},     {"202612", "消费", "SIDEWAYS", 5, 0}, {"202610", "", "TOP", 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.period) + " " + k.word + " " + k.direction + " " + std::to_string(k.from));
        // An empty result is folded into 0 to fit the table, which is unambiguous because no bill
        // inserted here has the serial 0.
        EXPECT_EQ(FindStoredBillSerial(c, scope(k.period, k.word), QString::fromLatin1(k.direction), k.from).value_or(0),
                  k.found);
    }
}

// Deleting a stored bill removes the row of its serial and nothing else; a serial no longer there
// removes nothing.
TEST_P(BillNavigation, DeletingABillRemovesItsRowAlone)
{
    AisUse use(false);
    Connection& c = use.connection();
    c.exec(QStringLiteral("INSERT INTO ICTiaojia (FSerialNum, FPeriod, FGroup, FNum) VALUES (4, 202612, '甲', '1'), "
                          "(6, 202612, '甲', '2')"));
    EXPECT_TRUE(DeleteBillRow(c, QStringLiteral("ICTiaojia"), 4));
    EXPECT_FALSE(DeleteBillRow(c, QStringLiteral("ICTiaojia"), 4));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ICTiaojia WHERE FSerialNum = 6")).toInt(), 1);
    // Together with the count above this shows that bill 6 is there and is the only one left.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ICTiaojia")).toInt(), 1);
}

SALON_ENGINE_TESTS(BillNavigation);

// One table of print styles: the page, the receipt widths, and a bill's settings read against it.
TEST(BillPrintStyles, ASettingsStyleIsThePageAReceiptWidthOrUnknown)
{
    // Without a DR entry the style is the default passed below, 75mm, and without PL the back end
    // is L. 158mm is kept as the style although it is neither the page nor a receipt width, so
    // known() is false for it.
    const struct {
        const char* settings;
        const char* style;
        const char* backEnd;
        bool page, receipt;
    } cases[] = {
        {"", "75mm", "L", false, true},
        {"DR=普通\r\n", "普通", "L", true, false},
        {"DR=120mm\r\nPL=P\r\n", "120mm", "P", false, true},
        {"DR=158mm\r\n", "158mm", "L", false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.settings);
        const BillPrintStyle s = BillPrintStyleOf(QString::fromUtf8(k.settings), QStringLiteral("75mm"));
        EXPECT_EQ(s.style, QString::fromUtf8(k.style));
        EXPECT_EQ(s.backEnd, QString::fromLatin1(k.backEnd));
        EXPECT_EQ(s.page(), k.page);
        EXPECT_EQ(s.receipt(), k.receipt);
        EXPECT_EQ(s.known(), k.page || k.receipt);
    }
}
