// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/notesmerge.h"

#include <QString>
#include <QStringList>

// Merges the notes of the book file `from` into the book file `into` (mergeNotesInto) while
// the tool holds the lock of `into`. `from` is only read. `lines` tells what was done per
// section, then a summary.
bool mergeNotes(const QString &from, const QString &into, QStringList *lines, QString *error);
