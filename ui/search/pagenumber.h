// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// The page numbers the go-to-page dialog lists, and the range it lets through.
constexpr int kFirstListedPage = 3;
constexpr int kLastListedPage = 346;
constexpr int kLowestPage = 1;

// The whole number written at the start of `text`, blanks before it skipped; reading stops
// at the first character that cannot continue it. 0 when the text starts with no number.
qint64 leadingNumber(const QString &text);

bool pageInRange(qint64 page);
