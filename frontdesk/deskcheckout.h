#pragma once
// The rules of a desk checkout: taking and releasing the tags a checkout settles together, closing
// the settled desks once their bill is posted, and turning the marked lines into the lines of the
// sales bill. Plain functions on a connection; the checkout dialog and the sales bill call them.
#include "db.h"
#include "decimal.h"
#include "salesline.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace salon {

// ---- Taking and releasing tags -----------------------------------------------------------------

enum class CheckoutPick {
    Taken,     // the tag (its lines and rooms) is held by this checkout now
    Released,  // the tag, its lines and rooms were given back
    MainDesk,  // the main desk is never released: nothing changed
    Refused,   // message says why; nothing changed
};

struct PickOutcome {
    CheckoutPick result = CheckoutPick::Refused;
    QString tag;   // the tag as stored
    QString name;  // its 名称
    QString message;
};

struct GroupOutcome {
    QString refusal;       // the main desk refused as a single choice would be: nothing changed
    bool noGroup = false;  // the main desk belongs to no group: nothing changed
    QStringList taken;     // the other members now held, in tag order
    QStringList names;     // their 名称
    QStringList held;      // members other workstations hold: left to them
};

// One checkout's hold on its tags under its mark. Every change runs in one transaction: the desk is
// claimed by one conditional update first, then its lines and rooms carry the mark.
class DeskCheckout {
public:
    // `deskWord` names the tags in the refusals ("手牌").
    DeskCheckout(Connection& c, int mark, QString mainDesk, QString deskWord)
        : c_(c), mark_(mark), mainDesk_(std::move(mainDesk)), deskWord_(std::move(deskWord))
    {
    }

    int mark() const { return mark_; }
    const QString& mainDesk() const { return mainDesk_; }
    void setMainDesk(const QString& tag) { mainDesk_ = tag; }

    // Takes a tag (refusals: no number, no such tag, a room, a free tag, held elsewhere). A tag taken
    // elsewhere between the read and the write throws DbError under the rooms' step.
    PickOutcome select(const QString& typed);
    // Gives a tag back with its lines and rooms; the main desk stays.
    PickOutcome unselect(const QString& tag);
    // Gives back a tag this checkout holds, else takes it.
    PickOutcome toggle(const QString& tag);
    // Replaces the selection by the main desk (with its rooms) and the members of its group that no
    // one else holds.
    GroupOutcome selectGroup();
    // Gives back every row and line that carries the mark (a failure leaves its step in step()).
    void releaseAll();
    // Whether this checkout holds the tag.
    bool holds(const QString& tag);
    // The step the last call was taking: the first line of its failure when a DbError ended it.
    const QString& step() const { return step_; }
    // The tag the last call was releasing when a DbError ended it ("" for any other call).
    const QString& releasing() const { return releasing_; }

private:
    // The tag's row, read under its step; the refusal of a tag that cannot be taken ("" when it can).
    Recordset readTag(const QString& n);
    QString refusalOf(const Recordset& r, const QString& n) const;
    void markRooms(const QString& tag, int mark);
    QString linesStep(const QString& tag) const;
    QString roomsStep(const QString& tag) const;
    Connection& c_;
    int mark_;
    QString mainDesk_;
    QString deskWord_;
    QString step_;
    QString releasing_;
};

// ---- Closing the settled desks -----------------------------------------------------------------

struct DeskClosing {
    int mark = 0;
    QString mainDesk;
    QStringList keptOpen;  // tags that stay open: their lines are settled and the desks released
    int period = 0;
    QString time;  // "yyyy-mm-dd hh:mm"; empty: the moment the closing runs
    QString shiftId;
    QString operatorNo;
    QString operatorName;
    // Open lines (FGUID) the bill left out, taken off its grid: they go back to their desks
    // unsettled, and each desk that owns one stays open as a kept desk does.
    QStringList unbilledLines;
};

// Closes the desks of a posted checkout in one transaction (the caller's when one is open: the
// checkout bill closes its desks in its own): the open lines of the kept desks are
// settled and the kept desks released; every other marked line and desk row is deleted, one head
// count "结帐" logged per deleted desk row (a room marked with its desk included, even when that
// desk stays open). On failure nothing is written and the rows keep their mark, so the closing can
// run again; the lines of a posted bill are never released.
// The closing's two steps, which its failures name: the lines and head counts, then the desk rows.
enum class ClosingStep { Lines, DeskRows };
QString ClosingStepText(ClosingStep step, const QString& deskWord);
void CloseSettledDesks(Connection& c, const DeskClosing& closing, const std::function<void(ClosingStep)>& onStep = {});

// Whether the marked desks still have lines to bill (lines not yet settled).
bool HasOpenMarkedLines(Connection& c, int mark);

// ---- Loading the marked lines into the sales bill ----------------------------------------------

// What the bill takes from the marked desks.
struct DeskBillLoad {
    QString mainDesk;      // trimmed
    QString mainDeskStart; // registration time of the main desk
    QStringList deskList;  // desk number and registration time by pairs
    QString deskText;      // the desks joined by ",", main desk first: the bill's note
    QVector<SalesLine> lines;  // qty signed by the bill's direction
    bool noLines = false;  // the desks hold no open line at all
    Decimal total;    // sum of the line amounts
    Decimal dropped;  // small change dropped
    Decimal due;      // total less the dropped part
};

struct DeskLoadFailure {
    QString text;
};

// What turning the lines into bill lines takes from the account set's settings and the workstation.
struct DeskBillOptions {
    QString deskWord;                     // names the tags in the failures ("手牌")
    QString markOption, markFormula;      // FMarkOption; FMarkExp, given to the lines under "整单积分"
    QString rebateOption, rebateFormula;  // FRebateOption; FRebateExp, given to the lines under "整单折扣"
    int pricePlaces = 2;                  // FDecimalSnprc, 0 to 4
    bool dropChange = false;              // 抹零规则 "自动抹零" with a unit 抹零 set
    Decimal dropUnit;                     // 抹零
};
// This program's: the settings as this workstation has read them, and its desk word.
DeskBillOptions ProgramDeskBillOptions();

// Reads the marked desks and lines (nothing is written). Throws DeskLoadFailure for no marked desk,
// a main desk outside them or a failed read, its text ending in CR LF and the database's text
// (none for the checks; a failed read of the desks has no text of its own). `direction` is +1 or -1.
DeskBillLoad LoadDeskConsumption(Connection& c, const DeskBillOptions& options, const QString& mainDesk, int mark,
                                 int direction = 1);

// The small change dropped from an amount under the unit (0: none; 1: the fraction).
Decimal DroppedChange(Decimal amount, Decimal unit);

} // namespace salon
