#pragma once
// The one writer of a member's row in MMClient, used by the card sale and by the member and card
// editor. The sale writes the member's first columns; the editor writes the whole record.
#include "db.h"

#include <QString>
#include <optional>

namespace salon::cards {

struct MemberRow {
    QString no, name, introducerNo, sex, tel, mobile, description;  // description: FMember (概况)
    QString birthday;                                               // "" stores NULL
    // The editor's further columns; none leaves them as they are (a new member's stay empty).
    struct More {
        QString fax, manager, type;
        QString openDate;  // "" stores NULL
        QString address;
        bool onAccount = false;
        QString note;
    };
    std::optional<More> more;
};

// Inserts the member (FFlag 'Y') when `isNew`, else updates the row of its number; the introducer is
// written with a new member only. Throws DbError as the statement does.
void WriteMemberRow(Connection& c, const MemberRow& m, bool isNew);

} // namespace salon::cards
