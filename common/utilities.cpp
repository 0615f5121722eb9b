#include "utilities.h"

#include "db.h"
#include "globals.h"
#include "settings.h"
#include "uiseam.h"

#include <QCursor>
#include <QHostInfo>
#include <QLabel>
#include <QMenu>
#include <QNetworkInterface>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSettings>
#include <QUuid>

namespace salon {

namespace {
QPointer<QLabel>& statusPanel()
{
    static QPointer<QLabel> panel;
    return panel;
}
} // namespace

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

void SetStatusPanel(QLabel* panel) { statusPanel() = panel; }

void SetStatusText(const QString& text, QWidget* form, MousePointer pointer)
{
    if (form) {
        if (pointer == MousePointer::Hourglass) form->setCursor(Qt::WaitCursor);
        else form->unsetCursor();
    }
    if (QLabel* panel = statusPanel()) panel->setText(text);
}

int ConfirmExit()
{
    const ui::Answer a = ui::MsgBox(QStringLiteral("是否确认退出本系统？"), ui::Buttons::YesNo, ui::Icon::Question,
                                    G().ProductName);
    return a == ui::Answer::Yes ? 0 : 1;
}

std::unique_ptr<QSettings> ProgramSettings(const QString& key)
{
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
    return v.typeId() == QMetaType::QString ? v.toString() : defaultValue;
}

bool RegWriteString(const QString& name, const QString& data, const QString& key)
{
    auto settings = ProgramSettings(key);
    if (!settings->isWritable()) return false;
    settings->setValue(name, data);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

std::unique_ptr<QMenu> BuildPeriodMenu(const PeriodRange& periods, bool withAll)
{
    auto menu = std::make_unique<QMenu>();
    if (withAll) menu->addAction(QStringLiteral("全部"))->setData(0);
    for (int y = periods.startYear; y <= periods.currYear; ++y) {
        const YearPeriods bounds = PeriodsOfYear(periods, y);
        QMenu* year = menu->addMenu(QString::number(y) + QStringLiteral("年度"));
        for (int p = bounds.first; p <= bounds.last; ++p)
            year->addAction(QStringLiteral("%1期").arg(p, 2, 10, QLatin1Char('0')))->setData(PeriodCode(y, p));
    }
    return menu;
}

int PeriodPopupMenu(const QString& action, std::unique_ptr<QMenu>& menu, int dx, int dy, bool withAll,
                    const PeriodRange& periods)
{
    if (action == u"释放") {
        menu.reset();
        return 0;
    }
    if (action != u"弹出") return 0;
    if (!menu) menu = BuildPeriodMenu(periods, withAll);
    QPoint at = QCursor::pos();
    if (dx != NoOffset && dy != NoOffset) at += QPoint(dx, dy);
    const QAction* chosen = menu->exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

PeriodRange AisPeriodRange()
{
    auto number = [](const char* column) { return GetAisSetting(QString::fromLatin1(column)).toInt(); };
    PeriodRange r;
    r.startYear = number("FStartYear");
    r.startPeriod = number("FStartPeriod");
    r.currYear = number("FCurrYear");
    r.currPeriod = number("FCurrPeriod");
    r.periodsPerYear = number("FPeriodsPerYear");
    return r;
}

int PeriodPopupMenu(const QString& action, std::unique_ptr<QMenu>& menu, int dx, int dy, bool withAll)
{
    // The settings are read only when the menu is to be built.
    const PeriodRange periods = action == u"弹出" && !menu ? AisPeriodRange() : PeriodRange();
    return PeriodPopupMenu(action, menu, dx, dy, withAll, periods);
}

void MaskedBlit(QPainter& destination, const QPixmap& bitmap, const QColor& transparent, int x, int y, int width,
                int height, int sx, int sy, const QPixmap* background)
{
    const int w = width ? width : bitmap.width();
    const int h = height ? height : bitmap.height();
    QPixmap part = bitmap.copy(sx, sy, w, h);  // the bitmap itself stays as it is
    part.setMask(part.createMaskFromColor(transparent, Qt::MaskInColor));
    if (background) destination.drawPixmap(x, y, *background, x, y, w, h);
    destination.drawPixmap(x, y, part);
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
    return last.isEmpty() ? lastLoopback : last;
}

bool GetLocalHostIp(QString& hostName, QString& address)
{
    const QString name = QHostInfo::localHostName().trimmed();
    const QHostInfo info = QHostInfo::fromName(name);
    if (name.isEmpty() || info.error() != QHostInfo::NoError) {
        ui::MsgBox(info.errorString());
        return false;
    }
    hostName = name;
    address = PickHostAddress(info.addresses(), QNetworkInterface::allAddresses());
    return true;
}

} // namespace salon
