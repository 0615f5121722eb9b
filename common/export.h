#pragma once
// Export of a report's rows into a spreadsheet file (.xlsx).
#include "db.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace salon {

// Writes the rows into a new spreadsheet file: the captions in bold in row 1, the rows from row 2,
// numbers as numbers and texts as texts; a report without rows gives its caption row alone.
// `captions` holds five entries per column, the caption of column k at 5 × k; a column without an
// entry is captioned with its field name. `title` is not used. The file is written beside the
// target and takes its place only when complete, so a failure leaves an existing file as it was.
// A failure is shown in a box (its description directly followed by its number) and answers false.
bool ExportToExcel(const QString& path, const Recordset& rows, const QString& title, const QStringList& captions);

// The save dialog of an export; ".xlsx" is added to a name without it. std::nullopt when cancelled.
std::optional<QString> AskExportFileName(const QString& proposedName);

} // namespace salon
