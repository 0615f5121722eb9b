// The closing and properties dialogs and their commands.
#include "dialogscript.h"
#include "dispatcher.h"
#include "periodfixtures.h"
#include "withcommands.h"
#include "aiscalendar.h"
#include "dlgaisbegin.h"
#include "dlgaisinfo.h"
#include "dlgendperiod.h"
#include "periodclose.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace salon;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}

class PeriodClosingDialog : public test::WithCommands<test::PeriodClosing> {};

// Period 12 closes into period 1 of the next year through the dialog of the command 期末结帐.
TEST_P(PeriodClosingDialog, TheDialogClosesTheYearsLastPeriodWithSnapshots)
{
    RegisterPeriodCommands();
    test::DialogScript s;
    s.form([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), S("本期结帐"));
        EXPECT_EQ(d.findChild<QLineEdit*>(S("txtYear"))->text(), S("2027"));
        EXPECT_EQ(d.findChild<QLineEdit*>(S("txtPeriod"))->text(), S("1"));
        EXPECT_TRUE(d.findChild<QLineEdit*>(S("txtYear"))->isReadOnly());
        bool hint = false;
        for (const QLabel* l : d.findChildren<QLabel*>()) hint = hint || l->text() == S("按继续按钮开始结帐，并生成下期数据。");
        EXPECT_TRUE(hint);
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

TEST_P(PeriodClosingDialog, TheDialogRefusesBeforeItIsShown)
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
        // A line feed and a carriage return, in this order, close the text (no error is pending).
        EXPECT_EQ(s.shownMessages.value(0).text, S(k.refusal) + S("\n\r"));
        if (*k.sql) {
            c().exec(S("UPDATE MMAisSet SET FClosingFlag = FALSE, FInitFlag = TRUE, FCurrPeriod = 202612, FCurrYear = 2026, "
                       "FPeriodsPerYear = 12"));
        }
        EXPECT_EQ(rows(S("SELECT * FROM MMAisSet")), setBefore);
    }
    G().AisCaption = caption;
    EXPECT_EQ(state(), before);
}

// Enter starts the closing only from its button: no button is the default. The started flag is
// not asked: a calendar with a period count has its next period, and closes.
TEST_P(PeriodClosingDialog, EnterStartsTheClosingOnlyFromItsButtonAndTheStartedFlagIsNotAsked)
{
    c().exec(S("UPDATE MMAisSet SET FInitFlag = FALSE"));
    ASSERT_TRUE(LoadAisSettings());
    const QString before = state();
    test::DialogScript s;
    s.form([&](QDialog& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        auto* year = d.findChild<QLineEdit*>(S("txtYear"));
        year->setFocus();
        QTest::keyClick(year, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(state(), before);
        auto* start = d.findChild<QPushButton*>(S("CmdStart"));
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Return);
        return d.result();
    });
    EXPECT_EQ(OpenEndPeriod(), S("OK"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(rows(S("SELECT FCurrYear, FCurrPeriod FROM MMAisSet")), S("2027/202701"));
}

// A database failure during the closing, through the dialog: its message, "ERROR", nothing kept.
TEST_P(PeriodClosingDialog, AFailedClosingIsReportedAndNothingKept)
{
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

// The properties dialog shows the identity and the calendar, opened modeless from its command.
TEST_P(PeriodClosingDialog, ThePropertiesDialogShowsTheIdentityAndTheCalendar)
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

    // A database error is the box's text, the step's message its title.
    G().OperatorRights = S("ALL=T");
    c().exec(S("ALTER TABLE MMAisSet RENAME TO MMAisSetAway"));
    s.message(QString());
    EXPECT_EQ(OpenAisInfo(), nullptr);
    c().exec(S("ALTER TABLE MMAisSetAway RENAME TO MMAisSet"));
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.last().title, S("操作帐套信息设置表失败！"));
    EXPECT_FALSE(s.shownMessages.last().text.contains(S("操作帐套信息设置表失败！")));
    EXPECT_FALSE(s.shownMessages.last().text.isEmpty());
}

// Writes the closing dialog's picture when SALON_SCREENSHOTS names a folder.
TEST_P(PeriodClosingDialog, Screenshot)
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

SALON_ENGINE_TESTS(PeriodClosingDialog);
