#pragma once

#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace salon::test {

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

} // namespace salon::test
