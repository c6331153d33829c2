// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/notelength.h"

#include <QLocale>

namespace {

// Measures a note against the limits on line length and total length, and words what the reader
// sees when it is past one of them. cutPosition is the one measure behind both noteInBox and
// fitsNoteLimits, so a note is shown whole exactly when it fits.
bool endsLine(QChar c)
{
    // CR LF ends a line twice, which does no harm: the line start just moves one character
    // further.
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator;
}

// Where the note must be cut so that what is shown stays within both limits, or -1.
qsizetype cutPosition(const QString &note)
{
    qsizetype lineStart = 0;
    // The scan stops at the total limit, so a huge note costs no more than one of a million
    // characters.
    const qsizetype end = std::min(note.size(), qsizetype{kLongestNote});
    for (qsizetype i = 0; i < end; ++i) {
        // The line end is tested first, so a line of exactly 10,000 characters followed by one
        // passes. With a further character instead, i - lineStart reaches 10,000 and the cut falls
        // there, which keeps the first 10,000 of that line.
        if (endsLine(note[i]))
            lineStart = i + 1;
        else if (i - lineStart >= kLongestNoteLine)
            return i;
    }
    return note.size() > kLongestNote ? kLongestNote : -1;
}

} // namespace

NoteInBox noteInBox(const QString &note)
{
    qsizetype cut = cutPosition(note);
    if (cut < 0)
        return {note, false};
    // Never half of a character outside the basic plane.
    if (cut > 0 && note[cut - 1].isHighSurrogate())
        --cut;
    // The total is tested before the line. A note of 1,200,000 characters whose first line is too
    // long is cut at 10,000, yet the reason names its whole length.
    const QString why =
        note.size() > kLongestNote
            ? QStringLiteral("This note holds %1 characters, too many to be shown whole and "
                             "edited here.")
                  .arg(QLocale().toString(note.size()))
            : QStringLiteral("This note has a line of more than %1 characters, too long to be "
                             "shown whole and edited here.")
                  .arg(QLocale().toString(kLongestNoteLine));
    return {why
                + QStringLiteral(" It is kept whole in the book file; below is only its "
                                 "beginning, which cannot be changed in part. orsavine-book "
                                 "export-notes writes the whole "
                                 "note to a text file. To replace the note, or to delete it, "
                                 "select all of it here (Ctrl+Home, then Ctrl+Shift+End) and "
                                 "type, paste or press Delete.\r\n\r\n")
                + note.left(cut) + QStringLiteral("\r\n[…]"),
            true};
}

bool fitsNoteLimits(const QString &note)
{
    return cutPosition(note) < 0;
}

QString noteTooLongRefusal()
{
    return QStringLiteral("This change would make the note longer than Orsavine can show and "
                          "edit: a line of a note holds up to %1 characters, and a note up to "
                          "%2. The note is as it was before the change; you can go on editing "
                          "it.")
        .arg(QLocale().toString(kLongestNoteLine), QLocale().toString(kLongestNote));
}

QString noteCutRefusal()
{
    return QStringLiteral("This note is too long to be edited here, and only its beginning is "
                          "shown. To replace it, or to delete it, select all of it first "
                          "(Ctrl+Home, then Ctrl+Shift+End). orsavine-book export-notes writes "
                          "the whole note to a text file.");
}
