#pragma once
// The stock summary tests' fixture: an account set with every kind of bill in two periods, one of
// them closed, and the summary's rows as texts.
#include "aisconnection.h"
#include "enginetest.h"
#include "globals.h"
#include "periodclose.h"
#include "settings.h"
#include "stocksummary.h"

#include <QStringList>
#include <memory>

namespace salon::test {

inline QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// A summary row as one text: the 21 columns joined by "/", numbers in their shortest form, a
// movement without lines empty.
inline QString rowText(const stock::StockSummaryRow& r)
{
    QStringList cells{r.code, r.name, r.unit};
    for (const std::optional<Decimal>& v : r.numbers) cells << (v ? v->toString() : QString());
    return cells.join(u'/');
}

// The movement pairs in the order of their columns.
enum Move { Pur, Rec, Tra, Chg, Req, Sal, Cnt };
// The text of an expected row: code, name and unit, the opening pair, the pairs of the movements
// that have lines, the closing pair.
inline QString row(const char* head, const char* opening, std::initializer_list<std::pair<Move, const char*>> moves, const char* closing)
{
    QStringList pairs(7, S("/"));
    for (const auto& [m, pair] : moves) pairs[m] = S(pair);
    return S(head) + u'/' + S(opening) + u'/' + pairs.join(u'/') + u'/' + S(closing);
}

inline QStringList texts(const QVector<stock::StockSummaryRow>& rows)
{
    QStringList out;
    for (const stock::StockSummaryRow& r : rows) out << rowText(r);
    return out;
}

// The fixture: an account set started in period 11 of 2026, whose period 11 is closed, now in
// period 12. Goods G1 and G4 of 洗护/洗发, G2 of 洗护/护发, G3 of 染烫/染发, the service S1; warehouses
// 001 and 002.
class StockSummaryFixture : public test::EngineTest {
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
        // Started in period 11 of 2026, as the start of use writes it: the opening stock is the stock.
        c.exec(S("UPDATE MMAisSet SET FStartYear = 2026, FStartPeriod = 202611, FCurrYear = 2026, FCurrPeriod = 202611, "
                 "FPeriodsPerYear = 12, FCurrBeginDate = '2026-11-01', FInitFlag = TRUE"));
        c.exec(S("UPDATE ICGoods_Stock SET FQty0 = FQty, FIamt0 = FIamt WHERE FGoodsPropertyNo = 1"));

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
    QStringList summary(const stock::StockSummaryRange& range, int decimals = 2)
    {
        return texts(stock::StockSummary::build(AisConnection(), range, 202612, decimals));
    }

    std::unique_ptr<AisUse> use_;
};

} // namespace salon::test
