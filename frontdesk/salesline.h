#pragma once
// A line of a sales bill: one shape from the desk's open lines through the sales form and its
// totals to the posting. The item and its totals are what the form edits and the totals write;
// `source` is what the bill keeps of the line beside them: where it came from, who added it and
// when, and the item's prices as they were read.
#include "decimal.h"

#include <QString>
#include <optional>

namespace salon {

struct SalesLineSource {
    // Read from a desk or a stored bill: the line keeps its workstation, warehouse, operator and
    // type; a line entered in the form takes the bill's.
    bool loaded = false;
    // Loaded from a stored bill and not changed since: shown as stored.
    bool stored = false;
    // Loaded from a stored bill: no item prices, discount state or staff rules.
    bool storedBill = false;
    QString deskNo;     // desk of the line at a checkout ("" otherwise)
    QString note;       // note as shown, with "(" + type + ")" in it
    QString goodsMark;  // the item's referenced mark as loaded ("Y" once referenced)
    QString posNo;
    QString storageNo;  // warehouse of a desk line
    QString operatorName;  // who added the line
    QString startTime, endTime;
    QString technicianNo, waiterNo;
    QString tpNo;       // package assignment
    QString movedTo;    // 转单: desk the line was moved to
    QString type;       // as the desk stored it: "加单", "赠单" free line, "退单" returned line; "" typed
    QString guid;       // the open line a desk line was loaded from (FGUID)
    Decimal consumeAddRate;  // share of the line credited to the card (0.8 = 80 %), per-item credits
    Decimal storedTechnicianMoney, storedWaiterMoney;  // a stored line's staff money as stored
    // What the line shows as read from its item: the list, member and lowest prices, and the item's
    // discount state as stored (none: the line's own state).
    QString listPriceText, memberPriceText, lowestPriceText;
    std::optional<QString> rebateFlagText;
    QString consumeRateText;  // a counter line's share credited to a stored-value card, as its item gave it
};

struct SalesLine {
    QString code, name;
    QString unit;  // the item's unit, as shown
    // Unit price before the line's discount, quantity (a return's positive on the form, a desk's
    // returned line negative) and unit cost.
    Decimal price, qty, cost;
    Decimal lowestPrice;  // the item's lowest price (FSnprcLow) where the line was typed; 0 otherwise
    bool stockGoods = false;
    bool byCount = false;         // paid from a count card
    bool free = false;            // a free line (赠单)
    bool discountEnabled = true;  // the item's discount rule is "启用"
    bool soldRate = false;        // a stored line keeps the rate and discounted price it was sold at
    QString pointsFormula;
    QString discountFormula;
    QString bounds;
    QString technician, waiter;
    Decimal technicianRule, waiterRule;
    // Written by the totals (rate also read: the manual rule keeps a typed rate).
    Decimal amount;
    std::optional<Decimal> rate;  // percent; empty = no discount
    Decimal discountedPrice;
    Decimal points;
    std::optional<Decimal> technicianMoney, waiterMoney;

    SalesLineSource source;

    // The unit price the bill stores: after the line's discount where it has one.
    Decimal soldPrice() const { return rate ? discountedPrice : price; }
};

} // namespace salon
