#pragma once
// A bill of goods lines as the line-editing bill form holds it and the stock bill saves take it:
// the header's values and the lines with unsigned quantities and amounts. The rules of its amounts
// are the stock save's (stockbillsave.h); the form takes them through its kind.
#include "decimal.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace salon {

struct StockBillLine {
    QString incode;
    QString name;     // for the ledger's remark
    Decimal price;    // unsigned
    Decimal qty;      // unsigned, as shown
    QString note;
    QString goodsMark;
    Decimal basePrice;  // a revaluation's old cost: the amount is (price - basePrice) x quantity
    // The amount as the bill shows it, worked out from the price as typed before it was rounded
    // for the price column; none: from the price and quantity of the line.
    std::optional<Decimal> amount;
};

// The bill as the form holds it. Amounts unsigned; the save signs them.
struct StockBill {
    int period = 0;
    QString date;
    QString storageNo;
    QString storageNo2;    // transfers: the warehouse the goods go to
    QString partnerNo;     // FCustNo or FDeptNo
    Decimal cash;          // purchases: paid (or taken back) now
    QString word;          // the word typed on the bill; none: the kind's
    // The total as the bill's box shows it where the user may type it (purchases, receipts);
    // none: the sum of the line amounts.
    std::optional<Decimal> total;
    QString note;
    QString maker;
    // The kind's own header columns besides the shared ones (F业务员, FEmployee, F发货人, …).
    QList<QPair<QString, QString>> columns;
    // Captions of those columns as the form shows them, for a refusal to name the field; a column
    // without one is named by its name without the leading F (F审核人: 审核人).
    QHash<QString, QString> captions;
    QList<StockBillLine> lines;
};

} // namespace salon
