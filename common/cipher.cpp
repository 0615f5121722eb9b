/*
 * Enciphers text character by character, codes the result as base64, and reads it back. On the way
 * in, a character becomes its ANSI code, then a modular power of that code, then a decimal number,
 * and the numbers joined by "+" pass through Base64Encode. DecipherText takes the steps in reverse
 * with an exponent of its own, so text comes back only when the two exponents belong together
 * under the same modulus. The functions keep no state; Encipher and Decipher take their keys from
 * InstallSettings.
 */
#include "cipher.h"

#include "installation.h"

#include <QList>
#include <QStringList>

#include <iconv.h>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace salon {
namespace {

const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

// One conversion of a short byte sequence with iconv; false when it cannot be converted whole.
bool convert(const char* to, const char* from, const QByteArray& in, QByteArray& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    QByteArray input = in;
    // Sixteen bytes are enough for the single characters converted here; a longer result makes
    // iconv fail, and the caller gets false.
    char buffer[16];
    char* src = input.data();
    size_t srcLeft = size_t(input.size());
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    bool ok = r != size_t(-1) && srcLeft == 0;
    if (ok) {
        // Flush any shift state.
        ok = iconv(cd, nullptr, nullptr, &dst, &dstLeft) != size_t(-1);
    }
    iconv_close(cd);
    if (ok) out = QByteArray(buffer, int(dst - buffer));
    return ok;
}

bool checkedMul(int a, int b, int& out)
{
    const qint64 p = qint64(a) * qint64(b);
    if (p > std::numeric_limits<int>::max() || p < std::numeric_limits<int>::min()) return false;
    out = int(p);
    return true;
}

} // namespace

int AnsiCharCode(char32_t character)
{
    if (character < 0x80) return int(character);
    QByteArray gb;
    const char32_t in[1] = {character};
    // The named byte order matches char32_t in memory on a little-endian machine. 中 gives the
    // bytes D6 D0, which as a signed 16-bit number are -10544; a four-byte sequence has no such
    // code and falls through.
    if (convert("GB18030", "UTF-32LE", QByteArray(reinterpret_cast<const char*>(in), 4), gb)) {
        if (gb.size() == 1) return quint8(gb[0]);
        if (gb.size() == 2) return int(qint16(quint16(quint8(gb[0]) << 8 | quint8(gb[1]))));
    }
    // Not a character of the code page: the Latin-1 range keeps its own codes (the character 255 of
    // the parameter separator among them); anything else becomes "?" as an ANSI conversion makes it.
    if (character <= 0xFF) return int(character);
    return '?';
}

QString AnsiCharOf(int code)
{
    if (code >= 0 && code <= 0xFF) return QString(QChar(char16_t(code)));
    if (code < std::numeric_limits<qint16>::min() || code > 0xFFFF)
        throw std::invalid_argument("invalid character code");
    // The cast brings the signed and the unsigned form together: -10544 and 54992 both give D6D0.
    const quint16 u = quint16(code);
    const char bytes[2] = {char(u >> 8), char(u & 0xFF)};
    QByteArray utf32;
    // The two bytes must make exactly one character, which is four bytes of UTF-32. Naming the
    // byte order keeps a byte order mark out of the result.
    if (quint8(bytes[0]) < 0x81 || !convert("UTF-32LE", "GB18030", QByteArray(bytes, 2), utf32) || utf32.size() != 4)
        throw std::invalid_argument("invalid character code");
    char32_t c;
    memcpy(&c, utf32.constData(), 4);
    return QString::fromUcs4(&c, 1);
}

int ModPow(int base, int exponent, int modulus)
{
    if (exponent <= 0) return 1;
    if (modulus == 0) return 0;
    int result = 1;
    // Square and multiply: 3^5 mod 7 takes one factor (result 3), squares 3 to 2 and 2 to 4, then
    // multiplies 3 by 4 and gives 12 mod 7 = 5.
    while (exponent > 0) {
        while (exponent % 2 == 0) {
            // The base comes in unreduced, so one above 46340 overflows on its first squaring and
            // the answer is 0. Remainders under a positive modulus up to 46341 stay within range.
            if (!checkedMul(base, base, base)) return 0;
            base %= modulus;
            exponent /= 2;
        }
        --exponent;
        if (!checkedMul(result, base, result)) return 0;
        result %= modulus;
    }
    return result;
}

QString EncipherText(const QString& text, int exponent, int modulus)
{
    if (text.isEmpty()) return {};
    QStringList numbers;
    // With exponent 1 and modulus 1000, "AB" becomes "65+66" and then "NjUrNjY".
    for (char32_t c : text.toUcs4()) numbers << QString::number(ModPow(AnsiCharCode(c), exponent, modulus));
    return Base64Encode(numbers.join(u'+'));
}

QString DecipherText(const QString& text, int exponent, int modulus)
{
    const QString joined = Base64Decode(text);
    QString out;
    qsizetype pos = 0;
    while (pos < joined.size()) {
        qsizetype end = joined.indexOf(u'+', pos);
        if (end < 0) end = joined.size();
        // A decimal number: an optional sign, then digits up to the first other character.
        qsizetype i = pos;
        bool negative = false;
        if (i < end && (joined[i] == u'-' || joined[i] == u'+')) negative = joined[i++] == u'-';
        qint64 n = 0;
        for (; i < end && joined[i] >= u'0' && joined[i] <= u'9'; ++i) {
            n = n * 10 + (joined[i].unicode() - u'0');
            // Lets 2147483648 through, because with a minus sign it is the smallest int; the check
            // after the loop refuses it without one. Stopping here also keeps n far from the
            // 64-bit limit.
            if (n > qint64(std::numeric_limits<int>::max()) + 1) throw std::overflow_error("number beyond 32 bits");
        }
        if (negative) n = -n;
        if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
            throw std::overflow_error("number beyond 32 bits");
        out += AnsiCharOf(ModPow(int(n), exponent, modulus));
        pos = end + 1;
    }
    return out;
}

QString Encipher(const QString& text)
{
    const InstallSettings& s = InstallSettings::get();
    return EncipherText(text, s.CipherEncipherExponent, s.CipherModulus);
}

QString Decipher(const QString& text)
{
    const InstallSettings& s = InstallSettings::get();
    return DecipherText(text, s.CipherDecipherExponent, s.CipherModulus);
}

QString Base64Encode(const QString& text)
{
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; i += 3) {
        const int c1 = text[i].unicode() & 0xFF;
        const int c2 = i + 1 < n ? text[i + 1].unicode() & 0xFF : 0;
        const int c3 = i + 2 < n ? text[i + 2].unicode() & 0xFF : 0;
        out += Base64CharAt(c1 / 4);
        out += Base64CharAt(16 * (c1 & 3) + c2 / 16);
        if (i + 1 < n) out += Base64CharAt(4 * (c2 & 15) + c3 / 64);
        if (i + 2 < n) out += Base64CharAt(c3 & 63);
    }
    return out;
}

QString Base64Decode(const QString& text)
{
    QString out;
    const qsizetype n = text.size();
    auto indexAt = [&](qsizetype i) { return i < n ? Base64IndexOf(QString(text[i])) : -1; };
    for (qsizetype i = 0; i < n; i += 4) {
        const int i1 = indexAt(i), i2 = indexAt(i + 1), i3 = indexAt(i + 2), i4 = indexAt(i + 3);
        if (i2 >= 0) out += QChar(char16_t((4 * i1 + i2 / 16) & 255));
        // The mask drops the bits that the previous byte already took: for "NjY" this is 16 * 35 +
        // 24 / 4 = 566, and 566 & 255 = 54, the code of "6".
        if (i3 >= 0) out += QChar(char16_t((16 * i2 + i3 / 4) & 255));
        if (i4 >= 0) out += QChar(char16_t((i4 + 64 * i3) & 255));
    }
    return out;
}

QString Base64CharAt(int index)
{
    if (index < 0 || index >= kAlphabet.size()) return {};
    return QString(kAlphabet[index]);
}

int Base64IndexOf(const QString& character)
{
    if (character.isEmpty()) return -1;
    return int(kAlphabet.indexOf(character.left(1), 0, Qt::CaseSensitive));
}

} // namespace salon
