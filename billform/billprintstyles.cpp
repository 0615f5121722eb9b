/*
 * Reads a bill's print style and receipt back end out of its settings text and tells receipt
 * widths from the page style.
 */
#include "billprintstyles.h"

#include "printsettingsstore.h"

#include "params.h"

namespace salon::billform {

QString PagePrintStyle() { return QStringLiteral("普通"); }

const QStringList& ReceiptPrintStyles()
{
    static const QStringList styles{QStringLiteral("58mm"), QStringLiteral("75mm"), QStringLiteral("120mm")};
    return styles;
}

// The match is exact, case and blanks included: "58MM" is no receipt style.
bool IsReceiptPrintStyle(const QString& style) { return ReceiptPrintStyles().contains(style); }

BillPrintStyle BillPrintStyleOf(const QString& settings, const QString& defaultStyle)
{
    return {GetParamLine(settings, QStringLiteral("DR"), defaultStyle), ReceiptPrinterWordOf(settings)};
}

} // namespace salon::billform
