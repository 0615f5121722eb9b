#pragma once
// The checks the system options dialog applies to an option's value as it is typed.

#include <QString>

namespace salon {

// The checks of an option typed into its box: "" when taken, else the refusal's message.
QString CheckOptionValue(const QString& column, const QString& text);

} // namespace salon
