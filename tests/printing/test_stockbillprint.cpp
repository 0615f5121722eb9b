#include "aisconnection.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "receiptfixture.h"
#include "dlgprnsetup.h"
#include "globals.h"
#include "settings.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTabWidget>
#include <QTest>
#include "stockbillprint.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace salon;
using namespace salon::print;
using namespace Qt::StringLiterals;

namespace {

// A purchase return of 25 lines, stored in the purchase bill's tables.
class StockBillPrint : public test::PrintDataTest {
protected:
    void SetUp() override
    {
        PrintDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Connection& c = db();
        c.exec(u"INSERT INTO MMStorage (FStorageNo, FName) VALUES ('001', '总仓')"_s);
        c.exec(u"INSERT INTO MMCust (FNo, FName) VALUES ('C1', '广州市天河区美容美发用品批发有限公司')"_s);
        c.exec(u"INSERT INTO ICJinhuo (FSerialNum, FPeriod, FGroup, FNum, FDate, FStorageNo, FCustNo, FIamt, FPayment, "
               "F业务员, F发货人, F收货人, F制单人) VALUES (7, 202612, '进', '0012', '2026-12-16', '001', 'C1', -87.5, -50, "
               "'王采购', '李发货', '赵收货', '小王')"_s);
        for (int i = 1; i <= 25; ++i) {
            const QString code = u"G%1"_s.arg(i, 3, 10, QLatin1Char('0'));
            c.exec(u"INSERT INTO ICGoods_Stock (FIncode, FName, FUnit) VALUES (?, '洗发水', '瓶')"_s, {code});
            c.exec(u"INSERT INTO ICJinhuoDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FInprc, FIamt) "
                   "VALUES (?, 202612, '进', '0012', ?, -1, 3.5, -3.5)"_s,
                   {i, code});
        }
        setSettings(u"FSalesPrintNum = 10"_s);
    }
};

// Each page is a print job of its own; without font sizes in the settings the head and the body
// print at 12 points.
TEST_P(StockBillPrint, PurchaseReturnOnThreePages)
{
    PrintCapture capture;
    ASSERT_TRUE(PrintStockBillPage(u"进货退货单"_s, 7, {}));
    ASSERT_EQ(capture.pageJobs.size(), 3);
    for (const PageDocument& job : std::as_const(capture.pageJobs)) ASSERT_EQ(job.pages.size(), 1);
    const auto itemFont = [&](int p, const QString& text) {
        for (const PageItem& item : capture.pageJobs[p].pages[0])
            if (item.text.contains(text)) return item.font.size;
        return 0.0;
    };
    EXPECT_EQ(itemFont(0, u"单号："_s), 12.0);
    EXPECT_EQ(itemFont(0, u"王采购"_s), 12.0);
    for (int p = 0; p < 3; ++p) {
        const QStringList lines = capture.pageJobs[p].pageLines(0);
        EXPECT_EQ(lines.value(0), u"进货退货单"_s);
        EXPECT_EQ(lines.value(1), u"单号：进-0012"_s);
        // The supplier is cut to 30 bytes, whole characters only.
        EXPECT_EQ(lines.value(2), u"进货仓：总仓 供应商：广州市天河区美容美发用品批发有 日期：2026-12-16"_s);
        EXPECT_EQ(lines.filter(u"洗发水"_s).size(), p < 2 ? 10 : 5);
        EXPECT_TRUE(lines.contains(u"打印时间：2026-12-16 18:35:07 页码： %1/3"_s.arg(p + 1)))
            << lines.join(u'|').toStdString();
    }
    EXPECT_TRUE(capture.pageJobs[0].pageLines(0).contains(u"小计大写：￥叁拾伍元整 小计：        35.00"_s));
    const QStringList last = capture.pageJobs[2].pageLines(0);
    EXPECT_TRUE(last.contains(u"合计大写：￥捌拾柒元伍角整 合计金额：        87.50"_s)) << last.join(u'|').toStdString();
    EXPECT_TRUE(last.contains(u"收款金额：￥50.00 大写：￥伍拾元整"_s));
    EXPECT_TRUE(last.contains(u"G021 洗发水 瓶         3.50         1.00         3.50"_s));
    EXPECT_TRUE(last.contains(u"采购员： 王采购 发货人： 李发货 收货人： 赵收货 制单人： 小王"_s)) << last.join(u'|').toStdString();

    // Sizes the settings give are kept.
    PrintCapture sized;
    ASSERT_TRUE(PrintStockBillPage(u"进货退货单"_s, 7, u"YBT3=9\r\nXJ3=8"_s));
    ASSERT_EQ(sized.pageJobs.size(), 3);
    for (const PageItem& item : sized.pageJobs[0].pages[0]) {
        if (item.text.contains(u"王采购"_s)) {
            EXPECT_EQ(item.font.size, 8.0);
        } else if (item.text.contains(u"单号："_s)) {
            EXPECT_EQ(item.font.size, 9.0);
        }
    }
}

TEST_P(StockBillPrint, PdfHoldsThePageText)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"bill.pdf"_s);
    ASSERT_TRUE(PrintStockBillPage(u"进货退货单"_s, 7, u"O=2\r\nW=241\r\nH=280"_s, {PageOutput::Pdf, pdf}));
    QProcess extract;
    extract.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(extract.waitForFinished(20000));
    // Fonts may map ideographs to their radical forms; compatibility normalisation folds them back.
    const auto folded = [](const QString& s) { return s.normalized(QString::NormalizationForm_KC); };
    const QString text = folded(QString::fromUtf8(extract.readAllStandardOutput()));
    EXPECT_TRUE(text.contains(u"进货退货单"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(folded(u"收款金额：￥50.00"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(folded(u"供应商：广州市天河区美容美发用品批发有"_s)));
    EXPECT_EQ(text.count(u"\f"_s), 3);
}

TEST_P(StockBillPrint, MissingBillAndUnknownKind)
{
    test::DialogScript script;
    script.message(u"该单不存在！"_s).message(u"指定打印模式不存在！"_s).message(u"打开盘点单表失败！"_s);
    PrintCapture capture;
    db().exec(u"DROP VIEW Pandian"_s);
    EXPECT_FALSE(PrintStockBillPage(u"进货单"_s, 99, {}));
    EXPECT_FALSE(PrintStockBillPage(u"销售单"_s, 7, {}));
    EXPECT_FALSE(PrintStockBillPage(u"盘点单"_s, 7, {}));  // its view is gone from this account set
    EXPECT_TRUE(capture.pageJobs.isEmpty());
    EXPECT_TRUE(script.finished());
    // Each text is followed by a line feed, a carriage return and the error's description.
    ASSERT_EQ(script.shownMessages.size(), 3);
    EXPECT_EQ(script.shownMessages[0].text, u"该单不存在！\n\r"_s);
    EXPECT_TRUE(script.shownMessages[2].text.startsWith(u"打开盘点单表失败！\n\r"_s)) << script.shownMessages[2].text.toStdString();

    // Without a printer the bill is read, then the print says so before it sets a printer up.
    SetPrinterInstalledAnswer(false);
    struct Reset {
        ~Reset() { SetPrinterInstalledAnswer({}); }
    } reset;
    test::DialogScript none;
    none.message(u"系统未安装打印机！"_s);
    EXPECT_FALSE(PrintStockBillPage(u"进货退货单"_s, 7, {}));
    EXPECT_TRUE(none.finished());
    ASSERT_EQ(none.shownMessages.size(), 1);
    EXPECT_EQ(none.shownMessages[0].title, u"设置打印机"_s);
    EXPECT_TRUE(capture.pageJobs.isEmpty());
}

// A printer that refuses a page is said as every failure of the print: the stage, "读取进货单表失败！",
// a line feed, a carriage return and the printer's reason, titled 打印单据, once.
TEST_P(StockBillPrint, ARefusingPrinterSaysTheStageAndWhy)
{
    PrintCapture capture;
    capture.failPageWith = u"printer offline"_s;
    test::DialogScript script;
    script.message(u"读取进货单表失败！"_s);
    EXPECT_FALSE(PrintStockBillPage(u"进货退货单"_s, 7, {}));
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].text, u"读取进货单表失败！\n\rprinter offline"_s);
    EXPECT_EQ(script.shownMessages[0].title, u"打印单据"_s);
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
}

SALON_ENGINE_TESTS(StockBillPrint);

} // namespace

namespace {

// Pictures for the documentation: SALON_SCREENSHOTS=<dir> writes the preview of a stock bill page
// and the print settings dialog.
TEST_P(StockBillPrint, Screenshots)
{
    const QString dir = test::ScreenshotFolder();
    setSettings(u"FSalesPrintNum = 0"_s);
    PrintCapture capture;
    ASSERT_TRUE(PrintStockBillPage(u"进货退货单"_s, 7, u"O=2\r\nW=241\r\nH=280\r\nBT3=16\r\nYBT3=9\r\nXJ3=9"_s));
    auto preview = MakePagePreview(capture.pageJobs.at(0));
    preview->resize(1000, 720);
    preview->show();
    QCoreApplication::processEvents();
    QTest::qWait(300);
    EXPECT_TRUE(preview->grab().save(dir + u"/print-preview.png"_s));

    G().OperatorRights = u"ALL=T"_s;
    PrintSetupArgs args{{}, u"2"_s, u"DR=75mm\r\nPL=L\r\nP=204\r\nW=75\r\nH=120\r\nL=1\r\nT=0\r\nKHS=2"_s, u"销货单"_s};
    DlgPrnSetup dialog(args);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(dir + u"/print-settings.png"_s));
    auto* tabs = dialog.findChild<QTabWidget*>();
    tabs->setCurrentIndex(tabs->indexOf(dialog.findChild<QWidget*>(u"picOptions_1"_s)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(dir + u"/print-settings-paper.png"_s));
}

} // namespace
