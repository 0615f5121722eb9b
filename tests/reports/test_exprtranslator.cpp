// The report expression translator: one table of expressions run on both engines against one
// fixture row (each must give the same value on both), and one table of refused expressions with
// their reasons.
#include "catalog.h"
#include "decimal.h"
#include "accountsettest.h"
#include "exprtranslator.h"

using namespace salon;
using namespace salon::reports;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The fixture's fields by their Chinese names, as the field dictionary would give them.
std::optional<ExprField> fixtureField(const QString& name, Engine engine)
{
    // The last entry carries SQL in its column name. It stands for a damaged dictionary row, and
    // the refusal table below expects the translator to reject the name instead of writing it into
    // a statement.
    static const QHash<QString, QPair<QString, int>> fields{
        {S("金额"), {"Amt", FieldType::Currency}},    {S("数量"), {"Qty", FieldType::Integer}},
        {S("名称"), {"Name", FieldType::VarWChar}},   {S("编码"), {"Code", FieldType::VarWChar}},
        {S("日期"), {"Day", FieldType::Date}},        {S("标志"), {"Flag", FieldType::Boolean}},
        {S("空额"), {"Absent", FieldType::Currency}}, {S("空文"), {"NoText", FieldType::VarWChar}},
        {S("键"), {"Key", FieldType::VarWChar}},
        {S("坏列"), {"Amt); DROP TABLE OUTINI; --", FieldType::Currency}},
    };
    // The inner translator looks names up through this same function, so the formula's own field
    // is resolved here too. With an amount of 12.5 the field is worth 25, which is why [计算]+1 is
    // expected to give 26. The result holds the SQL for both engines, and the column name stays
    // empty because there is no column to name.
    if (name == S("计算")) {  // a computed field of the dictionary, itself an expression
        QString error;
        const auto e = ExprTranslator(engine, [engine](const QString& n) { return fixtureField(n, engine); }).translateForBoth(S("[金额]*2"), error);
        return ExprField{{}, 0, e};
    }
    // An empty optional is how a lookup says the name is unknown; the translator turns it into the
    // "不存在" message.
    if (!fields.contains(name)) return std::nullopt;
    return ExprField{fields[name].first, fields[name].second, std::nullopt};
}

// Creates a table with a single row for each test and evaluates translated expressions on it
// through the connection of the engine under test. With only one row, an aggregate such as SUM
// equals the row's own value, which keeps the expected results easy to work out.
class ExprTranslatorTest : public test::AccountSetTest {
protected:
    void SetUp() override
    {
        test::AccountSetTest::SetUp();
        // A fatal failure or a skip in the base set-up only returns from that function, so it has
        // to be asked about here before the connection is used.
        if (HasFatalFailure() || IsSkipped()) return;
        // Key is a case-blind key column, as the schema's KEYTEXT renders on each engine.
        const QString key = engine() == Engine::PostgreSQL ? S("CITEXT") : S("VARCHAR(10) COLLATE NOCASE");
        c_.exec(S("CREATE TABLE ExprRow (Amt NUMERIC(19,4), Qty INTEGER, Name VARCHAR(40), Code VARCHAR(20), Day DATETEXT, "
                  "Flag BOOLEAN, Absent NUMERIC(19,4), NoText VARCHAR(20), Key ") + key + S(")"));
        // Absent and NoText are left Null to exercise Null handling. Name holds an apostrophe, a
        // space and two Chinese characters, nine characters in all, so a length counted in bytes
        // would show up as a wrong result. Code starts with a number and ends in a text, for the
        // conversions that read a leading number.
        c_.exec(S("INSERT INTO ExprRow VALUES (?, ?, ?, ?, ?, ?, NULL, NULL, ?)"),
                {S("12.5000"), 3, S("O'Neil 洗发"), S("12.5元"), S("2007-05-01"), true, S("Ab01")});
    }
    ExprTranslator translator()
    {
        // The engine is copied into a local so that the lookup captures a value and does not
        // depend on the fixture object.
        const Engine e = engine();
        return ExprTranslator(e, [e](const QString& n) { return fixtureField(n, e); });
    }

    // The value of an expression on the fixture row, as a text both engines must agree on: numbers
    // to four places, texts as they are, Null as "<null>".
    QString evaluate(const QString& expression, QString& error)
    {
        // On refusal the returned string is null and the reason is in error. Callers have to look
        // at error, since an empty text is also a valid value.
        const std::optional<TranslatedExpr> e = translator().translate(expression, error);
        if (!e) return {};
        const QVariant v = c_.scalar(S("SELECT ") + e->sql + S(" FROM ExprRow"));
        // Null is handled before the type is looked at, so an absent number is told apart from
        // zero.
        if (v.isNull()) return S("<null>");
        // Going through Decimal removes differences in how the engines return numbers, such as 25
        // against 25.0000. The result of STR is a text and skips this step, so "12.50" keeps its
        // trailing zero.
        if (e->type == ExprType::Number) return Decimal::fromVariant(v).toString();
        return variantText(v);
    }
};

TEST_P(ExprTranslatorTest, ExpressionsGiveTheSameValueOnBothEngines)
{
    // Runs of + are typed step by step from the left. In 'a'+'b'-1 the two texts are joined first,
    // the minus then reads "ab" as the number 0, and the result is -1. In 1-2+'3'+'4' the left
    // side is already a number, so the texts are added as numbers: -1+3+4 is 6.
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        // arithmetic, precedence, unary minus, decimals of a quotient, a zero divisor
        {"[金额]*2", "25"},
        {"[金额]+[数量]*2", "18.5"},
        {"([金额]+[数量])*2", "31"},
        {"-[金额]", "-12.5"},
        {"-[金额]+1", "-11.5"},
        {"- (2 - 5) * -1", "-3"},
        // runs of one precedence, read from the left
        {"[金额]-1-2+3", "12.5"},
        {"20/2/5*3", "6"},
        {"2*3/4*2", "3"},
        {"'a'+'b'+[名称]", "abO'Neil 洗发"},
        {"'a'+'b'-1", "-1"},
        {"1-2+'3'+'4'", "6"},
        {"[数量]&'a'&[空额]&1", "3a1"},
        {"---[数量]", "-3"},
        {"----[编码]", "12.5"},
        {"7/2", "3.5"},
        {"[数量]/4", "0.75"},
        {"[数量]/0", "<null>"},
        {"[空额]+1", "<null>"},
        {"[计算]+1", "26"},
        // texts: doubled apostrophes, & with numbers and Null, + of two texts
        {"'It''s'", "It's"},
        {"[名称]&'x'", "O'Neil 洗发x"},
        {"[金额]&'元'", "12.5元"},
        {"[数量]&''", "3"},
        {"100&''", "100"},
        {"[空文]&'a'", "a"},
        {"'a'&[空额]", "a"},
        {"[名称]+'!'", "O'Neil 洗发!"},
        {"[标志]&''", "是"},
        // a case-blind key; texts holding what looks like placeholders
        {"[键]='AB01'", "1"},
        {"[键]&'x'", "Ab01x"},
        {"LEFT([键],2)+RIGHT([键],1)", "Ab1"},
        {"STR(LEN('%1%2'),10,2)&'%2'", "4.00%2"},
        // the functions
        {"LEN([名称])", "9"},
        {"LEFT([名称],3)", "O'N"},
        {"left([名称], 2.5)", "O'N"},
        {"RIGHT([名称],2)", "洗发"},
        {"RIGHT([名称],20)", "O'Neil 洗发"},
        {"LEFT([名称],-1)&RIGHT([名称],0)", ""},
        {"SUBSTRING([名称],2,3)", "'Ne"},
        {"SUBSTRING([名称],0,2)", "O"},
        {"SUBSTRING([名称],8)", "洗发"},
        {"ASCII([名称])", "79"},
        {"ASCII('洗')", "27927"},
        {"STR([金额],10,2)", "12.50"},
        {"STR([金额],10)", "13"},
        {"STR(-[金额],5)", "-13"},
        {"STR([金额],10,[数量]-1)", "12.50"},
        {"STR([金额],[数量],1)", "12.5"},
        {"STR([空额],10,2)", "<null>"},
        {"STR(2.675,10,2)", "2.68"},
        {"ROUND([金额]*1.5,2)", "18.75"},
        {"ROUND(2.345,2)", "2.35"},
        {"ROUND([金额]/3,2,0)", "4.17"},
        {"ROUND([金额],0)", "13"},
        {"ROUND([金额])", "13"},
        {"ROUND([金额]*1.5,2,1)", "18.75"},
        {"ROUND([金额]/3,[数量]-1)", "4.17"},
        {"ROUND([金额]/3,-[数量])", "4"},
        {"CONVERT(money,[编码])", "12.5"},
        {"CONVERT(MONEY, '  -3.25x')", "-3.25"},
        {"CONVERT(money,'abc')", "0"},
        {"CONVERT(money,[空文])", "<null>"},
        {"CONVERT(money,[数量])+1", "4"},
        {"SUBSTRING([编码],1,2)+CONVERT(money,[金额])", "24.5"},
        {"[编码]+1", "13.5"},
        {"[名称]*2", "0"},
        {"[编码]>12", "1"},
        {"--1", "1"},
        {"IIF([金额]>10,'高','低')", "高"},
        {"IIF([数量]>10,1,[金额])", "12.5"},
        {"IIF([标志],'会员','散客')", "会员"},
        {"IIF([数量]>1,'多',[数量])", "多"},
        {"IIF([数量]-3,'非零','零')", "零"},
        {"CASE WHEN [数量]>5 THEN 'a' ELSE CASE WHEN [数量]>2 THEN 'b' ELSE 'c' END END", "b"},
        {"CASE WHEN, [数量]>2 THEN, 'b' ELSE, 'c' END", "b"},
        {"(CASE WHEN [金额]>0 THEN 1 ELSE 0 END)", "1"},
        {"case when [空额] > 0 then 1 else 0 end", "0"},
        // comparisons read 1 or 0
        {"[日期]>='2007-05-01'", "1"},
        {"[名称]='x'", "0"},
        {"[金额] <> 12.5", "0"},
        {"[空额] = 1", "<null>"},
    };
    // Some expected values fix less obvious rules. SUBSTRING from position 0 with length 2 gives
    // only "O", because the place before the first character uses up one of the two. STR neither
    // pads nor cuts to its width: width 3 still gives "12.5". ROUND takes halves away from zero,
    // 2.345 to 2.35, and with -3 places it rounds to a whole number, 4.1667 to 4.
    for (const auto& tc : cases) {
        QString error;
        const QString got = evaluate(S(tc.expression), error);
        // When an expression is refused by mistake, this line prints the translator's reason,
        // which says more than the mismatched value that follows.
        EXPECT_EQ(error, QString()) << tc.expression;
        EXPECT_EQ(got, S(tc.value)) << tc.expression;
    }
}

TEST_P(ExprTranslatorTest, AnythingOutsideTheLanguageIsRefusedWithItsReason)
{
    // The message depends on what is read after the first failure. LEFT([名称]) lacks an argument,
    // but the complaint about the closing parenthesis comes later and replaces the first one. With
    // one more parenthesis, LEFT([名称])), the call can close and the message about the missing
    // argument remains. A change in reading order can therefore alter these texts without altering
    // what is refused.
    const struct {
        const char* expression;
        const char* reason;
    } cases[] = {
        {"", "表达式错误！"},
        {"   ", "表达式错误！"},
        {"[金额]+", "表达式错误！"},
        {"[金额] [数量]", "表达式后面有多余的内容：“[数量]”"},
        {"[金额] + 1)", "表达式后面有多余的内容：“)”"},
        {"[金额]; DROP TABLE OUTINI", "不能识别的字符“;”"},
        {"(SELECT 1)", "表达式需要‘)’"},
        {"SELECT", "函数需要‘)’"},
        {"[金额]+X", "函数需要‘)’"},
        {"LEN ([名称])", "函数需要‘)’"},
        {"f ([名称])", "函数需要‘)’"},
        {".5+1", "函数需要‘)’"},
        {"[金额] OR 1=1", "表达式后面有多余的内容：“OR 1=1”"},
        {"[金额]*(2+[数量]", "表达式需要‘)’"},
        {"[金额", "需要 ]"},
        {"[[金额]]", "需要 ]"},
        {"[金 额]", "需要 ]"},
        {"[ 金额]", "需要 ]"},
        {"'abc", "文本缺少结束的‘'’"},
        {"\"abc\"", "函数需要‘)’"},
        {"[金额]+\"abc\"", "函数需要‘)’"},
        {"1e5", "数字写法错误：“1e”"},
        {"1234567890123456789012345", "数字太长：1234567890123456789012345"},
        {"[金额]/*x*/1", "函数需要‘)’"},
        {"[不存在]", "字段“不存在”不存在"},
        {"[坏列]", "字段“坏列”的列名不能使用"},
        {"NOW()", "函数需要‘)’"},
        {"LEN( )", "函数需要‘)’"},
        {"pg_sleep(5)", "不支持的函数：pg_sleep"},
        {"randomblob(1000000000)", "不支持的函数：randomblob"},
        {"LEFT([名称])", "函数需要‘)’"},
        {"(LEFT([名称]))", "表达式需要‘)’"},
        {"LEFT([名称]))", "Left 参数不足需要 ，"},
        {"RIGHT([名称]))", "Right 参数不足需要 ，"},
        {"LEFT([名称],1", "函数需要‘)’"},
        {"LEFT([名称],1,2)", "函数需要‘)’"},
        {"SUBSTRING([名称])", "函数需要‘)’"},
        {"(SUBSTRING([名称]))", "表达式需要‘)’"},
        {"STR([金额])", "函数需要‘)’"},
        {"STR([金额]))", "STR 参数不足需要"},
        {"CONVERT(int,[金额])", "CONVERT 不是转换成数字"},
        {"CONVERT(money)", "函数需要‘)’"},
        {"CONVERT(money ))", "CONVERT 参数不足需要表达式。"},
        {"STR([金额],10,-1)", "表达式错误！"},
        {"STR([金额],10,2147483648)", "表达式错误！"},
        {"RIGHT([名称],-1)", "表达式错误！"},
        {"RIGHT([名称], 2147483648)", "表达式错误！"},
        // reading goes on after a failure: the message left is the last one written
        {"CASE [数量] WHEN 1 THEN 2 END", "CASE 语句丢失END关键字"},
        {"CASE WHEN [数量]>1 'a' END", "CASE 语句丢失END关键字"},
        {"CASE WHEN [数量]>1 THEN 'a' ELSE 'b'", "CASE 语句丢失END关键字"},
        {"CASE WHEN [数量]>1 THEN 'a' END", "CASE 语句丢失END关键字"},
        {"CASE WHEN [数量]>1 THEN 'a' WHEN [数量]>0 THEN 'b' ELSE 'c' END", "CASE 语句丢失END关键字"},
        {"CASE WHEN [数量]>1 THEN 'a' OTHER 'c' END", "CASE 语句丢失ELSE关键字"},
        {"CASE WHN [数量]>1 THEN 'a' ELSE 'c' END", "CASE 语句丢失WHEN关键字"},
        {"IIF([名称],1,2)", "条件必须是比较运算或数字"},
    };
    for (const auto& tc : cases) {
        QString error;
        EXPECT_FALSE(translator().translate(S(tc.expression), error)) << tc.expression;
        // The whole message is compared, including the quoted remainder of the expression, so the
        // position where reading stopped is checked as well.
        EXPECT_EQ(error, S(tc.reason)) << tc.expression;
    }
    // The wrapper puts a heading and a CR LF before the reason, as shown to the user.
    EXPECT_EQ(ExpressionErrorMessage(S("需要 ]")), S("字段输出表达式错误：\r\n需要 ]"));
}

TEST_P(ExprTranslatorTest, CommonFunctionsOutsideTheListAreRefused)
{
    // These are functions that one engine or the other, or SQL in general, may know. The language
    // accepts a fixed list of names, so being available in the database is not enough.
    const char* names[] = {"LOWER",   "UPPER",   "REPLACE",  "TRIM",      "LTRIM",     "RTRIM",          "COALESCE",
                           "IFNULL",  "ISNULL",  "NULLIF",   "ABS",       "SIGN",      "FLOOR",          "CEILING",
                           "POWER",   "SQRT",    "MOD",      "RANDOM",    "RAND",      "NOW",            "GETDATE",
                           "DATE",    "DATEADD", "DATEDIFF", "YEAR",      "MONTH",     "DAY",            "STRFTIME",
                           "CAST",    "CHAR",    "CHR",      "CONCAT",    "LENGTH",    "SUBSTR",         "INSTR",
                           "CHARINDEX", "PRINTF", "FORMAT",  "HEX",       "QUOTE",     "TYPEOF",         "EXISTS",
                           "LOAD_EXTENSION", "CURRENT_SETTING",
                           "SET_CONFIG", "VERSION", "PG_READ_FILE"};
    for (const char* n : names) {
        // The message repeats the name as it was typed, so both spellings are tried. The argument
        // is a valid field in each case, which leaves the name as the only cause of the refusal.
        for (const QString& spelled : {S(n), S(n).toLower()}) {
            QString error;
            EXPECT_FALSE(translator().translate(spelled + S("([名称])"), error)) << spelled.toStdString();
            EXPECT_EQ(error, S("不支持的函数：") + spelled);
        }
    }
}

// The aggregates pass through with every argument written, each translated; where one may stand
// is the database's to judge when the report runs.
TEST_P(ExprTranslatorTest, AggregatesPassThroughWithTheirArguments)
{
    QString error;
    // The uneven blanks around the commas are deliberate: the SQL is written anew from the parsed
    // arguments, with one blank after each comma.
    const auto sum = translator().translate(S("SUM([金额],[数量] , [数量])"), error);
    ASSERT_TRUE(sum) << error.toStdString();
    EXPECT_EQ(sum->sql, S("SUM(Amt, Qty, Qty)"));
    // The name is written in capitals whatever the input used, and MIN takes the type of its
    // argument, so the minimum of a text is a text.
    const auto least = translator().translate(S("min([名称])"), error);
    ASSERT_TRUE(least) << error.toStdString();
    EXPECT_EQ(least->sql, S("MIN(Name)"));
    EXPECT_EQ(least->type, ExprType::Text);
    EXPECT_EQ(Decimal::fromVariant(c_.scalar(S("SELECT ") + translator().translate(S("SUM([金额]*2)"), error)->sql + S(" FROM ExprRow"))).toString(),
              S("25"));
}

TEST_P(ExprTranslatorTest, DeepLongOrUnstorableTextIsRefusedWithItsReason)
{
    // Builds open, inner and close with the outer parts repeated depth times: depth 2 with
    // parentheses around 1 gives ((1)).
    const auto nested = [](int depth, const QString& open, const QString& inner, const QString& close) {
        return open.repeated(depth) + inner + close.repeated(depth);
    };
    // The limits are met in a fixed order. 4000 pairs of parentheses make 8001 characters and fail
    // on length, although they are also too deep. 3000 minus signs before a field fit the length
    // and fail on nesting, as each sign counts as a level. The 40 nested SUBSTRING calls pass both
    // limits and are stopped by the size of the SQL they would produce. The special characters are
    // added as QChar because a C string ends at a zero byte and UTF-8 has no form for half a
    // surrogate pair.
    const struct {
        QString expression;
        const char* reason;
    } cases[] = {
        {nested(4000, S("("), S("1"), S(")")), "表达式太长：最多 4000 个字符"},
        {S("-").repeated(100000) + S("1"), "表达式太长：最多 4000 个字符"},
        {S("-").repeated(3000) + S("[金额]"), "表达式嵌套太深：最多 64 层"},
        {nested(100, S("("), S("1"), S(")")), "表达式嵌套太深：最多 64 层"},
        {nested(70, S("ROUND("), S("1"), S(",2)")), "表达式嵌套太深：最多 64 层"},
        // each of these names its argument more than once: the SQL would multiply at every level
        {nested(40, S("SUBSTRING([名称],"), S("1"), S(",1)")), "表达式太复杂，请把它写得简单些。"},
        {nested(40, S("STR("), S("[金额]=1"), S(",5)")), "表达式太复杂，请把它写得简单些。"},
        // what neither engine stores, inside a text as outside one
        {S("'a") + QChar(0) + S("b'"), "不能识别的字符“U+0000”"},
        {S("[名称] & ") + QChar(0), "函数需要‘)’"},  // read as a call, as any character no operand begins with
        {S("'a") + QChar(0xD83D) + S("'"), "不能识别的字符“U+D83D”"},
        {S("'") + QChar(0xDE00) + S("b'"), "不能识别的字符“U+DE00”"},
        {QChar(0xD83D) + S("'a'"), "函数需要‘)’"},
        {S("[名称] & 'a") + QChar(0), "不能识别的字符“U+0000”"},
    };
    for (const auto& tc : cases) {
        QString error;
        EXPECT_FALSE(translator().translate(tc.expression, error)) << tc.expression.left(40).toStdString();
        EXPECT_EQ(error, S(tc.reason)) << tc.expression.left(40).toStdString();
    }
    QString error;
    // The aggregate is given as finished SQL, the same for both engines, so a failure below can
    // only come from the criterion text.
    const TranslatedExpr sumOf{S("SUM(Amt)"), ExprType::Number};
    const TranslatedPair sum{sumOf, sumOf};
    // A criterion is held to the same limits as a column expression: 200 signs after the operator
    // exceed the 64 levels.
    EXPECT_FALSE(translator().translateCriterion(sum, S(">") + S("-").repeated(200) + S("1"), error));
    EXPECT_EQ(error, S("表达式嵌套太深：最多 64 层"));
    EXPECT_FALSE(translator().translateCriterion(sum, S("'a") + QChar(0) + S("'"), error));
    EXPECT_EQ(error, S("不能识别的字符“U+0000”"));

    // The deepest nesting taken, and a character outside the basic plane written whole, still run
    // on both engines.
    EXPECT_EQ(evaluate(nested(60, S("("), S("-[数量]"), S(")")), error), S("-3")) << error.toStdString();
    // Each pair adds a sign and a parenthesis, so 30 pairs make 60 levels, just within the limit.
    // An even number of signs cancels out and leaves 3.
    EXPECT_EQ(evaluate(nested(30, S("-("), S("[数量]"), S(")")), error), S("3")) << error.toStdString();
    EXPECT_EQ(evaluate(S("'a😀' & [数量]"), error), S("a😀3")) << error.toStdString();
}

// SQLite's parser fails a statement nested beyond its fixed stack with a bare "parser stack
// overflow", where PostgreSQL runs it: the translator bounds what it writes, so every text runs on
// both engines as a report runs it (an aggregate, a group criterion on it), or is refused on both
// with the reason.
TEST_P(ExprTranslatorTest, WhatIsWrittenRunsOnBothEnginesOrIsRefusedOnBoth)
{
    const auto nested = [](int depth, const char* open, const char* inner, const char* close) {
        return S(open).repeated(depth) + S(inner) + S(close).repeated(depth);
    };
    // The count includes the first operand, so 700 terms of -1 after [数量] subtract 699 times:
    // 3-699 is -696.
    const auto run = [&](const char* first, const char* term, int terms) { return S(first) + S(term).repeated(terms - 1); };
    const char* tooDeep = "表达式嵌套太深，请把它写得简单些。";
    // A row with neither value nor reason only has to run without an error; its result would be a
    // text of hundreds of characters. The sum of 1999 terms is 3997 characters long, just under
    // the length limit, so it is refused for complexity and not for length.
    const struct {
        QString expression;
        const char* value;   // what it gives on both engines, or
        const char* reason;  // why both refuse it
    } cases[] = {
        {run("1", "+1", 100), "100", nullptr},
        {run("[数量]", "-1", 700), "-696", nullptr},
        {run("'a'", "&'b'", 700), nullptr, nullptr},
        {run("'a'", "+'b'", 700), nullptr, nullptr},
        {run("[数量]", "*1", 700), "3", nullptr},
        {run("[数量]", "/1", 700), "3", nullptr},
        {run("1", "+1", 1999), nullptr, "表达式太复杂，请把它写得简单些。"},
        {S("-").repeated(50) + S("[数量]"), "3", nullptr},
        {S("-").repeated(51) + S("[数量]"), "-3", nullptr},
        {nested(40, "CONVERT(money,", "[编码]", ")"), nullptr, tooDeep},
        {nested(40, "ROUND(", "[金额]", ",1)"), nullptr, tooDeep},
        {nested(35, "LEFT(", "[名称]", ",3)"), nullptr, tooDeep},
        {nested(30, "SUBSTRING(", "[名称]", ",1,5)"), nullptr, tooDeep},
        {nested(30, "IIF([数量]>", "1", ",2,0)"), nullptr, tooDeep},
        {nested(30, "CASE WHEN 1=1 THEN ", "[金额]", " ELSE 0 END"), nullptr, tooDeep},
        {nested(40, "1+(", "[数量]", ")"), nullptr, tooDeep},
    };
    for (const auto& tc : cases) {
        const std::string shown = tc.expression.left(30).toStdString();
        QString error, got;
        // A database error is the very failure this test looks for. Catching it names the
        // expression and lets the remaining rows run.
        try {
            got = evaluate(tc.expression, error);
        } catch (const DbError& e) {
            ADD_FAILURE() << shown << ": " << e.what();
            continue;
        }
        if (tc.reason) {
            EXPECT_EQ(error, S(tc.reason)) << shown;
        } else {
            EXPECT_EQ(error, QString()) << shown;
            if (tc.value) {
                EXPECT_EQ(got, S(tc.value)) << shown;
            }
        }
    }

    // Each way of nesting, at every depth the language takes: where the translator takes the text
    // (on this engine and the other alike), it runs as a report column and under a group criterion.
    const std::pair<const char*, const char*> ways[] = {
        {"-(", ")"},          {"(", ")"},           {"CONVERT(money,", ")"},   {"ROUND(", ",2)"},
        {"LEFT(", ",30)"},    {"RIGHT(", ",30)"},   {"SUBSTRING(", ",1,30)"},  {"LEN(", ")"},
        {"ASCII(", ")"},      {"IIF(1>", ",1,0)"},  {"IIF(1=1,", ",0)"},       {"IIF(1=0,0,", ")"},
        {"CASE WHEN 1< ", " THEN 1 ELSE 0 END"},    {"CASE WHEN 1=1 THEN ", " ELSE 0 END"},
        {"1+(", ")"},         {"2*(", ")"},         {"1/(", ")"},              {"'a'&(", ")"},
        {"'a'+(", ")"},       {"1=(", ")"},         {"(", "=1)"},              {"[计算]-(", ")"},
    };
    const Engine other = engine() == Engine::SQLite ? Engine::PostgreSQL : Engine::SQLite;
    const Engine e = engine();
    // The other engine has no connection here, so its translation is only compared with this one:
    // both must accept the text, or both refuse it with the same message.
    const ExprTranslator there(other, [other](const QString& n) { return fixtureField(n, other); });
    for (const auto& [open, close] : ways) {
        // Depth grows one level at a time, so the deepest text still accepted is also executed.
        // That is where a limit set too high would first fail in the database.
        for (int depth = 1; depth <= 64; ++depth) {
            const QString text = nested(depth, open, "[数量]", close);
            const std::string shown = std::string(open) + " x" + std::to_string(depth);
            QString error, otherError;
            // One call yields the SQL for both engines, and on(e) below picks the one that can be
            // executed here.
            const std::optional<TranslatedPair> both = translator().translateForBoth(text, error);
            EXPECT_EQ(bool(there.translate(text, otherError)), bool(both)) << shown;
            EXPECT_EQ(otherError, error) << shown;
            if (!both) {
                // Only the limits on depth and size may end a series. Another reason would mean
                // that the construct itself was not understood.
                EXPECT_TRUE(error == S(tooDeep) || error.startsWith(S("表达式嵌套太深：")) || error == S("表达式太复杂，请把它写得简单些。"))
                    << shown << " " << error.toStdString();
                break;
            }
            const QString value = both->on(e).sql;
            // The bound 3 is the row's Qty, so the group is not empty and the expression is really
            // evaluated. Values are not compared, since they differ with every way of nesting.
            EXPECT_NO_THROW(c_.query(S("SELECT Qty, MAX(") + value + S(") AS v FROM ExprRow WHERE Qty = ? GROUP BY Qty ORDER BY 1"), {3}))
                << shown;
            // Each engine's SQL is wrapped separately because the two texts may differ, while the
            // type is carried over unchanged from the expression.
            const TranslatedPair max{{S("MAX(") + both->sqlite.sql + u')', both->sqlite.type},
                                     {S("MAX(") + both->postgres.sql + u')', both->postgres.type}};
            const std::optional<QString> having = translator().translateCriterion(max, S("<> 'x'"), error);
            // The comparison adds nesting of its own around the aggregate, so a text that ran as a
            // column may still be refused here. That is accepted only with the message for depth,
            // and the next depth is tried.
            if (!having) {
                EXPECT_EQ(error, S(tooDeep)) << shown;
                continue;
            }
            EXPECT_NO_THROW(c_.query(S("SELECT Qty, MAX(") + value + S(") AS v FROM ExprRow WHERE Qty = ? GROUP BY Qty HAVING (Qty > 0) AND (") +
                                         *having + S(") ORDER BY 1"),
                                     {3}))
                << shown;
        }
    }
}

TEST_P(ExprTranslatorTest, GroupCriteriaCompareTheAggregate)
{
    const TranslatedExpr sumOf{S("SUM(Amt)"), ExprType::Number};
    const TranslatedPair sum{sumOf, sumOf};
    const struct {
        const char* rule;
        int rows;
    } cases[] = {{">10", 1}, {"12.5", 1}, {"<= 12", 0}, {"<>[数量]*4", 1}, {"= ROUND(12.49,1)", 1}};
    for (const auto& tc : cases) {
        QString error;
        const auto having = translator().translateCriterion(sum, S(tc.rule), error);
        // Stops the test on a refusal, as the criterion is dereferenced on the next line.
        ASSERT_TRUE(having) << tc.rule << " " << error.toStdString();
        EXPECT_EQ(c_.query(S("SELECT Qty FROM ExprRow GROUP BY Qty HAVING ") + *having).rowCount(), tc.rows) << tc.rule;
    }
    QString error;
    // A criterion is one comparison and nothing more: whatever follows the number is surplus text,
    // so a second query cannot be appended.
    EXPECT_FALSE(translator().translateCriterion(sum, S("> 1 UNION SELECT 1"), error));
    EXPECT_EQ(error, S("表达式后面有多余的内容：“UNION SELECT 1”"));
}

TEST_P(ExprTranslatorTest, DictionaryFieldsWithComputedFieldsAndHiddenOnes)
{
    // Both added fields have an empty column name and a formula in its place. The first formula
    // translates; the second calls a function outside the list.
    c_.exec(S("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, Expression, NoUsed, FSerial) VALUES "
              "('SALES', '双倍实收', '', 6, '[实收金额]*2', FALSE, 900), ('SALES', '坏公式', '', 6, 'pg_sleep(1)', FALSE, 910)"));
    // The table is named in small letters while the rows above say SALES, so this also checks that
    // the lookup ignores case.
    const ExprTranslator t(engine(), FieldDictionaryLookup(c_, S("sales")));
    QString error;
    const auto e = t.translate(S("[双倍实收]+[消费金额]"), error);
    ASSERT_TRUE(e) << error.toStdString();
    EXPECT_EQ(e->type, ExprType::Number);
    // The joined formula only has to run against the real Sales table; its values are not looked
    // at.
    EXPECT_NO_THROW(c_.query(S("SELECT ") + e->sql + S(" FROM Sales")));
    EXPECT_FALSE(t.translate(S("[坏公式]"), error));  // a computed field that does not translate says why
    EXPECT_EQ(error, S("不支持的函数：pg_sleep"));
    // The card password is answered exactly like a name that does not exist, so the message does
    // not reveal that there is such a field.
    EXPECT_FALSE(ExprTranslator(engine(), FieldDictionaryLookup(c_, S("MMCARD"))).translate(S("[卡密码]"), error));
    EXPECT_EQ(error, S("字段“卡密码”不存在"));
}

// Parameterised tests run only when instantiated, so this line has to stay for the tests above to
// be executed on the engines.
SALON_ENGINE_TESTS(ExprTranslatorTest);

} // namespace
