#include "reportprint.h"

#include "export.h"
#include "globals.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace salon::reports {

namespace {

int twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }

const QString Shown = QStringLiteral("打印");

// The report print's defaults of the keys it reads (YBT3 has two, given where it is read).
QString reportDefault(const QString& key)
{
    static const QHash<QString, QString> defaults{
        {QStringLiteral("L"), QStringLiteral("1")},      {QStringLiteral("R"), QStringLiteral("1")},
        {QStringLiteral("T"), QStringLiteral("15")},     {QStringLiteral("B"), QStringLiteral("10")},
        {QStringLiteral("BT1"), QStringLiteral("2")},    {QStringLiteral("BT2"), QStringLiteral("宋体")},
        {QStringLiteral("BT3"), QStringLiteral("20")},   {QStringLiteral("YBT1"), QStringLiteral("7")},
        {QStringLiteral("YBT2"), QStringLiteral("宋体")}, {QStringLiteral("XJ1"), QStringLiteral("10")},
        {QStringLiteral("XJ2"), QStringLiteral("宋体")},  {QStringLiteral("XJ3"), QStringLiteral("12")},
        {QStringLiteral("BGX"), Shown},                  {QStringLiteral("BZDW"), Shown},
        {QStringLiteral("YM"), Shown},                   {QStringLiteral("CZY"), Shown},
        {QStringLiteral("DYSJ"), Shown},                 {QStringLiteral("SCOPE"), QStringLiteral("ALL")},
        {QStringLiteral("FROM"), QStringLiteral("1")},   {QStringLiteral("TO"), QStringLiteral("999")},
    };
    return defaults.value(key);
}

// The keys of a print: the caller's fixed values, then the settings text, then the caller's
// defaults, then the report print's own.
class Keys {
public:
    Keys(const QString& settings, const QString& defaults = {}, const QString& fixed = {})
        : settings_(settings), defaults_(defaults), fixed_(fixed)
    {
    }

    QString text(const char* key, const QString& fallback = {}) const
    {
        const QString k = QString::fromLatin1(key);
        const QString absent = QStringLiteral("\x01");
        for (const QString* source : {&fixed_, &settings_, &defaults_}) {
            const QString v = GetParamLine(*source, k, absent);
            if (v != absent) return v;
        }
        return fallback.isEmpty() ? reportDefault(k) : fallback;
    }
    // The leading number of the value (0 for a text without one).
    double number(const char* key, const QString& fallback = {}) const
    {
        return Decimal::leadingNumber(text(key, fallback)).raw() / double(Decimal::Scale);
    }
    int mm(const char* key, const QString& fallback = {}) const { return twips(number(key, fallback)); }
    bool shown(const char* key) const { return text(key) == Shown; }
    print::PageFont font(const char* nameKey, const char* sizeKey, const QString& sizeFallback = {}) const
    {
        return {text(nameKey), number(sizeKey, sizeFallback)};
    }

private:
    QString settings_, defaults_, fixed_;
};

// The text cut to fit a width in the job's current font.
QString fitted(const print::PrintJob& job, QString text, int width)
{
    while (!text.isEmpty() && job.width(text) > width) text.chop(1);
    return text;
}

} // namespace

bool IsPlainReportStyle(const QString& settingsText)
{
    // Only the word itself, as stored: an empty or padded value names no style.
    return GetParamLine(settingsText, QStringLiteral("DR"), QStringLiteral("普通报表")) == u"普通报表";
}

int ReportPrintWidth(double twipsPerPoint, const QString& settingsText)
{
    if (twipsPerPoint < 20) return 0;
    return int(std::lround(twipsPerPoint * Keys(settingsText).number("YBT3", QStringLiteral("12"))));
}

std::optional<print::JobOptions> ReportPrintOutput(const QString& mode, const QString& title)
{
    print::JobOptions options;
    // A refusing printer is said in the report's words by the caller; a file that cannot be written
    // says why.
    options.failureSay = print::JobOptions::FailureSay::ByCaller;
    if (mode == u"预览") {
        // The report design's own preview window.
        options.output = print::PageOutput::Preview;
        options.previewTitle = QStringLiteral("报表打印");
    } else if (mode == u"PDF") {
        const std::optional<QString> file =
            ui::SaveFileName(QStringLiteral("另存为"), FileNameOfTitle(title) + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
        if (!file || file->trimmed().isEmpty()) return std::nullopt;
        options.output = print::PageOutput::Pdf;
        options.pdfFile = *file;
    }
    if (options.output != print::PageOutput::Printer) options.failureSay = print::JobOptions::FailureSay::WithCause;
    return options;
}

void ReportPrintFailed(const ReportPrintRefusal& refused, const print::JobOptions& options)
{
    // A page wider than the paper is refused for the print and the PDF (a preview shows nothing);
    // any other failure of the printer is put down to the paper as well.
    if (refused.paper ? options.output != print::PageOutput::Preview : options.output == print::PageOutput::Printer)
        ui::MsgBox(QStringLiteral("指定纸张小于实际打印尺寸！"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("报表打印"));
}

ReportPrintData ReportPrintHead(const QString& title)
{
    ReportPrintData data;
    data.title = title;
    data.company = GetAisSetting(QStringLiteral("FPrjName")).toString();
    data.operatorName = G().OperatorName;
    data.date = print::PrintNow().date();
    return data;
}

bool PrintReportPages(const ReportPrintData& data, const QString& settingsText, const print::JobOptions& options,
                      ReportPrintRefusal* refusal)
{
    const Keys k(settingsText, data.defaults, data.fixed);
    auto job = print::PrintJob::begin(print::BackEnd::Page, settingsText, data.title, options);
    if (!job) return false;
    // A failure before anything goes out: nothing is printed or shown.
    const auto stop = [&](const QString& layout) {
        job->discard();
        if (refusal) {
            refusal->layout = layout;
            refusal->paper = layout.isEmpty();
        }
        return false;
    };

    // The paper: the job's own where the settings set the printer up, else the default printer's
    // as it stands (a PDF's A4); landscape is the longer side across. The margins count from the
    // paper's edges.
    const print::PageSetup& setup = job->pageSetup();
    const print::PrinterPaper current = setup.apply || options.output == print::PageOutput::Pdf
                                            ? print::PrinterPaper{} : print::CurrentPrinterPaper();
    double paperW = setup.apply && setup.widthMm >= 1 ? setup.widthMm : current.widthMm;
    double paperH = setup.apply && setup.heightMm >= 1 ? setup.heightMm : current.heightMm;
    const int orientation = setup.apply ? setup.orientation : current.orientation;
    if (orientation == 2 && paperW < paperH) std::swap(paperW, paperH);
    const int left = k.mm("L"), right = k.mm("R"), top = k.mm("T"), bottom = k.mm("B");
    const int printableW = twips(paperW) - left - right;
    const int printableH = std::max(twips(40), twips(paperH) - top - bottom);

    // The printed columns, side by side at their print widths, each in its slot of the layout: a
    // printed column past the last slot, or a table wider than the running edge holds, stops the
    // print before anything is laid out.
    const QVector<int>& widths = data.widths;
    QVector<int> band;
    int tableW = 0;
    for (int c = 0; c < widths.size(); ++c) {
        if (widths[c] <= 0) continue;
        if (data.columnSlots > 0 && c >= data.columnSlots) return stop(QStringLiteral("下标越界"));
        if (data.edgeLimit > 0 && tableW + widths[c] > data.edgeLimit) return stop(QStringLiteral("溢出"));
        band << c;
        tableW += widths[c];
    }

    const auto points = [&](double fixedPoints, const char* fallback) {
        return fixedPoints > 0 ? fixedPoints : k.number("YBT3", QString::fromLatin1(fallback));
    };
    const print::PageFont titleFont = k.font("BT2", "BT3");
    const print::PageFont companyFont{QStringLiteral("宋体"), points(data.companyPoints, "12")};
    const print::PageFont pageFont{QStringLiteral("宋体"), points(data.pagePoints, "11")};
    const print::PageFont headerFont = k.font("YBT2", "YBT3", QStringLiteral("12"));
    const print::PageFont bodyFont = k.font("XJ2", "XJ3");
    const print::PageFont footFont{QStringLiteral("宋体"), points(data.footPoints, "11")};
    const auto heightIn = [&](const print::PageFont& font) {
        job->setFont(font);
        return job->lineHeight();
    };
    const auto widthIn = [&](const print::PageFont& font, const QString& text) {
        job->setFont(font);
        return job->width(text);
    };
    const int titleH = heightIn(titleFont), companyH = heightIn(companyFont), footH = heightIn(footFont);
    const int textH = heightIn(bodyFont);
    // A row is as high as XJ1 asks, and never lower than its text unless the caller keeps the rows
    // as set.
    const int rowH = data.rowsAsSet ? k.mm("XJ1") : std::max(k.mm("XJ1"), textH);
    // From one row's top to the next: the row, and the caller's allowance where the text fits in it.
    const int rowStep = rowH + (textH <= rowH ? data.rowAllowance : 0);
    const bool grouped = std::any_of(data.groups.begin(), data.groups.end(),
                                     [](const QString& g) { return !g.isEmpty() && g != u"ONLY"; });
    const int setHeaderH = data.headerHeight > 0 ? data.headerHeight : k.mm("YBT1");
    const int headerH = data.rowsAsSet ? setHeaderH : std::max(setHeaderH, heightIn(headerFont) * (grouped ? 2 : 1));
    // Where the rows are kept as set, a text ends at the bottom of its cell.
    const auto clipTo = [&](int textTop, int cellBottom) {
        if (data.rowsAsSet) job->setClipHeight(std::max(1, cellBottom - textTop));
    };
    const int companyTop = titleH + k.mm("BT1");
    const int headerTop = companyTop + companyH + twips(2);
    const int rowsTop = headerTop + headerH;
    // The totals rows print only under a first column that reads 合计: a summed first column prints none.
    const bool hasTotals = data.totals.value(0) == u"合计";
    const QString operatorLine = k.shown("CZY") ? QStringLiteral("操作员：") + data.operatorName : QString();
    const QString dateLine = k.shown("DYSJ") ? QStringLiteral("打印日期：%1年%2月%3日").arg(data.date.year()).arg(data.date.month()).arg(data.date.day())
                                             : QString();
    // The report's foot: a blank row and the totals row, each as high as a row with no allowance
    // between them, and the closing lines 3 mm under them.
    const int footBlock = (hasTotals ? 2 * rowH : 0) + twips(3) + footH;
    const bool lines = k.shown("BGX");

    // The title over the table (halves to even), 5 mm in when it is wider; the print date ends at
    // the table's right edge, or starts at the left where the table is narrower.
    const int titleW = widthIn(titleFont, data.title);
    const int centred = int(std::nearbyint((tableW - titleW) / 2.0));
    const int titleLeft = centred < 0 ? twips(5) : centred;
    const int dateW = widthIn(footFont, dateLine);
    const int dateLeft = std::max(0, tableW - dateW);
    // What the page holds must fit across the paper: the print refuses a wider one whole, and no
    // column is narrowed or dropped to make it fit.
    const QString company = k.shown("BZDW") ? QStringLiteral("编制单位：") + data.company : QString();
    const int reach = std::max({tableW, titleLeft + titleW, widthIn(companyFont, company), widthIn(footFont, operatorLine),
                                dateLeft + dateW});
    if (reach > printableW) return stop({});

    // Page breaks: the rows that fit under each page's head; the footer goes where it fits.
    QVector<int> firstRow{0};
    int used = rowsTop;
    for (int r = 0; r < data.rows.size(); ++r) {
        if (used + rowStep > printableH && used > rowsTop) {
            firstRow << r;
            used = rowsTop;
        }
        used += rowStep;
    }
    if (used + footBlock > printableH && used > rowsTop) firstRow << int(data.rows.size());
    const int pages = int(firstRow.size());

    const bool range = k.text("SCOPE") != u"ALL" && options.output == print::PageOutput::Printer;
    const int from = range ? int(k.number("FROM")) : 1, to = range ? int(k.number("TO")) : pages;

    const auto at = [&](int x, int y, const QString& text) {
        if (text.isEmpty()) return;
        job->setX(left + x);
        job->setY(top + y);
        job->writeText(text);
    };
    const auto box = [&](int x, int y, int w, int h) {
        if (!lines) return;
        job->setX(left + x);
        job->setY(top + y);
        job->box(w, h);
    };
    // The caption of a heading cell in a box of its own: a caption that fits stands centred, in a
    // box as high as its text and centred in the cell where the cell is higher, else filling it;
    // a wider one in a box as wide as the cell from 1 mm in: broken into lines, each centred, in a
    // box 1 mm lower and 3 mm less high where the caller has wide captions broken, else one line
    // cut to the box and centred in it.
    const auto headCell = [&](int x, int y, int w, int h, const QString& caption) {
        QString t = caption.trimmed();
        const int tw = job->width(t), th = job->lineHeight();
        const bool wide = w - tw < 0;
        const int bx = wide ? x + twips(1) : x + (w - tw) / 2;
        const int bw = wide ? w : tw + twips(1);
        int by = h - th < 0 ? y : y + (h - th) / 2;
        int bh = h - th < 0 ? h : th;
        if (!wide) {
            clipTo(by, by + bh);
            at(bx + (bw - tw) / 2, by, t);
            return job->setClipHeight(0);
        }
        if (!data.wideCaptionsBreak) {
            const QString fit = fitted(*job, t, bw);
            const QString line = fit.isEmpty() ? t.left(1) : fit;
            clipTo(by, by + bh);
            at(bx + std::max(0, (bw - job->width(line)) / 2), by, line);
            return job->setClipHeight(0);
        }
        by = y + twips(1);
        bh = h - twips(3);
        int lineTop = by;
        while (!t.isEmpty()) {
            QString line = fitted(*job, t, w - twips(2));
            if (line.isEmpty()) line = t.left(1);
            t.remove(0, line.size());
            const bool last = lineTop + 2 * th > by + bh;
            clipTo(lineTop, std::max(lineTop + 1, by + bh));
            at(bx + std::max(0, (bw - job->width(line)) / 2), lineTop, line);  // each line centred in the box
            if (last) break;
            lineTop += th;
        }
        job->setClipHeight(0);
    };
    // One row of cells: values left, right or centred in their column, as their types set them; the
    // totals right, their "合计" centred; totals in a box 1 mm in from either side, values in one
    // half a millimetre in and 1 mm narrower than the cell.
    const auto rowCells = [&](const QStringList& texts, int y, bool totals) {
        job->setFont(bodyFont);
        const int inset = totals ? twips(1) : twips(0.5);
        const int textTop = y + std::max(0, (rowH - job->lineHeight()) / 2);
        int x = 0;
        for (const int c : band) {
            const int w = widths[c];
            const int boxW = totals ? w - 2 * inset : w - twips(1);
            box(x, y, w, rowH);
            const QString t = fitted(*job, texts.value(c).trimmed(), boxW);
            const int tw = job->width(t);
            const bool centre = totals ? t == u"合计" : data.centred.value(c);
            const bool rightCell = !centre && (totals || data.rightAligned.value(c));
            clipTo(textTop, y + rowH);
            at(x + inset + (centre ? (boxW - tw) / 2 : rightCell ? boxW - tw : 0), textTop, t);
            x += w;
        }
        job->setClipHeight(0);
    };
    const auto heading = [&] {
        job->setFont(headerFont);
        const int half = headerH / 2;
        int x = 0;
        for (int i = 0; i < band.size();) {
            const int c = band[i];
            const QString g = data.groups.value(c);
            const bool single = !grouped || g.isEmpty() || g == u"ONLY";
            if (single) {
                // A column of no group stands over the whole heading; its caption in the upper row,
                // or centred over both where the caller asks.
                box(x, headerTop, widths[c], headerH);
                headCell(x, headerTop, widths[c], grouped && !data.aloneOverBothRows ? half : headerH, data.captions.value(c));
                x += widths[c];
                ++i;
                continue;
            }
            // A group word centred over its neighbouring columns, their captions under it.
            int w = 0, last = i;
            for (int n = i; n < band.size() && data.groups.value(band[n]) == g; ++n) {
                w += widths[band[n]];
                last = n;
            }
            box(x, headerTop, w, half);
            headCell(x, headerTop, w, half, g);
            for (int n = i; n <= last; ++n) {
                box(x, headerTop + half, widths[band[n]], headerH - half);
                headCell(x, headerTop + half, widths[band[n]], headerH - half, data.captions.value(band[n]));
                x += widths[band[n]];
            }
            i = last + 1;
        }
    };
    // The page number, right-aligned at the table's width: 第, the page's number centred in its
    // 615 twips, "页  共", the count centred in its 630 twips, 页.
    const auto pageNumber = [&](int pageNo) {
        job->setFont(pageFont);
        const QString n = QString::number(pageNo), m = QString::number(pages);
        const int lastWord = tableW - job->width(QStringLiteral("页"));
        const int count = lastWord - 630;
        const int middle = count - job->width(QStringLiteral("页  共"));
        const int number = middle - 615;
        at(number - job->width(QStringLiteral("第")), companyTop, QStringLiteral("第"));
        at(number + (615 - job->width(n)) / 2, companyTop, n);
        at(middle, companyTop, QStringLiteral("页  共"));
        at(count + (630 - job->width(m)) / 2, companyTop, m);
        at(lastWord, companyTop, QStringLiteral("页"));
    };

    for (int p = 0; p < pages; ++p) {
        const int pageNo = p + 1;
        if (pageNo < from || pageNo > to) continue;
        job->setFont(titleFont);
        at(titleLeft, 0, data.title);
        job->setFont(companyFont);
        at(0, companyTop, company);
        if (k.shown("YM")) pageNumber(pageNo);
        heading();
        int y = rowsTop;
        const int end = p + 1 < pages ? firstRow[p + 1] : int(data.rows.size());
        for (int r = firstRow[p]; r < end; ++r, y += rowStep) rowCells(data.rows[r], y, false);
        if (p + 1 == pages) {
            if (hasTotals) {
                rowCells(QStringList(), y, true);
                rowCells(data.totals, y + rowH, true);
                y += 2 * rowH;
            }
            y += twips(3);
            job->setFont(footFont);
            at(0, y, operatorLine);
            at(dateLeft, y, dateLine);
        }
        job->endPage();
    }
    if (data.laidOut) data.laidOut();
    return job->end();
}

} // namespace salon::reports
