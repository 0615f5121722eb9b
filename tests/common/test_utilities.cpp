#include "aisconnection.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "globals.h"
#include "settings.h"
#include "formutilities.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace salon;

TEST(Utilities, NewGuidTextIsInRegistryForm)
{
    const QString a = NewGuidText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                    .match(a)
                    .hasMatch())
        << a.toStdString();
    EXPECT_NE(a, NewGuidText());
}

TEST(Utilities, ShowErrorShowsPromptErrorOrBoth)
{
    const struct {
        QString prompt, error, shown;
    } cases[] = {
        {QStringLiteral("保存失败"), QStringLiteral("disk full"), QStringLiteral("保存失败\r\ndisk full")},
        {QStringLiteral("保存失败"), QString(), QStringLiteral("保存失败")},
        {QString(), QStringLiteral("disk full"), QStringLiteral("disk full")},
    };
    for (const auto& c : cases) {
        test::DialogScript script;
        script.message(c.shown);
        EXPECT_TRUE(ShowError(c.prompt, c.error, QStringLiteral("单据")));
        ASSERT_EQ(script.shownMessages.size(), 1);
        EXPECT_EQ(script.shownMessages[0].text, c.shown);
        EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
        EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("单据"));
    }
    test::DialogScript none;
    EXPECT_FALSE(ShowError(QString(), QString()));
    EXPECT_TRUE(none.shownMessages.isEmpty());
}

TEST(Utilities, StatusTextAndPointer)
{
    QLabel panel;
    QWidget form;
    SetStatusPanel(&panel);
    SetStatusText(QStringLiteral("正在进行会员卡的初始化操作，请稍等....."), &form, MousePointer::Hourglass);
    EXPECT_EQ(panel.text(), QStringLiteral("正在进行会员卡的初始化操作，请稍等....."));
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
    SetStatusText(QStringLiteral("就绪"), &form);
    EXPECT_EQ(panel.text(), QStringLiteral("就绪"));
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    SetStatusPanel(nullptr);
    SetStatusText(QStringLiteral("x"));  // no main window: nothing to write
}

TEST(Utilities, ConfirmExitAsksUnderTheProductName)
{
    const QString saved = G().ProductName;
    G().ProductName = QStringLiteral("Lumaire");
    test::DialogScript script;
    script.message(QStringLiteral("是否确认退出本系统？"), ui::Answer::Yes).message(QString(), ui::Answer::No);
    EXPECT_EQ(ConfirmExit(), 0);
    EXPECT_NE(ConfirmExit(), 0);
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("Lumaire"));
    EXPECT_EQ(script.shownMessages[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Question);
    G().ProductName = saved;
}

TEST(Utilities, SettingsUnderTheProgramsKeyRoundTrip)
{
    QTemporaryDir home;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    const QString savedRoot = G().RegistryRoot;
    G().RegistryRoot = QStringLiteral("Software\\Fernwick\\MR4.0");

    EXPECT_EQ(RegReadString(QStringLiteral("MainLeft"), QStringLiteral("-1")), QStringLiteral("-1"));
    EXPECT_TRUE(RegWriteString(QStringLiteral("MainLeft"), QStringLiteral("1200")));
    EXPECT_TRUE(RegWriteString(QStringLiteral("备注"), QStringLiteral("前台, 收银")));
    EXPECT_EQ(RegReadString(QStringLiteral("MainLeft")), QStringLiteral("1200"));
    EXPECT_EQ(RegReadString(QStringLiteral("备注")), QStringLiteral("前台, 收银"));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Fernwick/MR4.0.ini"))));

    // A value that is not a text reads as the default.
    ProgramSettings()->setValue(QStringLiteral("List"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(RegReadString(QStringLiteral("List"), QStringLiteral("d")), QStringLiteral("d"));

    // Another key keeps its own values.
    const QString other = QStringLiteral("Software\\Fernwick\\DS4.0\\Windows");
    EXPECT_TRUE(RegWriteString(QStringLiteral("MainLeft"), QStringLiteral("7"), other));
    EXPECT_EQ(RegReadString(QStringLiteral("MainLeft"), {}, other), QStringLiteral("7"));
    EXPECT_EQ(RegReadString(QStringLiteral("MainLeft")), QStringLiteral("1200"));

    G().RegistryRoot = savedRoot;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

namespace {

// Chooses in the open period menu: the year's submenu, then the item at index (-1: Escape), or
// the menu's own item at index when year is empty.
void chooseLater(const QString& year, int index)
{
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
        for (QAction* a : menu->actions())
            if (a->text() == year) menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Right);
        auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!sub || sub == menu) {
            menu->close();
            return;
        }
        sub->setActiveAction(sub->actions().at(index));
        QTest::keyClick(sub, Qt::Key_Return);
    });
}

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
    const PeriodRange range{2006, 200610, 2007, 200703, 12};
    const auto menu = BuildPeriodMenu(range, true);
    EXPECT_EQ(captions(*menu), (QStringList{QStringLiteral("全部"), QStringLiteral("2006年度"), QStringLiteral("  10期"),
                                            QStringLiteral("  11期"), QStringLiteral("  12期"), QStringLiteral("2007年度"),
                                            QStringLiteral("  01期"), QStringLiteral("  02期"), QStringLiteral("  03期")}));
    EXPECT_EQ(menu->actions().at(2)->menu()->actions().at(1)->data().toInt(), 200702);

    // Any number of periods a year: the earlier years offer none.
    const auto open = BuildPeriodMenu({2006, 10, 2007, 3, -1}, false);
    EXPECT_EQ(captions(*open), (QStringList{QStringLiteral("2006年度"), QStringLiteral("2007年度"), QStringLiteral("  01期"),
                                            QStringLiteral("  02期"), QStringLiteral("  03期")}));
}

TEST(PeriodMenu, PopupReturnsTheChosenPeriodAndKeepsItsMenuUntilReleased)
{
    std::unique_ptr<QMenu> menu;
    const PeriodRange range{2006, 200610, 2007, 200703, 12};
    chooseLater(QStringLiteral("2007年度"), 1);
    EXPECT_EQ(PeriodPopupMenu(QStringLiteral("弹出"), menu, 10, 10, true, range), 200702);
    ASSERT_TRUE(menu);
    QMenu* const built = menu.get();

    chooseLater(QString(), 0);  // "全部"
    EXPECT_EQ(PeriodPopupMenu(QStringLiteral("弹出"), menu, NoOffset, NoOffset, true, range), 0);
    chooseLater(QString(), -1);  // Escape
    EXPECT_EQ(PeriodPopupMenu(QStringLiteral("弹出"), menu, 0, 0, true, range), 0);

    // Changed settings show only after the menu is released.
    const PeriodRange later{2006, 200610, 2008, 200801, 12};
    chooseLater(QStringLiteral("2006年度"), 0);
    EXPECT_EQ(PeriodPopupMenu(QStringLiteral("弹出"), menu, 0, 0, true, later), 200610);
    EXPECT_EQ(menu.get(), built);
    EXPECT_FALSE(captions(*menu).contains(QStringLiteral("2008年度")));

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
        use.connection().exec(QStringLiteral("UPDATE MMAisSet SET FStartYear = 2006, FStartPeriod = 200611, FCurrYear = 2007, "
                                             "FCurrPeriod = 200702, FPeriodsPerYear = 13"));
    }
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

TEST(Utilities, MaskedBlitLeavesTheTransparentColourShowingTheBackground)
{
    // A 4×4 bitmap: a magenta border (transparent) around a red centre.
    QPixmap bitmap(4, 4);
    bitmap.fill(Qt::magenta);
    {
        QPainter p(&bitmap);
        p.fillRect(1, 1, 2, 2, Qt::red);
    }
    const QImage before = bitmap.toImage();

    QImage dest(8, 8, QImage::Format_RGB32);
    dest.fill(Qt::blue);
    {
        QPainter p(&dest);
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
        MaskedBlit(p, bitmap, Qt::magenta, 0, 0, 2, 2, 0, 0, &background);
    }
    EXPECT_EQ(dest.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(dest.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(dest.pixelColor(2, 2), QColor(Qt::blue));
}

TEST(Utilities, LocalHostAddress)
{
    const QHostAddress a(QStringLiteral("192.168.1.10")), b(QStringLiteral("10.0.0.5")),
        loop(QStringLiteral("127.0.1.1")), v6(QStringLiteral("fe80::1"));
    EXPECT_EQ(PickHostAddress({a, b, v6}, {}), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(PickHostAddress({loop}, {QHostAddress::LocalHost, a, v6}), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(PickHostAddress({loop}, {QHostAddress::LocalHost}), QStringLiteral("127.0.1.1"));

    test::DialogScript none;
    QString name, address;
    ASSERT_TRUE(GetLocalHostIp(name, address));
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(address.isEmpty());
}
