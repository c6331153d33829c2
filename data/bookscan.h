// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/sqlite.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class BookDatabase;

// The case-folded bodies of the book as UTF-8, each read from the file when a search first
// needs it and kept for later searches until another connection changes the file. Only the
// folded bytes are kept, not the text as read.
class FoldedBodies
{
public:
    FoldedBodies() = default;

private:
    friend class BodyScan;
    // A NULL body (or a record gone from the file) is kept as nothing.
    QHash<qint64, std::optional<QByteArray>> m_bodies; // by rowid
    const void *m_connection = nullptr;
    qint64 m_version = -1;
};

// One search over the bodies: reads those not yet folded through one statement, in the
// order asked for, so that a search can stop at its first hit without reading the rest.
// After the first failed read (a lock, say) the bodies still unread count as unreadable, so
// that a search waits on the file once, not once per section.
class BodyScan
{
public:
    BodyScan(FoldedBodies &cache, const BookDatabase &database);
    ~BodyScan();
    BodyScan(const BodyScan &) = delete;
    BodyScan &operator=(const BodyScan &) = delete;

    // The folded body of the record, or nullptr when it is NULL or cannot be read.
    const QByteArray *body(qint64 rowid);
    // Whether the record's body contains `text`, compared as find and query compare.
    bool contains(qint64 rowid, const QString &text);
    // The same for the record's note as the file holds it, read and folded one at a time and
    // not kept: notes change while the book is open.
    bool noteContains(qint64 rowid, const QString &text);

    // The first read that failed, or an empty text.
    QString error() const { return m_error; }

private:
    // Steps a statement about one record, prepared at its first use; false, with error(),
    // when the file refuses it.
    bool lookUp(std::unique_ptr<SqliteStatement> &statement, const QString &sql, qint64 rowid,
                bool &present);
    bool storedAsUtf8();
    // Folds a text body as it is read, a piece at a time, with no copy of the whole text.
    bool foldFromBlob(qint64 rowid, QByteArray &folded);
    // The folded `text`, or nothing when it cannot occur.
    const std::optional<QByteArray> &needle(const QString &text);

    FoldedBodies &m_cache;
    const BookDatabase &m_database;
    std::optional<bool> m_utf8; // whether the file keeps its texts as UTF-8
    // Prepared at the first body read.
    std::unique_ptr<SqliteStatement> m_type;
    std::unique_ptr<SqliteStatement> m_select;
    std::unique_ptr<SqliteStatement> m_note;
    QByteArray m_foldedNote;
    std::unique_ptr<sqlite3_blob, SqliteBlobCloser> m_blob;
    QByteArray m_piece;
    QString m_error;
    // The latest text asked for, folded once per scan.
    QString m_text;
    std::optional<QByteArray> m_needle;
    bool m_hasNeedle = false;
};
