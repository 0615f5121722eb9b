#pragma once
// The membership-card model: the card states and the moves between them, the lookup of one card
// through the view Card, and the stored form of card passwords.
#include "db.h"
#include "decimal.h"

#include <QString>
#include <QStringList>

namespace salon::cards {

namespace CardState {
inline const QString ForSale = QStringLiteral("待售");
inline const QString InUse = QStringLiteral("使用");
inline const QString Stopped = QStringLiteral("停用");
inline const QString TakenBack = QStringLiteral("收回");
// In the order the lists offer them.
QStringList all();
} // namespace CardState

// The rule of the card states. Every move is one conditional UPDATE (or DELETE) that names the state
// the card was read in; a card that another workstation changed meanwhile is not touched.
class CardStateRule {
public:
    // The refusal of the state dialog for a move, "" when allowed (also when nothing moves).
    static QString dialogRefusal(const QString& from, const QString& to);
    // The register's refusal to open the state edit at all ("" for a card not for sale).
    static QString editRefusal(const QString& cardNo, const QString& state);
    // The register's refusal to delete a card, "" when it may go; hasMember: the card has a member
    // number.
    static QString deleteRefusal(const QString& cardNo, const QString& state, bool hasMember);

    // Moves the card from the state it was read in to another. Returns "" when moved, else the refusal
    // text (the move rules, a member on a card taken back that should go on sale, or a card whose
    // state is no longer `from`: "会员卡'…'的状态已经改变！"). Throws DbError.
    static QString move(Connection& c, const QString& cardNo, const QString& from, const QString& to);
    // Deletes a card that may go (for sale, or taken back without member). Returns "" or the refusal.
    static QString remove(Connection& c, const QString& cardNo);

    // The condition under which a card may be sold (exists and has no member), for the sale's
    // UPDATE: "FCardNo = ? AND (FClientNo IS NULL OR FClientNo = '')".
    static QString saleCondition();
};

// What a card number reads as through the view Card.
enum class CardLookup { NotInitialised, NotSold, Sold };
// Looks up the number as given; `row` receives the view's row when there is one. Throws DbError.
CardLookup LookUpCard(Connection& c, const QString& cardNo, Recordset* row = nullptr);
// "此卡没有初始化！" / "此卡已经初始化但没有销售！" / "".
QString CardLookupText(CardLookup lookup);

// Card passwords are stored as salted hashes; an empty password is stored as the blank marker, and
// a card without a stored password ("" or Null) has no password.
QString HashCardPassword(const QString& plain);
// The typed password (outer blanks removed by the caller) against the stored one.
bool VerifyCardPassword(const QString& typed, const QString& stored);
// Stores a card's new password, only while the card still holds `checkedStored`, the stored
// password its old one was checked against. Returns false when the card has changed meanwhile.
// Throws DbError.
bool ChangeCardPassword(Connection& c, const QString& cardNo, const QString& checkedStored, const QString& newPassword);

// The card types, by number (every column of MMCardType): the one reader of the forms' type lists.
Recordset ReadCardTypes(Connection& c);
// One card type's row (empty when there is none).
Recordset ReadCardTypeRow(Connection& c, const QString& typeNo);

} // namespace salon::cards
