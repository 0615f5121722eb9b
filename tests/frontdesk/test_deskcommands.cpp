// The desk commands' rules on the open lines of a tag: lines paid from a count card, gifts and
// returns, and two workstations changing one desk.
#include "deskcommands.h"
#include "dialogscript.h"
#include "deskrulesfixture.h"

using namespace salon;
using namespace salon::test;

class DeskRules : public DeskRulesFixture {};

TEST_P(DeskRules, AMembersCountCardPaysWhileACountRemainsWhateverTheQuantityButNeverAFreeLine)
{
    SetCountCardSource([](Connection&, const QString& card, const QString& incode) -> std::optional<CountCardItem> {
        if (card == u"M001" && incode == u"S001") return CountCardItem{Decimal::fromInt(3), Decimal::fromInt(20)};
        return std::nullopt;
    });
    auto add = [&](const QString& tag, int qty, const QString& kind, AddedLine& added) {
        NewLine l;
        l.tag = tag;
        l.incode = QStringLiteral("S001");
        l.price = Decimal::fromInt(30);
        l.qty = Decimal::fromInt(qty);
        l.amount = Decimal::fromInt(30 * qty);
        l.type = kind;
        return AddLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), l, &added);
    };
    struct Case {
        const char* tag;
        int qty;
        const char* kind;
        bool byCount;
        int amount;
    };
    const Case cases[] = {
        {"M001", 2, "加单", true, 40},   // from the card at its price
        {"M001", 1, "赠单", false, 0},   // a free line stays free
        {"M001", 5, "加单", true, 100},  // more than the three counts: the checkout takes what there is
        {"#001", 1, "加单", false, 30},  // a walk-in has no card
    };
    for (const Case& k : cases) {
        AddedLine added;
        const DeskOutcome done = add(QString::fromUtf8(k.tag), k.qty, QString::fromUtf8(k.kind), added);
        ASSERT_TRUE(done.ok) << k.tag << k.qty << done.message.toStdString();
        Recordset r = line(added.guid);
        EXPECT_EQ(r.text(QStringLiteral("FBJ")), k.byCount ? QStringLiteral("计次") : QString()) << k.tag << k.qty;
        EXPECT_EQ(r.decimal(QStringLiteral("FIamt")), Decimal::fromInt(k.amount)) << k.tag << k.qty;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail WHERE 台号 = 'M001'")), 3);

    // A held tag is refused and keeps its hold.
    c().exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '锁定' WHERE 台号 = '#001'"));
    AddedLine added;
    const DeskOutcome held = add(QStringLiteral("#001"), 1, QStringLiteral("加单"), added);
    EXPECT_FALSE(held.ok);
    EXPECT_EQ(held.message, QStringLiteral("指定手牌号码“#001”当前已经被‘锁定’，不能加单！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = '#001' AND 锁定 = '锁定'")), 1);
}

// Staff go on the lines of an open guest's tag: a free tag and a room (even a locked one) are
// refused, naming the tag with the context's desk word, and the line keeps its staff.
// The head count is written by its one writer: a failure there says so under its own title and
// gives the registration up, nothing of it written.
TEST_P(DeskRules, AFailedHeadCountGivesTheRegistrationUp)
{
    c().exec(QStringLiteral("DROP TABLE IC人数"));
    // The rule says nothing itself: the head count's text comes back to be said first, after the
    // rollback, then the registration's.
    test::DialogScript script;
    const DeskOutcome r = RegisterGuest(c(), ProgramWorkContext(), {QStringLiteral("散客"), QStringLiteral("B9"), QStringLiteral("客"),
                                                                    QStringLiteral("女"), {}, {}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("插入人数表失败！\r\n"));
    EXPECT_TRUE(r.notice.startsWith(QStringLiteral("更新人数表失败！\r\n"))) << r.notice.toStdString();
    EXPECT_EQ(r.noticeTitle, QStringLiteral("人数操作"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = 'B9'")).toInt(), 0);
}

// A walk-in number beyond every amount cannot move the counter: the registration is refused, nothing written.
TEST_P(DeskRules, AWalkInNumberBeyondEveryAmountIsRefused)
{
    const QString tag = QStringLiteral("12345678901234567890");
    const DeskOutcome r = RegisterGuest(c(), ProgramWorkContext(), {QStringLiteral("散客"), tag, QStringLiteral("客"), QStringLiteral("女"), {}, {}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("顾客登记操作失败！\r\n") + DecimalRangeError::message());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = ?"), {tag}).toInt(), 0);
}

TEST_P(DeskRules, StaffAreAssignedOnlyOnAnOpenGuestsTag)
{
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("#001")});
    WorkContext at = ProgramWorkContext();
    at.deskWord = QStringLiteral("房牌");
    const ShownLine shown{QStringLiteral("#001"), QStringLiteral("g1"), Decimal::fromInt(1)};
    const auto staff = [&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail WHERE FGUID = 'g1' AND COALESCE(FJSNo, '') = '07'"));
    };
    struct Case {
        const char* change;
        const char* refusal;
    };
    // In this order: no such tag, a free tag, a room (even a locked one), a locked tag.
    for (const Case& k : {Case{"", "指定房牌号码“#404”不存在！"}, Case{"状态 = '空闲', 锁定 = '锁定'", "指定房牌号码“#001”还没有开台！"},
                          Case{"状态 = '占用', 属性 = '房间', 并单标识 = 'M001', 锁定 = '锁定'", "请找到“M001”房牌执行‘指定技师’操作！"},
                          Case{"属性 = '大厅'", "指定房牌号码“#001”当前已经被‘锁定’，不能操作！"}}) {
        SCOPED_TRACE(k.change);
        ShownLine on = shown;
        if (*k.change) c().exec(QStringLiteral("UPDATE MMDesk SET %1 WHERE 台号 = '#001'").arg(QString::fromUtf8(k.change)));
        else on.tag = QStringLiteral("#404");
        const DeskOutcome r = AssignStaff(c(), at, on, QStringLiteral("07"), QStringLiteral("小李"), {}, {});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(k.refusal));
        EXPECT_EQ(staff(), 0);
    }
    // Open again in the hall, the same line takes its technician.
    c().exec(QStringLiteral("UPDATE MMDesk SET 状态 = '占用', 属性 = '大厅', 并单标识 = '', 锁定 = '' WHERE 台号 = '#001'"));
    EXPECT_TRUE(AssignStaff(c(), at, shown, QStringLiteral("07"), QStringLiteral("小李"), {}, {}).ok);
    EXPECT_EQ(staff(), 1);
    // Cleared numbers and names are stored as Null.
    EXPECT_TRUE(AssignStaff(c(), at, shown, {}, {}, {}, {}).ok);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail WHERE FGUID = 'g1' AND FJSNo IS NULL AND FJSName IS NULL "
                                   "AND FFWSNo IS NULL AND FFWSName IS NULL")),
              1);
}

TEST_P(DeskRules, GiftAndReturnKeepTheLinesOwnPriceAndOnlyTheReturnRefusesReturnedOrSettledLines)
{
    auto put = [&](const QString& guid, LineRow row) {
        row.guid = guid;
        if (row.tag.isEmpty()) row.tag = QStringLiteral("#001");
        insertLine(c(), row);
    };
    LineRow discounted;
    discounted.qty = QStringLiteral("3");
    discounted.amount = QStringLiteral("81");  // 90 at 90 per cent
    discounted.rebate = QStringLiteral("90");
    put(QStringLiteral("d"), discounted);
    LineRow free;
    free.kind = QStringLiteral("赠单");
    free.amount = QStringLiteral("0");
    put(QStringLiteral("f"), free);
    LineRow returned;
    returned.kind = QStringLiteral("退单");
    put(QStringLiteral("r"), returned);
    LineRow settled;
    settled.state = QStringLiteral("结帐");
    put(QStringLiteral("s"), settled);
    LineRow timed;
    timed.incode = QStringLiteral("T001");
    put(QStringLiteral("t"), timed);
    LineRow movedIn;
    movedIn.tag = QStringLiteral("M001");
    movedIn.movedTo = QStringLiteral("#001");
    movedIn.incode = QStringLiteral("T001");
    movedIn.qty = QStringLiteral("2");
    put(QStringLiteral("m"), movedIn);
    c().exec(QStringLiteral("UPDATE ICSalesingDetail SET FNote = 'N' WHERE FGUID = 'f'"));
    const QString tag = QStringLiteral("#001");

    // The return refuses a returned or settled line and one no longer as shown: nothing changes.
    for (const char* guid : {"r", "s"})
        EXPECT_TRUE(ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), {tag, QString::fromUtf8(guid), Decimal::fromInt(1)},
                               Decimal::fromInt(1), {}, false)
                        .message.contains(QStringLiteral("不能再进行‘退单’操作！")))
            << guid;
    EXPECT_FALSE(ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), {tag, QStringLiteral("d"), Decimal::fromInt(2)},
                            Decimal::fromInt(1), {}, false)
                     .ok);
    EXPECT_EQ(line(QStringLiteral("d")).decimal(QStringLiteral("FIamt")), Decimal::fromInt(81));
    // The gift looks at neither: a settled line becomes free as well.
    ASSERT_TRUE(GiftLine(c(), ProgramWorkContext(), {tag, QStringLiteral("s"), Decimal::fromInt(1)}, {}).ok);
    EXPECT_EQ(line(QStringLiteral("s")).text(QStringLiteral("类型")), QStringLiteral("赠单"));
    EXPECT_EQ(line(QStringLiteral("s")).decimal(QStringLiteral("FIamt")), Decimal());

    // Gift: amount 0, the reason in front of the note.
    ASSERT_TRUE(GiftLine(c(), ProgramWorkContext(), {tag, QStringLiteral("f"), Decimal::fromInt(1)}, QStringLiteral("R")).ok);
    EXPECT_EQ(line(QStringLiteral("f")).text(QStringLiteral("FNote")), QStringLiteral("RN"));

    // A part of a discounted line comes back at its own discounted price.
    ASSERT_TRUE(ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), {tag, QStringLiteral("d"), Decimal::fromInt(3)}, Decimal::fromInt(1), QStringLiteral("x"), false).ok);
    Recordset d = line(QStringLiteral("d"));
    EXPECT_EQ(d.decimal(QStringLiteral("FQty")), Decimal::fromInt(2));
    EXPECT_EQ(d.decimal(QStringLiteral("FIamt")), Decimal::fromInt(54));
    // Kept returns: a counter-line at the line's price; a free line's counter-line credits nothing.
    ASSERT_TRUE(ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), {tag, QStringLiteral("d"), Decimal::fromInt(2)}, Decimal::fromInt(1), QStringLiteral("y"), true).ok);
    ASSERT_TRUE(ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), {tag, QStringLiteral("f"), Decimal::fromInt(1)}, Decimal::fromInt(1), {}, true).ok);
    Recordset back = c().query(QStringLiteral("SELECT FIncode, FQty, FIamt, FRebateRate FROM ICSalesingDetail WHERE 类型 = '退单' AND FGUID "
                                              "NOT IN ('r') ORDER BY FIamt"));
    ASSERT_EQ(back.rowCount(), 2);
    EXPECT_EQ(back.decimal(QStringLiteral("FIamt")), Decimal::fromInt(-27));
    EXPECT_EQ(back.decimal(QStringLiteral("FRebateRate")), Decimal::fromInt(90));
    back.moveNext();
    EXPECT_EQ(back.decimal(QStringLiteral("FQty")), Decimal::fromInt(-1));
    EXPECT_EQ(back.decimal(QStringLiteral("FIamt")), Decimal());
    // The item's sum on the tag counts the counter-lines: S001 holds 2 + 1 + 1 + 1 - 1 - 1 = 3 here.
    ASSERT_TRUE(ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), {tag, QStringLiteral("d"), Decimal::fromInt(2)}, Decimal::fromInt(2), {}, true).ok);
    const DeskOutcome tooMany = ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), {tag, QStringLiteral("d"), Decimal::fromInt(2)}, Decimal::fromInt(2), {}, true);
    EXPECT_EQ(tooMany.message, QStringLiteral("商品［S001-洗发］退单数量超出当前加单总数量（1）。"));

    // A line moved in from another tag is not counted for this tag: of T001 the tag's own lines hold
    // 1, so 2 are refused and 1 passes; a timed service is zeroed.
    EXPECT_EQ(ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), {tag, QStringLiteral("m"), Decimal::fromInt(2)}, Decimal::fromInt(2), {}, false)
                  .message,
              QStringLiteral("商品［T001-桑拿］退单数量超出当前加单总数量（1）。"));
    ASSERT_TRUE(ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), {tag, QStringLiteral("m"), Decimal::fromInt(2)}, Decimal::fromInt(1), {}, false).ok);
    EXPECT_EQ(line(QStringLiteral("m")).decimal(QStringLiteral("FQty")), Decimal());
    ASSERT_TRUE(ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), {tag, QStringLiteral("t"), Decimal::fromInt(1)}, Decimal::fromInt(1), QStringLiteral("z"), false).ok);
    Recordset t = line(QStringLiteral("t"));
    EXPECT_EQ(t.decimal(QStringLiteral("FQty")), Decimal());
    EXPECT_EQ(t.text(QStringLiteral("类型")), QStringLiteral("退单"));
    EXPECT_EQ(t.text(QStringLiteral("结束时间")), t.text(QStringLiteral("开始时间")));
    // The whole of a line without kept returns deletes it.
    ASSERT_TRUE(ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), {tag, QStringLiteral("f"), Decimal::fromInt(1)}, Decimal::fromInt(1), {}, false).ok);
    EXPECT_TRUE(line(QStringLiteral("f")).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 锁定 <> ''")), 0);
}

TEST_P(DeskRules, TwoWorkstationsOnOneDeskNeverLoseAChange)
{
    for (int round = 0; round < 4; ++round) {
        const QString guid = QStringLiteral("c%1").arg(round);
        LineRow l{guid, QStringLiteral("#001")};
        l.qty = QStringLiteral("3");
        l.amount = QStringLiteral("90");
        insertLine(c(), l);
        DeskOutcome outcomes[2];
        const QStringList failures = RunAtOnce(accountSet_, 2, [&](int i, Connection& conn) {
            const ShownLine shown{QStringLiteral("#001"), guid, Decimal::fromInt(3)};
            outcomes[i] = i == 0 ? ReturnLine(conn, ProgramWorkContext(), DeskSettings::fromAisSettings(), shown, Decimal::fromInt(1), {}, false) : GiftLine(conn, ProgramWorkContext(), shown, {});
        });
        ASSERT_EQ(failures, (QStringList{QString(), QString()}));
        // Each change that was reported done is in the line; the other was told why not. A gift
        // leaves the quantity, so a return after it may pass; a gift after a return may not.
        EXPECT_TRUE(outcomes[0].ok || outcomes[1].ok) << outcomes[0].message.toStdString() << outcomes[1].message.toStdString();
        Recordset r = line(guid);
        EXPECT_EQ(r.decimal(QStringLiteral("FQty")), Decimal::fromInt(outcomes[0].ok ? 2 : 3));
        EXPECT_EQ(r.text(QStringLiteral("类型")), outcomes[1].ok ? QStringLiteral("赠单") : QStringLiteral("加单"));
        EXPECT_EQ(r.decimal(QStringLiteral("FIamt")), Decimal::fromInt(outcomes[1].ok ? 0 : outcomes[0].ok ? 60 : 90));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 锁定 <> ''")), 0);
    }

    // Cancelling against a new line: the line is never deleted unasked.
    for (int round = 0; round < 3; ++round) {
        const QString tag = QStringLiteral("X%1").arg(round);
        insertDesk(c(), {tag});
        insertLine(c(), {tag + u'a', tag});
        DeskOutcome outcomes[2];
        const QStringList failures = RunAtOnce(accountSet_, 2, [&](int i, Connection& conn) {
            if (i == 0) {
                outcomes[0] = CancelRegistration(conn, ProgramWorkContext(), tag, {}, 1);
            } else {
                NewLine n;
                n.tag = tag;
                n.incode = QStringLiteral("S001");
                n.qty = Decimal::fromInt(1);
                n.type = QStringLiteral("加单");
                outcomes[1] = AddLine(conn, ProgramWorkContext(), DeskSettings::fromAisSettings(), n);
            }
        });
        ASSERT_EQ(failures, (QStringList{QString(), QString()}));
        const qint64 desks = count(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 台号 = ?"), {tag});
        const qint64 lines = count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail WHERE 台号 = ?"), {tag});
        EXPECT_EQ(desks, outcomes[0].ok ? 0 : 1);
        EXPECT_EQ(lines, outcomes[0].ok ? 0 : 1 + (outcomes[1].ok ? 1 : 0));
        EXPECT_FALSE(outcomes[0].ok && outcomes[1].ok);
    }
}

// A database that fails while a command holds its tag is told, never thrown: nothing is written.
TEST_P(DeskRules, ACommandWhoseTagCannotBeHeldTellsTheDatabasesFailure)
{
    insertLine(c(), {QStringLiteral("g1"), QStringLiteral("#001")});
    c().exec(QStringLiteral("ALTER TABLE MMDesk RENAME TO MMDesk_away"));
    NewLine n;
    n.tag = QStringLiteral("#001");
    n.incode = QStringLiteral("S001");
    n.qty = Decimal::fromInt(1);
    n.type = QStringLiteral("加单");
    const ShownLine shown{QStringLiteral("#001"), QStringLiteral("g1"), Decimal::fromInt(1)};
    const std::function<DeskOutcome()> commands[] = {
        [&] { return AddLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), n); },
        [&] { return GiftLine(c(), ProgramWorkContext(), shown, QStringLiteral("R")); },
        [&] { return ReturnLine(c(), ProgramWorkContext(), DeskSettings::fromAisSettings(), shown, Decimal::fromInt(1), {}, false); },
        [&] { return CancelRegistration(c(), ProgramWorkContext(), QStringLiteral("#001"), {}, 1); },
    };
    for (const auto& command : commands) {
        DeskOutcome done;
        ASSERT_NO_THROW(done = command());
        EXPECT_FALSE(done.ok);
        EXPECT_TRUE(done.failed);
        EXPECT_TRUE(done.message.contains(engine() == Engine::PostgreSQL ? QStringLiteral("mmdesk") : QStringLiteral("MMDesk")))
            << done.message.toStdString();
    }
    c().exec(QStringLiteral("ALTER TABLE MMDesk_away RENAME TO MMDesk"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail")), 1);
    EXPECT_EQ(line(QStringLiteral("g1")).text(QStringLiteral("类型")), QStringLiteral("加单"));
}

SALON_ENGINE_TESTS(DeskRules);
