// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/sqlite.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

// One record of tblMain; a NULL field is a null QVariant.
struct BookRow
{
    qint64 rowid = 0;
    QVariant id;
    QVariant page;
    QVariant roman;
    QVariant body;
    QVariant note;
    // False while body and note are still only in the file; readText() fills them in.
    bool hasText = true;
};

// What a note's write found in the file and left there.
struct NoteWrite
{
    QVariant stored;       // the note in the file once the write is done
    bool keptBoth = false; // the file held another text than the one edited: both are kept
};

// The book file: a SQLite database with table tblMain (ID, page, roman, body, note).
// Why the file's tblMain is no table a book can be read from (a view, a virtual table), in the
// reader's words; empty when it is a table or there is none.
QString tblMainKindProblem(const SqliteConnection &connection);

class BookDatabase
{
public:
    // Opens an existing file for reading and writing, never creating or changing it, and
    // checks that it holds tblMain with its five fields and at least one record. On failure
    // gives nullptr and says in `error` what is wrong with the file (or what keeps it from
    // being read: a lock, a read-only medium), in words for the reader.
    static std::unique_ptr<BookDatabase> open(const QString &path, QString *error);

    // The file's full path.
    QString path() const { return m_path; }
    // The connection, for reading the bodies a search needs (data/bookscan.h).
    const SqliteConnection &connection() const { return m_connection; }
    // True when notes cannot be written to the file: it, or the folder that takes its
    // journal, is read-only.
    bool isReadOnly() const;

    // Every record of tblMain in ascending ID. Without `withText`, body and note are left
    // unread where they have not been read yet. What was read is kept, and read again only
    // once another connection has changed the file. False with `error` on a database error.
    bool readAll(std::vector<BookRow> &rows, QString *error, bool withText = true) const;
    // Fills in body and note of a row read without them; a row gone from the file gets NULLs.
    bool readText(BookRow &row, QString *error) const;

    // Writes one note in its own committed transaction, which also keeps the text it replaces
    // in tblNoteHistory, except while one editing run of the section goes on (the file still
    // holding what this connection last wrote there). False with `error` when the file refuses
    // it or the record is gone; nothing of the write is left then.
    bool writeNote(qint64 rowid, const QString &note, QString *error);
    // The same for a note edited from `readAs`, the text it had when it was read: when the file
    // holds another text by now, the note written is `note` with that text appended under a
    // marked line; when `note` is still `readAs`, the file's text stays and nothing is written.
    bool writeNote(qint64 rowid, const QString &note, const QVariant &readAs, NoteWrite &result,
                   QString *error);
    // The reader has left the section: its next write begins a new version.
    void endNoteRun() { m_lastWrite.reset(); }
    // Why earlier versions of notes are not being kept in this file, in the reader's words, or
    // an empty text when they are. Notes are written all the same.
    QString historyProblem() const;

    // The notes of the records `rowids` as the file holds them now, when another connection has
    // changed the file since the last call (or since the file was opened); nullopt when nothing
    // has changed, or when the file cannot be asked, which `error` then says. Only the records
    // asked for are read: reaching a note means reading past its body.
    std::optional<QHash<qint64, QVariant>> notesChangedElsewhere(const QList<qint64> &rowids,
                                                                 QString *error);

private:
    BookDatabase(QString path, SqliteConnection connection);
    bool copyIsCurrent() const;
    bool readTextOfAll(QString *error) const;
    std::optional<qint64> dataVersion(QString *error) const;
    void reopenIfReadOnly();
    bool writeInTransaction(qint64 rowid, const QString &note,
                            const std::optional<QVariant> &readAs, NoteWrite &result, bool &wrote,
                            QString *error);
    bool writeNote(qint64 rowid, const QString &note, const std::optional<QVariant> &readAs,
                   NoteWrite &result, QString *error);

    QString m_path;
    SqliteConnection m_connection;
    // The records as last read, with the connection and its data_version they were read at.
    mutable std::vector<BookRow> m_copy;
    mutable QHash<qint64, size_t> m_copyIndex; // by rowid
    mutable const void *m_copyConnection = nullptr;
    mutable qint64 m_copyVersion = -1;
    // The connection and data_version at which notesChangedElsewhere() last looked.
    const void *m_notesConnection = nullptr;
    qint64 m_notesVersion = -1;
    struct LastWrite
    {
        qint64 rowid;
        QString note;
    };
    std::optional<LastWrite> m_lastWrite; // of the editing run going on
};
