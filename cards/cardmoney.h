#pragma once
// The one way a bill changes a card's stored value (MMCard.FMoney): the sales posting (the payment,
// its refund, the consumption and introducer credits), the stored-value and count bills, the
// receivable paid by card and the card sale all move it here.
//
// A move is one conditional UPDATE of the card's row that also asks what the move needs of the card
// (a member, the state 使用, the flag of its direction) and, for money taken off, that the balance
// stays at or above the move's floor; the row count tells whether it passed. Two workstations taking
// the last money of one card can therefore never both pass, and a card stopped, removed or barred
// since it was read refuses the bill instead of taking the move.
#include "db.h"
#include "decimal.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace salon::billform {
class BillSave;
}

namespace salon::cards {

// The card flags a move may need: 储值 (FAddFlag: the card takes stored value, and on a sale a
// refund) and 减值 (FDecFlag: the card may pay a sale).
enum class CardFlag { StoredValue, Deduction };

// How low money taken off may bring the balance.
enum class MoneyFloor {
    Zero,       // a payment from the card, or value given back from it: never below 0
    CardLimit,  // a stored-value deduction bill: down to minus the card's limit FMaxMoney (Null counts 0)
};

struct CardMoneyMove {
    QString cardNo;
    Decimal change;                  // added to FMoney; below 0 takes money off the card
    Decimal paidIn;                  // added to FSumAddMoney (the money paid in); 0 leaves it
    bool sold = true;                // only a card that has a member
    bool inUse = false;              // only a card in the state 使用
    std::optional<CardFlag> flag;    // the flag the move needs
    MoneyFloor floor = MoneyFloor::Zero;
};

// Why a move did not pass: no such card, no member, not in use, the flag off, the balance short of
// the floor, or (a credit refused though nothing above holds) the card changed under the move.
enum class CardMoneyRefusal { None, NoCard, NotSold, State, Flag, Short, Changed };

struct CardMoneyOutcome {
    CardMoneyRefusal refusal = CardMoneyRefusal::None;
    Decimal before;    // moved: the balance the move started from; refused: the balance found
    QVariant limit;    // the card's FMaxMoney as found (Null when it has none)
    QString state;     // the card's state as found
    bool moved() const { return refusal == CardMoneyRefusal::None; }
};

// Moves the card's money inside the caller's transaction. A database error is thrown as DbError.
CardMoneyOutcome MoveCardMoney(Connection& c, const CardMoneyMove& move);

// What a balance short of the floor is called, given the balance found.
using ShortText = std::function<QString(Decimal balance)>;

// The refusal a card value bill shows for an outcome that did not move: the card's own refusal
// (not initialised, not sold, its state, its type's for the stored-value flag); for a balance short
// of the floor `shortText`, "储值卡不能透支！" without it.
QString CardMoneyRefusalText(Connection& c, const CardMoneyMove& move, const CardMoneyOutcome& outcome,
                             const ShortText& shortText = {});

// The move as one step of a bill save: a database error or a refusal records `failure`, CR LF and
// its text (CardMoneyRefusalText) and returns false.
bool MoveCardMoney(billform::BillSave& save, const CardMoneyMove& move, const QString& failure, CardMoneyOutcome& outcome,
                   const ShortText& shortText = {});

} // namespace salon::cards
