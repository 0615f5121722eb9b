/*
 * Reads and changes values inside "key=value" texts without parsing them into a map. Every read
 * and write finds its place through locate, so a value just set is the one read back. The public
 * functions differ only in the separator they pass on, and HasRight is a read with "," as
 * separator. SplitText and SplitKeyValues take a text apart as a whole instead.
 */
#include "params.h"

#include "globals.h"

namespace salon {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct Located {
    qsizetype start = -1;  // first character of the value; -1 when the key is absent
    qsizetype end = -1;    // one past its last character
};

// A key stands right behind a separator (the first such place wins) or, failing that, at the start
// of the text. Keys compare without regard to case.
Located locate(const QString& text, const QString& key, const QString& separator)
{
    // In "A=1,B=2" the search for ",B=" hits at 3, so the value runs from 6 to 7. Searching with
    // the separator in front keeps key "B" from matching inside "AB=". In "A=1,A=2" the second
    // item wins for "A", as the start of the text is tried last.
    Located l;
    const QString behindSeparator = separator + key + u'=';
    const qsizetype hit = text.indexOf(behindSeparator, 0, Qt::CaseInsensitive);
    if (hit >= 0) l.start = hit + behindSeparator.size();
    else if (text.startsWith(key + u'=', Qt::CaseInsensitive)) l.start = key.size() + 1;
    else return l;
    l.end = text.indexOf(separator, l.start, Qt::CaseInsensitive);
    if (l.end < 0) l.end = text.size();
    return l;
}

// Leading and trailing spaces removed (spaces only: CR LF and other blanks stay).
QString trimSpaces(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ') ++b;
    while (e > b && text[e - 1] == u' ') --e;
    return text.mid(b, e - b);
}

QString getValue(const QString& text, const QString& key, const QString& def, const QString& separator)
{
    const Located l = locate(text, key, separator);
    // A key that is present with nothing behind "=" gives an empty text, not the default.
    return l.start < 0 ? def : text.mid(l.start, l.end - l.start);
}

QString setValue(const QString& text, const QString& key, const QString& value, const QString& separator)
{
    // Outer spaces are dropped before the search, because the positions found must fit the text
    // that is cut below. A value holding the separator would be read back only up to it.
    const QString t = trimSpaces(text);
    const Located l = locate(t, key, separator);
    if (l.start >= 0) return t.left(l.start) + value + t.mid(l.end);
    if (t.isEmpty()) return key + u'=' + value;
    return t + separator + key + u'=' + value;
}

} // namespace

QString GetParamLine(const QString& text, const QString& key, const QString& def)
{
    return getValue(text, key, def, kCrLf);
}

QString SetParamLine(const QString& text, const QString& key, const QString& value)
{
    return setValue(text, key, value, kCrLf);
}

QString GetParam(const QString& text, const QString& key, const QString& def, const QString& separator)
{
    return getValue(text, key, def, separator);
}

QString SetParam(const QString& text, const QString& key, const QString& value, const QString& separator)
{
    return setValue(text, key, value, separator);
}

QString GetParamDefaultSep(const QString& text, const QString& key, const QString& def, const QString& separator)
{
    return GetParam(text, key, def, separator.isEmpty() ? G().ParamSeparator : separator);
}

int SplitText(const QString& text, QStringList& out, const QString& separator)
{
    // Entry 0 is a filler that makes the segments count from 1; it is there even when 0 is
    // returned.
    out = QStringList{QString()};
    if (trimSpaces(text).isEmpty()) return 0;
    // Qt would split at every character on an empty separator, so the whole text is taken as one
    // segment.
    if (separator.isEmpty()) out << text;
    else out << text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    return int(out.size() - 1);
}

int SplitKeyValues(const QString& text, QList<QStringList>& out, const QString& separator, const QString& layout)
{
    QStringList items;
    const int count = SplitText(text, items, separator);
    const bool typed = layout == u"类型,值";
    // All rows get count + 1 columns up front, so items skipped below leave empty cells and the
    // columns stay aligned with the item numbers.
    out = QList<QStringList>(typed ? 3 : 2, QStringList(count + 1));
    for (int i = 1; i <= count; ++i) {
        const QString& item = items[i];
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0) continue;
        out[0][i] = item.left(eq).toUpper();
        if (typed) {
            // For "k=N,5" the type is "N" and the value "5"; the character between them is skipped
            // whatever it is.
            out[1][i] = item.mid(eq + 1, 1);
            out[2][i] = item.mid(eq + 3);
        } else {
            out[1][i] = item.mid(eq + 1);
        }
    }
    return count;
}

bool HasRight(const QString& code, const QString& rights)
{
    const QString comma = QStringLiteral(",");
    // "ALL" is tested first and outweighs an item that denies the code. The key may be in either
    // case, but the value must be exactly "T"; a missing code counts as "F".
    if (GetParam(rights, QStringLiteral("ALL"), QStringLiteral("F"), comma) == u"T") return true;
    return GetParam(rights, code, QStringLiteral("F"), comma) == u"T";
}

QString NoRightText(const QString& rightName) { return QStringLiteral("您无“") + rightName + QStringLiteral("”权限！"); }

} // namespace salon
