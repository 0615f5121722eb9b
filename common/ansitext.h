#pragma once
// Texts measured in the ANSI code page of the suite's data, as the stored columns count them.
#include <QString>

namespace salon {

// Length in bytes of the ANSI code page (GB18030: a Chinese character counts two).
int AnsiByteLength(const QString& text);
// The longest beginning of text whose ANSI length does not exceed bytes.
QString LeftBytes(const QString& text, int bytes);

} // namespace salon
