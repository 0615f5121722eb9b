// The sales bill's loading, its toolbar's moves and imports, its new and stored bills, through the
// real form on stored bills.
#include "cardseams.h"
#include "dialogscript.h"
#include "frmsales.h"
#include "pty.h"
#include "reportwindow.h"
#include "salesconnect.h"
#include "salesdata.h"
#include "uiseam.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace salon;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}

class SalesBillModes : public test::SalesData {
protected:
    // A stored bill of `word` and number `num` with one line of C01 at 88, member `client` (or none).
    void storeBill(const char* word, const char* num, const char* client = "", const char* employee = "")
    {
        c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FClientNo, FEmployeeNo, FSamt, FIamt, FCashGathering, "
                   "FRebateRate) VALUES (202612, ?, ?, ?, ?, 88, 88, 88, 100)"),
                 {S(word), S(num), S(client), S(employee)});
        c().exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FSnprcOriginal, "
                   "FIamt, FRebateRate) VALUES (1, 202612, ?, ?, 'C01', 1, 88, 88, 88, 100)"),
                 {S(word), S(num)});
    }
    static QLineEdit* box(FrmSales& f, const char* name) { return f.findChild<QLineEdit*>(S(name)); }
    // A line of `code` and quantity `qty`, put in with Update.
    static void enterLine(FrmSales& f, const char* code, const char* qty)
    {
        box(f, "编码")->setText(S(code));
        box(f, "数量")->setText(S(qty));
        f.findChild<QPushButton*>(S("Update"))->click();
    }
    // Delete on row `row` of the grid.
    static void takeOffRow(FrmSales& f, int row)
    {
        auto* grid = f.findChild<QTableWidget*>(S("FG"));
        grid->setFocus();
        grid->setCurrentCell(row, 1);
        QTest::keyClick(grid, Qt::Key_Delete);
    }
    // 引入单据 with the sale W-1 of period 202612 chosen in the list.
    static void importSale(FrmSales& f)
    {
        SetReportWindowOpener([](ReportArgs& a, QWidget*) { a.Caption = S("FPeriod=202612\r\nFGroup=外卖\r\nFNum=W-1"); });
        f.command(S("引入单据"));
        SetReportWindowOpener({});
    }
    // The opener's record of a stored bill to browse.
    static SalesFormArgs browsing(const char* num, const char* billName = "销售单")
    {
        SalesFormArgs args;
        args.BillName = S(billName);
        args.Mode = S("浏览");
        args.Num = S(num);
        return args;
    }
};

// A refused load tells its text with the line break that stands for the database's (empty) text,
// titled with the bill name.
TEST_P(SalesBillModes, ARefusedLoadEndsItsTextWithALineBreak)
{
    G().OperatorRights = S("WMTM=T");
    SalesFormArgs args;
    test::DialogScript script;
    script.message(S("您无“商品外卖”权限！"));
    FrmSales form(args, RealSalesSeams());
    EXPECT_EQ(args.Mode, S("ERROR"));
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].text, S("您无“商品外卖”权限！\r\n"));
    EXPECT_EQ(script.shownMessages[0].title, S("销售单"));
}

// A database failure while the lists are read ends the load the same way: an empty text, the line
// break and the database's words, titled with the bill name.
TEST_P(SalesBillModes, AFailedReadOfTheListsRefusesTheLoad)
{
    c().exec(S("ALTER TABLE MMStorage RENAME COLUMN FStartup TO FStartup_away"));
    SalesFormArgs args;
    test::DialogScript script;
    script.message(QString());
    FrmSales form(args, RealSalesSeams());
    c().exec(S("ALTER TABLE MMStorage RENAME COLUMN FStartup_away TO FStartup"));
    EXPECT_EQ(args.Mode, S("ERROR"));
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_TRUE(script.shownMessages[0].text.startsWith(S("\r\n")));
    EXPECT_GT(script.shownMessages[0].text.size(), 2);
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(script.shownMessages[0].title, S("销售单"));
}

// A reverse checkout given no number takes the period's first checkout bill over as the return; with
// no checkout bill in the period it starts an empty return bill.
TEST_P(SalesBillModes, AReverseCheckoutWithoutANumberTakesTheFirstCheckoutBill)
{
    storeBill("外卖", "W-1");
    for (const char* stored : {"", "X-1"}) {
        SCOPED_TRACE(stored);
        if (*stored) storeBill("消费", stored);
        SalesFormArgs args;
        args.Mode = S("反结帐");
        args.BillName = S("顾客消费退单");
        args.Period = S("202612");
        test::DialogScript script;
        FrmSales form(args, RealSalesSeams());
        EXPECT_EQ(form.mode(), S("开单"));
        EXPECT_EQ(form.windowTitle(), S("顾客消费退单 - 开单"));
        EXPECT_EQ(box(form, "单据字")->text(), S("退消"));
        EXPECT_FALSE(box(form, "单据号")->text().isEmpty());
        EXPECT_EQ(form.draft().reversedNumber, S(stored));
        EXPECT_EQ(form.draft().calc.lines.isEmpty(), !*stored);
        EXPECT_TRUE(script.finished());
    }
}

// The period button of a browsing sales bill shows the first bill of its own word in the period
// chosen, never another kind's bill.
TEST_P(SalesBillModes, ThePeriodButtonShowsTheFirstBillOfTheFormsWord)
{
    storeBill("消费", "X-1");
    storeBill("外卖", "W-1");
    storeBill("外卖", "W-2");
    SalesFormArgs args = browsing("W-2");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_EQ(box(form, "单据号")->text(), S("W-2"));
    // The menu dismissed: every period.
    QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) QTest::keyClick(menu, Qt::Key_Escape);
    });
    form.findChild<QToolButton*>(S("CmdPeriod"))->click();
    EXPECT_EQ(box(form, "单据字")->text(), S("外卖"));
    EXPECT_EQ(box(form, "单据号")->text(), S("W-1"));
    EXPECT_TRUE(script.finished());
}

// 引入 on a return bill that is browsing a stored return takes the chosen sale over as a new return.
TEST_P(SalesBillModes, ImportWhileBrowsingTakesTheSaleOverAsANewReturn)
{
    storeBill("外卖", "W-1");
    storeBill("退卖", "T-1");
    SalesFormArgs args = browsing("T-1", "销售退货单");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_EQ(form.mode(), S("浏览"));
    importSale(form);
    EXPECT_EQ(form.mode(), S("开单"));
    EXPECT_EQ(box(form, "单据字")->text(), S("退卖"));
    EXPECT_EQ(form.draft().reversedNumber, S("W-1"));
    EXPECT_TRUE(script.finished());
}

// A bill taken over is not set up by the price kind: its header takes typing as any new bill's does,
// the rate box too, whoever the operator and whatever the price kind, until the options dialog
// applies the kind again.
TEST_P(SalesBillModes, ATakenOverBillsRateTakesTypingUntilThePriceKindIsAppliedAgain)
{
    storeBill("外卖", "W-1");
    storeBill("消费", "X-1");
    struct Case {
        const char* priceType;
        const char* rights;
        bool reverseCheckout;  // else an import into a sales return
    };
    const Case cases[] = {
        {"折扣", "FJZ=T", true},  // without the discount right
        {"变价+折扣", "FJZ=T", true},
        {"变价", "ALL=T", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.priceType);
        ASSERT_TRUE(SetAisSetting(S("FSnprcType"), S(k.priceType)));
        G().OperatorRights = S(k.rights);
        SalesFormArgs args;
        args.BillName = S(k.reverseCheckout ? "顾客消费退单" : "销售退货单");
        if (k.reverseCheckout) {
            args.Mode = S("反结帐");
            args.Period = S("202612");
            args.Group = S("消费");
            args.Num = S("X-1");
        }
        test::DialogScript script;
        FrmSales form(args, RealSalesSeams());
        if (!k.reverseCheckout) importSale(form);
        ASSERT_EQ(form.mode(), S("开单"));
        ASSERT_FALSE(form.draft().reversedNumber.isEmpty());
        QLineEdit* rate = box(form, "折扣");
        ASSERT_TRUE(rate->isEnabled());
        rate->setFocus();
        rate->selectAll();
        QTest::keyClicks(rate, S("95"));
        QTest::keyClick(rate, Qt::Key_Return);
        EXPECT_EQ(rate->text(), S("95"));
        // The options dialog sets the boxes up by the price kind: without the right, or under
        // changeable prices, the rate takes no typing any more.
        billform::CardServices().options = [](const QString&) {};
        form.findChild<QAction*>(S("设置"))->trigger();
        billform::CardServices().options = {};
        EXPECT_TRUE(rate->isReadOnly() || !rate->isEnabled());
        EXPECT_TRUE(script.finished());
    }
}

// An import whose chosen sale is no longer stored has given up the return being entered: the form is
// left empty, browsing.
TEST_P(SalesBillModes, AnImportOfASaleNoLongerStoredLeavesTheFormEmptyBrowsing)
{
    storeBill("外卖", "W-1");
    SalesFormArgs args;
    args.BillName = S("销售退货单");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_EQ(form.mode(), S("开单"));
    enterLine(form, "S01", "1");
    ASSERT_EQ(form.draft().calc.lines.size(), 1);
    c().exec(S("DELETE FROM ICSales"));  // the sale chosen goes before the import reads it
    script.message(S("放弃正在编辑销售退货单的保存吗？"), ui::Answer::Yes);
    importSale(form);
    EXPECT_EQ(form.mode(), S("浏览"));
    EXPECT_TRUE(form.draft().calc.lines.isEmpty());
    EXPECT_TRUE(script.finished());
}

// The period menu opens 75 pixels left of the button's left edge and 17 below its top, wherever the
// button is clicked.
TEST_P(SalesBillModes, ThePeriodMenuOpensBesideTheButtonWhereverItIsClicked)
{
    storeBill("外卖", "W-1");
    SalesFormArgs args = browsing("W-1");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    form.move(300, 200);
    form.show();
    auto* button = form.findChild<QToolButton*>(S("CmdPeriod"));
    const QPoint corner = button->mapToGlobal(QPoint(0, 0)) + QPoint(-75, 17);
    for (const QPoint within : {QPoint(2, 2), QPoint(button->width() - 2, button->height() - 2)}) {
        QPoint opened;
        QTimer::singleShot(0, [&opened] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = menu->pos();
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        QCursor::setPos(button->mapToGlobal(within));
        button->click();
        EXPECT_EQ(opened, corner);
    }
    EXPECT_TRUE(script.finished());
}

// A stored bill without a member shows no member: the introducer of the bill shown before goes.
TEST_P(SalesBillModes, AStoredBillWithoutAMemberShowsNoneOfThePreviousMember)
{
    c().exec(S("INSERT INTO MMClient (FNo, FName, FIntroducerNo) VALUES ('M1', '张三', 'M0')"));
    storeBill("外卖", "W-1", "M1");
    storeBill("外卖", "W-2");
    SalesFormArgs args = browsing("W-1");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_EQ(box(form, "介绍人")->text(), S("M0"));
    form.command(S("下一张"));
    ASSERT_EQ(box(form, "单据号")->text(), S("W-2"));
    EXPECT_EQ(box(form, "介绍人")->text(), QString());
    EXPECT_TRUE(script.finished());
}

// A stored bill without a card shows its member's number, but the emptied card takes the member's
// name and level with it.
TEST_P(SalesBillModes, AStoredBillWithoutACardShowsNoMemberNameOrLevel)
{
    c().exec(S("INSERT INTO MMVipLevel (FLevel, FLevelName) VALUES ('A', '金卡')"));
    c().exec(S("INSERT INTO MMClient (FNo, FName, FLevel) VALUES ('M1', '张三', 'A')"));
    storeBill("外卖", "W-1", "M1");
    SalesFormArgs args = browsing("W-1");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    EXPECT_EQ(box(form, "会员编号")->text(), S("M1"));
    EXPECT_EQ(box(form, "会员名称")->text(), QString());
    EXPECT_EQ(box(form, "会员级别")->text(), QString());
    EXPECT_TRUE(script.finished());
}

// A stored bill whose salesperson is no longer an employee says so, and shows no salesperson.
TEST_P(SalesBillModes, AStoredBillsMissingSalespersonIsTold)
{
    storeBill("外卖", "W-1", "", "E9");
    SalesFormArgs args = browsing("W-1");
    test::DialogScript script;
    script.message(S("此员工不存在！"));
    FrmSales form(args, RealSalesSeams());
    EXPECT_EQ(form.mode(), S("浏览"));
    EXPECT_TRUE(script.finished());
}

// A new bill starts with its totals empty: only the default cash way fills the due, its cash and
// its change (with nothing to pay, 0.00).
TEST_P(SalesBillModes, ANewBillStartsWithItsTotalsEmpty)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    const struct {
        const char* box;
        const char* text;
    } boxes[] = {{"未折扣金额", ""}, {"折后额", ""}, {"计次额", ""},  {"抹零额", ""}, {"本次积分", ""},
                 {"应收额", "0.00"}, {"现金额", "0.00"}, {"找零", "0.00"}, {"折扣", "100"}};
    for (const auto& k : boxes) EXPECT_EQ(box(form, k.box)->text(), S(k.text)) << k.box;
    EXPECT_TRUE(script.finished());
}

// A stored line shows its price and quantity as stored; a line entered on a new bill shows them as
// its boxes held them, to the decimals of their settings.
TEST_P(SalesBillModes, AStoredLineShowsItsPriceAndQuantityAsStored)
{
    c().exec(S("UPDATE MMAisSet SET FDecimalSnprc = 2, FDecimalQty = 2"));
    ASSERT_TRUE(LoadAisSettings());
    storeBill("外卖", "W-1");
    SalesFormArgs args = browsing("W-1");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    auto* grid = form.findChild<QTableWidget*>(S("FG"));
    ASSERT_NE(grid->item(0, 4), nullptr);
    EXPECT_EQ(grid->item(0, 4)->text(), S("88"));
    EXPECT_EQ(grid->item(0, 5)->text(), S("1"));
    EXPECT_EQ(grid->item(0, 6)->text(), S("88.00"));
    EXPECT_EQ(box(form, "单价")->text(), S("88"));
    form.command(S("保存"));  // 开单: a new bill
    ASSERT_EQ(form.mode(), S("开单"));
    enterLine(form, "S01", "2");
    ASSERT_NE(grid->item(0, 4), nullptr);
    EXPECT_EQ(grid->item(0, 4)->text(), S("12.50"));
    EXPECT_EQ(grid->item(0, 5)->text(), S("2.00"));
    EXPECT_TRUE(script.finished());
}

// The price editor is grey on the tint where the price kind fixes prices, and on a stored bill
// tinted with a whole-bill rate or white without one, its text as it was; with cards switched off
// the card captions take the panel's colour; the change is red on the button face.
TEST_P(SalesBillModes, ThePriceEditorTheCardCaptionsAndTheChangeTakeTheirColours)
{
    const QColor tint(0xFD, 0xFF, 0xEE);
    c().exec(S("UPDATE MMAisSet SET FCardFlag = '禁用'"));
    ASSERT_TRUE(LoadAisSettings());
    storeBill("外卖", "W-1");
    storeBill("外卖", "W-2");
    c().exec(S("UPDATE ICSales SET FRebateRate = -1 WHERE FNum = 'W-2'"));
    test::DialogScript script;
    SalesFormArgs args;
    FrmSales form(args, RealSalesSeams());
    auto* price = box(form, "单价");
    EXPECT_EQ(price->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(price->palette().color(QPalette::Base), tint);
    const QList<QLabel*> captions = form.findChildren<QLabel*>(S("LblCard"));
    ASSERT_FALSE(captions.isEmpty());
    for (QLabel* l : captions)
        EXPECT_EQ(l->palette().color(QPalette::WindowText), l->palette().color(QPalette::Button)) << l->text().toStdString();
    auto* change = box(form, "找零");
    EXPECT_EQ(change->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(change->palette().color(QPalette::Base), change->palette().color(QPalette::Button));
    // A stored bill opened from the new bill gives the price editor its own ground, white without a
    // whole-bill rate and tinted with one; the grey text of fixed prices stays.
    form.command(S("末张单"));
    ASSERT_EQ(box(form, "单据号")->text(), S("W-2"));
    EXPECT_EQ(price->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(price->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
    form.command(S("上一张"));
    ASSERT_EQ(box(form, "单据号")->text(), S("W-1"));
    EXPECT_EQ(price->palette().color(QPalette::Base), tint);
    EXPECT_EQ(price->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));

    SalesFormArgs withRate = browsing("W-1");
    FrmSales rated(withRate, RealSalesSeams());
    EXPECT_EQ(box(rated, "单价")->palette().color(QPalette::Base), tint);
    rated.command(S("下一张"));
    ASSERT_EQ(box(rated, "单据号")->text(), S("W-2"));
    EXPECT_EQ(box(rated, "单价")->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_TRUE(script.finished());
}

// Only an item whose discount is switched on ("启用") takes the bill's rate.
TEST_P(SalesBillModes, OnlyAnItemWithItsDiscountSwitchedOnTakesTheBillsRate)
{
    c().exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FInprc, FAvgInprc, FGoodsPropertyNo, FRebateFlag, "
               "FRebateLowSet, FQty, FIamt) VALUES ('G01', '护理', '次', 100, 0, 0, 2, '', 0, 0, 0)"));
    c().exec(S("UPDATE ICGoods_Stock SET FRebateLowSet = 0 WHERE FIncode = 'C01'"));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    auto* rate = box(form, "折扣");
    rate->setText(S("50"));
    rate->setModified(true);
    QTest::keyClick(rate, Qt::Key_Return);
    for (const char* code : {"G01", "C01"}) enterLine(form, code, "1");
    EXPECT_EQ(box(form, "折后额")->text(), S("144.00"));  // 100 at its price, 88 at half
    EXPECT_TRUE(script.finished());
}

// Ticked cash takes the due less the other ways, below 0 too: a card paying beyond a due that a line
// taken off has lowered leaves the cash to pay the difference back, and the bill saves.
TEST_P(SalesBillModes, TickedCashPaysBackWhatAnotherWayPaysBeyondTheDue)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    enterLine(form, "C01", "1");
    enterLine(form, "S01", "1");
    ASSERT_EQ(box(form, "应收额")->text(), S("100.00"));
    form.findChild<QCheckBox*>(S("信用卡"))->click();
    auto* credit = box(form, "信用卡额");
    credit->setText(S("100"));
    credit->setModified(true);
    QTest::keyClick(credit, Qt::Key_Return);
    takeOffRow(form, 1);
    EXPECT_EQ(box(form, "应收额")->text(), S("88.00"));
    EXPECT_EQ(box(form, "现金额")->text(), S("-12.00"));
    script.message(S("［销售单］保存成功！"));
    EXPECT_TRUE(form.save());
    EXPECT_TRUE(script.finished());
}

// A sale taken over as a return and totalled again gives back what the sale charged for each line:
// a line left at full price stays at it, a discounted line keeps its discount.
TEST_P(SalesBillModes, ATakenOverReturnKeepsEachLinesSoldRate)
{
    c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FSamt, FIamt, FCashGathering, FRebateRate) "
               "VALUES (202612, '外卖', 'W-1', 200.5, 189.25, 189.25, 90)"));
    c().exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FSnprcOriginal, FIamt, "
               "FRebateRate) VALUES (1, 202612, '外卖', 'W-1', 'C01', 1, 88, 88, 88, 100), "
               "(2, 202612, '外卖', 'W-1', 'S01', 1, 11.25, 12.5, 11.25, 90), (3, 202612, '外卖', 'W-1', 'C01', 1, 90, 100, 90, 90), "
               "(4, 202612, '外卖', 'W-1', 'C01', 4, 8.7412, 9.99, 34.97, 87.5)"));
    SalesFormArgs args;
    args.BillName = S("销售退货单");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    importSale(form);
    ASSERT_EQ(form.draft().calc.lines.size(), 4);
    takeOffRow(form, 2);
    ASSERT_EQ(form.draft().calc.lines.size(), 3);
    auto* grid = form.findChild<QTableWidget*>(S("FG"));
    EXPECT_EQ(grid->item(0, 15)->text(), S("88"));
    EXPECT_EQ(grid->item(1, 15)->text(), S("11.25"));
    // 9.99 at 87.5 % four times is 34.965, rounded once: the 34.97 its sale charged.
    EXPECT_EQ(box(form, "折后额")->text(), S("134.22"));
    EXPECT_TRUE(script.finished());
}

// A stored line's amount is its price times its quantity, shown to the amount places of the settings.
TEST_P(SalesBillModes, AStoredLinesAmountShowsToTheSettingsPlaces)
{
    c().exec(S("UPDATE MMAisSet SET FDecimalJE = 3, FDecimalSnprc = 3"));
    ASSERT_TRUE(LoadAisSettings());
    c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FSamt, FIamt, FCashGathering, FRebateRate) "
               "VALUES (202612, '外卖', 'W-1', 2.125, 2.125, 2.125, 100)"));
    c().exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FSnprcOriginal, FIamt, "
               "FRebateRate) VALUES (1, 202612, '外卖', 'W-1', 'C01', 1, 2.125, 2.125, 2.125, 100)"));
    SalesFormArgs args = browsing("W-1");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    EXPECT_EQ(form.findChild<QTableWidget*>(S("FG"))->item(0, 6)->text(), S("2.125"));
    EXPECT_TRUE(script.finished());
}

// Settings changed while a stored bill is browsed hold for the next new bill: its rate box starts at
// 100 under a whole-bill formula, and its first line is worked out with the new places and formula.
TEST_P(SalesBillModes, ANewBillWorksWithTheSettingsAsTheyStandNow)
{
    storeBill("外卖", "W-1");
    SalesFormArgs args = browsing("W-1");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_EQ(form.mode(), S("浏览"));
    c().exec(S("UPDATE MMAisSet SET FDecimalJE = 3, FRebateRule = '自动计算', FRebateExp = '90', FRebateLowSet = 0"));
    ASSERT_TRUE(LoadAisSettings());
    form.command(S("保存"));
    ASSERT_EQ(form.mode(), S("开单"));
    EXPECT_EQ(box(form, "折扣")->text(), S("100"));
    enterLine(form, "S01", "1");
    auto* grid = form.findChild<QTableWidget*>(S("FG"));
    EXPECT_EQ(grid->item(0, 6)->text(), S("12.500"));
    EXPECT_EQ(grid->item(0, 14)->text(), S("90%"));
    EXPECT_EQ(box(form, "折扣")->text(), S("90"));
    EXPECT_TRUE(script.finished());
}

// A return taken over from a sale stores the discount option of the settings as they stand, as every
// bill does, whatever option the sale was stored under.
TEST_P(SalesBillModes, ATakenOverReturnStoresTheDiscountOptionOfTheSettings)
{
    const struct {
        int sold;
        const char* option;
        int stored;
    } cases[] = {{1, "整单折扣", 0}, {0, "单品折扣", 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.option);
        c().exec(S("DELETE FROM ICSales"));
        c().exec(S("DELETE FROM ICSalesDetail"));
        c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FSamt, FIamt, FCashGathering, FRebateRate, FRebateOption) "
                   "VALUES (202612, '外卖', 'W-1', 88, 88, 88, 100, ?)"),
                 {k.sold});
        c().exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FSnprcOriginal, "
                   "FIamt, FRebateRate) VALUES (1, 202612, '外卖', 'W-1', 'C01', 1, 88, 88, 88, 100)"));
        ASSERT_TRUE(SetAisSetting(S("FRebateOption"), S(k.option)));
        SalesFormArgs args;
        args.BillName = S("销售退货单");
        test::DialogScript script;
        FrmSales form(args, RealSalesSeams());
        importSale(form);
        script.message(S("［销售退货单］保存成功！"));
        ASSERT_TRUE(form.save());
        EXPECT_EQ(c().query(S("SELECT FRebateOption FROM ICSales WHERE FGroup = '退卖'")).at(0, S("FRebateOption")).toInt(),
                  k.stored);
        EXPECT_TRUE(script.finished());
    }
}

// A sale taken over as a return starts the customer display at a bare 0, as any new bill does.
TEST_P(SalesBillModes, ATakenOverReturnShowsTheDisplayABareZero)
{
    test::Pty pty;
    c().exec(S("UPDATE MMAisSet SET FClientLED_Rule = '启用', FClientLED_Port = ?, FClientLED_Baud = '9600'"), {pty.path()});
    ASSERT_TRUE(LoadAisSettings());
    storeBill("外卖", "W-1");
    SalesFormArgs args;
    args.BillName = S("销售退货单");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    enterLine(form, "C01", "-1");
    pty.readAll();
    script.message(S("放弃正在编辑销售退货单的保存吗？"), ui::Answer::Yes);
    importSale(form);
    EXPECT_EQ(pty.readAll(), QByteArray("\x18\x1bQA0\r\x1bs0"));
    EXPECT_TRUE(script.finished());
}

// A whole-bill formula naming a line's values answers, on a new bill's first totalling, for the line
// worked out last on the bill before.
TEST_P(SalesBillModes, ANewBillsFormulaAnswersForTheLastLineWorkedOut)
{
    c().exec(S("UPDATE MMAisSet SET FRebateRule = '自动计算', FRebateExp = '[单品数量]*90', FRebateLowSet = 0"));
    c().exec(S("UPDATE ICGoods_Stock SET FRebateLowSet = 0"));
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    enterLine(form, "S01", "1");
    enterLine(form, "S01", "1");
    script.message(S("［销售单］保存成功！"));
    ASSERT_TRUE(form.save());
    ASSERT_EQ(form.mode(), S("开单"));
    enterLine(form, "C01", "1");
    EXPECT_EQ(box(form, "折扣")->text(), S("90"));
    EXPECT_EQ(box(form, "折后额")->text(), S("79.20"));
    EXPECT_TRUE(script.finished());
}

// A stored line of a taken-over return keeps the commission it was sold with when the bill is
// totalled again.
TEST_P(SalesBillModes, ATakenOverReturnKeepsItsLinesCommissions)
{
    c().exec(S("INSERT INTO MMEmployee (FNo, FName, 工作) VALUES ('J1', '王', '技师')"));
    c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FSamt, FIamt, FCashGathering, FRebateRate) "
               "VALUES (202612, '外卖', 'W-1', 100.5, 100.5, 100.5, 100)"));
    c().exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FSnprcOriginal, FIamt, "
               "FRebateRate, FJSName, FJSMoney, FJSNo) VALUES (1, 202612, '外卖', 'W-1', 'C01', 1, 88, 88, 88, 100, '王', 5, 'J1'), "
               "(2, 202612, '外卖', 'W-1', 'S01', 1, 12.5, 12.5, 12.5, 100, '', 0, '')"));
    SalesFormArgs args;
    args.BillName = S("销售退货单");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    importSale(form);
    takeOffRow(form, 1);
    script.message(S("［销售退货单］保存成功！"));
    ASSERT_TRUE(form.save());
    const Recordset r = c().query(S("SELECT FJSMoney FROM ICSalesDetail WHERE FGroup = '退卖'"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(Decimal::fromVariant(r.at(0, S("FJSMoney"))), Decimal::fromInt(-5));  // a return stores it negative
    EXPECT_TRUE(script.finished());
}

// A stored line's hidden cells hold what the line stored: its mark, its list price, the item's stock
// flag and the staff's money as stored (a return's negative); the member and lowest prices, the
// discount state, the staff's rules and the staff's numbers are not shown and stay empty. The price
// after discount is the one stored, also on a line without a rate.
TEST_P(SalesBillModes, AStoredLinesHiddenCellsHoldWhatTheLineStored)
{
    c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FSamt, FIamt, FCashGathering, FRebateRate) "
               "VALUES (202612, '退卖', 'R-1', -100.5, -100.5, -100.5, 100)"));
    c().exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FSnprcOriginal, FIamt, "
               "FRebateRate, FFlag, FJSName, FJSMoney, FFWSName, FFWSMoney, FJSNo, FFWSNo) VALUES "
               "(1, 202612, '退卖', 'R-1', 'C01', -1, 88, 88, -88, 100, 'X', '王', -5, '', -2, 'E1', ''), "
               "(2, 202612, '退卖', 'R-1', 'S01', -1, 12, 12.5, -12.5, -1, '', '', 0, '李', -1.5, '', 'E2')"));
    SalesFormArgs args = browsing("R-1", "销售退货单");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    auto* grid = form.findChild<QTableWidget*>(S("FG"));
    ASSERT_NE(grid->item(1, 34), nullptr);
    auto row = [&](int r) {
        QStringList cells;
        for (int col : {8, 10, 11, 12, 13, 15, 26, 30, 32, 33, 34, 36, 37}) cells << grid->item(r, col)->text();
        return cells.join(u'|');
    };
    EXPECT_EQ(row(0), S("X|88|||False|88|-5|-2|||||"));
    EXPECT_EQ(row(1), S("|12.5|||True|12|0|-1.5|||||"));
    EXPECT_EQ(grid->item(0, 5)->text(), S("1"));
    EXPECT_TRUE(script.finished());
}

// A stored line's amount is rounded to the amount places with a half away from zero.
TEST_P(SalesBillModes, AStoredLinesAmountRoundsAHalfAwayFromZero)
{
    c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FSamt, FIamt, FCashGathering, FRebateRate) "
               "VALUES (202612, '外卖', 'W-1', 2.13, 2.13, 2.13, 100)"));
    c().exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FSnprcOriginal, FIamt, "
               "FRebateRate) VALUES (1, 202612, '外卖', 'W-1', 'C01', 1, 2.125, 2.125, 2.13, 100)"));
    SalesFormArgs args = browsing("W-1");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    EXPECT_EQ(form.findChild<QTableWidget*>(S("FG"))->item(0, 6)->text(), S("2.13"));
    EXPECT_TRUE(script.finished());
}

// A new bill's rate box reads 100 only under a price kind of discounts; under changeable prices, or
// with no price kind at all, it stays empty, also once a line is in.
TEST_P(SalesBillModes, ANewBillsRateBoxReads100OnlyUnderAPriceKindOfDiscounts)
{
    const struct {
        const char* kind;
        const char* rate;
    } kinds[] = {{"折扣", "100"}, {"变价+折扣", "100"}, {"变价", ""}, {"", ""}};
    for (const auto& k : kinds) {
        c().exec(S("UPDATE MMAisSet SET FSnprcType = ?"), {S(k.kind)});
        ASSERT_TRUE(LoadAisSettings());
        SalesFormArgs args;
        args.BillName = S("销售单");
        test::DialogScript script;
        FrmSales form(args, RealSalesSeams());
        EXPECT_EQ(box(form, "折扣")->text(), S(k.rate)) << k.kind;
        enterLine(form, "C01", "1");
        EXPECT_EQ(box(form, "折扣")->text(), S(k.rate)) << k.kind << " after a line";
        EXPECT_TRUE(script.finished()) << k.kind;
    }
    // A new bill begun from a stored one does not keep the stored bill's rate.
    c().exec(S("UPDATE MMAisSet SET FSnprcType = ''"));
    ASSERT_TRUE(LoadAisSettings());
    storeBill("外卖", "W-1");
    c().exec(S("UPDATE ICSales SET FRebateRate = 90"));
    SalesFormArgs args = browsing("W-1");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_EQ(box(form, "折扣")->text(), S("90"));
    form.command(S("保存"));
    ASSERT_EQ(form.mode(), S("开单"));
    EXPECT_EQ(box(form, "折扣")->text(), QString());
    EXPECT_TRUE(script.finished());
}

// A stored bill's bath-fee waiver ticks its box as every stored amount ticks its own; a bill
// without one leaves it unticked.
TEST_P(SalesBillModes, AStoredBillsWaiverTicksItsBox)
{
    c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FSamt, FIamt, FCashGathering, FRebateRate, 免浴资) VALUES "
               "(202612, '外卖', 'W-1', 88, 88, 83, 100, 5), (202612, '外卖', 'W-2', 88, 88, 88, 100, 0)"));
    SalesFormArgs args = browsing("W-1");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    auto* waiverBox = form.findChild<QCheckBox*>(S("ChkYSOpt_1"));
    EXPECT_TRUE(waiverBox->isChecked());
    EXPECT_EQ(box(form, "免浴资")->text(), S("5"));
    EXPECT_EQ(box(form, "应收额")->text(), S("83"));
    form.command(S("下一张"));
    ASSERT_EQ(box(form, "单据号")->text(), S("W-2"));
    EXPECT_FALSE(waiverBox->isChecked());
    EXPECT_EQ(box(form, "免浴资")->text(), QString());
    EXPECT_TRUE(script.finished());
}

// A sale taken over as a return by the import ends its line editing once the new bill is begun: the
// cursor, put in the card box as any new bill's is while cards are in use, goes on to the grid.
TEST_P(SalesBillModes, AnImportedReturnEndsWithTheCursorOnTheGrid)
{
    c().exec(S("UPDATE MMAisSet SET FCardFlag = '启用'"));
    ASSERT_TRUE(LoadAisSettings());
    storeBill("外卖", "W-1");
    storeBill("退卖", "T-1");
    SalesFormArgs args = browsing("T-1", "销售退货单");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    box(form, "备注")->setFocus();
    importSale(form);
    ASSERT_EQ(form.mode(), S("开单"));
    EXPECT_EQ(QApplication::focusWidget(), form.findChild<QTableWidget*>(S("FG")));
    EXPECT_TRUE(script.finished());
}

// A line shown in the editors gives its rate as a number: a line without a rate (a free line, a
// stored line of rate -1, any line under changeable prices) reads 0, and changing such a line
// leaves it without a rate and at its full price.
TEST_P(SalesBillModes, AShownLinesRateReadsAsANumber)
{
    c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FSamt, FIamt, FCashGathering, FRebateRate) "
               "VALUES (202612, '外卖', 'W-1', 88, 79.2, 79.2, 90)"));
    c().exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FSnprcOriginal, FIamt, "
               "FRebateRate, 类型) VALUES (1, 202612, '外卖', 'W-1', 'S01', 1, 12.5, 12.5, 0, -1, '赠单'), "
               "(2, 202612, '外卖', 'W-1', 'C01', 1, 79.2, 88, 79.2, 90, '')"));
    {
        SalesFormArgs args = browsing("W-1");
        test::DialogScript script;
        FrmSales form(args, RealSalesSeams());
        auto* grid = form.findChild<QTableWidget*>(S("FG"));
        const struct {
            int row;
            const char* rate;
        } shown[] = {{1, "90"}, {0, "0"}};
        for (const auto& l : shown) {
            grid->setCurrentCell(l.row, 1);
            EXPECT_EQ(box(form, "折扣值")->text(), S(l.rate)) << l.row;
        }
        EXPECT_TRUE(script.finished());
    }
    c().exec(S("UPDATE MMAisSet SET FSnprcType = '变价'"));
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    args.BillName = S("销售单");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    enterLine(form, "C01", "1");
    form.command(S("取消"));
    form.findChild<QTableWidget*>(S("FG"))->setCurrentCell(0, 1);
    form.command(S("修改"));
    EXPECT_EQ(box(form, "折扣值")->text(), S("0"));
    box(form, "数量")->setText(S("2"));
    form.findChild<QPushButton*>(S("Update"))->click();
    ASSERT_EQ(form.draft().calc.lines.size(), 1);
    EXPECT_FALSE(form.draft().calc.lines[0].rate.has_value());
    EXPECT_EQ(form.findChild<QTableWidget*>(S("FG"))->item(0, 6)->text(), S("176.00"));
    EXPECT_TRUE(script.finished());
}

// A new bill begun after a stored one was shown is numbered with its word's code, as the first one
// was: whether the form was opened on the stored bill or moved to it from a new one.
TEST_P(SalesBillModes, ANewBillAfterAStoredOneIsNumberedWithItsWordsCode)
{
    storeBill("外卖", "W-1");
    for (const bool openedOnIt : {true, false}) {
        SCOPED_TRACE(openedOnIt);
        SalesFormArgs args = openedOnIt ? browsing("W-1") : SalesFormArgs{};
        args.BillName = S("销售单");
        test::DialogScript script;
        FrmSales form(args, RealSalesSeams());
        if (!openedOnIt) {
            ASSERT_EQ(box(form, "单据号")->text(), S("WM-01-200705010043"));
            form.command(S("首张单"));
        }
        ASSERT_EQ(box(form, "单据号")->text(), S("W-1"));
        form.command(S("保存"));
        ASSERT_EQ(form.mode(), S("开单"));
        EXPECT_EQ(box(form, "单据号")->text(), S("WM-01-200705010043"));
        EXPECT_TRUE(script.finished());
    }
}

// A sale taken over as a return shows its totals as they were loaded until the bill is totalled
// again: its points as stored, a round-off and a change of 0 left empty.
TEST_P(SalesBillModes, ATakenOverReturnShowsItsTotalsAsLoaded)
{
    storeBill("外卖", "W-1");
    c().exec(S("UPDATE ICSales SET FAddMark = 12"));
    storeBill("退卖", "T-1");
    SalesFormArgs args = browsing("T-1", "销售退货单");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    importSale(form);
    ASSERT_EQ(form.mode(), S("开单"));
    EXPECT_EQ(box(form, "本次积分")->text(), S("12.00"));
    EXPECT_EQ(box(form, "抹零额")->text(), QString());
    EXPECT_EQ(box(form, "找零")->text(), QString());
    EXPECT_EQ(box(form, "现金额")->text(), S("88"));
    // Totalled again, the new bill's own rules show them: no card, no points worked out.
    QLineEdit* rate = box(form, "折扣");
    rate->setFocus();
    rate->selectAll();
    QTest::keyClicks(rate, S("95"));
    QTest::keyClick(rate, Qt::Key_Return);
    EXPECT_EQ(box(form, "本次积分")->text(), S("0"));
    EXPECT_EQ(box(form, "找零")->text(), S("0.00"));
    EXPECT_TRUE(script.finished());
}

// A stored bill's lines are read in their order, each becoming the grid's current line in turn: the
// last one stays current and the line editors show it, also once the bill is taken over.
TEST_P(SalesBillModes, AStoredBillShowsItsLastLineInTheEditors)
{
    storeBill("外卖", "W-1");
    c().exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FSnprcOriginal, FIamt, "
               "FRebateRate) VALUES (2, 202612, '外卖', 'W-1', 'S01', 2, 12.5, 12.5, 25, 100)"));
    storeBill("退卖", "T-1");
    SalesFormArgs args = browsing("W-1");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    auto* grid = form.findChild<QTableWidget*>(S("FG"));
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(box(form, "编码")->text(), S("S01"));
    SalesFormArgs returnArgs = browsing("T-1", "销售退货单");
    FrmSales returns(returnArgs, RealSalesSeams());
    returns.findChild<QTableWidget*>(S("FG"))->setCurrentCell(0, 1);
    importSale(returns);
    ASSERT_EQ(returns.mode(), S("开单"));
    EXPECT_EQ(returns.findChild<QTableWidget*>(S("FG"))->currentRow(), 1);
    EXPECT_EQ(box(returns, "编码")->text(), S("S01"));
    EXPECT_TRUE(script.finished());
}

// A sale taken over as a return keeps its amounts as it showed them where the money format writes
// numbers that read back as the amounts; a format with a sign before the number would read as 0,
// and those amounts are written as plain numbers.
TEST_P(SalesBillModes, ATakenOverReturnKeepsItsAmountsInTheMoneyFormatWhereTheyReadBack)
{
    storeBill("外卖", "W-1");
    storeBill("退卖", "T-1");
    const struct {
        const char* format;
        const char* amount;
    } cases[] = {{"", "88"}, {"0.000", "88.000"}, {"￥0.00", "88.00"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.format);
        c().exec(S("UPDATE MMAisSet SET FCurrencyFormat = ?"), {S(k.format)});
        ASSERT_TRUE(LoadAisSettings());
        SalesFormArgs args = browsing("T-1", "销售退货单");
        test::DialogScript script;
        FrmSales form(args, RealSalesSeams());
        importSale(form);
        ASSERT_EQ(form.mode(), S("开单"));
        for (const char* name : {"未折扣金额", "折后额", "应收额", "现金额"}) EXPECT_EQ(box(form, name)->text(), S(k.amount)) << name;
        EXPECT_TRUE(script.finished());
    }
}

// A sale taken over as a return whose workstation gives no number (its row is gone) keeps the
// sale's number in the number box once the workstation's message is told.
TEST_P(SalesBillModes, ATakenOverReturnKeepsTheSalesNumberWhenTheWorkstationGivesNone)
{
    storeBill("外卖", "W-1");
    storeBill("退卖", "T-1");
    SalesFormArgs args = browsing("T-1", "销售退货单");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    c().exec(S("DELETE FROM MMPos"));
    script.message(S("没有找到指定工作端，本机工作端编号设置错误！\r\n"));
    importSale(form);
    ASSERT_EQ(form.mode(), S("开单"));
    EXPECT_EQ(box(form, "单据字")->text(), S("退卖"));
    EXPECT_EQ(box(form, "单据号")->text(), S("W-1"));
    EXPECT_EQ(form.draft().billNo, S("W-1"));
    EXPECT_TRUE(script.finished());
}

SALON_ENGINE_TESTS(SalesBillModes);
