#include "printsettingsstore.h"
#include "sharedsettest.h"

using namespace salon;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

class PrintSettingsStore : public test::SharedSetTest {};

// A bill type's text goes to every row of the type and nowhere else; a report's (a numeric type)
// replaces its one OUTINI row of node 打印, whatever the report's other rows.
TEST_P(PrintSettingsStore, EachTypeKeepsItsTextWhereItsReadersLook)
{
    c().exec(S("INSERT INTO OUTINI (ID, Node, Example) VALUES (4001, '方案', 'kept')"));
    const struct {
        const char* type;
        const char* first;
        const char* second;
    } cases[] = {{"销货单", "DR=58mm", "DR=75mm"}, {" 4001 ", "SCOPE=ALL", "SCOPE=PAGE"}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.type);
        EXPECT_EQ(IsReportType(S(t.type)), QString::fromUtf8(t.type).trimmed() == u"4001");
        SavePrintSettings(c(), S(t.type), S(t.first));
        SavePrintSettings(c(), S(t.type), S(t.second));
        EXPECT_EQ(LoadPrintSettings(c(), S(t.type)), S(t.second));
    }
    EXPECT_EQ(rows(S("SELECT COUNT(*) FROM MMBillGroup WHERE FBillType = '销货单' AND FPrnSetup <> 'DR=75mm'")), S("0"));
    EXPECT_EQ(rows(S("SELECT COUNT(*) FROM MMBillGroup WHERE FPrnSetup = 'DR=75mm' AND FBillType <> '销货单'")), S("0"));
    EXPECT_EQ(rows(S("SELECT Node, Example FROM OUTINI WHERE ID = 4001 ORDER BY Node")), S("打印/SCOPE=PAGE 方案/kept"));
    EXPECT_EQ(LoadPrintSettings(c(), S("4002")), QString());
}

SALON_ENGINE_TESTS(PrintSettingsStore);
