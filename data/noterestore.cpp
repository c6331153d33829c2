// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/noterestore.h"

#include "data/notehistory.h"
#include "data/notesbook.h"

#include <vector>

// Puts a version from a section's history back as its note, with the reads and writes inside one
// transaction. The section is found by name, its current note and the wanted version are read, and
// the two are compared. Only when they differ is the current note kept and then overwritten.
// `result` counts only when true is returned, since a COMMIT can still fail after it is filled.
bool restoreVersion(SqliteConnection &connection, const QString &section, qint64 version,
                    NoteRestore &result, QString *error)
{
    return inOneTransaction(
        connection,
        [&](QString *reason) {
            // The note of the section named alone: the others lie past their bodies.
            std::vector<NoteSection> sections;
            if (!readSectionNames(connection, sections, reason))
                return false;
            const NoteSection *answering = findSection(sections, section, reason);
            if (!answering)
                return false;
            NoteSection named = *answering;
            if (!readSectionNote(connection, named.rowid, named.note, reason))
                return false;
            result = {};
            result.section = sectionName(named);
            NoteHistory::Version kept;
            bool found = false;
            if (!NoteHistory::version(connection, named.id, version, kept, found, reason))
                return false;
            // An unknown version is no failure: the outcome stays at its default, NoSuchVersion.
            if (!found)
                return true;
            result.saved = kept.saved;
            // Two values that isNoNote both accepts count as the same, whatever is stored.
            const bool same = NoteHistory::isNoNote(named.note)
                                  ? NoteHistory::isNoNote(kept.note)
                                  : named.note.toString() == kept.note.toString();
            if (same) {
                result.outcome = RestoreOutcome::AlreadyTheNote;
                return true;
            }
            if (!NoteHistory::keep(connection, named.id, named.note, reason, &result.keptAs)
                || !writeSectionNote(connection, named.rowid, kept.note, reason))
                return false;
            result.outcome = RestoreOutcome::Restored;
            return true;
        },
        error);
}
