// The status text, the period chooser and the masked drawing of the forms.
#include "aisconnection.h"
#include "enginetest.h"
#include "settings.h"
#include "formutilities.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace salon;

TEST(FormUtilities, StatusTextAndPointer)
{
    QLabel panel;
    QWidget form;
    // With no main window in the test, the registered label is the place where status texts
    // arrive.
    SetStatusPanel(&panel);
    SetStatusText(QStringLiteral("正在进行会员卡的初始化操作，请稍等....."), &form, MousePointer::Hourglass);
    EXPECT_EQ(panel.text(), QStringLiteral("正在进行会员卡的初始化操作，请稍等....."));
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
    // The pointer argument is left out here, which puts the arrow back on the form. A caller that
    // showed the hourglass thus ends it with its next plain text.
    SetStatusText(QStringLiteral("就绪"), &form);
    EXPECT_EQ(panel.text(), QStringLiteral("就绪"));
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    // The label lives on this test's stack, so it is unregistered before it goes; a later status
    // text would otherwise write to a destroyed widget.
    SetStatusPanel(nullptr);
    SetStatusText(QStringLiteral("x"));  // no main window: nothing to write
}

namespace {

// Chooses in the open period menu: the year's submenu, then the item at index (-1: Escape), or
// the menu's own item at index when year is empty.
void chooseLater(const QString& year, int index)
{
    // The popup call does not return until a choice is made, so the keys are queued first and run
    // inside the menu's own event loop. Call this directly before PeriodPopupMenu. The captures
    // are copies because this function has returned by then.
    QTimer::singleShot(0, [year, index] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        if (index < 0) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        if (year.isEmpty()) {
            menu->setActiveAction(menu->actions().at(index));
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        // The year must be highlighted before Right is pressed, since that key opens the submenu
        // of the active action and makes it the active popup.
        for (QAction* a : menu->actions())
            if (a->text() == year) menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Right);
        auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // If no submenu opened, closing the menu lets the popup call return, so the test fails on
        // its expected value and does not hang.
        if (!sub || sub == menu) {
            menu->close();
            return;
        }
        sub->setActiveAction(sub->actions().at(index));
        QTest::keyClick(sub, Qt::Key_Return);
    });
}

// Flattens the menu to one list, with the periods indented by two blanks below their year, so that
// one comparison covers captions, order and nesting.
QStringList captions(const QMenu& menu)
{
    QStringList out;
    for (const QAction* a : menu.actions()) {
        out << a->text();
        if (a->menu())
            for (const QAction* p : a->menu()->actions()) out << QStringLiteral("  ") + p->text();
    }
    return out;
}

} // namespace

TEST(PeriodMenu, YearsWithTheirPeriods)
{
    // The first year starts at its period 10 and runs to the 12 periods of a year; the current
    // year starts at 1 and stops at period 3.
    const PeriodRange range{2006, 200610, 2007, 200703, 12};
    const auto menu = BuildPeriodMenu(range, true);
    EXPECT_EQ(captions(*menu), (QStringList{QStringLiteral("全部"), QStringLiteral("2006年度"), QStringLiteral("  10期"),
                                            QStringLiteral("  11期"), QStringLiteral("  12期"), QStringLiteral("2007年度"),
                                            QStringLiteral("  01期"), QStringLiteral("  02期"), QStringLiteral("  03期")}));
    // "全部" takes index 0, so index 2 is 2007. Its second item carries year × 100 + period: 2007 ×
    // 100 + 2 = 200702.
    EXPECT_EQ(menu->actions().at(2)->menu()->actions().at(1)->data().toInt(), 200702);

    // Any number of periods a year: the earlier years offer none.
    const auto open = BuildPeriodMenu({2006, 10, 2007, 3, -1}, false);
    // With -1 periods a year there is no last period to count up to for 2006, so it stays a bare
    // heading. 2007 still ends at the current period 3.
    EXPECT_EQ(captions(*open), (QStringList{QStringLiteral("2006年度"), QStringLiteral("2007年度"), QStringLiteral("  01期"),
                                            QStringLiteral("  02期"), QStringLiteral("  03期")}));
}

TEST(PeriodMenu, PopupReturnsTheChosenPeriodAndKeepsItsMenuUntilReleased)
{
    std::unique_ptr<QMenu> menu;
    const PeriodRange range{2006, 200610, 2007, 200703, 12};
    chooseLater(QStringLiteral("2007年度"), 1);
    // Index 1 in the submenu of 2007 is "02期", hence 200702. The call also fills the caller's
    // pointer with the menu it built.
    EXPECT_EQ(PeriodPopupMenu(QStringLiteral("弹出"), menu, 10, 10, true, range), 200702);
    ASSERT_TRUE(menu);
    QMenu* const built = menu.get();

    chooseLater(QString(), 0);  // "全部"
    // "全部" yields 0, and so does Escape below: the return value alone does not tell the two apart.
    EXPECT_EQ(PeriodPopupMenu(QStringLiteral("弹出"), menu, NoOffset, NoOffset, true, range), 0);
    chooseLater(QString(), -1);  // Escape
    EXPECT_EQ(PeriodPopupMenu(QStringLiteral("弹出"), menu, 0, 0, true, range), 0);

    // Changed settings show only after the menu is released.
    const PeriodRange later{2006, 200610, 2008, 200801, 12};
    chooseLater(QStringLiteral("2006年度"), 0);
    // The menu built from the first range is shown again although the range passed now reaches
    // 2008, so the same object comes back without that year.
    EXPECT_EQ(PeriodPopupMenu(QStringLiteral("弹出"), menu, 0, 0, true, later), 200610);
    EXPECT_EQ(menu.get(), built);
    EXPECT_FALSE(captions(*menu).contains(QStringLiteral("2008年度")));

    // A command that is neither "弹出" nor "释放" shows nothing, returns 0 and leaves the menu in
    // place.
    EXPECT_EQ(PeriodPopupMenu(QStringLiteral("其他"), menu, 0, 0, true, later), 0);
    EXPECT_EQ(menu.get(), built);
    EXPECT_EQ(PeriodPopupMenu(QStringLiteral("释放"), menu, 0, 0, true, later), 0);
    EXPECT_FALSE(menu);
}

// Without a range of its own the chooser offers the account set's periods.
class AisPeriods : public test::EngineTest {};

TEST_P(AisPeriods, PopupReadsThePeriodsOfTheSettings)
{
    {
        AisUse use(false);
        // With 13 periods a year and a start at 200611, the first year offers 11, 12 and 13; index
        // 2 below is therefore 200613.
        use.connection().exec(QStringLiteral("UPDATE MMAisSet SET FStartYear = 2006, FStartPeriod = 200611, FCurrYear = 2007, "
                                             "FCurrPeriod = 200702, FPeriodsPerYear = 13"));
    }
    // The popup without a range takes its periods from the loaded settings, so the changed row has
    // to be loaded first.
    ASSERT_TRUE(LoadAisSettings());
    std::unique_ptr<QMenu> menu;
    chooseLater(QStringLiteral("2006年度"), 2);
    EXPECT_EQ(PeriodPopupMenu(QStringLiteral("弹出"), menu, NoOffset, NoOffset, false), 200613);
    ASSERT_TRUE(menu);
    EXPECT_EQ(captions(*menu), (QStringList{QStringLiteral("2006年度"), QStringLiteral("  11期"), QStringLiteral("  12期"),
                                            QStringLiteral("  13期"), QStringLiteral("2007年度"), QStringLiteral("  01期"),
                                            QStringLiteral("  02期")}));
    EXPECT_EQ(PeriodPopupMenu(QStringLiteral("释放"), menu, 0, 0, false), 0);
}

SALON_ENGINE_TESTS(AisPeriods);

TEST(FormUtilities, MaskedBlitLeavesTheTransparentColourShowingTheBackground)
{
    // A 4×4 bitmap: a magenta border (transparent) around a red centre.
    QPixmap bitmap(4, 4);
    bitmap.fill(Qt::magenta);
    {
        // The block ends the painter, so the drawing is finished before the bitmap is copied for
        // comparison.
        QPainter p(&bitmap);
        p.fillRect(1, 1, 2, 2, Qt::red);
    }
    const QImage before = bitmap.toImage();

    QImage dest(8, 8, QImage::Format_RGB32);
    dest.fill(Qt::blue);
    {
        QPainter p(&dest);
        // Drawn at (2, 2), the bitmap's corner (0, 0) lands on (2, 2), its red pixel (1, 1) on (3,
        // 3) and its last corner (3, 3) on (5, 5).
        MaskedBlit(p, bitmap, Qt::magenta, 2, 2);
    }
    EXPECT_EQ(dest.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(dest.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(dest.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(bitmap.toImage(), before);

    // A part of the bitmap, over a background of its own.
    QPixmap background(8, 8);
    background.fill(Qt::green);
    dest.fill(Qt::blue);
    {
        QPainter p(&dest);
        // Only the upper left 2×2 part is drawn: its magenta pixels take the green of the
        // background, its red pixel lands on (1, 1), and (2, 2) lies outside and stays blue.
        MaskedBlit(p, bitmap, Qt::magenta, 0, 0, 2, 2, 0, 0, &background);
    }
    EXPECT_EQ(dest.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(dest.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(dest.pixelColor(2, 2), QColor(Qt::blue));
}
