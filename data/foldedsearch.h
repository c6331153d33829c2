// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Whether `text` contains `needle`, unit for unit (both already case-folded). Looks first for
// the needle's rarest letter, as letters go in prose, and compares the whole needle only there.
bool foldedContains(QStringView text, QStringView needle);

// The case folding of UTF-8 text: byte for byte the UTF-8 of QString::toCaseFolded() of the
// same text. ASCII is folded in place and only the runs of other characters go through
// Unicode's tables. False when `utf8` is not valid UTF-8; `folded` is then unspecified.
bool foldUtf8(QByteArrayView utf8, QByteArray &folded);

// foldUtf8 for a text read piece by piece: appends the folding of `utf8` to `folded` and gives
// how many bytes it took. Unless the piece is the `last`, a character cut at its end is left
// for the next piece. -1 when the bytes are not valid UTF-8.
qsizetype foldUtf8Piece(QByteArrayView utf8, QByteArray &folded, bool last);

// The case-folded UTF-8 of any text; for a text read as UTF-8, the same bytes as foldUtf8.
QByteArray foldedUtf8(const QString &text);

// A search text folded as the texts it is looked for in; nothing when it cannot occur in any
// text read from the book (an unpaired surrogate, which no decoded text holds).
std::optional<QByteArray> foldedNeedle(const QString &text);

// Whether folded UTF-8 text contains a folded needle, byte for byte.
bool foldedContainsUtf8(QByteArrayView text, QByteArrayView needle);
