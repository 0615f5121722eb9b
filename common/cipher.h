#pragma once
// The string cipher of stored branding texts and enciphered settings: every character's ANSI code
// (GBK: a single byte 0..255, or a double-byte code as a signed 16-bit number) is raised to a power
// modulo a modulus, the numbers are joined by "+" and the text is base64-encoded without padding.
// Passwords are not kept this way (see passwords.h).
#include <QString>

namespace salon {

// Cipher text of `text` ("" for ""). Characters outside the code page are enciphered as "?".
QString EncipherText(const QString& text, int exponent, int modulus);
// Plain text of a cipher text ("" for ""). A number that gives no valid character code throws
// std::invalid_argument; one beyond 32 bits throws std::overflow_error.
QString DecipherText(const QString& text, int exponent, int modulus);
// With the installation's keys (InstallSettings).
QString Encipher(const QString& text);
QString Decipher(const QString& text);

// base^exponent mod modulus in signed 32-bit arithmetic (a remainder takes the dividend's sign);
// 1 for an exponent of 0 or less; 0 after an overflow or with modulus 0.
int ModPow(int base, int exponent, int modulus);

// Standard base64 without "=" padding, over characters taken as single bytes (their low 8 bits).
QString Base64Encode(const QString& text);
// Characters outside the alphabet (the "=" padding too) end their group there.
QString Base64Decode(const QString& text);
// The alphabet character at a 0-based index; "" for an index outside the alphabet.
QString Base64CharAt(int index);
// The 0-based index of a character in the alphabet; -1 for "" or a character outside it.
int Base64IndexOf(const QString& character);

// The ANSI code of one character (see above), and the character of a code.
int AnsiCharCode(char32_t character);
QString AnsiCharOf(int code);

} // namespace salon
