// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <variant>

// Find criteria are values, never text to parse; text in them is matched literally.

struct IdEquals
{
    std::optional<qint64> id; // empty: an ID that is not a number, which matches nothing
};

struct PageEquals
{
    qint64 page = 0;
};

struct BodyContains
{
    QString text;
};

struct NoteContains
{
    QString text;
};

using Criterion = std::variant<IdEquals, PageEquals, BodyContains, NoteContains>;

// "ID = " and a number given as text, as bookmarks and lists hold it; the text is trimmed,
// and a text that is not a whole number matches nothing.
IdEquals idEqualsText(const QString &idText);
