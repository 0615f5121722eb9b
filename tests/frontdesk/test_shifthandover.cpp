/*
 * Checks how a shift's takings are totalled and how the shift is closed at handover.
 * ComputeShiftTotals combines a ledger's sums per payment way and its dropped change with the desk
 * and head-count rows in the database; HandOverShift then stores those totals in the shift's row
 * and empties the shift of the workstation. Two tests feed fixed sums through FixtureLedger, the
 * other two insert receipts and let AccountSetShiftLedger add them up. They all rely on the
 * fixture having shift S1 open on T9 with a float of 100, and totals have to be computed before
 * the handover, since afterwards no shift is open.
 */
#include "shiftfixture.h"

using namespace salon;
using test::d;
using test::FixtureLedger;

// Adds nothing to the fixture; it gives the parameterised tests below their own suite name.
class ShiftHandoverRules : public test::ShiftFixture {};

TEST_P(ShiftHandoverRules, TotalsByPaymentWayHeadCountAndOpenDesks)
{
    test::insertDesk(c(), {QStringLiteral("A1")});  // 操作员 Ann, shift S1
    test::insertDesk(c(), {QStringLiteral("R1"), QStringLiteral("女"), QStringLiteral("房间"), QStringLiteral("A1")});
    // The only deposit, so it alone makes up the 20 expected in deposits and inside the cash to
    // hand.
    c().exec(QStringLiteral("UPDATE MMDesk SET 押金 = 20 WHERE 台号 = 'A1'"));
    test::insertLine(c(), {QStringLiteral("g1"), QStringLiteral("A1")});  // 30 open
    // Six rows belong to S1: one arrival, four settled and one cancelled. The row of S9 must stay
    // out; counted in, it would make five settled and an average of 100.4.
    c().exec(QStringLiteral("INSERT INTO IC人数 (FPeriod, 台号, 操作, 人数, 班次ID) VALUES (202612, 'A1', '来客', 1, 'S1'), "
                            "(202612, 'A2', '结帐', 1, 'S1'), (202612, 'A3', '结帐', 1, 'S1'), (202612, 'A4', '结帐', 1, 'S1'), "
                            "(202612, 'A5', '结帐', 1, 'S1'), (202612, 'A6', '退客', 1, 'S1'), (202612, 'X', '结帐', 1, 'S9')"));
    QString error;
    // Receipts carry a negative sign against the positive amount due, while the totals report each
    // way as a positive figure.
    const auto t = ComputeShiftTotals(
        c(), QStringLiteral("T9"), FixtureLedger({{"应收", d("500")}, {"现金", d("-300")}, {"储值卡", d("-150")}}, d("2")), 2, error);
    ASSERT_TRUE(t) << error.toStdString();
    // The ledger's 500 plus the 2 of dropped change.
    EXPECT_EQ(t->due, d("502"));
    EXPECT_EQ(t->dropped, d("2"));
    EXPECT_EQ(t->cash, d("300"));
    EXPECT_EQ(t->card, d("150"));
    // What no payment way covered: 500 - 300 - 150. The dropped change is not part of it.
    EXPECT_EQ(t->onAccount, d("50"));
    EXPECT_EQ(t->deposits, d("20"));
    // 300 + 20 + 100; the card's 150 never reaches the drawer.
    EXPECT_EQ(t->cashToHand, d("420"));  // cash, deposits and float
    EXPECT_EQ(t->arrivals, 1);
    EXPECT_EQ(t->cancelled, 1);
    EXPECT_EQ(t->settled, 4);
    // Due over settled heads: 502 / 4.
    EXPECT_EQ(t->average, d("125.5"));
    EXPECT_EQ(t->openAmount, d("30"));
    EXPECT_EQ(t->openDesks, 2);  // every desk row, the room's too

    QString none;
    // An empty ledger is a valid shift without takings: totals still come back, and the ways it
    // lacks count as zero.
    const auto empty = ComputeShiftTotals(c(), QStringLiteral("T9"), FixtureLedger({}, {}), 2, none);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->due, Decimal());
    EXPECT_EQ(empty->onAccount, Decimal());
}

TEST_P(ShiftHandoverRules, HandoverWritesTotalsAndClosesTheShiftOnceAndIsRefusedWithoutAnOpenShift)
{
    QString error;
    auto t = ComputeShiftTotals(c(), QStringLiteral("T9"), FixtureLedger({{"应收", d("80")}, {"现金", d("-80")}}, {}), 2, error);
    ASSERT_TRUE(t);
    // The end time is bound, so a quote in it is only text.
    EXPECT_EQ(HandOverShift(c(), *t, QStringLiteral("T9"), QStringLiteral("2026-12-17 18:00")), QString());
    const Recordset row = c().query(QStringLiteral("SELECT FEndDate, FYS_JE, FCashGathering, FCashJS_JE FROM IC班次 WHERE 班次ID = 'S1'"));
    EXPECT_EQ(row.text(QStringLiteral("FEndDate")), QStringLiteral("2026-12-17 18:00"));
    EXPECT_EQ(row.decimal(QStringLiteral("FYS_JE")), d("80"));
    EXPECT_EQ(row.decimal(QStringLiteral("FCashGathering")), d("80"));
    // 80 in cash plus the float of 100, with no deposit held.
    EXPECT_EQ(row.decimal(QStringLiteral("FCashJS_JE")), d("180"));
    // Emptying the workstation's shift is what makes the later calls for T9 report that no shift
    // is open.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT 班次ID FROM MMPos WHERE FPosNo = 'T9'")).toString(), QString());

    // A second handover of the same shift writes nothing; without an open shift there is nothing to total.
    EXPECT_TRUE(HandOverShift(c(), *t, QStringLiteral("T9"), QStringLiteral("2026-12-17 19:00")).contains(NoOpenShiftText()));
    // Still 18:00, so the refused call left the first end time in place.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT FEndDate FROM IC班次 WHERE 班次ID = 'S1'")).toString(), QStringLiteral("2026-12-17 18:00"));
    EXPECT_FALSE(ComputeShiftTotals(c(), QStringLiteral("T9"), FixtureLedger({}, {}), 2, error));
    EXPECT_EQ(error, NoOpenShiftText() + QStringLiteral("\r\n"));
    // Position 09 fails with the message about workstation settings, not the one about a missing
    // shift.
    EXPECT_FALSE(ComputeShiftTotals(c(), QStringLiteral("09"), FixtureLedger({}, {}), 2, error));
    EXPECT_EQ(error, QStringLiteral("本机的POS设置不正确，请重新设定！\r\n"));
}

TEST_P(ShiftHandoverRules, TheAccountSetLedgerSumsTheShiftsReceiptsAndDroppedChange)
{
    c().exec(QStringLiteral("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FAmount, 班次ID) VALUES "
                            "(1, 202612, '应收', '1', 500, 'S1'), (2, 202612, '现金', '1', -300, 'S1'), "
                            "(3, 202612, '储值卡', '1', -150, 'S1'), (4, 202612, '现金', '2', -70, 'S9')"));
    // S1 drops 1.5 + 0.5 = 2; the 9 belongs to S9 and must not be added.
    c().exec(QStringLiteral("INSERT INTO ICSales (FPeriod, FGroup, FNum, 抹零, 班次ID) VALUES "
                            "(202612, '消费', 'A1', 1.5, 'S1'), (202612, '消费', 'A2', 0.5, 'S1'), (202612, '消费', 'A3', 9, 'S9')"));
    QString error;
    const auto t = ComputeShiftTotals(c(), QStringLiteral("T9"), AccountSetShiftLedger(), 2, error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->due, d("502"));
    EXPECT_EQ(t->dropped, d("2"));
    EXPECT_EQ(t->cash, d("300"));
    EXPECT_EQ(t->card, d("150"));
    EXPECT_EQ(t->onAccount, d("50"));
}

// Every payment way of a shift gets its own total from the receipt ledger, and what no way paid is
// on account; the totals are written into the shift's row as computed.
TEST_P(ShiftHandoverRules, EveryPaymentWayHasItsOwnTotalAndTheRestIsOnAccount)
{
    c().exec(QStringLiteral("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FAmount, 班次ID) VALUES "
                            "(1, 202612, '应收', '1', 1000.50, 'S1'), (2, 202612, '现金', '1', -300, 'S1'), "
                            "(3, 202612, '储值卡', '1', -150.25, 'S1'), (4, 202612, '免单', '1', -50, 'S1'), "
                            "(5, 202612, '现金券', '1', -40, 'S1'), (6, 202612, '信用卡', '1', -60, 'S1'), "
                            "(7, 202612, '现金券', '2', -7, 'S9')"));
    QString error;
    const auto t = ComputeShiftTotals(c(), QStringLiteral("T9"), AccountSetShiftLedger(), 2, error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->due, d("1000.5"));
    EXPECT_EQ(t->cash, d("300"));
    EXPECT_EQ(t->card, d("150.25"));
    EXPECT_EQ(t->signedOff, d("50"));
    EXPECT_EQ(t->voucher, d("40"));
    EXPECT_EQ(t->creditCard, d("60"));
    // 1000.50 - 300 - 150.25 - 50 - 40 - 60; the voucher of 7 is S9's.
    EXPECT_EQ(t->onAccount, d("400.25"));
    EXPECT_EQ(t->cashToHand, d("400"));  // the cash and the float

    ASSERT_EQ(HandOverShift(c(), *t, QStringLiteral("T9"), QStringLiteral("2026-12-17 18:00")), QString());
    const Recordset row = c().query(QStringLiteral("SELECT FCashGathering, FCardGathering, FQDGathering, FJQGathering, "
                                                   "FJZGathering, FXYGathering FROM IC班次 WHERE 班次ID = 'S1'"));
    QStringList stored;
    // Cells are read by position, so the expected list has to follow the column order of the
    // SELECT, where on account comes before credit card. Going through Decimal compares values
    // rather than an engine's own number format.
    for (int col = 0; col < row.columnCount(); ++col) stored << Decimal::fromVariant(row.at(0, col)).toString();
    EXPECT_EQ(stored, (QStringList{"300", "150.25", "50", "40", "400.25", "60"}));
}

// A TEST_P body runs only once its suite is instantiated with parameters.
SALON_ENGINE_TESTS(ShiftHandoverRules);
