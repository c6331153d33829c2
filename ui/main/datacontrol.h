// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileSystemWatcher>
#include <QFrame>
#include <QTimer>

#include <functional>
#include <memory>

class BookDatabase;
class RecordSet;
class TextBox;

// When the note box writes what was typed, and how often it asks the file again for what the
// file refused.
struct NoteTimings
{
    int pauseMs = 1000;   // after the last key
    int maxWaitMs = 3000; // after the first key not yet written, even while typing goes on
    int retryMs = 3000;   // a note the file refused to write or to read
};

// The data control: a record set over the book with its four arrow buttons and caption, and
// an optional note box bound to the field note of the current record.
class DataControl : public QFrame
{
    Q_OBJECT

public:
    explicit DataControl(const QString &caption, QWidget *parent = nullptr);
    ~DataControl() override;

    // Opens the book file with a record set on tblMain, which the first refresh() fills.
    // False, with what is wrong in `error`, when the file is not a usable book.
    bool open(const QString &databaseName, QString *error);
    QString databaseName() const;
    // True when the open book's notes cannot be written to its file.
    bool isReadOnly() const;
    // Why earlier versions of notes are not kept in the open book, in the reader's words; empty
    // when they are.
    QString historyProblem() const;
    RecordSet &recordset() const { return *m_recordset; }

    // The box shows the current record's note, and what the reader types in it becomes that
    // record's note, written a moment after typing stops, a few seconds after the first key
    // while typing goes on, and at the latest at the next move. A note that cannot be read
    // is shown as such and cannot be typed until it is read.
    void bindNote(TextBox *box);
    void setNoteTimings(const NoteTimings &timings) { m_timings = timings; }
    // Takes the lock of a file that has replaced the book; false when another holds it.
    void setRelock(std::function<bool()> relock) { m_relock = std::move(relock); }
    // Puts `text` in the bound box without making it an edit of the note.
    void fillNoteBox(const QString &text);
    // Notes cannot be typed, for `reason`, which the empty box shows; an empty reason makes
    // them writable again.
    void setNotesReadOnly(const QString &reason);
    // The current record's whole note, also when the box shows only its beginning.
    QString noteText() const;
    // Writes every pending note now; false when one could not be written.
    bool saveNotes();
    // Looks whether the book file under its name is still the one open, following a file that
    // has replaced it (as a sync tool does); the folder is watched, so this runs by itself
    // within about a second of a change, and the window asks again when it comes to the front.
    void checkBookFile();
    // Merges the conflict copies that sync tools left beside the book (data/conflictcopies.h)
    // and gives the reader's words for it, empty when there was none; also done by itself when
    // one appears, with conflictCopiesMerged().
    QString mergeConflictCopies();
    // True while no book file is under the book's name: notes wait until it is back.
    bool isBookGone() const { return m_bookGone; }
    // Shows what another connection has written to the file, without a move.
    void showWrittenElsewhere();

signals:
    // After every reposition of the record set, once the bound box shows the current record.
    void reposition();
    // The file has answered a retry without a move: what it refused before, or what another
    // program has changed since, can be shown now.
    void textReadAgain();
    // The book file is no longer under its name, once each time it goes; and back again.
    void bookFileGone();
    void bookFileBack();
    void conflictCopiesMerged(const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showBoundNote();
    void noteTyped();
    void autosave();
    void retry();
    void retryLater();
    void showNoteKeepingCaret();
    void watchBookFolder();

    std::unique_ptr<BookDatabase> m_database;
    std::unique_ptr<RecordSet> m_recordset;
    TextBox *m_noteBox = nullptr;
    bool m_fillingNoteBox = false;
    bool m_noteCut = false;
    QString m_readOnlyReason;
    NoteTimings m_timings;
    QTimer m_pauseTimer;
    QTimer m_maxWaitTimer;
    QTimer m_retryTimer;
    QFileSystemWatcher m_folderWatch;
    QTimer m_folderSettle; // a rename comes with other entries changing: look once they settle
    QTimer m_goneWatch;    // a folder moved away and back is no longer watched: look now and then
    bool m_bookGone = false;
    int m_replacementsShown = 0;
    QStringList m_toldCopies; // conflict copies that cannot be merged, told of once
    std::function<bool()> m_relock;
};
