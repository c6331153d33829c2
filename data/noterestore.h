// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/sqlite.h"

#include <QString>

enum class RestoreOutcome {
    Restored,       // the version is the note again; the note it replaced is a version now
    AlreadyTheNote, // the note is the version's text already: nothing written
    NoSuchVersion,  // the section has no version of that number: nothing written
};

struct NoteRestore
{
    RestoreOutcome outcome = RestoreOutcome::NoSuchVersion;
    QString section;   // how the reader names it (sectionName)
    QString saved;     // the version's time, as kept (UTC, ISO 8601)
    qint64 keptAs = 0; // for Restored: the version the replaced note is kept as
};

// Makes version `version` of the section named `section` (findSection) its note again, in one
// write transaction that also keeps the note it replaces. False with `error` when there is no
// such section or the book refuses; nothing is written then.
bool restoreVersion(SqliteConnection &connection, const QString &section, qint64 version,
                    NoteRestore &result, QString *error);
