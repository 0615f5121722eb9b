#pragma once
// The print styles of the bills, in one table: "普通" prints the bill's page, the receipt widths
// print it on the receipt printer. A bill's print settings name its style (key DR) and, for a
// receipt, the back end (key PL: "L" the raw queue, "P" the printer object).
#include <QString>
#include <QStringList>

namespace salon::billform {

// The page style.
QString PagePrintStyle();
// The receipt widths, narrowest first.
const QStringList& ReceiptPrintStyles();
bool IsReceiptPrintStyle(const QString& style);

struct BillPrintStyle {
    QString style;
    QString backEnd;
    bool page() const { return style == PagePrintStyle(); }
    bool receipt() const { return IsReceiptPrintStyle(style); }
    // A style the printer layer prints: the page or a receipt width.
    bool known() const { return page() || receipt(); }
};

// The style of a bill's print settings (`defaultStyle` when they name none) and its back end.
BillPrintStyle BillPrintStyleOf(const QString& settings, const QString& defaultStyle);

} // namespace salon::billform
