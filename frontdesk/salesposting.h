#pragma once
// Posting a saved sales bill: the header, the workstation's last bill number, one receipt row per
// payment way, the referenced marks, the card's balances, per line the stock and the line row and,
// at a reverse checkout, the open lines and desks put back, all in one transaction. Either all of
// it is stored or nothing.
//
// Shared rows are claimed in the statement that changes them: the bill's (word, number) is unique,
// a card's money moves through the card engine's MoveCardMoney (one conditional UPDATE that checks
// the card and its balance), the bill a return takes back is claimed (and, at a reverse checkout,
// marked) by one conditional UPDATE before the return reads what that bill has left to take back.
// Every update that must change a row is checked, and a missing row rolls the bill back with a
// message naming the step.
#include "db.h"
#include "deskcheckout.h"
#include "postinglocks.h"
#include "salesbill.h"
#include "salescalc.h"
#include "stockposting.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace salon {

struct SalesPostingSettings {
    bool clientRequired = false;    // FInputClientRule "必须输入"
    bool employeeRequired = false;  // FSalesEmployeeRule "必须输入"
    bool posRequired = false;       // FPosFlag "启用"
    bool storagesModule = true;     // ModuleStorages: stock kept per warehouse
    bool posModule = true;          // ModulePos: the front-desk workstations
    bool consumeAddOn = false;      // FConsumeAddRule "启用"
    QString consumeAddOption;       // "整单计算" or "单品计算"
    Decimal consumeAddRate;
    bool introducerAddOn = false;   // FIntroducerAddRule "启用"
    Decimal introducerAddRate;
    Decimal cardMarkLevel;          // FCardMarkLevel, copied into the points bill
    StockDecimals decimals;
    QString deskWord;               // names the tags in the failures ("手牌")

    // This program's: the settings as this workstation has read them, and its desk word.
    static SalesPostingSettings fromAisSettings();
};

// A check that refuses the bill before anything is written: its message and the focus code of the
// field to go to (0-99 the header fields, 500-599 the lists, -1 none, -2 the line editor).
struct SalesRefusal {
    QString message;
    int focus = -1;
    bool information = false;  // the received-against-due check shows an information box titled "提示"
};

// The received total of a bill against its amount due: none when they agree, else the refusal that
// names both.
std::optional<SalesRefusal> ReceivedAgainstDue(Decimal received, Decimal due);

// The payment block as a save checks it, after every other check (the form checks it before it
// hands the bill on, the posting last): a bill of nothing after discount takes no payment at all;
// a round-off lies between 0 and the amount it is dropped from (one typed by the cashier on either
// sign of bill, an automatic one where that amount is not below 0; below 0 also up to what the
// automatic rule drops); the change comes only out of what the cash pays beyond the due; and what
// the ways pay less the change is the due.
struct PaymentBlock {
    Decimal afterDiscount;
    Decimal roundedFrom;  // after discount less the count amount and the waiver
    Decimal roundOff;
    bool roundOffTyped = false;
    Decimal roundOffAutomatic;  // what the automatic rule drops on a bill below 0
    Decimal due;
    Payments paid{};
    Decimal change;
};
std::optional<SalesRefusal> RefusePayments(const PaymentBlock& block);

class SalesPosting {
public:
    SalesPosting(Connection& c, SalesPostingSettings settings) : c_(c), settings_(std::move(settings)) {}

    std::optional<SalesRefusal> check(const SalesBill& bill);

    // Posts in a transaction of its own, or in the caller's when one is open. Returns "" or the
    // failure: the step's text, CR LF, and the detail (the duplicate text, the database's, the
    // range message of an amount). Any failure rolls its own transaction back; one refused by a
    // deadlock or a serialisation failure runs once more.
    QString post(const SalesBill& bill);

    // A desk checkout: the settled desks closed in the bill's own transaction, so that either the
    // bill and its closed desks are stored, or neither.
    std::optional<DeskClosing> closing;

    // The time stored as the bill's 结束时间 ("" = now); tests fix it.
    QString endTime;
    // Called before each statement group with the step's text (tests stop a posting there).
    std::function<void(const QString& step)> onStep;

    // The consumption credit of a bill's card.
    Decimal consumptionCredit(const SalesBill& bill) const;

private:
    PostingLocks locks(const SalesBill& bill) const;
    void run(const SalesBill& bill);
    void step(const QString& text, const QString& duplicate = {});
    void receipts(const SalesBill& bill);
    void cardEffects(const SalesBill& bill);
    void billCard(const SalesBill& bill, const QString& card, Decimal d, int visit);
    void creditCard(const QString& card, Decimal amount, const QString& what, bool mustExist);
    void cardBill(const SalesBill& bill, const QString& card, const QString& word, Decimal amount, const QString& prefix,
                  Decimal money, Decimal maxMoney);
    void countUse(const SalesBill& bill, const SalesLine& line);
    void numbered(const QString& billType, const QString& word, const std::function<void(int, int)>& insert);
    void lines(const SalesBill& bill);
    void restoreDesks(const SalesBill& bill);
    void takeBack(const SalesBill& bill);
    [[noreturn]] void fail(const QString& detail = {});

    Connection& c_;
    SalesPostingSettings settings_;
    QString step_;
    QString duplicate_;
};

// The receipt note: "(" word, way, the first line's item, "等..." for several lines, ")  ", the note,
// cut to 60 bytes of GB18030.
QString SalesNote(const QString& prefix, const SalesBill& bill, const QString& way);

// Writes the ICSales header of a bill, as the posting does (end: its 结束时间).
void InsertSalesHeader(Connection& c, const SalesBill& bill, const QString& end);

// The zero bill of a cancelled registration (word "退客"): numbered in the caller's transaction at
// `at`, its header written as a posted bill's, and the workstation's last bill number. Throws
// DbError; CancelStepFailure when no number can be given or the workstation's number is not
// written.
struct CancelBill {
    int period = 0;
    QDateTime at;
    QString storageNo, reason, operatorName, posNo, shiftId;
    QString deskNo, openTime;  // the desk as its row held it
};
void PostCancelBill(Connection& c, const CancelBill& bill);

// The cancellation's writer of that bill (SetCancelBillWriter): numbered at the workstation of
// `at`, by its operator, in its period and shift, now.
struct CancelledDesk;
struct WorkContext;
void WriteCancelBill(Connection& c, const WorkContext& at, const CancelledDesk& desk);
// Its number check (SetCancelBillWriter): the word 退客 and the workstation's row are there to number
// it, read before the cancellation writes anything.
void CheckCancelBillNumber(Connection& c, const WorkContext& at);

} // namespace salon
