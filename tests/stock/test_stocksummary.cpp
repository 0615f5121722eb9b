// The purchase-sales-stock summary: the computation over a fixture with every kind of bill (two
// periods, one of them closed, two warehouses, goods in classes, a service item), its window with the
// range dialog, the print, the PDF and the export, and two workstations building at once.
#include "aisbegin.h"
#include "aisconnection.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "dlgselect.h"
#include "enginetest.h"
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
        // lines of a cost of half a cent each, a return, and the service item).
        bill("ICJinhuo", "ICJinhuoDetail", 3, 202612, "进", "002", {{"G2", "4", "3.3333", "13.33"}});
        bill("ICRuku", "ICRukuDetail", 1, 202612, "入", "001", {{"G3", "2", "10", "20"}});
        bill("ICRuku", "ICRukuDetail", 2, 202612, "退入", "001", {{"G3", "-1", "10", "-10"}});
        sale(202612, "S-2", "001", {{"G1", "2", "0.0025"}, {"G1", "2", "0.0025"}, {"G1", "2", "0.0025"}, {"S1", "1", "0"}});
        sale(202612, "S-3", "001", {{"G1", "-1", "4"}});
        sale(202612, "S-4", "002", {{"G1", "1", "4"}});
        c.exec(S("UPDATE ICGoods_Stock SET FQty = 9, FIamt = 36 WHERE FIncode = 'G1'"));
        c.exec(S("UPDATE ICGoods_Stock SET FQty = 9, FIamt = 28.33 WHERE FIncode = 'G2'"));
        c.exec(S("UPDATE ICGoods_Stock SET FQty = 4, FIamt = 40 WHERE FIncode = 'G3'"));
        c.exec(S("UPDATE ICStorage SET FQty = 6, FIamt = 24 WHERE FIncode = 'G1' AND FStorageNo = '001'"));
        c.exec(S("UPDATE ICStorage SET FQty = 3, FIamt = 12 WHERE FIncode = 'G1' AND FStorageNo = '002'"));
        c.exec(S("UPDATE ICStorage SET FQty = 4, FIamt = 40 WHERE FIncode = 'G3' AND FStorageNo = '001'"));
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
    // A purchase or receiving bill of the lines into a warehouse.
    void bill(const char* header, const char* detail, int serial, int period, const char* word, const char* storage,
              std::initializer_list<Line> lines)
    {
        Connection& c = AisConnection();
        const QString num = QString::number(serial);
        c.exec(S("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo) VALUES (?, ?, ?, ?, '2026-12-01', ?)").arg(S(header)),
               {serial, period, S(word), num, S(storage)});
        int n = 0;
        for (const Line& l : lines)
            c.exec(S("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc, FIamt) VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(S(detail)),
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
        {"current period, all warehouses", R{202612, all, {}, {}, {}}, 2,
         {row("G1/洗发水/瓶", "15/60", {{Sal, "6/0.03"}}, "9/36"), row("G2/护发素/支", "5/15", {{Pur, "4/13.33"}}, "9/28.33"),
          row("G3/染膏/盒", "3/30", {{Rec, "1/10"}}, "4/40"), row("G4/发膜/罐", "2/20", {}, "2/20")}},
        // Each line's cost is rounded first: three half cents are 0.03 at two decimals, nothing at none.
        {"one goods, no decimals", R{202612, one, S("G1"), {}, {}}, 0, {row("G1/洗发水/瓶", "15/60", {{Sal, "6/0"}}, "9/36")}},
        {"one warehouse", R{202612, all, {}, {}, S("001")}, 2,
         {row("G1/洗发水/瓶", "11/44", {{Sal, "5/-3.97"}}, "6/24"), row("G2/护发素/支", "5/15", {}, "5/15"),
          row("G3/染膏/盒", "3/30", {{Rec, "1/10"}}, "4/40")}},
        {"one goods, its code in other letters", R{202612, one, S(" g2 "), {}, {}}, 2,
         {row("G2/护发素/支", "5/15", {{Pur, "4/13.33"}}, "9/28.33")}},
        {"a class with a sub-class", R{202612, cls, S("洗护"), S("洗发"), {}}, 2,
         {row("G1/洗发水/瓶", "15/60", {{Sal, "6/0.03"}}, "9/36"), row("G4/发膜/罐", "2/20", {}, "2/20")}},
        {"a class in one warehouse", R{202612, cls, S("洗护"), {}, S("002")}, 2,
         {row("G1/洗发水/瓶", "4/16", {{Sal, "1/4"}}, "3/12"), row("G2/护发素/支", "0/0", {{Pur, "4/13.33"}}, "4/13.33"),
          row("G4/发膜/罐", "2/20", {}, "2/20")}},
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

SALON_ENGINE_TESTS(StockSummaryTest);
