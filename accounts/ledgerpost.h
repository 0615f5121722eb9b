#pragma once
// The postings of the receipt and payment bills (CAGathering, CAPayment) and of the other income
// and expense bills (GLIngather, GLPayout with their partner rows). Each runs in one transaction on
// the connection it is given, in the one lock order of a posting: the counters of every bill type
// the save numbers first, then the card and the partner and department rows, then the inserts.
// Nothing here includes a widget: the bill forms and the tests call these functions alike.
#include "billformsave.h"
#include "db.h"
#include "decimal.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace salon::accounts {

using billform::BillSaveResult;

// The kinds of the receipt and payment bill.
enum class LedgerKind { Receivable, Settlement, Payable, Payment };

struct LedgerKindInfo {
    LedgerKind kind;
    QString billName;      // 应收帐款单, 挂帐结算单, 应付帐款单, 现金付款单
    QString rightCode;
    QString rightName;     // the name a refused right names
    QString table;         // CAGathering or CAPayment
    QString view;          // Gathering or Payment
    QString billType;      // 收款单 or 付款单
    QString partnerTable;  // MMClient or MMCust
    QString partnerColumn; // FClientNo or FCustNo
    int sign;              // FAmount = entered amount × sign
    QString word;          // the fixed word; "(收款)" for the settlement kind
    QString label;         // the title
};
// The kind of a bill name ("会员挂帐结算单" is the settlement kind too); nullptr for any other name.
const LedgerKindInfo* LedgerKindOf(const QString& billName);
const LedgerKindInfo& LedgerKindInfoOf(LedgerKind kind);

// The settlement ways of the settlement kind, in the order of its list. The way is compared trimmed.
const QStringList& SettlementWays();
// The words a receipt or payment bill may carry for the bill type (收款单 or 付款单).
QStringList LedgerWords(const QString& billType);

struct LedgerBill {
    LedgerKind kind = LedgerKind::Receivable;
    int period = 0;
    QString word;         // the kind's word, or the settlement way
    QString date;         // yyyy-mm-dd
    QString partnerNo;
    QString partnerName;  // named in the card deduction's note
    QString cardNo;       // the member's card; the card debited by 储值卡
    Decimal amount;       // as entered; stored × the kind's sign
    QString note;
    QString maker;
    QString shiftId;
    QString signedOffBy;  // 免单: the operator who signed the waiver off
};

// Writes one receipt or payment bill: the ledger row numbered in the transaction, the partner's
// referenced mark, and for 储值卡 the card debit (within the balance) with its deduction bill
// (卡充减单, word 减). A settlement way typed outside the five is the bill's word. Refuses an empty
// way, 免单 without a sign-off, 储值卡 without a card or with an amount below 0. The numbers of the ledger row come back.
BillSaveResult PostLedgerBill(Connection& c, const LedgerBill& bill);

// ---- Other income and expenses ----------------------------------------------------------------

struct CashBillKindInfo {
    bool income;
    QString billName;      // 其他收入单 or 费用支出单
    QString rightCode;
    QString rightName;
    QString table;         // GLIngather or GLPayout
    QString view;          // InGather or Payout
    QString billType;      // 收入单 or 支出单
    QString word;          // 收 or 支
    QString partnerTable;  // MMClient or MMCust
    QString typeTable;     // MMIngatherType or MMPayoutType
    QString label;
};
const CashBillKindInfo* CashBillKindOf(const QString& billName);

struct IncomeExpenseBill {
    bool income = true;
    int period = 0;
    QString date;
    QString partnerNo;
    QString type;
    Decimal amount;       // as entered
    Decimal cash;         // the part settled in cash at once
    QString deptNo;
    QString deptName;     // named in the postings' note
    QString note;
    QString maker;
    QString handler;
    // The serial and number the form shows: the bill row's first attempt, before the counters and
    // the stored maxima.
    std::optional<std::pair<int, int>> shown;
};

// The note of the partner postings: "(" department "\" type ")  " note, cut to 30 characters.
QString PostingNote(const QString& deptName, const QString& type, const QString& note);

// Writes one income or expense bill: its row (numbered in the transaction; a cash part of either
// sign or beyond the amount is booked, the partner's account keeping the difference), the partner postings
// (应收 and 现金 into CAGathering, or 应付 and 付 into CAPayment, linked to the bill) and the
// referenced marks of partner and department. The numbers of the bill row come back.
BillSaveResult PostIncomeExpenseBill(Connection& c, const IncomeExpenseBill& bill);

} // namespace salon::accounts
