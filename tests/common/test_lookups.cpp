/*
 * Fills the master data tables with known rows and checks what the lookup readers return. Most
 * lists are compared in order, those kept by name only after sorting, and lists of records are
 * first flattened to text. The last checks look up a single workstation, including numbers that
 * find nothing.
 */
#include "aisconnection.h"
#include "enginetest.h"
#include "lookups.h"

using namespace salon;

class Lookups : public test::EngineTest {};

// Each short list of master data comes from its one reader, in the order the master data keeps.
TEST_P(Lookups, EachListIsReadInItsOrder)
{
    AisUse use(false);
    Connection& c = use.connection();
    // The lists are compared whole, so rows already in these tables would break the comparison.
    for (const char* table : {"MMDeskProperty", "MMClass1", "MMClass2", "MMEmployee", "MMStorage", "MMPos", "MMDept", "MMClient",
                              "MMCust", "MMIngatherType", "MMPayoutType", "MMBillGroup", "MMGoodsProperty", "MMVipLevel"})
        c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // The rows go in against their number order, here and in the inserts below that carry numbers,
    // so a reader that returned them as inserted would fail.
    c.exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (2, '包房'), (1, '大厅')"));
    c.exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('02', '美发'), ('01', '洗浴')"));
    c.exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('12', '烫发', '美发'), "
                          "('11', '剪发', '美发'), ('21', '桑拿', '洗浴')"));
    c.exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName) VALUES ('002', 'Bob'), ('001', 'Ann')"));
    c.exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FStartup) VALUES ('02', '二号仓', FALSE), "
                          "('0001', '总仓', TRUE)"));
    c.exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, FStorageNo) VALUES ('T2', '二号机', '02'), ('T1', '一号机', '0001')"));
    c.exec(QStringLiteral("INSERT INTO MMDept (FNo, FName) VALUES ('2', '前台'), ('1', '后勤')"));
    c.exec(QStringLiteral("INSERT INTO MMClient (FNo, FName) VALUES ('C2', '乙'), ('C1', '甲')"));
    c.exec(QStringLiteral("INSERT INTO MMCust (FNo, FName) VALUES ('S2', '乙商'), ('S1', '甲商')"));
    c.exec(QStringLiteral("INSERT INTO MMIngatherType (FName) VALUES ('租金'), ('利息')"));
    c.exec(QStringLiteral("INSERT INTO MMPayoutType (FName) VALUES ('水费'), ('电费')"));
    // 进货单 has two groups, 进 and 购, yet BillTypes must name it once.
    c.exec(QStringLiteral("INSERT INTO MMBillGroup (FBillType, FGroup) VALUES ('进货单', '进'), ('销货单', '销'), ('进货单', '购')"));
    c.exec(QStringLiteral("INSERT INTO MMGoodsProperty (FGoodsPropertyNo, FGoodsProperty) VALUES (2, '服务'), (1, '商品')"));
    c.exec(QStringLiteral("INSERT INTO MMVipLevel (FLevel, FLevelName) VALUES ('B', '银卡'), ('A', '金卡')"));

    EXPECT_EQ(DeskProperties(c), (QStringList{"大厅", "包房"}));
    EXPECT_EQ(GoodsClasses(c), (QStringList{"洗浴", "美发"}));
    // The filter is the class name, not its number: 桑拿 belongs to 洗浴 and must not appear.
    EXPECT_EQ(GoodsSubclasses(c, QStringLiteral("美发")), (QStringList{"剪发", "烫发"}));
    EXPECT_EQ(EmployeeNames(c), (QStringList{"Ann", "Bob"}));
    EXPECT_EQ(DepartmentNames(c), (QStringList{"后勤", "前台"}));
    EXPECT_EQ(ClientNames(c), (QStringList{"甲", "乙"}));
    EXPECT_EQ(SupplierNames(c), (QStringList{"甲商", "乙商"}));
    // Lists kept by name (the engines may sort names apart): every name once.
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    EXPECT_EQ(sorted(IncomeTypeNames(c)), sorted({"租金", "利息"}));
    EXPECT_EQ(sorted(PayoutTypeNames(c)), sorted({"水费", "电费"}));
    EXPECT_EQ(sorted(BillTypes(c)), sorted({"进货单", "销货单"}));
    // Joins code and name with a bar, so a mismatch in either shows in one text comparison.
    const auto coded = [](const QVector<CodedName>& list) {
        QStringList out;
        for (const CodedName& n : list) out << n.code + u'|' + n.name;
        return out;
    };
    EXPECT_EQ(coded(GoodsProperties(c)), (QStringList{"1|商品", "2|服务"}));
    EXPECT_EQ(coded(MemberLevels(c)), (QStringList{"A|金卡", "B|银卡"}));
    QStringList stores;
    // The list item brings the warehouse number to three characters: "0001" is cut to "000" and
    // "02" padded to "02 ". The star is added by the test for the start-up warehouse.
    for (const Warehouse& w : Warehouses(c)) stores << WarehouseListItem(w) + (w.startup ? QStringLiteral("*") : QString());
    EXPECT_EQ(stores, (QStringList{"000|总仓*", "02 |二号仓"}));
    QStringList stations;
    // The storage number keeps its full length here, 0001, unlike in the warehouse list item.
    for (const Workstation& w : Workstations(c)) stations << w.no + u'|' + w.name + u'|' + w.storageNo;
    EXPECT_EQ(stations, (QStringList{"T1|一号机|0001", "T2|二号机|02"}));
    // Blanks around the number are ignored. If nothing were found, value_or supplies an empty
    // workstation and the name comparison fails without dereferencing an empty result.
    EXPECT_EQ(FindWorkstation(c, QStringLiteral(" T2 ")).value_or(Workstation{}).name, QStringLiteral("二号机"));
    EXPECT_FALSE(FindWorkstation(c, QStringLiteral("T9")).has_value());
    EXPECT_FALSE(FindWorkstation(c, QString()).has_value());
}

SALON_ENGINE_TESTS(Lookups);
