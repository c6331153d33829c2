// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

struct NotesMerge;

// What the reader is asked before the notes of the book file `other` are merged into the open
// book, from what the merge would do; empty when it would change nothing.
QString mergeQuestion(const QString &other, const NotesMerge &preview);

// What the reader is told when it would change nothing.
QString nothingToMerge(const QString &other, const NotesMerge &preview);

// What the reader is told once the merge is done.
QString mergeDone(const QString &other, const NotesMerge &done);
