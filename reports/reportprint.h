#pragma once
// The page print of a report: title, company line and page number at the head of every page, the
// column titles, the rows, the totals row and the operator and print-date lines after the last
// row, laid out through the printer layer from the report's print settings text.
#include "printer.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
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
    QVector<QStringList> rows;
    QStringList totals;         // the totals row as the grid shows it; empty: none
};

// The report's print style (key DR; an empty value is the plain report). Only "普通报表" prints.
bool IsPlainReportStyle(const QString& settingsText);

// Where a print command sends its pages: "预览" the preview, "PDF" a file the user names (none when
// the save dialog was cancelled), any other the printer. The PDF's proposed name is the title's.
std::optional<print::JobOptions> ReportPrintOutput(const QString& mode, const QString& title);
// The head of a report's print: its title, the account set's name, the operator and today's date.
ReportPrintData ReportPrintHead(const QString& title);

// Lays the report out and sends it to the job's output (printer, preview or PDF). A table wider
// than the paper prints in bands of whole columns, each band on its own pages (rows, then its part
// of the totals row), numbered through all of them. False after a failure was shown.
bool PrintReportPages(const ReportPrintData& data, const QString& settingsText, const print::JobOptions& options);

} // namespace salon::reports
