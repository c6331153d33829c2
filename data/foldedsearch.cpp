#include "data/foldedsearch.h"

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
