/*
 * Checks the wording of money amounts in Chinese capital numerals, the padding of numbers to a
 * print width, and the conversion between millimetres and twips. Whole amounts go through reading,
 * rounding and sign; the integer and decimal parts are then called directly with bare digit
 * strings.
 */
#include "capitals.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace salon;

TEST(Capitals, WritesAmounts)
{
    // Amounts are rounded to two decimals first: 1.995 becomes 2.00 and ends in 整, while 1.994
    // keeps 玖分. A minus sign survives rounding to zero. An all-zero group of four adds nothing
    // (100001000), but 0001 in the 万 group brings 零 (100010000).
    const struct {
        const char* amount;
        const char* expected;
    } cases[] = {
        {"1234.5", "壹仟贰佰叁拾肆元伍角整"},
        {"100", "壹佰元整"},
        {"10.2", "壹拾元贰角整"},
        {"0.05", "零元伍分"},
        {"-36.78", "负叁拾陆元柒角捌分"},
        {"1001", "壹仟零壹元整"},
        {"10001", "壹万零壹元整"},
        {"100000", "壹拾万元整"},
        {"1000001", "壹佰万零壹元整"},
        {"100001000", "壹亿壹仟元整"},
        {"1.995", "贰元整"},
        {"9.995", "壹拾元整"},
        {"1.994", "壹元玖角玖分"},
        {"", "零元整"},
        {"abc", "零元整"},
        {"0", "零元整"},
        {"-0.001", "负零元整"},
        {"1.05", "壹元伍分"},
        {"0.5", "零元伍角整"},
        {"12.5元", "壹拾贰元伍角整"},
        {" 7.", "柒元整"},
        {"1010", "壹仟零壹拾元整"},
        {"10100", "壹万零壹佰元整"},
        {"100010000", "壹亿零壹万元整"},
        {"12345678901.23", "壹佰贰拾叁亿肆仟伍佰陆拾柒万捌仟玖佰零壹元贰角叁分"},
        {"99999999999.99", "玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInCapitals(QString::fromUtf8(c.amount)), QString::fromUtf8(c.expected)) << c.amount;
    EXPECT_THROW(AmountInCapitals(QStringLiteral("99999999999999999999")), std::overflow_error);
}

TEST(Capitals, WritesTheParts)
{
    EXPECT_EQ(CapitalsIntegerPart(QStringLiteral("000")), QStringLiteral("零"));
    EXPECT_EQ(CapitalsIntegerPart(QStringLiteral("0105")), QStringLiteral("壹佰零伍"));
    EXPECT_EQ(CapitalsIntegerPart(QStringLiteral("1000000000000001")), QStringLiteral("壹仟兆零壹"));
    EXPECT_EQ(CapitalsDecimalPart(QString()), QStringLiteral("整"));
    EXPECT_EQ(CapitalsDecimalPart(QStringLiteral("3")), QStringLiteral("叁角整"));
    EXPECT_EQ(CapitalsDecimalPart(QStringLiteral("07")), QStringLiteral("柒分"));
    // The third digit is dropped, not rounded, so the caller must round beforehand.
    EXPECT_EQ(CapitalsDecimalPart(QStringLiteral("459")), QStringLiteral("肆角伍分"));
}

TEST(Capitals, PadsNumbersWithoutCuttingThem)
{
    // Mode F fixes two decimals with halves going away from zero, so ±0.125 gives ±0.13; G leaves
    // 3.5 as it is.
    const struct {
        const char* number;
        int width;
        const char* mode;
        const char* expected;
    } cases[] = {
        {"3.5", 10, "F", "      3.50"},
        {"-0.5", 6, "F", " -0.50"},
        {"0.125", 6, "F", "  0.13"},
        {"-0.125", 6, "F", " -0.13"},
        {"1234.5", 7, "F", "1234.50"},
        {"1234.5", 5, "F", "1234.50"},  // wider than the field: printed whole
        {"123456789.25", 10, "F", "123456789.25"},
        {"3.5", 6, "G", "   3.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadNumber(*Decimal::parse(QString::fromLatin1(c.number)), c.width, QString::fromLatin1(c.mode)),
                  QString::fromLatin1(c.expected))
            << c.number << " " << c.width;
}

TEST(Capitals, ConvertsPrintUnits)
{
    EXPECT_EQ(MmToTwips(10), 567);
    EXPECT_EQ(MmToTwips(0), 0);
    EXPECT_EQ(MmToTwips(-10), -567);
    EXPECT_EQ(MmToTwips(25.4), 1440);
    EXPECT_EQ(TwipsToMm(567), 10);
    EXPECT_EQ(TwipsToMm(1440), 25);
    // This falls just short of 26 mm, so truncating would give 25.
    EXPECT_EQ(TwipsToMm(1474.0157), 26);  // 26.0000 mm
    // Results beyond the int range are clamped.
    EXPECT_EQ(TwipsToMm(1e20), INT32_MAX);
}
