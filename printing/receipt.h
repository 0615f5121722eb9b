#pragma once
// The receipt of the front desk: checkout, consumption return, sales and sales return bills and
// the add-order ticket of a desk, on a 58, 75 or 120 mm receipt printer (line mode) or the same
// layout on a page printer.
#include "decimal.h"
#include "printer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace salon::print {

// The head row of a sales bill (view Sales).
struct SalesReceiptHead {
    int period = 0;
    QString group, num, maker, date, cardNo, clientName;
    Decimal amount;       // FIamt: after discount
    Decimal received;     // 实收金额
    Decimal countCard;    // FCntJE
    Decimal roundOff;     // 抹零
    Decimal rebateRate;   // FRebateRate
    Decimal cash, storedValue, cardMoney, addMark, sumMark, free, voucher, creditCard, onAccount, change;
};

// One bill line (view SalesDetail, or SalesingDetail for the add-order ticket).
struct SalesReceiptLine {
    QString desk;       // the desk the line belongs to now
    QString movedFrom;  // the desk a moved line came from
    QString incode, name, unit, kind, note;
    Decimal priceOriginal, price, qty, amount, rebateRate;
    QString start, packageNo, technician;
};

// Kinds: "顾客结帐单", "顾客消费退单", "销售单", "销售退货单" and "加单单".
struct SalesReceipt {
    QString kind;
    QString number;  // the bill number, or the desk of an add-order ticket
    SalesReceiptHead head;
    QList<SalesReceiptLine> lines;
    // The desks settled in the bill as pairs (desk, open time); std::nullopt when not given.
    std::optional<QStringList> desks;
};

// What a receipt takes from the account-set settings and the logged-in workstation.
struct ReceiptContext {
    QString corporation;  // FSalesPrintCorp
    QString footNote;     // FSalesPrintFootNote
    int rowsPerPage = 0;  // FSalesPrintNum (page mode)
    QString deskWord;
    QString operatorName;
    static ReceiptContext fromSettings();
};

// The sign of a kind: -1 for the return kinds, +1 otherwise; std::nullopt for an unknown kind.
std::optional<int> ReceiptSign(const QString& kind);

// Reads the bill (or the desk's open lines) from the shared account-set connection. Shows
// "该单不存在！" and answers std::nullopt when the bill is missing. Throws DbError.
std::optional<SalesReceipt> LoadSalesReceipt(const QString& kind, const QString& number);

// The desks of a stored checkout bill as the receipt lists them: pairs (desk, the time its guest
// came, "hh:mm"), in the order given, the times from the desks stored with the bill. Throws DbError.
QStringList CheckoutDesks(const QString& number, const QStringList& desks);

// Prints a receipt read as LoadSalesReceipt does. backEnd "L"/"P"; style "58mm", "75mm", "120mm".
// Every failure is shown; false then.
bool PrintSalesReceipt(const QString& kind, const QString& number, const QString& settingsText,
                       const std::optional<QStringList>& desks, const QString& backEnd, const QString& style,
                       const JobOptions& options = {});
// The layout of a receipt whose data is at hand.
bool PrintReceipt(const SalesReceipt& receipt, const QString& settingsText, const QString& backEnd,
                  const QString& style, const ReceiptContext& context, const JobOptions& options = {});

} // namespace salon::print
