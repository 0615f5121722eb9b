#pragma once
// The rules behind the board's commands, as plain functions on a caller's connection. Each runs
// after the cashier has answered every question: it holds the tag through its lock column (one
// conditional UPDATE), writes in one short transaction and releases the tag. A change to a line
// is written only while the line still holds the quantity the cashier saw, so a change made
// meanwhile on another workstation is reported instead of overwritten.
#include "db.h"
#include "decimal.h"
#include "timedbilling.h"
#include "workcontext.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace salon {

// What the desk commands take from the account set's settings.
struct DeskSettings {
    int amountPlaces = 2;     // FDecimalJE: the amounts of lines are rounded to it
    TimedBillingRules timed;  // how the last unit of a finished timed service is charged
    // This program's: the settings as this workstation has read them.
    static DeskSettings fromAisSettings();
};

// What a rule did: ok, or the message that tells why not (nothing was written then).
struct DeskOutcome {
    bool ok = true;
    QString message;
    bool failed = false;        // not a refusal but a failure of the database or of a value (message: step and cause)
    // Said before the message, after everything was rolled back: the failing step's own box, under
    // noticeTitle (empty: the board's caption).
    QString notice, noticeTitle;
    static DeskOutcome refused(const QString& text) { return {false, text}; }
    static DeskOutcome failure(const QString& text) { return {false, text, true}; }
};

// ---- Registration ----

// The walk-in number as the dialog proposes it: at least three digits ("007", "1234").
QString FormatClientNumber(qint64 number);
// The walk-in number to propose: the counter FClientSN as this workstation's settings hold it.
qint64 NextClientSN();

struct GuestRegistration {
    QString kind;  // "会员" or "散客"
    QString tag, name, sex, property, note;
};
// Puts the guest on the board: the desk row ("占用") and its arrival in the head counts; for a
// walk-in the counter becomes the number the registered tag begins with, plus 1 (0 + 1 when it
// begins with no number), stored and in this workstation's settings. A counter that cannot be
// stored leaves the guest registered, with the failure in `notice` to be said.
// Refused when the tag is on the board already. `at`: who registers, where and in which period
// (so in every rule below that writes them).
DeskOutcome RegisterGuest(Connection& c, const WorkContext& at, const GuestRegistration& guest);

// ---- Lines ----

struct NewLine {
    QString tag, incode, name;
    Decimal price, qty, amount;
    std::optional<Decimal> discount;  // per cent; none stores -1
    QString technicianNo, technicianName, waiterNo, waiterName, note;
    QString type;  // "加单" or "赠单"
};

// What a member's count card still holds of an item: the counts and their average unit price.
struct CountCardItem {
    Decimal remaining, price;
};
using CountCardSource = std::function<std::optional<CountCardItem>(Connection&, const QString& cardNo, const QString& incode)>;
// Where the counts of a member's card are read: the card ledger's view CardCnt, unless replaced
// (nullptr restores it).
void SetCountCardSource(CountCardSource source);

struct AddedLine {
    QString guid;
    bool paidByCount = false;
    Decimal price, amount;
};
// Adds one open line to a tag. On a member's tag a normal line of an item the card still holds
// counts for is priced from the card and paid by count, whatever the quantity (the checkout takes
// what there is); a free line stays free.
DeskOutcome AddLine(Connection& c, const WorkContext& at, const DeskSettings& settings, const NewLine& line,
                    AddedLine* added = nullptr);

// A line as the board's list showed it.
struct ShownLine {
    QString tag, guid;
    Decimal qty;  // the quantity shown: the line is changed only while it still holds it
};
// Gives a line free: amount 0, type "赠单", the reason in front of its note. Refused for a
// returned or settled line.
DeskOutcome GiftLine(Connection& c, const WorkContext& at, const ShownLine& line, const QString& reason);
// Takes `qty` of a line back. A timed service is zeroed; with keepReturnedLines a counter-line of
// type "退单" is added; otherwise the line is reduced (deleted at zero). The price, the discount
// and a free line's zero amount stay the line's own. Refused for a returned or settled line and
// for more than the lines added on the tag itself hold of the item (a line moved onto it from
// another tag is not counted). A running timed service is shown priced to now, so its shown
// quantity is not compared with the stored one.
DeskOutcome ReturnLine(Connection& c, const WorkContext& at, const DeskSettings& settings, const ShownLine& line, Decimal qty,
                       const QString& reason,
                       bool keepReturnedLines);
// Staff belong to the lines of an open guest's tag, tested in this order: a tag the desk does not
// list, a free tag, a room (its guest's group holds the staff) and a locked tag are refused.
DeskOutcome StaffTagRefusal(Connection& c, const WorkContext& at, const QString& tag);
// Sets the technician and the waiter of a line (an empty number clears that person); refused on
// the tags StaffTagRefusal refuses.
DeskOutcome AssignStaff(Connection& c, const WorkContext& at, const ShownLine& line, const QString& technicianNo, const QString& technicianName,
                        const QString& waiterNo, const QString& waiterName);

// ---- Cancelling, locking ----

// The tag being cancelled, as its row holds it, for the zero bill.
struct CancelledDesk {
    QString tag, property, openTime, reason, time;
};
// Writes the zero bill of a cancelled registration inside the cancellation's transaction (its
// number and the workstation's counter with it). Throws DbError, or CancelStepFailure for a step
// of its own, to stop the cancellation.
using CancelBillWriter = std::function<void(Connection&, const WorkContext&, const CancelledDesk&)>;
struct CancelStepFailure {
    QString step;    // the step's text
    QString detail;  // the database's text; empty when the step failed without a database error
    QString notice;  // said first, under the board's caption (why no number could be given)
};
// Makes sure a number can be given to that bill, before anything is written (no transaction):
// throws CancelStepFailure with why not, as the writer would.
using CancelNumberCheck = std::function<void(Connection&, const WorkContext&)>;
void SetCancelBillWriter(CancelBillWriter writer, CancelNumberCheck check = {});

// A cancellation in steps, so that the cashier's question about the lines comes while the tag is
// held and no transaction is open: hold() holds the tag (锁定) and makes sure of the bill number;
// ownedLines() counts what the question names; finish() writes the zero bill, a "退客" head-count
// row and removes the desk row and its lines (its own and the lines moved onto it) in one
// transaction. A cancellation not finished gives the tag back when it ends.
class RegistrationCancel {
public:
    RegistrationCancel(Connection& c, const WorkContext& at, const QString& tag);
    ~RegistrationCancel();
    RegistrationCancel(const RegistrationCancel&) = delete;
    RegistrationCancel& operator=(const RegistrationCancel&) = delete;
    // Refused when the tag is gone or held; failed (its notice said first) when no number can be given.
    DeskOutcome hold();
    int ownedLines();  // throws DbError
    DeskOutcome finish(const QString& reason);

private:
    Connection& c_;
    WorkContext at_;
    QString tag_;
    bool held_ = false;
};

// The whole cancellation at once. `confirmedLines` is the number of lines the cashier agreed to
// delete; a tag that holds more is refused with an empty message (ask again).
DeskOutcome CancelRegistration(Connection& c, const WorkContext& at, const QString& tag, const QString& reason,
                               int confirmedLines);
// The number of lines that belong to a tag.
int OwnedLineCount(Connection& c, const QString& tag);

// The hand lock: sets 锁定 to "锁定" or '' whoever holds the tag, and leaves 标记 alone; a tag no
// longer on the board is left alone, without a word. Only clearing the lock of a tag that a running
// checkout or grouping dialog holds is refused: a line added meanwhile would stay behind on a tag
// that checkout removes, or a second checkout would bill the lines the first has loaded. A hold
// whose dialog's program is gone is cleared like any other.
DeskOutcome SetDeskLock(Connection& c, const QString& tag, const QString& lockWord);

// ---- System passwords ----

// Minutes from a stored time ("yyyy-mm-dd hh:mm[:ss]") to `now`, seconds included; 0 for a text
// that is no time.
Decimal MinutesSince(const QString& start, const QDateTime& now);
// True when a system password must be asked: the password rule (退单密码规则, 退客密码规则) reads "需要"
// and more than `limitMinutes` (退单允许时间, 退客允许时间) have passed since `start`.
bool SystemPasswordDue(const QString& rule, qint64 limitMinutes, const QString& start, const QDateTime& now);

} // namespace salon
