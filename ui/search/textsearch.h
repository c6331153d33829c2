// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the search commands find their text in a box's text; offsets count from 0.

// The next occurrence of `text` in the page after the current one at `selStart`, ignoring
// case. The search starts on the current occurrence's last character, so an occurrence that
// overlaps it by that character comes next; a one-character text goes on after the current
// one. -1 when there is none, and when no occurrence is current (`selStart` 0).
int nextOccurrenceInPage(const QString &page, const QString &text, int selStart);

// Where a find command marks its text in a page just moved to: the first occurrence, ignoring
// case, of a text of any length; -1 when it is absent or begins the page.
int foundTextSelectionStart(const QString &page, const QString &text);

// Where the note search marks its text in a note: the first occurrence with capitals
// counting, or the note's start when only a differently written one exists.
int noteSelectionStart(const QString &note, const QString &text);
