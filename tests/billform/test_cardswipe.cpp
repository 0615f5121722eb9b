// Card numbers as the boxes pad them, and the card reader's input: swipes told from typing, and the box that reads the card.
#include "cardswipe.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace salon::billform;

TEST(CardNumbers, PaddedToTheCardLength)
{
    struct Case { const char* typed; int len; const char* padded; };
    const Case cases[] = {{"7", 6, "000007"}, {"7", 0, "7"},         {"123", 10, "0000000123"},
                          {"1234567", 6, "1234567"}, {"", 6, ""}, {"12a", 6, "12a"}};
    for (const Case& k : cases)
        EXPECT_EQ(PadCardNumber(QString::fromUtf8(k.typed), k.len), QString::fromUtf8(k.padded)) << k.typed << " " << k.len;
}

TEST(CardSwipe, OnlyTheWordsThatAllowItLetANumberBeTyped)
{
    struct Case {
        const char* setting;
        bool typed;
    };
    for (const Case& c : {Case{"允许键盘输入", true}, Case{" 允许键盘输入 ", true}, Case{"只允许刷卡", false}, Case{"", false}})
        EXPECT_EQ(CardKeyboardEntryAllowed(QString::fromUtf8(c.setting)), c.typed) << c.setting;
}

TEST(CardSwipe, BufferTellsSwipesFromTyping)
{
    auto feed = [](SwipeBuffer& b, const QString& keys, int msec) {
        SwipeBuffer::Step last = SwipeBuffer::Step::Buffered;
        for (char32_t k : keys.toUcs4()) last = b.key(k, msec);
        return last;
    };
    SwipeBuffer b;
    EXPECT_EQ(feed(b, QStringLiteral(";0012345?"), 36000), SwipeBuffer::Step::Completed);
    EXPECT_EQ(b.number(), QStringLiteral("0012345"));
    EXPECT_EQ(b.count(), 0);
    EXPECT_EQ(b.key(U'1', 36000), SwipeBuffer::Step::Refused);
    EXPECT_EQ(b.count(), 0);
    // "?" within a second of ";" completes, also across the turn of a clock second and of midnight;
    // later it is refused.
    EXPECT_EQ(feed(b, QStringLiteral(";12"), 36000900), SwipeBuffer::Step::Buffered);
    EXPECT_EQ(b.key(U'?', 36001100), SwipeBuffer::Step::Completed);
    EXPECT_EQ(feed(b, QStringLiteral(";12"), 86399800), SwipeBuffer::Step::Buffered);
    EXPECT_EQ(b.key(U'?', 300), SwipeBuffer::Step::Completed);
    EXPECT_EQ(feed(b, QStringLiteral(";12"), 36000000), SwipeBuffer::Step::Buffered);
    EXPECT_EQ(b.key(U'?', 36001001), SwipeBuffer::Step::TooSlow);
    EXPECT_EQ(b.count(), 0);
    // 14 characters between ";" and "?" never complete: the buffer is full.
    EXPECT_EQ(feed(b, QStringLiteral(";12345678901234"), 36000), SwipeBuffer::Step::Buffered);
    EXPECT_EQ(b.key(U'?', 36000), SwipeBuffer::Step::Ignored);
    EXPECT_EQ(b.count(), 15);
    b.clear();
    EXPECT_EQ(feed(b, QStringLiteral(";1234567890123?"), 36000), SwipeBuffer::Step::Completed);
    EXPECT_EQ(b.number(), QStringLiteral("1234567890123"));
}

// A number typed or swiped marks the box changed; leaving the box then reads the card once, and
// leaving it unchanged reads nothing.
TEST(CardSwipe, EntryReadsTheCardWhenTheFocusLeavesAChangedBox)
{
    for (const bool keyboard : {true, false}) {
        SCOPED_TRACE(keyboard ? "typed" : "swiped");
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* card = new QLineEdit;
        auto* other = new QLineEdit;
        layout->addWidget(card);
        layout->addWidget(other);
        auto* entry = new CardSwipeEntry(card, keyboard);
        int reads = 0;
        QObject::connect(entry, &CardSwipeEntry::readRequested, [&] { ++reads; });
        SetSwipeClock([] { return QTime(10, 0, 0); });
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

        card->setFocus(Qt::TabFocusReason);
        other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(reads, 0);

        card->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(card, keyboard ? QStringLiteral("123") : QStringLiteral(";123?"));
        EXPECT_EQ(card->text(), QStringLiteral("123"));
        EXPECT_TRUE(entry->isChanged());
        other->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(reads, 1);
        EXPECT_FALSE(entry->isChanged());
        SetSwipeClock({});
    }
}
