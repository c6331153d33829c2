#pragma once

#include "data/sqlite.h"

#include <QString>
#include <QVariant>

// Earlier versions of notes, kept in table tblNoteHistory of the book file beside tblMain:
//   tblNoteHistory(ID INTEGER PRIMARY KEY, section INTEGER, saved TEXT, note TEXT)
// `section` is tblMain.ID, `saved` the UTC time the text was replaced (ISO 8601), `note` the
// text as it stood before (NULL for a section that had none). tblMain itself never changes.
namespace NoteHistory {

// Creates tblNoteHistory when the file has none yet.
bool ensureTable(SqliteConnection &connection, QString *error);

// Keeps `note`, the text about to be replaced in section `section`, as a version saved now.
// Call it inside the transaction that replaces the note, so that neither outlives the other.
bool keep(SqliteConnection &connection, const QVariant &section, const QVariant &note,
          QString *error);

// One note holding two texts: `current` first, then `other` under a marked line that says
// where it came from. Nothing of either is dropped.
QString keepBoth(const QString &current, const QString &origin, const QString &other);

} // namespace NoteHistory
