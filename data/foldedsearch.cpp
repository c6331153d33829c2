// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/foldedsearch.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

// Higher is rarer. Lower-case letters by their frequency in English prose; blanks and
// punctuation are the commonest units, other scripts and signs taken as rare.
constexpr std::array<signed char, 128> kAsciiRarity = [] {
    std::array<signed char, 128> rarity{};
    rarity.fill(20);
    constexpr std::string_view kByFrequency = "etaoinsrhldcumfpgwybvkxjqz";
    for (size_t i = 0; i < kByFrequency.size(); ++i)
        rarity[static_cast<unsigned char>(kByFrequency[i])] = static_cast<signed char>(i);
    for (const char common : {' ', ',', '.'})
        rarity[static_cast<unsigned char>(common)] = -1;
    return rarity;
}();

int rarity(char16_t unit)
{
    return unit < 0x80 ? kAsciiRarity[unit] : 22;
}

// The first `unit` in [from, to): memchr on the unit's first byte, which runs far faster
// than a loop over the units, then a check of the whole unit at a unit boundary.
const char16_t *findUnit(const char16_t *from, const char16_t *to, char16_t unit)
{
    unsigned char firstByte = 0;
    std::memcpy(&firstByte, &unit, 1);
    const auto *start = reinterpret_cast<const unsigned char *>(from);
    const auto *end = reinterpret_cast<const unsigned char *>(to);
    for (const unsigned char *p = start; p < end;) {
        const auto *hit = static_cast<const unsigned char *>(
            std::memchr(p, firstByte, static_cast<size_t>(end - p)));
        if (!hit)
            return nullptr;
        const std::ptrdiff_t offset = hit - start;
        if (offset % 2 == 0 && from[offset / 2] == unit)
            return from + offset / 2;
        p = hit + 1;
    }
    return nullptr;
}

} // namespace

bool foldedContains(QStringView text, QStringView needle)
{
    if (needle.isEmpty())
        return true;
    if (needle.size() > text.size())
        return false;
    qsizetype anchor = 0;
    for (qsizetype i = 1; i < needle.size(); ++i) {
        if (rarity(needle[i].unicode()) > rarity(needle[anchor].unicode()))
            anchor = i;
    }
    const char16_t *units = text.utf16();
    const char16_t *wanted = needle.utf16();
    const char16_t unit = wanted[anchor];
    // The anchor lies `anchor` units into the needle, which must fit within the text.
    const char16_t *from = units + anchor;
    const char16_t *to = units + (text.size() - needle.size() + anchor + 1);
    while (from < to) {
        const char16_t *found = findUnit(from, to, unit);
        if (!found)
            return false;
        // The ends first: most near misses differ there, cheaper than a call.
        const char16_t *start = found - anchor;
        if (start[0] == wanted[0] && start[needle.size() - 1] == wanted[needle.size() - 1]
            && std::memcmp(start, wanted, static_cast<size_t>(needle.size()) * 2) == 0)
            return true;
        from = found + 1;
    }
    return false;
}

namespace {

// The case folding of each two-byte character (U+0080 to U+07FF) as UTF-8: most letters of
// the scripts a devotional book is written in, folded without a call into QString.
struct TwoByteFolds
{
    static constexpr int kFirst = 0x80;
    static constexpr int kCount = 0x800 - kFirst;
    static constexpr int kMaxBytes = 7;
    std::array<std::array<char, kMaxBytes>, kCount> bytes{};
    std::array<signed char, kCount> length{}; // -1: longer than kMaxBytes, folded via QString
};

const TwoByteFolds &twoByteFolds()
{
    static const TwoByteFolds folds = [] {
        TwoByteFolds table;
        for (int i = 0; i < TwoByteFolds::kCount; ++i) {
            const QByteArray folded =
                QString(QChar(static_cast<char16_t>(TwoByteFolds::kFirst + i)))
                    .toCaseFolded()
                    .toUtf8();
            if (folded.size() > TwoByteFolds::kMaxBytes) {
                table.length[i] = -1;
                continue;
            }
            std::memcpy(table.bytes[i].data(), folded.constData(), size_t(folded.size()));
            table.length[i] = static_cast<signed char>(folded.size());
        }
        return table;
    }();
    return folds;
}

// The length of the valid UTF-8 sequence at `p` (before `end`) and its code point, or 0.
int utf8Sequence(const unsigned char *p, const unsigned char *end, char32_t &codePoint)
{
    const unsigned char lead = p[0];
    int length = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (p[i] & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Whether the bytes at `p` begin a character that goes on beyond `end`.
bool incompleteSequence(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = p[0];
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || end - p >= length)
        return false;
    for (const unsigned char *q = p + 1; q < end; ++q) {
        if ((*q & 0xC0) != 0x80)
            return false;
    }
    return true;
}

// Eight bytes at once: A to Z become a to z when no byte has its high bit set.
inline quint64 lowerAsciiWord(quint64 word)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    const quint64 aboveZ = word + ones * (0x7F - 'Z');
    const quint64 atLeastA = word + ones * (0x80 - 'A');
    const quint64 upper = atLeastA & ~aboveZ & (ones * 0x80);
    return word | (upper >> 2);
}

inline char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

} // namespace

qsizetype foldUtf8Piece(QByteArrayView utf8, QByteArray &folded, bool last)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *in = begin;
    const auto *end = in + utf8.size();
    // Folding can lengthen a text (ß to ss); the ASCII part never does.
    const qsizetype kept = folded.size();
    folded.resize(kept + utf8.size());
    char *out = folded.data() + kept;
    char *outEnd = folded.data() + folded.size();
    const TwoByteFolds &folds = twoByteFolds();
    QString run;
    auto room = [&](qsizetype needed) {
        if (outEnd - out >= needed)
            return;
        const qsizetype used = out - folded.data();
        folded.resize(std::max(folded.size() * 2, used + needed + (end - in)));
        out = folded.data() + used;
        outEnd = folded.data() + folded.size();
    };
    auto finish = [&](qsizetype consumed) {
        folded.resize(out - folded.data());
        return consumed;
    };
    // A character that the next piece completes is left for it.
    auto cutShort = [&](const unsigned char *p) {
        return !last && incompleteSequence(p, end);
    };
    while (in < end) {
        while (end - in >= 8 && outEnd - out >= 8) {
            quint64 word = 0;
            std::memcpy(&word, in, 8);
            if (word & 0x8080808080808080ULL)
                break;
            word = lowerAsciiWord(word);
            std::memcpy(out, &word, 8);
            in += 8;
            out += 8;
        }
        while (in < end && *in < 0x80) {
            room(1);
            *out++ = lowerAscii(static_cast<char>(*in++));
        }
        if (in == end)
            break;
        char32_t codePoint = 0;
        const int length = utf8Sequence(in, end, codePoint);
        if (length == 0)
            return cutShort(in) ? finish(in - begin) : -1;
        const int index = static_cast<int>(codePoint) - TwoByteFolds::kFirst;
        if (length == 2 && folds.length[index] >= 0) {
            room(folds.length[index]);
            std::memcpy(out, folds.bytes[index].data(), size_t(folds.length[index]));
            out += folds.length[index];
            in += 2;
            continue;
        }
        // Case folding maps each character on its own, so a run of rarer ones folds alone.
        run.clear();
        bool cut = false;
        while (in < end && *in >= 0x80) {
            const int n = utf8Sequence(in, end, codePoint);
            if (n == 0) {
                if (!cutShort(in))
                    return -1;
                cut = true;
                break;
            }
            if (QChar::requiresSurrogates(codePoint)) {
                run.append(QChar(QChar::highSurrogate(codePoint)));
                run.append(QChar(QChar::lowSurrogate(codePoint)));
            } else {
                run.append(QChar(static_cast<char16_t>(codePoint)));
            }
            in += n;
        }
        const QByteArray foldedRun = run.toCaseFolded().toUtf8();
        room(foldedRun.size());
        std::memcpy(out, foldedRun.constData(), size_t(foldedRun.size()));
        out += foldedRun.size();
        if (cut)
            return finish(in - begin);
    }
    return finish(in - begin);
}

bool foldUtf8(QByteArrayView utf8, QByteArray &folded)
{
    folded.clear();
    return foldUtf8Piece(utf8, folded, true) == utf8.size();
}

QByteArray foldedUtf8(const QString &text)
{
    QByteArray folded = text.toCaseFolded().toUtf8();
    // An empty text is still a text, unlike a NULL field.
    if (folded.isNull())
        folded = QByteArray("");
    return folded;
}

std::optional<QByteArray> foldedNeedle(const QString &text)
{
    if (!QStringView(text).isValidUtf16())
        return std::nullopt;
    return foldedUtf8(text);
}

bool foldedContainsUtf8(QByteArrayView text, QByteArrayView needle)
{
    if (needle.isEmpty())
        return true;
    return memmem(text.data(), size_t(text.size()), needle.data(), size_t(needle.size()))
           != nullptr;
}
