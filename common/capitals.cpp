/*
 * Spells amounts in Chinese capital numerals, sets numbers in right-aligned columns, and converts
 * millimetres to twips and back. AmountInCapitals reads the number at the front of the text,
 * settles sign and rounding, splits the result at the point and has the integer and the decimal
 * part spelled separately. The three constant strings are lookup tables indexed by digit, position
 * and group, so their order and their blanks matter; the blanks are removed from the finished
 * text.
 */
#include "capitals.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace salon {
namespace {

const QString CapitalDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString PositionUnits = QStringLiteral(" 拾佰仟 拾佰仟 拾佰仟 拾佰仟");
const QString GroupMarkers = QStringLiteral(" 万亿兆");

QChar capital(QChar digit) { return CapitalDigits[digit.unicode() - '0']; }

int clampToInt(double v)
{
    // NaN passes through std::clamp unchanged, and converting it to int is undefined, as it is for
    // a value outside the range.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::nearbyint(v), double(INT32_MIN), double(INT32_MAX)));
}

} // namespace

QString AmountInCapitals(const QString& amount)
{
    const QString text = amount.trimmed();
    int end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) ++end;
    bool point = false;
    for (; end < text.size(); ++end) {
        const QChar c = text[end];
        if (c == u'.' && !point) { point = true; continue; }
        if (c.unicode() < '0' || c.unicode() > '9') break;
    }
    const QString head = text.left(end);
    Decimal value;
    if (head.contains(QRegularExpression(QStringLiteral("[0-9]")))) {
        const auto parsed = Decimal::parse(head.endsWith(u'.') ? head.chopped(1) : head);
        if (!parsed) throw std::overflow_error("amount beyond the currency range");
        value = *parsed;
    }
    const QString sign = value < Decimal() ? QStringLiteral("负") : QString();
    const Decimal absolute = value < Decimal() ? -value : value;
    const QString shortest = absolute.toString();
    if (!shortest.contains(u'.')) return sign + CapitalsIntegerPart(shortest) + QStringLiteral("元整");
    // Half a 分 added, the digits beyond the 分 dropped.
    const QString rounded = (absolute + Decimal::fromRaw(50)).toString();
    const int dot = int(rounded.indexOf(u'.'));
    const QString whole = dot < 0 ? rounded : rounded.left(dot);
    // Rounding can remove the point: "1234.995" becomes 1235, and the empty decimals then give 整.
    const QString decimals = dot < 0 ? QString() : rounded.mid(dot + 1);
    return sign + CapitalsIntegerPart(whole) + QStringLiteral("元") + CapitalsDecimalPart(decimals);
}

QString CapitalsIntegerPart(const QString& input)
{
    QString digits = input.trimmed();
    while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
    if (digits.isEmpty()) digits = QStringLiteral("0");
    const int n = int(digits.size());
    QString out;
    for (int i = 1; i <= n; ++i) {
        const QChar d = digits[i - 1];
        // p counts positions from the right, starting at 1. "10203" begins at p = 5, the end of
        // group 1, and gives 壹万, then 零贰佰, then 零叁.
        const int p = n - i + 1;
        const bool groupEnd = (p - 1) % 4 == 0;
        if (d != u'0' || n == 1) {
            out += capital(d);
            if (p <= PositionUnits.size()) out += PositionUnits[p - 1];
        } else if (!groupEnd && digits[i] != u'0') {
            // Inside a group one 零 stands for a run of zeros and is written at the last of them.
            // digits[i] is the next digit, in range because p is above 1 here.
            out += u'零';
        }
        if (groupEnd) {
            const int group = (p - 1) / 4;
            // A group of four zeros gets no marker: "100000000" gives 壹亿, without 万.
            const bool emptyGroup = i > 3 && digits.mid(i - 4, 4) == u"0000";
            if (!emptyGroup && group < GroupMarkers.size()) out += GroupMarkers[group];
        }
    }
    return out.remove(u' ');
}

QString CapitalsDecimalPart(const QString& decimals)
{
    auto digitAt = [&](int i) {
        const QChar c = i < decimals.size() ? decimals[i] : QChar(u'0');
        return c.unicode() >= '0' && c.unicode() <= '9' ? c : QChar(u'0');
    };
    QString out;
    if (digitAt(0) != u'0') out += capital(digitAt(0)) + QStringLiteral("角");
    if (digitAt(1) == u'0') out += QStringLiteral("整");
    else out += capital(digitAt(1)) + QStringLiteral("分");
    return out;
}

QString PadNumber(Decimal number, int width, const QString& mode)
{
    const QString text = mode == u"F" ? number.roundedHalfUp(2).toString(2) : number.toString();
    return text.rightJustified(width, u' ');  // never truncated
}

int MmToTwips(double millimetres) { return clampToInt(double(float(millimetres)) * 1440.0 / 25.4); }

int TwipsToMm(double twips) { return clampToInt(double(float(twips)) * 25.4 / 1440.0); }

} // namespace salon
