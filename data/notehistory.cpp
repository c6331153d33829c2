// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/notehistory.h"

#include <QDateTime>
#include <QRegularExpression>

#include <iterator>

#include <sqlite3.h>

#include <algorithm>

namespace NoteHistory {

namespace {

// Keeps earlier versions of notes in a table of the book file, decides when an editing run has
// gone far enough to need another version, and joins or splits notes that hold several texts. Each
// read or insert is preceded by shapeProblem, which compares an existing table with the expected
// shape: hasTable and version refuse a foreign one with an error, while keep leaves it alone and
// still succeeds. The two mark strings are shared by keepBoth, which writes them, and keptTexts,
// which searches for them, so changing either would leave notes already joined unsplittable.
const QString kMarkStart = QStringLiteral("-------- ");
const QString kMarkEnd = QStringLiteral(" --------");
const QString kTable = QStringLiteral("tblNoteHistory");

struct Field
{
    QString name;
    QString type;
    bool key;
};
// Compared by position with the table's columns in their stored order, so this list must match the
// CREATE TABLE in ensureTable in order as well as in names and types.
const Field kFields[] = {{QStringLiteral("ID"), QStringLiteral("INTEGER"), true},
                         {QStringLiteral("section"), QStringLiteral("INTEGER"), false},
                         {QStringLiteral("saved"), QStringLiteral("TEXT"), false},
                         {QStringLiteral("note"), QStringLiteral("TEXT"), false}};

// What differs from the table ensureTable makes, in the reader's words; empty when nothing.
QString shapeProblem(const SqliteConnection &connection, bool &unread)
{
    // SQLite ignores case in table names, so a table spelled TBLNOTEHISTORY would stand in the way
    // of ensureTable and has to be found here too.
    SqliteStatement object(connection, QStringLiteral("SELECT type, sql FROM sqlite_master WHERE "
                                                      "name = ?1 COLLATE NOCASE"));
    object.bind(1, kTable);
    // No row means either that nothing has this name or that the query failed; only the error text
    // tells them apart. Both give an empty reason.
    if (!object.step()) {
        unread = !object.error().isEmpty();
        return {};
    }
    const QString type = object.column(0).toString();
    const QString sql = object.column(1).toString();
    object.reset();
    if (type != QLatin1String("table"))
        return (type == QLatin1String("index") ? QStringLiteral("it is an ")
                                               : QStringLiteral("it is a "))
               + type + QStringLiteral(", not a table");
    // A table that refuses some rows would refuse the note with its old version.
    if (sql.contains(QLatin1String("CHECK"), Qt::CaseInsensitive))
        return QStringLiteral("it checks what it is given");

    // sqlite_master calls a virtual table "table" as well; this list tells it from a plain one.
    SqliteStatement list(connection,
                         QStringLiteral("SELECT type, wr, strict FROM "
                                        "pragma_table_list WHERE name = ?1 COLLATE NOCASE"));
    list.bind(1, kTable);
    if (!list.step()) {
        unread = true;
        return {};
    }
    if (list.column(0).toString() != QLatin1String("table"))
        return QStringLiteral("it is not a plain table");
    // Without row IDs, SQLite neither numbers new rows by itself nor updates
    // sqlite3_last_insert_rowid, and keep relies on both.
    if (list.column(1).toLongLong() != 0)
        return QStringLiteral("it is a table without row IDs");
    if (list.column(2).toLongLong() != 0)
        return QStringLiteral("it is a STRICT table");
    list.reset();

    // table_xinfo, unlike table_info, also lists hidden and generated columns, which the last
    // condition in the loop turns away.
    SqliteStatement columns(connection,
                            QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, "
                                           "hidden FROM pragma_table_xinfo(?1) ORDER BY cid"));
    columns.bind(1, kTable);
    qsizetype count = 0;
    while (columns.step()) {
        const qsizetype index = count++;
        // Guards the access to kFields: a fifth column has index 4 and ends the check here. Too
        // few columns show only in the count after the loop.
        if (index >= qsizetype(std::size(kFields)))
            return QStringLiteral("it has other fields");
        const Field &field = kFields[index];
        if (columns.column(0).toString().compare(field.name, Qt::CaseInsensitive) != 0
            || columns.column(1).toString().compare(field.type, Qt::CaseInsensitive) != 0
            || columns.column(2).toLongLong() != 0 || !columns.isNull(3)
            || (columns.column(4).toLongLong() != 0) != field.key
            || columns.column(5).toLongLong() != 0)
            return QStringLiteral("it has other fields");
    }
    // Must come before the count is compared, or a listing broken off by an error would pass for a
    // table with missing fields.
    if (!columns.error().isEmpty()) {
        unread = true;
        return {};
    }
    if (count != qsizetype(std::size(kFields)))
        return QStringLiteral("it has other fields");

    // An INTEGER PRIMARY KEY has no entry in this list and the index from ensureTable is not
    // unique, so our own table yields no row.
    SqliteStatement unique(connection, QStringLiteral("SELECT 1 FROM pragma_index_list(?1) "
                                                      "WHERE \"unique\""));
    unique.bind(1, kTable);
    if (unique.step())
        return QStringLiteral("it refuses a second version of a section");
    unread = unread || !unique.error().isEmpty();
    return {};
}

// A step gives false both at the end of the rows and on an error, so callers ask here afterwards.
// `error` may be null.
bool failed(const SqliteStatement &statement, QString *error)
{
    if (statement.error().isEmpty())
        return false;
    if (error)
        *error = statement.error();
    return true;
}

// A table of another program's holds no versions of ours to list or restore.
bool isOurs(const SqliteConnection &connection, QString *error)
{
    // A schema that could not be read leaves the reason empty and passes as ours; the caller's own
    // query then has to bring up the error.
    bool unread = false;
    const QString problem = shapeProblem(connection, unread);
    if (problem.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("its table tblNoteHistory is not Orsavine's (") + problem
                 + QStringLiteral("), so it holds no earlier versions of notes");
    return false;
}

} // namespace

bool hasTable(const SqliteConnection &connection, bool &present, QString *error)
{
    present = false;
    // A missing table passes this check too, which is why its presence is asked separately below.
    if (!isOurs(connection, error))
        return false;
    SqliteStatement table(connection, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = "
                                                     "'table' AND name = 'tblNoteHistory'"));
    present = table.step();
    return !failed(table, error);
}

// Both statements do nothing when their object exists, so keep can run them before each insert. IF
// NOT EXISTS accepts a table of any shape, though, so shapeProblem has to be asked first.
bool ensureTable(SqliteConnection &connection, QString *error)
{
    // The index makes one section's versions a lookup; a table made before it gets it here.
    return connection.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tblNoteHistory (ID INTEGER "
                                          "PRIMARY KEY, section INTEGER, saved TEXT, note TEXT)"),
                           error)
           && connection.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS tblNoteHistory_section "
                                             "ON tblNoteHistory (section, ID)"),
                              error);
}

QString tableProblem(const SqliteConnection &connection)
{
    bool unread = false;
    return shapeProblem(connection, unread);
}

bool keep(SqliteConnection &connection, const QVariant &section, const QVariant &note,
          QString *error, qint64 *keptAs)
{
    // A table of another program's is left alone; the note is written all the same.
    bool unread = false;
    if (!shapeProblem(connection, unread).isEmpty())
        return true;
    if (!ensureTable(connection, error))
        return false;
    SqliteStatement insert(connection,
                           QStringLiteral("INSERT INTO tblNoteHistory (section, saved, note) "
                                          "VALUES (?, ?, ?)"));
    insert.bind(1, section);
    // Gives the form "2026-12-25T19:07:57.123Z", which LocalTimes::ofUtf8 converts by arithmetic
    // and runGoesOn parses back.
    insert.bind(2, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    insert.bind(3, note);
    insert.step();
    if (failed(insert, error))
        return false;
    // SQLite remembers only the connection's latest insert, so this must be read before anything
    // else is inserted on it.
    if (keptAs)
        *keptAs = sqlite3_last_insert_rowid(connection.handle());
    return true;
}

bool version(const SqliteConnection &connection, const QVariant &section, qint64 id, Version &kept,
             bool &found, QString *error)
{
    found = false;
    bool present = false;
    if (!hasTable(connection, present, error))
        return false;
    if (!present)
        return true;
    SqliteStatement select(connection,
                           QStringLiteral("SELECT ID, section, saved, note FROM tblNoteHistory "
                                          "WHERE ID = ? AND section = ?"));
    select.bind(1, id);
    select.bind(2, section);
    // False for a failed query as well as for no match, hence the check of the error at the end.
    // `kept` is written only when a row was found.
    found = select.step();
    if (found) {
        kept = {select.column(0).toLongLong(), select.column(1), select.column(2).toString(),
                select.column(3)};
    }
    return !failed(select, error);
}

// Measures the removed part as what lies between the common beginning and the common end. From
// "abcdef" to "abXf", 2 units match in front and 1 behind, so 3 of 6 are removed and the run goes
// on; to "af", 4 of 6 are removed and it ends. An empty lastSaved loses nothing, so only the time
// can end its run.
bool runGoesOn(qint64 runMs, const QString &lastSaved, const QString &next)
{
    if (runMs >= kRunMs)
        return false;
    // What the two have in common at either end stays; the rest of lastSaved is removed.
    const qsizetype shorter = std::min(lastSaved.size(), next.size());
    qsizetype head = 0;
    while (head < shorter && lastSaved[head] == next[head])
        ++head;
    qsizetype tail = 0;
    // The tail may not reach into the head, or units would be counted twice: from "aaa" to "aa"
    // the head takes 2, leaving no room for a tail, and 1 unit is removed.
    while (tail < shorter - head
           && lastSaved[lastSaved.size() - 1 - tail] == next[next.size() - 1 - tail])
        ++tail;
    const qsizetype removed = lastSaved.size() - head - tail;
    return removed * 2 <= lastSaved.size();
}

bool runGoesOn(const SqliteConnection &connection, const QVariant &section,
               const QString &lastSaved, const QString &next)
{
    SqliteStatement latest(connection, QStringLiteral("SELECT saved FROM tblNoteHistory WHERE "
                                                      "section = ? ORDER BY ID DESC LIMIT 1"));
    latest.bind(1, section);
    // Without a time to go by, only the text decides.
    const QDateTime began =
        latest.step() ? QDateTime::fromString(latest.column(0).toString(), Qt::ISODateWithMs)
                      : QDateTime();
    // A section without versions, a failed query or a time that does not parse all give 0, which
    // never reaches the time limit.
    const qint64 runMs = began.isValid() ? began.msecsTo(QDateTime::currentDateTimeUtc()) : 0;
    return runGoesOn(runMs, lastSaved, next);
}

bool isNoNote(const QVariant &note)
{
    return note.isNull() || note.toString().trimmed().isEmpty();
}

// Joining "a" and "b" with origin "x" gives "a", a line end, an empty line, the line "-------- x
// --------" and then "b". keptTexts requires the empty line before the mark and the line end after
// it.
QString keepBoth(const QString &current, const QString &origin, const QString &other)
{
    // The mark is one line, whatever the origin holds, so that keptTexts finds it again.
    QString line = origin;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The note's own line ending, so that the note box has nothing to change in it.
    const QString &model = current.contains(QLatin1Char('\n')) ? current : other;
    const QString end =
        model.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Concatenated, not arg(): the origin may be a path holding "%1".
    return current + end + end + kMarkStart + line + kMarkEnd + end + other;
}

// The origin is matched up to the last end mark of its line, so one that contains " --------"
// itself still comes back whole.
QList<KeptText> keptTexts(const QString &note)
{
    // Either line ending: a note written with one may come back with the other.
    static const QRegularExpression mark(
        QStringLiteral("\r?\n\r?\n") + QRegularExpression::escape(kMarkStart)
        + QStringLiteral("([^\r\n]*)") + QRegularExpression::escape(kMarkEnd)
        + QStringLiteral("\r?\n"));
    QList<KeptText> texts;
    QString origin;
    qsizetype start = 0;
    // A mark names the text after it, so each origin waits for the next round or for the append
    // after the loop. A note without marks gives a single text with an empty origin.
    for (const QRegularExpressionMatch &found : mark.globalMatch(note)) {
        texts.append({origin, note.mid(start, found.capturedStart() - start)});
        origin = found.captured(1);
        start = found.capturedEnd();
    }
    texts.append({origin, note.mid(start)});
    return texts;
}

} // namespace NoteHistory
