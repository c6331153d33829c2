// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/bookmarktable.h"

#include <QString>
#include <QVariant>

#include <array>

// The add dialog's caption for the record with these fields.
QString addBookmarkCaption(const QVariant &roman, const QVariant &page);

// The first slot among 0 to 8 whose description is empty; -1 when all nine are taken.
int firstFreeSlot(const BookmarkTable &table);

// The slot's ID read as a number is greater than 0: the edit dialog lists it.
bool isEditableBookmark(const Bookmark &mark);

// One row of the edit dialog as the reader leaves it: the description box, the section and
// page labels and the hidden ID label. A cleared or unused row has an empty description.
using BookmarkRows = std::array<Bookmark, kBookmarkSlots>;

// The rows that still hold a description go back from slot 0 on, in row order and untrimmed;
// every other slot of 0 to 8 is emptied with ID -1. Entry 9 is left as it is.
void compactBookmarks(BookmarkTable &table, const BookmarkRows &rows);

// The rows to compact at OK: the dialog's row where its slot is still as the dialog loaded it
// (`loaded`), the slot's present entry where it changed meanwhile, such as a bookmark added
// while the dialog was open.
BookmarkRows rowsOverChanges(const BookmarkTable &table, const BookmarkTable &loaded,
                             const BookmarkRows &rows);
