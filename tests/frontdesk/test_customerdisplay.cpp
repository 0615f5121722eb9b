/*
 * Drives the customer display through a pseudo-terminal and compares the raw bytes that arrive
 * with expected hex. The other tests point it at a device path that does not exist, where a
 * message box must appear and control must return, and check how a port word becomes a device
 * path.
 */
#include "customerdisplay.h"
#include "dialogscript.h"
#include "pty.h"
#include <gtest/gtest.h>

using namespace salon;
using salon::test::Pty;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }
Decimal dec(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

} // namespace

TEST(CustomerDisplay, SendsEachKindOfAmountOnTheLine)
{
    Pty pty;
    CustomerDisplay display;
    display.configure(pty.path(), 9600);
    const struct {
        const char* kind;
        const char* amount;
        // Hex of the whole message. The amount travels as ASCII, so 12.5 is 31322e35, and the last
        // byte follows the kind: 34 for 找零, 30 for a kind not matched.
        const char* bytes;
    } cases[] = {
        {"找零", "12.5", "18" "1b5141" "31322e35" "0d" "1b7334"},
        {"单价", "12.3456", "18" "1b5141" "31322e33343536" "0d" "1b7331"},
        {"合计", "300", "18" "1b5141" "333030" "0d" "1b7332"},
        {"实收金额", "-8.1", "18" "1b5141" "2d382e31" "0d" "1b7333"},
        {"", "0", "18" "1b5141" "30" "0d" "1b7330"},
        {"找零 ", "1", "18" "1b5141" "31" "0d" "1b7330"},  // the kind is matched exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        display.show(QString::fromUtf8(c.kind), dec(c.amount));
        EXPECT_EQ(pty.readAll().toHex(), hex(c.bytes).toHex());
    }
}

TEST(CustomerDisplay, AFailedSendIsReportedAndTheCallerGoesOn)
{
    CustomerDisplay display;
    display.configure(QStringLiteral("/nonexistent/tty"), 9600);
    test::DialogScript script;
    script.message(QStringLiteral("发送失败！"));
    display.show(QStringLiteral("找零"), dec("1"));
    EXPECT_TRUE(script.finished());
}

TEST(CustomerDisplay, PortWordsNameTheSerialDevice)
{
    // COM numbers count from 1 and ttyS numbers from 0, hence COM2 gives ttyS1.
    EXPECT_EQ(CustomerDisplay::DevicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(CustomerDisplay::DevicePath(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(CustomerDisplay::DevicePath(QStringLiteral("COM5")), QString());
    EXPECT_EQ(CustomerDisplay::DevicePath(QStringLiteral("COMX")), QString());
}
