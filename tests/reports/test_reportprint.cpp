// The page print of a report laid out from its print settings: where the title, the company line,
// the page number, the column titles, the cells, the totals and the closing lines stand, in which
// fonts, with or without their boxes, over how many pages and bands.
#include "printer.h"
#include "reportprint.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace salon;
using namespace salon::reports;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

constexpr int kLeft = 57, kTop = 850;  // the default margins, 1 mm and 15 mm

// Measures texts as the print does.
struct Measure {
    Measure() : job(print::PrintJob::begin(print::BackEnd::Page, {}, S("measure"))) {}
    ~Measure() { job->abandon(); }
    int width(const QString& text, const char* font, double size)
    {
        job->setFont(S(font), size);
        return job->width(text);
    }
    int height(const char* font, double size, bool bold = false)
    {
        job->setFont(S(font), size, bold);
        return job->lineHeight();
    }
    print::PrintCapture capture;  // the measuring job prints nothing
    std::unique_ptr<print::PrintJob> job;
};

ReportPrintData smallReport()
{
    ReportPrintData d;
    d.title = S("月报");
    d.company = S("丽人坊");
    d.operatorName = S("小林");
    d.date = QDate(2026, 12, 5);
    d.captions = {S("名称"), S("日期"), S("金额")};
    d.widths = {1500, 1500, 1500};
    d.rightAligned = {false, false, true};
    d.centred = {false, true, false};
    d.rows = {{S("洗剪吹"), S("2026-12-01"), S("12.50")}, {S("精油护理"), S("2026-12-02"), S("1,222.00")}};
    d.totals = {S("合计"), QString(), S("￥1,234.50")};
    d.headerHeight = 397;
    return d;
}

print::PageDocument printed(const ReportPrintData& data, const QString& settings, print::PageOutput output = print::PageOutput::Preview)
{
    print::PrintCapture capture;
    print::JobOptions options;
    options.output = output;
    EXPECT_TRUE(PrintReportPages(data, settings, options));
    return capture.pageJobs.value(0);
}

// Prints a report that the print refuses: nothing goes out; what the refusal says.
ReportPrintRefusal refusedPrint(const ReportPrintData& data, const QString& settings, print::PageOutput output)
{
    print::PrintCapture capture;
    print::JobOptions options;
    options.output = output;
    ReportPrintRefusal refusal;
    EXPECT_FALSE(PrintReportPages(data, settings, options, &refusal));
    EXPECT_TRUE(capture.pageJobs.isEmpty());
    return refusal;
}

// The items of a page's page number (宋体 11 on the company line's top), left to right.
QList<print::PageItem> pageNumberItems(const print::PageDocument& doc, int page, int y)
{
    QList<print::PageItem> items;
    for (const print::PageItem& i : doc.pages.value(page))
        if (!i.isBox() && i.y == y && i.font.size == 11) items << i;
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    return items;
}

// The first text item of a page that starts with `text`.
print::PageItem item(const print::PageDocument& doc, int page, const QString& text)
{
    for (const print::PageItem& i : doc.pages.value(page))
        if (!i.isBox() && i.text.startsWith(text)) return i;
    ADD_FAILURE() << "no item " << text.toStdString();
    return {};
}

} // namespace

// Without print settings: margins of 1 and 15 mm, the title in 宋体 20 over the table, the company
// line 2 mm under it with the page number ending at the table's right edge, the column titles in
// boxes of the header row's height 2 mm lower, rows of 10 mm in 宋体 12 with their boxes, numbers
// right and dates centred, a blank row and the totals row, and the closing lines 3 mm further.
TEST(ReportPagePrint, DefaultsPlaceEveryPartOfThePage)
{
    Measure m;
    const ReportPrintData data = smallReport();
    const print::PageDocument doc = printed(data, {});
    ASSERT_EQ(doc.pages.size(), 1);
    const int tableW = 4500;

    const print::PageItem title = item(doc, 0, S("月报"));
    EXPECT_EQ(title.font.size, 20);
    EXPECT_EQ(title.font.name, S("宋体"));
    EXPECT_EQ(title.y, kTop);
    EXPECT_NEAR(title.x, kLeft + (tableW - m.width(S("月报"), "宋体", 20)) / 2, 1);

    const int companyY = kTop + m.height("宋体", 20, true) + 113;
    const print::PageItem company = item(doc, 0, S("编制单位：丽人坊"));
    EXPECT_EQ(company.y, companyY);
    EXPECT_EQ(company.x, kLeft);
    EXPECT_EQ(company.font.size, 12);
    // The page number: 第, the page's number centred in 615 twips, "页  共", the count centred in
    // 630 twips, and 页 ending at the table's right edge.
    const QList<print::PageItem> page = pageNumberItems(doc, 0, companyY);
    ASSERT_EQ(page.size(), 5);
    QStringList words;
    for (const print::PageItem& i : page) words << i.text;
    EXPECT_EQ(words, (QStringList{S("第"), S("1"), S("页  共"), S("1"), S("页")}));
    const int lastWord = kLeft + tableW - m.width(S("页"), "宋体", 11);
    EXPECT_EQ(page[4].x, lastWord);
    EXPECT_EQ(page[3].x, lastWord - 630 + (630 - m.width(S("1"), "宋体", 11)) / 2);
    const int middle = lastWord - 630 - m.width(S("页  共"), "宋体", 11);
    EXPECT_EQ(page[2].x, middle);
    EXPECT_EQ(page[1].x, middle - 615 + (615 - m.width(S("1"), "宋体", 11)) / 2);
    EXPECT_EQ(page[0].x, middle - 615 - m.width(S("第"), "宋体", 11));

    // Boxes: three column titles, two rows, the blank row and the totals row, each of three cells.
    const QList<print::PageItem> boxes = doc.pageBoxes(0);
    ASSERT_EQ(boxes.size(), 15);
    const int headerTop = companyY + m.height("宋体", 12) + 113;
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(boxes[c].x, kLeft + 1500 * c);
        EXPECT_EQ(boxes[c].y, headerTop);
        EXPECT_EQ(boxes[c].boxWidth, 1500);
        EXPECT_EQ(boxes[c].boxHeight, 397);
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const print::PageItem& b = boxes[3 + 3 * r + c];
            EXPECT_EQ(b.y, headerTop + 397 + 567 * r) << r;
            EXPECT_EQ(b.boxHeight, 567);
        }

    // Cells: numbers end at the right of their box, half a millimetre in and 1 mm narrower than
    // the column (29 twips inside it), dates stand in its middle; the totals end a millimetre
    // inside, "合计" centred.
    const print::PageItem small = item(doc, 0, S("12.50")), big = item(doc, 0, S("1,222.00"));
    EXPECT_EQ(small.font.size, 12);
    EXPECT_EQ(small.x + m.width(S("12.50"), "宋体", 12), kLeft + tableW - 29);
    EXPECT_EQ(big.x + m.width(S("1,222.00"), "宋体", 12), kLeft + tableW - 29);
    const print::PageItem date = item(doc, 0, S("2026-12-01"));
    EXPECT_NEAR(date.x + m.width(date.text, "宋体", 12) / 2.0, kLeft + 1500 + 750, 1);
    const print::PageItem name = item(doc, 0, S("洗剪吹"));
    EXPECT_EQ(name.x, kLeft + 28);
    const print::PageItem total = item(doc, 0, S("￥1,234.50"));
    EXPECT_EQ(total.x + m.width(total.text, "宋体", 12), kLeft + tableW - 57);
    EXPECT_GT(total.y, headerTop + 397 + 3 * 567);
    const print::PageItem word = item(doc, 0, S("合计"));
    EXPECT_NEAR(word.x + m.width(word.text, "宋体", 12) / 2.0, kLeft + 750, 1);

    const int footY = headerTop + 397 + 4 * 567 + 170;
    const print::PageItem op = item(doc, 0, S("操作员：小林"));
    EXPECT_EQ(op.y, footY);
    EXPECT_EQ(op.x, kLeft);
    EXPECT_EQ(op.font.size, 11);
    const print::PageItem printedOn = item(doc, 0, S("打印日期：2026年12月5日"));
    EXPECT_EQ(printedOn.y, footY);
    EXPECT_EQ(printedOn.x + m.width(printedOn.text, "宋体", 11), kLeft + tableW);
}

// The keys move and hide the parts: margins, fonts and sizes, the row height; BGX, BZDW, YM, CZY
// and DYSJ other than "打印" hide the boxes and the lines, whose places stay.
TEST(ReportPagePrint, TheKeysSetFontsMarginsAndWhatIsShown)
{
    Measure m;
    const ReportPrintData data = smallReport();
    const QString settings = S("L=20\r\nT=30\r\nBT1=abc\r\nBT2=黑体\r\nBT3=16\r\nYBT2=楷体\r\nYBT3=14\r\nXJ2=仿宋\r\nXJ3=9\r\nXJ1=8\r\n"
                               "BGX=不打印\r\nBZDW=不打印\r\nYM=打印 \r\nCZY=不打印\r\nDYSJ=");
    const print::PageDocument doc = printed(data, settings);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_TRUE(doc.pageBoxes(0).isEmpty());
    const QString text = doc.text();
    for (const char* hidden : {"编制单位", "页  共", "操作员", "打印日期"}) EXPECT_FALSE(text.contains(S(hidden))) << hidden;

    const print::PageItem title = item(doc, 0, S("月报"));
    EXPECT_EQ(title.y, 1701);
    EXPECT_EQ(title.font.name, S("黑体"));
    EXPECT_EQ(title.font.size, 16);
    // A gap without a number is none: the column titles stand 2 mm under the hidden company line,
    // which keeps its place right under the title.
    const int headerTop = 1701 + m.height("黑体", 16, true) + m.height("宋体", 14) + 113;
    const print::PageItem caption = item(doc, 0, S("名称"));
    EXPECT_EQ(caption.font.name, S("楷体"));
    EXPECT_EQ(caption.font.size, 14);
    EXPECT_GE(caption.y, headerTop);
    EXPECT_LT(caption.y, headerTop + 397);
    const print::PageItem cell = item(doc, 0, S("洗剪吹"));
    EXPECT_EQ(cell.font.name, S("仿宋"));
    EXPECT_EQ(cell.font.size, 9);
    EXPECT_EQ(cell.x, 1134 + 28);
    EXPECT_EQ(item(doc, 0, S("精油护理")).y - cell.y, 454);  // 8 mm rows
}

// A page wider than the paper is refused whole, on the printer and in the preview: no column is
// narrowed or dropped to fit. Landscape paper takes the same table. A page range prints only on
// the printer, SCOPE in any other spelling than "ALL" counting as a range.
TEST(ReportPagePrint, APageWiderThanThePaperIsRefusedWhole)
{
    ReportPrintData data;
    data.title = S("宽表");
    for (int c = 0; c < 6; ++c) {
        data.captions << QStringLiteral("列%1").arg(c + 1);
        data.widths << 2500;
    }
    for (int r = 0; r < 60; ++r) {
        QStringList row;
        for (int c = 0; c < 6; ++c) row << QStringLiteral("%1-%2").arg(r + 1).arg(c + 1);
        data.rows << row;
    }
    for (const print::PageOutput output : {print::PageOutput::Printer, print::PageOutput::Preview}) {
        const ReportPrintRefusal refusal = refusedPrint(data, S("MRPRN=F\r\nO=1\r\nW=210\r\nH=297"), output);
        EXPECT_TRUE(refusal.paper);
        EXPECT_TRUE(refusal.layout.isEmpty());
    }
    const QString landscapeText = S("MRPRN=F\r\nO=2\r\nW=210\r\nH=297");
    const print::PageDocument landscape = printed(data, landscapeText);
    EXPECT_EQ(landscape.setup.orientation, 2);
    const int pages = int(landscape.pages.size());
    ASSERT_GT(pages, 2);
    EXPECT_TRUE(landscape.pageLines(0).join(u'\n').contains(S("列1 列2 列3 列4 列5 列6")));
    EXPECT_TRUE(landscape.pageLines(pages - 1).join(u'\n').contains(QStringLiteral("第 %1 页  共 %1 页").arg(pages)));

    for (const char* scope : {"PAGE", "all"}) {
        const print::PageDocument range =
            printed(data, landscapeText + S("\r\nSCOPE=") + S(scope) + S("\r\nFROM=2\r\nTO=3"), print::PageOutput::Printer);
        ASSERT_EQ(range.pages.size(), 2) << scope;
        EXPECT_TRUE(range.pageLines(0).join(u'\n').contains(QStringLiteral("第 2 页  共 %1 页").arg(pages))) << scope;
    }
    EXPECT_EQ(printed(data, landscapeText + S("\r\nSCOPE=PAGE\r\nFROM=2\r\nTO=3")).pages.size(), pages);  // the preview shows all
    EXPECT_EQ(printed(data, landscapeText + S("\r\nSCOPE=ALL\r\nFROM=2\r\nTO=3"), print::PageOutput::Printer).pages.size(), pages);
}

// The paper holds a table as wide as the paper less the left and right margins, and no wider, on
// the printer and in a file alike.
TEST(ReportPagePrint, ThePaperHoldsATableUpToItsMargins)
{
    ReportPrintData data = smallReport();
    data.title = S("表");
    data.captions = {S("甲"), S("乙")};
    data.rightAligned = data.centred = {};
    data.rows = {{S("1"), S("2")}};
    data.totals = {};
    const int across = int(std::lround(200 * 1440 / 25.4)) - 2 * 283;  // A4 across, margins of 5 mm
    for (const print::PageOutput output : {print::PageOutput::Printer, print::PageOutput::Pdf}) {
        const QString settings = S("MRPRN=F\r\nO=1\r\nW=200\r\nH=297\r\nL=5\r\nR=5");
        data.widths = {across / 2, across - across / 2};
        EXPECT_EQ(printed(data, settings, output).pages.size(), 1) << int(output);
        data.widths[1] += 1;
        EXPECT_TRUE(refusedPrint(data, settings, output).paper) << int(output);
    }
}

// Only the layout's 30 column slots print: a printed 31st column stops the print with the cause,
// a hidden one does not; nor does a table wider than the 16-bit running edge print.
TEST(ReportPagePrint, ColumnsPastTheSlotsOrTheEdgeStopThePrint)
{
    ReportPrintData data;
    data.title = S("列");
    for (int c = 0; c < 31; ++c) {
        data.captions << QStringLiteral("%1").arg(c + 1);
        data.widths << 300;
    }
    const QString wide = S("MRPRN=F\r\nO=1\r\nW=1000\r\nH=297");
    EXPECT_EQ(refusedPrint(data, wide, print::PageOutput::Preview).layout, S("下标越界"));
    data.widths[30] = 0;
    EXPECT_EQ(printed(data, wide).pages.size(), 1);
    data.widths = QVector<int>(30, 1100);
    EXPECT_EQ(refusedPrint(data, wide, print::PageOutput::Printer).layout, S("溢出"));
}

// The print date ends at the table's right edge on the operator's line, and starts at the left
// where the table is narrower than the date; the page number ends at the table's edge all the same.
TEST(ReportPagePrint, TheDateAndPageNumberEndAtTheTablesEdge)
{
    Measure m;
    ReportPrintData data = smallReport();
    data.captions = {S("数")};
    data.widths = {600};
    data.rows = {{S("1")}};
    data.totals = {};
    const print::PageDocument doc = printed(data, {});
    ASSERT_EQ(doc.pages.size(), 1);
    const print::PageItem op = item(doc, 0, S("操作员：")), date = item(doc, 0, S("打印日期："));
    EXPECT_EQ(date.y, op.y);
    EXPECT_EQ(date.x, kLeft);
    const QList<print::PageItem> page = pageNumberItems(doc, 0, item(doc, 0, S("编制单位：")).y);
    ASSERT_EQ(page.size(), 5);
    EXPECT_EQ(page.last().x + m.width(S("页"), "宋体", 11), kLeft + 600);
}

// The totals rows print under a first column that reads 合计; a summed first column prints none, and
// the report ends with its closing lines 3 mm under the last row.
TEST(ReportPagePrint, TotalsPrintOnlyUnderTheWordOfTheFirstColumn)
{
    ReportPrintData data = smallReport();
    data.captions = {S("名称"), S("金额")};
    data.widths = {1500, 1500};
    data.rightAligned = {false, true};
    data.centred = {};
    data.rows = {{S("洗剪吹"), S("12.50")}, {S("合计"), S("20.00")}};
    data.totals = {S("合计"), S("32.50")};
    print::PageDocument doc = printed(data, {});
    EXPECT_EQ(doc.pageLines(0).filter(S("32.50")).size(), 1);
    EXPECT_EQ(doc.pageBoxes(0).size(), 2 * 5);
    // A value that reads 合计 stands as its column's values do; only the totals row centres the word.
    QList<int> words;
    for (const print::PageItem& i : doc.pages.value(0))
        if (!i.isBox() && i.text == u"合计") words << i.x;
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0], kLeft + 28);
    EXPECT_GT(words[1], kLeft + 57);

    data.captions = {S("金额"), S("名称")};
    data.rightAligned = {true, false};
    data.rows = {{S("12.50"), S("洗剪吹")}, {S("20.00"), S("精油护理")}};
    data.totals = {S("32.50"), QString()};
    doc = printed(data, {});
    EXPECT_FALSE(doc.pageLines(0).contains(S("32.50")));
    EXPECT_EQ(doc.pageBoxes(0).size(), 2 * 3);
    const QList<print::PageItem> boxes = doc.pageBoxes(0);
    EXPECT_EQ(item(doc, 0, S("操作员")).y, boxes.last().y + boxes.last().boxHeight + 170);
}

// A column title wider than its column breaks into lines from 1 mm inside its box, as many as
// the header row holds.
TEST(ReportPagePrint, AWideColumnTitleBreaksIntoLines)
{
    ReportPrintData data = smallReport();
    data.captions[0] = S("一二三四五");  // the last line shorter than the others
    data.widths[0] = 700;
    data.headerHeight = 1600;
    const print::PageDocument doc = printed(data, {});
    const QList<print::PageItem> boxes = doc.pageBoxes(0);
    ASSERT_FALSE(boxes.isEmpty());
    QStringList parts;
    QList<int> lefts;
    int lastY = 0;
    for (const print::PageItem& i : doc.pages[0])
        if (!i.isBox() && i.y >= boxes[0].y && i.y < boxes[0].y + 1600 && i.x < kLeft + 700) {
            EXPECT_GT(i.y, lastY);
            lastY = i.y;
            parts << i.text;
            lefts << i.x;
        }
    ASSERT_GE(parts.size(), 2);
    EXPECT_TRUE(S("一二三四五").startsWith(parts.join(QString()))) << parts.join(u'|').toStdString();
    EXPECT_LT(lastY + 12 * 20, boxes[0].y + 1600);  // the last line stays inside the box
    // Each line centred in the caption's box, as wide as the column from 1 mm in: the full lines
    // alike, the shorter last one further right.
    for (int i = 0; i + 1 < lefts.size(); ++i) {
        EXPECT_GT(lefts[i], kLeft + 57);
        if (i > 0) {
            EXPECT_EQ(lefts[i], lefts[0]);
        }
    }
    ASSERT_LT(parts.last().size(), parts.first().size()) << parts.join(u'|').toStdString();
    EXPECT_GT(lefts.last(), lefts.first());
}

// The print width of a grid column: its twips per point of the grid font times the size of the
// column titles; narrower than 20 twips per point it is not printed.
TEST(ReportPagePrint, PrintWidthsFollowTheColumnTitleSize)
{
    EXPECT_EQ(ReportPrintWidth(100, {}), 1200);
    EXPECT_EQ(ReportPrintWidth(100, S("YBT3=10")), 1000);
    EXPECT_EQ(ReportPrintWidth(20, {}), 240);
    EXPECT_EQ(ReportPrintWidth(19.9, {}), 0);
    EXPECT_EQ(ReportPrintWidth(0, {}), 0);
}

// Writes a printed report page as an image when SALON_SCREENSHOTS names a folder.
TEST(ReportPagePrint, Screenshot)
{
    const QString folder = qEnvironmentVariable("SALON_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "screenshots are written when SALON_SCREENSHOTS names a folder";
    ReportPrintData data = smallReport();
    data.captions << S("备注");
    data.widths << 2500;
    data.totals << QString();
    const print::PageDocument doc = printed(data, {});
    // The top of an A4 page at 96 dots per inch.
    QImage image(794, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    print::RenderPage(painter, doc.pages.value(0), 96);
    painter.end();
    ASSERT_TRUE(image.save(folder + S("/report-print.png")));
}
