/*
 * Checks a formula evaluator that reads its text from left to right and works out the value as it
 * goes. Evaluate returns the value as text, valueType tells whether that text is a number, string
 * or boolean, and ErrorStr holds the last error. Variables in square brackets are asked from the
 * host through the GetGrid callback. Since ErrorStr outlives a call, the table tests build a new
 * CompStr for each formula.
 */
#include "formula.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace salon;

namespace {

// The host of the tests: [a] = 200, [x] = 5, [z] = "" (numbers), [k] = 金卡 (text); others unknown.
CompStr host()
{
    CompStr c;
    // Both arguments are used in two directions: no comes in as the variable's name and goes out
    // as its type word, and ret goes out as the value. An unknown name leaves both as they came.
    c.GetGrid = [](QString& no, QString& ret) {
        if (no == u"a") { ret = QStringLiteral("200"); no = QStringLiteral("number"); }
        else if (no == u"x") { ret = QStringLiteral("5"); no = QStringLiteral("number"); }
        else if (no == u"z") { ret = QString(); no = QStringLiteral("number"); }
        else if (no == u"k") { ret = QStringLiteral("金卡"); no = QStringLiteral("string"); }
    };
    return c;
}

// One formula with the text it must give and the type reported with it. The type matters because
// "3" can be a number or a string, and "+" treats the two differently.
struct Case {
    const char* formula;
    const char* value;
    const char* type;
};

} // namespace

// Each row must give its value and type without an error, so these are the rules a formula may
// rely on, unusual ones included.
TEST(Formula, EvaluatesTheTable)
{
    // Results are rounded to 15 digits after each step: 1 / 3 gives 0.333333333333333, and times 3
    // that is 0.999999999999999, not 1. A literal that is not calculated with keeps its writing,
    // so 007 stays 007 while 007 + 1 is 8. In 1 & 2 * 3 the joining comes first, giving 12, and
    // then 36. AND binds before OR: TRUE OR FALSE AND FALSE is True, where reading straight from
    // the left would give False.
    const Case cases[] = {
        // arithmetic and the written form of numbers
        {"[a] * 0.95 - 10", "180", "number"},
        {"100 - [x] / [a] * 100", "97.5", "number"},
        {"1 + 2 * 3", "7", "number"},
        {"2 * 3 * 4 + 1", "25", "number"},
        {"10 / 4 - 2", "0.5", "number"},
        {"10 - 2 - 3", "5", "number"},
        {"8 / 2 / 2", "2", "number"},
        {"(10 - 2) * 3", "24", "number"},
        {"2 * -3", "-6", "number"},
        {"1 / 3", "0.333333333333333", "number"},
        {"2 / 3", "0.666666666666667", "number"},
        // a division by zero answers 0, not an error
        {"5 / 0", "0", "number"},
        {"[a] / [z]", "0", "number"},
        {"1 / ('x' & '')", "0", "number"},
        {"FORMAT([a] / 0, '0.00')", "0.00", "string"},
        {"1 / 3 * 3", "0.999999999999999", "number"},
        {"0.1 + 0.2", "0.3", "number"},
        {"007 + 1", "8", "number"},
        {"007", "007", "number"},
        {"123456789012345678 + 0", "123456789012346000", "number"},
        {"0.000001 * 0.000001", "0.000000000001", "number"},
        {"100000000000000000000 + 0.000001", "100000000000000000000", "number"},
        {"1.5 - 1.5", "0", "number"},
        {"-0 * 5", "0", "number"},
        // negation
        {"-[x]", "-5", "number"},
        {"-[x] * 2 + 1", "-9", "number"},
        {"- 3", "-3", "number"},
        {"-(1 + 2)", "-3", "number"},
        {"10 - -[x]", "15", "number"},
        // texts
        {"'12' + 1", "121", "string"},
        {"[k] & '卡'", "金卡卡", "string"},
        {"1 + 2 & 3", "33", "string"},
        // "&" stands with "+" and "-", and "*" after it does not bind first
        {"1 & 2 * 3", "36", "number"},
        {"'a' & 1 + 2", "a12", "string"},
        {"1 + 2 * 3 & 4", "74", "string"},
        {"2 * 3 & 1", "61", "string"},
        {"'a' & 'b' = 'ab'", "True", "boolean"},
        {"'a\" + \"b'", "ab", "string"},
        {"\"say 'hi\"", "say ", "string"},
        // comparisons bind looser than arithmetic, AND and OR looser still
        {"1 = '1'", "False", "boolean"},
        {"1 <> '1'", "True", "boolean"},
        {"'a' = \"a\"", "True", "boolean"},
        {"'a' = 'A'", "False", "boolean"},
        {"1.0 = 1", "True", "boolean"},
        {"[a] + 1 > 5", "True", "boolean"},
        {"5 < [x] + 1", "True", "boolean"},
        {"5 < 2 * 3", "True", "boolean"},
        {"[x] > 0 AND 1 + 2 * 3 = 7", "True", "boolean"},
        {"'12abc' >= 12", "True", "boolean"},
        {"'x' < 1", "True", "boolean"},
        {"[a] >= 100 AND [a] < 500 OR [k] = '金卡'", "True", "boolean"},
        {"[a] >= 300 and [a] < 500 or [k] = '银卡'", "False", "boolean"},
        {"TRUE OR FALSE AND FALSE", "True", "boolean"},
        {"FALSE AND FALSE OR TRUE", "True", "boolean"},
        {"true and 1", "False", "boolean"},
        {"NULL = NULL", "True", "boolean"},
        {"NULL <> NULL", "False", "boolean"},
        {"TRUE = 'True'", "False", "boolean"},
        // functions
        {"IIF([a] >= 1000, 0.9, 1)", "1", "number"},
        {"IIF([k] = '金卡', 90, IIF([k] = '银卡', 95, 100))", "90", "number"},
        {"IIF([a] >= 1000, 0.9, 1) + 1", "2", "number"},
        {"IIF(TRUE, 'x', 1)", "x", "string"},
        {"INT([a] / 30)", "6", "number"},
        {"INT(-2.5)", "-3", "number"},
        {"FORMAT([a] / 3, '0.00')", "66.67", "string"},
        {"FORMAT(2.5, '0')", "3", "string"},
        {"FORMAT(1234567.891, '#,##0.00')", "1,234,567.89", "string"},
        {"FORMAT(0.5, '#.##')", ".5", "string"},
        {"FORMAT(-3, '0.0元')", "-3.0元", "string"},
        {"FORMAT(0.256, '0.0%')", "25.6%", "string"},
        {"FORMAT('abc', '0.00')", "abc", "string"},
        {"FORMAT('2007-05-01 14:30', 'yyyy年mm月dd日 hh:mm')", "2007年05月01日 14:30", "string"},
        {"FORMAT('2007-05-06', 'yy/m/d q w')", "07/5/6 2 1", "string"},
        {"FORMAT('2007-05-06', 'w', 2)", "7", "string"},
        {"FORMAT('2007-01-07', 'ww')", "2", "string"},
        {"FORMAT('2007-01-07', 'ww', 2)", "1", "string"},
        {"MID('ABCDE', 2, 3)", "BCD", "string"},
        {"MID('ABCDE', 2)", "BCDE", "string"},
        {"MID('ABCDE', 9)", "", "string"},
        {"mid('金卡会员', 3, 1)", "会", "string"},
        {"LEFT('abc', 2)", "ab", "string"},
        {"LEFT('abc', 9)", "abc", "string"},
        {"RIGHT('abc', 1.5)", "bc", "string"},
        {"RIGHT('abc', 2.5)", "bc", "string"},
        {"LEN('金卡') + 1", "3", "number"},
        {"TRIM('  a b  ')", "a b", "string"},
        {"STR(12)", "12", "string"},
        {"CSTR(12) + 1", "121", "string"},
        {"VAL('12') + 1", "13", "number"},
        {"INSTR(1, 'ABCABC', 'C')", "3", "number"},
        {"INSTR(4, 'ABCABC', 'C')", "6", "number"},
        {"INSTR(1, 'ABCABC', 'c')", "0", "number"},
        {"INSTRREV('ABCABC', 'C', -1)", "6", "number"},
        {"INSTRREV('ABCABC', 'C', 5)", "3", "number"},
        {"INSTRREV('ABCABC', 'X', -1)", "0", "number"},
        {"ISNULL(NULL)", "True", "boolean"},
        {"ISNULL('')", "False", "boolean"},
        {"ASC('A')", "65", "number"},
        {"ASC('金')", "-16912", "number"},
        {"CHR(66) & CHR(-16912)", "B金", "string"},
        // what the reading leaves
        {"1 + 2 )", "3", "number"},
        {"[z] + 1", "1", "number"},
        {"[未知] + 1", "1", "string"},
    };
    // The formula is part of each message, since the rows have no other name to tell them apart.
    for (const Case& c : cases) {
        // A new evaluator for each row, as an error left by one formula would make the check of
        // ErrorStr fail for the rows after it.
        CompStr e = host();
        const QString value = e.Evaluate(QString::fromUtf8(c.formula));
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.formula;
        // Asked after Evaluate, because the type belongs to the expression read last.
        EXPECT_EQ(e.valueType(), QString::fromUtf8(c.type)) << c.formula;
        EXPECT_EQ(e.ErrorStr, QString()) << c.formula;
    }
}

// An error does not stop the reading. What could be worked out is still returned, so a caller has
// to look at ErrorStr and not at the value alone.
TEST(Formula, ReportsErrorsAndReadsOn)
{
    // "[x" and "(1 + 2" give 5 and 3 although the closing bracket is missing. A function name must
    // stand directly before its parenthesis: with a blank between them, LEFT is read as an unknown
    // constant. LEFT('abc') asks for ")" while LEFT('abc' 2) asks for the comma, so the message
    // depends on what follows the first argument. Arguments out of range, such as a length of -1
    // or a start of 0, give an empty value.
    const struct {
        const char* formula;
        const char* value;
        const char* error;
    } cases[] = {
        {"", "", "常量不存在！"},
        {"abc", "", "常量不存在！"},
        {".5", "", "常量不存在！"},
        {"LEFT ('abc', 1)", "", "常量不存在！"},
        {"[x", "5", "需要 ]"},
        {"(1 + 2", "3", "需要 )"},
        {"LEFT('abc')", "", "需要 )"},
        {"LEFT('abc' 2)", "", "Left 参数不足需要 ，"},
        {"RIGHT('abc' 2)", "", "Right 参数不足需要 ，"},
        {"MID('abc' 2)", "", "Mid 参数不足需要 ，"},
        {"FORMAT(1 2)", "", "Format 参数不足需要 ，"},
        {"IIF(TRUE, 1 2)", "", "IIF 参数不足需要 ，"},
        {"INSTR(1, 'abc' 2)", "", "instr 参数不足需要Str2"},
        {"INSTRREV('abc', 'b' 1)", "", "InstrRev 参数不足需要 ，"},
        {"FOO(1)", "", "需要 )"},
        // evaluation errors are reported, never read as 0
        {"INT('abc')", "", "Int 参数无效"},
        {"LEFT('abc', -1)", "", "Left 参数无效"},
        {"MID('abc', 0)", "", "Mid 参数无效"},
        {"INSTR(0, 'abc', 'b')", "", "Instr 参数无效"},
        {"INSTRREV('abc', 'b', 0)", "", "InstrRev 参数无效"},
        {"ASC('')", "", "Asc 参数无效"},
        {"CHR(70000)", "", "Chr 参数无效"},
    };
    for (const auto& c : cases) {
        CompStr e = host();
        // Errors do not have a common value: it is empty in most rows but 5 or 3 in the two with
        // an open bracket. Both results are therefore compared.
        EXPECT_EQ(e.Evaluate(QString::fromUtf8(c.formula)), QString::fromUtf8(c.value)) << c.formula;
        EXPECT_EQ(e.ErrorStr, QString::fromUtf8(c.error)) << c.formula;
    }
}

// ErrorStr is written when something fails and is not reset by a successful evaluation. A host
// that uses one evaluator again has to clear it itself.
TEST(Formula, ErrorsStayUntilTheHostClearsThem)
{
    CompStr e = host();
    e.Evaluate(QStringLiteral("INT('abc')"));
    // The second formula is correct and gives 2, yet the message of the first one is still there
    // afterwards.
    EXPECT_EQ(e.Evaluate(QStringLiteral("1 + 1")), QStringLiteral("2"));
    EXPECT_EQ(e.ErrorStr, QStringLiteral("Int 参数无效"));
    // A later error replaces an earlier one; the reading goes on past both.
    e.ErrorStr.clear();
    // INT('abc') fails first and the unknown constant abc second, so the second message is the one
    // that remains. Both count as empty, and adding 1 to the empty bracket gives 1.
    EXPECT_EQ(e.Evaluate(QStringLiteral("(INT('abc') + abc) + 1")), QStringLiteral("1"));
    EXPECT_EQ(e.ErrorStr, QStringLiteral("常量不存在！"));
}

// GetExp takes its text by reference and removes what it has read, blanks included. The caller
// goes on from what is left, as after an argument in a list.
TEST(Formula, ConsumesTheTextItReads)
{
    CompStr e = host();
    QString text = QStringLiteral("1 + 2 ) rest");
    // A closing parenthesis that was never opened ends the expression and stays in the text.
    // Evaluate gives 3 for a similar formula in the table and reports no error.
    EXPECT_EQ(e.GetExp(text), QStringLiteral("3"));
    EXPECT_EQ(text, QStringLiteral(") rest"));
    text = QStringLiteral("[x] , 9");
    EXPECT_EQ(e.GetExp(text), QStringLiteral("5"));
    EXPECT_EQ(text, QStringLiteral(", 9"));
    // "AX" starts like AND but is no operator, so the expression ends after 1 and both letters
    // must remain.
    text = QStringLiteral("1 AX");  // not an operator: left as it is
    EXPECT_EQ(e.GetExp(text), QStringLiteral("1"));
    EXPECT_EQ(text, QStringLiteral("AX"));
}

// The callback writes into the arguments it is given, so asking twice for one variable could be
// seen by the host. The list of names shows how often it was asked and in what order.
TEST(Formula, RaisesGetGridOncePerVariable)
{
    CompStr e;
    QStringList asked;
    e.GetGrid = [&](QString& no, QString& ret) {
        // The value must arrive empty on each call, so the answer for one variable does not show
        // up in the next.
        EXPECT_TRUE(ret.isEmpty());
        asked << no;
        ret = QStringLiteral("2");
        // For 留 the name is left in place of a type word. It is not "number", so the value is
        // treated as text.
        if (no != u"留") no = QStringLiteral("number");
    };
    // "[]" raises nothing and keeps the type before it; "[留]" is left with its name as type word.
    EXPECT_EQ(e.Evaluate(QStringLiteral("[单品金额] * [] + [留]")), QStringLiteral("02"));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("单品金额"), QStringLiteral("留")}));
    EXPECT_EQ(e.ErrorStr, QString());
    EXPECT_EQ(e.valueType(), QStringLiteral("string"));
}

// No GetGrid is set, which is enough for a formula without variables. The date comes back as text
// in the form yyyy-MM-dd, so "+" would join it and not calculate.
TEST(Formula, DateIsToday)
{
    CompStr e;
    EXPECT_EQ(e.Evaluate(QStringLiteral("DATE()")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(e.valueType(), QStringLiteral("string"));
}
