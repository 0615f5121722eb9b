#pragma once
// Dates and times are kept as ISO texts ("yyyy-mm-dd", optionally " hh:mm" or " hh:mm:ss").
#include <QDateTime>
#include <QString>
#include <optional>

namespace salon {

// Reads such a text (a "/" between the date's parts is taken too); std::nullopt when it is none.
std::optional<QDateTime> ParseDateTimeText(const QString& text);

} // namespace salon
