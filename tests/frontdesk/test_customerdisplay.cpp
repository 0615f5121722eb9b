#include "customerdisplay.h"
#include "dialogscript.h"
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace salon;

namespace {

// The far end of a serial line: a pseudo-terminal in raw mode whose bytes the test reads.
class Pty {
public:
    Pty()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        path_ = QString::fromLatin1(ptsname(master_));
        // Raw on both ends, so CR and the control bytes pass unchanged.
        const int slave = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        slave_ = slave;  // kept open so the line stays up between the display's opens
    }
    ~Pty()
    {
        ::close(slave_);
        ::close(master_);
    }
    const QString& path() const { return path_; }
    QByteArray readAll()
    {
        QByteArray out;
        pollfd p{master_, POLLIN, 0};
        while (poll(&p, 1, 200) > 0) {
            char buf[256];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, n);
        }
        return out;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};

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
    EXPECT_EQ(CustomerDisplay::DevicePath(QStringLiteral("COM2")), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(CustomerDisplay::DevicePath(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(CustomerDisplay::DevicePath(QStringLiteral("COM5")), QString());
    EXPECT_EQ(CustomerDisplay::DevicePath(QStringLiteral("COMX")), QString());
}
