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
