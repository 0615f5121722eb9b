#include "decimal.h"

#include <gtest/gtest.h>

using salon::Decimal;

TEST(Decimal, ParsesAndPrints)
{
    struct Case { const char* in; const char* sql; };
    const Case cases[] = {
        {"0", "0.0000"}, {"12", "12.0000"}, {"-12.5", "-12.5000"}, {".5", "0.5000"}, {"+3.14159", "3.1416"},
        {"0.00005", "0.0000"},  // a half goes to the even neighbour
        {"0.00015", "0.0002"}, {"-0.00015", "-0.0002"}, {" 7.25 ", "7.2500"},
        {"900000000000000", "900000000000000.0000"},
    };
    for (const Case& c : cases) {
        const auto d = Decimal::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->toSqlText().toStdString(), c.sql) << c.in;
    }
    for (const char* bad : {"", "abc", "1e3", "1.2.3", "-", "."}) EXPECT_FALSE(Decimal::parse(QString::fromUtf8(bad))) << bad;
}

TEST(Decimal, ArithmeticRoundsHalfToEven)
{
    const Decimal a = *Decimal::parse(QStringLiteral("0.0001"));
    const Decimal half = *Decimal::parse(QStringLiteral("0.5"));
    EXPECT_EQ((a * half).toSqlText(), QStringLiteral("0.0000"));  // 0.00005 → 0.0000
    EXPECT_EQ((*Decimal::parse(QStringLiteral("0.0003")) * half).toSqlText(), QStringLiteral("0.0002"));  // 0.00015 → 0.0002
    EXPECT_EQ((*Decimal::parse(QStringLiteral("19.99")) * Decimal::fromInt(3)).toString(), QStringLiteral("59.97"));
    EXPECT_EQ(Decimal::fromInt(10).dividedBy(Decimal::fromInt(3))->toSqlText(), QStringLiteral("3.3333"));
    EXPECT_EQ(Decimal::fromInt(-2).dividedBy(Decimal::fromInt(3))->toSqlText(), QStringLiteral("-0.6667"));
    EXPECT_FALSE(Decimal::fromInt(1).dividedBy(Decimal()));
    EXPECT_EQ(Decimal::parse(QStringLiteral("2.5"))->roundedHalfEven(0).toString(), QStringLiteral("2"));
    EXPECT_EQ(Decimal::parse(QStringLiteral("3.5"))->roundedHalfEven(0).toString(), QStringLiteral("4"));
    EXPECT_EQ(Decimal::parse(QStringLiteral("2.5"))->roundedHalfUp(0).toString(), QStringLiteral("3"));
    EXPECT_EQ(Decimal::parse(QStringLiteral("-2.5"))->roundedHalfUp(0).toString(), QStringLiteral("-3"));
    EXPECT_EQ(Decimal::parse(QStringLiteral("1.005"))->toString(2), QStringLiteral("1.00"));
}

TEST(Decimal, LeadingNumberAndVariants)
{
    EXPECT_EQ(Decimal::leadingNumber(QStringLiteral("12.5元")).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(Decimal::leadingNumber(QStringLiteral("")).toString(), QStringLiteral("0"));
    EXPECT_EQ(Decimal::leadingNumber(QStringLiteral("abc")).toString(), QStringLiteral("0"));
    EXPECT_EQ(Decimal::leadingNumber(QStringLiteral("-3.")).toString(), QStringLiteral("-3"));
    EXPECT_EQ(Decimal::fromVariant(QVariant(0.1)).toSqlText(), QStringLiteral("0.1000"));
    EXPECT_EQ(Decimal::fromVariant(QVariant(qlonglong(42))).toString(), QStringLiteral("42"));
    EXPECT_EQ(Decimal::fromVariant(QVariant()).toString(), QStringLiteral("0"));
    EXPECT_EQ(Decimal::fromVariant(QVariant(QStringLiteral("12.3400"))).toString(), QStringLiteral("12.34"));
}
