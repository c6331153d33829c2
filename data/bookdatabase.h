// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/sqlite.h"
#include "platform/fileidentity.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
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

struct NoteSection;
struct NotesMerge;

// What a note's write found in the file and left there.
struct NoteWrite
{
    QVariant stored;       // the note in the file once the write is done
    bool keptBoth = false; // the file held another text than the one edited: both are kept
};

// What became of the book file under its name since this connection opened it.
enum class BookFileState {
    Same,
    Replaced, // another file is there now: a sync tool or an editor saved by renaming
    Gone,     // no file is there: deleted, or its folder moved away
};

// The book file: a SQLite database with table tblMain (ID, page, roman, body, note).
//
// A sync tool replaces the file by renaming another over it; the connection would go on with
// the old file, which no name reaches any more. So before every write, and whenever asked, the
// file under the name is compared with the one open: a replacement is followed (the file now
// there is opened with the same checks and written from then on), a gone file is not written.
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

    BookFileState fileState() const;
    // Follows a replaced file: opens the file now under the name with the checks of open()
    // and `relock`, and reads and writes it from then on. True when the file open is the one
    // under the name by now; false, with the reason, while it is gone or cannot serve (the
    // former file stays open for reading).
    [[nodiscard]] bool followFile(QString *error);
    // Takes the lock of a file that has replaced the book; false when another holds it.
    void setRelock(std::function<bool()> relock) { m_relock = std::move(relock); }
    // How many times a replaced file has been followed.
    int replacements() const { return m_replacements; }
    // The connection, for reading the bodies a search needs (data/bookscan.h).
    const SqliteConnection &connection() const { return m_connection; }
    // True when notes cannot be written to the file: it, or the folder that takes its
    // journal, is read-only.
    bool isReadOnly() const;

    // Every record of tblMain in ascending ID. Without `withText`, body and note are left
    // unread where they have not been read yet. What was read is kept, and read again only
    // once another connection has changed the file. False with `error` on a database error.
    [[nodiscard]] bool readAll(std::vector<BookRow> &rows, QString *error,
                               bool withText = true) const;
    // Fills in body and note of a row read without them; a row gone from the file gets NULLs.
    [[nodiscard]] bool readText(BookRow &row, QString *error) const;

    // Writes one note in its own committed transaction, which also keeps the text it replaces
    // in tblNoteHistory, except while one editing run of the section goes on (the file still
    // holding what this connection last wrote there). False with `error` when the file refuses
    // it or the record is gone; nothing of the write is left then.
    [[nodiscard]] bool writeNote(qint64 rowid, const QString &note, QString *error);
    // The same for a note of section `section` (tblMain.ID) edited from `readAs`, the text it
    // had when it was read: when the file holds another text by now, the note written is `note`
    // with what the other text adds appended under a marked line; when `note` is still
    // `readAs`, the file's text stays and nothing is written. A record that holds another
    // section by now counts as changed: the note goes to the record of its section.
    [[nodiscard]] bool writeNote(qint64 rowid, const QVariant &section, const QString &note,
                                 const QVariant &readAs, NoteWrite &result, QString *error);
    // Merges the notes of another book (data/notesmerge.h) into this file in one transaction,
    // after following a replaced file; what was read is read again afterwards.
    [[nodiscard]] bool mergeNotes(const std::vector<NoteSection> &from, const QString &origin,
                                  NotesMerge &result, QString *error);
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
    BookDatabase(QString path, SqliteConnection connection, FileIdentity identity);
    static bool openChecked(const QString &path, SqliteConnection &connection, QString *error);
    BookFileState stateOf(const FileIdentity &now) const;
    bool copyIsCurrent() const;
    [[nodiscard]] bool readTextOfAll(QString *error) const;
    std::optional<qint64> dataVersion(QString *error) const;
    void reopenIfReadOnly();
    struct Edit
    {
        qint64 rowid;
        QVariant section; // null: the record is taken as it is
        QString note;
        std::optional<QVariant> readAs;
    };
    [[nodiscard]] bool writeInTransaction(const Edit &edit, qint64 &rowid, NoteWrite &result,
                                          bool &wrote, QString *error);
    [[nodiscard]] bool writeNote(const Edit &edit, NoteWrite &result, QString *error);
    [[nodiscard]] bool commitNote(const Edit &edit, NoteWrite &result, QString *error);

    QString m_path;
    SqliteConnection m_connection;
    FileIdentity m_identity; // of the file the connection has open
    std::function<bool()> m_relock;
    int m_replacements = 0;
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
