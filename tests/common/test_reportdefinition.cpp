// Report definitions over OUTINI: written whole and read back equal, a failed write keeping the
// previous definition, the checks before a save, and the import of another id.
#include "accountsettest.h"
#include "reportdefinition.h"

using namespace salon;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// Each value here is one that a careless store would change: blanks at both ends of the title,
// apostrophes, a line break in the print settings, an empty condition value, an Exp: expression as
// a field. The last condition of both groups leaves its joining word empty, so the sample also
// passes CheckReportDefinition and serves as the complete case there.
ReportDefinition sample()
{
    ReportDefinition d;
    d.title = S("  会员'消费 ");
    d.titleHeight = 600;
    d.tableKey = S("SALES");
    d.reportSettings = S("FORMAT-CURRENCY=F");
    d.printSettings = S("DR=普通\r\nT1=O'Neil");
    d.basic = {{S("日期"), S("范围"), S("2007-05-01 至 2007-05-31"), S("AND")}, {S("客户"), S("LIKE"), S("O'*"), QString()}};
    d.general = {{S("实收金额"), S(">"), S(""), QString()}};
    d.columns = {{S("会员"), S("客户"), S("GROUP"), S("升序"), S("Yes"), QString(), 1200, QString()},
                 {S("金额"), S("Exp:[实收金额]*2"), S("求和"), S("降序"), S("Yes"), S("合计"), 0, S(">100")}};
    return d;
}

class ReportDefinitionTest : public test::AccountSetTest {};

TEST_P(ReportDefinitionTest, WrittenWholeAndReadBackEqual)
{
    const ReportDefinition d = sample();
    WriteReportDefinition(c_, 1001, d);
    EXPECT_EQ(ReadReportDefinition(c_, 1001), d);
    EXPECT_TRUE(ReportDefinitionExists(c_, 1001));
    // The write opens a transaction for its delete and inserts and has to close it itself; one
    // left open would swallow the writes that follow.
    EXPECT_FALSE(c_.inTransaction());

    // The last condition's joining word is stored empty; an empty column between two is not stored
    // and the next keeps its grid position; the two condition groups both count from 1.
    ReportDefinition gaps = d;
    // Both changes are lost in storing, so the read equals d and not gaps: the OR on the last
    // condition is dropped, and so is the column without a field. With that column in second place
    // the others are stored with serials 1 and 3, which the list of serials below shows.
    gaps.basic[1].logic = S("OR");
    gaps.columns.insert(1, DefinitionColumn{S("无字段"), QString(), QString(), QString(), S("Yes")});
    WriteReportDefinition(c_, 1001, gaps);
    EXPECT_EQ(ReadReportDefinition(c_, 1001), d);
    const Recordset serials = c_.query(S("SELECT Node, Order_No, FSerialNum FROM OUTINI WHERE ID = 1001 AND FSerialNum IS NOT NULL "
                                         "ORDER BY Node, Order_No, FSerialNum"));
    QStringList got;
    for (int r = 0; r < serials.rowCount(); ++r)
    {
        const QString node = serials.at(r, 0).toString();
        // Condition rows of both groups share the node 条件 and differ by Order_No, so that goes
        // into the key too: 条件1 is the general condition, 条件基本1 and 条件基本2 are the basic ones.
        got << node + (node == S("条件") ? serials.at(r, 1).toString() : QString()) + serials.at(r, 2).toString();
    }
    // The two engines may collate the Chinese node names differently, so both lists are sorted
    // here in the same way before they are compared.
    got.sort();
    QStringList want{S("条件1"), S("条件基本1"), S("条件基本2"), S("输出1"), S("输出3")};
    want.sort();
    EXPECT_EQ(got, want);

    // An id without rows reads as an empty definition.
    EXPECT_EQ(ReadReportDefinition(c_, 4242), ReportDefinition());
    EXPECT_FALSE(ReportDefinitionExists(c_, 4242));
    DeleteReportDefinition(c_, 1001);
    EXPECT_EQ(c_.scalar(S("SELECT COUNT(*) FROM OUTINI WHERE ID = 1001")).toInt(), 0);
}

TEST_P(ReportDefinitionTest, AFailedWriteKeepsThePreviousDefinition)
{
    const ReportDefinition before = sample();
    WriteReportDefinition(c_, 120, before);
    // A unique index that the new definition breaks on its last row, long after the deletion.
    c_.exec(S("CREATE UNIQUE INDEX OUTINI_FailOnce ON OUTINI (ID, Node, HZField_Name)"));
    ReportDefinition after = before;
    after.title = S("新标题");
    // The new column repeats the field 客户 of the first one within the same node and report, which
    // the index forbids.
    after.columns.append({S("重复"), S("客户"), S("GROUP"), QString(), S("Yes")});
    EXPECT_THROW(WriteReportDefinition(c_, 120, after), DbError);
    // The old rows were already deleted when the insert failed, so only a rollback can bring them
    // back; the title read afterwards is the old one.
    EXPECT_FALSE(c_.inTransaction());
    EXPECT_EQ(ReadReportDefinition(c_, 120), before);

    // A text its column cannot hold is refused alike on both engines before anything is written.
    after = before;
    // One sign and 100 digits make 101 characters, just one over the limit. The message counts
    // columns from 1, so index 0 is reported as 第1列.
    after.columns[0].groupRule = S(">") + QString(100, u'1');
    // Caught by hand because the description is compared as well; ADD_FAILURE covers the case that
    // nothing is thrown.
    try {
        WriteReportDefinition(c_, 120, after);
        ADD_FAILURE() << "written";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), S("［第1列准则］文本长度不能超过100个字符（现有101个）。"));
    }
    EXPECT_EQ(ReadReportDefinition(c_, 120), before);
}

TEST_P(ReportDefinitionTest, ChecksBeforeASave)
{
    // Display and title default to values that pass, so a case spells out only what it is about.
    const auto col = [](const char* field, const char* aggregate, const char* display = "Yes", const char* title = "T") {
        return DefinitionColumn{S(title), S(field), S(aggregate), QString(), S(display)};
    };
    const QString head = S("存在如下错误：\r\n");
    // An empty message means the definition may be saved. Most cases copy the sample and spoil one
    // thing in it. Faults in the conditions are reported without the heading line, faults in the
    // columns with it. A column displayed as 文本 does not count as shown, as the case with No and
    // 文本 proves.
    const struct {
        const char* name;
        ReportDefinition d;
        QString message;
    } cases[] = {
        {"complete", sample(), QString()},
        {"a condition without comparison", [] { auto d = sample(); d.general[0].symbol = S(" "); return d; }(), S("条件部分描述不完整。")},
        {"an empty joining word before the last", [] { auto d = sample(); d.basic[0].logic.clear(); return d; }(), S("条件部分描述不完整。")},
        {"no field", [&] { auto d = sample(); d.columns = {col("", "")}; return d; }(), head + S("无输出字段。")},
        {"a shown column without title", [&] { auto d = sample(); d.columns = {col("A", "", "Yes", " "), col("B", "", "数字")}; return d; }(),
         head + S("输出字段未指定标题。")},
        {"no column shown", [&] { auto d = sample(); d.columns = {col("A", "", "No"), col("B", "", "文本")}; return d; }(), head + S("无显示字段。")},
        {"only groups", [&] { auto d = sample(); d.columns = {col("A", "GROUP"), col("B", "GROUP")}; return d; }(), head + S("分组时未指定汇总计算字段。")},
        {"aggregates missing", [&] { auto d = sample(); d.columns = {col("A", "GROUP"), col("B", "GROUP"), col("C", "求和"), col("D", "")}; return d; }(),
         head + S("汇总输出，部分字段的汇总方式未指定。")},
        {"all aggregates", [&] { auto d = sample(); d.columns = {col("A", "求和"), col("B", "计数")}; return d; }(), QString()},
        {"eleven groups", [&] {
             auto d = sample();
             d.columns.clear();
             for (int i = 0; i < 11; ++i) d.columns << col("A", "GROUP");
             // The one aggregate keeps the check for groups without a calculated column quiet, so
             // the limit of ten groups is what answers.
             d.columns << col("S", "求和");
             return d;
         }(),
         head + S("分组字段数不能超过10个。")},
    };
    for (const auto& tc : cases) EXPECT_EQ(CheckReportDefinition(tc.d), tc.message) << tc.name;
}

TEST_P(ReportDefinitionTest, ImportReadsAnotherIdByItsNumber)
{
    WriteReportDefinition(c_, 1405, sample());
    c_.exec(S("INSERT INTO OUTINI (ID, Node, Example) VALUES (1406, '表', 'SALES')"));  // no title row
    QString message;
    int id = 0;
    const auto got = ImportReportDefinition(c_, S(" 1405 "), message, &id);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, sample());
    EXPECT_EQ(id, 1405);
    const struct {
        const char* answer;
        // Text that is no number has a message of its own. 1405.5 must not be cut down to the
        // existing 1405, and 99999999999, too large for a 32-bit id, must be answered as an
        // unknown report.
        const char* message;
    } refused[] = {{"abc", "不是一个有效数字！"}, {"1406", "指定的报表不存在！"}, {"1405.5", "指定的报表不存在！"}, {"99999999999", "指定的报表不存在！"}};
    for (const auto& tc : refused) {
        EXPECT_FALSE(ImportReportDefinition(c_, S(tc.answer), message)) << tc.answer;
        EXPECT_EQ(message, S(tc.message)) << tc.answer;
    }
}

SALON_ENGINE_TESTS(ReportDefinitionTest);

} // namespace
