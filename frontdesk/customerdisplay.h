#pragma once
// The customer display: a numeric display on a serial port that shows the guest one amount at a time
// with a lamp saying what it is (unit price, total, amount to pay, change). The port is opened for
// each amount and closed again afterwards.
#include "decimal.h"

#include <QByteArray>
#include <QString>

namespace salon {

class CustomerDisplay {
public:
    // The lamp of a kind text: "单价" 1, "合计" 2, "实收金额" 3, "找零" 4, anything else 0.
    static int KindOf(const QString& kindText);
    // The three writes of one amount, joined: CAN; ESC "QA" amount CR; ESC "s" kind digit.
    static QByteArray Frame(Decimal amount, int kind);

    // The serial device for the account set's port word ("COM1".."COM4" give /dev/ttyS0..3), unless
    // this workstation names its own device (the program setting "Frontdesk/CustomerDisplayPort").
    // Empty when the word names no port 1..4 and the workstation names none.
    static QString DevicePath(const QString& portWord);

    // Switches the display on from the settings (客显规则 "启用"), as the sales bill does when it
    // opens; a port that cannot be named gives "顾客显示屏连接串型端口无效！" under `caption`.
    void setUp(const QString& caption);
    // Switches it on for a device and speed (the tests' pseudo-terminal); an empty device: off.
    void configure(const QString& device, int baud);
    bool isOn() const { return !device_.isEmpty(); }
    // While muted nothing is shown (a checkout's lines loading: the display waits for the totals).
    void setMuted(bool muted) { muted_ = muted; }
    const QString& device() const { return device_; }

    // Shows an amount when the display is on; a failed send shows "发送失败！" and the caller goes on.
    void show(const QString& kindText, Decimal amount);
    // Sends one amount; false with the reason in error.
    bool send(Decimal amount, int kind, QString& error);

private:
    QString device_;
    int baud_ = 0;
    bool muted_ = false;
};

} // namespace salon
