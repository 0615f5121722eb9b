#pragma once
// Numbers of sales and checkout bills: word code, workstation and a running sequence taken on from
// the number of the last bill the workstation posted (MMPos.FBillNo). The posting writes that column
// back inside its transaction.
#include <QDate>
#include <QString>
#include <optional>

namespace salon {

class Connection;

// The sequence after a counter: its run of digits at the end plus one, at least as wide; a counter
// without such a run starts at today's date "yyyymmdd" followed by "0001".
QString NextSalesSequence(const QString& counter, const QDate& today);

// The next number of a bill of this word code at the workstation: "XF-01-202612170001".
// std::nullopt with the message text in `error` when the workstation has no MMPos row or the
// database fails. Throws nothing.
std::optional<QString> NextSalesBillNo(Connection& c, const QString& wordCode, const QString& posNo,
                                       const QDate& today, QString& error);

} // namespace salon
