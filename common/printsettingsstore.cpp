/*
 * Loads and saves print settings text, choosing the table by whether the trimmed type parses as an
 * integer. Load and save make that choice through IsReportType, so they address the same rows.
 * Saving runs in one transaction.
 */
#include "printsettingsstore.h"

#include "params.h"

namespace salon {

QString ReceiptPrinterWord() { return QStringLiteral("L"); }

QString ReceiptPrinterWordOf(const QString& settingsText)
{
    return GetParamLine(settingsText, QStringLiteral("PL"), ReceiptPrinterWord());
}

bool IsReportType(const QString& billType)
{
    // " 12 " is a report; "L" and "" are not, as neither parses.
    bool ok = false;
    billType.trimmed().toLongLong(&ok);
    return ok;
}

QString LoadPrintSettings(Connection& connection, const QString& billType)
{
    const QString t = billType.trimmed();
    if (IsReportType(t)) {
        const Recordset rs = connection.query(QStringLiteral("SELECT Example FROM OUTINI WHERE ID = ? AND Node = ?"),
                                              {t.toLongLong(), QStringLiteral("打印")});
        return rs.isEmpty() ? QString() : rs.text(QStringLiteral("Example"));
    }
    Recordset rs = connection.query(QStringLiteral("SELECT FPrnSetup FROM MMBillGroup WHERE FBillType = ?"), {t});
    QString text;
    // Without a row the text stays empty.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) text = rs.text(QStringLiteral("FPrnSetup"));
    return text;
}

void SavePrintSettings(Connection& connection, const QString& billType, const QString& text)
{
    const QString t = billType.trimmed();
    // Without the transaction, an insert that fails after the delete would lose the report's old
    // text.
    Transaction tx(connection);
    if (IsReportType(t)) {
        connection.exec(QStringLiteral("DELETE FROM OUTINI WHERE Node = ? AND ID = ?"), {QStringLiteral("打印"), t.toLongLong()});
        connection.exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (?, ?, ?)"),
                        {t.toLongLong(), QStringLiteral("打印"), text});
    } else {
        // Changes existing rows only; a type without rows gets none.
        connection.exec(QStringLiteral("UPDATE MMBillGroup SET FPrnSetup = ? WHERE FBillType = ?"), {text, t});
    }
    tx.commit();
}

} // namespace salon
