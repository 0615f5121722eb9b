#pragma once
// Fixed-point number of four decimal places for money, prices and quantities.
// Held as a 64-bit count of ten-thousandths; no double arithmetic anywhere.
//
// Every value lies within ±Decimal::max() = ±99,999,999,999.9999: fifteen significant digits, the
// most that both engines store, read back and add up exactly (SQLite keeps a NUMERIC with decimals
// as a binary double). Whatever would leave that range (a parsed text, a whole number or double
// converted, a sum, difference, product, quotient or rounding) throws DecimalRangeError instead of
// giving a wrapped, cut or zero value.
#include <QString>
#include <QMetaType>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace salon {

// A number beyond the range of Decimal. what() and message() give the text for the user.
class DecimalRangeError : public std::overflow_error {
public:
    DecimalRangeError();
    static QString message();
};

class Decimal {
public:
    static constexpr int64_t Scale = 10000;
    static constexpr int64_t MaxRaw = 999'999'999'999'999;  // 99,999,999,999.9999

    constexpr Decimal() = default;
    static constexpr Decimal fromRaw(int64_t raw)
    {
        if (raw > MaxRaw || raw < -MaxRaw) throw DecimalRangeError();
        Decimal d;
        d.raw_ = raw;
        return d;
    }
    static constexpr Decimal fromInt(int64_t whole)
    {
        if (whole > MaxRaw / Scale || whole < -(MaxRaw / Scale)) throw DecimalRangeError();
        return fromRaw(whole * Scale);
    }
    static constexpr Decimal max() { return fromRaw(MaxRaw); }

    // Parses "-12.345", "12", ".5"; "1e3" and other texts that are no plain number give nullopt.
    // More than four decimals round a half to even. A number beyond the range throws.
    static std::optional<Decimal> parse(const QString& text);
    // Leading number of a text ("12.5元" gives 12.5, "abc" gives 0), as the float-cash rule reads it.
    // A number beyond the range throws.
    static Decimal leadingNumber(const QString& text);
    // A value read from a database column: integers, texts and (SQLite) doubles; Null and a text
    // that is no number give 0. A number beyond the range, an infinity or NaN throws.
    static Decimal fromVariant(const QVariant& v);

    constexpr int64_t raw() const { return raw_; }
    int64_t truncated() const { return raw_ / Scale; }
    bool isZero() const { return raw_ == 0; }

    // Rounds to the given number of places (0..4), a half to the even neighbour.
    Decimal roundedHalfEven(int places) const;
    // Rounds to the given number of places, a half away from zero.
    Decimal roundedHalfUp(int places) const;

    // "12.3400" with all four places: the form that is bound into SQL.
    QString toSqlText() const;
    // Shortest text: "12.34", "12", "-0.5".
    QString toString() const;
    // With exactly `places` decimals (rounded half to even first; a display, so never refused).
    QString toString(int places) const;
    QVariant toVariant() const { return toSqlText(); }

    // Two values in range never overflow the 64 bits; the result is checked against the range.
    Decimal operator-() const { return fromRaw(-raw_); }
    Decimal operator+(Decimal o) const { return fromRaw(raw_ + o.raw_); }
    Decimal operator-(Decimal o) const { return fromRaw(raw_ - o.raw_); }
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    // Product and quotient round to four places, a half to the even neighbour.
    Decimal operator*(Decimal o) const;
    // Division by zero is the caller's to prevent; it gives std::nullopt here.
    std::optional<Decimal> dividedBy(Decimal o) const;

    // Rounded once, a half away from zero, to `places` (0..4), from the exact value: this plus
    // a x b, and this / o (nullopt for o = 0). Money worked out of a product or quotient rounds
    // so, never first to four places and then again.
    Decimal plusProductRounded(Decimal a, Decimal b, int places) const;
    std::optional<Decimal> dividedRounded(Decimal o, int places) const;

    auto operator<=>(const Decimal&) const = default;

private:
    int64_t raw_ = 0;
};

} // namespace salon
Q_DECLARE_METATYPE(salon::Decimal)
