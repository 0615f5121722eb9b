// The report query run on both engines over a small fixture of checkout bills: the conditions of a
// definition (joining words, LIKE patterns, ranges, day and value words, apostrophes), grouping
// with its criteria, sorting, and the totals of the rows shown.
#include "dialogscript.h"
#include "accountsettest.h"
#include "globals.h"
#include "reportdefinition.h"
#include "reportquery.h"
#include "settings.h"

using namespace salon;
using namespace salon::reports;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

constexpr int kId = 450;

class ReportQueryTest : public test::AccountSetTest {
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(LoadAisSettings());
        ASSERT_TRUE(SetAisSetting(S("FCurrPeriod"), 202612));
        ASSERT_TRUE(SetAisSetting(S("FDecimalJE"), 2));
        G().OperatorName = S("小林");
        bill(1, 202612, "消费", "0001", "2026-12-16 09:30", "100", "A'1", "小林", S("ab_c"));
        bill(2, 202612, "消费", "0002", "2026-12-16 23:59:30", "60.25", "A02", "老王", QVariant());
        bill(3, 202612, "退消", "0003", "2026-12-15 10:00", "-60.25", "B10", "小林", S("abXc"));
        bill(4, 202612, "消费", "0004", "2026-12-17 00:00", "30", "a03", "小林", QVariant());
        bill(5, 202611, "消费", "0009", "2026-11-30 12:00", "777", "A04", "小林", S("x"));
    }
    void bill(int serial, int period, const char* group, const char* num, const char* date, const char* amount, const char* desk,
              const char* maker, const QVariant& note)
    {
        c_.exec(S("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, 抹零, 台号, F制单人, FNote) "
                  "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                {serial, period, S(group), S(num), S(date), Decimal::parse(S(amount))->toVariant(), S(desk), S(maker), note});
    }
    // A definition over SALES with the bill number first.
    static ReportDefinition bills(const QVector<DefinitionCondition>& basic, const QVector<DefinitionCondition>& general = {})
    {
        ReportDefinition d;
        d.title = S("结帐单");
        d.tableKey = S("SALES");
        d.basic = basic;
        d.general = general;
        d.columns = {{S("单号"), S("单号"), {}, S("升序"), S("Yes")}, {S("实收"), S("实收金额"), {}, {}, S("Yes"), S("合计")}};
        return d;
    }
    std::optional<ReportQuery> build(const ReportDefinition& d, QString& error)
    {
        WriteReportDefinition(c_, kId, d);
        ReportContext k = ReportContextFromSettings(kId);
        k.today = QDate(2026, 12, 16);
        return BuildReportQuery(c_, k, error);
    }
    // The first column of the report's rows.
    QStringList firstColumn(const ReportDefinition& d)
    {
        QString error;
        const auto q = build(d, error);
        if (!q) return {S("error: ") + error};
        const Recordset rs = RunReport(c_, *q);
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r) out << variantText(rs.at(r, 0));
        return out;
    }
};

DefinitionCondition cond(const char* field, const char* symbol, const char* value, const char* logic = "AND")
{
    return {S(field), S(symbol), S(value), S(logic)};
}

TEST_P(ReportQueryTest, ConditionsSelectTheRowsOnBothEngines)
{
    struct Case {
        const char* what;
        QVector<DefinitionCondition> basic, general;
        const char* rows;
    };
    const Case cases[] = {
        {"no condition: the current period", {}, {}, "0001 0002 0003 0004"},
        {"LIKE with * ignores letter case", {cond("手牌号", "LIKE", "a*")}, {}, "0001 0002 0004"},
        {"NOT LIKE", {cond("手牌号", "NOT LIKE", "A*")}, {}, "0003"},
        {"? is one character", {cond("备注", "LIKE", "ab?c")}, {}, "0001 0003"},
        {"a typed _ is a wildcard too", {cond("备注", "LIKE", "ab_c")}, {}, "0001 0003"},
        {"and a typed %", {cond("备注", "LIKE", "a%c")}, {}, "0001 0003"},
        {"an apostrophe in the value", {cond("手牌号", "=", "A'1")}, {}, "0001"},
        {"today: the whole day, not the next midnight", {cond("结帐时间", "=", "今天")}, {}, "0001 0002"},
        {"yesterday", {cond("结帐时间", "=", "昨天")}, {}, "0003"},
        {"after today", {cond("结帐时间", ">", "今天")}, {}, "0004"},
        {"up to today", {cond("结帐时间", "<=", "今天")}, {}, "0001 0002 0003"},
        {"a range of days", {cond("结帐时间", "范围", "2026-12-15 至 2026-12-16")}, {}, "0001 0002 0003"},
        {"a range of instants ends at its last minute", {cond("结帐时间", "范围", "2026-12-16 09:30 至 2026-12-16 23:59")}, {}, "0001"},
        {"an instant", {cond("结帐时间", "=", "2026-12-16 09:30")}, {}, "0001"},
        {"up to an instant", {cond("结帐时间", "<=", "2026-12-16 23:59")}, {}, "0001 0003"},
        {"after an instant", {cond("结帐时间", ">", "2026-12-16 23:59")}, {}, "0002 0004"},
        {"a number", {cond("实收金额", ">", "50")}, {}, "0001 0002"},
        {"a range of numbers", {cond("实收金额", "范围", "0 至 60.25")}, {}, "0002 0004"},
        {"the operator word", {cond("制单人", "=", "当前操作员")}, {}, "0001 0003 0004"},
        {"the empty word", {cond("备注", "=", "<空值>")}, {}, "0002 0004"},
        {"<全部> on the period: every period", {cond("期间", "=", "<全部>")}, {}, "0001 0002 0003 0004 0009"},
        {"a period row replaces the window's period", {cond("期间", "=", "202611")}, {}, "0009"},
        {"the current period word", {cond("期间", "<", "当前期间")}, {}, "0009"},
        {"R1 OR (R2 and R3)", {cond("手牌号", "=", "B10", "OR"), cond("制单人", "=", "老王"), cond("实收金额", ">", "50")}, {}, "0002 0003"},
        {"an ignored row's word does not count",
         {cond("手牌号", "=", "B10", "OR"), cond("制单人", "=", "<全部>", "AND"), cond("手牌号", "=", "A02")}, {}, "0002 0003"},
        {"basic and general", {cond("制单人", "=", "小林")}, {cond("实收金额", ">", "0")}, "0001 0004"},
        {"a field the dictionary does not know is ignored", {cond("无此字段", "=", "x")}, {}, "0001 0002 0003 0004"},
    };
    for (const Case& k : cases) EXPECT_EQ(firstColumn(bills(k.basic, k.general)).join(u' '), S(k.rows)) << k.what;
}

TEST_P(ReportQueryTest, GroupsSortsAndTotalsTheRowsShown)
{
    ReportDefinition d = bills({});
    d.columns = {{S("制单人"), S("制单人"), S("GROUP"), {}, S("Yes")},
                 {S("实收"), S("实收金额"), S("求和"), S("降序"), S("Yes"), S("合计"), 0, S(">61")},
                 {S("张数"), S("单号"), S("计数"), {}, S("No")},
                 {S("说明"), S("Exp:'it's'"), S("GROUP"), {}, S("Yes")},
                 {S("缺"), S("无此字段"), {}, {}, S("Yes")}};
    QString error;
    const auto q = build(d, error);
    ASSERT_TRUE(q) << error.toStdString();
    // The missing field takes no column; the count stays in place, hidden.
    ASSERT_EQ(q->columns.size(), 4);
    EXPECT_EQ(q->columns[1].field, S("Sum1"));
    EXPECT_EQ(q->columns[2].width, 0);
    EXPECT_EQ(q->columns[1].decimals, 2);
    const Recordset rs = RunReport(c_, *q);
    // 老王 has 60.25 and fails the criterion; the totals are those of 小林's row alone.
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(variantText(rs.at(0, 0)), S("小林"));
    EXPECT_EQ(FormatReportValue(rs.at(0, 1), q->columns[1].type, q->columns[1].decimals), S("69.75"));
    EXPECT_EQ(variantInteger(rs.at(0, 2)), 3);
    EXPECT_EQ(variantText(rs.at(0, 3)), S("it's"));
    EXPECT_EQ(ReportTotals(*q, rs)[1].value_or(Decimal()).toString(2), S("69.75"));

    // Descending by the sum, without the criterion.
    d.columns[1].groupRule.clear();
    const auto all = build(d, error);
    ASSERT_TRUE(all);
    const Recordset two = RunReport(c_, *all);
    ASSERT_EQ(two.rowCount(), 2);
    EXPECT_EQ(variantText(two.at(0, 0)), S("小林"));
    EXPECT_EQ(ReportTotals(*all, two)[1].value_or(Decimal()).toString(2), S("130.00"));
}

// A quoted constant is taken as written between its apostrophes: those inside it are its own.
TEST_P(ReportQueryTest, AQuotedConstantColumnShowsItsTextAsWritten)
{
    const struct {
        const char* expression;
        const char* shown;
    } cases[] = {{"Exp:'it's'", "it's"}, {"Exp:'it''s'", "it''s"}, {"Exp:''", ""}, {"Exp:'a' & 'b'", "a' & 'b"}};
    for (const auto& k : cases) {
        ReportDefinition d = bills({});
        d.columns = {{S("说明"), S(k.expression), {}, {}, S("Yes")}};
        QString error;
        const auto q = build(d, error);
        ASSERT_TRUE(q) << k.expression << " " << error.toStdString();
        const Recordset rs = RunReport(c_, *q);
        ASSERT_GT(rs.rowCount(), 0);
        EXPECT_EQ(variantText(rs.at(0, 0)), S(k.shown)) << k.expression;
    }
}

// An expression names a shown field by its Chinese name or by the view's own name of its column;
// a hidden field by neither.
TEST_P(ReportQueryTest, AnExpressionNamesAFieldByItsNameOrItsColumn)
{
    const auto firstRow = [&](const char* expression) {
        ReportDefinition d = bills({});
        d.columns = {{S("x"), S(expression), {}, {}, S("Yes")}, {S("单号"), S("单号"), {}, S("升序"), S("Yes")}};
        QString error;
        const auto q = build(d, error);
        if (!q) return S("error: ") + error;
        const Recordset rs = RunReport(c_, *q);
        return rs.rowCount() ? variantText(rs.at(0, 0)) : QString();
    };
    EXPECT_EQ(firstRow("Exp:[FDate] & '|'"), firstRow("Exp:[结帐时间] & '|'"));
    EXPECT_EQ(firstRow("Exp:[FNum] & 'x'"), firstRow("Exp:[单号] & 'x'"));

    ReportDefinition card;
    card.tableKey = S("MMCARD");
    card.columns = {{S("x"), S("Exp:[FPassWord] & ''"), {}, {}, S("Yes")}};
    QString error;
    EXPECT_FALSE(build(card, error));
    EXPECT_TRUE(error.startsWith(S("字段输出表达式错误："))) << error.toStdString();
}

// A group criterion in its three forms: a rule whose first character is a comparison sign, a comma
// or a letter of "Like,like" follows the column's value (a comparison, Like, is [not] null, in a
// list; anything else there is refused), a bare value is compared for equality, and any other rule
// is a condition of its own over the group's aggregates. A money column sorts ascending for any
// word but 降序.
TEST_P(ReportQueryTest, GroupCriteriaInTheirThreeFormsAndTheMoneySort)
{
    ReportDefinition d = bills({});
    d.columns = {{S("制单人"), S("制单人"), S("GROUP"), {}, S("Yes")},
                 {S("实收"), S("实收金额"), S("求和"), {}, S("Yes"), S("合计")}};
    // 小林 has three bills summing 69.75, 老王 one of 60.25.
    const struct {
        const char* rule;
        const char* rows;
    } cases[] = {
        {">61", "小林"},
        {"<= 60.25", "老王"},
        {"60.25", "老王"},
        {"Like '69%'", "小林"},
        {"like '6%'", "小林 老王"},
        {"COUNT([单号]) > 2", "小林"},
        {"SUM([实收金额]) < 61", "老王"},
        {"MIN([手牌号]) Like 'a%'", "小林 老王"},
        {"is not null", "小林 老王"},
        {"is null", ""},
        {"in (60.25, 1)", "老王"},
        {"SUM([实收金额]) IN (1)", "error"},
        // the first character alone decides: these follow the value, where they cannot stand
        {"LEN(MIN([手牌号])) = 3", "error"},
        {"e5", "error"},
        {",5", "error"},
        // and these begin with no such character: they are values to equal, which they are not
        {"In (60.25)", "error"},
        {"Is Null", "error"},
    };
    for (const auto& k : cases) {
        d.columns[1].groupRule = S(k.rule);
        d.columns[0].sort = S("升序");
        QStringList names = firstColumn(d);
        names.sort();
        // A rule that cannot be read is refused, never pasted into the statement.
        if (names.value(0).startsWith(S("error: 字段输出表达式错误："))) names = QStringList{S("error")};
        EXPECT_EQ(names.join(u' '), S(k.rows)) << k.rule << " " << names.join(u' ').toStdString();
    }
    QString error;
    // An expression column takes no group criterion: its rule is passed over.
    d.columns[1].field = S("Exp:[实收金额]");
    d.columns[1].groupRule = S(">61");
    QStringList all = firstColumn(d);
    all.sort();
    EXPECT_EQ(all.join(u' '), S("小林 老王"));
    d.columns[1].field = S("实收金额");

    d.columns[1].groupRule.clear();
    d.columns[0].sort.clear();
    for (const char* word : {"顺序", "升序"}) {
        d.columns[1].sort = S(word);
        EXPECT_EQ(firstColumn(d).join(u' '), S("老王 小林")) << word;
    }
    d.columns[1].sort = S("降序");
    EXPECT_EQ(firstColumn(d).join(u' '), S("小林 老王"));
    // A text column summed into the totals is a money column: it sorts by its numbers.
    int serial = 1;
    for (const char* note : {"10", "9", "100", "0.5"}) c_.exec(S("UPDATE ICSales SET FNote = ? WHERE FSerialNum = ?"), {S(note), serial++});
    ReportDefinition notes = bills({});
    notes.columns[1] = {S("备注"), S("备注"), {}, S("升序"), S("Yes"), S("合计")};
    notes.columns[0].sort.clear();
    EXPECT_EQ(firstColumn(notes).join(u' '), S("0004 0002 0001 0003"));
    notes.columns[1].sort = S("降序");
    EXPECT_EQ(firstColumn(notes).join(u' '), S("0003 0001 0002 0004"));
    // So does the least or greatest of such a text.
    notes.columns[0].aggregate = S("GROUP");
    for (const char* extreme : {"最小值", "最大值"}) {
        notes.columns[1].aggregate = S(extreme);
        notes.columns[1].sort = S("升序");
        EXPECT_EQ(firstColumn(notes).join(u' '), S("0004 0002 0001 0003")) << extreme;
    }
    notes.columns[0].aggregate.clear();
    notes.columns[1].aggregate.clear();
    // Other columns sort for 升序 and 降序 alone.
    d.columns[1].sort.clear();
    d.columns[0].sort = S("顺序");
    const auto q = build(d, error);
    ASSERT_TRUE(q) << error.toStdString();
    EXPECT_FALSE(q->statement.contains(S("ORDER BY"))) << q->statement.toStdString();
}

// A sum or an average of a text (a field or an expression) reads its numbers, the same on both
// engines, and the column sorts by that number.
TEST_P(ReportQueryTest, SumsAndAveragesOfATextReadItsNumbers)
{
    int serial = 1;
    for (const char* note : {"10", "9", "100", "0.5"}) c_.exec(S("UPDATE ICSales SET FNote = ? WHERE FSerialNum = ?"), {S(note), serial++});
    const struct {
        const char* field;
        const char* aggregate;
        const char* rows;
    } cases[] = {
        {"备注", "求和", "老王=9 小林=110.5"},
        {"备注", "平均数", "老王=9 小林=36.8333"},
        {"Exp:[备注]", "求和", "老王=9 小林=110.5"},
    };
    for (const auto& k : cases) {
        ReportDefinition d = bills({});
        d.columns = {{S("制单人"), S("制单人"), S("GROUP"), {}, S("Yes")}, {S("备注"), S(k.field), S(k.aggregate), S("升序"), S("Yes")}};
        QString error;
        const auto q = build(d, error);
        ASSERT_TRUE(q) << error.toStdString();
        QStringList rows;
        try {
            const Recordset rs = RunReport(c_, *q);
            for (int r = 0; r < rs.rowCount(); ++r)
                rows << variantText(rs.at(r, 0)) + u'=' + FormatReportValue(rs.at(r, 1), q->columns[1].type, q->columns[1].decimals);
        } catch (const DbError& e) {
            rows << e.description();
        }
        EXPECT_EQ(rows.join(u' '), S(k.rows)) << k.field << " " << k.aggregate;
    }
}

// A money column shows its value in the money decimals, and that shown value is the one grouped,
// sorted and totalled: amounts stored with more decimals group as they show, and the totals row
// adds up the amounts as the rows show them.
TEST_P(ReportQueryTest, MoneyColumnsGroupAndTotalTheValuesShown)
{
    int serial = 1;
    for (const char* amount : {"10.004", "10.004", "60.251", "60.254"})
        c_.exec(S("UPDATE ICSales SET FIamt = ? WHERE FSerialNum = ?"), {Decimal::parse(S(amount))->toVariant(), serial++});
    const auto rows = [&](const ReportDefinition& d, QString* totals = nullptr) {
        QString error;
        const auto q = build(d, error);
        if (!q) return S("error: ") + error;
        const Recordset rs = RunReport(c_, *q);
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < q->columns.size(); ++col) cells << FormatReportValue(rs.at(r, col), q->columns[col].type, q->columns[col].decimals);
            out << cells.join(u'/');
        }
        if (totals) *totals = ReportTotals(*q, rs)[0].value_or(Decimal()).toString(2);
        return out.join(u' ');
    };
    ReportDefinition d = bills({});
    d.columns = {{S("实收"), S("实收金额"), S("GROUP"), S("升序"), S("Yes")}, {S("张数"), S("单号"), S("计数"), {}, S("Yes")}};
    EXPECT_EQ(rows(d), S("10.00/2 60.25/2"));
    d.columns = {{S("实收"), S("实收金额"), {}, S("升序"), S("Yes"), S("合计")}};
    QString totals;
    EXPECT_EQ(rows(d, &totals), S("10.00 10.00 60.25 60.25"));
    EXPECT_EQ(totals, S("140.50"));
}

// A column's width: hidden for an empty Logic or "No" (a blank is a word of its own), else the
// stored width, else (dictionary length + 1) half-width characters of the grid's 12 points.
TEST_P(ReportQueryTest, ColumnWidthsFromTheDefinitionOrTheDictionary)
{
    c_.exec(S("UPDATE MMFieldInfo SET Field_showLen = ? WHERE Table_Name = 'SALES' AND HZ_XX = ?"), {1, S("单号")});
    c_.exec(S("UPDATE MMFieldInfo SET Field_showLen = ? WHERE Table_Name = 'SALES' AND HZ_XX = ?"), {0, S("制单人")});
    ReportDefinition d = bills({});
    d.columns = {{S("a"), S("单号"), {}, {}, S("Yes")},          {S("b"), S("制单人"), {}, {}, S("Yes")},
                 {S("c"), S("结帐时间"), {}, {}, S("Yes")},       {S("d"), S("结帐时间"), {}, {}, S("Yes"), {}, 900},
                 {S("e"), S("结帐时间"), {}, {}, S("no"), {}, 900}, {S("f"), S("结帐时间"), {}, {}, S("Yes")}};
    WriteReportDefinition(c_, kId, d);
    // A row stored by other means than the designer may hold a blank.
    c_.exec(S("UPDATE OUTINI SET Logic = ' ' WHERE ID = ? AND Node = ? AND FSerialNum = 6"), {kId, S("输出")});
    QString error;
    const auto q = BuildReportQuery(c_, ReportContextFromSettings(kId), error);
    ASSERT_TRUE(q) << error.toStdString();
    QList<int> widths;
    for (const ReportColumn& col : q->columns) widths << col.width;
    EXPECT_EQ(widths, (QList<int>{240, 120, 17 * 120, 900, 0, 17 * 120}));
}

// The money format has as many decimals as the settings give, past the four an amount keeps too.
TEST_P(ReportQueryTest, MoneyShowsTheDecimalsOfTheSettings)
{
    ReportDefinition d = bills({});
    d.columns = {{S("单号"), S("单号"), {}, S("升序"), S("Yes")}, {S("实收"), S("实收金额"), {}, {}, S("Yes")}};
    QStringList shown;
    for (int places : {0, 4, 6}) {
        ASSERT_TRUE(SetAisSetting(S("FDecimalJE"), places));
        QString error;
        const auto q = build(d, error);
        ASSERT_TRUE(q) << error.toStdString();
        const Recordset rs = RunReport(c_, *q);
        shown << FormatReportValue(rs.at(1, 1), q->columns[1].type, q->columns[1].decimals);
    }
    EXPECT_EQ(shown, (QStringList{S("60"), S("60.2500"), S("60.250000")}));
}

// A stock report shows the running stock; with a condition on the period it reads that closed
// period's snapshot instead, goods and warehouses alike.
TEST_P(ReportQueryTest, AStockReportReadsAClosedPeriodBySnapshot)
{
    c_.exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo, FQty, FIamt) VALUES ('G1', '洗发水', 1, 10, 40)"));
    c_.exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('G1', '01', 10, 40)"));
    c_.exec(S("INSERT INTO ICStock_Period (FIncode, FQty, FIamt, FQty0, FIamt0, FPeriod) VALUES ('G1', 4, 16, 0, 0, 202611)"));
    c_.exec(S("INSERT INTO ICStorage_Period (FPeriod, FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0) "
              "VALUES (202611, 'G1', '01', 3, 12, 0, 0)"));
    for (const char* key : {"STOCK", "STORAGE"}) {
        ReportDefinition d;
        d.title = S("库存");
        d.tableKey = S(key);
        d.columns = {{S("数量"), S("数量"), {}, {}, S("Yes")}};
        const auto quantity = [&](const QVector<DefinitionCondition>& basic) {
            d.basic = basic;
            const QStringList rows = firstColumn(d);
            return rows.isEmpty() ? QString() : Decimal::parse(rows.first()).value_or(Decimal()).toString(0);
        };
        EXPECT_EQ(quantity({}), S("10")) << key;
        EXPECT_EQ(quantity({cond("期间", "=", "202611")}), S(key == std::string("STOCK") ? "4" : "3")) << key;
    }
}

// The least and the greatest of a date or a text are shown as that date or text, not as money; the
// count of a money field is shown with the money decimals.
TEST_P(ReportQueryTest, LeastAndGreatestKeepTheFieldsKind)
{
    ReportDefinition d = bills({});
    d.columns = {{S("制单人"), S("制单人"), S("GROUP"), S("升序"), S("Yes")},
                 {S("最后结帐"), S("结帐时间"), S("最大值"), {}, S("Yes")},
                 {S("首个手牌"), S("手牌号"), S("最小值"), {}, S("Yes")},
                 {S("最高"), S("实收金额"), S("最大值"), {}, S("Yes")},
                 {S("笔数"), S("实收金额"), S("计数"), {}, S("Yes")}};
    QString error;
    const auto q = build(d, error);
    ASSERT_TRUE(q) << error.toStdString();
    const Recordset rs = RunReport(c_, *q);
    ASSERT_EQ(rs.rowCount(), 2);
    QStringList shown;
    ASSERT_EQ(variantText(rs.at(0, 0)), S("小林"));
    for (int col = 1; col < 5; ++col) shown << FormatReportValue(rs.at(0, col), q->columns[col].type, q->columns[col].decimals);
    EXPECT_EQ(shown, (QStringList{S("2026-12-17 00:00"), S("A'1"), S("100.00"), S("3.00")}));

    // A yes/no field is neither: its least and greatest are numbers (type 6), a money column's
    // sort word other than 降序 sorting ascending.
    c_.exec(S("INSERT INTO MMCardType (FCardTypeNo, FCardType, FSumMarkFlag, FAddFlag) VALUES "
              "('01', '金卡', TRUE, TRUE), ('02', '银卡', FALSE, TRUE), ('03', '次卡', FALSE, FALSE)"));
    ReportDefinition flags;
    flags.title = S("卡类型");
    flags.tableKey = S("MMCARDTYPE");
    flags.columns = {{S("充值"), S("充值"), S("GROUP"), {}, S("Yes")}, {S("积分"), S("积分"), S("最大值"), S("高"), S("Yes")}};
    const auto f = build(flags, error);
    ASSERT_TRUE(f) << error.toStdString();
    ASSERT_EQ(f->columns[1].type, 6);
    const Recordset frs = RunReport(c_, *f);
    ASSERT_EQ(frs.rowCount(), 2);
    EXPECT_EQ(FormatReportValue(frs.at(0, 1), f->columns[1].type, f->columns[1].decimals), S("0"));
    EXPECT_EQ(FormatReportValue(frs.at(1, 1), f->columns[1].type, f->columns[1].decimals), S("1"));
}

// Yes/no fields take the words 允许, 是, 有, TRUE and YES for yes and anything else for no.
TEST_P(ReportQueryTest, FlagConditionsReadTheirWords)
{
    c_.exec(S("INSERT INTO MMCardType (FCardTypeNo, FCardType, FSumMarkFlag, FAddFlag) VALUES "
              "('01', '金卡', TRUE, TRUE), ('02', '银卡', FALSE, TRUE), ('03', '次卡', FALSE, FALSE)"));
    const auto types = [&](const QVector<DefinitionCondition>& basic) {
        ReportDefinition d;
        d.title = S("卡类型");
        d.tableKey = S("MMCARDTYPE");
        d.basic = basic;
        d.columns = {{S("码"), S("卡类型码"), {}, S("升序"), S("Yes")}};
        return firstColumn(d).join(u' ');
    };
    EXPECT_EQ(types({cond("积分", "=", "允许")}), S("01"));
    EXPECT_EQ(types({cond("积分", "=", "不允许")}), S("02 03"));
    EXPECT_EQ(types({cond("充值", "=", "有")}), S("01 02"));
    EXPECT_EQ(types({cond("充值", "=", "yes"), cond("积分", "=", "否")}), S("02"));
    EXPECT_EQ(types({cond("充值", "=", "")}), S("03"));
}

// The fields of modules the installation does not run are neither columns nor conditions: the
// client module is never run, the others as the program's switches say.
TEST_P(ReportQueryTest, FieldsOfModulesNotRunAreNeitherShownNorCompared)
{
    c_.exec(S("UPDATE MMFieldInfo SET NoGN_CLIENT = TRUE WHERE Table_Name = 'SALES' AND HZ_XX = ?"), {S("备注")});
    c_.exec(S("UPDATE MMFieldInfo SET NoGN_CARD = TRUE WHERE Table_Name = 'SALES' AND HZ_XX = ?"), {S("手牌号")});
    ReportDefinition d = bills({cond("备注", "LIKE", "ab*"), cond("手牌号", "LIKE", "A*")});
    d.columns = {{S("单号"), S("单号"), {}, S("升序"), S("Yes")}, {S("手牌"), S("手牌号"), {}, {}, S("Yes")},
                 {S("备注"), S("备注"), {}, {}, S("Yes")}};
    const auto run = [&]() {
        QString error;
        const auto q = build(d, error);
        if (!q) return S("error: ") + error;
        QStringList captions, rows;
        for (const ReportColumn& col : q->columns) captions << col.caption;
        const Recordset rs = RunReport(c_, *q);
        for (int r = 0; r < rs.rowCount(); ++r) rows << variantText(rs.at(r, 0));
        return captions.join(u',') + u'|' + rows.join(u' ');
    };
    ProgramValues& g = G();
    EXPECT_EQ(run(), S("单号,手牌|0001 0002 0004"));
    g.ModuleCards = false;
    EXPECT_EQ(run(), S("单号|0001 0002 0003 0004"));
    g.ModuleCards = true;
    g.ModuleClients = true;
    EXPECT_EQ(run(), S("单号,手牌,备注|0001"));
    // A field flagged for several modules needs them all.
    c_.exec(S("UPDATE MMFieldInfo SET NoGN_GOODS = TRUE WHERE Table_Name = 'SALES' AND HZ_XX = ?"), {S("备注")});
    g.ModuleGoods = false;
    EXPECT_EQ(run(), S("单号,手牌|0001 0002 0004"));
}

// The words of an output row count as stored, blanks and all (rows stored by other means than
// the designer): a money column's sort word other than nothing sorts it by value, another
// column's only when it is 升序 or 降序.
TEST_P(ReportQueryTest, OutputWordsCountAsStored)
{
    const struct {
        int row;            // the output row changed: 1 单号, 2 实收金额
        const char* column; // its column and stored word
        const char* word;
        const char* orderBy;  // the statement's sort, "" for none
    } cases[] = {
        {2, "Order_No", " ", " ORDER BY 2"},
        {1, "Order_No", " 升序", ""},
        {1, "Order_No", "降序 ", ""},
        {1, "Order_No", "降序", " ORDER BY 1 DESC"},
    };
    for (const auto& k : cases) {
        ReportDefinition d = bills({});
        d.columns = {{S("单号"), S("单号"), {}, {}, S("Yes")}, {S("实收"), S("实收金额"), {}, {}, S("Yes")}};
        WriteReportDefinition(c_, kId, d);
        c_.exec(S("UPDATE OUTINI SET %1 = ? WHERE ID = ? AND Node = ? AND FSerialNum = ?").arg(S(k.column)),
                {S(k.word), kId, S("输出"), k.row});
        QString error;
        const auto q = BuildReportQuery(c_, ReportContextFromSettings(kId), error);
        ASSERT_TRUE(q) << error.toStdString();
        const qsizetype at = q->statement.indexOf(S(" ORDER BY"));
        EXPECT_EQ(at < 0 ? QString() : q->statement.mid(at), S(k.orderBy)) << k.column << " '" << k.word << "'";
    }
    // A field's aggregate is its word as stored: with a blank around it the field is shown as it
    // is, row by row (an expression's word and GROUP are taken without their blanks).
    const struct {
        const char* field;
        const char* word;
        const char* shown;  // the column's name in the rows, and the rows shown
    } symbols[] = {
        {"实收金额", " 求和", "实收金额 -60.25 30.00 60.25 100.00"},
        {"单号", "计数 ", "FNum 0001 0002 0003 0004"},
        {"实收金额", "求和", "Sum0 130.00"},
        {"Exp:[实收金额]", " 求和", "Sum0 130"},
        {"实收金额", "GROUP ", "实收金额 -60.25 30.00 60.25 100.00"},
    };
    for (const auto& k : symbols) {
        ReportDefinition d = bills({});
        d.columns = {{S("x"), S(k.field), S("GROUP"), S("升序"), S("Yes")}};
        WriteReportDefinition(c_, kId, d);
        c_.exec(S("UPDATE OUTINI SET Symbol = ? WHERE ID = ? AND Node = ?"), {S(k.word), kId, S("输出")});
        QString error;
        const auto q = BuildReportQuery(c_, ReportContextFromSettings(kId), error);
        ASSERT_TRUE(q) << error.toStdString();
        const Recordset rs = RunReport(c_, *q);
        QStringList shown{q->columns[0].field};
        for (int r = 0; r < rs.rowCount(); ++r) shown << FormatReportValue(rs.at(r, 0), q->columns[0].type, q->columns[0].decimals);
        EXPECT_EQ(shown.join(u' '), S(k.shown)) << k.field << " '" << k.word << "'";
    }
}

TEST_P(ReportQueryTest, RefusesWhatCannotBeBuilt)
{
    QString error;
    ReportDefinition d = bills({});
    d.columns = {{S("缺"), S("无此字段"), {}, {}, S("Yes")}};
    EXPECT_FALSE(build(d, error));
    EXPECT_EQ(error, S("查询方案未指定输出字段。"));
    // A table the dictionary knows nothing of gives no field column; a constant alone names no
    // table either.
    d = bills({});
    d.tableKey = S("NOSUCHKEY");
    EXPECT_FALSE(build(d, error));
    EXPECT_EQ(error, S("查询方案未指定输出字段。"));
    d.columns = {{S("说明"), S("Exp:'x'"), {}, {}, S("Yes")}};
    EXPECT_FALSE(build(d, error));
    EXPECT_EQ(error, S("报表数据表“NOSUCHKEY”不存在！"));
    // A key of blanks is a key too, of no table; only an empty one ends quietly.
    d = bills({});
    d.tableKey = S("  ");
    EXPECT_FALSE(build(d, error));
    EXPECT_EQ(error, S("查询方案未指定输出字段。"));
    d = bills({});
    d.columns = {{S("坏"), S("Exp:[单号] + sleep(1)"), {}, {}, S("Yes")}};
    EXPECT_FALSE(build(d, error));
    EXPECT_TRUE(error.startsWith(S("字段输出表达式错误："))) << error.toStdString();
    d = bills({cond("单号", "; DROP TABLE ICSales", "1")});
    EXPECT_FALSE(build(d, error));
    EXPECT_TRUE(error.contains(S("比较关系"))) << error.toStdString();
    // An id without rows fails quietly, with or without the caller's key: the period comparison
    // and the conditions of a definition never give way to a view shown whole.
    ReportContext k = ReportContextFromSettings(4999);
    for (const char* key : {"", "SALES"}) {
        k.tableKey = S(key);
        k.periodCompare = S("大于等于");
        k.period = 202611;
        EXPECT_FALSE(BuildReportQuery(c_, k, error)) << key;
        EXPECT_TRUE(error.isEmpty()) << key;
    }
    EXPECT_EQ(c_.scalar(S("SELECT COUNT(*) FROM ICSales")).toInt(), 5);

    // A caller's condition that closes its bracket and adds a statement: the statement never runs.
    WriteReportDefinition(c_, kId, bills({}));
    ReportContext caller = ReportContextFromSettings(kId);
    caller.filter = S("1=1); CREATE TABLE Extra (x INTEGER); SELECT (1");
    const auto q = BuildReportQuery(c_, caller, error);
    ASSERT_TRUE(q) << error.toStdString();
    EXPECT_THROW(RunReport(c_, *q), DbError);
    EXPECT_FALSE(c_.tableExists(S("Extra")));
}

TEST(ReportBillKey, ReadFromTheRowsColumns)
{
    struct Case {
        QStringList fields, cells;
        bool complete;
        int period;
        const char* group;
        const char* num;
    };
    const Case cases[] = {
        {{"fperiod", "FGroup", "FNum"}, {"202612", "外卖", "0007"}, true, 202612, "外卖", "0007"},
        {{"FPeriod", "单字号"}, {"202612", "消费-0001"}, true, 202612, "消费", "0001"},
        {{"FPeriod", "FGroup", "单字号"}, {"202612", "退消", "0001"}, true, 202612, "退消", "0001"},
        {{"FGroup", "FNum"}, {"消费", "0001"}, false, 0, "消费", "0001"},
    };
    for (const Case& k : cases) {
        const ReportBillKey key = ReadBillKey(k.fields, k.cells);
        EXPECT_EQ(key.complete(), k.complete);
        EXPECT_EQ(key.period, k.period);
        EXPECT_EQ(key.group, S(k.group));
        EXPECT_EQ(key.num, S(k.num));
    }
}

SALON_ENGINE_TESTS(ReportQueryTest);

} // namespace
