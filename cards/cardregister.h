#pragma once
// The card register's writes and the member and card editor's save: each one short transaction on
// the connection given, called by the forms and by tests.
#include "db.h"
#include "decimal.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace salon::cards {

// What the register's edit changes of a card.
struct CardAttributes {
    QString typeNo;
    std::optional<Decimal> price;      // none stores NULL
    std::optional<Decimal> faceValue;  // none stores NULL
    QString note;
    bool addFlag = false, sumMarkFlag = false, rebateFlag = false, countFlag = false, consumeAddFlag = false;
};
// Updates the card's type, price, face value, note and five flags. Returns "" or the refusal: a note
// the card's column cannot store alike on both engines (naming the field, nothing written), or
// "指定的会员卡不存在。" when no such card.
QString UpdateCardAttributes(Connection& c, const QString& cardNo, const CardAttributes& a);

// The filter of the register's holder search: "*" and "?" typed as wildcards, the whole name
// matching. Returns the LIKE pattern.
QString HolderPattern(const QString& typed);

// The member and card editor's values.
struct MemberCardEdit {
    QString cardNo;
    QString typeNo;
    QString beginDate, endDate;
    QString cardNote;
    QString introducerNo;
    bool newMember = false;
    // The member in the record dialog's order: 0 number, 1 name, 2 tel, 3 mobile, 4 fax,
    // 5 contact, 6 kind, 7 sex, 8 birthday, 9 level name, 10 opening date, 11 address, 12 概况,
    // 13 visits, 14 spending, 15 on-account flag ("Yes" or ""), 16 note.
    QStringList member = QStringList(17);
    bool addFlag = false, sumMarkFlag = false, rebateFlag = false, countFlag = false, consumeAddFlag = false;
};

// Saves the member (inserted when new, else updated) and the card (member, validity, type, note and
// flags; FDecFlag follows 储值) in one transaction. A card that does not exist or is for sale is
// refused; an empty member number leaves the card without member. Returns "" or the failure message. cardChecked (when given) tells whether the save got as far as the
// card's check, after the member was written.
QString SaveMemberCard(Connection& c, const MemberCardEdit& e, bool* cardChecked = nullptr);

} // namespace salon::cards
