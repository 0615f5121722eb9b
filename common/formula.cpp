/*
 * Evaluates formula text by recursive descent over text_ and pos_. expression() reads an operand,
 * then operators by level; ReadOperand branches to numbers, quoted texts, bracketed variables,
 * parentheses and functions, whose arguments are again expressions; ApplyOperator computes the
 * result. A value travels as a QString while its type word sits in the shared member ValueType,
 * which the next read overwrites, so callers copy it before reading on. Arithmetic runs on the
 * decimal type Num instead of double, and its results are written back as plain digits. After
 * setError the reading goes on with some value, so callers still get a string back.
 */
#include "formula.h"

#include "isodate.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

namespace salon {
namespace {

// The type words held in ValueType. They are compared exactly, so a word supplied by GetGrid has
// to be spelled like these to be treated as a number, a string and so on.
const QString Number = QStringLiteral("number");
const QString String = QStringLiteral("string");
const QString Boolean = QStringLiteral("boolean");
const QString Null = QStringLiteral("null");
const QString TrueText = QStringLiteral("True");
const QString FalseText = QStringLiteral("False");
const QString NeedParen = QStringLiteral("需要 )");

// The code page of the workstations' system, for ASC and CHR.
constexpr auto AnsiCodePage = "GBK";

using i128 = __int128;

// n may be at most 38, the largest power of ten an i128 holds; callers check their exponents
// against that. Zero or a negative n gives 1.
i128 pow10(int n)
{
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Zero counts as one digit, and the sign is ignored.
int digitsOf(i128 c)
{
    if (c < 0) c = -c;
    int n = 1;
    while (c >= 10) { c /= 10; ++n; }
    return n;
}

// A decimal number c × 10^e, exact. Operands carry at most 18 significant digits; results are
// rounded to the 15 significant digits they are written with.
struct Num {
    i128 c = 0;
    int e = 0;

    bool isZero() const { return c == 0; }
    int sign() const { return c < 0 ? -1 : (c > 0 ? 1 : 0); }
    // For 1234 × 10^-2 this is -2 + 4 - 1 = 1: the first digit of 12.34 stands for tens.
    int top() const { return e + digitsOf(c) - 1; }  // power of ten of the first digit
};

// Two operands of 18 digits multiply to at most 36 digits, which still fits an i128. A higher
// limit has to be checked against mul, add and div.
constexpr int MaxOperandDigits = 18;
constexpr int ShownDigits = 15;

// Rounds c × 10^e to `digits` significant digits, a half to the even neighbour. `sticky` tells that
// the exact value lies a little beyond c in c's direction.
Num rounded(i128 c, int e, int digits, bool sticky = false)
{
    const int n = digitsOf(c);
    if (n > digits) {
        const int k = n - digits;
        const i128 unit = pow10(k);
        i128 q = c / unit;
        i128 r = c % unit;
        if (r < 0) r = -r;
        const i128 twice = 2 * r;
        // To two digits, 125 gives q = 12 and an exact half; 12 is even, so the result is 120,
        // while 135 goes to 140. With sticky set, 125 lies beyond the half and goes to 130.
        if (twice > unit || (twice == unit && (sticky || q % 2 != 0))) q += c < 0 ? -1 : 1;
        c = q;
        e += k;
    }
    // Zero must leave here, as the loop below would not end for it.
    if (c == 0) return {};
    // Dropping trailing zeros also absorbs a carry: 995 to two digits makes q = 100, which is
    // stored as 1 × 10^3.
    while (c % 10 == 0) { c /= 10; ++e; }
    return {c, e};
}

// The numeric value of a text: its leading sign, digits and one point, blanks between them skipped;
// 0 when the text does not begin with a number. `whole` tells whether nothing else followed.
Num numericValue(const QString& text, bool* whole = nullptr)
{
    int i = 0;
    const int n = int(text.size());
    auto blanks = [&] { while (i < n && text[i] == u' ') ++i; };
    blanks();
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) { negative = text[i] == u'-'; ++i; blanks(); }
    i128 c = 0;
    int e = 0, kept = 0;
    bool point = false, any = false, beyond = false;
    for (; i < n; ++i) {
        const QChar ch = text[i];
        if (ch == u' ') continue;
        // A second point is not taken here and ends the number below, so "1.2.3" reads as 1.2 with
        // whole false.
        if (ch == u'.' && !point) { point = true; continue; }
        if (ch.unicode() < '0' || ch.unicode() > '9') break;
        any = true;
        const int d = ch.unicode() - '0';
        // Leading zeros use up none of the kept digits, but after the point they still lower the
        // exponent: "0.005" ends as 5 × 10^-3.
        if (kept == 0 && d == 0) { if (point) --e; continue; }
        // One digit more than an operand may have is kept, so that the final rounding can see it.
        // Later digits merely move the exponent or set beyond, which settles an apparent tie.
        if (kept < MaxOperandDigits + 1) { c = c * 10 + d; ++kept; if (point) --e; }
        else { if (!point) ++e; beyond = beyond || d != 0; }
    }
    // Blanks at the end still count as whole, because the loop skips them; a text without a digit
    // does not.
    if (whole) *whole = any && i == n;
    Num v = rounded(c, e, MaxOperandDigits, beyond);
    if (negative) v.c = -v.c;
    return v;
}

// A zero operand is handled first, yet the other one is still rounded to 15 digits, as any result
// is.
Num add(Num a, Num b)
{
    if (a.isZero()) return rounded(b.c, b.e, ShownDigits);
    if (b.isZero()) return rounded(a.c, a.e, ShownDigits);
    if (a.top() < b.top()) std::swap(a, b);
    if (a.top() - b.top() >= 20) {
        // b lies below one unit of a taken to 20 digits: it only breaks a tie.
        const int e = a.top() - 19;
        // a is widened to 20 digits plus one more, and that last place holds just the sign of b.
        // For 1 and -10^-30 this gives 10^20 - 1 at exponent -20, which rounds to 1.
        const i128 c = a.c * pow10(a.e - e) * 10 + b.sign();
        return rounded(c, e - 1, ShownDigits);
    }
    // Both are brought to the smaller exponent. The gap of less than 20 places checked above keeps
    // the widened number within an i128.
    const int e = std::min(a.e, b.e);
    return rounded(a.c * pow10(a.e - e) + b.c * pow10(b.e - e), e, ShownDigits);
}

Num negate(Num a) { return {-a.c, a.e}; }
Num sub(Num a, Num b) { return add(a, negate(b)); }
Num mul(Num a, Num b) { return rounded(a.c * b.c, a.e + b.e, ShownDigits); }

std::optional<Num> div(Num a, Num b)
{
    if (b.isZero()) return std::nullopt;
    if (a.isZero()) return Num{};
    // The dividend is widened to 37 digits, so a divisor of 18 digits still leaves at least 19 in
    // the quotient. The remainder is passed on as sticky. 1 / 3 divides 10^36 by 3 and shows
    // 0.333333333333333.
    const int shift = 37 - digitsOf(a.c);
    const i128 n = a.c * pow10(shift);
    return rounded(n / b.c, a.e - shift - b.e, ShownDigits, n % b.c != 0);
}

// The difference is formed before it is rounded, and rounding cannot turn a nonzero difference
// into zero, so the sign can be relied on.
int compare(Num a, Num b) { return sub(a, b).sign(); }

Num fromInt(qint64 v) { return rounded(v, 0, MaxOperandDigits); }

// The largest whole number not above the value.
Num floorOf(Num a)
{
    if (a.e >= 0) return a;
    // pow10 would overflow here. With so many places the value lies between -1 and 1, so its floor
    // is -1 or 0.
    if (-a.e > 38) return fromInt(a.c < 0 ? -1 : 0);
    const i128 unit = pow10(-a.e);
    i128 q = a.c / unit;
    // Integer division cuts towards zero, so a negative value with a remainder goes one lower: -25
    // × 10^-1 gives q = -2 and then -3.
    if (a.c < 0 && a.c % unit != 0) --q;
    return rounded(q, 0, MaxOperandDigits);
}

// Writes plain digits without an exponent: 12 × 10^2 is "1200", 12345 × 10^-2 is "123.45" and 5 ×
// 10^-3 is "0.005".
QString render(Num a)
{
    if (a.isZero()) return QStringLiteral("0");
    const bool negative = a.c < 0;
    QString digits;
    {
        i128 c = negative ? -a.c : a.c;
        while (c > 0) { digits.prepend(QChar(u'0' + int(c % 10))); c /= 10; }
    }
    QString s;
    if (a.e >= 0) s = digits + QString(a.e, u'0');
    else if (-a.e < digits.size()) s = digits.left(digits.size() + a.e) + u'.' + digits.mid(digits.size() + a.e);
    else s = QStringLiteral("0.") + QString(-a.e - int(digits.size()), u'0') + digits;
    return negative ? u'-' + s : s;
}

// Counts and positions: the value rounded to a whole number, a half to the even neighbour.
qint64 roundWhole(Num a)
{
    if (a.e >= 0) {
        // From 10^18 on the result is pinned to ±2^62 so the conversion cannot overflow. The
        // callers' comparisons with text lengths and ranges still come out right.
        if (a.top() > 17) return a.c < 0 ? -(qint64(1) << 62) : (qint64(1) << 62);
        return qint64(a.c * pow10(a.e));
    }
    // Anything below 0.1 in size is 0; the digit count passed to rounded below would be negative.
    if (a.top() < -1) return 0;
    // Keeping top + 1 digits leaves just the whole part: 2.5 becomes 2, 3.5 becomes 4 and 0.5,
    // with no digit kept, becomes 0.
    const Num r = rounded(a.c, a.e, a.top() + 1);
    return r.isZero() ? 0 : qint64(r.c * pow10(r.e));
}

bool isTrue(const QString& text) { return text.toUpper() == u"TRUE"; }

// ---- FORMAT ----

std::optional<QDateTime> dateOf(const QString& text) { return ParseDateTimeText(text); }

// Lays the digits out by placeholders: 1234.5 with "#,##0.00" becomes "123450" in hundredths,
// splits into "1234" and "50" and ends as "1,234.50". Text around the placeholders is kept as
// prefix and suffix.
QString formatNumber(Num v, QString pattern)
{
    // The first section serves negative values too; later sections are dropped.
    pattern = pattern.section(u';', 0, 0);
    if (pattern.contains(u'%')) v = mul(v, fromInt(100));
    const int first = int(pattern.indexOf(QRegularExpression(QStringLiteral("[0#.,]"))));
    const int last = int(pattern.lastIndexOf(QRegularExpression(QStringLiteral("[0#.,]"))));
    const QString prefix = pattern.left(first), suffix = pattern.mid(last + 1);
    const QString body = pattern.mid(first, last - first + 1);
    const int point = int(body.indexOf(u'.'));
    const QString intPat = point < 0 ? body : body.left(point);
    const QString decPat = point < 0 ? QString() : body.mid(point + 1);
    const int places = int(decPat.count(u'0') + decPat.count(u'#'));
    const int required = int(decPat.count(u'0'));
    const bool grouping = intPat.contains(u',');
    const int minInt = int(intPat.count(u'0'));

    // Half away from zero to the pattern's places.
    const bool negative = v.c < 0;
    Num a{negative ? -v.c : v.c, v.e};
    QString digits;
    // digits holds the value counted in units of the last shown place. When no place is cut,
    // moving the exponent is enough: 1.5 with two places gives "150".
    if (a.e >= -places) digits = render(Num{a.c, a.e + places});
    else if (-a.e - places > 38) digits = QStringLiteral("0");
    else {
        const i128 unit = pow10(-a.e - places);
        i128 q = a.c / unit;
        // Unlike rounded(), a half goes up in size: 2.345 to two places has q = 234 and remainder
        // 5 of 10, hence 2.35.
        if (2 * (a.c % unit) >= unit) ++q;
        digits = render(Num{q, 0});
    }
    // Guarantees a digit in front of the decimals: 0.05 with two places is "5", padded to "005"
    // and split into "0" and "05".
    digits = digits.rightJustified(places + 1, u'0');
    QString whole = digits.left(digits.size() - places);
    QString frac = digits.right(places);
    // After this the count of "0" placeholders alone decides on leading zeros: 0.05 shows as ".05"
    // with "#.00" and as "0.05" with "0.00".
    whole.remove(QRegularExpression(QStringLiteral("^0+")));
    whole = whole.rightJustified(minInt, u'0');
    while (frac.size() > required && frac.endsWith(u'0')) frac.chop(1);
    if (grouping)
        for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, u',');
    // Keeps a minus sign off a value that shows as zero: -0.001 with "0.00" gives "0.00".
    const bool zero = whole.count(u'0') + whole.count(u',') == whole.size() && frac.count(u'0') == frac.size();
    QString out = whole;
    // The point follows the pattern, even if no decimals are left: 3 with "0.#" gives "3.".
    if (point >= 0) out += u'.' + frac;
    return (negative && !zero ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}

// firstDay counts from 1 for Sunday to 7 for Saturday and affects just the weekday and week
// numbers.
QString formatDate(const QDateTime& dt, const QString& pattern, int firstDay)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 1 and Monday into 2.
    const int sundayBased = d.dayOfWeek() % 7 + 1;  // 1 = Sunday
    const int weekday = (sundayBased - firstDay + 7) % 7 + 1;
    const QDate jan1(d.year(), 1, 1);
    const int jan1Weekday = (jan1.dayOfWeek() % 7 + 1 - firstDay + 7) % 7 + 1;
    // Week 1 is the one holding January 1. If that day is the 7th of its week, January 2 gives (1
    // + 6) / 7 + 1 = 2.
    const int week = (d.dayOfYear() - 1 + jan1Weekday - 1) / 7 + 1;
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };

    QString out;
    // Decides what a run of "m" means: minutes if an hour came before it, otherwise the month. The
    // next run of "m" clears it, so in "hh:mm mm" the second one is the month.
    bool afterHour = false;
    const QString p = pattern;
    for (int i = 0; i < p.size();) {
        auto run = [&](QChar c) { int j = i; while (j < p.size() && p[j].toLower() == c) ++j; return j - i; };
        const QChar c = p[i].toLower();
        if (p[i] == u'\\' && i + 1 < p.size()) { out += p[i + 1]; i += 2; continue; }
        // Quoted text is copied as it stands; without a closing quote it runs to the end of the
        // pattern.
        if (p[i] == u'"') { const int j = int(p.indexOf(u'"', i + 1)); const int end = j < 0 ? int(p.size()) : j;
            out += p.mid(i + 1, end - i - 1); i = end + 1; continue; }
        int n = (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u'n' || c == u's' || c == u'w' || c == u'q')
                    ? run(c) : 0;
        // One "y" gives the day of the year, two give the two-digit year, three or more the
        // four-digit year.
        if (c == u'y') { out += n >= 3 ? QString::number(d.year()).rightJustified(4, u'0')
                                       : n == 2 ? two(d.year() % 100) : QString::number(d.dayOfYear()); }
        else if (c == u'm') {
            if (afterHour) out += n >= 2 ? two(t.minute()) : QString::number(t.minute());
            else out += n >= 2 ? two(d.month()) : QString::number(d.month());
            afterHour = false;
        }
        else if (c == u'd') out += n >= 2 ? two(d.day()) : QString::number(d.day());
        else if (c == u'h') { out += n >= 2 ? two(t.hour()) : QString::number(t.hour()); afterHour = true; }
        else if (c == u'n') out += n >= 2 ? two(t.minute()) : QString::number(t.minute());
        else if (c == u's') out += n >= 2 ? two(t.second()) : QString::number(t.second());
        else if (c == u'w') out += QString::number(n >= 2 ? week : weekday);
        else if (c == u'q') out += QString::number((d.month() - 1) / 3 + 1);
        else { out += p[i]; n = 1; }
        i += n;
    }
    return out;
}

} // namespace

// ---- reading the text ----

QString CompStr::TakeChar()
{
    // At the end the result is empty and pos_ stays put, so callers recognise the end by an empty
    // string.
    if (pos_ >= text_.size()) return {};
    return QString(text_[pos_++]);
}

void CompStr::UngetToken(const QString& token)
{
    // Every token put back is the one just taken.
    pos_ -= int(token.size());
}

QChar CompStr::peek() const { return pos_ < text_.size() ? text_[pos_] : QChar(); }

void CompStr::skipBlanks()
{
    while (pos_ < text_.size() && text_[pos_] == u' ') ++pos_;
}

// Evaluates the start of Str1 and leaves the unread rest in it. The outer text and position are
// saved and put back, so a nested call does not disturb a reading in progress. ValueType is not
// restored: it carries the type of the result.
QString CompStr::GetExp(QString& Str1)
{
    const QString savedText = text_;
    const int savedPos = pos_;
    text_ = Str1;
    pos_ = 0;
    const QString value = expression(0);
    Str1 = text_.mid(pos_);
    text_ = savedText;
    pos_ = savedPos;
    return value;
}

QString CompStr::Evaluate(const QString& formula)
{
    // GetExp shortens its argument, hence the copy. What is left after the first expression is
    // dropped.
    QString copy = formula;
    return GetExp(copy);
}

namespace {
constexpr int kOperandOnly = 6;  // above every operator's level

// A higher level binds tighter. Case does not matter, and whatever is not listed counts as a
// comparison.
int levelOf(const QString& op)
{
    const QString u = op.toUpper();
    if (u == u"*" || u == u"/") return 5;
    if (u == u"+" || u == u"-" || u == u"&") return 4;
    if (u == u"AND") return 1;
    if (u == u"OR") return 0;
    return 2;  // comparisons
}
} // namespace

// Reads as long as operators have at least minLevel. In 2+3*4 the right side of "+" is read at
// level 5, which takes 3*4 whole and gives 14. In 10-4-3 that same level stops at the second "-",
// so the left pair is computed first and the result is 3.
QString CompStr::expression(int minLevel)
{
    QString value = ReadOperand();
    // Copied, because reading the right side overwrites ValueType.
    QString type = ValueType;
    for (;;) {
        const int before = pos_;
        const QString op = ReadOperator();
        if (op.isEmpty()) break;
        const int level = levelOf(op);
        // Going back to before returns the operator and the blanks in front of it to the caller's
        // loop, which runs at a lower level.
        if (level < minLevel) { pos_ = before; break; }
        // "*" and "/" bind before a preceding "+" or "-" but not before a preceding "&": the join
        // takes the one operand that follows it, and what comes next applies to the joined text.
        const QString right = expression(op == u"&" ? kOperandOnly : level + 1);
        const QString rightType = ValueType;
        value = ApplyOperator(value, op, right, type, rightType);
        type = ValueType;
    }
    ValueType = type;
    return value;
}

QString CompStr::ReadOperand()
{
    skipBlanks();
    const QString c = TakeChar();
    if (c == u"\"" || c == u"'") return ReadQuoted();
    if (c == u"(") {
        const QString value = expression(0);
        const QString type = ValueType;
        skipBlanks();
        if (TakeChar() != u")") setError(NeedParen);
        ValueType = type;
        return value;
    }
    if (c == u"-") {
        // A minus directly before a digit or point becomes part of the number's text. Otherwise
        // the next operand is read whole and negated, so --5 gives 5, and a text without a leading
        // number gives 0.
        const QChar next = peek();
        if (next.isDigit() || next == u'.') return ReadNumber(c);
        // A minus in front of any other operand negates its value.
        const QString operand = ReadOperand();
        ValueType = Number;
        return render(negate(numericValue(operand)));
    }
    if (c.size() == 1 && c[0].unicode() >= '0' && c[0].unicode() <= '9') return ReadNumber(c);
    if (c == u"[") return ReadVariable();
    // The character goes back because ReadFunction collects the word from its first letter.
    if (!c.isEmpty()) UngetToken(c);
    return ReadFunction();
}

// The text is kept as typed and is interpreted when something computes with it: 1.50 alone stays
// "1.50", while 1.50+0 gives "1.5".
QString CompStr::ReadNumber(const QString& first)
{
    QString s = first;
    while (pos_ < text_.size() && ((text_[pos_].unicode() >= '0' && text_[pos_].unicode() <= '9') || text_[pos_] == u'.'))
        s += text_[pos_++];
    ValueType = Number;
    return s;
}

QString CompStr::ReadQuoted()
{
    QString s;
    // Either kind of quote ends the text, whichever opened it, so a text cannot contain a quote.
    // The end of the formula ends it as well.
    for (QString c = TakeChar(); !c.isEmpty() && c != u"\"" && c != u"'"; c = TakeChar()) s += c;
    ValueType = String;
    return s;
}

// An empty result tells expression() to stop; the character that is no operator is left for the
// caller, such as the ")" or "," after an argument.
QString CompStr::ReadOperator()
{
    skipBlanks();
    const QString c = TakeChar();
    if (c.isEmpty()) return {};
    if (c == u">" || c == u"<") {
        const QString next = TakeChar();
        if (next == u"=" || (c == u"<" && next == u">")) return c + next;
        if (!next.isEmpty()) UngetToken(next);
        return c;
    }
    if (QStringLiteral("=&/+-*").contains(c)) return c;
    // Reads the remaining letters of AND or OR. On a mismatch, or at the end of the text, all that
    // was read goes back, the first letter included.
    auto word = [&](const QString& rest) {
        QString read = c;
        for (QChar expected : rest) {
            const QString n = TakeChar();
            read += n;
            if (n.toUpper() != QString(expected)) { UngetToken(read); return QString(); }
        }
        return read;
    };
    if (c.toUpper() == u"A") return word(QStringLiteral("ND"));
    if (c.toUpper() == u"O") return word(QStringLiteral("R"));
    UngetToken(c);
    return {};
}

QString CompStr::ReadVariable()
{
    QString name;
    while (pos_ < text_.size() && !QStringLiteral("\" '[]()").contains(text_[pos_])) name += text_[pos_++];
    QString value;
    if (!name.isEmpty()) {
        // no carries the name in, and what it holds after the call becomes ValueType. GetGrid
        // therefore has to replace it with a type word and put the value into its second argument.
        QString no = name;
        if (GetGrid) GetGrid(no, value);
        ValueType = no;
    }
    skipBlanks();
    if (TakeChar() != u"]") setError(QStringLiteral("需要 ]"));
    return value;
}

QString CompStr::ReadFunction()
{
    QString word;
    while (pos_ < text_.size() && !QStringLiteral("(,) ").contains(text_[pos_])) word += text_[pos_++];
    // A word ends at "(", ",", ")" or a blank. So "(" must follow a function name directly, and a
    // constant needs a blank before an operator.
    const QString terminator = TakeChar();
    if (terminator != u"(") {
        if (!terminator.isEmpty()) UngetToken(terminator);
        const QString w = word.trimmed().toUpper();
        if (w == u"TRUE") { ValueType = Boolean; return TrueText; }
        if (w == u"FALSE") { ValueType = Boolean; return FalseText; }
        if (w == u"NULL") { ValueType = Null; return QStringLiteral("NULL"); }
        setError(QStringLiteral("常量不存在！"));
        return {};
    }
    const QString value = callFunction(word.toUpper());
    const QString type = ValueType;
    skipBlanks();
    if (TakeChar() != u")") setError(NeedParen);
    ValueType = type;
    return value;
}

bool CompStr::expectComma(const QString& message)
{
    skipBlanks();
    if (TakeChar() == u",") return true;
    setError(message);
    return false;
}

// Each branch reads its own arguments in order and leaves the closing parenthesis to ReadFunction.
// name arrives in upper case.
QString CompStr::callFunction(const QString& name)
{
    auto arg = [&] { return expression(0); };
    auto invalid = [&](const QString& fn) { setError(fn + QStringLiteral(" 参数无效")); return QString(); };
    // Sets the type after the arguments have been read, since reading them leaves their own type
    // in ValueType.
    auto result = [&](const QString& value, const QString& type) { ValueType = type; return value; };
    auto optionalArg = [&]() -> std::optional<QString> {
        skipBlanks();
        if (peek() != u',') return std::nullopt;
        ++pos_;
        return arg();
    };

    if (name == u"ASC") {
        const QString x = arg();
        if (x.isEmpty()) return result(invalid(QStringLiteral("Asc")), Number);
        QStringEncoder enc(AnsiCodePage);
        const QByteArray b = enc.encode(QStringView(x).left(x[0].isHighSurrogate() ? 2 : 1));
        // The answer for a character without a one-byte or two-byte code.
        int code = '?';
        if (!enc.hasError() && b.size() == 1) code = quint8(b[0]);
        else if (!enc.hasError() && b.size() == 2) code = qint16(quint16(quint8(b[0]) << 8 | quint8(b[1])));
        return result(QString::number(code), Number);
    }
    if (name == u"CHR") {
        const qint64 code = roundWhole(numericValue(arg()));
        // Both spellings of a two-byte code are accepted, because ASC answers a signed 16-bit
        // number: for "中" (bytes D6 D0) it gives -10544, and CHR turns -10544 as well as 54992
        // back into "中".
        if (code < -32768 || code > 65535) return result(invalid(QStringLiteral("Chr")), String);
        const quint16 u = quint16(code);
        if (u < 0x80) return result(QString(QChar(u)), String);
        QByteArray bytes;
        if (u > 0xFF) bytes.append(char(u >> 8));
        bytes.append(char(u & 0xFF));
        QStringDecoder dec(AnsiCodePage);
        const QString s = dec.decode(bytes);
        if (dec.hasError() || s.isEmpty() || s.contains(QChar(QChar::ReplacementCharacter)))
            return result(invalid(QStringLiteral("Chr")), String);
        return result(s, String);
    }
    // Changes the type and leaves the text alone, so a following "+" joins instead of adding.
    if (name == u"STR" || name == u"CSTR") return result(arg(), String);
    if (name == u"DATE") return result(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), String);
    if (name == u"FORMAT") {
        const QString x = arg();
        if (!expectComma(QStringLiteral("Format 参数不足需要 ，"))) return result({}, String);
        const QString pattern = arg();
        int firstDay = 1;
        if (const auto third = optionalArg()) {
            firstDay = int(roundWhole(numericValue(*third)));
            if (firstDay < 0 || firstDay > 7) return result(invalid(QStringLiteral("Format")), String);
            if (firstDay == 0) firstDay = 1;
        }
        if (pattern.isEmpty()) return result(x, String);
        // A "0" or "#" anywhere makes it a number pattern, anything else a date pattern. A value
        // that does not read as the kind wanted comes back unchanged.
        if (pattern.contains(u'0') || pattern.contains(u'#')) {
            bool whole = false;
            const Num v = numericValue(x.trimmed(), &whole);
            return result(whole ? formatNumber(v, pattern) : x, String);
        }
        const auto dt = dateOf(x);
        return result(dt ? formatDate(*dt, pattern, firstDay) : x, String);
    }
    if (name == u"LEFT" || name == u"RIGHT") {
        const bool left = name == u"LEFT";
        const QString fn = left ? QStringLiteral("Left") : QStringLiteral("Right");
        const QString x = arg();
        if (!expectComma(fn + QStringLiteral(" 参数不足需要 ，"))) return result({}, String);
        const qint64 n = roundWhole(numericValue(arg()));
        if (n < 0) return result(invalid(fn), String);
        // The count is capped at the text's length before it is narrowed to int, so a huge count
        // returns the whole text.
        const int k = int(std::min<qint64>(n, x.size()));
        return result(left ? x.left(k) : x.right(k), String);
    }
    if (name == u"LEN") return result(QString::number(arg().size()), Number);
    if (name == u"MID") {
        const QString x = arg();
        if (!expectComma(QStringLiteral("Mid 参数不足需要 ，"))) return result({}, String);
        const qint64 start = roundWhole(numericValue(arg()));
        std::optional<qint64> length;
        if (const auto third = optionalArg()) length = roundWhole(numericValue(*third));
        if (start < 1 || (length && *length < 0)) return result(invalid(QStringLiteral("Mid")), String);
        if (start > x.size()) return result({}, String);
        // Positions start at 1, and -1 asks for the rest of the text: MID("abcd",2,2) gives "bc",
        // MID("abcd",2) gives "bcd".
        return result(x.mid(start - 1, length ? int(std::min<qint64>(*length, x.size())) : -1), String);
    }
    // Removes just the blank character; QString::trimmed would take tabs and line breaks too.
    if (name == u"TRIM") {
        QString x = arg();
        while (x.startsWith(u' ')) x.remove(0, 1);
        while (x.endsWith(u' ')) x.chop(1);
        return result(x, String);
    }
    // The text stays as it is and merely counts as a number from here on; arithmetic then reads
    // its leading number.
    if (name == u"VAL") return result(arg(), Number);
    if (name == u"INT") {
        bool whole = false;
        const Num v = numericValue(arg().trimmed(), &whole);
        // Unlike arithmetic, INT refuses a text with anything besides the number, so "12a" is an
        // error and does not count as 12.
        if (!whole) return result(invalid(QStringLiteral("Int")), Number);
        return result(render(floorOf(v)), Number);
    }
    // Both branches are evaluated whatever the condition says, so variables are fetched and errors
    // raised in the branch not chosen too.
    if (name == u"IIF") {
        const QString c = arg();
        expectComma(QStringLiteral("IIF 参数不足需要 ，"));
        const QString a = arg();
        const QString aType = ValueType;
        if (!expectComma(QStringLiteral("IIF 参数不足需要 ，"))) return result({}, String);
        const QString b = arg();
        const QString bType = ValueType;
        // The value keeps the type of the branch it comes from.
        return isTrue(c) ? result(a, aType) : result(b, bType);
    }
    if (name == u"ISNULL") {
        arg();
        // The type alone decides; an empty string is not null.
        return result(ValueType == Null ? TrueText : FalseText, Boolean);
    }
    if (name == u"INSTR") {
        const qint64 start = roundWhole(numericValue(arg()));
        expectComma(QStringLiteral("instr 参数不足需要 ，"));
        const QString text = arg();
        if (!expectComma(QStringLiteral("instr 参数不足需要Str2"))) return result({}, Number);
        const QString search = arg();
        if (start < 1) return result(invalid(QStringLiteral("Instr")), Number);
        if (start > text.size()) return result(search.isEmpty() && start == text.size() + 1 ? QString::number(start) : QStringLiteral("0"), Number);
        // indexOf answers -1 for no match, which the + 1 turns into 0. INSTR(3,"abcb","b")
        // searches from index 2 and gives 4.
        return result(QString::number(text.indexOf(search, start - 1) + 1), Number);
    }
    if (name == u"INSTRREV") {
        const QString text = arg();
        expectComma(QStringLiteral("InstrRev 参数不足需要 ，"));
        const QString search = arg();
        if (!expectComma(QStringLiteral("InstrRev 参数不足需要 ，"))) return result({}, Number);
        qint64 start = roundWhole(numericValue(arg()));
        if (start == 0 || start < -1) return result(invalid(QStringLiteral("InstrRev")), Number);
        if (start == -1) start = text.size();
        if (start > text.size() || search.size() > start) return result(QStringLiteral("0"), Number);
        // The match has to lie within the first start characters: INSTRREV("abcb","b",3) searches
        // "abc" and gives 2, with -1 it gives 4.
        return result(QString::number(text.left(int(start)).lastIndexOf(search) + 1), Number);
    }
    return {};
}

// Both sides are evaluated before the call, so AND and OR do not skip their right side. Each path
// sets ValueType for the result.
QString CompStr::ApplyOperator(const QString& left, const QString& op, const QString& right, const QString& leftType,
                               const QString& rightType)
{
    const QString o = op.toUpper();
    auto number = [&](Num v) {
        ValueType = Number;
        // Results of 10^309 and more are reported as an overflow, with an empty value.
        if (!v.isZero() && v.top() > 308) { setError(QStringLiteral("数值溢出")); return QString(); }
        return render(v);
    };
    auto flag = [&](bool v) { ValueType = Boolean; return v ? TrueText : FalseText; };
    const bool sameType = leftType == rightType;
    const bool textual = sameType && (leftType == String || leftType == Boolean);

    if (o == u"+") {
        // "+" adds if both sides have the number type; otherwise it joins, so "1"+2 gives the
        // string "12".
        if (leftType == Number && rightType == Number) return number(add(numericValue(left), numericValue(right)));
        ValueType = String;
        return left + right;
    }
    // "-", "*" and "/" ignore the types: a string counts with its leading number, or as 0 without
    // one.
    if (o == u"-") return number(sub(numericValue(left), numericValue(right)));
    if (o == u"*") return number(mul(numericValue(left), numericValue(right)));
    if (o == u"/") {
        // A division by zero answers 0: a formula of the settings reads on with it.
        const auto q = div(numericValue(left), numericValue(right));
        if (!q) {
            ValueType = Number;
            return QStringLiteral("0");
        }
        return number(*q);
    }
    if (o == u"&") { ValueType = String; return left + right; }
    // Values of different types are unequal, so 1="1" is False and 1<>"1" is True. Numbers are
    // compared by value, strings and booleans by their exact text.
    if (o == u"=" || o == u"<>") {
        bool equal = false;
        if (!sameType) equal = false;
        else if (leftType == Number) equal = compare(numericValue(left), numericValue(right)) == 0;
        else if (textual) equal = left == right;
        else if (leftType == Null) equal = true;
        else return flag(false);  // two values of some other type word: neither equal nor different
        return flag(o == u"=" ? equal : !equal);
    }
    if (o == u">" || o == u"<" || o == u">=" || o == u"<=") {
        // Ordering goes by number for every type: "10">"9" is True, and a text without a leading
        // number counts as 0.
        const int c = compare(numericValue(left), numericValue(right));
        return flag(o == u">" ? c > 0 : o == u"<" ? c < 0 : o == u">=" ? c >= 0 : c <= 0);
    }
    if (o == u"AND" || o == u"OR") {
        // If either side is not a boolean the answer is False, for OR as well, even when the other
        // side is True.
        if (leftType != Boolean || rightType != Boolean) return flag(false);
        return flag(o == u"AND" ? isTrue(left) && isTrue(right) : isTrue(left) || isTrue(right));
    }
    ValueType = String;
    return {};
}

} // namespace salon
