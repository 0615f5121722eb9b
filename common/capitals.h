#pragma once
// Amounts written in Chinese capital numerals, right-aligned number columns, and the print units.
#include "decimal.h"

#include <QString>

namespace salon {

// The amount at the front of the text (an empty or non-numeric text reads as 0) in capitals, rounded
// half up to whole 分: "1234.5" gives "壹仟贰佰叁拾肆元伍角整". An amount beyond the currency range
// throws std::overflow_error.
QString AmountInCapitals(const QString& amount);
// The digits of a non-negative integer (up to 16) in capitals, without a currency word.
QString CapitalsIntegerPart(const QString& digits);
// The 角 and 分 words of the decimal digits after the point, or "整".
QString CapitalsDecimalPart(const QString& decimals);

// The number as text of at least `width` characters, blanks in front. Mode "F" writes two decimals
// (rounded half away from zero), any other mode the shortest form. A wider number is never cut: it
// comes whole, past the width.
QString PadNumber(Decimal number, int width, const QString& mode = QStringLiteral("F"));

// Millimetres to twips and back (1 mm = 1440 / 25.4 twips), rounded to the nearest whole number, a
// half to the even neighbour.
int MmToTwips(double millimetres);
int TwipsToMm(double twips);

} // namespace salon
