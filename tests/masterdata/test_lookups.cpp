/*
 * Runs the short master-data list readers against a real connection and compares each whole list
 * with rows inserted just before. The parameterised fixture supplies the engine, and one borrowed
 * connection serves both the inserts and the reads.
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
    // The comparisons below are of whole lists, so a row left in one of these tables would break
    // them.
    for (const char* table : {"MMDeskProperty", "MMClass1", "MMClass2", "MMEmployee", "MMStorage", "MMPos"})
        c.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // Rows go in against their number order here and below, so insertion order cannot pass for
    // sorting.
    c.exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (2, '包房'), (1, '大厅')"));
    c.exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('02', '美发'), ('01', '洗浴')"));
    c.exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('12', '烫发', '美发'), "
                          "('11', '剪发', '美发'), ('21', '桑拿', '洗浴')"));
    c.exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName) VALUES ('002', 'Bob'), ('001', 'Ann')"));
    c.exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FStartup) VALUES ('02', '二号仓', FALSE), "
                          "('0001', '总仓', TRUE)"));
    c.exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, FStorageNo) VALUES ('T2', '二号机', '02'), ('T1', '一号机', '0001')"));

    EXPECT_EQ(DeskProperties(c), (QStringList{"大厅", "包房"}));
    EXPECT_EQ(GoodsClasses(c), (QStringList{"洗浴", "美发"}));
    EXPECT_EQ(GoodsSubclasses(c, QStringLiteral("美发")), (QStringList{"剪发", "烫发"}));
    EXPECT_EQ(EmployeeNames(c), (QStringList{"Ann", "Bob"}));
    QStringList stores;
    for (const Warehouse& w : Warehouses(c)) stores << WarehouseListItem(w) + (w.startup ? QStringLiteral("*") : QString());
    // The list item fits the number to three characters before the bar: 0001 is cut to 000, 02 is
    // padded with a blank. The star is added by this test for the startup flag.
    EXPECT_EQ(stores, (QStringList{"000|总仓*", "02 |二号仓"}));
    QStringList stations;
    for (const Workstation& w : Workstations(c)) stations << w.no + u'|' + w.name + u'|' + w.storageNo;
    EXPECT_EQ(stations, (QStringList{"T1|一号机|0001", "T2|二号机|02"}));
    // Blanks around the number are ignored; an unknown or empty number gives no workstation.
    EXPECT_EQ(FindWorkstation(c, QStringLiteral(" T2 ")).value_or(Workstation{}).name, QStringLiteral("二号机"));
    EXPECT_FALSE(FindWorkstation(c, QStringLiteral("T9")).has_value());
    EXPECT_FALSE(FindWorkstation(c, QString()).has_value());
}

SALON_ENGINE_TESTS(Lookups);
