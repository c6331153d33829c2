// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/sqlite.h"

#include <QList>
#include <QString>
#include <QVariant>

// Earlier versions of notes, kept in table tblNoteHistory of the book file beside tblMain:
//   tblNoteHistory(ID INTEGER PRIMARY KEY, section INTEGER, saved TEXT, note TEXT)
// `section` is tblMain.ID, `saved` the UTC time the text was replaced (ISO 8601), `note` the
// text as it stood before (NULL for a section that had none). tblMain itself never changes.
namespace NoteHistory {

// Whether the file has tblNoteHistory; false with `error` when the file's table of that name is
// not ours (tableProblem).
bool hasTable(const SqliteConnection &connection, bool &present, QString *error);

// Creates tblNoteHistory, and its index by section, when the file has none yet.
bool ensureTable(SqliteConnection &connection, QString *error);

// Why the file's tblNoteHistory is not the table ensureTable makes (another program's, of
// another shape), in the reader's words; empty when it is ours, not there yet, or cannot be
// read now.
QString tableProblem(const SqliteConnection &connection);

// Keeps `note`, the text about to be replaced in section `section`, as a version saved now.
// Call it inside the transaction that replaces the note, so that neither outlives the other.
// `keptAs`, when given, receives the number of the new version. Keeps nothing, and succeeds,
// when tableProblem() names a problem: the note is written all the same.
bool keep(SqliteConnection &connection, const QVariant &section, const QVariant &note,
          QString *error, qint64 *keptAs = nullptr);

// One kept version: its ID in tblNoteHistory is the number a reader names it by.
struct Version
{
    qint64 id = 0;
    QVariant section;
    QString saved;
    QVariant note;
};

// Version `id` of section `section` alone; `found` is false when that section has no such
// version.
bool version(const SqliteConnection &connection, const QVariant &section, qint64 id, Version &kept,
             bool &found, QString *error);

// An editing run of one section keeps one version, the text from before it began. It ends, so
// that its text so far is kept too, after kRunMs of editing or when a save removes most of what
// the save before it wrote: `runMs` is how long the run has gone on, `lastSaved` what its last
// save wrote, `next` the text about to be saved.
constexpr qint64 kRunMs = 10 * 60 * 1000;
bool runGoesOn(qint64 runMs, const QString &lastSaved, const QString &next);

// runGoesOn for section `section`, whose run began when its latest version was kept.
bool runGoesOn(const SqliteConnection &connection, const QVariant &section,
               const QString &lastSaved, const QString &next);

// True for a note that says nothing: NULL, empty or only blanks (such as the single space the
// note box leaves in an emptied note).
bool isNoNote(const QVariant &note);

// One note holding two texts: `current` first, then `other` under a marked line that says
// where it came from, with the notes' own line ending. Nothing of either is dropped.
QString keepBoth(const QString &current, const QString &origin, const QString &other);

// One of the texts a note holds: its own (origin empty) or one added by keepBoth.
struct KeptText
{
    QString origin;
    QString text;
};

// The texts of `note` in order, split at the lines keepBoth marks them with: joining them
// again with keepBoth gives `note` back.
QList<KeptText> keptTexts(const QString &note);

} // namespace NoteHistory
