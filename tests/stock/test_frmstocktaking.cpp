#include "aisconnection.h"
#include "billform.h"
#include "billformprinting.h"
#include "cardseams.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "enginetest.h"
#include "formdriving.h"
#include "frmstocktaking.h"
#include "globals.h"
#include "linebillform.h"
#include "printer.h"
#include "reportwindow.h"
#include "settings.h"
#include "stocktakingsave.h"
#include "stockformfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace salon;
using namespace salon::billform;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
Decimal D(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

} // namespace

// Goods G1: 10 at 5 (6 in 001, 4 in 002); G2: none at 2.5, without warehouse rows.
class StocktakingForms : public test::StockFormTest {
protected:
    void SetUp() override
    {
        test::StockFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Connection& c = AisConnection();
        c.exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'N'), ('002', '二号仓', 'N')"));
        c.exec(S("INSERT INTO MMEmployee (FNo, FName) VALUES ('E1', '王盘点'), ('E2', '李经办')"));
        c.exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FInprc, FBarCode, FFlag, FQty, FIamt, FAvgInprc) VALUES "
                 "('G1', '洗发水', '瓶', 4, '6901', 'Y', 10, 50, 5), ('G2', '护发素', '支', 2, '6902', 'N', 0, 0, 2.5)"));
        c.exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES "
                 "('G1', '001', 6, 30, 6, 30, 'Y'), ('G1', '002', 4, 20, 4, 20, 'Y')"));
    }
    // A stocktaking line: the code looked up, the gain or loss typed, the note, then ＋.
    static void countLine(LineBillForm& f, const char* code, const char* qty, const char* note = "")
    {
        typeEnter(f.detail(0), S(code));
        typeEnter(f.detail(2), S(qty));
        typeEnter(f.detail(3), S(note));
        ASSERT_EQ(QApplication::focusWidget(), f.cmd(1));
        f.cmd(1)->click();
    }
    // A price-adjustment line: the code (Enter goes on over the quantity and the old cost to the
    // new cost), the new cost, the note, ＋.
    static void costLine(LineBillForm& f, const char* code, const char* cost, const char* note = "")
    {
        typeEnter(f.detail(0), S(code));
        QTest::keyClick(f.detail(1), Qt::Key_Return);
        QTest::keyClick(f.detail(2), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), f.detail(4));
        typeEnter(f.detail(4), S(cost));
        typeEnter(f.detail(3), S(note));
        ASSERT_EQ(QApplication::focusWidget(), f.cmd(1));
        f.cmd(1)->click();
    }
    // A bill of period 202612 made by 小王 on 2026-12-16, saved without the form.
    static StockBill billOf(const char* storageNo, QList<StockBillLine> lines)
    {
        StockBill b;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.storageNo = S(storageNo);
        b.maker = S("小王");
        b.lines = std::move(lines);
        return b;
    }
    static QStringList gridRow(LineBillForm& f, int row, int columns)
    {
        QStringList out;
        for (int c = 0; c < columns; ++c) out << (f.grid()->item(row, c) ? f.grid()->item(row, c)->text() : QString());
        return out;
    }
    // A stocktaking (a loss of 1 of G1 in 001) and a price adjustment (G1 from 5 to 5.5), both number 1,
    // their headers and lines then changed by `assignment`.
    void storeBillOfEachKindSetting(const QString& assignment)
    {
        ASSERT_TRUE(SaveStocktakingBill(AisConnection(), billOf("001", {{S("G1"), S("洗发水"), D("5"), D("-1"), QString(), S("Y")}}),
                                        {2, 2, 2}).ok);
        StockBill adjust = billOf("001", {{S("G1"), S("洗发水"), D("5.5"), D("10"), QString(), S("Y"), D("5")}});
        ASSERT_TRUE(SavePriceAdjustmentBill(AisConnection(), adjust, {2, 2, 2}).ok);
        for (const char* table : {"ICPanDian", "ICPandianDetail", "ICTiaojia", "ICTiaojiaDetail"})
            AisConnection().exec(S("UPDATE ") + S(table) + S(" SET ") + assignment);
    }
    QStringList stock() { return rows("SELECT FIncode, FQty, FIamt, FAvgInprc, FInprc, FFlag FROM ICGoods_Stock ORDER BY FIncode"); }
    QStringList storage() { return rows("SELECT FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage ORDER BY FIncode, FStorageNo"); }
    // A stocktaking of 盘点单 saved through the form: a loss of G1 and a gain of G2 in 001.
    void countThroughTheForm(LineBillForm& f)
    {
        choose(f.combo(3), S("001"));
        countLine(f, "G1", "-2", "破损");
        countLine(f, "6902", "3");  // by bar code
        choose(f.combo(0), S("王盘点"));
        typeEnter(f.field(10), S("李审核"));
    }
};

// A loss and a gain into a warehouse without a row, the same goods on a second line down to
// nothing in that warehouse, through the form's controls; every stored row.
TEST_P(StocktakingForms, StocktakingSavedThroughTheForm)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("盘点单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::StocktakingKinds());
    f.load();
    ASSERT_EQ(args.Mode, BillFormMode::New);
    test::ShowActive(f);
    EXPECT_EQ(f.windowTitle(), S("库存盘点单 - 开单"));
    EXPECT_EQ(f.field(2)->text(), S("盘点"));
    EXPECT_EQ(f.field(0)->text(), S("1"));
    // A new bill has no warehouse and no stocktaker; the first focus is on the warehouse list.
    EXPECT_EQ(f.combo(3)->currentIndex(), -1);
    EXPECT_EQ(QApplication::focusWidget(), f.combo(3));
    EXPECT_TRUE(f.combo(0)->isVisible());
    EXPECT_FALSE(f.field(11)->isVisible());
    EXPECT_EQ(f.grid()->horizontalHeaderItem(5)->text(), S("盈亏数量"));
    for (const char* key : {"取消", "设置"}) {
        EXPECT_FALSE(f.toolbarAction(S(key))->isVisible()) << key;
        EXPECT_FALSE(f.toolbarAction(S(key))->isEnabled()) << key;
    }

    script.message(S("没有盘点明细！"));
    f.toolbarKey(S("保存"));
    EXPECT_EQ(QApplication::focusWidget(), f.detail(0));
    countLine(f, "G1", "-2", "破损");
    script.message(S("仓库未指定！"));
    f.toolbarKey(S("保存"));
    EXPECT_EQ(QApplication::focusWidget(), f.combo(3));
    choose(f.combo(3), S("001"));
    EXPECT_TRUE(f.detail(1)->isReadOnly());  // the cost is the goods' average, never typed
    // The goods picker lists the stock goods with the bill's warehouse chosen; the count is next.
    QString asked;
    CardServices().listGoodsPicker = [&](const QString& kind, const QString& code, const QString& store) {
        asked = kind + u'|' + code + u'|' + store;
        return PickedGoods{S("G2"), S("护发素")};
    };
    f.cmd(2)->click();
    CardServices().listGoodsPicker = {};
    EXPECT_EQ(asked, S("Stock||001"));
    EXPECT_EQ(f.detail(1)->text(), S("2.5"));
    EXPECT_EQ(QApplication::focusWidget(), f.detail(2));
    countLine(f, "6902", "3");
    countLine(f, "G1", "-4");  // the same goods again
    countLine(f, "G2", "");    // an empty count is a line of 0
    EXPECT_EQ(f.lineCount(), 4);
    EXPECT_EQ(gridRow(f, 0, 8), (QStringList{S("1"), S("G1"), S("洗发水"), S("瓶"), S("5"), S("-2.00"), S("-10.00"), S("破损")}));
    EXPECT_EQ(gridRow(f, 1, 8), (QStringList{S("2"), S("G2"), S("护发素"), S("支"), S("2.5"), S("3.00"), S("7.50"), S("")}));
    // The cost as looked up and the quantity as its box holds it (an empty count stays empty).
    EXPECT_EQ(gridRow(f, 3, 7).mid(5), (QStringList{QString(), S("0.00")}));
    EXPECT_EQ(f.field(6)->text(), S("-22.50"));
    choose(f.combo(0), S("王盘点"));
    // A checker's name longer than its column is refused before anything is written, on its box.
    f.field(10)->setText(QString(21, u'x'));  // pasted past the key filter
    script.message(S("［审核人］文本长度不能超过20个字符（现有21个）。"));
    f.toolbarKey(S("保存"));
    EXPECT_EQ(QApplication::focusWidget(), f.field(10));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICPanDian"), QStringList{S("0")});
    f.field(10)->clear();
    typeEnter(f.field(10), S("李审核"));

    script.message(S("［盘点单］保存成功！"));
    QTest::keyClick(f.detail(0), Qt::Key_F2);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(f.field(3)->text(), S("2"));
    EXPECT_EQ(f.lineCount(), 0);
    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FInIamt, FNote, FEmployee, F审核人, F制单人 "
                   "FROM ICPanDian"),
              QStringList{S("1|202612|盘点|1|") + BillForm::today() + S("|001|-22.5||王盘点|李审核|小王")});
    EXPECT_EQ(rows("SELECT FSerialNum, FNum, FIncode, FInprc, FQty, FInIamt, FNote FROM ICPandianDetail ORDER BY FSerialNum2"),
              (QStringList{S("1|1|G1|5|-2|-10|破损"), S("2|1|G2|2.5|3|7.5|"), S("3|1|G1|5|-4|-20|"), S("4|1|G2|2.5|0|0|")}));
    EXPECT_EQ(stock(), (QStringList{S("G1|4|20|5|4|Y"), S("G2|3|7.5|2.5|2|Y")}));
    EXPECT_EQ(storage(), (QStringList{S("G1|001|0|0|6|30|Y"), S("G1|002|4|20|4|20|Y"), S("G2|001|3|7.5|0|0|N")}));
    EXPECT_EQ(rows("SELECT FStorageNo, FFlag FROM MMStorage ORDER BY FStorageNo"), (QStringList{S("001|Y"), S("002|N")}));
}

// 指定单号 over a new bill with lines: answered No, the bill stays and nothing more is said; answered
// Yes, the bill is given up and a number that is not there says so.
TEST_P(StocktakingForms, LocatingOverAnUnsavedBill)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("盘点单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::StocktakingKinds());
    f.load();
    test::ShowActive(f);
    choose(f.combo(3), S("001"));
    countLine(f, "G1", "-2", "破损");
    script.input(S("1")).message(S("放弃本盘点单的保存吗？"), ui::Answer::No);
    f.menuKey(S("指定单号"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(args.Mode, BillFormMode::New);
    EXPECT_EQ(f.lineCount(), 1);
    script.input(S("1")).message(S("放弃本盘点单的保存吗？"), ui::Answer::Yes).message(S("指定的盘点单不存在。"));
    f.menuKey(S("指定单号"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(args.Mode, BillFormMode::Browse);
    EXPECT_EQ(f.lineCount(), 0);
}

// A price adjustment over both warehouses of G1, saved after another workstation took stock out
// of it: the goods are revalued at the quantity the save finds; the line keeps the quantity and
// amount shown when it was entered.
TEST_P(StocktakingForms, PriceAdjustmentSavedAfterStockMoved)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("调价单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::PriceAdjustmentKinds());
    f.load();
    ASSERT_EQ(args.Mode, BillFormMode::New);
    test::ShowActive(f);
    EXPECT_EQ(f.windowTitle(), S("库存货品调价单 - 开单"));
    EXPECT_EQ(f.field(2)->text(), S("调价"));
    // No warehouse and no stocktaker; the first focus is on the goods code.
    EXPECT_FALSE(f.combo(3)->isVisible());
    EXPECT_FALSE(f.combo(0)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f.detail(0));
    EXPECT_EQ(f.grid()->horizontalHeaderItem(7)->text(), S("调价金额"));
    EXPECT_TRUE(f.grid()->isColumnHidden(9));

    script.message(S("没有调价明细！"));
    f.toolbarKey(S("保存"));
    typeEnter(f.detail(0), S("G1"));
    EXPECT_EQ(f.detail(1)->text(), S("10"));
    EXPECT_EQ(f.detail(2)->text(), S("5"));
    EXPECT_EQ(f.detail(4)->text(), S("5"));  // the new cost starts at the old
    EXPECT_TRUE(f.detail(1)->isReadOnly());
    EXPECT_TRUE(f.detail(2)->isReadOnly());
    typeEnter(f.detail(4), S("6.499"));
    EXPECT_EQ(f.detail(4)->text(), S("6.50"));  // to the average-price places
    typeEnter(f.detail(3), S("涨价"));
    f.cmd(1)->click();
    costLine(f, "G2", "3");
    EXPECT_EQ(gridRow(f, 0, 9), (QStringList{S("1"), S("G1"), S("洗发水"), S("瓶"), S("10"), S("5"), S("6.50"), S("15.00"), S("涨价")}));
    EXPECT_EQ(gridRow(f, 1, 8).mid(4), (QStringList{S("0"), S("2.5"), S("3.00"), S("0.00")}));
    EXPECT_EQ(f.field(6)->text(), S("15.00"));
    // A goods stands once: a second line is refused, a changed line keeps its own code.
    typeEnter(f.detail(0), S("6901"));
    script.message(S("商品编码已经存在！"));
    f.cmd(1)->click();
    EXPECT_EQ(QApplication::focusWidget(), f.detail(0));
    EXPECT_EQ(f.lineCount(), 2);
    f.grid()->setCurrentCell(0, 0);
    f.toolbarKey(S("修改"));
    EXPECT_EQ(f.detail(4)->text(), S("6.50"));
    typeEnter(f.detail(4), S("6"));
    f.cmd(1)->click();
    EXPECT_EQ(gridRow(f, 0, 8).mid(6), (QStringList{S("6.00"), S("10.00")}));
    f.grid()->setCurrentCell(1, 0);
    f.toolbarKey(S("修改"));
    typeEnter(f.detail(0), S("G1"));
    script.message(S("商品编码已经存在！"));
    f.cmd(1)->click();
    f.cmd(0)->click();  // Esc leaves the change
    typeEnter(f.field(10), S("李审核"));

    // Another workstation counts 1 out of 002 meanwhile.
    {
        Connection other;
        ASSERT_EQ(other.open(accountSet_), QString());
        StockBill loss;
        loss.period = 202612;
        loss.date = S("2026-12-16");
        loss.storageNo = S("002");
        loss.lines = {{S("G1"), S("洗发水"), D("5"), D("-1"), QString(), S("Y")}};
        ASSERT_TRUE(SaveStocktakingBill(other, loss, {2, 2, 2}).ok);
    }
    script.message(S("［调价单］保存成功！"));
    f.toolbarKey(S("保存"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FIamt, F审核人, F制单人 FROM ICTiaojia"), QStringList{S("1|调价|1|10|李审核|小王")});
    EXPECT_EQ(rows("SELECT FSerialNum, FIncode, FQty, FAvgInprc0, FAvgInprc, FIamt, FNote FROM ICTiaojiaDetail ORDER BY FSerialNum2"),
              (QStringList{S("1|G1|10|5|6|10|涨价"), S("2|G2|0|2.5|3|0|")}));
    EXPECT_EQ(stock(), (QStringList{S("G1|9|54|6|6|Y"), S("G2|0|0|3|3|Y")}));
    EXPECT_EQ(storage(), (QStringList{S("G1|001|6|36|6|30|Y"), S("G1|002|3|18|4|20|Y")}));
}

// A move that finds no bill from a new bill takes the form to browsing, emptied, with the line editors
// as they were: the code box still takes a code (its goods show), the picker is off, in both forms.
TEST_P(StocktakingForms, AMoveThatFindsNoBillLeavesTheLineEditorsAsTheyWere)
{
    test::DialogScript script;
    for (const char* bill : {"盘点单", "调价单"}) {
        SCOPED_TRACE(bill);
        const bool count = S(bill) == u"盘点单";
        BillFormArgs args = MakeBillFormArgs(S(bill), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, count ? stock::StocktakingKinds() : stock::PriceAdjustmentKinds());
        f.load();
        test::ShowActive(f);
        typeEnter(f.detail(0), S("G1"));
        f.toolbarKey(S("上一张"));
        EXPECT_EQ(args.Mode, BillFormMode::Browse);
        EXPECT_EQ(f.lineMode(), LineMode::Add);
        EXPECT_EQ(f.goods(0)->text(), QString());
        EXPECT_FALSE(f.cmd(2)->isEnabled());
        EXPECT_FALSE(f.detail(0)->isReadOnly());
        typeEnter(f.detail(0), S("G1"));
        EXPECT_EQ(f.goods(0)->text(), S("洗发水"));
    }
    EXPECT_TRUE(script.finished());
}

// Saved bills from the report's drill-down, browsed with their warehouse, people and lines, and
// printed; a number that is not there refuses the form.
TEST_P(StocktakingForms, DrillDownBrowsesAndPrints)
{
    StockBill count = billOf("002", {{S("G1"), S("洗发水"), D("5"), D("-1"), S("破损"), S("Y")}});
    count.columns = {{S("FEmployee"), S("王盘点")}, {S("F审核人"), S("李审核")}};
    ASSERT_TRUE(SaveStocktakingBill(AisConnection(), count, {2, 2, 2}).ok);
    StockBill adjust = count;
    adjust.columns = {{S("F审核人"), S("李审核")}};
    adjust.lines = {{S("G1"), S("洗发水"), D("5.5"), D("9"), QString(), S("Y"), D("5")}};  // 9 from 5 to 5.5
    ASSERT_TRUE(SavePriceAdjustmentBill(AisConnection(), adjust, {2, 2, 2}).ok);

    test::DialogScript script;
    stock::RegisterStocktakingCommands(false);
    script.form([&](QDialog& d) {
        auto& shown = static_cast<LineBillForm&>(d);
        EXPECT_EQ(shown.windowTitle(), S("库存盘点单 - 浏览"));
        EXPECT_EQ(shown.combo(3)->currentText(), S("002|二号仓"));
        EXPECT_EQ(shown.combo(0)->currentText(), S("王盘点"));
        EXPECT_EQ(shown.field(10)->text(), S("李审核"));
        EXPECT_EQ(shown.field(6)->text(), S("-5.00"));
        EXPECT_EQ(gridRow(shown, 0, 8), (QStringList{S("1"), S("G1"), S("洗发水"), S("瓶"), S("5"), S("-1"), S("-5.00"), S("破损")}));
        EXPECT_FALSE(shown.toolbarAction(S("增加"))->isEnabled());
        // Delete on the grid of a stored bill removes nothing.
        shown.grid()->setCurrentCell(0, 0);
        QTest::keyClick(shown.grid(), Qt::Key_Delete);
        EXPECT_EQ(shown.lineCount(), 1);
        EXPECT_EQ(shown.field(6)->text(), S("-5.00"));
        print::PrintCapture capture;
        shown.menuKey(S("打印"));
        EXPECT_EQ(capture.pageJobs.size(), 1);
        if (!capture.pageJobs.isEmpty()) {
            EXPECT_EQ(capture.pageJobs[0].pageLines(0).value(0), S("库存盘点单"));
        }
        return 0;
    });
    EXPECT_TRUE(OpenReportBill(S("PANDIANDETAIL"), S("202612"), S("盘点"), S("1"), nullptr));
    script.form([&](QDialog& d) {
        auto& shown = static_cast<LineBillForm&>(d);
        EXPECT_EQ(shown.windowTitle(), S("库存货品调价单 - 浏览"));
        EXPECT_EQ(shown.field(6)->text(), S("4.50"));
        EXPECT_EQ(gridRow(shown, 0, 8).mid(4), (QStringList{S("9"), S("5"), S("5.5"), S("4.50")}));
        print::PrintCapture capture;
        shown.menuKey(S("打印"));
        EXPECT_EQ(capture.pageJobs.size(), 1);
        if (!capture.pageJobs.isEmpty()) {
            EXPECT_EQ(capture.pageJobs[0].pageLines(0).value(0), S("库存货品调价单"));
        }
        return 0;
    });
    EXPECT_TRUE(OpenReportBill(S("TIAOJIA"), S("202612"), S("调价"), S("1"), nullptr));
    script.message(S("'调价-9'号调价单不存在！"));
    EXPECT_TRUE(OpenReportBill(S("TIAOJIADETAIL"), S("202612"), S("调价"), S("0009"), nullptr));
    EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Information);
    EXPECT_EQ(script.shownMessages.last().title, S("库存货品调价单 - 浏览"));
    // A header whose lines are gone is not shown half.
    AisConnection().exec(S("DELETE FROM ICPandianDetail"));
    script.message(S("'盘点-1'号盘点单不存在！"));
    EXPECT_TRUE(OpenReportBill(S("PANDIAN"), S("202612"), S("盘点"), S("1"), nullptr));
    EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Critical);
    EXPECT_EQ(script.shownMessages.last().title, S("盘点单"));
    EXPECT_TRUE(script.finished());
}

// A number asked for names the bill stored under exactly that number: a stored number with a blank
// before it is another number, by the drill-down and by 指定单号 alike, in both forms.
TEST_P(StocktakingForms, ANumberAskedForIsMatchedAsStored)
{
    ASSERT_NO_FATAL_FAILURE(storeBillOfEachKindSetting(S("FNum = ' 1'")));
    test::DialogScript script;
    stock::RegisterStocktakingCommands(false);
    script.message(S("'盘点-1'号盘点单不存在！"));
    EXPECT_TRUE(OpenReportBill(S("PANDIAN"), S("202612"), S("盘点"), S("1"), nullptr));
    script.message(S("'调价-1'号调价单不存在！"));
    EXPECT_TRUE(OpenReportBill(S("TIAOJIA"), S("202612"), S("调价"), S("1"), nullptr));
    // Browsed from the first bill, 指定单号 1 finds none either.
    BillFormArgs args = MakeBillFormArgs(S("盘点单"), BillFormMode::Browse, {}, {}, S("202612"));
    LineBillForm f(args, stock::StocktakingKinds());
    f.load();
    ASSERT_EQ(f.field(3)->text(), S(" 1"));
    script.input(S("1"));
    script.message(S("指定的盘点单不存在。"));
    f.menuKey(S("指定单号"));
    EXPECT_TRUE(script.finished());
}

// A report row without a period opens its bill from every period: a bill of an earlier period shows
// with its own period, in both forms.
TEST_P(StocktakingForms, ADrillDownWithoutAPeriodLooksInEveryPeriod)
{
    ASSERT_NO_FATAL_FAILURE(storeBillOfEachKindSetting(S("FPeriod = 202611")));
    test::DialogScript script;
    stock::RegisterStocktakingCommands(false);
    for (const char* key : {"PANDIAN", "TIAOJIADETAIL"}) {
        SCOPED_TRACE(key);
        QString period;
        int lines = 0;
        script.form([&](QDialog& d) {
            auto& shown = static_cast<LineBillForm&>(d);
            period = shown.field(1)->text();
            lines = shown.lineCount();
            return 0;
        });
        EXPECT_TRUE(OpenReportBill(S(key), QString(), S(key) == u"PANDIAN" ? S("盘点") : S("调价"), S("1"), nullptr));
        EXPECT_EQ(period, S("202611"));
        EXPECT_EQ(lines, 1);
    }
    EXPECT_TRUE(script.finished());
}

// A stored bill's stocktaker is chosen in the list by the entry that reads as the name without its
// outer blanks.
TEST_P(StocktakingForms, ReopeningChoosesTheStocktakerWithoutOuterBlanks)
{
    AisConnection().exec(S("UPDATE MMEmployee SET FName = ' 王盘点 ' WHERE FNo = 'E1'"));
    StockBill count = billOf("001", {{S("G1"), S("洗发水"), D("5"), D("-1"), QString(), S("Y")}});
    count.columns = {{S("FEmployee"), S("王盘点")}};
    ASSERT_TRUE(SaveStocktakingBill(AisConnection(), count, {2, 2, 2}).ok);
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("盘点单"), BillFormMode::Browse, {}, S("1"), {});
    LineBillForm f(args, stock::StocktakingKinds());
    f.load();
    EXPECT_EQ(f.combo(0)->currentText(), S(" 王盘点 "));
    EXPECT_EQ(f.field(9)->text(), S("王盘点"));
    EXPECT_TRUE(script.finished());
}

// The typed numbers of both forms: rounded to their places, refused beyond every amount; the keys
// that leave the line note.
TEST_P(StocktakingForms, FieldChecksAndKeys)
{
    test::DialogScript script;
    BillFormArgs countArgs = MakeBillFormArgs(S("盘点单"), BillFormMode::New, {}, {}, {});
    LineBillForm count(countArgs, stock::StocktakingKinds());
    count.load();
    test::ShowActive(count);
    EXPECT_EQ(count.grid()->rowCount(), 7);
    typeEnter(count.detail(0), S("G1"));
    const struct {
        const char* typed;
        const char* shown;  // nullptr: refused with the message
    } quantities[] = {{"-3.456", "-3.46"}, {"12abc", "12.00"}, {"", "0.00"}, {"999999999999999", nullptr}};
    for (const auto& q : quantities) {
        SCOPED_TRACE(q.typed);
        if (!q.shown) script.message(S("盘点数量超出范围。"));
        typeEnter(count.detail(2), S(q.typed));
        EXPECT_EQ(count.detail(2)->text(), q.shown ? S(q.shown) : QString());
        EXPECT_EQ(QApplication::focusWidget(), q.shown ? count.detail(3) : count.detail(2));
    }
    count.detail(3)->setFocus();
    QTest::keyClick(count.detail(3), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), count.combo(0));
    // Up in the goods code passes the warehouse list to the serial number; so does Enter on ＋.
    count.detail(0)->setFocus();
    QTest::keyClick(count.detail(0), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), count.field(0));
    count.cmd(1)->setFocus();
    QTest::keyClick(count.cmd(1), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), count.field(0));
    // The goods name leads through the hidden unit box, which has no codes, to the serial number.
    for (auto key : {Qt::Key_Return, Qt::Key_Down}) {
        QTest::mouseClick(count.goods(0), Qt::LeftButton);
        QTest::keyClick(count.goods(0), key);
        EXPECT_EQ(QApplication::focusWidget(), count.field(0));
    }
    // Only Shift passes Enter, Down and Up to the box; with Ctrl or Alt they walk on (the warehouse
    // list drops no list open).
    const struct {
        QWidget* from;
        Qt::Key key;
        Qt::KeyboardModifier held;
        QWidget* to;
    } walks[] = {{count.combo(3), Qt::Key_Down, Qt::AltModifier, count.detail(0)},
                 {count.field(3), Qt::Key_Return, Qt::ControlModifier, count.field(4)},
                 {count.field(4), Qt::Key_Up, Qt::ControlModifier, count.field(3)},
                 {count.field(3), Qt::Key_Return, Qt::ShiftModifier, count.field(3)}};
    for (const auto& w : walks) {
        SCOPED_TRACE(w.from->objectName().toStdString());
        w.from->setFocus();
        QTest::keyClick(w.from, w.key, w.held);
        EXPECT_EQ(QApplication::focusWidget(), w.to);
        EXPECT_FALSE(QApplication::activePopupWidget());
    }
    script.message(S("ＤＥＬ　　删除明细"));
    QTest::keyClick(count.detail(0), Qt::Key_F1);
    EXPECT_FALSE(script.shownMessages.last().text.contains(S("结算")));
    // F11 and F4 are taken and do nothing: not even the toolbar is set again.
    count.detail(0)->setFocus();
    for (auto key : {Qt::Key_F11, Qt::Key_F4}) {
        count.toolbarAction(S("删除"))->setEnabled(false);
        QTest::keyClick(count.detail(0), key);
        EXPECT_FALSE(count.toolbarAction(S("删除"))->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), count.detail(0));
    }
    count.hide();

    BillFormArgs costArgs = MakeBillFormArgs(S("调价单"), BillFormMode::New, {}, {}, {});
    LineBillForm cost(costArgs, stock::PriceAdjustmentKinds());
    cost.load();
    test::ShowActive(cost);
    EXPECT_EQ(cost.grid()->rowCount(), 7);
    typeEnter(cost.detail(0), S("G1"));
    script.message(S("调价单价超出范围。"));
    typeEnter(cost.detail(4), S("999999999999999"));
    EXPECT_EQ(cost.detail(4)->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), cost.detail(4));
    typeEnter(cost.detail(4), S("7.125"));
    EXPECT_EQ(cost.detail(4)->text(), S("7.13"));
    cost.detail(4)->setFocus();
    QTest::keyClick(cost.detail(4), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), cost.detail(0));
    typeEnter(cost.detail(3), S("note"));
    EXPECT_EQ(QApplication::focusWidget(), cost.cmd(1));
    // Enter on ＋ passes the hidden box 7 to the serial number, as in the stocktaking.
    QTest::keyClick(cost.cmd(1), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cost.field(0));
    QTest::mouseClick(cost.goods(0), Qt::LeftButton);
    QTest::keyClick(cost.goods(0), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cost.field(0));
    // Down in the line's note and Up in the bill's note stay; Enter in the code goes on through the
    // stock quantity and the old cost to the new cost.
    cost.detail(3)->setFocus();
    QTest::keyClick(cost.detail(3), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), cost.detail(3));
    cost.field(8)->setFocus();
    QTest::keyClick(cost.field(8), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), cost.field(8));
    typeEnter(cost.detail(0), S("G2"));
    EXPECT_EQ(QApplication::focusWidget(), cost.detail(1));
    QTest::keyClick(cost.detail(1), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cost.detail(2));
    QTest::keyClick(cost.detail(2), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), cost.detail(4));
    EXPECT_TRUE(script.finished());
}

// Merolin's words open new bills; each form needs its right; a past year's account set takes none.
TEST_P(StocktakingForms, CommandsRightsAndClosedYear)
{
    test::DialogScript script;
    stock::RegisterStocktakingCommands(true);
    for (const char* word : {"库存盘点", "存货调价"}) {
        SCOPED_TRACE(word);
        QString title;
        script.form([&](QDialog& d) {
            title = d.windowTitle();
            return 0;
        });
        EXPECT_EQ(DispatchCommand(S(word)), DispatchOutcome::Done);
        EXPECT_TRUE(title.endsWith(S(" - 开单"))) << title.toStdString();
    }
    G().OperatorRights = QStringLiteral("CHTJ=T");
    BillFormArgs refused = MakeBillFormArgs(S("盘点单"), BillFormMode::New, {}, {}, {});
    LineBillForm r(refused, stock::StocktakingKinds());
    script.message(S("您无“仓库盘点”权限！"));
    r.load();
    EXPECT_EQ(refused.Mode, S("ERROR"));
    G().OperatorRights = QStringLiteral("CKPD=T");
    BillFormArgs other = MakeBillFormArgs(S("调价单"), BillFormMode::New, {}, {}, {});
    LineBillForm o(other, stock::PriceAdjustmentKinds());
    script.message(S("您无“存货调价”权限！"));
    o.load();
    EXPECT_EQ(other.Mode, S("ERROR"));

    // Each form takes only its own bill name, as given; the stocktaking asks its right first, the
    // price adjustment reads the name first.
    const struct {
        const char* rights;
        const char* name;
        bool stocktaking;
        const char* said;
    } names[] = {{"ALL=T", "盘点", true, "制定单据名称错误！"},
                 {"ALL=T", " 盘点单", true, "制定单据名称错误！"},
                 {"CHTJ=T", "调价单", true, "您无“仓库盘点”权限！"},
                 {"ALL=T", "调价", false, "制定单据名称错误！"},
                 {"CKPD=T", "调价单 ", false, "制定单据名称错误！"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        G().OperatorRights = S(n.rights);
        BillFormArgs wrong = MakeBillFormArgs(S(n.name), BillFormMode::New, {}, {}, {});
        LineBillForm w(wrong, n.stocktaking ? stock::StocktakingKinds() : stock::PriceAdjustmentKinds());
        script.message(S(n.said));
        w.load();
        EXPECT_EQ(wrong.Mode, S("ERROR"));
        EXPECT_EQ(script.shownMessages.last().title, S(n.name));
    }

    G().OperatorRights = QStringLiteral("ALL=T");
    ASSERT_TRUE(SetAisSetting(S("FClosingFlag"), true));
    for (const char* bill : {"盘点单", "调价单"}) {
        BillFormArgs closed = MakeBillFormArgs(S(bill), BillFormMode::New, {}, {}, {});
        LineBillForm c(closed, S(bill) == u"盘点单" ? stock::StocktakingKinds() : stock::PriceAdjustmentKinds());
        script.message(S(bill) == u"盘点单" ? S("本帐套为往年数据，不能进行盘点操作。") : S("本帐套为往年数据，不能进行调价操作。"));
        c.load();
        EXPECT_EQ(closed.Mode, BillFormMode::New);
        EXPECT_EQ(c.field(0)->text(), QString());
    }
    EXPECT_TRUE(script.finished());
}

// Both windows: the goods name beside the code and the maker without a border, the total in bold;
// each grid column as wide as its heading with the blanks that follow it, so that every shown
// column fits without a scroll bar.
TEST_P(StocktakingForms, TheGridColumnsFitAndTheDisplaysArePlain)
{
    const struct {
        const char* bill;
        QList<std::pair<const char*, int>> heads;
        const char* marks;  // each heading's alignment: ^ centred, < left, > right
    } forms[] = {{"盘点单",
                  {{"NO.", 0}, {"编码", 4}, {"名称", 23}, {"计量单位", 0}, {"成本单价", 3}, {"盈亏数量", 3}, {"金额", 9}, {"备注", 18}},
                  "^<<^>>><"},
                 {"调价单",
                  {{"NO.", 0}, {"编码", 4}, {"名称", 21}, {"单位", 2}, {"数量", 4}, {"原加权价", 3}, {"新加权价", 3},
                   {"调价金额", 5}, {"备注", 14}},
                  "^<<^>>>><"}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.bill);
        test::DialogScript script;
        BillFormArgs args = MakeBillFormArgs(S(form.bill), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, S(form.bill) == u"盘点单" ? stock::StocktakingKinds() : stock::PriceAdjustmentKinds());
        f.load();
        test::ShowActive(f);
        EXPECT_FALSE(f.goods(0)->hasFrame());
        // The goods name stands beside the code without a label of its own.
        for (const QLabel* label : f.findChildren<QLabel*>()) EXPECT_NE(label->text(), S("商品名称"));
        EXPECT_FALSE(f.field(12)->hasFrame());
        EXPECT_EQ(f.field(12)->text(), S("小王"));
        EXPECT_TRUE(f.field(6)->font().bold());
        // The title in 宋体 18 bold, the total at 12 points in a totals row that holds it.
        EXPECT_EQ(f.findChild<QLabel*>(S("LblBillName"))->font().family(), S("宋体"));
        EXPECT_EQ(f.field(6)->font().pointSize(), 12);
        EXPECT_GE(f.field(6)->height(), f.field(6)->fontMetrics().height());
        const QFontMetrics heading = f.grid()->horizontalHeader()->fontMetrics();
        int sum = 0;
        for (int c = 0; c < form.heads.size(); ++c) {
            EXPECT_EQ(f.grid()->horizontalHeaderItem(c)->text(), S(form.heads[c].first));
            const Qt::Alignment across = form.marks[c] == '^' ? Qt::AlignHCenter : form.marks[c] == '<' ? Qt::AlignLeft : Qt::AlignRight;
            EXPECT_EQ(Qt::Alignment(f.grid()->horizontalHeaderItem(c)->textAlignment()) & Qt::AlignHorizontal_Mask, across) << c;
            const int text = heading.horizontalAdvance(S(form.heads[c].first) + QString(form.heads[c].second, u' '));
            EXPECT_GE(f.grid()->columnWidth(c), text) << c;
            if (c < form.heads.size() - 1) {
                EXPECT_LE(f.grid()->columnWidth(c), text + 16) << c;
            }
            sum += f.grid()->columnWidth(c);
        }
        EXPECT_LE(sum, f.grid()->viewport()->width());
        // Fourteen columns: the goods flag and the empty ones after the headings take no room.
        EXPECT_EQ(f.grid()->columnCount(), 14);
        for (int c = int(form.heads.size()); c < 14; ++c) EXPECT_TRUE(f.grid()->isColumnHidden(c)) << c;
        // The totals row under the grid: a light yellow cell under each column, "合    计" under the
        // code, the total in the cell of the amount column.
        const QHeaderView* heads = f.grid()->horizontalHeader();
        const auto under = [&](const QWidget* w, int column) {
            EXPECT_EQ(w->mapToGlobal(QPoint(0, 0)).x(), heads->mapToGlobal(QPoint(heads->sectionViewportPosition(column), 0)).x())
                << column;
            EXPECT_EQ(w->width(), f.grid()->columnWidth(column)) << column;
            EXPECT_GT(w->mapToGlobal(QPoint(0, 0)).y(), f.grid()->mapToGlobal(QPoint(0, f.grid()->height() - 1)).y());
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->styleSheet().contains(S("#ffffc0")));
        };
        const QLabel* word = f.findChild<QLabel*>(S("Label1_1"));
        ASSERT_TRUE(word);
        EXPECT_EQ(word->text(), S("合    计"));
        under(word, 1);
        under(f.field(6), int(form.heads.size()) - 2);
        for (int c : {0, 2, 3, 4, 5}) under(f.findChild<QLabel*>(S("Label1_") + QString::number(c)), c);
    }
}

// Goods gone from the stock since their line was entered: the save undoes everything and says so
// under an empty second line, in both forms.
TEST_P(StocktakingForms, GoodsGoneSinceTheLineWasEnteredAreSaidOverAnEmptyLine)
{
    for (const char* bill : {"盘点单", "调价单"}) {
        SCOPED_TRACE(bill);
        const bool counting = S(bill) == u"盘点单";
        test::DialogScript script;
        BillFormArgs args = MakeBillFormArgs(S(bill), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, counting ? stock::StocktakingKinds() : stock::PriceAdjustmentKinds());
        f.load();
        test::ShowActive(f);
        if (counting) {
            choose(f.combo(3), S("001"));
            countLine(f, "G2", "1");
            countLine(f, "G1", "-1");
        } else {
            costLine(f, "G2", "3");
            costLine(f, "G1", "6");
        }
        AisConnection().exec(S("DELETE FROM ICGoods_Stock WHERE FIncode = 'G1'"));
        script.message(S("库存商品编码不存在！"));
        f.toolbarKey(S("保存"));
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages.last().text, S("库存商品编码不存在！\r\n"));
        EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Critical);
        EXPECT_EQ(script.shownMessages.last().title, S("美发管理"));
        EXPECT_EQ(rows(counting ? "SELECT COUNT(*) FROM ICPanDian" : "SELECT COUNT(*) FROM ICTiaojia"), QStringList{S("0")});
        EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc, FFlag FROM ICGoods_Stock WHERE FIncode = 'G2'"), QStringList{S("0|0|2.5|N")});
        EXPECT_EQ(f.lineCount(), 2);
        script.message(S("放弃本") + S(bill) + S("的保存吗？"), ui::Answer::Yes);
        f.close();
        AisConnection().exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FInprc, FBarCode, FFlag, FQty, FIamt, FAvgInprc) "
                               "VALUES ('G1', '洗发水', '瓶', 4, '6901', 'Y', 10, 50, 5)"));
    }
}

// Moving from bill to bill runs over every word of the bill type: a bill stored under another
// word is reached by 下一张, 末张单 and 上一张, and shows its own word and lines; 指定单号 then asks
// for a number of the word moved to; 开单 there goes on in that word.
TEST_P(StocktakingForms, MovesRunOverEveryWord)
{
    const StockBill count = billOf("001", {{S("G1"), S("洗发水"), D("5"), D("-1"), QString(), S("Y")}});
    const StockBill adjust = billOf("", {{S("G1"), S("洗发水"), D("5.5"), D("10"), QString(), S("Y"), D("5")}});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(SaveStocktakingBill(AisConnection(), count, {2, 2, 2}).ok);
        ASSERT_TRUE(SavePriceAdjustmentBill(AisConnection(), adjust, {2, 2, 2}).ok);
    }
    // 盘点-1 (serial 1) and 二-1 (serial 2); 调价-1 and 二-1 alike.
    for (const char* table : {"ICPanDian", "ICPandianDetail", "ICTiaojia", "ICTiaojiaDetail"})
        AisConnection().exec(S("UPDATE ") + S(table) + S(" SET FGroup = '二', FNum = '1' WHERE FNum = '2'"));
    for (const char* bill : {"盘点单", "调价单"}) {
        SCOPED_TRACE(bill);
        test::DialogScript script;
        BillFormArgs args = MakeBillFormArgs(S(bill), BillFormMode::Browse, {}, {}, {});
        LineBillForm f(args, S(bill) == u"盘点单" ? stock::StocktakingKinds() : stock::PriceAdjustmentKinds());
        f.load();
        test::ShowActive(f);
        ASSERT_EQ(f.field(0)->text(), S("1"));
        f.toolbarKey(S("下一张"));
        EXPECT_EQ(f.field(0)->text(), S("2"));
        EXPECT_EQ(f.field(2)->text(), S("二"));
        EXPECT_EQ(f.lineCount(), 1);
        script.input(S("1"));
        f.menuKey(S("指定单号"));
        EXPECT_EQ(f.field(2)->text() + S("|") + f.field(0)->text(), S("二|2"));
        f.toolbarKey(S("上一张"));
        EXPECT_EQ(f.field(0)->text(), S("1"));
        script.input(S("1"));
        f.menuKey(S("指定单号"));
        EXPECT_EQ(f.field(0)->text(), S("1"));
        f.menuKey(S("末张单"));
        EXPECT_EQ(f.field(0)->text(), S("2"));
        // A new bill started from the bill shown goes on in its word.
        f.toolbarKey(S("保存"));
        EXPECT_EQ(f.windowTitle(), f.findChild<QLabel*>(S("LblBillName"))->text() + S(" - 开单"));
        EXPECT_EQ(f.field(2)->text(), S("二"));
        EXPECT_TRUE(script.finished());
    }
}

// A new bill begun while a bill of another word shows is numbered and stored under that word, as it
// shows it, in both forms.
TEST_P(StocktakingForms, ANewBillIsStoredUnderTheWordItShows)
{
    Connection& c = AisConnection();
    c.exec(S("INSERT INTO MMBillGroup (FBillType, FGroup, FOrder, FSerialNumNext, FNumNext) VALUES "
             "('盘点单', '二', 1, 6, 4), ('调价单', '二', 1, 6, 4)"));
    // A stored bill without a word leaves the new bill without one: no numbers, and the save refuses it.
    const struct {
        const char* word;
        const char* shown;  // word, serial and number of the new bill
        const char* said;
    } words[] = {{"二", "二|6|4", nullptr}, {"", "||", "单据顺序号未指定！"}};
    for (const char* bill : {"盘点单", "调价单"})
        for (const auto& w : words) {
            SCOPED_TRACE(std::string(bill) + " " + w.word);
            const bool counting = S(bill) == u"盘点单";
            const QString header = counting ? S("ICPanDian") : S("ICTiaojia");
            c.exec(S("DELETE FROM ") + header);
            c.exec(S("DELETE FROM ") + header + S("Detail"));
            c.exec(S("INSERT INTO ") + header + S(" (FSerialNum, FPeriod, FGroup, FNum, FDate) VALUES (5, 202612, ?, '3', '2026-12-01')"),
                   {S(w.word)});
            c.exec(S("INSERT INTO ") + header + S("Detail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty) VALUES (1, 202612, ?, '3', 'G2', 1)"),
                   {S(w.word)});
            test::DialogScript script;
            BillFormArgs args = MakeBillFormArgs(S(bill), BillFormMode::Browse, {}, {}, {});
            LineBillForm f(args, counting ? stock::StocktakingKinds() : stock::PriceAdjustmentKinds());
            f.load();
            test::ShowActive(f);
            ASSERT_EQ(f.field(0)->text(), S("5"));
            f.toolbarKey(S("保存"));  // 开单
            EXPECT_EQ(f.field(2)->text() + S("|") + f.field(0)->text() + S("|") + f.field(3)->text(), S(w.shown));
            if (counting) {
                choose(f.combo(3), S("001"));
                countLine(f, "G1", "-1");
            } else {
                costLine(f, "G1", "6");
            }
            script.message(w.said ? S(w.said) : S("［") + S(bill) + S("］保存成功！"));
            f.toolbarKey(S("保存"));
            EXPECT_TRUE(script.finished());
            const auto stored = [&](const QString& sql) { return test::StoredRows(c, sql.toUtf8().constData()); };
            EXPECT_EQ(stored(S("SELECT FSerialNum, FGroup, FNum FROM ") + header + S(" WHERE FSerialNum <> 5")),
                      w.said ? QStringList() : QStringList{S("6|二|4")});
            f.hide();
            if (w.said) continue;
            EXPECT_EQ(stored(S("SELECT FGroup, FNum FROM ") + header + S("Detail WHERE FNum <> '3'")), QStringList{S("二|4")});
            EXPECT_EQ(stored(S("SELECT FSerialNumNext, FNumNext FROM MMBillGroup WHERE FGroup = '二' AND FBillType = '") + S(bill) + S("'")),
                      QStringList{S("7|5")});
        }
}

// The period chooser opens on the release of any mouse button pressed on its button; the menu closed
// without a choice stands for 全部: the first bill of all periods shows with its own period.
TEST_P(StocktakingForms, ThePeriodChooserOpensOnAnyButtonAndClosedMeansAll)
{
    for (const char* store : {"001", "002"})
        ASSERT_TRUE(SaveStocktakingBill(AisConnection(), billOf(store, {{S("G1"), S("洗发水"), D("5"), D("-1"), QString(), S("Y")}}),
                                        {2, 2, 2}).ok);
    for (const char* table : {"ICPanDian", "ICPandianDetail"})
        AisConnection().exec(S("UPDATE ") + S(table) + S(" SET FPeriod = 202611 WHERE FNum = '1'"));  // the bill of last period
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("盘点单"), BillFormMode::Browse, {}, {}, S("202612"));
    LineBillForm f(args, stock::StocktakingKinds());
    f.load();
    test::ShowActive(f);
    ASSERT_EQ(f.field(0)->text(), S("2"));
    auto* button = f.findChild<QAbstractButton*>(S("CmdPeriod"));
    ASSERT_TRUE(button);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = true;
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    const QPoint hit(4, 4);
    QCursor::setPos(button->mapToGlobal(hit));
    QTest::mouseRelease(button, Qt::RightButton, {}, hit);
    EXPECT_TRUE(opened);
    EXPECT_EQ(args.Period, S("*"));
    EXPECT_EQ(f.field(0)->text(), S("1"));
    EXPECT_EQ(f.field(1)->text(), S("202611"));
    // A press on the button let go away from it is a release on the button all the same.
    opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = true;
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    QTest::mousePress(button, Qt::LeftButton, {}, hit);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(button->width() + 30, button->height() + 30));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(script.finished());
}

TEST_P(StocktakingForms, Screenshots)
{
    const QString folder = test::ScreenshotFolder();
    test::DialogScript script;
    {
        BillFormArgs args = MakeBillFormArgs(S("盘点单"), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::StocktakingKinds());
        f.load();
        test::ShowActive(f);
        countThroughTheForm(f);
        f.detail(0)->setFocus();
        QTest::qWait(50);
        ASSERT_TRUE(f.grab().save(folder + S("/stocktaking-bill.png")));
    }
    {
        BillFormArgs args = MakeBillFormArgs(S("调价单"), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::PriceAdjustmentKinds());
        f.load();
        test::ShowActive(f);
        costLine(f, "G1", "6.5", "供货价上调");
        costLine(f, "G2", "2.8");
        typeEnter(f.field(10), S("李审核"));
        f.detail(0)->setFocus();
        QTest::qWait(50);
        ASSERT_TRUE(f.grab().save(folder + S("/price-adjustment-bill.png")));
    }
}

// Tab walks the boxes a user types in, the lists and the number spinner, the goods name and the
// goods picker, through the grid and out again, and passes the boxes that only show (serial,
// period, word, total, maker and the looked-up editors); a click still reaches them. While a bill
// is browsed Tab reaches the period button.
TEST_P(StocktakingForms, TabPassesTheBoxesThatOnlyShow)
{
    test::DialogScript script;
    const struct {
        const char* bill;
        QList<int> shownFields, shownDetails, typedFields, typedDetails;
    } forms[] = {{"盘点单", {0, 1, 2, 6, 12}, {1}, {3, 4, 8, 10}, {0, 2, 3}},
                 {"调价单", {0, 1, 2, 6, 12}, {1, 2}, {3, 4, 8, 10}, {0, 4, 3}}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.bill);
        BillFormArgs args = MakeBillFormArgs(S(form.bill), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, S(form.bill) == u"盘点单" ? stock::StocktakingKinds() : stock::PriceAdjustmentKinds());
        f.load();
        test::ShowActive(f);
        typeEnter(f.detail(0), S("G1"));
        f.field(3)->setFocus();
        QSet<QWidget*> reached;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        for (int i : form.shownFields) EXPECT_FALSE(reached.contains(f.field(i))) << "txtField " << i;
        for (int i : form.shownDetails) EXPECT_FALSE(reached.contains(f.detail(i))) << "txtDetail " << i;
        for (int i : form.typedFields) EXPECT_TRUE(reached.contains(f.field(i))) << "txtField " << i;
        for (int i : form.typedDetails) EXPECT_TRUE(reached.contains(f.detail(i))) << "txtDetail " << i;
        EXPECT_TRUE(reached.contains(f.grid()));
        EXPECT_TRUE(reached.contains(f.goods(0)));
        EXPECT_TRUE(reached.contains(f.cmd(2)));
        // Enter, Down and Up on the spinner lead, as on every control without codes, to the serial
        // number; the bill number stays.
        auto* spinner = f.findChild<QWidget*>(S("VScroll1"));
        EXPECT_TRUE(reached.contains(spinner));
        const QString number = f.field(3)->text();
        for (auto key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}) {
            spinner->setFocus();
            QTest::keyClick(spinner, key);
            EXPECT_EQ(QApplication::focusWidget(), f.field(0)) << key;
        }
        EXPECT_EQ(f.field(3)->text(), number);
        for (int i : form.shownFields) {
            QTest::mouseClick(f.field(i), Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget(), f.field(i)) << "txtField " << i;
        }
        f.hide();
        BillFormArgs browse = MakeBillFormArgs(S(form.bill), BillFormMode::Browse, {}, {}, {});
        LineBillForm b(browse, S(form.bill) == u"盘点单" ? stock::StocktakingKinds() : stock::PriceAdjustmentKinds());
        b.load();
        test::ShowActive(b);
        QTest::mouseClick(b.field(1), Qt::LeftButton);
        QTest::keyClick(b.field(1), Qt::Key_Tab);
        auto* periodButton = b.findChild<QWidget*>(S("CmdPeriod"));
        EXPECT_EQ(QApplication::focusWidget(), periodButton);
        // The chooser opens on a mouse button let go over it only: Space there opens no period
        // menu, and Enter goes on to the serial number.
        bool menuOpened = false;
        QTimer::singleShot(0, [&menuOpened] {
            if (QWidget* menu = QApplication::activePopupWidget()) {
                menuOpened = true;
                menu->close();
            }
        });
        QTest::keyClick(periodButton, Qt::Key_Space);
        EXPECT_FALSE(menuOpened);
        EXPECT_EQ(QApplication::focusWidget(), periodButton);
        QTimer::singleShot(0, [] {
            if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
        });
        QTest::keyClick(periodButton, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), b.field(0));
        b.hide();
    }
    EXPECT_TRUE(script.finished());
}

SALON_ENGINE_TESTS(StocktakingForms);

