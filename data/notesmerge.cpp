// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/notesmerge.h"

#include "data/notehistory.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Sections are matched by ID: a book where one ID is missing or twice cannot be matched.
bool indexById(const std::vector<NoteSection> &sections, QHash<qint64, size_t> *index,
               QString *error)
{
    // `index` maps an ID to its position in `sections`. It must come in empty, as an ID already in
    // it counts as a duplicate.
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

// `section` points into the vector planMerge got as `into`, which must outlive this list
// unchanged. `note` is the merged text, while the section still holds the old one for the history.
struct NoteToWrite
{
    const NoteSection *section;
    QVariant note;
};

// The merge of `from` into the sections `into` as it reads in the file now: what it does, and
// the notes it writes.
bool planMerge(const std::vector<NoteSection> &into, const std::vector<NoteSection> &from,
               const QString &origin, NotesMerge &result, std::vector<NoteToWrite> *writes,
               QString *error)
{
    QHash<qint64, size_t> index;
    QHash<qint64, size_t> fromIndex;
    // Both books are checked before `result` is touched. From here on every ID is a number that
    // occurs once in its book, so the conversions below cannot fail.
    if (!indexById(into, &index, error) || !indexById(from, &fromIndex, error))
        return false;
    result.sections.clear();
    for (const NoteSection &section : into) {
        const auto other = fromIndex.constFind(section.id.toLongLong());
        const MergedNote merged = mergeNote(
            section.note, other == fromIndex.cend() ? QVariant() : from[*other].note, origin);
        if (merged.outcome == MergeOutcome::NoNote)
            continue;
        result.sections.push_back({section.id, sectionName(section), merged.outcome});
        // A preview passes no `writes`. The other outcomes leave the note as it is, so they cause
        // neither a write nor a new version.
        if (writes
            && (merged.outcome == MergeOutcome::Copied || merged.outcome == MergeOutcome::BothKept))
            writes->push_back({&section, merged.note});
    }
    // Notes without a section here are reported but not written; sections without a note are
    // passed over.
    for (const NoteSection &section : from) {
        if (!index.contains(section.id.toLongLong()) && !NoteHistory::isNoNote(section.note))
            result.sections.push_back({section.id, sectionName(section), MergeOutcome::NotCarried});
    }
    return true;
}

// A text with LF line ends: the same note may come back from the note box with CR LF.
QString sameLines(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Identical texts are settled without making converted copies; "a\r\nb" also equals "a\nb".
bool sameLines(const QString &one, const QString &other)
{
    return one == other || sameLines(one) == sameLines(other);
}

} // namespace

// Texts are compared one by one, not as whole notes. If `into` holds A and B while `from` holds B
// and C, only C is added and the outcome is BothKept; if `from` holds B alone, the outcome is
// AlreadyKept and `into` comes back unchanged.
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
        // Noted at once, so that a text `from` holds twice is added only once.
        held.append(sameLines(kept.text));
    }
    if (merged == current)
        return {MergeOutcome::AlreadyKept, into};
    return {MergeOutcome::BothKept, merged};
}

int NotesMerge::count(MergeOutcome outcome) const
{
    return int(std::count_if(sections.begin(), sections.end(), [outcome](const SectionMerge &each) {
        return each.outcome == outcome;
    }));
}

int NotesMerge::changed() const
{
    return count(MergeOutcome::Copied) + count(MergeOutcome::BothKept);
}

// NotCarried is counted neither here nor in changed(), and planMerge never lists NoNote, so after
// a merge changed(), left() and notCarried() add up to the size of `sections`.
int NotesMerge::left() const
{
    return count(MergeOutcome::OnlyInInto) + count(MergeOutcome::Same)
           + count(MergeOutcome::AlreadyKept);
}

bool readNotesToMerge(const SqliteConnection &from, std::vector<NoteSection> &sections,
                      QString *error)
{
    QHash<qint64, size_t> index;
    return readNoteSections(from, sections, error) && indexById(sections, &index, error);
}

// This takes no write lock, so the book may change before a later merge, which plans afresh. The
// origin can stay empty because it only goes into the merged text, which a preview drops.
bool previewMerge(const SqliteConnection &into, const std::vector<NoteSection> &from,
                  NotesMerge &result, QString *error)
{
    std::vector<NoteSection> sections;
    return readNoteSections(into, sections, error)
           && planMerge(sections, from, QString(), result, nullptr, error);
}

bool mergeNotesInto(SqliteConnection &into, const std::vector<NoteSection> &from,
                    const QString &origin, NotesMerge &result, QString *error)
{
    return inOneTransaction(
        into,
        [&](QString *reason) {
            // Read under the write lock, so the plan and the notes kept match what the file holds
            // when the writes begin.
            std::vector<NoteSection> sections;
            std::vector<NoteToWrite> writes;
            if (!readNoteSections(into, sections, reason)
                || !planMerge(sections, from, origin, result, &writes, reason))
                return false;
            for (const NoteToWrite &write : writes) {
                // The old note goes into the history before it is overwritten; a failure at one
                // section also undoes the sections before it.
                if (!NoteHistory::keep(into, write.section->id, write.section->note, reason)
                    || !writeSectionNote(into, write.section->rowid, write.note, reason))
                    return false;
            }
            return true;
        },
        error);
}
