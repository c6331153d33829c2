// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/mergenotes.h"

#include "data/notehistory.h"
#include "tools/lockedbook.h"
#include "tools/notesbook.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Sections are matched by ID: a book where one ID is missing or twice cannot be matched.
bool indexById(const std::vector<NoteSection> &sections, QHash<qint64, size_t> *index,
               QString *error)
{
    for (size_t i = 0; i < sections.size(); ++i) {
        bool isNumber = false;
        const qint64 id = sections[i].id.toLongLong(&isNumber);
        if (!isNumber || index->contains(id)) {
            *error = u"its sections cannot be matched by ID: "_s
                     + (isNumber ? u"ID "_s + QString::number(id) + u" is there twice"_s
                                 : u"a section has no whole-number ID"_s);
            return false;
        }
        index->insert(id, i);
    }
    return true;
}

QString whatWasDone(MergeOutcome outcome)
{
    switch (outcome) {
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
    case MergeOutcome::NoNote:
        break;
    }
    return {};
}

// A text with LF line ends: the same note may come back from the note box with CR LF.
QString sameLines(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

bool sameLines(const QString &one, const QString &other)
{
    return one == other || sameLines(one) == sameLines(other);
}

} // namespace

MergedNote mergeNote(const QVariant &into, const QVariant &from, const QString &origin)
{
    if (NoteHistory::isNoNote(from))
        return {NoteHistory::isNoNote(into) ? MergeOutcome::NoNote : MergeOutcome::OnlyInInto,
                into};
    if (NoteHistory::isNoNote(into))
        return {MergeOutcome::Copied, from};
    const QString current = into.toString();
    if (sameLines(current, from.toString()))
        return {MergeOutcome::Same, into};
    QStringList held;
    for (const NoteHistory::KeptText &kept : NoteHistory::keptTexts(current))
        held.append(sameLines(kept.text));
    QString merged = current;
    for (const NoteHistory::KeptText &kept : NoteHistory::keptTexts(from.toString())) {
        if (NoteHistory::isNoNote(kept.text) || held.contains(sameLines(kept.text)))
            continue;
        merged =
            NoteHistory::keepBoth(merged, kept.origin.isEmpty() ? origin : kept.origin, kept.text);
        held.append(sameLines(kept.text));
    }
    if (merged == current)
        return {MergeOutcome::AlreadyKept, into};
    return {MergeOutcome::BothKept, merged};
}

bool mergeNotes(const QString &from, const QString &into, QStringList *lines, QString *error)
{
    std::vector<NoteSection> fromSections;
    QHash<qint64, size_t> fromIndex;
    {
        SqliteConnection source;
        if (!openNotesBook(source, from, false, error))
            return false;
        QString reason;
        if (!readNoteSections(source, fromSections, &reason)
            || !indexById(fromSections, &fromIndex, &reason)) {
            *error = from + u": "_s + reason;
            return false;
        }
    }
    LockedBook target;
    if (!target.open(into, true, error))
        return false;
    SqliteConnection &connection = target.connection();
    const QString origin =
        u"from "_s + QDir::toNativeSeparators(QFileInfo(from).absoluteFilePath());

    QStringList done;
    int counts[int(MergeOutcome::BothKept) + 1] = {};
    int notCarried = 0;
    const bool merged = inOneTransaction(
        connection,
        [&](QString *reason) {
            std::vector<NoteSection> sections;
            QHash<qint64, size_t> index;
            if (!readNoteSections(connection, sections, reason)
                || !indexById(sections, &index, reason))
                return false;
            for (const NoteSection &section : sections) {
                const auto other = fromIndex.constFind(section.id.toLongLong());
                const MergedNote result = mergeNote(
                    section.note,
                    other == fromIndex.cend() ? QVariant() : fromSections[*other].note, origin);
                ++counts[int(result.outcome)];
                if (result.outcome == MergeOutcome::NoNote)
                    continue;
                done.append(sectionName(section) + u": "_s + whatWasDone(result.outcome));
                if (result.outcome != MergeOutcome::Copied
                    && result.outcome != MergeOutcome::BothKept)
                    continue;
                if (!NoteHistory::keep(connection, section.id, section.note, reason)
                    || !writeSectionNote(connection, section.rowid, result.note, reason))
                    return false;
            }
            for (const NoteSection &section : fromSections) {
                if (index.contains(section.id.toLongLong()) || NoteHistory::isNoNote(section.note))
                    continue;
                ++notCarried;
                done.append(sectionName(section) + u": not carried: INTO has no section with ID "_s
                            + section.id.toString());
            }
            return true;
        },
        error);
    if (!merged) {
        *error = into + u": "_s + *error;
        return false;
    }
    const int changed = counts[int(MergeOutcome::Copied)] + counts[int(MergeOutcome::BothKept)];
    const int left = counts[int(MergeOutcome::OnlyInInto)] + counts[int(MergeOutcome::Same)]
                     + counts[int(MergeOutcome::AlreadyKept)];
    QString summary = QString::number(counts[int(MergeOutcome::Copied)]) + u" copied, "_s
                      + QString::number(counts[int(MergeOutcome::BothKept)]) + u" both kept, "_s
                      + QString::number(left) + u" left as they were"_s;
    if (notCarried > 0)
        summary += u", "_s + QString::number(notCarried) + u" not carried"_s;
    summary += changed > 0 ? u"."_s : u"; INTO was not changed."_s;
    lines->append(u"FROM is "_s + from + u", INTO is "_s + into + u'.');
    lines->append(done);
    lines->append(summary);
    return true;
}
