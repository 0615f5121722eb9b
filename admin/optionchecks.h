#pragma once
// The checks the system options dialog applies to what is typed: an option's value, and the
// workstation number this workstation takes.
#include "db.h"

#include <QString>

namespace salon {

// The checks of an option typed into its box: "" when taken, else the refusal's message.
QString CheckOptionValue(const QString& column, const QString& text);

// Whether a workstation number may be taken by this workstation: it must name a workstation of the
// account set whose shift no other workstation holds open. Returns "" or the refusal's message.
QString CheckStationNumber(Connection& c, const QString& number, const QString& currentNumber);

} // namespace salon
