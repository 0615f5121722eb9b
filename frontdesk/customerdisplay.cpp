/*
 * Drives a numeric customer display over a serial port. setUp reads the settings, DevicePath turns
 * the port word into a device and configure stores it; the stored device alone decides whether the
 * display counts as on. show then hands an amount to send, which opens the port, writes the bytes
 * built by Frame and closes it again, so no port is held between two amounts.
 */
#include "customerdisplay.h"

#include "settings.h"
#include "uiseam.h"
#include "utilities.h"

#include <QSerialPort>

namespace salon {

int CustomerDisplay::KindOf(const QString& kindText)
{
    if (kindText == QStringLiteral("单价")) return 1;
    if (kindText == QStringLiteral("合计")) return 2;
    if (kindText == QStringLiteral("实收金额")) return 3;
    if (kindText == QStringLiteral("找零")) return 4;
    return 0;
}

// send cuts this result by position, so the single byte in front and the three bytes at the end
// must keep their lengths; only the amount part may vary. A kind outside 0..4 is sent as lamp 0.
QByteArray CustomerDisplay::Frame(Decimal amount, int kind)
{
    QByteArray bytes;
    bytes.append('\x18');
    bytes.append("\x1bQA");
    bytes.append(amount.toString().remove(QLatin1Char(' ')).toLatin1());
    bytes.append('\r');
    bytes.append("\x1bs");
    bytes.append(char('0' + (kind >= 0 && kind <= 4 ? kind : 0)));
    return bytes;
}

QString CustomerDisplay::DevicePath(const QString& portWord)
{
    const QString own = RegReadString(QStringLiteral("Frontdesk/CustomerDisplayPort")).trimmed();
    if (!own.isEmpty()) return own;
    const QString word = portWord.trimmed();
    if (word.startsWith(QStringLiteral("/dev/"))) return word;  // a device of the machine's own list
    // Only the last character counts: "COM3" gives 3 and so /dev/ttyS2, while a word that ends in
    // no digit gives 0 and is refused below.
    const int number = word.isEmpty() ? 0 : word.right(1).toInt();
    if (number < 1 || number > 4) return {};
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

void CustomerDisplay::setUp(const QString& caption)
{
    // Cleared first, so that both early returns leave the display off even if an earlier setUp had
    // switched it on.
    device_.clear();
    if (GetAisSetting(QStringLiteral("FClientLED_Rule")).toString() != QStringLiteral("启用")) return;
    const QString device = DevicePath(GetAisSetting(QStringLiteral("FClientLED_Port")).toString());
    if (device.isEmpty()) {
        ui::ShowCritical(QStringLiteral("顾客显示屏连接串型端口无效！"), caption);
        return;
    }
    // The speed is not checked here: text that is no number becomes 0, the display still counts as
    // on, and the refusal comes from send at the first amount shown.
    configure(device, GetAisSetting(QStringLiteral("FClientLED_Baud")).toString().trimmed().toInt());
}

void CustomerDisplay::configure(const QString& device, int baud)
{
    device_ = device;
    baud_ = baud;
}

void CustomerDisplay::show(const QString& kindText, Decimal amount)
{
    if (!isOn() || muted_) return;
    QString error;
    if (!send(amount, KindOf(kindText), error))
        ui::ShowCritical(QStringLiteral("发送失败！\r\n") + error, QStringLiteral("检测"));
}

bool CustomerDisplay::send(Decimal amount, int kind, QString& error)
{
    // The speed is the setting's: without one ("0,N,8,1") the port is not opened.
    if (baud_ <= 0) {
        error = QStringLiteral("无效的波特率：") + QString::number(baud_);
        return false;
    }
    QSerialPort port(device_);
    // The port takes the baud rate as set: none, or 0, is no rate it can send at.
    if (baud_ <= 0 || !port.setBaudRate(baud_)) {
        error = QStringLiteral("无效的波特率：") + QString::number(baud_);
        return false;
    }
    port.setParity(QSerialPort::NoParity);
    port.setDataBits(QSerialPort::Data8);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (!port.open(QIODevice::WriteOnly)) {
        error = port.errorString();
        return false;
    }
    port.clear(QSerialPort::Output);
    // With the amount text "12.5" the frame has 12 bytes, cut into 1, 8 and 3.
    const QByteArray bytes = Frame(amount, kind);
    // The three writes the display expects: the clear, the amount, the lamp.
    const QByteArray parts[] = {bytes.left(1), bytes.mid(1, bytes.size() - 4), bytes.right(3)};
    for (const QByteArray& part : parts) {
        if (port.write(part) != part.size()) {
            error = port.errorString();
            return false;
        }
    }
    // write only queues the bytes, so they are drained here before the port is closed. The 3000 ms
    // limit applies to one wait, not to the whole transfer.
    while (port.bytesToWrite() > 0) {
        if (!port.waitForBytesWritten(3000)) {
            error = port.errorString();
            return false;
        }
    }
    port.close();
    return true;
}

} // namespace salon
