// The initialisation wizard and its command.
#include "dialogscript.h"
#include "posconfig.h"
#include "dispatcher.h"
#include "periodfixtures.h"
#include "withcommands.h"
#include "aisinit.h"
#include "dlgaisbegin.h"
#include "dlgaisinit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace salon;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// From the welcome page to the details of an operation (0 rebuild, 1 clearing) through the controls.
dlgAisInit& toDetails(QDialog& d, int option)
{
    auto& w = static_cast<dlgAisInit&>(d);
    w.commandClick(1);
    static_cast<QRadioButton*>(d.findChild<QWidget*>(QStringLiteral("OptDO_%1").arg(option)))->click();
    w.commandClick(1);
    return w;
}
} // namespace

class AccountDataInitWizard : public test::WithCommands<test::AccountDataInit> {};

// The wizard's pages, its choices and its refusals.
TEST_P(AccountDataInitWizard, TheWizardNavigatesAndOffersWhatTheSetAllows)
{
    c().exec(S("UPDATE MMAisSet SET FStartPeriod = 202603, FStartYear = 2025, FCurrYear = 2026, FCurrPeriod = 202608"));
    ASSERT_TRUE(LoadAisSettings());
    RegisterPeriodCommands();
    test::DialogScript s;
    s.form([this](QDialog& d) {
        auto& w = static_cast<dlgAisInit&>(d);
        const auto find = [&d](const QString& name) { return d.findChild<QWidget*>(name); };
        const auto cmd = [&](int i) { static_cast<QPushButton*>(find(QStringLiteral("Cmd_%1").arg(i)))->click(); };
        EXPECT_EQ(w.page(), 0);
        EXPECT_FALSE(find(S("Cmd_0"))->isEnabled());
        EXPECT_TRUE(static_cast<QLabel*>(find(S("Lab_0")))->text().contains(S("《") + G().ProductName + S("》")));
        cmd(1);
        EXPECT_EQ(w.page(), 1);
        EXPECT_FALSE(find(S("OptDO_2"))->isEnabled());
        cmd(1);  // no choice: 请选择操作方式？
        EXPECT_EQ(w.page(), 1);
        static_cast<QRadioButton*>(find(S("OptDO_0")))->click();
        EXPECT_TRUE(static_cast<QLabel*>(find(S("Lab_3")))->text().startsWith(S("说明：重建帐务")));
        cmd(1);
        EXPECT_TRUE(find(S("Pic2_1"))->isVisibleTo(&d));
        EXPECT_FALSE(find(S("Pic2_0"))->isVisibleTo(&d));
        EXPECT_EQ(static_cast<QCheckBox*>(find(S("ChkJCZL_8")))->text(), S("手牌信息设置"));
        cmd(0);
        static_cast<QRadioButton*>(find(S("OptDO_1")))->click();
        cmd(1);
        EXPECT_TRUE(find(S("Pic2_0"))->isVisibleTo(&d));
        EXPECT_FALSE(find(S("Pic2_1"))->isVisibleTo(&d));
        // The chooser: the current period first; within each year only the set's periods.
        auto* year = static_cast<QSpinBox*>(find(S("txtYear")));
        auto* period = static_cast<QSpinBox*>(find(S("txtPeriod")));
        EXPECT_EQ(year->value(), 2026);
        EXPECT_EQ(period->value(), 8);
        EXPECT_EQ(period->minimum(), 1);
        EXPECT_EQ(period->maximum(), 8);
        year->stepDown();
        EXPECT_EQ(year->value(), 2025);
        EXPECT_EQ(period->value(), 8);
        EXPECT_EQ(period->minimum(), 3);
        EXPECT_EQ(period->maximum(), 12);
        period->setValue(4);
        year->stepUp();
        EXPECT_EQ(period->value(), 4);
        EXPECT_EQ(w.chosenPeriod(), 202604);
        year->stepDown();
        period->setValue(3);
        EXPECT_EQ(w.chosenPeriod(), 202503);
        cmd(1);
        EXPECT_EQ(static_cast<QPushButton*>(find(S("Cmd_1")))->text(), S("完成(&S)"));
        cmd(0);
        EXPECT_EQ(static_cast<QPushButton*>(find(S("Cmd_1")))->text(), S("下一步(&N)"));
        cmd(2);
        return d.result();
    });
    s.message(S("请选择操作方式？"));
    EXPECT_EQ(DispatchCommand(S("帐务数据初始化")), DispatchOutcome::Done);
    EXPECT_EQ(AisInitArgs().Mode, S("CANCEL"));

    // A set not started offers only the rebuild; without the right nothing is shown.
    c().exec(S("UPDATE MMAisSet SET FInitFlag = FALSE"));
    ASSERT_TRUE(LoadAisSettings());
    s.form([](QDialog& d) {
        EXPECT_FALSE(d.findChild<QWidget*>(S("OptDO_1"))->isEnabled());
        EXPECT_TRUE(d.findChild<QWidget*>(S("OptDO_0"))->isEnabled());
        static_cast<dlgAisInit&>(d).commandClick(2);
        return d.result();
    });
    EXPECT_EQ(OpenAisInit(), S("CANCEL"));
    // The close box runs nothing and leaves the mode as the opener set it.
    s.form([](QDialog& d) {
        d.close();
        return d.result();
    });
    EXPECT_EQ(OpenAisInit(), S("增加"));
    G().OperatorRights = S("QMJZ=T");
    s.message(S("您无“帐务数据初始化”权限！"));
    EXPECT_EQ(OpenAisInit(), S("ERROR"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.shownMessages.last().text, S("您无“帐务数据初始化”权限！\r\n"));
}

// The rebuild through the wizard with the boxes as they stand at start (warehouses, workstations).
TEST_P(AccountDataInitWizard, TheWizardRebuildsTheSetKeepingWarehousesAndWorkstations)
{
    const QString fields = count("MMFieldInfo");
    fillLedgers();
    // The run reads the workstation's settings again: its number, and no warehouse.
    const QString station = ReadPosSet(nullptr).value_or(PosSetRow{}).FPosNo;
    G().PosNo = S("zz");
    G().StorageNo = S("01");
    test::DialogScript s;
    s.form([](QDialog& d) {
        dlgAisInit& w = toDetails(d, 0);
        w.commandClick(1);
        w.commandClick(1);  // 完成
        return d.result();
    });
    EXPECT_EQ(OpenAisInit(), S("OK"));
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(G().PosNo, station);
    EXPECT_EQ(G().StorageNo, QString());

    EXPECT_EQ(rows(S("SELECT FStorageNo, FFlag FROM MMStorage")), S("01/"));
    EXPECT_EQ(rows(S("SELECT FPosNo, FBillNo, 班次ID, FFlag FROM MMPos")), S("P1///"));
    for (const char* emptied : {"MMEmployee", "MMClass1", "MMClass2", "MMClient", "MMCard", "ICGoods_Stock", "ICStorage",
                                "CAGathering", "ICCardCntAdd", "ICSales"})
        EXPECT_EQ(count(emptied), S("0")) << emptied;
    EXPECT_EQ(rows(S("SELECT ID, Example FROM OUTINI WHERE ID = 7")), S("7/自定义报表"));
    EXPECT_EQ(count("MMFieldInfo"), fields);
    EXPECT_EQ(rows(S("SELECT DISTINCT FNumNext, FSerialNumNext, FFlag FROM MMBillGroup")), S("1/1/"));
    EXPECT_EQ(rows(S("SELECT FInitFlag, FClosingFlag, FCurrPeriod, FStartYear, FPeriodsPerYear, FDesigner, FPrjName FROM MMAisSet")),
              S("0/0////O'Brien/Lumadesk帐套"));
    EXPECT_TRUE(rows(S("SELECT FCtDate FROM MMAisSet")).startsWith(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_FALSE(GetAisSetting(S("FInitFlag")).toBool());  // reloaded: not started
    EXPECT_TRUE(c().viewExists(S("Stock_Period")));
}

// Clearing up to 202602 through the wizard, the receipts ledger and count cards carried forward.
TEST_P(AccountDataInitWizard, TheWizardClearsUpToAPeriodCarryingBalancesForward)
{
    fillLedgers();
    c().exec(S("UPDATE MMAisSet SET FCurrPeriod = 202603"));
    ASSERT_TRUE(LoadAisSettings());
    const QString setRow = rows(S("SELECT * FROM MMAisSet"));
    const QString payments = rows(S("SELECT * FROM CAPayment"));
    const QString cardAdds = rows(S("SELECT * FROM ICCardAdd"));
    const QString later = rows(S("SELECT * FROM CAGathering WHERE FPeriod = 202603"));
    test::DialogScript s;
    s.form([](QDialog& d) {
        dlgAisInit& w = toDetails(d, 1);
        d.findChild<QSpinBox*>(S("txtPeriod"))->stepDown();
        EXPECT_EQ(w.chosenPeriod(), 202602);
        d.findChild<QCheckBox*>(S("Chk2_0"))->setChecked(false);  // 收款明细帐 is cleared
        w.commandClick(1);
        w.commandClick(1);
        return d.result();
    });
    EXPECT_EQ(OpenAisInit(), S("OK"));
    EXPECT_TRUE(s.finished());

    // A carries 120 forward, B's rows sum to 0, C's later row stays as it was. The serials and
    // numbers lie beyond every row and counter of the ledger (next serial 20, next 应收 number 9).
    const QString date = QDate::currentDate().toString(Qt::ISODate);
    const Recordset carried = c().query(S("SELECT FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount, FNote, F制单人, FDate "
                                          "FROM CAGathering WHERE FPeriod = 0"));
    ASSERT_EQ(carried.rowCount(), 1);
    EXPECT_EQ(rows(S("SELECT FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount, FNote, F制单人 FROM CAGathering WHERE FPeriod = 0")),
              S("20/0/应收/9/A/120/结转余额/O'Brien"));
    EXPECT_TRUE(carried.text(S("FDate")).startsWith(date));
    EXPECT_EQ(rows(S("SELECT * FROM CAGathering WHERE FPeriod = 202603")), later);
    EXPECT_EQ(count("CAGathering"), S("2"));
    // Count cards have no box: one row per card and item with a remaining count.
    EXPECT_EQ(rows(S("SELECT FCardNo, FIncode, FQty, FGroup, FNote FROM ICCardCntAdd ORDER BY FCardNo, FIncode")),
              S("K1/I1/3/充/结转余额 K1/I2/2/充/结转余额"));
    EXPECT_EQ(rows(S("SELECT FPeriod FROM ICSales")), S("202603"));
    // The ticked ledgers and the settings row are untouched; the counters lie beyond the new rows.
    EXPECT_EQ(rows(S("SELECT * FROM CAPayment")), payments);
    EXPECT_EQ(rows(S("SELECT * FROM ICCardAdd")), cardAdds);
    EXPECT_EQ(rows(S("SELECT * FROM MMAisSet")), setRow);
    EXPECT_EQ(rows(S("SELECT FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = '收款单' AND FGroup = '应收'")), S("21/10"));

    // Clearing again, up to an earlier period: the carried rows are carried again, with the same sums.
    const QVector<ObjectScript> all = scripts();
    ASSERT_EQ(ClearAccountingToPeriod(c(), all, {202601, {}, S("Y"), QDateTime::currentDateTime()}), QString());
    EXPECT_EQ(rows(S("SELECT FClientNo, FAmount, F制单人 FROM CAGathering WHERE FPeriod = 0")), S("A/120/Y"));
    EXPECT_EQ(rows(S("SELECT FCardNo, FIncode, FQty FROM ICCardCntAdd ORDER BY FCardNo, FIncode")), S("K1/I1/3 K1/I2/2"));
    EXPECT_EQ(rows(S("SELECT FCardNo, FAddMoney, FPeriod FROM ICCardAdd")), S("K1/200/0"));
    EXPECT_EQ(rows(S("SELECT FCustNo, FAmount, FGroup FROM CAPayment")), S("S1/70/应付"));
}

// A failed run is reported, changes nothing, and leaves the wizard on its last page: 完成 runs it
// again, 取消 ends with "CANCEL".
TEST_P(AccountDataInitWizard, AFailedRunIsReportedAndTheWizardStaysOnItsLastPage)
{
    fillLedgers();
    const QString ledger = rows(S("SELECT * FROM ICCardCntAdd ORDER BY FSerialNum"));
    c().exec(S("DROP TABLE IC人数") + (engine() == Engine::PostgreSQL ? S(" CASCADE") : QString()));
    test::DialogScript s;
    s.form([](QDialog& d) {
        dlgAisInit& w = toDetails(d, 1);
        w.commandClick(1);
        w.commandClick(1);  // 完成: fails
        EXPECT_EQ(w.page(), 3);
        EXPECT_EQ(AisInitArgs().Mode, S("ERROR"));
        w.commandClick(1);  // again
        w.commandClick(2);
        return d.result();
    });
    s.message(S("清除数据［IC人数］失败！\r\n"));
    s.message(S("清除数据［IC人数］失败！\r\n"));
    EXPECT_EQ(OpenAisInit(), S("CANCEL"));
    EXPECT_TRUE(s.finished());

    // Without the workstation's settings table nothing runs.
    {
        Connection pos;
        ASSERT_EQ(OpenDatabase(S("ACCESS"), pos, PosConfigPath(), false), QString());
        pos.exec(S("ALTER TABLE MMPosSet RENAME TO MMPosSetAway"));
    }
    s.form([](QDialog& d) {
        dlgAisInit& w = toDetails(d, 1);
        w.commandClick(1);
        w.commandClick(1);  // 完成: fails
        w.commandClick(2);
        return d.result();
    });
    s.message(S("打开POS设置表失败。\r\n"));
    EXPECT_EQ(OpenAisInit(), S("CANCEL"));
    EXPECT_TRUE(s.finished());
    {
        Connection pos;
        ASSERT_EQ(OpenDatabase(S("ACCESS"), pos, PosConfigPath(), false), QString());
        pos.exec(S("ALTER TABLE MMPosSetAway RENAME TO MMPosSet"));
    }
    EXPECT_EQ(s.shownMessages.value(0).title, S("帐务数据初始化"));
    EXPECT_EQ(rows(S("SELECT * FROM ICCardCntAdd ORDER BY FSerialNum")), ledger);
    EXPECT_EQ(count("ICSales"), S("2"));
}

// Writes the wizard's pictures when SALON_SCREENSHOTS names a folder.
TEST_P(AccountDataInitWizard, Screenshot)
{
    const QString folder = qEnvironmentVariable("SALON_SCREENSHOTS");
    if (folder.isEmpty() || engine() != Engine::SQLite) GTEST_SKIP();
    QDir().mkpath(folder);
    dlgAisInit d;
    d.show();
    d.commandClick(1);
    static_cast<QRadioButton*>(d.findChild<QWidget*>(S("OptDO_1")))->click();
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().save(QDir(folder).filePath(S("aisinit.png"))));
    d.commandClick(1);
    EXPECT_TRUE(d.grab().save(QDir(folder).filePath(S("aisinit-period.png"))));
    d.commandClick(0);
    static_cast<QRadioButton*>(d.findChild<QWidget*>(S("OptDO_0")))->click();
    d.commandClick(1);
    EXPECT_TRUE(d.grab().save(QDir(folder).filePath(S("aisinit-master.png"))));
}

SALON_ENGINE_TESTS(AccountDataInitWizard);
