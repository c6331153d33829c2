#pragma once

#include "data/sqlite.h"

#include <QString>
#include <QVariant>

#include <memory>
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
};

// The book file: a SQLite database with table tblMain (ID, page, roman, body, note).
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
    // True when notes cannot be written to the file: it, or the folder that takes its
    // journal, is read-only.
    bool isReadOnly() const;

    // Every record of tblMain in ascending ID. False with `error` on a database error.
    bool readAll(std::vector<BookRow> &rows, QString *error) const;

    // Writes one note in its own committed transaction. False with `error` when the file
    // refuses it or the record is gone.
    bool writeNote(qint64 rowid, const QString &note, QString *error);

private:
    BookDatabase(QString path, SqliteConnection connection);

    QString m_path;
    SqliteConnection m_connection;
};
