#pragma once
// How GoogleTest prints the project's values in a failed comparison: texts as text (not as byte
// dumps), lists of texts as a list, amounts as their number. Included into every test source by
// the build, so each comparison finds them.
#include "decimal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i) *os << ", ";
        PrintTo(list.at(i), os);
    }
    *os << '}';
}

// Bytes (a receipt, a file) as text with every byte outside printable ASCII escaped as \xNN.
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    static const char hex[] = "0123456789abcdef";
    *os << "b\"";
    for (const char ch : b) {
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 0x20 && u < 0x7f && u != '"' && u != '\\') *os << ch;
        else *os << "\\x" << hex[u >> 4] << hex[u & 15];
    }
    *os << '"';
}

inline void PrintTo(const QVariant& v, std::ostream* os)
{
    if (v.isNull()) *os << "QVariant(null)";
    else *os << "QVariant(" << v.typeName() << ", \"" << v.toString().toStdString() << "\")";
}

namespace salon {
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString().toStdString(); }
} // namespace salon
