// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settingsconversion.h"

#include <QLatin1String>
#include <QStringView>
#include <QtNumeric>

#include <algorithm>
#include <limits>

namespace {

// A decimal number taken apart; both digit runs hold ASCII digits only.
struct Decimal
{
    bool negative = false;
    QStringView whole;
    // Empty both without a point and with nothing after it, so "5" and "5." are treated alike.
    QStringView fraction;
};

// True for an empty run, which lets ".5" and "5." through. Only ASCII digits pass, because
// roundedToEven gets a digit's value by subtracting '0'.
bool allDigits(QStringView digits)
{
    return std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
}

bool anyNonZero(QStringView digits)
{
    return std::any_of(digits.begin(), digits.end(), [](QChar c) {
        return c != u'0';
    });
}

// Accepts one optional sign, digits and one point. A second sign or point, an exponent or an inner
// blank ends up in a digit run and fails allDigits; a lone "-" or "." leaves both runs empty and
// is refused.
std::optional<Decimal> parseDecimal(QStringView text)
{
    Decimal decimal;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        decimal.negative = text.front() == u'-';
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(u'.');
    decimal.whole = point < 0 ? text : text.left(point);
    if (point >= 0)
        decimal.fraction = text.mid(point + 1);
    if ((decimal.whole.isEmpty() && decimal.fraction.isEmpty()) || !allDigits(decimal.whole)
        || !allDigits(decimal.fraction))
        return std::nullopt;
    return decimal;
}

// Empty when the rounded number does not fit in 64 bits.
std::optional<qint64> roundedToEven(const Decimal &decimal)
{
    quint64 magnitude = 0;
    for (QChar digit : decimal.whole) {
        if (qMulOverflow(magnitude, quint64(10), &magnitude)
            || qAddOverflow(magnitude, quint64(digit.unicode() - u'0'), &magnitude))
            return std::nullopt;
    }
    // 2.5 stays 2 because 2 is even, 3.5 becomes 4, and 2.51 becomes 3 because a non-zero digit
    // follows the 5.
    if (!decimal.fraction.isEmpty()) {
        const char16_t first = decimal.fraction.front().unicode();
        const bool pastHalf = anyNonZero(decimal.fraction.mid(1));
        const bool up = first > u'5' || (first == u'5' && (pastHalf || magnitude % 2 == 1));
        if (up && qAddOverflow(magnitude, quint64(1), &magnitude))
            return std::nullopt;
    }
    // The negative side of qint64 reaches one further than the positive side.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (decimal.negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    // Negated while still unsigned, so the lowest qint64 comes out without signed overflow.
    return decimal.negative ? qint64(0 - magnitude) : qint64(magnitude);
}

std::optional<bool> booleanWord(QStringView text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

} // namespace

std::optional<qint64> wholeNumber(const QString &text, qint64 minimum, qint64 maximum)
{
    const QStringView trimmed = QStringView(text).trimmed();
    std::optional<qint64> value;
    // A Boolean stored where a number is read keeps its value: true is -1.
    if (const auto word = booleanWord(trimmed))
        value = *word ? -1 : 0;
    else if (const auto decimal = parseDecimal(trimmed))
        value = roundedToEven(*decimal);
    // The range is checked after rounding: with a maximum of 10, the text 10.5 passes as 10 while
    // 10.6 becomes 11 and is refused.
    if (!value || *value < minimum || *value > maximum)
        return std::nullopt;
    return value;
}

std::optional<bool> boolean(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    if (const auto word = booleanWord(trimmed))
        return word;
    const auto decimal = parseDecimal(trimmed);
    if (!decimal)
        return std::nullopt;
    // Looks at the digits without rounding, so 0.4 is true here although wholeNumber makes it 0,
    // and a number too long for 64 bits still counts.
    return anyNonZero(decimal->whole) || anyNonZero(decimal->fraction);
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
