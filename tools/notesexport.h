// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/bookdatabase.h"

#include <QString>

#include <vector>

// Every section that has a note, in book order, as plain text with CR LF line ends: a line
// with the numeral, the printed page and the first words of the section, the note, a blank
// line.
QString notesText(const std::vector<BookRow> &rows);

// Writes the notes of the book file `book` into a new text file `out` (UTF-8).
bool exportNotes(const QString &book, const QString &out, QString *error);
