// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/datacontrol.h"

#include "data/bookdatabase.h"
#include "data/conflictcopies.h"
#include "data/recordset.h"
#include "platform/twips.h"
#include "ui/main/accessiblerole.h"
#include "ui/main/notelength.h"
#include "ui/main/textbox.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>

namespace {

// `spoken` is what a screen reader says for the glyph.
QToolButton *arrowButton(const QString &name, const QString &glyph, const QString &spoken,
                         QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(glyph);
    button->setAccessibleName(spoken);
    button->setAutoRaise(false);
    // A click must not take the focus from where the reader is typing, and Tab stops once, at the
    // control, whose keys stand for the buttons.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(twips::toPixels(240));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

const QString kUnreadNote = QStringLiteral(
    "The note of this section cannot be read now: another program holds the book locked. It is "
    "shown here as soon as that program lets go of the book.");

} // namespace

// Sets up two groups of timers before any book is open. The pause, wait and retry timers drive the
// writing and re-reading of notes; the folder watch, the settle timer and the gone watch all end
// in checkBookFile.
DataControl::DataControl(const QString &caption, QWidget *parent)
    : QFrame(parent)
{
    for (QTimer *timer : {&m_pauseTimer, &m_maxWaitTimer, &m_retryTimer})
        timer->setSingleShot(true);
    connect(&m_pauseTimer, &QTimer::timeout, this, &DataControl::autosave);
    connect(&m_maxWaitTimer, &QTimer::timeout, this, &DataControl::autosave);
    connect(&m_retryTimer, &QTimer::timeout, this, &DataControl::retry);
    m_folderSettle.setSingleShot(true);
    // Each folder event starts the 300 ms afresh, so a burst of changes leads to one look, after
    // the last of them.
    m_folderSettle.setInterval(300);
    connect(&m_folderWatch, &QFileSystemWatcher::directoryChanged, this, [this] {
        m_folderSettle.start();
    });
    connect(&m_folderSettle, &QTimer::timeout, this, &DataControl::checkBookFile);
    // Not single-shot: once started it looks every two seconds until checkBookFile finds a file
    // under the name again and stops it.
    m_goneWatch.setInterval(2000);
    connect(&m_goneWatch, &QTimer::timeout, this, &DataControl::checkBookFile);

    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);

    auto *first =
        arrowButton(QStringLiteral("first"), QStringLiteral("|◀"), QStringLiteral("First"), this);
    auto *previous = arrowButton(QStringLiteral("previous"), QStringLiteral("◀"),
                                 QStringLiteral("Previous"), this);
    auto *next =
        arrowButton(QStringLiteral("next"), QStringLiteral("▶"), QStringLiteral("Next"), this);
    auto *last =
        arrowButton(QStringLiteral("last"), QStringLiteral("▶|"), QStringLiteral("Last"), this);
    auto *label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignCenter);
    setAccessibleName(caption);
    // A row of buttons that move, not a window as a plain frame is announced.
    setAccessibleRole(this, QAccessible::ToolBar);
    setAccessibleDescription(QStringLiteral("Left and Right move to the previous and next "
                                            "section, Home and End to the first and last."));
    // The arrow keys stand for the arrow buttons, so the control is reachable without a mouse.
    setFocusPolicy(Qt::StrongFocus);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(0);
    row->addWidget(first);
    row->addWidget(previous);
    row->addWidget(label, 1);
    row->addWidget(next);
    row->addWidget(last);

    // The buttons never leave the set before its first or after its last record.
    connect(first, &QToolButton::clicked, this, [this] {
        if (m_recordset)
            m_recordset->moveFirst();
    });
    connect(previous, &QToolButton::clicked, this, [this] {
        if (m_recordset && m_recordset->absolutePosition() > 0)
            m_recordset->movePrevious();
    });
    connect(next, &QToolButton::clicked, this, [this] {
        // Positions count from 0: among 10 records the last is at 9, and 9 < 9 fails, so Next
        // stays there.
        if (m_recordset && !m_recordset->eof()
            && m_recordset->absolutePosition() < m_recordset->recordCount() - 1)
            m_recordset->moveNext();
    });
    connect(last, &QToolButton::clicked, this, [this] {
        if (m_recordset)
            m_recordset->moveLast();
    });
}

// Clicks the button found by its object name, so keys and mouse share the same bounds checks. The
// names here must match those given in the constructor, as the result of findChild is used without
// a test.
void DataControl::keyPressEvent(QKeyEvent *event)
{
    const char *button = nullptr;
    switch (event->key()) {
    case Qt::Key_Home:
        button = "first";
        break;
    case Qt::Key_Left:
        button = "previous";
        break;
    case Qt::Key_Right:
        button = "next";
        break;
    case Qt::Key_End:
        button = "last";
        break;
    default:
        QFrame::keyPressEvent(event);
        return;
    }
    findChild<QToolButton *>(QLatin1String(button))->click();
}

// The record set writes pending notes through the database, so it goes first.
DataControl::~DataControl()
{
    m_recordset.reset();
}

bool DataControl::open(const QString &databaseName, QString *error)
{
    // The record set refers to the database, so it goes before the database is replaced; its going
    // may still write pending notes to the old book. If opening then fails, both pointers are
    // empty, and recordset() must not be used.
    m_recordset.reset();
    m_database = BookDatabase::open(databaseName, error);
    if (!m_database)
        return false;
    m_recordset = std::make_unique<RecordSet>(*m_database);
    connect(m_recordset.get(), &RecordSet::repositioned, this, [this] {
        showBoundNote();
        emit reposition();
    });
    // The box shows the note as written, both texts, and the reader types on where they were.
    connect(m_recordset.get(), &RecordSet::currentNoteRewritten, this,
            &DataControl::showNoteKeepingCaret);
    m_bookGone = false;
    m_replacementsShown = 0;
    m_goneWatch.stop();
    watchBookFolder();
    // m_relock is looked up when the lock is wanted, so setRelock() may come after open(). With no
    // function set, the lock counts as taken.
    m_database->setRelock([this] {
        return !m_relock || m_relock();
    });
    return true;
}

void DataControl::showNoteKeepingCaret()
{
    // Also told while the record set goes, when m_recordset is already empty.
    if (!m_noteBox || !m_recordset)
        return;
    const int caret = m_noteBox->textCursor().position();
    showBoundNote();
    QTextCursor cursor = m_noteBox->textCursor();
    // characterCount() includes the closing paragraph separator: "abc" counts 4, and the last
    // valid position is 3. A caret beyond a text that has become shorter lands at its end.
    cursor.setPosition(std::min(caret, m_noteBox->document()->characterCount() - 1));
    m_noteBox->setTextCursor(cursor);
}

// The folder, not the file: a watch on a file ends once a rename replaces it.
void DataControl::watchBookFolder()
{
    // The old watch is dropped first, so that a folder that went away and came back under the same
    // path is watched anew.
    if (!m_folderWatch.directories().isEmpty())
        m_folderWatch.removePaths(m_folderWatch.directories());
    const QString folder = QFileInfo(m_database->path()).absolutePath();
    if (QFileInfo(folder).isDir())
        m_folderWatch.addPath(folder);
}

// Follows the file first, then saves what waited, then merges copies, and shows the outcome last.
// Gone and Replaced both return early, as no usable file is there to write to or merge into.
void DataControl::checkBookFile()
{
    if (!m_recordset)
        return;
    // Kept from the last look, so the signals mark the change between gone and back and are not
    // repeated at every look.
    const bool wasGone = m_bookGone;
    const BookFileState state = m_recordset->followBookFile();
    m_bookGone = state == BookFileState::Gone;
    if (m_bookGone) {
        m_goneWatch.start();
        if (!wasGone)
            emit bookFileGone();
        return;
    }
    m_goneWatch.stop();
    if (state == BookFileState::Replaced)
        return; // the file there cannot be used yet: the next change or look tries again
    if (wasGone) {
        watchBookFolder();
        emit bookFileBack();
        // Notes typed while the file was away are written before the merge and the re-reading
        // below; if the file refuses them, the retry timer takes over.
        if (m_recordset->hasPendingNotes() && !saveNotes())
            retryLater();
    }
    const QString merged = mergeConflictCopies();
    // The count is compared rather than the state, so a replacement is shown once, and later looks
    // at an unchanged file leave the box alone.
    if (m_database->replacements() != m_replacementsShown || wasGone || !merged.isEmpty()) {
        m_replacementsShown = m_database->replacements();
        showNoteKeepingCaret();
        emit textReadAgain();
    }
    if (!merged.isEmpty())
        emit conflictCopiesMerged(merged);
}

QString DataControl::mergeConflictCopies()
{
    if (!m_database || m_database->isReadOnly())
        return {};
    // The leading :: picks the free function; without it the member of the same name would hide
    // it. Names already told of go in, and newly unusable ones are added below.
    const ConflictMerge merge = ::mergeConflictCopies(*m_database, m_toldCopies);
    if (merge.isEmpty())
        return {};
    m_toldCopies.append(merge.unusableNames);
    // The notes the merge wrote replace what the record set holds.
    m_recordset->readAgain();
    return conflictMergeMessage(merge, m_database->path());
}

QString DataControl::databaseName() const
{
    return m_database ? m_database->path() : QString();
}

bool DataControl::isReadOnly() const
{
    return m_database && m_database->isReadOnly();
}

QString DataControl::historyProblem() const
{
    return m_database ? m_database->historyProblem() : QString();
}

void DataControl::bindNote(TextBox *box)
{
    m_noteBox = box;
    box->keepWithinNoteLimits();
    connect(box, &QPlainTextEdit::textChanged, this, &DataControl::noteTyped);
}

void DataControl::noteTyped()
{
    if (m_fillingNoteBox || !m_recordset)
        return;
    // A note shown cut changes only once the reader has replaced it whole.
    if (m_noteCut && m_noteBox->isWholeOnly())
        return;
    m_noteCut = false;
    // The record set gets the text at every edit, so a move or a save finds it there; the timers
    // only decide when it goes to the file.
    m_recordset->setCurrentNote(m_noteBox->text());
    if (!m_recordset->hasPendingNotes())
        return;
    // Every edit restarts the pause, but the longer wait runs on from the first unwritten one.
    // With the defaults, a key every 500 ms never lets the pause end, and the write comes after
    // 3000 ms.
    m_pauseTimer.start(m_timings.pauseMs);
    if (!m_maxWaitTimer.isActive())
        m_maxWaitTimer.start(m_timings.maxWaitMs);
}

void DataControl::autosave()
{
    if (!saveNotes())
        retryLater();
}

void DataControl::retry()
{
    if (!m_recordset)
        return;
    // Once the file answers again, what it refused is shown, whatever has asked it since.
    showWrittenElsewhere();
    // The result can be ignored: retryLater() asks the record set itself whether anything is still
    // pending or refused, and starts the next round only then.
    if (m_recordset->hasPendingNotes())
        saveNotes();
    retryLater();
}

void DataControl::showWrittenElsewhere()
{
    if (!m_recordset)
        return;
    m_recordset->readAgain();
    // While the file still refuses to be read, the box and the listeners are left as they are.
    if (!m_recordset->readRefused()) {
        showBoundNote();
        emit textReadAgain();
    }
}

void DataControl::retryLater()
{
    // A running timer is not restarted, or frequent calls, one for each note shown, could put the
    // retry off again and again.
    if (m_recordset && (m_recordset->readRefused() || m_recordset->hasPendingNotes())
        && !m_retryTimer.isActive())
        m_retryTimer.start(m_timings.retryMs);
}

void DataControl::fillNoteBox(const QString &text)
{
    if (!m_noteBox || text == m_noteBox->text())
        return;
    // Setting the text emits textChanged, which calls noteTyped; the flag keeps that from being
    // taken for the reader's edit.
    m_fillingNoteBox = true;
    m_noteBox->setText(text);
    m_fillingNoteBox = false;
}

void DataControl::setNotesReadOnly(const QString &reason)
{
    m_readOnlyReason = reason;
    if (m_recordset)
        showBoundNote();
}

QString DataControl::noteText() const
{
    // The box holds only the beginning of a cut note, so the whole comes from the record set.
    if (m_noteCut)
        return m_recordset->field(QStringLiteral("note")).toString();
    return m_noteBox ? m_noteBox->text() : QString();
}

bool DataControl::saveNotes()
{
    // With no record set there is nothing to write, which counts as success. The timers stop only
    // once all is written; on failure the caller decides whether to retry.
    if (!m_recordset || m_recordset->flushNotes()) {
        m_pauseTimer.stop();
        m_maxWaitTimer.stop();
        return true;
    }
    return false;
}

void DataControl::showBoundNote()
{
    if (!m_noteBox)
        return;
    // Needs a record set, which the callers make sure of. The note field is read only when there
    // is a current record whose text has been read.
    const bool noRecord = m_recordset->eof() || m_recordset->bof();
    const bool unread = !noRecord && !m_recordset->isTextRead();
    const NoteInBox shown = noRecord || unread
                                ? NoteInBox{}
                                : noteInBox(m_recordset->field(QStringLiteral("note")).toString());
    m_noteCut = shown.cut;
    m_noteBox->setReadOnly(noRecord || unread || !m_readOnlyReason.isEmpty());
    m_noteBox->setWholeOnly(shown.cut);
    m_noteBox->setPlaceholderText(unread ? kUnreadNote : m_readOnlyReason);
    if (noRecord)
        return;
    // An unread note fills the box with empty text, since a placeholder shows only in an empty
    // box. The retry below starts only if a read was refused or notes are pending.
    fillNoteBox(shown.text);
    retryLater();
}
