/*
 * Saves, edits and deletes goods through the catalogue functions, then reads the tables back with
 * SQL, so that the stored rows are checked along with the returned outcome. A goods kind supplies
 * the column map, and a record is a list of cells in the order of that map, with the code in cell
 * 1. Stock per warehouse is passed beside the cells. The list queries are run as well and compared
 * by the codes they return. One test works without a database and holds the shipped table scripts
 * against the list of tables that a code change moves.
 */
#include "goodscatalogue.h"
#include "mdrulesfixture.h"
#include "objectscripts.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace salon;

namespace {

// Gives the cases two warehouses, one class and one sub-class, and builds records by column name.
// It holds the connection use for the whole of a test, and the catalogue functions get that same
// connection through c().
class GoodsRules : public test::MasterRulesFixture {
protected:
    void SetUp() override
    {
        MasterRulesFixture::SetUp();
        // Stops when the base setup failed or skipped the test; the statements below need what it
        // prepares.
        if (HasFatalFailure() || IsSkipped()) return;
        // Taken before the first insert and kept in a member, so that it lasts beyond SetUp and
        // through the test body.
        use_ = std::make_unique<AisUse>(false);
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('01', '总仓'), ('02', '分仓')"));
        exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '护肤')"));
        exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('1', '面膜', '护肤')"));
    }
    void TearDown() override
    {
        // Released by hand before the base teardown. Left to the destructor, it would go only
        // after the base had already taken its part down.
        use_.reset();
        MasterRulesFixture::TearDown();
    }
    Connection& c() { return AisConnection(); }
    // The places of amounts the warehouse rows are valued with.
    static int places() { return 2; }

    // A stock item as the goods record dialog hands it back: code, name, class, prices and stock.
    QStringList stockItem(const GoodsKind& k, const QString& code, const char* inprc, const char* qty, const char* amount)
    {
        // One cell per map entry; those not set below stay empty, which is also how a record with
        // unfilled boxes looks. The amount is taken as given and not worked out, so a caller
        // wanting consistent figures passes 2, 7.5 and 15.
        QStringList cells(k.map.size());
        auto set = [&](const char* column, const QString& v) { setCell(k, cells, column, v); };
        set("FIncode", code);
        set("FName", QStringLiteral("补水面膜"));
        set("FClass1", QStringLiteral("护肤"));
        set("FClass2", QStringLiteral("面膜"));
        set("FInprc", QString::fromLatin1(inprc));
        set("FAvgInprc", QString::fromLatin1(inprc));
        set("FQty", QString::fromLatin1(qty));
        set("FIamt", QString::fromLatin1(amount));
        set("FEditSnprcFlag", QStringLiteral("Yes"));
        return cells;
    }
    static void setCell(const GoodsKind& k, QStringList& cells, const char* column, const QString& v)
    {
        // The search starts at 1 and leaves cell 0 alone. A column name that is not in the map
        // changes nothing and reports nothing, so a misspelt name shows up just as an empty cell.
        for (int i = 1; i < k.map.size(); ++i)
            if (k.map[i].column == QLatin1String(column))
                cells[i] = v;
    }
    std::unique_ptr<AisUse> use_;
};
SALON_ENGINE_TESTS(GoodsRules);

// The text must be a valid number, because the result of the parse is used without a check. It is
// meant for literals in the tests.
Decimal dec(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }

} // namespace

// The warehouse rows are valued with the places given, whatever this workstation has read, and
// rounded as the stock rule values every warehouse row: a half goes up.
TEST_P(GoodsRules, WarehouseValuesAreRoundedToTheAmountPlacesGiven)
{
    const GoodsKind k = *FindGoodsKind(QStringLiteral("MMGOODS"), QStringLiteral("库存商品资料"), true);
    const struct {
        const char* code;
        const char* qty;
        const char* value;
    } cases[] = {{"SP009", "3", "8"}, {"SP010", "1", "3"}};
    // At price 2.5, 3 pieces are worth 7.5, stored as 8, and 1 piece is worth 2.5, stored as 3.
    // The second case is the telling one: rounding halves to the even number would also give 8 for
    // the first, but 2 for the second.
    for (const auto& t : cases) {
        SCOPED_TRACE(t.code);
        QStringList cells = stockItem(k, QString::fromLatin1(t.code), "2.5", t.qty, "0");
        // Zero places are passed here instead of places(). The record's own amount is 0, so the
        // stored 8 and 3 can come only from quantity times price.
        ASSERT_EQ(AddGoods(c(), k, cells, 0, QVector<WarehouseQty>{{QStringLiteral("01"), dec(t.qty)}}).outcome, SaveOutcome::Saved);
        EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FIamt FROM ICStorage WHERE FIncode = ?"), {QString::fromLatin1(t.code)})),
                  dec(t.value));
        // The opening value FIamt0 of a new warehouse row equals its current value.
        EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FIamt0 FROM ICStorage WHERE FIncode = ?"), {QString::fromLatin1(t.code)})),
                  dec(t.value));
    }
}

TEST_P(GoodsRules, AddWritesTheItemItsWarehousesAndMarks)
{
    const GoodsKind k = *FindGoodsKind(QStringLiteral("MMGOODS"), QStringLiteral("库存商品资料"), true);
    QStringList cells = stockItem(k, QStringLiteral("SP001"), "2", "7.5", "15");
    // The two warehouses add up to the item's quantity: 3 + 4.5 = 7.5, and at price 2 that makes
    // the amount 15.
    const QVector<WarehouseQty> stock = {{QStringLiteral("01"), dec("3")}, {QStringLiteral("02"), dec("4.5")}};
    ASSERT_EQ(AddGoods(c(), k, cells, places(), stock).outcome, SaveOutcome::Saved);
    // N is the mark of an item nothing refers to yet, and 1 is the property number of stock goods;
    // the query joins them into one text.
    EXPECT_EQ(stored(QStringLiteral("SELECT FFlag || FGoodsPropertyNo FROM ICGoods_Stock WHERE FIncode = 'SP001'")), QStringLiteral("N1"));
    EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FQty0 FROM ICGoods_Stock"))), dec("7.5"));
    // The Yes set by stockItem is stored as TRUE, and the cell left empty for FMYZFlag as FALSE.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ICGoods_Stock WHERE FEditSnprcFlag = TRUE AND FMYZFlag = FALSE")),
              QStringLiteral("1"));
    // 4.5 pieces at 2 give 9 for the second warehouse.
    EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FIamt FROM ICStorage WHERE FStorageNo = '02'"))), dec("9"));
    // Saving the item marks what it uses: both warehouses, its class and its sub-class now carry
    // Y.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMStorage WHERE FFlag = 'Y'")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FFlag FROM MMClass1")) + stored(QStringLiteral("SELECT FFlag FROM MMClass2")),
              QStringLiteral("YY"));
    // The views read it by kind.
    EXPECT_EQ(stored(QStringLiteral("SELECT FGoodsProperty FROM Goods_Stock WHERE FIncode = 'SP001'")), QStringLiteral("库存商品"));
    // Two counts set side by side as text, not the number ten: 1 row in MMGoods and 0 in
    // MMServices.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMGoods")) + stored(QStringLiteral("SELECT COUNT(*) FROM MMServices")),
              QStringLiteral("10"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM Storage WHERE FIncode = 'SP001'")), QStringLiteral("2"));

    // A code the table already has (in whatever letter case) is a duplicate.
    QStringList again = stockItem(k, QStringLiteral("sp001"), "1", "0", "0");
    EXPECT_EQ(AddGoods(c(), k, again, places(), QVector<WarehouseQty>{}).outcome, SaveOutcome::Duplicate);
}

// The saves do not hold the sale price against the lowest price: a price below it is kept.
TEST_P(GoodsRules, SavesKeepASalePriceBelowTheLowestPrice)
{
    struct Case {
        const char* sale;
        const char* lowest;
    };
    // One price above the lowest, one just below it, and an empty one, which is stored as 0 and so
    // lies below 10 as well.
    const Case cases[] = {{"12", "10"}, {"9.99", "10"}, {"", "10"}};
    const GoodsKind k = *FindGoodsKind(QStringLiteral("MMGOODS"), QStringLiteral("库存商品资料"), true);
    // The item that is edited in turn by the cases, with prices 20 and 1 that differ from those
    // the cases write.
    QStringList base = stockItem(k, QStringLiteral("SP001"), "2", "0", "0");
    setCell(k, base, "FSnprc", QStringLiteral("20"));
    setCell(k, base, "FSnprcLow", QStringLiteral("1"));
    ASSERT_EQ(AddGoods(c(), k, base, places()).outcome, SaveOutcome::Saved);
    int added = 0;
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.sale) + " / " + t.lowest);
        // Gives SP11, SP12 and SP13, so an added item collides neither with SP001 nor with one
        // from an earlier case.
        const QString code = QStringLiteral("SP1%1").arg(++added);
        QStringList cells = stockItem(k, code, "2", "0", "0");
        setCell(k, cells, "FSnprc", QString::fromLatin1(t.sale));
        setCell(k, cells, "FSnprcLow", QString::fromLatin1(t.lowest));
        const SaveResult add = AddGoods(c(), k, cells, places(), QVector<WarehouseQty>{{QStringLiteral("01"), dec("3")}});
        EXPECT_EQ(add.outcome, SaveOutcome::Saved);
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ICGoods_Stock WHERE FIncode = ?"), {code}), QStringLiteral("1"));
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ICStorage WHERE FIncode = ?"), {code}), QStringLiteral("1"));

        // The edit starts from a copy of the base record, so that just the two prices differ.
        QStringList edited = base;
        setCell(k, edited, "FSnprc", QString::fromLatin1(t.sale));
        setCell(k, edited, "FSnprcLow", QString::fromLatin1(t.lowest));
        const SaveResult edit = UpdateGoods(c(), k, QStringLiteral("SP001"), edited, places());
        EXPECT_EQ(edit.outcome, SaveOutcome::Saved);
        EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FSnprc FROM ICGoods_Stock WHERE FIncode = 'SP001'"))),
                  dec(t.sale[0] ? t.sale : "0"));
        // Back to the stored prices for the next case.
        ASSERT_EQ(UpdateGoods(c(), k, QStringLiteral("SP001"), base, places()).outcome, SaveOutcome::Saved);
    }
}

TEST_P(GoodsRules, EditLeavesTheStockOfAReferencedItemToThePostings)
{
    const GoodsKind k = *FindGoodsKind(QStringLiteral("MMGOODS"), QStringLiteral("库存商品资料"), true);
    QStringList cells = stockItem(k, QStringLiteral("SP001"), "2", "3", "6");
    ASSERT_EQ(AddGoods(c(), k, cells, places(), QVector<WarehouseQty>{{QStringLiteral("01"), dec("3")}}).outcome, SaveOutcome::Saved);
    // A bill posted since the list was read: the stored mark and stock changed, the list still shows "N".
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FFlag = 'Y', FQty = 1, FIamt = 2"));
    // The warehouse row is changed in step with the item: 1 piece worth 2, while the cells still
    // say 3 pieces worth 6.
    exec(QStringLiteral("UPDATE ICStorage SET FQty = 1, FIamt = 2"));

    QStringList stale = cells;  // the dialog's stock boxes show what the list had
    stale[7] = QStringLiteral("12");  // a new sale price
    // The save succeeds, but of the stale figures just the price gets through: FSnprc becomes 12,
    // while the quantity stays 1 and the warehouse value 2. Writing the 3 and 6 back would undo
    // the posted bill.
    ASSERT_EQ(UpdateGoods(c(), k, QStringLiteral("SP001"), stale, places(), QVector<WarehouseQty>{{QStringLiteral("01"), dec("3")}}).outcome,
              SaveOutcome::Saved);
    EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FSnprc FROM ICGoods_Stock"))), dec("12"));
    EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FQty FROM ICGoods_Stock"))), dec("1"));
    EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FIamt FROM ICStorage"))), dec("2"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FFlag FROM ICGoods_Stock")), QStringLiteral("Y"));

    // Its code stays, and its stored mark keeps it from being deleted.
    QStringList recoded = stale;
    recoded[1] = QStringLiteral("SP009");
    // The old code goes in as an argument and the new one in cell 1; where they differ the save is
    // a code change, which is refused for an item marked Y.
    EXPECT_EQ(UpdateGoods(c(), k, QStringLiteral("SP001"), recoded, places()).outcome, SaveOutcome::Refused);
    // The cells handed over are those from before the posting, so the refusal has to come from the
    // mark in the table. The message names the kind by the title given to FindGoodsKind.
    const SaveResult del = DeleteGoods(c(), k, cells);
    EXPECT_EQ(del.outcome, SaveOutcome::Refused);
    EXPECT_EQ(del.message, QStringLiteral("库存商品资料“SP001”已经在本系统中被引用，不能删除。"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ICStorage")), QStringLiteral("1"));
}

TEST_P(GoodsRules, ACodeChangeTakesTheStockRowsAlong)
{
    const GoodsKind goods = *FindGoodsKind(QStringLiteral("MMGOODS"), QStringLiteral("库存商品资料"), true);
    QStringList cells = stockItem(goods, QStringLiteral("SP001"), "2", "3", "6");
    ASSERT_EQ(AddGoods(c(), goods, cells, places(), QVector<WarehouseQty>{{QStringLiteral("01"), dec("3")}}).outcome, SaveOutcome::Saved);
    cells[1] = QStringLiteral("SP002");
    // Changes code and stock in one save: a single warehouse with 3 pieces becomes two with 2 and
    // 1. No row may stay behind under SP001, and the item's total is still 3.
    ASSERT_EQ(UpdateGoods(c(), goods, QStringLiteral("SP001"), cells, places(),
                          QVector<WarehouseQty>{{QStringLiteral("01"), dec("2")}, {QStringLiteral("02"), dec("1")}})
                  .outcome,
              SaveOutcome::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ICStorage WHERE FIncode = 'SP001'")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ICStorage WHERE FIncode = 'SP002'")), QStringLiteral("2"));
    EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'SP002'"))), dec("3"));

    // Its points and discount standard, a card's counts of it and a package's line follow as well.
    exec(QStringLiteral("INSERT INTO ICGOODS_MARK (FIncode, FMarkFlag) VALUES ('SP002', '启用')"));
    exec(QStringLiteral("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty) VALUES ('8001', 'SP002', 3)"));
    exec(QStringLiteral("INSERT INTO MMTpDetail (FTP_No, FIncode, FTP_Qty) VALUES ('TP1', 'SP002', 1)"));
    cells[1] = QStringLiteral("SP003");
    // No warehouse list is passed this time, and the stock rows still have to move to the new
    // code.
    ASSERT_EQ(UpdateGoods(c(), goods, QStringLiteral("SP002"), cells, places()).outcome, SaveOutcome::Saved);
    // Both halves matter: nothing left under the old code, and something under the new one. The
    // first alone would also hold if the rows had been deleted.
    for (const char* table : {"ICStorage", "ICGOODS_MARK", "ICCardCnt", "MMTpDetail"}) {
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FIncode = 'SP002'").arg(QLatin1String(table))),
                  QStringLiteral("0"))
            << table;
        EXPECT_NE(stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FIncode = 'SP003'").arg(QLatin1String(table))),
                  QStringLiteral("0"))
            << table;
    }

    // A service item's stock rows (left by an older posting) follow its code too; delete takes them.
    const GoodsKind services = *FindGoodsKind(QStringLiteral("MMSERVICES"), QStringLiteral("服务项目"), true);
    QStringList item(services.map.size());
    // The services kind has its own map, so these positions do not match the goods record above.
    // The 是 in cell 12 belongs to the later check that one item has FBaseItemFlag set.
    item[1] = QStringLiteral("F01"), item[2] = QStringLiteral("洗发"), item[8] = QStringLiteral("30"), item[12] = QStringLiteral("是");
    ASSERT_EQ(AddGoods(c(), services, item, places()).outcome, SaveOutcome::Saved);
    // Quantity 0 makes the row easy to find again: the goods item's row in warehouse 01 holds 2,
    // so the query after the code change meets just this one.
    exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty) VALUES ('F01', '01', 0)"));
    item[1] = QStringLiteral("F02");
    ASSERT_EQ(UpdateGoods(c(), services, QStringLiteral("F01"), item, places()).outcome, SaveOutcome::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT FIncode FROM ICStorage WHERE FStorageNo = '01' AND FQty = 0")), QStringLiteral("F02"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FGoodsPropertyNo FROM ICGoods_Stock WHERE FIncode = 'F02'")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ICGoods_Stock WHERE FBaseItemFlag = TRUE")), QStringLiteral("1"));
    ASSERT_EQ(DeleteGoods(c(), services, item).outcome, SaveOutcome::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ICStorage WHERE FIncode = 'F02'")), QStringLiteral("0"));
}

// Every table of the schema with a goods code column is moved by a code change.
TEST(GoodsCodeChange, EveryTableWithAGoodsCodeIsMoved)
{
    // Matches a script line that begins with the column name, as a column definition does. A key
    // or index that merely mentions FIncode further along its line does not count.
    static const QRegularExpression column(QStringLiteral("^\\s*FIncode\\s"), QRegularExpression::MultilineOption);
    int found = 0;
    for (const ObjectScript& o : ShippedObjectScripts()) {
        // ICGoods_Stock is left out because it holds the item itself, not a reference to it.
        // Scripts that are not tables, or have no such column, are passed over too.
        if (o.FObjectType != kTableKind || o.FObjectName.compare(QStringLiteral("ICGoods_Stock"), Qt::CaseInsensitive) == 0
            || !o.FJET.contains(column))
            continue;
        ++found;
        EXPECT_TRUE(GoodsCodeTables().contains(o.FObjectName, Qt::CaseInsensitive)) << o.FObjectName.toStdString();
    }
    // Guards against an empty success: if the pattern stopped matching, the loop would check
    // nothing and still pass.
    EXPECT_GE(found, 7);
}

TEST_P(GoodsRules, ListsFilterByPrefixClassAndWarehouse)
{
    // The rows are chosen to tell the filters apart: B2 has an alias starting with A1, A2 belongs
    // to another class, and O'K is a service item with a quote in its code.
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FBarCode, FClass1, FClass2, FGoodsPropertyNo) VALUES "
                        "('A1', '一', '', '护肤', '面膜', 1), ('B2', '二', 'A1X', '护肤', '', 1), ('A2', '三', '', '美发', '', 1), "
                        "('O''K', '四', '', '', '', 2)"));
    exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty) VALUES ('A1', '01', 5), ('A2', '02', 1)"));
    const GoodsKind all = *FindGoodsKind(QStringLiteral("GOODS_STOCK"), QStringLiteral("全部商品资料"), true);
    const GoodsKind stock = *FindGoodsKind(QStringLiteral("STOCK"), QStringLiteral("库存商品查询"), false);
    // Joins the codes in the order of the result, so the comparisons below check the sorting as
    // well as the selection.
    auto codes = [&](const ListQuery& q) {
        const Recordset rows = c().query(q.sql, q.binds);
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out.append(variantText(rows.at(r, 1)));
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(codes(GoodsListQuery(all, QStringLiteral("A1"), c().engine())), QStringLiteral("A1,B2"));  // code or alias
    // The quote in the search text must reach the query as data; put into the SQL as it stands, it
    // would end the string early.
    EXPECT_EQ(codes(GoodsListQuery(all, QStringLiteral("O'"), c().engine())), QStringLiteral("O'K"));
    EXPECT_EQ(codes(GoodsListQuery(stock, QString(), c().engine())), QStringLiteral("A1,A2,B2"));         // stock goods only
    EXPECT_EQ(codes(GoodsFilterQuery(all, QString(), QStringLiteral("护肤"), QString())), QStringLiteral("A1,B2"));
    EXPECT_EQ(codes(GoodsFilterQuery(all, QString(), QStringLiteral("护肤"), QStringLiteral("面膜"))), QStringLiteral("A1"));
    // A sub-class without a class does not filter: the four items come back, although just A1 has
    // 面膜.
    EXPECT_EQ(codes(GoodsFilterQuery(all, QString(), QString(), QStringLiteral("面膜"))), QStringLiteral("A1,A2,B2,O'K"));
    // Filters by the warehouse rows: A2 is the one item with a row in warehouse 02.
    EXPECT_EQ(codes(GoodsFilterQuery(stock, QStringLiteral("02"), QString(), QString())), QStringLiteral("A2"));

    // The cost column shows only in update mode.
    EXPECT_TRUE(FindGoodsKind(QStringLiteral("MMGOODS"), QString(), false)->map[6].format.isEmpty());
    EXPECT_FALSE(FindGoodsKind(QStringLiteral("MMGOODS"), QString(), true)->map[6].format.isEmpty());
    // This kind is not offered in update mode, so the lookup returns nothing, and a caller has to
    // test the result before using it.
    EXPECT_FALSE(FindGoodsKind(QStringLiteral("GET_QTYLOW"), QString(), true));
}
