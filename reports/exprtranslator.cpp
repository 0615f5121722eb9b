#include "exprtranslator.h"

#include "catalog.h"
#include "globals.h"
#include "reportsource.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <QHash>
#include <QRegularExpression>
#include <QVector>

namespace salon::reports {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

struct Refused {
    QString reason;
};
[[noreturn]] void refuse(const QString& reason) { throw Refused{reason}; }
[[noreturn]] void refuse(const char* reason) { throw Refused{S(reason)}; }

// The longest text and the deepest nesting (brackets, unary minus signs, function calls) read: the
// parser and the engines' own parsers recurse, so a deeper text is refused before it is read.
constexpr int kMaxLength = 4000;
constexpr int kMaxDepth = 64;
// The longest SQL an expression may become: some functions name their argument twice, so a short
// text nested a few dozen times would otherwise grow past any memory.
constexpr int kMaxSql = 100000;

// ---- What SQLite reads ---------------------------------------------------------------------------

// SQLite's parser holds what it is still inside on a stack of a fixed size (about 100 entries),
// and its expression trees have a fixed greatest height (1000): a statement beyond either fails with
// a bare "parser stack overflow" or "Expression tree is too large", where PostgreSQL runs it. A
// report puts a few levels of its own around an expression (an aggregate, a group criterion and
// the others beside it in HAVING), which the bounds of an expression leave room for.
constexpr int kMaxStack = 80;
constexpr int kMaxHeight = 800;

struct WrittenShape {
    int stack = 0;   // the entries the parser holds at the deepest point, counted generously
    int height = 0;  // the height of the expression tree
};

// The shape of SQLite's own SQL as the translator writes it. The parser holds every bracket it is
// inside (a function's with its name), every CASE, every operator whose right side it is still
// reading and every prefix sign; a run of operators of one precedence, read from the left, holds
// no more than one of them, but each of them is one level of the tree.
WrittenShape writtenShape(const QString& sql)
{
    // Operator precedences as SQLite ranks them, loosest first; a prefix sign binds tightest.
    static const QHash<QString, int> binary{{QStringLiteral("OR"), 1},  {QStringLiteral("AND"), 2},  {QStringLiteral("NOT"), 3},
                                            {QStringLiteral("IS"), 4},  {QStringLiteral("LIKE"), 4}, {QStringLiteral("="), 4},
                                            {QStringLiteral("<>"), 4},  {QStringLiteral("!="), 4},   {QStringLiteral("<"), 5},
                                            {QStringLiteral(">"), 5},   {QStringLiteral("<="), 5},   {QStringLiteral(">="), 5},
                                            {QStringLiteral("+"), 7},   {QStringLiteral("-"), 7},    {QStringLiteral("*"), 8},
                                            {QStringLiteral("/"), 8},   {QStringLiteral("%"), 8},    {QStringLiteral("||"), 9}};
    constexpr int kSign = 11;
    static const QStringList notFunctions{QStringLiteral("AND"),  QStringLiteral("OR"),   QStringLiteral("NOT"),  QStringLiteral("IS"),
                                          QStringLiteral("LIKE"), QStringLiteral("CASE"), QStringLiteral("WHEN"), QStringLiteral("THEN"),
                                          QStringLiteral("ELSE"), QStringLiteral("END"),  QStringLiteral("AS"),   QStringLiteral("IN")};
    struct Pending {
        int precedence;
        int cost;   // entries held: an operator with its left side, or a sign
        bool sign;  // takes one operand
    };
    // A bracket (a function's, or a bare one) or a CASE, open.
    struct Frame {
        int base = 0;       // what the enclosing frames hold
        int own = 0;        // the bracket, with a function's name and the arguments before the one read
        bool node = false;  // a function call or a CASE: a level of the tree; a bare bracket is none
        QVector<Pending> pending;
        QVector<int> values;  // the heights of the operands read and not yet taken by an operator
        int parts = 0;        // the tallest of the parts finished (arguments, branches)
        int held() const
        {
            int n = base + own;
            for (const Pending& p : pending) n += p.cost;
            return n;
        }
        // Applies the pending operators that bind at least as tightly as `precedence`.
        void reduce(int precedence)
        {
            while (!pending.isEmpty() && pending.last().precedence >= precedence) {
                const Pending p = pending.takeLast();
                int h = values.isEmpty() ? 0 : values.takeLast();
                if (!p.sign && !values.isEmpty()) h = std::max(h, values.takeLast());
                values.append(h + 1);
            }
        }
        void finishPart()
        {
            reduce(0);
            for (int v : values) parts = std::max(parts, v);
            values.clear();
        }
        int height()
        {
            finishPart();
            return node ? parts + 1 : parts;
        }
    };
    QVector<Frame> frames(1);
    WrittenShape shape;
    bool operand = false;   // the last token ended an operand
    bool function = false;  // the last token was a name that a bracket makes a function call
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Frame& f = frames.last();
        QString word;
        if (c == u'\'') {
            for (++i; i < n; ++i) {
                if (sql[i] != u'\'') continue;
                if (i + 1 < n && sql[i + 1] == u'\'') ++i;
                else break;
            }
            ++i;
        } else if (c.isLetter() || c == u'_') {
            const int from = i;
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_')) ++i;
            word = sql.mid(from, i - from).toUpper();
        } else if (c.isDigit() || c == u'.') {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.')) ++i;
        } else {
            const QString two = sql.mid(i, 2);
            word = two == u"||" || two == u"<>" || two == u"<=" || two == u">=" || two == u"!=" ? two : QString(c);
            i += int(word.size());
        }
        const bool called = function;
        function = false;
        if (word == u"(") {
            if (called && !f.values.isEmpty()) f.values.removeLast();  // the name is the call's
            Frame inner;
            inner.base = f.held();
            inner.own = called ? 3 : 1;
            inner.node = called;
            frames.append(inner);
            shape.stack = std::max(shape.stack, inner.held() + 1);
            operand = false;
        } else if (word == u"CASE") {
            Frame inner;
            inner.base = f.held();
            inner.own = 6;
            inner.node = true;
            frames.append(inner);
            operand = false;
        } else if (word == u")" || word == u"END") {
            if (frames.size() > 1) {
                const int h = frames.last().height();
                frames.removeLast();
                frames.last().values.append(h);
            }
            operand = true;
        } else if (word == u"," || word == u"WHEN" || word == u"THEN" || word == u"ELSE" || word == u"AS") {
            f.finishPart();
            if (word == u",") f.own = std::max(f.own, 5);
            operand = word == u"AS";
        } else if (binary.contains(word) && (operand || (word != u"-" && word != u"+" && word != u"NOT"))) {
            const int precedence = binary.value(word);
            f.reduce(precedence);
            f.pending.append(Pending{precedence, 2, false});
            operand = false;
        } else if (word == u"-" || word == u"+" || word == u"NOT") {
            f.pending.append(Pending{word == u"NOT" ? binary.value(word) : kSign, 1, true});
            operand = false;
        } else {
            function = !word.isEmpty() && word[0].isLetter() && !notFunctions.contains(word);
            f.values.append(1);
            operand = true;
            shape.stack = std::max(shape.stack, f.held() + 1);
        }
    }
    shape.height = frames.first().height();
    return shape;
}

// A character the expression can never hold, inside a text or out: NUL and a UTF-16 half without
// its other half (neither engine stores them as they are).
bool unreadable(const QString& s, int i)
{
    const QChar c = s[i];
    if (c.isNull()) return true;
    if (c.isHighSurrogate()) return i + 1 >= s.size() || !s[i + 1].isLowSurrogate();
    if (c.isLowSurrogate()) return i == 0 || !s[i - 1].isHighSurrogate();
    return false;
}

// A refused character as the message shows it: itself, or its code when it cannot be seen.
QString shownChar(QChar c) { return c.isPrint() && !c.isSurrogate() ? QString(c) : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper(); }
[[noreturn]] void refuseChar(QChar c) { refuse(S("不能识别的字符“") + shownChar(c) + S("”")); }

// ---- Tokens --------------------------------------------------------------------------------------

enum class Tok { Number, Text, Field, Name, Open, Close, Comma, Op, End };

struct Token {
    Tok kind = Tok::End;
    QString text;  // the number, the text's value, the field's name, the name, the operator
    int at = 0;    // where it starts in the expression
};

QVector<Token> tokenize(const QString& s)
{
    QVector<Token> out;
    int i = 0;
    const int n = int(s.size());
    while (true) {
        while (i < n && s[i].isSpace()) ++i;
        if (i >= n) break;
        const QChar c = s[i];
        Token t;
        t.at = i;
        if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i;
            while (j < n && s[j].isDigit()) ++j;
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && s[j].isDigit()) ++j;
            }
            if (j < n && (s[j].isLetter() || s[j] == u'.' || s[j] == u'_')) refuse(S("数字写法错误：“") + s.mid(i, j - i + 1) + S("”"));
            t.kind = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'\'') {
            QString value;
            int j = i + 1;
            while (true) {
                if (j >= n) refuse("文本缺少结束的‘'’");
                if (unreadable(s, j)) refuseChar(s[j]);
                if (s[j] == u'\'') {
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        value += u'\'';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += s[j++];
            }
            t.kind = Tok::Text;
            t.text = value;
            i = j;
        } else if (c == u'[') {
            const int close = int(s.indexOf(u']', i + 1));
            const int reopen = int(s.indexOf(u'[', i + 1));
            if (close < 0 || (reopen >= 0 && reopen < close)) refuse("需要 ]");
            t.kind = Tok::Field;
            t.text = s.mid(i + 1, close - i - 1);
            // A field's name holds no blank, apostrophe or bracket: the name ends there, before its ].
            for (const QChar ch : std::as_const(t.text))
                if (ch.isSpace() || ch == u'\'' || ch == u'(' || ch == u')') refuse("需要 ]");
            if (t.text.isEmpty()) refuse("[] 中没有字段名");
            i = close + 1;
        } else if (c.isLetter() || c == u'_') {
            int j = i;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_')) ++j;
            t.kind = Tok::Name;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'(') {
            t.kind = Tok::Open;
            ++i;
        } else if (c == u')') {
            t.kind = Tok::Close;
            ++i;
        } else if (c == u',') {
            t.kind = Tok::Comma;
            ++i;
        } else if (c == u'<' && i + 1 < n && (s[i + 1] == u'>' || s[i + 1] == u'=')) {
            t.kind = Tok::Op;
            t.text = s.mid(i, 2);
            i += 2;
        } else if (c == u'>' && i + 1 < n && s[i + 1] == u'=') {
            t.kind = Tok::Op;
            t.text = s.mid(i, 2);
            i += 2;
        } else if (QStringLiteral("+-*/&=<>").contains(c)) {
            t.kind = Tok::Op;
            t.text = c;
            ++i;
        } else if (c == u']') {
            refuse("多余的 ]");
        } else {
            refuseChar(c);
        }
        out << t;
    }
    Token end;
    end.at = n;
    out << end;
    return out;
}

// ---- The reading of the expression as written -----------------------------------------------------

// Reads an expression character by character as it is written and answers the message of the first
// structure it cannot read through, or rather the last one written, since reading goes on after a
// failure: a function name is ended by "(", a blank or ","; a character that begins no operand
// begins a function call; a call's closing bracket is required. Texts run to their closing
// apostrophe (two apostrophes standing for one), and a "-" before anything but a digit negates the
// operand after it; what is left after the expression is the parser's to refuse.
class WrittenReading {
public:
    explicit WrittenReading(const QString& text) : text_(text) {}

    // The message, or none when the text reads through.
    std::optional<QString> message()
    {
        if (text_.size() > kMaxLength) return std::nullopt;  // the parser refuses it with its reason
        expression();
        if (tooDeep_) return std::nullopt;
        if (error_.isEmpty()) return std::nullopt;
        return error_;
    }

private:
    static constexpr int kMaxLength = 4000;
    static constexpr int kMaxDepth = 200;

    QString take()
    {
        if (pos_ >= text_.size()) return {};
        const QString c = text_.mid(pos_++, 1);
        if (copy_) written_ += c;
        return c;
    }
    void putBack(const QString& c)
    {
        if (!c.isEmpty()) --pos_;
        if (!copy_) return;
        if (written_.isEmpty()) error_ = S("表达式错误！");
        else written_.chop(1);
    }
    QString skipSpaces(QString c)
    {
        while (c == u" ") c = take();
        return c;
    }
    QString next() const { return pos_ < text_.size() ? text_.mid(pos_, 1) : QString(); }
    static bool isDigit(const QString& c) { return c.size() == 1 && c[0] >= u'0' && c[0] <= u'9'; }

    // A value read as a count: its leading number rounded half to even; none when it cannot be used.
    static std::optional<qint64> count(const QString& value)
    {
        static const QRegularExpression lead(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
        const auto m = lead.match(value);
        const double v = m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
        const double whole = std::nearbyint(v);
        if (whole < 0 || whole > 2147483647.0) return std::nullopt;
        return qint64(whole);
    }

    // An expression; its value is that of its first operand. `missing` when an operand was missing.
    QString expression()
    {
        if (++depth_ > kMaxDepth) tooDeep_ = true;
        if (tooDeep_) return {};
        bool missing = false;
        const QString value = operand(missing);
        while (!missing && !tooDeep_ && op()) operand(missing);
        --depth_;
        return missing ? QString() : value;
    }

    bool op()
    {
        const QString c = skipSpaces(take());
        if (c.isEmpty()) return false;
        if (QStringLiteral("+-*/&=").contains(c)) return true;
        if (c == u">" || c == u"<") {
            const QString d = take();
            if (!(d == u"=" || (c == u"<" && d == u">"))) putBack(d);
            return true;
        }
        putBack(c);
        return false;
    }

    QString operand(bool& missing)
    {
        const QString c = skipSpaces(take());
        if (c == u"'") {
            QString value;
            for (QString d = take(); !d.isEmpty(); d = take()) {
                if (d == u"'") {
                    if (next() != u"'") break;
                    take();
                }
                value += d;
            }
            return value;
        }
        if (c == u"(") {
            const QString value = expression();
            if (skipSpaces(take()) != u")") error_ = S("表达式需要‘)’");
            return value;
        }
        if (c == u"-" && !isDigit(next()) && next() != u".") {
            if (++depth_ > kMaxDepth) tooDeep_ = true;
            if (!tooDeep_) operand(missing);  // a negated operand
            --depth_;
            return {};
        }
        if (isDigit(c) || c == u"-") {
            QString value = c;
            for (QString d = take();; d = take()) {
                if (!(isDigit(d) || d == u".")) {
                    putBack(d);
                    break;
                }
                value += d;
            }
            return value;
        }
        if (c == u"[") {
            for (QString d = take();; d = take()) {
                if (d.isEmpty() || QStringLiteral("' []()").contains(d)) {
                    putBack(d);
                    break;
                }
            }
            if (skipSpaces(take()) != u"]") error_ = S("需要 ]");
            return {};
        }
        if (c.isEmpty()) {
            error_ = S("表达式错误！");
            missing = true;
            return {};
        }
        putBack(c);
        return call();
    }

    // The word after a CASE keyword's place: up to ",", a blank, the end (or ")" for END, put back).
    QString keyword(bool closing)
    {
        QString word;
        QString d = skipSpaces(take());
        while (!(d.isEmpty() || d == u"," || d == u" " || (closing && d == u")"))) {
            word += d;
            d = take();
        }
        if (closing) {
            if (d == u")") putBack(d);
        } else if (const QString s = skipSpaces(d); s != u",") {
            putBack(s);
        }
        return word.toUpper();
    }

    void closing()
    {
        if (skipSpaces(take()) != u")") error_ = S("函数需要‘)’");
    }

    void head(const QString& name, const char* newHead)
    {
        written_.chop(std::min<qsizetype>(written_.size(), name.size() + 1));
        written_ += QString::fromUtf8(newHead);
    }

    QString call()
    {
        QString name, stopper;
        for (QString d = take();; d = take()) {
            if (d.isEmpty() || d == u"(" || d == u" " || d == u",") {
                stopper = d;
                break;
            }
            name += d;
        }
        const QString key = name.trimmed().toUpper();
        if (key == u"CASE") {
            head(name, "IIF(");
            const char* words[] = {"WHEN", "THEN", "ELSE"};
            for (int i = 0; i < 3; ++i) {
                copy_ = false;
                if (keyword(false) != QString::fromUtf8(words[i])) error_ = S("CASE 语句丢失") + QString::fromUtf8(words[i]) + S("关键字");
                if (i > 0) written_ += u',';
                copy_ = true;
                expression();
            }
            copy_ = false;
            if (keyword(true) != u"END") error_ = S("CASE 语句丢失END关键字");
            copy_ = true;
            written_ += u')';
            return {};
        }
        QString value;
        if (key == u"ASCII" || key == u"LEN") {
            if (key == u"ASCII") head(name, "ASC(");
            expression();
        } else if (key == u"STR") {
            head(name, "FORMAT(");
            expression();
            const QString d = skipSpaces(take());
            copy_ = false;
            if (d == u",") expression();
            else error_ = S("STR 参数不足需要");
            const QString e = skipSpaces(take());
            qint64 places = 0;
            if (e == u",") {
                const auto n = count(expression());
                if (!n) error_ = S("表达式错误！");
                places = n.value_or(0);
            } else {
                putBack(e);
            }
            written_ += u'\'' + QStringLiteral("0.") + QString(int(std::min<qint64>(places, 64)), u'0') + u'\'';
            copy_ = true;
        } else if (key == u"LEFT" || key == u"RIGHT" || key == u"SUBSTRING") {
            if (key == u"SUBSTRING") head(name, "MID(");
            const QString first = expression();
            QString second;
            if (skipSpaces(take()) == u",") second = expression();
            else error_ = key == u"LEFT" ? S("Left 参数不足需要 ，") : key == u"RIGHT" ? S("Right 参数不足需要 ，") : S("SUBSTRING 参数不足需要 ，");
            if (key == u"SUBSTRING") {
                const QString e = skipSpaces(take());
                if (e == u",") expression();
                else putBack(e);
            }
            if (key == u"RIGHT") {
                const auto n = count(second);
                if (!n) error_ = S("表达式错误！");
                value = first.right(int(std::min<qint64>(n.value_or(0), first.size())));
            }
        } else if (key == u"CONVERT") {
            head(name, "VAL(");
            copy_ = false;
            QString word;
            QString d = skipSpaces(take());
            while (!(d.isEmpty() || d == u"," || d == u" ")) {
                word += d;
                d = take();
            }
            if (word.toUpper() != u"MONEY") error_ = S("CONVERT 不是转换成数字");
            d = skipSpaces(d);
            copy_ = true;
            if (d == u",") expression();
            else error_ = S("CONVERT 参数不足需要表达式。");
        } else if (key == u"ROUND") {
            head(name, "INT(");
            expression();
            copy_ = false;
            for (QString d = take(); !d.isEmpty(); d = take()) {
                d = skipSpaces(d);
                if (d != u",") {
                    putBack(d);
                    break;
                }
                expression();
            }
            copy_ = true;
        } else {
            expression();
            QString d = take();
            if (d == u")") {
                putBack(d);
            } else {
                while (!d.isEmpty() && !tooDeep_) {
                    d = skipSpaces(d);
                    if (d != u",") {
                        putBack(d);
                        break;
                    }
                    expression();
                    d = take();
                }
            }
        }
        closing();
        return value;
    }

    QString text_;
    int pos_ = 0;
    QString written_;
    bool copy_ = true;
    QString error_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

// ---- Parser and writer ---------------------------------------------------------------------------

// An identifier that may stand unquoted in SQL: letters (Chinese too), digits and "_".
bool plainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_\\x{3400}-\\x{9fff}][A-Za-z0-9_\\x{3400}-\\x{9fff}]*$"));
    return re.match(name).hasMatch();
}

class Parser {
public:
    Parser(Engine engine, const ExprFieldLookup& lookup, const QString& text)
        : pg_(engine == Engine::PostgreSQL), lookup_(lookup), text_(text), toks_(tokenize(lengthChecked(text)))
    {
    }

    // The whole text as one expression, its value as a report reads it (a comparison reads 1 or 0).
    TranslatedExpr whole()
    {
        if (peek().kind == Tok::End) refuse("表达式错误！");
        TranslatedExpr e = expression();
        if (peek().kind != Tok::End) refuse(S("表达式后面有多余的内容：“") + text_.mid(peek().at).trimmed() + S("”"));
        e = result(e);
        withinWrittenDepth(e.sql);
        return e;
    }

    // A group criterion on an aggregated value, in one of three forms, told apart by the rule's
    // first character: one that occurs in "=,>,>=,<,<=,Like,like" (a comparison sign, a comma or a
    // letter of Like in its own letter case) puts the rule after the value ("> 100", "Like 'A%'",
    // "is null", "in (1, 2)"); a bare value, with no comparison or Like in it, is compared for
    // equality ("100"); any other rule is a complete condition of its own, over the group's
    // aggregates ("SUM([数量]) > 3").
    QString criterion(const TranslatedExpr& lhs)
    {
        if (peek().kind == Tok::End) refuse("表达式错误！条件为空。");
        const QString rule = text_.trimmed();
        QString sql;
        if (QStringLiteral("=,>,>=,<,<=,Like,like").contains(rule.front())) {
            sql = afterValue(lhs);
        } else if (!rule.contains(u'=') && !rule.contains(u'<') && !rule.contains(u'>')
                   && !rule.contains(QStringLiteral("like"), Qt::CaseInsensitive)) {
            sql = compare(lhs, QStringLiteral("="), expression()).sql;
        } else {
            sql = asCondition(expressionWithLike());
        }
        if (peek().kind != Tok::End) refuse(S("表达式后面有多余的内容：“") + text_.mid(peek().at).trimmed() + S("”"));
        withinWrittenDepth(sql);
        return sql;
    }

private:
    // A rule that follows the value: a comparison, Like, Is [Not] Null or In (list).
    QString afterValue(const TranslatedExpr& lhs)
    {
        if (peek().kind == Tok::Op && QStringList{"=", "<>", "<", ">", "<=", ">="}.contains(peek().text)) {
            const QString op = next().text;
            return compare(lhs, op, expression()).sql;
        }
        if (isName(peek(), "LIKE")) {
            ++pos_;
            return like(lhs, expression());
        }
        if (isName(peek(), "IS")) {
            ++pos_;
            const bool negated = isName(peek(), "NOT");
            if (negated) ++pos_;
            if (!isName(peek(), "NULL")) refuse("表达式错误！Is 后面需要 Null。");
            ++pos_;
            return QStringLiteral("(%1 IS %2NULL)").arg(lhs.sql, negated ? QStringLiteral("NOT ") : QString());
        }
        if (isName(peek(), "IN") && toks_[pos_ + 1].kind == Tok::Open) {
            pos_ += 2;
            QStringList equal;
            for (;;) {
                equal << compare(lhs, QStringLiteral("="), expression()).sql;
                if (peek().kind != Tok::Comma) break;
                ++pos_;
            }
            expectClose("表达式需要‘)’");
            return u'(' + equal.join(QStringLiteral(" OR ")) + u')';
        }
        refuse(S("表达式错误！条件不能接在值的后面：“") + text_.trimmed() + S("”"));
    }

    // What is written for SQLite is held to what its parser reads (PostgreSQL's grows as needed),
    // and the translator refuses on both engines what either cannot run.
    void withinWrittenDepth(const QString& sql) const
    {
        if (pg_) return;
        const WrittenShape shape = writtenShape(sql);
        if (shape.stack > kMaxStack) refuse("表达式嵌套太深，请把它写得简单些。");
        if (shape.height > kMaxHeight) refuse("表达式太复杂，请把它写得简单些。");
    }

    static const QString& lengthChecked(const QString& text)
    {
        if (text.size() > kMaxLength) refuse(QStringLiteral("表达式太长：最多 %1 个字符").arg(kMaxLength));
        return text;
    }

    [[noreturn]] static void refuseDepth() { refuse(QStringLiteral("表达式嵌套太深：最多 %1 层").arg(kMaxDepth)); }

    // One level deeper while it lives; refused past the deepest nesting.
    struct Deeper {
        explicit Deeper(int& depth) : depth_(depth)
        {
            if (++depth_ > kMaxDepth) refuseDepth();
        }
        ~Deeper() { --depth_; }
        Deeper(const Deeper&) = delete;
        Deeper& operator=(const Deeper&) = delete;
        int& depth_;
    };

    // A condition standing alone may compare with Like too: expression [Like expression].
    TranslatedExpr expressionWithLike()
    {
        const TranslatedExpr left = expression();
        if (!isName(peek(), "LIKE")) return left;
        ++pos_;
        return {like(left, expression()), ExprType::Flag};
    }

    // "a Like b", ignoring letter case on both engines as the report conditions do.
    QString like(const TranslatedExpr& value, const TranslatedExpr& pattern) const
    {
        return pg_ ? QStringLiteral("(CAST(%1 AS TEXT) ILIKE %2)").arg(value.sql, asText(pattern))
                   : QStringLiteral("(%1 LIKE %2)").arg(asText(value), asText(pattern));
    }

    const Token& peek() const { return toks_[pos_]; }
    const Token& next() { return toks_[pos_ < toks_.size() - 1 ? pos_++ : pos_]; }
    bool isName(const Token& t, const char* word) const { return t.kind == Tok::Name && t.text.compare(S(word), Qt::CaseInsensitive) == 0; }
    bool acceptOp(const char* op)
    {
        if (peek().kind == Tok::Op && peek().text == S(op)) {
            ++pos_;
            return true;
        }
        return false;
    }
    void expectClose(const char* message)
    {
        if (peek().kind != Tok::Close) refuse(message);
        ++pos_;
    }
    void expectComma(const char* message)
    {
        if (peek().kind != Tok::Comma) refuse(message);
        ++pos_;
    }

    // comparison: concat [op concat]
    TranslatedExpr expression()
    {
        const Deeper level(depth_);
        TranslatedExpr left = concatenation();
        while (peek().kind == Tok::Op && QStringList{"=", "<>", "<", ">", "<=", ">="}.contains(peek().text)) {
            const QString op = next().text;
            left = compare(left, op, concatenation());
        }
        if (left.sql.size() > kMaxSql) refuse("表达式太复杂，请把它写得简单些。");
        return left;
    }

    // A run of operators of one precedence is written as one flat run in one bracket: SQL reads
    // it from the left as the expression does, and a long run nests no deeper than a short one.
    // `left` is extended when it is the run written so far, begun when it is anything else.
    static void extendRun(TranslatedExpr& left, bool running, const QString& first, const QString& rest, ExprType type)
    {
        if (running) left.sql = left.sql.chopped(1) + rest + u')';
        else left = {u'(' + first + rest + u')', type};
    }

    TranslatedExpr concatenation()
    {
        TranslatedExpr left = additive();
        bool running = false;
        while (acceptOp("&")) {
            const TranslatedExpr right = additive();
            extendRun(left, running, running ? QString() : S("COALESCE(") + asText(left) + S(", '')"),
                      S(" || COALESCE(") + asText(right) + S(", '')"), ExprType::Text);
            running = true;
        }
        return left;
    }

    TranslatedExpr additive()
    {
        TranslatedExpr left = multiplicative();
        enum class Run { None, Join, Sum } run = Run::None;
        while (peek().kind == Tok::Op && (peek().text == u"+" || peek().text == u"-")) {
            const QString op = next().text;
            const TranslatedExpr right = multiplicative();
            if (op == u"+" && left.type == ExprType::Text && right.type == ExprType::Text) {
                extendRun(left, run == Run::Join, left.sql, S(" || ") + right.sql, ExprType::Text);
                run = Run::Join;
                continue;
            }
            extendRun(left, run == Run::Sum, run == Run::Sum ? QString() : asNumber(left), u' ' + op + u' ' + asNumber(right), ExprType::Number);
            run = Run::Sum;
        }
        return left;
    }

    TranslatedExpr multiplicative()
    {
        TranslatedExpr left = unary();
        // A quotient has decimals on both engines: the run is cast at its first division, and a
        // zero divisor gives Null, never an error.
        bool running = false, decimal = false;
        while (peek().kind == Tok::Op && (peek().text == u"*" || peek().text == u"/")) {
            const QString op = next().text;
            const TranslatedExpr right = unary();
            if (op == u"/" && !decimal) {
                left = {S("CAST(") + asNumber(left) + (pg_ ? S(" AS NUMERIC)") : S(" AS REAL)")), ExprType::Number};
                running = false;
                decimal = true;
            }
            const QString r = asNumber(right);
            extendRun(left, running, running ? QString() : asNumber(left), op == u"*" ? S(" * ") + r : S(" / NULLIF(") + r + S(", 0)"),
                      ExprType::Number);
            running = true;
        }
        return left;
    }

    // Signs before an operand: each counts as a level, and two cancel, so a run of them writes
    // one sign at most.
    TranslatedExpr unary()
    {
        int signs = 0;
        while (acceptOp("-"))
            if (depth_ + ++signs > kMaxDepth) refuseDepth();
        if (signs == 0) return primary();
        depth_ += signs;  // a refusal ends the parser: nothing to restore then
        const TranslatedExpr e = primary();
        depth_ -= signs;
        return {signs % 2 ? S("(-") + asNumber(e) + u')' : asNumber(e), ExprType::Number};
    }

    TranslatedExpr primary()
    {
        const Token t = next();
        switch (t.kind) {
        case Tok::Number: {
            if (t.text.size() > 24) refuse(S("数字太长：") + t.text);
            QString lit = t.text;
            if (lit.startsWith(u'.')) lit.prepend(u'0');
            if (lit.endsWith(u'.')) lit.chop(1);
            return {lit, ExprType::Number};
        }
        case Tok::Text:
            return {SqlTextLiteral(t.text), ExprType::Text};
        case Tok::Field:
            return field(t.text);
        case Tok::Open: {
            if (peek().kind == Tok::Close) refuse("表达式错误！括号中没有内容。");
            TranslatedExpr e = expression();
            expectClose("表达式需要‘)’");
            return e;
        }
        case Tok::Name:
            if (isName(t, "CASE")) return caseWhen();
            return call(t);
        case Tok::End:
            refuse("表达式错误！");
        case Tok::Close:
            refuse("多余的‘)’");
        case Tok::Comma:
            refuse("表达式错误！多余的‘,’");
        case Tok::Op:
            refuse(S("表达式错误！运算符“") + t.text + S("”前缺少运算对象。"));
        }
        refuse("表达式错误！");
    }

    TranslatedExpr field(const QString& name)
    {
        const std::optional<ExprField> f = lookup_ ? lookup_(name) : std::nullopt;
        if (!f) refuse(S("字段“") + name + S("”不存在"));
        if (!f->refusal.isEmpty()) refuse(f->refusal);
        if (f->computed) {
            const TranslatedExpr& e = f->computed->on(pg_ ? Engine::PostgreSQL : Engine::SQLite);
            return {u'(' + e.sql + u')', e.type};
        }
        if (!plainIdentifier(f->column)) refuse(S("字段“") + name + S("”的列名不能使用"));
        ExprType type = ExprType::Text;
        if (FieldType::isNumeric(f->fieldType) || f->fieldType == -3) type = ExprType::Number;
        else if (f->fieldType == FieldType::Boolean) type = ExprType::Flag;
        return {f->column, type};
    }

    // The places of STR and ROUND: a number written alone is taken as it stands (a negative one,
    // or one past a whole number, cannot be used as a count of STR's decimals), any other
    // expression is read on each row; either is held to 0 to kMaxPlaces places.
    struct Places {
        int literal = -1;  // the number written, or -1 for an expression
        QString sql;       // the expression's whole number, held to the bounds
    };
    static constexpr int kMaxPlaces = 15;
    Places places(bool countChecked)
    {
        const int from = pos_;
        const bool negative = acceptOp("-");
        if (peek().kind == Tok::Number && (toks_[pos_ + 1].kind == Tok::Close || toks_[pos_ + 1].kind == Tok::Comma)) {
            bool ok = false;
            const double v = next().text.toDouble(&ok) * (negative ? -1 : 1);
            const double whole = std::nearbyint(v);
            if (countChecked && (!ok || whole < 0 || whole > 2147483647.0)) refuse("表达式错误！");
            return {int(std::clamp(whole, 0.0, double(kMaxPlaces))), {}};
        }
        pos_ = from;
        const QString n = wholeNumber(expression());
        return {-1, pg_ ? QStringLiteral("LEAST(GREATEST(%1, 0), %2)").arg(n).arg(kMaxPlaces)
                        : QStringLiteral("MIN(MAX(%1, 0), %2)").arg(n).arg(kMaxPlaces)};
    }

    // The second argument of the call whose arguments begin at token `from`, when it is a number
    // alone ("-1", "5"): refused when negative or past a whole number.
    void refuseUnusableCount(int from) const
    {
        int depth = 0, at = from;
        for (; at < pos_; ++at) {
            const Tok k = toks_[at].kind;
            if (k == Tok::Open) ++depth;
            else if (k == Tok::Close) --depth;
            else if (k == Tok::Comma && depth == 0) break;
        }
        const int end = pos_ - 1;  // the closing parenthesis
        const bool negative = at + 1 < end && toks_[at + 1].kind == Tok::Op && toks_[at + 1].text == u"-";
        const int number = at + 1 + (negative ? 1 : 0);
        if (number + 1 != end || toks_[number].kind != Tok::Number) return;
        bool ok = false;
        const double v = toks_[number].text.toDouble(&ok);
        if (!ok || (negative && std::round(v) != 0) || std::round(v) > 2147483647.0) refuse("表达式错误！");
    }

    // The arguments up to the closing bracket. Too many: the bracket is missing where the next
    // comma stands. Too few: `shortText`, unless the call was not closed where its argument ended.
    QVector<TranslatedExpr> arguments(int least, int most, const char* shortText = "函数需要‘)’")
    {
        QVector<TranslatedExpr> args;
        args << expression();
        while (peek().kind == Tok::Comma) {
            ++pos_;
            args << expression();
        }
        expectClose("函数需要‘)’");
        if (args.size() > most) refuse("函数需要‘)’");
        if (args.size() < least) refuse(peek().kind == Tok::Close ? shortText : "函数需要‘)’");
        return args;
    }

    TranslatedExpr call(const Token& nameToken)
    {
        const QString name = nameToken.text.toUpper();
        if (peek().kind != Tok::Open) refuse(S("不能识别的名称：“") + nameToken.text + S("”"));
        ++pos_;
        // An empty argument list: the closing bracket is read where an argument was due.
        if (peek().kind == Tok::Close) refuse("函数需要‘)’");
        if (name == u"ASCII") {
            const auto a = arguments(1, 1);
            return {pg_ ? QStringLiteral("NULLIF(ascii(%1), 0)").arg(asText(a[0])) : QStringLiteral("unicode(%1)").arg(asText(a[0])), ExprType::Number};
        }
        if (name == u"LEN") {
            const auto a = arguments(1, 1);
            return {(pg_ ? QStringLiteral("char_length(%1)") : QStringLiteral("length(%1)")).arg(asText(a[0])), ExprType::Number};
        }
        if (name == u"LEFT" || name == u"RIGHT") {
            const int from = pos_;
            const auto a = arguments(2, 2, name == u"LEFT" ? "Left 参数不足需要 ，" : "Right 参数不足需要 ，");
            // A count of RIGHT written as a number must be a usable count: not below 0 and a whole
            // number's size.
            if (name == u"RIGHT") refuseUnusableCount(from);
            const QString t = asText(a[0]), n = wholeNumber(a[1]);
            if (pg_) return {QStringLiteral("%1(%2, GREATEST(%3, 0))").arg(name.toLower(), t, n), ExprType::Text};
            if (name == u"LEFT") return {QStringLiteral("substr(%1, 1, MAX(%2, 0))").arg(t, n), ExprType::Text};
            return {QStringLiteral("(CASE WHEN %2 > 0 THEN substr(%1, -%2) ELSE substr(%1, 1, 0) END)").arg(t, n), ExprType::Text};
        }
        if (name == u"SUBSTRING") {
            const auto a = arguments(2, 3, "SUBSTRING 参数不足需要 ，");
            // Positions before the first character count towards the length, as the standard has it.
            const QString t = asText(a[0]), start = wholeNumber(a[1]);
            const QString greatest = pg_ ? QStringLiteral("GREATEST") : QStringLiteral("MAX");
            const QString from = QStringLiteral("%1(%2, 1)").arg(greatest, start);
            if (a.size() == 2) return {QStringLiteral("substr(%1, %2)").arg(t, from), ExprType::Text};
            return {QStringLiteral("substr(%1, %2, %3(%4 - (%2 - %5), 0))").arg(t, from, greatest, wholeNumber(a[2]), start), ExprType::Text};
        }
        if (name == u"STR") {
            // STR(x, length[, decimals]): the length is read and not used.
            const TranslatedExpr x = expression();
            if (peek().kind != Tok::Comma) refuse("STR 参数不足需要");
            ++pos_;
            expression();
            Places decimals{0, {}};
            if (peek().kind == Tok::Comma) {
                ++pos_;
                decimals = places(true);
            }
            expectClose("函数需要‘)’");
            return {decimals.sql.isEmpty() ? fixedText(asNumber(x), decimals.literal) : fixedTextBy(asNumber(x), decimals.sql), ExprType::Text};
        }
        if (name == u"ROUND") {
            // ROUND(x[, places[, ...]]): rounded to the places; what follows them is read and not used.
            const TranslatedExpr x = expression();
            Places decimals{0, {}};
            if (peek().kind == Tok::Comma) {
                ++pos_;
                decimals = places(false);
                while (peek().kind == Tok::Comma) {
                    ++pos_;
                    expression();
                }
            }
            expectClose("函数需要‘)’");
            return {decimals.sql.isEmpty() ? rounded(asNumber(x), decimals.literal) : roundedBy(asNumber(x), decimals.sql), ExprType::Number};
        }
        if (name == u"CONVERT") {
            const Token type = next();
            if (!isName(type, "MONEY")) refuse("CONVERT 不是转换成数字");
            expectComma("CONVERT 参数不足需要表达式。");
            const TranslatedExpr x = expression();
            expectClose("函数需要‘)’");
            return {money(x), ExprType::Number};
        }
        if (name == u"IIF") {
            const auto a = arguments(3, 3);
            return choice({{asCondition(a[0]), a[1]}}, a[2]);
        }
        // The aggregates pass through with their arguments, as many as are written; the database
        // judges where an aggregate may stand.
        static const QStringList aggregates{QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("AVG"), QStringLiteral("MIN"),
                                            QStringLiteral("MAX")};
        if (aggregates.contains(name)) {
            const auto a = arguments(1, std::numeric_limits<int>::max());
            QStringList sql;
            // The least or greatest of yes/no values is that of their numbers (PostgreSQL orders no flags).
            const bool extreme = name == u"MIN" || name == u"MAX";
            for (const TranslatedExpr& e : a) sql << (name == u"SUM" || name == u"AVG" || (extreme && e.type == ExprType::Flag) ? asNumber(e) : e.sql);
            const ExprType type = extreme && a[0].type != ExprType::Flag ? a[0].type : ExprType::Number;
            return {name + u'(' + sql.join(QStringLiteral(", ")) + u')', type};
        }
        refuse(S("不支持的函数：") + nameToken.text);
    }

    // CASE WHEN c THEN a ELSE b END: one condition, and the value otherwise always given.
    TranslatedExpr caseWhen()
    {
        // A comma after WHEN, THEN or ELSE is read with the keyword.
        const auto keyword = [this](const char* word, const char* missing) {
            if (!isName(peek(), word)) refuse(missing);
            ++pos_;
            if (peek().kind == Tok::Comma) ++pos_;
        };
        keyword("WHEN", "CASE 语句丢失WHEN关键字");
        const QString cond = asCondition(expression());
        keyword("THEN", "CASE 语句丢失THEN关键字");
        const TranslatedExpr then = expression();
        keyword("ELSE", "CASE 语句丢失ELSE关键字");
        const TranslatedExpr otherwise = expression();
        if (!isName(peek(), "END")) refuse("CASE 语句丢失END关键字");
        ++pos_;
        return choice({{cond, then}}, otherwise);
    }

    // CASE over branches whose values are brought to one type: all numbers stay numbers, a text
    // among them makes every value a text.
    TranslatedExpr choice(const QVector<QPair<QString, TranslatedExpr>>& branches, const std::optional<TranslatedExpr>& otherwise)
    {
        bool anyText = otherwise && otherwise->type == ExprType::Text;
        for (const auto& b : branches) anyText = anyText || b.second.type == ExprType::Text;
        const auto value = [&](const TranslatedExpr& e) { return anyText ? asText(e) : asNumber(e); };
        QString sql = QStringLiteral("(CASE");
        for (const auto& b : branches) sql += QStringLiteral(" WHEN %1 THEN %2").arg(b.first, value(b.second));
        if (otherwise) sql += QStringLiteral(" ELSE ") + value(*otherwise);
        sql += QStringLiteral(" END)");
        return {sql, anyText ? ExprType::Text : ExprType::Number};
    }

public:
    TranslatedExpr compare(const TranslatedExpr& l, const QString& op, const TranslatedExpr& r) const
    {
        if (l.type == ExprType::Text && r.type == ExprType::Text)
            return {QStringLiteral("(%1 %2 %3)").arg(l.sql, op, r.sql), ExprType::Flag};
        if (l.type == ExprType::Flag && r.type == ExprType::Flag)
            return {QStringLiteral("(%1 %2 %3)").arg(l.sql, op, r.sql), ExprType::Flag};
        return {QStringLiteral("(%1 %2 %3)").arg(asNumber(l), op, asNumber(r)), ExprType::Flag};
    }

    // The value of a finished expression: a comparison reads 1 or 0.
    TranslatedExpr result(const TranslatedExpr& e) const
    {
        if (e.type != ExprType::Flag) return e;
        return {asNumber(e), ExprType::Number};
    }

private:
    QString asNumber(const TranslatedExpr& e) const
    {
        switch (e.type) {
        case ExprType::Number: return e.sql;
        case ExprType::Flag: return pg_ ? QStringLiteral("CAST(%1 AS INTEGER)").arg(e.sql) : QStringLiteral("(%1)").arg(e.sql);
        case ExprType::Text: break;
        }
        // A text in arithmetic or compared with a number counts by its leading number, as CONVERT reads it.
        return money(e);
    }

    QString asText(const TranslatedExpr& e) const
    {
        switch (e.type) {
        case ExprType::Text: return e.sql;
        case ExprType::Flag: return QStringLiteral("(CASE WHEN %1 THEN '是' WHEN NOT %1 THEN '否' END)").arg(e.sql);
        case ExprType::Number: break;
        }
        // A number as text: at most four decimals, the trailing zeros (and a bare point) dropped,
        // so 12.5 reads "12.5" and 10 reads "10" on both engines.
        return QStringLiteral("rtrim(rtrim(%1, '0'), '.')").arg(fixedText(e.sql, 4));
    }

    QString asCondition(const TranslatedExpr& e) const
    {
        switch (e.type) {
        case ExprType::Flag: return e.sql;
        case ExprType::Number: return QStringLiteral("(%1 <> 0)").arg(e.sql);
        case ExprType::Text: break;
        }
        refuse("条件必须是比较运算或数字");
    }

    // A number made a whole number, halves away from zero on both engines.
    QString wholeNumber(const TranslatedExpr& e) const
    {
        return pg_ ? QStringLiteral("CAST(round(CAST(%1 AS NUMERIC)) AS INTEGER)").arg(asNumber(e))
                   : QStringLiteral("CAST(round(%1) AS INTEGER)").arg(asNumber(e));
    }

    QString rounded(const QString& number, int decimals) const
    {
        // One pass of arg(): a literal inside `number` may hold "%2" itself.
        const QString d = QString::number(decimals);
        return pg_ ? QStringLiteral("round(CAST(%1 AS NUMERIC), %2)").arg(number, d) : QStringLiteral("round(%1, %2)").arg(number, d);
    }

    // A number rounded to the places an expression gives (a whole number within the bounds).
    QString roundedBy(const QString& number, const QString& places) const
    {
        return pg_ ? QStringLiteral("round(CAST(%1 AS NUMERIC), %2)").arg(number, places) : QStringLiteral("round(%1, %2)").arg(number, places);
    }

    // A number as text with as many decimals as an expression gives.
    QString fixedTextBy(const QString& number, const QString& places) const
    {
        return pg_ ? QStringLiteral("CAST(%1 AS TEXT)").arg(roundedBy(number, places))
                   : QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL ELSE printf('%.*f', %2, %1) END)").arg(roundedBy(number, places), places);
    }

    // A number as text with exactly `decimals` decimals.
    QString fixedText(const QString& number, int decimals) const
    {
        return pg_ ? QStringLiteral("CAST(%1 AS TEXT)").arg(rounded(number, decimals))
                   // printf reads a Null as 0: a Null stays Null
                   : QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL ELSE printf('%.%2f', %1) END)").arg(rounded(number, decimals), QString::number(decimals));
    }

    // CONVERT(money, x): a number rounded to four decimals; a text read by its leading number
    // (0 when it starts with none, Null for Null).
    QString money(const TranslatedExpr& x) const
    {
        if (x.type != ExprType::Text) return rounded(asNumber(x), 4);
        if (!pg_) return rounded(QStringLiteral("CAST(trim(%1) AS NUMERIC)").arg(x.sql), 4);
        return QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL ELSE COALESCE(round(CAST(substring(trim(%1) from "
                              "'^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?') AS NUMERIC), 4), 0) END)")
            .arg(x.sql);
    }

    bool pg_;
    const ExprFieldLookup& lookup_;
    QString text_;
    QVector<Token> toks_;
    int pos_ = 0;
    int depth_ = 0;
};

} // namespace

QString SqlTextLiteral(const QString& text)
{
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

ExprFieldLookup ViewColumnLookup(Connection& c, const QString& object)
{
    QHash<QString, ExprField> columns;
    for (const ColumnType& col : tableColumns(c, object)) columns.insert(col.name.toUpper(), ExprField{col.name, col.type, std::nullopt});
    return [columns](const QString& name) -> std::optional<ExprField> {
        const auto it = columns.constFind(name.toUpper());
        if (it == columns.constEnd()) return std::nullopt;
        return *it;
    };
}

DictionaryCondition ShownFieldsCondition()
{
    DictionaryCondition d{QStringLiteral(" AND COALESCE(NoUsed, ?) = ?"), {false, false}};
    const ProgramValues& g = G();
    const std::pair<bool, const char*> modules[] = {
        {g.ModuleClients, "NoGN_CLIENT"}, {g.ModuleCards, "NoGN_CARD"},         {g.ModulePos, "NoGN_POS"},
        {g.ModuleStorages, "NoGN_STORAGE"}, {g.ModuleServices, "NoGN_SERVICES"}, {g.ModuleGoods, "NoGN_GOODS"},
    };
    for (const auto& [on, column] : modules) {
        if (on) continue;
        d.sql += QStringLiteral(" AND COALESCE(%1, ?) = ?").arg(QLatin1StringView(column));
        d.binds << false << false;
    }
    return d;
}

namespace {
// The shown rows of a table key's dictionary in their order.
Recordset shownDictionaryRows(Connection& c, const QString& tableKey, const char* columns)
{
    const DictionaryCondition shown = ShownFieldsCondition();
    return c.query(QStringLiteral("SELECT %1 FROM MMFieldInfo WHERE Table_Name = ?").arg(QLatin1StringView(columns)) + shown.sql
                       + QStringLiteral(" ORDER BY FSerial"),
                   QVariantList{tableKey.trimmed().toUpper()} + shown.binds);
}
} // namespace

ExprFieldLookup FieldDictionaryLookup(Connection& c, const QString& tableKey)
{
    const Recordset rs = shownDictionaryRows(c, tableKey, "HZ_XX, Field_Name, Field_Type, Expression, Field_showLen");
    const QString object = ReportSourceObject(tableKey);
    std::optional<ExprTranslator> inner;
    if (!object.isEmpty()) inner.emplace(c.engine(), ViewColumnLookup(c, object));
    QHash<QString, ExprField> fields;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString name = variantText(rs.at(r, 0));
        if (fields.contains(name)) continue;  // the first of a name counts
        ExprField f{variantText(rs.at(r, 1)), int(variantInteger(rs.at(r, 2))), std::nullopt, int(variantInteger(rs.at(r, 4)))};
        const QString expression = variantText(rs.at(r, 3)).trimmed();
        if (!expression.isEmpty()) {
            QString error;
            if (!inner) continue;
            f.computed = inner->translateForBoth(expression, error);
            if (!f.computed) f.refusal = error;
        }
        fields.insert(name, f);
    }
    return [fields](const QString& name) -> std::optional<ExprField> {
        const auto it = fields.constFind(name);
        if (it == fields.constEnd()) return std::nullopt;
        return *it;
    };
}

ExprFieldLookup DictionaryColumnLookup(Connection& c, const QString& tableKey)
{
    const Recordset rs = shownDictionaryRows(c, tableKey, "Field_Name, Field_Type, Field_showLen, Expression");
    QHash<QString, ExprField> columns;
    for (int r = 0; r < rs.rowCount(); ++r) {
        // A computed field has no column of its own in the view.
        if (!variantText(rs.at(r, 3)).trimmed().isEmpty()) continue;
        const QString column = variantText(rs.at(r, 0));
        if (!columns.contains(column.toUpper()))
            columns.insert(column.toUpper(), ExprField{column, int(variantInteger(rs.at(r, 1))), std::nullopt, int(variantInteger(rs.at(r, 2)))});
    }
    return [columns](const QString& name) -> std::optional<ExprField> {
        const auto it = columns.constFind(name.toUpper());
        if (it == columns.constEnd()) return std::nullopt;
        return *it;
    };
}

QString ExpressionErrorMessage(const QString& reason) { return S("字段输出表达式错误：\r\n") + reason; }

ExprTranslator::ExprTranslator(Engine engine, ExprFieldLookup lookup) : engine_(engine), lookup_(std::move(lookup)) {}

// Each text is written for both engines, SQLite's first, whatever the account set's engine: what
// one engine cannot run is refused on both, with the same reason.
std::optional<TranslatedPair> ExprTranslator::translateForBoth(const QString& text, QString& error) const
{
    // Where the expression as written cannot be read through, its own message.
    if (const std::optional<QString> message = WrittenReading(text).message()) {
        error = *message;
        return std::nullopt;
    }
    try {
        TranslatedPair both;
        both.sqlite = Parser(Engine::SQLite, lookup_, text).whole();
        both.postgres = Parser(Engine::PostgreSQL, lookup_, text).whole();
        return both;
    } catch (const Refused& r) {
        error = r.reason;
        return std::nullopt;
    }
}

std::optional<TranslatedExpr> ExprTranslator::translate(const QString& text, QString& error) const
{
    const std::optional<TranslatedPair> both = translateForBoth(text, error);
    if (!both) return std::nullopt;
    return both->on(engine_);
}

std::optional<QString> ExprTranslator::translateCriterion(const TranslatedPair& aggregate, const QString& rule, QString& error) const
{
    try {
        const QString sqlite = Parser(Engine::SQLite, lookup_, rule).criterion(aggregate.sqlite);
        const QString postgres = Parser(Engine::PostgreSQL, lookup_, rule).criterion(aggregate.postgres);
        return engine_ == Engine::PostgreSQL ? postgres : sqlite;
    } catch (const Refused& r) {
        error = r.reason;
        return std::nullopt;
    }
}

} // namespace salon::reports
