// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/bodyquery.h"
#include "data/bookdatabase.h"
#include "data/bodystart.h"
#include "data/bookscan.h"
#include "data/criteria.h"
#include "data/unsavednotes.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// Opaque position in one snapshot of a record set; stale after a refresh.
class RecordBookmark
{
public:
    RecordBookmark() = default;
    bool operator==(const RecordBookmark &) const = default;

private:
    friend class RecordSet;
    RecordBookmark(int row, quint64 snapshot)
        : m_row(row)
        , m_snapshot(snapshot)
    {}
    int m_row = -1;
    quint64 m_snapshot = 0;
};

// One ordered snapshot of rows (the table tblMain, or a query over it, in ascending ID) with a
// current position. repositioned() is emitted synchronously after every move, find (also a
// failed one), bookmark assignment and refresh (also an empty one).
//
// The current record's note can be edited; the edit is written to the file, in its own
// committed transaction, before another record becomes current and when the set is destroyed.
class RecordSet : public QObject
{
    Q_OBJECT

public:
    static constexpr char kTableSource[] = "tblMain";

    explicit RecordSet(BookDatabase &database, QObject *parent = nullptr);
    ~RecordSet() override;

    BookDatabase &database() const { return m_database; }

    // The record source is "tblMain" or the text of a query; it is read back exactly as set.
    // A new source takes effect at the next refresh().
    void setTableSource();
    void setQuerySource(const BodyQuery &query);
    QString recordSource() const { return m_sourceText; }

    // Reopens the set from its source with the first record current. On a database error
    // the previous rows stay, nothing is emitted, and false is returned with lastError().
    [[nodiscard]] bool refresh();
    QString lastError() const { return m_lastError; }

    // A field of the current record by name, without regard to case, or of the record `ahead`
    // places after it; a NULL field gives a null QVariant, and so does an unknown name or a
    // position off the ends.
    QVariant field(const QString &name, int ahead = 0) const;
    // The body as field() gives it, or only its start when it has not been read yet: the
    // leading spaces and at least `units` characters more, as trimmed lines need (a whole
    // body when that cannot be read alone). Reads no note.
    QVariant bodyStart(int units, int ahead = 0) const;

    void moveFirst();
    void moveLast();
    void moveNext();     // past the last record: eof()
    void movePrevious(); // before the first record: bof()

    // After a find that found nothing noMatch() is true and the position is unchanged.
    // Other moves leave noMatch() as it was.
    void findFirst(const Criterion &criterion);
    void findLast(const Criterion &criterion);
    void findNext(const Criterion &criterion);
    void findPrevious(const Criterion &criterion);
    bool noMatch() const { return m_noMatch; }
    // Whether the latest repositioning was a find that found nothing; unlike noMatch(),
    // every other repositioning clears it, so a handler reports each failure once.
    bool findFailed() const { return m_findFailed; }

    bool eof() const;
    bool bof() const;
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    // The current record's 0-based place in the set; -1 when there is no current record.
    int absolutePosition() const { return eof() || bof() ? -1 : m_position; }

    RecordBookmark bookmark() const;
    // False, and no move, for a bookmark of another snapshot or off the ends.
    bool setBookmark(const RecordBookmark &bookmark);

    // Whether body and note of the record `ahead` places after the current one could be
    // read. After one read that the file refused (another program holds it locked), nothing
    // more is asked of the file until the next move or readAgain(), so a page waits once.
    bool isTextRead(int ahead = 0) const;
    bool readRefused() const { return m_readRefused; }
    // Asks the file again, after a refused read, without moving.
    void readAgain();

    // Edits the note of the current record; written at the next move. A note that could not
    // be read is not edited. When the file's note has changed since it was read, the write
    // keeps both texts and notesKeptBoth() tells of it.
    void setCurrentNote(const QString &note);
    // Writes every edited note not yet written. False when one could not be written; it stays
    // pending and is tried again at the next flushNotes(), while moves try only notes that
    // have not failed yet, so that paging never waits on a locked file again and again.
    // noteWriteFailed() tells of each note's failure once, not at every retry.
    [[nodiscard]] bool flushNotes();
    bool hasPendingNotes() const { return !m_pendingNotes.isEmpty(); }
    // The edited notes not yet written.
    QList<UnsavedNote> unsavedNotes() const;
    // Looks whether the book file under its name is still the one open; a replaced file is
    // followed, its notes read and the edits not yet written go into it. Gives what the file
    // under the name is now (Same once a replacement is followed).
    BookFileState followBookFile();

signals:
    void repositioned();
    void noteWriteFailed(const QString &message);
    void notesKeptBoth(const QString &message);
    // A replaced book file was followed while edits were waiting to be written; they are in it.
    void bookFileFollowed(const QString &message);
    // A write left the current record's note other than the text edited (another program's
    // text kept with it, or taken instead of an unchanged edit): show it again.
    void currentNoteRewritten();

private:
    struct Row
    {
        mutable BookRow data; // body and note are read when first asked for
        mutable std::optional<QString> foldedNote;
    };

    const BookRow &withText(const Row &row) const;
    [[nodiscard]] bool writeNotes(bool retryFailed);
    bool matches(const Row &row, const Criterion &criterion, BodyScan &bodies) const;
    void lookForOtherWrites();
    // Before the current record changes: pending notes written, notes changed elsewhere read.
    void leave();
    const Row *rowOf(qint64 rowid) const;
    Row *rowOf(qint64 rowid);
    // How the reader names the section of record `rowid`: its numeral, or `section`, its ID.
    QString sectionName(qint64 rowid, const QVariant &section) const;
    Row *currentRow();
    void moveTo(int position);
    void find(const Criterion &criterion, int start, int step);

    BookDatabase &m_database;
    QString m_sourceText = QString::fromLatin1(kTableSource);
    std::optional<BodyQuery> m_query;
    std::vector<Row> m_rows;
    int m_position = -1; // -1 before the first record, size() after the last
    bool m_noMatch = false;
    bool m_findFailed = false;
    quint64 m_snapshot = 0;
    QString m_lastError;
    struct PendingNote
    {
        QString text;
        QVariant readAs;  // the note as it was read before the edit
        QVariant section; // the record's ID, which the write checks
    };
    QMap<qint64, PendingNote> m_pendingNotes; // by rowid
    mutable bool m_readRefused = false;
    QSet<qint64> m_reportedFailures;
    // The replacements of the book file that writes have told of, or that met no edit.
    int m_replacementsTold = 0;
    // The folded bodies that searches have read, kept across refreshes.
    FoldedBodies m_foldedBodies;
    mutable BodyStarts m_bodyStarts;
};
