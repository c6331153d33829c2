// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class BookDatabase;
struct Seams;

// Asks for another book file, tells what merging its notes into the open book `book` would do,
// and merges them in one transaction once the reader agrees.
// The other file is only read: an Access book is converted into a temporary copy by the book
// tool `bookTool` first. `written` runs once the open book's notes have changed, before the
// message that says what changed.
void mergeNotesFromFile(const Seams &seams, BookDatabase &book, const QString &bookTool,
                        const std::function<void()> &written);
