// The period-range picker, driven through its scroll bars and buttons.
#include "dialogscript.h"
#include "dlgperiodselect.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace salon;
using namespace salon::reports;

namespace {

// Literals are decoded as UTF-8, because the field texts and messages compared below are Chinese.
QString S(const char* s) { return QString::fromUtf8(s); }

// First period 3 of 2005, current period 5 of 2007, 12 periods a year.
const PeriodBounds kBounds{2005, 2007, 3, 5, 12};

// SingleStepSub lowers the slider's own value, yet the tests expect a later year or period from
// it: 2006/9 becomes 2007/1. The bars therefore run with the latest value at the top.
void up(QScrollBar* bar) { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }
void down(QScrollBar* bar) { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }

// Joins the two boxes as displayed, so the period has no leading zero here ("2005/3"), while the
// Period handed back is padded ("200503").
QString shown(const DlgPeriodSelect& d) { return d.yearBox()->text() + u'/' + d.periodBox()->text(); }

TEST(PeriodSelect, OffersThePeriodsOfEachYearThroughItsBars)
{
    PeriodSelectArgs args{{}, S("200609"), S("大于等于")};
    DlgPeriodSelect d(args, kBounds);
    // Checked before any button is pressed: a freshly loaded dialog already holds CANCEL.
    EXPECT_EQ(args.Result, S("CANCEL"));
    EXPECT_EQ(shown(d), S("2006/9"));
    EXPECT_EQ(d.compareBox()->currentText(), S("大于等于"));
    const struct {
        int year, first, last;
    } years[] = {{2005, 3, 12}, {2006, 1, 12}, {2007, 1, 5}};
    for (const auto& y : years) {
        EXPECT_EQ(d.firstPeriod(y.year), y.first);
        EXPECT_EQ(d.lastPeriod(y.year), y.last);
    }

    up(d.yearBar());  // 2006 period 9 to 2007: 9 is beyond its periods, the first is taken
    EXPECT_EQ(shown(d), S("2007/1"));
    up(d.yearBar());  // nothing above the current year
    EXPECT_EQ(shown(d), S("2007/1"));
    // Nine steps from period 1 would reach 10, but the current year ends at period 5 and the bar
    // stops there.
    for (int i = 0; i < 9; ++i) up(d.periodBar());
    EXPECT_EQ(shown(d), S("2007/5"));
    // The year goes first: 2007/5 becomes 2006/5, then one period step gives 2006/4.
    down(d.yearBar());
    down(d.periodBar());
    EXPECT_EQ(shown(d), S("2006/4"));
    up(d.yearBar());  // period 4 lies within 2007's: kept
    EXPECT_EQ(shown(d), S("2007/4"));
    // Five steps down from 2007 stop at 2005, the first year. Period 4 is kept because that year
    // starts at 3.
    for (int i = 0; i < 5; ++i) down(d.yearBar());
    EXPECT_EQ(shown(d), S("2005/4"));
    for (int i = 0; i < 5; ++i) down(d.periodBar());
    EXPECT_EQ(shown(d), S("2005/3"));

    d.compareBox()->setCurrentText(S("小于"));
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    EXPECT_EQ(args.Result, S("OK"));
    EXPECT_EQ(args.Period, S("200503"));
    EXPECT_EQ(args.Compare, S("小于"));
}

TEST(PeriodSelect, EmptyPeriodOpensOnTheCurrentOneAndCancelKeepsTheArguments)
{
    // A period of blanks only counts as empty, so the dialog opens on the current 2007/5.
    PeriodSelectArgs args{{}, S("  "), S("等于")};
    DlgPeriodSelect d(args, kBounds);
    EXPECT_EQ(shown(d), S("2007/5"));
    // Both the period and the comparison are changed before cancelling, so the checks below prove
    // that neither edit reaches args.
    down(d.periodBar());
    d.compareBox()->setCurrentText(S("大于"));
    QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(args.Result, S("CANCEL"));
    EXPECT_EQ(args.Period, S("  "));
    EXPECT_EQ(args.Compare, S("等于"));
}

TEST(PeriodSelect, APeriodOutsideTheAccountSetIsRefusedAtLoading)
{
    // Each message is a fragment expected in the text shown. Two rows break the bounds themselves:
    // a first year after the last, and a year of zero periods.
    const struct {
        const char* period;
        PeriodBounds bounds;
        const char* message;
    } cases[] = {
        {"200412", kBounds, "不在帐套的会计年度 2005 至 2007 之内"},
        {"200502", kBounds, "不在 2005 年度的第 3 至 12 期之内"},
        {"200706", kBounds, "不在 2007 年度的第 1 至 5 期之内"},
        {"abc", kBounds, "不在帐套的会计年度"},
        {"", PeriodBounds{2008, 2007, 1, 1, 12}, "会计期间设置不正确"},
        {"", PeriodBounds{2007, 2007, 1, 1, 0}, "会计期间设置不正确"},
    };
    for (const auto& tc : cases) {
        // The script must be in place before the dialog is built, as the constructor itself shows
        // the message.
        test::DialogScript script;
        script.message(S(tc.message));
        PeriodSelectArgs args{{}, S(tc.period), S("等于")};
        DlgPeriodSelect d(args, tc.bounds);
        EXPECT_EQ(args.Result, S("ERROR")) << tc.period;
        ASSERT_EQ(script.shownMessages.size(), 1) << tc.period;
        EXPECT_EQ(script.shownMessages[0].title, S("期间选择"));
        EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
        // A dialog refused at loading must not open afterwards: with Result at ERROR the modal
        // call returns false.
        EXPECT_FALSE(ui::OpenFormModal(d, args.Result));
    }
}

// Whatever window opens it, the picker stands in the middle of the screen (its frame aside).
TEST(PeriodSelect, StandsInTheMiddleOfTheScreen)
{
    QWidget opener;
    opener.setGeometry(0, 0, 120, 90);
    opener.show();
    PeriodSelectArgs args{{}, S("200611"), S("等于")};
    DlgPeriodSelect d(args, kBounds, &opener);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // The two centres may differ by eight pixels in all, horizontal and vertical offsets added
    // together.
    const QPoint off = d.frameGeometry().center() - d.screen()->availableGeometry().center();
    EXPECT_LE(off.manhattanLength(), 8) << off.x() << "," << off.y();
}

TEST(PeriodSelect, Screenshot)
{
    const QString folder = qEnvironmentVariable("SALON_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "SALON_SCREENSHOTS not set";
    PeriodSelectArgs args{{}, S("200611"), S("大于等于")};
    DlgPeriodSelect d(args, kBounds);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(50);
    ASSERT_TRUE(d.grab().save(folder + S("/period-select.png")));
}

} // namespace
