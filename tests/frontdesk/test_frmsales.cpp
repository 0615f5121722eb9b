#include "clippedtext.h"
#include "aisconnection.h"
#include "cardseams.h"
#include "cardswipe.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "formdriving.h"
#include "frmsales.h"
#include "globals.h"
#include "reportwindow.h"
#include "params.h"
#include "passwords.h"
#include "printer.h"
#include "pty.h"
#include "settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace salon;

namespace {
Decimal dec(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }
// A line as a checkout loads it onto its desk.
SalesLine onDesk(SalesLine line, const QString& desk)
{
    line.source.deskNo = desk;
    return line;
}
// Shows a form and makes it the active window, so that focus moves can be checked.
void showActive(QDialog& d)
{
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
}
QLineEdit* box(QWidget& f, const char* name) { return f.findChild<QLineEdit*>(QString::fromUtf8(name)); }
QString focusedName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
}

class SalesForm : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped()) return;
        AisUse use(false);
        Connection& c = use.connection();
        G().PosNo = QStringLiteral("01");
        G().OperatorName = QStringLiteral("Ann");
        G().OperatorRights = QStringLiteral("ALL=T");
        G().DeskWord = QStringLiteral("手牌");
        c.exec(QStringLiteral("DELETE FROM MMPos WHERE FPosNo = '01'"));
        c.exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('01', 'desk', 'XF-01-200705010042')"));
        c.exec(QStringLiteral("DELETE FROM MMBillGroup WHERE FBillType = '销货单'"));
        c.exec(QStringLiteral("INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FOrder, FStartup) VALUES "
                              "('销货单', '消费', 'XF', 1, TRUE), ('销货单', '外卖', 'WM', 2, TRUE), "
                              "('销货单', '退卖', 'TM', 3, TRUE)"));
        const struct {
            const char* code;
            const char* name;
            const char* price;
            const char* cost;
            int property;
        } goods[] = {{"C01", "剪发", "88", "20", 2}, {"S01", "洗发水", "12.5", "4", 1}};
        for (const auto& g : goods)
            c.exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FInprc, FGoodsPropertyNo, "
                                  "FRebateFlag, FRebateLowSet) VALUES (?, ?, '次', ?, ?, ?, '启用', 80)"),
                   {QString::fromUtf8(g.code), QString::fromUtf8(g.name), QString::fromUtf8(g.price),
                    QString::fromUtf8(g.cost), g.property});
        const struct {
            const char* column;
            QVariant value;
        } settings[] = {{"FDecimalJE", 2},
                        {"FDecimalSnprc", 2},
                        {"FCardPwdRule", QStringLiteral("禁用")},
                        {"FDecimalYSJE", 2},
                        {"FSnprcType", QStringLiteral("折扣")},
                        {"FRebateOption", QStringLiteral("整单折扣")},
                        {"FRebateRule", QStringLiteral("手工输入")},
                        {"抹零规则", QStringLiteral("自动抹零")},
                        {"抹零", 1},
                        {"FDefauleSK_Opt", QStringLiteral("现金")},
                        {"FClientLED_Rule", QStringLiteral("不启用")},
                        {"FSalesPrintFlag", QStringLiteral("保存后打印")}};
        for (const auto& s : settings)
            c.exec(QStringLiteral("UPDATE MMAisSet SET %1 = ?").arg(QString::fromUtf8(s.column)), {s.value});
        ASSERT_TRUE(LoadAisSettings());
    }

    FrmSales::Seams seams()
    {
        FrmSales::Seams s;
        s.save = [this](const SalesDraft& d, QString& error) {
            if (failSave) {
                error = QStringLiteral("database gone");
                return false;
            }
            posted.push_back(d);
            return true;
        };
        s.print = [this](const SalesDraft&, const QString&, const print::JobOptions&) {
            ++prints;
            return !failPrint;
        };
        s.load = [this](const QString&, const QString& group, const QString& no, SalesDraft& d) {
            for (const SalesDraft& p : posted)
                if (p.billNo == no && p.word == group) {
                    d = p;
                    return true;
                }
            return false;
        };
        return s;
    }

    // The seams with desks that hold one line of C01 at 88.
    FrmSales::Seams oneLineDesks()
    {
        FrmSales::Seams s = seams();
        s.loadDesks = [](FrmSales& f, const QString& desk, const QString&) {
            SalesLine l;
            l.code = QStringLiteral("C01");
            l.price = dec("88");
            l.qty = dec("1");
            f.addLine(onDesk(l, desk));
            return true;
        };
        return s;
    }

    // The customer display switched on at the pseudo-terminal `pty`, at the speed `baud`.
    static void displayOn(const test::Pty& pty, const char* baud)
    {
        {
            AisUse use(false);
            use.connection().exec(QStringLiteral("UPDATE MMAisSet SET FClientLED_Rule = '启用', FClientLED_Port = ?, "
                                                 "FClientLED_Baud = ?"),
                                  {pty.path(), QString::fromUtf8(baud)});
        }
        ASSERT_TRUE(LoadAisSettings());
    }
    void enterLine(FrmSales& f, const char* code, const char* qty)
    {
        f.findChild<QLineEdit*>(QStringLiteral("编码"))->setText(QString::fromUtf8(code));
        f.findChild<QLineEdit*>(QStringLiteral("数量"))->setText(QString::fromUtf8(qty));
        f.findChild<QPushButton*>(QStringLiteral("Update"))->click();
    }
    // Types into a box and leaves it with Enter.
    static void type(QLineEdit* e, const QString& text)
    {
        e->setText(text);
        e->setModified(true);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // The toolbar's 设置, its options dialog setting the price kind to `priceType`.
    static void choosePriceKindInOptions(FrmSales& f, const char* priceType)
    {
        billform::CardServices().options = [priceType](const QString&) {
            ASSERT_TRUE(SetAisSetting(QStringLiteral("FSnprcType"), QString::fromUtf8(priceType)));
        };
        f.findChild<QAction*>(QStringLiteral("设置"))->trigger();
        billform::CardServices().options = {};
    }
    void typeAmount(FrmSales& f, const char* way, const char* amount)
    {
        type(f.findChild<QLineEdit*>(QString::fromUtf8(way) + QStringLiteral("额")), QString::fromUtf8(amount));
    }

    // Member M1 with the cards given as rows of (FCardNo, FClientNo, FCardState, FMoney, FDecFlag, FPassWord).
    static void addMember(const char* cardRows)
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("INSERT INTO MMClient (FNo, FName) VALUES ('M1', '张三')"));
        c.exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FDecFlag, FPassWord) VALUES ")
               + QString::fromUtf8(cardRows));
    }

    std::vector<SalesDraft> posted;
    int prints = 0;
    bool failSave = false, failPrint = false;
};

TEST_P(SalesForm, ASaleRunsThroughTheFormAndIsPostedAndPrinted)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    EXPECT_EQ(form.text(QStringLiteral("单据号")), QStringLiteral("WM-01-200705010043"));
    enterLine(form, "C01", "1");
    enterLine(form, "S01", "3");
    form.findChild<QLineEdit*>(QStringLiteral("编码"))->setText(QStringLiteral("NOPE"));
    script.message(QStringLiteral("商品编码不存在！"));
    form.findChild<QPushButton*>(QStringLiteral("Update"))->click();

    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
    ASSERT_EQ(form.draft().calc.lines.size(), 2);
    // Each line shows its item's unit, and the note typed with it.
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("次"));
    // Price, quantity and amount right-aligned; the note at 7, the rate at 14, the rest hidden.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(bool(grid->item(0, c)->textAlignment() & Qt::AlignRight), c >= 4 && c <= 6) << "column " << c;
    ASSERT_EQ(grid->columnCount(), 38);
    EXPECT_EQ(grid->horizontalHeaderItem(7)->text(), QStringLiteral("备注"));
    EXPECT_EQ(grid->horizontalHeaderItem(14)->text(), QStringLiteral("折扣(%)"));
    for (int c = 8; c < 38; ++c) EXPECT_EQ(grid->isColumnHidden(c), c != 14) << "column " << c;
    EXPECT_EQ(grid->item(0, 15)->text(), QStringLiteral("88"));  // the discounted price at 100 %, hidden
    form.findChild<QLineEdit*>(QStringLiteral("明细备注"))->setText(QStringLiteral("加急"));
    enterLine(form, "C01", "1");
    EXPECT_EQ(grid->item(2, 7)->text(), QStringLiteral("加急"));
    form.command(QStringLiteral("取消"));  // the lines are browsed: the grid takes the Delete key
    grid->setCurrentCell(2, 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_EQ(form.draft().calc.lines.size(), 2);
    EXPECT_EQ(grid->item(2, 1), nullptr);  // the deleted line leaves nothing behind
    EXPECT_EQ(form.text(QStringLiteral("未折扣金额")), QStringLiteral("125.50"));
    EXPECT_EQ(form.text(QStringLiteral("应收额")), QStringLiteral("125.00"));
    EXPECT_EQ(form.text(QStringLiteral("抹零额")), QStringLiteral("0.50"));
    EXPECT_EQ(form.text(QStringLiteral("现金额")), QStringLiteral("125.00"));  // ticked by the setting

    // A voucher of 30 and 95 in cash pay the due; the cash alone is below it: the change is empty.
    form.findChild<QCheckBox*>(QStringLiteral("现金券"))->click();
    EXPECT_EQ(form.text(QStringLiteral("现金券额")), QStringLiteral("0.00"));
    typeAmount(form, "现金券", "30");
    typeAmount(form, "现金", "95");
    EXPECT_EQ(form.text(QStringLiteral("找零")), QString());

    // A stored-value card needs a card.
    script.message(QStringLiteral("没有指定会员卡或者不是储值卡！"));
    form.findChild<QCheckBox*>(QStringLiteral("储值卡"))->click();
    EXPECT_FALSE(form.findChild<QCheckBox*>(QStringLiteral("储值卡"))->isChecked());
    EXPECT_EQ(form.text(QStringLiteral("储值卡额")), QString());

    failPrint = true;  // printing fails after the commit: the bill stays saved and prints again
    script.message(QStringLiteral("［销售单］保存成功！"));
    EXPECT_TRUE(form.save());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].calc.due, dec("125"));
    EXPECT_EQ(posted[0].calc.paid[PayCash], dec("95"));
    EXPECT_EQ(posted[0].calc.paid[PayVoucher], dec("30"));
    EXPECT_EQ(posted[0].calc.change, std::nullopt);
    // The saved counter bill is followed by the next, never the same posted twice.
    EXPECT_EQ(args.Mode, QStringLiteral("开单"));
    EXPECT_TRUE(form.draft().calc.lines.isEmpty());
    EXPECT_EQ(prints, 1);
    EXPECT_TRUE(script.finished());
    // Browsing the stored bill shows its amounts (in the money format, here none), ticks its ways
    // and changes nothing on a click.
    SalesFormArgs browse;
    browse.Mode = QStringLiteral("浏览");
    browse.Group = QStringLiteral("外卖");
    browse.Num = posted[0].billNo;
    FrmSales stored(browse, seams());
    EXPECT_EQ(stored.text(QStringLiteral("现金券额")), QStringLiteral("30"));
    EXPECT_EQ(stored.text(QStringLiteral("应收额")), QStringLiteral("125"));
    stored.findChild<QCheckBox*>(QStringLiteral("现金"))->click();
    EXPECT_EQ(stored.text(QStringLiteral("现金额")), QStringLiteral("95"));
    failPrint = false;
    stored.command(QStringLiteral("打印"));  // a stored bill prints again
    EXPECT_EQ(prints, 2);
}

// The bill that follows a saved one keeps the date of the date box, at the time of its start; a
// stored bill that cannot be read says so under the bill's name and 查询.
TEST_P(SalesForm, TheNextBillKeepsTheDateAndAFailedReadIsTitledQuery)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    enterLine(form, "C01", "1");
    form.findChild<QLineEdit*>(QStringLiteral("时间"))->setText(QStringLiteral("2026-11-30 09:00:00"));
    script.message(QStringLiteral("保存成功！"));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(form.mode(), QStringLiteral("开单"));
    EXPECT_EQ(form.text(QStringLiteral("时间")).left(11), QStringLiteral("2026-11-30 "));
    EXPECT_EQ(form.draft().date.left(11), QStringLiteral("2026-11-30 "));
    EXPECT_TRUE(script.finished());

    FrmSales::Seams broken = seams();
    broken.load = [](const QString&, const QString&, const QString&, SalesDraft&) -> bool {
        throw DbError(QStringLiteral("connection lost"));
    };
    SalesFormArgs browse;
    browse.Mode = QStringLiteral("浏览");
    browse.Group = QStringLiteral("外卖");
    browse.Num = QStringLiteral("X1");
    script.message(QStringLiteral("程序在执行打开指定单号操作时发生错误。\r\nconnection lost"))
        .message(QStringLiteral("'外卖-X1'号销售单不存在！"));
    FrmSales stored(browse, broken);
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages[1].title, QStringLiteral("销售单查询"));
    EXPECT_EQ(script.shownMessages[1].icon, ui::Icon::Critical);
    EXPECT_EQ(browse.Mode, QStringLiteral("ERROR"));
}

// The change is the cash beyond the due, the cash alone: a voucher beyond the due gives no change
// and is refused.
TEST_P(SalesForm, ReceivedBelowOrAboveTheAmountDueIsRefusedWithBothAmounts)
{
    const struct {
        const char* cash;
        const char* voucher;  // nullptr: the voucher is not ticked
        const char* change;   // as the change box shows it
        const char* refusal;  // nullptr: the bill is saved
    } cases[] = {
        {"50", nullptr, "", "收款金额［50］不能小于应收金额［88］"},
        {"50", "30", "", "收款金额［80］不能小于应收金额［88］"},  // every way counts
        {"0", "150", "", "收款金额［150］不能大于应收金额［88］"},  // no change out of a voucher
        {"100", "30", "12.00", "收款金额［118］不能大于应收金额［88］"},  // the voucher is not counted
        {"58", "30", "", nullptr},
        {"100", nullptr, "12.00", nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.cash) + " " + (k.voucher ? k.voucher : "-"));
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        enterLine(form, "C01", "1");
        if (k.voucher) {
            form.findChild<QCheckBox*>(QStringLiteral("现金券"))->click();
            typeAmount(form, "现金券", k.voucher);
        }
        typeAmount(form, "现金", k.cash);
        EXPECT_EQ(form.text(QStringLiteral("找零")), QString::fromUtf8(k.change));
        script.message(QString::fromUtf8(k.refusal ? k.refusal : "［销售单］保存成功！"));
        EXPECT_EQ(form.save(), !k.refusal);
        EXPECT_TRUE(script.finished());
        ASSERT_FALSE(script.shownMessages.isEmpty());
        EXPECT_EQ(script.shownMessages.last().title, QStringLiteral("提示"));
        EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Information);
    }
    EXPECT_EQ(posted.size(), 2u);
}

// On every word but a sale, a line that has a rate takes the whole-bill rate typed, as a sale's does.
TEST_P(SalesForm, AReturnsLinesTakeTheBillRateTyped)
{
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FOrder, FStartup) VALUES "
                                             "('销货单', '退消', 'TX', 4, TRUE), ('销货单', '退客', 'TK', 5, TRUE)"));
    }
    SalesLine sold;
    sold.code = QStringLiteral("C01");
    sold.price = dec("88");
    sold.qty = dec("1");
    sold.rate = dec("88");  // the rate the line came with
    for (const char* billName : {"销售退货单", "顾客消费退单", "顾客取消单"}) {
        SCOPED_TRACE(billName);
        SalesFormArgs args;
        args.BillName = QString::fromUtf8(billName);
        args.MainDesk = QStringLiteral("#001");
        args.DeskMark = QStringLiteral("7");
        FrmSales::Seams s = seams();
        s.loadDesks = [&](FrmSales& f, const QString&, const QString&) {
            f.addLine(onDesk(sold, QStringLiteral("#001")));
            return true;
        };
        test::DialogScript script;
        FrmSales form(args, s);
        if (form.draft().calc.lines.isEmpty()) form.addLine(sold);
        ASSERT_EQ(form.draft().calc.lines.size(), 1);
        showActive(form);
        box(form, "折扣")->setFocus();
        type(box(form, "折扣"), QStringLiteral("90"));
        EXPECT_EQ(form.draft().calc.lines[0].rate, dec("90"));
        EXPECT_EQ(form.text(QStringLiteral("折后额")), QStringLiteral("79.20"));
        EXPECT_EQ(form.findChild<QTableWidget*>(QStringLiteral("FG"))->item(0, 14)->text(), QStringLiteral("90%"));
        EXPECT_TRUE(script.finished());
    }
}

// A line's amount after discount is its price times its rate times its quantity rounded once: the
// discounted price is not cut to four places first (9.99 at 87.5 % is 8.74125; four of them 34.965).
TEST_P(SalesForm, ALinesAmountAfterDiscountIsRoundedOnce)
{
    SalesLine sold;
    sold.code = QStringLiteral("C01");
    sold.price = dec("9.99");
    sold.qty = dec("4");
    SalesFormArgs args;
    args.BillName = QStringLiteral("销售退货单");
    test::DialogScript script;
    FrmSales form(args, seams());
    form.addLine(sold);
    showActive(form);
    box(form, "折扣")->setFocus();
    type(box(form, "折扣"), QStringLiteral("87.5"));
    EXPECT_EQ(form.text(QStringLiteral("折后额")), QStringLiteral("34.97"));
    EXPECT_TRUE(script.finished());
}

// Only a price kind that names 折扣 discounts: with none set, a rate typed leaves every line at its price.
TEST_P(SalesForm, WithoutAPriceKindNoLineIsDiscounted)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSnprcType"), QString()));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    enterLine(form, "C01", "1");
    box(form, "折扣")->setFocus();
    type(box(form, "折扣"), QStringLiteral("90"));
    EXPECT_EQ(form.text(QStringLiteral("折后额")), QStringLiteral("88.00"));
    EXPECT_EQ(form.findChild<QTableWidget*>(QStringLiteral("FG"))->item(0, 14)->text(), QString());
    EXPECT_TRUE(script.finished());
}

// A price kind that is none of the three applies no discount rule: a form opened under it works out
// no whole-bill rate by formula (the box stays empty); switched to it from a kind of discounts under
// the automatic rule, the rule applied before stays, and the rate the formula gives shows in the
// box while every line stays at its price.
TEST_P(SalesForm, WithoutAPriceKindTheRateByFormulaNeedsARuleAppliedBefore)
{
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("UPDATE MMAisSet SET FRebateRule = '自动计算', "
                                             "FRebateLowSet = 60, FRebateExp = '[未折扣金额] - 2'"));
    }
    ASSERT_TRUE(LoadAisSettings());
    for (const char* opened : {"", "折扣"}) {
        SCOPED_TRACE(opened);
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FSnprcType"), QString::fromUtf8(opened)));
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        enterLine(form, "C01", "1");
        choosePriceKindInOptions(form, "");
        EXPECT_EQ(box(form, "折扣")->text(), *opened ? QStringLiteral("86") : QString());
        EXPECT_EQ(form.text(QStringLiteral("折后额")), QStringLiteral("88.00"));
        EXPECT_EQ(form.findChild<QTableWidget*>(QStringLiteral("FG"))->item(0, 14)->text(), QString());
        EXPECT_TRUE(script.finished());
    }
}

// Under per-item discounts the rate box shows after discount over before, rounded once to two
// places: 10.01 at 85 % is 8.51, and 8.51 / 10.01 is 85.01498..., so 85.01 (not 85.0150 and then 85.02).
TEST_P(SalesForm, ThePerItemBillRateIsRoundedOnce)
{
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FInprc, FGoodsPropertyNo, "
                              "FRebateFlag, FRebateLowSet) VALUES ('P01', '护理', '次', 10.01, 2, 2, '启用', 80)"));
        c.exec(QStringLiteral("UPDATE MMAisSet SET FRebateOption = '单品折扣'"));
    }
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    box(form, "编码")->setText(QStringLiteral("P01"));
    box(form, "折扣值")->setText(QStringLiteral("85"));
    form.findChild<QPushButton*>(QStringLiteral("Update"))->click();
    ASSERT_EQ(form.draft().calc.lines.size(), 1);
    EXPECT_EQ(form.text(QStringLiteral("折后额")), QStringLiteral("8.51"));
    EXPECT_EQ(box(form, "折扣")->text(), QStringLiteral("85.01"));
    // The hidden discounted price is the price at the rate as it is, not cut to the amount places.
    EXPECT_EQ(form.findChild<QTableWidget*>(QStringLiteral("FG"))->item(0, 15)->text(), QStringLiteral("8.5085"));
    EXPECT_TRUE(script.finished());
}

// A bill of nothing after discount takes no payment: a card paid and the cash handed back would
// turn stored value into cash (or cash into stored value) through a sale.
TEST_P(SalesForm, ABillOfNothingTakesNoPayment)
{
    addMember("('0001', 'M1', '使用', 500, TRUE, '')");
    const struct {
        const char* card;
        const char* cash;
        const char* refusal;  // nullptr: saved
    } cases[] = {
        {"100", "-100", "折后额为0的单据不能收款，各结算金额都必须为0。"},
        {"-100", "100", "折后额为0的单据不能收款，各结算金额都必须为0。"},
        {"0", "0", nullptr},
    };
    SalesLine gift;
    gift.code = QStringLiteral("C01");
    gift.price = dec("88");
    gift.qty = dec("1");
    gift.free = true;
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.card) + " " + k.cash);
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        form.addLine(gift);
        EXPECT_EQ(form.text(QStringLiteral("折后额")), QStringLiteral("0.00"));
        type(box(form, "会员卡号"), QStringLiteral("0001"));
        form.findChild<QCheckBox*>(QStringLiteral("储值卡"))->click();
        typeAmount(form, "储值卡", k.card);
        typeAmount(form, "现金", k.cash);
        script.message(QString::fromUtf8(k.refusal ? k.refusal : "保存成功！"));
        EXPECT_EQ(form.save(), !k.refusal);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(posted.size(), 1u);
}

// A typed round-off lies between 0 and the amount due before it: any other is refused at its box,
// taken nowhere, and the cursor stays; one the lines have left above the due is refused at the save.
TEST_P(SalesForm, ARoundOffOutsideZeroAndTheDueIsRefusedAtItsBox)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    enterLine(form, "C01", "1");
    enterLine(form, "S01", "2");
    form.findChild<QCheckBox*>(QStringLiteral("ChkYSOpt_0"))->click();
    QLineEdit* round = box(form, "抹零额");
    const struct {
        const char* typed;
        const char* message;  // nullptr: taken
        const char* due;
    } cases[] = {
        {"200", "抹零金额不能小于0，也不能大于应收金额［113］，请重新输入。", "113.00"},
        {"-5", "抹零金额不能小于0，也不能大于应收金额［113］，请重新输入。", "113.00"},
        {"113.01", "抹零金额不能小于0，也不能大于应收金额［113］，请重新输入。", "113.00"},
        {"13", nullptr, "100.00"},
        {"300", "抹零金额不能小于0，也不能大于应收金额［113］，请重新输入。", "100.00"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        round->setFocus();
        if (k.message) script.message(QString::fromUtf8(k.message));
        type(round, QString::fromUtf8(k.typed));
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(form.text(QStringLiteral("应收额")), QString::fromUtf8(k.due));
        EXPECT_EQ(QApplication::focusWidget() == round, k.message != nullptr);
    }
    EXPECT_EQ(form.draft().calc.roundOff, dec("13"));
    EXPECT_EQ(round->text(), QStringLiteral("13.00"));

    // 100 typed, then the shampoo taken off leaves 88 after discount: the save refuses the round-off;
    // 13 typed again is saved.
    round->setFocus();
    type(round, QStringLiteral("100"));
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
    form.command(QStringLiteral("取消"));
    grid->setCurrentCell(1, 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    typeAmount(form, "现金", "0");
    script.message(QStringLiteral("抹零金额不能小于0，也不能大于应收金额［88］，请重新输入。"));
    EXPECT_FALSE(form.save());
    EXPECT_EQ(QApplication::focusWidget(), round);
    type(round, QStringLiteral("13"));
    typeAmount(form, "现金", "75");
    script.message(QStringLiteral("保存成功！"));
    EXPECT_TRUE(form.save());
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].calc.roundOff, dec("13"));
    EXPECT_EQ(posted[0].calc.due, dec("75"));
}

TEST_P(SalesForm, OnlyTheCardReaderNamesTheCardAndItsStoredValuePays)
{
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("UPDATE MMAisSet SET 读卡规则 = '只允许刷卡'"));
        c.exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FFlag) VALUES ('M1', '李丽', 'N')"));
        c.exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FMaxMoney, FCardState, FDecFlag) VALUES "
                              "('8001', 'M1', 200, 0, '使用', TRUE)"));
    }
    ASSERT_TRUE(LoadAisSettings());
    billform::SetSwipeClock([] { return QTime(10, 0, 0); });
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    enterLine(form, "C01", "1");
    auto* card = form.findChild<QLineEdit*>(QStringLiteral("会员卡号"));
    EXPECT_TRUE(card->isReadOnly());
    card->setFocus();
    script.message(QStringLiteral("请使用读卡器读取会员卡号！"));
    QTest::keyClicks(card, QStringLiteral("8"));
    EXPECT_EQ(card->text(), QString());
    EXPECT_TRUE(script.finished());
    QTest::keyClicks(card, QStringLiteral(";8001?"));
    QTest::keyClick(card, Qt::Key_Return);
    billform::SetSwipeClock({});
    EXPECT_EQ(form.draft().cardNo, QStringLiteral("8001"));
    EXPECT_EQ(form.text(QStringLiteral("会员编号")), QStringLiteral("M1"));
    // The card pays the bill from its stored value.
    form.findChild<QCheckBox*>(QStringLiteral("现金"))->click();
    form.findChild<QCheckBox*>(QStringLiteral("储值卡"))->click();
    EXPECT_EQ(form.text(QStringLiteral("储值卡额")), QStringLiteral("88.00"));
    script.message(QStringLiteral("保存成功！"));
    ASSERT_TRUE(form.save());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].calc.paid[PayCard], dec("88"));
}

TEST_P(SalesForm, APastYearsAccountSetTakesNoNewBill)
{
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("UPDATE MMAisSet SET FClosingFlag = TRUE"));
    }
    ASSERT_TRUE(LoadAisSettings());
    test::DialogScript script;
    script.message(QStringLiteral("本帐套为往年数据，不能进行操作。"));
    SalesFormArgs args;
    FrmSales form(args, seams());
    EXPECT_TRUE(script.finished());
    // The counter sale opens with no bill begun: no number, so what is entered cannot be saved.
    EXPECT_EQ(form.mode(), QStringLiteral("开单"));
    EXPECT_EQ(form.text(QStringLiteral("单据号")), QString());
    QTest::keyClick(&form, Qt::Key_F7);
    enterLine(form, "C01", "1");
    ASSERT_EQ(form.draft().calc.lines.size(), 1);
    script.message(QStringLiteral("单据号未指定！"));
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(script.finished());
    // A checkout loads its desks all the same, with no number, and its save is refused.
    script.message(QStringLiteral("本帐套为往年数据，不能进行操作。"));
    SalesFormArgs checkout;
    checkout.BillName = QStringLiteral("顾客结帐单");
    checkout.MainDesk = QStringLiteral("#001");
    FrmSales desk(checkout, oneLineDesks());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(checkout.Mode, QStringLiteral("开单"));
    EXPECT_EQ(desk.draft().calc.lines.size(), 1);
    script.message(QStringLiteral("单据号未指定！"));
    EXPECT_FALSE(desk.save());
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(posted.empty());
}

TEST_P(SalesForm, AReturnAndTheSavesThatAreRefused)
{
    SalesFormArgs args;
    args.BillName = QStringLiteral("销售退货单");
    test::DialogScript script;
    FrmSales form(args, seams());
    EXPECT_EQ(form.text(QStringLiteral("单据字")), QStringLiteral("退卖"));
    EXPECT_EQ(form.text(QStringLiteral("单据号")), QStringLiteral("TM-01-200705010043"));
    SalesLine back;
    back.code = QStringLiteral("C01");
    back.price = dec("88");
    back.qty = dec("-1");
    back.rate = dec("50");  // the rate the line came with gives way to the whole-bill rate
    back.bounds = QStringLiteral("80");
    form.addLine(back);
    EXPECT_EQ(form.text(QStringLiteral("应收额")), QStringLiteral("-88.00"));
    // The ticked cash takes the whole due below 0: the cash pays it out, and no change is given.
    EXPECT_EQ(form.text(QStringLiteral("现金额")), QStringLiteral("-88.00"));
    EXPECT_EQ(form.text(QStringLiteral("找零")), QStringLiteral("0.00"));

    failSave = true;
    script.message(QStringLiteral("database gone"));
    EXPECT_FALSE(form.save());
    EXPECT_FALSE(form.saved());
    failSave = false;
    script.message(QStringLiteral("［销售退货单］保存成功！"));
    EXPECT_TRUE(form.save());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].calc.lines[0].rate, dec("100"));
    EXPECT_EQ(posted[0].calc.paid[PayCash], dec("-88"));
    EXPECT_EQ(posted[0].calc.change.value_or(dec("-1")), Decimal());

    // A workstation without its row gets no number, and the bill cannot be saved.
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("DELETE FROM MMPos WHERE FPosNo = '01'"));
    }
    script.message(QStringLiteral("没有找到指定工作端，本机工作端编号设置错误！"));
    form.newBill();
    EXPECT_EQ(form.text(QStringLiteral("单据号")), QString());
    form.addLine(back);
    script.message(QStringLiteral("单据号未指定！"));
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(script.finished());
}

TEST_P(SalesForm, ACheckoutLoadsItsDesksAndDeleteSendsALineBack)
{
    SalesFormArgs args;
    args.BillName = QStringLiteral("顾客结帐单");
    args.MainDesk = QStringLiteral("#001");
    args.DeskMark = QStringLiteral("7");
    args.PackageMax = QStringLiteral(" 3");
    FrmSales::Seams s = seams();
    QString askedDesk, packageMax;
    s.loadDesks = [&](FrmSales& f, const QString& desk, const QString&) {
        askedDesk = desk;
        packageMax = args.PackageMax;  // the opener's, untouched
        SalesLine l;
        l.code = QStringLiteral("C01");
        l.name = QStringLiteral("剪发");
        l.unit = QStringLiteral("次");
        l.price = dec("88");
        l.qty = dec("1");
        f.addLine(onDesk(l, desk));
        l.code = QStringLiteral("C02");
        l.name = QStringLiteral("吹风");
        l.price = dec("20");
        f.addLine(onDesk(l, QStringLiteral("#002")));
        return true;
    };
    test::DialogScript script;
    FrmSales form(args, s);
    EXPECT_EQ(askedDesk, QStringLiteral("#001"));
    EXPECT_EQ(packageMax, QStringLiteral(" 3"));
    EXPECT_EQ(form.text(QStringLiteral("现金额")), QStringLiteral("108.00"));
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(form.draft().calc.lines.size(), 1);
    EXPECT_EQ(form.text(QStringLiteral("现金额")), QStringLiteral("88.00"));

    // Down to the form's smallest size every caption, the whole time stamp and the operator read whole.
    form.resize(form.minimumSizeHint());
    form.show();
    form.findChild<QLineEdit*>(QStringLiteral("时间"))->setText(QStringLiteral("2026-12-17 12:36:45"));
    form.findChild<QLineEdit*>(QStringLiteral("期间"))->setText(QStringLiteral("202612"));
    EXPECT_EQ(test::ClippedTexts(form), QStringList());
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("次"));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("#001"));
    // The line editors are hidden with their frame: Enter from the card box passes over them.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.keyNav(form.findChild<QLineEdit*>(QStringLiteral("会员卡号")), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.findChild<QLineEdit*>(QStringLiteral("折扣")));

    if (const char* dir = std::getenv("SALON_SCREENSHOTS"); dir && engine() == Engine::SQLite) {
        typeAmount(form, "现金", "100");
        form.resize(1024, 640);
        form.show();
        QTest::qWait(50);
        form.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmsales.png")));
    }
    script.message(QStringLiteral("保存成功！"));
    EXPECT_TRUE(form.save());
    EXPECT_EQ(args.Mode, QStringLiteral("OK"));
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_EQ(posted[0].calc.lines.size(), 1);  // #002's line stays on its desk
    EXPECT_EQ(posted[0].calc.lines[0].source.deskNo, QStringLiteral("#001"));
}

TEST_P(SalesForm, FieldChecksRefuseOrCorrectWhatIsTypedAndKeepTheCursor)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesAddDetailOpt"), QStringLiteral("步骤确认添加")));
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FEditSnprcFlag = TRUE, FSnprcLow = 60 WHERE FIncode = 'C01'"));
        c.exec(QStringLiteral("INSERT INTO MMClient (FNo, FName) VALUES ('M1', '张三')"));
        c.exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FDecFlag, FAddFlag) VALUES "
                              "('0001', 'M1', '使用', 50, TRUE, TRUE), ('0002', 'M1', '使用', 500, TRUE, TRUE)"));
        c.exec(QStringLiteral("UPDATE MMAisSet SET FRebateLowSet = 80, FChangeFlag = '限价', FDecimalSnprc = 2, "
                              "FSalesEmployeeOption = '输入编号'"));
    }
    ASSERT_TRUE(LoadAisSettings());
    struct Case {
        const char* box;
        const char* card;   // read before, and pays by stored value
        const char* typed;
        const char* message;
        const char* after;  // the box's text afterwards
        bool staysInBox;
    };
    const Case cases[] = {
        {"现金额", nullptr, "-10", "结算金额方向与合计金额不符，请重新输入。", "", true},
        {"折扣", nullptr, "70", "指定折扣率超过最低折扣！", "80", true},
        {"数量", nullptr, "999999999999999", "销货数量超出范围。", "", true},
        {"积分值", nullptr, "-900000000000001", "积分值超出范围。", "", true},
        {"单价", nullptr, "900000000000001", "销售单价超出范围。", "", true},
        {"编码", nullptr, "NOPE", "此商品编码不存在！", "", true},
        {"业务员编号", nullptr, "E99", "此员工不存在！", "", true},
        {"单价", nullptr, "50", "销售单价不得低于最低价格！", "60", true},
        {"储值卡额", "0001", "100", "超出会员卡金额！", "50", false},  // the balance box's text
        {"储值卡额", "0002", "100", "超出消费金额！", "88.00", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        showActive(form);
        enterLine(form, "C01", "1");
        if (k.card) {
            type(box(form, "会员卡号"), QString::fromUtf8(k.card));
            form.setWay(PayCash, false);
            form.setWay(PayCard, true);
        }
        if (QString::fromUtf8(k.box) == u"单价") type(box(form, "编码"), QStringLiteral("C01"));
        QLineEdit* e = box(form, k.box);
        e->setFocus();
        script.message(QString::fromUtf8(k.message));
        type(e, QString::fromUtf8(k.typed));
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(e->text(), QString::fromUtf8(k.after));
        EXPECT_EQ(QApplication::focusWidget() == e, k.staysInBox);
    }
}

// The member price is a counter sale's, once a card that grants discounts is read and 会员价设置 is
// 启用; otherwise the sale price. A desk's lines keep the price they were added with.
TEST_P(SalesForm, TheMemberPriceWithACardThatGrantsDiscounts)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesAddDetailOpt"), QStringLiteral("步骤确认添加")));
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FSnprc = 168, FSnprcCard = 150 WHERE FIncode = 'C01'"));
        c.exec(QStringLiteral("INSERT INTO MMClient (FNo, FName) VALUES ('M1', '张三')"));
        c.exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FRebateFlag) VALUES "
                              "('0001', 'M1', '使用', 0, TRUE), ('0002', 'M1', '使用', 0, FALSE)"));
    }
    const struct {
        const char* flag;
        const char* card;
        const char* price;
    } cases[] = {{"启用", "0001", "150.00"}, {"启用", "0002", "168.00"}, {"启用", "", "168.00"}, {"禁用", "0001", "168.00"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.flag) + " " + k.card);
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FSnprcCardFlag"), QString::fromUtf8(k.flag)));
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        showActive(form);
        if (*k.card) type(box(form, "会员卡号"), QString::fromUtf8(k.card));
        type(box(form, "编码"), QStringLiteral("C01"));
        EXPECT_EQ(box(form, "单价")->text(), QString::fromUtf8(k.price));
        QLineEdit* unit = box(form, "单位");  // beside the name
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->text(), QStringLiteral("次"));
        EXPECT_TRUE(script.finished());
    }
}

TEST_P(SalesForm, BoxesTakeTheKeysOfTheirColumnsAndTheirBytes)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    const QString chinese = test::LongChineseText() + test::LongChineseText() + test::LongChineseText();
    const struct {
        const char* box;
        QString keys;
        QString held;
    } cases[] = {
        {"发货人", chinese, chinese.left(10)},      // 20 bytes
        {"明细备注", chinese, chinese.left(50)},    // 100 bytes
        {"备注", chinese, chinese},                 // 255 bytes
        {"编码", chinese, chinese.left(10)},        // 20 bytes
        {"单价", QStringLiteral("ab12.5.x"), QStringLiteral("12.5")},
        {"数量", QStringLiteral("a-2b"), QStringLiteral("-2")},
        {"现金额", QStringLiteral("x10.5"), QStringLiteral("10.5")},
        {"折扣", QStringLiteral("九a90%"), QStringLiteral("90")},
        {"积分值", QStringLiteral("p3"), QStringLiteral("3")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.box);
        QLineEdit* e = box(form, k.box);
        ASSERT_TRUE(e);
        e->setReadOnly(false);  // the keys, whatever the price kind leaves open
        EXPECT_EQ(test::TypedInto(e, k.keys), k.held);
        e->clear();
        e->setModified(false);
    }
    EXPECT_TRUE(script.finished());
}

TEST_P(SalesForm, EnterFollowsTheFocusCodesAndCommitsACounterLine)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesAddDetailOpt"), QStringLiteral("步骤确认添加")));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    box(form, "会员卡号")->setFocus();
    // The member number is kept out of sight and out of the chain: the card leads to the item code.
    const char* forward[] = {"编码", "单价", "数量", "明细备注", "Update"};
    for (const char* next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(focused(), QString::fromUtf8(next));
    }
    box(form, "数量")->setFocus();
    QTest::keyClick(box(form, "数量"), Qt::Key_Up);
    EXPECT_EQ(focused(), QStringLiteral("单价"));

    // A line typed and entered with Enter alone; the note's Enter goes to Update, whose Enter commits.
    type(box(form, "编码"), QStringLiteral("S01"));
    EXPECT_EQ(box(form, "单价")->text(), QStringLiteral("12.50"));
    QTest::keyClick(box(form, "单价"), Qt::Key_Return);
    type(box(form, "数量"), QStringLiteral("2"));
    QTest::keyClick(box(form, "明细备注"), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form.draft().calc.lines.size(), 1);
    EXPECT_EQ(form.text(QStringLiteral("应收额")), QStringLiteral("25.00"));
    EXPECT_EQ(focused(), QStringLiteral("编码"));

    // "编码自动添加": a code of an item with a price is added at once, the cursor stays for the next.
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesAddDetailOpt"), QStringLiteral("编码自动添加")));
    type(box(form, "编码"), QStringLiteral("C01"));
    EXPECT_EQ(form.draft().calc.lines.size(), 2);
    EXPECT_EQ(focused(), QStringLiteral("编码"));
    EXPECT_EQ(box(form, "编码")->text(), QString());

    // F8 off the grid ends the new line and goes to the grid; moving through it shows each line in
    // the editors; F8 on the grid takes the current line to change, Update writes it back in place.
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
    QTest::keyClick(&form, Qt::Key_F8);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(box(form, "编码")->text(), QStringLiteral("S01"));
    EXPECT_EQ(box(form, "数量")->text(), QStringLiteral("2.00"));
    QTest::keyClick(&form, Qt::Key_F8);
    EXPECT_EQ(focused(), QStringLiteral("编码"));
    EXPECT_EQ(box(form, "编码")->text(), QStringLiteral("S01"));
    box(form, "数量")->setText(QStringLiteral("3"));
    form.findChild<QPushButton*>(QStringLiteral("Update"))->click();
    ASSERT_EQ(form.draft().calc.lines.size(), 2);
    EXPECT_EQ(form.draft().calc.lines[0].qty.toString(), QStringLiteral("3"));
    EXPECT_EQ(form.text(QStringLiteral("未折扣金额")), QStringLiteral("125.50"));

    // The toolbar's 增加 opens a new line (its caption becomes 更新) and, pressed again, writes it;
    // 取消 empties the editors and goes to the discount rate.
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesAddDetailOpt"), QStringLiteral("步骤确认添加")));
    QAction* add = form.findChild<QAction*>(QStringLiteral("增加"));
    ASSERT_TRUE(add && add->isVisible() && add->isEnabled());
    form.command(QStringLiteral("增加"));
    EXPECT_EQ(add->text(), QStringLiteral("更新"));
    EXPECT_EQ(focused(), QStringLiteral("编码"));
    type(box(form, "编码"), QStringLiteral("C01"));
    type(box(form, "数量"), QStringLiteral("1"));
    form.command(QStringLiteral("增加"));
    EXPECT_EQ(form.draft().calc.lines.size(), 3);
    EXPECT_EQ(add->text(), QStringLiteral("增加"));
    form.command(QStringLiteral("增加"));
    type(box(form, "编码"), QStringLiteral("S01"));
    form.command(QStringLiteral("取消"));
    EXPECT_EQ(box(form, "编码")->text(), QStringLiteral("C01"));  // the current line again
    EXPECT_EQ(add->text(), QStringLiteral("增加"));
    EXPECT_EQ(focused(), QStringLiteral("折扣"));
    EXPECT_EQ(form.draft().calc.lines.size(), 3);

    // The payment row: the hidden bath-fee waiver is passed over.
    QTest::keyClick(&form, Qt::Key_F4);
    EXPECT_EQ(focused(), QStringLiteral("折扣"));
    const char* totals[] = {"抹零额", "应收额", "现金额", "储值卡额", "免单额", "信用卡额", "记帐额"};
    for (const char* next : totals) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(focused(), QString::fromUtf8(next));
    }
    QTest::keyClick(&form, Qt::Key_F5);
    EXPECT_EQ(focused(), QStringLiteral("会员卡号"));
    EXPECT_EQ(form.focusByCode(750), nullptr);
    script.message(QStringLiteral("不存在该控件种类!"));
    EXPECT_EQ(form.focusByCode(800), nullptr);
    EXPECT_EQ(form.focusByCode(28), form.controlOfCode(28));  // hidden: handed back unfocused
    EXPECT_TRUE(script.finished());
}

TEST_P(SalesForm, FreeOfChargeAndRoundOffAreSignedOffByASecondOperator)
{
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作, 登录密码, 权限) VALUES "
                                             "('0001', '主管', '系统操作员', ?, 'QDQX=T,RYML=T'), "
                                             "('0002', '收银', '系统操作员', ?, 'POS=T')"),
                              {HashPassword(QStringLiteral("boss")), HashPassword(QStringLiteral("till"))});
    }
    G().OperatorRights = QStringLiteral("WM=T,QDQX=T");  // the cashier's own 签单 right is not enough
    auto signOff = [](const char* no, const char* password) {
        return [no, password](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("txtField_0"))->setText(QString::fromUtf8(no));
            d.findChild<QLineEdit*>(QStringLiteral("txtField_1"))->setText(QString::fromUtf8(password));
            d.findChild<QPushButton*>(QStringLiteral("cmd_0"))->click();
            return int(QDialog::Accepted);
        };
    };
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    enterLine(form, "C01", "1");
    form.setWay(PayCash, false);
    auto* free = form.findChild<QCheckBox*>(QStringLiteral("免单"));

    script.form(signOff("0002", "till")).message(QStringLiteral("操作员“收银”没有签单权限！"));
    free->click();
    EXPECT_FALSE(free->isChecked());
    script.form([](QDialog& d) { return d.reject(), int(QDialog::Rejected); });
    free->click();
    EXPECT_FALSE(free->isChecked());
    script.form(signOff("0001", "boss"));
    free->click();
    EXPECT_TRUE(free->isChecked());
    EXPECT_EQ(form.draft().freeApprover, QStringLiteral("主管"));
    EXPECT_EQ(form.text(QStringLiteral("免单额")), QStringLiteral("88.00"));
    free->click();
    EXPECT_EQ(form.draft().freeApprover, QString());

    // Round-off: the cashier lacks 抹零, so a second operator with it signs off.
    auto* round = form.findChild<QCheckBox*>(QStringLiteral("ChkYSOpt_0"));
    script.form(signOff("0001", "boss"));
    round->click();
    EXPECT_TRUE(round->isChecked());
    EXPECT_FALSE(box(form, "抹零额")->isReadOnly());
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(form.findChild<QCheckBox*>(QStringLiteral("ChkYSOpt_1"))->isVisible());
}

// A new bill's count amount and points read a bare 0 when there is no count card or no points to
// work out; so does the round-off under 不抹零, and at once when its box is unticked, until the
// next recalculation brings the automatic round-off back.
TEST_P(SalesForm, RoundOffCountAndPointsShowABareZeroWhereNothingIsWorkedOut)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    enterLine(form, "S01", "1");
    EXPECT_EQ(form.text(QStringLiteral("计次额")), QStringLiteral("0"));
    EXPECT_EQ(form.text(QStringLiteral("本次积分")), QStringLiteral("0"));
    EXPECT_EQ(form.text(QStringLiteral("抹零额")), QStringLiteral("0.50"));
    form.setRoundOffManual(true, dec("0.3"));
    EXPECT_EQ(form.text(QStringLiteral("应收额")), QStringLiteral("12.20"));
    form.setRoundOffManual(false, Decimal());
    EXPECT_EQ(form.text(QStringLiteral("抹零额")), QStringLiteral("0"));
    EXPECT_EQ(form.text(QStringLiteral("应收额")), QStringLiteral("12.50"));
    // A way ticked meanwhile takes the due as it stands.
    form.setWay(PayCash, false);
    form.setWay(PayCash, true);
    EXPECT_EQ(form.text(QStringLiteral("应收额")), QStringLiteral("12.50"));
    EXPECT_EQ(form.text(QStringLiteral("现金额")), QStringLiteral("12.50"));
    enterLine(form, "C01", "1");
    EXPECT_EQ(form.text(QStringLiteral("抹零额")), QStringLiteral("0.50"));
    EXPECT_EQ(form.text(QStringLiteral("应收额")), QStringLiteral("100.00"));
    EXPECT_TRUE(script.finished());

    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("UPDATE MMAisSet SET 抹零规则 = '不抹零'"));
    }
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs none;
    FrmSales plain(none, seams());
    enterLine(plain, "S01", "1");
    EXPECT_EQ(plain.text(QStringLiteral("抹零额")), QStringLiteral("0"));
    EXPECT_EQ(plain.text(QStringLiteral("应收额")), QStringLiteral("12.50"));
    EXPECT_TRUE(script.finished());
}

// The customer display sees a new bill as a bare 0, each line's price and then the amount due,
// and the change before the save; the next bill is a bare 0 again.
TEST_P(SalesForm, TheCustomerDisplayFollowsTheBill)
{
    test::Pty pty;
    ASSERT_NO_FATAL_FAILURE(displayOn(pty, "9600"));
    auto frame = [](const char* amount, char kind) {
        return QByteArray("\x18\x1bQA") + amount + "\r\x1bs" + kind;
    };
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    EXPECT_EQ(pty.readAll(), frame("0", '0'));
    enterLine(form, "C01", "1");
    EXPECT_EQ(pty.readAll(), frame("88", '1') + frame("88", '3'));
    typeAmount(form, "现金", "100");
    pty.readAll();
    script.message(QStringLiteral("保存成功！"));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(pty.readAll(), frame("12", '4') + frame("0", '0'));
    EXPECT_TRUE(script.finished());
}

// A checkout's loaded lines are not each shown on the display: the new bill's 0, then the amount due once.
TEST_P(SalesForm, ACheckoutShowsTheDisplayItsAmountDueOnceItsLinesAreIn)
{
    test::Pty pty;
    ASSERT_NO_FATAL_FAILURE(displayOn(pty, "9600"));
    SalesFormArgs args;
    args.BillName = QStringLiteral("顾客结帐单");
    args.MainDesk = QStringLiteral("#001");
    args.DeskMark = QStringLiteral("7");
    FrmSales::Seams s = seams();
    s.loadDesks = [](FrmSales& f, const QString& desk, const QString&) {
        SalesLine l;
        l.code = QStringLiteral("C01");
        l.name = QStringLiteral("剪发");
        l.price = dec("88");
        l.qty = dec("1");
        f.addLine(onDesk(l, desk));
        l.price = dec("20");
        f.addLine(onDesk(l, desk));
        return true;
    };
    test::DialogScript script;
    FrmSales form(args, s);
    EXPECT_EQ(pty.readAll(), QByteArray("\x18\x1bQA0\r\x1bs0") + QByteArray("\x18\x1bQA108\r\x1bs3"));
    EXPECT_TRUE(script.finished());
}

// Holding Delete on the grid takes one line off, when the key is let go.
TEST_P(SalesForm, DeleteOnTheGridActsOnceWhenTheKeyIsLetGo)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    for (const char* code : {"C01", "S01", "C01"}) enterLine(form, code, "1");
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
    QTest::keyClick(&form, Qt::Key_F8);
    grid->setCurrentCell(0, 1);
    auto send = [grid](QEvent::Type type, bool repeat) {
        QKeyEvent e(type, Qt::Key_Delete, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(grid, &e);
    };
    send(QEvent::KeyPress, false);
    EXPECT_EQ(form.draft().calc.lines.size(), 3);
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    EXPECT_EQ(form.draft().calc.lines.size(), 3);
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(form.draft().calc.lines.size(), 2);
    EXPECT_TRUE(script.finished());
}

// Enter and Up pass over the hidden boxes along their own codes: the period leads to the word, Up from
// the round-off reaches the count amount, and with the salesperson typed by number its box stands
// outside the Enter order (Enter stays in it, Up goes to 免单).
TEST_P(SalesForm, EnterAndUpPassOverHiddenBoxesAlongTheirOwnCodes)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesEmployeeOption"), QStringLiteral("输入编号")));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    const struct {
        const char* from;
        Qt::Key key;
        const char* to;
    } moves[] = {{"期间", Qt::Key_Return, "单据字列表"}, {"抹零额", Qt::Key_Up, "计次额"}, {"记帐额", Qt::Key_Return, "发货人"},
                 {"发货人", Qt::Key_Up, "记帐额"}, {"业务员编号", Qt::Key_Up, "免单额"}, {"业务员编号", Qt::Key_Return, "业务员编号"}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.from);
        box(form, m.from)->setFocus();
        QTest::keyClick(box(form, m.from), m.key);
        EXPECT_EQ(focusedName(), QString::fromUtf8(m.to));
    }
    EXPECT_TRUE(script.finished());
}

// The round-off box leads on to its amount: Enter and Down in it go to the round-off, and the line
// being entered is left alone.
TEST_P(SalesForm, EnterInTheRoundOffBoxGoesToTheRoundOff)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    enterLine(form, "C01", "1");
    form.findChild<QLineEdit*>(QStringLiteral("编码"))->setText(QStringLiteral("S01"));
    QCheckBox* round = form.findChild<QCheckBox*>(QStringLiteral("ChkYSOpt_0"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down}) {
        round->setFocus();
        QTest::keyClick(round, key);
        EXPECT_EQ(focusedName(), QStringLiteral("抹零额")) << int(key);
    }
    EXPECT_EQ(form.draft().calc.lines.size(), 1);
    EXPECT_FALSE(round->isChecked());
    EXPECT_TRUE(script.finished());
}

// A bill given up with no stored bill to show leaves the form empty: time, maker, workstation and
// warehouse included; the serial, period and word stay.
TEST_P(SalesForm, AFormEmptiedWithNoBillToShowKeepsOnlyPeriodAndWord)
{
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('A01', '总仓')"));
    }
    G().StorageNo = QStringLiteral("A01");
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    EXPECT_EQ(form.findChild<QComboBox*>(QStringLiteral("仓库"))->currentIndex(), 0);
    form.command(QStringLiteral("上一张"));
    EXPECT_EQ(form.mode(), QStringLiteral("浏览"));
    for (const char* name : {"时间", "操作员", "工作端", "单据号"}) EXPECT_EQ(form.text(QString::fromUtf8(name)), QString()) << name;
    EXPECT_EQ(form.findChild<QComboBox*>(QStringLiteral("仓库"))->currentIndex(), -1);
    EXPECT_EQ(form.text(QStringLiteral("单据字")), QStringLiteral("外卖"));
    G().StorageNo.clear();
    EXPECT_TRUE(script.finished());
}

// A stored bill's header is locked: the discount rate takes no typing, the warehouse and salesperson
// lists keep their choice.
TEST_P(SalesForm, AStoredBillsHeaderBoxesAndListsAreLocked)
{
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('A01', '总仓'), ('A02', '分仓')"));
        c.exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName) VALUES ('E1', '李四'), ('E2', '王五')"));
    }
    SalesDraft stored;
    stored.word = stored.calc.word = QStringLiteral("外卖");
    stored.billNo = QStringLiteral("WM-01-1");
    stored.posNo = QStringLiteral("01");
    stored.storageNo = QStringLiteral("A01");
    stored.employeeNo = QStringLiteral("E1");
    stored.employeeName = QStringLiteral("李四");
    posted.push_back(stored);
    SalesFormArgs args;
    args.Mode = QStringLiteral("浏览");
    args.Num = stored.billNo;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    ASSERT_EQ(form.mode(), QStringLiteral("浏览"));
    EXPECT_TRUE(box(form, "折扣")->isReadOnly());
    for (const char* name : {"仓库", "业务员"}) {
        auto* list = form.findChild<QComboBox*>(QString::fromUtf8(name));
        const int chosen = list->currentIndex();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Home);
        EXPECT_EQ(list->currentIndex(), chosen) << name;
    }
    EXPECT_TRUE(script.finished());
}

// A card whose member is missing is not ticked to pay by itself.
TEST_P(SalesForm, ACardWithoutItsMemberIsNotTickedToPay)
{
    addMember("('0003', 'M9', '使用', 500, TRUE, '')");
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FDefauleSK_Opt"), QStringLiteral("自动")));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    enterLine(form, "C01", "1");
    script.message(QStringLiteral("没有此会员！"));
    type(box(form, "会员卡号"), QStringLiteral("0003"));
    EXPECT_FALSE(form.findChild<QCheckBox*>(QStringLiteral("储值卡"))->isChecked());
    EXPECT_TRUE(script.finished());
}

// The grid's headings: code, name and note to the left, the unit centred over its centred column.
TEST_P(SalesForm, TheGridsHeadingsAndUnitsAreAlignedAsTheirColumns)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    enterLine(form, "C01", "1");
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
    const struct {
        int column;
        Qt::Alignment align;
    } heads[] = {{1, Qt::AlignLeft}, {2, Qt::AlignLeft}, {3, Qt::AlignHCenter}, {7, Qt::AlignLeft}, {14, Qt::AlignLeft}};
    for (const auto& h : heads)
        EXPECT_EQ(Qt::Alignment(grid->horizontalHeaderItem(h.column)->textAlignment()) & Qt::AlignHorizontal_Mask, h.align) << h.column;
    EXPECT_EQ(Qt::Alignment(grid->item(0, 3)->textAlignment()) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The header row is the grid's only fixed part: the line number stands in column 0 alone, at
    // the grid's left edge.
    form.show();
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(grid->viewport()->mapTo(grid, QPoint(0, 0)).x(), grid->frameWidth());
    EXPECT_TRUE(script.finished());
}

// The headings' texts and blanks size the columns, a blank holding a figure: a counter bill's line
// number takes two figures, a checkout's desk column one figure for each digit of a card number
// beyond six, so that a card number fits under "手牌号".
TEST_P(SalesForm, TheGridsColumnsAreSizedByTheirHeadings)
{
    test::DialogScript script;
    SalesFormArgs counterArgs;
    FrmSales counter(counterArgs, seams());
    auto* counterGrid = counter.findChild<QTableWidget*>(QStringLiteral("FG"));
    const QFontMetrics fm = counterGrid->horizontalHeader()->fontMetrics();
    EXPECT_LT(counterGrid->columnWidth(0), counterGrid->columnWidth(1));
    EXPECT_GE(counterGrid->columnWidth(0), fm.horizontalAdvance(QStringLiteral("00")));
    EXPECT_LT(counterGrid->columnWidth(3), counterGrid->columnWidth(4));  // 计量单位 against 单价 and seven blanks
    EXPECT_GE(counterGrid->columnWidth(3), fm.horizontalAdvance(QStringLiteral("计量单位")));
    auto deskColumn = [&](int cardLength) {
        EXPECT_TRUE(SetAisSetting(QStringLiteral("FCardLen"), cardLength));
        SalesFormArgs args;
        args.BillName = QStringLiteral("顾客结帐单");
        args.MainDesk = QStringLiteral("0000000001");
        args.DeskMark = QStringLiteral("7");
        FrmSales form(args, oneLineDesks());
        auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("手牌号") + QString(std::max(0, cardLength - 6), u' '));
        return grid->columnWidth(0);
    };
    const int six = deskColumn(6), ten = deskColumn(10);
    EXPECT_GT(ten, six);
    EXPECT_GE(ten, fm.horizontalAdvance(QStringLiteral("0000000001")));
    EXPECT_TRUE(script.finished());
}

// The rate box stands between its caption and its percent sign; the code editor's caption names
// its key.
TEST_P(SalesForm, TheRateBoxStandsBetweenItsCaptionAndItsPercentSign)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    QLineEdit* rate = box(form, "折扣");
    const auto captionAt = [&form](const QString& text) -> QLabel* {
        for (QLabel* l : form.findChildren<QLabel*>())
            if (l->text() == text && l->isVisible()) return l;
        return nullptr;
    };
    QLabel* caption = captionAt(QStringLiteral("折扣(F4)："));
    QLabel* percent = captionAt(QStringLiteral("％"));
    ASSERT_TRUE(caption && percent);
    const auto left = [](QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)).x(); };
    EXPECT_LT(left(caption), left(rate));
    EXPECT_GE(left(percent), left(rate) + rate->width());
    EXPECT_TRUE(captionAt(QStringLiteral("编码(F3)")));
    EXPECT_TRUE(script.finished());
}

// Under the whole-bill options a line carries the bill's points and discount formulas, under the
// per-item ones the item's.
TEST_P(SalesForm, ALineCarriesTheFormulasOfItsOptions)
{
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("UPDATE ICGoods_Stock SET FMarkExp = '2', FRebateExp = '90' WHERE FIncode = 'C01'"));
    }
    const struct {
        const char *markOption, *rebateOption, *points, *rate;
    } cases[] = {{"整单积分", "整单折扣", "[应收金额]/10", "95"}, {"单品积分", "单品折扣", "2", "90"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.markOption);
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FMarkOption"), QString::fromUtf8(k.markOption)));
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FMarkExp"), QStringLiteral("[应收金额]/10")));
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FRebateOption"), QString::fromUtf8(k.rebateOption)));
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FRebateExp"), QStringLiteral("95")));
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        enterLine(form, "C01", "1");
        auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
        EXPECT_EQ(grid->item(0, 16)->text(), QString::fromUtf8(k.points));
        EXPECT_EQ(grid->item(0, 18)->text(), QString::fromUtf8(k.rate));
        EXPECT_TRUE(script.finished());
    }
}

// Esc ending a line's change goes by the price-kind setting itself (empty: to the cash box), and the
// F3 picker leaves the cursor in the quantity even when its code is not found.
TEST_P(SalesForm, EscAndThePickerPutTheCursorWhereTheirStepsSay)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSnprcType"), QString()));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    enterLine(form, "C01", "1");
    QTest::keyClick(&form, Qt::Key_F8);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    ASSERT_EQ(focusedName(), QStringLiteral("编码"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(focusedName(), QStringLiteral("现金额"));

    SetSalesGoodsPicker([](const QString&, const QString&) { return QStringLiteral("ZZZ"); });
    QTest::keyClick(&form, Qt::Key_F7);
    script.message(QStringLiteral("此商品编码不存在！"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    SetSalesGoodsPicker({});
    EXPECT_EQ(focusedName(), QStringLiteral("数量"));
    EXPECT_TRUE(script.finished());

    // A list closed on no row gives no code: the editors are emptied without a word and the cursor
    // goes to the quantity all the same.
    SetSalesGoodsPicker([](const QString&, const QString&) { return QString(); });
    box(form, "编码")->setText(QStringLiteral("S"));
    box(form, "编码")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    SetSalesGoodsPicker({});
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(form.text(QStringLiteral("编码")), QString());
    EXPECT_EQ(focusedName(), QStringLiteral("数量"));
}

// A swipe whose "?" comes a whole second after its ";" is refused.
TEST_P(SalesForm, ASwipeOfAWholeSecondIsRefused)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("读卡规则"), QStringLiteral("只允许刷卡")));
    int msec = 0;
    billform::SetSwipeClock([&msec] { return QTime(10, 0, 0).addMSecs(msec); });
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    QLineEdit* card = box(form, "会员卡号");
    card->setFocus();
    QTest::keyClicks(card, QStringLiteral(";8001"));
    msec = 1000;
    script.message(QStringLiteral("请使用读卡器读取会员卡号！"));
    QTest::keyClicks(card, QStringLiteral("?"));
    QTest::qWait(10);
    billform::SetSwipeClock({});
    EXPECT_EQ(card->text(), QString());
    EXPECT_TRUE(script.finished());
}

// On a bill on show the reader works as on a new one: a typed key gets the reminder, a swipe fills
// the box (which reads no card there).
TEST_P(SalesForm, TheCardReaderWorksOnABillOnShowToo)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("读卡规则"), QStringLiteral("只允许刷卡")));
    SalesFormArgs args;
    args.Mode = QStringLiteral("浏览");
    test::DialogScript script;
    FrmSales form(args, seams());
    ASSERT_EQ(args.Mode, QStringLiteral("浏览"));
    QLineEdit* card = box(form, "会员卡号");
    card->setFocus();
    script.message(QStringLiteral("请使用读卡器读取会员卡号！"));
    QTest::keyClicks(card, QStringLiteral("5"));
    EXPECT_TRUE(script.finished());
    QTest::keyClicks(card, QStringLiteral(";8001?"));
    EXPECT_EQ(card->text(), QStringLiteral("8001"));
    EXPECT_EQ(args.Mode, QStringLiteral("浏览"));
}

TEST_P(SalesForm, AKindIsRefusedWithoutItsRightOrName)
{
    struct Case {
        const char* billName;
        const char* mode;
        const char* rights;
        const char* message;
    };
    const Case cases[] = {
        {"会员结帐单", "开单", "ALL=T", "制定单据名称错误！"},
        {"销售单", "开单", "WMTM=T", "您无“商品外卖”权限！"},
        {"销售退货单", "开单", "WM=T", "您无“商品外卖退单”权限！"},
        {"顾客消费退单", "反结帐", "JZ=T", "您无“顾客消费退单”权限！"},
        {"销售单", "浏览", "WM=T", "'外卖-12'号销售单不存在！"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        G().OperatorRights = QString::fromUtf8(k.rights);
        SalesFormArgs args;
        args.BillName = QString::fromUtf8(k.billName);
        args.Mode = QString::fromUtf8(k.mode);
        args.Group = QStringLiteral("外卖");
        args.Num = QStringLiteral("12");
        test::DialogScript script;
        script.message(QString::fromUtf8(k.message));
        FrmSales form(args, seams());
        EXPECT_EQ(args.Mode, QStringLiteral("ERROR"));
        EXPECT_TRUE(script.finished());
    }
}

TEST_P(SalesForm, TheToolbarOpensTheReportWindowAndTheGoodsPicker)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    enterLine(form, "C01", "1");
    const QString sold = form.draft().billNo;
    script.message(QStringLiteral("保存成功！"));
    ASSERT_TRUE(form.save());

    // F3 hands the code typed so far to the goods list and takes the code chosen there.
    EXPECT_EQ(form.mode(), QStringLiteral("开单"));  // the saved counter bill is followed by the next
    QString asked;
    SetSalesGoodsPicker([&](const QString& code, const QString&) -> QString {
        asked = code;
        return QStringLiteral("S01");
    });
    form.findChild<QLineEdit*>(QStringLiteral("编码"))->setText(QStringLiteral("S"));
    QTest::keyClick(&form, Qt::Key_F3);
    SetSalesGoodsPicker({});
    EXPECT_EQ(asked, QStringLiteral("S"));
    EXPECT_EQ(form.text(QStringLiteral("编码")), QStringLiteral("S01"));
    EXPECT_EQ(form.text(QStringLiteral("名称")), QStringLiteral("洗发水"));

    // 帐单浏览 lists this word's bills; the one chosen is opened for browsing.
    QList<ReportArgs> opened;
    SetReportWindowOpener([&](ReportArgs& a, QWidget*) {
        opened << a;
        if (a.Action == QStringLiteral("选择单据"))
            a.Caption = QStringLiteral("FPeriod=0\r\nFGroup=外卖\r\nFNum=") + sold;
    });
    form.command(QStringLiteral("帐单浏览"));
    form.command(QStringLiteral("调阅"));
    SetReportWindowOpener({});
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].ReportId, QStringLiteral("347"));
    EXPECT_EQ(opened[0].Filter, QStringLiteral("FGroup = ?"));
    EXPECT_EQ(opened[0].FilterValues, QVariantList{QStringLiteral("外卖")});
    EXPECT_EQ(opened[1].ReportId, QStringLiteral("313"));
    EXPECT_EQ(opened[1].TableKey, QStringLiteral("SALESDETAIL"));
    EXPECT_EQ(opened[1].Filter, QStringLiteral("FClientNo = ?"));
    // Each opens 2000 twips right of the form's left edge and 400 below its top, 1000 twips larger.
    for (const ReportArgs& a : opened) {
        EXPECT_EQ(a.At.value_or(QPoint(-1, -1)), form.frameGeometry().topLeft() + QPoint(133, 27));
        EXPECT_EQ(a.Grow, QSize(67, 67));
    }
    EXPECT_EQ(form.mode(), QStringLiteral("浏览"));
    EXPECT_EQ(form.text(QStringLiteral("单据号")), sold);
    EXPECT_EQ(form.text(QStringLiteral("应收额")), QStringLiteral("88"));
    EXPECT_TRUE(script.finished());
}

TEST_P(SalesForm, ACardIsRefusedOutOfUseOrWithoutItsPasswordAndClearingItGoesBackToCash)
{
    addMember("('0001', 'M1', '使用', 500, TRUE, ''), ('0002', 'M1', '停用', 500, TRUE, '')");
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FDefauleSK_Opt"), QStringLiteral("自动")));
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FCardPwdRule"), QStringLiteral("启用")));
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    enterLine(form, "C01", "1");
    QLineEdit* card = box(form, "会员卡号");

    script.message(QStringLiteral("此卡现在的状态为“停用”，不能进行消费！"));
    type(card, QStringLiteral("0002"));
    EXPECT_EQ(card->text(), QString());
    script.form([](QDialog& d) { return d.reject(), int(QDialog::Rejected); });  // the password is not given
    type(card, QStringLiteral("0001"));
    EXPECT_EQ(card->text(), QString());
    EXPECT_TRUE(script.finished());

    ASSERT_TRUE(SetAisSetting(QStringLiteral("FCardPwdRule"), QStringLiteral("禁用")));
    EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("现金"))->isChecked());  // a refused card leaves cash
    form.setWay(PayCash, false);
    type(card, QStringLiteral("0001"));
    EXPECT_EQ(form.draft().cardNo, QStringLiteral("0001"));
    EXPECT_EQ(form.draft().clientNo, QStringLiteral("M1"));
    EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("储值卡"))->isChecked());  // 自动: the card pays
    EXPECT_EQ(form.text(QStringLiteral("储值卡额")), QStringLiteral("88.00"));
    type(card, QString());
    EXPECT_FALSE(form.findChild<QCheckBox*>(QStringLiteral("储值卡"))->isChecked());
    EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("现金"))->isChecked());
    EXPECT_EQ(form.text(QStringLiteral("现金额")), QStringLiteral("88.00"));
    EXPECT_TRUE(script.finished());
}

// 记帐 asks for the on-account password whatever 记帐密码规则 says, against the hash the options dialog stores.
TEST_P(SalesForm, OnAccountAsksItsPasswordWhateverItsRule)
{
    addMember("('0001', 'M1', '使用', 500, TRUE, '')");
    const QString set = HashPassword(QStringLiteral("pw"));
    struct Case {
        const char* name;
        const char* rule;
        QString stored;
        QStringList typed;  // one entry per prompt; none: no prompt
        bool ticked;
    };
    const Case cases[] = {
        {"set, right password", "需要", set, {QStringLiteral("pw")}, true},
        {"set, wrong three times", "需要", set, {QStringLiteral("x"), QStringLiteral("pw1"), QStringLiteral("PW")}, false},
        {"set, wrong then right", "需要", set, {QStringLiteral("x"), QStringLiteral("pw")}, true},
        {"not set: an empty entry", "需要", QString(), {QString()}, true},
        {"rule off: asked all the same", "不需要", set, {QStringLiteral("pw")}, true},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(SetAisSetting(QStringLiteral("记帐密码规则"), QString::fromUtf8(k.rule)));
        ASSERT_TRUE(SetAisSetting(QStringLiteral("记帐密码"), k.stored));
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        enterLine(form, "C01", "1");
        type(box(form, "会员卡号"), QStringLiteral("0001"));
        QString heading;
        for (int i = 0; i < k.typed.size(); ++i) {
            script.form([&, i](QDialog& d) {
                heading = d.findChild<QLabel*>(QStringLiteral("LabBT"))->text();
                QLineEdit* entry = d.findChild<QLineEdit*>(QStringLiteral("txtField_0"));
                QTest::keyClicks(entry, k.typed[i]);
                QTest::keyClick(entry, Qt::Key_Return);
                return d.result();
            });
            if (!(k.ticked && i == k.typed.size() - 1)) script.message(QStringLiteral("输入密码错误！"));
        }
        auto* way = form.findChild<QCheckBox*>(QStringLiteral("记帐"));
        way->click();
        EXPECT_TRUE(script.finished()) << k.name;
        EXPECT_EQ(way->isChecked(), k.ticked) << k.name;
        if (!k.typed.isEmpty()) {
            EXPECT_EQ(heading, QStringLiteral("请输入记帐密码：")) << k.name;
        }
    }
}

TEST_P(SalesForm, ThePriceKindAndTheDiscountRightDecideWhichBoxesTakeInput)
{
    struct Case {
        const char* priceType;
        const char* rebateRule;
        const char* rights;
        bool priceFixed, rateEnabled, rateLocked;
        const char* rate;
    };
    const Case cases[] = {
        {"折扣", "手工输入", "ALL=T", true, true, false, "100"},
        {"折扣", "手工输入", "WM=T", true, true, true, "100"},  // without 拥有折扣权限
        {"变价", "手工输入", "ALL=T", false, false, true, ""},
        {"变价+折扣", "自动计算", "ALL=T", false, true, true, "100"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.priceType) + k.rights);
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FSnprcType"), QString::fromUtf8(k.priceType)));
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FRebateRule"), QString::fromUtf8(k.rebateRule)));
        G().OperatorRights = QString::fromUtf8(k.rights);
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        EXPECT_EQ(box(form, "单价")->isReadOnly(), k.priceFixed);
        EXPECT_EQ(box(form, "折扣")->isEnabled(), k.rateEnabled);
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("Label_7"))->isEnabled(), k.rateEnabled);
        EXPECT_EQ(box(form, "折扣")->isReadOnly() || !k.rateEnabled, k.rateLocked);
        EXPECT_EQ(form.text(QStringLiteral("折扣")), QString::fromUtf8(k.rate));
        // The line's rate takes the Tab key where it takes input; a locked one is passed over.
        if (QByteArray(k.priceType) != "变价") {
            showActive(form);
            box(form, "明细备注")->setFocus();
            QTest::keyClick(box(form, "明细备注"), Qt::Key_Tab);
            EXPECT_EQ(focusedName() == QStringLiteral("折扣值"), !k.rateLocked);
        }
    }
}

// The options dialog closed on a new bill applies the price kind afresh: a kind of discounts puts
// the whole-bill rate back to 100 (a rate typed before no longer discounts the bill); a kind that is
// none of the three leaves the boxes as the kind before left them.
TEST_P(SalesForm, TheOptionsDialogAppliesThePriceKindAgain)
{
    struct Case {
        const char* before;
        const char* after;
        const char* typed;  // rate typed before the options are opened; nullptr: none
        bool rateEnabled, priceFixed;
        const char* rate;
        const char* afterDiscount;
    };
    const Case cases[] = {
        {"折扣", "折扣", "90", true, true, "100", "88.00"},
        {"变价+折扣", "变价+折扣", "50", true, false, "100", "88.00"},
        {"变价", "", nullptr, false, false, "", "88.00"},
        {"折扣", "其他", "90", true, true, "90", "88.00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.before) + " > " + k.after);
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FSnprcType"), QString::fromUtf8(k.before)));
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        showActive(form);
        enterLine(form, "C01", "1");
        if (k.typed) {
            box(form, "折扣")->setFocus();
            type(box(form, "折扣"), QString::fromUtf8(k.typed));
        }
        choosePriceKindInOptions(form, k.after);
        EXPECT_EQ(box(form, "折扣")->isEnabled(), k.rateEnabled);
        EXPECT_EQ(box(form, "单价")->isReadOnly(), k.priceFixed);
        EXPECT_EQ(form.text(QStringLiteral("折扣")), QString::fromUtf8(k.rate));
        EXPECT_EQ(form.text(QStringLiteral("折后额")), QString::fromUtf8(k.afterDiscount));
        EXPECT_TRUE(script.finished());
    }
    // Changeable prices change nothing more: a line rate that took input under the manual rule
    // still takes it, and Tab still reaches it.
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSnprcType"), QStringLiteral("折扣")));
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FRebateRule"), QStringLiteral("手工输入")));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    choosePriceKindInOptions(form, "变价");
    EXPECT_FALSE(box(form, "折扣值")->isReadOnly());
    box(form, "明细备注")->setFocus();
    QTest::keyClick(box(form, "明细备注"), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("折扣值"));
    EXPECT_TRUE(script.finished());
}

TEST_P(SalesForm, TheLineRateAndPointsAreCheckedAndCarriedIntoTheLine)
{
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FInprc, FGoodsPropertyNo, "
                              "FRebateFlag, FRebateExp, FRebateLowSet) VALUES ('X01', '特价', '次', 50, 10, 2, '禁用', '禁用', 0)"));
        c.exec(QStringLiteral("INSERT INTO MMClient (FNo, FName) VALUES ('M1', '张三')"));
        c.exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FMoney, FSumMarkFlag, FAddFlag) VALUES "
                              "('0001', 'M1', '使用', 0, TRUE, TRUE)"));
        c.exec(QStringLiteral("UPDATE MMAisSet SET FRebateOption = '单品折扣', FSalesAddDetailOpt = '步骤确认添加', "
                              "FMarkRule = '手工输入', FMarkOption = '单品积分'"));
    }
    ASSERT_TRUE(LoadAisSettings());
    struct Case {
        const char* code;
        const char* box;
        const char* typed;
        const char* message;  // nullptr: accepted
        const char* after;
    };
    const Case cases[] = {
        {"X01", "折扣值", "90", "本单品折扣禁用！", ""},
        {"C01", "折扣值", "70", "指定折扣率超过最低折扣！", "80"},
        {"C01", "折扣值", "85.50", nullptr, "85.5"},
        {"C01", "积分值", "999999999999999", "积分值超出范围。", ""},
        {"C01", "积分值", "12.345", nullptr, "12.35"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.box) + " " + k.typed);
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        showActive(form);
        type(box(form, "编码"), QString::fromUtf8(k.code));
        QLineEdit* e = box(form, k.box);
        e->setFocus();
        if (k.message) script.message(QString::fromUtf8(k.message));
        type(e, QString::fromUtf8(k.typed));
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(e->text(), QString::fromUtf8(k.after));
        EXPECT_EQ(QApplication::focusWidget() == e, k.message != nullptr);
    }

    // A sale: the typed rate discounts its line, and F8 shows it again.
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales sale(args, seams());
    box(sale, "编码")->setText(QStringLiteral("C01"));
    box(sale, "折扣值")->setText(QStringLiteral("90"));
    sale.findChild<QPushButton*>(QStringLiteral("Update"))->click();
    ASSERT_EQ(sale.draft().calc.lines.size(), 1);
    EXPECT_EQ(sale.draft().calc.lines[0].rate, dec("90"));
    EXPECT_EQ(sale.text(QStringLiteral("折后额")), QStringLiteral("79.20"));
    EXPECT_EQ(sale.text(QStringLiteral("应收额")), QStringLiteral("79.00"));
    EXPECT_EQ(box(sale, "折扣值")->text(), QString());  // the editors are cleared for the next line
    auto* grid = sale.findChild<QTableWidget*>(QStringLiteral("FG"));
    grid->setFocus();
    grid->setCurrentCell(0, 1);
    QTest::keyClick(&sale, Qt::Key_F8);
    EXPECT_EQ(box(sale, "折扣值")->text(), QStringLiteral("90"));
    if (const char* dir = std::getenv("SALON_SCREENSHOTS"); dir && engine() == Engine::SQLite) {
        sale.show();
        QTest::qWait(50);
        sale.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("frmsales_counter.png")));
    }

    // A return keeps a rate below the lowest, and the points typed for the line when its card earns them.
    SalesFormArgs back;
    back.BillName = QStringLiteral("销售退货单");
    FrmSales ret(back, seams());
    showActive(ret);
    type(box(ret, "会员卡号"), QStringLiteral("0001"));
    type(box(ret, "编码"), QStringLiteral("C01"));
    box(ret, "折扣值")->setFocus();
    type(box(ret, "折扣值"), QStringLiteral("50"));
    EXPECT_EQ(box(ret, "折扣值")->text(), QStringLiteral("50"));
    box(ret, "积分值")->setFocus();
    type(box(ret, "积分值"), QStringLiteral("-6"));  // Enter on a return's points goes to Update
    EXPECT_EQ(QApplication::focusWidget(), ret.findChild<QPushButton*>(QStringLiteral("Update")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(ret.draft().calc.lines.size(), 1);
    EXPECT_EQ(ret.draft().calc.lines[0].rate, dec("50"));
    EXPECT_EQ(ret.draft().calc.lines[0].points, dec("-6"));
    EXPECT_EQ(ret.text(QStringLiteral("本次积分")), QStringLiteral("-6.00"));
    EXPECT_TRUE(script.finished());
}

TEST(SalesReceipt, OnlyTheReceiptWidthsArePrinted)
{
    const auto plain = SalesReceiptStyle(QString());
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->style, QStringLiteral("75mm"));
    EXPECT_EQ(plain->backEnd, QStringLiteral("L"));
    EXPECT_EQ(SalesReceiptStyle(QStringLiteral("DR=58mm\r\nPL=P"))->backEnd, QStringLiteral("P"));
    for (const char* refused : {"DR=158mm", "DR=普通"}) {
        test::DialogScript script;
        script.message(QStringLiteral("不支持指定打印模式！"));
        EXPECT_FALSE(SalesReceiptStyle(QString::fromUtf8(refused)).has_value());
        EXPECT_TRUE(script.finished());
    }
    // The receipt is titled with the bill's kind: a cancellation prints as one.
    SalesDraft cancelled;
    cancelled.word = QStringLiteral("退客");
    cancelled.billName = QStringLiteral("顾客取消单");
    cancelled.calc.lines = {SalesLine{}};
    cancelled.calc.lines[0].source.deskNo = QStringLiteral("#001");
    EXPECT_EQ(SalesReceiptKind(cancelled), QStringLiteral("顾客取消单"));
}

TEST_P(SalesForm, AnUnknownOrUnsoldCardIsARemindedRefusal)
{
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardState) VALUES ('8009', '使用')"));
    }
    const struct {
        const char* card;
        const char* text;
    } cases[] = {{"7777", "此卡没有初始化。"}, {"8009", "此卡没有销售。"}};
    for (const auto& k : cases) {
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        script.message(QString::fromUtf8(k.text));
        box(form, "会员卡号")->setText(QString::fromUtf8(k.card));
        EXPECT_FALSE(form.readCard(QString::fromUtf8(k.card)));
        EXPECT_EQ(form.text(QStringLiteral("会员卡号")), QString());
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages.last().text, QString::fromUtf8(k.text));
        EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Information);
        EXPECT_EQ(script.shownMessages.last().title, QStringLiteral("提醒"));
        EXPECT_TRUE(form.draft().cardNo.isEmpty());
        EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("现金"))->isChecked());
    }
}

// F6 and F7 begin a new line: a line taken into the editors by F8 is let go, not overwritten.
TEST_P(SalesForm, F6AndF7BeginANewLineEvenWhileALineIsBeingChanged)
{
    for (const Qt::Key key : {Qt::Key_F6, Qt::Key_F7}) {
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        showActive(form);
        enterLine(form, "C01", "2");
        auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
        grid->setFocus();
        grid->setCurrentCell(0, 1);
        QTest::keyClick(&form, Qt::Key_F8);
        ASSERT_EQ(box(form, "编码")->text(), QStringLiteral("C01"));
        QTest::keyClick(&form, key);
        EXPECT_EQ(QApplication::focusWidget(), box(form, "编码"));
        EXPECT_EQ(box(form, "编码")->text(), QString());
        EXPECT_EQ(box(form, "数量")->text(), QStringLiteral("1"));
        enterLine(form, "S01", "3");
        ASSERT_EQ(form.draft().calc.lines.size(), 2);
        EXPECT_EQ(form.draft().calc.lines[0].code, QStringLiteral("C01"));
        EXPECT_EQ(form.draft().calc.lines[0].qty, dec("2"));
        EXPECT_EQ(form.draft().calc.lines[1].code, QStringLiteral("S01"));
    }
}

// A new bill begins with a line being added: the grid takes no click then, a line without quantity
// is refused, and each written line is followed by the next with the quantity 1. Esc while a line
// is changed only ends the change; otherwise it closes the form.
TEST_P(SalesForm, LinesAreEnteredAndChangedInTheirModes)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(box(form, "数量")->text(), QStringLiteral("1"));
    script.message(QStringLiteral("数量不能为零。"));
    enterLine(form, "C01", "");
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Critical);
    EXPECT_TRUE(form.draft().calc.lines.isEmpty());
    enterLine(form, "C01", "2");
    ASSERT_EQ(form.draft().calc.lines.size(), 1);
    EXPECT_EQ(box(form, "编码")->text(), QString());
    EXPECT_EQ(box(form, "数量")->text(), QStringLiteral("1"));
    EXPECT_FALSE(grid->isEnabled());

    // F8 off the grid browses the lines; F8 on the grid changes the current one.
    QTest::keyClick(&form, Qt::Key_F8);
    EXPECT_TRUE(grid->isEnabled());
    QTest::keyClick(&form, Qt::Key_F8);
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(box(form, "编码")->text(), QStringLiteral("C01"));
    box(form, "数量")->setText(QStringLiteral("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(form.draft().calc.lines[0].qty, dec("2"));
    EXPECT_EQ(box(form, "数量")->text(), QStringLiteral("2.00"));
    EXPECT_EQ(QApplication::focusWidget(), box(form, "折扣"));
    // Between lines Esc closes the form, after the question about the unsaved bill.
    script.message(QStringLiteral("放弃正在编辑销售单的保存吗？"), ui::Answer::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(form.isVisible());
    form.command(QStringLiteral("增加"));
    script.message(QStringLiteral("放弃正在编辑销售单的保存吗？"), ui::Answer::Yes);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(args.Mode, QStringLiteral("CANCEL"));
}

// A checkout closed without saving asks nothing and answers CANCEL: its desks go back to the board.
TEST_P(SalesForm, ACheckoutClosedUnsavedAsksNothing)
{
    SalesFormArgs args;
    args.BillName = QStringLiteral("顾客结帐单");
    args.MainDesk = QStringLiteral("#001");
    test::DialogScript script;
    FrmSales form(args, oneLineDesks());
    showActive(form);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(args.Mode, QStringLiteral("CANCEL"));
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(script.shownMessages.isEmpty());
}

// The form keeps its first width and is never made lower than at first; the card panel shows the
// card and its member, not the member number nor the member picker; a long item name and an amount
// of twelve characters read whole.
TEST_P(SalesForm, TheFormKeepsItsSizeAndShowsTheCardPanel)
{
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('T1', '金卡')"));
        c.exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FIntroducerNo) VALUES ('M1', '张三', 'M0')"));
        c.exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState, FMoney, FSumMark, FCntRemain, "
                              "FTotalCount, FTotalConsume, FSumAddMoney, FDecFlag) VALUES "
                              "('0001', 'M1', 'T1', '使用', 500, 12, 3, 7, 640, 1000, TRUE)"));
        c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FName = '特级植物精华深层修护洗发水' WHERE FIncode = 'S01'"));
    }
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    const QSize first = form.size();
    form.resize(first.width() + 200, first.height() - 100);
    EXPECT_EQ(form.size(), first);
    form.resize(first.width() - 200, first.height() + 50);
    EXPECT_EQ(form.size(), QSize(first.width(), first.height() + 50));

    QLineEdit* member = box(form, "会员编号");  // out of sight left of the form
    EXPECT_FALSE(form.rect().intersects(QRect(member->mapTo(&form, QPoint(0, 0)), member->size())));
    EXPECT_FALSE(form.findChild<QComboBox*>(QStringLiteral("会员"))->isVisible());
    box(form, "会员卡号")->setText(QStringLiteral("0001"));
    ASSERT_TRUE(form.readCard(QStringLiteral("0001")));
    const struct {
        const char* box;
        const char* text;
    } panel[] = {{"卡类型", "金卡"},   {"卡余额", "500"},    {"卡积分", "12"},     {"剩余次数", "3"},
                 {"消费次数", "7"},    {"消费金额", "640"},  {"累计充值", "1000"}, {"会员名称", "张三"},
                 {"介绍人", "M0"}};
    for (const auto& p : panel) {
        EXPECT_TRUE(box(form, p.box)->isVisible()) << p.box;
        EXPECT_EQ(box(form, p.box)->text(), QString::fromUtf8(p.text)) << p.box;
    }
    // The header's captions as they stand on the bill.
    QStringList captions;
    for (const QLabel* l : form.findChildren<QLabel*>()) captions << l->text();
    for (const char* caption : {"期  间：", "单字：", "单据号：", "时  间：", "操作员：", "工作端：", "存货仓："})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
    type(box(form, "编码"), QStringLiteral("S01"));
    ASSERT_NE(box(form, "单位"), nullptr);
    EXPECT_TRUE(box(form, "单位")->isVisible());  // the item's unit beside its name in the line editor
    for (const char* amount : {"应收额", "折后额", "现金额", "找零"}) box(form, amount)->setText(QStringLiteral("123456789.00"));
    EXPECT_EQ(test::ClippedTexts(form, true), QStringList());
    EXPECT_TRUE(script.finished());
}

// The toolbar follows the header mode and the line mode: a new bill begins with a line being added
// (增加 reads 更新), a stored bill takes no line command and prints only with lines.
TEST_P(SalesForm, TheToolbarFollowsTheBillAndLineModes)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    auto action = [&](const char* key) { return form.findChild<QAction*>(QString::fromUtf8(key)); };
    EXPECT_EQ(action("打印")->toolTip(), QStringLiteral("打印销售单"));
    EXPECT_EQ(action("钱箱")->toolTip(), QStringLiteral("钱箱开启[F12]"));
    // The state as a row of captions and enabled flags: 保存, 打印, 增加, 修改, 删除, 取消.
    auto state = [&] {
        QStringList out;
        for (const char* key : {"保存", "打印", "增加", "修改", "删除", "取消"})
            out << action(key)->text().trimmed() + (action(key)->isEnabled() ? QStringLiteral("+") : QStringLiteral("-"));
        return out.join(u' ');
    };
    EXPECT_EQ(action("保存")->toolTip(), QStringLiteral("保存销售单"));
    EXPECT_EQ(state(), QStringLiteral("保存+ 打印+ 更新+ 修改- 删除- 取消+"));
    enterLine(form, "C01", "1");
    EXPECT_EQ(state(), QStringLiteral("保存+ 打印+ 更新+ 修改- 删除- 取消+"));
    form.command(QStringLiteral("取消"));
    EXPECT_EQ(state(), QStringLiteral("保存+ 打印+ 增加+ 修改+ 删除+ 取消-"));
    form.command(QStringLiteral("修改"));
    EXPECT_EQ(state(), QStringLiteral("保存+ 打印+ 增加- 更新+ 删除- 取消+"));
    form.command(QStringLiteral("修改"));  // 更新: the line is written back
    EXPECT_EQ(state(), QStringLiteral("保存+ 打印+ 增加+ 修改+ 删除+ 取消-"));

    script.message(QStringLiteral("保存成功！"));
    ASSERT_TRUE(form.save());
    const QString sold = posted.at(0).billNo;
    SalesFormArgs browse;
    browse.Mode = QStringLiteral("浏览");
    browse.Group = QStringLiteral("外卖");
    browse.Num = sold;
    FrmSales stored(browse, seams());
    auto storedAction = [&](const char* key) { return stored.findChild<QAction*>(QString::fromUtf8(key)); };
    EXPECT_EQ(storedAction("保存")->text(), QStringLiteral("开单"));
    EXPECT_EQ(storedAction("保存")->toolTip(), QStringLiteral("销售单开单"));
    for (const char* key : {"增加", "修改", "删除", "取消"}) EXPECT_FALSE(storedAction(key)->isEnabled()) << key;
    EXPECT_TRUE(storedAction("打印")->isEnabled());
    // F7 and F8 open the line editors on a stored bill too, but Update writes nothing there; the
    // Delete key leaves its lines.
    auto* storedGrid = stored.findChild<QTableWidget*>(QStringLiteral("FG"));
    auto* storedCode = stored.findChild<QLineEdit*>(QStringLiteral("编码"));
    showActive(stored);
    EXPECT_TRUE(storedCode->isReadOnly());
    QTest::keyClick(&stored, Qt::Key_F7);
    EXPECT_FALSE(storedCode->isReadOnly());
    // F3 opens the goods list there as well, and the code chosen fills the editors.
    SetSalesGoodsPicker([](const QString&, const QString&) { return QStringLiteral("S01"); });
    QTest::keyClick(&stored, Qt::Key_F3);
    SetSalesGoodsPicker({});
    EXPECT_EQ(storedCode->text(), QStringLiteral("S01"));
    EXPECT_EQ(stored.text(QStringLiteral("名称")), QStringLiteral("洗发水"));
    EXPECT_EQ(QApplication::focusWidget(), stored.findChild<QLineEdit*>(QStringLiteral("数量")));
    stored.findChild<QPushButton*>(QStringLiteral("Update"))->click();
    EXPECT_EQ(stored.draft().calc.lines.size(), 1);
    stored.command(QStringLiteral("取消"));
    EXPECT_TRUE(storedCode->isReadOnly());
    storedGrid->setFocus();
    storedGrid->setCurrentCell(0, 1);
    QTest::keyClick(&stored, Qt::Key_F8);
    EXPECT_FALSE(storedCode->isReadOnly());
    EXPECT_EQ(storedCode->text(), QStringLiteral("C01"));
    QTest::keyClick(&stored, Qt::Key_Escape);
    EXPECT_TRUE(storedCode->isReadOnly());
    storedGrid->setCurrentCell(0, 1);
    QTest::keyClick(storedGrid, Qt::Key_Delete);
    EXPECT_EQ(stored.draft().calc.lines.size(), 1);
    stored.command(QStringLiteral("保存"));  // a stored counter bill's 保存 starts a new one
    EXPECT_EQ(stored.mode(), QStringLiteral("开单"));
    EXPECT_EQ(storedAction("保存")->text(), QStringLiteral("保存"));

    // A browse with no bill on show prints nothing.
    SalesFormArgs empty;
    empty.Mode = QStringLiteral("浏览");
    empty.Group = QStringLiteral("外卖");
    posted.clear();
    FrmSales none(empty, seams());
    EXPECT_FALSE(none.findChild<QAction*>(QStringLiteral("打印"))->isEnabled());
    none.command(QStringLiteral("打印"));
    EXPECT_EQ(prints, 1);  // only the receipt after the save
    EXPECT_TRUE(script.finished());
}

// The totals stand under the grid's first eight columns, at their widths, and follow them; the
// grid keeps an empty row below the lines, at least one more than it shows.
TEST_P(SalesForm, TheTotalsBarFollowsTheGridsColumnsAndTheGridKeepsItsRows)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    form.resize(1024, 640);
    showActive(form);
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
    QList<QLabel*> bar;
    for (int i = 0; i < 8; ++i) {
        bar << form.findChild<QLabel*>(QStringLiteral("LabHJ_Bar_%1").arg(i));
        ASSERT_NE(bar.last(), nullptr) << i;
    }
    EXPECT_EQ(bar[2]->text(), QStringLiteral("合    计"));
    EXPECT_TRUE(bar[6]->isAncestorOf(box(form, "未折扣金额")));
    EXPECT_TRUE(bar[7]->isAncestorOf(box(form, "本次积分")));
    auto* points = form.findChild<QLabel*>(QStringLiteral("LabCurrMark"));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->text(), QStringLiteral("本次积分："));
    EXPECT_TRUE(bar[7]->isAncestorOf(points));
    auto aligned = [&] {
        QHeaderView* header = grid->horizontalHeader();
        for (int i = 1; i < 7; ++i) {
            const int columnX = grid->viewport()->mapTo(&form, QPoint(header->sectionViewportPosition(i), 0)).x();
            EXPECT_EQ(bar[i]->mapTo(&form, QPoint(0, 0)).x(), columnX) << "column " << i;
            EXPECT_EQ(bar[i]->width(), header->sectionSize(i)) << "column " << i;
        }
        EXPECT_EQ(bar[0]->mapTo(&form, QPoint(0, 0)).x(), grid->mapTo(&form, QPoint(0, 0)).x());
        EXPECT_EQ(bar[7]->mapTo(&form, QPoint(bar[7]->width(), 0)).x(), grid->mapTo(&form, QPoint(grid->width(), 0)).x());
    };
    aligned();
    grid->horizontalHeader()->resizeSection(4, grid->horizontalHeader()->sectionSize(4) + 40);
    aligned();

    // The rows that fit share the grid's height out among them in whole pixels, so that no strip of
    // the next row shows below the last whole one.
    auto filled = [&](int visible, const std::string& when) {
        int shown = 0;
        for (int r = 0; r < visible; ++r) {
            EXPECT_GE(grid->rowHeight(r), 22) << when << ", row " << r;
            EXPECT_LE(grid->rowHeight(r) - grid->rowHeight(0), 1) << when << ", row " << r;
            shown += grid->rowHeight(r);
        }
        EXPECT_EQ(shown, grid->viewport()->height()) << when << ", " << visible << " rows";
    };
    const int visible = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
    ASSERT_GT(visible, 2);
    EXPECT_EQ(grid->rowCount(), visible + 1);
    filled(visible, "at first");
    // Made taller and back again, the grid goes back to its own empty rows.
    const QSize first = form.size();
    for (int taller = 5; taller < 24; taller += 6) {
        form.resize(first.width(), first.height() + taller);
        QTest::qWait(10);
        filled(grid->rowCount() - 1, "taller by " + std::to_string(taller));
    }
    form.resize(first.width(), first.height() + 200);
    QTest::qWait(20);
    EXPECT_GT(grid->rowCount(), visible + 1);
    form.resize(first);
    QTest::qWait(20);
    EXPECT_EQ(grid->rowCount(), visible + 1);
    for (int i = 0; i <= visible; ++i) enterLine(form, "C01", "1");
    EXPECT_EQ(grid->rowCount(), visible + 2);  // one empty row below the last line
    filled(visible, "with its lines");
    EXPECT_EQ(form.text(QStringLiteral("未折扣金额")), Decimal::fromInt(88 * (visible + 1)).toString(2));
}

// A discount formula that divides by zero reads the quotient as 0, so FORMAT of it gives "0.00".
TEST_P(SalesForm, AFormulaDividingByZeroReadsZero)
{
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("UPDATE MMAisSet SET FRebateRule = '自动计算', FRebateLowSet = 0, FRebateExp = ?"),
                              {QStringLiteral("IIF(FORMAT([未折扣金额] / 0, '0.00') = '0.00', 90, 100)")});
    }
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    enterLine(form, "C01", "1");
    EXPECT_EQ(form.draft().calc.billRate, dec("90"));
    EXPECT_EQ(form.draft().calc.afterDiscount, dec("79.2"));
    EXPECT_TRUE(script.finished());
}

// The card names of a discount formula answer the card on the bill: its type by name, and its flags
// empty while no card is read. The rate the formula gives reaches the line.
TEST_P(SalesForm, AFormulaTestsTheCardsTypeByNameAndItsFlagsAreEmptyWithoutACard)
{
    addMember("('0001', 'M1', '使用', 0, TRUE, '')");
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('01', '金卡')"));
        c.exec(QStringLiteral("UPDATE MMCard SET FCardTypeNo = '01', FSumMarkFlag = TRUE"));
        c.exec(QStringLiteral("UPDATE MMAisSet SET 读卡规则 = '允许键盘输入', FRebateRule = '自动计算', FRebateLowSet = 0, "
                              "FRebateExp = ?"),
               {QStringLiteral("IIF([卡类型] = '金卡', 80, IIF([卡积分标志] = '' AND [卡计次标志] = '', 90, 100))")});
    }
    ASSERT_TRUE(LoadAisSettings());
    const struct {
        const char* card;
        const char* rate;
        const char* due;
    } cases[] = {{"0001", "80", "70.40"}, {"", "90", "79.20"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.card);
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        showActive(form);
        if (*k.card) type(box(form, "会员卡号"), QString::fromUtf8(k.card));
        enterLine(form, "C01", "1");
        ASSERT_EQ(form.draft().calc.lines.size(), 1);
        EXPECT_EQ(form.draft().calc.lines[0].rate, dec(k.rate));
        EXPECT_EQ(form.text(QStringLiteral("折后额")), QString::fromUtf8(k.due));
        EXPECT_TRUE(script.finished());
    }
}

// Before any line has been worked out a line's stock flag answers empty: a whole-bill points
// formula that tests it gives its points on a bill without lines.
TEST_P(SalesForm, ALinesStockFlagIsEmptyBeforeAnyLine)
{
    addMember("('0001', 'M1', '使用', 0, TRUE, '')");
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("UPDATE MMCard SET FSumMarkFlag = TRUE"));
        c.exec(QStringLiteral("UPDATE MMAisSet SET 读卡规则 = '允许键盘输入', FMarkRule = '自动计算', FMarkOption = '整单积分', "
                              "FMarkExp = ?"),
               {QStringLiteral("IIF([单品库存商品标志] = '', 5, 0) + [应收金额] * 0")});
    }
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    type(box(form, "会员卡号"), QStringLiteral("0001"));
    EXPECT_EQ(form.text(QStringLiteral("本次积分")), QStringLiteral("5.00"));
    enterLine(form, "C01", "1");
    EXPECT_EQ(form.text(QStringLiteral("本次积分")), QStringLiteral("0.00"));
    EXPECT_TRUE(script.finished());
}

// With "编码自动添加" an emptied quantity reads as 0: the code passes without a word and Enter goes
// on to the quantity. A card payment that passes keeps the text typed; one cut to the bill takes
// the text of the bill's total, one cut to the balance the text of the card's balance.
TEST_P(SalesForm, AnEmptiedQuantityLeadsToItsBoxAndTheCardAmountKeepsItsText)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesAddDetailOpt"), QStringLiteral("编码自动添加")));
    addMember("('0001', 'M1', '使用', 500, TRUE, ''), ('0002', 'M1', '使用', 50, TRUE, '')");
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    box(form, "数量")->clear();
    box(form, "编码")->setFocus();
    type(box(form, "编码"), QStringLiteral("C01"));
    EXPECT_TRUE(form.draft().calc.lines.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), box(form, "数量"));
    EXPECT_TRUE(script.finished());
    type(box(form, "数量"), QStringLiteral("1"));
    form.findChild<QPushButton*>(QStringLiteral("Update"))->click();
    ASSERT_EQ(form.draft().calc.lines.size(), 1);
    // A code added at once leaves the way Enter goes from the code box as it was: on to the quantity.
    box(form, "编码")->setFocus();
    type(box(form, "编码"), QStringLiteral("C01"));
    ASSERT_EQ(form.draft().calc.lines.size(), 2);
    QTest::keyClick(box(form, "编码"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box(form, "数量"));
    form.findChild<QTableWidget*>(QStringLiteral("FG"))->setCurrentCell(1, 0);
    form.command(QStringLiteral("删除"));
    ASSERT_EQ(form.draft().calc.lines.size(), 1);

    type(box(form, "会员卡号"), QStringLiteral("0001"));
    form.setWay(PayCash, false);
    form.setWay(PayCard, true);
    QLineEdit* card = box(form, "储值卡额");
    card->setFocus();
    type(card, QStringLiteral("50"));
    EXPECT_EQ(card->text(), QStringLiteral("50"));
    EXPECT_EQ(form.draft().calc.paid[PayCard], dec("50"));
    script.message(QStringLiteral("超出消费金额！"));
    type(card, QStringLiteral("100"));
    EXPECT_EQ(card->text(), form.text(QStringLiteral("折后额")));
    EXPECT_EQ(form.draft().calc.paid[PayCard], dec("88"));
    EXPECT_TRUE(script.finished());
}

// A display switched on without a speed sends nothing: each amount it is given fails with its box.
TEST_P(SalesForm, ADisplayWithoutASpeedTellsEachFailedSend)
{
    test::Pty pty;
    ASSERT_NO_FATAL_FAILURE(displayOn(pty, ""));
    SalesFormArgs args;
    test::DialogScript script;
    script.message(QStringLiteral("发送失败！"));  // the new bill's 0
    FrmSales form(args, seams());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.value(0).title, QStringLiteral("检测"));
    EXPECT_TRUE(pty.readAll().isEmpty());
}

// A display port the form cannot use is told under the form's design caption.
TEST_P(SalesForm, AnUnusableDisplayPortIsToldUnderTheDesignCaption)
{
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("UPDATE MMAisSet SET FClientLED_Rule = '启用', FClientLED_Port = 'COM9'"));
    }
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    script.message(QStringLiteral("顾客显示屏连接串型端口无效！"));
    FrmSales form(args, seams());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.value(0).title, QStringLiteral("行业软件"));
}

// The receipt prints with the form's own print settings: a width chosen in 页面 and confirmed is
// used at once, though the confirmation stores nothing.
TEST_P(SalesForm, TheReceiptPrintsWithTheFormsSettings)
{
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = 'DR=75mm' WHERE FBillType = '销货单'"));
    }
    FrmSales::Seams s = seams();
    s.print = SalesReceiptPrinter();
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, s);
    script.form([](QDialog& d) {
        auto* styles = d.findChild<QComboBox*>(QStringLiteral("CboField_2"));
        const int wide = styles->findText(QStringLiteral("158mm"));
        styles->setCurrentIndex(wide);
        Q_EMIT styles->activated(wide);
        d.findChild<QPushButton*>(QStringLiteral("Cmd_0"))->click();
        return d.result();
    });
    form.command(QStringLiteral("页面"));
    EXPECT_TRUE(GetParamLine(form.printSettings(), QStringLiteral("DR"), {}) == u"158mm");
    enterLine(form, "C01", "1");
    print::PrintCapture capture;
    script.message(QStringLiteral("保存成功！"));
    script.message(QStringLiteral("不支持指定打印模式！"));
    EXPECT_TRUE(form.save());
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(capture.rawJobs.isEmpty());
}

// The words of the sales bills are read in their order and each one's print settings are taken in
// turn: the form prints with the last word's.
TEST_P(SalesForm, TheFormTakesThePrintSettingsOfTheLastWord)
{
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = 'DR=75mm' WHERE FBillType = '销货单'"));
        c.exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = 'DR=158mm' WHERE FBillType = '销货单' AND FOrder = "
                              "(SELECT MAX(FOrder) FROM MMBillGroup WHERE FBillType = '销货单')"));
    }
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    EXPECT_EQ(GetParamLine(form.printSettings(), QStringLiteral("DR"), {}), QStringLiteral("158mm"));
    EXPECT_TRUE(script.finished());
}

// Only a payment way's click and its own check write its amount box: totalling the bill again (a
// line added) leaves an amount of 0 empty, the card amount as typed and a refused card amount empty.
// The same holds for the round-off typed and the whole-bill rate.
TEST_P(SalesForm, TotallingAgainLeavesTheAmountsAsTheirChecksLeftThem)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesAddDetailOpt"), QStringLiteral("步骤确认添加")));
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FDefauleSK_Opt"), QStringLiteral("手工")));
    addMember("('0001', 'M1', '使用', 500, TRUE, '')");
    {
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        showActive(form);
        enterLine(form, "C01", "1");
        form.findChild<QCheckBox*>(QStringLiteral("现金券"))->click();
        EXPECT_EQ(form.text(QStringLiteral("现金券额")), QStringLiteral("88.00"));
        QLineEdit* voucher = box(form, "现金券额");
        voucher->setFocus();
        type(voucher, QStringLiteral("5"));
        EXPECT_EQ(voucher->text(), QStringLiteral("5.00"));
        type(voucher, QStringLiteral("0"));
        EXPECT_EQ(voucher->text(), QString());
        type(box(form, "会员卡号"), QStringLiteral("0001"));
        form.findChild<QCheckBox*>(QStringLiteral("储值卡"))->click();
        QLineEdit* card = box(form, "储值卡额");
        card->setFocus();
        type(card, QStringLiteral("30"));
        form.findChild<QCheckBox*>(QStringLiteral("ChkYSOpt_0"))->click();
        QLineEdit* roundOff = box(form, "抹零额");
        roundOff->setFocus();
        type(roundOff, QStringLiteral("0"));
        EXPECT_EQ(roundOff->text(), QString());
        QLineEdit* rate = box(form, "折扣");
        rate->setFocus();
        type(rate, QStringLiteral("095"));
        EXPECT_EQ(rate->text(), QStringLiteral("095"));
        enterLine(form, "S01", "1");
        ASSERT_EQ(form.draft().calc.lines.size(), 2);
        EXPECT_EQ(voucher->text(), QString());
        EXPECT_EQ(card->text(), QStringLiteral("30"));
        EXPECT_EQ(roundOff->text(), QString());
        EXPECT_EQ(rate->text(), QStringLiteral("095"));
        rate->setFocus();
        type(rate, QStringLiteral("95.50"));
        EXPECT_EQ(rate->text(), QStringLiteral("95.5"));
        EXPECT_TRUE(script.finished());
    }
    // A return to a card that takes no refunds: the card amount is emptied, and stays empty.
    SalesFormArgs args;
    args.BillName = QStringLiteral("销售退货单");
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    enterLine(form, "C01", "1");
    type(box(form, "会员卡号"), QStringLiteral("0001"));
    form.findChild<QCheckBox*>(QStringLiteral("储值卡"))->click();
    QLineEdit* card = box(form, "储值卡额");
    card->setFocus();
    script.message(QStringLiteral("本卡不能用于结算，其“充值”属性被禁止。"));
    type(card, QStringLiteral("20"));
    EXPECT_EQ(card->text(), QString());
    enterLine(form, "S01", "1");
    EXPECT_EQ(card->text(), QString());
    EXPECT_TRUE(script.finished());
}

// The cash the totals write into its ticked box counts as changed, where its text changes, until the
// next check: leaving the box checks it, so a cash of 0 is emptied and a cash below 0 on a bill above
// 0 is refused.
TEST_P(SalesForm, TheCashTheTotalsWriteIsCheckedWhenItsBoxIsLeft)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("抹零规则"), QStringLiteral("不抹零")));
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    enterLine(form, "C01", "1");
    form.findChild<QCheckBox*>(QStringLiteral("信用卡"))->click();
    typeAmount(form, "信用卡", "100.5");
    QLineEdit* cash = box(form, "现金额");
    EXPECT_EQ(cash->text(), QStringLiteral("88.00"));
    enterLine(form, "S01", "1");
    EXPECT_EQ(cash->text(), QStringLiteral("0.00"));
    cash->setFocus();
    QTest::keyClick(cash, Qt::Key_Return);
    EXPECT_EQ(cash->text(), QString());
    // Totalled again with the cash left as it reads, after another box was checked: no change, so
    // leaving the box checks nothing.
    choosePriceKindInOptions(form, "折扣");
    EXPECT_EQ(cash->text(), QStringLiteral("0.00"));
    typeAmount(form, "信用卡", "100.5");
    choosePriceKindInOptions(form, "折扣");
    cash->setFocus();
    QTest::keyClick(cash, Qt::Key_Return);
    EXPECT_EQ(cash->text(), QStringLiteral("0.00"));

    // The shampoo taken off: the cash left is below 0.
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
    form.command(QStringLiteral("取消"));
    grid->setCurrentCell(1, 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(cash->text(), QStringLiteral("-12.50"));
    cash->setFocus();
    script.message(QStringLiteral("结算金额方向与合计金额不符，请重新输入。"));
    QTest::keyClick(cash, Qt::Key_Return);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(cash->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), cash);
}

// The space bar in a payment amount or the round-off ticks or unticks its box, typing no blank;
// the cursor first goes to the box, so what was typed is checked as the amount is left.
TEST_P(SalesForm, TheSpaceBarInAnAmountTogglesItsBoxAfterCheckingTheAmount)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    enterLine(form, "C01", "1");
    auto* cashBox = form.findChild<QCheckBox*>(QStringLiteral("现金"));
    QLineEdit* cash = box(form, "现金额");
    cash->setFocus();
    QTest::keyClick(cash, Qt::Key_Space);
    EXPECT_FALSE(cashBox->isChecked());
    EXPECT_EQ(cash->text(), QString());
    QTest::keyClick(cash, Qt::Key_Space);
    EXPECT_TRUE(cashBox->isChecked());
    EXPECT_EQ(cash->text(), QStringLiteral("88.00"));
    EXPECT_EQ(QApplication::focusWidget(), cash);

    auto* roundBox = form.findChild<QCheckBox*>(QStringLiteral("ChkYSOpt_0"));
    roundBox->click();
    QLineEdit* round = box(form, "抹零额");
    ASSERT_EQ(QApplication::focusWidget(), round);
    round->setText(QStringLiteral("200"));
    round->setModified(true);
    script.message(QStringLiteral("抹零金额不能小于0，也不能大于应收金额［88］，请重新输入。"));
    QTest::keyClick(round, Qt::Key_Space);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(roundBox->isChecked());
    EXPECT_EQ(round->text(), QStringLiteral("0"));
    EXPECT_EQ(form.text(QStringLiteral("应收额")), QStringLiteral("88.00"));
}

// A new bill ticks 现金 by the setting as a click ticks it: the cash it fills counts as changed, so
// leaving the box at once checks it and a cash of 0 on the empty bill is emptied.
TEST_P(SalesForm, TheCashANewBillTicksIsCheckedWhenItsBoxIsLeft)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    QLineEdit* cash = box(form, "现金额");
    EXPECT_TRUE(form.findChild<QCheckBox*>(QStringLiteral("现金"))->isChecked());
    EXPECT_EQ(cash->text(), QStringLiteral("0.00"));
    cash->setFocus();
    QTest::keyClick(cash, Qt::Key_Return);
    EXPECT_EQ(cash->text(), QString());
    EXPECT_TRUE(script.finished());
}

// A line taken back into the editors keeps its item's lowest price: under 限价 a lower price is
// raised to it as the item holds it. Prices round halves away from zero.
TEST_P(SalesForm, AChangedLineKeepsItsLowestPriceAndPricesRoundHalvesAway)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesAddDetailOpt"), QStringLiteral("步骤确认添加")));
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FEditSnprcFlag = TRUE, FSnprcLow = 60.125 WHERE FIncode = 'C01'"));
        c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FSnprc = 12.125 WHERE FIncode = 'S01'"));
        c.exec(QStringLiteral("UPDATE MMAisSet SET FChangeFlag = '限价'"));
    }
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    QLineEdit* code = box(form, "编码");
    code->setFocus();
    type(code, QStringLiteral("S01"));
    EXPECT_EQ(box(form, "单价")->text(), QStringLiteral("12.13"));
    form.findChild<QPushButton*>(QStringLiteral("Update"))->click();
    enterLine(form, "C01", "1");
    ASSERT_EQ(form.draft().calc.lines.size(), 2);
    form.command(QStringLiteral("取消"));
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    QTest::keyClick(grid, Qt::Key_F8);
    QLineEdit* price = box(form, "单价");
    price->setFocus();
    script.message(QStringLiteral("销售单价不得低于最低价格！"));
    type(price, QStringLiteral("50"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(price->text(), QStringLiteral("60.125"));
    EXPECT_EQ(QApplication::focusWidget(), price);
    QTest::keyClick(price, Qt::Key_Tab);
    EXPECT_EQ(price->text(), QStringLiteral("60.13"));
}

// The grid's set-up presses 积分显示: on a return, Enter in the line's note then leads on to the
// discount rate; with the button let up it goes to Update.
TEST_P(SalesForm, AReturnsNoteLeadsToTheRateWhilePointsAreShown)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesAddDetailOpt"), QStringLiteral("步骤确认添加")));
    SalesFormArgs args;
    args.BillName = QStringLiteral("销售退货单");
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    QAction* points = form.findChild<QAction*>(QStringLiteral("积分显示"));
    ASSERT_TRUE(points);
    EXPECT_TRUE(points->isChecked());
    QLineEdit* note = box(form, "明细备注");
    note->setFocus();
    QTest::keyClick(note, Qt::Key_Return);
    EXPECT_EQ(focusedName(), QStringLiteral("折扣"));
    points->setChecked(false);
    note->setFocus();
    QTest::keyClick(note, Qt::Key_Return);
    EXPECT_EQ(focusedName(), QStringLiteral("Update"));
    EXPECT_TRUE(script.finished());
}

// Under 折扣 the fixed price box is grey on &HEEFFFD; under 变价 it has the window's colours.
TEST_P(SalesForm, TheFixedPriceBoxIsShownGrey)
{
    for (const char* kind : {"折扣", "变价"}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FSnprcType"), QString::fromUtf8(kind)));
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        const QPalette p = box(form, "单价")->palette();
        const bool fixed = QByteArray(kind) == "折扣";
        EXPECT_EQ(p.color(QPalette::Text) == QColor(0x80, 0x80, 0x80), fixed);
        EXPECT_EQ(p.color(QPalette::Base) == QColor(0xFD, 0xFF, 0xEE), fixed);
        EXPECT_EQ(p.color(QPalette::Base), fixed ? QColor(0xFD, 0xFF, 0xEE) : QApplication::palette().color(QPalette::Base));
    }
}

// A display set to no baud rate sends nothing: each amount is refused as a failed send.
TEST_P(SalesForm, ADisplayWithoutABaudRateFailsToSend)
{
    test::Pty pty;
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("UPDATE MMAisSet SET FClientLED_Rule = '启用', FClientLED_Port = ?, "
                                             "FClientLED_Baud = '0'"),
                              {pty.path()});
    }
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    script.message(QStringLiteral("发送失败！"));
    FrmSales form(args, seams());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.value(0).title, QStringLiteral("检测"));
    EXPECT_TRUE(pty.readAll().isEmpty());
}

// 帐单浏览 closed without a choice gives up the new bill, asking first when it has lines, and the
// form browses; No keeps the bill as it was.
TEST_P(SalesForm, TheBillListClosedWithoutAChoiceGivesUpTheNewBill)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    SetReportWindowOpener([](ReportArgs&, QWidget*) {});  // the list closed, nothing chosen
    enterLine(form, "C01", "1");
    script.message(QStringLiteral("放弃正在编辑销售单的保存吗？"), ui::Answer::No);
    form.command(QStringLiteral("帐单浏览"));
    EXPECT_EQ(form.mode(), QStringLiteral("开单"));
    EXPECT_EQ(form.draft().calc.lines.size(), 1);
    script.message(QStringLiteral("放弃正在编辑销售单的保存吗？"), ui::Answer::Yes);
    form.command(QStringLiteral("帐单浏览"));
    EXPECT_EQ(form.mode(), QStringLiteral("浏览"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("销售单 - 浏览"));
    EXPECT_TRUE(form.draft().calc.lines.isEmpty());
    EXPECT_EQ(form.toolbarAction(QStringLiteral("保存"))->text(), QStringLiteral("开单"));
    // A new bill without lines is given up without a question.
    form.command(QStringLiteral("保存"));
    ASSERT_EQ(form.mode(), QStringLiteral("开单"));
    form.command(QStringLiteral("帐单浏览"));
    EXPECT_EQ(form.mode(), QStringLiteral("浏览"));
    SetReportWindowOpener({});
    EXPECT_TRUE(script.finished());
}

// With cards off a new bill hands the focus to the member number box, which sits out of sight with
// the bill's other kept values; a member number typed there and Enter finds the member.
TEST_P(SalesForm, WithCardsOffANewBillFocusesTheMemberNumberOutOfSight)
{
    addMember("('0001', 'M1', '使用', 500, TRUE, '')");
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FCardFlag"), QStringLiteral("禁用")));
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    form.newBill();
    QLineEdit* member = box(form, "会员编号");
    ASSERT_EQ(QApplication::focusWidget(), member);
    EXPECT_FALSE(form.rect().intersects(QRect(member->mapTo(&form, QPoint(0, 0)), member->size())));
    QTest::keyClicks(member, QStringLiteral("M1"));
    QTest::keyClick(member, Qt::Key_Return);
    EXPECT_EQ(form.text(QStringLiteral("会员名称")), QStringLiteral("张三"));
    EXPECT_TRUE(script.finished());
}

// The form offers five payment ways; the voucher's box and amount stand out of sight with the member
// number, where Tab does not reach them.
TEST_P(SalesForm, TheVoucherIsKeptOutOfSightWithTheMemberNumber)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    auto inSight = [&form](const QWidget* w) { return form.rect().intersects(QRect(w->mapTo(&form, QPoint(0, 0)), w->size())); };
    for (const char* way : {"储值卡", "现金", "记帐", "免单", "信用卡"}) {
        EXPECT_TRUE(inSight(form.findChild<QCheckBox*>(QString::fromUtf8(way)))) << way;
        EXPECT_TRUE(inSight(box(form, (std::string(way) + "额").c_str()))) << way;
    }
    auto* voucher = form.findChild<QCheckBox*>(QStringLiteral("现金券"));
    EXPECT_FALSE(inSight(voucher));
    EXPECT_FALSE(inSight(box(form, "现金券额")));
    EXPECT_EQ(voucher->focusPolicy(), Qt::ClickFocus);
    EXPECT_TRUE(script.finished());
}

// Enter and Up pass through the two word lists kept out of sight: the period leads to the list of
// the sales bills' words and on to the word; the warehouse leads to the spare list and on to the
// number. Tab reaches neither.
TEST_P(SalesForm, EnterAndUpPassThroughTheWordListsOutOfSight)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    auto* words = form.findChild<QComboBox*>(QStringLiteral("单据字列表"));
    auto* spare = form.findChild<QComboBox*>(QStringLiteral("单据字备用列表"));
    ASSERT_TRUE(words && spare);
    QStringList items;
    for (int i = 0; i < words->count(); ++i) items << words->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("消费"), QStringLiteral("外卖"), QStringLiteral("退卖")}));
    EXPECT_EQ(words->currentIndex(), -1);
    EXPECT_EQ(spare->count(), 0);
    for (QComboBox* list : {words, spare}) {
        EXPECT_FALSE(form.rect().intersects(QRect(list->mapTo(&form, QPoint(0, 0)), list->size()))) << list->objectName().toStdString();
        EXPECT_EQ(list->focusPolicy(), Qt::ClickFocus) << list->objectName().toStdString();
    }
    box(form, "期间")->setFocus();
    const struct {
        Qt::Key key;
        const char* to;
    } walk[] = {{Qt::Key_Return, "单据字列表"}, {Qt::Key_Return, "单据字"}, {Qt::Key_Up, "单据字列表"},
                {Qt::Key_Up, "单据字备用列表"}, {Qt::Key_Up, "仓库"},     {Qt::Key_Down, "单据字备用列表"},
                {Qt::Key_Return, "单据号"},     {Qt::Key_Up, "单据字备用列表"}, {Qt::Key_Return, "单据号"},
                {Qt::Key_Return, "时间"}};
    for (const auto& step : walk) {
        const QString from = focusedName();
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(focusedName(), QString::fromUtf8(step.to)) << from.toStdString() << " key " << step.key;
    }
    EXPECT_TRUE(script.finished());
}

// The member lookup fills the member's level and referenced mark out of sight, and empties them with
// the member for an unknown number, an emptied one and a new bill.
TEST_P(SalesForm, TheMemberLookupFillsAndEmptiesTheLevelAndMark)
{
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("INSERT INTO MMVipLevel (FLevel, FLevelName) VALUES ('A', '金卡')"));
        c.exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FLevel, FFlag) VALUES ('M1', '张三', 'A', 'Y')"));
    }
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FCardFlag"), QStringLiteral("禁用")));
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    QLineEdit* member = box(form, "会员编号");
    auto filled = [&form] {
        return QStringList{form.text(QStringLiteral("会员名称")), form.text(QStringLiteral("会员级别")),
                           form.text(QStringLiteral("会员引用标志"))};
    };
    const QStringList known{QStringLiteral("张三"), QStringLiteral("金卡"), QStringLiteral("Y")};
    const QStringList none{QString(), QString(), QString()};
    type(member, QStringLiteral("M1"));
    EXPECT_EQ(filled(), known);
    script.message(QStringLiteral("没有此会员！"));
    type(member, QStringLiteral("M9"));
    EXPECT_EQ(filled(), none);
    type(member, QStringLiteral("M1"));
    type(member, QStringLiteral(" "));
    EXPECT_EQ(filled(), none);
    type(member, QStringLiteral("M1"));
    form.newBill();
    EXPECT_EQ(filled(), none);
    EXPECT_TRUE(script.finished());
}

// Beside the line editors stands the F4 button: it is locked with the editors and its click does
// nothing, while the key F4 goes to the bill's rate.
TEST_P(SalesForm, TheF4ButtonStandsWithTheEditorsAndItsClickDoesNothing)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    auto* f4 = form.findChild<QPushButton*>(QStringLiteral("F4"));
    auto* f3 = form.findChild<QPushButton*>(QStringLiteral("F3"));
    ASSERT_TRUE(f4 && f3);
    EXPECT_TRUE(f4->isVisible());
    EXPECT_EQ(f4->text(), QStringLiteral("F4"));
    EXPECT_EQ(f4->parentWidget(), f3->parentWidget());
    EXPECT_TRUE(f4->isEnabled());
    enterLine(form, "C01", "1");
    QTest::mouseClick(f4, Qt::LeftButton);
    EXPECT_EQ(form.draft().calc.lines.size(), 1);
    EXPECT_EQ(form.mode(), QStringLiteral("开单"));
    QTest::keyClick(&form, Qt::Key_F4);
    EXPECT_EQ(focusedName(), QStringLiteral("折扣"));
    QTest::keyClick(&form, Qt::Key_F8);  // the line ends: the editors are locked, and both buttons with them
    EXPECT_FALSE(f3->isEnabled());
    EXPECT_FALSE(f4->isEnabled());
    EXPECT_TRUE(script.finished());
}

// A closed form hands back its mode alone: the word, number, period, name, checkout mark, main desk
// and package count it was opened with are emptied, however it was closed.
TEST_P(SalesForm, AClosedFormForgetsTheBillItWasOpenedFor)
{
    const struct {
        const char* mode;
        bool byWindow;
        const char* answer;
    } cases[] = {{"开单", false, "CANCEL"}, {"开单", true, "CANCEL"}, {"浏览", false, "浏览"}, {"浏览", true, "浏览"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.mode) + (k.byWindow ? " by the window" : " by 关闭"));
        SalesFormArgs args;
        args.Mode = QString::fromUtf8(k.mode);
        args.Period = QStringLiteral("*");
        args.DeskMark = QStringLiteral("7");
        args.MainDesk = QStringLiteral("A1");
        test::DialogScript script;
        FrmSales form(args, seams());
        showActive(form);
        if (k.byWindow) form.close();
        else form.command(QStringLiteral("关闭"));
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(args.Mode, QString::fromUtf8(k.answer));
        // The record holds the nine fields of the opener; all but the mode are emptied.
        const auto& [mode, group, num, period, serial, billName, deskMark, mainDesk, packageMax] = args;
        EXPECT_EQ(mode, QString::fromUtf8(k.answer));
        for (const QString& field : {group, num, period, serial, billName, deskMark, mainDesk, packageMax})
            EXPECT_EQ(field, QString());
        EXPECT_TRUE(script.finished());
    }
}

// Choosing a word in the list out of sight puts it into the word box and takes the workstation's
// next number, still under the code of the word the form was opened with; a workstation without its
// row says so and leaves the number as it was.
TEST_P(SalesForm, ChoosingAWordInTheListTakesTheWordAndTheNextNumber)
{
    const struct {
        const char* posRow;  // the workstation's row when the word is chosen, none when empty
        const char* message;
        const char* number;  // the number after the choice, the one shown before when empty
    } cases[] = {{"XF-01-000041", nullptr, "WM-01-000042"}, {"", "没有找到指定工作端，本机工作端编号设置错误！", ""}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.posRow);
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        showActive(form);
        const QString before = form.text(QStringLiteral("单据号"));
        ASSERT_FALSE(before.isEmpty());
        const QString number = *k.number ? QString::fromUtf8(k.number) : before;
        {
            AisUse use(false);
            Connection& c = use.connection();
            c.exec(QStringLiteral("DELETE FROM MMPos WHERE FPosNo = '01'"));
            if (*k.posRow)
                c.exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('01', 'desk', ?)"),
                       {QString::fromUtf8(k.posRow)});
        }
        if (k.message) script.message(QString::fromUtf8(k.message));
        box(form, "期间")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(focusedName(), QStringLiteral("单据字列表"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        EXPECT_EQ(form.text(QStringLiteral("单据字")), QStringLiteral("退卖"));
        EXPECT_EQ(form.draft().calc.word, QStringLiteral("退卖"));
        EXPECT_EQ(form.text(QStringLiteral("单据号")), number);
        EXPECT_EQ(form.draft().billNo, number);
        EXPECT_TRUE(script.finished());
    }
}

// The serial an opener gives is trimmed and forgotten on closing; a stored bill is still found by its
// word and number, whatever serial comes with them.
TEST_P(SalesForm, TheOpenersSerialIsTrimmedAndTheBillIsFoundByItsNumber)
{
    SalesDraft stored;
    stored.word = stored.calc.word = QStringLiteral("外卖");
    stored.posNo = QStringLiteral("01");
    stored.serial = 5;
    for (const char* no : {"WM-01-1", "WM-01-2"}) {
        stored.billNo = QString::fromUtf8(no);
        posted.push_back(stored);
        ++stored.serial;
    }
    SalesFormArgs args;
    args.Mode = QStringLiteral("浏览");
    args.Num = QStringLiteral("WM-01-2");
    args.SerialNum = QStringLiteral(" 5 ");
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    ASSERT_EQ(form.mode(), QStringLiteral("浏览"));
    EXPECT_EQ(args.SerialNum, QStringLiteral("5"));
    EXPECT_EQ(form.text(QStringLiteral("单据号")), QStringLiteral("WM-01-2"));
    form.command(QStringLiteral("关闭"));
    EXPECT_EQ(args.SerialNum, QString());
    EXPECT_TRUE(script.finished());
}

SALON_ENGINE_TESTS(SalesForm);

// A counter line keeps what the goods lookup read for it: the list and member prices, the share credited
// to a stored-value card by the credit option, and the item's discount state as the item holds it. Only
// "启用" takes the bill's rate; a line changed keeps them all.
TEST_P(SalesForm, ACounterLineKeepsItsItemsPricesCreditRateAndDiscountState)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesAddDetailOpt"), QStringLiteral("步骤确认添加")));
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FSnprcCard = 70, FConsumeAddRate = 0.3, FRebateFlag = '' "
                              "WHERE FIncode = 'C01'"));
        c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FSnprcCard = 10, FConsumeAddRate = 0.6 WHERE FIncode = 'S01'"));
        c.exec(QStringLiteral("UPDATE MMAisSet SET FConsumeAddRate = 0.5, FRebateLowSet = 50"));
    }
    ASSERT_TRUE(LoadAisSettings());
    const struct {
        const char* option;
        const char* haircut;  // column 31 of each line
        const char* shampoo;
    } cases[] = {{"单品计算", "0.3", "0.6"}, {"整单计算", "0.5", "0.5"}, {"不计算", "0", "0"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.option);
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FConsumeAddOption"), QString::fromUtf8(k.option)));
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, seams());
        showActive(form);
        enterLine(form, "C01", "1");
        enterLine(form, "S01", "2");
        QLineEdit* rate = box(form, "折扣");
        rate->setFocus();
        type(rate, QStringLiteral("90"));
        auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
        auto cells = [grid](int row) {
            QStringList out;
            for (int column : {10, 11, 31, 32, 14}) out << grid->item(row, column)->text();
            return out;
        };
        EXPECT_EQ(cells(0), (QStringList{"88", "70", QString::fromUtf8(k.haircut), "", "100%"}));
        EXPECT_EQ(cells(1), (QStringList{"12.5", "10", QString::fromUtf8(k.shampoo), "启用", "90%"}));
        EXPECT_EQ(form.text(QStringLiteral("折后额")), QStringLiteral("110.50"));
        // The haircut changed: its quantity 2, and it keeps what its item gave it.
        form.command(QStringLiteral("取消"));
        grid->setFocus();
        grid->setCurrentCell(0, 1);
        QTest::keyClick(grid, Qt::Key_F8);
        box(form, "数量")->setText(QStringLiteral("2"));
        form.findChild<QPushButton*>(QStringLiteral("Update"))->click();
        EXPECT_EQ(cells(0), (QStringList{"88", "70", QString::fromUtf8(k.haircut), "", "100%"}));
        EXPECT_EQ(form.text(QStringLiteral("折后额")), QStringLiteral("198.50"));
        EXPECT_TRUE(script.finished());
    }
}

// The salesperson list holds the employees' names in the order of their numbers and nothing else;
// a new bill starts with none chosen, and choosing one takes his number.
TEST_P(SalesForm, TheSalespersonListHoldsTheEmployeesOnly)
{
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName) VALUES ('E2', '王五'), ('E1', '李四')"));
    }
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesEmployeeOption"), QStringLiteral("列表选择")));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    auto* list = form.findChild<QComboBox*>(QStringLiteral("业务员"));
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
    EXPECT_EQ(names, QStringList({QStringLiteral("李四"), QStringLiteral("王五")}));
    EXPECT_EQ(list->currentIndex(), -1);
    list->setCurrentIndex(1);
    Q_EMIT list->activated(1);
    EXPECT_EQ(box(form, "业务员编号")->text(), QStringLiteral("E2"));
    EXPECT_TRUE(script.finished());
}

// A salesperson number that is not on file is told under the program's own title.
TEST_P(SalesForm, AnUnknownSalespersonIsToldUnderTheProgramsTitle)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FSalesEmployeeOption"), QStringLiteral("输入编号")));
    const QString programTitle = ui::defaultTitle();
    ui::setDefaultTitle(QStringLiteral("Lumadesk"));
    G().ProductName = QStringLiteral("行业管理软件");
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    QLineEdit* no = box(form, "业务员编号");
    no->setFocus();
    script.message(QStringLiteral("此员工不存在！"));
    type(no, QStringLiteral("X9"));
    ui::setDefaultTitle(programTitle);
    EXPECT_TRUE(script.finished());
    ASSERT_FALSE(script.shownMessages.isEmpty());
    EXPECT_EQ(script.shownMessages.last().title, QStringLiteral("Lumadesk"));
    EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Critical);
}


// 指定单号 asks for the number a third across and half down the screen.
TEST_P(SalesForm, TheBillNumberIsAskedAThirdAcrossAndHalfDownTheScreen)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    script.input(std::nullopt);
    form.command(QStringLiteral("指定单号"));
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownInputs.size(), 1);
    EXPECT_EQ(script.shownInputs[0].title, QStringLiteral("查找指定销售单"));
    EXPECT_EQ(script.shownInputs[0].place, QPointF(1.0 / 3, 0.5));
    EXPECT_EQ(form.mode(), QStringLiteral("开单"));
}

// Enter, Down and Up move on only when no Shift, Ctrl or Alt is held; with one the key stays in
// its box.
TEST_P(SalesForm, MoveKeysWithAModifierStayInTheirBox)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    QLineEdit* sender = box(form, "发货人");
    for (const Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up}) {
            sender->setFocus();
            QTest::keyClick(sender, key, held);
            EXPECT_EQ(QApplication::focusWidget(), sender) << int(held) << " " << int(key);
        }
    QTest::keyClick(sender, Qt::Key_Return);
    EXPECT_EQ(focusedName(), QStringLiteral("收货人"));
    EXPECT_TRUE(script.finished());
}

// A new bill shows no due and no change until the due and the change are first worked out: a way
// ticked, or unticked again, shows both.
TEST_P(SalesForm, ANewBillShowsItsChangeOnlyOnceTheDueIsWorkedOut)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FDefauleSK_Opt"), QStringLiteral("无")));
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    EXPECT_EQ(form.text(QStringLiteral("应收额")), QString());
    EXPECT_EQ(form.text(QStringLiteral("找零")), QString());
    QCheckBox* credit = form.findChild<QCheckBox*>(QStringLiteral("信用卡"));
    for (const bool ticked : {true, false}) {
        credit->click();
        ASSERT_EQ(credit->isChecked(), ticked);
        EXPECT_EQ(form.text(QStringLiteral("应收额")), QStringLiteral("0.00")) << ticked;
        EXPECT_EQ(form.text(QStringLiteral("找零")), QStringLiteral("0.00")) << ticked;
    }
    EXPECT_TRUE(script.finished());
}

// The round-off the totals or its box's untick write counts as changed, as the cash the totals write
// does: leaving the box formats it, so a round-off of 0 is emptied; a locked one stays automatic.
TEST_P(SalesForm, TheRoundOffWrittenForTheCashierIsFormattedWhenItsBoxIsLeft)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("抹零规则"), QStringLiteral("不抹零")));
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    enterLine(form, "C01", "1");
    QCheckBox* round = form.findChild<QCheckBox*>(QStringLiteral("ChkYSOpt_0"));
    QLineEdit* roundOff = box(form, "抹零额");
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        round->click();
        ASSERT_EQ(round->isChecked(), ticked);
        ASSERT_EQ(QApplication::focusWidget(), roundOff);
        EXPECT_EQ(roundOff->text(), QStringLiteral("0"));
        QTest::keyClick(roundOff, Qt::Key_Return);
        EXPECT_EQ(roundOff->text(), QString());
        EXPECT_EQ(round->isChecked(), ticked);
        typeAmount(form, "现金", "100");  // another box checked leaves it so
        EXPECT_EQ(roundOff->text(), QString());
        EXPECT_EQ(form.text(QStringLiteral("应收额")), QStringLiteral("88.00"));
    }
    enterLine(form, "S01", "1");
    EXPECT_EQ(roundOff->text(), QStringLiteral("0"));

    // Dropped automatically, the round-off keeps its amount and its box stays unticked.
    ASSERT_TRUE(SetAisSetting(QStringLiteral("抹零规则"), QStringLiteral("自动抹零")));
    choosePriceKindInOptions(form, "折扣");
    EXPECT_EQ(roundOff->text(), QStringLiteral("0.50"));
    roundOff->setFocus();
    QTest::keyClick(roundOff, Qt::Key_Return);
    EXPECT_EQ(roundOff->text(), QStringLiteral("0.50"));
    EXPECT_FALSE(round->isChecked());
    EXPECT_FALSE(form.draft().calc.roundOffManual);
    EXPECT_EQ(form.text(QStringLiteral("应收额")), QStringLiteral("100.00"));
    EXPECT_TRUE(script.finished());
}

// The rate the totals write into the whole-bill rate box counts as changed, where its text changes,
// until the next check: leaving the box checks the rate and totals the bill again, so a formula
// naming a line answers the line the first totalling handled last.
TEST_P(SalesForm, TheRateTheTotalsWriteIsCheckedWhenItsBoxIsLeft)
{
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("UPDATE MMAisSet SET FRebateRule = '自动计算', FRebateLowSet = 0, FRebateExp = ?"),
                              {QStringLiteral("80 + [单品数量] * 5")});
    }
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    enterLine(form, "C01", "2");
    QLineEdit* rate = box(form, "折扣");
    EXPECT_EQ(rate->text(), QStringLiteral("80"));
    rate->setFocus();
    QTest::keyClick(rate, Qt::Key_Return);
    EXPECT_EQ(rate->text(), QStringLiteral("90"));
    EXPECT_EQ(form.text(QStringLiteral("折后额")), QStringLiteral("158.40"));
    // Totalled again to the same rate, the box is not changed: leaving it checks nothing.
    rate->setFocus();
    QTest::keyClick(rate, Qt::Key_Return);
    EXPECT_EQ(rate->text(), QStringLiteral("90"));
    EXPECT_TRUE(script.finished());
}

// The totals' own boxes count as changed where the totals change their text, as the cash does:
// leaving the due after it changed checks it, and that check clears every mark, the cash's too, so
// the cash the walk reaches next is not checked when left.
TEST_P(SalesForm, LeavingTheDueTheTotalsChangedClearsTheCashMark)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("抹零规则"), QStringLiteral("不抹零")));
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, seams());
    showActive(form);
    enterLine(form, "C01", "1");
    form.findChild<QCheckBox*>(QStringLiteral("信用卡"))->click();
    typeAmount(form, "信用卡", "100.5");
    QLineEdit* cash = box(form, "现金额");
    QLineEdit* due = box(form, "应收额");
    enterLine(form, "S01", "1");
    EXPECT_EQ(due->text(), QStringLiteral("100.50"));
    EXPECT_EQ(cash->text(), QStringLiteral("0.00"));
    due->setFocus();
    QTest::keyClick(due, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), cash);
    QTest::keyClick(cash, Qt::Key_Return);
    EXPECT_EQ(cash->text(), QStringLiteral("0.00"));
    EXPECT_EQ(due->text(), QStringLiteral("100.50"));
    EXPECT_TRUE(script.finished());
}

// A commission on the margin is worked out from the price after the rate as it is, not as a price
// holds it to four places: 12.5 at 33.33 % is 4.16625, and 100 of them at a rule of 0.1 earn 41.6625.
TEST_P(SalesForm, AMarginCommissionTakesTheExactDiscountedPrice)
{
    SalesFormArgs args;
    args.BillName = QStringLiteral("顾客结帐单");
    args.MainDesk = QStringLiteral("#001");
    args.DeskMark = QStringLiteral("7");
    FrmSales::Seams s = seams();
    s.loadDesks = [](FrmSales& f, const QString& desk, const QString&) {
        SalesLine l;
        l.code = QStringLiteral("S01");
        l.name = QStringLiteral("洗发水");
        l.price = dec("12.5");
        l.qty = dec("100");
        l.technician = QStringLiteral("Bo");
        l.technicianRule = dec("0.1");
        l.waiter = QStringLiteral("Cy");
        l.waiterRule = dec("-0.3");
        f.addLine(onDesk(l, desk));
        return true;
    };
    test::DialogScript script;
    FrmSales form(args, s);
    showActive(form);
    QLineEdit* rate = box(form, "折扣");
    rate->setFocus();
    type(rate, QStringLiteral("33.33"));
    auto* grid = form.findChild<QTableWidget*>(QStringLiteral("FG"));
    EXPECT_EQ(grid->item(0, 14)->text(), QStringLiteral("33.33%"));
    EXPECT_EQ(form.text(QStringLiteral("折后额")), QStringLiteral("416.63"));  // 416.625
    EXPECT_EQ(grid->item(0, 26)->text(), QStringLiteral("41.6625"));
    EXPECT_EQ(grid->item(0, 30)->text(), QStringLiteral("-124.9875"));
    EXPECT_TRUE(script.finished());
}
