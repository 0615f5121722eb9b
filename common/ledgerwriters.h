#pragma once
// The one writer of each ledger table: the receivables (CAGathering, bill type 收款单), the
// payables (CAPayment, 付款单), the stored-value changes of the cards (ICCardAdd, 卡充减单), their
// points (ICCardMark, 卡积分单) and their counts (ICCardCntAdd, 计次充减单). Every posting that
// books a ledger row (the sales bill, the card bills and the card sale, the receipt, payment,
// income and expense bills, the purchase) numbers it as its save does and hands
// the row to the writer, which owns the column list and the rules of the columns: every column is
// written, a text the table keeps as '' by default is written as '' when the posting gives none, a
// row without a source bill leaves the source columns as the table keeps them. The carried-forward
// balances of the clearing are written here too, in one statement per ledger.
//
// Every writer runs inside the caller's transaction and throws DbError.
#include "db.h"
#include "decimal.h"

#include <QString>

#include <optional>

namespace salon {

// The bill a ledger row comes from (FSerialNum0, FPeriod0, FGroup0, FNum0).
struct LedgerSource {
    int serial = 0;
    int period = 0;
    QString word;
    QString number;
};

// One row of CAGathering.
struct GatheringRow {
    int serial = 0;
    int period = 0;
    QString word;    // FGroup: 应收, 现金, 储值卡, ...
    QString number;  // FNum
    std::optional<LedgerSource> source;
    QString date;
    QString clientNo;
    QString cardNo;  // none: NULL
    Decimal amount;
    QString note;
    QString maker;
    QString shiftId;
    QString employee;  // who signed a 免单 off
};
void WriteGathering(Connection& c, const GatheringRow& row);

// One row of CAPayment.
struct PaymentRow {
    int serial = 0;
    int period = 0;
    QString word;    // 应付, 付, 现金 ...
    QString number;
    std::optional<LedgerSource> source;
    QString date;
    QString supplierNo;  // FCustNo
    Decimal amount;
    QString note;
    QString maker;
    QString shiftId;
};
void WritePayment(Connection& c, const PaymentRow& row);

// One row of ICCardAdd: a card's stored value changed by `change` from `before`.
struct CardAddRow {
    int serial = 0;
    int period = 0;
    QString word;  // 充 or 减
    QString number;
    QString date;  // FAddDate
    QString cardNo;
    std::optional<Decimal> limit;  // FMaxMoney: the card's limit as the bill read it; none: NULL
    Decimal before;                // FMoney
    Decimal change;                // FAddMoney
    Decimal paid;                  // FGatheringMoney
    Decimal cash;                  // FGathering
    QString note;
    QString maker;                 // FUserName
};
void WriteCardAdd(Connection& c, const CardAddRow& row);

// One row of ICCardMark: a card's points changed by `points`.
struct CardMarkRow {
    int serial = 0;
    int period = 0;
    QString word;  // 增 or 减
    QString number;
    QString date;
    QString cardNo;
    Decimal consume;               // FConsume: the amount the points were reckoned from
    std::optional<Decimal> level;  // FCardMarkLevel: the amount per point a sale earned them at; none: NULL
    Decimal points;                // FMark, signed
    QString note;
    QString maker;  // F制单人
};
void WriteCardMark(Connection& c, const CardMarkRow& row);

// One row of ICCardCntAdd: a count card's counts of one item changed by `count`.
struct CardCntAddRow {
    int serial = 0;
    int period = 0;
    QString word;  // 充 or 减
    QString number;
    QString date;
    QString cardNo;
    QString incode;
    Decimal unitPrice;  // FSnprc
    Decimal count;      // FQty, signed
    Decimal due;        // FGatheringMoney: what the counts cost (0 where nothing is settled, as in a sale)
    Decimal received;   // FGathering: what the settlement way took of it
    QString note;
    QString maker;  // FUserName
};
void WriteCardCntAdd(Connection& c, const CardCntAddRow& row);

// The carried-forward balances of a ledger (CAGathering, CAPayment, ICCardAdd, ICCardMark,
// ICCardCntAdd): one row per partner, card (and goods, on the count cards) whose rows up to
// `upToPeriod` sum to anything but 0, in ascending key order, numbered from `firstSerial` and
// `firstNumber` under `word`, in period 0. The maker is never cut: a name too long for its column
// is refused. Answers how many rows were written.
struct CarriedBalances {
    QString table;
    int upToPeriod = 0;
    int firstSerial = 1;
    int firstNumber = 1;
    QString word;
    QString date;
    QString note;
    QString maker;
};
int WriteCarriedBalances(Connection& c, const CarriedBalances& carried);

} // namespace salon
