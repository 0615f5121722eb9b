/*
 * Builds the sample data the tests start from and reads the results back as text they can compare.
 * In SetUp the fixtures fill tables through c(), start the set where a test needs a started one,
 * and load the settings after the last change to MMAisSet, so that the loaded values and the table
 * agree. The first fixture holds its own connection, while the other two get theirs from
 * SharedSetTest.
 */
#pragma once
// The account sets of the calendar's tests: a set to start, a started set in its last period of
// 2026 with stock in two warehouses, and a set in period 202603 with master data and ledgers.
#include "aisbegin.h"
#include "aisconnection.h"
#include "enginetest.h"
#include "globals.h"
#include "installation.h"
#include "objectscripts.h"
#include "posconfig.h"
#include "settings.h"
#include "sharedsettest.h"

#include <QStringList>
#include <memory>

namespace salon::test {

class AccountSetStartTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone, so it is
        // checked here before the connection is used.
        if (HasFatalFailure() || IsSkipped()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(LoadAisSettings());
        G().OperatorRights = QString::fromUtf8("ALL=T");
        // A stock goods item with its present stock, and a service item, which has none.
        c().exec(QString::fromUtf8("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo, FQty, FIamt, FQty0, FIamt0) VALUES "
                   "('G1', '洗发水', 1, 10, 40, 0, 0), ('C1', '剪发', 2, 3, 9, 0, 0)"));
    }
    void TearDown() override
    {
        // The connection belongs to use_, so it is given up before the base class tears down; the
        // member's own destructor would run only after TearDown.
        use_.reset();
        EngineTest::TearDown();
    }
    Connection& c() { return use_->connection(); }
    // The settings row as one text. A set started in 202612 gives 2026|202612|2026|202612|12,
    // three times 2026-12-01, and the flag. Tests also cut fields out by position, so the order of
    // the columns matters.
    QString calendar()
    {
        const Recordset r = c().query(QString::fromUtf8("SELECT FStartYear, FStartPeriod, FCurrYear, FCurrPeriod, FPeriodsPerYear, FAcctYearBeginDate, "
                                        "FCurrBeginDate, FCurrEndDate, FInitFlag FROM MMAisSet"));
        QStringList v;
        for (int col = 0; col < r.columnCount(); ++col) v << variantText(r.at(0, col));
        return v.join(u'|');
    }
    QString openingStock()
    {
        const Recordset r = c().query(QString::fromUtf8("SELECT FIncode, FQty0, FIamt0 FROM ICGoods_Stock ORDER BY FIncode"));
        QStringList v;
        // One item reads G1=10/40, quantity before amount. Decimal gives the numbers one form,
        // whatever type the engine returns them in.
        for (int i = 0; i < r.rowCount(); ++i)
            v << r.at(i, 0).toString() + u'=' + Decimal::fromVariant(r.at(i, 1)).toString() + u'/' + Decimal::fromVariant(r.at(i, 2)).toString();
        return v.join(u' ');
    }
    std::unique_ptr<AisUse> use_;
};

class PeriodClosing : public test::SharedSetTest {
protected:
    void SetUp() override
    {
        SharedSetTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Two stock goods items in two warehouses, and a service item, which has no stock.
        c().exec(QString::fromUtf8("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES "
                   "('G1', '洗发水', 1, 10, 40, 0, 0, 'Y'), ('G2', '护发素', 1, 5, 25.5, 0, 0, 'N'), "
                   "('C1', '剪发', 2, 3, 9, 0, 0, 'N')"));
        // The warehouses add up to the goods rows above: G1 has 6 + 4 = 10 and 24 + 16 = 40, G2
        // has 5 and 25.5.
        c().exec(QString::fromUtf8("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES "
                   "('G1', '01', 6, 24, 0, 0, 'Y'), ('G1', '02', 4, 16, 1, 2, 'N'), ('G2', '01', 5, 25.5, 0, 0, 'N')"));
        // Period 12 of 12, so the closing leads into another year. An empty text means the start
        // succeeded. It must come before the update below: the start copies the stock into the
        // opening stock, and G1 keeps 10/40 there against a stock of 12/48.
        ASSERT_EQ(StartAccountSet(c(), {2026, 12, 12, QString::fromUtf8("2026-12-01")}), QString());
        // After the start the opening stock of the goods is their stock; change it for the period.
        c().exec(QString::fromUtf8("UPDATE ICGoods_Stock SET FQty = 12, FIamt = 48 WHERE FIncode = 'G1'"));
        ASSERT_TRUE(LoadAisSettings());
    }
    // Everything a closing writes.
    QString state()
    {
        // Taken before and after a run, two equal texts mean that nothing was written. The lists
        // are sorted, because without ORDER BY an engine may return equal rows in a different
        // order.
        return rows(QString::fromUtf8("SELECT FCurrYear, FCurrPeriod, FCurrBeginDate FROM MMAisSet")) + u'|'
             + rows(QString::fromUtf8("SELECT FIncode, FQty, FIamt, FQty0, FIamt0 FROM ICGoods_Stock ORDER BY FIncode")) + u'|'
             + rows(QString::fromUtf8("SELECT FIncode, FStorageNo, FQty0, FIamt0 FROM ICStorage ORDER BY FIncode, FStorageNo")) + u'|'
             + rows(QString::fromUtf8("SELECT FPeriod, FIncode FROM ICStock_Period ORDER BY FPeriod, FIncode")) + u'|'
             + rows(QString::fromUtf8("SELECT FPeriod, FIncode, FStorageNo FROM ICStorage_Period ORDER BY FPeriod, FIncode, FStorageNo"));
    }
};

class AccountDataInit : public test::SharedSetTest {
protected:
    void SetUp() override
    {
        SharedSetTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The apostrophe shows whether the name reaches the database whole, as it is written into
        // the settings row and the carried ledger rows.
        G().OperatorName = QString::fromUtf8("O'Brien");
        G().DeskWord = QString::fromUtf8("手牌");
        seedMasters();
        // Both counters lie beyond the serials and numbers of fillLedgers, so a row made by a
        // clearing is easy to tell: the first carried receipt gets serial 20 and number 9, and the
        // counters then stand at 21 and 10.
        c().exec(QString::fromUtf8("UPDATE MMBillGroup SET FNumNext = 9, FSerialNumNext = 20, FFlag = 'Y'"));
        ASSERT_EQ(StartAccountSet(c(), {2026, 1, 12, QString::fromUtf8("2026-01-01")}), QString());
        // Moves the current period from 202601 to 202603 directly, without closing the periods
        // between, so no closing has touched the sample data.
        c().exec(QString::fromUtf8("UPDATE MMAisSet SET FCurrPeriod = 202603, FCurrYear = 2026"));
        ASSERT_TRUE(LoadAisSettings());
    }
    // The master data, written afresh.
    void seedMasters()
    {
        // Emptied first because seedMasters also runs between the cases of a test, when a rebuild
        // may have kept some of these rows.
        for (const char* t : {"MMStorage", "MMPos", "MMClass1", "MMClass2", "MMEmployee", "MMClient", "MMCard", "ICGoods_Stock",
                              "ICStorage"})
            c().exec(QString::fromUtf8("DELETE FROM ") + QString::fromUtf8(t));
        c().exec(QString::fromUtf8("DELETE FROM OUTINI WHERE ID = 7"));
        // The marks 'Y', the bill number, the shift and the stock figures are filled so that a
        // rebuild has something to reset. Card K1 belongs to client A, and its 88 must survive
        // when the clients are kept.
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
        for (const char* sql : seed) c().exec(QString::fromUtf8(sql));
    }
    QVector<ObjectScript> scripts()
    {
        Connection pos;
        // EXPECT, not ASSERT, since ASSERT needs a function that returns void; after a failed
        // opening the reading below is still tried.
        EXPECT_EQ(OpenDatabase(QString::fromUtf8("ACCESS"), pos, PosConfigPath(), false), QString());
        return ReadObjectScripts(pos);
    }
    // The ledgers of the clearing, with rows of periods up to and after 202602.
    void fillLedgers()
    {
        // Clearing up to 202602 should carry A forward with 100 + 20 = 120 and drop B, whose 50 -
        // 50 is 0, while C's 30 of 202603 stays. Of the count cards, K1 keeps 5 - 2 = 3 of I1 and
        // 2 of I2, and K2 with 0 gets no row. All receipts together make 150.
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
        for (const char* s : sql) c().exec(QString::fromUtf8(s));
    }
};

} // namespace salon::test
