/*
 * Pins down the fixed-point arithmetic of Decimal: four fractional digits, ties rounded to the
 * even neighbour unless half-up is asked for, and a hard limit on magnitude. Text, integers,
 * doubles and variants are turned into values, and results are compared as printed text, so a lost
 * or extra digit shows up directly. Two kinds of failure are kept apart: malformed text gives an
 * empty optional from parse, while a well-formed number that is too large throws
 * DecimalRangeError. The tests share no state and need neither a database nor a fixture.
 */
#include "decimal.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using salon::Decimal;
using salon::DecimalRangeError;

namespace {

// Dereferences the optional without checking it, so the text must be a well-formed number. One
// that is out of range throws inside parse, before the dereference, which is what the range cases
// below rely on.
Decimal dec(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

} // namespace

TEST(Decimal, ParsesAndPrints)
{
    struct Case { const char* in; const char* sql; };
    // The fifth decimal decides the rounding: 0.00015 is 1.5 units of 0.0001 and goes to the even
    // 2, while -99999999999.99994 drops back to the limit and so stays in range.
    const Case cases[] = {
        {"0", "0.0000"}, {"12", "12.0000"}, {"-12.5", "-12.5000"}, {".5", "0.5000"}, {"+3.14159", "3.1416"},
        {"0.00005", "0.0000"},  // a half goes to the even neighbour
        {"0.00015", "0.0002"}, {"-0.00015", "-0.0002"}, {" 7.25 ", "7.2500"},
        {"99999999999.9999", "99999999999.9999"}, {"-99999999999.99994", "-99999999999.9999"},
    };
    for (const Case& c : cases) {
        const auto d = Decimal::parse(QString::fromUtf8(c.in));
        // ASSERT rather than EXPECT, because the next line dereferences d.
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->toSqlText().toStdString(), c.sql) << c.in;
    }
    // Exponents are refused, as are a sign or a point without digits, although ".5" above is
    // accepted.
    for (const char* bad : {"", "abc", "1e3", "1.2.3", "-", "."}) EXPECT_FALSE(Decimal::parse(QString::fromUtf8(bad))) << bad;
}

TEST(Decimal, ArithmeticRoundsHalfToEven)
{
    const Decimal a = *Decimal::parse(QStringLiteral("0.0001"));
    const Decimal half = *Decimal::parse(QStringLiteral("0.5"));
    EXPECT_EQ((a * half).toSqlText(), QStringLiteral("0.0000"));  // 0.00005 → 0.0000
    EXPECT_EQ((*Decimal::parse(QStringLiteral("0.0003")) * half).toSqlText(), QStringLiteral("0.0002"));  // 0.00015 → 0.0002
    // toString drops trailing zeros, where toSqlText keeps all four decimals.
    EXPECT_EQ((*Decimal::parse(QStringLiteral("19.99")) * Decimal::fromInt(3)).toString(), QStringLiteral("59.97"));
    EXPECT_EQ(Decimal::fromInt(10).dividedBy(Decimal::fromInt(3))->toSqlText(), QStringLiteral("3.3333"));
    // -0.66666… goes to the nearest unit, -0.6667; cutting digits off would give -0.6666.
    EXPECT_EQ(Decimal::fromInt(-2).dividedBy(Decimal::fromInt(3))->toSqlText(), QStringLiteral("-0.6667"));
    // Division by zero gives an empty optional, not an exception; a quotient out of range throws
    // instead.
    EXPECT_FALSE(Decimal::fromInt(1).dividedBy(Decimal()));
    EXPECT_EQ(Decimal::parse(QStringLiteral("2.5"))->roundedHalfEven(0).toString(), QStringLiteral("2"));
    EXPECT_EQ(Decimal::parse(QStringLiteral("3.5"))->roundedHalfEven(0).toString(), QStringLiteral("4"));
    EXPECT_EQ(Decimal::parse(QStringLiteral("2.5"))->roundedHalfUp(0).toString(), QStringLiteral("3"));
    // Half-up moves a tie away from zero, so -2.5 becomes -3 and not -2.
    EXPECT_EQ(Decimal::parse(QStringLiteral("-2.5"))->roundedHalfUp(0).toString(), QStringLiteral("-3"));
    // 1.005 is exactly 100.5 hundredths, a true tie, so the even 100 wins.
    EXPECT_EQ(Decimal::parse(QStringLiteral("1.005"))->toString(2), QStringLiteral("1.00"));
}

TEST(Decimal, LeadingNumberAndVariants)
{
    // Reads the number at the start of the text and ignores what follows; with no number there,
    // the result is 0.
    EXPECT_EQ(Decimal::leadingNumber(QStringLiteral("12.5元")).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(Decimal::leadingNumber(QStringLiteral("")).toString(), QStringLiteral("0"));
    EXPECT_EQ(Decimal::leadingNumber(QStringLiteral("abc")).toString(), QStringLiteral("0"));
    EXPECT_EQ(Decimal::leadingNumber(QStringLiteral("-3.")).toString(), QStringLiteral("-3"));
    // The double 0.1 has no exact binary form; rounding to four decimals removes the error.
    EXPECT_EQ(Decimal::fromVariant(QVariant(0.1)).toSqlText(), QStringLiteral("0.1000"));
    EXPECT_EQ(Decimal::fromVariant(QVariant(qlonglong(42))).toString(), QStringLiteral("42"));
    EXPECT_EQ(Decimal::fromVariant(QVariant()).toString(), QStringLiteral("0"));
    EXPECT_EQ(Decimal::fromVariant(QVariant(QStringLiteral("12.3400"))).toString(), QStringLiteral("12.34"));
}

// Every way a value is made either lands within ±99,999,999,999.9999 or throws: nothing wraps,
// nothing is cut, nothing reads as 0.
TEST(Decimal, RefusesWhatLiesBeyondItsRange)
{
    // The lambdas below capture max and tiny by reference, so both must outlive the loop that
    // calls them.
    const Decimal max = Decimal::max();
    const Decimal tiny = dec("0.0001");
    struct Case {
        const char* what;
        // Deferred so that a throwing case throws inside EXPECT_THROW in the loop, not while the
        // table is being built.
        std::function<Decimal()> make;
        const char* expected;  // nullptr: DecimalRangeError
    };
    // Many cases come in pairs, one on the limit and one just past it. 922337203685477.5808 in
    // units of 0.0001 is 2^63, one more than a signed 64-bit integer holds, and 1000000000000000
    // scaled by 10,000 overflows it too.
    const Case cases[] = {
        {"largest text", [] { return dec("99999999999.9999"); }, "99999999999.9999"},
        {"one past it", [] { return dec("100000000000"); }, nullptr},
        {"rounded past it", [] { return dec("99999999999.99995"); }, nullptr},
        {"once read as negative", [] { return dec("922337203685477.5808"); }, nullptr},
        {"below the smallest", [] { return dec("-100000000000.0000"); }, nullptr},
        {"many digits", [] { return dec("123456789012345678901234567890"); }, nullptr},
        {"leading number", [] { return Decimal::leadingNumber(QStringLiteral("100000000000元")); }, nullptr},
        {"whole number", [] { return Decimal::fromInt(99999999999); }, "99999999999.0000"},
        {"whole number past it", [] { return Decimal::fromInt(100000000000); }, nullptr},
        {"once read as negative", [] { return Decimal::fromInt(1000000000000000); }, nullptr},
        {"smallest 64-bit", [] { return Decimal::fromInt(std::numeric_limits<int64_t>::min()); }, nullptr},
        {"raw", [] { return Decimal::fromRaw(Decimal::MaxRaw + 1); }, nullptr},
        {"sum", [&] { return max - tiny + tiny; }, "99999999999.9999"},
        {"sum past it", [&] { return max + tiny; }, nullptr},
        {"9E10 + 9E10", [] { return dec("90000000000") + dec("90000000000"); }, nullptr},
        {"difference past it", [&] { return -max - tiny; }, nullptr},
        {"product", [&] { return max * dec("-1"); }, "-99999999999.9999"},
        {"product past it", [] { return dec("1000000") * dec("100000"); }, nullptr},
        {"product of the largest", [&] { return max * max; }, nullptr},
        {"quotient", [&] { return *max.dividedBy(dec("1")); }, "99999999999.9999"},
        {"quotient past it", [&] { return *max.dividedBy(dec("0.5")); }, nullptr},
        {"quotient by the smallest", [] { return *dec("10000000").dividedBy(dec("0.0001")); }, nullptr},
        {"rounding", [] { return dec("99999999999.4999").roundedHalfEven(0); }, "99999999999.0000"},
        {"rounding past it", [&] { return max.roundedHalfEven(2); }, nullptr},
        {"rounding up past it", [] { return dec("-99999999999.995").roundedHalfUp(2); }, nullptr},
        {"double", [] { return Decimal::fromVariant(QVariant(99999999999.9999)); }, "99999999999.9999"},
        {"double past it", [] { return Decimal::fromVariant(QVariant(1e15)); }, nullptr},
        {"infinity", [] { return Decimal::fromVariant(QVariant(std::numeric_limits<double>::infinity())); }, nullptr},
        {"not a number", [] { return Decimal::fromVariant(QVariant(std::numeric_limits<double>::quiet_NaN())); }, nullptr},
        {"text past it", [] { return Decimal::fromVariant(QVariant(QStringLiteral("999999999999999.9999"))); }, nullptr},
        {"64-bit past it", [] { return Decimal::fromVariant(QVariant(qlonglong(100000000000))); }, nullptr},
        {"unsigned past it", [] { return Decimal::fromVariant(QVariant(qulonglong(18446744073709551615ULL))); }, nullptr},
        {"text that is no number", [] { return Decimal::fromVariant(QVariant(QStringLiteral("abc"))); }, "0.0000"},
    };
    for (const Case& c : cases) {
        if (c.expected) {
            EXPECT_EQ(c.make().toSqlText().toStdString(), c.expected) << c.what;
        } else {
            // Another exception type, or none, fails the case.
            EXPECT_THROW(c.make(), DecimalRangeError) << c.what;
        }
    }
    // A malformed text stays "no number", however long; a refused sum leaves the total as it was.
    EXPECT_FALSE(Decimal::parse(QStringLiteral("1234567890123456789012345x")));
    // The exponent makes this malformed, so it yields an empty optional even though 10^20 would be
    // out of range.
    EXPECT_FALSE(Decimal::parse(QStringLiteral("1e20")));
    Decimal total = max;
    EXPECT_THROW(total += tiny, DecimalRangeError);
    EXPECT_EQ(total, max);
    EXPECT_EQ(QString::fromUtf8(DecimalRangeError().what()), DecimalRangeError::message());
    // Shown, the largest amount rounds to one digit more rather than failing the display.
    EXPECT_EQ(max.toString(2), QStringLiteral("100000000000.00"));
    // Display rounding may pass the limit: 99999999999.9999 to no decimals carries into a twelfth
    // digit, whereas roundedHalfEven(2) on the same amount throws, since it must return a Decimal.
    EXPECT_EQ((-max).toString(0), QStringLiteral("-100000000000"));
}
