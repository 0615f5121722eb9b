#pragma once
// The page print of a report: title, company line and page number at the head of every page, the
// column titles, the rows, the totals row and the operator and print-date lines after the last
// row, laid out through the printer layer from the report's print settings text.
#include "printer.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace salon::reports {

struct ReportPrintData {
    QString title;
    QString company;       // 编制单位
    QString operatorName;  // 操作员
    QDate date;            // 打印日期
    QStringList captions;
    // Per column, the group word over its caption: with any group the heading is two rows, the
    // words of neighbouring columns of one group centred once over them and the captions of the
    // columns without a group ("ONLY" or empty) in the upper row.
    QStringList groups;
    QVector<int> widths;        // twips per column; 0: the column is not printed
    QVector<bool> rightAligned; // numbers
    QVector<bool> centred;      // dates
    QVector<QStringList> rows;
    QStringList totals;         // the totals row as the grid shows it; empty: none
    // Height of the column-title row in twips; 0: the key YBT1 gives the height of the heading.
    int headerHeight = 0;
    // The column-title row and the rows as high as `headerHeight` and XJ1 make them, a text
    // taller than its cell cut at the cell's bottom (else a row is never lower than its text).
    bool rowsAsSet = false;
    // Twips a row's band reaches below its outline where its text fits in the row (its text's box
    // is that much lower than the row): the next row starts that much further down.
    int rowAllowance = 0;
    // The look of the caller's own (every text is in regular weight). The point sizes of the
    // company line, the page number and the operator and date line, 0: the size YBT3.
    // `aloneOverBothRows`: a column of no group has its caption centred over both heading rows
    // (else in the upper row).
    double companyPoints = 0;
    double pagePoints = 0;
    double footPoints = 0;
    bool aloneOverBothRows = false;
    // A column title wider than its cell: broken into lines inside the cell, or one line cut to it.
    bool wideCaptionsBreak = true;
    // The layout's column slots: a printed column past them stops the print (0: no limit); and
    // the widest table its running edge holds in twips (0: no limit).
    int columnSlots = 30;
    int edgeLimit = 32767;
    // Called when the pages are laid out, before they go to their output (the caller's status).
    std::function<void()> laidOut;
    // Print settings of the caller's own: `defaults` stand for keys the settings text lacks,
    // `fixed` override it. Keys found in neither take the report print's defaults.
    QString defaults;
    QString fixed;
};

// The print width of a grid column: its width in twips per point of the grid's font times the
// column-title size (YBT3); 0 below 20 twips per point (a hidden column is not printed).
int ReportPrintWidth(double twipsPerPoint, const QString& settingsText);

// The report's print style (key DR, "普通报表" when absent). Only "普通报表", exactly as stored, prints.
bool IsPlainReportStyle(const QString& settingsText);

// Where a print command sends its pages: "预览" the preview, "PDF" a file the user names (none when
// the save dialog was cancelled), any other the printer. The PDF's proposed name is the title's.
// A PDF that cannot be written says so as its job ends ("无法写入 " and the file); a failing
// printer is left to the caller (ReportPrintFailed).
std::optional<print::JobOptions> ReportPrintOutput(const QString& mode, const QString& title);
// The head of a report's print: its title, the account set's name, the operator and today's date.
ReportPrintData ReportPrintHead(const QString& title);

// Lays the report out and sends it to the job's output (printer, preview or PDF): on every page
// the title, the company line (BZDW), the page number (YM) and the column titles; the rows; after
// the last row the totals row and the operator (CZY) and print-date (DYSJ) lines; cell boxes when
// BGX is "打印"; fonts, sizes, row heights and margins from their keys; SCOPE other than "ALL"
// prints pages FROM to TO. Only the columns of the layout's slots print; nothing is narrowed or
// dropped to fit the paper. False when nothing went out: a printed column past the slots or a
// table past the running edge, a page wider than the paper (the print is refused whole; both told
// in `refusal`), or an output that failed.
struct ReportPrintRefusal {
    QString layout;      // the cause of a layout that could not be made
    bool paper = false;  // the page is wider than the paper
};
bool PrintReportPages(const ReportPrintData& data, const QString& settingsText, const print::JobOptions& options,
                      ReportPrintRefusal* refusal = nullptr);
// After a print that did not go out (other than a layout refused): "指定纸张小于实际打印尺寸！" for a
// page wider than the paper (unless previewed) and for a printer that failed. A file that could
// not be written has said so already ("无法写入 " and the file).
void ReportPrintFailed(const ReportPrintRefusal& refused, const print::JobOptions& options);

} // namespace salon::reports
