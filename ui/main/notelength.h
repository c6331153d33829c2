// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Longest line, and longest note, that the note box lays out and edits without the window
// stalling: a long unbroken line costs far more than many short ones.
constexpr int kLongestNoteLine = 10000;
constexpr int kLongestNote = 1000000;

// What the note box shows of a note: the whole note, or, for one past either limit, a line
// that says why it is cut and cannot be edited here, then its beginning.
struct NoteInBox
{
    QString text;
    bool cut = false;
};

NoteInBox noteInBox(const QString &note);

// Whether the whole of `note`, as the file holds it, is within both limits.
bool fitsNoteLimits(const QString &note);

// Why an edit of the note box was undone: it would have taken the note past the limits, or it
// changed part of a note shown cut.
QString noteTooLongRefusal();
QString noteCutRefusal();
