#include "ansitext.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <iconv.h>

namespace salon {
namespace {

// Byte lengths in the ANSI code page of the suite's data: GB18030 through iconv.
class AnsiCounter {
public:
    AnsiCounter() : cd_(iconv_open("GB18030", "UTF-8")) {}
    ~AnsiCounter()
    {
        if (cd_ != iconv_t(-1)) iconv_close(cd_);
    }

    int bytes(const QString& text)
    {
        QByteArray in = text.toUtf8();
        if (cd_ == iconv_t(-1)) {  // no converter: a character beyond ASCII counts two
            int n = 0;
            for (const char32_t c : text.toUcs4()) n += c < 0x80 ? 1 : 2;
            return n;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = in.data();
        size_t srcLeft = size_t(in.size());
        int total = 0;
        char buffer[256];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            total += int(sizeof buffer - dstLeft);
            if (r == size_t(-1) && errno != E2BIG) {  // not convertible: counts as the one byte of "?"
                ++total;
                ++src;
                --srcLeft;
                while (srcLeft > 0 && (uchar(*src) & 0xC0) == 0x80) ++src, --srcLeft;
            }
        }
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        return total + int(sizeof buffer - dstLeft);
    }

private:
    iconv_t cd_;
};

AnsiCounter& ansi()
{
    thread_local AnsiCounter counter;  // an iconv descriptor keeps state: one per thread
    return counter;
}

} // namespace

int AnsiByteLength(const QString& text) { return text.isEmpty() ? 0 : ansi().bytes(text); }

QString LeftBytes(const QString& text, int bytes)
{
    int sum = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, len);
        sum += ch.at(0).unicode() < 0x80 ? 1 : AnsiByteLength(ch);
        if (sum > bytes) break;
        i += len;
    }
    return text.left(i);
}

} // namespace salon
