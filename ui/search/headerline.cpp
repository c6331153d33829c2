// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/search/headerline.h"

#include "data/criteria.h"

#include <limits>

namespace {

// Only spaces, as the book's fields are padded; other blanks belong to the text.
QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// The numeral is padded but never cut: "IV" gets eight spaces, while one of twelve characters gets
// none, since qMax stops the pad length from going negative.
QString headerLine(const QVariant &roman, const QVariant &page, const QVariant &body)
{
    const QString numeral = trimSpaces(roman.toString());
    QString pageText = trimSpaces(page.toString());
    // NULL must be tested before emptiness, because a NULL page also converts to empty text and
    // would otherwise get the seven spaces.
    if (page.isNull())
        pageText = QStringLiteral(" ");
    else if (pageText.isEmpty())
        pageText = QString(7, QLatin1Char(' '));
    return numeral + QString(qMax<qsizetype>(0, 10 - numeral.size()), QLatin1Char(' '))
           + QStringLiteral(" Page: ") + pageText + QString(4, QLatin1Char(' '))
           + trimSpaces(body.toString()).left(kHeaderBodyLength) + QStringLiteral("...");
}

std::optional<qint16> headerId(const QVariant &id)
{
    const IdEquals parsed = idEqualsText(id.toString());
    // The range is checked before the cast, which would otherwise change the value: 32767 is kept,
    // but 32768 gives an empty result.
    if (!parsed.id || *parsed.id < std::numeric_limits<qint16>::min()
        || *parsed.id > std::numeric_limits<qint16>::max())
        return {};
    return static_cast<qint16>(*parsed.id);
}
