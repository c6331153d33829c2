// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/sqlite.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// One section of a book file as the notes' history and merge see it.
struct NoteSection
{
    qint64 rowid = 0;
    QVariant id;
    QString roman;
    QVariant note;
};

// Opens the book file at `path` and checks that it holds tblMain with the fields ID, roman and
// note. Read-only unless `forWriting`; a book opened for writing keeps what it commits through
// a power cut, as the program does. False with `error` naming the file and the reason.
bool openNotesBook(SqliteConnection &connection, const QString &path, bool forWriting,
                   QString *error);

// Every section of tblMain in ascending ID.
bool readNoteSections(const SqliteConnection &connection, std::vector<NoteSection> &sections,
                      QString *error);
// The same without their notes, which lie past the bodies in the file: enough to name them.
bool readSectionNames(const SqliteConnection &connection, std::vector<NoteSection> &sections,
                      QString *error);
// The note of the record `rowid`.
bool readSectionNote(const SqliteConnection &connection, qint64 rowid, QVariant &note,
                     QString *error);

// A text from a file as it may go to a terminal: every control character becomes a space.
QString printable(QString text);

// How the reader names a section: its numeral, or its ID when it has none.
QString sectionName(const NoteSection &section);

// The section the reader named by its numeral ("XII", in any case) or its ID ("12"); nullptr
// with `error` when none or more than one answers to it.
const NoteSection *findSection(const std::vector<NoteSection> &sections, const QString &name,
                               QString *error);

// Runs `change` in one write transaction: committed when it succeeds, undone otherwise.
bool inOneTransaction(SqliteConnection &connection, const std::function<bool(QString *)> &change,
                      QString *error);

// Sets the note of the record `rowid`.
bool writeSectionNote(SqliteConnection &connection, qint64 rowid, const QVariant &note,
                      QString *error);
