// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The first line of a note's text as one line of the tool's output: "(no note)" for none.
QString firstLineOf(const QVariant &note);

// The kept versions of the notes of the book file `book`, or of its section `section` alone
// when that is not empty, one line each: section, version number, local time, first line.
bool listHistory(const QString &book, const QString &section, QStringList *lines, QString *error);

// Makes version `version` of section `section` the note of `book` again and keeps the note it
// replaces as a version in turn, in one transaction.
bool restoreNote(const QString &book, const QString &section, qint64 version, QStringList *lines,
                 QString *error);
