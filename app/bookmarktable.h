// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

// One bookmark slot; all four fields are kept as the text they are stored as.
struct Bookmark
{
    QString description;
    QString section;
    QString page;
    QString id;

    bool operator==(const Bookmark &) const = default;
};

// Entries 0 to 8 are the reader's nine slots; entry 9 is stored but never filled.
constexpr int kBookmarkEntries = 10;
constexpr int kBookmarkSlots = 9;
using BookmarkTable = std::array<Bookmark, kBookmarkEntries>;
