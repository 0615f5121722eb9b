#include "aisconnection.h"
#include "deskfixture.h"
#include "deskcommands.h"
#include "dialogscript.h"
#include "formdriving.h"
#include "dispatcher.h"
#include "dlgsltjzdesk.h"
#include "enginetest.h"
#include "frmsales.h"
#include "globals.h"
#include "passwords.h"
#include "periodclose.h"
#include "postinglocks.h"
#include "profile.h"
#include "pty.h"
#include "reportwindow.h"
#include "printer.h"
#include "salesconnect.h"
#include "salesdata.h"
#include "salesformsteps.h"
#include "salesposting.h"
#include "settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTest>
#include <functional>

using namespace salon;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}

// The sales form saved through the real posting.
class SalesFormPosting : public test::SalesData {
protected:
    void TearDown() override
    {
        if (savedHook_) CheckoutBillHook() = savedHook_;
        SetReverseCheckoutOpener({});
        SalesData::TearDown();
    }
    void enterLine(FrmSales& f, const char* code, const char* qty)
    {
        f.findChild<QLineEdit*>(S("编码"))->setText(S(code));
        f.findChild<QLineEdit*>(S("数量"))->setText(S(qty));
        f.findChild<QPushButton*>(S("Update"))->click();
    }
    // The checkout bill of desk A1 held under the mark 5000001.
    static SalesFormArgs checkoutOfA1()
    {
        SalesFormArgs args;
        args.BillName = S("顾客结帐单");
        args.MainDesk = S("A1");
        args.DeskMark = S("5000001");
        return args;
    }
    // Desk A1 with a haircut and two of `second` at 30, held with its lines under the mark 5000001.
    void holdA1WithTwoLines(const char* second)
    {
        test::insertDesk(c(), {S("A1")});
        test::insertLine(c(), {S("g1"), S("A1"), {}, S("C01"), S("88"), S("1"), S("88")});
        test::insertLine(c(), {S("g2"), S("A1"), {}, S(second), S("30"), S("2"), S("60")});
        c().exec(S("UPDATE ICSalesingDetail SET 标记 = 5000001"));
        c().exec(S("UPDATE MMDesk SET 锁定 = '锁定', 标记 = 5000001 WHERE 台号 = 'A1'"));
    }
    // A haircut and two bottles of shampoo: 113.
    void enterTwoLines(FrmSales& f)
    {
        enterLine(f, "C01", "1");
        enterLine(f, "S01", "2");
    }

    // A counter sale of the two lines, paid in cash and saved; answers its number.
    QString saveTwoLines()
    {
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales sale(args, RealSalesSeams());
        enterTwoLines(sale);
        const QString sold = sale.draft().billNo;
        sale.setWay(PayCash, true);
        script.message(S("保存成功！"));
        EXPECT_TRUE(sale.save());
        return sold;
    }
    // A counter sale of the two lines to the card, paid in cash and saved.
    void saveTwoLinesWithCard(const char* card)
    {
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, RealSalesSeams());
        ASSERT_TRUE(form.readCard(S(card)));
        enterTwoLines(form);
        form.setWay(PayCash, true);
        script.message(S("保存成功！"));
        ASSERT_TRUE(form.save()) << (script.shownMessages.isEmpty() ? std::string()
                                                                     : script.shownMessages.last().text.toStdString());
    }

    // Desk A1 with two open lines, checked out through the dialog and the real form, paid in cash;
    // answers the bill's number.
    QString checkOutDeskA1(const std::function<void()>& prepare = {})
    {
        test::prepareFrontDesk(c());
        G().OperatorNo = S("E01");
        test::insertItem(c(), S("S002"), S("护理"), S("次"));
        test::insertDesk(c(), {S("A1")});
        test::insertLine(c(), {S("g1"), S("A1"), {}, S("C01"), S("88"), S("1"), S("88")});
        test::insertLine(c(), {S("g2"), S("A1"), {}, S("S002"), S("30"), S("2"), S("60")});
        if (prepare) prepare();
        return checkOut("A1", [&](FrmSales& form, test::DialogScript& script) {
            EXPECT_EQ(form.draft().calc.lines.size(), 2);
            form.setWay(PayCash, true);
            script.message(S("保存成功！"));
            EXPECT_TRUE(form.save());
        });
    }
    // The desk checked out through the dialog and the real form, which `drive` fills and saves;
    // answers the bill's number.
    QString checkOut(const char* desk, const std::function<void(FrmSales&, test::DialogScript&)>& drive)
    {
        if (!savedHook_) savedHook_ = CheckoutBillHook();
        ConnectSalesForm();
        test::DialogScript script;
        QString loaded;
        script.form([&](QDialog& d) {
            auto& form = test::as<FrmSales>(d);
            loaded = form.text(S("单据号"));
            drive(form, script);
            return int(QDialog::Accepted);
        });
        DeskCheckoutArgs() = {QString(), S(desk)};
        dlgSltJZDesk dialog;
        dialog.load();
        EXPECT_EQ(DeskCheckoutArgs().Result, QString());
        QTest::keyClick(dialog.findChild<QLineEdit*>(S("txtField_0")), Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(DeskCheckoutArgs().Result, S("OK"));
        return loaded;
    }
    // The report window's 反结帐 of a checkout bill, saved as the form loads it (after `inspect`).
    void reverseCheckout(const QString& sold, const std::function<void(FrmSales&)>& inspect = {})
    {
        SetReportWindowOpener([&](ReportArgs&, QWidget* parent) {
            EXPECT_TRUE(OpenReverseCheckout(S("202612"), S("消费"), sold, parent));
        });
        test::DialogScript script;
        script.form([&](QDialog& d) {
            auto& form = test::as<FrmSales>(d);
            if (inspect) inspect(form);
            script.message(S("保存成功！"));
            EXPECT_TRUE(form.save());
            return int(QDialog::Accepted);
        });
        ReportArgs report;
        report.Mode = S("BROWSER");
        OpenReportWindow(report, nullptr);
        SetReportWindowOpener({});
        EXPECT_TRUE(script.finished());
    }
    // The stock of a goods item in a warehouse.
    QString stock(const char* incode, const char* warehouse)
    {
        return Decimal::fromVariant(c().scalar(S("SELECT FQty FROM ICStorage WHERE FIncode = ? AND FStorageNo = ?"),
                                               {S(incode), S(warehouse)}))
            .toString();
    }
    // The second login of a 免单, answered by supervisor 0001 who holds the right.
    static void signOffFree(test::DialogScript& script)
    {
        script.form([](QDialog& d) {
            d.findChild<QLineEdit*>(S("txtField_0"))->setText(S("0001"));
            d.findChild<QLineEdit*>(S("txtField_1"))->setText(S("boss"));
            d.findChild<QPushButton*>(S("cmd_0"))->click();
            return int(QDialog::Accepted);
        });
    }
    // Desk A1 with one open line of the haircut, held by a checkout dialog ready for 结帐+.
    std::unique_ptr<dlgSltJZDesk> holdDeskA1WithALine()
    {
        test::prepareFrontDesk(c());
        test::insertDesk(c(), {S("A1")});
        test::insertLine(c(), {S("g1"), S("A1"), {}, S("C01"), S("88"), S("1"), S("88")});
        if (!savedHook_) savedHook_ = CheckoutBillHook();
        ConnectSalesForm();
        DeskCheckoutArgs() = {QString(), S("A1")};
        auto dialog = std::make_unique<dlgSltJZDesk>();
        dialog->load();
        return dialog;
    }
    // Member M1's card 8001, without a password, holding 200 and 50 points.
    void cardOfM1With200And50Points()
    {
        c().exec(S("UPDATE MMAisSet SET FCardPwdRule = '禁用'"));
        ASSERT_TRUE(LoadAisSettings());
        c().exec(S("INSERT INTO MMClient (FNo, FName, FFlag) VALUES ('M1', '李丽', 'N')"));
        c().exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FSumMark, FCardState, FDecFlag, FAddFlag) VALUES "
                   "('8001', 'M1', 200, 50, '使用', TRUE, TRUE)"));
    }
    // 引入单据 of a return form: the counter sale of that number chosen in the report window.
    static void importSale(FrmSales& form, const QString& sold)
    {
        SetReportWindowOpener([&](ReportArgs& a, QWidget*) { a.Caption = S("FPeriod=202612\r\nFGroup=外卖\r\nFNum=") + sold; });
        form.command(S("引入单据"));
        SetReportWindowOpener({});
    }
    CheckoutBillOpener savedHook_;
};

TEST_P(SalesFormPosting, ACounterSaleIsStoredWithItsLinesAndCashReceipt)
{
    // The shampoo was last bought at 5; its average cost stays 4, and a line costs the average.
    c().exec(S("UPDATE ICGoods_Stock SET FInprc = 5 WHERE FIncode = 'S01'"));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    enterTwoLines(form);
    form.setWay(PayCash, true);
    form.findChild<QLineEdit*>(S("发货人"))->setText(S("  Li  "));  // saved trimmed
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save()) << (script.shownMessages.isEmpty() ? std::string()
                                                                 : script.shownMessages.last().text.toStdString());
    // The saved counter bill gives way to a new one.
    EXPECT_EQ(form.findChild<QLineEdit*>(S("发货人"))->text(), QString());
    EXPECT_EQ(c().scalar(S("SELECT F发货人 FROM ICSales")).toString(), S("Li"));

    const Recordset head = c().query(S("SELECT FPeriod, FGroup, FNum, FIamt, FCashGathering, FPosNo, FStorageNo, 台号 "
                                       "FROM ICSales"));
    ASSERT_EQ(head.rowCount(), 1);
    EXPECT_EQ(head.at(0, S("FPeriod")).toInt(), 202612);
    EXPECT_EQ(head.text(S("FGroup")), S("外卖"));
    EXPECT_EQ(head.text(S("FNum")), S("WM-01-200705010043"));
    EXPECT_EQ(head.decimal(S("FIamt")).toString(), S("113"));
    EXPECT_EQ(head.decimal(S("FCashGathering")).toString(), S("113"));
    EXPECT_EQ(head.text(S("FPosNo")), S("01"));
    EXPECT_EQ(head.text(S("FStorageNo")), S("W1"));
    EXPECT_EQ(head.text(S("台号")), QString());

    const Recordset lines = c().query(S("SELECT FIncode, FQty, FSnprc, FInprc, FStorageNo FROM ICSalesDetail "
                                        "ORDER BY FIncode"));
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.at(0, S("FIncode")).toString(), S("C01"));
    EXPECT_EQ(Decimal::fromVariant(lines.at(0, S("FSnprc"))).toString(), S("88"));
    EXPECT_EQ(lines.at(1, S("FIncode")).toString(), S("S01"));
    EXPECT_EQ(Decimal::fromVariant(lines.at(1, S("FQty"))).toString(), S("2"));
    EXPECT_EQ(Decimal::fromVariant(lines.at(1, S("FInprc"))).toString(), S("4"));
    EXPECT_EQ(lines.at(1, S("FStorageNo")).toString(), S("W1"));

    // The receivable and the cash that pays it.
    const Recordset cash = c().query(S("SELECT FGroup, FAmount, FNum0 FROM CAGathering ORDER BY FSerialNum"));
    ASSERT_EQ(cash.rowCount(), 2);
    EXPECT_EQ(cash.at(0, S("FGroup")).toString(), S("应收"));
    EXPECT_EQ(Decimal::fromVariant(cash.at(0, S("FAmount"))).toString(), S("113"));
    EXPECT_EQ(cash.at(1, S("FGroup")).toString(), S("现金"));
    EXPECT_EQ(Decimal::fromVariant(cash.at(1, S("FAmount"))).toString(), S("-113"));
    EXPECT_EQ(cash.at(1, S("FNum0")).toString(), S("WM-01-200705010043"));
    EXPECT_EQ(c().scalar(S("SELECT FBillNo FROM MMPos WHERE FPosNo = '01'")).toString(), S("WM-01-200705010043"));
}

// A text the bill leaves empty is stored as an empty text, never as Null: the counter sale's desk and
// registration time, a bill's missing member and card on its header and on every receipt (the change
// row included), a line's count mark and type, and, at a reverse checkout, the open lines' and the
// one desk's group put back.
TEST_P(SalesFormPosting, EveryTextTheBillLeavesEmptyIsStoredEmptyNeverNull)
{
    {
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, RealSalesSeams());
        enterTwoLines(form);
        form.setWay(PayCash, true);
        QLineEdit* cash = form.findChild<QLineEdit*>(S("现金额"));
        cash->setText(S("200"));
        cash->setModified(true);
        QTest::keyClick(cash, Qt::Key_Return);
        EXPECT_EQ(form.text(S("找零")), S("87.00"));
        script.message(S("保存成功！"));
        ASSERT_TRUE(form.save());
    }
    reverseCheckout(checkOutDeskA1());
    const struct {
        const char* table;
        const char* columns;
    } stored[] = {{"ICSales", "台号 开台时间 FClientNo FCardNo"},
                  {"CAGathering", "FClientNo FCardNo"},
                  {"ICSalesDetail", "台号 FBJ 类型"},
                  {"ICSalesingDetail", "FBJ 类型"},
                  {"MMDesk", "并单标识"}};
    for (const auto& t : stored)
        for (const QString& column : S(t.columns).split(u' ')) {
            SCOPED_TRACE((S(t.table) + u'.' + column).toStdString());
            EXPECT_GT(c().scalar(S("SELECT COUNT(*) FROM ") + S(t.table)).toInt(), 0);
            EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ") + S(t.table) + S(" WHERE ") + column + S(" IS NULL")).toInt(), 0);
        }
}

// A refused save goes to the box that holds what is missing, as it is shown: a salesperson required and
// typed by number (the number box, the list being hidden); a workstation without its row, which gives
// the bill no number (its number box). Nothing is stored.
TEST_P(SalesFormPosting, ARefusedSaveGoesToTheBoxThatIsShownForWhatIsMissing)
{
    const struct {
        const char* prepare;
        const char* refusal;
        const char* box;
    } cases[] = {{"UPDATE MMAisSet SET FSalesEmployeeRule = '必须输入', FSalesEmployeeOption = '输入编号'", "业务员未指定！",
                  "业务员编号"},
                 {"DELETE FROM MMPos WHERE FPosNo = '01'", "单据号未指定！", "单据号"}};  // the number is checked first
    for (const auto& k : cases) {
        SCOPED_TRACE(k.refusal);
        c().exec(S(k.prepare));
        ASSERT_TRUE(LoadAisSettings());
        SalesFormArgs args;
        test::DialogScript script;
        if (c().scalar(S("SELECT COUNT(*) FROM MMPos")).toInt() == 0)
            script.message(S("没有找到指定工作端，本机工作端编号设置错误！"));
        FrmSales form(args, RealSalesSeams());
        test::ShowActive(form);
        enterLine(form, "C01", "1");
        form.setWay(PayCash, true);
        script.message(S(k.refusal));
        EXPECT_FALSE(form.save());
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Critical);
        EXPECT_EQ(QApplication::focusWidget(), form.findChild<QLineEdit*>(S(k.box)));
        EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales")).toInt(), 0);
    }
}

TEST_P(SalesFormPosting, AMembersSaleMarksHimAndCreditsHisIntroducersCard)
{
    c().exec(S("UPDATE MMAisSet SET FIntroducerAddRule = '启用', FIntroducerAddRate = '0.1', FCardPwdRule = '禁用'"));
    ASSERT_TRUE(LoadAisSettings());
    c().exec(S("INSERT INTO MMClient (FNo, FName, FIntroducerNo, FFlag) VALUES ('M1', '李丽', '8002', 'N'), "
               "('M2', '周周', '', 'Y')"));
    c().exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FMaxMoney, FCardState) VALUES "
               "('8001', 'M1', 0, 0, '使用'), ('8002', 'M2', 10, 0, '使用')"));
    saveTwoLinesWithCard("8001");
    EXPECT_EQ(c().scalar(S("SELECT FFlag FROM MMClient WHERE FNo = 'M1'")).toString(), S("Y"));
    // 10 % of 113 onto the introducer's card, with its bill.
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8002'"))).toString(),
              S("21.3"));
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICCardAdd WHERE FCardNo = '8002' AND FGroup = '充'")).toInt(), 1);
}

// A card whose member was deleted (the card stays) is read without a member: the bill is saved with
// the member as the form shows it, none, and its receipts name the card alone.
TEST_P(SalesFormPosting, ACardWhoseMemberIsGoneSellsWithoutAMember)
{
    c().exec(S("UPDATE MMAisSet SET FCardPwdRule = '禁用'"));
    ASSERT_TRUE(LoadAisSettings());
    c().exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FMaxMoney, FCardState) VALUES ('8009', 'MX', 0, 0, '使用')"));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    script.message(S("没有此会员！"));
    form.readCard(S("8009"));
    enterTwoLines(form);
    form.setWay(PayCash, true);
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save()) << script.shownMessages.last().text.toStdString();
    EXPECT_EQ(c().scalar(S("SELECT FClientNo FROM ICSales")).toString(), QString());
    EXPECT_EQ(c().scalar(S("SELECT FCardNo FROM ICSales")).toString(), S("8009"));
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM CAGathering WHERE FClientNo = ''")).toInt(), 2);
}

// The consumption credit: per item, each line at its item's own share (a haircut 88 at 0, two bottles
// of shampoo 25 at 0.1); for the whole bill, the bill at the setting's share.
TEST_P(SalesFormPosting, TheConsumptionCreditTakesEachItemsOwnShareWhenCreditedPerItem)
{
    const struct {
        const char* option;
        const char* credit;
    } cases[] = {{"单品计算", "2.5"}, {"整单计算", "5.65"}};
    c().exec(S("UPDATE ICGoods_Stock SET FConsumeAddRate = 0.1 WHERE FIncode = 'S01'"));
    c().exec(S("INSERT INTO MMClient (FNo, FName, FFlag) VALUES ('M1', '李丽', 'N')"));
    c().exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FMaxMoney, FCardState, FConsumeAddFlag) "
               "VALUES ('8001', 'M1', 0, 0, '使用', TRUE)"));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.option);
        c().exec(S("UPDATE MMAisSet SET FConsumeAddRule = '启用', FConsumeAddRate = '0.05', FCardPwdRule = '禁用', "
                   "FConsumeAddOption = ?"),
                 {S(k.option)});
        c().exec(S("UPDATE MMCard SET FMoney = 0, FSumAddMoney = 0 WHERE FCardNo = '8001'"));
        ASSERT_TRUE(LoadAisSettings());
        saveTwoLinesWithCard("8001");
        EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FSumAddMoney FROM MMCard WHERE FCardNo = '8001'"))).toString(),
                  S(k.credit));
    }
}

// A discounted line is stored at the amount the bill adds for it, its price times its rate times its
// quantity rounded once (9.99 at 87.5 % is 8.74125; four of them 34.965, so 34.97): its row and
// the header agree, and so does its share credited to the card per item (half of it, 17.49).
TEST_P(SalesFormPosting, ADiscountedLineIsStoredAndCreditedAtTheAmountTheBillAdds)
{
    c().exec(S("UPDATE ICGoods_Stock SET FSnprc = 9.99, FConsumeAddRate = 0.5 WHERE FIncode = 'S01'"));
    c().exec(S("UPDATE MMAisSet SET FConsumeAddRule = '启用', FConsumeAddOption = '单品计算', FCardPwdRule = '禁用'"));
    ASSERT_TRUE(LoadAisSettings());
    c().exec(S("INSERT INTO MMClient (FNo, FName, FFlag) VALUES ('M1', '李丽', 'N')"));
    c().exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FMaxMoney, FCardState, FConsumeAddFlag) "
               "VALUES ('8001', 'M1', 0, 0, '使用', TRUE)"));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_TRUE(form.readCard(S("8001")));
    enterLine(form, "S01", "4");
    test::TypeEnter(form.findChild<QLineEdit*>(S("折扣")), S("87.5"));
    ASSERT_EQ(form.findChild<QLineEdit*>(S("折后额"))->text(), S("34.97"));
    form.setWay(PayCash, true);
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FIamt FROM ICSales"))).toString(), S("34.97"));
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FIamt FROM ICSalesDetail"))).toString(), S("34.97"));
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FSumAddMoney FROM MMCard WHERE FCardNo = '8001'"))).toString(),
              S("17.49"));
}

// With 保存后打印 every save prints its receipt: to this workstation's receipt printer, or, with
// none chosen, to the system's default printer.
TEST_P(SalesFormPosting, EverySavePrintsItsReceiptUnderPrintAfterSave)
{
    c().exec(S("UPDATE MMAisSet SET FSalesPrintFlag = '保存后打印'"));
    ASSERT_TRUE(LoadAisSettings());
    print::PrintCapture capture;
    {
        SalesFormArgs args;
        test::DialogScript script;
        FrmSales form(args, RealSalesSeams());
        enterTwoLines(form);
        form.setWay(PayCash, true);
        const QString sold = form.draft().billNo;
        script.message(S("保存成功！"));
        ASSERT_TRUE(form.save());
        EXPECT_TRUE(script.finished());
        ASSERT_EQ(capture.rawJobs.size(), 1);
        EXPECT_EQ(capture.rawJobs[0].target, QString());  // no printer of its own: the default
        EXPECT_TRUE(QString(QStringDecoder("GB18030").decode(capture.rawJobs[0].bytes)).contains(sold));
    }
    print::WorkstationPrinters ws;
    ws.receiptPrinter = S("/dev/usb/lp0");
    ASSERT_TRUE(ws.save());
    const QString loaded = checkOutDeskA1();
    ASSERT_EQ(capture.rawJobs.size(), 2);
    EXPECT_EQ(capture.rawJobs[1].target, S("/dev/usb/lp0"));
    const QString text = QStringDecoder("GB18030").decode(capture.rawJobs[1].bytes);
    EXPECT_TRUE(text.contains(loaded)) << text.toStdString();
    EXPECT_TRUE(text.contains(S("148.00"))) << text.toStdString();
    // The checkout's receipt lists its desk with the time its guest came; the stored bill printed
    // again from a browse lists no desks, so its desk stands without that time.
    const QString came = S("来客时间:") + c().scalar(S("SELECT 开台时间 FROM ICSalesDesk")).toString().mid(11, 5);
    EXPECT_TRUE(text.contains(came)) << text.toStdString();
    SalesFormArgs browse;
    browse.Mode = S("浏览");
    browse.BillName = S("顾客结帐单");
    browse.Num = loaded;
    FrmSales stored(browse, RealSalesSeams());
    stored.command(S("打印"));
    ASSERT_EQ(capture.rawJobs.size(), 3);
    const QString again = QStringDecoder("GB18030").decode(capture.rawJobs[2].bytes);
    EXPECT_TRUE(again.contains(loaded)) << again.toStdString();
    EXPECT_TRUE(again.contains(S("来客时间:"))) << again.toStdString();
    EXPECT_FALSE(again.contains(came)) << again.toStdString();
}

// 打印 on a new bill saves it first; a printer that fails then says so under the form's caption and
// the saved bill prints again.
TEST_P(SalesFormPosting, APrintFailureAfterTheSaveLeavesTheBillSavedToPrintAgain)
{
    c().exec(S("UPDATE MMAisSet SET FSalesPrintFlag = '不打印'"));
    ASSERT_TRUE(LoadAisSettings());
    print::WorkstationPrinters ws;
    ws.receiptPrinter = S("/dev/usb/lp0");
    ASSERT_TRUE(ws.save());
    print::PrintCapture capture;
    capture.failRawWith = S("缺纸");
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    enterTwoLines(form);
    form.setWay(PayCash, true);
    script.message(S("保存成功！")).message(S("打印失败！"));
    form.command(S("打印"));
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.last().text, S("打印失败！\n缺纸"));
    EXPECT_EQ(script.shownMessages.last().icon, ui::Icon::Critical);
    EXPECT_EQ(script.shownMessages.last().title, S("销售单 - 开单"));  // the caption the save was made under
    EXPECT_EQ(form.mode(), S("开单"));  // the saved counter bill is followed by the next
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales")).toInt(), 1);
    capture.failRawWith.clear();
    SalesFormArgs browse;
    browse.Mode = S("浏览");
    browse.Num = c().scalar(S("SELECT FNum FROM ICSales")).toString();
    FrmSales stored(browse, RealSalesSeams());
    stored.command(S("打印"));
    EXPECT_EQ(capture.rawJobs.size(), 1);
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales")).toInt(), 1);
}

// A counter sale left open while another workstation closes the period is refused at its save, with
// nothing stored; the form opened again takes the new period and saves.
TEST_P(SalesFormPosting, AFormOpenAcrossAnotherWorkstationsClosingRefusesItsSave)
{
    c().exec(S("UPDATE MMAisSet SET FInitFlag = TRUE, FCurrYear = 2026, FPeriodsPerYear = 12"));
    ASSERT_TRUE(LoadAisSettings());
    test::DialogScript script;
    {
        SalesFormArgs args;
        FrmSales form(args, RealSalesSeams());
        enterTwoLines(form);
        form.setWay(PayCash, true);

        Connection other;
        ASSERT_EQ(other.open(accountSet_), QString());
        const ClosingResult closing = ClosePeriod(other, 202612, {2027, 1});
        ASSERT_TRUE(closing.ok()) << closing.message.toStdString();

        script.message(ClosedPeriodText());
        EXPECT_FALSE(form.save());
        EXPECT_TRUE(script.finished());
        EXPECT_FALSE(form.saved());
    }
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales")).toInt(), 0);
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM CAGathering")).toInt(), 0);

    SalesFormArgs again;
    FrmSales form(again, RealSalesSeams());
    enterTwoLines(form);
    form.setWay(PayCash, true);
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(c().scalar(S("SELECT FPeriod FROM ICSales")).toInt(), 202701);
}

// The checks run in their order: a missing member is said before a payment that falls short.
TEST_P(SalesFormPosting, ARefusedBillStaysUnsavedWithThePostingsMessage)
{
    c().exec(S("UPDATE MMAisSet SET FInputClientRule = '必须输入'"));
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    enterLine(form, "C01", "1");
    auto* cash = form.findChild<QLineEdit*>(S("现金额"));
    cash->setText(S("50"));  // short of the 88 due
    cash->setModified(true);
    QTest::keyClick(cash, Qt::Key_Return);
    script.message(S("单据客户未指定！"));
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(form.saved());
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales")).toInt(), 0);
}

TEST_P(SalesFormPosting, ADeskCheckedOutThroughTheDialogIsPostedAndClosed)
{
    const QString loaded = checkOutDeskA1();
    const Recordset head = c().query(S("SELECT FNum, FIamt, FCashGathering, 台号 FROM ICSales"));
    ASSERT_EQ(head.rowCount(), 1);
    EXPECT_EQ(head.text(S("FNum")), loaded);
    EXPECT_EQ(head.decimal(S("FIamt")).toString(), S("148"));
    EXPECT_EQ(head.decimal(S("FCashGathering")).toString(), S("148"));
    EXPECT_EQ(head.text(S("台号")), S("A1"));
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSalesDetail WHERE 台号 = 'A1'")).toInt(), 2);
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSalesDesk WHERE 台号 = 'A1'")).toInt(), 1);
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM MMDesk")).toInt(), 0);
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSalesingDetail")).toInt(), 0);
}

TEST_P(SalesFormPosting, AReverseCheckoutFromTheReportWindowPutsTheDesksBackOnTheBoard)
{
    const QString sold = checkOutDeskA1();
    // The report window's 反结帐 on the chosen checkout bill opens the sales bill in its reverse mode.
    QString number;
    reverseCheckout(sold, [&](FrmSales& form) {
        EXPECT_EQ(form.mode(), S("开单"));
        EXPECT_EQ(form.text(S("单据字")), S("退消"));
        number = form.text(S("单据号"));
        EXPECT_EQ(number, S("TX-01-200705010044"));
        EXPECT_EQ(form.draft().calc.lines.size(), 2);
        // As the checkout bill showed them: the empty money format writes plain numbers.
        EXPECT_EQ(form.text(S("现金额")), S("148"));
        EXPECT_EQ(form.text(S("应收额")), S("148"));
    });

    const Recordset back = c().query(S("SELECT FIamt, FCashGathering, 台号 FROM ICSales WHERE FGroup = '退消'"));
    ASSERT_EQ(back.rowCount(), 1);
    EXPECT_EQ(back.decimal(S("FIamt")).toString(), S("-148"));
    EXPECT_EQ(back.decimal(S("FCashGathering")).toString(), S("-148"));
    EXPECT_EQ(back.text(S("台号")), S("A1"));
    EXPECT_EQ(c().scalar(S("SELECT 反结帐单号 FROM ICSales WHERE FNum = ?"), {sold}).toString(), S("退消-") + number);
    EXPECT_EQ(c().scalar(S("SELECT 状态 FROM MMDesk WHERE 台号 = 'A1'")).toString(), S("占用"));
    const Recordset open = c().query(S("SELECT FIncode, FQty FROM ICSalesingDetail WHERE 台号 = 'A1' ORDER BY FIncode"));
    ASSERT_EQ(open.rowCount(), 2);
    EXPECT_EQ(open.at(0, S("FIncode")).toString(), S("C01"));
    EXPECT_EQ(Decimal::fromVariant(open.at(1, S("FQty"))).toString(), S("2"));
}

// The desk bill's load: a failure shows its text, a line break and the database's own text in a
// box titled with the form's caption, and the form is not shown; desks without an open line ask
// whether to go on, and a bill without lines then posts its header with its receipts.
TEST_P(SalesFormPosting, ADeskBillSaysWhyItCannotLoadAndMayGoOnWithoutLines)
{
    test::prepareFrontDesk(c());
    test::insertDesk(c(), {S("A1")});
    c().exec(S("UPDATE MMDesk SET 锁定 = '锁定', 标记 = 5000001 WHERE 台号 = 'A1'"));
    const QString w = G().DeskWord;
    // Opens the checkout bill of the mark; answers its closing word.
    auto open = [&](const char* mainDesk, const char* mark, const std::function<void(FrmSales&)>& drive = {}) {
        SalesFormArgs args;
        args.BillName = S("顾客结帐单");
        args.MainDesk = S(mainDesk);
        args.DeskMark = S(mark);
        FrmSales form(args, RealSalesSeams());
        if (args.Mode != S("ERROR") && drive) drive(form);
        return args.Mode;
    };
    const QString caption = S("顾客结帐单 - 开单");
    {
        test::DialogScript script;
        script.message(S("无消费明细，是否继续？"), ui::Answer::No);
        EXPECT_EQ(open("A1", "5000001"), S("ERROR"));
        EXPECT_TRUE(script.finished());  // no further word
        ASSERT_EQ(script.shownMessages.size(), 1);
        EXPECT_EQ(script.shownMessages[0].title, S("提示"));
    }
    const struct {
        const char *mainDesk, *mark;
        std::function<void()> prepare;
        QString text;  // the whole text, or its first line when the database's own follows
        bool databaseText;
    } failures[] = {
        {"A1", "5000002", {}, S("没有待结帐的") + w + S("！\r\n"), false},
        {"Z9", "5000001", {}, S("指定的主结帐") + w + S("不在结帐的") + w + S("序列之中！\r\n"), false},
        // A price times quantity beyond every amount.
        {"A1", "5000001",
         [&] {
             test::insertLine(c(), {S("g1"), S("A1"), {}, S("C01"), S("90000000000"), S("100"), S("0")});
             c().exec(S("UPDATE ICSalesingDetail SET 标记 = 5000001"));
         },
         S("读取") + w + S("消费明细记录失败！\r\n") + DecimalRangeError::message(), false},
        {"A1", "5000001", [&] { c().exec(S("DROP VIEW SalesingDetail")); }, S("打开") + w + S("消费明细记录失败！\r\n"), true},
    };
    for (const auto& f : failures) {
        if (f.prepare) f.prepare();
        test::DialogScript script;
        script.message(QString());
        EXPECT_EQ(open(f.mainDesk, f.mark), S("ERROR")) << f.text.toStdString();
        ASSERT_EQ(script.shownMessages.size(), 1);
        const ui::MessageRequest& box = script.shownMessages[0];
        if (f.databaseText) {
            EXPECT_TRUE(box.text.startsWith(f.text)) << box.text.toStdString();
            EXPECT_GT(box.text.size(), f.text.size());
        } else {
            EXPECT_EQ(box.text, f.text);
        }
        EXPECT_EQ(box.icon, ui::Icon::Critical);
        EXPECT_EQ(box.title, caption);
    }
}

TEST_P(SalesFormPosting, ADeskCheckoutWithoutLinesPostsItsHeaderAndReceipts)
{
    test::prepareFrontDesk(c());
    test::insertDesk(c(), {S("A1")});
    c().exec(S("UPDATE MMDesk SET 锁定 = '锁定', 标记 = 5000001 WHERE 台号 = 'A1'"));
    SalesFormArgs args = checkoutOfA1();
    test::DialogScript script;
    script.message(S("无消费明细，是否继续？"), ui::Answer::Yes);
    FrmSales form(args, RealSalesSeams());
    ASSERT_NE(args.Mode, S("ERROR"));
    EXPECT_EQ(form.draft().calc.lines.size(), 0);
    script.message(S("［顾客结帐单］保存成功！"));
    EXPECT_TRUE(form.save());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(args.Mode, S("OK"));
    const Recordset head = c().query(S("SELECT FIamt, FNote, 台号 FROM ICSales"));
    ASSERT_EQ(head.rowCount(), 1);
    EXPECT_EQ(head.decimal(S("FIamt")), Decimal());
    EXPECT_EQ(head.text(S("FNote")), S("A1"));
    EXPECT_EQ(head.text(S("台号")), S("A1"));
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSalesDetail")).toInt(), 0);
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM CAGathering WHERE FGroup = '应收'")).toInt(), 1);
}

// A posting that fails names the bill's kind in its step text, gives the database's word (here the
// bill number already taken) on the next line, and is titled with the product's name; the bill
// stays on the form to save again.
TEST_P(SalesFormPosting, AFailedCheckoutPostingNamesTheBillAndItsNumber)
{
    G().ProductName = S("Salon Suite");
    int shown = 0;
    test::DialogScript script;
    script.form([&](QDialog& d) {
        auto& form = test::as<FrmSales>(d);
        const QString number = form.text(S("单据号"));
        c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FDate) VALUES (202612, '消费', ?, '2026-12-17')"), {number});
        form.setWay(PayCash, true);
        script.message(S("存入顾客结帐单表失败！\r\n［消费 - ") + number + S("］号单据已经存在！"));
        EXPECT_FALSE(form.save());
        ++shown;
        return int(QDialog::Rejected);
    });
    const std::unique_ptr<dlgSltJZDesk> held = holdDeskA1WithALine();
    dlgSltJZDesk& dialog = *held;
    dialog.commandClick(1);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].text.count(S("\r\n")), 1);
    EXPECT_EQ(script.shownMessages[0].title, S("Salon Suite"));
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(DeskCheckoutArgs().Result, QString());  // the dialog holds its desks for another try
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSalesingDetail WHERE 标记 = ?"), {dialog.checkoutMark()}).toInt(), 1);
}

// The closing of the settled desks runs in the bill's posting: a failure of its lines or head
// counts names the lines' step, and the bill is not saved.
TEST_P(SalesFormPosting, AClosingThatFailsInTheCheckoutPostingNamesTheLinesStep)
{
    test::DialogScript script;
    script.form([&](QDialog& d) {
        auto& form = test::as<FrmSales>(d);
        form.setWay(PayCash, true);
        script.message(S("打开手牌消费明细记录失败！\r\n"));
        EXPECT_FALSE(form.save());
        return int(QDialog::Rejected);
    });
    const std::unique_ptr<dlgSltJZDesk> held = holdDeskA1WithALine();
    dlgSltJZDesk& dialog = *held;
    c().exec(S("ALTER TABLE IC人数 RENAME TO IC人数_away"));
    dialog.commandClick(1);
    c().exec(S("ALTER TABLE IC人数_away RENAME TO IC人数"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(DeskCheckoutArgs().Result, QString());
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales")).toInt(), 0);
}

// The bill stores the rate its discount box shows, 100 included; -1 only when the box is empty
// because prices are changed instead of discounted. A sale taken over as a return under changeable
// prices shows its rate in a box that takes typing, and stores what the box reads.
TEST_P(SalesFormPosting, TheHeaderStoresTheRateItsBoxShows)
{
    const QString sold = saveTwoLines();  // under discounts: rate 100
    const struct {
        const char* priceKind;
        bool takenOver;
        const char* typed;
        const char* shown;
        const char* stored;
    } cases[] = {{"折扣", false, nullptr, "100", "100"},
                 {"变价", false, nullptr, "", "-1"},
                 {"变价", true, nullptr, "100", "100"},
                 {"变价", true, "95", "95", "95"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.priceKind) + (k.takenOver ? " taken over" : "") + (k.typed ? " typed" : ""));
        c().exec(S("DELETE FROM ICSales WHERE FNum <> ?"), {sold});
        c().exec(S("UPDATE MMAisSet SET FSnprcType = ?"), {S(k.priceKind)});
        ASSERT_TRUE(LoadAisSettings());
        SalesFormArgs args;
        if (k.takenOver) args.BillName = S("销售退货单");
        test::DialogScript script;
        FrmSales form(args, RealSalesSeams());
        if (k.takenOver) {
            SetReportWindowOpener([&](ReportArgs& a, QWidget*) { a.Caption = S("FPeriod=202612\r\nFGroup=外卖\r\nFNum=") + sold; });
            form.command(S("引入单据"));
            SetReportWindowOpener({});
        } else {
            enterTwoLines(form);
            form.setWay(PayCash, true);
        }
        QLineEdit* rate = form.findChild<QLineEdit*>(S("折扣"));
        if (k.typed) {
            rate->setFocus();
            rate->selectAll();
            QTest::keyClicks(rate, S(k.typed));
            QTest::keyClick(rate, Qt::Key_Return);
        }
        EXPECT_EQ(rate->text(), S(k.shown));
        script.message(S("保存成功！"));
        ASSERT_TRUE(form.save());
        EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FRebateRate FROM ICSales WHERE FNum <> ?"), {sold})).toString(),
                  S(k.stored));
        EXPECT_TRUE(script.finished());
    }
}

// Under the rule 不折扣 the bill stores its rebate option 0, whatever the option says.
// The bill belongs to the warehouse chosen in its list, not to the workstation's own.
TEST_P(SalesFormPosting, TheHeaderStoresTheWarehouseChosenInItsList)
{
    c().exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('W9', '二号仓', 'N')"));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    auto* list = form.findChild<QComboBox*>(S("仓库"));
    ASSERT_GE(list->findData(S("W9")), 0);
    list->setCurrentIndex(list->findData(S("W9")));
    enterTwoLines(form);
    form.setWay(PayCash, true);
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(c().scalar(S("SELECT FStorageNo FROM ICSales")).toString(), S("W9"));
}

TEST_P(SalesFormPosting, TheRuleNoDiscountStoresRebateOptionZero)
{
    checkOutDeskA1([&] {
        c().exec(S("UPDATE MMAisSet SET FRebateRule = '不折扣', FRebateOption = '单品折扣'"));
        ASSERT_TRUE(LoadAisSettings());
    });
    EXPECT_EQ(c().scalar(S("SELECT FRebateOption FROM ICSales")).toInt(), 0);
}

// The bill stores the date and time its box shows at the save: the clock's last tick, with its
// seconds, for the header and its receipts alike.
TEST_P(SalesFormPosting, TheBillStoresTheTimeItsClockShowsAtTheSave)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    enterTwoLines(form);
    form.setWay(PayCash, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.text(S("时间")).size() == 19; }, 2500));
    const QString shown = form.text(S("时间"));
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(c().scalar(S("SELECT FDate FROM ICSales")).toString(), shown);
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM CAGathering WHERE FDate = ?"), {shown}).toInt(),
              c().scalar(S("SELECT COUNT(*) FROM CAGathering")).toInt());
}

// A return taken over from a sale stores the card's balance and points total its card panel shows
// (the sale's), not the card's as it holds them at the save.
TEST_P(SalesFormPosting, AReturnTakenOverStoresTheCardsBalanceAndPointsItsPanelShows)
{
    cardOfM1With200And50Points();
    saveTwoLinesWithCard("8001");
    const QString sold = c().scalar(S("SELECT FNum FROM ICSales")).toString();
    c().exec(S("UPDATE MMCard SET FSumMark = 70, FMoney = 150 WHERE FCardNo = '8001'"));

    SalesFormArgs args;
    args.BillName = S("销售退货单");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    importSale(form, sold);
    EXPECT_EQ(form.text(S("卡积分")), S("50"));
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save());
    const Recordset back = c().query(S("SELECT FSumMark, FCardMoney FROM ICSales WHERE FGroup = '退卖'"));
    ASSERT_EQ(back.rowCount(), 1);
    EXPECT_EQ(back.decimal(S("FSumMark")).toString(), S("50"));
    EXPECT_EQ(back.decimal(S("FCardMoney")).toString(), S("200"));
}

// A card paying part of the bill and a note handed over for the rest: the change is the cash's
// alone, so a note beyond the due is refused and the cash for the rest posts without change.
TEST_P(SalesFormPosting, ACardAndANoteForTheRestGiveNoChangeOutOfTheCard)
{
    cardOfM1With200And50Points();
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_TRUE(form.readCard(S("8001")));
    enterTwoLines(form);
    form.setWay(PayCash, false);
    form.setWay(PayCard, true);
    form.setWayAmount(PayCard, *Decimal::parse(S("80")));
    form.setWay(PayCash, true);
    QLineEdit* cash = form.findChild<QLineEdit*>(S("现金额"));
    const auto typeCash = [&](const char* amount) {
        cash->setText(S(amount));
        cash->setModified(true);
        QTest::keyClick(cash, Qt::Key_Return);
    };
    typeCash("100");
    EXPECT_EQ(form.text(S("找零")), QString());
    script.message(S("收款金额［180］不能大于应收金额［113］"));
    EXPECT_FALSE(form.save());
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales")).toInt(), 0);
    typeCash("33");
    EXPECT_EQ(form.text(S("找零")), QString());
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save()) << (script.shownMessages.isEmpty() ? std::string()
                                                                 : script.shownMessages.last().text.toStdString());
    const Recordset h = c().query(S("SELECT FCardGathering, FCashGathering, FGiveChange FROM ICSales"));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.decimal(S("FCardGathering")).toString(), S("80"));
    EXPECT_EQ(h.decimal(S("FCashGathering")).toString(), S("33"));
    EXPECT_EQ(h.decimal(S("FGiveChange")).toString(), S("0"));
}


// A ticked way filled with what is left counts as changed: leaving its box checks it, so a card
// holding less than the due is cut to its balance at once.
TEST_P(SalesFormPosting, AWayFilledByItsTickIsCheckedWhenItsBoxIsLeft)
{
    cardOfM1With200And50Points();
    c().exec(S("UPDATE MMCard SET FMoney = 50"));
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(form.readCard(S("8001")));
    enterTwoLines(form);
    form.setWay(PayCash, false);
    form.findChild<QCheckBox*>(S("储值卡"))->click();
    QLineEdit* card = form.findChild<QLineEdit*>(S("储值卡额"));
    ASSERT_EQ(card->text(), S("113.00"));
    ASSERT_EQ(QApplication::focusWidget(), card);
    script.message(S("超出会员卡金额！"));
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(card->text(), S("50"));
    form.setWay(PayCash, true);
    EXPECT_EQ(form.text(S("现金额")), S("63.00"));
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FCardGathering FROM ICSales"))).toString(), S("50"));
}

// A return taken over shows its amounts as the sale stored them until a way is ticked or an amount
// accepted: from then on the due and the change are worked out, in the amount decimals.
TEST_P(SalesFormPosting, TheDueAndChangeOfAReturnTakenOverAreFormattedOncePaid)
{
    const QString sold = saveTwoLines();
    test::DialogScript script;
    SalesFormArgs args;
    args.BillName = S("销售退货单");
    FrmSales form(args, RealSalesSeams());
    form.show();
    test::ImportSale(form, sold);
    form.setWay(PayCash, true);
    EXPECT_EQ(form.text(S("应收额")), S("113.00"));
    EXPECT_EQ(form.text(S("现金额")), S("113.00"));
    EXPECT_EQ(form.text(S("找零")), S("0.00"));
    QLineEdit* cash = form.findChild<QLineEdit*>(S("现金额"));
    cash->setFocus();
    cash->setText(S("120"));
    cash->setModified(true);
    QTest::keyClick(cash, Qt::Key_Return);
    EXPECT_EQ(form.text(S("应收额")), S("113.00"));
    EXPECT_EQ(form.text(S("找零")), S("7.00"));
}
// A new bill stores the balance its card panel showed when the card was read, even when another
// workstation has moved the card's money since.
TEST_P(SalesFormPosting, ANewBillStoresTheCardsBalanceItsPanelShows)
{
    cardOfM1With200And50Points();
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_TRUE(form.readCard(S("8001")));
    enterTwoLines(form);
    form.setWay(PayCash, true);
    EXPECT_EQ(form.text(S("卡余额")), S("200"));
    c().exec(S("UPDATE MMCard SET FMoney = 180 WHERE FCardNo = '8001'"));
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FCardMoney FROM ICSales"))).toString(), S("200"));
}

// A desk line keeps where, when and by whom it was added: the bill stores its own workstation,
// warehouse, operator, times, staff and note, the stock leaves its warehouse, and a reverse
// checkout puts the same line back on the desk.
TEST_P(SalesFormPosting, ADeskLineKeepsItsStationWarehouseOperatorTimesAndStaff)
{
    const char* columns = "FPosNo, FStorageNo, 操作员, 开始时间, 结束时间, FJSNo, FJSName, FFWSNo, FFWSName, FNote, 类型";
    auto row = [&](const char* table, const char* where) {
        const Recordset r = c().query(S("SELECT ") + S(columns) + S(" FROM ") + S(table) + S(" WHERE ") + S(where));
        EXPECT_EQ(r.rowCount(), 1);
        QStringList values;
        for (int i = 0; i < r.columnCount(); ++i) values << r.at(0, i).toString().trimmed().left(16);
        return values.join(u'|');
    };
    const QString added = S("02|W9|Bob|2026-12-16T09:00|2026-12-16T09:40|T01|Tom|T02|Amy|加急|加单");
    auto asAdded = [&](QString stored) { return stored.replace(u' ', u'T'); };
    const QString sold = checkOutDeskA1([&] {
        c().exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('W9', '二号仓', 'N')"));
        c().exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('S01', 'W9', 5, 20)"));
        c().exec(S("INSERT INTO MMEmployee (FNo, FName) VALUES ('T01', 'Tom'), ('T02', 'Amy')"));
        c().exec(S("UPDATE ICSalesingDetail SET FIncode = 'S01', FPosNo = '02', FStorageNo = 'W9', 操作员 = 'Bob', "
                   "开始时间 = '2026-12-16 09:00:00', 结束时间 = '2026-12-16 09:40:00', FJSNo = 'T01', FJSName = 'Tom', "
                   "FFWSNo = 'T02', FFWSName = 'Amy', FNote = '加急' WHERE FGUID = 'g2'"));
    });
    EXPECT_EQ(asAdded(row("ICSalesDetail", "FIncode = 'S01'")), added);
    EXPECT_EQ(stock("S01", "W9"), S("3"));
    EXPECT_EQ(stock("S01", "W1"), S("10"));

    reverseCheckout(sold);
    EXPECT_EQ(asAdded(row("ICSalesingDetail", "FIncode = 'S01'")), added);
    EXPECT_EQ(stock("S01", "W9"), S("5"));
}

// A count line loaded from a desk is tinted light yellow (a stored bill's are paler); the others
// stay white.
TEST_P(SalesFormPosting, ACountLineLoadedFromADeskIsTintedLightYellow)
{
    test::prepareFrontDesk(c());
    test::insertItem(c(), S("S002"), S("护理"), S("次"));
    holdA1WithTwoLines("S002");
    c().exec(S("UPDATE ICSalesingDetail SET FBJ = '计次' WHERE FGUID = 'g2'"));
    SalesFormArgs args = checkoutOfA1();
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_NE(args.Mode, S("ERROR"));
    auto* grid = form.findChild<QTableWidget*>(S("FG"));
    ASSERT_EQ(form.draft().calc.lines.size(), 2);
    for (int r = 0; r < 2; ++r) {
        const bool count = grid->item(r, 1)->text() == u"S002";
        EXPECT_EQ(grid->item(r, 1)->background().color(), count ? QColor(0xFF, 0xFF, 0xC0) : QColor(Qt::white)) << r;
    }
    EXPECT_TRUE(script.finished());
}

// A loaded desk line carries its item's list, member and lowest prices, its stock flag as the
// Boolean's text and its discount state as stored, in the grid's hidden columns.
TEST_P(SalesFormPosting, ADeskLineKeepsItsPricesStockFlagAndDiscountStateAsRead)
{
    test::prepareFrontDesk(c());
    holdA1WithTwoLines("S01");
    c().exec(S("UPDATE ICSalesingDetail SET FSnprcOriginal = 90"));
    c().exec(S("UPDATE ICGoods_Stock SET FSnprcCard = 80, FSnprcLow = 70.5, FRebateFlag = '' WHERE FIncode = 'C01'"));
    c().exec(S("UPDATE ICGoods_Stock SET FRebateFlag = '启用' WHERE FIncode = 'S01'"));
    SalesFormArgs args = checkoutOfA1();
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_NE(args.Mode, S("ERROR"));
    auto* grid = form.findChild<QTableWidget*>(S("FG"));
    ASSERT_EQ(form.draft().calc.lines.size(), 2);
    const int haircut = grid->item(0, 1)->text() == u"C01" ? 0 : 1;
    const struct {
        int row, column;
        const char* text;
    } cells[] = {{haircut, 10, "90"}, {haircut, 11, "80"}, {haircut, 12, "70.5"}, {haircut, 13, "False"}, {haircut, 32, ""},
                 {1 - haircut, 13, "True"}, {1 - haircut, 32, "启用"}};
    for (const auto& k : cells) EXPECT_EQ(grid->item(k.row, k.column)->text(), S(k.text)) << k.row << "," << k.column;
    EXPECT_TRUE(script.finished());
}

// The desk bill opens with its desks in the note, main desk first, and its lines' prices and
// quantities in their own formats; the guest's display sees the new bill's 0 and then the amount
// due once, not each line as it is read.
TEST_P(SalesFormPosting, ADeskBillShowsItsDesksInTheNoteAndItsLinesInTheirFormats)
{
    test::Pty pty;
    test::prepareFrontDesk(c());
    c().exec(S("UPDATE MMAisSet SET FDecimalSnprc = 2, FDecimalQty = 2, FClientLED_Rule = '启用', FClientLED_Port = ?, "
               "FClientLED_Baud = '9600'"),
             {pty.path()});
    ASSERT_TRUE(LoadAisSettings());
    test::insertItem(c(), S("S002"), S("护理"), S("次"));
    test::insertDesk(c(), {S("B2")});
    test::insertDesk(c(), {S("A1")});
    c().exec(S("UPDATE MMDesk SET 开台时间 = '2026-12-16 11:00' WHERE 台号 = 'A1'"));  // the main desk came last
    test::insertLine(c(), {S("g1"), S("A1"), {}, S("S002"), S("12.345"), S("2"), S("24.69")});
    test::insertLine(c(), {S("g2"), S("B2"), {}, S("C01"), S("98.76"), S("1"), S("98.76")});
    c().exec(S("UPDATE ICSalesingDetail SET 标记 = 5000001"));
    c().exec(S("UPDATE MMDesk SET 锁定 = '锁定', 标记 = 5000001"));
    SalesFormArgs args = checkoutOfA1();
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_NE(args.Mode, S("ERROR"));
    const auto frame = [](const char* amount, char kind) { return QByteArray("\x18\x1bQA") + amount + "\r\x1bs" + kind; };
    EXPECT_EQ(pty.readAll(), frame("0", '0') + frame("123", '3'));
    EXPECT_EQ(form.text(S("备注")), S("A1,B2"));
    auto* grid = form.findChild<QTableWidget*>(S("FG"));
    const struct {
        int row, column;
        const char* text;
    } cells[] = {{0, 4, "12.345"}, {0, 5, "2.00"}, {0, 6, "24.69"}, {1, 4, "98.76"}, {1, 5, "1.00"}};
    for (const auto& k : cells) EXPECT_EQ(grid->item(k.row, k.column)->text(), S(k.text)) << k.row << "," << k.column;
    script.message(S("［顾客结帐单］保存成功！"));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(c().scalar(S("SELECT FNote FROM ICSales")).toString(), S("A1,B2"));
    EXPECT_TRUE(script.finished());
}

// 调阅 of a report row opens the row's bill for browsing as the kind its word names.
TEST_P(SalesFormPosting, TheBillBehindAReportRowOpensForBrowsingAsItsKind)
{
    const QString sold = checkOutDeskA1();
    test::DialogScript script;
    script.form([&](QDialog& d) {
        auto& form = test::as<FrmSales>(d);
        EXPECT_EQ(form.mode(), S("浏览"));
        EXPECT_EQ(form.windowTitle(), S("顾客结帐单 - 浏览"));
        EXPECT_EQ(form.text(S("单据号")), sold);
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(OpenReportBill(S("salesdetail"), S("202612"), S("消费"), sold, nullptr));
    EXPECT_TRUE(script.finished());
}

// A stored counter bill as the form shows it: the bill's serial before every line, a free line's
// type before its note and its amount 0, no rate where none was stored, a count-card line tinted;
// no points, no round-off and no whole-bill rate (stored -1) leave their boxes empty.
TEST_P(SalesFormPosting, AStoredBillIsShownAsItWasStored)
{
    c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FSamt, FIamt, FCashGathering, FRebateRate, FAddMark, 抹零) "
               "VALUES (202612, '外卖', 'S-1', 20, 20, 20, -1, 0, 0)"));
    const int serial = c().scalar(S("SELECT FSerialNum FROM ICSales WHERE FNum = 'S-1'")).toInt();
    c().exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FSnprcOriginal, FIamt, "
               "FRebateRate, FNote, 类型, FBJ) VALUES "
               "(1, 202612, '外卖', 'S-1', 'C01', 1, 88, 88, 0, -1, '生日', '赠单', ''), "
               "(2, 202612, '外卖', 'S-1', 'S01', 2, 9, 10, 18, 90, '', '', '计次')"));
    SalesFormArgs args;
    args.Mode = S("浏览");
    args.Num = S("S-1");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_EQ(form.mode(), S("浏览"));
    auto* grid = form.findChild<QTableWidget*>(S("FG"));
    const struct {
        int row, column;
        const char* text;
    } cells[] = {{0, 0, ""}, {1, 0, ""},  {0, 6, "0.00"}, {1, 6, "20.00"},
                 {0, 7, "(赠单)生日"}, {1, 7, ""}, {0, 14, ""}, {1, 14, "90%"}};
    for (const auto& k : cells) {
        const QString want = k.column == 0 ? QString::number(serial) : S(k.text);
        ASSERT_NE(grid->item(k.row, k.column), nullptr);
        EXPECT_EQ(grid->item(k.row, k.column)->text(), want) << k.row << "," << k.column;
    }
    EXPECT_EQ(grid->item(0, 1)->background().color(), QColor(Qt::white));
    EXPECT_EQ(grid->item(1, 1)->background().color(), QColor(0xFD, 0xFF, 0xEE));
    EXPECT_EQ(form.text(S("本次积分")), QString());
    EXPECT_EQ(form.text(S("抹零额")), QString());
    auto* rate = form.findChild<QLineEdit*>(S("折扣"));
    EXPECT_EQ(rate->text(), QString());
    EXPECT_FALSE(rate->isEnabled());
    EXPECT_FALSE(form.findChild<QLabel*>(S("Label_7"))->isEnabled());
    EXPECT_EQ(form.findChild<QLineEdit*>(S("单价"))->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(script.finished());
}

// A stored bill's amounts read in the money format of the settings, its card balance too; the
// points keep two decimals and the amount due is the stored one.
TEST_P(SalesFormPosting, AStoredBillsAmountsReadInTheMoneyFormat)
{
    c().exec(S("UPDATE MMAisSet SET FCurrencyFormat = '￥#,##0.00'"));
    ASSERT_TRUE(LoadAisSettings());
    c().exec(S("INSERT INTO MMClient (FNo, FName, FFlag) VALUES ('M1', '李丽', 'N')"));
    c().exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FMaxMoney, FCardState) VALUES ('8001', 'M1', 10, 0, '使用')"));
    c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FCardNo, FClientNo, FSamt, FIamt, FCntJE, 抹零, FCashGathering, "
               "FCardGathering, FGiveChange, FAddMark, FCardMoney, FSumMark, FRebateRate) "
               "VALUES (202612, '外卖', 'S-2', '8001', 'M1', 1500, 1234.5, 0, 0.5, 1300, 0, 66, 12.3, 2000, 40, 100)"));
    SalesFormArgs args;
    args.Mode = S("浏览");
    args.Num = S("S-2");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    ASSERT_EQ(form.mode(), S("浏览"));
    const struct {
        const char* box;
        const char* text;
    } boxes[] = {{"未折扣金额", "￥1,500.00"}, {"折后额", "￥1,234.50"}, {"计次额", "￥0.00"}, {"抹零额", "￥0.50"},
                 {"应收额", "￥1,234.00"},   {"现金额", "￥1,300.00"}, {"储值卡额", ""},     {"找零", "￥66.00"},
                 {"本次积分", "12.30"},      {"卡余额", "￥2,000.00"}};
    for (const auto& k : boxes) EXPECT_EQ(form.text(S(k.box)), S(k.text)) << k.box;
    EXPECT_TRUE(script.finished());
}

TEST_P(SalesFormPosting, AReturnImportsTheSaleChosenInTheReportWindow)
{
    const QString sold = saveTwoLines();
    test::DialogScript script;

    const QString role = Profile().role;
    Profile().role = S("前台");
    G().ShiftInfo.ShiftId = S("S7");
    ReportArgs seen;
    SetReportWindowOpener([&](ReportArgs& a, QWidget*) {
        seen = a;
        a.Caption = S("FPeriod=202612\r\nFGroup=外卖\r\nFNum=") + sold;
    });
    SalesFormArgs args;
    args.BillName = S("销售退货单");
    FrmSales form(args, RealSalesSeams());
    form.command(S("引入单据"));
    SetReportWindowOpener({});
    Profile().role = role;
    EXPECT_EQ(seen.ReportId, S("348"));
    EXPECT_EQ(seen.TableKey, S("SALES"));
    EXPECT_EQ(seen.Action, S("选择单据"));
    EXPECT_EQ(seen.Caption, S("浏览外卖单记录"));
    EXPECT_EQ(seen.Filter, S("FGroup = ? AND 班次ID = ?"));  // the front desk offers this shift's bills
    EXPECT_EQ(seen.FilterValues, (QVariantList{S("外卖"), S("S7")}));

    EXPECT_EQ(form.mode(), S("开单"));
    EXPECT_EQ(form.text(S("单据字")), S("退卖"));
    EXPECT_EQ(form.text(S("单据号")), S("TM-01-200705010044"));
    EXPECT_EQ(form.text(S("现金额")), S("113"));
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save());
    const Recordset back = c().query(S("SELECT FIamt, FCashGathering FROM ICSales WHERE FGroup = '退卖'"));
    ASSERT_EQ(back.rowCount(), 1);
    EXPECT_EQ(back.decimal(S("FIamt")).toString(), S("-113"));
    EXPECT_EQ(back.decimal(S("FCashGathering")).toString(), S("-113"));
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FQty FROM ICStorage WHERE FIncode = 'S01'"))).toString(), S("10"));
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales WHERE 反结帐单号 <> ''")).toInt(), 0);  // no reverse checkout
}

// 销售开单 opens the counter sale; with the bill name 销售退货单 as its parameter (the board's 退货
// menu item) it opens the counter return.
TEST_P(SalesFormPosting, TheSalesCommandOpensTheKindItsParameterNames)
{
    ConnectSalesForm();
    QStringList words;
    test::DialogScript script;
    for (int i = 0; i < 2; ++i)
        script.form([&](QDialog& d) {
            words << test::as<FrmSales>(d).text(S("单据字"));
            d.reject();
            return int(QDialog::Rejected);
        });
    DispatchCommand(S("销售开单"));
    DispatchCommand(S("销售开单"), S("销售退货单"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(words, (QStringList{S("外卖"), S("退卖")}));
}

// A stored bill's workstation is looked up as the bill is shown: the workstation list takes its
// name; a workstation that is gone is said, and its box left empty.
TEST_P(SalesFormPosting, AStoredBillsWorkstationIsLookedUp)
{
    c().exec(S("UPDATE MMPos SET FName = '收银一号' WHERE FPosNo = ?"), {G().PosNo});
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    QStringList sold;
    for (int i = 0; i < 2; ++i) {
        enterLine(form, "C01", "1");
        sold << form.draft().billNo;
        script.message(S("保存成功！"));
        ASSERT_TRUE(form.save());  // the next new bill follows
    }
    c().exec(S("UPDATE ICSales SET FPosNo = 'GONE' WHERE FNum = ?"), {sold[1]});
    auto* list = form.findChild<QComboBox*>(S("工作端列表"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isVisible());

    const auto press = [&](const char* key) {
        QAction* a = form.findChild<QAction*>(S(key));
        if (!a) a = form.findChild<QAction*>(S("menu_") + S(key));
        ASSERT_NE(a, nullptr) << key;
        a->trigger();
    };
    press("首张单");
    EXPECT_EQ(form.text(S("单据号")), sold[0]);
    EXPECT_EQ(form.text(S("工作端")), G().PosNo);
    EXPECT_EQ(list->currentText(), S("收银一号"));

    script.message(S("此工作端不存在！"));
    press("下一张");
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 3);
    EXPECT_EQ(script.shownMessages[2].icon, ui::Icon::Critical);
    EXPECT_EQ(form.text(S("单据号")), sold[1]);
    EXPECT_EQ(form.text(S("工作端")), QString());
}

TEST_P(SalesFormPosting, TheToolbarStepsThroughTheStoredBillsOfItsWordAndPeriod)
{
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    // Three counter sales; a return and a sale of another period lie between and after them.
    QStringList sold;
    for (const char* qty : {"1", "2", "3"}) {
        enterLine(form, "C01", qty);
        sold << form.draft().billNo;
        script.message(S("保存成功！"));
        ASSERT_TRUE(form.save());  // the next new bill follows
        c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum) VALUES (202612, '退卖', ?), (202611, '外卖', ?)"),
                 {S("R") + qty, S("OLD") + qty});
    }
    ASSERT_EQ(form.mode(), S("开单"));
    auto press = [&](const char* key) {
        QAction* a = form.findChild<QAction*>(S(key));
        if (!a) a = form.findChild<QAction*>(S("menu_") + S(key));
        ASSERT_NE(a, nullptr) << key;
        a->trigger();
    };
    struct Step {
        const char* key;
        const char* typed;  // the number answered for 指定单号 (nullptr: cancelled)
        int shown;          // index into sold of the bill on show afterwards
        const char* message;
    };
    const Step steps[] = {
        {"下一张", nullptr, 2, nullptr},  // a new bill steps from the last one
        {"上一张", nullptr, 1, nullptr},
        {"上一张", nullptr, 0, nullptr},
        {"上一张", nullptr, 0, nullptr},  // the first: nothing before it, no message
        {"下一张", nullptr, 1, nullptr},
        {"末张单", nullptr, 2, nullptr},
        {"下一张", nullptr, 2, nullptr},  // the last: nothing after it
        {"首张单", nullptr, 0, nullptr},
        {"指定单号", "third", 2, nullptr},
        {"指定单号", "NOPE", 2, "指定的销售单不存在。"},
        {"指定单号", "R1", 2, "指定的销售单不存在。"},  // another word's number
        {"定位", "   ", 2, nullptr},
        {"指定单号", nullptr, 2, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.key) + " " + (step.typed ? step.typed : "-"));
        if (S(step.key) == S("指定单号") || S(step.key) == S("定位"))
            script.input(step.typed ? std::optional<QString>(S(step.typed) == S("third") ? sold[2] : S(step.typed))
                                    : std::nullopt);
        if (step.message) script.message(S(step.message));
        press(step.key);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(form.mode(), S("浏览"));
        EXPECT_EQ(form.text(S("单据号")), sold[step.shown]);
    }
    EXPECT_EQ(form.text(S("应收额")), S("264"));  // the bill of three haircuts, loaded whole
    EXPECT_EQ(form.text(S("期间")), S("202612"));

    // The period button browses another period's bills, or every period's.
    form.choosePeriod(202611);
    EXPECT_EQ(form.text(S("期间")), S("202611"));
    EXPECT_EQ(form.text(S("单据号")), S("OLD1"));
    press("下一张");
    EXPECT_EQ(form.text(S("单据号")), S("OLD2"));
    form.choosePeriod(0);
    EXPECT_EQ(form.text(S("单据号")), sold[0]);
    EXPECT_EQ(form.text(S("期间")), S("202612"));  // the bill's own
    form.choosePeriod(202612);

    // A new bill with lines is given up only when the cashier agrees.
    form.command(S("保存"));
    enterLine(form, "S01", "1");
    script.message(S("放弃正在编辑销售单的保存吗？"), ui::Answer::No);
    press("首张单");
    EXPECT_EQ(form.mode(), S("开单"));
    EXPECT_EQ(form.draft().calc.lines.size(), 1);
    script.message(S("放弃正在编辑销售单的保存吗？"), ui::Answer::Yes);
    press("首张单");
    EXPECT_EQ(form.text(S("单据号")), sold[0]);
    EXPECT_TRUE(script.finished());

    // A browse opened without a number shows the first bill of its period; an empty period, none.
    SalesFormArgs browse;
    browse.Mode = S("浏览");
    browse.Period = S("202611");
    FrmSales old(browse, RealSalesSeams());
    EXPECT_EQ(old.text(S("单据号")), S("OLD1"));
    SalesFormArgs empty;
    empty.Mode = S("浏览");
    empty.Period = S("202601");
    FrmSales none(empty, RealSalesSeams());
    EXPECT_EQ(empty.Mode, S("浏览"));
    EXPECT_EQ(none.text(S("单据号")), QString());
    EXPECT_TRUE(script.finished());
}

// A returned line kept on its desk (a negative line of type 退单) takes its goods and money off the
// checkout: the bill charges what stays, the returned goods stay in the warehouse, the bill keeps
// the line negative, and a reverse checkout puts it back on the desk as it stood.
TEST_P(SalesFormPosting, AReturnedLineKeptOnTheDeskTakesItsGoodsAndMoneyOffTheBill)
{
    test::prepareFrontDesk(c());
    test::insertDesk(c(), {S("A1")});
    test::insertLine(c(), {S("g1"), S("A1"), {}, S("C01"), S("88"), S("1"), S("88")});
    test::insertLine(c(), {S("g2"), S("A1"), {}, S("C01"), S("88"), S("-1"), S("-88"), S("退单")});
    test::insertLine(c(), {S("g3"), S("A1"), {}, S("S01"), S("12.5"), S("2"), S("25")});
    test::insertLine(c(), {S("g4"), S("A1"), {}, S("S01"), S("12.5"), S("-1"), S("-12.5"), S("退单")});
    c().exec(S("UPDATE ICSalesingDetail SET FStorageNo = 'W1'"));
    const auto lines = [&](const char* table) {
        const Recordset r = c().query(S("SELECT FIncode, FQty, FIamt, 类型 FROM ") + S(table) + S(" ORDER BY FIncode, FQty"));
        QStringList v;
        for (int i = 0; i < r.rowCount(); ++i)
            v << r.at(i, S("FIncode")).toString() + u' ' + Decimal::fromVariant(r.at(i, S("FQty"))).toString() + u' '
                     + Decimal::fromVariant(r.at(i, S("FIamt"))).toString() + u' ' + r.at(i, S("类型")).toString();
        return v;
    };
    const QStringList onTheDesk = lines("ICSalesingDetail");
    const QString sold = checkOut("A1", [&](FrmSales& form, test::DialogScript& script) {
        EXPECT_EQ(form.text(S("折后额")), S("12.50"));
        EXPECT_EQ(form.text(S("应收额")), S("12.00"));
        form.setWay(PayCash, true);
        script.message(S("保存成功！"));
        EXPECT_TRUE(form.save());
    });
    const Recordset head = c().query(S("SELECT FIamt, FCashGathering FROM ICSales WHERE FNum = ?"), {sold});
    ASSERT_EQ(head.rowCount(), 1);
    EXPECT_EQ(head.decimal(S("FIamt")).toString(), S("12.5"));
    EXPECT_EQ(head.decimal(S("FCashGathering")).toString(), S("12"));
    EXPECT_EQ(lines("ICSalesDetail"),
              (QStringList{S("C01 -1 -88 退单"), S("C01 1 88 加单"), S("S01 -1 -12.5 退单"), S("S01 2 25 加单")}));
    EXPECT_EQ(stock("S01", "W1"), S("9"));
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FQty FROM ICGoods_Stock WHERE FIncode = 'S01'"))).toString(), S("9"));

    reverseCheckout(sold);
    EXPECT_EQ(lines("ICSalesingDetail"), onTheDesk);
    EXPECT_EQ(stock("S01", "W1"), S("10"));
}

// A line taken off a checkout's grid is billed nowhere yet: it goes back to its desk unsettled, the
// desk stays on the board with it (the billed line settled there), and the next checkout bills it.
TEST_P(SalesFormPosting, ALineTakenOffTheCheckoutGoesBackToItsDeskUnsettled)
{
    test::prepareFrontDesk(c());
    test::insertItem(c(), S("S002"), S("护理"), S("次"));
    test::insertDesk(c(), {S("A1")});
    test::insertLine(c(), {S("g1"), S("A1"), {}, S("C01"), S("88"), S("1"), S("88")});
    test::insertLine(c(), {S("g2"), S("A1"), {}, S("S002"), S("30"), S("2"), S("60")});
    const auto pay = [&](FrmSales& form, test::DialogScript& script) {
        form.setWay(PayCash, true);
        script.message(S("保存成功！"));
        EXPECT_TRUE(form.save());
    };
    const QString first = checkOut("A1", [&](FrmSales& form, test::DialogScript& script) {
        test::TakeOffLine(form, S("S002"));
        ASSERT_EQ(form.draft().calc.lines.size(), 1);
        EXPECT_EQ(form.text(S("应收额")), S("88.00"));
        pay(form, script);
    });
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FIamt FROM ICSales WHERE FNum = ?"), {first})).toString(), S("88"));
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSalesDetail")).toInt(), 1);
    const Recordset desk = c().query(S("SELECT 状态, 锁定, 标记 FROM MMDesk WHERE 台号 = 'A1'"));
    ASSERT_EQ(desk.rowCount(), 1);
    EXPECT_EQ(desk.text(S("状态")) + u'|' + desk.text(S("锁定")) + u'|' + desk.at(0, S("标记")).toString(), S("占用||-1"));
    const auto line = [&](const char* guid) {
        const Recordset r = c().query(S("SELECT 状态, 标记 FROM ICSalesingDetail WHERE FGUID = ?"), {S(guid)});
        return r.isEmpty() ? QString() : r.text(S("状态")) + u'|' + r.at(0, S("标记")).toString();
    };
    EXPECT_EQ(line("g1"), S("结帐|-1"));
    EXPECT_EQ(line("g2"), S("|-1"));
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM IC人数")).toInt(), 0);  // the guest has not left

    const QString second = checkOut("A1", [&](FrmSales& form, test::DialogScript& script) {
        ASSERT_EQ(form.draft().calc.lines.size(), 1);
        EXPECT_EQ(form.text(S("应收额")), S("60.00"));
        pay(form, script);
    });
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSalesDetail WHERE FNum = ? AND FIncode = 'S002'"), {second}).toInt(), 1);
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM MMDesk")).toInt(), 0);
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSalesingDetail")).toInt(), 0);
}

// The warehouse list: a new bill starts from the workstation's warehouse whatever the last bill
// chose, a stored bill shows its own, and a return taken over from a stored sale puts its goods
// back in the warehouse they left, whatever the list says when it is saved.
// A counter bill moves the stock of the warehouse its list shows: a return taken over from a sale
// shows the sale's, and the goods come back into the one the cashier leaves chosen.
TEST_P(SalesFormPosting, TheWarehouseListFollowsItsBillAndAReturnGoesBackIntoTheWarehouseChosen)
{
    c().exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('W9', '二号仓', 'N')"));
    c().exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('S01', 'W9', 5, 20)"));
    const auto shown = [](FrmSales& f) { return f.findChild<QComboBox*>(S("仓库"))->currentData().toString(); };
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    auto* list = form.findChild<QComboBox*>(S("仓库"));
    EXPECT_EQ(shown(form), S("W1"));
    list->setCurrentIndex(list->findData(S("W9")));
    enterTwoLines(form);
    const QString sold = form.draft().billNo;
    form.setWay(PayCash, true);
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save());
    EXPECT_EQ(stock("S01", "W9"), S("3"));
    EXPECT_EQ(shown(form), S("W1"));  // the next bill

    SalesFormArgs browse;
    browse.Mode = S("浏览");
    browse.Num = sold;
    FrmSales stored(browse, RealSalesSeams());
    EXPECT_EQ(shown(stored), S("W9"));

    SalesFormArgs returnArgs;
    returnArgs.BillName = S("销售退货单");
    FrmSales back(returnArgs, RealSalesSeams());
    EXPECT_EQ(shown(back), S("W1"));
    test::ImportSale(back, sold);
    EXPECT_EQ(shown(back), S("W9"));
    auto* returnList = back.findChild<QComboBox*>(S("仓库"));
    returnList->setCurrentIndex(returnList->findData(S("W1")));
    script.message(S("保存成功！"));
    ASSERT_TRUE(back.save());
    EXPECT_EQ(stock("S01", "W9"), S("3"));
    EXPECT_EQ(stock("S01", "W1"), S("12"));
    // The line keeps the warehouse it was sold from.
    EXPECT_EQ(c().scalar(S("SELECT FStorageNo FROM ICSalesDetail WHERE FGroup = '退卖' AND FIncode = 'S01'")).toString(), S("W9"));
    EXPECT_TRUE(script.finished());
}

// A sale is taken back no more than it sold: each return imported from it takes at most what the
// sale sold less what its earlier returns took, so part of it may be returned, and the rest later.
TEST_P(SalesFormPosting, ASaleIsReturnedNoMoreThanItSold)
{
    const QString sold = saveTwoLines();
    test::DialogScript script;

    SalesFormArgs args;
    args.BillName = S("销售退货单");
    FrmSales back(args, RealSalesSeams());
    const struct {
        const char* takenOff;  // the line left out of the return, if any
        const char* refusal;   // "" when the return is saved
    } returns[] = {
        {"C01", ""},                                                  // the shampoo first
        {"", "商品［S01-洗发水］退货数量超出原单据可退数量（0）。"},  // the whole sale again
        {"S01", ""},                                                  // the haircut after it
        {"S01", "商品［C01-剪发］退货数量超出原单据可退数量（0）。"},  // nothing is left
    };
    for (const auto& r : returns) {
        SCOPED_TRACE(r.takenOff);
        test::ImportSale(back, sold);
        ASSERT_EQ(back.mode(), S("开单"));
        if (*r.takenOff) test::TakeOffLine(back, S(r.takenOff));
        script.message(*r.refusal ? S(r.refusal) : S("保存成功！"));
        EXPECT_EQ(back.save(), !*r.refusal);
        EXPECT_TRUE(script.finished());
        if (*r.refusal) back.newBill();
    }
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales WHERE FGroup = '退卖' AND FGroup0 = '外卖' AND FNum0 = ?"), {sold})
                  .toInt(),
              2);
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT SUM(FCashGathering) FROM ICSales"))), Decimal());
    EXPECT_EQ(stock("S01", "W1"), S("10"));
}

// A card read after another card's stored-value payment was ticked takes that payment over; a card
// whose 减值 is off is refused at the save and keeps its money.
TEST_P(SalesFormPosting, AnotherCardTypedAfterTheCardPaymentPaysOnlyWhenItMayPay)
{
    c().exec(S("UPDATE MMAisSet SET FCardPwdRule = '禁用', 读卡规则 = '允许键盘输入'"));
    ASSERT_TRUE(LoadAisSettings());
    c().exec(S("INSERT INTO MMClient (FNo, FName, FFlag) VALUES ('M1', '李丽', 'N')"));
    c().exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FCardState, FDecFlag, FAddFlag) VALUES "
               "('8001', 'M1', 200, '使用', TRUE, TRUE), ('8002', 'M1', 200, '使用', FALSE, TRUE)"));
    const auto type = [](FrmSales& f, const char* name, const char* text) {
        QLineEdit* e = f.findChild<QLineEdit*>(S(name));
        e->setText(S(text));
        e->setModified(true);
        QTest::keyClick(e, Qt::Key_Return);
    };
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    enterLine(form, "C01", "1");
    type(form, "会员卡号", "8001");
    form.setWay(PayCash, false);
    form.setWay(PayCard, true);
    EXPECT_EQ(form.text(S("储值卡额")), S("88.00"));
    type(form, "会员卡号", "8002");
    ASSERT_EQ(form.draft().cardNo, S("8002"));
    EXPECT_EQ(form.text(S("储值卡额")), S("88.00"));
    script.message(S("本卡不能用于结算，其“减值”属性被禁止。"));
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales")).toInt(), 0);
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8002'"))).toString(), S("200"));

    // The card that may pay pays, read again the same way.
    type(form, "会员卡号", "8001");
    script.message(S("保存成功！"));
    ASSERT_TRUE(form.save());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8001'"))).toString(), S("112"));
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8002'"))).toString(), S("200"));
}

// A sale credits 10 % of itself to the card; once that credit is spent, returning the sale would take
// the card below 0: the return is refused, and nothing of it is stored.
TEST_P(SalesFormPosting, AReturnNeverTakesACardsSpentCreditBelowZero)
{
    c().exec(S("UPDATE MMAisSet SET FConsumeAddRule = '启用', FConsumeAddOption = '整单计算', FConsumeAddRate = '0.1', "
               "FCardPwdRule = '禁用'"));
    ASSERT_TRUE(LoadAisSettings());
    c().exec(S("INSERT INTO MMClient (FNo, FName, FFlag) VALUES ('M1', '李丽', 'N')"));
    c().exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FCardState, FConsumeAddFlag, FAddFlag, FDecFlag) "
               "VALUES ('8001', 'M1', 0, '使用', TRUE, TRUE, TRUE)"));
    saveTwoLinesWithCard("8001");
    const QString sold = c().scalar(S("SELECT FNum FROM ICSales")).toString();
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8001'"))).toString(), S("11.3"));
    c().exec(S("UPDATE MMCard SET FMoney = 0 WHERE FCardNo = '8001'"));  // the credit is spent

    SetReportWindowOpener([&](ReportArgs& a, QWidget*) { a.Caption = S("FPeriod=202612\r\nFGroup=外卖\r\nFNum=") + sold; });
    SalesFormArgs args;
    args.BillName = S("销售退货单");
    test::DialogScript script;
    FrmSales form(args, RealSalesSeams());
    form.command(S("引入单据"));
    SetReportWindowOpener({});
    ASSERT_EQ(form.draft().cardNo, S("8001"));
    script.message(S("存入会员卡表失败！\r\n会员卡［8001］储值金额为：0.00，扣回消费储值11.30后将小于零，不能退单！"));
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM ICSales WHERE FGroup = '退卖'")).toInt(), 0);
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FMoney FROM MMCard WHERE FCardNo = '8001'"))).toString(), S("0"));
}

// A return pays back for each item no more than the sale charged for it, and through each way no
// more than the sale took through it, both less what the sale's earlier returns paid back; the
// earlier returns are the sale's own, read in their own period.
TEST_P(SalesFormPosting, AReturnPaysBackNoMoreThanTheSaleTookPerItemAndPerWay)
{
    c().exec(S("UPDATE MMAisSet SET FRebateOption = '单品折扣', FRebateRule = '手工输入'"));
    ASSERT_TRUE(LoadAisSettings());
    const QString sold = saveTwoLines();
    SalesFormArgs args;
    args.BillName = S("销售退货单");
    test::DialogScript script;
    FrmSales back(args, RealSalesSeams());

    // The haircut's line typed at twice its price: 176 back for a line sold at 88.
    test::ImportSale(back, sold);
    test::TakeOffLine(back, S("S01"));
    auto* grid = back.findChild<QTableWidget*>(S("FG"));
    grid->setFocus();
    grid->setCurrentCell(0, 1);
    QTest::keyClick(&back, Qt::Key_F8);
    auto* rate = back.findChild<QLineEdit*>(S("折扣值"));
    rate->setText(S("200"));
    rate->setModified(true);
    back.findChild<QPushButton*>(S("Update"))->click();
    ASSERT_EQ(back.text(S("折后额")), S("176.00"));
    back.setWay(PayCash, true);
    script.message(S("商品［C01-剪发］退货金额超出原单据可退金额（88）。"));
    EXPECT_FALSE(back.save());
    EXPECT_TRUE(script.finished());

    // The shampoo back, then a line of another period's bill of the same word and number: not
    // this sale's return, so the haircut may still come back.
    back.newBill();
    test::ImportSale(back, sold);
    test::TakeOffLine(back, S("C01"));
    script.message(S("保存成功！"));
    ASSERT_TRUE(back.save());
    c().exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FIamt) "
               "SELECT 99, 202611, FGroup, FNum, 'C01', -1, -88 FROM ICSales WHERE FGroup = '退卖'"));
    test::ImportSale(back, sold);
    test::TakeOffLine(back, S("S01"));
    script.message(S("保存成功！"));
    EXPECT_TRUE(back.save());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT SUM(FCashGathering - FGiveChange) FROM ICSales"))), Decimal());
}

// A bill stored while a discounted line's amount was its four-place price times its quantity (9.99 at
// 87.5 % is 8.7412, four of them 34.96) under a header that charged 34.97 is taken back whole: the
// line is worth what its price, rate and quantity give, as the header charged it.
TEST_P(SalesFormPosting, AnOlderBillsDiscountedLineIsTakenBackWhole)
{
    c().exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FDate, FSamt, FIamt, FCashGathering, FRebateRate) "
               "VALUES (202612, '外卖', 'W-OLD', '2026-12-17', 39.96, 34.97, 34.97, 100)"));
    c().exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FSnprcOriginal, FIamt, "
               "FRebateRate) VALUES (1, 202612, '外卖', 'W-OLD', 'C01', 4, 8.7412, 9.99, 34.96, 87.5)"));
    SalesFormArgs args;
    args.BillName = S("销售退货单");
    test::DialogScript script;
    FrmSales back(args, RealSalesSeams());
    test::ImportSale(back, S("W-OLD"));
    ASSERT_EQ(back.text(S("折后额")), S("34.97"));
    back.setWay(PayCash, true);
    script.message(S("保存成功！"));
    EXPECT_TRUE(back.save());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FCashGathering FROM ICSales WHERE FGroup = '退卖'"))).toString(),
              S("-34.97"));
}

// A sale let off free is returned as 免单, signed off anew: never for cash out of the drawer.
TEST_P(SalesFormPosting, AFreeSaleIsReturnedAsFreeNeverForCash)
{
    c().exec(S("INSERT INTO MMEmployee (FNo, FName, 工作, 登录密码, 权限) VALUES ('0001', '主管', '系统操作员', ?, 'QDQX=T')"),
             {HashPassword(S("boss"))});
    test::DialogScript script;
    signOffFree(script);
    QString sold;
    {
        SalesFormArgs args;
        FrmSales sale(args, RealSalesSeams());
        enterTwoLines(sale);
        sale.setWay(PayCash, false);
        sale.findChild<QCheckBox*>(S("免单"))->click();
        ASSERT_EQ(sale.text(S("免单额")), S("113.00"));
        sold = sale.draft().billNo;
        script.message(S("保存成功！"));
        ASSERT_TRUE(sale.save());
    }
    SalesFormArgs args;
    args.BillName = S("销售退货单");
    FrmSales back(args, RealSalesSeams());
    test::ImportSale(back, sold);
    // The sale's 免单 stays ticked as it was loaded; its sign-off is not the return's, which is asked
    // for anew at the save.
    auto* free = back.findChild<QCheckBox*>(S("免单"));
    EXPECT_TRUE(free->isChecked());
    EXPECT_EQ(back.text(S("免单额")), S("113"));
    script.message(S("免单没有签单人，请重新勾选免单！"));
    EXPECT_FALSE(back.save());
    free->click();
    EXPECT_EQ(back.text(S("免单额")), QString());
    back.setWay(PayCash, true);
    ASSERT_EQ(back.text(S("现金额")), S("113.00"));
    script.message(S("结算方式［现金］退款金额超出原单据可退金额（0）。"));
    EXPECT_FALSE(back.save());
    back.setWay(PayCash, false);
    signOffFree(script);
    back.findChild<QCheckBox*>(S("免单"))->click();
    script.message(S("保存成功！"));
    EXPECT_TRUE(back.save());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT SUM(FCashGathering) FROM ICSales"))), Decimal());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT SUM(FQDGathering) FROM ICSales"))), Decimal());
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM CAGathering WHERE FGroup = '免单' AND COALESCE(FEmployee, '') <> ''")).toInt(), 2);
}

// A bill below 0 with cash ticked pays its due out of the cash, with no change, and keeps the
// round-off the automatic rule drops there (away from zero); a round-off typed on it lies between
// the whole amount and that automatic one.
TEST_P(SalesFormPosting, ABillBelowZeroPaysItsDueOutOfTheCashAndKeepsItsAutomaticRoundOff)
{
    c().exec(S("UPDATE MMAisSet SET 抹零规则 = '自动抹零', 抹零 = 1"));
    ASSERT_TRUE(LoadAisSettings());
    SalesFormArgs args;
    test::DialogScript script;
    {
        FrmSales f(args, RealSalesSeams());
        enterLine(f, "C01", "-1");
        enterLine(f, "S01", "-1");
        ASSERT_EQ(f.text(S("折后额")), S("-100.50"));
        EXPECT_EQ(f.text(S("抹零额")), S("0.50"));
        EXPECT_EQ(f.text(S("应收额")), S("-101.00"));
        EXPECT_EQ(f.text(S("现金额")), S("-101.00"));
        EXPECT_EQ(f.text(S("找零")), S("0.00"));
        script.message(S("保存成功！"));
        EXPECT_TRUE(f.save());
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FCashGathering FROM ICSales"))), Decimal::fromInt(-101));
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT FGiveChange FROM ICSales"))), Decimal());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT SUM(FAmount) FROM CAGathering WHERE FGroup = '现金'"))),
              Decimal::fromInt(101));

    FrmSales f(args, RealSalesSeams());
    test::ShowActive(f);
    enterLine(f, "C01", "-1");
    enterLine(f, "S01", "-1");
    f.findChild<QCheckBox*>(S("ChkYSOpt_0"))->click();  // the automatic 0.50 stays as typed
    auto* roundOff = f.findChild<QLineEdit*>(S("抹零额"));
    const struct {
        const char* typed;
        const char* refusal;  // "" when taken
        const char* due;
    } typed[] = {
        {"-0.5", "", "-100.00"},
        {"0.6", "抹零金额不能大于0.5，也不能小于应收金额［-100.5］，请重新输入。", "-100.00"},
        {"-101", "抹零金额不能大于0.5，也不能小于应收金额［-100.5］，请重新输入。", "-100.00"},
        {"-100.5", "", "0.00"},
        {"0.5", "", "-101.00"},
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        if (*t.refusal) script.message(S(t.refusal));
        roundOff->setFocus();
        roundOff->setText(S(t.typed));
        roundOff->setModified(true);
        QTest::keyClick(roundOff, Qt::Key_Return);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(f.text(S("应收额")), S(t.due));
    }
    f.setWay(PayCash, true);
    EXPECT_EQ(f.text(S("现金额")), S("0.00"));
    auto* cash = f.findChild<QLineEdit*>(S("现金额"));
    cash->setFocus();
    cash->setText(S("-101"));
    cash->setModified(true);
    QTest::keyClick(cash, Qt::Key_Return);
    EXPECT_EQ(f.text(S("找零")), S("0.00"));
    script.message(S("保存成功！"));
    EXPECT_TRUE(f.save());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(Decimal::fromVariant(c().scalar(S("SELECT SUM(抹零) FROM ICSales"))), Decimal::fromInt(1));
}



// A reverse checkout is of the desk kind whatever its lines: a checkout settled without lines is
// reversed with its refund, its desk and its registration time as the checkout stored them, and the
// desk comes back on the board.
TEST_P(SalesFormPosting, ACheckoutWithoutLinesIsReversedLikeAnyOther)
{
    test::prepareFrontDesk(c());
    test::insertDesk(c(), {S("A1")});
    c().exec(S("UPDATE MMDesk SET 锁定 = '锁定', 标记 = 5000001 WHERE 台号 = 'A1'"));
    QString sold;
    {
        SalesFormArgs args = checkoutOfA1();
        test::DialogScript script;
        script.message(S("无消费明细，是否继续？"), ui::Answer::Yes);
        FrmSales form(args, RealSalesSeams());
        sold = form.draft().billNo;
        script.message(S("［顾客结帐单］保存成功！"));
        ASSERT_TRUE(form.save());
    }
    c().exec(S("DELETE FROM MMDesk"));  // the checkout closed it
    savedHook_ = CheckoutBillHook();
    ConnectSalesForm();
    reverseCheckout(sold);

    const Recordset back = c().query(S("SELECT FIamt, 台号, 开台时间 FROM ICSales WHERE FGroup = '退消'"));
    ASSERT_EQ(back.rowCount(), 1);
    EXPECT_EQ(back.decimal(S("FIamt")), Decimal());
    EXPECT_EQ(back.text(S("台号")), S("A1"));
    EXPECT_EQ(back.text(S("开台时间")), c().scalar(S("SELECT 开台时间 FROM ICSales WHERE FNum = ?"), {sold}).toString());
    EXPECT_EQ(c().scalar(S("SELECT COUNT(*) FROM CAGathering WHERE FGroup = '应收' AND FGroup0 = '退消'")).toInt(), 1);
    EXPECT_EQ(c().scalar(S("SELECT 状态 FROM MMDesk WHERE 台号 = 'A1'")).toString(), S("占用"));
}

SALON_ENGINE_TESTS(SalesFormPosting);
