// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class BookDatabase;

// The copies of the book that sync tools leave beside it when both computers changed it while
// apart, found by the name forms of the tools (Syncthing, Nextcloud and ownCloud, Dropbox), in
// the order of their names. Another tool's form is one more line in the table behind it.
QStringList conflictCopiesOf(const QString &bookPath);

// The folder beside the book that merged copies are moved into: "Vestorin merged copies".
QString mergedCopiesFolder(const QString &bookPath);

// What merging the conflict copies did.
struct ConflictMerge
{
    QStringList merged;        // the copies merged and moved aside, by file name
    QStringList sections;      // the sections that got text, by numeral, once each
    QStringList unusable;      // copies that are damaged or no book, with the reason, left in place
    QStringList unusableNames; // their file names
    bool isEmpty() const { return merged.isEmpty() && unusable.isEmpty(); }
};

// Merges every conflict copy beside the open book into it by the rules of merge-notes (a note
// only in the copy is taken, equal texts stay, two texts are both kept, every change in the
// history) and moves each merged copy into mergedCopiesFolder(), so that none is merged twice.
// A copy whose file name is in `known` is passed over: it was told of already.
ConflictMerge mergeConflictCopies(BookDatabase &book, const QStringList &known = {});

// The reader's words for what was merged, empty when nothing was.
QString conflictMergeMessage(const ConflictMerge &merge, const QString &bookPath);
