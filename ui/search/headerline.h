// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// How much of the trimmed body a header line shows.
constexpr int kHeaderBodyLength = 70;

// The headers index's line for one section: the trimmed numeral left-aligned in ten
// characters, " Page: ", the trimmed page (seven spaces when empty, one when NULL), four
// spaces, the first 70 characters of the trimmed body and "...".
QString headerLine(const QVariant &roman, const QVariant &page, const QVariant &body);

// A section ID as the index keeps it, a 16-bit whole number; empty for any other value.
std::optional<qint16> headerId(const QVariant &id);
