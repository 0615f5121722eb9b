#pragma once
// Where the print settings text of a bill type or a report is kept: a bill type's in
// MMBillGroup.FPrnSetup (every word of the type), a report's (a numeric type) in its OUTINI row of
// node "打印".
#include "db.h"

#include <QString>

namespace salon {

// The printer word ("PL") of a receipt whose settings name none: "L", the workstation's receipt printer.
QString ReceiptPrinterWord();
// The printer word of a receipt's settings text, or the default above.
QString ReceiptPrinterWordOf(const QString& settingsText);

// A numeric bill type is a report.
bool IsReportType(const QString& billType);

// The stored text of a bill type (any of its rows; the last read wins) or of a report ("" when
// none). Throws DbError.
QString LoadPrintSettings(Connection& connection, const QString& billType);
// Stores the text for every row of a bill type, or replaces the report's row, in one transaction.
// Throws DbError.
void SavePrintSettings(Connection& connection, const QString& billType, const QString& text);

} // namespace salon
