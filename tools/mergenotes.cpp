// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/mergenotes.h"

#include "data/notesbook.h"
#include "tools/lockedbook.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// NoNote leaves the switch and gives an empty text. There is no default case, so a compiler can
// warn when an outcome is added without its words.
QString whatWasDone(const SectionMerge &section)
{
    switch (section.outcome) {
    case MergeOutcome::OnlyInInto:
        return u"left as it was: a note only in INTO"_s;
    case MergeOutcome::Copied:
        return u"copied: INTO had no note"_s;
    case MergeOutcome::Same:
        return u"left as it was: the same text in both"_s;
    case MergeOutcome::AlreadyKept:
        return u"left as it was: INTO's note already holds FROM's text"_s;
    case MergeOutcome::BothKept:
        return u"both kept: FROM's text added under a marked line, INTO's earlier note kept in "
               "its history"_s;
    case MergeOutcome::NotCarried:
        return u"not carried: INTO has no section with ID "_s + section.id.toString();
    case MergeOutcome::NoNote:
        break;
    }
    return {};
}

} // namespace

bool mergeNotes(const QString &from, const QString &into, QStringList *lines, QString *error)
{
    // Declared outside the block, because the sections are needed after the connection to FROM has
    // closed. FROM is thus no longer open here when INTO is locked and changed.
    std::vector<NoteSection> fromSections;
    {
        SqliteConnection source;
        if (!openNotesBook(source, from, false, error))
            return false;
        QString reason;
        if (!readNotesToMerge(source, fromSections, &reason)) {
            *error = from + u": "_s + reason;
            return false;
        }
    }
    LockedBook target;
    if (!target.open(into, true, error))
        return false;
    // The absolute path keeps its meaning whatever folder the tool was run from.
    const QString origin =
        u"from "_s + QDir::toNativeSeparators(QFileInfo(from).absoluteFilePath());
    NotesMerge merge;
    // On failure the reason already in `error` gets the path of INTO put before it.
    if (!mergeNotesInto(target.connection(), fromSections, origin, merge, error)) {
        *error = into + u": "_s + *error;
        return false;
    }
    // Lines are added only once the merge has succeeded, so a failure leaves the caller's list as
    // it was.
    lines->append(u"FROM is "_s + from + u", INTO is "_s + into + u'.');
    for (const SectionMerge &section : merge.sections)
        lines->append(section.name + u": "_s + whatWasDone(section));
    // With 2 copied, 1 both kept, 5 left and 1 not carried, this reads "2 copied, 1 both kept, 5
    // left as they were, 1 not carried." The last part appears only when its count is above zero,
    // and the ending tells when INTO stayed unchanged.
    QString summary = QString::number(merge.count(MergeOutcome::Copied)) + u" copied, "_s
                      + QString::number(merge.count(MergeOutcome::BothKept)) + u" both kept, "_s
                      + QString::number(merge.left()) + u" left as they were"_s;
    if (merge.notCarried() > 0)
        summary += u", "_s + QString::number(merge.notCarried()) + u" not carried"_s;
    summary += merge.changed() > 0 ? u"."_s : u"; INTO was not changed."_s;
    lines->append(summary);
    return true;
}
