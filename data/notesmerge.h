// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/notesbook.h"
#include "data/sqlite.h"

#include <QString>
#include <QVariant>

#include <vector>

// What merging one section's note from another book does.
enum class MergeOutcome {
    NoNote,      // neither book has a note
    OnlyInInto,  // the other book has none: left as it was
    Copied,      // this book had none: the other's note is copied
    Same,        // the same text in both
    AlreadyKept, // this book's note already holds every text of the other's
    BothKept,    // the other's texts are added under marked lines
    NotCarried,  // a note of the other book whose section this book does not have
};

struct MergedNote
{
    MergeOutcome outcome = MergeOutcome::NoNote;
    QVariant note;
};

// The note of a section holding `into` once `from` is merged into it; `origin` names the book
// `from` comes from in the marked line. Texts `from` holds under marks of its own keep them,
// and a text `into` holds already is not added again, so merging twice, or back and forth,
// adds nothing more.
MergedNote mergeNote(const QVariant &into, const QVariant &from, const QString &origin);

// One section with a note in either book. `id` is tblMain.ID, `name` its numeral or, when it
// has none, "ID" and its ID (sectionName).
struct SectionMerge
{
    QVariant id;
    QString name;
    MergeOutcome outcome = MergeOutcome::NoNote;
};

// What a merge did, or would do.
struct NotesMerge
{
    // The sections of this book where either book has a note, in ascending ID, then the
    // sections of the other book that cannot be carried (MergeOutcome::NotCarried).
    std::vector<SectionMerge> sections;

    int count(MergeOutcome outcome) const;
    // Copied and BothKept: the notes written.
    int changed() const;
    // OnlyInInto, Same and AlreadyKept: the notes left as they were.
    int left() const;
    int notCarried() const { return count(MergeOutcome::NotCarried); }
};

// Reads the sections of the book `from` whose notes are to be merged into another; false with
// `error` when they cannot be read or matched by ID (one missing or twice). Only reads.
bool readNotesToMerge(const SqliteConnection &from, std::vector<NoteSection> &sections,
                      QString *error);

// What mergeNotesInto would do, without writing anything.
bool previewMerge(const SqliteConnection &into, const std::vector<NoteSection> &from,
                  NotesMerge &result, QString *error);

// Merges the notes `from` (from readNotesToMerge) into the book `into`, section by section
// (matched by tblMain.ID), in one write transaction that takes the write lock before it reads;
// every note it replaces is kept in the history of `into`. False with `error`, and nothing
// written, when the book refuses.
bool mergeNotesInto(SqliteConnection &into, const std::vector<NoteSection> &from,
                    const QString &origin, NotesMerge &result, QString *error);
