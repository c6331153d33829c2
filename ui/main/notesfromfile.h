// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class SqliteConnection;
struct Seams;

// Asks for another book file, tells what merging its notes into the open book would do, and
// merges them in one transaction once the reader agrees; `book` reads the open book, at `path`.
// The other file is only read: an Access book is converted into a temporary copy by the book
// tool `bookTool` first. `written` runs once the open book's notes have changed, before the
// message that says what changed.
void mergeNotesFromFile(const Seams &seams, const SqliteConnection &book, const QString &path,
                        const QString &bookTool, const std::function<void()> &written);
