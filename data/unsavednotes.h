// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// A note the book file would not take when the program ended.
struct UnsavedNote
{
    QString section; // its numeral, or its ID where it has none
    QString text;
};

// Writes `notes` into a new plain text file beside the book (or in `fallbackFolder` when the
// book's folder is gone or cannot be written), so that they are not lost with the program.
// Gives the file's path; an empty one with `error` when neither place takes it.
QString keepUnsavedNotes(const QString &bookPath, const QString &fallbackFolder,
                         const QList<UnsavedNote> &notes, QString *error);
