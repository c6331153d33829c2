// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What merging one section's note from another book did.
enum class MergeOutcome {
    NoNote,      // neither book has a note
    OnlyInInto,  // the other book has none: left as it was
    Copied,      // this book had none: the other's note is copied
    Same,        // the same text in both
    AlreadyKept, // this book's note already holds every text of the other's
    BothKept,    // the other's texts are added under marked lines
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

// Merges the notes of the book file `from` into the book file `into`, section by section
// (matched by tblMain.ID), in one transaction; the notes it replaces go to the history of
// `into`. `from` is only read. `lines` tells what was done per section, then a summary.
bool mergeNotes(const QString &from, const QString &into, QStringList *lines, QString *error);
