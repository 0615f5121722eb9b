// The account set's calendar and the period-end closing.
#include "aiscalendar.h"
#include "cardissue.h"
#include "cardvalue.h"
#include "ledgerpost.h"
#include "periodclose.h"
#include "periodfixtures.h"
#include "postinglocks.h"
#include "salesposting.h"
#include "stockbillkinds.h"
#include "stockbillsave.h"
#include "stocktakingsave.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>

using namespace salon;
using test::AccountDataInit;
using test::AccountSetStartTest;
using test::PeriodClosing;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// A purchase of `qty` of G1 into warehouse 01 at 4, in `period`.
StockBill Purchase(int period, int qty)
{
    StockBill b;
    b.period = period;
    b.date = S("2026-12-20");
    b.storageNo = S("01");
    b.partnerNo = S("V1");
    b.maker = S("小王");
    b.lines = {{S("G1"), S("洗发水"), Decimal::fromInt(4), Decimal::fromInt(qty), {}, S("Y")}};
    return b;
}
} // namespace

// The shop of the postings: a warehouse, a supplier, a member and a workstation.
class PeriodPostings : public PeriodClosing {
protected:
    void SetUp() override
    {
        PeriodClosing::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        c().exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('01', '总仓', 'N')"));
        c().exec(S("INSERT INTO MMCust (FNo, FName, FFlag) VALUES ('V1', '丽人用品', 'N')"));
        c().exec(S("INSERT INTO MMClient (FNo, FName, FFlag) VALUES ('M1', '李四', 'N')"));
        c().exec(S("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('P1', '前台一', 'P1-0000')"));
    }
    // Every row a bill of any posting writes, counted.
    QString bills()
    {
        QStringList n;
        for (const char* t : {"ICJinhuo", "ICJinhuoDetail", "ICPandian", "ICCardAdd", "ICCardCntAdd", "ICCardMark", "ICCardInit",
                              "ICCardSend", "MMCard", "CAGathering", "CAPayment", "GLIngather", "ICSales", "ICSalesDetail"})
            n << count(t);
        return n.join(u',') + u'|' + state();
    }
};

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
// the next period are refused, and a second snapshot of an item fails, with nothing written.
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
    // A snapshot row of an item already taken for the period: the snapshot's key refuses the
    // second one, and the closing fails under its step with nothing kept.
    const QString item = c().scalar(S("SELECT FIncode FROM ICStorage")).toString();
    const QString storage = c().scalar(S("SELECT FStorageNo FROM ICStorage WHERE FIncode = ?"), {item}).toString();
    ASSERT_FALSE(item.isEmpty());
    c().exec(S("INSERT INTO ICStorage_Period (FPeriod, FIncode, FStorageNo) VALUES (202612, ?, ?)"), {item, storage});
    const ClosingResult again = ClosePeriod(c(), 202612, {2027, 1});
    EXPECT_EQ(again.outcome, ClosingOutcome::Failed);
    EXPECT_TRUE(again.message.startsWith(S("程序生成本期间库存数据失败！\r\n"))) << again.message.toStdString();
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

// A bill of the period just closed, as a workstation whose cached period is out of date posts
// it, is refused by every posting with one message and stores nothing; the workstation's cached
// period is brought up to date, and the same bill in the new period is stored.
TEST_P(PeriodPostings, EveryPostingRefusesABillOfTheClosedPeriod)
{
    ASSERT_TRUE(ClosePeriod(c(), 202612, {2027, 1}).ok());
    ASSERT_EQ(GetAisSetting(S("FCurrPeriod")).toInt(), 202612);  // this workstation has not heard of it
    const int old = 202612;
    const QString before = bills();
    const StockDecimals decimals{2, 2, 4};
    const struct {
        const char* posting;
        std::function<QString()> post;
    } postings[] = {
        {"purchase", [&] { return SaveStockBill(c(), PurchaseKind(1), Purchase(old, 1), decimals).message; }},
        {"stocktaking", [&] { return SaveStocktakingBill(c(), Purchase(old, 1), decimals).message; }},
        {"stored value", [&] {
             cards::StoredValueBill b{old, S("充"), S("2026-12-20"), S("0001")};
             b.credited = b.paid = b.cash = Decimal::fromInt(100);
             return cards::PostStoredValueBill(c(), b).message;
         }},
        {"count card", [&] {
             cards::CountBill b{old, S("充"), S("2026-12-20"), S("0001"), S("M1"), S("C1")};
             b.count = b.due = b.received = Decimal::fromInt(3);
             b.way = cards::SettlementWays().first();
             return cards::PostCountBill(c(), b).message;
         }},
        {"points", [&] {
             cards::PointsBill b{old, S("增"), S("2026-12-20"), S("0001")};
             b.points = Decimal::fromInt(10);
             return cards::PostPointsBill(c(), b).message;
         }},
        {"card init", [&] {
             cards::CardInitBill b;
             b.period = old;
             b.beginNo = b.endNo = S("0002");
             b.cardLength = 4;
             return cards::PostCardInit(c(), b).message;
         }},
        {"card sale", [&] {
             cards::CardSaleBill b;
             b.period = old;
             b.cardNo = b.endCardNo = S("0001");
             b.memberNo = S("M2");
             b.cardLength = 4;
             return cards::PostCardSale(c(), b).message;
         }},
        {"receivable", [&] {
             accounts::LedgerBill b{accounts::LedgerKind::Receivable, old, accounts::LedgerKindInfoOf(accounts::LedgerKind::Receivable).word, S("2026-12-20"), S("M1")};
             b.amount = Decimal::fromInt(50);
             return accounts::PostLedgerBill(c(), b).message;
         }},
        {"income", [&] {
             accounts::IncomeExpenseBill b{true, old, S("2026-12-20"), S("M1")};
             b.amount = Decimal::fromInt(50);
             return accounts::PostIncomeExpenseBill(c(), b).message;
         }},
        {"counter sale", [&] {
             SalesBill b;
             b.period = old;
             b.word = S("外卖");
             b.number = S("P1-0001");
             b.date = S("2026-12-20 10:00");
             b.storageNo = S("01");
             b.posNo = S("P1");
             b.deskKind = false;
             b.lines = {SalesLine{}};
             b.lines[0].code = S("G1");
             b.lines[0].qty = b.lines[0].price = Decimal::fromInt(1);
             return SalesPosting(c(), {}).post(b);
         }},
        {"cancelled registration", [&] {
             CancelBill b;
             b.period = old;
             b.at = QDateTime::currentDateTime();
             b.posNo = S("P1");
             b.deskNo = S("001");
             try {
                 Transaction tx(c());
                 PostCancelBill(c(), b);
                 tx.commit();
             } catch (const DbError& e) {
                 return e.description();
             }
             return QString();
         }},
    };
    for (const auto& p : postings) {
        EXPECT_EQ(p.post(), ClosedPeriodText()) << p.posting;
        EXPECT_EQ(bills(), before) << p.posting;
        EXPECT_FALSE(c().inTransaction()) << p.posting;
    }
    EXPECT_EQ(GetAisSetting(S("FCurrPeriod")).toInt(), 202701);
    EXPECT_EQ(GetAisSetting(S("FCurrYear")).toInt(), 2027);

    const auto stored = SaveStockBill(c(), PurchaseKind(1), Purchase(202701, 1), decimals);
    ASSERT_TRUE(stored.ok) << stored.message.toStdString();
    EXPECT_EQ(rows(S("SELECT FPeriod, FIamt FROM ICJinhuo")), S("202701/4"));
}

// Six workstations save purchases of the period while a seventh closes it, released together:
// each purchase lands wholly before the closing, in the period and its snapshot, or is refused
// after it; no bill is stored in the period once it is closed. Over several periods in a row.
TEST_P(PeriodPostings, PostingsAgainstAClosingLeaveNoBillInTheClosedPeriod)
{
    constexpr int kWorkstations = 6;
    for (int round = 0; round < 4; ++round) {
        const int period = round == 0 ? 202612 : 202700 + round;  // 202612, 202701, 202702, 202703
        const QString stockBefore = rows(S("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'G1'"));
        QString messages[kWorkstations + 1];
        const QStringList failures = test::RunAtOnce(accountSet_, kWorkstations + 1, [&](int i, Connection& conn) {
            if (i == 0) {
                const ClosingResult r = ClosePeriod(conn, period, *NextPeriod(period / 100, period, 12));
                if (!r.ok()) throw DbError(r.message);
                return;
            }
            messages[i] = SaveStockBill(conn, PurchaseKind(1), Purchase(period, 1), {2, 2, 4}).message;
        });
        ASSERT_EQ(failures, QStringList(kWorkstations + 1)) << "round " << round;
        int saved = 0;
        for (int i = 1; i <= kWorkstations; ++i) {
            if (messages[i].isEmpty()) ++saved;
            else EXPECT_EQ(messages[i], ClosedPeriodText()) << "round " << round;
        }
        const QString p = QString::number(period);
        // The bills of the period are those the snapshot holds: the stock before plus one each.
        EXPECT_EQ(rows(S("SELECT COUNT(*) FROM ICJinhuo WHERE FPeriod = ") + p), QString::number(saved)) << "round " << round;
        EXPECT_EQ(rows(S("SELECT FQty FROM ICStock_Period WHERE FIncode = 'G1' AND FPeriod = ") + p),
                  QString::number(stockBefore.toInt() + saved))
            << "round " << round;
        EXPECT_EQ(rows(S("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'G1'")), QString::number(stockBefore.toInt() + saved));
        EXPECT_EQ(rows(S("SELECT FQty0 FROM ICGoods_Stock WHERE FIncode = 'G1'")), QString::number(stockBefore.toInt() + saved));
    }
}

// Eight workstations post purchases without pause for the whole test, each the moment its last
// one is done, while a ninth closes the period once they are in full swing. The closing waits only
// for the postings under way, not for every posting that comes after it asked: it ends within
// seconds, however busy the set. Each workstation refused for the closed period goes on in the
// new one; no bill lands in the closed period after its snapshot.
TEST_P(PeriodPostings, AClosingGetsInAmongWorkstationsPostingWithoutPause)
{
    constexpr int kWorkstations = 8;
    constexpr int kClosed = 202612, kNext = 202701;
    const QString stockBefore = rows(S("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'G1'"));
    std::atomic<bool> stop{false};
    std::atomic<qint64> askedAtMs{0};
    QElapsedTimer clock;
    clock.start();
    qint64 closingMs = -1;
    ClosingResult closing;
    int saved[kWorkstations + 1][2] = {};  // per workstation: bills of the closed period, of the next
    const QStringList failures = test::RunAtOnce(accountSet_, kWorkstations + 1, [&](int i, Connection& conn) {
        if (i == 0) {
            QThread::msleep(300);
            const qint64 asked = clock.elapsed();
            askedAtMs = asked;
            closing = ClosePeriod(conn, kClosed, {2027, 1});
            closingMs = clock.elapsed() - asked;
            QThread::msleep(200);  // the postings go on a while in the new period
            stop = true;
            return;
        }
        int period = kClosed;
        // A closing that never gets in is seen once it has waited well beyond the test's limit.
        while (!stop && (askedAtMs == 0 || clock.elapsed() - askedAtMs < 40000)) {
            const QString message = SaveStockBill(conn, PurchaseKind(1), Purchase(period, 1), {2, 2, 4}).message;
            if (message.isEmpty()) ++saved[i][period == kClosed ? 0 : 1];
            else if (message == ClosedPeriodText() && period == kClosed) period = kNext;
            else throw DbError(message);
        }
    });
    ASSERT_EQ(failures, QStringList(kWorkstations + 1));
    ASSERT_TRUE(closing.ok()) << closing.message.toStdString();
    EXPECT_LT(closingMs, 30000);
    int before = 0, after = 0;
    for (int i = 1; i <= kWorkstations; ++i) {
        before += saved[i][0];
        after += saved[i][1];
    }
    EXPECT_GT(after, 0);  // the postings went on after the closing
    const QString p = QString::number(kClosed);
    EXPECT_EQ(rows(S("SELECT COUNT(*) FROM ICJinhuo WHERE FPeriod = ") + p), QString::number(before));
    EXPECT_EQ(rows(S("SELECT COUNT(*) FROM ICJinhuo WHERE FPeriod = ") + QString::number(kNext)), QString::number(after));
    const QString snapshot = QString::number(stockBefore.toInt() + before);
    EXPECT_EQ(rows(S("SELECT FQty FROM ICStock_Period WHERE FIncode = 'G1' AND FPeriod = ") + p), snapshot);
    EXPECT_EQ(rows(S("SELECT FQty0 FROM ICGoods_Stock WHERE FIncode = 'G1'")), snapshot);
    EXPECT_EQ(rows(S("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'G1'")), QString::number(stockBefore.toInt() + before + after));
}

SALON_ENGINE_TESTS(PeriodClosing);
SALON_ENGINE_TESTS(PeriodPostings);
