#pragma once
// What the line-editing form's files share: text helpers, the change marks and the grid's width.
#include "decimal.h"

#include <QString>
#include <QWidget>

namespace salon::billform::linebillparts {

inline QString S(const char* utf8) { return QString::fromUtf8(utf8); }
inline const QString kCrLf = QStringLiteral("\r\n");
inline const char* const kChanged = "lineFormChanged";
inline const char* const kTabless = "lineFormTabless";
inline const char* const kNoTip = "lineFormNoTip";  // a button that shows no tooltip
// A box that takes no tab stop is never unlocked and Tab passes it; a click still reaches it. A box
// that takes no focus at all keeps that.
inline void SetTabless(QWidget* box, bool tabless)
{
    box->setProperty(kTabless, tabless);
    if (box->focusPolicy() != Qt::NoFocus) box->setFocusPolicy(tabless ? Qt::ClickFocus : Qt::StrongFocus);
}
inline constexpr int kColumns = 10;

// A number read from a box: its leading numeric part, 0 for none.
inline Decimal numberOf(const QString& text) { return Decimal::leadingNumber(text.trimmed()); }

// With exactly n decimals, halves away from zero.
inline QString fixed(Decimal v, int n) { return v.roundedHalfUp(n).toString(n); }

// At least two, at most four decimals ("0.00##").
inline QString twoToFour(Decimal v)
{
    QString t = v.toString(4);
    while (t.endsWith(u'0') && t.indexOf(u'.') >= 0 && t.size() - t.indexOf(u'.') > 3) t.chop(1);
    return t;
}

inline QString withoutBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

} // namespace salon::billform::linebillparts
