/*
 * Shows status text, offers a popup for choosing an accounting period, and places or paints
 * widgets. The status panel is registered once and shared by later status calls. The period popup
 * works on a menu held by the caller: the shorter overload obtains the period range and passes it
 * to the longer one, which builds the menu if needed, runs it and returns the chosen item's code.
 * The remaining helpers keep no state between calls.
 */
#include "formutilities.h"

#include <QComboBox>
#include <QCursor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

namespace salon {

namespace {
QPointer<QLabel>& statusPanel()
{
    // QPointer turns null when the label is destroyed, so a status call made after that skips the
    // panel instead of writing to a dead widget.
    static QPointer<QLabel> panel;
    return panel;
}
} // namespace

void SetStatusPanel(QLabel* panel) { statusPanel() = panel; }

void SetStatusText(const QString& text, QWidget* form, MousePointer pointer)
{
    // Leaving out the pointer argument removes the form's own cursor, so each Hourglass call needs
    // a later default call on the same form.
    if (form) {
        if (pointer == MousePointer::Hourglass) form->setCursor(Qt::WaitCursor);
        else form->unsetCursor();
    }
    if (QLabel* panel = statusPanel()) panel->setText(text);
}

std::unique_ptr<QMenu> BuildPeriodMenu(const PeriodRange& periods, bool withAll)
{
    auto menu = std::make_unique<QMenu>();
    if (withAll) menu->addAction(QStringLiteral("全部"))->setData(0);
    for (int y = periods.startYear; y <= periods.currYear; ++y) {
        const YearPeriods bounds = PeriodsOfYear(periods, y);
        QMenu* year = menu->addMenu(QString::number(y) + QStringLiteral("年度"));
        // Padding to two digits makes period 3 read "03期"; the number the caller gets back is the
        // item's data, not its text.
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
    // An existing menu is reused as it stands: new periods or another withAll take effect only
    // after "释放".
    if (!menu) menu = BuildPeriodMenu(periods, withAll);
    QPoint at = QCursor::pos();
    // One NoOffset is enough to drop both offsets.
    if (dx != NoOffset && dy != NoOffset) at += QPoint(dx, dy);
    // exec blocks until the menu closes and gives null when it is dismissed, which returns 0 just
    // as "全部" does.
    const QAction* chosen = menu->exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

int PeriodPopupMenu(const QString& action, std::unique_ptr<QMenu>& menu, int dx, int dy, bool withAll)
{
    // The settings are read only when the menu is to be built.
    const PeriodRange periods = action == u"弹出" && !menu ? AisPeriodRange() : PeriodRange();
    return PeriodPopupMenu(action, menu, dx, dy, withAll, periods);
}

void CentreOnScreen(QWidget& window)
{
    if (const QScreen* s = window.screen() ? window.screen() : QGuiApplication::primaryScreen())
        window.move(s->availableGeometry().center() - window.rect().center());
}

void MaskedBlit(QPainter& destination, const QPixmap& bitmap, const QColor& transparent, int x, int y, int width,
                int height, int sx, int sy, const QPixmap* background)
{
    const int w = width ? width : bitmap.width();
    const int h = height ? height : bitmap.height();
    QPixmap part = bitmap.copy(sx, sy, w, h);  // the bitmap itself stays as it is
    part.setMask(part.createMaskFromColor(transparent, Qt::MaskInColor));
    // The background is read at the destination's own coordinates, so both must share one origin.
    if (background) destination.drawPixmap(x, y, *background, x, y, w, h);
    destination.drawPixmap(x, y, part);
}

void AlignWarehouseItems(QComboBox* list)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(list->font().pointSizeF());
    list->setFont(fixed);
}

} // namespace salon
