// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/pagenumber.h"

#include <limits>

qint64 leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Held at the limit when longer: such a number is out of range all the same.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10;
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        value = value >= limit ? limit : value * 10 + (text.at(i).unicode() - '0');
    return negative ? -value : value;
}

bool pageInRange(qint64 page)
{
    return page >= kLowestPage && page <= kLastListedPage;
}
