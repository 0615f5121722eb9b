#include "aisconnection.h"
#include "billprints.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "receiptfixture.h"
#include "settings.h"

#include <QPrinterInfo>
#include <gtest/gtest.h>

using namespace salon;
using namespace salon::print;
using namespace Qt::StringLiterals;

namespace {

// The bill views the prints read, as small fixture tables with the columns they print.
class CashBillPrints : public test::PrintDataTest {
protected:
    void SetUp() override
    {
        PrintDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Connection& c = db();
        // The ledgers' real views read their tables; the prints are tested on rows of their own.
        c.exec(u"DROP VIEW Gathering"_s);
        c.exec(u"DROP VIEW Payment"_s);
        c.exec(u"CREATE TABLE Gathering (FSerialNum INTEGER, FGroup VARCHAR(10), FNum VARCHAR(10), FDate VARCHAR(19), "
               "FCardNo VARCHAR(20), FClientNo VARCHAR(20), FClientName VARCHAR(60), FAmount NUMERIC(19,4), "
               "FNote VARCHAR(100), F制单人 VARCHAR(20))"_s);
        c.exec(u"CREATE TABLE Payment (FSerialNum INTEGER, FGroup VARCHAR(10), FNum VARCHAR(10), FDate VARCHAR(19), "
               "FCustNo VARCHAR(20), FCustName VARCHAR(80), FAmount NUMERIC(19,4), FNote VARCHAR(100), F制单人 VARCHAR(20))"_s);
        // The stored-value bill is read through its real view.
        c.exec(u"INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('01', '金卡')"_s);
        c.exec(u"INSERT INTO MMClient (FNo, FName) VALUES ('C01', '李丽')"_s);
        c.exec(u"INSERT INTO MMCard (FCardNo, FClientNo, FCardTypeNo, FCardState) VALUES ('8001', 'C01', '01', '使用')"_s);
        c.exec(u"DROP VIEW IF EXISTS CardSend"_s);
        c.exec(u"CREATE TABLE CardSend (FSerialNum INTEGER, FGroup VARCHAR(10), FNum VARCHAR(10), FAddDate VARCHAR(19), "
               "FCardNo VARCHAR(20), FCardType VARCHAR(20), FMoney NUMERIC(19,4), FSnprc NUMERIC(19,4), "
               "FGathering NUMERIC(19,4), FUserName VARCHAR(20))"_s);
        c.exec(u"INSERT INTO Gathering VALUES (1, '储值卡', '0007', '2026-12-16 10:00:00', '8001', 'C01', '李丽', -50, "
               "'本次消费以储值卡支付，余额已更新至会员卡帐户', '小王')"_s);
        c.exec(u"INSERT INTO Gathering VALUES (2, '现金', '0008', '2026-12-16', '', 'C02', NULL, -100, '', '小王')"_s);
        c.exec(u"INSERT INTO Gathering VALUES (3, '应收', '0009', '2026-12-16', '', 'C02', '张三', 100, '', '小王')"_s);
        c.exec(u"INSERT INTO Payment VALUES (4, '应付', '0001', '2026-12-16', 'S01', '美容用品批发公司', -200, '', '老李')"_s);
        c.exec(u"INSERT INTO Payment VALUES (5, '付', '0002', '2026-12-16', 'S01', '美容用品批发公司', 200, '货款', '老李')"_s);
        c.exec(u"INSERT INTO ICCardAdd (FSerialNum, FGroup, FNum, FAddDate, FCardNo, FMoney, FAddMoney, FGatheringMoney, "
               "FGathering, FUserName) VALUES (6, '减', '0003', '2026-12-16', '8001', 500, -120.5, -120.5, -120.5, '小王')"_s);
        c.exec(u"INSERT INTO CardSend VALUES (6, '销', '0004', '2026-12-16', '8002', '银卡', 300, 280, 280, '小王')"_s);
        setSettings(u"FSalesPrintCorp = '丽人', FSalesPrintFootNote = '谢谢惠顾'"_s);
    }

    // Count-card and points bills through their real views; their serials are counted apart from
    // the stored-value bills', so serial 6 names a bill in each.
    void addCountAndPointsBills()
    {
        Connection& c = db();
        c.exec(u"UPDATE MMCard SET FSumMark = 320 WHERE FCardNo = '8001'"_s);
        c.exec(u"INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo) VALUES ('S01', '头皮深层清洁保养疗程套餐', '次', 2)"_s);
        c.exec(u"INSERT INTO ICCardCntAdd (FSerialNum, FPeriod, FGroup, FNum, FDate, FCardNo, FIncode, FSnprc, FQty, "
               "FGatheringMoney, FGathering, FNote, FUserName) VALUES "
               "(6, 202612, '充', '0005', '2026-12-16', '8001', 'S01', 40, 5, 200, 150, '', '小王'), "
               "(8, 202612, '减', '0001', '2026-12-17', '8001', 'S01', 40, -2, -80, -80, '顾客转店，退两次', '小王')"_s);
        c.exec(u"INSERT INTO ICCardMark (FSerialNum, FPeriod, FGroup, FNum, FDate, FCardNo, FConsume, FMark, FNote, F制单人) "
               "VALUES (6, 202612, '增', '0002', '2026-12-16', '8001', 125, 12.5, '', '小李'), "
               "(9, 202612, '减', '0003', '2026-12-17', '8001', 0, -50, '兑换礼品', '小李')"_s);
    }

    // The last lines of every receipt here: the print time and the foot note, KHS 0.
    static QStringList closingLines()
    {
        return {u"------------------------------"_s, u"打印时间:2026-12-16 18:35:07"_s, u""_s, u"谢谢惠顾"_s, u""_s, u""_s, u""_s};
    }

    QString receipt(CashBill bill, int serial, const QString& settings = u"L=0\r\nT=0\r\nKHS=0"_s)
    {
        PrintCapture capture;
        EXPECT_TRUE(PrintCashBillLine(bill, serial, settings, u"L"_s));
        EXPECT_EQ(capture.rawJobs.size(), 1);
        return test::Readable(capture.rawJobs.value(0).bytes);
    }
    QStringList page(CashBill bill, int serial, const QString& settings = {})
    {
        PrintCapture capture;
        EXPECT_TRUE(PrintCashBillPage(bill, serial, settings));
        EXPECT_EQ(capture.pageJobs.size(), 1);
        return capture.pageJobs.value(0).pageLines(0);
    }

};

TEST_P(CashBillPrints, StoredValueReceiptWithALongNote)
{
    const QStringList expected = QStringList{
        u"         丽人卡收款单         "_s,
        u""_s,
        u"操作员:小王    日期:2026-12-16"_s,
        u"会员卡:8001 单字号:储值卡-0007"_s,
        u"------------------------------"_s,
        u"卡收款金额：￥50"_s,
        u"    大写：伍拾元整"_s,
        u"卡收款说明：本次消费以储值卡支付"_s,
        u"          ，余额已更新至会员卡"_s,
        u"          帐户"_s,
    } + closingLines();
    EXPECT_EQ(receipt(CashBill::Gathering, 1).toStdString(), expected.join(u'\n').toStdString());
}

TEST_P(CashBillPrints, TitlesSignsAndIdentitiesByWord)
{
    const struct {
        CashBill bill;
        int serial;
        const char* title;
        const char* identity;
        const char* amount;
    } cases[] = {
        {CashBill::Gathering, 2, "丽人收款单", "客户号:C02", "现金款金额：￥100"},
        {CashBill::Gathering, 3, "丽人应收款单", "客户号:C02", "应收款金额：￥100"},
        {CashBill::Payment, 4, "丽人应付款单", "供应商:S01", "应付款金额：￥200"},
        {CashBill::Payment, 5, "丽人付款单", "供应商:S01", "付款金额：￥200"},
        {CashBill::CardAdd, 6, "丽人会员卡减值单", "会员卡:8001", "充值后余额：￥379.5"},
        {CashBill::CardSend, 6, "丽人会员卡销售单", "会员卡:8002", "销售金额：￥280"},
    };
    for (const auto& c : cases) {
        const QStringList lines = receipt(c.bill, c.serial).split(u'\n');
        EXPECT_EQ(lines.value(0).trimmed(), QString::fromUtf8(c.title));
        EXPECT_TRUE(lines.value(3).startsWith(QString::fromUtf8(c.identity))) << lines.value(3).toStdString();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.amount))) << c.serial << " " << c.amount;
    }
    // Margins and feed: a left margin of 3 mm is two blanks; KHS 2 feeds three line ends.
    const QString margins = receipt(CashBill::Payment, 5, u"L=3\r\nT=0\r\nKHS=2"_s);
    EXPECT_TRUE(margins.contains(u"\n  ------------------------------\n"_s));
    EXPECT_TRUE(margins.endsWith(u"  谢谢惠顾\n\n\n\n\n"_s));
}

TEST_P(CashBillPrints, PagesAndTheirFailures)
{
    const QStringList deduction = page(CashBill::CardAdd, 6);
    EXPECT_EQ(deduction.value(0), u"丽人会员卡减值单"_s);
    EXPECT_TRUE(deduction.contains(u"充值金额：-120.5 大写：负壹佰贰拾元伍角整"_s)) << deduction.join(u'|').toStdString();
    EXPECT_TRUE(deduction.contains(u"卡类型：金卡 充值前余额：500 充值后余额：379.5"_s));
    EXPECT_EQ(deduction.last(), u"谢谢惠顾"_s);

    const QStringList cash = page(CashBill::Gathering, 2);
    EXPECT_EQ(cash.value(0), u"丽人收款单"_s);
    EXPECT_TRUE(cash.contains(u"现金款金额：100 大写：壹佰元整"_s));
    EXPECT_TRUE(cash.contains(u"制单人：小王 时间：2026-12-16 18:35:07 签名：＿＿＿＿＿＿"_s));

    // The settings choose the paper for this job only.
    {
        PrintCapture capture;
        ASSERT_TRUE(PrintCashBillPage(CashBill::Payment, 4, u"O=2\r\nW=241\r\nH=93\r\nP=205"_s));
        const PageSetup& s = capture.pageJobs.at(0).setup;
        EXPECT_TRUE(s.apply);
        EXPECT_EQ(s.orientation, 2);
        EXPECT_EQ(s.widthMm, 241);
        EXPECT_EQ(s.heightMm, 93);
        PrintCapture own;
        ASSERT_TRUE(PrintCashBillPage(CashBill::Payment, 4, u"MRPRN=T\r\nO=2"_s));
        EXPECT_FALSE(own.pageJobs.at(0).setup.apply);
    }

    db().exec(u"INSERT INTO Gathering (FSerialNum, FGroup) VALUES (2, '现金')"_s);
    test::DialogScript script;
    script.message(u"该单不存在！"_s).message(u"存在多个相同的单据"_s).message(u"该单不存在！"_s).message(u"该单不存在！"_s);
    PrintCapture capture;
    EXPECT_FALSE(PrintCashBillPage(CashBill::Payment, 99, {}));
    EXPECT_FALSE(PrintCashBillPage(CashBill::Gathering, 2, {}));
    EXPECT_FALSE(PrintCashBillLine(CashBill::CardAdd, 99, {}, u"L"_s));
    // The back end is compared exactly: "l" reads the bill and prints nothing.
    EXPECT_TRUE(PrintCashBillLine(CashBill::Gathering, 2, {}, u"l"_s));
    EXPECT_FALSE(PrintCashBillLine(CashBill::Gathering, 99, {}, u"l"_s));
    EXPECT_TRUE(capture.pageJobs.isEmpty());
    EXPECT_TRUE(capture.rawJobs.isEmpty());
    EXPECT_TRUE(script.finished());
    // Each message is followed by a line feed and a carriage return (and an empty description).
    ASSERT_EQ(script.shownMessages.size(), 4);
    EXPECT_EQ(script.shownMessages[0].text, u"该单不存在！\n\r"_s);
    EXPECT_EQ(script.shownMessages[1].text, u"存在多个相同的单据\n\r"_s);
    EXPECT_EQ(script.shownMessages[2].text, u"该单不存在！\n\r"_s);
}

// A printer that refuses the bill is said as every failure of the print: the stage of printing, a
// line feed, a carriage return and the printer's reason, titled 打印单据; on the page printer the
// refused copy ends the print.
TEST_P(CashBillPrints, ARefusingPrinterSaysTheStageAndWhy)
{
    PrintCapture capture;
    capture.failRawWith = capture.failPageWith = u"printer offline"_s;
    test::DialogScript script;
    script.message(u"打印收款单失败！"_s).message(u"打印付款单失败！"_s).message(u"打印会员卡充减单失败！"_s);
    EXPECT_FALSE(PrintCashBillLine(CashBill::Gathering, 2, u"COPIES=2"_s, u"L"_s));
    EXPECT_FALSE(PrintCashBillLine(CashBill::Payment, 4, u"COPIES=2"_s, u"P"_s));
    EXPECT_FALSE(PrintCashBillPage(CashBill::CardAdd, 6, {}));
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 3);
    EXPECT_EQ(script.shownMessages[0].text, u"打印收款单失败！\n\rprinter offline"_s);
    EXPECT_EQ(script.shownMessages[1].text, u"打印付款单失败！\n\rprinter offline"_s);
    EXPECT_EQ(script.shownMessages[2].text, u"打印会员卡充减单失败！\n\rprinter offline"_s);
    for (const auto& m : script.shownMessages) {
        EXPECT_EQ(m.title, u"打印单据"_s);
        EXPECT_EQ(m.icon, ui::Icon::Critical);
    }
}

// Without a printer the page print says so before it sets one up; the receipt's job says so as it
// begins, in the job's words.
TEST_P(CashBillPrints, WithoutAPrinterNothingPrints)
{
    PrintCapture capture;
    SetPrinterInstalledAnswer(false);
    struct Reset {
        ~Reset() { SetPrinterInstalledAnswer({}); }
    } reset;
    test::DialogScript script;
    script.message(u"系统未安装打印机！"_s).message(u"系统未安装打印机！"_s);
    EXPECT_FALSE(PrintCashBillPage(CashBill::Payment, 4, {}));
    EXPECT_FALSE(PrintCashBillLine(CashBill::Payment, 4, {}, u"P"_s));
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 2);
    EXPECT_EQ(script.shownMessages[0].text, u"系统未安装打印机！"_s);
    EXPECT_EQ(script.shownMessages[0].title, u"设置打印机"_s);
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(script.shownMessages[1].text, u"系统未安装打印机！\n\r"_s);
    EXPECT_EQ(script.shownMessages[1].title, u"初始化打印"_s);
    EXPECT_TRUE(capture.pageJobs.isEmpty());
}

TEST_P(CashBillPrints, EachBillTypePrintsItsOwnBill)
{
    PrintCapture capture;
    // The card sale prints the card sale of its serial, not the top-up that shares the number.
    ASSERT_TRUE(PrintCashBill(u"卡销售单"_s, 6, u"DR=普通"_s));
    EXPECT_EQ(capture.pageJobs.at(0).pageLines(0).value(0), u"丽人会员卡销售单"_s);
    ASSERT_TRUE(PrintCashBill(u"卡充减单"_s, 6, u"PL=L"_s));  // DR defaults to a receipt
    EXPECT_TRUE(test::Readable(capture.rawJobs.at(0).bytes).contains(u"会员卡减值单"_s));
    // PL=P sends the receipt layout to the page printer, two copies as two documents of a page.
    ASSERT_TRUE(PrintCashBill(u"收款单"_s, 2, u"PL=P\r\nCOPIES=2"_s));
    ASSERT_EQ(capture.pageJobs.size(), 3);
    for (int copy : {1, 2}) {
        const PageDocument& receiptPage = capture.pageJobs.at(copy);
        ASSERT_EQ(receiptPage.pages.size(), 1);
        EXPECT_EQ(receiptPage.pageLines(0).value(0), u"丽人收款单"_s);
        EXPECT_TRUE(receiptPage.pageLines(0).contains(u"现金款金额：￥100"_s));
    }

    // The count and points bills print their own bills, not the stored-value bill of their serial.
    addCountAndPointsBills();
    ASSERT_TRUE(PrintCashBill(u"卡积分单"_s, 6, u"DR=普通"_s));
    EXPECT_EQ(capture.pageJobs.at(3).pageLines(0).value(0), u"丽人积分卡增分单"_s);
    ASSERT_TRUE(PrintCashBill(u"计次充减单"_s, 6, u"DR=普通"_s));
    EXPECT_EQ(capture.pageJobs.at(4).pageLines(0).value(0), u"丽人计次卡充次单"_s);

    test::DialogScript script;
    script.message(u"指定打印模式不存在！"_s).message(u"［进货单］没有打印格式！"_s).message(u"打印收款单失败！"_s);
    EXPECT_FALSE(PrintCashBill(u"收款单"_s, 2, u"DR=158mm"_s));
    EXPECT_FALSE(PrintCashBill(u"进货单"_s, 6, {}));
    // A printer that refuses the job is reported, not passed over.
    capture.failRawWith = u"printer offline"_s;
    EXPECT_FALSE(PrintCashBill(u"收款单"_s, 2, u"PL=L"_s));
    EXPECT_TRUE(script.shownMessages.last().text.contains(u"printer offline"_s));
}

TEST_P(CashBillPrints, AFreshAccountSetPrintsWithEachPrintsOwnDefaults)
{
    // No FPrnSetup yet: a top-up bill goes raw to the receipt printer with the receipt's defaults
    // (no top margin, no indent, KHS 2), not as a page job with the dialog's.
    {
        PrintCapture capture;
        ASSERT_TRUE(PrintCashBill(u"卡充减单"_s, 6, QString()));
        EXPECT_TRUE(capture.pageJobs.isEmpty());
        ASSERT_EQ(capture.rawJobs.size(), 1);
        EXPECT_EQ(test::Readable(capture.rawJobs[0].bytes), receipt(CashBill::CardAdd, 6, u"L=1\r\nT=0\r\nKHS=2"_s));
        EXPECT_TRUE(capture.rawJobs[0].bytes.endsWith("\r\n\r\n\r\n\r\n") && !capture.rawJobs[0].bytes.startsWith("\r\n"));
    }
    // The page print reads its header and body fonts at 12 points, the receipt on the page 10 and 8.
    const auto sizes = [](const PageDocument& d, const QString& title, const QString& head, const QString& body) {
        QList<double> out{0, 0, 0};
        for (const PageItem& i : d.pages.value(0)) {
            if (out[0] == 0 && i.text.startsWith(title)) out[0] = i.font.size;
            if (out[1] == 0 && i.text.startsWith(head)) out[1] = i.font.size;
            if (out[2] == 0 && i.text.startsWith(body)) out[2] = i.font.size;
        }
        return out;
    };
    PrintCapture capture;
    ASSERT_TRUE(PrintCashBill(u"收款单"_s, 2, u"DR=普通"_s));
    EXPECT_EQ(sizes(capture.pageJobs.at(0), u"丽人"_s, u"现金款金额"_s, u"制单人"_s), (QList<double>{20, 12, 12}));
    ASSERT_TRUE(PrintCashBill(u"收款单"_s, 2, u"PL=P"_s));
    EXPECT_EQ(sizes(capture.pageJobs.at(1), u"丽人"_s, u"操作员"_s, u"现金款金额"_s), (QList<double>{10, 8, 8}));
}

TEST_P(CashBillPrints, CountAndPointsReceiptsByteForByte)
{
    addCountAndPointsBills();
    const QStringList count = QStringList{
        u"       丽人计次卡充次单       "_s,
        u""_s,
        u"操作员:小王    日期:2026-12-16"_s,
        u"会员卡:8001     单字号:充-0005"_s,
        u"------------------------------"_s,
        u"卡类型：金卡"_s,
        u"品项编码：S01"_s,
        u"品项名称：头皮深层清洁保养疗程"_s,
        u"          套餐"_s,
        u"充次数量：5次"_s,
        u"实收金额：￥200"_s,
        u"收款金额：￥150"_s,
        u"记帐金额：￥50"_s,
    } + closingLines();
    const QStringList points = QStringList{
        u"       丽人积分卡减分单       "_s,
        u""_s,
        u"操作员:小李    日期:2026-12-17"_s,
        u"会员卡:8001     单字号:减-0003"_s,
        u"------------------------------"_s,
        u"卡类型：金卡"_s,
        u"减少积分：50"_s,
        u"当前积分：320"_s,
        u"备    注：兑换礼品"_s,
    } + closingLines();
    // The same 30 columns on both rolls, through the entry the bill forms call.
    for (const QString& style : {u"58mm"_s, u"75mm"_s}) {
        const QString settings = u"DR="_s + style + u"\r\nPL=L\r\nL=0\r\nT=0\r\nKHS=0"_s;
        PrintCapture capture;
        ASSERT_TRUE(PrintCashBill(u"计次充减单"_s, 6, settings));
        ASSERT_TRUE(PrintCashBill(u"卡积分单"_s, 9, settings));
        ASSERT_EQ(capture.rawJobs.size(), 2);
        EXPECT_EQ(test::Readable(capture.rawJobs[0].bytes), count.join(u'\n')) << style.toStdString();
        EXPECT_EQ(capture.rawJobs[0].bytes, PrinterBytes(count.join(u"\r\n"_s)));
        EXPECT_EQ(test::Readable(capture.rawJobs[1].bytes), points.join(u'\n')) << style.toStdString();
        EXPECT_EQ(capture.rawJobs[1].bytes, PrinterBytes(points.join(u"\r\n"_s)));
    }
}

TEST_P(CashBillPrints, CountAndPointsByWordOnPageAndReceipt)
{
    addCountAndPointsBills();
    // Values stored with the sign of the word print as they were entered.
    const struct {
        const char* billType;
        int serial;
        const char* style;
        QStringList lines;  // lines the print holds
        QStringList absent;
    } cases[] = {
        {"计次充减单", 8, "58mm",
         {u"       丽人计次卡减次单       "_s, u"减次数量：2次"_s, u"实退金额：￥80"_s, u"退款金额：￥80"_s,
          u"备    注：顾客转店，退两次"_s},
         {u"记帐金额"_s}},
        {"计次充减单", 6, "普通",
         {u"丽人计次卡充次单"_s, u" 客户：李丽     卡号：8001   单号：充-0005   流水号：6"_s,
          u"卡类型：金卡 品项：S01 头皮深层清洁保养疗程套餐"_s, u"充次数量：5次"_s, u"实收金额：200 大写：贰佰元整"_s,
          u"收款金额：150 大写：壹佰伍拾元整"_s, u"记帐金额：50 大写：伍拾元整"_s,
          u"制单人：小王 时间：2026-12-16 18:35:07 签名：＿＿＿＿＿＿＿"_s},
         {}},
        {"计次充减单", 8, "普通", {u"丽人计次卡减次单"_s, u"实退金额：80 大写：捌拾元整"_s, u"备注：顾客转店，退两次"_s},
         {u"记帐金额"_s}},
        {"卡积分单", 6, "75mm", {u"       丽人积分卡增分单       "_s, u"消费金额：￥125"_s, u"增加积分：12.5"_s}, {u"备    注"_s}},
        {"卡积分单", 6, "普通",
         {u"丽人积分卡增分单"_s, u"卡类型：金卡 当前积分：320"_s, u"消费金额：125 大写：壹佰贰拾伍元整"_s, u"增加积分：12.5"_s,
          u"制单人：小李 时间：2026-12-16 18:35:07 签名：＿＿＿＿＿＿＿"_s},
         {}},
        {"卡积分单", 9, "普通", {u"丽人积分卡减分单"_s, u"减少积分：50"_s, u"备注：兑换礼品"_s}, {u"消费金额"_s}},
    };
    for (const auto& c : cases) {
        PrintCapture capture;
        ASSERT_TRUE(PrintCashBill(QString::fromUtf8(c.billType), c.serial,
                                  u"PL=L\r\nL=0\r\nT=0\r\nDR="_s + QString::fromUtf8(c.style)));
        const QStringList lines = capture.rawJobs.isEmpty() ? capture.pageJobs.value(0).pageLines(0)
                                                            : test::Readable(capture.rawJobs[0].bytes).split(u'\n');
        for (const QString& line : c.lines)
            EXPECT_TRUE(lines.contains(line)) << c.billType << c.serial << c.style << " lacks " << line.toStdString()
                                              << "\n" << lines.join(u'\n').toStdString();
        for (const QString& part : c.absent)
            EXPECT_FALSE(lines.join(u'\n').contains(part)) << c.billType << c.serial << c.style;
    }
}

SALON_ENGINE_TESTS(CashBillPrints);

} // namespace
