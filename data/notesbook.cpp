// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/notesbook.h"

#include "data/bookdatabase.h"

#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The words for a file SQLite cannot read as a database.
QString unreadable(const SqliteStatement &statement)
{
    switch (statement.errorCode() & 0xFF) {
    case SQLITE_NOTADB:
        return u"it is not a book database (%1)"_s.arg(statement.error());
    case SQLITE_CORRUPT:
        return u"it is damaged (%1)"_s.arg(statement.error());
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return u"another program holds it locked (%1)"_s.arg(statement.error());
    default:
        return u"it cannot be read (%1)"_s.arg(statement.error());
    }
}

QString bookProblem(const SqliteConnection &connection)
{
    const QString kind = tblMainKindProblem(connection);
    if (!kind.isEmpty())
        return kind;
    SqliteStatement columns(connection, u"SELECT name FROM pragma_table_info('tblMain')"_s);
    QStringList present;
    while (columns.step())
        present.append(columns.column(0).toString());
    if (!columns.error().isEmpty())
        return unreadable(columns);
    if (present.isEmpty())
        return u"it has no table tblMain"_s;
    for (const QString &field : {u"ID"_s, u"roman"_s, u"note"_s}) {
        if (!present.contains(field, Qt::CaseInsensitive))
            return u"the table tblMain has no field "_s + field;
    }
    return {};
}

} // namespace

bool openNotesBook(SqliteConnection &connection, const QString &path, bool forWriting,
                   QString *error)
{
    // Opening a FIFO for reading would wait for ever, a device is no book.
    const QFileInfo file(path);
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
    *error = unreadable(select);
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

bool readSectionNames(const SqliteConnection &connection, std::vector<NoteSection> &sections,
                      QString *error)
{
    return readSections(connection,
                        u"SELECT rowid, ID, roman, NULL FROM tblMain ORDER BY ID, rowid"_s,
                        sections, error);
}

bool readSectionNote(const SqliteConnection &connection, qint64 rowid, QVariant &note,
                     QString *error)
{
    SqliteStatement select(connection, u"SELECT note FROM tblMain WHERE rowid = ?"_s);
    select.bind(1, rowid);
    note = select.step() ? select.column(0) : QVariant();
    if (select.error().isEmpty())
        return true;
    *error = unreadable(select);
    return false;
}

QString printable(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = u' ';
    }
    return text;
}

QString sectionName(const NoteSection &section)
{
    return printable(section.roman.isEmpty() ? u"ID "_s + section.id.toString() : section.roman);
}

const NoteSection *findSection(const std::vector<NoteSection> &sections, const QString &name,
                               QString *error)
{
    bool isId = false;
    const qint64 id = name.toLongLong(&isId);
    const NoteSection *found = nullptr;
    for (const NoteSection &section : sections) {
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
    connection.exec(u"ROLLBACK"_s, nullptr);
    return false;
}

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
