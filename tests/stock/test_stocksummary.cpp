// The purchase-sales-stock summary: the computation over a fixture with every kind of bill (two
// periods, one of them closed, two warehouses, goods in classes, a service item), its window with the
// range dialog, the print, the PDF and the export, and two workstations building at once.
#include "aisbegin.h"
#include "aisconnection.h"
#include "cardseams.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "dlgselect.h"
#include "enginetest.h"
#include "formdriving.h"
#include "frmjxc.h"
#include "globals.h"
#include "periodclose.h"
#include "printer.h"
#include "settings.h"
#include "stocksummary.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <tuple>

using namespace salon;
using namespace salon::stock;
using test::DialogScript;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// A summary row as one text: the 21 columns joined by "/", numbers in their shortest form, a
// movement without lines empty.
QString rowText(const StockSummaryRow& r)
{
    QStringList cells{r.code, r.name, r.unit};
    for (const std::optional<Decimal>& v : r.numbers) cells << (v ? v->toString() : QString());
    return cells.join(u'/');
}

// The movement pairs in the order of their columns.
enum Move { Pur, Rec, Tra, Chg, Req, Sal, Cnt };
// The text of an expected row: code, name and unit, the opening pair, the pairs of the movements
// that have lines, the closing pair.
QString row(const char* head, const char* opening, std::initializer_list<std::pair<Move, const char*>> moves, const char* closing)
{
    QStringList pairs(7, S("/"));
    for (const auto& [m, pair] : moves) pairs[m] = S(pair);
    return S(head) + u'/' + S(opening) + u'/' + pairs.join(u'/') + u'/' + S(closing);
}

QStringList texts(const QVector<StockSummaryRow>& rows)
{
    QStringList out;
    for (const StockSummaryRow& r : rows) out << rowText(r);
    return out;
}

// One part of a spreadsheet file (an .xlsx is a zip archive).
QString zipPart(const QString& file, const QString& name)
{
    QProcess p;
    p.start(S("unzip"), {S("-p"), file, name});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList gridRow(const frmJXC& w, int row)
{
    QStringList out;
    for (int c = 0; c < w.grid()->columnCount(); ++c)
        if (!w.grid()->isColumnHidden(c)) out << (w.grid()->item(row, c) ? w.grid()->item(row, c)->text() : QString());
    return out;
}

// The range dialog answered with a range: a warehouse (by number), a scope, a class and sub-class.
std::function<int(QDialog&)> answerRange(const char* storage, int scope, const char* code = "", const char* sub = "")
{
    return [=](QDialog& d) {
        auto& r = test::as<dlgSelect>(d);
        for (int i = 0; i < r.storageList()->count(); ++i)
            if (r.storageList()->itemText(i).startsWith(S(storage))) r.storageList()->setCurrentIndex(i);
        r.option(scope)->click();
        if (scope == 1) r.goodsCodeBox()->setText(S(code));
        if (scope == 2) {
            r.classBox()->setCurrentIndex(r.classBox()->findText(S(code)));
            Q_EMIT r.classBox()->activated(r.classBox()->currentIndex());
            r.subClassBox()->setCurrentText(S(sub));
        }
        r.okButton()->click();
        return r.result();
    };
}


} // namespace

// The fixture: an account set started in period 11 of 2026, whose period 11 is closed, now in
// period 12. Goods G1 and G4 of 洗护/洗发, G2 of 洗护/护发, G3 of 染烫/染发, the service S1; warehouses
// 001 and 002.
class StockSummaryTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        G().OperatorRights = S("ALL=T");
        G().OperatorName = S("小王");
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
        Connection& c = AisConnection();
        c.exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'Y'), ('002', '二号仓', 'Y')"));
        c.exec(S("INSERT INTO MMClass1 (FClass1) VALUES ('洗护'), ('染烫')"));
        c.exec(S("INSERT INTO MMClass2 (FClass1, FClass2) VALUES ('洗护', '洗发'), ('洗护', '护发'), ('染烫', '染发')"));
        c.exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FClass2, FGoodsPropertyNo, FQty, FIamt) VALUES "
                 "('G1', '洗发水', '瓶', '洗护', '洗发', 1, 10, 40), ('G2', '护发素', '支', '洗护', '护发', 1, 5, 15), "
                 "('G3', '染膏', '盒', '染烫', '染发', 1, 0, 0), ('G4', '发膜', '罐', '洗护', '洗发', 1, 2, 20), "
                 "('S1', '剪发', '次', '', '', 2, 0, 0)"));
        c.exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES "
                 "('G1', '001', 6, 24, 6, 24, 'Y'), ('G1', '002', 4, 16, 4, 16, 'Y'), ('G2', '001', 5, 15, 5, 15, 'Y'), "
                 "('G4', '002', 2, 20, 2, 20, 'Y')"));
        ASSERT_EQ(StartAccountSet(c, {2026, 11, 12, S("2026-11-01")}), QString());

        // Period 11: a purchase and its return, a sale; then the stock as they left it, closed.
        bill("ICJinhuo", "ICJinhuoDetail", 1, 202611, "进", "001", {{"G1", "10", "4", "40"}, {"G3", "3", "10", "30"}});
        bill("ICJinhuo", "ICJinhuoDetail", 2, 202611, "退进", "001", {{"G1", "-2", "4", "-8"}});
        sale(202611, "S-1", "001", {{"G1", "3", "4"}});
        c.exec(S("UPDATE ICGoods_Stock SET FQty = 15, FIamt = 60 WHERE FIncode = 'G1'"));
        c.exec(S("UPDATE ICGoods_Stock SET FQty = 3, FIamt = 30 WHERE FIncode = 'G3'"));
        c.exec(S("UPDATE ICStorage SET FQty = 11, FIamt = 44 WHERE FIncode = 'G1' AND FStorageNo = '001'"));
        c.exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES ('G3', '001', 3, 30, 0, 0, 'N')"));
        ASSERT_TRUE(ClosePeriod(c, 202611, {2026, 12}).ok());

        // Period 12: a purchase into 002, a receiving and its return, sales in both warehouses (three
        // lines of a cost of half a cent each, a return, and the service item), a stock change in 002,
        // a transfer from 001 into 002, a requisition and a stocktaking gain in 001, a price adjustment.
        bill("ICJinhuo", "ICJinhuoDetail", 3, 202612, "进", "002", {{"G2", "4", "3.3333", "13.33"}});
        bill("ICRuku", "ICRukuDetail", 1, 202612, "入", "001", {{"G3", "2", "10", "20"}});
        bill("ICRuku", "ICRukuDetail", 2, 202612, "退入", "001", {{"G3", "-1", "10", "-10"}});
        sale(202612, "S-2", "001", {{"G1", "2", "0.0025"}, {"G1", "2", "0.0025"}, {"G1", "2", "0.0025"}, {"S1", "1", "0"}});
        sale(202612, "S-3", "001", {{"G1", "-1", "4"}});
        sale(202612, "S-4", "002", {{"G1", "1", "4"}});
        bill("ICJrjc", "ICJrjcDetail", 1, 202612, "变", "002", {{"G4", "-1", "10", "-10"}});
        bill("ICDiaoBo", "ICDiaoboDetail", 1, 202612, "调", "001", {{"G1", "2", "4", "8"}}, "FInIamt", "002");
        bill("ICLing", "ICLingDetail", 1, 202612, "领", "001", {{"G2", "1", "3", "3"}}, "FInIamt");
        bill("ICPanDian", "ICPandianDetail", 1, 202612, "盘", "001", {{"G3", "1", "10", "10"}}, "FInIamt");
        // A price adjustment revalues the stock only: it has no column of its own.
        c.exec(S("INSERT INTO ICTiaojia (FSerialNum, FPeriod, FGroup, FNum, FDate) VALUES (1, 202612, '调价', '1', '2026-12-03')"));
        c.exec(S("INSERT INTO ICTiaojiaDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FAvgInprc0, FAvgInprc, FIamt) "
                 "VALUES (1, 202612, '调价', '1', 'G2', 8, 3.1667, 3.1663, -0.0033)"));
        c.exec(S("UPDATE ICGoods_Stock SET FQty = 9, FIamt = 36 WHERE FIncode = 'G1'"));
        c.exec(S("UPDATE ICGoods_Stock SET FQty = 8, FIamt = 25.33 WHERE FIncode = 'G2'"));
        c.exec(S("UPDATE ICGoods_Stock SET FQty = 5, FIamt = 50 WHERE FIncode = 'G3'"));
        c.exec(S("UPDATE ICGoods_Stock SET FQty = 1, FIamt = 10 WHERE FIncode = 'G4'"));
        c.exec(S("UPDATE ICStorage SET FQty = 1, FIamt = 10 WHERE FIncode = 'G4' AND FStorageNo = '002'"));
        c.exec(S("UPDATE ICStorage SET FQty = 4, FIamt = 16 WHERE FIncode = 'G1' AND FStorageNo = '001'"));
        c.exec(S("UPDATE ICStorage SET FQty = 5, FIamt = 20 WHERE FIncode = 'G1' AND FStorageNo = '002'"));
        c.exec(S("UPDATE ICStorage SET FQty = 4, FIamt = 12 WHERE FIncode = 'G2' AND FStorageNo = '001'"));
        c.exec(S("UPDATE ICStorage SET FQty = 5, FIamt = 50 WHERE FIncode = 'G3' AND FStorageNo = '001'"));
        c.exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES ('G2', '002', 4, 13.33, 0, 0, 'N')"));
        c.exec(S("UPDATE MMAisSet SET FDecimalJE = 2, FCurrencyFormat = '', FPrjName = '丽人坊'"));
        ASSERT_TRUE(LoadAisSettings());
    }
    void TearDown() override
    {
        ResetCommandRegistry();
        use_.reset();
        test::EngineTest::TearDown();
    }

    struct Line {
        const char* code;
        const char* qty;
        const char* price;
        const char* amount = "0";
    };
    // A stock bill of the lines in a warehouse (a transfer: from it into another), the lines' amounts
    // in the detail column given.
    void bill(const char* header, const char* detail, int serial, int period, const char* word, const char* storage,
              std::initializer_list<Line> lines, const char* amountColumn = "FIamt", const char* toStorage = nullptr)
    {
        Connection& c = AisConnection();
        const QString num = QString::number(serial);
        if (toStorage)
            c.exec(S("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FStorageNo2) VALUES (?, ?, ?, ?, '2026-12-01', ?, ?)")
                       .arg(S(header)),
                   {serial, period, S(word), num, S(storage), S(toStorage)});
        else
            c.exec(S("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo) VALUES (?, ?, ?, ?, '2026-12-01', ?)").arg(S(header)),
                   {serial, period, S(word), num, S(storage)});
        int n = 0;
        for (const Line& l : lines)
            c.exec(S("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc, %2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(S(detail), S(amountColumn)),
                   {++n, period, S(word), num, S(l.code), S(l.qty), S(l.price), S(l.amount)});
    }
    // A sales bill: lines of quantity and unit cost from a warehouse.
    void sale(int period, const char* number, const char* storage, std::initializer_list<Line> lines)
    {
        Connection& c = AisConnection();
        c.exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FDate, FStorageNo) VALUES (?, '销', ?, '2026-12-02 10:00', ?)"),
               {period, S(number), S(storage)});
        int n = 0;
        for (const Line& l : lines)
            c.exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc, FStorageNo) "
                     "VALUES (?, ?, '销', ?, ?, ?, ?, ?)"),
                   {++n, period, S(number), S(l.code), S(l.qty), S(l.price), S(storage)});
    }
    // Opens the window on all goods of a warehouse ("   ": all of them) and hands it to `work`.
    void withWindow(DialogScript& script, const char* storage, const std::function<void(frmJXC&)>& work)
    {
        script.form(answerRange(storage, 0));
        script.form([&](QDialog& d) {
            work(test::as<frmJXC>(d));
            return int(QDialog::Rejected);
        });
        StockSummaryArgs args;
        frmJXC w(args);
        ASSERT_TRUE(w.load());
        ui::ShowModal(w);
    }
    // The print settings dialog answered with 确定 (true) or 取消.
    static void answerPrintSetup(DialogScript& script, bool ok)
    {
        script.form([ok](QDialog& s) {
            if (ok) s.findChild<QPushButton*>(S("Cmd_0"))->click();
            else s.reject();
            return s.result();
        });
    }
    QStringList summary(const StockSummaryRange& range, int decimals = 2)
    {
        return texts(StockSummary::build(AisConnection(), range, 202612, decimals));
    }

    std::unique_ptr<AisUse> use_;
};

// Every range of the fixture gives its exact rows: opening and closing from the live stock or the
// closed period's snapshot, the movements of the period only, of the warehouse only, the cost of
// sales as the sum of the lines' rounded costs, goods without lines listed, the service left out.
TEST_P(StockSummaryTest, ExactRowsForEveryRange)
{
    using R = StockSummaryRange;
    const SummaryScope all = SummaryScope::AllGoods, one = SummaryScope::OneGoods, cls = SummaryScope::OneClass;
    struct Case {
        const char* what;
        StockSummaryRange range;
        int decimals;
        QStringList rows;
    };
    const Case cases[] = {
        // Over all warehouses a transfer nets nothing.
        {"current period, all warehouses", R{202612, all, {}, {}, {}}, 2,
         {row("G1/洗发水/瓶", "15/60", {{Tra, "0/0"}, {Sal, "6/0.03"}}, "9/36"),
          row("G2/护发素/支", "5/15", {{Pur, "4/13.33"}, {Req, "1/3"}}, "8/25.33"),
          row("G3/染膏/盒", "3/30", {{Rec, "1/10"}, {Cnt, "1/10"}}, "5/50"), row("G4/发膜/罐", "2/20", {{Chg, "-1/-10"}}, "1/10")}},
        // Each line's cost is rounded first: three half cents are 0.03 at two decimals, nothing at none.
        {"one goods, no decimals", R{202612, one, S("G1"), {}, {}}, 0,
         {row("G1/洗发水/瓶", "15/60", {{Tra, "0/0"}, {Sal, "6/0"}}, "9/36")}},
        {"one warehouse", R{202612, all, {}, {}, S("001")}, 2,
         {row("G1/洗发水/瓶", "11/44", {{Tra, "-2/-8"}, {Sal, "5/-3.97"}}, "4/16"), row("G2/护发素/支", "5/15", {{Req, "1/3"}}, "4/12"),
          row("G3/染膏/盒", "3/30", {{Rec, "1/10"}, {Cnt, "1/10"}}, "5/50")}},
        {"one goods, its code in other letters", R{202612, one, S(" g2 "), {}, {}}, 2,
         {row("G2/护发素/支", "5/15", {{Pur, "4/13.33"}, {Req, "1/3"}}, "8/25.33")}},
        {"a class with a sub-class", R{202612, cls, S("洗护"), S("洗发"), {}}, 2,
         {row("G1/洗发水/瓶", "15/60", {{Tra, "0/0"}, {Sal, "6/0.03"}}, "9/36"), row("G4/发膜/罐", "2/20", {{Chg, "-1/-10"}}, "1/10")}},
        {"a class in one warehouse", R{202612, cls, S("洗护"), {}, S("002")}, 2,
         {row("G1/洗发水/瓶", "4/16", {{Tra, "2/8"}, {Sal, "1/4"}}, "5/20"), row("G2/护发素/支", "0/0", {{Pur, "4/13.33"}}, "4/13.33"),
          row("G4/发膜/罐", "2/20", {{Chg, "-1/-10"}}, "1/10")}},
        {"the closed period", R{202611, all, {}, {}, {}}, 2,
         {row("G1/洗发水/瓶", "10/40", {{Pur, "8/32"}, {Sal, "3/12"}}, "15/60"), row("G2/护发素/支", "5/15", {}, "5/15"),
          row("G3/染膏/盒", "0/0", {{Pur, "3/30"}}, "3/30"), row("G4/发膜/罐", "2/20", {}, "2/20")}},
        {"the closed period, one warehouse", R{202611, all, {}, {}, S("001")}, 2,
         {row("G1/洗发水/瓶", "6/24", {{Pur, "8/32"}, {Sal, "3/12"}}, "11/44"), row("G2/护发素/支", "5/15", {}, "5/15"),
          row("G3/染膏/盒", "0/0", {{Pur, "3/30"}}, "3/30")}},
        {"a period not closed yet", R{202701, all, {}, {}, {}}, 2, {}},
        {"one goods without a code", R{202612, one, {}, {}, {}}, 2, {}},
    };
    for (const Case& k : cases) EXPECT_EQ(summary(k.range, k.decimals), k.rows) << k.what;
}


// Two workstations build different ranges 200 times each at the same moment: each always gets the
// rows of its own range.
TEST_P(StockSummaryTest, TwoWorkstationsAtOnceEachGetTheirOwnRows)
{
    const StockSummaryRange ranges[] = {{202612, SummaryScope::AllGoods, {}, {}, {}},
                                        {202611, SummaryScope::OneClass, S("洗护"), {}, S("001")}};
    const QStringList expected[] = {summary(ranges[0]), summary(ranges[1])};
    ASSERT_EQ(expected[0].size(), 4);
    ASSERT_EQ(expected[1].size(), 2);
    std::atomic<int> wrong{0};
    const QStringList failures = test::RunAtOnce(accountSet_, 2, [&](int i, Connection& c) {
        for (int n = 0; n < 200; ++n)
            if (texts(StockSummary::build(c, ranges[i], 202612, 2)) != expected[i]) ++wrong;
    });
    EXPECT_EQ(failures, QStringList({QString(), QString()}));
    EXPECT_EQ(wrong.load(), 0);
}

TEST(StockSummaryAmounts, TheMoneyFormatOfTheSettings)
{
    struct Case {
        const char* value;
        const char* format;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {"1234.5", "", 2, "1234.50"},          {"1234.5", "", 0, "1235"},
        {"-0.005", "", 2, "-0.01"},            {"1234.5", "￥0.00", 2, "￥1234.50"},
        {"1234.5", "'￥0.00'", 2, "￥1234.50"}, {"1234567.891", "#,##0.00元", 4, "1,234,567.89元"},
        {"-1234.5", "#,##0", 2, "-1,235"},     {"12.5", "金额", 2, "12.50"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(FormatSummaryAmount(*Decimal::parse(S(k.value)), S(k.format), k.decimals), S(k.text)) << k.value << " " << k.format;
}


// Through the command word: the first range dialog (the current period, all goods, all warehouses),
// the window with its rows under two header rows and the transfers hidden, 查找 moving the one
// marker, and 过滤 with one warehouse and a class, which shows the transfers.
TEST_P(StockSummaryTest, TheWindowShowsTheRangeChosen)
{
    RegisterStockSummaryCommand();
    StockRangeArgsRecord() = {};
    DialogScript script;
    script.form([](QDialog& d) {
        auto& r = test::as<dlgSelect>(d);
        EXPECT_EQ(r.windowTitle(), S("汇总表"));
        EXPECT_EQ(r.periodBox()->text(), S("202612"));
        EXPECT_TRUE(r.option(0)->isChecked());
        EXPECT_EQ(r.storageList()->currentText(), S("   |全部仓库"));
        EXPECT_EQ(r.storageList()->itemText(1), S("001|总仓"));
        EXPECT_FALSE(r.goodsCodeBox()->isEnabled());
        EXPECT_FALSE(r.classBox()->isEnabled());
        r.okButton()->click();
        return r.result();
    });
    script.form([&](QDialog& d) {
        auto& w = test::as<frmJXC>(d);
        EXPECT_EQ(w.windowTitle(), S("商品进销存汇总表"));
        EXPECT_EQ(w.titleLabel()->text(), S("全部仓库(第202612期)进销存汇总表"));
        EXPECT_EQ(w.grid()->rowCount(), 4);
        EXPECT_TRUE(w.grid()->isColumnHidden(10));
        EXPECT_TRUE(w.grid()->isColumnHidden(11));
        EXPECT_EQ(gridRow(w, 0), (QStringList{S(" >> "), S("G1"), S("洗发水"), S("瓶"), S("15"), S("60.00"), {}, {}, {}, {}, {}, {},
                                               {}, {}, S("6"), S("0.03"), {}, {}, S("9"), S("36.00")}));
        EXPECT_EQ(gridRow(w, 1).mid(4, 4), (QStringList{S("5"), S("15.00"), S("4"), S("13.33")}));
        for (const auto& [row, column, text] : {std::tuple{0, 0, "标志"}, {1, 0, "标志"}, {0, 1, "编号"}, {1, 1, "编号"},
                                                 {0, 3, "单位"}, {0, 4, "期初余额"}, {1, 4, "数量"}, {1, 5, "金额"},
                                                 {0, 10, "本期调拨"}, {0, 21, "本期结存"}, {1, 21, "金额"}})
            EXPECT_EQ(w.headerText(row, column), S(text)) << row << "," << column;

        // 查找: blanks and letter case do not matter; exactly one row bears the marker.
        script.input(S(" g3 "));
        w.button(S("查找"))->click();
        EXPECT_EQ(w.grid()->currentRow(), 2);
        int marked = 0;
        for (int r = 0; r < w.grid()->rowCount(); ++r) marked += w.grid()->item(r, 0) && w.grid()->item(r, 0)->text() == S(" >> ");
        EXPECT_EQ(marked, 1);
        EXPECT_EQ(w.grid()->item(2, 0)->text(), S(" >> "));
        script.input(S("X9"));
        script.message(S("指定的商品编号不存在。"));
        w.button(S("查找"))->click();
        script.input(S("  "));
        w.button(S("查找"))->click();
        EXPECT_EQ(w.grid()->currentRow(), 2);

        // 刷新 reads the bills as they now stand.
        bill("ICJinhuo", "ICJinhuoDetail", 4, 202612, "进", "002", {{"G4", "5", "10", "50"}});
        w.button(S("刷新"))->click();
        EXPECT_EQ(gridRow(w, 3).mid(1, 7), (QStringList{S("G4"), S("发膜"), S("罐"), S("2"), S("20.00"), S("5"), S("50.00")}));

        // 过滤: the dialog comes up with the last range; one warehouse and a class.
        script.form(answerRange("001", 2, "洗护"));
        w.button(S("过滤"))->click();
        EXPECT_EQ(w.titleLabel()->text(), S("总仓(第202612期)进销存汇总表"));
        EXPECT_FALSE(w.grid()->isColumnHidden(10));
        EXPECT_EQ(w.grid()->rowCount(), 2);
        EXPECT_EQ(gridRow(w, 0).mid(1, 5), (QStringList{S("G1"), S("洗发水"), S("瓶"), S("11"), S("44.00")}));
        EXPECT_EQ(gridRow(w, 0).value(17), S("-3.97"));

        // A cancelled range keeps the summary, its title and its warehouse.
        script.form([](QDialog& d) { return int(QDialog::Rejected); });
        w.button(S("过滤"))->click();
        EXPECT_EQ(w.range().storageNo, S("001"));
        EXPECT_EQ(w.grid()->rowCount(), 2);
        w.button(S("关闭"))->click();
        return w.result();
    });
    EXPECT_EQ(DispatchCommand(S("进销存汇总表")), DispatchOutcome::Done);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(StockRangeArgsRecord().Storage, S("001|总仓"));
    EXPECT_EQ(StockRangeArgsRecord().Scope, S("2"));
}

// Without the right, or with the first range cancelled, there is no window.
TEST_P(StockSummaryTest, NoWindowWithoutTheRightOrARange)
{
    RegisterStockSummaryCommand();
    DialogScript script;
    G().OperatorRights = S("JH=T,JXCHZ=F");
    script.message(S("您无“进销存汇总表查看”权限！"));
    DispatchCommand(S("进销存汇总表"));
    EXPECT_TRUE(script.finished());

    G().OperatorRights = S("JXCHZ=T");
    script.form([](QDialog& d) { return int(test::as<dlgSelect>(d).result()); });
    StockSummaryArgs args;
    {
        frmJXC w(args);
        EXPECT_FALSE(w.load());
    }
    EXPECT_EQ(args.Result, S("ERROR"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownForms, QStringList{S("dlgSelect")});
}

// The range dialog refuses what is no period of the account set and takes a whole goods code; it
// comes up again with a warehouse, a class and a sub-class chosen before.
TEST_P(StockSummaryTest, TheRangeDialogChecksThePeriodAndKeepsTheLastRange)
{
    StockRangeArgs args;
    args.Storage = S("001|总仓");
    args.Scope = S("2");
    args.Code = S("洗护");
    args.Name = S("洗发");
    args.Period = S("202611");
    dlgSelect d(args);
    ASSERT_TRUE(d.load());
    EXPECT_EQ(d.storageList()->currentText(), S("001|总仓"));
    EXPECT_TRUE(d.option(2)->isChecked());
    EXPECT_TRUE(d.classBox()->isEnabled());
    EXPECT_EQ(d.classBox()->currentText(), S("洗护"));
    EXPECT_EQ(d.subClassBox()->currentText(), S("洗发"));
    EXPECT_EQ(d.subClassBox()->count(), 2);
    EXPECT_EQ(d.periodBox()->text(), S("202611"));

    DialogScript script;
    for (const char* bad : {"", "0", "202610", "202613", "202701", "99999999"}) {
        d.periodBox()->setText(S(bad));
        script.message(S("不是本帐套的期间"));
        d.okButton()->click();
        EXPECT_EQ(args.Result, S("CANCEL")) << bad;
    }
    EXPECT_TRUE(script.finished());
    // Only digits reach the period box.
    d.periodBox()->clear();
    QTest::keyClicks(d.periodBox(), S("2026-1a2"));
    EXPECT_EQ(d.periodBox()->text(), S("202612"));

    d.option(1)->click();
    EXPECT_FALSE(d.classBox()->isEnabled());
    EXPECT_TRUE(d.goodsCodeBox()->isEnabled());
    // The goods picker lists the stock goods of the chosen warehouse; its code brings the name.
    QStringList asked;
    cards::CardServices().listGoodsPicker = [&](const QString& kind, const QString& typed, const QString& storage) {
        asked << kind + u'|' + typed + u'|' + storage;
        return S("G2");
    };
    d.goodsButton()->click();
    cards::CardServices().listGoodsPicker = {};
    EXPECT_EQ(asked, QStringList{S("MMGoods||001")});
    EXPECT_EQ(d.goodsCodeBox()->text(), S("G2"));
    EXPECT_EQ(d.goodsNameBox()->text(), S("护发素"));
    d.goodsCodeBox()->clear();
    const QString code = S("ABCDEFGHIJKLMNOPQRST");
    QTest::keyClicks(d.goodsCodeBox(), code + S("UV"));
    EXPECT_EQ(d.goodsCodeBox()->text(), code);
    d.okButton()->click();
    EXPECT_EQ(args.Result, S("OK"));
    EXPECT_EQ(args.Period, S("202612"));
    EXPECT_EQ(args.Scope, S("1"));
    EXPECT_EQ(args.Code, code);
}

// 预览 after the page settings: the rows as the grid shows them under the two header rows, the
// hidden transfers left out; 打印 after a cancelled settings dialog prints nothing; the PDF reads
// back; a failed print says why.
TEST_P(StockSummaryTest, PrintPreviewAndPdf)
{
    print::SetPrintClock([] { return QDateTime(QDate(2026, 12, 20), QTime(9, 0)); });
    const QString pdf = home_->filePath(S("summary.pdf"));
    std::optional<print::PrintCapture> capture(std::in_place);
    DialogScript script;
    withWindow(script, "   ", [&](frmJXC& w) {
        EXPECT_EQ(w.printSettings(), S("YBT1=12"));
        answerPrintSetup(script, true);
        w.button(S("预览"))->click();
        answerPrintSetup(script, false);
        w.button(S("打印"))->click();
        EXPECT_EQ(capture->pageJobs.size(), 1);

        capture.reset();
        script.saveFile(pdf);
        w.button(S("PDF"))->click();
        script.saveFile(S("/no-such-folder/summary.pdf"));
        script.message(S("无法写入 /no-such-folder/summary.pdf"));
        w.button(S("PDF"))->click();
    });
    EXPECT_TRUE(script.finished());
    print::SetPrintClock({});

    QProcess extract;
    extract.start(S("pdftotext"), {S("-layout"), pdf, S("-")});
    ASSERT_TRUE(extract.waitForFinished());
    // Fonts may map ideographs to their radical forms; compatibility normalisation folds them back.
    const QString text = QString::fromUtf8(extract.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const char* part : {"全部仓库(第202612期)进销存汇总表", "编制单位：丽人坊", "期初余额", "本期结存", "洗发水", "13.33",
                             "操作员：小王", "打印日期：2026年12月20日"})
        EXPECT_TRUE(text.contains(S(part).normalized(QString::NormalizationForm_KC))) << part << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(S("本期调拨")));
}

// The page laid out for the preview: the two header rows and the rows as the grid shows them.
TEST_P(StockSummaryTest, ThePrintedPageHasTheGroupsOverTheirColumns)
{
    print::PrintCapture capture;
    DialogScript script;
    withWindow(script, "002", [&](frmJXC& w) {
        answerPrintSetup(script, true);
        w.button(S("预览"))->click();
    });
    ASSERT_EQ(capture.pageJobs.size(), 1);
    const QStringList lines = capture.pageJobs[0].pageLines(0);
    const QString all = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(S("编号 品名规格 单位 期初余额 本期进货 产品入库 本期调拨 库存变动 本期领料 本期销售 盘点盈亏 本期结存")))
        << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringList(9, S("数量 金额")).join(u' '))) << all.toStdString();
    EXPECT_TRUE(lines.contains(S("G1 洗发水 瓶 4 16.00 2 8.00 1 4.00 5 20.00"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(S("G2 护发素 支 0 0.00 4 13.33 4 13.33"))) << all.toStdString();
}

// The export: the two header rows with the group titles merged over their columns (the transfers
// too), the rows from row 3 with numbers as numbers, the sheet named after the title.
TEST_P(StockSummaryTest, ExportWritesTwoHeaderRowsAndTheRows)
{
    const QString file = home_->filePath(S("汇总.xlsx"));
    DialogScript script;
    withWindow(script, "   ", [&](frmJXC& w) {
        script.saveFile(file);
        script.message(S("报表导出完成。"));
        w.button(S("导出"))->click();
    });
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(script.shownFileDialogs.value(0).contains(S("|全部仓库(第202612期)进销存汇总表|")));
    const QString sheet = zipPart(file, S("xl/worksheets/sheet1.xml"));
    for (const char* merged : {"A1:A2", "B1:B2", "C1:C2", "D1:E1", "J1:K1", "T1:U1"})
        EXPECT_TRUE(sheet.contains(S("<mergeCell ref=\"%1\"/>").arg(S(merged)))) << merged << sheet.toStdString();
    EXPECT_TRUE(zipPart(file, S("xl/workbook.xml")).contains(S("name=\"全部仓库(第202612期)进销存汇总表\"")));
    const QString strings = zipPart(file, S("xl/sharedStrings.xml"));
    for (const char* s : {"编号", "本期调拨", "数量", "金额", "洗发水", "染膏"}) EXPECT_TRUE(strings.contains(S(s))) << s;
    // Row 3 is G1: opening 15 and 60, no net transfer, sales 6 and 0.03, closing 9 and 36; row 7 is
    // past the last goods.
    static const QRegularExpression number(S("<c r=\"([A-Z]+3)\"( s=\"[0-9]+\")?><v>([^<]*)</v></c>"));
    QStringList numbers;
    for (auto it = number.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        numbers << m.captured(1) + u'=' + m.captured(3);
    }
    EXPECT_EQ(numbers, (QStringList{S("D3=15"), S("E3=60"), S("J3=0"), S("K3=0"), S("P3=6"), S("Q3=0.03"), S("T3=9"), S("U3=36")}))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(S("<row r=\"6\""))) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains(S("<row r=\"7\"")));
}

// Writes the summary window's and its range dialog's pictures when SALON_SCREENSHOTS names a folder.
TEST_P(StockSummaryTest, Screenshot)
{
    const QString folder = test::ScreenshotFolder();
    DialogScript script;
    script.form([&](QDialog& d) {
        d.show();
        QTest::qWait(50);
        EXPECT_TRUE(d.grab().save(folder + S("/stock-summary-range.png")));
        return answerRange("   ", 0)(d);
    });
    StockSummaryArgs args;
    frmJXC w(args);
    ASSERT_TRUE(w.load());
    w.show();
    QTest::qWait(50);
    ASSERT_TRUE(w.grab().save(folder + S("/stock-summary.png")));
}

SALON_ENGINE_TESTS(StockSummaryTest);
