/*
 * Checks how the next sales bill number follows from a workstation's last one, first as plain text
 * and a date, then through the counter stored in MMPos.
 */
#include "aisconnection.h"
#include "enginetest.h"
#include "salesbillno.h"

using namespace salon;

TEST(SalesBillNo, TheSequenceCountsOnFromTheCounter)
{
    const QDate today(2026, 12, 17);
    // Trailing digits keep their width, so 0099 gives 0100, but twelve nines grow to thirteen
    // digits; without such digits the date starts again at 0001.
    const struct {
        const char* counter;
        const char* next;
    } cases[] = {
        {"", "202612170001"},
        {"  ", "202612170001"},
        {"XF-01-200705010042", "200705010043"},  // the date part does not follow the calendar
        {"XF-01-999999999999", "1000000000000"},
        {"XF-01-200705010042A", "202612170001"},  // typed by hand, ending in a letter
        {"XF-01-7", "8"},
        {"WM-01-0099", "0100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        EXPECT_EQ(NextSalesSequence(QString::fromLatin1(c.counter), today), QString::fromLatin1(c.next));
    }
}

class SalesBillNoOnEngine : public test::EngineTest {};

TEST_P(SalesBillNoOnEngine, ReadsTheWorkstationCounterUnderTheWordCode)
{
    AisUse use(false);
    Connection& c = use.connection();
    c.exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('T9', 'T9', 'XF-T9-200705010042')"));
    QString error;
    const QDate today(2026, 12, 17);
    // The count goes on from 0042 although the row was last numbered under XF; word and station
    // appear as passed, so t9 stays lower case.
    EXPECT_EQ(NextSalesBillNo(c, QStringLiteral("WM"), QStringLiteral("t9"), today, error),
              QStringLiteral("WM-t9-200705010043"));
    // A station without a row gets no number, not a fresh sequence.
    EXPECT_FALSE(NextSalesBillNo(c, QStringLiteral("XF"), QStringLiteral("NOPE"), today, error).has_value());
    EXPECT_TRUE(error.startsWith(QStringLiteral("没有找到指定工作端，本机工作端编号设置错误！")));
}

SALON_ENGINE_TESTS(SalesBillNoOnEngine);
