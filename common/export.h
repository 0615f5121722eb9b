#pragma once
// Export of a report's rows into a spreadsheet file (.xlsx).
#include "db.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace salon {

// Writes the rows into a new spreadsheet file: the captions in bold in row 1, the rows from row 2,
// numbers as numbers and texts as texts; a report without rows has no first row to copy from and
// fails, writing nothing.
// `captions` holds five entries per column, the caption of column k at 5 × k; a column without an
// entry is captioned with its field name. `title` is not used. The file is written beside the
// target and takes its place only when complete, so a failure leaves an existing file as it was.
// A failure is shown in a box (its description directly followed by its number) and answers false.
bool ExportToExcel(const QString& path, const Recordset& rows, const QString& title, const QStringList& captions);

// A table under a two-row heading: a column whose group is empty or "ONLY" has its caption in one
// cell over both rows; neighbouring columns of one group word have the word in one cell over them
// in row 1 and their captions in row 2. All heading cells bold and centred; the rows from row 3.
struct GroupedTable {
    QString sheetName;           // cut to what a sheet name may hold; empty: the default name
    QStringList captions;
    QStringList groups;
    QStringList numberFormats;   // per column, e.g. "0.00"; empty: the general format
    QVector<bool> rightAligned;  // per column
    QVector<QVariantList> rows;  // texts, Decimals, whole numbers; an invalid value leaves the cell empty
};
// Written as ExportToExcel writes (beside the target first; a failure shown, answering false).
bool ExportGroupedTable(const QString& path, const GroupedTable& table);

// A title as a proposed file name: the characters a file name cannot hold taken out.
QString FileNameOfTitle(QString title);

// The save dialog of an export; ".xlsx" is added to a name without it. std::nullopt when cancelled.
std::optional<QString> AskExportFileName(const QString& proposedName);

} // namespace salon
