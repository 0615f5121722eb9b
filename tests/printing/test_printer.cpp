#include "dialogscript.h"
#include "globals.h"
#include "printer.h"
#include "receiptfixture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>
#include <tuple>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace salon;
using namespace salon::print;
using namespace Qt::StringLiterals;

namespace {

TEST(LineText, ColumnsSlicesPadsAndNumbers)
{
    EXPECT_EQ(TextColumns(u"合计A"_s), 5);
    EXPECT_EQ(TextColumns(u"𠀀"_s), 2);  // a character beyond GBK still takes two columns
    EXPECT_EQ(PrinterBytes(u"合计"_s), QByteArray("\xBA\xCF\xBC\xC6"));
    EXPECT_EQ(PrinterBytes(u"𠀀"_s).size(), 4);  // GB18030 four-byte form
    EXPECT_EQ(LeftColumns(u"ab合计"_s, 5), u"ab合"_s);  // never half a character
    EXPECT_EQ(SliceColumns(u"合计金额"_s, 1), (QStringList{u"合"_s, u"计"_s, u"金"_s, u"额"_s}));
    EXPECT_EQ(PadColumnsLeft(u"合计"_s, 10), u"合计      "_s);
    EXPECT_EQ(PadColumnsRight(u"实收"_s, 8), u"    实收"_s);
    EXPECT_EQ(PadColumnsCenter(u"现金"_s, 7), u" 现金  "_s);
    EXPECT_EQ(PadColumnsLeft(u"123456789012"_s, 10), u"123456789012"_s);
    EXPECT_EQ(NumberWithDecimals(test::dec("100"), 2), u"100.00"_s);
    EXPECT_EQ(NumberWithDecimals(test::dec("1.2345"), 2), u"1.2345"_s);
    EXPECT_EQ(NumberWithDecimals(test::dec("-3.5"), 1), u"-3.5"_s);
    EXPECT_EQ(PlainNumber(test::dec("12.50")), u"12.5"_s);
    for (auto [rows, per, pages] : {std::tuple{0, 10, 0}, {10, 10, 1}, {11, 10, 2}, {5, 0, 1}, {5, -3, 1}})
        EXPECT_EQ(GetPageCount(rows, per), pages);
}

TEST(LineText, MillimetresBecomeBlanksAndLineEnds)
{
    auto job = PrintJob::beginLine(std::nullopt, {});
    job->textAt(u"合计"_s, 10, false);  // 6 blanks
    job->textAt(u"x"_s, 0, true);
    job->moveForward(2.9);
    job->moveForward(3);
    job->moveForward(6);
    job->moveRight(1.4);
    job->moveRight(3);
    EXPECT_EQ(job->bytes(), QByteArray("      \xBA\xCF\xBC\xC6x\r\n\r\n\r\n\r\n  "));
    PrintCapture capture;
    EXPECT_TRUE(job->end());
}

TEST(LineTargets, ParsedFromTheWorkstationSetting)
{
    EXPECT_FALSE(ParseLineTarget(u"  "_s));
    EXPECT_EQ(ParseLineTarget(u"cups:Receipt"_s)->describe(), u"cups:Receipt"_s);
    EXPECT_EQ(ParseLineTarget(u"Receipt"_s)->describe(), u"cups:Receipt"_s);
    const auto usb = ParseLineTarget(u"/dev/usb/lp0"_s);
    EXPECT_EQ(usb->kind, LineTarget::Kind::Device);
    EXPECT_EQ(usb->baud, 0);
    const auto serial = ParseLineTarget(u"/dev/ttyUSB0@19200"_s);
    EXPECT_EQ(serial->name, u"/dev/ttyUSB0"_s);
    EXPECT_EQ(serial->baud, 19200);
}

TEST(LineTargets, DeviceFilesAndSerialPortsReceiveTheBytes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"lp0"_s);
    QFile::resize(file, 0);
    QFile(file).open(QIODevice::WriteOnly);
    QString error;
    ASSERT_TRUE(DeviceSink().send(*ParseLineTarget(file), u"t"_s, DrawerPulse(), error)) << error.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x1bp\x00\x3c\xff", 5));

    // A serial printer behind a pseudo-terminal: the port is set raw at its speed.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString slave = QString::fromLocal8Bit(ptsname(master));
    const QByteArray bytes = PrinterBytes(u"合计\r\n"_s);
    ASSERT_TRUE(DeviceSink().send(*ParseLineTarget(slave + u"@9600"_s), u"t"_s, bytes, error)) << error.toStdString();
    char buffer[64];
    const ssize_t n = read(master, buffer, sizeof buffer);
    EXPECT_EQ(QByteArray(buffer, int(n)), bytes);
    close(master);

    EXPECT_FALSE(DeviceSink().send(*ParseLineTarget(dir.filePath(u"none/lp9"_s)), u"t"_s, bytes, error));
    EXPECT_TRUE(error.contains(u"lp9"_s));
}

class CashDrawer : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_.path());
        savedRoot_ = G().RegistryRoot;
        G().RegistryRoot = u"Software\\Fernwick\\DS4.0"_s;
    }
    void TearDown() override
    {
        SetProgramStarter({});
        G().RegistryRoot = savedRoot_;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    QTemporaryDir home_;
    QString savedRoot_;
};

TEST_F(CashDrawer, PulseGoesToThePrinterOrThisWorkstationsPort)
{
    PrintCapture capture;
    EXPECT_TRUE(OpenCashDrawer(u"打印机驱动"_s, u"  PRN=Receipt\r\nPL=L  "_s));
    ASSERT_EQ(capture.rawJobs.size(), 1);
    EXPECT_EQ(capture.rawJobs[0].target, u"cups:Receipt"_s);
    EXPECT_TRUE(capture.rawJobs[0].title.endsWith(u"驱动钱箱"_s));
    EXPECT_EQ(capture.rawJobs[0].bytes, DrawerPulse());

    // No settings: this workstation's drawer port, else its receipt printer; never a fixed port.
    WorkstationPrinters ws{u"/dev/usb/lp0"_s, u"/dev/ttyS1@9600"_s, {}};
    ASSERT_TRUE(ws.save());
    EXPECT_TRUE(OpenCashDrawer(u"打印机驱动"_s, {}));
    EXPECT_EQ(capture.rawJobs.at(1).target, u"/dev/ttyS1@9600"_s);
    ws.cashDrawer.clear();
    ASSERT_TRUE(ws.save());
    EXPECT_TRUE(OpenCashDrawer(u"打印机驱动"_s, {}));
    EXPECT_EQ(capture.rawJobs.at(2).target, u"/dev/usb/lp0"_s);

    test::DialogScript script;
    script.message(u"开钱箱方式''未知！"_s);
    EXPECT_FALSE(OpenCashDrawer({}, {}));
    capture.failRawWith = u"device busy"_s;
    script.message(u"驱动钱箱失败！\r\ndevice busy"_s);
    EXPECT_FALSE(OpenCashDrawer(u"打印机驱动"_s, {}));
    EXPECT_EQ(script.shownMessages.size(), 2);  // said once, as the drawer's failure
}

// A queue this machine lacks (it has another), and no receipt printer of the workstation: the job does not start.
// The reason is a returned status, so the error description after the line feed and carriage
// return is empty; the drawer says its own failure after it.
TEST_F(CashDrawer, AJobThatCannotStartSaysSoAndTheDrawerFollows)
{
    SetSystemPrintersAnswer(SystemPrinters{{u"Kasse"_s}, u"Kasse"_s});
    struct Reset {
        ~Reset() { SetSystemPrintersAnswer({}); }
    } reset;
    test::DialogScript script;
    script.message(u"指定打印机未准备好！"_s);
    EXPECT_FALSE(PrintJob::begin(BackEnd::Line, u"PRN=NoSuchReceiptQueue"_s, {}));
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].text, u"指定打印机未准备好！\n\r"_s);
    EXPECT_EQ(script.shownMessages[0].title, u"初始化打印"_s);
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);

    script.message(u"指定打印机未准备好！"_s).message(u"驱动钱箱失败！"_s);
    EXPECT_FALSE(OpenCashDrawer(u"打印机驱动"_s, u"PRN=NoSuchReceiptQueue"_s));
    ASSERT_EQ(script.shownMessages.size(), 3);
    EXPECT_EQ(script.shownMessages[2].text, u"驱动钱箱失败！\r\n"_s);
}

// A machine with no printer at all, and no receipt printer of the workstation: a job names the
// missing printer before the printer of its settings, for a receipt as for a page.
TEST_F(CashDrawer, WithNoPrinterAtAllEveryJobSaysNoneIsInstalled)
{
    SetSystemPrintersAnswer(SystemPrinters{{}, {}});
    struct Reset {
        ~Reset() { SetSystemPrintersAnswer({}); }
    } reset;
    test::DialogScript script;
    for (BackEnd backEnd : {BackEnd::Line, BackEnd::Page}) {
        script.message(u"系统未安装打印机！"_s);
        EXPECT_FALSE(PrintJob::begin(backEnd, u"PRN=Receipt"_s, {}));
        EXPECT_EQ(script.shownMessages.last().text, u"系统未安装打印机！\n\r"_s);
        EXPECT_EQ(script.shownMessages.last().title, u"初始化打印"_s);
    }
    EXPECT_TRUE(script.finished());
}

// A print system with queues but no default of its own: its first queue is the default printer,
// for the page printer and the receipt printer alike; a named queue is found in any letter case.
// A queue this machine lacks does not start, even where the workstation has a receipt printer.
TEST_F(CashDrawer, WithoutASystemDefaultTheFirstQueueStandsForIt)
{
    SetSystemPrintersAnswer(SystemPrinters{{u"Kasse"_s, u"Buero"_s}, {}});
    struct Reset {
        ~Reset() { SetSystemPrintersAnswer({}); }
    } reset;
    PrintCapture capture;
    for (const char* prn : {"PRN=<系统默认打印机>", "", "PRN=NoSuchQueue"}) {
        auto page = PrintJob::begin(BackEnd::Page, QString::fromUtf8(prn), {});
        ASSERT_TRUE(page) << prn;
        EXPECT_EQ(page->pageSetup().printer, u"Kasse"_s) << prn;
        page->discard();
    }
    auto named = PrintJob::begin(BackEnd::Page, u"PRN=buero"_s, {});
    EXPECT_EQ(named->pageSetup().printer, u"Buero"_s);
    named->discard();
    for (const char* prn : {"PRN=<系统默认打印机>", "PRN=buero"}) {
        auto line = PrintJob::begin(BackEnd::Line, QString::fromUtf8(prn), {});
        ASSERT_TRUE(line) << prn;
        line->writeRaw("x");
        EXPECT_TRUE(line->end());
    }
    ASSERT_EQ(capture.rawJobs.size(), 2);
    EXPECT_EQ(capture.rawJobs[0].target, u"cups:Kasse"_s);
    EXPECT_EQ(capture.rawJobs[1].target, u"cups:Buero"_s);

    ASSERT_TRUE((WorkstationPrinters{u"/dev/usb/lp0"_s, {}, {}}).save());
    test::DialogScript script;
    script.message(u"指定打印机未准备好！"_s);
    EXPECT_FALSE(PrintJob::begin(BackEnd::Line, u"PRN=NoSuchQueue"_s, {}));
    EXPECT_TRUE(script.finished());
}

TEST_F(CashDrawer, DrawerCardRunsOnlyThisWorkstationsProgram)
{
    QStringList started;
    SetProgramStarter([&](const QString& program, QString&) {
        started << program;
        return true;
    });
    test::DialogScript script;
    script.message(u"没有指定钱箱驱动程序名字！"_s);
    EXPECT_FALSE(OpenCashDrawer(u"钱箱卡驱动"_s, {}));
    EXPECT_TRUE(started.isEmpty());

    ASSERT_TRUE((WorkstationPrinters{{}, {}, u"/usr/local/bin/drawer --open"_s}).save());
    EXPECT_TRUE(OpenCashDrawer(u"钱箱卡驱动"_s, {}));
    EXPECT_EQ(started, QStringList{u"/usr/local/bin/drawer --open"_s});

    SetProgramStarter([](const QString&, QString& error) {
        error = u"not found"_s;
        return false;
    });
    script.message(u"驱动钱箱失败！\r\nnot found"_s);
    EXPECT_FALSE(OpenCashDrawer(u"钱箱卡驱动"_s, {}));
}

} // namespace

namespace {

TEST(PageJobs, PaperOfTheSettingsAppliesToTheJobOnly)
{
    PrintCapture capture;
    auto job = PrintJob::begin(BackEnd::Page, u"O=2\r\nP=205\r\nW=241\r\nH=93"_s, u"测试"_s);
    ASSERT_TRUE(job);
    job->setFont(u"宋体"_s, 12);
    job->column(10);
    job->writeText(u"合计"_s);
    job->newLine();
    job->writeText(u"第二行"_s);
    ASSERT_TRUE(job->end());
    const PageDocument& doc = capture.pageJobs.at(0);
    EXPECT_EQ(doc.text(), u"合计\n第二行"_s);
    EXPECT_GT(doc.pages[0][0].x, 0);
    EXPECT_GT(doc.pages[0][1].y, doc.pages[0][0].y);

    auto preview = MakePagePreview(doc);
    auto* printer = static_cast<QPrintPreviewDialog*>(preview.get())->printer();
    const QSizeF mm = printer->pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(mm.width(), 241, 1);
    EXPECT_NEAR(mm.height(), 93, 1);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
}

// Set up from the settings, a page job without the keys O, W and H takes the default printer's
// orientation and paper as they stand; the keys, where given, decide.
TEST(PageJobs, WithoutPaperKeysTheDefaultPrintersPaperStands)
{
    struct Reset {
        ~Reset() { SetSystemPrintersAnswer({}); }
    } reset;
    PrintCapture capture;
    for (const auto& [standing, settings, orientation, width, height] :
         {std::tuple{2, u"YBT1=12"_s, 2, 250, 353}, {1, u"YBT1=12"_s, 1, 250, 353}, {2, u"O=1"_s, 1, 250, 353},
          {1, u"O=2\r\nW=210\r\nH=297"_s, 2, 210, 297}}) {
        SetSystemPrintersAnswer(SystemPrinters{{u"Buero"_s}, u"Buero"_s, PrinterPaper{250, 353, standing}});
        auto job = PrintJob::begin(BackEnd::Page, settings, u"测试"_s);
        ASSERT_TRUE(job);
        const PageSetup& setup = job->pageSetup();
        EXPECT_EQ(setup.orientation, orientation) << standing << settings.toStdString();
        EXPECT_EQ(setup.widthMm, width) << standing << settings.toStdString();
        EXPECT_EQ(setup.heightMm, height) << standing << settings.toStdString();
        job->abandon();
    }
}

// A text cut at a height leaves nothing on the page below it; the texts after it are whole again.
TEST(PageJobs, ATextCutAtAHeightPrintsNothingBelowIt)
{
    PrintCapture capture;
    auto job = PrintJob::begin(BackEnd::Page, QString(), u"测试"_s);
    ASSERT_TRUE(job);
    job->setFont(u"宋体"_s, 48);
    job->setClipHeight(500);
    job->writeText(u"田田"_s);
    job->setClipHeight(0);
    job->setY(1440);
    job->writeText(u"田田"_s);
    ASSERT_TRUE(job->end());
    const QList<PageItem>& page = capture.pageJobs.at(0).pages.at(0);
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(page[0].clipHeight, 500);
    EXPECT_EQ(page[1].clipHeight, 0);
    // At 1440 dots per inch a twip is a dot.
    QImage image(2400, 2400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, page, 1440);
    painter.end();
    const auto inked = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(inked(0, 500));
    EXPECT_FALSE(inked(500, 1440));
    EXPECT_TRUE(inked(1440, 2400));
}

} // namespace
