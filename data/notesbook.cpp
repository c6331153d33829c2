// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/notesbook.h"

#include "data/bookcheck.h"

#include <QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

QString bookProblem(const SqliteConnection &connection)
{
    return tblMainProblem(connection, {u"ID"_s, u"roman"_s, u"note"_s});
}

} // namespace

// The checks form one chain: the first that fails gives the only reason, and a `problem` still
// empty at the end means success.
bool openNotesBook(SqliteConnection &connection, const QString &path, bool forWriting,
                   QString *error)
{
    // Opening a FIFO for reading would wait for ever, a device is no book.
    const QFileInfo file(path);
    // SQLite may open a write-protected file read-only although READWRITE was asked for, so a book
    // wanted for writing is tested again with isReadOnly.
    QString problem;
    if (!file.exists())
        problem = u"there is no such file"_s;
    else if (!file.isFile())
        problem = u"it is not a file"_s;
    else if (!connection.open(path, forWriting ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                              &problem))
        problem = u"it cannot be opened ("_s + problem + u')';
    else if (forWriting && connection.isReadOnly())
        problem = u"it cannot be written"_s;
    else
        problem = bookProblem(connection);
    if (!problem.isEmpty()) {
        *error = path + u": "_s + problem;
        return false;
    }
    if (forWriting)
        connection.exec(u"PRAGMA synchronous = EXTRA"_s, nullptr);
    return true;
}

namespace {

// The query must give rowid, ID, roman and note in that order, as columns are taken by position.
// The loop ends on an error as well as after the last row, so error() tells the two apart.
bool readSections(const SqliteConnection &connection, const QString &sql,
                  std::vector<NoteSection> &sections, QString *error)
{
    sections.clear();
    SqliteStatement select(connection, sql);
    while (select.step()) {
        sections.push_back({select.column(0).toLongLong(), select.column(1),
                            select.column(2).toString().trimmed(), select.column(3)});
    }
    if (select.error().isEmpty())
        return true;
    *error = readFailure(select.errorCode(), select.error());
    return false;
}

} // namespace

bool readNoteSections(const SqliteConnection &connection, std::vector<NoteSection> &sections,
                      QString *error)
{
    return readSections(connection,
                        u"SELECT rowid, ID, roman, note FROM tblMain ORDER BY ID, rowid"_s,
                        sections, error);
}

// The constant NULL fills the note's place, so that readSections finds its four columns; the note
// stays null until readSectionNote fetches it.
bool readSectionNames(const SqliteConnection &connection, std::vector<NoteSection> &sections,
                      QString *error)
{
    return readSections(connection,
                        u"SELECT rowid, ID, roman, NULL FROM tblMain ORDER BY ID, rowid"_s,
                        sections, error);
}

// A rowid that matches no record gives a null note and true, just as a NULL note does.
bool readSectionNote(const SqliteConnection &connection, qint64 rowid, QVariant &note,
                     QString *error)
{
    SqliteStatement select(connection, u"SELECT note FROM tblMain WHERE rowid = ?"_s);
    select.bind(1, rowid);
    note = select.step() ? select.column(0) : QVariant();
    if (select.error().isEmpty())
        return true;
    *error = readFailure(select.errorCode(), select.error());
    return false;
}

// Characters are replaced one for one, so the length stays: a tab between two words becomes one
// space.
QString printable(QString text)
{
    for (QChar &c : text) {
        // Printable ASCII, most of any text, needs no look-up.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            continue;
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            c = u' ';
    }
    return text;
}

QString sectionName(const NoteSection &section)
{
    return printable(section.roman.isEmpty() ? u"ID "_s + section.id.toString() : section.roman);
}

// A name that reads as a whole number is compared with IDs alone: "12" finds ID 12, not a section
// whose numeral is the text "12". The result points into `sections` and is valid only while that
// vector stays unchanged.
const NoteSection *findSection(const std::vector<NoteSection> &sections, const QString &name,
                               QString *error)
{
    bool isId = false;
    const qint64 id = name.toLongLong(&isId);
    const NoteSection *found = nullptr;
    for (const NoteSection &section : sections) {
        // A null ID would convert to 0 and answer to "0", hence the isNull test.
        const bool named = isId ? !section.id.isNull() && section.id.toLongLong() == id
                                : section.roman.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
        if (!named)
            continue;
        if (found) {
            *error = u"more than one section answers to "_s + name;
            return nullptr;
        }
        found = &section;
    }
    if (!found)
        *error = u"there is no section "_s + name;
    return found;
}

bool inOneTransaction(SqliteConnection &connection, const std::function<bool(QString *)> &change,
                      QString *error)
{
    // IMMEDIATE: what is read inside cannot change before the write.
    if (!connection.exec(u"BEGIN IMMEDIATE"_s, error))
        return false;
    if (change(error) && connection.exec(u"COMMIT"_s, error))
        return true;
    // Also reached when COMMIT fails, which can leave the transaction open. The null pointer keeps
    // the reason already in `error`.
    connection.exec(u"ROLLBACK"_s, nullptr);
    return false;
}

// An UPDATE that matches no record is no error and gives true, so pass a rowid read in the same
// transaction.
bool writeSectionNote(SqliteConnection &connection, qint64 rowid, const QVariant &note,
                      QString *error)
{
    SqliteStatement update(connection, u"UPDATE tblMain SET note = ? WHERE rowid = ?"_s);
    update.bind(1, note);
    update.bind(2, rowid);
    update.step();
    if (update.error().isEmpty())
        return true;
    *error = update.error();
    return false;
}
