/*
 * Checks the bytes and page items that printing a sales receipt produces. Most tests change an
 * in-memory fixture bill, print it through PrintReceipt and read the result from a PrintCapture,
 * which takes the jobs in place of a printer; a newer capture takes over from an older one.
 * Readable and FromReadable translate between printer bytes and text, so expected receipts can be
 * written as lines. The last suite stores the same bill in database tables and requires the same
 * receipt from PrintSalesReceipt. Expected print times rest on a fixed print clock.
 */
#include "aisconnection.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "printer.h"
#include "receipt.h"
#include "receiptfixture.h"
#include "globals.h"
#include "settings.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace salon;
using namespace salon::print;
using namespace Qt::StringLiterals;

namespace salon::test {
// Turns printer bytes into text for comparison: CR LF becomes "\n", another control byte its code
// such as "<1B>", and the runs between are decoded as GB18030. Scanning byte by byte cannot split
// a character, because no byte of a multi-byte GB18030 character is below 0x20.
QString Readable(const QByteArray& bytes)
{
    QString out;
    QByteArray text;
    // Decodes the bytes gathered so far as one run, since a single byte may be half a character.
    // It has to run before anything else is appended to the output, or the text would land behind
    // the code that follows it.
    auto flush = [&] {
        QStringDecoder d("GB18030");
        out += d.decode(text);
        text.clear();
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The cast matters: with a signed char, the bytes of Chinese text would be negative and
        // pass for control codes below 0x20.
        const uchar c = uchar(bytes[i]);
        // Only a complete CR LF pair counts as a line end. A lone CR or LF falls through to the
        // next branch and shows as <0D> or <0A>, so a broken line end stays visible in a failure.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            flush();
            out += u'\n';
            ++i;
        } else if (c < 0x20) {
            flush();
            // Two digits with a leading zero, in upper case: byte 1 gives "<01>". FromReadable
            // matches this form only.
            out += u"<%1>"_s.arg(c, 2, 16, QLatin1Char('0')).toUpper();
        } else {
            text.append(char(c));
        }
    }
    // Text after the last control byte is still waiting here and would otherwise be lost.
    flush();
    return out;
}
} // namespace salon::test

namespace {

// The bytes a readable text stands for: "<1B>" a byte, "\n" CR LF, the rest GB18030.
QByteArray FromReadable(const QString& readable)
{
    QByteArray out;
    // Upper-case hex only, as Readable writes it. Literal text of the same form, such as "<1B>",
    // cannot be expressed, because it is taken for a byte.
    static const QRegularExpression escape(u"<([0-9A-F]{2})>"_s);
    qsizetype at = 0;
    // Line ends become two ordinary codes first, so the loop below has a single kind of escape to
    // handle.
    const QString text = QString(readable).replace(u"\n"_s, u"<0D><0A>"_s);
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The text between the previous code and this one, which is empty when two codes stand
        // side by side.
        out += PrinterBytes(text.mid(at, m.capturedStart() - at));
        out += char(m.captured(1).toInt(nullptr, 16));
        at = m.capturedEnd();
    }
    return out + PrinterBytes(text.mid(at));
}

// Fixture for receipts printed from memory, without a database. It holds the print clock still for
// the length of each test.
class ReceiptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Receipts carry their print time, here "26-12-16 18:35"; with a running clock the byte
        // comparisons would fail from one minute to the next.
        SetPrintClock([] { return QDateTime(QDate(2026, 12, 16), QTime(18, 35, 7)); });
    }
    void TearDown() override { SetPrintClock({}); }

    // Prints and returns the one raw job's bytes.
    QByteArray lineReceipt(const SalesReceipt& r, const QString& settings, const QString& style)
    {
        // A capture of its own for each call, so the count below covers this receipt alone, even
        // when a test prints several. If no job arrives, value(0) gives empty bytes and the test
        // fails instead of reading past the list.
        PrintCapture capture;
        EXPECT_TRUE(PrintReceipt(r, settings, u"L"_s, style, test::FixtureContext()));
        EXPECT_EQ(capture.rawJobs.size(), 1);
        return capture.rawJobs.value(0).bytes;
    }
};

TEST_F(ReceiptTest, CheckoutOfTwoDesksByteForByteOn58And75mm)
{
    const QString settings = u"L=0\r\nT=0\r\nKHS=2\r\n单品折扣=打印"_s;
    // The amount column shows price times quantity before discount, while the subtotals count the
    // discount: 38 x 0.8 + 120 x 0.8 = 126.40 for A01. The gift line on A02 counts 0, so that desk
    // comes to 100.00 and the bill to 226.40, of which 226 is received and 0.4 dropped. A name too
    // wide for its ten columns wraps, and the numbers stand on its last line.
    const QStringList expected58{
        u"<1B>!<10><1C>!<08>           丽人美发           "_s,
        u"          顾客结帐单          "_s,
        u""_s,
        u"<1B>!<01><1C>!<00>卡:8001(李丽)        收银:小王"_s,
        u"时间:2026-12-16 18:30:00      "_s,
        u"单号:0001                     "_s,
        u"------------------------------"_s,
        u"品名        数量   单价   金额"_s,
        u"------------------------------"_s,
        u"A01  来客:18:00"_s,
        u"洗剪吹        1     38     38 "_s,
        u"精油护理      2     60    120 "_s,
        u"      消费小计:126.40"_s,
        u"------------------------------"_s,
        u"A02  来客:18:10"_s,
        u"头皮深层清 "_s,
        u"洁保养疗程    1    100    100 "_s,
        u"矿泉水        1      5      0 "_s,
        u"      消费小计:100.00"_s,
        u""_s,
        u"------------------------------"_s,
        u"      消费合计:226.40"_s,
        u"实收:226       抹零:0.4       "_s,
        u"折扣:80折      现金:176       "_s,
        u"储值卡:50      卡余额:150     "_s,
        u"积分:22        总积分:122     "_s,
        u"找零:4         "_s,
        u"打印:26-12-16 18:35"_s,
        u""_s,
        u"谢谢惠顾，欢迎再次光临！"_s,
        u""_s,
        u""_s,
        u""_s,
        u""_s,
        u""_s,
    };
    // The same bill on 40 columns, with discount and remark columns added. The gift line shows no
    // percentage but the remark 赠单. The nine payment figures stand three to a row in cells of 14
    // columns, where 58 mm has two to a row in cells of 15.
    const QStringList expected75{
        u"<1B>@<1C>S<02><02><1B>!<01><1B>!<10><1C>!<08>                丽人美发                "_s,
        u"               顾客结帐单               "_s,
        u""_s,
        u"<1B>!<01><1C>!<00>会员卡:8001(李丽)        收款员:小王    "_s,
        u"结帐时间:2026-12-16 18:30:00            "_s,
        u"单据字号:0001                           "_s,
        u"----------------------------------------"_s,
        u"品名        数量   单价    金额 折扣 注 "_s,
        u"----------------------------------------"_s,
        u"A01       来客时间:18:00"_s,
        u"洗剪吹        1   38.0   38.00 80%      "_s,
        u"精油护理      2   60.0  120.00 80%      "_s,
        u"          消费小计:126.40"_s,
        u"----------------------------------------"_s,
        u"A02       来客时间:18:10"_s,
        u"头皮深层清 "_s,
        u"洁保养疗程    1  100.0  100.00 100%     "_s,
        u"矿泉水        1    5.0       0      赠单"_s,
        u"          消费小计:100.00"_s,
        u""_s,
        u"----------------------------------------"_s,
        u"          消费合计:226.40"_s,
        u"实收:226      抹零:0.4      折扣:80折     "_s,
        u"现金:176      储值卡:50     卡余额:150    "_s,
        u"积分:22       总积分:122    找零:4        "_s,
        u"打印时间:26-12-16 18:35"_s,
        u""_s,
        u"谢谢惠顾，欢迎再次光临！"_s,
        u""_s,
        u""_s,
        u""_s,
        u""_s,
        u""_s,
    };
    const QByteArray bytes58 = lineReceipt(test::CheckoutFixture(), settings, u"58mm"_s);
    // Compared as text first, because a failure is then legible. The comparison of raw bytes after
    // it is the strict one, as decoding could hide a difference in encoding.
    EXPECT_EQ(test::Readable(bytes58), expected58.join(u'\n'));
    EXPECT_EQ(bytes58, FromReadable(expected58.join(u'\n')));
    // Chinese text goes out in GBK: 品名 is C6B7 C3FB, and every 58 mm line holds 30 columns.
    EXPECT_TRUE(bytes58.contains("\xC6\xB7\xC3\xFB"));
    for (const QByteArray& line : bytes58.split('\n'))
        if (line.startsWith("---") || line.startsWith("\xC6\xB7")) {
            // Splitting at LF leaves the CR on each line, so 30 columns make 31 bytes. Bytes equal
            // columns here because a GBK character takes two of both.
            EXPECT_EQ(line.size(), 31) << line.constData();
        }

    const QByteArray bytes75 = lineReceipt(test::CheckoutFixture(), settings, u"75mm"_s);
    EXPECT_EQ(test::Readable(bytes75), expected75.join(u'\n'));
    EXPECT_EQ(bytes75, FromReadable(expected75.join(u'\n')));
}
} // namespace

namespace {

// The money columns of a line in each style: 58 mm prints plain numbers, 75 mm the price with one to
// four decimals (a four-digit price stays within its six columns) and the amount with two to four,
// 120 mm both with two to four; a return prints its quantity and amount negative, its price not.
TEST_F(ReceiptTest, LineMoneyColumnsPerStyle)
{
    // One bill line per case: its price and quantity, the kind of bill, and the whole row expected
    // on paper.
    struct Case {
        const char* style;
        const char* price;
        const char* qty;
        const char* kind;
        const char* row;
    };
    // Trailing blanks are part of each row, because the row is searched for with a line end on
    // both sides. They prove the width of the columns left empty.
    const Case cases[] = {
        {"58mm", "88", "1", "顾客结帐单", "洗剪吹        1     88     88 "},
        {"58mm", "12.345", "2", "顾客结帐单", "洗剪吹        2 12.345  24.69 "},
        {"75mm", "88", "1", "顾客结帐单", "洗剪吹        1   88.0   88.00     "},
        {"75mm", "1280", "1", "顾客结帐单", "洗剪吹        1 1280.0 1280.00     "},
        {"75mm", "12.345", "2", "顾客结帐单", "洗剪吹        2 12.345   24.69     "},
        {"75mm", "0.5", "3", "顾客消费退单", "洗剪吹       -3    0.5   -1.50     "},
        {"120mm", "88", "1", "顾客结帐单", "洗剪吹               1   88.00    88.00          "},
        {"120mm", "1280", "1", "顾客结帐单", "洗剪吹               1 1280.00  1280.00          "},
        {"120mm", "12.3456", "1", "顾客消费退单", "洗剪吹              -1 12.3456 -12.3456          "},
    };
    for (const Case& k : cases) {
        SalesReceipt r = test::CheckoutFixture();
        r.kind = QString::fromUtf8(k.kind);
        // A single line is kept. Of its figures only price, quantity and discount rate are
        // replaced, so the amount in the row has to be worked out from them: 12.345 x 2 = 24.69,
        // and 0.5 x 3 on a return gives -1.50.
        r.lines = r.lines.mid(0, 1);
        r.lines[0].priceOriginal = *Decimal::parse(QString::fromLatin1(k.price));
        r.lines[0].qty = *Decimal::parse(QString::fromLatin1(k.qty));
        // A rate of -1 marks a line without a discount, as on the gift line of the checkout bill.
        r.lines[0].rebateRate = Decimal::fromInt(-1);
        const QString text = test::Readable(lineReceipt(r, u"L=0\r\nT=0"_s, QString::fromLatin1(k.style)));
        EXPECT_TRUE(text.contains(u'\n' + QString::fromUtf8(k.row) + u'\n')) << k.style << " " << k.price << "\n"
                                                                               << text.toStdString();
    }
}

TEST_F(ReceiptTest, CopiesFeedAndUnknownStyle)
{
    const SalesReceipt bill = test::CheckoutFixture();
    const QByteArray one = lineReceipt(bill, u"L=0\r\nT=0\r\nKHS=2"_s, u"58mm"_s);
    // Both copies belong to one raw job, which lineReceipt checks, and follow each other without
    // anything in between.
    EXPECT_EQ(lineReceipt(bill, u"L=0\r\nT=0\r\nKHS=2\r\nCOPIES=2"_s, u"58mm"_s), one + one);
    EXPECT_TRUE(lineReceipt(bill, u"COPIES=0"_s, u"58mm"_s).isEmpty());  // the job still runs, empty
    // The bytes A3 A1 are the full-width exclamation mark that ends the foot note. Exactly three
    // line ends follow it with KHS=0; the receipt with KHS=2 has five, so each unit of KHS feeds
    // one more line.
    EXPECT_TRUE(lineReceipt(bill, u"L=0\r\nT=0\r\nKHS=0"_s, u"58mm"_s).endsWith("\xA3\xA1\r\n\r\n\r\n"));
    // A fresh account set has no settings: the receipt's own defaults (left margin 1 mm, no
    // blanks; top margin 0; KHS 2), not the settings dialog's.
    EXPECT_EQ(lineReceipt(bill, QString(), u"58mm"_s), one);
    {
        PrintCapture capture;
        ASSERT_TRUE(PrintReceipt(bill, QString(), u"P"_s, u"58mm"_s, test::FixtureContext()));
        const QList<PageItem>& items = capture.pageJobs.at(0).pages.at(0);
        // Finds the first item that begins with the text. A missing text gives a default item, so
        // the checks below fail without reading a bad reference.
        const auto item = [&](const QString& text) {
            for (const PageItem& i : items)
                if (i.text.startsWith(text)) return i;
            return PageItem{};
        };
        EXPECT_EQ(item(u"丽人美发"_s).font.size, 10);
        EXPECT_EQ(item(u"品名"_s).font.size, 8);
        EXPECT_EQ(item(u"洗剪吹"_s).font.size, 8);
        // Positions are in 1440ths of an inch: 1440 / 25.4 = 56.69, which rounds to 57.
        EXPECT_EQ(item(u"品名"_s).x, int(std::lround(1440 / 25.4)));  // 1 mm
    }

    test::DialogScript script;
    script.message(u"指定的单据打印样式‘158mm’不存在！"_s);
    PrintCapture capture;
    EXPECT_FALSE(PrintReceipt(bill, QString(), u"L"_s, u"158mm"_s, test::FixtureContext()));
    EXPECT_EQ(script.shownMessages.value(0).text, u"指定的单据打印样式‘158mm’不存在！\n\r"_s);  // then the (empty) error
    // The job is already open when the style turns out to be unknown, so it still reaches the
    // printer, with no bytes in it.
    ASSERT_EQ(capture.rawJobs.size(), 1);
    EXPECT_TRUE(capture.rawJobs[0].bytes.isEmpty());
    // Another back end (a hand-typed "l") prints nothing, but the style is still checked.
    script.message(u"指定的单据打印样式‘158mm’不存在！"_s);
    EXPECT_FALSE(PrintReceipt(bill, QString(), u"l"_s, u"158mm"_s, test::FixtureContext()));
    EXPECT_TRUE(PrintReceipt(bill, QString(), u"l"_s, u"58mm"_s, test::FixtureContext()));
    EXPECT_TRUE(script.finished());
    // Still the one empty job from the "L" attempt above: the two prints with "l" added neither a
    // raw nor a page job.
    EXPECT_EQ(capture.rawJobs.size(), 1);
    EXPECT_TRUE(capture.pageJobs.isEmpty());
}

TEST_F(ReceiptTest, ReturnWithoutDeskListGroupsByRegisteredDeskOn120mm)
{
    SalesReceipt r = test::CheckoutFixture();
    r.kind = u"顾客消费退单"_s;
    // With no desk list the groups come from the lines themselves, and no guest times are known,
    // so 来客时间 stays blank in the headers below.
    r.desks.reset();
    r.lines[1].movedFrom = u"A03"_s;  // registered on A03, moved to A01
    r.lines[0].packageNo = u"T1"_s;
    // On paper the remark is cut to "(套)"; the price inside the note does not appear.
    r.lines[0].note = u"(套:￥88)"_s;
    const QString text = test::Readable(lineReceipt(r, u"L=0\r\nT=0"_s, u"120mm"_s));
    // The moved line stands under A03, where it was registered, and not under A01, where it is
    // now; its remark says 转单. The subtotals are negative and discounted: -38 x 0.8 = -30.40 and
    // -120 x 0.8 = -96.00.
    const QStringList expectedPart{
        u"A01           来客时间:"_s,
        u"洗剪吹              -1   38.00   -38.00   (套)   "_s,
        u"                  消费小计:-30.40"_s,
        u"-------------------------------------------------------"_s,
        u"A03           来客时间:"_s,
        u"精油护理            -2   60.00  -120.00   转单   "_s,
        u"                  消费小计:-96.00"_s,
    };
    EXPECT_TRUE(text.contains(expectedPart.join(u'\n'))) << text.toStdString();
    EXPECT_TRUE(text.contains(u"                  消费合计:-226.40\n"_s));
    // On a return the amounts received, dropped and paid by cash or card turn negative. The
    // discount, card balance, points and change keep their sign.
    EXPECT_TRUE(text.contains(u"实收:-226     抹零:-0.4     折扣:80折   \n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"现金:-176     储值卡:-50    卡余额:150    积分:22     \n"_s));
    EXPECT_TRUE(text.contains(u"免单:0        现金券:0      记  帐:0      找零:4      \n"_s));
}

// A line without a desk between two desks' lines closes the first group once: its subtotal is not
// printed again when the next desk's group opens, and the line itself gets no header.
TEST_F(ReceiptTest, ALineWithoutADeskClosesItsGroupOnce)
{
    SalesReceipt r = test::CheckoutFixture();
    r.desks.reset();
    // The third line is the 100.00 treatment of A02. Without its desk it stands between the lines
    // of A01 and the gift line of A02.
    r.lines[2].desk.clear();
    const QStringList lines = test::Readable(lineReceipt(r, u"L=0\r\nT=0"_s, u"58mm"_s)).split(u'\n');
    const qsizetype at = lines.indexOf(u"      消费小计:126.40"_s);
    ASSERT_GE(at, 0) << lines.join(u'\n').toStdString();
    // The order expected after the first subtotal: rule, the wrapped line without a desk, then the
    // header of A02 directly before its own line.
    EXPECT_EQ(lines.mid(at, 6), (QStringList{u"      消费小计:126.40"_s, u"------------------------------"_s,
                                              u"头皮深层清 "_s, u"洁保养疗程    1    100    100 "_s,
                                              u"A02  来客:"_s, u"矿泉水        1      5      0 "_s}));
    // Exactly two subtotals on the whole receipt. The second is 0.00 because A02 keeps only the
    // gift line; the 100.00 of the line without a desk belongs to no group.
    EXPECT_EQ(lines.filter(u"消费小计:"_s), (QStringList{u"      消费小计:126.40"_s, u"      消费小计:0.00"_s}));
}

TEST_F(ReceiptTest, PageBackEndCutsPagesAndFillsTheLast)
{
    SalesReceipt r = test::CheckoutFixture();
    r.kind = u"销售单"_s;
    r.desks.reset();
    const SalesReceiptLine base = r.lines[0];
    r.lines.clear();
    // 25 lines at ten rows a page make three pages, with 10, 10 and 5 lines. The desks are cleared
    // so that the lines form no groups with headers and subtotals of their own.
    for (int i = 0; i < 25; ++i) {
        SalesReceiptLine l = base;
        l.desk.clear();
        l.name = u"项目%1"_s.arg(i + 1);
        r.lines << l;
    }
    ReceiptContext context = test::FixtureContext();
    context.rowsPerPage = 10;
    PrintCapture capture;
    ASSERT_TRUE(PrintReceipt(r, u"对齐方式=两端对齐"_s, u"P"_s, u"75mm"_s, context));
    // Each page goes to the printer as a document of its own.
    ASSERT_EQ(capture.pageJobs.size(), 3);
    // Title, kind of bill and foot note are repeated on every page, since each page may be handed
    // out as a sheet of its own.
    for (int p = 0; p < 3; ++p) {
        ASSERT_EQ(capture.pageJobs[p].pages.size(), 1);
        const QStringList lines = capture.pageJobs[p].pageLines(0);
        EXPECT_EQ(lines.value(0), u"丽人美发"_s);
        EXPECT_EQ(lines.value(1), u"销售单"_s);
        EXPECT_TRUE(lines.last().startsWith(u"谢谢惠顾"_s));
    }
    EXPECT_TRUE(capture.pageJobs[0].pageLines(0).contains(u"打印时间:26-12-16 18:35   页码:1"_s));
    EXPECT_TRUE(capture.pageJobs[1].pageLines(0).contains(u"打印时间:26-12-16 18:35   页码:2"_s));
    const QStringList last = capture.pageJobs[2].pageLines(0);
    EXPECT_TRUE(last.contains(u"打印时间:26-12-16 18:35   页码:3"_s));
    EXPECT_EQ(last.filter(u"消费合计:"_s).size(), 1);
    // The rest after two full pages: 25 - 20 = 5.
    EXPECT_EQ(last.filter(u"项目"_s).size(), 5);
    {
        // A preview keeps the pages in one document; a printer that refuses them is said once.
        PrintCapture preview;
        JobOptions shown;
        shown.output = PageOutput::Preview;
        ASSERT_TRUE(PrintReceipt(r, u"对齐方式=两端对齐"_s, u"P"_s, u"75mm"_s, context, shown));
        ASSERT_EQ(preview.pageJobs.size(), 1);
        EXPECT_EQ(preview.pageJobs[0].pages.size(), 3);
        // This newer capture takes the jobs from here on, although the preview capture is still
        // alive. It refuses the page, so three pages are due but only one message may appear, and
        // nothing is recorded.
        PrintCapture refused;
        refused.failPageWith = u"printer offline"_s;
        test::DialogScript script;
        script.message(u"printer offline"_s);
        EXPECT_FALSE(PrintReceipt(r, u"对齐方式=两端对齐"_s, u"P"_s, u"75mm"_s, context));
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages.size(), 1);
        EXPECT_TRUE(refused.pageJobs.isEmpty());
    }

    // A title font far wider than the receipt still moves on: one character a line.
    PrintCapture big;
    ASSERT_TRUE(PrintReceipt(r, u"BT3=400"_s, u"P"_s, u"58mm"_s, context));
    const QStringList lines = big.pageJobs.at(0).pageLines(0);
    // The four characters of the title take a line each. A cut that insisted on fitting the width
    // would take no character at all and never finish.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{u"丽"_s, u"人"_s, u"美"_s, u"发"_s}));
}

} // namespace

namespace {

// The sales views as fixture tables with the columns the receipt reads.
class ReceiptFromViews : public test::PrintDataTest {
protected:
    void SetUp() override
    {
        PrintDataTest::SetUp();
        // A skip or failure in the base class ends only the base SetUp, not this one, so it has to
        // be checked before the database is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        Connection& c = db();
        // The sales views' real definitions read the bill tables; the receipt is tested on rows of its own.
        c.exec(u"DROP VIEW Sales"_s);
        c.exec(u"DROP VIEW SalesDetail"_s);
        // The tables take the names of the dropped views, so the receipt's own queries run against
        // them unchanged.
        c.exec(u"CREATE TABLE Sales (FPeriod INTEGER, FGroup VARCHAR(10), FNum VARCHAR(20), F制单人 VARCHAR(20), "
               "FDate VARCHAR(19), FCardNo VARCHAR(20), FClientName VARCHAR(20), FIamt NUMERIC(19,4), 实收金额 NUMERIC(19,4), "
               "FCntJE NUMERIC(19,4), 抹零 NUMERIC(19,4), FRebateRate NUMERIC(19,4), FCashGathering NUMERIC(19,4), "
               "FCardGathering NUMERIC(19,4), FCardMoney NUMERIC(19,4), FAddMark NUMERIC(19,4), FSumMark NUMERIC(19,4), "
               "FQDGathering NUMERIC(19,4), FJQGathering NUMERIC(19,4), FXYGathering NUMERIC(19,4), "
               "FJZGathering NUMERIC(19,4), FGiveChange NUMERIC(19,4))"_s);
        const QString lineColumns =
            u"台号 VARCHAR(10), 转单 VARCHAR(10), FIncode VARCHAR(8), FName VARCHAR(40), FUnit VARCHAR(10), "
            "类型 VARCHAR(10), FNote VARCHAR(60), FSnprcOriginal NUMERIC(19,4), FSnprc NUMERIC(19,4), FQty NUMERIC(19,4), "
            "FIamt NUMERIC(19,4), FRebateRate NUMERIC(19,4), 开始时间 VARCHAR(19), FTP_No VARCHAR(10), FJSNo VARCHAR(10)"_s;
        c.exec(u"CREATE TABLE SalesDetail (FPeriod INTEGER, FGroup VARCHAR(10), FNum VARCHAR(20), "_s + lineColumns + u")"_s);
        // Card balance and points are stored as they were before this bill. The receipt prints
        // them after it: 200 - 50 = 150 on the card and 100 + 22 = 122 points.
        c.exec(u"INSERT INTO Sales VALUES (202612, '销', '0001', '小王', '2026-12-16 18:30:00', '8001', '李丽', 226.4, 226, "
               "NULL, 0.4, 80, 176, 50, 200, 22, 100, 0, 0, 0, 0, 4)"_s);
        // The insert names no columns, so its values must keep the order of the CREATE TABLE
        // above. The twelve placeholders take a line's values in order; period, group, number,
        // unit, note and FTP_No are fixed.
        const char* detail = "INSERT INTO SalesDetail VALUES (202612, '销', '0001', ?, ?, ?, ?, '次', ?, '', ?, ?, ?, ?, ?, ?, '', ?)";
        // Stores one line in the table meant: a billed line in SalesDetail, any other as an open
        // line of a desk. Both take the same twelve values, though an open line ignores the type
        // at index 4 and is stored as 加单.
        const auto line = [&](const char* table, QVariantList values) {
            if (QString::fromLatin1(table) == u"SalesDetail") {
                c.exec(QString::fromUtf8(detail), values);
                return;
            }
            // The open lines of the desks: their goods names come from the goods table.
            c.exec(u"INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo) VALUES (?, ?, '次', 2)"_s,
                   {values[2], values[3]});
            // The start time is completed to a full date, so "18:01" becomes "2026-12-16
            // 18:01:00". Code and desk joined, such as "S01A01", give each line an FGUID of its
            // own.
            c.exec(u"INSERT INTO ICSalesingDetail (台号, 转单, FIncode, 类型, FSnprcOriginal, FSnprc, FQty, FIamt, "
                   "FRebateRate, 开始时间, FJSNo, FGUID) VALUES (?, ?, ?, '加单', ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                   {values[0], values[1], values[2], values[5], values[6], values[7], values[8], values[9],
                    u"2026-12-16 "_s + values[10].toString() + u":00"_s, values[11], values[2].toString() + values[0].toString()});
        };
        // Stored out of order; one line's 转单 is Null. The add-order lines go to the board's own table.
        line("SalesDetail", {u"A02"_s, u""_s, u"W01"_s, u"矿泉水"_s, u"赠单"_s, 5, 5, 1, 0, -1, u"18:12"_s, u""_s});
        // 转单 is Null here and empty on the other billed lines; both must read as a line that was
        // not moved.
        line("SalesDetail", {u"A01"_s, QVariant(), u"S01"_s, u"洗剪吹"_s, u""_s, 38, 38, 1, 30.4, 80, u"18:01"_s, u"012"_s});
        line("SalesDetail", {u"A02"_s, u""_s, u"S03"_s, u"头皮深层清洁保养疗程"_s, u""_s, 100, 100, 1, 100, 100, u"18:11"_s, u""_s});
        line("SalesDetail", {u"A01"_s, u""_s, u"S02"_s, u"精油护理"_s, u""_s, 60, 60, 2, 96, 80, u"18:02"_s, u""_s});
        line("SalesingDetail", {u"A01"_s, u""_s, u"S01"_s, u"洗剪吹"_s, u""_s, 38, 38, 1, 38, -1, u"18:01"_s, u""_s});
        // This line stands on A05 with A01 in 转单, so the ticket of A01 has to include it.
        line("SalesingDetail", {u"A05"_s, u"A01"_s, u"S02"_s, u"精油护理"_s, u""_s, 60, 60, 2, 120, -1, u"17:30"_s, u""_s});
        line("SalesingDetail", {u"A02"_s, u""_s, u"S03"_s, u"修眉"_s, u""_s, 20, 20, 1, 20, -1, u"18:05"_s, u""_s});
        setSettings(u"FSalesPrintCorp = '丽人美发', FSalesPrintFootNote = '谢谢惠顾，欢迎再次光临！'"_s);
        G().DeskWord = u"手牌"_s;
        G().OperatorName = u"小王"_s;
    }
};

TEST_P(ReceiptFromViews, ReadsTheBillAsTheFixtureHoldsIt)
{
    const QString settings = u"L=0\r\nT=0\r\nKHS=2\r\n单品折扣=打印"_s;
    // The desks as the form hands them over: their guests' times come from the desks stored with the bill.
    AisConnection().exec(u"INSERT INTO ICSalesDesk (FPeriod, FGroup, FNum, FOrder, 台号, 开台时间) VALUES "
                         "(202612, '销', '0001', 1, 'A02', '2026-12-16 18:10:42'), (202612, '销', '0001', 0, 'a01', '2026-12-16 18:00')"_s);
    // The stored desks differ from the form's on purpose: they are in reverse order, one is in
    // lower case and one time has seconds. The result must follow the form's order, match "a01" to
    // A01 and give the times as the fixture has them.
    const QStringList desks = CheckoutDesks(u"0001"_s, {u"A01"_s, u"A02"_s});
    EXPECT_EQ(desks, test::CheckoutFixture().desks.value());
    PrintCapture fromViews;
    ASSERT_TRUE(PrintSalesReceipt(u"顾客结帐单"_s, u"0001"_s, settings, desks, u"L"_s, u"75mm"_s));
    PrintCapture fromFixture;
    // The context is read from the same stored settings that PrintSalesReceipt uses, so title and
    // foot note agree and a difference can only come from how the bill was read.
    ASSERT_TRUE(PrintReceipt(test::CheckoutFixture(), settings, u"L"_s, u"75mm"_s, ReceiptContext::fromSettings()));
    EXPECT_EQ(test::Readable(fromViews.rawJobs.at(0).bytes), test::Readable(fromFixture.rawJobs.at(0).bytes));

    test::DialogScript script;
    script.message(u"该单不存在！"_s);
    EXPECT_FALSE(PrintSalesReceipt(u"销售单"_s, u"9999"_s, settings, std::nullopt, u"L"_s, u"58mm"_s));
    EXPECT_EQ(script.shownMessages.value(0).text, u"该单不存在！\n\r"_s);
    EXPECT_EQ(fromViews.rawJobs.size(), 1);
}

// For 加单单 the number handed over is a desk, not a bill, and the lines are the desk's open ones.
// The ticket shows the desk under the configured word 手牌 and takes its foot note from the 页脚
// setting.
TEST_P(ReceiptFromViews, AddOrderTicketOfADeskWithItsMovedInLines)
{
    PrintCapture capture;
    ASSERT_TRUE(PrintSalesReceipt(u"加单单"_s, u"A01"_s, u"L=0\r\nT=0\r\n页脚=请保管好手牌"_s, std::nullopt, u"L"_s, u"58mm"_s));
    const QStringList lines = test::Readable(capture.rawJobs.at(0).bytes).split(u'\n');
    EXPECT_TRUE(lines.contains(u"<1B>!<01><1C>!<00>手牌号:A01       制单:小王    "_s)) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(u"时间:2026-12-16 18:35:07      "_s));
    EXPECT_TRUE(lines.contains(u"洗剪吹        1     38     38 "_s));
    EXPECT_TRUE(lines.contains(u"精油护理      2     60    120 "_s));
    // The line on A02 has no tie to A01 and must stay off the ticket, which leaves 38 + 120 =
    // 158.00.
    EXPECT_EQ(lines.filter(u"修眉"_s).size(), 0);
    EXPECT_TRUE(lines.contains(u"消费合计:158.00"_s));
    EXPECT_TRUE(lines.contains(u"请保管好手牌"_s));
    EXPECT_EQ(lines.filter(u"打印:"_s).size(), 0);
}

// Cases written with TEST_P run only once their suite is instantiated, so a new case for this
// class needs nothing more than to stand above this line.
SALON_ENGINE_TESTS(ReceiptFromViews);

} // namespace
