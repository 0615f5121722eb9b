#include "aisconnection.h"
#include "deskfixture.h"
#include "dialogscript.h"
#include "dlgprnsetup.h"
#include "handoversheet.h"
#include "enginetest.h"
#include "frmjb.h"
#include "printer.h"
#include "reportwindow.h"
#include "shifthandover.h"

#include <QLineEdit>
#include <QPushButton>

using namespace salon;

namespace {

// The receipts of a shift as the receipt ledger would sum them (receipts are stored negative).
ShiftLedger FixtureLedger(QMap<QString, Decimal> receipts, Decimal dropped)
{
    ShiftLedger l;
    l.receiptsByWord = [receipts](Connection&, const QString& shiftId) {
        return shiftId == QStringLiteral("S1") ? receipts : QMap<QString, Decimal>{};
    };
    l.droppedChange = [dropped](Connection&, const QString&) { return dropped; };
    return l;
}

Decimal d(const char* s) { return *Decimal::parse(QString::fromUtf8(s)); }

} // namespace

class ShiftHandoverRules : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        use_.emplace(false);
        test::prepareFrontDesk(c());
        c().exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, 班次ID) VALUES ('T9', 'POS9', 'S1')"));
        c().exec(QStringLiteral("INSERT INTO IC班次 (班次ID, FEmpNo, FEmpName, FPosNo, FBeginDate, FEndDate, 备用金) "
                                "VALUES ('S1', 'E01', 'Ann', 'T9', '2026-12-17 08:00', '', 100)"));
    }
    void TearDown() override
    {
        use_.reset();
        EngineTest::TearDown();
    }
    Connection& c() { return use_->connection(); }
    std::optional<AisUse> use_;
};

TEST_P(ShiftHandoverRules, TotalsByPaymentWayHeadCountAndOpenDesks)
{
    test::insertDesk(c(), {QStringLiteral("A1")});  // 操作员 Ann, shift S1
    test::insertDesk(c(), {QStringLiteral("R1"), QStringLiteral("女"), QStringLiteral("房间"), QStringLiteral("A1")});
    c().exec(QStringLiteral("UPDATE MMDesk SET 押金 = 20 WHERE 台号 = 'A1'"));
    test::insertLine(c(), {QStringLiteral("g1"), QStringLiteral("A1")});  // 30 open
    c().exec(QStringLiteral("INSERT INTO IC人数 (FPeriod, 台号, 操作, 人数, 班次ID) VALUES (202612, 'A1', '来客', 1, 'S1'), "
                            "(202612, 'A2', '结帐', 1, 'S1'), (202612, 'A3', '结帐', 1, 'S1'), (202612, 'A4', '结帐', 1, 'S1'), "
                            "(202612, 'A5', '结帐', 1, 'S1'), (202612, 'A6', '退客', 1, 'S1'), (202612, 'X', '结帐', 1, 'S9')"));
    QString error;
    const auto t = ComputeShiftTotals(
        c(), QStringLiteral("T9"), FixtureLedger({{"应收", d("500")}, {"现金", d("-300")}, {"储值卡", d("-150")}}, d("2")), 2, error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->due, d("502"));
    EXPECT_EQ(t->dropped, d("2"));
    EXPECT_EQ(t->cash, d("300"));
    EXPECT_EQ(t->card, d("150"));
    EXPECT_EQ(t->onAccount, d("50"));
    EXPECT_EQ(t->deposits, d("20"));
    EXPECT_EQ(t->cashToHand, d("420"));  // cash, deposits and float
    EXPECT_EQ(t->arrivals, 1);
    EXPECT_EQ(t->cancelled, 1);
    EXPECT_EQ(t->settled, 4);
    EXPECT_EQ(t->average, d("125.5"));
    EXPECT_EQ(t->openAmount, d("30"));
    EXPECT_EQ(t->openDesks, 1);  // the room is no guest

    QString none;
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
    EXPECT_EQ(row.decimal(QStringLiteral("FCashJS_JE")), d("180"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT 班次ID FROM MMPos WHERE FPosNo = 'T9'")).toString(), QString());

    // A second handover of the same shift writes nothing; without an open shift there is nothing to total.
    EXPECT_TRUE(HandOverShift(c(), *t, QStringLiteral("T9"), QStringLiteral("2026-12-17 19:00")).contains(NoOpenShiftText()));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT FEndDate FROM IC班次 WHERE 班次ID = 'S1'")).toString(), QStringLiteral("2026-12-17 18:00"));
    EXPECT_FALSE(ComputeShiftTotals(c(), QStringLiteral("T9"), FixtureLedger({}, {}), 2, error));
    EXPECT_EQ(error, NoOpenShiftText());
    EXPECT_FALSE(ComputeShiftTotals(c(), QStringLiteral("09"), FixtureLedger({}, {}), 2, error));
    EXPECT_EQ(error, QStringLiteral("本机的POS设置不正确，请重新设定！"));
}

TEST_P(ShiftHandoverRules, TheAccountSetLedgerSumsTheShiftsReceiptsAndDroppedChange)
{
    c().exec(QStringLiteral("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FAmount, 班次ID) VALUES "
                            "(1, 202612, '应收', '1', 500, 'S1'), (2, 202612, '现金', '1', -300, 'S1'), "
                            "(3, 202612, '储值卡', '1', -150, 'S1'), (4, 202612, '现金', '2', -70, 'S9')"));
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

TEST_P(ShiftHandoverRules, TheShiftsReportsAndTheSheetsPrintSettingsOpenFromTheForm)
{
    G().PosNo = QStringLiteral("T9");
    c().exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = 'COPIES=2' WHERE FBillType = '交班单'"));
    // A checkout bill of this shift and one of another, each with a line.
    c().exec(QStringLiteral("INSERT INTO ICSales (FPeriod, FGroup, FNum, 班次ID) VALUES (202612, '消费', 'B1', 'S1'), "
                            "(202612, '消费', 'B2', 'S9')"));
    c().exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode) VALUES "
                            "(1, 202612, '消费', 'B1', 'S001'), (1, 202612, '消费', 'B2', 'S001')"));
    QList<ReportArgs> opened;
    SetReportWindowOpener([&](ReportArgs& args, QWidget*) { opened << args; });
    test::DialogScript script;
    script.form([&](QDialog& d) {
        // The deposits only count into the cash to hand over; their box is not shown.
        EXPECT_TRUE(d.findChild<QLineEdit*>(QStringLiteral("txtField_9"))->isHidden());
        auto click = [&d](int i) { d.findChild<QPushButton*>(QStringLiteral("Cmd_%1").arg(i))->click(); };
        click(4);
        click(5);
        click(3);
        click(3);
        click(1);
        return d.result();
    });
    // The sheet's settings as stored, then as the first dialog left them.
    script.form([](QDialog& d) {
        auto& setup = static_cast<print::DlgPrnSetup&>(d);
        EXPECT_EQ(setup.boxText(22), QStringLiteral("2"));
        setup.setBoxText(22, QStringLiteral("3"));
        d.findChild<QPushButton*>(QStringLiteral("Cmd_0"))->click();
        return d.result();
    });
    script.form([](QDialog& d) {
        EXPECT_EQ(static_cast<print::DlgPrnSetup&>(d).boxText(22), QStringLiteral("3"));
        d.reject();
        return d.result();
    });
    EXPECT_EQ(OpenShiftHandoverForm(QStringLiteral("开单"), {}), QStringLiteral("CANCEL"));
    EXPECT_TRUE(script.finished());
    SetReportWindowOpener({});

    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].ReportId, QStringLiteral("339"));
    EXPECT_EQ(opened[1].ReportId, QStringLiteral("338"));
    for (const ReportArgs& a : opened) {
        EXPECT_EQ(a.Mode, QStringLiteral("BROWSER"));
        EXPECT_EQ(a.TableKey, QStringLiteral("SALESDETAIL"));
        EXPECT_EQ(a.TableKey2, QStringLiteral("SALESDETAIL"));
        EXPECT_EQ(a.FilterValues, QVariantList{QStringLiteral("S1")});
        // The filter selects this shift's lines from the report's view.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM SalesDetail WHERE ") + a.Filter, a.FilterValues).toInt(), 1);
    }
    // Nothing was written: the shift is still open.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT 班次ID FROM MMPos WHERE FPosNo = 'T9'")).toString(), QStringLiteral("S1"));
}

TEST(ShiftHandoverSheet, PrintsTheComputedTotals)
{
    print::PrintCapture capture;
    ShiftTotals t;
    t.operatorName = QStringLiteral("Ann");
    t.beginDate = QStringLiteral("2026-12-17 08:00");
    t.due = d("502");
    t.dropped = d("2");
    t.cash = d("300.125");
    t.settled = 4;
    ASSERT_TRUE(PrintHandoverSheet(t, QStringLiteral("2026-12-17 18:00"), {}, QStringLiteral("Ann"),
                                   QStringLiteral("2026-12-17 18:00:05"), true));
    ASSERT_EQ(capture.pageJobs.size(), 1);
    const QString text = capture.pageJobs[0].text();
    EXPECT_TRUE(text.contains(QStringLiteral("操作员交班单")));
    EXPECT_TRUE(text.contains(QStringLiteral("时间：2026-12-17 08:00-2026-12-17 18:00")));
    EXPECT_TRUE(text.contains(QStringLiteral("502.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("300.125")));
    EXPECT_TRUE(text.contains(QStringLiteral("制单人：Ann")));
}

SALON_ENGINE_TESTS(ShiftHandoverRules);
