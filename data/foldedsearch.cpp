#include "data/foldedsearch.h"

#include <cstring>
#include <string_view>

namespace {

// Higher is rarer. Lower-case letters by their frequency in English prose; blanks and
// punctuation are the commonest units, other scripts and signs taken as rare.
int rarity(char16_t unit)
{
    constexpr std::u16string_view kByFrequency = u"etaoinsrhldcumfpgwybvkxjqz";
    if (unit == u' ' || unit == u',' || unit == u'.')
        return -1;
    const size_t letter = kByFrequency.find(unit);
    if (letter != std::u16string_view::npos)
        return static_cast<int>(letter);
    return unit < 0x80 ? 20 : 22;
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
        if (std::memcmp(found - anchor, wanted, static_cast<size_t>(needle.size()) * 2) == 0)
            return true;
        from = found + 1;
    }
    return false;
}
