#include "aisbegin.h"
#include "aiscalendar.h"
#include "aisconnection.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "dlgaisinfo.h"
#include "dlgendperiod.h"
#include "enginetest.h"
#include "globals.h"
#include "periodclose.h"
#include "settings.h"
#include "accountsettest.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace salon;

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

class PeriodClosing : public test::AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Two stock goods items in two warehouses, and a service item, which has no stock.
        c().exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES "
                   "('G1', '洗发水', 1, 10, 40, 0, 0, 'Y'), ('G2', '护发素', 1, 5, 25.5, 0, 0, 'N'), "
                   "('C1', '剪发', 2, 3, 9, 0, 0, 'N')"));
        c().exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES "
                   "('G1', '01', 6, 24, 0, 0, 'Y'), ('G1', '02', 4, 16, 1, 2, 'N'), ('G2', '01', 5, 25.5, 0, 0, 'N')"));
        ASSERT_EQ(StartAccountSet(c(), {2026, 12, 12, S("2026-12-01")}), QString());
        // After the start the opening stock of the goods is their stock; change it for the period.
        c().exec(S("UPDATE ICGoods_Stock SET FQty = 12, FIamt = 48 WHERE FIncode = 'G1'"));
        ASSERT_TRUE(LoadAisSettings());
    }
    // Everything a closing writes.
    QString state()
    {
        return rows(S("SELECT FCurrYear, FCurrPeriod, FCurrBeginDate FROM MMAisSet")) + u'|'
             + rows(S("SELECT FIncode, FQty, FIamt, FQty0, FIamt0 FROM ICGoods_Stock ORDER BY FIncode")) + u'|'
             + rows(S("SELECT FIncode, FStorageNo, FQty0, FIamt0 FROM ICStorage ORDER BY FIncode, FStorageNo")) + u'|'
             + rows(S("SELECT FPeriod, FIncode FROM ICStock_Period ORDER BY FPeriod, FIncode")) + u'|'
             + rows(S("SELECT FPeriod, FIncode, FStorageNo FROM ICStorage_Period ORDER BY FPeriod, FIncode, FStorageNo"));
    }
};

// Period 12 closes into period 1 of the next year through the dialog of the command 期末结帐.
TEST_P(PeriodClosing, TheDialogClosesTheYearsLastPeriodWithSnapshots)
{
    RegisterPeriodCommands();
    test::DialogScript s;
    s.form([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), S("本期结帐"));
        EXPECT_EQ(d.findChild<QLineEdit*>(S("txtYear"))->text(), S("2027"));
        EXPECT_EQ(d.findChild<QLineEdit*>(S("txtPeriod"))->text(), S("1"));
        EXPECT_TRUE(d.findChild<QLineEdit*>(S("txtYear"))->isReadOnly());
        // The hint names the button the dialog has.
        bool named = false;
        for (const QLabel* l : d.findChildren<QLabel*>())
            if (l->text().startsWith(S("按“")))
                named = l->text().contains(S("“") + d.findChild<QPushButton*>(S("CmdStart"))->text().remove(S(">>")) + S("”按钮"));
        EXPECT_TRUE(named);
        d.findChild<QPushButton*>(S("CmdStart"))->click();
        return d.result();
    });
    EXPECT_EQ(DispatchCommand(S("期末结帐")), DispatchOutcome::Done);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(EndPeriodArgs().Result, S("OK"));
    EXPECT_EQ(GetAisSetting(S("FCurrPeriod")).toInt(), 202701);  // reloaded

    EXPECT_EQ(rows(S("SELECT FCurrYear, FCurrPeriod, FStartPeriod, FCurrBeginDate, FCurrEndDate FROM MMAisSet")),
              S("2027/202701/202612/2026-12-01/2026-12-01"));
    // The snapshots hold the end of the period and its start; the service item has none.
    EXPECT_EQ(rows(S("SELECT FPeriod, FIncode, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStock_Period ORDER BY FIncode")),
              S("202612/G1/12/48/10/40/Y 202612/G2/5/25.5/5/25.5/N"));
    EXPECT_EQ(rows(S("SELECT FPeriod, FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage_Period "
                     "ORDER BY FIncode, FStorageNo")),
              S("202612/G1/01/6/24/0/0/Y 202612/G1/02/4/16/1/2/N 202612/G2/01/5/25.5/0/0/N"));
    // The next period opens with the stock as it stood; the service item keeps its columns.
    EXPECT_EQ(rows(S("SELECT FIncode, FQty0, FIamt0 FROM ICGoods_Stock ORDER BY FIncode")), S("C1/0/0 G1/12/48 G2/5/25.5"));
    EXPECT_EQ(rows(S("SELECT FIncode, FStorageNo, FQty0, FIamt0 FROM ICStorage ORDER BY FIncode, FStorageNo")),
              S("G1/01/6/24 G1/02/4/16 G2/01/5/25.5"));
    // The report views read the snapshots with the goods' names.
    EXPECT_EQ(rows(S("SELECT FName, FQty FROM Stock_Period WHERE FPeriod = 202612 AND FIncode = 'G1'")), S("洗发水/12"));
    EXPECT_EQ(rows(S("SELECT FStorageNo, FQty FROM Storage_Period WHERE FPeriod = 202612 AND FIncode = 'G1' ORDER BY FStorageNo")),
              S("01/6 02/4"));

    // A middle period moves on within the year.
    s.form([](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>(S("txtPeriod"))->text(), S("2"));
        d.findChild<QPushButton*>(S("CmdStart"))->click();
        return d.result();
    });
    EXPECT_EQ(OpenEndPeriod(), S("OK"));
    EXPECT_EQ(rows(S("SELECT FCurrYear, FCurrPeriod FROM MMAisSet")), S("2027/202702"));
    EXPECT_EQ(rows(S("SELECT COUNT(*) FROM ICStock_Period WHERE FPeriod = 202701")), S("2"));

    // 取消 changes nothing.
    const QString before = state();
    s.form([](QDialog& d) {
        d.findChild<QPushButton*>(S("CmdCancel"))->click();
        return d.result();
    });
    EXPECT_EQ(OpenEndPeriod(), QString());
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(s.finished());
}

TEST_P(PeriodClosing, TheDialogRefusesBeforeItIsShown)
{
    struct Case {
        const char* rights;
        const char* sql;        // what makes the set refuse
        bool closeSet;          // no account set open
        const char* refusal;
    };
    const Case cases[] = {
        {"XX=T", "", false, "您无“月末结帐”权限！"},
        {"QMJZ=T", "UPDATE MMAisSet SET FClosingFlag = TRUE", false, "本帐套为往年数据，不能进行结帐。"},
        {"QMJZ=T", "", true, "没有打开的帐套，不能进行结帐。"},
        {"QMJZ=T", "UPDATE MMAisSet SET FInitFlag = FALSE, FCurrPeriod = NULL, FCurrYear = NULL, FPeriodsPerYear = NULL", false,
         "帐套尚未启用，不能进行结帐。"},
    };
    const QString before = state();
    const QString caption = G().AisCaption;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.refusal);
        G().OperatorRights = S(k.rights);
        G().AisCaption = k.closeSet ? QString() : caption;
        const QString setBefore = rows(S("SELECT * FROM MMAisSet"));
        if (*k.sql) c().exec(S(k.sql));
        ASSERT_TRUE(LoadAisSettings());
        test::DialogScript s;
        s.message(S(k.refusal));
        EXPECT_EQ(OpenEndPeriod(), S("ERROR"));
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(s.shownMessages.value(0).title, S("本期结帐导向"));
        if (*k.sql) {
            c().exec(S("UPDATE MMAisSet SET FClosingFlag = FALSE, FInitFlag = TRUE, FCurrPeriod = 202612, FCurrYear = 2026, "
                       "FPeriodsPerYear = 12"));
        }
        EXPECT_EQ(rows(S("SELECT * FROM MMAisSet")), setBefore);
    }
    G().AisCaption = caption;
    EXPECT_EQ(state(), before);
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
    // A database failure, through the dialog: its message, "ERROR", nothing kept.
    c().exec(S("DROP VIEW Storage_Period"));
    c().exec(S("DROP TABLE ICStorage_Period"));
    test::DialogScript s;
    s.form([](QDialog& d) {
        d.findChild<QPushButton*>(S("CmdStart"))->click();
        EXPECT_EQ(d.findChild<QLineEdit*>(S("txtPeriod"))->text(), S("1"));  // still open with its proposal
        d.findChild<QPushButton*>(S("CmdCancel"))->click();
        return d.result();
    });
    s.message(S("程序生成本期间库存数据失败！\r\n"));
    EXPECT_EQ(OpenEndPeriod(), S("ERROR"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(rows(S("SELECT FCurrPeriod FROM MMAisSet")), S("202612"));
    EXPECT_EQ(rows(S("SELECT COUNT(*) FROM ICStock_Period")), S("0"));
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

// The properties dialog shows the identity and the calendar, opened modeless from its command.
TEST_P(PeriodClosing, ThePropertiesDialogShowsTheIdentityAndTheCalendar)
{
    RegisterPeriodCommands();
    G().ProductName = S("Lumaire 美业");
    c().exec(S("UPDATE MMAisSet SET FPrjName = 'O''Brien 沙龙', FFileName = 'salon.db', FDBVersion = '2.056', FType = '连锁', "
               "FDesigner = 'ADMIN', FCtDate = '2026-11-30 09:15', FStartPeriod = 202605, FStartYear = 2026"));
    ASSERT_TRUE(LoadAisSettings());
    const int uses = AisConnectionUses();
    EXPECT_EQ(DispatchCommand(S("帐套属性")), DispatchOutcome::Done);
    dlgAisInfo* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<dlgAisInfo*>(w); d && d->isVisible()) shown = d;
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isModal());
    EXPECT_EQ(AisConnectionUses(), uses);  // it holds no use while shown
    const std::pair<const char*, const char*> values[] = {
        {"lblTitle", "Lumaire 美业"}, {"lblPrjName", " O'Brien 沙龙 "}, {"lblFileName", " salon.db "}, {"lblVersion", "2.056"},
        {"lblType", "连锁"},          {"lblDesigner", "ADMIN"},          {"lblCtDate", "2026-11-30 09:15"}, {"lblPeriods", "12"},
        {"lblStartYear", "2026年"},   {"lblCurrYear", "2026年"},        {"lblStartPeriod", "5期"},        {"lblCurrPeriod", "12期"},
    };
    for (const auto& [label, text] : values) EXPECT_EQ(shown->value(label), S(text)) << label;
    shown->findChild<QPushButton*>(S("CmdClose"))->click();
    QApplication::processEvents();

    // A set not started; any number of periods.
    c().exec(S("UPDATE MMAisSet SET FStartYear = NULL, FCurrYear = NULL, FStartPeriod = NULL, FCurrPeriod = NULL, FPeriodsPerYear = -1"));
    ASSERT_TRUE(LoadAisSettings());
    std::unique_ptr<dlgAisInfo> blank(OpenAisInfo());
    ASSERT_TRUE(blank);
    blank->setAttribute(Qt::WA_DeleteOnClose, false);
    for (const auto& [label, text] : {std::pair{"lblPeriods", "任意"}, {"lblStartYear", "0年"}, {"lblCurrPeriod", "0期"}})
        EXPECT_EQ(blank->value(label), S(text)) << label;

    // Without the right: its message, no dialog, the use taken for the load released.
    G().OperatorRights = S("QMJZ=T");
    test::DialogScript s;
    s.message(S("您无查看“帐套属性”权限！"));
    EXPECT_EQ(OpenAisInfo(), nullptr);
    EXPECT_EQ(AisInfoArgs().Result, S("ERROR"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(AisConnectionUses(), uses);
}

// Writes the closing dialog's picture when SALON_SCREENSHOTS names a folder.
TEST_P(PeriodClosing, Screenshot)
{
    const QString folder = qEnvironmentVariable("SALON_SCREENSHOTS");
    if (folder.isEmpty() || engine() != Engine::SQLite) GTEST_SKIP();
    QDir().mkpath(folder);
    dlgEndPeriod d;
    d.show();
    EXPECT_TRUE(d.grab().save(QDir(folder).filePath(S("endperiod.png"))));
    G().ProductName = S("Lumaire");
    std::unique_ptr<dlgAisInfo> info(OpenAisInfo());
    ASSERT_TRUE(info);
    info->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(info->grab().save(QDir(folder).filePath(S("aisinfo.png"))));
}

SALON_ENGINE_TESTS(PeriodClosing);
