// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Text to whole number: surrounding blanks allowed, decimals rounded to the nearest whole
// number with a half going to the even neighbour; True and False count as -1 and 0.
// Empty when not a number or out of range.
std::optional<qint64> wholeNumber(const QString &text, qint64 minimum, qint64 maximum);

// Text to Boolean: True or False in any case, or a number (non-zero is true).
std::optional<bool> boolean(const QString &text);

// "True" or "False".
QString booleanText(bool value);
