/*
 * Drives the shift handover from its form through to the stored row and the printed sheet, with a
 * script answering the modal dialogs. The form tests set up the database and often the current
 * shift ledger, queue the dialog steps in the order the dialogs open, then call
 * OpenShiftHandoverForm, which returns OK, CANCEL or ERROR. They then check what was shown,
 * stored, printed or passed to the report opener. The ledger and the opener outlive a single test,
 * so a test that replaces one puts it back. The sheet is also printed once straight from totals,
 * without the form.
 */
#include "dialogscript.h"
#include "dlgprnsetup.h"
#include "frmjb.h"
#include "handoversheet.h"
#include "printer.h"
#include "reportwindow.h"
#include "settings.h"
#include "shiftfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

using namespace salon;
using test::d;

// Holds the one path shared by the tests that complete a handover; those that cancel or fail call
// OpenShiftHandoverForm themselves.
class ShiftHandoverForm : public test::ShiftFixture {
protected:
    // Opens the form to hand over, with the script's steps, then the handover confirmed and the
    // program's end said; the ledger kept is put back.
    void handOver(test::DialogScript& script, const ShiftLedger& kept)
    {
        // The caller must already have queued its form step, because steps are used in the order
        // they were added and these two messages come after the form's own work. The checks here
        // are EXPECT, not ASSERT, so a failed one still reaches the line that restores the ledger.
        script.message(QStringLiteral("确认交班吗？"), ui::Answer::Yes);
        script.message(QStringLiteral("系统将自动退出，请重新登录！"));
        EXPECT_EQ(OpenShiftHandoverForm(QStringLiteral("开单"), {}), QStringLiteral("OK"));
        CurrentShiftLedger() = kept;
        EXPECT_TRUE(script.finished());
    }
};

TEST_P(ShiftHandoverForm, TheShiftsReportsAndTheSheetsPrintSettingsOpenFromTheForm)
{
    G().PosNo = QStringLiteral("T9");
    c().exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = 'COPIES=2' WHERE FBillType = '交班单'"));
    // A checkout bill of this shift and one of another, each with a line.
    c().exec(QStringLiteral("INSERT INTO ICSales (FPeriod, FGroup, FNum, 班次ID) VALUES (202612, '消费', 'B1', 'S1'), "
                            "(202612, '消费', 'B2', 'S9')"));
    c().exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode) VALUES "
                            "(1, 202612, '消费', 'B1', 'S001'), (1, 202612, '消费', 'B2', 'S001')"));
    QList<ReportArgs> opened;
    // The opener keeps a reference to the local list, so it has to be cleared before this test
    // returns; a later report would otherwise write to a dead object.
    SetReportWindowOpener([&](ReportArgs& args, QWidget*) { opened << args; });
    test::DialogScript script;
    script.form([&](QDialog& d) {
        // The deposits only count into the cash to hand over; their box is not shown.
        EXPECT_TRUE(d.findChild<QLineEdit*>(QStringLiteral("txtField_9"))->isHidden());
        auto click = [&d](int i) { d.findChild<QPushButton*>(QStringLiteral("Cmd_%1").arg(i))->click(); };
        // Buttons 4 and 5 open reports 339 and 338, in that order. Button 3 opens the print
        // settings, twice, while this step is still running, so the two form steps queued below
        // are used from inside these clicks. Button 1 leaves the form with CANCEL.
        click(4);
        click(5);
        click(3);
        click(3);
        click(1);
        return d.result();
    });
    // The sheet's settings as stored, then as the first dialog left them.
    script.form([](QDialog& d) {
        // Box 22 holds the copies: the stored COPIES=2 shows as 2. Accepting with button 0 after
        // typing 3 must save it, which the second opening proves by showing 3.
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

    // ASSERT stops the test here on a wrong count, since the next lines index the list.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].ReportId, QStringLiteral("339"));
    EXPECT_EQ(opened[1].ReportId, QStringLiteral("338"));
    // Both reports get the same filter with S1 as its bound value. B1 of S1 and B2 of S9 have one
    // line each, so a count of 1 shows that the other shift's line is kept out.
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

// The totals as the form shows them: amounts with two decimals and up to two more, every desk of the
// account set counted open; Enter, Down and Up move between the fields; the cash to hand over as
// the operator corrected it is what the handover writes.
TEST_P(ShiftHandoverForm, ShowsTheTotalsMovesByEnterAndWritesWhatItShows)
{
    G().PosNo = QStringLiteral("T9");
    test::insertDesk(c(), {QStringLiteral("A1")});
    test::insertDesk(c(), {QStringLiteral("R1"), QStringLiteral("女"), QStringLiteral("房间"), QStringLiteral("A1")});
    const ShiftLedger kept = CurrentShiftLedger();
    // Worked through: 500 due plus the 2 given separately shows as 502.00; the cash of -300.125
    // shows with its sign turned as 300.125; what remains is 500 - 300.125 - 150 = 49.875. The two
    // desks inserted above give the 2 in field 16.
    CurrentShiftLedger() = test::FixtureLedger({{"应收", d("500")}, {"现金", d("-300.125")}, {"储值卡", d("-150")}}, d("2"));
    test::DialogScript script;
    script.form([&](QDialog& form) {
        auto field = [&form](int i) { return form.findChild<QLineEdit*>(QStringLiteral("txtField_%1").arg(i)); };
        EXPECT_EQ(field(3)->text(), QStringLiteral("502.00"));
        EXPECT_EQ(field(4)->text(), QStringLiteral("300.125"));
        EXPECT_EQ(field(7)->text(), QStringLiteral("49.875"));
        EXPECT_EQ(field(16)->text(), QStringLiteral("2"));
        form.show();
        form.activateWindow();
        // The focus checks below need an active window, because hasFocus is false for a widget in
        // an inactive one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        // The head counts are followed by their unit: 来客：n 人.
        for (int i : {13, 14, 15}) {
            // Both rectangles are mapped to the form, so box and label can be compared even if
            // their parents differ. A label counts as the unit when it starts less than 24 pixels
            // right of the box and its centre is within 3 pixels of the box's height centre.
            const QRect box(field(i)->mapTo(&form, QPoint()), field(i)->size());
            int units = 0;
            for (const QLabel* l : form.findChildren<QLabel*>()) {
                const QRect r(l->mapTo(&form, QPoint()), l->size());
                if (l->text() == u"人" && l->isVisible() && r.left() >= box.right() && r.left() - box.right() < 24 && std::abs(r.center().y() - box.center().y()) <= 3) ++units;
            }
            EXPECT_EQ(units, 1) << i;
        }
        field(0)->setFocus();
        QTest::keyClick(field(0), Qt::Key_Return);
        EXPECT_TRUE(field(1)->hasFocus());
        QTest::keyClick(field(1), Qt::Key_Down);
        EXPECT_TRUE(field(2)->hasFocus());
        QTest::keyClick(field(2), Qt::Key_Up);
        EXPECT_TRUE(field(1)->hasFocus());
        // Field 12 is the cash to hand over; 400 differs from the computed figure, so finding it
        // in FCashJS_JE proves that the typed text was written.
        field(12)->setText(QStringLiteral("400"));
        static_cast<frmJB&>(form).commandClick(0);
        return form.result();
    });
    handOver(script, kept);
    const Recordset row = c().query(QStringLiteral("SELECT FCashJS_JE, 未结帐人数 FROM IC班次 WHERE 班次ID = 'S1'"));
    EXPECT_EQ(row.decimal(QStringLiteral("FCashJS_JE")), d("400"));
    EXPECT_EQ(row.integer(QStringLiteral("未结帐人数")), 2);
}

// A failed load says its step, a line break and the database's description, which a failed check
// leaves empty.
TEST_P(ShiftHandoverForm, AFailedLoadSaysItsStepAndALineBreak)
{
    const struct {
        const char* pos;
        const char* mode;
        const char* shift;
        const char* said;
    } cases[] = {
        {"NOPE", "开单", "", "本机的POS设置不正确，请重新设定！\r\n"},
        {"T9", "浏览", "", "班次标识不能为空！\r\n"},
        {"T9", "浏览", "S7", "指定‘班次标识’不正确！\r\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.said);
        G().PosNo = QString::fromUtf8(k.pos);
        test::DialogScript script;
        script.message(QString::fromUtf8(k.said));
        EXPECT_EQ(OpenShiftHandoverForm(QString::fromUtf8(k.mode), QString::fromUtf8(k.shift)), QStringLiteral("ERROR"));
        // The message is indexed next, so an empty list must end the test first.
        ASSERT_EQ(script.shownMessages.size(), 1);
        EXPECT_EQ(script.shownMessages[0].text, QString::fromUtf8(k.said));
        EXPECT_EQ(script.shownMessages[0].title, G().ProductName);
    }
}

// The handover writes every number as its field shows it; its sheet shows the same, ended at the
// moment of printing, while a shift shown read only prints its row as stored, whatever is typed.
TEST_P(ShiftHandoverForm, TheSheetAndTheHandoverTakeTheNumbersAsShownAndAStoredShiftPrintsItsRow)
{
    G().PosNo = QStringLiteral("T9");
    // The settings are loaded again after the update so that the form works with the changed
    // decimals. With 0 here the cash of 300.125 is shown as 300.13, where the test above sees all
    // three decimals.
    c().exec(QStringLiteral("UPDATE MMAisSet SET FDecimalJE = 0"));
    LoadAisSettings();
    const ShiftLedger kept = CurrentShiftLedger();
    CurrentShiftLedger() = test::FixtureLedger({{"应收", d("500")}, {"现金", d("-300.125")}}, {});
    print::PrintCapture capture;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    test::DialogScript script;
    script.form([&](QDialog& form) {
        auto field = [&form](int i) { return form.findChild<QLineEdit*>(QStringLiteral("txtField_%1").arg(i)); };
        EXPECT_EQ(field(4)->text(), QStringLiteral("300.13"));
        EXPECT_TRUE(form.windowFlags() & Qt::CustomizeWindowHint);
        EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum sizes mean the form cannot be resized.
        EXPECT_EQ(form.minimumSize(), form.maximumSize());
        // The typed end separates the two outputs: the sheet printed by button 2 must carry
        // today's date instead, while the handover by button 0 stores 2030-01-01 00:00 as typed.
        field(2)->setText(QStringLiteral("2030-01-01 00:00"));
        form.findChild<QPushButton*>(QStringLiteral("Cmd_2"))->click();
        form.findChild<QPushButton*>(QStringLiteral("Cmd_0"))->click();
        return form.result();
    });
    handOver(script, kept);
    ASSERT_EQ(capture.pageJobs.size(), 1);
    QString sheet = capture.pageJobs[0].text();
    // The space after the number is part of the check: a longer figure such as 300.135 would not
    // match.
    EXPECT_TRUE(sheet.contains(QStringLiteral("现金 300.13 "))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("-") + today)) << sheet.toStdString();
    Recordset row = c().query(QStringLiteral("SELECT FCashGathering, FEndDate FROM IC班次 WHERE 班次ID = 'S1'"));
    EXPECT_EQ(row.decimal(QStringLiteral("FCashGathering")), d("300.13"));
    EXPECT_EQ(row.text(QStringLiteral("FEndDate")), QStringLiteral("2030-01-01 00:00"));

    // Gives the closed shift values that differ from what is typed below, so the sheet shows which
    // source it used: 12 against 999, and 2026-12-17 18:00 against 2030.
    c().exec(QStringLiteral("UPDATE IC班次 SET FEndDate = '2026-12-17 18:00', 未结帐金额 = 12 WHERE 班次ID = 'S1'"));
    test::DialogScript view;
    view.form([](QDialog& form) {
        form.findChild<QLineEdit*>(QStringLiteral("txtField_18"))->setText(QStringLiteral("999"));
        form.findChild<QLineEdit*>(QStringLiteral("txtField_2"))->setText(QStringLiteral("2030-01-01 00:00"));
        // Focus leaves the text boxes before printing, so the typed values are not left in a box
        // still being edited.
        form.findChild<QPushButton*>(QStringLiteral("Cmd_1"))->setFocus();
        form.findChild<QPushButton*>(QStringLiteral("Cmd_2"))->click();
        return 0;
    });
    EXPECT_EQ(OpenShiftHandoverForm(QStringLiteral("浏览"), QStringLiteral("S1")), QStringLiteral("CANCEL"));
    // The same capture is still collecting, so the sheet from the handover is job 0 and this one
    // is job 1.
    ASSERT_EQ(capture.pageJobs.size(), 2);
    sheet = capture.pageJobs[1].text();
    EXPECT_TRUE(sheet.contains(QStringLiteral("未结帐金额 12.00"))) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains(QStringLiteral("999")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("-2026-12-17 18:00"))) << sheet.toStdString();
}

// Needs no form or database: the totals are filled in by hand. The period joins beginDate with the
// end passed as an argument, 502 gains two decimals, and 300.125 keeps its third.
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

// GoogleTest runs a TEST_P body only for parameters that an instantiation supplies, so the name
// given here must stay the same as the fixture class.
SALON_ENGINE_TESTS(ShiftHandoverForm);
