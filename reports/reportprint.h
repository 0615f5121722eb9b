#pragma once
// The page print of a report: title, company line and page number at the head of every page, the
// column titles, the rows, the totals row and the operator and print-date lines after the last
// row, laid out through the printer layer from the report's print settings text.
#include "printer.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace salon::reports {

struct ReportPrintData {
    QString title;
    QString company;       // 编制单位
    QString operatorName;  // 操作员
    QDate date;            // 打印日期
    QStringList captions;
    QVector<int> widths;        // twips per column; 0: the column is not printed
    QVector<bool> rightAligned; // numbers
    QVector<QStringList> rows;
    QStringList totals;         // the totals row as the grid shows it; empty: none
};

// The report's print style (key DR; an empty value is the plain report). Only "普通报表" prints.
bool IsPlainReportStyle(const QString& settingsText);

// Lays the report out and sends it to the job's output (printer, preview or PDF). A table wider
// than the paper prints in bands of whole columns, each band on its own pages (rows, then its part
// of the totals row), numbered through all of them. False after a failure was shown.
bool PrintReportPages(const ReportPrintData& data, const QString& settingsText, const print::JobOptions& options);

} // namespace salon::reports
