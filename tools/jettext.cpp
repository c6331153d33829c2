// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/jettext.h"

namespace {

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined keep their C1 code point,
// as Windows itself reads them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Fills exactly one character per byte. Bytes outside 0x80..0x9F are their own code point, so 0xE9
// becomes U+00E9, while 0x80 takes entry 0 of the table, U+20AC.
QString fromCodePage1252(QByteArrayView stored)
{
    QString text(stored.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const auto byte = static_cast<unsigned char>(stored[i]);
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

// Expects the text after the FF FE mark and starts in one-byte mode. 41 00 42 04 00 43 gives "A",
// a switch, U+0442 from the pair 42 04, a switch back, and "C". The test for 00 comes first in
// both modes, so a pair cannot begin with 00.
QString fromCompressedUnicode(QByteArrayView stored)
{
    QString text;
    text.reserve(stored.size());
    bool compressed = true;
    qsizetype i = 0;
    while (i < stored.size()) {
        const auto byte = static_cast<unsigned char>(stored[i]);
        if (byte == 0) {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            text.append(QChar(char16_t(byte)));
            ++i;
        } else if (i + 1 < stored.size()) {
            text.append(QChar(char16_t(byte | static_cast<unsigned char>(stored[i + 1]) << 8)));
            i += 2;
        } else {
            // A lone last byte in two-byte mode is half a character and is dropped.
            break;
        }
    }
    return text;
}

} // namespace

QString decodeJetText(QByteArrayView stored, JetText encoding)
{
    if (encoding == JetText::CodePage1252)
        return fromCodePage1252(stored);
    if (stored.size() >= 2 && static_cast<unsigned char>(stored[0]) == 0xFF
        && static_cast<unsigned char>(stored[1]) == 0xFE)
        return fromCompressedUnicode(stored.sliced(2));
    // The division drops an odd last byte: 5 bytes give 2 characters.
    QString text(stored.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(static_cast<unsigned char>(stored[2 * i])
                                 | static_cast<unsigned char>(stored[2 * i + 1]) << 8));
    return text;
}
