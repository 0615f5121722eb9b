#include "aisconnection.h"
#include "billform.h"
#include "billformprinting.h"
#include "cardseams.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "enginetest.h"
#include "formdriving.h"
#include "stockformfixture.h"
#include "frmstockbills.h"
#include "globals.h"
#include "linebillform.h"
#include "periodclose.h"
#include "postinglocks.h"
#include "printer.h"
#include "reportwindow.h"
#include "settings.h"
#include "stockbillkinds.h"
#include "stockbillsave.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace salon;
using namespace salon::billform;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
Decimal D(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

} // namespace

class StockBillForms : public test::StockFormTest {
protected:
    void SetUp() override
    {
        test::StockFormTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Connection& c = AisConnection();
        c.exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'N'), ('002', '二号仓', 'N')"));
        c.exec(S("INSERT INTO MMCust (FNo, FName, FFlag) VALUES ('C1', '丽人用品', 'N'), ('C2', '美妆批发', 'Y')"));
        c.exec(S("INSERT INTO MMDept (FNo, FName) VALUES ('D1', '美发部')"));
        c.exec(S("INSERT INTO MMEmployee (FNo, FName) VALUES ('E1', '王采购'), ('E2', '李经办')"));
        c.exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FInprc, FBarCode, FFlag, FQty, FIamt, FAvgInprc) VALUES "
                 "('G1', '洗发水', '瓶', 5, '6901', 'N', 0, 0, 0), ('G2', '护发素', '支', 2.5, '6902', 'Y', 4, 12, 3)"));
    }
    static void show(QDialog& d) { test::ShowActive(d); }
    // A new bill of the name, shown, with G2 looked up in its code box.
    static std::unique_ptr<LineBillForm> newBillWithG2(BillFormArgs& args, const char* bill)
    {
        args = MakeBillFormArgs(S(bill), BillFormMode::New, {}, {}, {});
        auto f = std::make_unique<LineBillForm>(args, stock::StockBillKindsOf(S(bill)));
        f->load();
        show(*f);
        typeEnter(f->detail(0), S("G2"));
        return f;
    }
    // One line through the editors: code (lookup), price when typed, quantity, and ＋.
    static void addLine(LineBillForm& f, const char* code, const char* price, const char* qty, const char* note = "")
    {
        typeEnter(f.detail(0), S(code));
        if (!f.detail(1)->isReadOnly()) typeEnter(f.detail(1), S(price));
        typeEnter(f.detail(2), S(qty));
        typeEnter(f.detail(3), S(note));
        ASSERT_EQ(QApplication::focusWidget(), f.cmd(1));  // Enter in the note goes to ＋
        f.cmd(1)->click();
    }
    QStringList gridRow(LineBillForm& f, int row)
    {
        QStringList out;
        for (int c = 0; c < 8; ++c) out << (f.grid()->item(row, c) ? f.grid()->item(row, c)->text() : QString());
        return out;
    }
    // A stored transfer of the word, serial 5 and number 3, of one line (G2, 2 at 3) from 001 to 002.
    void storeTransfer(const QString& word)
    {
        Connection& c = AisConnection();
        c.exec(S("INSERT INTO ICDiaoBo (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FStorageNo2, FInIamt) "
                 "VALUES (5, 202612, '%1', '3', '2026-12-01', '001', '002', 6)")
                   .arg(word));
        c.exec(S("INSERT INTO ICDiaoboDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt) "
                 "VALUES (1, 202612, '%1', '3', 'G2', 3, 2, 6)")
                   .arg(word));
    }
    // A purchase of two lines with 30 paid, made through the form.
    void purchaseThroughTheForm(LineBillForm& f)
    {
        choose(f.combo(3), S("001"));
        typeEnter(f.field(5), S("C1"));
        EXPECT_EQ(f.partnerList()->currentText(), S("丽人用品"));
        addLine(f, "G1", "5", "10", "first");
        addLine(f, "6902", "2.5", "4");  // by bar code
        choose(f.combo(0), S("王采购"));
        typeEnter(f.field(7), S("30"));
        typeEnter(f.field(10), S("sender"));
    }
};

// A purchase through the form's controls: lines, totals, cash, save, and every stored row.
TEST_P(StockBillForms, PurchaseSavedThroughTheForm)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("进货单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::PurchaseKinds());
    f.load();
    ASSERT_EQ(args.Mode, BillFormMode::New);
    show(f);
    EXPECT_EQ(f.windowTitle(), S("进 货 单 - 开单"));
    EXPECT_EQ(f.field(0)->text(), S("1"));
    EXPECT_EQ(f.field(3)->text(), S("1"));
    EXPECT_EQ(f.field(12)->text(), S("小王"));
    // A new bill starts with a line begun and the focus on the warehouse list.
    EXPECT_EQ(f.lineMode(), LineMode::Add);
    EXPECT_EQ(QApplication::focusWidget(), f.combo(3));

    purchaseThroughTheForm(f);
    EXPECT_EQ(f.lineCount(), 2);
    EXPECT_EQ(gridRow(f, 0), (QStringList{S("1"), S("G1"), S("洗发水"), S("瓶"), S("5.00"), S("10.00"), S("50.00"), S("first")}));
    EXPECT_EQ(gridRow(f, 1), (QStringList{S("2"), S("G2"), S("护发素"), S("支"), S("2.50"), S("4.00"), S("10.00"), S("")}));
    EXPECT_EQ(f.field(6)->text(), S("60.00"));
    EXPECT_EQ(f.field(7)->text(), S("30.00"));
    EXPECT_EQ(f.keepBox()->text(), S("30.00"));
    EXPECT_TRUE(f.keepBox()->isVisible());
    // The total is unlocked with the header: the bill and the payable store what it shows.
    EXPECT_FALSE(f.field(6)->isReadOnly());
    typeEnter(f.field(6), S("58"));

    // F2 saves; the success box names the kind saved; a new bill follows with the next numbers.
    script.message(S("［进货单］保存成功！"));
    QTest::keyClick(f.detail(0), Qt::Key_F2);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(f.field(3)->text(), S("2"));
    EXPECT_EQ(f.lineCount(), 0);

    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FCustNo, FIamt, FPayment, F业务员, F发货人, "
                   "F收货人, F制单人 FROM ICJinhuo"),
              QStringList{S("1|202612|进|1|") + BillForm::today() + S("|001|C1|58|30|王采购|sender||小王")});
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FIncode, FInprc, FQty, FIamt, FNote FROM ICJinhuoDetail ORDER BY FSerialNum2"),
              (QStringList{S("1|进|1|G1|5|10|50|first"), S("2|进|1|G2|2.5|4|10|")}));
    EXPECT_EQ(rows("SELECT FIncode, FQty, FIamt, FAvgInprc, FInprc, FFlag FROM ICGoods_Stock ORDER BY FIncode"),
              (QStringList{S("G1|10|50|5|5|Y"), S("G2|8|22|2.75|2.5|Y")}));
    EXPECT_EQ(rows("SELECT FIncode, FStorageNo, FQty, FIamt FROM ICStorage ORDER BY FIncode"),
              (QStringList{S("G1|001|10|50"), S("G2|001|4|11")}));
    EXPECT_EQ(rows("SELECT FGroup, FGroup0, FNum0, FCustNo, FAmount, FNote FROM CAPayment ORDER BY FSerialNum"),
              (QStringList{S("应付|进|1|C1|-58|(进：洗发水等...)  "), S("付|进|1|C1|30|(进：洗发水等...)  ")}));
    EXPECT_EQ(rows("SELECT FNo, FFlag FROM MMCust ORDER BY FNo"), (QStringList{S("C1|Y"), S("C2|Y")}));
    EXPECT_EQ(rows("SELECT FStorageNo, FFlag FROM MMStorage ORDER BY FStorageNo"), (QStringList{S("001|Y"), S("002|N")}));
}

// What the form refuses: the cash against the total, missing lines and warehouse, and lines.
// Texts the tables cannot store alike on both engines are refused by the form, naming the field,
// before anything is written; put right, the same bill saves.
TEST_P(StockBillForms, TextsTheTablesCannotStoreAreRefusedBeforeTheSave)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("进货单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::PurchaseKinds());
    f.load();
    show(f);
    purchaseThroughTheForm(f);
    f.field(8)->setText(QString(101, u'注'));  // pasted past the key filter
    script.message(S("［备注］文本长度不能超过100个字符（现有101个）。"));
    f.toolbarKey(S("保存"));
    EXPECT_EQ(QApplication::focusWidget(), f.field(8));
    f.field(8)->clear();
    f.grid()->item(0, 7)->setText(S("a") + QChar(0) + S("b"));
    script.message(S("［明细备注：洗发水］文本中含有空字符（NUL），不能保存。"));
    f.toolbarKey(S("保存"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICJinhuo"), QStringList{S("0")});
    f.grid()->item(0, 7)->setText(S("first"));
    script.message(S("［进货单］保存成功！"));
    f.toolbarKey(S("保存"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICJinhuo"), QStringList{S("1")});
}

TEST_P(StockBillForms, PurchaseRefusals)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("进货单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::PurchaseKinds());
    f.load();
    show(f);
    script.message(S("没有进货明细！"));
    f.toolbarKey(S("保存"));
    // Goods that do not exist, a line without goods, a line without a quantity.
    script.message(S("此商品没有入库！"));
    typeEnter(f.detail(0), S("NOPE"));
    EXPECT_EQ(f.detail(0)->text(), QString());
    script.message(S("没有指定商品！"));
    f.cmd(1)->click();
    typeEnter(f.detail(0), S("G1"));
    script.message(S("数量不能为零。"));
    f.cmd(1)->click();
    EXPECT_EQ(f.lineCount(), 0);
    addLine(f, "G1", "5", "2");
    // Cash of the other sign: refused and emptied.
    script.message(S("结算金额方向与合计金额不符，请重新输入。"));
    typeEnter(f.field(7), S("-5"));
    EXPECT_EQ(f.field(7)->text(), QString());
    typeEnter(f.field(7), S("10"));
    EXPECT_FALSE(f.keepBox()->isVisible());
    script.message(S("仓库未指定！"));
    f.toolbarKey(S("保存"));
    // A typed box is checked when the focus leaves it, however it leaves; a refusal keeps it there.
    f.field(5)->setFocus();
    QTest::keyClicks(f.field(5), S("ZZ"));
    script.message(S("没有此供应商！"));
    f.field(8)->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), f.field(5));
    EXPECT_EQ(f.field(5)->text(), QString());
    // Changing a line: shown in the editors, committed in place; Esc while changing only cancels.
    f.grid()->setCurrentCell(0, 0);
    f.toolbarKey(S("修改"));
    EXPECT_EQ(f.lineMode(), LineMode::Edit);
    EXPECT_EQ(f.detail(2)->text(), S("2.00"));
    typeEnter(f.detail(2), S("3"));
    f.cmd(1)->click();
    EXPECT_EQ(gridRow(f, 0).mid(4, 3), (QStringList{S("5.00"), S("3.00"), S("15.00")}));
    EXPECT_EQ(f.field(6)->text(), S("15.00"));
    f.cmd(0)->click();
    EXPECT_EQ(f.lineMode(), LineMode::Browse);
    EXPECT_TRUE(f.isVisible());
    // The goods picker fills the line from the code chosen.
    f.toolbarKey(S("增加"));
    QString asked;
    CardServices().listGoodsPicker = [&](const QString& kind, const QString& code, const QString& store) {
        asked = kind + u'|' + code + u'|' + store;
        return PickedGoods{S("G2"), S("护发素")};
    };
    typeEnter(f.detail(0), QString());
    f.cmd(2)->click();
    CardServices().listGoodsPicker = {};
    EXPECT_EQ(asked, S("MMGoods||"));
    EXPECT_EQ(f.goods(0)->text(), S("护发素"));
    EXPECT_EQ(f.detail(1)->text(), S("2.5"));
    EXPECT_EQ(QApplication::focusWidget(), f.detail(1));
    // Deleting the only line empties the total; closing with lines asks first.
    f.grid()->setCurrentCell(0, 0);
    f.toolbarKey(S("删除"));
    EXPECT_EQ(f.lineCount(), 0);
    EXPECT_EQ(f.field(6)->text(), S("0.00"));
    addLine(f, "G1", "5", "2");
    script.message(S("放弃本进货单的保存吗？"), ui::Answer::No);
    f.toolbarKey(S("关闭"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICJinhuo"), QStringList{S("0")});
}

// Each kind through its form: saved with the kind's sign and word, browsed back unsigned, printed
// under its own title.
TEST_P(StockBillForms, EveryKindSavesBrowsesAndPrints)
{
    struct Kind {
        const char* name;
        const char* sql;     // the stored header: word, number, total (and cash)
        const char* header;
        const char* printTitle;
    };
    const char* purchases = "SELECT FGroup, FNum, FIamt, FPayment FROM ICJinhuo ORDER BY FSerialNum DESC";
    const char* receipts = "SELECT FGroup, FNum, FIamt FROM ICRuku ORDER BY FSerialNum DESC";
    const char* requisitions = "SELECT FGroup, FNum, FInIamt FROM ICLing ORDER BY FSerialNum DESC";
    const Kind kinds[] = {
        {"进货单", purchases, "进|1|10|2", "进货单"},
        {"进货退货单", purchases, "退进|1|-10|-2", "进货退货单"},
        {"入库单", receipts, "入|1|6", "产品入库单"},
        {"入库退入单", receipts, "退入|1|-6", "入库退入单"},
        {"调拨单", "SELECT FGroup, FNum, FInIamt FROM ICDiaoBo", "调|1|6", "仓库调拨单"},
        {"领料单", requisitions, "领|1|6", "领 料 单"},
        {"退料单", requisitions, "退领|1|-6", "退 料 单"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        test::DialogScript script;
        const auto kinds = stock::StockBillKindsOf(S(k.name));
        BillFormArgs args = MakeBillFormArgs(S(k.name), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, kinds);
        f.load();
        show(f);
        const bool purchase = f.kind().supplier;
        // The receiving bills have the purchase bills' toolbar: 调阅, 取消 and 系统设置 stand on these
        // two only; elsewhere hidden (取消 and 系统设置 disabled too).
        const bool fullToolbar = purchase || S(k.name).startsWith(S("入库"));
        for (const char* key : {"调阅", "取消", "设置"}) {
            EXPECT_EQ(f.toolbarAction(S(key))->isVisible(), fullToolbar) << key;
            if (!fullToolbar && S(key) != u"调阅") {
                EXPECT_FALSE(f.toolbarAction(S(key))->isEnabled()) << key;
            }
        }
        if (f.kind().transfer) choose(f.combo(4), S("002"));
        choose(f.combo(3), S("001"));
        // A line without goods: titled "提示" on the purchase, receiving and transfer bills, with
        // the program's title on the requisitions.
        script.message(f.kind().codeMissing);
        f.cmd(1)->click();
        EXPECT_EQ(script.shownMessages.last().title, fullToolbar || f.kind().transfer ? S("提示") : G().ProductName);
        addLine(f, "G2", "5", "2");
        if (purchase) typeEnter(f.field(7), S("2"));
        script.message(S("［") + S(k.name) + S("］保存成功！"));
        f.toolbarKey(S("保存"));
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(rows(k.sql).value(0), S(k.header));
        f.hide();

        const QString word = S(k.header).section(u'|', 0, 0);
        BillFormArgs browse = MakeBillFormArgs(S(k.name), BillFormMode::Browse, word, S("1"), S("*"));
        LineBillForm b(browse, kinds);
        b.load();
        ASSERT_EQ(browse.Mode, BillFormMode::Browse);
        EXPECT_EQ(b.field(2)->text(), word);
        EXPECT_EQ(gridRow(b, 0).mid(1, 1), QStringList{S("G2")});
        EXPECT_FALSE(b.field(6)->text().startsWith(u'-'));
        print::PrintCapture capture;
        b.menuKey(S("打印"));
        ASSERT_EQ(capture.pageJobs.size(), 1);
        EXPECT_EQ(capture.pageJobs[0].pageLines(0).value(0), S(k.printTitle));
    }
}

// The keyboard walk of the purchase form: Enter, Down and Up follow the focus codes, passing over
// hidden controls; Enter on ＋ moves on without committing; the spinner never goes below 0.
TEST_P(StockBillForms, KeyboardWalk)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("进货单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::PurchaseKinds());
    f.load();
    show(f);
    struct Step {
        const char* name;
        QWidget* from;
        Qt::Key key;
        QWidget* to;
    };
    const Step steps[] = {
        {"date to serial", f.field(4), Qt::Key_Return, f.field(0)},
        {"serial to warehouse", f.field(0), Qt::Key_Return, f.combo(3)},
        {"warehouse to supplier code", f.combo(3), Qt::Key_Return, f.field(5)},
        {"supplier code to supplier list", f.field(5), Qt::Key_Down, f.partnerList()},
        {"goods code up to supplier code", f.detail(0), Qt::Key_Up, f.field(5)},
        {"note to ＋", f.detail(3), Qt::Key_Return, f.cmd(1)},
        {"＋ to cash", f.cmd(1), Qt::Key_Return, f.field(7)},
        {"cash down past the hidden buyer box", f.field(7), Qt::Key_Down, f.combo(0)},
        {"cash up to the note", f.field(7), Qt::Key_Up, f.detail(3)},
        {"remark up to receiver", f.field(8), Qt::Key_Up, f.field(11)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.from->setFocus();
        QTest::keyClick(s.from, s.key);
        EXPECT_EQ(QApplication::focusWidget() == f.partnerList()->lineEdit() ? f.partnerList() : QApplication::focusWidget(),
                  s.to);
    }
    EXPECT_EQ(f.lineCount(), 0);  // Enter on ＋ committed nothing
    f.field(3)->setText(S("1"));
    f.findChild<QScrollBar*>(S("VScroll1"))->setValue(-3);
    EXPECT_EQ(f.field(3)->text(), S("0"));
    // A box left without typing runs no rule, a typed one does.
    f.field(4)->setText(S("not a date"));
    QTest::keyClick(f.field(4), Qt::Key_Return);
    script.message(S("输入单据日期无效。"));
    typeEnter(f.field(4), S("2026-13-40"));
    EXPECT_EQ(f.field(4)->text(), BillForm::today());
    EXPECT_TRUE(script.finished());
}

// A purchase whose supplier was deleted since: browsing it says so, empties the supplier boxes and
// still shows the bill.
TEST_P(StockBillForms, BrowsingAPurchaseOfADeletedSupplier)
{
    StockBill b;
    b.period = 202612;
    b.date = S("2026-12-16");
    b.storageNo = S("001");
    b.partnerNo = S("C1");
    b.maker = S("小王");
    b.lines = {{S("G1"), S("洗发水"), D("5"), D("1"), QString(), S("N")}};
    ASSERT_TRUE(SaveStockBill(AisConnection(), PurchaseKind(1), b, {2, 2, 4}).ok);
    AisConnection().exec(S("DELETE FROM MMCust WHERE FNo = 'C1'"));

    test::DialogScript script;
    script.message(S("没有此供应商！"));
    BillFormArgs args = MakeBillFormArgs(S("进货单"), BillFormMode::Browse, S("进"), S("1"), S("*"));
    LineBillForm f(args, stock::PurchaseKinds());
    f.load();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(args.Mode, BillFormMode::Browse);
    EXPECT_EQ(f.field(5)->text(), QString());
    EXPECT_EQ(f.lineCount(), 1);
}

// Saved bills: opened by number, navigated, shown unsigned, located, refused when missing, printed.
TEST_P(StockBillForms, BrowsingNavigationAndPrint)
{
    const auto save = [&](int sign, const char* qty, const char* price) {
        StockBill b;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.storageNo = S("001");
        b.partnerNo = S("C2");
        b.maker = S("小王");
        b.lines = {{S("G1"), S("洗发水"), D(price), D(qty), QString(), S("N")}};
        const auto r = SaveStockBill(AisConnection(), PurchaseKind(sign), b, {2, 2, 4});
        ASSERT_TRUE(r.ok) << r.message.toStdString();
    };
    save(1, "3", "5");
    save(1, "4", "5");
    save(-1, "2", "6");

    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("进货单"), BillFormMode::Browse, S("进"), S("1"), S("*"));
    LineBillForm f(args, stock::PurchaseKinds());
    f.load();
    ASSERT_EQ(args.Mode, BillFormMode::Browse);
    EXPECT_EQ(f.windowTitle(), S("进 货 单 - 浏览"));
    EXPECT_EQ(f.field(3)->text(), S("1"));
    EXPECT_EQ(f.partnerList()->currentText(), S("美妆批发"));
    EXPECT_FALSE(f.toolbarAction(S("增加"))->isEnabled());
    f.toolbarAction(S("下一张"))->trigger();
    EXPECT_EQ(f.field(3)->text(), S("2"));
    f.toolbarKey(S("下一张"));  // the return is of another word: the last 进 bill stays
    EXPECT_EQ(f.field(3)->text(), S("2"));
    f.toolbarKey(S("上一张"));
    EXPECT_EQ(f.field(3)->text(), S("1"));
    // The entries of 定位's menu.
    f.findChild<QAction*>(S("menu_末张单"))->trigger();
    EXPECT_EQ(f.field(3)->text(), S("2"));
    f.findChild<QAction*>(S("menu_首张单"))->trigger();
    EXPECT_EQ(f.field(3)->text(), S("1"));
    script.input(S("002"));
    f.toolbarKey(S("定位"));
    EXPECT_EQ(f.field(3)->text(), S("2"));
    script.input(S("abc")).message(S("指定的进货单不存在。"));
    f.menuKey(S("指定单号"));
    // A period without bills empties the form; all periods show the first bill again.
    f.choosePeriod(202611);
    EXPECT_EQ(f.field(3)->text(), QString());
    EXPECT_EQ(f.lineCount(), 0);
    f.choosePeriod(0);
    EXPECT_EQ(f.field(1)->text(), S("202612"));
    EXPECT_EQ(f.field(3)->text(), S("1"));
    f.toolbarKey(S("下一张"));

    // Printing the shown bill: on the page, in the preview's place and as PDF.
    {
        print::PrintCapture capture;
        f.menuKey(S("打印"));
        ASSERT_EQ(capture.pageJobs.size(), 1);
        EXPECT_EQ(capture.pageJobs[0].pageLines(0).value(0), S("进货单"));
        EXPECT_EQ(capture.pageJobs[0].pageLines(0).value(1), S("单号：进-2"));
    }
    const QString pdf = home_->filePath(S("bill.pdf"));
    script.saveFile(pdf);
    f.menuKey(S("PDF"));
    EXPECT_TRUE(QFile::exists(pdf));

    // The return browses unsigned, under its own kind.
    BillFormArgs back = MakeBillFormArgs(S("进货退货单"), BillFormMode::Browse, S("退进"), S("1"), S("*"));
    LineBillForm r(back, stock::PurchaseKinds());
    r.load();
    ASSERT_EQ(back.Mode, BillFormMode::Browse);
    EXPECT_EQ(r.titleLabel()->text(), S("进货退货单"));
    EXPECT_EQ(gridRow(r, 0).mid(4, 3), (QStringList{S("6.00"), S("2"), S("12.00")}));
    EXPECT_EQ(r.field(6)->text(), S("12.00"));

    // A bill that is not there is refused, never half shown.
    BillFormArgs missing = MakeBillFormArgs(S("进货单"), BillFormMode::Browse, S("进"), S("9"), S("*"));
    LineBillForm m(missing, stock::PurchaseKinds());
    script.message(S("'进-9'号进货单不存在！"));
    m.load();
    EXPECT_EQ(missing.Mode, S("ERROR"));

    // The number is read as its number ("01A" is bill 1, while "1.6" names no bill); a browse without
    // a number in a period without bills opens an empty form.
    BillFormArgs decimal = MakeBillFormArgs(S("进货单"), BillFormMode::Browse, S("进"), S("01A"), S("*"));
    LineBillForm d(decimal, stock::PurchaseKinds());
    d.load();
    ASSERT_EQ(decimal.Mode, BillFormMode::Browse);
    EXPECT_EQ(d.field(3)->text(), S("1"));
    BillFormArgs fraction = MakeBillFormArgs(S("进货单"), BillFormMode::Browse, S("进"), S("1.6"), S("*"));
    LineBillForm g(fraction, stock::PurchaseKinds());
    script.message(S("'进-1.6'号进货单不存在！"));
    g.load();
    EXPECT_EQ(fraction.Mode, S("ERROR"));
    BillFormArgs none = MakeBillFormArgs(S("进货单"), BillFormMode::Browse, S("进"), {}, S("202611"));
    LineBillForm e(none, stock::PurchaseKinds());
    e.load();
    EXPECT_EQ(none.Mode, BillFormMode::Browse);
    EXPECT_EQ(e.field(0)->text() + e.field(3)->text(), QString());
    // From a new bill 下一张 steps back like 上一张, to the last bill of the word stored before it.
    BillFormArgs fresh = MakeBillFormArgs(S("进货单"), BillFormMode::New, {}, {}, {});
    LineBillForm n(fresh, stock::PurchaseKinds());
    n.load();
    n.toolbarKey(S("下一张"));
    EXPECT_EQ(fresh.Mode, BillFormMode::Browse);
    EXPECT_EQ(n.field(3)->text(), S("2"));

    // The print settings dialog edits the form's settings text.
    QString dialogName;
    script.form([&](QDialog& d) {
        dialogName = d.objectName();
        return 0;
    });
    f.menuKey(S("页面"));
    EXPECT_FALSE(dialogName.isEmpty());

    // A print style other than the page is refused.
    AisConnection().exec(S("UPDATE MMBillGroup SET FPrnSetup = 'DR=58mm' WHERE FBillType = '进货单'"));
    BillFormArgs styled = MakeBillFormArgs(S("进货单"), BillFormMode::Browse, S("进"), S("1"), S("*"));
    LineBillForm p(styled, stock::PurchaseKinds());
    p.load();
    script.message(S("指定打印模式不存在！"));
    p.menuKey(S("打印"));
    EXPECT_TRUE(script.finished());
}

// The receiving bill: its word list switches kinds (asking before an unsaved bill goes), the cost
// comes from the goods, the department is looked up by code or name, no ledger row is written,
// and the success box names the kind saved.
TEST_P(StockBillForms, ReceivingSwitchesKindsAndSaves)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("入库单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::ReceivingKinds());
    f.load();
    show(f);
    EXPECT_EQ(f.titleLabel()->text(), S("产品入库单"));
    EXPECT_TRUE(f.combo(1)->isVisible());
    EXPECT_FALSE(f.cmd(3)->isVisible());  // no supplier picker
    // The department is neither shown nor walked: the warehouse leads to the goods code.
    choose(f.combo(3), S("002"));
    QTest::keyClick(f.combo(3), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.detail(0));
    EXPECT_FALSE(f.field(5)->isVisible());
    EXPECT_FALSE(f.partnerList()->isVisible());
    // Its labels, hidden with it, are the receiving form's own.
    EXPECT_EQ(f.findChild<QLabel*>(S("lblCustNo"))->text(), S("部门编码："));
    EXPECT_EQ(f.findChild<QLabel*>(S("lblCust"))->text(), S("部门："));
    addLine(f, "G2", "", "2");
    EXPECT_TRUE(f.detail(1)->isReadOnly());  // the cost is the goods' average, never typed
    EXPECT_EQ(gridRow(f, 0).mid(4, 3), (QStringList{S("3.00"), S("2.00"), S("6.00")}));

    choose(f.combo(0), S("李经办"));
    script.message(S("［入库单］保存成功！"));
    f.toolbarKey(S("保存"));

    // The goods picker (F3) is given the code and the warehouse as their boxes hold them, and the
    // quantity takes the focus.
    QString asked;
    CardServices().listGoodsPicker = [&](const QString& kind, const QString& code, const QString& store) {
        asked = kind + u'|' + code + u'|' + store;
        return PickedGoods{S("G2"), S("护发素")};
    };
    choose(f.combo(3), S("002"));
    f.detail(0)->setFocus();
    QTest::keyClicks(f.detail(0), S(" G2"));
    QTest::keyClick(f.detail(0), Qt::Key_F3);
    CardServices().listGoodsPicker = {};
    EXPECT_EQ(asked, S("Stock| G2|002"));
    EXPECT_EQ(f.detail(1)->text(), S("3"));
    EXPECT_EQ(QApplication::focusWidget(), f.detail(2));

    // A word chosen gives up the new bill and its lines without a question and starts one of its
    // kind; the save still names the kind the form was opened as.
    addLine(f, "G2", "", "1");
    choose(f.combo(1), S("退入"));
    EXPECT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(f.titleLabel()->text(), S("入库退入单"));
    EXPECT_EQ(f.windowTitle(), S("入库退入单 - 开单"));
    EXPECT_EQ(f.field(2)->text(), S("退入"));
    EXPECT_EQ(f.lineCount(), 0);
    choose(f.combo(3), S("002"));
    addLine(f, "G2", "", "1");
    script.message(S("［入库单］保存成功！"));
    f.toolbarKey(S("保存"));
    EXPECT_TRUE(script.finished());

    EXPECT_EQ(rows("SELECT FGroup, FNum, FStorageNo, FDeptNo, FIamt, FEmployee, F制单人 FROM ICRuku ORDER BY FSerialNum"),
              (QStringList{S("入|1|002||6|李经办|小王"), S("退入|1|002||-3||小王")}));
    EXPECT_EQ(rows("SELECT FGroup, FSerialNum, FIncode, FInprc, FQty, FIamt FROM ICRukuDetail ORDER BY FSerialNum2"),
              (QStringList{S("入|1|G2|3|2|6"), S("退入|1|G2|3|-1|-3")}));
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc, FInprc FROM ICGoods_Stock WHERE FIncode = 'G2'"), QStringList{S("5|15|3|3")});
    EXPECT_EQ(rows("SELECT FStorageNo, FQty, FIamt FROM ICStorage"), QStringList{S("002|1|3")});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM CAPayment"), QStringList{S("0")});
    EXPECT_EQ(rows("SELECT FFlag FROM MMDept"), QStringList{S("N")});

    // The 退入 bill shown in the window opened as 入库单 prints under the name it was opened with.
    f.findChild<QAction*>(S("menu_首张单"))->trigger();
    ASSERT_EQ(f.field(2)->text(), S("退入"));
    {
        print::PrintCapture capture;
        f.menuKey(S("打印"));
        ASSERT_EQ(capture.pageJobs.size(), 1);
        EXPECT_EQ(capture.pageJobs[0].pageLines(0).value(0), S("产品入库单"));
    }
    // A bill of the other word switches the kind as the word list shows it; the caption, set as the
    // window went to browsing, keeps the heading it had until the next bill is opened.
    f.choosePeriod(0);
    ASSERT_EQ(f.field(2)->text(), S("入"));
    EXPECT_EQ(f.titleLabel()->text(), S("产品入库单"));
    EXPECT_EQ(f.windowTitle(), S("入库退入单 - 浏览"));
    f.findChild<QAction*>(S("menu_首张单"))->trigger();
    EXPECT_EQ(f.windowTitle(), S("产品入库单 - 浏览"));

    // The 退入 bill opened from the report's drill-down browses as its kind, quantities unsigned.
    stock::RegisterStockBillCommands();
    script.form([&](QDialog& d) {
        auto& shown = static_cast<LineBillForm&>(d);
        EXPECT_EQ(shown.titleLabel()->text(), S("入库退入单"));
        EXPECT_EQ(shown.windowTitle(), S("入库退入单 - 浏览"));
        EXPECT_EQ(gridRow(shown, 0).mid(1, 6), (QStringList{S("G2"), S("护发素"), S("支"), S("3"), S("1"), S("3.00")}));
        return 0;
    });
    EXPECT_TRUE(OpenReportBill(S("RUKUDETAIL"), S("202612"), S("退入"), S("1"), nullptr));
    EXPECT_TRUE(script.finished());
}

// A receipt at an average of more places than the price's: the line shows the cost at the price
// places and stores that, as the goods' last price too; the bill opened again shows it as stored.
// The total box is unlocked with the header and stored as it shows.
TEST_P(StockBillForms, ReceivingCostAtThePricePlaces)
{
    AisConnection().exec(S("UPDATE ICGoods_Stock SET FQty = 3, FIamt = 10, FAvgInprc = 3.3333 WHERE FIncode = 'G2'"));
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("入库单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::ReceivingKinds());
    f.load();
    show(f);
    choose(f.combo(3), S("001"));
    addLine(f, "G2", "", "3");
    EXPECT_EQ(gridRow(f, 0).mid(4, 3), (QStringList{S("3.33"), S("3.00"), S("10.00")}));
    EXPECT_FALSE(f.field(6)->isReadOnly());
    typeEnter(f.field(6), S("9.99"));
    script.message(S("［入库单］保存成功！"));
    f.toolbarKey(S("保存"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT FIamt FROM ICRuku"), QStringList{S("9.99")});
    EXPECT_EQ(rows("SELECT FInprc, FQty, FIamt FROM ICRukuDetail"), QStringList{S("3.33|3|10")});
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc, FInprc FROM ICGoods_Stock WHERE FIncode = 'G2'"),
              QStringList{S("6|20|3.33|3.33")});

    BillFormArgs again = MakeBillFormArgs(S("入库单"), BillFormMode::Browse, S("入"), S("1"), S("*"));
    LineBillForm shown(again, stock::ReceivingKinds());
    shown.load();
    EXPECT_EQ(gridRow(shown, 0).mid(4, 3), (QStringList{S("3.33"), S("3"), S("10.00")}));
}

// Rights, the command words of the main window, and a past year's account set.
TEST_P(StockBillForms, RightsCommandsAndClosedYear)
{
    test::DialogScript script;
    G().OperatorRights = QStringLiteral("JH=T");
    BillFormArgs args = MakeBillFormArgs(S("进货退货单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::PurchaseKinds());
    script.message(S("您无“退货”权限！"));
    f.load();
    EXPECT_EQ(args.Mode, S("ERROR"));
    for (const auto& [bill, refusal] : {std::pair{"调拨单", "您无“仓库调拨”权限！"}, {"领料单", "您无“领料”权限！"}}) {
        BillFormArgs refused = MakeBillFormArgs(S(bill), BillFormMode::New, {}, {}, {});
        LineBillForm r(refused, stock::StockBillKindsOf(S(bill)));
        script.message(S(refusal));
        r.load();
        EXPECT_EQ(refused.Mode, S("ERROR"));
    }
    BillFormArgs odd = MakeBillFormArgs(S("出货单"), BillFormMode::New, {}, {}, {});
    LineBillForm g(odd, stock::PurchaseKinds());
    script.message(S("制定单据名称错误！"));
    g.load();
    EXPECT_EQ(odd.Mode, S("ERROR"));

    G().OperatorRights = QStringLiteral("ALL=T");
    stock::RegisterStockBillCommands();
    for (const char* word : {"进货开单", "进货退货", "商品入库", "仓库调拨", "领料", "退料"}) {
        SCOPED_TRACE(word);
        EXPECT_TRUE(IsCommandConnected(S(word)));
        QString title;
        script.form([&](QDialog& d) {
            title = d.windowTitle();
            return 0;
        });
        EXPECT_EQ(DispatchCommand(S(word)), DispatchOutcome::Done);
        EXPECT_TRUE(title.endsWith(S(" - 开单"))) << title.toStdString();
    }

    ASSERT_TRUE(SetAisSetting(S("FClosingFlag"), true));
    BillFormArgs closed = MakeBillFormArgs(S("入库单"), BillFormMode::New, {}, {}, {});
    LineBillForm c(closed, stock::ReceivingKinds());
    script.message(S("本帐套为往年数据，不能进行进入库操作。"));
    c.load();
    EXPECT_EQ(closed.Mode, BillFormMode::New);
    EXPECT_TRUE(script.finished());
}

// A purchase form left open while another workstation closes the period: its save is refused
// with the message to open it again and nothing is stored; the form opened again takes the new
// period and saves there.
TEST_P(StockBillForms, AFormOpenAcrossAnotherWorkstationsClosingRefusesItsSave)
{
    AisConnection().exec(S("UPDATE MMAisSet SET FInitFlag = TRUE, FCurrYear = 2026, FPeriodsPerYear = 12"));
    ASSERT_TRUE(LoadAisSettings());
    test::DialogScript script;
    {
        BillFormArgs args = MakeBillFormArgs(S("进货单"), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::PurchaseKinds());
        f.load();
        show(f);
        EXPECT_EQ(f.field(1)->text(), S("202612"));
        purchaseThroughTheForm(f);

        Connection other;
        ASSERT_EQ(other.open(accountSet_), QString());
        const ClosingResult closing = ClosePeriod(other, 202612, {2027, 1});
        ASSERT_TRUE(closing.ok()) << closing.message.toStdString();

        script.message(ClosedPeriodText());
        QTest::keyClick(f.detail(0), Qt::Key_F2);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(f.lineCount(), 2);  // the bill stays on the form
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICJinhuo"), QStringList{S("0")});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM CAPayment"), QStringList{S("0")});
    EXPECT_EQ(rows("SELECT FIncode, FQty FROM ICGoods_Stock ORDER BY FIncode"), (QStringList{S("G1|0"), S("G2|4")}));

    BillFormArgs again = MakeBillFormArgs(S("进货单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(again, stock::PurchaseKinds());
    f.load();
    show(f);
    EXPECT_EQ(f.field(1)->text(), S("202701"));
    purchaseThroughTheForm(f);
    script.message(S("［进货单］保存成功！"));
    QTest::keyClick(f.detail(0), Qt::Key_F2);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT FPeriod, FIamt FROM ICJinhuo"), QStringList{S("202701|60")});
}

// The transfer bill through its form: two warehouse lists, the refusals of its save in their
// order, the goods moved at their average, and the bill browsed and printed back.
TEST_P(StockBillForms, TransferThroughTheForm)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("调拨单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::TransferKinds());
    f.load();
    ASSERT_EQ(args.Mode, BillFormMode::New);
    show(f);
    EXPECT_EQ(f.windowTitle(), S("仓库调拨单 - 开单"));
    EXPECT_EQ(f.findChild<QLabel*>(S("Label27"))->text(), S("调出仓："));
    EXPECT_EQ(f.findChild<QLabel*>(S("lblStorage"))->text(), S("调入仓："));
    EXPECT_EQ(f.findChild<QLabel*>(S("lbl_17"))->text(), S("经办人："));
    EXPECT_FALSE(f.partnerList()->isVisible());
    EXPECT_FALSE(f.combo(1)->isVisible());
    EXPECT_TRUE(f.field(2)->isReadOnly());
    EXPECT_EQ(f.grid()->horizontalHeaderItem(1)->text() + f.grid()->horizontalHeaderItem(4)->text(), S("编码成本单价"));
    EXPECT_EQ(f.grid()->rowCount(), 7);
    // A new bill starts on the source warehouse; Enter goes on to the target, then to the goods.
    EXPECT_EQ(QApplication::focusWidget(), f.combo(4));
    QTest::keyClick(f.combo(4), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.combo(3));
    QTest::keyClick(f.combo(3), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.detail(0));

    script.message(S("没有调拨明细！"));
    f.toolbarKey(S("保存"));
    EXPECT_EQ(QApplication::focusWidget(), f.detail(0));
    addLine(f, "G2", "", "2", "restock");
    EXPECT_TRUE(f.detail(1)->isReadOnly());
    EXPECT_EQ(gridRow(f, 0), (QStringList{S("1"), S("G2"), S("护发素"), S("支"), S("3"), S("2.00"), S("6.00"), S("restock")}));
    struct Refusal {
        const char* from;  // the source chosen before saving ("" none)
        const char* to;
        const char* message;
        QWidget* focus;
    };
    const Refusal refusals[] = {
        {"", "", "仓库未指定！", f.combo(4)},
        {"001", "", "到仓库未指定！", f.combo(3)},
        {"001", "001", "不能在同一个仓库中调拨商品！", f.combo(3)},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message);
        if (*r.from) choose(f.combo(4), S(r.from));
        if (*r.to) choose(f.combo(3), S(r.to));
        script.message(S(r.message));
        f.toolbarKey(S("保存"));
        EXPECT_EQ(QApplication::focusWidget(), r.focus);
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICDiaoBo"), QStringList{S("0")});
    choose(f.combo(3), S("002"));
    choose(f.combo(0), S("李经办"));
    typeEnter(f.field(11), S("recv"));
    script.message(S("［调拨单］保存成功！"));
    QTest::keyClick(f.detail(0), Qt::Key_F2);
    EXPECT_TRUE(script.finished());

    EXPECT_EQ(rows("SELECT FSerialNum, FPeriod, FGroup, FNum, FStorageNo, FStorageNo2, FInIamt, FEmployee, F收货人, F制单人 "
                   "FROM ICDiaoBo"),
              QStringList{S("1|202612|调|1|001|002|6|李经办|recv|小王")});
    EXPECT_EQ(rows("SELECT FSerialNum, FIncode, FInprc, FQty, FInIamt, FNote FROM ICDiaoboDetail"),
              QStringList{S("1|G2|3|2|6|restock")});
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc, FInprc FROM ICGoods_Stock WHERE FIncode = 'G2'"), QStringList{S("4|12|3|2.5")});
    EXPECT_EQ(rows("SELECT FStorageNo, FQty, FIamt FROM ICStorage ORDER BY FStorageNo"),
              (QStringList{S("001|-2|-6"), S("002|2|6")}));
    EXPECT_EQ(rows("SELECT FFlag FROM MMStorage ORDER BY FStorageNo"), (QStringList{S("Y"), S("Y")}));

    // Back to the bill just saved: both warehouses shown, printed with their names.
    f.toolbarKey(S("上一张"));
    EXPECT_EQ(f.windowTitle(), S("仓库调拨单 - 浏览"));
    EXPECT_EQ(f.combo(4)->currentText(), S("001|总仓"));
    EXPECT_EQ(f.combo(3)->currentText(), S("002|二号仓"));
    EXPECT_EQ(f.field(6)->text(), S("6.00"));
    EXPECT_EQ(f.field(11)->text(), S("recv"));
    print::PrintCapture capture;
    f.menuKey(S("打印"));
    ASSERT_EQ(capture.pageJobs.size(), 1);
    const QString page = capture.pageJobs[0].pageLines(0).join(u'\n');
    EXPECT_TRUE(page.contains(S("调出仓：总仓")) && page.contains(S("调入仓：二号仓"))) << page.toStdString();

    // The report's drill-down opens it browsed.
    stock::RegisterStockBillCommands();
    script.form([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), S("仓库调拨单 - 浏览"));
        EXPECT_EQ(static_cast<LineBillForm&>(d).combo(3)->currentText(), S("002|二号仓"));
        return 0;
    });
    EXPECT_TRUE(OpenReportBill(S("DIAOBO"), S("202612"), S("调"), S("1"), nullptr));
    EXPECT_TRUE(script.finished());

    // A cost of four places is the goods' average as it stands: 3 at 2.4567 come to 7.37.
    AisConnection().exec(S("UPDATE ICGoods_Stock SET FAvgInprc = 2.4567 WHERE FIncode = 'G1'"));
    f.toolbarKey(S("保存"));  // 开单
    addLine(f, "G1", "", "3");
    EXPECT_EQ(gridRow(f, 0).mid(4, 3), (QStringList{S("2.4567"), S("3.00"), S("7.37")}));
    EXPECT_EQ(f.field(6)->text(), S("7.37"));
    script.message(S("放弃本调拨单的保存吗？"), ui::Answer::Yes);
    f.toolbarKey(S("关闭"));
    EXPECT_TRUE(script.finished());
}

// The transfer's word box cannot be typed in, yet it keeps the word of the bill shown last: a new
// bill started from a stored transfer of another word previews, numbers and saves under that word.
TEST_P(StockBillForms, ANewTransferKeepsTheWordOfTheBillShown)
{
    Connection& c = AisConnection();
    c.exec(S("INSERT INTO MMBillGroup (FBillType, FGroup, FOrder, FSerialNumNext, FNumNext) VALUES ('调拨单', '调二', 1, 6, 4)"));
    storeTransfer(S("调二"));
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("调拨单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::TransferKinds());
    f.load();
    show(f);
    EXPECT_EQ(f.field(2)->text(), S("调"));
    f.menuKey(S("末张单"));
    ASSERT_EQ(f.field(2)->text(), S("调二"));
    f.toolbarKey(S("保存"));  // 开单
    EXPECT_EQ(args.Mode, BillFormMode::New);
    EXPECT_EQ(f.field(2)->text() + S("|") + f.field(0)->text() + S("|") + f.field(3)->text(), S("调二|6|4"));
    choose(f.combo(4), S("001"));
    choose(f.combo(3), S("002"));
    addLine(f, "G2", "", "1");
    script.message(S("［调拨单］保存成功！"));
    f.toolbarKey(S("保存"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum FROM ICDiaoBo WHERE FSerialNum <> 5"), QStringList{S("6|调二|4")});
    EXPECT_EQ(f.field(2)->text(), S("调二"));
}

// A stored transfer without a word leaves the word box empty, and a new bill started from it keeps
// that box as it is: no numbers are previewed under no word, and the save refuses the bill.
TEST_P(StockBillForms, ANewTransferFromABillWithoutAWordKeepsTheWordBoxEmpty)
{
    storeTransfer(S(""));
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("调拨单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::TransferKinds());
    f.load();
    show(f);
    f.menuKey(S("末张单"));
    ASSERT_EQ(f.field(0)->text(), S("5"));
    ASSERT_EQ(f.field(2)->text(), QString());
    f.toolbarKey(S("保存"));  // 开单
    EXPECT_EQ(args.Mode, BillFormMode::New);
    EXPECT_EQ(f.field(2)->text() + f.field(0)->text() + f.field(3)->text(), QString());
    choose(f.combo(4), S("001"));
    choose(f.combo(3), S("002"));
    addLine(f, "G2", "", "1");
    script.message(S("单据顺序号未指定！"));
    f.toolbarKey(S("保存"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT FSerialNum FROM ICDiaoBo"), QStringList{S("5")});
}

// A line refused for its quantity puts the focus back in the quantity box, which was holding it; its
// text is selected only where the kind's refusal selects: the purchase's does, the transfer's
// refusal and the requisition's focus moves do not. The keypad's plus then commits the line from a
// line editor, typing no "+"; the transfer has no such key: its line editors drop the character and
// a header box takes it as typed.
TEST_P(StockBillForms, LineRefusalAndKeypadPlusOfEachKind)
{
    const struct {
        const char* bill;
        bool selected;
        bool plusCommits;
    } kinds[] = {{"进货单", true, true}, {"调拨单", false, false}, {"领料单", false, true}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.bill);
        test::DialogScript script;
        BillFormArgs args;
        const std::unique_ptr<LineBillForm> f = newBillWithG2(args, k.bill);
        f->detail(2)->setFocus();
        QTest::keyClicks(f->detail(2), S("0"));
        script.message(S("数量不能为零。"));
        f->cmd(1)->click();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(QApplication::focusWidget(), f->detail(2));
        EXPECT_FALSE(f->detail(2)->text().isEmpty());
        EXPECT_EQ(f->detail(2)->selectedText(), k.selected ? f->detail(2)->text() : QString());

        f->detail(2)->clear();
        QTest::keyClicks(f->detail(2), S("2"));
        QTest::keyClick(f->detail(2), Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(f->lineCount(), k.plusCommits ? 1 : 0);
        if (!k.plusCommits) {
            EXPECT_EQ(f->detail(2)->text(), S("2"));
            f->field(11)->setFocus();
            QTest::keyClick(f->field(11), Qt::Key_Plus, Qt::KeypadModifier);
            EXPECT_EQ(f->field(11)->text(), S("+"));
        }
        EXPECT_TRUE(script.finished());
    }
}

// A supplier or department code typed and not yet left is checked before the save, whether F2
// saves or a click on 保存 (which takes no focus): refused as leaving the box refuses it, nothing
// booked, the box emptied for another code.
TEST_P(StockBillForms, ACodeTypedAndNotLeftIsCheckedBeforeTheSave)
{
    const struct {
        const char* billName;
        LineBillKinds kinds;
        const char* code;
        const char* missing;
        bool byKey;
        const char* stored;  // the tables the bill would have booked
    } cases[] = {
        {"进货单", stock::PurchaseKinds(), "ZZ", "没有此供应商！", true, "ICJinhuo CAPayment"},
        {"进货单", stock::PurchaseKinds(), "ZZ", "没有此供应商！", false, "ICJinhuo CAPayment"},
        {"领料单", stock::RequisitionKinds(), "QQ", "没有此部门！", true, "ICLing ICLingDetail"},
        {"入库单", stock::ReceivingKinds(), "QQ", "没有此部门！", false, "ICRuku ICRukuDetail"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.billName) + (k.byKey ? " F2" : " 保存"));
        test::DialogScript script;
        BillFormArgs args = MakeBillFormArgs(S(k.billName), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, k.kinds);
        f.load();
        ASSERT_EQ(args.Mode, BillFormMode::New);
        show(f);
        choose(f.combo(3), S("001"));
        addLine(f, "G2", "2.5", "1");
        f.field(5)->setFocus();
        QTest::keyClicks(f.field(5), S(k.code));
        script.message(S(k.missing));
        if (k.byKey) QTest::keyClick(f.field(5), Qt::Key_F2);
        else f.toolbarAction(S("保存"))->trigger();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(f.field(5)->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), f.field(5));
        EXPECT_EQ(f.lineCount(), 1);
        for (const QString& table : S(k.stored).split(u' '))
            EXPECT_EQ(AisConnection().scalar(S("SELECT COUNT(*) FROM ") + table).toInt(), 0) << table.toStdString();
    }
}

// The requisition bill through its form: the word is the kind's, the department is looked up by
// code or name and required by the setting, the stock leaves through the one rule; its return
// puts it back and browses unsigned.
TEST_P(StockBillForms, RequisitionAndReturnThroughTheForm)
{
    ASSERT_TRUE(SetAisSetting(S("FInputDeptRule"), S("必须输入")));
    ASSERT_TRUE(SetAisSetting(S("FInputEmployeeRule"), S("必须输入")));
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("领料单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::RequisitionKinds());
    f.load();
    ASSERT_EQ(args.Mode, BillFormMode::New);
    show(f);
    EXPECT_EQ(f.titleLabel()->text(), S("领 料 单"));
    EXPECT_EQ(f.findChild<QLabel*>(S("lblStorage"))->text(), S("领料仓："));
    EXPECT_EQ(f.findChild<QLabel*>(S("lbl_17"))->text(), S("领料人："));
    EXPECT_EQ(f.findChild<QLabel*>(S("lbl_19"))->text(), S("审核："));
    EXPECT_EQ(f.findChild<QLabel*>(S("lblCust"))->text(), S("部门名称："));
    // The word box shows the kind's word and is unlocked with the header.
    EXPECT_EQ(f.field(2)->text(), S("领"));
    EXPECT_FALSE(f.field(2)->isReadOnly());

    script.message(S("没有领料明细！"));
    f.toolbarKey(S("保存"));
    EXPECT_EQ(QApplication::focusWidget(), f.detail(0));
    script.message(S("此商品编码不存在！"));
    typeEnter(f.detail(0), S("NOPE"));
    script.message(S("没有指定领料项！"));
    f.cmd(1)->click();
    addLine(f, "G2", "", "2");
    EXPECT_TRUE(script.finished());

    script.message(S("单据部门未指定！"));
    f.toolbarKey(S("保存"));
    EXPECT_EQ(QApplication::focusWidget(), f.field(5));
    // A department chosen by name fills its code at once.
    choose(f.partnerList(), S("美发部"));
    EXPECT_EQ(f.field(5)->text(), S("D1"));
    script.message(S("领料人未指定！"));
    f.toolbarKey(S("保存"));
    EXPECT_EQ(QApplication::focusWidget(), f.combo(0));
    choose(f.combo(0), S("李经办"));
    script.message(S("仓库未指定！"));
    f.toolbarKey(S("保存"));
    EXPECT_EQ(QApplication::focusWidget(), f.combo(3));
    choose(f.combo(3), S("001"));
    typeEnter(f.field(11), S("qian"));
    script.message(S("［领料单］保存成功！"));
    f.toolbarKey(S("保存"));
    EXPECT_TRUE(script.finished());

    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FNum, FStorageNo, FDeptNo, FInIamt, FEmployee, F审核人, F制单人 FROM ICLing"),
              QStringList{S("1|领|1|001|D1|6|李经办|qian|小王")});
    EXPECT_EQ(rows("SELECT FSerialNum, FGroup, FIncode, FInprc, FQty, FInIamt FROM ICLingDetail"), QStringList{S("1|领|G2|3|2|6")});
    EXPECT_EQ(rows("SELECT FQty, FIamt, FAvgInprc, FInprc FROM ICGoods_Stock WHERE FIncode = 'G2'"), QStringList{S("2|6|3|2.5")});
    EXPECT_EQ(rows("SELECT FStorageNo, FQty, FIamt FROM ICStorage"), QStringList{S("001|-2|-6")});
    EXPECT_EQ(rows("SELECT FFlag FROM MMDept"), QStringList{S("Y")});
    // Printed back with its warehouse and department.
    f.toolbarKey(S("上一张"));
    print::PrintCapture capture;
    f.menuKey(S("打印"));
    ASSERT_EQ(capture.pageJobs.size(), 1);
    const QString page = capture.pageJobs[0].pageLines(0).join(u'\n');
    EXPECT_TRUE(page.contains(S("领料仓：总仓")) && page.contains(S("部门：美发部"))) << page.toStdString();
    f.hide();

    // The return: its own kind, title in red, the stock back in.
    BillFormArgs backArgs = MakeBillFormArgs(S("退料单"), BillFormMode::New, {}, {}, {});
    LineBillForm back(backArgs, stock::RequisitionKinds());
    back.load();
    show(back);
    EXPECT_EQ(back.titleLabel()->text(), S("退 料 单"));
    EXPECT_EQ(back.titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(back.findChild<QLabel*>(S("lblStorage"))->text(), S("退进仓："));
    EXPECT_EQ(back.field(2)->text(), S("退领"));
    choose(back.combo(3), S("001"));
    typeEnter(back.field(5), S("D1"));
    choose(back.combo(0), S("李经办"));
    addLine(back, "G2", "", "1");
    script.message(S("［退料单］保存成功！"));
    back.toolbarKey(S("保存"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT FGroup, FNum, FInIamt FROM ICLing ORDER BY FSerialNum"), (QStringList{S("领|1|6"), S("退领|1|-3")}));
    EXPECT_EQ(rows("SELECT FQty, FIamt FROM ICGoods_Stock WHERE FIncode = 'G2'"), QStringList{S("3|9")});
    back.hide();

    // The report's drill-down opens the return as its kind, unsigned; a department deleted since
    // says so and the bill still shows.
    AisConnection().exec(S("DELETE FROM MMDept"));
    stock::RegisterStockBillCommands();
    script.message(S("没有此部门！"));
    script.form([&](QDialog& d) {
        auto& shown = static_cast<LineBillForm&>(d);
        EXPECT_EQ(shown.windowTitle(), S("退 料 单 - 浏览"));
        // Prices as stored, amounts with two to four places, quantities unsigned; seven rows.
        EXPECT_EQ(gridRow(shown, 0).mid(1, 6), (QStringList{S("G2"), S("护发素"), S("支"), S("3"), S("1"), S("3.00")}));
        EXPECT_EQ(shown.grid()->rowCount(), 7);
        EXPECT_EQ(shown.field(6)->text(), S("3.00"));
        return 0;
    });
    EXPECT_TRUE(OpenReportBill(S("LINGDETAIL"), S("202612"), S("退领"), S("1"), nullptr));
    EXPECT_TRUE(script.finished());
}

// A line is valued at the price the editor holds, before that price is rounded for its column:
// 12.346 x 3 shows 12.35 and 37.04 and is saved at 37.04. Cash goes with any total of its own
// sign, beyond it too; with a total of 0 either sign goes; only the other sign is refused.
TEST_P(StockBillForms, LineAmountFromTheUnroundedPriceAndCashOfTheTotalsSign)
{
    for (const char* setting : {"FDecimalInprc", "FDecimalQty", "FDecimalJE"}) ASSERT_TRUE(SetAisSetting(S(setting), 2));
    AisConnection().exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FInprc, FFlag, FQty, FIamt, FAvgInprc) "
                           "VALUES ('G3', '染发膏', '盒', 12.346, 'N', 0, 0, 0)"));
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("进货单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::PurchaseKinds());
    f.load();
    show(f);
    for (const char* cash : {"-5", "5"}) {
        typeEnter(f.field(7), S(cash));
        EXPECT_EQ(f.field(7)->text(), S(cash) + S(".00"));
    }
    choose(f.combo(3), S("001"));
    typeEnter(f.detail(0), S("G3"));
    EXPECT_EQ(f.detail(1)->text(), S("12.346"));
    typeEnter(f.detail(2), S("3"));
    typeEnter(f.detail(3), QString());
    f.cmd(1)->click();
    EXPECT_EQ(gridRow(f, 0).mid(4, 3), (QStringList{S("12.35"), S("3.00"), S("37.04")}));
    EXPECT_EQ(f.field(6)->text(), S("37.04"));
    script.message(S("结算金额方向与合计金额不符，请重新输入。"));
    typeEnter(f.field(7), S("-5"));
    EXPECT_EQ(f.field(7)->text(), QString());
    typeEnter(f.field(7), S("50"));
    EXPECT_EQ(f.field(7)->text(), S("50.00"));
    EXPECT_EQ(f.keepBox()->text(), S("-12.96"));
    script.message(S("［进货单］保存成功！"));
    f.toolbarKey(S("保存"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows("SELECT FIamt, FPayment FROM ICJinhuo"), QStringList{S("37.04|50")});
    EXPECT_EQ(rows("SELECT FInprc, FQty, FIamt FROM ICJinhuoDetail"), QStringList{S("12.35|3|37.04")});
    EXPECT_EQ(rows("SELECT FGroup, FAmount FROM CAPayment ORDER BY FSerialNum"), (QStringList{S("应付|-37.04"), S("付|50")}));
    EXPECT_EQ(rows("SELECT FQty, FIamt FROM ICGoods_Stock WHERE FIncode = 'G3'"), QStringList{S("3|37.04")});
}

// The line is valued at the price as typed however the price box is left (Enter, Tab, a click on
// the quantity): the box shows 12.35, the line 12.346 x 3 = 37.04, and so does what is saved.
TEST_P(StockBillForms, TheTypedPriceValuesTheLineHoweverItsBoxIsLeft)
{
    for (const char* setting : {"FDecimalInprc", "FDecimalQty", "FDecimalJE"}) ASSERT_TRUE(SetAisSetting(S(setting), 2));
    const struct {
        const char* way;
        std::function<void(LineBillForm&)> leave;
    } ways[] = {
        {"Enter", [](LineBillForm& f) { QTest::keyClick(f.detail(1), Qt::Key_Return); }},
        {"Tab", [](LineBillForm& f) { QTest::keyClick(f.detail(1), Qt::Key_Tab); }},
        {"click", [](LineBillForm& f) { QTest::mouseClick(f.detail(2), Qt::LeftButton); }},
    };
    int bills = 0;
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        test::DialogScript script;
        BillFormArgs args = MakeBillFormArgs(S("进货单"), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::PurchaseKinds());
        f.load();
        show(f);
        choose(f.combo(3), S("001"));
        typeEnter(f.field(5), S("C1"));
        typeEnter(f.detail(0), S("G1"));
        f.detail(1)->setFocus();
        f.detail(1)->selectAll();
        QTest::keyClicks(f.detail(1), S("12.346"));
        w.leave(f);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.detail(1)->text(), S("12.35"));
        typeEnter(f.detail(2), S("3"));
        typeEnter(f.detail(3), QString());
        f.cmd(1)->click();
        EXPECT_EQ(gridRow(f, 0).mid(4, 3), (QStringList{S("12.35"), S("3.00"), S("37.04")}));
        choose(f.combo(0), S("王采购"));
        script.message(S("［进货单］保存成功！"));
        f.toolbarKey(S("保存"));
        EXPECT_TRUE(script.finished());
        ++bills;
        EXPECT_EQ(rows("SELECT FIamt FROM ICJinhuo ORDER BY FSerialNum DESC").value(0), S("37.04"));
        EXPECT_EQ(rows("SELECT FAmount FROM CAPayment WHERE FGroup = '应付' ORDER BY FSerialNum DESC").value(0), S("-37.04"));
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICJinhuo"), QStringList{QString::number(bills)});
}

// A line that would take the bill's total beyond every amount is refused as it is added; the
// lines before it stay.
TEST_P(StockBillForms, ALineTakingTheTotalBeyondEveryAmountIsRefused)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("进货单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::PurchaseKinds());
    f.load();
    show(f);
    choose(f.combo(3), S("001"));
    addLine(f, "G1", "60000000000", "1");
    script.message(DecimalRangeError::message());
    addLine(f, "G2", "60000000000", "1");
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(f.lineCount(), 1);
    EXPECT_EQ(f.field(6)->text(), S("60000000000.00"));
    EXPECT_TRUE(f.isVisible());
}

// A period chosen through the period button shows the first bill of the period: the purchase and
// receiving forms of every word (a bill of the form's other kind shows as that kind), the
// requisition form of its own word only, though a bill of its other word stands before it.
TEST_P(StockBillForms, APeriodChosenShowsTheFirstBillOfEveryWordOrOfTheFormsOwn)
{
    const struct {
        const char* bill;
        const char* word;
        StockBillKind other, own;
        const char* partner;
        const char* shownWord;
        const char* shownTitle;
        const char* shownQty;
        const char* newWord;  // the word of the bill 开单 then starts
    } cases[] = {
        // The purchase form keeps its kind: a return shows in the word box, signed as a purchase.
        {"进货单", "进", PurchaseKind(-1), PurchaseKind(1), "C1", "退进", "进 货 单", "-1", "进"},
        // The receiving form takes the kind of the bill it shows.
        {"入库单", "入", ReceivingKind(-1), ReceivingKind(1), "D1", "退入", "入库退入单", "1", "退入"},
        {"领料单", "领", RequisitionKind(-1), RequisitionKind(1), "D1", "领", "领 料 单", "1", "领"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.bill);
        StockBill b;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.storageNo = S("001");
        b.partnerNo = S(k.partner);
        b.maker = S("小王");
        b.lines = {{S("G2"), S("护发素"), D("3"), D("1"), QString(), S("Y")}};
        for (const StockBillKind& kind : {k.other, k.own}) ASSERT_TRUE(SaveStockBill(AisConnection(), kind, b, {2, 2, 4}).ok);
        test::DialogScript script;
        BillFormArgs args = MakeBillFormArgs(S(k.bill), BillFormMode::Browse, S(k.word), S("1"), S("202612"));
        LineBillForm f(args, stock::StockBillKindsOf(S(k.bill)));
        f.load();
        ASSERT_EQ(args.Mode, BillFormMode::Browse);
        show(f);
        auto* button = f.findChild<QAbstractButton*>(S("CmdPeriod"));
        ASSERT_TRUE(button);
        test::ChoosePeriodThrough(button, 0);  // 全部
        EXPECT_EQ(args.Period, S("*"));
        EXPECT_EQ(f.field(2)->text() + u'-' + f.field(3)->text(), S(k.shownWord) + S("-1"));
        EXPECT_EQ(f.titleLabel()->text(), S(k.shownTitle));
        ASSERT_TRUE(f.grid()->item(0, 5));
        EXPECT_EQ(f.grid()->item(0, 5)->text(), S(k.shownQty));  // signed by the kind shown
        f.choosePeriod(202612);
        EXPECT_EQ(args.Period, S("202612"));
        EXPECT_EQ(f.field(2)->text() + u'-' + f.field(3)->text(), S(k.shownWord) + S("-1"));
        EXPECT_TRUE(script.finished());
        f.toolbarKey(S("保存"));  // 开单
        EXPECT_EQ(args.Mode, BillFormMode::New);
        EXPECT_EQ(f.field(2)->text(), S(k.newWord));
        EXPECT_EQ(f.titleLabel()->text(), S(k.shownTitle));
    }
}

// Each kind names its own numbers beyond every amount: the quantity typed and the line's amount.
TEST_P(StockBillForms, EachKindNamesItsOwnRange)
{
    const struct {
        const char* bill;
        const char* qty;
        const char* message;
        bool typed;  // refused as the quantity is left (else as the line is committed)
    } cases[] = {
        {"入库单", "999999999999999", "入库数量超出范围。", true},
        {"调拨单", "999999999999999", "调拨数量超出范围。", true},
        {"领料单", "999999999999999", "领料数量超出范围。", true},
        {"入库单", "99999999999", "入库金额超出范围。", false},  // at a cost of 3
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        test::DialogScript script;
        BillFormArgs args;
        const std::unique_ptr<LineBillForm> f = newBillWithG2(args, k.bill);
        if (k.typed) script.message(S(k.message));
        typeEnter(f->detail(2), S(k.qty));
        if (!k.typed) {
            typeEnter(f->detail(3), QString());
            script.message(S(k.message));
            f->cmd(1)->click();
        }
        EXPECT_EQ(f->detail(2)->text().isEmpty(), k.typed);
        EXPECT_EQ(f->lineCount(), 0);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages.value(0).title, S("提示"));
    }
}

// The keys on the grid and on ＋ follow the kind's codes: the grid has none, so Enter, Down and
// Up go to the serial box and leave the current line; Enter on the requisition's ＋ stays there
// (its next code names a hidden box whose own names nothing). Codes from 800 on name no control.
TEST_P(StockBillForms, GridAndPlusKeysFollowTheKindsCodes)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("领料单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::RequisitionKinds());
    f.load();
    show(f);
    addLine(f, "G1", "", "1");
    addLine(f, "G2", "", "2");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up}) {
        SCOPED_TRACE(int(key));
        f.grid()->setCurrentCell(0, 0);
        f.grid()->setFocus();
        QTest::keyClick(f.grid(), key);
        EXPECT_EQ(QApplication::focusWidget(), f.field(0));
        EXPECT_EQ(f.grid()->currentRow(), 0);
    }
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Down}) {
        f.cmd(1)->setFocus();
        QTest::keyClick(f.cmd(1), key);
        EXPECT_EQ(QApplication::focusWidget(), f.cmd(1));
    }
    EXPECT_EQ(f.lineCount(), 2);
    for (const int code : {800, 899, 950}) {
        script.message(S("不存在该控件种类!"));
        EXPECT_EQ(f.FocusByCode(code), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), f.cmd(1));
    }
    EXPECT_TRUE(script.finished());
}

// Delete let go on a stored bill's grid removes the line from the display only. A period without
// bills empties the form, its lists and their code boxes with it.
TEST_P(StockBillForms, BrowsedBillKeepsItsLinesAndAnEmptyPeriodEmptiesTheLists)
{
    StockBill b;
    b.period = 202612;
    b.date = S("2026-12-16");
    b.storageNo = S("001");
    b.storageNo2 = S("002");
    b.maker = S("小王");
    b.columns = {{S("FEmployee"), S("李经办")}};
    b.lines = {{S("G2"), S("护发素"), D("3"), D("2"), QString(), S("Y")}, {S("G1"), S("洗发水"), D("0"), D("1"), QString(), S("N")}};
    ASSERT_TRUE(SaveStockBill(AisConnection(), TransferKind(), b, {2, 2, 4}).ok);
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("调拨单"), BillFormMode::Browse, S("调"), S("1"), S("*"));
    LineBillForm f(args, stock::TransferKinds());
    f.load();
    ASSERT_EQ(args.Mode, BillFormMode::Browse);
    show(f);
    f.grid()->setCurrentCell(0, 0);
    f.grid()->setFocus();
    QTest::keyClick(f.grid(), Qt::Key_Delete);
    EXPECT_EQ(f.lineCount(), 1);
    EXPECT_EQ(f.field(6)->text(), S("0.00"));
    EXPECT_EQ(gridRow(f, 0).value(1), S("G1"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ICDiaoboDetail"), QStringList{S("2")});
    EXPECT_EQ(f.combo(0)->currentText() + f.combo(4)->currentText() + f.combo(3)->currentText(), S("李经办001|总仓002|二号仓"));

    f.choosePeriod(202611);
    EXPECT_EQ(f.lineCount(), 0);
    for (const int list : {0, 3, 4}) EXPECT_EQ(f.combo(list)->currentIndex(), -1) << list;
    for (const int box : {9, 13, 14}) EXPECT_EQ(f.field(box)->text(), QString()) << box;
    EXPECT_TRUE(script.finished());
}

// The word list holds every word of the bill type. A word of neither kind only shows in the word
// box, keeps the bill and its lines, and the bill is saved under it; a bill asked for that is not
// there is told in the caption's information box.
TEST_P(StockBillForms, ReceivingWordListOffersTheKindsWords)
{
    AisConnection().exec(S("INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FOrder) VALUES ('入库单', '外入', '外入', 3)"));
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("入库单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::ReceivingKinds());
    f.load();
    show(f);
    QStringList words;
    for (int i = 0; i < f.combo(1)->count(); ++i) words << f.combo(1)->itemText(i);
    EXPECT_EQ(words, (QStringList{S("入"), S("退入"), S("外入")}));
    EXPECT_EQ(f.combo(1)->currentText(), S("入"));
    choose(f.combo(3), S("001"));
    addLine(f, "G2", "", "2");
    choose(f.combo(1), S("外入"));
    EXPECT_EQ(f.field(2)->text(), S("外入"));
    EXPECT_EQ(f.lineCount(), 1);
    EXPECT_EQ(f.titleLabel()->text(), S("产品入库单"));
    // A word refused for want of its right puts the list back on the word it showed.
    G().OperatorRights = S("RK=T");
    script.message(S("您无“产品入库退入”权限！"));
    choose(f.combo(1), S("退入"));
    EXPECT_EQ(f.combo(1)->currentText(), S("外入"));
    EXPECT_EQ(f.field(2)->text(), S("外入"));
    EXPECT_EQ(f.lineCount(), 1);
    script.message(S("［入库单］保存成功！"));
    f.toolbarKey(S("保存"));
    EXPECT_EQ(rows("SELECT FGroup, FIamt FROM ICRuku"), QStringList{S("外入|6")});
    EXPECT_EQ(rows("SELECT FGroup, FQty FROM ICRukuDetail"), QStringList{S("外入|2")});
    EXPECT_EQ(f.field(2)->text(), S("外入"));  // the next bill keeps the word

    // A bill asked for that is not there: told by the number as asked, and the form closes itself
    // unshown; its load writes no "ERROR".
    BillFormArgs missing = MakeBillFormArgs(S("入库单"), BillFormMode::Browse, S("入"), S(" 012"), S("*"));
    LineBillForm m(missing, stock::ReceivingKinds());
    script.message(S("'入-012'号入库单不存在！"));
    EXPECT_FALSE(OpenLineBillForm(m, missing));
    EXPECT_EQ(missing.Mode, BillFormMode::Browse);
    EXPECT_EQ(missing.Num, S("012"));
    EXPECT_TRUE(script.shownForms.isEmpty());
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 3);
    EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Information);
    EXPECT_EQ(script.shownMessages.last().title, S("产品入库单 - 浏览"));
}

// A stored bill switches the receiving form to its kind through the word list: a word the list
// lacks (its bill-group row gone) switches nothing, and the bill shows under the kind on show.
TEST_P(StockBillForms, ReceivingBillOfAWordTheListLacksKeepsTheKind)
{
    Connection& c = AisConnection();
    c.exec(S("DELETE FROM MMBillGroup WHERE FBillType = '入库单' AND FGroup = '退入'"));
    c.exec(S("INSERT INTO ICRuku (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FDeptNo, FIamt, FNote, FEmployee, FFlag) "
             "VALUES (1, 202612, '退入', '1', '2026-12-01', '002', '', -6, '', '', '')"));
    c.exec(S("INSERT INTO ICRukuDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt, FNote, FFlag) "
             "VALUES (1, 202612, '退入', '1', 'G2', 3, -2, -6, '', '')"));
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("入库单"), BillFormMode::Browse, {}, {}, {});
    LineBillForm f(args, stock::ReceivingKinds());
    f.load();
    ASSERT_EQ(f.lineCount(), 0);
    f.choosePeriod(0);
    EXPECT_EQ(f.field(2)->text(), S("退入"));
    EXPECT_EQ(f.combo(1)->currentIndex(), -1);
    EXPECT_EQ(f.titleLabel()->text(), S("产品入库单"));
    EXPECT_EQ(args.Group, S("入"));
    EXPECT_EQ(gridRow(f, 0).mid(4, 3), (QStringList{S("3"), S("-2"), S("-6.00")}));
    EXPECT_TRUE(script.finished());
}

// A stored bill whose handler is no longer an employee says so as it opens, and the handler is
// dropped; a goods without an average cost is refused by the lookup, the focus kept in its code.
TEST_P(StockBillForms, ReceivingHandlerGoneAndGoodsWithoutCost)
{
    Connection& c = AisConnection();
    c.exec(S("INSERT INTO ICRuku (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FDeptNo, FIamt, FNote, FEmployee, FFlag) "
             "VALUES (1, 202612, '入', '1', '2026-12-01', '001', '', 3, '', '走了', '')"));
    c.exec(S("INSERT INTO ICRukuDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt, FNote, FFlag) "
             "VALUES (1, 202612, '入', '1', 'G2', 3, 1, 3, '', '')"));
    c.exec(S("UPDATE ICGoods_Stock SET FAvgInprc = NULL WHERE FIncode = 'G1'"));
    test::DialogScript script;
    script.message(S("此员工不存在！"));
    BillFormArgs args = MakeBillFormArgs(S("入库单"), BillFormMode::Browse, S("入"), S("1"), S("*"));
    LineBillForm f(args, stock::ReceivingKinds());
    f.load();
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].title, G().ProductName);
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Information);
    EXPECT_EQ(f.field(9)->text(), QString());
    EXPECT_EQ(f.combo(0)->currentIndex(), -1);

    show(f);
    f.toolbarKey(S("保存"));  // a new bill
    script.message(S("平均成本为空值。"));
    typeEnter(f.detail(0), S("G1"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.last().title, S("提示"));
    EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Critical);
    EXPECT_EQ(QApplication::focusWidget(), f.detail(0));
    EXPECT_EQ(f.detail(1)->text(), QString());
}

// A receiving line refused as it is committed is told in an information box titled "提示": no goods,
// a quantity of 0, an amount beyond every amount. Nothing is taken.
TEST_P(StockBillForms, ReceivingLineRefusals)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("入库单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::ReceivingKinds());
    f.load();
    show(f);
    const struct {
        const char* code;
        const char* qty;
        const char* message;
    } cases[] = {{"", "", "没有指定商品！"}, {"G2", "0", "数量不能为零。"}, {"G2", "50000000000", "入库金额超出范围。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        typeEnter(f.detail(0), S(c.code));
        typeEnter(f.detail(2), S(c.qty));
        script.message(S(c.message));
        f.cmd(1)->click();
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages.last().text, S(c.message));
        EXPECT_EQ(script.shownMessages.last().title, S("提示"));
        EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Information);
        EXPECT_EQ(f.lineCount(), 0);
    }
}

// Codes beyond the form's controls focus nothing: the second warehouse box is a transfer's, and
// from 800 on the form says so.
TEST_P(StockBillForms, ReceivingFocusCodesBeyondItsControls)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("入库单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::ReceivingKinds());
    f.load();
    show(f);
    QWidget* before = QApplication::focusWidget();
    EXPECT_EQ(f.FocusByCode(14), nullptr);
    script.message(S("不存在该控件种类!"));
    EXPECT_EQ(f.FocusByCode(800), nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_P(StockBillForms, Screenshots)
{
    const QString folder = qEnvironmentVariable("SALON_SCREENSHOTS");
    if (folder.isEmpty() || engine() != Engine::SQLite) GTEST_SKIP() << "SALON_SCREENSHOTS not set";
    test::DialogScript script;
    {
        BillFormArgs args = MakeBillFormArgs(S("进货单"), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::PurchaseKinds());
        f.load();
        show(f);
        purchaseThroughTheForm(f);
        typeEnter(f.field(11), S("receiver"));
        QTest::qWait(50);
        ASSERT_TRUE(f.grab().save(folder + S("/purchase-bill.png")));
    }
    {
        BillFormArgs args = MakeBillFormArgs(S("入库单"), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::ReceivingKinds());
        f.load();
        show(f);
        choose(f.combo(3), S("001"));
        typeEnter(f.field(5), S("D1"));
        addLine(f, "G2", "", "6", "restock");
        addLine(f, "G1", "", "2");
        choose(f.combo(0), S("李经办"));
        QTest::qWait(50);
        ASSERT_TRUE(f.grab().save(folder + S("/receiving-bill.png")));
    }
    {
        BillFormArgs args = MakeBillFormArgs(S("调拨单"), BillFormMode::New, {}, {}, {});
        AisConnection().exec(S("UPDATE ICGoods_Stock SET FAvgInprc = 4.8 WHERE FIncode = 'G1'"));
        LineBillForm f(args, stock::TransferKinds());
        f.load();
        show(f);
        choose(f.combo(4), S("001"));
        choose(f.combo(3), S("002"));
        addLine(f, "G2", "", "3", "to the branch");
        addLine(f, "G1", "", "5");
        choose(f.combo(0), S("李经办"));
        typeEnter(f.field(10), S("sender"));
        QTest::qWait(50);
        ASSERT_TRUE(f.grab().save(folder + S("/transfer-bill.png")));
    }
    {
        BillFormArgs args = MakeBillFormArgs(S("领料单"), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::RequisitionKinds());
        f.load();
        show(f);
        choose(f.combo(3), S("001"));
        typeEnter(f.field(5), S("D1"));
        addLine(f, "G2", "", "2", "colour work");
        choose(f.combo(0), S("李经办"));
        typeEnter(f.field(11), S("approver"));
        QTest::qWait(50);
        ASSERT_TRUE(f.grab().save(folder + S("/requisition-bill.png")));
    }
}

SALON_ENGINE_TESTS(StockBillForms);

// The transfer and requisition windows wear their own look: the window on &H00EEFFFD, the total
// bold on the total row's &H00C0FFFF, the maker's box underlined without a border, the goods name
// without one; fixed, without minimise and maximise buttons; each grid column as wide as its heading
// with the blanks that follow it (the last filling what is left), so that the eight columns fit the
// window without a scroll bar.
TEST_P(StockBillForms, TheTransferAndRequisitionWindowsWearTheirOwnLook)
{
    for (const char* bill : {"调拨单", "退料单"}) {
        SCOPED_TRACE(bill);
        test::DialogScript script;
        BillFormArgs args = MakeBillFormArgs(S(bill), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::StockBillKindsOf(S(bill)));
        f.load();
        show(f);
        EXPECT_EQ(f.palette().color(QPalette::Window), QColor(0xFD, 0xFF, 0xEE));
        EXPECT_TRUE(f.field(6)->font().bold());
        EXPECT_TRUE(f.field(6)->styleSheet().contains(S("#ffffc0")));
        EXPECT_TRUE(f.findChild<QLabel*>(S("Label1_1"))->styleSheet().contains(S("#ffffc0")));
        EXPECT_FALSE(f.field(12)->hasFrame());
        EXPECT_TRUE(f.field(12)->font().underline());
        EXPECT_FALSE(f.goods(0)->hasFrame());
        EXPECT_FALSE(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(f.size(), QSize(685, 402));

        const QFontMetrics heading = f.grid()->horizontalHeader()->fontMetrics();
        const QList<std::pair<const char*, int>> heads = {{"NO.", 0}, {"编码", 4}, {"名称", 23}, {"计量单位", 0},
                                                          {"成本单价", 3}, {"数量", 7}, {"金额", 9}, {"备注", 18}};
        int sum = 0;
        for (int c = 0; c < heads.size(); ++c) {
            EXPECT_EQ(f.grid()->horizontalHeaderItem(c)->text(), S(heads[c].first));
            const int text = heading.horizontalAdvance(S(heads[c].first) + QString(heads[c].second, u' '));
            EXPECT_GE(f.grid()->columnWidth(c), text);
            if (c < heads.size() - 1) {
                EXPECT_LE(f.grid()->columnWidth(c), text + 16);
            }
            sum += f.grid()->columnWidth(c);
        }
        EXPECT_LE(sum, f.grid()->viewport()->width());
    }
}

// The transfer form asks its right before it reads the bill name and takes only "调拨单" as given;
// the requisition form reads the name trimmed and then asks the right of its kind; the purchase form
// takes its two names as given. A bill word is no bill name.
TEST_P(StockBillForms, EachFormReadsItsBillNameAndRightInItsOwnOrder)
{
    struct Case {
        const char* name;
        const char* rights;
        const char* refusal;  // "" loads
    };
    const Case cases[] = {
        {" 调拨单", "ALL=T", "制定单据名称错误！"},
        {"调", "ALL=T", "制定单据名称错误！"},
        {"调拨", "LL=T", "您无“仓库调拨”权限！"},
        {"调拨单", "CKDB=T", ""},
        {" 领料单 ", "LL=T", ""},
        {"领料", "CKDB=T", "制定单据名称错误！"},
        {"退料单", "LL=T", "您无“退料”权限！"},
        {"领", "ALL=T", "制定单据名称错误！"},
        {"退领", "ALL=T", "制定单据名称错误！"},
        {" 进货单", "ALL=T", "制定单据名称错误！"},
        {"进", "ALL=T", "制定单据名称错误！"},
        {"进货退货单", "TH=T", ""},
        {"入", "ALL=T", "制定单据名称错误！"},
        {"退入", "ALL=T", "制定单据名称错误！"},
        {" 入库单 ", "RK=T", ""},
        {"入库退入单", "RK=T", "您无“产品入库退入”权限！"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        G().OperatorRights = S(k.rights);
        test::DialogScript script;
        if (*k.refusal) script.message(S(k.refusal));
        BillFormArgs args = MakeBillFormArgs(S(k.name), BillFormMode::New, {}, {}, {});
        const QString name = S(k.name);
        LineBillForm f(args, name.contains(u'调')   ? stock::TransferKinds()
                             : name.contains(u'进') ? stock::PurchaseKinds()
                             : name.contains(u'入') ? stock::ReceivingKinds()
                                                    : stock::RequisitionKinds());
        f.load();
        EXPECT_EQ(args.Mode == S("ERROR"), *k.refusal != 0);
        EXPECT_TRUE(script.finished());
        if (*k.refusal) {
            ASSERT_EQ(script.shownMessages.size(), 1);
            EXPECT_EQ(script.shownMessages[0].text, S(k.refusal) + S("\r\n"));
        }
    }
}

// The grid's columns are as wide as their headings with the blanks that follow them, and under the
// grid the totals row: "合    计" under the purchase's and the receiving's code column and under the name column of the
// transfer and the requisition, the total in the amount column's cell. The transfer and
// requisition show the serial in grey on the window's own colour.
TEST_P(StockBillForms, EachFormsTotalsRowAndColumnWidths)
{
    struct Case {
        const char* bill;
        int caption;         // the column "合    计" stands under
        QList<int> blanks;   // after each heading
        const char* marks;   // each heading's alignment: '<' left, '^' centred, ' ' the grid's own (centred)
        int columns;         // the grid's columns, those after the note hidden
    };
    const Case cases[] = {
        {"进货单", 1, {0, 0, 19, 0, 7, 7, 9, 18}, "^<<^   <", 9},
        {"入库单", 1, {0, 0, 19, 0, 1, 7, 9, 18}, "^<<^   <", 9},
        {"调拨单", 2, {0, 4, 23, 0, 3, 7, 9, 18}, "^<<^   <", 14},
        {"领料单", 2, {0, 4, 23, 0, 3, 7, 9, 18}, "^<<^   <", 14},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bill);
        test::DialogScript script;
        BillFormArgs args = MakeBillFormArgs(S(k.bill), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::StockBillKindsOf(S(k.bill)));
        f.load();
        show(f);
        QTest::qWait(20);
        const QHeaderView* heads = f.grid()->horizontalHeader();
        EXPECT_EQ(f.grid()->columnCount(), k.columns);
        for (int c = 8; c < f.grid()->columnCount(); ++c) EXPECT_TRUE(f.grid()->isColumnHidden(c)) << c;
        const QFontMetrics heading = heads->fontMetrics();
        // The note column too keeps its heading's width: the grid's room beyond it stays empty.
        for (int c = 0; c < 8; ++c) {
            const int text = heading.horizontalAdvance(f.grid()->horizontalHeaderItem(c)->text() + QString(k.blanks[c], u' '));
            EXPECT_GE(f.grid()->columnWidth(c), text) << c;
            EXPECT_LE(f.grid()->columnWidth(c), text + 16) << c;
        }
        for (int c = 0; c < 8; ++c) {
            const QTableWidgetItem* head = f.grid()->horizontalHeaderItem(c);
            const int shown = head->textAlignment() ? head->textAlignment() : int(heads->defaultAlignment());
            EXPECT_EQ(shown & Qt::AlignHorizontal_Mask, k.marks[c] == '<' ? Qt::AlignLeft : Qt::AlignHCenter) << c;
        }
        const auto under = [&](const QWidget* w, int column) {
            EXPECT_EQ(w->mapToGlobal(QPoint(0, 0)).x(), heads->mapToGlobal(QPoint(heads->sectionViewportPosition(column), 0)).x())
                << column;
            EXPECT_EQ(w->width(), f.grid()->columnWidth(column)) << column;
            EXPECT_TRUE(w->isVisible()) << column;
        };
        for (int c = 0; c < 8; ++c) {
            if (c == 6) continue;
            const QLabel* cell = f.findChild<QLabel*>(S("Label1_") + QString::number(c));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->text(), c == k.caption ? S("合    计") : QString()) << c;
            under(cell, c);
        }
        under(f.field(6), 6);
        if (k.caption == 2) {
            EXPECT_EQ(f.field(0)->palette().color(QPalette::Base), f.palette().color(QPalette::Window));
            EXPECT_EQ(f.field(0)->palette().color(QPalette::Text), QColor(0x80, 0x80, 0x80));
        }
    }
}

// A transfer or requisition asked for at loading that is not there is refused in a stop box titled
// with the bill name, and the form does not open; in a past year's account set each kind refuses
// its new bill with its own words and the form opens empty, and stays so when a period is chosen.
TEST_P(StockBillForms, TransferAndRequisitionMissingBillAndPastYear)
{
    struct Case {
        const char* bill;
        const char* word;
        const char* missing;
        const char* closed;
    };
    const Case cases[] = {
        {"调拨单", "调", "'调-9'号调拨单不存在！", "本帐套为往年数据，不能进行调拨操作。"},
        {"领料单", "领", "'领-9'号领料单不存在！", "本帐套为往年数据，不能进行领料操作。"},
        {"退料单", "退领", "'退领-9'号退料单不存在！", "本帐套为往年数据，不能进行领料操作。"},
    };
    // One stored bill of each word in the current period.
    Connection& db = AisConnection();
    db.exec(S("INSERT INTO ICDiaoBo (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FStorageNo2, FInIamt, FFlag) "
              "VALUES (1, 202612, '调', '1', '2026-12-01', '001', '002', 3, '')"));
    db.exec(S("INSERT INTO ICDiaoboDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt, FFlag) "
              "VALUES (1, 202612, '调', '1', 'G2', 3, 1, 3, '')"));
    db.exec(S("INSERT INTO ICLing (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FInIamt, FFlag) "
              "VALUES (1, 202612, '领', '1', '2026-12-01', '001', 3, ''), (2, 202612, '退领', '1', '2026-12-01', '001', -3, '')"));
    db.exec(S("INSERT INTO ICLingDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FInIamt, FFlag) "
              "VALUES (1, 202612, '领', '1', 'G2', 3, 1, 3, ''), (1, 202612, '退领', '1', 'G2', 3, -1, -3, '')"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bill);
        test::DialogScript script;
        script.message(S(k.missing) + S("\r\n"));
        BillFormArgs missing = MakeBillFormArgs(S(k.bill), BillFormMode::Browse, S(k.word), S("9"), S("*"));
        LineBillForm m(missing, stock::StockBillKindsOf(S(k.bill)));
        m.load();
        EXPECT_EQ(missing.Mode, S("ERROR"));
        ASSERT_EQ(script.shownMessages.size(), 1);
        EXPECT_EQ(script.shownMessages[0].text, S(k.missing) + S("\r\n"));
        EXPECT_EQ(script.shownMessages[0].title, S(k.bill));
        EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);

        ASSERT_TRUE(SetAisSetting(S("FClosingFlag"), true));
        script.message(S(k.closed));
        BillFormArgs closed = MakeBillFormArgs(S(k.bill), BillFormMode::New, {}, {}, {});
        LineBillForm c(closed, stock::StockBillKindsOf(S(k.bill)));
        c.load();
        EXPECT_EQ(closed.Mode, BillFormMode::New);
        ASSERT_EQ(script.shownMessages.size(), 2);
        EXPECT_EQ(script.shownMessages[1].title, S("提示"));
        EXPECT_EQ(script.shownMessages[1].icon, ui::Icon::Information);
        EXPECT_EQ(c.field(3)->text(), QString());
        // A period chosen in that window only shows in its box: no stored bill is opened.
        show(c);
        test::ChoosePeriodThrough(c.findChild<QAbstractButton*>(S("CmdPeriod")), 0);
        EXPECT_EQ(c.field(1)->text(), S("全部"));
        EXPECT_EQ(closed.Period, S("*"));
        EXPECT_EQ(closed.Mode, BillFormMode::New);
        EXPECT_EQ(c.field(3)->text(), QString());
        EXPECT_EQ(c.lineCount(), 0);
        c.hide();
        EXPECT_TRUE(script.finished());
        ASSERT_TRUE(SetAisSetting(S("FClosingFlag"), false));
    }
}

// The warehouse marked as the start-up one is chosen as the purchase and receiving forms load; the
// transfer and requisition forms fill their lists without a choice. A past year's set begins no
// bill, so the window shows what the load left.
TEST_P(StockBillForms, OnlyThePurchaseAndReceivingFormsPreselectTheStartupWarehouse)
{
    // The first entry, which a list would also come up on of its own accord.
    AisConnection().exec(S("UPDATE MMStorage SET FStartup = ? WHERE FStorageNo = '001'"), {true});
    ASSERT_TRUE(SetAisSetting(S("FClosingFlag"), true));
    struct Case {
        const char* bill;
        const char* shown;  // the entry of the warehouse list, none for no choice
    };
    const Case cases[] = {{"进货单", "001|总仓"}, {"入库单", "001|总仓"}, {"调拨单", ""}, {"领料单", ""}, {"退料单", ""}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bill);
        test::DialogScript script;
        script.message(QString());
        BillFormArgs args = MakeBillFormArgs(S(k.bill), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::StockBillKindsOf(S(k.bill)));
        f.load();
        show(f);
        EXPECT_EQ(f.combo(3)->currentText(), S(k.shown));
        EXPECT_EQ(f.combo(4)->currentIndex(), -1);
        EXPECT_EQ(f.field(13)->text() + f.field(14)->text(), S(k.shown).left(3));
        EXPECT_TRUE(script.finished());
    }
    ASSERT_TRUE(SetAisSetting(S("FClosingFlag"), false));
}

// The total box of a bill that lets it be typed is a number box of its column: letters typed there
// are dropped as in every other number box.
TEST_P(StockBillForms, ATypedTotalTakesOnlyTheKeysOfANumber)
{
    for (const char* bill : {"进货单", "入库单"}) {
        SCOPED_TRACE(bill);
        test::DialogScript script;
        BillFormArgs args = MakeBillFormArgs(S(bill), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::StockBillKindsOf(S(bill)));
        f.load();
        show(f);
        ASSERT_FALSE(f.field(6)->isReadOnly());
        f.field(6)->setFocus();
        QTest::keyClicks(f.field(6), "12a.5");
        EXPECT_EQ(f.field(6)->text(), S("12.5"));
        EXPECT_TRUE(script.finished());
    }
}

// A purchase or receiving window whose new bill a past year's set refused takes a period chosen only
// into its period box: the browsing keeps the filter it was opened with, so the first bill is still
// the first of the current period.
TEST_P(StockBillForms, APeriodChosenInARefusedPurchaseOrReceivingOnlyShowsInItsBox)
{
    Connection& db = AisConnection();
    for (const char* table : {"ICJinhuo", "ICRuku"}) {
        const QString t = S(table);
        const QString word = t == u"ICJinhuo" ? S("进") : S("入");
        db.exec(S("INSERT INTO ") + t + S(" (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FIamt, FFlag) VALUES "
                                          "(1, 202611, ?, '1', '2026-11-02', '001', 3, ''), (2, 202612, ?, '2', '2026-12-02', '001', 3, '')"),
                {word, word});
        db.exec(S("INSERT INTO ") + t + S("Detail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt, FFlag) VALUES "
                                          "(1, 202611, ?, '1', 'G2', 3, 1, 3, ''), (1, 202612, ?, '2', 'G2', 3, 1, 3, '')"),
                {word, word});
    }
    ASSERT_TRUE(SetAisSetting(S("FClosingFlag"), true));
    for (const char* bill : {"进货单", "入库单"}) {
        SCOPED_TRACE(bill);
        test::DialogScript script;
        script.message(S("本帐套为往年数据"));
        BillFormArgs args = MakeBillFormArgs(S(bill), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, stock::StockBillKindsOf(S(bill)));
        f.load();
        show(f);
        test::ChoosePeriodThrough(f.findChild<QAbstractButton*>(S("CmdPeriod")), 0);
        EXPECT_EQ(f.field(1)->text(), S("全部"));
        EXPECT_EQ(args.Period, S("202612"));
        f.menuKey(S("首张单"));
        EXPECT_EQ(f.field(3)->text(), S("2"));
        f.hide();
        EXPECT_TRUE(script.finished());
    }
    ASSERT_TRUE(SetAisSetting(S("FClosingFlag"), false));
}

// A bill asked for by its number is the one stored under exactly that number: a stored " 12" is not
// bill 12, whether asked for by the opener or through 指定单号.
TEST_P(StockBillForms, ABillAskedForByNumberIsTheOneStoredUnderExactlyThatNumber)
{
    Connection& db = AisConnection();
    struct Case {
        const char* bill;
        const char* table;
        const char* word;
    };
    const Case cases[] = {{"进货单", "ICJinhuo", "进"}, {"入库单", "ICRuku", "入"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bill);
        const QString t = S(k.table);
        db.exec(S("INSERT INTO ") + t + S(" (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FIamt, FFlag) VALUES "
                                          "(1, 202612, ?, ' 12', '2026-12-02', '001', 3, '')"),
                {S(k.word)});
        db.exec(S("INSERT INTO ") + t + S("Detail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FInprc, FQty, FIamt, FFlag) "
                                          "VALUES (1, 202612, ?, ' 12', 'G2', 3, 1, 3, '')"),
                {S(k.word)});
        test::DialogScript script;
        BillFormArgs args = MakeBillFormArgs(S(k.bill), BillFormMode::Browse, S(k.word), {}, S("*"));
        LineBillForm f(args, stock::StockBillKindsOf(S(k.bill)));
        f.load();
        ASSERT_EQ(args.Mode, BillFormMode::Browse);
        ASSERT_EQ(f.field(0)->text(), S("1"));  // the first bill is the one of " 12"
        script.input(S("12")).message(S("指定的") + S(k.bill) + S("不存在。"));
        f.menuKey(S("指定单号"));
        EXPECT_TRUE(script.finished());
    }
    test::DialogScript script;
    script.message(S("'进-12'号进货单不存在！"));
    BillFormArgs asked = MakeBillFormArgs(S("进货单"), BillFormMode::Browse, S("进"), S("12"), S("*"));
    LineBillForm f(asked, stock::PurchaseKinds());
    f.load();
    EXPECT_EQ(asked.Mode, S("ERROR"));
    EXPECT_TRUE(script.finished());
}

// Tab stops on the supplier list's button and on what stays on account, as on every box not kept
// out of the tab order.
TEST_P(StockBillForms, TabReachesTheSupplierButtonAndWhatStaysOnAccount)
{
    test::DialogScript script;
    BillFormArgs args = MakeBillFormArgs(S("进货单"), BillFormMode::New, {}, {}, {});
    LineBillForm f(args, stock::PurchaseKinds());
    f.load();
    show(f);
    purchaseThroughTheForm(f);
    ASSERT_TRUE(f.keepBox()->isVisible());
    f.partnerList()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.cmd(3));
    f.field(7)->setFocus();
    QTest::keyClick(f.field(7), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.keepBox());
    f.hide();
    EXPECT_TRUE(script.finished());
}

// The period button and the number spinner are tab stops of the stock bill windows: Tab goes from
// the number to its spinner in a new bill and from the period to its button while browsing.
TEST_P(StockBillForms, TabReachesThePeriodButtonAndTheNumberSpinner)
{
    const QList<std::pair<const char*, billform::LineBillKinds>> kinds = {{"进货单", stock::PurchaseKinds()},
                                                                          {"入库单", stock::ReceivingKinds()},
                                                                          {"调拨单", stock::TransferKinds()},
                                                                          {"领料单", stock::RequisitionKinds()}};
    for (const auto& [bill, forms] : kinds) {
        SCOPED_TRACE(bill);
        test::DialogScript script;
        BillFormArgs args = MakeBillFormArgs(S(bill), BillFormMode::New, {}, {}, {});
        LineBillForm f(args, forms);
        f.load();
        show(f);
        f.field(3)->setFocus();
        QTest::keyClick(f.field(3), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.findChild<QWidget*>(QStringLiteral("VScroll1")));
        f.hide();
        BillFormArgs browse = MakeBillFormArgs(S(bill), BillFormMode::Browse, {}, {}, {});
        LineBillForm b(browse, forms);
        b.load();
        show(b);
        b.field(1)->setFocus();
        QTest::keyClick(b.field(1), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), b.findChild<QWidget*>(QStringLiteral("CmdPeriod")));
        b.hide();
        EXPECT_TRUE(script.finished());
    }
}
