// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/mergetexts.h"

#include "data/notesmerge.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Words the three messages around a merge of notes, using only the counts that NotesMerge holds.
// mergeQuestion and nothingToMerge speak from a preview, mergeDone from the finished merge, and
// mergeDone falls back to nothingToMerge when no note changed. The sentence from notCarried goes
// into all three when some notes have no section here.
QString notes(int count)
{
    return count == 1 ? u"1 note"_s : QString::number(count) + u" notes"_s;
}

// The text brings its own blank line in front and is empty for a count of zero, so the callers
// append it without a test.
QString notCarried(const NotesMerge &merge)
{
    const int count = merge.notCarried();
    if (count == 0)
        return {};
    return u"\r\n\r\n"_s + notes(count)
           + u" of that file belong to sections this book does not have; they are not carried "
             "over."_s;
}

} // namespace

QString mergeQuestion(const QString &other, const NotesMerge &preview)
{
    if (preview.changed() == 0)
        return {};
    // The four values go in by one arg() call, which fills all markers in a single pass: a path
    // that itself holds "%2" stays as it is. Chained calls would put a count into it.
    return u"The book file %1 has:\r\n\r\n"
           "%2 only in that file, to be copied into this book;\r\n"
           "%3 the same in both, which stay as they are;\r\n"
           "%4 different from this book's, to be kept together with this book's note in one "
           "note, this book's text first and the other below a marked line."_s.arg(
               QDir::toNativeSeparators(other), notes(preview.count(MergeOutcome::Copied)),
               notes(preview.count(MergeOutcome::Same) + preview.count(MergeOutcome::AlreadyKept)),
               notes(preview.count(MergeOutcome::BothKept)))
           + notCarried(preview)
           + u"\r\n\r\nEvery note that changes keeps its present text among its earlier "
             "versions. The other file is only read.\r\n\r\nCarry its notes into this book?"_s;
}

QString nothingToMerge(const QString &other, const NotesMerge &preview)
{
    // Notes without a section here do not count as changes, so they are told even when nothing is
    // carried over.
    return u"Every note of the book file %1 is already in this book: there is nothing to carry "
           "over."_s.arg(QDir::toNativeSeparators(other))
           + notCarried(preview);
}

QString mergeDone(const QString &other, const NotesMerge &done)
{
    if (done.changed() == 0)
        return nothingToMerge(other, done);
    return u"The notes of %1 are in this book now: %2 copied, %3 kept together with this book's "
           "note, %4 left as they were. The notes that were replaced are among the earlier "
           "versions of their sections."_s.arg(
               QDir::toNativeSeparators(other), notes(done.count(MergeOutcome::Copied)),
               notes(done.count(MergeOutcome::BothKept)), notes(done.left()))
           + notCarried(done);
}
