// Text lengths in the ANSI code page.
#include "ansitext.h"

#include <gtest/gtest.h>

using namespace salon;

TEST(AnsiText, CountsInTheAnsiCodePage)
{
    // The Chinese character takes two bytes and the letter one.
    EXPECT_EQ(AnsiByteLength(QStringLiteral("中a")), 3);
    EXPECT_EQ(AnsiByteLength(QString()), 0);
    EXPECT_EQ(AnsiByteLength(QStringLiteral("😀")), 4);  // beyond the double-byte set
    // A character that does not fit whole is left out, and the text ends there: 5 bytes of 中文字
    // give two characters, and in a😀b the 4 byte emoji would end at byte 5, so only a remains.
    const struct {
        QString text;
        int bytes;
        QString expected;
    } cases[] = {
        {QStringLiteral("中文字"), 5, QStringLiteral("中文")},
        {QStringLiteral("中文字"), 1, QString()},
        {QStringLiteral("ab中"), 3, QStringLiteral("ab")},
        {QStringLiteral("ab中"), 4, QStringLiteral("ab中")},
        {QStringLiteral("a😀b"), 4, QStringLiteral("a")},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(LeftBytes(c.text, c.bytes), c.expected) << c.text.toStdString() << " " << c.bytes;
}
