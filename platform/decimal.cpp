/*
 * Turns texts and database values into fixed-point amounts and back, and rounds, multiplies and
 * divides them. Products and quotients are worked out in 128 bits, in units finer than a
 * ten-thousandth. One of the two dividing helpers brings them back to raw units, and checked()
 * then narrows them to 64 bits or throws. The helpers expect a positive divisor, so the divisions
 * first move a negative sign to the numerator.
 */
#include "decimal.h"

#include <cmath>
#include <cstdlib>

namespace salon {

DecimalRangeError::DecimalRangeError() : std::overflow_error(message().toStdString()) {}

QString DecimalRangeError::message()
{
    return QStringLiteral("数值超出范围：金额、单价和数量的绝对值不能超过 99999999999.9999。");
}

namespace {

// A result of the 128-bit arithmetic below, refused when beyond the range.
Decimal checked(__int128 raw)
{
    // The test has to come before the cast, which would cut a larger value to 64 bits unnoticed.
    if (raw > Decimal::MaxRaw || raw < -Decimal::MaxRaw) throw DecimalRangeError();
    return Decimal::fromRaw(static_cast<int64_t>(raw));
}

// Divides n by d (d > 0) rounding a half to the even neighbour.
__int128 divHalfEven(__int128 n, __int128 d)
{
    __int128 q = n / d;
    __int128 r = n % d;
    if (r == 0) return q;
    // C++ division cuts towards zero and the remainder takes the sign of n, hence the magnitude
    // here. Doubling it compares with a half without fractions: 25 / 10 leaves 5, a tie, and stays
    // at the even 2, while 35 / 10 goes to 4.
    __int128 twice = (r < 0 ? -r : r) * 2;
    int sign = (n < 0) ? -1 : 1;
    if (twice > d || (twice == d && (q % 2 != 0))) q += sign;
    return q;
}

__int128 divHalfUp(__int128 n, __int128 d)
{
    __int128 q = n / d;
    __int128 r = n % d;
    if (r == 0) return q;
    __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice >= d) q += (n < 0) ? -1 : 1;
    return q;
}

int64_t pow10(int places)
{
    int64_t p = 1;
    for (int i = 0; i < places; ++i) p *= 10;
    return p;
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') { negative = text[0] == u'-'; ++i; }
    __int128 whole = 0;
    int wholeDigits = 0;
    bool tooLarge = false;
    // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value; the test below 128 keeps to ASCII.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        // Past the range the digits are still read, so that a malformed tail gives nullopt.
        if (!tooLarge) whole = whole * 10 + (text[i].unicode() - '0');
        // No digit is added after the first value above 99,999,999,999, which also keeps whole
        // from overflowing on a very long text.
        if (whole > MaxRaw / Scale) tooLarge = true;
        ++i; ++wholeDigits;
    }
    __int128 frac = 0;
    int fracDigits = 0;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            if (fracDigits < 18) { frac = frac * 10 + (text[i].unicode() - '0'); ++fracDigits; }
            ++i;
        }
    }
    if (i != text.size() || (wholeDigits == 0 && fracDigits == 0)) return std::nullopt;
    if (tooLarge) throw DecimalRangeError();
    __int128 raw = whole * Scale;
    // Up to four decimals are scaled up: "12.34" adds 34 * 100 to 120000. More are rounded and may
    // carry into the whole part: "0.99995" gives 99995 / 10, a tie at the odd 9999, so 10000,
    // which is 1.
    if (fracDigits <= 4) raw += frac * pow10(4 - fracDigits);
    else raw += divHalfEven(frac, pow10(fracDigits - 4));
    if (negative) raw = -raw;
    return checked(raw);
}

Decimal Decimal::leadingNumber(const QString& input)
{
    const QString text = input.trimmed();
    int end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) ++end;
    bool dot = false;
    while (end < text.size()) {
        const QChar c = text[end];
        if (c.isDigit() && c.unicode() < 128) { ++end; continue; }
        if (c == u'.' && !dot) { dot = true; ++end; continue; }
        break;
    }
    QString head = text.left(end);
    if (head.endsWith(u'.')) head.chop(1);
    return parse(head).value_or(Decimal());
}

Decimal Decimal::fromVariant(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    switch (v.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (v.toULongLong() > uint64_t(MaxRaw / Scale)) throw DecimalRangeError();
        return fromInt(int64_t(v.toULongLong()));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return fromInt(v.toLongLong());
    case QMetaType::Bool:
        return fromInt(v.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float: {
        // SQLite keeps NUMERIC values that are not whole as binary doubles: its decimal
        // text with four places is the stored amount.
        const double d = v.toDouble();
        // An infinity or NaN would parse to nullopt and make the dereference below invalid. The
        // bound is only coarse; parse() applies the exact range.
        if (!std::isfinite(d) || std::fabs(d) >= 1e12) throw DecimalRangeError();
        return *parse(QString::number(d, 'f', 4));
    }
    default:
        return parse(v.toString()).value_or(Decimal());
    }
}

Decimal Decimal::roundedHalfEven(int places) const
{
    if (places >= 4) return *this;
    if (places < 0) places = 0;
    const int64_t unit = pow10(4 - places);
    return checked(divHalfEven(raw_, unit) * unit);
}

Decimal Decimal::roundedHalfUp(int places) const
{
    if (places >= 4) return *this;
    if (places < 0) places = 0;
    const int64_t unit = pow10(4 - places);
    // 12.345 to two places: 123450 / 100 leaves 50, a tie, so 1235 and 12.35, where
    // roundedHalfEven() stays at 12.34.
    return checked(divHalfUp(raw_, unit) * unit);
}

QString Decimal::toSqlText() const
{
    const bool negative = raw_ < 0;
    const uint64_t a = negative ? uint64_t(0) - uint64_t(raw_) : uint64_t(raw_);
    QString s = QString::number(a / Scale) + u'.' + QString::number(a % Scale).rightJustified(4, u'0');
    return negative ? u'-' + s : s;
}

QString Decimal::toString() const
{
    QString s = toSqlText();
    while (s.endsWith(u'0')) s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
    if (s == u"-0") s = QStringLiteral("0");
    return s;
}

QString Decimal::toString(int places) const
{
    if (places < 0) places = 0;
    if (places > 4) places = 4;
    // Only shown, never kept: the largest amount rounded may show one digit more.
    const __int128 rounded = divHalfEven(raw_, pow10(4 - places));
    // The sign is read after rounding, so that -0.004 at two places shows "0.00" and not "-0.00".
    const bool negative = rounded < 0;
    const uint64_t a = uint64_t(negative ? -rounded : rounded);
    const uint64_t unit = uint64_t(pow10(places));
    QString s = QString::number(a / unit);
    if (places > 0) s += u'.' + QString::number(a % unit).rightJustified(places, u'0');
    return negative ? u'-' + s : s;
}

Decimal Decimal::operator*(Decimal o) const
{
    __int128 p = __int128(raw_) * o.raw_;
    return checked(divHalfEven(p, Scale));
}

std::optional<Decimal> Decimal::dividedBy(Decimal o) const
{
    if (o.raw_ == 0) return std::nullopt;
    // Scaling before the division keeps four decimals: 1 / 3 becomes 100000000 / 30000 = 3333, or
    // 0.3333.
    __int128 n = __int128(raw_) * Scale;
    __int128 d = o.raw_;
    if (d < 0) { n = -n; d = -d; }
    return checked(divHalfEven(n, d));
}

Decimal Decimal::plusProductRounded(Decimal a, Decimal b, int places) const
{
    places = places < 0 ? 0 : places > 4 ? 4 : places;
    // In units of 10^-8: this, and the product exactly.
    const __int128 exact = __int128(raw_) * Scale + __int128(a.raw_) * b.raw_;
    const int64_t unit = pow10(4 - places);
    // A single division does both steps. 0 + 0.0833 * 0.06 is 499800 against a divisor of 1000000,
    // less than half, so 0.00 at two places; rounding to 0.0050 first would end at 0.01.
    return checked(divHalfUp(exact, __int128(Scale) * unit) * unit);
}

std::optional<Decimal> Decimal::dividedRounded(Decimal o, int places) const
{
    if (o.raw_ == 0) return std::nullopt;
    places = places < 0 ? 0 : places > 4 ? 4 : places;
    const int64_t unit = pow10(4 - places);
    __int128 n = __int128(raw_) * Scale;
    // With unit in the divisor the quotient already counts the wanted places: 10 / 3 at two places
    // is 1000000000 / 3000000 = 333, and times 100 that is 3.33.
    __int128 d = __int128(o.raw_) * unit;
    if (d < 0) { n = -n; d = -d; }
    return checked(divHalfUp(n, d) * unit);
}

} // namespace salon
