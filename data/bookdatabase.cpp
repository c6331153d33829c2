// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bookdatabase.h"

#include "data/bookcheck.h"
#include "data/notehistory.h"
#include "data/notesmerge.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include <sqlite3.h>

namespace {

const QStringList kFields = {QStringLiteral("ID"), QStringLiteral("page"), QStringLiteral("roman"),
                             QStringLiteral("body"), QStringLiteral("note")};

const QString kSelectAll =
    QStringLiteral("SELECT rowid, ID, page, roman, body, note FROM tblMain ORDER BY ID, rowid");
// The first page needs only a few bodies: the rest waits until it is needed.
const QString kSelectIndex =
    QStringLiteral("SELECT rowid, ID, page, roman FROM tblMain ORDER BY ID, rowid");
const QString kSelectText = QStringLiteral("SELECT rowid, body, note FROM tblMain");

// Names what keeps the file from serving as the book, or an empty text when it can.
QString checkBook(const SqliteConnection &connection)
{
    // Reading the schema is the first access to the file: a foreign, damaged, encrypted or
    // locked file fails here.
    SqliteStatement schema(connection, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!schema.step())
        return readFailure(schema.errorCode(), schema.error());

    const QString table = tblMainProblem(connection, kFields);
    if (!table.isEmpty())
        return table;

    SqliteStatement select(connection, kSelectAll);
    if (!select.isValid())
        return QStringLiteral("the table tblMain cannot be read (%1)").arg(select.error());
    // One row is enough: a count would walk every page of a long book.
    SqliteStatement any(connection, QStringLiteral("SELECT EXISTS (SELECT 1 FROM tblMain)"));
    if (!any.step())
        return readFailure(any.errorCode(), any.error());
    if (any.column(0).toLongLong() == 0)
        return QStringLiteral("it holds no sections");
    return {};
}

// Writing needs the file and, for the journal, its folder.
bool folderIsWritable(const QString &path)
{
    return QFileInfo(QFileInfo(path).absolutePath()).isWritable();
}

// A committed note survives a power cut: EXTRA syncs the journal, the file and, once the
// journal is deleted, its folder.
void keepNotesThroughPowerCuts(SqliteConnection &connection)
{
    connection.exec(QStringLiteral("PRAGMA synchronous = EXTRA"), nullptr);
}

// The record that holds section `section` now; `rowid` when it still does.
bool recordOfSection(const SqliteConnection &connection, const QVariant &section, qint64 &rowid,
                     QString *error)
{
    SqliteStatement select(connection,
                           QStringLiteral("SELECT rowid FROM tblMain WHERE ID = ? LIMIT 2"));
    select.bind(1, section);
    std::vector<qint64> found;
    while (select.step())
        found.push_back(select.column(0).toLongLong());
    if (!select.error().isEmpty() || found.size() != 1) {
        if (error)
            *error = !select.error().isEmpty() ? select.error()
                     : found.empty() ? QStringLiteral("its section is no longer in the file")
                                     : QStringLiteral("two records of the file hold its "
                                                      "section");
        return false;
    }
    rowid = found.front();
    return true;
}

} // namespace

BookDatabase::BookDatabase(QString path, SqliteConnection connection, FileIdentity identity)
    : m_path(std::move(path))
    , m_connection(std::move(connection))
    , m_identity(identity)
{}

bool BookDatabase::openChecked(const QString &path, SqliteConnection &connection, QString *error)
{
    QString reason;
    // Without SQLITE_OPEN_CREATE a wrong name fails instead of leaving an empty file behind.
    if (!connection.open(path, SQLITE_OPEN_READWRITE, &reason)) {
        if (error)
            *error = QStringLiteral("it cannot be opened (%1)").arg(reason);
        return false;
    }
    keepNotesThroughPowerCuts(connection);
    reason = checkBook(connection);
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    // A rollback journal leaves no -wal/-shm files in the reader's folder. A book that cannot
    // switch (read-only, or held by another program) keeps its own mode.
    connection.exec(QStringLiteral("PRAGMA journal_mode = DELETE"), nullptr);
    return true;
}

std::unique_ptr<BookDatabase> BookDatabase::open(const QString &path, QString *error)
{
    SqliteConnection connection;
    const FileIdentity identity = fileIdentity(path);
    if (!openChecked(path, connection, error))
        return nullptr;
    std::unique_ptr<BookDatabase> book(
        new BookDatabase(QFileInfo(path).absoluteFilePath(), std::move(connection), identity));
    // What is read from here on is the file as it stands now.
    book->m_notesConnection = book->m_connection.handle();
    book->m_notesVersion = book->dataVersion(nullptr).value_or(-1);
    return book;
}

BookFileState BookDatabase::stateOf(const FileIdentity &now) const
{
    if (!now.known)
        return BookFileState::Gone;
    return now == m_identity ? BookFileState::Same : BookFileState::Replaced;
}

BookFileState BookDatabase::fileState() const
{
    return stateOf(fileIdentity(m_path));
}

bool BookDatabase::followFile(QString *error)
{
    const FileIdentity identity = fileIdentity(m_path);
    switch (stateOf(identity)) {
    case BookFileState::Same:
        return true;
    case BookFileState::Gone:
        if (error)
            *error = QStringLiteral("the book file is no longer there");
        return false;
    case BookFileState::Replaced:
        break;
    }
    SqliteConnection fresh;
    QString reason;
    if (!openChecked(m_path, fresh, &reason)) {
        if (error)
            *error = QStringLiteral("the file that has taken the book's place cannot be used: ")
                     + reason;
        return false;
    }
    // Replaced again while it was being checked: the next look takes the newest.
    if (fileIdentity(m_path) != identity) {
        if (error)
            *error = QStringLiteral("the book file is being replaced");
        return false;
    }
    if (m_relock && !m_relock()) {
        if (error)
            *error = QStringLiteral("another program holds the file that has taken the book's "
                                    "place");
        return false;
    }
    // The new connection exists before the old one goes, so their handles differ: what was
    // read through the old one is read again.
    m_connection = std::move(fresh);
    m_identity = identity;
    m_copy.clear();
    m_copyIndex.clear();
    m_copyConnection = nullptr;
    m_lastWrite.reset();
    ++m_replacements;
    return true;
}

QString BookDatabase::historyProblem() const
{
    const QString problem = NoteHistory::tableProblem(m_connection);
    if (problem.isEmpty())
        return {};
    return QStringLiteral("Earlier versions of your notes are not being kept in ") + m_path
           + QStringLiteral(": its table tblNoteHistory was made by another program (") + problem
           + QStringLiteral("), and Orsavine leaves it as it is. Your notes are saved as usual.");
}

bool BookDatabase::copyIsCurrent() const
{
    if (m_copyConnection != m_connection.handle())
        return false;
    SqliteStatement version(m_connection, QStringLiteral("PRAGMA data_version"));
    return version.step() && version.column(0).toLongLong() == m_copyVersion;
}

bool BookDatabase::readAll(std::vector<BookRow> &rows, QString *error, bool withText) const
{
    if (!copyIsCurrent()) {
        // The version first: a change made while reading shows at the next look.
        SqliteStatement version(m_connection, QStringLiteral("PRAGMA data_version"));
        const qint64 readAt = version.step() ? version.column(0).toLongLong() : -1;
        SqliteStatement select(m_connection, kSelectIndex);
        std::vector<BookRow> read;
        while (select.step()) {
            read.push_back({select.column(0).toLongLong(),
                            select.column(1),
                            select.column(2),
                            select.column(3),
                            {},
                            {},
                            false});
        }
        if (!select.error().isEmpty()) {
            if (error)
                *error = select.error();
            return false;
        }
        m_copy = std::move(read);
        m_copyIndex.clear();
        for (size_t i = 0; i < m_copy.size(); ++i)
            m_copyIndex.insert(m_copy[i].rowid, i);
        m_copyConnection = readAt < 0 ? nullptr : m_connection.handle();
        m_copyVersion = readAt;
    }
    if (withText && !readTextOfAll(error))
        return false;
    rows = m_copy;
    return true;
}

bool BookDatabase::readTextOfAll(QString *error) const
{
    if (std::all_of(m_copy.begin(), m_copy.end(), [](const BookRow &row) {
            return row.hasText;
        }))
        return true;
    SqliteStatement select(m_connection, kSelectText);
    while (select.step()) {
        const auto found = m_copyIndex.constFind(select.column(0).toLongLong());
        if (found == m_copyIndex.cend() || m_copy[*found].hasText)
            continue;
        BookRow &row = m_copy[*found];
        row.body = select.column(1);
        row.note = select.column(2);
        row.hasText = true;
    }
    if (!select.error().isEmpty()) {
        if (error)
            *error = select.error();
        return false;
    }
    return true;
}

bool BookDatabase::readText(BookRow &row, QString *error) const
{
    const bool current = copyIsCurrent();
    const auto found = current ? m_copyIndex.constFind(row.rowid) : m_copyIndex.cend();
    if (found != m_copyIndex.cend() && m_copy[*found].hasText) {
        row.body = m_copy[*found].body;
        row.note = m_copy[*found].note;
        row.hasText = true;
        return true;
    }
    SqliteStatement select(m_connection,
                           QStringLiteral("SELECT body, note FROM tblMain WHERE rowid = ?"));
    select.bind(1, row.rowid);
    const bool present = select.step();
    if (!select.error().isEmpty()) {
        if (error)
            *error = select.error();
        return false;
    }
    row.body = present ? select.column(0) : QVariant();
    row.note = present ? select.column(1) : QVariant();
    row.hasText = true;
    if (found != m_copyIndex.cend()) {
        m_copy[*found].body = row.body;
        m_copy[*found].note = row.note;
        m_copy[*found].hasText = true;
    }
    return true;
}

bool BookDatabase::isReadOnly() const
{
    return m_connection.isReadOnly() || !folderIsWritable(m_path);
}

void BookDatabase::reopenIfReadOnly()
{
    // A file opened read-only stays so: the next write tries a fresh connection, which the
    // file may accept by now.
    if (!m_connection.isReadOnly())
        return;
    SqliteConnection fresh;
    if (fresh.open(m_path, SQLITE_OPEN_READWRITE, nullptr) && !fresh.isReadOnly()) {
        keepNotesThroughPowerCuts(fresh);
        m_connection = std::move(fresh);
        m_copyConnection = nullptr; // its data_version counts from anew
    }
}

bool BookDatabase::writeNote(qint64 rowid, const QString &note, QString *error)
{
    NoteWrite result;
    return writeNote(Edit{rowid, {}, note, std::nullopt}, result, error);
}

bool BookDatabase::writeNote(qint64 rowid, const QVariant &section, const QString &note,
                             const QVariant &readAs, NoteWrite &result, QString *error)
{
    return writeNote(Edit{rowid, section, note, readAs}, result, error);
}

bool BookDatabase::writeNote(const Edit &edit, NoteWrite &result, QString *error)
{
    // A note that went into a file replaced meanwhile goes again into the file now there,
    // compared with the text the reader started from, as any other change elsewhere.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!followFile(error))
            return false;
        if (!commitNote(edit, result, error))
            return false;
        if (fileState() == BookFileState::Same)
            return true;
    }
    if (error)
        *error = QStringLiteral("the book file is being replaced");
    return false;
}

bool BookDatabase::commitNote(const Edit &edit, NoteWrite &result, QString *error)
{
    reopenIfReadOnly();
    // IMMEDIATE takes the write lock before the note is read, so no other program can write
    // between the comparison and the update.
    QString failure;
    NoteWrite done;
    bool wrote = false;
    qint64 rowid = edit.rowid;
    if (!m_connection.exec(QStringLiteral("BEGIN IMMEDIATE"), &failure)
        || !writeInTransaction(edit, rowid, done, wrote, &failure)
        || !m_connection.exec(QStringLiteral("COMMIT"), &failure)) {
        if (!sqlite3_get_autocommit(m_connection.handle()))
            m_connection.exec(QStringLiteral("ROLLBACK"), nullptr);
        if (error)
            *error = failure;
        return false;
    }
    if (wrote)
        m_lastWrite = LastWrite{rowid, done.stored.toString()};
    // The connection's own writes leave data_version as it is.
    const auto found = m_copyIndex.constFind(rowid);
    if (found != m_copyIndex.cend() && m_copy[*found].hasText)
        m_copy[*found].note = done.stored;
    result = done;
    return true;
}

bool BookDatabase::writeInTransaction(const Edit &edit, qint64 &rowid, NoteWrite &result,
                                      bool &wrote, QString *error)
{
    SqliteStatement select(m_connection,
                           QStringLiteral("SELECT ID, note FROM tblMain WHERE rowid = ?"));
    select.bind(1, rowid);
    const bool present = select.step();
    if (!select.error().isEmpty()) {
        if (error)
            *error = select.error();
        return false;
    }
    // Another program that rewrote the records may have put another section under this rowid.
    if (!edit.section.isNull() && (!present || select.column(0) != edit.section)) {
        if (!recordOfSection(m_connection, edit.section, rowid, error))
            return false;
        select.reset();
        select.bind(1, rowid);
        if (!select.step()) {
            if (error)
                *error = select.error();
            return false;
        }
    } else if (!present) {
        if (error)
            *error = QStringLiteral("its section is no longer in the file");
        return false;
    }
    const QVariant section = select.column(0);
    const QVariant stored = select.column(1);
    result.stored = stored;
    QString text = edit.note;
    if (edit.readAs && stored.toString() != edit.readAs->toString()) {
        // Changed elsewhere since it was read. A reader who edited nothing gets the file's text
        // as it is; otherwise the reader's text stays first and what the other text adds that
        // the note does not hold yet follows under a marked line.
        if (edit.note == edit.readAs->toString())
            return true;
        const MergedNote merged = mergeNote(
            edit.note, stored, QStringLiteral("Written in the book file by another program"));
        text = merged.note.toString();
        result.keptBoth =
            merged.outcome == MergeOutcome::BothKept || merged.outcome == MergeOutcome::Copied;
    }
    if (stored.toString() == text)
        return true;
    const bool sameRun = m_lastWrite && m_lastWrite->rowid == rowid && !stored.isNull()
                         && m_lastWrite->note == stored.toString()
                         && NoteHistory::runGoesOn(m_connection, section, stored.toString(), text);
    if (!sameRun && !NoteHistory::keep(m_connection, section, stored, error))
        return false;
    SqliteStatement update(m_connection,
                           QStringLiteral("UPDATE tblMain SET note = ? WHERE rowid = ?"));
    update.bind(1, text);
    update.bind(2, rowid);
    update.step();
    if (!update.error().isEmpty()) {
        if (error)
            *error = update.error();
        return false;
    }
    result.stored = text;
    wrote = true;
    return true;
}

bool BookDatabase::mergeNotes(const std::vector<NoteSection> &from, const QString &origin,
                              NotesMerge &result, QString *error)
{
    reopenIfReadOnly();
    if (!followFile(error) || !mergeNotesInto(m_connection, from, origin, result, error))
        return false;
    // This connection's own writes leave data_version as it is: read the notes anew.
    m_copyConnection = nullptr;
    m_notesConnection = nullptr;
    m_lastWrite.reset();
    return true;
}

std::optional<QHash<qint64, QVariant>>
BookDatabase::notesChangedElsewhere(const QList<qint64> &rowids, QString *error)
{
    const std::optional<qint64> now = dataVersion(error);
    if (!now || (m_notesConnection == m_connection.handle() && m_notesVersion == *now))
        return std::nullopt;
    SqliteStatement select(m_connection,
                           QStringLiteral("SELECT note FROM tblMain WHERE rowid = ?"));
    QHash<qint64, QVariant> notes;
    for (const qint64 rowid : rowids) {
        select.reset();
        select.bind(1, rowid);
        if (select.step())
            notes.insert(rowid, select.column(0));
        if (!select.error().isEmpty()) {
            if (error)
                *error = select.error();
            return std::nullopt;
        }
    }
    m_notesConnection = m_connection.handle();
    m_notesVersion = *now;
    return notes;
}

std::optional<qint64> BookDatabase::dataVersion(QString *error) const
{
    SqliteStatement version(m_connection, QStringLiteral("PRAGMA data_version"));
    if (!version.step()) {
        if (error)
            *error = version.error();
        return std::nullopt;
    }
    return version.column(0).toLongLong();
}
