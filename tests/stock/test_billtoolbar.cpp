// The toolbar of the line-editing bills: each button's own picture, its caption beneath, the save
// button's picture going with its caption as the form turns from a new bill to browsing, and the
// line buttons as one group.
#include "dialogscript.h"
#include "formdriving.h"
#include "toolbarpictures.h"
#include "linebillform.h"
#include "frmstockbills.h"
#include "frmstocktaking.h"
#include "stockformfixture.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>

using namespace salon;
using namespace salon::billform;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

class LineBillToolbar : public test::StockFormTest {};

SALON_ENGINE_TESTS(LineBillToolbar);

TEST_P(LineBillToolbar, EachButtonShowsItsPictureAndTheSavePictureFollowsTheMode)
{
    test::DialogScript script;
    for (const char* bill : {"进货单", "调拨单", "盘点单"}) {
        SCOPED_TRACE(bill);
        BillFormArgs args = MakeBillFormArgs(S(bill), BillFormMode::New, {}, {}, {});
        const LineBillKinds kinds = S(bill) == u"盘点单" ? stock::StocktakingKinds() : stock::StockBillKindsOf(S(bill));
        LineBillForm f(args, kinds);
        f.load();
        ASSERT_EQ(args.Mode, BillFormMode::New);
        test::ShowActive(f);
        const QSize size = f.size();
        const auto* bar = f.findChild<QToolBar*>(S("ToolBar"));
        ASSERT_TRUE(bar);
        const QList<std::pair<const char*, const char*>> pictures = {
            {"上一张", "back"}, {"下一张", "next"}, {"定位", "locate"}, {"保存", "save"}, {"打印", "printer"},
            {"增加", "new"},    {"修改", "edit"},   {"删除", "del"},    {"取消", "undo"}, {"设置", "copy"},
            {"关闭", "close"}};
        for (const auto& [key, image] : pictures) {
            const QAction* a = f.toolbarAction(S(key));
            ASSERT_TRUE(a) << key;
            EXPECT_TRUE(test::ShowsPicture(a, image)) << key;
            const auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(const_cast<QAction*>(a)));
            ASSERT_TRUE(button) << key;
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << key;
        }
        EXPECT_TRUE(f.toolbarAction(S("调阅"))->icon().isNull());

        // Browsing (even where no bill is found) the save button reads 开单 with the new-bill picture;
        // pressed, a new bill starts and it saves again with its own.
        QAction* save = f.toolbarAction(S("保存"));
        f.toolbarAction(S("上一张"))->trigger();
        ASSERT_EQ(args.Mode, BillFormMode::Browse);
        EXPECT_EQ(save->text(), S("开单"));
        EXPECT_TRUE(test::ShowsPicture(save, "new"));
        save->trigger();
        ASSERT_EQ(args.Mode, BillFormMode::New);
        EXPECT_EQ(save->text(), S("保存(F2)"));
        EXPECT_TRUE(test::ShowsPicture(save, "save"));
        EXPECT_EQ(f.size(), size);
    }
    EXPECT_TRUE(script.finished());
}

// 增加 and 修改 are one group of buttons: a click on one releases the other, a click on the one
// pressed keeps it pressed, and F8 and F7 press theirs and release the other alike.
TEST_P(LineBillToolbar, TheLineButtonsAreOneGroup)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("调拨单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::TransferKinds());
    f.load();
    ASSERT_EQ(args.Mode, BillFormMode::New);
    test::ShowActive(f);
    auto* bar = f.findChild<QToolBar*>(S("ToolBar"));
    QAction* add = f.toolbarAction(S("增加"));
    QAction* edit = f.toolbarAction(S("修改"));
    const auto pressed = [&] { return QString::number(add->isChecked()) + QString::number(edit->isChecked()); };
    EXPECT_EQ(pressed(), S("10"));
    QTest::mouseClick(bar->widgetForAction(edit), Qt::LeftButton);
    EXPECT_EQ(pressed(), S("01"));
    EXPECT_EQ(f.lineMode(), S("修改"));
    QTest::mouseClick(bar->widgetForAction(edit), Qt::LeftButton);
    EXPECT_EQ(pressed(), S("01"));
    QTest::mouseClick(bar->widgetForAction(add), Qt::LeftButton);
    EXPECT_EQ(pressed(), S("10"));
    EXPECT_EQ(f.lineMode(), S("增加"));
    QTest::keyClick(f.detail(0), Qt::Key_F8);
    EXPECT_EQ(pressed(), S("01"));
    QTest::keyClick(f.detail(0), Qt::Key_F7);
    EXPECT_EQ(pressed(), S("10"));
    EXPECT_TRUE(script.finished());
}

// 增加 stands pressed from the start, also in a window opened to browse a stored bill (where no new
// bill has pressed it).
TEST_P(LineBillToolbar, TheAddButtonStandsPressedInABrowsingWindow)
{
    test::DialogScript script;
    for (const char* bill : {"进货单", "入库单", "调拨单", "领料单"}) {
        SCOPED_TRACE(bill);
        BillFormArgs args = MakeBillFormArgs(S(bill), BillFormMode::Browse, {}, {}, S("*"));
        LineBillForm f(args, stock::StockBillKindsOf(S(bill)));
        f.load();
        ASSERT_EQ(args.Mode, BillFormMode::Browse);
        EXPECT_TRUE(f.toolbarAction(S("增加"))->isChecked());
        EXPECT_FALSE(f.toolbarAction(S("修改"))->isChecked());
    }
    EXPECT_TRUE(script.finished());
}

// The two drop-down buttons carry their menus, text and key.
TEST_P(LineBillToolbar, TheDropDownMenusHoldTheirEntries)
{
    test::DialogScript script;
    for (const char* bill : {"进货单", "入库单", "调拨单", "领料单"}) {
        SCOPED_TRACE(bill);
        BillFormArgs args = MakeBillFormArgs(S(bill), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::StockBillKindsOf(S(bill)));
        f.load();
        ASSERT_EQ(args.Mode, BillFormMode::New);
        const auto entries = [&](const char* key) {
            QStringList texts;
            for (const QAction* a : f.toolbarAction(S(key))->menu()->actions())
                texts << a->text() + u'=' + a->objectName().mid(5);
            return texts;
        };
        EXPECT_EQ(entries("定位"), (QStringList{S("首张单=首张单"), S("末张单=末张单"), S("指定单号=指定单号")}));
        // The page print offers its preview and a PDF file beside the printer.
        EXPECT_EQ(entries("打印"), (QStringList{S("单据打印=打印"), S("打印预览=预览"), S("输出PDF=PDF"), S("页面设置=页面")}));
    }
    EXPECT_TRUE(script.finished());
}

// Hovering a button shows its tooltip; 调阅 has none and shows nothing (not its caption).
TEST_P(LineBillToolbar, HoveringShowsEachButtonsTooltipAndNoneOverTheBrowseButton)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("入库单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::ReceivingKinds());
    f.load();
    test::ShowActive(f);
    auto* bar = f.findChild<QToolBar*>(S("ToolBar"));
    ASSERT_TRUE(bar);
    const auto hover = [&](const char* key) {
        QWidget* button = bar->widgetForAction(f.toolbarAction(S(key)));
        QToolTip::hideText();
        QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(hover("调阅"), QString());  // first: a tip shown stays up a moment after it is hidden
    EXPECT_EQ(hover("上一张"), S("指向上一张入库单"));
    EXPECT_EQ(hover("关闭"), S("关闭"));
    QToolTip::hideText();
}
