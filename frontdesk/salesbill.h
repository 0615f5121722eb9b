#pragma once
// A sales bill as the sales form holds it when it is saved: the header, the payment block, the card
// and member read into it, the lines and, for a desk checkout, the desks it settles. Amounts,
// quantities and points are entered positive also on return bills: `direction` gives the sign the
// posting stores them with (+1 for 消费, 外卖 and 退客, -1 for 退消 and 退卖).
#include "decimal.h"
#include "salesline.h"

#include <QString>
#include <QVector>
#include <optional>

namespace salon {

// A desk settled by the bill, as it stood on the board: a reverse checkout puts it back so.
struct SalesBillDesk {
    QString deskNo;
    QString name;       // 名称
    QString sex;        // 性别
    QString property;   // 属性
    QString property2;  // 属性2
    QString note;       // 备注
    QString startTime;  // 开台时间
};

struct SalesBill {
    // Header.
    int period = 0;
    QString word;        // 消费, 退消, 外卖, 退卖
    QString number;      // the workstation bill number
    QString date;        // "yyyy-mm-dd hh:mm"
    QString storageNo;   // warehouse of a counter sale
    QString clientNo;
    QString clientFlag;  // the member's referenced mark as loaded ("N" until a bill names it)
    QString introducerNo;
    QString note;
    QString employeeNo;
    QString employeeName;
    QString sender;
    QString receiver;
    QString maker;       // operator who makes the bill
    QString posNo;
    QString shiftId;
    std::optional<Decimal> rebateRate;  // the bill's discount rate; none when the field is empty
    int rebateOption = 0;               // 1 for 单品折扣 (0 when the rule is 不折扣)
    bool deskKind = true;               // 台消费 (a desk checkout or its reversal); false for 外卖
    int direction = 1;
    QString billName = QStringLiteral("销售单");  // the bill kind's name, for messages

    // Amounts as shown (positive on returns too).
    Decimal amountBeforeDiscount;  // FSamt
    Decimal amount;                // FIamt, after discount
    Decimal costAmount;            // FInIamt
    Decimal amountDue;             // amount - count value - waived fee - dropped change
    Decimal points;                // FAddMark
    Decimal waivedFee;             // 免浴资
    Decimal droppedChange;         // 抹零
    Decimal countValue;            // FCntJE

    // Payments.
    Decimal cash;
    Decimal change;
    Decimal cardPayment;
    Decimal freePayment;           // 免单
    QString freeApprover;          // operator who signed the 免单 off
    Decimal voucher;
    Decimal onAccount;             // 记帐
    Decimal creditCard;

    // The card as read with the bill.
    QString cardNo;
    Decimal cardMoney;             // stored value before this bill
    std::optional<Decimal> cardMoneyShown;  // the balance the card panel shows (the header's); none = cardMoney
    Decimal cardMaxMoney;
    Decimal cardSumMark;           // points total shown
    bool cardConsumeAddFlag = false;
    bool cardCountFlag = false;
    bool cardDeductFlag = false;   // 减值: the card may pay a sale
    bool cardAddFlag = false;      // 储值: the card takes stored value (a return's refund)

    // Desk checkout: the main desk and its registration time, and every desk settled.
    QString deskNo;
    QString deskStart;
    QVector<SalesBillDesk> desks;

    QVector<SalesLine> lines;

    // A return taken over from a stored bill names that bill: it takes back at most what the bill
    // sold less what the bill's earlier returns took back. A reverse checkout (`reverse`) cancels
    // the checkout bill it names, and the desks come back from that bill.
    bool reverse = false;
    int reversedPeriod = 0;
    QString reversedWord;
    QString reversedNumber;
};

} // namespace salon
