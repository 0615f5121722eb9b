/*
 * Runs tables of cases through the functions that keep parameters as "key=value" items in one
 * text: reading, changing, splitting and checking rights. Setting is followed by reading, because
 * both must agree on which of several equal keys counts. The default-separator test first
 * initialises the program values, since the fallback separator comes from G(); the others pass
 * their separators or use the line variants.
 */
#include "globals.h"
#include "params.h"

#include <gtest/gtest.h>

using namespace salon;

namespace {

const QString CRLF = QStringLiteral("\r\n");
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// A sep of CRLF sends the case through the line variant, which takes no separator argument.
struct GetCase {
    QString text, key, def, sep, expected;
};

struct SetCase {
    QString text, key, value, sep, expected;
};

} // namespace

TEST(Params, GetFindsKeysOnlyAtItemStarts)
{
    const QString comma = QStringLiteral(",");
    // Keys match without regard to case, but only as a whole item name up to the first "=". So
    // "X=a=b" yields "a=b", and "RP1=T" does not answer for RP.
    const GetCase cases[] = {
        // A key behind a separator wins over the first item; of several, the earliest.
        {S("保留退单记录=T") + CRLF + S("生日提醒=F"), S("生日提醒"), S("T"), CRLF, S("F")},
        {S("A=1") + CRLF + S("A=2"), S("A"), S("d"), CRLF, S("2")},
        {S("X=1,A=2,A=3"), S("A"), S("d"), comma, S("2")},
        {S("处理NULL=T"), S("处理null"), S("F"), comma, S("T")},
        {S("X=a=b,Y="), S("X"), S("d"), comma, S("a=b")},
        {S("X=a=b,Y="), S("Y"), S("d"), comma, QString()},  // empty value, not the default
        {S("A=1,B=2"), S("B"), S("d"), comma, S("2")},      // the value that ends the text
        {QString(), S("A"), S("d"), comma, S("d")},
        {S("  A=1"), S("A"), S("d"), CRLF, S("d")},          // leading blanks belong to the key
        {S("RP1=T"), S("RP"), S("d"), comma, S("d")},        // prefix of another key
        {S("XA=1"), S("A"), S("d"), comma, S("d")},          // suffix of another key
        {S("A=x,B"), S("B"), S("d"), comma, S("d")},         // an item without "="
        {S("A=1\nB=2"), S("B"), S("d"), CRLF, S("d")},       // a lone LF separates nothing
        {S("A=1\nB=2"), S("A"), S("d"), CRLF, S("1\nB=2")},
        {S("A= v ,B=2"), S("a"), S("d"), comma, S(" v ")},   // values as stored, untrimmed
    };
    for (const GetCase& c : cases) {
        const QString got = c.sep == CRLF ? GetParamLine(c.text, c.key, c.def) : GetParam(c.text, c.key, c.def, c.sep);
        EXPECT_EQ(got, c.expected) << c.text.toStdString() << " / " << c.key.toStdString();
    }
}

TEST(Params, SetChangesTheOccurrenceThatGetReads)
{
    const QString comma = QStringLiteral(",");
    // A text of blanks only counts as empty. Blanks at either end are dropped, so "  A=1" becomes
    // "A=2" although reading would not find that key; a closing CRLF is kept, so the new item
    // follows an empty line.
    const SetCase cases[] = {
        {S("A=1,B=2,C=3"), S("b"), S("9"), comma, S("A=1,B=9,C=3")},
        {QString(), S("A"), S("1"), comma, S("A=1")},
        {S("   "), S("A"), S("1"), comma, S("A=1")},
        {S("a=1"), S("A"), S("5"), comma, S("a=5")},                       // the stored case stays
        {S("A=1,B=2"), S("C"), S("3"), comma, S("A=1,B=2,C=3")},
        {S("A=1,X=0,A=2"), S("A"), S("7"), comma, S("A=1,X=0,A=7")},       // duplicates: the later one
        {S("A=1 "), S("C"), S("3"), CRLF, S("A=1") + CRLF + S("C=3")},
        {S("  A=1"), S("A"), S("2"), CRLF, S("A=2")},
        {S("A=1") + CRLF, S("C"), S("3"), CRLF, S("A=1") + CRLF + CRLF + S("C=3")},
        {S("A=1") + CRLF + S("B=2"), S("A"), QString(), CRLF, S("A=") + CRLF + S("B=2")},
    };
    for (const SetCase& c : cases) {
        const QString got = c.sep == CRLF ? SetParamLine(c.text, c.key, c.value) : SetParam(c.text, c.key, c.value, c.sep);
        EXPECT_EQ(got, c.expected) << c.text.toStdString() << " / " << c.key.toStdString();
        // Reading back proves that the changed occurrence is the one a reader sees: in
        // "A=1,X=0,A=2" that is the last, which becomes 7. An empty value must come back empty,
        // not as the default "d".
        const QString back = c.sep == CRLF ? GetParamLine(got, c.key, S("d")) : GetParam(got, c.key, S("d"), c.sep);
        EXPECT_EQ(back, c.value) << c.text.toStdString();
    }
}

TEST(Params, DefaultSeparatorIsTheProgramsOwn)
{
    ResetProgramValues();
    InitProgramValues(S("后台"));
    const QString sep = G().ParamSeparator;
    ASSERT_EQ(sep.size(), 3);
    // Both values contain commas, which stay part of the value because the program's separator is
    // a different, three-character text.
    const QString text = SetParam(S("FCardNote=a,b"), S("K"), S("1,2"), sep);
    // An empty separator argument stands for the program's own; the call with "," further down
    // shows that a given one is used instead.
    EXPECT_EQ(GetParamDefaultSep(text, S("fcardnote"), S("d"), QString()), S("a,b"));
    EXPECT_EQ(GetParamDefaultSep(text, S("K"), S("d"), QString()), S("1,2"));
    EXPECT_EQ(GetParamDefaultSep(S("K=1,L=2"), S("L"), S("d"), S(",")), S("2"));
}

TEST(Params, SplitText)
{
    struct Case {
        QString text, sep;
        QStringList segments;
    } cases[] = {
        {S("a,,b"), S(","), {S("a"), QString(), S("b")}},
        {S("a,"), S(","), {S("a"), QString()}},
        {S(","), S(","), {QString(), QString()}},
        {S(" a "), S(","), {S(" a ")}},
        {S("aXXbXXXc"), S("XX"), {S("a"), S("b"), S("Xc")}},  // left to right, no overlap
        {S("axb"), S("X"), {S("axb")}},                       // exact characters
        {QString(), S(","), {}},
        {S("   "), S(","), {}},
    };
    for (const Case& c : cases) {
        // The list starts with old entries to show that the function replaces the contents and
        // does not append.
        QStringList out{S("old"), S("old")};
        const int n = SplitText(c.text, out, c.sep);
        EXPECT_EQ(n, c.segments.size()) << c.text.toStdString();
        // Entry 0 is an empty filler, so segments count from 1. "a,,b" returns 3 but leaves four
        // entries; an empty or blank text returns 0 and leaves the filler alone.
        EXPECT_EQ(out, QStringList{QString()} + c.segments) << c.text.toStdString();
    }
}

TEST(Params, SplitKeyValues)
{
    QList<QStringList> a;
    // The last argument names two value columns, so the result has three lists: the upper-cased
    // keys and one list per column. "name=C,Li" puts C and Li under index 1. An item without "="
    // still counts but stays empty throughout, which keeps the lists aligned.
    EXPECT_EQ(SplitKeyValues(S("name=C,Li;age=N,30;bare;x=T"), a, S(";"), S("类型,值")), 4);
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a[0], (QStringList{QString(), S("NAME"), S("AGE"), QString(), S("X")}));
    EXPECT_EQ(a[1], (QStringList{QString(), S("C"), S("N"), QString(), S("T")}));
    EXPECT_EQ(a[2], (QStringList{QString(), S("Li"), S("30"), QString(), QString()}));

    // With one value column the comma can separate items. The value starts after the first "=" and
    // keeps its case, giving "a=B".
    EXPECT_EQ(SplitKeyValues(S("k=a=B,m="), a, S(","), S("值")), 2);
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0], (QStringList{QString(), S("K"), S("M")}));
    EXPECT_EQ(a[1], (QStringList{QString(), S("a=B"), QString()}));

    EXPECT_EQ(SplitKeyValues(QString(), a, S(","), S("值")), 0);
    // Even for an empty text both lists exist and hold their filler, so index 0 stays valid.
    EXPECT_EQ(a, (QList<QStringList>{QStringList{QString()}, QStringList{QString()}}));
}

TEST(Params, HasRightGrantsOnlyWholeTItems)
{
    // The code matches in either case, but the value must be exactly "T": "t", "TT" and "T " grant
    // nothing. ALL=T grants a right not listed, while ALL=F does not take away BF=T.
    struct Case {
        QString code, rights;
        bool granted;
    } cases[] = {
        {S("BF"), S("SRTX=T,BF=T"), true},   {S("BF"), S("BF=F"), false},       {S("BF"), S("ALL=T"), true},
        {S("BF"), S("bf=T"), true},          {S("BF"), S("BF=t"), false},       {S("BF"), S("BF=TT"), false},
        {S("BF"), QString(), false},         {S("BF"), S("XBF=T"), false},      {S("BF"), S("SRTX=T,ALL=T"), true},
        {S("BF"), S("ALL=F,BF=T"), true},    {S("RP"), S("RP1=T"), false},      {S("BF"), S("BF=T "), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasRight(c.code, c.rights), c.granted) << c.code.toStdString() << " in " << c.rights.toStdString();
    EXPECT_EQ(NoRightText(S("系统设置")), S("您无“系统设置”权限！"));
}
