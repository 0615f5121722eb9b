// The cancellation of a registration writes its zero bill through the posting, and the desk rules
// write the operator, workstation and shift they are given.
#include "deskcommands.h"
#include "deskfixture.h"
#include "deskhold.h"
#include "salesdata.h"
#include "salesposting.h"

#include <QDate>

using namespace salon;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}

class CancelBills : public test::SalesData {};

TEST_P(CancelBills, ACancelledRegistrationWritesItsZeroBillOnTheWorkstationsNumber)
{
    test::prepareFrontDesk(c());
    SetCancelBillWriter(WriteCancelBill);
    test::insertDesk(c(), {S("A1")});
    test::insertDesk(c(), {S("A2")});

    // Without the word the cancellation is stopped and nothing changes: why first, then the step.
    c().exec(S("DELETE FROM MMBillGroup WHERE FBillType = '销货单' AND FGroup = '退客'"));
    DeskOutcome refused = CancelRegistration(c(), ProgramWorkContext(), S("A1"), S("走错"), 0);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.notice, S("“退客”单据字丢失！请联系系统管理员，并建立一个“退客”单据字！"));
    EXPECT_EQ(refused.message, S("获取“顾客取消登记”单据号失败！"));
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM MMDesk")).toInt(), 2);

    c().exec(S("INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FOrder, FStartup) VALUES ('销货单', '退客', 'TK', 2, TRUE)"));
    ASSERT_TRUE(CancelRegistration(c(), ProgramWorkContext(), S("A1"), S("走错"), 0).ok);
    ASSERT_TRUE(CancelRegistration(c(), ProgramWorkContext(), S("A2"), S("重复"), 0).ok);
    const Recordset r = c().query(S("SELECT FGroup, FNum, FNote, 台号, 开台时间, FIamt, FRebateRate, FPosNo, F制单人, 班次ID "
                                    "FROM ICSales ORDER BY FNum"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.at(0, S("FGroup")).toString(), S("退客"));
    EXPECT_EQ(r.at(0, S("FNum")).toString(), S("TK-01-200705010043"));
    EXPECT_EQ(r.at(1, S("FNum")).toString(), S("TK-01-200705010044"));
    EXPECT_EQ(r.at(0, S("FNote")).toString(), S("走错"));
    EXPECT_EQ(r.at(0, S("台号")).toString(), S("A1"));
    EXPECT_EQ(r.at(0, S("开台时间")).toString(), S("2026-12-16 10:00"));
    EXPECT_TRUE(Decimal::fromVariant(r.at(0, S("FIamt"))).isZero());
    EXPECT_EQ(Decimal::fromVariant(r.at(0, S("FRebateRate"))).toString(), S("-1"));
    EXPECT_EQ(r.at(0, S("FPosNo")).toString(), S("01"));
    EXPECT_EQ(r.at(0, S("F制单人")).toString(), S("Ann"));
    EXPECT_EQ(r.at(0, S("班次ID")).toString(), S("S1"));
    EXPECT_EQ(c().scalar(S("SELECT FBillNo FROM MMPos WHERE FPosNo = '01'")).toString(), S("TK-01-200705010044"));
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM MMDesk")).toInt(), 0);

    // A word whose code is empty still numbers the bill: only a missing word stops it.
    c().exec(S("UPDATE MMBillGroup SET FCode = '' WHERE FBillType = '销货单' AND FGroup = '退客'"));
    test::insertDesk(c(), {S("A3")});
    ASSERT_TRUE(CancelRegistration(c(), ProgramWorkContext(), S("A3"), S("走错"), 0).ok);
    EXPECT_EQ(c().scalar(S("SELECT FBillNo FROM MMPos WHERE FPosNo = '01'")).toString(), S("-01-200705010045"));
}

// The desk rules write the operator, workstation, warehouse, period and shift they are given, not
// this program's: another workstation's registration, line, return and cancellation.
TEST_P(CancelBills, TheDeskRulesWriteWhoAndWhereTheyAreGiven)
{
    test::prepareFrontDesk(c());
    SetCancelBillWriter(WriteCancelBill);
    c().exec(S("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('T2', '二号机', '')"));
    c().exec(S("INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FOrder, FStartup) VALUES ('销货单', '退客', 'TK', 2, TRUE)"));
    // The other workstation's period is the account set's, which this program's cache has not read.
    c().exec(S("UPDATE MMAisSet SET FCurrPeriod = 200706"));
    const WorkContext there{200706, S("E9"), S("Bob"), S("T2"), S("002"), S("S7"), S("号牌")};
    const QVariant ownCounter = c().scalar(S("SELECT FBillNo FROM MMPos WHERE FPosNo = '01'"));
    const auto values = [](const Recordset& r, int row = 0) {
        QStringList out;
        for (int col = 0; col < r.columnCount(); ++col) out << variantText(r.at(row, col));
        return out;
    };
    ASSERT_TRUE(RegisterGuest(c(), there, {S("散客"), S("B1"), S("客"), S("女"), {}, {}}).ok);
    NewLine line;
    line.tag = S("B1");
    line.incode = S("S001");
    line.price = line.amount = Decimal::fromInt(10);
    line.qty = Decimal::fromInt(1);
    AddedLine added;
    ASSERT_TRUE(AddLine(c(), there, DeskSettings::fromAisSettings(), line, &added).ok);
    ASSERT_TRUE(ReturnLine(c(), there, DeskSettings::fromAisSettings(), {S("B1"), added.guid, Decimal::fromInt(1)}, Decimal::fromInt(1), S("退"), true).ok);
    EXPECT_EQ(values(c().query(S("SELECT FPosNo, 操作员, 班次ID FROM MMDesk WHERE 台号 = 'B1'"))),
              (QStringList{S("T2"), S("Bob"), S("S7")}));
    const Recordset lines = c().query(S("SELECT 操作员, FPosNo, FStorageNo FROM ICSalesingDetail WHERE 台号 = 'B1'"));
    ASSERT_EQ(lines.rowCount(), 2);
    for (int r = 0; r < 2; ++r) EXPECT_EQ(values(lines, r), (QStringList{S("Bob"), S("T2"), S("002")})) << r;

    const DeskOutcome cancelled = CancelRegistration(c(), there, S("B1"), S("走错"), OwnedLineCount(c(), S("B1")));
    ASSERT_TRUE(cancelled.ok) << cancelled.message.toStdString();
    EXPECT_EQ(values(c().query(S("SELECT FPeriod, 班次ID, FEmpNo, FEmpName FROM IC人数 WHERE 台号 = 'B1' AND 操作 = '退客'"))),
              (QStringList{S("200706"), S("S7"), S("E9"), S("Bob")}));
    const Recordset bill = c().query(S("SELECT FPeriod, FNum, FPosNo, F制单人, 班次ID, FStorageNo FROM ICSales WHERE 台号 = 'B1'"));
    ASSERT_EQ(bill.rowCount(), 1);
    EXPECT_EQ(values(bill), (QStringList{S("200706"), S("TK-T2-") + QDate::currentDate().toString(S("yyyyMMdd")) + S("0001"),
                                             S("T2"), S("Bob"), S("S7"), S("002")}));
    EXPECT_EQ(c().scalar(S("SELECT FBillNo FROM MMPos WHERE FPosNo = '01'")), ownCounter);

    // The refusals name the tags with the desk word given, not this program's.
    EXPECT_EQ(CancelRegistration(c(), there, S("B1"), S("走错"), 0).message, S("指定号牌号码“B1”不存在！"));
    // The hand lock of a tag no longer on the board writes nothing and says nothing.
    EXPECT_TRUE(SetDeskLock(c(), S("B9"), kDeskLockWord).ok);
}

SALON_ENGINE_TESTS(CancelBills);
