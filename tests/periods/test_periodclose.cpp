// The account set's calendar and the period-end closing.
#include "aiscalendar.h"
#include "periodclose.h"
#include "periodfixtures.h"

using namespace salon;
using test::AccountDataInit;
using test::AccountSetStartTest;
using test::PeriodClosing;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}

TEST(Calendar, NextPeriodAndThePeriodsOfEachYear)
{
    struct Case {
        int year, code, count;
        std::optional<CalendarPeriod> next;
    };
    const Case cases[] = {
        {2026, 202612, 12, CalendarPeriod{2027, 1}}, {2026, 202605, 12, CalendarPeriod{2026, 6}},
        {2026, 202605, 5, CalendarPeriod{2027, 1}},  {2026, 202699, 99, CalendarPeriod{2027, 1}},
        {2026, 202601, 1, CalendarPeriod{2027, 1}},  {0, 0, 0, std::nullopt},  // not started
        {2026, 202605, -1, std::nullopt},                                        // any number of periods
    };
    for (const Case& c : cases) EXPECT_EQ(NextPeriod(c.year, c.code, c.count), c.next) << c.code << " of " << c.count;

    // Started at period 10 of 2026, now in period 3 of 2027.
    const PeriodRange r{2026, 202610, 2027, 202703, 12};
    EXPECT_EQ(PeriodsOfYear(r, 2026).first, 10);
    EXPECT_EQ(PeriodsOfYear(r, 2026).last, 12);
    EXPECT_EQ(PeriodsOfYear(r, 2027).first, 1);
    EXPECT_EQ(PeriodsOfYear(r, 2027).last, 3);
    EXPECT_TRUE(IsAccountSetPeriod(r, 2026, 10));
    EXPECT_FALSE(IsAccountSetPeriod(r, 2026, 9));
    EXPECT_FALSE(IsAccountSetPeriod(r, 2027, 4));
    EXPECT_EQ(PeriodCountText(-1), S("任意"));
    EXPECT_EQ(PeriodCountText(12), S("12"));
}

// The stored period rules, not this workstation's cache: a closed period, a proposal that is not
// the next period and a period with snapshots are refused with nothing written.
TEST_P(PeriodClosing, RefusesStalePeriodsImpossiblePeriodsAndSecondSnapshots)
{
    const QString before = state();
    const std::pair<int, CalendarPeriod> refused[] = {
        {202611, {2026, 12}},  // the stored period is 202612
        {202612, {2026, 13}},  // no thirteenth period
        {202612, {2028, 1}},
    };
    for (const auto& [closed, next] : refused) {
        const ClosingResult r = ClosePeriod(c(), closed, next);
        EXPECT_EQ(r.outcome, ClosingOutcome::Refused) << r.message.toStdString();
    }
    c().exec(S("INSERT INTO ICStorage_Period (FPeriod, FIncode, FStorageNo) VALUES (202612, 'G9', '01')"));
    const ClosingResult again = ClosePeriod(c(), 202612, {2027, 1});
    EXPECT_EQ(again.outcome, ClosingOutcome::Refused);
    EXPECT_EQ(again.message, S("本期间的库存数据已经生成，不能重复结帐。"));
    c().exec(S("DELETE FROM ICStorage_Period"));
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(c().inTransaction());
}

// The start of use and a closing fill tables in bulk: on PostgreSQL their statistics are gathered
// at once, so the next report is planned for the rows there are, not for empty tables.
TEST_P(PeriodClosing, TheStartAndAClosingLeaveThePlannerItsStatistics)
{
    ASSERT_TRUE(ClosePeriod(c(), 202612, {2027, 1}).ok());
    if (engine() != Engine::PostgreSQL) return;  // SQLite plans without statistics
    for (const char* table : {"icgoods_stock", "icstorage", "icstock_period", "icstorage_period"})
        EXPECT_NE(rows(QStringLiteral("SELECT COUNT(*) FROM pg_stats WHERE schemaname = 'public' AND tablename = '%1'")
                           .arg(QLatin1String(table))),
                  S("0"))
            << table;
}

// A failure after any step, of any kind, leaves the set exactly as it was.
TEST_P(PeriodClosing, AFailureAtAnyStepLeavesTheSetAsItWas)
{
    const QString before = state();
    const char* const steps[] = {"更新帐套设置表失败！", "程序生成本期间库存数据失败！", "更新本期间库存数据失败！", "更新帐套设置表失败！"};
    for (int at = 1; at <= 4; ++at) {
        int n = 0;
        const ClosingResult r = ClosePeriod(c(), 202612, {2027, 1}, [&](const QString&) {
            if (++n == at) throw std::runtime_error("injected");
        });
        EXPECT_EQ(r.outcome, ClosingOutcome::Failed);
        EXPECT_EQ(r.message, S(steps[at - 1]) + S("\r\ninjected"));
        EXPECT_EQ(state(), before) << "failing after step " << at;
        EXPECT_FALSE(c().inTransaction());
    }
}

// Two workstations closing the same period at once: one closes, the other is refused.
TEST_P(PeriodClosing, TwoWorkstationsClosingAtOnceCloseOnce)
{
    ClosingResult results[2];
    const QStringList failures = test::RunAtOnce(accountSet_, 2, [&](int i, Connection& conn) {
        results[i] = ClosePeriod(conn, 202612, {2027, 1});
    });
    ASSERT_EQ(failures, QStringList(2));
    EXPECT_EQ(int(results[0].ok()) + int(results[1].ok()), 1) << results[0].message.toStdString() << " / "
                                                               << results[1].message.toStdString();
    for (const ClosingResult& r : results) {
        if (!r.ok()) {
            EXPECT_EQ(r.outcome, ClosingOutcome::Refused) << r.message.toStdString();
        }
    }
    EXPECT_EQ(rows(S("SELECT FCurrPeriod FROM MMAisSet")), S("202701"));
    EXPECT_EQ(rows(S("SELECT COUNT(*) FROM ICStock_Period")), S("2"));
    EXPECT_EQ(rows(S("SELECT COUNT(*) FROM ICStorage_Period")), S("3"));
}

// A posting that changes the stock while the period closes lands wholly before the closing (in
// the snapshot and the new opening stock) or wholly after it (in neither).
TEST_P(PeriodClosing, APostingDuringTheClosingIsInTheSnapshotAndTheOpeningStockAlike)
{
    for (int round = 0; round < 3; ++round) {
        const int closed = round == 0 ? 202612 : 202700 + round;
        const QStringList failures = test::RunAtOnce(accountSet_, 2, [&](int i, Connection& conn) {
            if (i == 0) {
                const ClosingResult r = ClosePeriod(conn, closed, *NextPeriod(closed / 100, closed, 12));
                if (!r.ok()) throw DbError(r.message);
                return;
            }
            Transaction tx(conn);
            conn.exec(S("UPDATE ICGoods_Stock SET FQty = FQty + 1 WHERE FIncode = 'G1'"));
            conn.exec(S("UPDATE ICStorage SET FQty = FQty + 1 WHERE FIncode = 'G1' AND FStorageNo = '01'"));
            tx.commit();
        });
        ASSERT_EQ(failures, QStringList(2));
        const QString p = QString::number(closed);
        EXPECT_EQ(rows(S("SELECT s.FQty FROM ICStock_Period s WHERE s.FIncode = 'G1' AND s.FPeriod = ") + p),
                  rows(S("SELECT FQty0 FROM ICGoods_Stock WHERE FIncode = 'G1'")));
        EXPECT_EQ(rows(S("SELECT s.FQty FROM ICStorage_Period s WHERE s.FIncode = 'G1' AND s.FStorageNo = '01' AND s.FPeriod = ") + p),
                  rows(S("SELECT FQty0 FROM ICStorage WHERE FIncode = 'G1' AND FStorageNo = '01'")));
        EXPECT_EQ(rows(S("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'G1'")), QString::number(13 + round));
    }
}

SALON_ENGINE_TESTS(PeriodClosing);
