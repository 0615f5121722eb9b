/*
 * Turns a typed or stored ISO date text into a QDateTime, checking the shape by pattern and the
 * calendar by Qt.
 */
#include "isodate.h"

#include <QRegularExpression>

namespace salon {

std::optional<QDateTime> ParseDateTimeText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Without a time these groups are empty and toInt gives 0, so a bare date means midnight.
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !t.isValid()) return std::nullopt;
    return QDateTime(d, t);
}

} // namespace salon
