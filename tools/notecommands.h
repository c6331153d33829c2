// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The book tool's commands on the notes of a book file: history, restore and merge-notes.

// What is wrong with `arguments` for the notes command `name` (which takes `usage`), or an
// empty text when they fit.
QString notesCommandMisuse(const QString &name, const QStringList &arguments, const QString &usage);

// Runs the notes command `name`: what it did goes to standard output, a failure to standard
// error. Gives the exit status.
int runNotesCommand(const QString &name, const QStringList &arguments);
