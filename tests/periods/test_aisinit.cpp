#include "aisbegin.h"
#include "aisconnection.h"
#include "aisinit.h"
#include "billnumbers.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "dlgaisinit.h"
#include "enginetest.h"
#include "globals.h"
#include "installation.h"
#include "settings.h"
#include "accountsettest.h"

#include <QCheckBox>
#include <QApplication>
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
}

class AccountDataInit : public test::AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        G().OperatorName = S("O'Brien");
        G().DeskWord = S("手牌");
        seedMasters();
        c().exec(S("UPDATE MMBillGroup SET FNumNext = 9, FSerialNumNext = 20, FFlag = 'Y'"));
        ASSERT_EQ(StartAccountSet(c(), {2026, 1, 12, S("2026-01-01")}), QString());
        c().exec(S("UPDATE MMAisSet SET FCurrPeriod = 202603, FCurrYear = 2026"));
        ASSERT_TRUE(LoadAisSettings());
    }
    // The master data, written afresh.
    void seedMasters()
    {
        for (const char* t : {"MMStorage", "MMPos", "MMClass1", "MMClass2", "MMEmployee", "MMClient", "MMCard", "ICGoods_Stock",
                              "ICStorage"})
            c().exec(S("DELETE FROM ") + S(t));
        c().exec(S("DELETE FROM OUTINI WHERE ID = 7"));
        const char* const seed[] = {
            "INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('01', '总仓', 'Y')",
            "INSERT INTO MMPos (FPosNo, FBillNo, 班次ID, FFlag) VALUES ('P1', 'XF0009', 'S7', 'Y')",
            "INSERT INTO MMClass1 (FClass1, FFlag) VALUES ('美发', 'Y')",
            "INSERT INTO MMClass2 (FClass1, FClass2, FFlag) VALUES ('美发', '烫染', 'Y')",
            "INSERT INTO MMEmployee (FNo, FName, FFlag) VALUES ('E1', '小王', 'Y')",
            "INSERT INTO MMClient (FNo, FName, FFlag) VALUES ('A', '甲', 'Y')",
            "INSERT INTO MMCard (FCardNo, FClientNo, FMoney) VALUES ('K1', 'A', 88)",
            "INSERT INTO ICGoods_Stock (FIncode, FName, FQty, FIamt, FQty0, FIamt0, FAvgInprc, FFlag) VALUES ('G1', '洗发水', 10, 40, 8, 32, 4, 'Y')",
            "INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0) VALUES ('G1', '01', 10, 40, 8, 32)",
            "INSERT INTO OUTINI (ID, Node, Example) VALUES (7, '方案', '自定义报表')",
        };
        for (const char* sql : seed) c().exec(S(sql));
    }
    QVector<ObjectScript> scripts()
    {
        Connection pos;
        EXPECT_EQ(OpenDatabase(S("ACCESS"), pos, PosConfigPath(), false), QString());
        return ReadObjectScripts(pos);
    }
    // The ledgers of the clearing, with rows of periods up to and after 202602.
    void fillLedgers()
    {
        const char* const sql[] = {
            "INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount, FNote) VALUES "
            "(1, 202601, '应收', '1', 'A', 100, ''), (2, 202602, '应收', '2', 'A', 20, ''), "
            "(3, 202601, '应收', '3', 'B', 50, ''), (4, 202602, '现金', '1', 'B', -50, ''), "
            "(5, 202603, '应收', '4', 'C', 30, 'later')",
            "INSERT INTO CAPayment (FSerialNum, FPeriod, FGroup, FNum, FCustNo, FAmount) VALUES (1, 202601, '付', '1', 'S1', 70)",
            "INSERT INTO ICCardAdd (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FAddMoney) VALUES (1, 202601, '充', '1', 'K1', 200)",
            "INSERT INTO ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum, FCardNo, FIncode, FQty) VALUES "
            "(1, 202601, '充', '1', 'K1', 'I1', 5), (2, 202602, '减', '1', 'K1', 'I1', -2), (3, 202602, '充', '2', 'K1', 'I2', 2), "
            "(4, 202602, '减', '2', 'K2', 'I1', 0)",
            "INSERT INTO ICSales (FPeriod, FGroup, FNum) VALUES (202601, '销', '1'), (202603, '销', '2')",
        };
        for (const char* s : sql) c().exec(S(s));
    }
};

// The wizard's pages, its choices and its refusals.
TEST_P(AccountDataInit, TheWizardNavigatesAndOffersWhatTheSetAllows)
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
    G().OperatorRights = S("QMJZ=T");
    s.message(S("您无“帐务数据初始化”权限！"));
    EXPECT_EQ(OpenAisInit(), S("ERROR"));
    EXPECT_TRUE(s.finished());
}

// The rebuild through the wizard with the boxes as they stand at start (warehouses, workstations).
TEST_P(AccountDataInit, TheWizardRebuildsTheSetKeepingWarehousesAndWorkstations)
{
    const QString fields = count("MMFieldInfo");
    fillLedgers();
    test::DialogScript s;
    s.form([](QDialog& d) {
        dlgAisInit& w = toDetails(d, 0);
        w.commandClick(1);
        w.commandClick(1);  // 完成
        return d.result();
    });
    EXPECT_EQ(OpenAisInit(), S("OK"));
    EXPECT_TRUE(s.finished());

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

// The master-data boxes, each alone and in the pairs that depend on each other.
TEST_P(AccountDataInit, TheRebuildKeepsWhatTheBoxesName)
{
    struct Case {
        QStringList kept;
        const char* sql;
        const char* expected;
    };
    const Case cases[] = {
        {{S("ICGoods_Stock")}, "SELECT g.FIncode, g.FQty, g.FIamt, g.FQty0, g.FIamt0, g.FAvgInprc, g.FFlag, s.FQty, s.FIamt, s.FQty0, s.FIamt0 "
                               "FROM ICGoods_Stock g JOIN ICStorage s ON s.FIncode = g.FIncode",
         "G1/0/0/0/0/0//0/0/0/0"},
        {{S("MMClass2")}, "SELECT (SELECT COUNT(*) FROM MMClass1) + (SELECT COUNT(*) FROM MMClass2)", "0"},
        {{S("MMClass1"), S("MMClass2")}, "SELECT c2.FClass2, c2.FFlag, c1.FFlag FROM MMClass2 c2 JOIN MMClass1 c1 ON c1.FClass1 = c2.FClass1", "烫染//"},
        {{S("MMPos")}, "SELECT COUNT(*) FROM MMPos", "0"},
        {{S("MMClient")}, "SELECT l.FNo, l.FFlag, c.FMoney FROM MMClient l JOIN MMCard c ON c.FClientNo = l.FNo", "A//88"},
        {{S("MMDesk")}, "SELECT COUNT(*) FROM MMDesk", "0"},  // kept although it has no mark column
    };
    const QVector<ObjectScript> all = scripts();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        RebuildRequest r{{}, S("2.056"), G().OperatorName, G().AisDatabaseName};
        for (const QString& t : k.kept) r.kept.insert(t.toUpper());
        ASSERT_EQ(RebuildAccountSet(c(), all, r), QString());
        EXPECT_EQ(rows(S(k.sql)), S(k.expected));
        seedMasters();  // for the next case
    }
}

// A failure at any object leaves the set exactly as it was.
TEST_P(AccountDataInit, AFailedRebuildOrClearingLeavesTheSetAsItWas)
{
    fillLedgers();
    const auto snapshot = [this] {
        return rows(S("SELECT * FROM MMAisSet")) + u'|' + rows(S("SELECT * FROM MMPos")) + u'|'
             + rows(S("SELECT FSerialNum, FPeriod, FAmount FROM CAGathering ORDER BY FSerialNum")) + u'|'
             + rows(S("SELECT FSerialNum, FQty FROM ICCardCntAdd ORDER BY FSerialNum")) + u'|' + count("ICSales") + u'|'
             + count("MMEmployee") + u'|' + rows(S("SELECT FBillType, FGroup, FSerialNumNext, FNumNext FROM MMBillGroup ORDER BY FBillType, FGroup"));
    };
    const QString before = snapshot();
    const QVector<ObjectScript> all = scripts();
    for (int at : {1, 20, 60}) {
        int n = 0;
        RebuildRequest r{{S("MMPOS"), S("MMSTORAGE")}, S("2.056"), G().OperatorName, G().AisDatabaseName};
        const QString e = RebuildAccountSet(c(), all, r, [&](const QString&) {
            if (++n == at) throw std::runtime_error("injected");
        });
        EXPECT_TRUE(e.endsWith(S("\r\ninjected"))) << e.toStdString();
        EXPECT_EQ(snapshot(), before) << "rebuild failing at object " << at;
        EXPECT_TRUE(c().viewExists(S("Stock")));
    }
    for (int at : {1, 3, 6}) {
        int n = 0;
        const QString e = ClearAccountingToPeriod(c(), all, {202602, {}, S("X"), QDateTime::currentDateTime()}, [&](const QString&) {
            if (++n == at) throw std::runtime_error("injected");
        });
        EXPECT_TRUE(e.endsWith(S("\r\ninjected"))) << e.toStdString();
        EXPECT_EQ(snapshot(), before) << "clearing failing at step " << at;
    }
    EXPECT_FALSE(c().inTransaction());
}

// Clearing up to 202602 through the wizard, the receipts ledger and count cards carried forward.
TEST_P(AccountDataInit, TheWizardClearsUpToAPeriodCarryingBalancesForward)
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
TEST_P(AccountDataInit, AFailedRunIsReportedAndTheWizardStaysOnItsLastPage)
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
    EXPECT_EQ(s.shownMessages.value(0).title, S("帐务数据初始化"));
    EXPECT_EQ(rows(S("SELECT * FROM ICCardCntAdd ORDER BY FSerialNum")), ledger);
    EXPECT_EQ(count("ICSales"), S("2"));
}

// Bills saved while the ledgers are cleared: nothing lost, nothing counted twice.
TEST_P(AccountDataInit, BillsSavedDuringAClearingAreNeitherLostNorCountedTwice)
{
    fillLedgers();
    const QVector<ObjectScript> all = scripts();
    const auto total = [this] { return rows(S("SELECT SUM(FAmount) FROM CAGathering")); };
    ASSERT_EQ(total(), S("150"));
    QString cleared;
    const QStringList failures = test::RunAtOnce(accountSet_, 3, [&](int i, Connection& conn) {
        if (i == 0) {
            cleared = ClearAccountingToPeriod(conn, all, {202602, {}, S("X"), QDateTime::currentDateTime()});
            return;
        }
        Transaction tx(conn);
        const QString e = InsertBillHeaderNumbered(conn, S("收款单"), S("应收"), [&](int serial, int number) {
            conn.exec(S("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount) VALUES (?, 202602, '应收', ?, 'A', 7)"),
                      {serial, QString::number(number)});
        });
        if (!e.isEmpty()) throw DbError(e);
        tx.commit();
    });
    ASSERT_EQ(failures, QStringList(3));
    ASSERT_EQ(cleared, QString());
    EXPECT_EQ(total(), S("164"));
    EXPECT_EQ(rows(S("SELECT COUNT(*) - COUNT(DISTINCT FSerialNum) FROM CAGathering")), S("0"));
}

// Writes the wizard's pictures when SALON_SCREENSHOTS names a folder.
TEST_P(AccountDataInit, Screenshot)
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

SALON_ENGINE_TESTS(AccountDataInit);
