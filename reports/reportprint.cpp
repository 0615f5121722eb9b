#include "reportprint.h"

#include "export.h"
#include "globals.h"
#include "printsettings.h"
#include "settings.h"
#include "uiseam.h"

#include <algorithm>
#include <cmath>

namespace salon::reports {

namespace {

int twips(double mm) { return int(std::lround(mm * 1440.0 / 25.4)); }
double mmOf(int twips) { return twips * 25.4 / 1440.0; }

// A show-or-hide key: shown unless set to a word other than "打印".
bool shown(const print::PrintSettings& s, const char* key)
{
    const QString v = s.value(QString::fromLatin1(key)).trimmed();
    return v.isEmpty() || v == u"打印";
}

double number(const print::PrintSettings& s, const char* key, double fallback)
{
    const Decimal d = s.number(QString::fromLatin1(key));
    return d.raw() > 0 ? d.raw() / double(Decimal::Scale) : fallback;
}

struct Fonts {
    print::PageFont title, line, header, body;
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
    const QString style = print::PrintSettings(settingsText).value(QStringLiteral("DR")).trimmed();
    return style.isEmpty() || style == u"普通报表";
}

std::optional<print::JobOptions> ReportPrintOutput(const QString& mode, const QString& title)
{
    print::JobOptions options;
    if (mode == u"预览") {
        options.output = print::PageOutput::Preview;
    } else if (mode == u"PDF") {
        const std::optional<QString> file =
            ui::SaveFileName(QStringLiteral("另存为"), FileNameOfTitle(title) + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
        if (!file || file->trimmed().isEmpty()) return std::nullopt;
        options.output = print::PageOutput::Pdf;
        options.pdfFile = *file;
    }
    return options;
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

bool PrintReportPages(const ReportPrintData& data, const QString& settingsText, const print::JobOptions& options)
{
    const print::PrintSettings s(settingsText);
    auto job = print::PrintJob::begin(print::BackEnd::Page, settingsText, data.title, options);
    if (!job) return false;

    // The paper: the settings' size where they set the printer up, else A4; landscape is the
    // longer side across.
    const bool own = s.value(QStringLiteral("MRPRN")) == u"F";
    double paperW = own ? number(s, "W", 210) : 210, paperH = own ? number(s, "H", 297) : 297;
    if (own && s.whole(QStringLiteral("O")) == 2 && paperW < paperH) std::swap(paperW, paperH);
    const int left = twips(s.number(QStringLiteral("L")).raw() / double(Decimal::Scale));
    const int right = twips(s.number(QStringLiteral("R")).raw() / double(Decimal::Scale));
    const int top = twips(s.number(QStringLiteral("T")).raw() / double(Decimal::Scale));
    const int bottom = twips(s.number(QStringLiteral("B")).raw() / double(Decimal::Scale));
    const int printableW = std::max(twips(20), twips(paperW) - left - right);
    const int printableH = std::max(twips(40), twips(paperH) - top - bottom);

    // Print widths: the columns as the grid has them. A table wider than the paper is printed in
    // bands of whole columns, each band on pages of its own after the band before it; a single
    // column wider than the paper is cut to it.
    QVector<int> widths = data.widths;
    QVector<QVector<int>> bands;
    int bandW = 0;
    for (int c = 0; c < widths.size(); ++c) {
        if (widths[c] <= 0) continue;
        widths[c] = std::min(widths[c], printableW);
        if (bands.isEmpty() || bandW + widths[c] > printableW) {
            bands.append(QVector<int>());
            bandW = 0;
        }
        bands.last() << c;
        bandW += widths[c];
    }
    if (bands.isEmpty()) bands.append(QVector<int>());

    const Fonts f{{s.value(QStringLiteral("BT2")), number(s, "BT3", 20), true},
                  {QStringLiteral("宋体"), number(s, "YBT3", 10)},
                  {s.value(QStringLiteral("YBT2")), number(s, "YBT3", 10), true},
                  {s.value(QStringLiteral("XJ2")), number(s, "XJ3", 10)}};

    job->setFont(f.title);
    const int titleH = job->lineHeight();
    job->setFont(f.line);
    const int lineH = job->lineHeight();
    job->setFont(f.body);
    const int rowH = std::max(job->lineHeight() + twips(1), twips(number(s, "XJ1", 6)));
    const bool grouped = std::any_of(data.groups.begin(), data.groups.end(),
                                     [](const QString& g) { return !g.isEmpty() && g != u"ONLY"; });
    job->setFont(f.header);
    // YBT1 is the height of the whole heading: one row, or two halves.
    const int headerH = std::max(job->lineHeight() + twips(1), twips(number(s, "YBT1", 7)) / (grouped ? 2 : 1));
    const int headBlock = titleH + twips(number(s, "BT1", 2)) + lineH + twips(2) + headerH * (grouped ? 2 : 1);
    const int footBlock = (data.totals.isEmpty() ? 0 : 2 * rowH) + twips(3) + lineH;

    // Page breaks: the rows that fit under each page's head; the footer goes where it fits. Every
    // band breaks its rows alike.
    QVector<int> firstRow{0};
    int used = headBlock;
    for (int r = 0; r < data.rows.size(); ++r) {
        if (used + rowH > printableH && used > headBlock) {
            firstRow << r;
            used = headBlock;
        }
        used += rowH;
    }
    if (used + footBlock > printableH && used > headBlock) firstRow << int(data.rows.size());
    const int rowPages = int(firstRow.size());
    const int pages = rowPages * int(bands.size());

    const bool range = s.value(QStringLiteral("SCOPE")).trimmed() != u"ALL" && options.output == print::PageOutput::Printer;
    const int from = range ? s.whole(QStringLiteral("FROM")) : 1, to = range ? s.whole(QStringLiteral("TO")) : pages;

    const auto down = [&](int t) { job->moveForward(mmOf(t)); };
    const auto at = [&](int x, const QString& text) {
        job->setX(left + x);
        job->writeText(text);
    };
    // One row of cells of a band: centred titles, or values left or right in their column.
    const auto cells = [&](const QVector<int>& band, const QStringList& texts, const print::PageFont& font, int height, bool centred) {
        job->setFont(font);
        int x = 0;
        for (const int c : band) {
            const int w = widths[c];
            const QString t = fitted(*job, texts.value(c).trimmed(), w - twips(1));
            const int tw = job->width(t);
            const bool rightCell = !centred && data.rightAligned.value(c) && t != u"合计";
            const int dx = centred || t == u"合计" ? (w - tw) / 2 : rightCell ? w - tw - twips(0.5) : twips(0.5);
            if (!t.isEmpty()) at(x + dx, t);
            x += w;
        }
        down(height);
    };
    // The upper heading row of a band: each run of neighbouring printed columns of one group word
    // gets the word centred over the run; a column without a group its own caption.
    const auto groupCells = [&](const QVector<int>& band) {
        job->setFont(f.header);
        int x = 0;
        for (int i = 0; i < band.size();) {
            const int c = band[i];
            const QString g = data.groups.value(c);
            const bool single = g.isEmpty() || g == u"ONLY";
            int w = 0, last = i;
            for (int k = i; k < band.size() && (k == i || (!single && data.groups.value(band[k]) == g)); ++k) {
                w += widths[band[k]];
                last = k;
            }
            const QString t = fitted(*job, single ? data.captions.value(c).trimmed() : g, w - twips(1));
            if (!t.isEmpty()) at(x + (w - job->width(t)) / 2, t);
            x += w;
            i = last + 1;
        }
        down(headerH);
    };

    int pageNo = 0;
    for (int b = 0; b < bands.size(); ++b) {
        const QVector<int>& band = bands[b];
        int tableW = 0;
        for (const int c : band) tableW += widths[c];
        for (int p = 0; p < rowPages; ++p) {
            ++pageNo;
            if (pageNo < from || pageNo > to) continue;
            down(top);
            job->setFont(f.title);
            at(std::max(twips(5), (tableW - job->width(data.title)) / 2), data.title);
            down(titleH + twips(number(s, "BT1", 2)));
            job->setFont(f.line);
            if (shown(s, "BZDW")) at(0, QStringLiteral("编制单位：") + data.company);
            if (shown(s, "YM")) {
                const QString page = QStringLiteral("第%1页  共%2页").arg(pageNo).arg(pages);
                at(std::max(0, tableW - job->width(page)), page);
            }
            down(lineH + twips(2));
            if (grouped) {
                groupCells(band);
                QStringList lower = data.captions;
                for (int c = 0; c < lower.size(); ++c)
                    if (data.groups.value(c).isEmpty() || data.groups.value(c) == u"ONLY") lower[c].clear();
                cells(band, lower, f.header, headerH, true);
            } else {
                cells(band, data.captions, f.header, headerH, true);
            }
            const int end = p + 1 < rowPages ? firstRow[p + 1] : int(data.rows.size());
            for (int r = firstRow[p]; r < end; ++r) cells(band, data.rows[r], f.body, rowH, false);
            if (p + 1 == rowPages) {
                // Every band ends with its part of the totals row.
                if (!data.totals.isEmpty()) {
                    down(rowH);
                    cells(band, data.totals, f.body, rowH, false);
                }
                down(twips(3));
                job->setFont(f.line);
                if (shown(s, "CZY")) at(0, QStringLiteral("操作员：") + data.operatorName);
                if (shown(s, "DYSJ")) {
                    const QString date = QStringLiteral("打印日期：%1年%2月%3日").arg(data.date.year()).arg(data.date.month()).arg(data.date.day());
                    at(std::max(0, tableW - job->width(date)), date);
                }
            }
            job->endPage();
        }
    }
    return job->end();
}

} // namespace salon::reports
