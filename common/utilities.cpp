/*
 * Gathers small helpers for text, message boxes, stored program values, periods, the host address
 * and money. RegReadString and RegWriteString both reach their store through ProgramSettings,
 * which turns a registry-style key into an INI file and group, so a value is found again only
 * under the same key. GetLocalHostIp does the lookup and leaves the choice of address to
 * PickHostAddress, which works purely on the lists it is given.
 */
#include "utilities.h"

#include "db.h"
#include "globals.h"
#include "settings.h"
#include "boxes.h"

#include <QHostInfo>
#include <QRegularExpression>
#include <QNetworkInterface>
#include <QSettings>
#include <QUuid>

namespace salon {

QString TrimBlanks(const QString& text)
{
    // For a text of blanks alone the first loop runs to the end, the second stops at once, and the
    // result is empty.
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ') ++from;
    while (to > from && text[to - 1] == u' ') --to;
    return text.mid(from, to - from);
}

QString NewGuidText() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

bool ShowError(const QString& prompt, const QString& error, const QString& title)
{
    QString text;
    if (!prompt.isEmpty() && !error.isEmpty()) text = prompt + QStringLiteral("\r\n") + error;
    else if (!prompt.isEmpty()) text = prompt;
    else if (!error.isEmpty()) text = error;
    else return false;
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, title);
    return true;
}

bool ShowError(const QString& prompt, const DbError& error, const QString& title)
{
    return ShowError(prompt, error.description(), title);
}

int ConfirmExit()
{
    const ui::Answer a = ui::MsgBox(QStringLiteral("是否确认退出本系统？"), ui::Buttons::YesNo, ui::Icon::Question,
                                    G().ProductName);
    return a == ui::Answer::Yes ? 0 : 1;
}

std::unique_ptr<QSettings> ProgramSettings(const QString& key)
{
    // Software\A\B\C becomes organisation A, application B and group C. Parts beyond the third
    // nest as further groups, and an absent part is passed on as an empty name.
    QStringList parts = (key.isEmpty() ? G().RegistryRoot : key).split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(u"Software", Qt::CaseInsensitive) == 0) parts.removeFirst();
    const QString organisation = parts.value(0);
    const QString application = parts.value(1);
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organisation, application);
    if (parts.size() > 2) settings->beginGroup(parts.mid(2).join(u'/'));
    return settings;
}

QString RegReadString(const QString& name, const QString& defaultValue, const QString& key)
{
    const QVariant v = ProgramSettings(key)->value(name);
    // QSettings reads an unquoted comma in an INI value as a list, so such an entry also yields
    // the default.
    return v.typeId() == QMetaType::QString ? v.toString() : defaultValue;
}

bool RegWriteString(const QString& name, const QString& data, const QString& key)
{
    auto settings = ProgramSettings(key);
    if (!settings->isWritable()) return false;
    settings->setValue(name, data);
    // The value may still be in memory after setValue; sync writes it out, so status must be asked
    // afterwards to catch a failed write.
    settings->sync();
    return settings->status() == QSettings::NoError;
}

PeriodRange AisPeriodRange()
{
    // A setting that reads as Null becomes 0, so an unloaded cache gives a range of zeros.
    auto number = [](const char* column) { return GetAisSetting(QString::fromLatin1(column)).toInt(); };
    PeriodRange r;
    r.startYear = number("FStartYear");
    r.startPeriod = number("FStartPeriod");
    r.currYear = number("FCurrYear");
    r.currPeriod = number("FCurrPeriod");
    r.periodsPerYear = number("FPeriodsPerYear");
    return r;
}

QString PickHostAddress(const QList<QHostAddress>& lookedUp, const QList<QHostAddress>& interfaces)
{
    QString last, lastLoopback;
    for (const QHostAddress& a : lookedUp) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol) continue;
        (a.isLoopback() ? lastLoopback : last) = a.toString();
    }
    if (!last.isEmpty()) return last;
    for (const QHostAddress& a : interfaces)
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) last = a.toString();
    // Loopback is the last resort; without any IPv4 address the result is empty.
    return last.isEmpty() ? lastLoopback : last;
}

bool GetLocalHostIp(QString& hostName, QString& address)
{
    const QString name = QHostInfo::localHostName().trimmed();
    // This lookup blocks the calling thread until it is answered.
    const QHostInfo info = QHostInfo::fromName(name);
    if (name.isEmpty() || info.error() != QHostInfo::NoError) {
        ui::MsgBox(info.errorString());
        return false;
    }
    // The outputs are set only here, so a failure leaves the caller's values as they were.
    hostName = name;
    address = PickHostAddress(info.addresses(), QNetworkInterface::allAddresses());
    return true;
}

std::optional<QString> FormatMoney(Decimal value, const QString& moneyFormat)
{
    QString format = moneyFormat.trimmed();
    // The options dialog shows the format between apostrophes: they are no part of it.
    if (format.size() >= 2 && format.startsWith(u'\'') && format.endsWith(u'\'')) format = format.mid(1, format.size() - 2);
    // Finds the first run of digit signs; the text before and after it is put back around the
    // number at the end.
    static const QRegularExpression pattern(QStringLiteral("[#0][#0,]*(\\.[#0]*)?"));
    const QRegularExpressionMatch m = pattern.match(format);
    if (format.isEmpty() || !m.hasMatch()) return std::nullopt;
    // A '0' decimal is always written, a '#' decimal only when it is not a trailing zero.
    const QString places = m.captured(1).mid(1);
    const int decimals = std::min(4, int(places.size()));
    // Counts the decimals that must stay, up to the first '#'. For ".0#" decimals is 2 and least
    // is 1, so 1.50 becomes 1.5 and 1.00 becomes 1.0.
    const int least = std::min(decimals, int(places.indexOf(u'#') < 0 ? places.size() : places.indexOf(u'#')));
    QString number = value.roundedHalfUp(decimals).toString(decimals);
    for (int shown = decimals; shown > least && number.endsWith(u'0'); --shown) number.chop(1);
    // With ".##" a whole amount has lost both zeros and would otherwise end in a bare point.
    if (number.endsWith(u'.')) number.chop(1);
    if (m.captured(0).contains(u',')) {
        const bool negative = number.startsWith(u'-');
        const int dot = number.contains(u'.') ? int(number.indexOf(u'.')) : int(number.size());
        // Working leftwards keeps the remaining positions valid. In -123456.5 the point is at 7: a
        // comma goes in at 4, and the loop ends at 1, so none follows the minus sign.
        for (int i = dot - 3; i > (negative ? 1 : 0); i -= 3) number.insert(i, u',');
    }
    return format.left(m.capturedStart()) + number + format.mid(m.capturedEnd());
}

} // namespace salon
