/*
 * Checks, against a real database, how desks are taken for checkout, given back, closed after the
 * bill, and turned into bill lines. Taking a desk writes the checkout's mark number on the desk
 * row, on the rooms it uses and on the lines it owns; closing and loading then find their rows by
 * that mark alone. A test therefore inserts rows, takes desks through DeskCheckout, then calls
 * CloseSettledDesks or LoadDeskConsumption with the same mark and reads the tables back. The last
 * test needs no database and checks the rounding of dropped change.
 */
#include "aisconnection.h"
#include "deskcheckout.h"
#include "deskfixture.h"
#include "deskhold.h"
#include "enginetest.h"
#include "globals.h"
#include "settings.h"

#include <atomic>
#include <barrier>
#include <thread>

using namespace salon;
using test::DeskRow;
using test::insertDesk;
using test::insertLine;
using test::LineRow;

namespace {

// Two checkouts share one connection in these tests, so only the differing mark tells their rows
// apart.
constexpr int kMine = 3000001, kTheirs = 3000002;

} // namespace

// Fixture that opens a connection for each test and reads marks and locks straight from the
// tables, so a check doesn't depend on what DeskCheckout itself reports.
class DeskCheckoutRules : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // GoogleTest does not stop this method when the base SetUp skips or fails fatally, so
        // without the return a connection would be opened for a test that will not run.
        if (IsSkipped() || HasFatalFailure()) return;
        use_.emplace(false);
        // Has to follow the emplace, because c() hands out the connection held in use_.
        test::prepareFrontDesk(c());
    }
    void TearDown() override
    {
        // The connection is given up before the base class tears down; the member's own destructor
        // would run only after that.
        use_.reset();
        EngineTest::TearDown();
    }
    // Valid only between the emplace in SetUp and the reset in TearDown; outside that span use_ is
    // empty and must not be dereferenced.
    Connection& c() { return use_->connection(); }
    int deskMark(const QString& tag) { return c().scalar(QStringLiteral("SELECT 标记 FROM MMDesk WHERE 台号 = ?"), {tag}).toInt(); }
    QString deskLock(const QString& tag)
    {
        // Qt treats a null and an empty QString as equal, so comparing the result with QString()
        // accepts both NULL and '' as unlocked.
        return c().scalar(QStringLiteral("SELECT 锁定 FROM MMDesk WHERE 台号 = ?"), {tag}).toString();
    }
    int lineMark(const QString& guid)
    {
        return c().scalar(QStringLiteral("SELECT 标记 FROM ICSalesingDetail WHERE FGUID = ?"), {guid}).toInt();
    }
    // A room used by a tag.
    void insertRoom(const QString& room, const QString& tag)
    {
        // The fourth value ties the row to something else: for a room it is the tag using it,
        // while the group test below puts the group name there for a desk.
        insertDesk(c(), {room, QStringLiteral("女"), QStringLiteral("房间"), tag});
    }
    // Optional, so that the connection's life follows SetUp and TearDown and not the fixture
    // object's.
    std::optional<AisUse> use_;
};

// Refusals come first, so the later checks also show that failed attempts do not hinder a valid
// one on the same DeskCheckout.
TEST_P(DeskCheckoutRules, TakingATagRefusesWhatCannotBeSettledAndMarksDeskLinesAndRoomsTogether)
{
    insertDesk(c(), {QStringLiteral("A1")});
    insertDesk(c(), {QStringLiteral("A2"), QStringLiteral("女"), {}, {}, QStringLiteral("锁定")});  // locked on the board
    insertDesk(c(), {QStringLiteral("A3")});
    insertRoom(QStringLiteral("R1"), QStringLiteral("A1"));
    c().exec(QStringLiteral("UPDATE MMDesk SET 状态 = '空闲' WHERE 台号 = 'A3'"));
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("A1")});
    // The second tag is the one the line was entered on, the third the one that owns it now.
    // Taking A1 must therefore mark g2, although A3 itself is refused.
    insertLine(c(), {QStringLiteral("g2"), QStringLiteral("A3"), QStringLiteral("A1")});  // moved onto A1

    DeskCheckout mine(c(), kMine, QStringLiteral("A1"), G().DeskWord);
    const QString w = G().DeskWord;
    // One case for each reason to refuse: blank input, unknown tag, a room, an idle desk, a locked
    // desk. The desk word comes from the settings, so the expected texts are built with it; the
    // room message has no desk word in it.
    const struct {
        const char* typed;
        QString message;
    } refused[] = {
        {"  ", QStringLiteral("必须指定") + w + QStringLiteral("号码！")},
        {"Z9", QStringLiteral("指定") + w + QStringLiteral("号码“Z9”不存在！")},
        {"R1", QStringLiteral("指定号码“R1”为‘房间’不能结帐！")},
        {"A3", QStringLiteral("指定") + w + QStringLiteral("号码“A3”当前的状态为‘空闲’不能结帐！")},
        {"A2", QStringLiteral("指定") + w + QStringLiteral("号码“A2”当前已经被其它用户‘锁定’不能结帐！")},
    };
    for (const auto& r : refused) {
        const PickOutcome o = mine.select(QString::fromUtf8(r.typed));
        EXPECT_EQ(o.result, CheckoutPick::Refused) << r.typed;
        EXPECT_EQ(o.message, r.message);
    }
    // A refusal must leave the row as it was: had A2 been marked, a later closing with that mark
    // would pick it up.
    EXPECT_EQ(deskMark(QStringLiteral("A2")), kNoDialogMark);

    // Input is trimmed and matched without regard to case, but the outcome returns the stored
    // spelling, which callers can then use as a key.
    const PickOutcome took = mine.select(QStringLiteral(" a1 "));
    EXPECT_EQ(took.result, CheckoutPick::Taken);
    EXPECT_EQ(took.tag, QStringLiteral("A1"));  // as stored
    EXPECT_EQ(deskLock(QStringLiteral("A1")), kDeskLockWord);
    EXPECT_EQ(deskMark(QStringLiteral("A1")), kMine);
    EXPECT_EQ(deskMark(QStringLiteral("R1")), kMine);
    EXPECT_EQ(lineMark(QStringLiteral("g1")), kMine);
    EXPECT_EQ(lineMark(QStringLiteral("g2")), kMine);
    // A1 now carries a lock word just as A2 did, yet it is accepted: the checkout must recognise
    // its own mark before it refuses a locked desk.
    EXPECT_EQ(mine.select(QStringLiteral("A1")).result, CheckoutPick::Taken);  // taken again, no harm

    // Another checkout cannot take it.
    DeskCheckout theirs(c(), kTheirs, QStringLiteral("A1"), G().DeskWord);
    // Refused because the mark is not its own, even though A1 is this checkout's main desk too.
    // The next check makes sure the attempt did not overwrite the holder's mark.
    EXPECT_EQ(theirs.select(QStringLiteral("A1")).result, CheckoutPick::Refused);
    EXPECT_EQ(deskMark(QStringLiteral("A1")), kMine);
}

// Release has to undo everything taking did: lock, desk mark, room marks and line marks. A
// leftover mark would draw the row into this checkout's closing.
TEST_P(DeskCheckoutRules, ReleasingGivesBackTheTagWithItsLinesAndRoomsButNeverTheMainDesk)
{
    insertDesk(c(), {QStringLiteral("A1")});
    insertDesk(c(), {QStringLiteral("B1")});
    insertRoom(QStringLiteral("R2"), QStringLiteral("B1"));
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("B1")});
    DeskCheckout mine(c(), kMine, QStringLiteral("A1"), G().DeskWord);
    ASSERT_EQ(mine.select(QStringLiteral("A1")).result, CheckoutPick::Taken);
    // The first toggle of a tag not yet held takes it, and the second one below releases it.
    ASSERT_EQ(mine.toggle(QStringLiteral("b1")).result, CheckoutPick::Taken);
    EXPECT_EQ(deskMark(QStringLiteral("R2")), kMine);

    EXPECT_EQ(mine.toggle(QStringLiteral("b1")).result, CheckoutPick::Released);
    EXPECT_EQ(deskLock(QStringLiteral("B1")), QString());
    EXPECT_EQ(deskMark(QStringLiteral("B1")), kNoDialogMark);
    EXPECT_EQ(deskMark(QStringLiteral("R2")), kNoDialogMark);  // the room does not stay marked
    EXPECT_EQ(lineMark(QStringLiteral("g1")), kNoDialogMark);

    // The main desk is reported with a result of its own and nothing is written, since the bill is
    // made out to it.
    EXPECT_EQ(mine.toggle(QStringLiteral("A1")).result, CheckoutPick::MainDesk);
    EXPECT_EQ(deskMark(QStringLiteral("A1")), kMine);
}

// Three members share a group: A1 is the main desk, A2 is free and A3 is already held by another
// checkout. C1 lies outside the group.
TEST_P(DeskCheckoutRules, TheGroupKeepsTheMainDesksRoomsAndSkipsMembersHeldElsewhere)
{
    const QString g = QStringLiteral("G1");
    insertDesk(c(), {QStringLiteral("A1"), QStringLiteral("女"), {}, g});
    insertDesk(c(), {QStringLiteral("A2"), QStringLiteral("女"), {}, g});
    insertDesk(c(), {QStringLiteral("A3"), QStringLiteral("女"), {}, g});
    insertDesk(c(), {QStringLiteral("C1")});  // a single choice the group replaces
    insertRoom(QStringLiteral("R1"), QStringLiteral("A1"));
    insertRoom(QStringLiteral("R2"), QStringLiteral("A2"));
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("A1")});
    insertLine(c(), {QStringLiteral("g2"), QStringLiteral("A2")});
    insertLine(c(), {QStringLiteral("g3"), QStringLiteral("A3")});
    insertLine(c(), {QStringLiteral("g4"), QStringLiteral("C1")});

    DeskCheckout theirs(c(), kTheirs, QStringLiteral("A3"), G().DeskWord);
    // Must come before selectGroup, so that A3 is already marked when the group is taken.
    ASSERT_EQ(theirs.select(QStringLiteral("A3")).result, CheckoutPick::Taken);
    DeskCheckout mine(c(), kMine, QStringLiteral("A1"), G().DeskWord);
    ASSERT_EQ(mine.select(QStringLiteral("A1")).result, CheckoutPick::Taken);
    ASSERT_EQ(mine.select(QStringLiteral("C1")).result, CheckoutPick::Taken);

    // Drops the single choices made so far and takes the members that are free. The main desk is
    // already held, so it appears in neither list: A2 is taken, A3 is reported as held.
    const GroupOutcome o = mine.selectGroup();
    EXPECT_FALSE(o.noGroup);
    EXPECT_EQ(o.taken, QStringList{QStringLiteral("A2")});
    EXPECT_EQ(o.held, QStringList{QStringLiteral("A3")});
    EXPECT_EQ(deskMark(QStringLiteral("R1")), kMine);  // the main desk keeps its room
    EXPECT_EQ(deskMark(QStringLiteral("R2")), kMine);
    EXPECT_EQ(deskMark(QStringLiteral("A2")), kMine);
    EXPECT_EQ(lineMark(QStringLiteral("g1")), kMine);
    EXPECT_EQ(lineMark(QStringLiteral("g2")), kMine);
    // C1 is released in full, with its lock, mark and line, so another checkout can take it at
    // once, as the end of this test does.
    EXPECT_EQ(deskMark(QStringLiteral("C1")), kNoDialogMark);
    EXPECT_EQ(deskLock(QStringLiteral("C1")), QString());
    EXPECT_EQ(lineMark(QStringLiteral("g4")), kNoDialogMark);
    EXPECT_EQ(deskMark(QStringLiteral("A3")), kTheirs);  // left to the other workstation
    EXPECT_EQ(lineMark(QStringLiteral("g3")), kTheirs);

    DeskCheckout single(c(), 3000003, QStringLiteral("C1"), G().DeskWord);
    ASSERT_EQ(single.select(QStringLiteral("C1")).result, CheckoutPick::Taken);
    // C1 was inserted without a group, which is reported through noGroup and not as an empty list
    // of members.
    EXPECT_TRUE(single.selectGroup().noGroup);
}

// Three desks are taken and only K1 is kept open, so one closing shows both outcomes: rows deleted
// and counted, or rows settled and unlocked.
TEST_P(DeskCheckoutRules, ClosingSettlesKeptDesksDeletesTheOthersAndCountsEveryDeletedDeskRow)
{
    insertDesk(c(), {QStringLiteral("A1")});
    insertDesk(c(), {QStringLiteral("A2")});
    insertDesk(c(), {QStringLiteral("K1")});  // stays open
    insertRoom(QStringLiteral("R1"), QStringLiteral("A1"));
    insertRoom(QStringLiteral("RK"), QStringLiteral("K1"));  // closed although its desk stays open
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("A1")});
    insertLine(c(), {QStringLiteral("g2"), QStringLiteral("A2")});
    LineRow kept{QStringLiteral("g3"), QStringLiteral("K1")};
    insertLine(c(), kept);
    // An existing note shows that closing puts the main desk in front of it and keeps the text:
    // 'x' becomes 'A1  x', with two spaces.
    c().exec(QStringLiteral("UPDATE ICSalesingDetail SET FNote = 'x' WHERE FGUID = 'g3'"));
    LineRow movedAway{QStringLiteral("g4"), QStringLiteral("K1"), QStringLiteral("A2")};  // belongs to A2
    insertLine(c(), movedAway);
    insertLine(c(), {QStringLiteral("g5"), QStringLiteral("Z1")});  // someone else's line
    DeskCheckout mine(c(), kMine, QStringLiteral("A1"), G().DeskWord);
    // A1 is the main desk, but A2 and K1 need taking too: closing works on marked rows, and an
    // unmarked desk would be left alone.
    for (const char* t : {"A1", "A2", "K1"}) ASSERT_EQ(mine.select(QString::fromUtf8(t)).result, CheckoutPick::Taken);
    EXPECT_TRUE(HasOpenMarkedLines(c(), kMine));

    // In order: mark, main desk, desks to keep open, period, time of the operation, shift,
    // employee number and name. From the period on, the values are written to the head count rows
    // and compared below.
    DeskClosing k{kMine, QStringLiteral("A1"), {QStringLiteral("K1")}, 202612, QStringLiteral("2026-12-17 09:30"),
                  QStringLiteral("S1"), QStringLiteral("E01"), QStringLiteral("Ann")};
    CloseSettledDesks(c(), k);

    const Recordset desks = c().query(QStringLiteral("SELECT 台号, 锁定, 标记 FROM MMDesk ORDER BY 台号"));
    ASSERT_EQ(desks.rowCount(), 1);
    EXPECT_EQ(desks.text(QStringLiteral("台号")), QStringLiteral("K1"));
    EXPECT_EQ(desks.text(QStringLiteral("锁定")), QString());
    EXPECT_EQ(desks.integer(QStringLiteral("标记")), kNoDialogMark);
    const Recordset lines = c().query(QStringLiteral("SELECT FGUID, 状态, 标记, FNote FROM ICSalesingDetail ORDER BY FGUID"));
    // g1, g2 and g4 go with their desks; g4 was entered on K1, but A2 owns it and A2 is closed.
    // That leaves g3 on the kept desk and the unmarked g5.
    ASSERT_EQ(lines.rowCount(), 2);
    // Reading without a row index uses the first row, here g3; at(1, ...) below reaches g5.
    EXPECT_EQ(lines.text(QStringLiteral("FGUID")), QStringLiteral("g3"));
    EXPECT_EQ(lines.text(QStringLiteral("状态")), QStringLiteral("结帐"));
    EXPECT_EQ(lines.integer(QStringLiteral("标记")), kNoDialogMark);
    EXPECT_EQ(lines.text(QStringLiteral("FNote")), QStringLiteral("A1  x"));
    EXPECT_EQ(lines.at(1, QStringLiteral("FGUID")).toString(), QStringLiteral("g5"));
    const Recordset heads = c().query(
        QStringLiteral("SELECT FPeriod, 操作时间, 台号, 属性, 操作, 人数, 班次ID, FEmpNo, FEmpName FROM IC人数 ORDER BY 台号"));
    // Every deleted desk row, the rooms with their own property; not the kept desk.
    ASSERT_EQ(heads.rowCount(), 4);
    // Same order as the query's ORDER BY. Plain desks have an empty property, and RK is counted
    // because its row is deleted even though K1 stays.
    const QString rows[][2] = {{"A1", ""}, {"A2", ""}, {"R1", "房间"}, {"RK", "房间"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(heads.at(i, QStringLiteral("台号")).toString(), rows[i][0]);
        EXPECT_EQ(heads.at(i, QStringLiteral("属性")).toString(), rows[i][1]);
    }
    EXPECT_EQ(heads.integer(QStringLiteral("FPeriod")), 202612);
    EXPECT_EQ(heads.text(QStringLiteral("操作时间")), QStringLiteral("2026-12-17 09:30"));
    EXPECT_EQ(heads.text(QStringLiteral("操作")), QStringLiteral("结帐"));
    EXPECT_EQ(heads.integer(QStringLiteral("人数")), 1);
    EXPECT_EQ(heads.text(QStringLiteral("班次ID")), QStringLiteral("S1"));
    EXPECT_EQ(heads.text(QStringLiteral("FEmpNo")), QStringLiteral("E01"));
    EXPECT_EQ(heads.text(QStringLiteral("FEmpName")), QStringLiteral("Ann"));
}

// A line the bill left out goes back unsettled to the desk that owns it (the one it was moved to),
// which stays open with its billed lines settled; its own desk closes as usual.
TEST_P(DeskCheckoutRules, ALineTheBillLeftOutKeepsTheDeskThatOwnsItOpen)
{
    const QString a1 = QStringLiteral("A1"), b1 = QStringLiteral("B1");
    insertDesk(c(), {a1});
    insertDesk(c(), {b1});
    insertLine(c(), {QStringLiteral("a"), a1});
    // Entered on A1 and moved to B1, so the two possible owners give different results: only the
    // desk it was moved to may stay open for it.
    insertLine(c(), {QStringLiteral("moved"), a1, b1});  // belongs to B1
    insertLine(c(), {QStringLiteral("b"), b1});
    DeskCheckout mine(c(), kMine, a1, G().DeskWord);
    ASSERT_EQ(mine.select(a1).result, CheckoutPick::Taken);
    ASSERT_EQ(mine.select(b1).result, CheckoutPick::Taken);
    DeskClosing k{kMine, a1, {}, 202612, QStringLiteral("2026-12-17 09:30"), QStringLiteral("S1"), {}, {}};
    // No line has the id 'gone'; an unbilled id without a row must not disturb the closing.
    k.unbilledLines = {QStringLiteral("moved"), QStringLiteral("gone")};
    CloseSettledDesks(c(), k);
    // A1 closes although 'moved' still names it as the desk of entry. B1 was not listed as a desk
    // to keep; the unbilled line alone keeps it.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = 'A1'")).toInt(), 0);
    EXPECT_EQ(deskLock(b1), QString());
    EXPECT_EQ(deskMark(b1), kNoDialogMark);
    const Recordset lines = c().query(QStringLiteral("SELECT FGUID, 状态, 标记 FROM ICSalesingDetail ORDER BY FGUID"));
    QStringList left;
    for (int i = 0; i < lines.rowCount(); ++i)
        left << lines.at(i, QStringLiteral("FGUID")).toString() + u'|' + lines.at(i, QStringLiteral("状态")).toString() + u'|'
                    + lines.at(i, QStringLiteral("标记")).toString();
    // Each entry reads id|status|mark. 'b' was billed and is settled; 'moved' has an empty status,
    // so a later bill can still include it. Both have lost this checkout's mark.
    EXPECT_EQ(left, QStringList({QStringLiteral("b|结帐|-1"), QStringLiteral("moved||-1")}));
    // B1 stays open and is not counted. The query has no filter or order, so it relies on A1
    // having the only row.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT 台号 FROM IC人数")).toString(), a1);
}

// Closing deletes lines and desks and writes head counts as one unit. If a late step fails, the
// earlier deletions must be undone too.
TEST_P(DeskCheckoutRules, AFailedClosingWritesNothingAndKeepsTheRowsMarkedForTheNextTry)
{
    insertDesk(c(), {QStringLiteral("A1")});
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("A1")});
    DeskCheckout mine(c(), kMine, QStringLiteral("A1"), G().DeskWord);
    ASSERT_EQ(mine.select(QStringLiteral("A1")).result, CheckoutPick::Taken);
    // The head count fails after the lines were deleted: the table is away for a moment.
    c().exec(QStringLiteral("ALTER TABLE IC人数 RENAME TO IC人数_away"));
    DeskClosing k{kMine, QStringLiteral("A1"), {}, 202612, QStringLiteral("2026-12-17 09:30"), QStringLiteral("S1"), {}, {}};
    EXPECT_THROW(CloseSettledDesks(c(), k), DbError);
    // The name has to be restored before the checks and the second closing, which both use the
    // table.
    c().exec(QStringLiteral("ALTER TABLE IC人数_away RENAME TO IC人数"));
    EXPECT_EQ(lineMark(QStringLiteral("g1")), kMine);
    EXPECT_EQ(deskMark(QStringLiteral("A1")), kMine);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM IC人数")).toInt(), 0);
    // The same data works again unchanged, because the rows still carry the mark by which closing
    // finds them.
    CloseSettledDesks(c(), k);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MMDesk")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail")).toInt(), 0);
}

// Which workstation gets which desk depends on timing, so only sums and the union of both results
// are checked, not a particular split.
TEST_P(DeskCheckoutRules, TwoWorkstationsTakingOverlappingGroupsAtOnceSettleEachDeskOnce)
{
    // Group G: A1..A6. Workstation 0 starts from A1, workstation 1 from A2; both take the group.
    for (int i = 1; i <= 6; ++i) {
        insertDesk(c(), {QStringLiteral("A%1").arg(i), QStringLiteral("女"), {}, QStringLiteral("G")});
        insertLine(c(), {QStringLiteral("g%1").arg(i), QStringLiteral("A%1").arg(i)});
    }
    // Lets both workers go on together, so that their first select calls really compete. Both must
    // arrive: if one left earlier, the other would wait forever.
    std::barrier start(2);
    // Each worker writes only its own slot, and the slots are read after RunAtOnce has returned,
    // so no lock is needed.
    QStringList held[2];
    std::atomic<int> closed[2] = {};
    std::atomic<int> failures = 0;
    const QStringList errors = test::RunAtOnce(accountSet_, 2, [&](int n, Connection& conn) {
        // 4000000 and 4000001: with equal marks, each worker would take the other's desks for its
        // own.
        const int mark = 4000000 + n;
        DeskCheckout co(conn, mark, QStringLiteral("A%1").arg(n + 1), G().DeskWord);
        start.arrive_and_wait();
        // The other got the main desk first: held when read, or taken between the read and the write.
        try {
            // A worker that loses its main desk leaves with no desks and a count of 0; the other
            // one must then account for all six.
            if (co.select(co.mainDesk()).result != CheckoutPick::Taken) return;
        } catch (const DbError& e) {
            // Only the lost race is an expected error. Anything else is thrown on, so that it
            // shows up in the error list checked below.
            if (e.description() != kDeskChangedElsewhere) throw;
            return;
        }
        const GroupOutcome g = co.selectGroup();
        held[n] = g.taken;
        // The group result leaves out the main desk, so it is added here to make the list of all
        // desks held complete.
        held[n].prepend(co.mainDesk());
        CloseSettledDesks(conn, {mark, co.mainDesk(), {}, 202612, QStringLiteral("2026-12-17 09:30"), QStringLiteral("S1"),
                                 QStringLiteral("E0%1").arg(n), QStringLiteral("W%1").arg(n)});
        // The employee number differs per worker, so this counts only the rows its own closing
        // wrote. For example, one may count 4 and the other 2.
        closed[n] = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM IC人数 WHERE FEmpNo = ?"), {QStringLiteral("E0%1").arg(n)}).toInt();
    });
    EXPECT_EQ(errors, QStringList({QString(), QString()}));
    EXPECT_EQ(failures.load(), 0);
    // Every desk settled by exactly one of them, and counted once.
    EXPECT_EQ(closed[0] + closed[1], 6);
    QStringList all = held[0] + held[1];
    all.sort();
    // Comparing the sorted union with the exact list catches both faults: a desk nobody took would
    // be absent, one taken twice would appear twice.
    EXPECT_EQ(all, QStringList({"A1", "A2", "A3", "A4", "A5", "A6"}));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM IC人数")).toInt(), 6);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MMDesk")).toInt(), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail")).toInt(), 0);
}

// GoogleTest runs a TEST_P suite only once it is instantiated, and a derived fixture is a suite of
// its own, hence the second such line at the end.
SALON_ENGINE_TESTS(DeskCheckoutRules);

// Adds nothing to the fixture; it only gives the loading tests their own suite name while keeping
// the connection and helpers.
class DeskConsumptionLoad : public DeskCheckoutRules {};

TEST_P(DeskConsumptionLoad, MarkedLinesBecomeBillLinesWithPricesRatesAndStaffMoney)
{
    c().exec(QStringLiteral("UPDATE MMAisSet SET FMarkOption = '单品积分', FRebateOption = '整单折扣', FRebateExp = '95', "
                            "抹零规则 = '自动抹零', 抹零 = 5"));
    // Has to follow the UPDATE, as the options from ProgramDeskBillOptions() below are expected to
    // show the new values.
    LoadAisSettings();
    c().exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FAvgInprc, FJSMoney, FFWSMoney, FMarkExp, FRebateLowSet) "
                            "VALUES ('S001', '洗发', '次', 40, 0.1, 5, '[单品金额]', 80)"));
    insertDesk(c(), {QStringLiteral("B2")});
    insertDesk(c(), {QStringLiteral("A1")});
    c().exec(QStringLiteral("UPDATE MMDesk SET 开台时间 = '2026-12-16 11:00' WHERE 台号 = 'A1'"));  // main desk came last
    // The price is fixed at 100, so quantity, kind and rebate alone make the lines differ. With a
    // rebate of -1 the line has no rate of its own and follows the bill's formula.
    const auto line = [&](const char* guid, const char* tag, const char* qty, const char* kind, const char* rebate) {
        LineRow l{QString::fromUtf8(guid), QString::fromUtf8(tag)};
        l.price = QStringLiteral("100");
        l.qty = QString::fromUtf8(qty);
        l.kind = QString::fromUtf8(kind);
        l.rebate = QString::fromUtf8(rebate);
        insertLine(c(), l);
    };
    line("g1", "A1", "2", "加单", "-1");
    line("g2", "A1", "1", "赠单", "90");
    line("g3", "B2", "-1", "退单", "-1");
    line("g4", "B2", "0", "加单", "-1");  // no quantity: no line
    // g2 is left without staff on purpose, to show that it gets no staff money at all.
    c().exec(QStringLiteral("UPDATE ICSalesingDetail SET FJSName = 'Tom', FJSNo = 'T1', FFWSName = 'Wu' WHERE FGUID IN ('g1', 'g3')"));
    c().exec(QStringLiteral("UPDATE ICSalesingDetail SET FBJ = '计次' WHERE FGUID = 'g2'"));
    DeskCheckout co(c(), kMine, QStringLiteral("A1"), G().DeskWord);
    ASSERT_EQ(co.select(QStringLiteral("A1")).result, CheckoutPick::Taken);
    ASSERT_EQ(co.select(QStringLiteral("B2")).result, CheckoutPick::Taken);

    const DeskBillLoad load = LoadDeskConsumption(c(), ProgramDeskBillOptions(), QStringLiteral(" A1 "), kMine);
    EXPECT_EQ(load.mainDesk, QStringLiteral("A1"));
    EXPECT_EQ(load.mainDeskStart, QStringLiteral("2026-12-16 11:00"));
    // The text names the main desk first, while the list below alternates tag and start time and
    // begins with B2, which started an hour earlier.
    EXPECT_EQ(load.deskText, QStringLiteral("A1,B2"));
    EXPECT_EQ(load.deskList, QStringList({"B2", "2026-12-16 10:00", "A1", "2026-12-16 11:00"}));
    ASSERT_EQ(load.lines.size(), 3);
    const SalesLine& a = load.lines[0];
    EXPECT_EQ(a.amount, Decimal::fromInt(200));
    EXPECT_EQ(a.source.type, QStringLiteral("加单"));
    EXPECT_EQ(a.source.note, QStringLiteral("(加单)"));
    EXPECT_EQ(a.technicianMoney, Decimal::fromInt(12));  // 0.1 of the margin 2 x (100 - 40)
    EXPECT_EQ(a.waiterMoney, Decimal::fromInt(10));     // 5 per unit
    EXPECT_EQ(a.pointsFormula, QStringLiteral("[单品金额]"));
    EXPECT_EQ(a.discountFormula, QStringLiteral("95"));
    EXPECT_EQ(a.bounds, QStringLiteral("80"));
    // The bill's 95 is only handed over as a formula; loading does not yet apply it, so the price
    // stays at 100.
    EXPECT_EQ(a.discountedPrice, Decimal::fromInt(100));
    const SalesLine& gift = load.lines[1];
    // A gift costs nothing, yet its discounted price is still worked out: 100 at a rate of 90
    // gives 90.
    EXPECT_EQ(gift.amount, Decimal());
    EXPECT_EQ(gift.source.note, QStringLiteral("(赠单)"));
    EXPECT_TRUE(gift.byCount);
    EXPECT_TRUE(gift.free);
    EXPECT_EQ(gift.rate, Decimal::fromInt(90));
    EXPECT_EQ(gift.discountedPrice, Decimal::fromInt(90));
    // The gift gets 100 for both formula and bounds, not the bill's 95 and the goods' 80, so a
    // discount on the whole bill leaves it alone.
    EXPECT_EQ(gift.discountFormula, QStringLiteral("100"));
    EXPECT_EQ(gift.bounds, QStringLiteral("100"));
    // No technician means no value, which differs from a commission of zero.
    EXPECT_EQ(gift.technicianMoney, std::nullopt);
    const SalesLine& ret = load.lines[2];
    EXPECT_EQ(ret.qty, Decimal::fromInt(-1));
    EXPECT_EQ(ret.amount, Decimal::fromInt(-100));
    // A return takes the commission back: 0.1 x -1 x (100 - 40) = -6.
    EXPECT_EQ(ret.technicianMoney, Decimal::fromInt(-6));
    // 200 for g1, 0 for the gift and -100 for the return. As 100 is a multiple of the drop unit 5,
    // nothing is dropped.
    EXPECT_EQ(load.total, Decimal::fromInt(100));
    EXPECT_EQ(load.dropped, Decimal());
    EXPECT_EQ(load.due, Decimal::fromInt(100));

    // The options given, not the program's: whole-bill formulas, the change dropped, the desk word.
    DeskBillOptions given;
    given.deskWord = QStringLiteral("号牌");
    given.markOption = QStringLiteral("整单积分");
    given.markFormula = QStringLiteral("[金额]*2");
    given.rebateOption = QStringLiteral("整单折扣");
    given.rebateFormula = QStringLiteral("88");
    given.dropChange = true;
    // Chosen so that the result differs from the program's unit of 5: 100 holds three times 30, so
    // 10 is dropped and 90 is due.
    given.dropUnit = Decimal::fromInt(30);
    // Loading again with the same mark works because the first load left the marks in place.
    const DeskBillLoad other = LoadDeskConsumption(c(), given, QStringLiteral("A1"), kMine);
    EXPECT_EQ(other.lines[0].pointsFormula, QStringLiteral("[金额]*2"));
    EXPECT_EQ(other.lines[0].discountFormula, QStringLiteral("88"));
    EXPECT_EQ(other.dropped, Decimal::fromInt(10));
    EXPECT_EQ(other.due, Decimal::fromInt(90));

    // The loader refuses a main desk outside the marked desks, and a mark without desks.
    try {
        LoadDeskConsumption(c(), given, QStringLiteral("Z9"), kMine);
        ADD_FAILURE() << "a main desk outside the marked desks was loaded";
    } catch (const DeskLoadFailure& f) {
        // The message uses the desk word from the options passed in, not the one in the settings.
        EXPECT_EQ(f.text, QStringLiteral("指定的主结帐号牌不在结帐的号牌序列之中！\r\n"));
    }
    // No desk in this test was taken under the second mark, so there is nothing to load.
    EXPECT_THROW(LoadDeskConsumption(c(), ProgramDeskBillOptions(), QStringLiteral("A1"), kTheirs), DeskLoadFailure);
}

TEST(DeskDroppedChange, DropsDownToTheUnit)
{
    // The parse result is dereferenced unchecked, so every string in the table must be a valid
    // number.
    const auto d = [](const char* s) { return *Decimal::parse(QString::fromUtf8(s)); };
    // 123.45 with unit 5 keeps 120 and drops 3.45, and a unit of 0 drops nothing. Rounding goes
    // down, not towards zero: -3.5 becomes -4, so 0.5 is dropped and the result is not negative.
    const struct {
        const char *amount, *unit, *dropped;
    } cases[] = {{"123.45", "1", "0.45"}, {"123.45", "5", "3.45"}, {"123.45", "0", "0"}, {"120", "5", "0"}, {"-3.5", "1", "0.5"}};
    for (const auto& k : cases) EXPECT_EQ(DroppedChange(d(k.amount), d(k.unit)), d(k.dropped)) << k.amount << " " << k.unit;
}

SALON_ENGINE_TESTS(DeskConsumptionLoad);
