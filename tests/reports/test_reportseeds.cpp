// The seed data of reports: the field dictionary made for the query tables from their columns and
// the names table, and the built-in report definitions, which must pass the wizard's checks and
// name only fields of their table's dictionary.
#include "catalog.h"
#include "catalogue.h"
#include "globals.h"
#include "accountsettest.h"
#include "exprtranslator.h"
#include "objectscripts.h"
#include "reportdefinition.h"
#include "reportsource.h"
#include "reporttables.h"

using namespace salon;
using namespace salon::reports;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

bool hasChinese(const QString& s)
{
    for (const QChar ch : s)
        if (ch.unicode() >= 0x3400) return true;
    return false;
}

class ReportSeedTest : public test::AccountSetTest {};

TEST_P(ReportSeedTest, TheFieldDictionaryHasEveryColumnOfEveryQueryTable)
{
    QStringList objects;
    for (const ObjectScript& s : ShippedObjectScripts()) objects << s.FObjectName;
    int tables = 0;
    for (const ReportTable& t : ReportTables()) {
        const QString key = QString::fromUtf8(t.key), object = ReportTableObject(key, objects);
        if (object.isEmpty()) continue;  // not built yet
        ++tables;
        const Recordset rs = c_.query(S("SELECT HZ_XX, Field_Name FROM MMFieldInfo WHERE Table_Name = ? ORDER BY FSerial"), {key});
        const QVector<ColumnType> columns = tableColumns(c_, object);
        // The stock keys carry the period of their closed periods' snapshots as their last field.
        const bool stock = key == u"STOCK" || key == u"STORAGE";
        ASSERT_EQ(rs.rowCount(), columns.size() + (stock ? 1 : 0)) << key.toStdString();
        if (stock) {
            EXPECT_EQ(variantText(rs.at(rs.rowCount() - 1, 1)), S("FPeriod"));
        }
        for (int i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(variantText(rs.at(i, 1)).toUpper(), columns[i].name.toUpper()) << key.toStdString();
            EXPECT_TRUE(hasChinese(variantText(rs.at(i, 0)))) << key.toStdString() << " " << columns[i].name.toStdString();
        }
    }
    EXPECT_GE(tables, 30);

    // Names, columns and type codes the wizard's pick-lists and editors go by; passwords hidden.
    const struct {
        const char* key;
        const char* name;
        const char* column;
        int type;
        bool hidden;
    } spots[] = {
        {"SALES", "实收金额", "实收金额", 6, false},  {"SALES", "期间", "FPeriod", -3, false},   {"SALES", "结帐时间", "FDate", 141, false},
        {"SALESDETAIL", "技师", "FJSName", 202, false}, {"SALESDETAIL", "数量", "FQty", 131, false}, {"MMCARD", "充值", "FAddFlag", 11, false},
        {"MMCARD", "卡密码", "FPassWord", 202, true},  {"MMEMPLOYEE", "登录密码", "登录密码", 202, true}, {"STOCK", "商品码", "FIncode", 202, false}, {"STORAGE", "期间", "FPeriod", -3, false},
        {"CAGATHERING", "日期", "FDate", 7, false},    {"MMDESK", "押金", "押金", 6, false},
    };
    for (const auto& s : spots) {
        const Recordset r = c_.query(S("SELECT Field_Name, Field_Type, NoUsed FROM MMFieldInfo WHERE Table_Name = ? AND HZ_XX = ?"),
                                     {S(s.key), S(s.name)});
        ASSERT_EQ(r.rowCount(), 1) << s.key << " " << s.name;
        EXPECT_EQ(r.text(S("Field_Name")), S(s.column)) << s.name;
        EXPECT_EQ(r.integer(S("Field_Type")), s.type) << s.name;
        EXPECT_EQ(r.boolean(S("NoUsed")), s.hidden) << s.name;
    }
}

// A report view's column shows its table's column straight: it takes that column's length, the same
// on both engines (a case-blind key carries none in PostgreSQL's catalogue); a value the view works
// out takes the default length.
TEST_P(ReportSeedTest, AViewsColumnShowsTheLengthOfItsTablesColumn)
{
    const struct {
        const char* key;
        const char* column;
        int length;
    } cases[] = {
        {"SALES", "FCardNo", 10},       {"SALES", "FPosNo", 10},        {"ICCARDSEND", "FEndCardNo", 10},
        {"SALESDETAIL", "FJSNo", 10},   {"DIAOBO", "FStorageNo2", 10},  {"TP", "FTP_No", 8},
        {"SALESDETAIL", "FCardNo", 20},
    };
    for (const auto& k : cases) {
        const Recordset r = c_.query(S("SELECT Field_showLen FROM MMFieldInfo WHERE Table_Name = ? AND UPPER(Field_Name) = ?"),
                                     {S(k.key), S(k.column).toUpper()});
        ASSERT_EQ(r.rowCount(), 1) << k.key << " " << k.column;
        EXPECT_EQ(variantInteger(r.at(0, 0)), k.length) << k.key << " " << k.column;
    }
}

TEST_P(ReportSeedTest, BuiltInDefinitionsAreCompleteAndNameTheirTablesFields)
{
    const Recordset ids = c_.query(S("SELECT ID FROM OUTINI WHERE Node = ? ORDER BY ID"), {S("方案")});
    ASSERT_GT(ids.rowCount(), 40);
    for (int r = 0; r < ids.rowCount(); ++r) {
        const int id = int(variantInteger(ids.at(r, 0)));
        const ReportDefinition d = ReadReportDefinition(c_, id);
        EXPECT_EQ(CheckReportDefinition(d), QString()) << id;
        ASSERT_FALSE(ReportSourceObject(d.tableKey).isEmpty()) << id << " " << d.tableKey.toStdString();
        const ExprFieldLookup fields = FieldDictionaryLookup(c_, d.tableKey);
        const ExprTranslator translator(engine(), fields);
        for (const auto& k : d.basic + d.general) EXPECT_TRUE(fields(k.field)) << id << " " << k.field.toStdString();
        QStringList select;
        for (const DefinitionColumn& col : d.columns) {
            if (col.field.startsWith(S("Exp:"))) {
                QString error;
                const auto e = translator.translate(col.field.mid(4), error);
                ASSERT_TRUE(e) << id << " " << error.toStdString();
                select << e->sql;
            } else {
                const auto f = fields(col.field);
                ASSERT_TRUE(f) << id << " " << col.field.toStdString();
                select << f->column;
            }
        }
        // The columns run on the report's view.
        EXPECT_NO_THROW(c_.query(S("SELECT ") + select.join(S(", ")) + S(" FROM ") + ReportSourceObject(d.tableKey)));
    }
    // Every report a form opens by its number has its definition: an id without one opens nothing.
    for (const int id : {300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 311, 312, 313, 315, 316, 317, 318, 319, 327, 328, 329, 330,
                         331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 347, 348, 349})
        EXPECT_TRUE(ReportDefinitionExists(c_, id)) << id;
    // The navigation page and the report centre have their everyday reports.
    EXPECT_GE(c_.scalar(S("SELECT COUNT(*) FROM OUTINI WHERE Node = ? AND ID >= 100 AND ID < 300"), {S("方案")}).toInt(), 10);
    EXPECT_GE(c_.scalar(S("SELECT COUNT(*) FROM OUTINI WHERE Node = ? AND ID >= 400 AND ID <= 426"), {S("方案")}).toInt(), 15);
}

TEST_P(ReportSeedTest, TheReportCentreListsTheBuiltInReportsByTitleAndRight)
{
    G().OperatorRights = S("RP401=T,RP101=T,RP416=T");
    LoadReportSchemes();
    QStringList listed;
    for (const salon::ReportScheme& s : ReportSchemes())
        if (s.ID != 0) listed << QString::number(s.ID) + u' ' + s.Example;  // slot 0 is no scheme
    EXPECT_EQ(listed, (QStringList{S("401 销售明细"), S("416 支出明细")}));
}

SALON_ENGINE_TESTS(ReportSeedTest);

} // namespace
