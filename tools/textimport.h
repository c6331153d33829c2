// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/bookfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reads a book from its plain-text form (UTF-8): each section starts with a line holding its
// Roman numeral and its printed page ("XII 21", or "XII -" for none), the numerals in order
// from I; the lines up to the next such line are its body, kept with CR LF line ends and
// without the blank lines around it. False with `error` naming the line on a format error.
bool parseBookText(const QByteArray &contents, QList<BookSection> &sections, QString *error);

// Builds a new book file at `out` from the text file `file`.
bool importTextBook(const QString &file, const QString &out, QString *error);
