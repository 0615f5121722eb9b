#pragma once
// Moving over the stored bills of a bill table: the first, next, previous or last bill by serial
// within a period and a word. Every bill form browses with it, the sales bill too.
#include "db.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace salon::billform {

// The numeric value a serial, period or bill number holds as text: its leading digits, blanks
// among them passed over ("0000000012" and "1 2" are 12), 0 for none ("12.6" is 12), at most
// 999,999,999. Every bill form reads its boxes and its opener's texts with it.
int LeadingBillNumber(const QString& text);

struct StoredBillScope {
    QString table;          // the bill table: the kind's own name, never a text from outside
    QString period;         // a period code; "*" or "" for every period
    QString wordCondition;  // " AND …" on the word with its bound values; "" for every word
    QVariantList wordBinds;
};

// The period condition of a scope (" FPeriod = ?" or every period) with its bound value.
QString PeriodCondition(const QString& period, QVariantList& binds);

// The serial of the bill a move finds: "TOP" the first, "END" the last, "NEXT" and "PREV" the next
// and previous from `serial`. std::nullopt when there is none or the move is no move. Throws DbError.
std::optional<int> FindStoredBillSerial(Connection& c, const StoredBillScope& scope, const QString& direction, int serial);

} // namespace salon::billform
