// The line-editing stock bills as a user meets them: the purchase total reached by Tab and a click,
// Delete let go on the grid, the cash checked as typed, the marks a save leaves, the receiving
// form's walk past its unseen department, the transfer's moves over every word and over a bill
// without lines, the cost as looked up, the locked lists of a browsed bill.
#include "aisconnection.h"
#include "billform.h"
#include "cardseams.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "formdriving.h"
#include "frmstockbills.h"
#include "frmstocktaking.h"
#include "globals.h"
#include "linebillform.h"
#include "settings.h"
#include "stockbillkinds.h"
#include "stockbillsave.h"
#include "stockformfixture.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

using namespace salon;
using namespace salon::billform;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Delete held on the grid: one press, `repeats` presses the key's repeat sends, then the release.
void holdDelete(QWidget* grid, int repeats)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(grid, &press);
    for (int i = 0; i < repeats; ++i) {
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(grid, &again);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(grid, &up);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(grid, &release);
}

} // namespace

class LineBillKeys : public test::StockFormTest {
protected:
    void SetUp() override
    {
        test::StockFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Connection& c = AisConnection();
        c.exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'N'), ('002', '二号仓', 'N'), "
                 "('003', '三号仓', NULL)"));
        c.exec(S("INSERT INTO MMCust (FNo, FName, FFlag) VALUES ('C1', '丽人用品', 'N'), ('C3', '新供应商', '')"));
        c.exec(S("INSERT INTO MMDept (FNo, FName) VALUES ('D1', '美发部')"));
        c.exec(S("INSERT INTO MMEmployee (FNo, FName) VALUES ('E1', '王采购'), ('E2', '李经办')"));
        c.exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FInprc, FBarCode, FFlag, FQty, FIamt, FAvgInprc) VALUES "
                 "('G1', '洗发水', '瓶', 5, '6901', 'N', 0, 0, 0), ('G2', '护发素', '支', 2.5, '6902', 'Y', 4, 10, 2.5)"));
    }
    std::unique_ptr<LineBillForm> open(BillFormArgs& args, const char* bill, const QString& mode, const char* word = "",
                                       const char* number = "")
    {
        args = MakeBillFormArgs(S(bill), mode, S(word), S(number), mode == BillFormMode::Browse ? S("*") : QString());
        const LineBillKinds kinds = S(bill) == u"调价单"   ? stock::PriceAdjustmentKinds()
                                    : S(bill) == u"盘点单" ? stock::StocktakingKinds()
                                                            : stock::StockBillKindsOf(S(bill));
        auto f = std::make_unique<LineBillForm>(args, kinds);
        f->load();
        if (args.Mode != u"ERROR") test::ShowActive(*f);
        return f;
    }
    // One priced line through the editors, committed with ＋.
    void addLine(LineBillForm& f, const char* code, const char* price, const char* qty)
    {
        typeEnter(f.detail(0), S(code));
        if (!f.detail(1)->isReadOnly()) typeEnter(f.detail(1), S(price));
        typeEnter(f.detail(2), S(qty));
        typeEnter(f.detail(3), QString());
        f.cmd(1)->click();
    }
    // A stored transfer of `word` and `number` at `serial`, with `lines` lines of G2.
    void storeTransfer(int serial, const char* word, const char* number, int lines)
    {
        Connection& c = AisConnection();
        c.exec(S("INSERT INTO ICDiaoBo (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FStorageNo2, FInIamt) "
                 "VALUES (?, 202612, ?, ?, '2026-12-16', '001', '002', 5)"),
               {serial, S(word), S(number)});
        for (int i = 1; i <= lines; ++i)
            c.exec(S("INSERT INTO ICDiaoboDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt) "
                     "VALUES (?, 202612, ?, ?, 'G2', 2.5, 2, 5)"),
                   {i, S(word), S(number)});
    }
};

// The purchase's total is reached as any box is: Shift+Tab from the goods code, and a click. What
// is typed there is what the bill stores.
TEST_P(LineBillKeys, ThePurchaseTotalTakesTabAndAClick)
{
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "进货单", BillFormMode::New);
    choose(f->combo(3), S("001"));
    addLine(*f, "G1", "5", "2");
    ASSERT_EQ(QApplication::focusWidget(), f->detail(0));
    QTest::keyClick(f->detail(0), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f->field(6));
    QTest::mouseClick(f->detail(2), Qt::LeftButton);
    QTest::mouseClick(f->field(6), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), f->field(6));
    f->field(6)->selectAll();
    QTest::keyClicks(f->field(6), S("9.5"));
    QTest::keyClick(f->field(6), Qt::Key_Tab);
    script.message(S("［进货单］保存成功！"));
    QTest::keyClick(f->detail(0), Qt::Key_F2);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT FIamt FROM ICJinhuo"), QStringList{S("9.5")});
}

// Delete let go on the grid removes one line however long it is held, in a new bill and, from the
// display only, in a browsed purchase.
TEST_P(LineBillKeys, DeleteLetGoRemovesOneLineInEveryMode)
{
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "进货单", BillFormMode::New);
    choose(f->combo(3), S("001"));
    for (const char* qty : {"1", "2", "3"}) addLine(*f, "G1", "5", qty);
    ASSERT_EQ(f->lineCount(), 3);
    QTest::mouseClick(f->grid()->viewport(), Qt::LeftButton, {}, f->grid()->visualItemRect(f->grid()->item(0, 1)).center());
    holdDelete(f->grid(), 3);
    EXPECT_EQ(f->lineCount(), 2);
    EXPECT_EQ(f->field(6)->text(), S("25.00"));
    script.message(S("［进货单］保存成功！"));
    f->toolbarKey(S("保存"));

    BillFormArgs browseArgs;
    auto b = open(browseArgs, "进货单", BillFormMode::Browse, "进", "1");
    ASSERT_EQ(browseArgs.Mode, BillFormMode::Browse);
    ASSERT_EQ(b->lineCount(), 2);
    QTest::mouseClick(b->grid()->viewport(), Qt::LeftButton, {}, b->grid()->visualItemRect(b->grid()->item(0, 1)).center());
    holdDelete(b->grid(), 0);
    EXPECT_EQ(b->lineCount(), 1);
    EXPECT_EQ(b->grid()->item(0, 5)->text(), S("3"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICJinhuoDetail"), QStringList{S("2")});
}

// The cash's sign is tested as typed: -0.001 against a total of 100 is refused, and what stays on
// account keeps what it showed. The save does not hold the cash against the total.
TEST_P(LineBillKeys, TheCashIsCheckedAsTypedAndNotAgainWhenSaved)
{
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "进货单", BillFormMode::New);
    choose(f->combo(3), S("001"));
    addLine(*f, "G1", "5", "20");
    typeEnter(f->field(7), S("30"));
    EXPECT_EQ(f->keepBox()->text(), S("70.00"));
    script.message(S("结算金额方向与合计金额不符，请重新输入。"));
    typeEnter(f->field(7), S("-0.001"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(f->field(7)->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), f->field(7));
    EXPECT_EQ(f->keepBox()->text(), S("70.00"));

    // Cash 5 against no lines, then a returned line turns the total to -15: the bill saves.
    f->grid()->setCurrentCell(0, 0);
    f->toolbarKey(S("删除"));
    typeEnter(f->field(7), S("5"));
    f->toolbarKey(S("增加"));
    addLine(*f, "G1", "5", "-3");
    EXPECT_EQ(f->field(6)->text(), S("-15.00"));
    script.message(S("［进货单］保存成功！"));
    f->toolbarKey(S("保存"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT FIamt, FPayment FROM ICJinhuo"), QStringList{S("-15|5")});
}

// A purchase marks its supplier only when the supplier's mark reads N, and a warehouse whose mark
// is no text at all stays so.
TEST_P(LineBillKeys, APurchaseMarksOnlyAnNSupplier)
{
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "进货单", BillFormMode::New);
    choose(f->combo(3), S("003"));
    typeEnter(f->field(5), S("C3"));
    addLine(*f, "G1", "5", "1");
    script.message(S("［进货单］保存成功！"));
    f->toolbarKey(S("保存"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT FNo, COALESCE(FFlag, 'null') FROM MMCust ORDER BY FNo"), (QStringList{S("C1|N"), S("C3|")}));
    EXPECT_EQ(rows("SELECT COALESCE(FFlag, 'null') FROM MMStorage WHERE FStorageNo = '003'"), QStringList{S("null")});
}

// The receiving form never shows or walks its department: Enter in the warehouse list goes to the
// goods code, Up there back to the list.
TEST_P(LineBillKeys, TheReceivingWalkPassesItsUnseenDepartment)
{
    BillFormArgs args;
    auto f = open(args, "入库单", BillFormMode::New);
    EXPECT_FALSE(f->field(5)->isVisible());
    EXPECT_FALSE(f->partnerList()->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), f->combo(3));
    QTest::keyClick(f->combo(3), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->detail(0));
    QTest::keyClick(f->detail(0), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f->combo(3));

    // The word box stands at the place of the word list, under it: the walk goes through it.
    EXPECT_TRUE(f->field(2)->isVisible());
    EXPECT_EQ(f->field(2)->geometry(), f->combo(1)->geometry());
    f->combo(1)->setFocus();
    QTest::keyClick(f->combo(1), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->field(2));
    QTest::keyClick(f->field(2), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->field(3));
    QTest::keyClick(f->field(3), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f->field(2));
    QTest::keyClick(f->field(2), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f->combo(1));
}

// The transfer's moves run over every word; a bill without lines shows its header over an empty
// grid and the next step goes on past it. "1 2" and "0000000012" ask for number 12. A failed read
// says its step's words alone.
TEST_P(LineBillKeys, TransferMovesOverEveryWordAndPastABillWithoutLines)
{
    storeTransfer(1, "调", "1", 1);
    storeTransfer(2, "调拨", "5", 2);
    storeTransfer(3, "调", "2", 0);
    storeTransfer(4, "调", "12", 3);
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "调拨单", BillFormMode::Browse);
    ASSERT_EQ(args.Mode, BillFormMode::Browse);
    EXPECT_EQ(f->field(0)->text(), S("1"));
    f->toolbarKey(S("下一张"));
    EXPECT_EQ(f->field(0)->text() + f->field(2)->text(), S("2调拨"));
    EXPECT_EQ(f->lineCount(), 2);
    f->toolbarKey(S("下一张"));
    EXPECT_EQ(f->field(0)->text() + f->field(3)->text(), S("32"));
    EXPECT_EQ(f->lineCount(), 0);
    EXPECT_EQ(f->grid()->item(0, 1), nullptr);
    f->toolbarKey(S("下一张"));
    EXPECT_EQ(f->field(0)->text(), S("4"));
    EXPECT_EQ(f->lineCount(), 3);
    for (const char* typed : {"1 2", "0000000012"}) {
        f->findChild<QAction*>(S("menu_首张单"))->trigger();
        ASSERT_EQ(f->field(0)->text(), S("1"));
        script.input(S(typed));
        f->findChild<QAction*>(S("menu_指定单号"))->trigger();
        EXPECT_EQ(f->field(3)->text(), S("12")) << typed;
    }
    // A number with a fraction is no bill's number: the bill shown stays.
    script.input(S("12.5"));
    script.message(S("指定的调拨单不存在。"));
    f->findChild<QAction*>(S("menu_指定单号"))->trigger();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(f->field(3)->text(), S("12"));
    AisConnection().exec(S("DROP VIEW DiaoboDetail"));
    script.message(S("程序在执行打开指定单号明细表操作时发生错误。"));
    f->toolbarKey(S("上一张"));
    EXPECT_TRUE(script.finished());
    ASSERT_FALSE(script.shownMessages.isEmpty());
    EXPECT_EQ(script.shownMessages.last().text, S("程序在执行打开指定单号明细表操作时发生错误。"));
    EXPECT_EQ(script.shownMessages.last().title, S("调拨单查询"));
}

// A cost the lookup fills goes to the grid as its box shows it; the requisition's goods lookup
// titles a failed read as its not-found box.
TEST_P(LineBillKeys, TheCostAsLookedUpAndTheRequisitionsLookupTitle)
{
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "调拨单", BillFormMode::New);
    addLine(*f, "G2", "", "2");
    EXPECT_EQ(f->grid()->item(0, 4)->text(), S("2.5"));
    EXPECT_EQ(f->grid()->item(0, 6)->text(), S("5.00"));

    BillFormArgs reqArgs;
    auto r = open(reqArgs, "领料单", BillFormMode::New);
    AisConnection().exec(S("DROP VIEW MMGoods"));
    script.message(QString());
    typeEnter(r->detail(0), S("G2"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.value(script.shownMessages.size() - 1).title, S("查找商品"));
}

// Enter, Down and Up walk on to a box as a focus move by its code does: the transfer selects the
// text of the box it lands on, locked or not; the requisition selects nothing, so a locked box (the
// serial after the date, any box of a bill browsed) shows its text unselected.
TEST_P(LineBillKeys, TheWalkSelectsTheTextWhereTheKindsFocusMovesDo)
{
    test::DialogScript script;
    for (const char* bill : {"调拨单", "领料单"}) {
        SCOPED_TRACE(bill);
        const bool selects = S(bill) == u"调拨单";
        BillFormArgs args;
        auto f = open(args, bill, BillFormMode::New);
        ASSERT_EQ(args.Mode, BillFormMode::New);
        f->field(4)->setFocus();
        QTest::keyClick(f->field(4), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), f->field(0));
        EXPECT_EQ(f->field(0)->selectedText(), selects ? f->field(0)->text() : QString());
        QTest::keyClick(f->field(0), Qt::Key_Up);
        ASSERT_EQ(QApplication::focusWidget(), f->field(4));
        EXPECT_EQ(f->field(4)->selectedText(), f->field(4)->text());  // an open box selects its text as it takes the focus
    }
    EXPECT_TRUE(script.finished());
}

// A box typed and left by a click on ＋ is checked before the line is taken, as leaving it by a key
// would check it: the code typed is looked up (name, unit and cost go with the line) and the quantity
// rounded to its places; a code that is not there keeps the focus in its box and takes no line.
TEST_P(LineBillKeys, AClickOnPlusChecksTheBoxItLeaves)
{
    for (const char* bill : {"调拨单", "领料单", "入库单"}) {
        SCOPED_TRACE(bill);
        test::DialogScript script;
        BillFormArgs args;
        auto f = open(args, bill, BillFormMode::New);
        ASSERT_EQ(args.Mode, BillFormMode::New);
        const auto typeAndClickPlus = [&](QLineEdit* box, const char* text) {
            box->setFocus();
            box->clear();
            QTest::keyClicks(box, S(text));
            QTest::mouseClick(f->cmd(1), Qt::LeftButton);
            QTest::qWait(1);
        };
        typeEnter(f->detail(2), S("1"));
        typeAndClickPlus(f->detail(0), "G2");
        ASSERT_EQ(f->lineCount(), 1);
        EXPECT_EQ(f->grid()->item(0, 2)->text(), S("护发素"));
        EXPECT_EQ(f->grid()->item(0, 6)->text(), S("2.50"));
        typeEnter(f->detail(0), S("G2"));
        typeAndClickPlus(f->detail(2), "2.555");
        ASSERT_EQ(f->lineCount(), 2);
        EXPECT_EQ(f->grid()->item(1, 5)->text(), S("2.56"));
        typeEnter(f->detail(2), S("1"));
        script.message(QString());
        typeAndClickPlus(f->detail(0), "ZZ");
        EXPECT_EQ(f->lineCount(), 2);
        EXPECT_EQ(QApplication::focusWidget(), f->detail(0));
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages.size(), 1);
        script.message(S("放弃"), ui::Answer::Yes);
        f->toolbarKey(S("关闭"));
    }
}

// A browsed bill's lists are locked, not disabled: a click gives the list the focus and picks
// nothing. The goods name takes a click, and Enter there goes on to the price.
TEST_P(LineBillKeys, LockedListsAndTheGoodsNameTakeTheFocus)
{
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "进货单", BillFormMode::New);
    typeEnter(f->detail(0), S("G1"));
    QTest::mouseClick(f->goods(0), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), f->goods(0));
    QTest::keyClick(f->goods(0), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->detail(1));
    QTest::mouseClick(f->goods(0), Qt::LeftButton);
    QTest::keyClick(f->goods(0), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f->detail(0));
    choose(f->combo(3), S("001"));
    addLine(*f, "G1", "5", "2");
    script.message(S("［进货单］保存成功！"));
    f->toolbarKey(S("保存"));

    BillFormArgs browseArgs;
    auto b = open(browseArgs, "进货单", BillFormMode::Browse, "进", "1");
    ASSERT_EQ(browseArgs.Mode, BillFormMode::Browse);
    for (QComboBox* list : {b->combo(3), b->combo(0), b->partnerList()}) {
        EXPECT_TRUE(list->isEnabled());
        const int shown = list->currentIndex();
        QTest::mouseClick(list, Qt::LeftButton);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_TRUE(focused == list || list->isAncestorOf(focused));
        EXPECT_EQ(list->currentIndex(), shown);
    }
    EXPECT_TRUE(script.finished());
}

// The transfer, the requisition and the stocktaking: fixed windows of 10275 x 6030 twips in which
// every control fits.
TEST_P(LineBillKeys, TransferRequisitionAndStocktakingWindowsAreFixedAtTheirSize)
{
    for (const char* word : {"调拨单", "领料单", "盘点单"}) {
        BillFormArgs args;
        auto f = open(args, word, BillFormMode::New);
        EXPECT_EQ(f->size(), QSize(685, 402)) << word;
        EXPECT_EQ(f->minimumSize(), f->maximumSize()) << word;
        const QSize needed = f->layout()->minimumSize();
        EXPECT_LE(needed.width(), 685) << word;
        EXPECT_LE(needed.height(), 402) << word;
    }
}

// The price adjustment: a fixed window of 10275 x 5625 twips; a new cost left as looked up shows as
// its box holds it, one the picker filled is rounded as it is left; every warehouse row takes its
// quantity at the new cost alike on both engines.
TEST_P(LineBillKeys, PriceAdjustmentWindowCostAndWarehouseValues)
{
    ASSERT_TRUE(SetAisSetting(S("FDecimalAvgPrc"), 4));
    Connection& c = AisConnection();
    c.exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FInprc, FFlag, FQty, FIamt, FAvgInprc) "
             "VALUES ('G3', '染膏', '盒', 1, 'Y', 1.5, 1.5, 1)"));
    c.exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES ('G3', '001', 1.5, 1.5, 0, 0, 'Y')"));
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "调价单", BillFormMode::New);
    EXPECT_EQ(f->size(), QSize(685, 375));
    EXPECT_EQ(f->minimumSize(), f->maximumSize());
    const QSize needed = f->layout()->minimumSize();
    EXPECT_LE(needed.width(), 685);  // every control fits the window
    EXPECT_LE(needed.height(), 375);
    typeEnter(f->detail(0), S("G2"));
    f->cmd(1)->click();
    ASSERT_EQ(f->lineCount(), 1);
    EXPECT_EQ(f->grid()->item(0, 6)->text(), S("2.5"));
    // One the goods picker filled is taken to the cost's places as it is left.
    CardServices().listGoodsPicker = [](const QString&, const QString&, const QString&) {
        return PickedGoods{S("G2"), S("护发素")};
    };
    f->cmd(2)->click();
    CardServices().listGoodsPicker = {};
    ASSERT_EQ(QApplication::focusWidget(), f->detail(4));
    QTest::keyClick(f->detail(4), Qt::Key_Return);
    EXPECT_EQ(f->detail(4)->text(), S("2.5000"));
    typeEnter(f->detail(0), S("G3"));
    typeEnter(f->detail(4), S("0.0033"));
    f->cmd(1)->click();
    ASSERT_EQ(f->lineCount(), 2);
    script.message(S("［调价单］保存成功！"));
    f->toolbarKey(S("保存"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt FROM ICStorage WHERE FIncode = 'G3'"), QStringList{S("G3|1.5|0.005")});
}

SALON_ENGINE_TESTS(LineBillKeys);


// The purchase shows its 调阅 button (a click only refreshes the toolbar), asks 指定单号 at its place
// on the screen, and every refusal of its loading ends with the line break that stands before the
// run-time error's (empty) description.
TEST_P(LineBillKeys, ThePurchaseToolbarAndLoadRefusals)
{
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "进货单", BillFormMode::New);
    QAction* browse = f->toolbarAction(S("调阅"));
    EXPECT_TRUE(browse->isVisible());
    browse->trigger();
    EXPECT_EQ(args.Mode, BillFormMode::New);
    EXPECT_EQ(f->lineMode(), LineMode::Add);
    EXPECT_TRUE(script.shownMessages.isEmpty());
    // 指定单号 asks a third across and half down the screen.
    script.input(std::nullopt);
    f->menuKey(S("指定单号"));
    ASSERT_EQ(script.shownInputs.size(), 1);
    EXPECT_EQ(script.shownInputs[0].title, S("查找指定进货单"));
    EXPECT_EQ(script.shownInputs[0].place, QPointF(1.0 / 3, 0.5));
    f.reset();

    BillFormArgs missing;
    script.message(S("'进-9'号进货单不存在！"));
    open(missing, "进货单", BillFormMode::Browse, "进", "9");
    EXPECT_EQ(missing.Mode, S("ERROR"));
    G().OperatorRights = S("JH=T");
    BillFormArgs refused;
    script.message(S("您无“退货”权限！"));
    open(refused, "进货退货单", BillFormMode::New);
    EXPECT_EQ(refused.Mode, S("ERROR"));
    ASSERT_TRUE(script.finished());
    const QList<ui::MessageRequest> shown = script.shownMessages;
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, S("'进-9'号进货单不存在！\r\n"));
    EXPECT_EQ(shown[1].text, S("您无“退货”权限！\r\n"));
    for (const ui::MessageRequest& m : shown) EXPECT_EQ(m.icon, ui::Icon::Critical);
}

// A purchase return saved through the form, browsed, then a period without bills: the boxes are
// emptied, while the buyer and warehouse lists keep the entries they showed.
TEST_P(LineBillKeys, AnEmptyPeriodKeepsThePurchaseListsOnTheirEntries)
{
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "进货退货单", BillFormMode::New);
    choose(f->combo(3), S("001"));
    typeEnter(f->field(5), S("C1"));
    addLine(*f, "G2", "10", "10");
    choose(f->combo(0), S("王采购"));
    typeEnter(f->field(7), S("30"));
    EXPECT_EQ(f->keepBox()->text(), S("-70.00"));
    script.message(S("［进货退货单］保存成功！"));
    QTest::keyClick(f->detail(0), Qt::Key_F2);
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT FGroup, FIamt, FPayment FROM ICJinhuo"), QStringList{S("退进|-100|-30")});
    EXPECT_EQ(rows("SELECT FGroup, FAmount, FNote FROM CAPayment ORDER BY FSerialNum"),
              (QStringList{S("应付|100|(退进：护发素)  "), S("付|-30|(退进：护发素)  ")}));

    f->toolbarKey(S("上一张"));
    ASSERT_EQ(args.Mode, BillFormMode::Browse);
    f->choosePeriod(202611);
    EXPECT_EQ(f->lineCount(), 0);
    for (int box : {5, 9, 13}) EXPECT_EQ(f->field(box)->text(), QString()) << box;
    EXPECT_EQ(f->combo(3)->currentText().left(3), S("001"));
    EXPECT_EQ(f->combo(0)->currentText(), S("王采购"));
}

// A period without receiving bills empties the boxes of the bill shown, while the warehouse and
// employee lists stay on their entries.
TEST_P(LineBillKeys, AnEmptyPeriodKeepsTheReceivingListsOnTheirEntries)
{
    StockBill b;
    b.period = 202612;
    b.date = S("2026-12-16");
    b.storageNo = S("002");
    b.maker = S("小王");
    b.columns = {{S("FEmployee"), S("李经办")}};
    b.lines = {{S("G2"), S("护发素"), *Decimal::parse(S("2.5")), Decimal::fromInt(2), QString(), S("Y")}};
    ASSERT_TRUE(SaveStockBill(AisConnection(), ReceivingKind(1), b, {2, 2, 4}).ok);
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "入库单", BillFormMode::Browse, "入", "1");
    ASSERT_EQ(args.Mode, BillFormMode::Browse);
    ASSERT_EQ(f->lineCount(), 1);
    f->choosePeriod(202611);
    EXPECT_EQ(f->lineCount(), 0);
    for (int box : {9, 13}) EXPECT_EQ(f->field(box)->text(), QString()) << box;
    EXPECT_EQ(f->combo(3)->currentText().left(3), S("002"));
    EXPECT_EQ(f->combo(0)->currentText(), S("李经办"));
    EXPECT_TRUE(script.finished());
}

// The goods picker closed on no row answers no code: the code typed so far goes with the goods
// boxes, and the focus goes on to the quantity, as after any pick.
TEST_P(LineBillKeys, APickerClosedOnNoRowEmptiesTheTypedCode)
{
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "调拨单", BillFormMode::New);
    ASSERT_EQ(args.Mode, BillFormMode::New);
    QString asked;
    CardServices().listGoodsPicker = [&](const QString& kind, const QString& code, const QString&) {
        asked = kind + u'|' + code;
        return PickedGoods{};
    };
    f->detail(0)->setFocus();
    QTest::keyClicks(f->detail(0), S("G"));
    QTest::keyClick(f->detail(0), Qt::Key_F3);
    CardServices().listGoodsPicker = {};
    EXPECT_EQ(asked, S("Stock|G"));
    EXPECT_EQ(f->detail(0)->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), f->detail(2));
    EXPECT_TRUE(script.finished());
}

// A click on another cell of the grid's current row shows that row in the line editors, as a click
// on another row does.
TEST_P(LineBillKeys, AClickInTheCurrentRowShowsItsLine)
{
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "调拨单", BillFormMode::New);
    ASSERT_EQ(args.Mode, BillFormMode::New);
    addLine(*f, "G1", "", "1");
    addLine(*f, "G2", "", "2");
    ASSERT_EQ(f->grid()->currentRow(), 1);
    ASSERT_EQ(f->detail(0)->text(), QString());
    QTest::mouseClick(f->grid()->viewport(), Qt::LeftButton, {}, f->grid()->visualItemRect(f->grid()->item(1, 3)).center());
    EXPECT_EQ(f->detail(0)->text() + u'|' + f->detail(2)->text(), S("G2|2.00"));
    EXPECT_TRUE(script.finished());
}

// A box the form fills counts as changed, as a typed one does: a line shown from the grid looks its
// code up again when the code box is left, at the goods' cost of now.
TEST_P(LineBillKeys, BoxesTheFormFillsAreCheckedWhenLeft)
{
    test::DialogScript script;
    BillFormArgs args;
    auto f = open(args, "调拨单", BillFormMode::New);
    ASSERT_EQ(args.Mode, BillFormMode::New);
    addLine(*f, "G2", "", "2");
    AisConnection().exec(S("UPDATE ICGoods_Stock SET FAvgInprc = 3 WHERE FIncode = 'G2'"));
    QTest::mouseClick(f->grid()->viewport(), Qt::LeftButton, {}, f->grid()->visualItemRect(f->grid()->item(0, 3)).center());
    ASSERT_EQ(f->detail(1)->text(), S("2.5"));
    f->detail(0)->setFocus();
    QTest::keyClick(f->detail(0), Qt::Key_Return);
    EXPECT_EQ(f->detail(1)->text(), S("3"));

    EXPECT_TRUE(script.finished());
}

// The grid's rows, its heading row among them, share its height: the empty grid of a transfer or a
// requisition shows its heading and seven rows, each an eighth of the grid high, and fills it; the
// rows a bill adds beyond them keep that height.
TEST_P(LineBillKeys, TheGridsRowsShareItsHeight)
{
    test::DialogScript script;
    for (const char* bill : {"调拨单", "领料单"}) {
        BillFormArgs args;
        auto f = open(args, bill, BillFormMode::New);
        ASSERT_EQ(args.Mode, BillFormMode::New);
        QTableWidget* g = f->grid();
        const int row = g->contentsRect().height() / 8;
        EXPECT_EQ(g->horizontalHeader()->height(), row) << bill;
        for (int r = 0; r < 7; ++r) EXPECT_EQ(g->rowHeight(r), row) << bill << r;
        EXPECT_FALSE(g->verticalScrollBar()->isVisible()) << bill;
        for (const char* code : {"G1", "G2", "G1", "G2", "G1", "G2", "G1", "G2"}) addLine(*f, code, "", "1");
        ASSERT_EQ(g->rowCount(), 8) << bill;
        EXPECT_EQ(g->rowHeight(7), row) << bill;
    }
    EXPECT_TRUE(script.finished());
}

// A move word the navigation does not know (read without regard to case or blanks) opens the bill
// of the serial given, as an empty word opens the bill of the word and number given.
TEST_P(LineBillKeys, AnUnknownMoveWordOpensTheSerialGiven)
{
    test::DialogScript script;
    storeTransfer(1, "调", "1", 1);
    storeTransfer(2, "调", "2", 2);
    BillFormArgs args;
    auto f = open(args, "调拨单", BillFormMode::Browse);
    ASSERT_EQ(args.Mode, BillFormMode::Browse);
    ASSERT_EQ(f->field(0)->text(), S("1"));
    EXPECT_EQ(f->openBill({S(" open "), S("调"), {}, 2}), BillFormBase::Opened::Found);
    EXPECT_EQ(f->field(0)->text() + u'|' + QString::number(f->lineCount()), S("2|2"));
    EXPECT_EQ(f->openBill({S("next"), S("调"), {}, 1}), BillFormBase::Opened::Found);
    EXPECT_EQ(f->field(0)->text(), S("2"));
    EXPECT_TRUE(script.finished());
}

// A goods without an average cost is no line of a transfer or a requisition: the lookup tells the
// error in its stop box, under the form's lookup title, and the code box keeps the focus.
TEST_P(LineBillKeys, AGoodsWithoutCostIsRefusedByTheMovesLookup)
{
    AisConnection().exec(S("UPDATE ICGoods_Stock SET FAvgInprc = NULL WHERE FIncode = 'G1'"));
    for (const auto& [bill, title] : {std::pair{"调拨单", "提示"}, {"领料单", "查找商品"}}) {
        SCOPED_TRACE(bill);
        test::DialogScript script;
        BillFormArgs args;
        auto f = open(args, bill, BillFormMode::New);
        ASSERT_EQ(args.Mode, BillFormMode::New);
        script.message(S("平均成本为空值。"));
        typeEnter(f->detail(0), S("G1"));
        EXPECT_TRUE(script.finished());
        ASSERT_FALSE(script.shownMessages.isEmpty());
        EXPECT_EQ(script.shownMessages.last().title, S(title));
        EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Critical);
        EXPECT_EQ(QApplication::focusWidget(), f->detail(0));
        EXPECT_EQ(f->detail(1)->text(), QString());
    }
}

// The boxes the goods lookup fills and nobody types have no check of their own: the cost of a
// transfer or a stocktaking line, a price adjustment's quantity and old cost stay as looked up when
// they are left after the form filled them, however many places they have.
TEST_P(LineBillKeys, LookedUpBoxesWithoutACheckStayAsFilled)
{
    AisConnection().exec(S("UPDATE ICGoods_Stock SET FAvgInprc = 2.4567, FQty = 1.5 WHERE FIncode = 'G2'"));
    ASSERT_TRUE(SetAisSetting(S("FDecimalInprc"), 2));
    ASSERT_TRUE(SetAisSetting(S("FDecimalQty"), 0));
    const struct {
        const char* bill;
        std::vector<int> boxes;  // the line editors left with Enter after the picker filled them
    } cases[] = {{"调拨单", {1}}, {"盘点单", {1}}, {"调价单", {1, 2}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.bill);
        test::DialogScript script;
        BillFormArgs args;
        auto f = open(args, k.bill, BillFormMode::New);
        ASSERT_EQ(args.Mode, BillFormMode::New);
        CardServices().listGoodsPicker = [](const QString&, const QString&, const QString&) {
            return PickedGoods{S("G2"), S("护发素")};
        };
        f->cmd(2)->click();
        CardServices().listGoodsPicker = {};
        const auto leaveEach = [&](const char* after) {
            for (int i : k.boxes) {
                const QString filled = f->detail(i)->text();
                ASSERT_FALSE(filled.isEmpty()) << after << i;
                f->detail(i)->setFocus();
                QTest::keyClick(f->detail(i), Qt::Key_Return);
                EXPECT_EQ(f->detail(i)->text(), filled) << after << i;
            }
        };
        leaveEach("picked");
        // The line committed, then shown again by a click on it.
        if (!f->detail(2)->isReadOnly()) typeEnter(f->detail(2), S("1"));
        f->cmd(1)->click();
        ASSERT_EQ(f->lineCount(), 1);
        QTest::mouseClick(f->grid()->viewport(), Qt::LeftButton, {}, f->grid()->visualItemRect(f->grid()->item(0, 3)).center());
        leaveEach("shown");
        EXPECT_TRUE(script.finished());
    }
}
