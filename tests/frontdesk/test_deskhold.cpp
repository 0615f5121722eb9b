#include "aisconnection.h"
#include "deskfixture.h"
#include "deskhold.h"
#include "enginetest.h"
#include "globals.h"

#include <QSet>
#include <atomic>
#include <barrier>
#include <functional>
#include <thread>

using namespace salon;
using test::DeskRow;
using test::insertDesk;
using test::insertLine;
using test::LineRow;

class DeskHoldRules : public test::EngineTest {
protected:
    QString lockOf(Connection& c, const QString& tag)
    {
        return c.scalar(QStringLiteral("SELECT 锁定 FROM MMDesk WHERE 台号 = ?"), {tag}).toString();
    }
    int markOf(Connection& c, const QString& tag)
    {
        return c.scalar(QStringLiteral("SELECT 标记 FROM MMDesk WHERE 台号 = ?"), {tag}).toInt();
    }
    // Two workstations (0 and 1), each on a connection of its own, run `step` at the same moment in
    // every round; a step that returns false, an error or a connection that will not open is a failure.
    int raceTwoWorkstations(int rounds, const std::function<bool(Connection&, int workstation, int round)>& step)
    {
        const ConnectionInfo info = accountSet_;
        std::barrier start(2);
        std::atomic<int> failures = 0;
        auto workstation = [&](int n) {
            Connection c;
            const bool open = c.open(info).isEmpty();
            if (!open) ++failures;
            for (int round = 0; round < rounds; ++round) {
                start.arrive_and_wait();
                if (!open) continue;
                try {
                    if (!step(c, n, round)) ++failures;
                } catch (const DbError&) {
                    ++failures;
                }
            }
        };
        std::thread a(workstation, 0), b(workstation, 1);
        a.join();
        b.join();
        return failures;
    }
};

TEST_P(DeskHoldRules, CommandsHoldThroughTheLockAndRefuseAHeldOrMissingDesk)
{
    AisUse use(false);
    Connection& c = use.connection();
    insertDesk(c, {QStringLiteral("#001")});
    DeskHold hold(c);

    EXPECT_EQ(hold.test(QStringLiteral("#001")), DeskClaim::Claimed);
    EXPECT_EQ(hold.claim(QStringLiteral("#001")), DeskClaim::Claimed);
    EXPECT_EQ(lockOf(c, QStringLiteral("#001")), kDeskLockWord);
    EXPECT_EQ(markOf(c, QStringLiteral("#001")), kNoDialogMark);  // commands never write the mark
    EXPECT_EQ(hold.claim(QStringLiteral("#001")), DeskClaim::Held);
    EXPECT_EQ(hold.test(QStringLiteral("#001")), DeskClaim::Held);
    EXPECT_EQ(hold.claim(QStringLiteral("#404")), DeskClaim::Missing);
    EXPECT_EQ(hold.test(QStringLiteral("#404")), DeskClaim::Missing);
    hold.release(QStringLiteral("#001"));
    EXPECT_EQ(hold.claim(QStringLiteral("#001")), DeskClaim::Claimed);

    // Tags are typed keys: another letter case finds the same desk.
    insertDesk(c, {QStringLiteral("M001A")});
    EXPECT_EQ(hold.claim(QStringLiteral("m001a")), DeskClaim::Claimed);
    EXPECT_EQ(DeskRefusalText(DeskClaim::Missing, QStringLiteral("#9"), {}, QStringLiteral("号牌")),
              QStringLiteral("指定号牌号码“#9”不存在！"));
}

TEST_P(DeskHoldRules, DialogsHoldUnderTheirMarkAndReleaseOnlyWhatTheyHold)
{
    AisUse use(false);
    Connection& c = use.connection();
    insertDesk(c, {QStringLiteral("A1"), QStringLiteral("女"), {}, QStringLiteral("G1")});
    insertDesk(c, {QStringLiteral("A2"), QStringLiteral("女"), {}, QStringLiteral("G1")});
    insertDesk(c, {QStringLiteral("B1")});
    insertDesk(c, {QStringLiteral("L1"), QStringLiteral("男"), {}, {}, kDeskLockWord});  // locked by hand
    // A1's own line, a line moved from B1 onto A1, and A1's line moved away to B1.
    insertLine(c, {QStringLiteral("g1"), QStringLiteral("A1")});
    insertLine(c, {QStringLiteral("g2"), QStringLiteral("B1"), QStringLiteral("A1")});
    insertLine(c, {QStringLiteral("g3"), QStringLiteral("A1"), QStringLiteral("B1")});
    DeskHold hold(c);
    const int mine = 2000001, theirs = 3000001;
    auto lineMark = [&](const char* guid) {
        return c.scalar(QStringLiteral("SELECT 标记 FROM ICSalesingDetail WHERE FGUID = ?"), {QString::fromUtf8(guid)}).toInt();
    };

    EXPECT_EQ(hold.claimForDialog(QStringLiteral("A1"), mine, true), DeskClaim::Claimed);
    EXPECT_EQ(markOf(c, QStringLiteral("A1")), mine);
    EXPECT_EQ(lineMark("g1"), mine);
    EXPECT_EQ(lineMark("g2"), mine);
    EXPECT_EQ(lineMark("g3"), kNoDialogMark);  // moved away: it belongs to B1
    EXPECT_EQ(hold.claimForDialog(QStringLiteral("A1"), mine), DeskClaim::Claimed);  // its own hold again
    EXPECT_EQ(hold.claimForDialog(QStringLiteral("A1"), theirs), DeskClaim::Held);
    EXPECT_EQ(hold.claim(QStringLiteral("A1")), DeskClaim::Held);
    EXPECT_EQ(hold.claimForDialog(QStringLiteral("L1"), mine), DeskClaim::Held);  // a hand lock, whatever its mark
    EXPECT_EQ(hold.claimForDialog(QStringLiteral("ZZ"), mine), DeskClaim::Missing);

    // A group is held whole or not at all: A1 is ours, so another mark gets neither tag.
    EXPECT_EQ(hold.claimGroupForDialog(QStringLiteral("G1"), theirs), DeskClaim::Held);
    EXPECT_EQ(lockOf(c, QStringLiteral("A2")), QString());
    EXPECT_EQ(hold.claimGroupForDialog(QStringLiteral("G1"), mine, true), DeskClaim::Claimed);
    EXPECT_EQ(markOf(c, QStringLiteral("A2")), mine);
    EXPECT_EQ(hold.claimGroupForDialog(QStringLiteral("G9"), mine), DeskClaim::Missing);

    // Inside a caller's transaction a refused claim undoes only itself.
    c.begin();
    c.exec(QStringLiteral("UPDATE MMDesk SET 备注 = 'kept' WHERE 台号 = 'B1'"));
    EXPECT_EQ(hold.claimGroupForDialog(QStringLiteral("G1"), theirs), DeskClaim::Held);
    c.commit();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 备注 FROM MMDesk WHERE 台号 = 'B1'")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(markOf(c, QStringLiteral("A2")), mine);

    EXPECT_EQ(hold.claimForDialog(QStringLiteral("B1"), theirs, true), DeskClaim::Claimed);
    // A dialog releasing a tag that another dialog holds leaves that hold and its lines alone.
    const QString heldB1 = lockOf(c, QStringLiteral("B1"));
    hold.releaseForDialog(QStringLiteral("B1"), mine);
    EXPECT_EQ(lockOf(c, QStringLiteral("B1")), heldB1);
    EXPECT_EQ(markOf(c, QStringLiteral("B1")), theirs);
    EXPECT_EQ(lineMark("g3"), theirs);
    EXPECT_EQ(hold.claimForDialog(QStringLiteral("B1"), mine), DeskClaim::Held);
    hold.releaseForDialog(QStringLiteral("A2"), mine);
    EXPECT_EQ(lockOf(c, QStringLiteral("A2")), QString());
    EXPECT_EQ(markOf(c, QStringLiteral("A1")), mine);
    hold.releaseAllForDialog(mine);
    EXPECT_EQ(lockOf(c, QStringLiteral("A1")), QString());
    EXPECT_EQ(markOf(c, QStringLiteral("A1")), kNoDialogMark);
    EXPECT_EQ(lineMark("g1"), kNoDialogMark);
    EXPECT_EQ(markOf(c, QStringLiteral("B1")), theirs);  // another dialog's hold stays
    EXPECT_EQ(lineMark("g3"), theirs);
    EXPECT_EQ(lockOf(c, QStringLiteral("L1")), kDeskLockWord);
}

TEST_P(DeskHoldRules, TwoWorkstationsClaimingOneDeskAtOnceOneWins)
{
    constexpr int kRounds = 8;
    {
        AisUse use(false);
        for (int round = 0; round < kRounds; ++round) insertDesk(use.connection(), {QStringLiteral("R%1").arg(round)});
    }
    std::atomic<int> wins[kRounds] = {};
    const int failures = raceTwoWorkstations(kRounds, [&](Connection& c, int n, int round) {
        DeskHold hold(c);
        const QString tag = QStringLiteral("R%1").arg(round);
        // Half of the rounds race two commands, half two dialogs.
        const DeskClaim got = round % 2 ? hold.claimForDialog(tag, 5000000 + n, true) : hold.claim(tag);
        if (got == DeskClaim::Claimed) ++wins[round];
        return got == DeskClaim::Claimed || got == DeskClaim::Held;
    });
    EXPECT_EQ(failures, 0);
    for (int round = 0; round < kRounds; ++round) EXPECT_EQ(wins[round].load(), 1) << "round " << round;
}

// Two workstations whose grouping dialogs pick the same tag at once: one holds it, the other is
// refused, and the row carries the winner's mark.
TEST_P(DeskHoldRules, TwoGroupingDialogsPickingOneTagAtOnceOneHoldsIt)
{
    constexpr int kRounds = 8;
    {
        AisUse use(false);
        for (int round = 0; round < kRounds; ++round) insertDesk(use.connection(), {QStringLiteral("G%1").arg(round)});
    }
    std::atomic<int> winner[kRounds];
    for (auto& w : winner) w = -1;
    std::atomic<int> wins[kRounds] = {};
    const int failures = raceTwoWorkstations(kRounds, [&](Connection& c, int n, int round) {
        const int mark = 6000000 + n;
        const QString refusal = PickGroupTag(c, QStringLiteral("手牌"), QStringLiteral("G%1").arg(round), mark);
        if (refusal.isEmpty()) {
            ++wins[round];
            winner[round] = mark;
            return true;
        }
        return refusal.contains(QStringLiteral("当前已经被其它用户‘锁定’")) || refusal.startsWith(QStringLiteral("合组/分组并发操作时"));
    });
    EXPECT_EQ(failures, 0);
    AisUse use(false);
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_EQ(wins[round].load(), 1) << "round " << round;
        EXPECT_EQ(markOf(use.connection(), QStringLiteral("G%1").arg(round)), winner[round].load()) << "round " << round;
    }
}

TEST(DeskHoldMarks, DialogMarksAreWideAndNeverTheFreeMark)
{
    QSet<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int mark = DeskHold::NewDialogMark();
        EXPECT_GE(mark, 1234567);
        EXPECT_LT(mark, 1234567 + 2146216314);
        seen.insert(mark);
    }
    EXPECT_GT(seen.size(), 1990);  // drawn from a wide range, not a clock-seeded sequence
}

// The grouping dialog picks tags under its mark, refusing what it may not group, and its OK gives
// every tag it holds the group mark and frees them in one statement.
TEST_P(DeskHoldRules, GroupingPicksUnderItsMarkAndFinishesInOneStatement)
{
    AisUse use(false);
    Connection& c = use.connection();
    insertDesk(c, {QStringLiteral("A1")});
    insertDesk(c, {QStringLiteral("A2")});
    insertDesk(c, {QStringLiteral("R1"), QStringLiteral("女"), QStringLiteral("房间")});
    insertDesk(c, {QStringLiteral("F1")});
    c.exec(QStringLiteral("UPDATE MMDesk SET 状态 = '空闲' WHERE 台号 = 'F1'"));
    insertDesk(c, {QStringLiteral("L1"), QStringLiteral("女"), {}, {}, kDeskLockWord});
    const int mine = 2000002;
    const struct {
        const char* tag;
        const char* refusal;
    } picks[] = {
        {"", "必须指定号牌号码！"},
        {"ZZ", "指定号牌号码“ZZ”不存在！"},
        {"R1", "指定号码“R1”为‘房间’不能合组/分组！"},
        {"F1", "指定号牌号码“F1”当前的状态为‘空闲’不能合组/分组！"},
        {"L1", "指定号牌号码“L1”当前已经被其它用户‘锁定’不能合组/分组！"},
        {"A1", ""},
        {"A2", ""},
    };
    for (const auto& p : picks)
        EXPECT_EQ(PickGroupTag(c, QStringLiteral("号牌"), QString::fromUtf8(p.tag), mine), QString::fromUtf8(p.refusal)) << p.tag;
    EXPECT_EQ(markOf(c, QStringLiteral("A2")), mine);

    EXPECT_EQ(FinishGrouping(c, mine, QStringLiteral("G7")), 2);
    const Recordset r = c.query(QStringLiteral("SELECT 台号, 并单标识, 锁定, 标记 FROM MMDesk WHERE 并单标识 = 'G7' ORDER BY 台号"));
    ASSERT_EQ(r.rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(variantText(r.at(i, 2)), QString());
        EXPECT_EQ(int(variantInteger(r.at(i, 3))), kNoDialogMark);
    }
    EXPECT_EQ(lockOf(c, QStringLiteral("L1")), kDeskLockWord);  // nobody else's hold is touched
    EXPECT_EQ(FinishGrouping(c, mine, QStringLiteral("G8")), 0);
}

SALON_ENGINE_TESTS(DeskHoldRules);
