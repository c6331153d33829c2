// SPDX-License-Identifier: GPL-3.0-or-later
#include "asnobody.h"
#include "data/bookdatabase.h"
#include "data/sqlite.h"
#include "mainwindowharness.h"
#include "ui/main/datacontrol.h"
#include "ui/main/notelength.h"
#include "ui/main/noticebar.h"
#include "ui/main/textbox.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <future>
#include <thread>

#include <sqlite3.h>

namespace {

// Replaces the whole permission set and returns whether that worked. Callers check the result,
// because a book left writable would let the read-only tests pass without testing anything.
bool makeReadOnly(const QString &path, bool readOnly)
{
    return QFile::setPermissions(path, readOnly ? QFile::ReadOwner | QFile::ReadGroup
                                                : QFile::ReadOwner | QFile::WriteOwner);
}

// A second program's connection to the book, holding a lock while it lives.
struct OtherProgram
{
    SqliteConnection connection;

    // `how` is the kind of SQLite transaction and is pasted into the SQL. With a rollback journal,
    // IMMEDIATE keeps other writers out but lets readers in, while EXCLUSIVE keeps readers out as
    // well. The UPDATE sets page to itself, so the transaction writes without changing a value.
    // Gives false if the open or the SQL fails.
    bool lock(const QString &path, const char *how)
    {
        QString error;
        return connection.open(path, SQLITE_OPEN_READWRITE, &error)
               && connection.exec(QString("BEGIN %1; UPDATE tblMain SET page = page").arg(how),
                                  &error);
    }
    // Needs a lock() that succeeded before it: SQLite refuses a COMMIT outside a transaction, and
    // the result would be false.
    bool release() { return connection.exec("COMMIT", nullptr); }
};

const QString kUnreadNote =
    "The note of this section cannot be read now: another program holds the book locked. It is "
    "shown here as soon as that program lets go of the book.";

// Timings short enough that a test waits on them with QTRY_*, and never on the real ones.
// The note's text with LF line ends, whichever the note box gave it.
QString lf(QString text)
{
    // Works on its by-value copy, so the caller's text stays as it is. "a\r\nb" becomes "a\nb"; a
    // CR without an LF after it is kept.
    return text.replace("\r\n", "\n");
}

// Called after start(), when the window's controls exist. `pauseMs` is the quiet time after the
// last key and `maxWaitMs` the longest a note waits while typing goes on. Passing 60 * 60 * 1000,
// an hour, in effect switches that timer off for a test, so that whatever does save the note is
// known.
void shortenTimings(const MainWindowHarness &h, int pauseMs = 20, int maxWaitMs = 20)
{
    h.control<DataControl>("datMain")->setNoteTimings({pauseMs, maxWaitMs, 20});
}

} // namespace

// Notes on their way to the file: after a pause, and against files that refuse or hold them.
class tst_NoteSafety : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase first and then the slots in the order declared here. A slot whose
    // name ends in _data is not a test: it fills the table of rows for the test of the same name,
    // which then runs once per row.
    void initTestCase();
    void noteIsWrittenAfterAPauseInTyping();
    void readOnlyBook_data();
    void readOnlyBook();
    void writeTriesAFreshConnection();
    void lockedBookKeepsTheNotePending();
    void lockAtOpenIsNamed();
    void refusedNoteIsWrittenByTheRetry();
    void shortLockIsWaitedFor_data();
    void shortLockIsWaitedFor();
    void onlyThePauseSaves();
    void refusedAutosaveSavesByItself();
    void unreadNoteCannotBeTyped();
    void steadyTypingIsSaved();
    void noteChangedElsewhereIsShown();
    void noteChangedElsewhereWhileEditedKeepsBoth();
    void bothTextsAreKeptAsTheWindowGoes();
    void collision_data();
    void collision();
    void typingThroughACollisionLosesNoKey();
    void noteGoesToItsSectionWhenRecordsWereRewritten();
    void foreignHistoryIsToldOnceAndStopsNoNote();
    void longNote_data();
    void longNote();
    void noteLimitsAtTheirEdges_data();
    void noteLimitsAtTheirEdges();
    void cutNoteShownAtACharacter_data();
    void cutNoteShownAtACharacter();
    void cutNoteReplacedWhole_data();
    void cutNoteReplacedWhole();
};

void tst_NoteSafety::initTestCase()
{
    // Root may write to files whatever their permissions, so the read-only tests would meet no
    // refusal. An empty string means the run can go on; otherwise it is the reason, and QSKIP at
    // this point skips the tests of the whole class.
    const QString why = becomeNobodyWhenRoot();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
}

void tst_NoteSafety::noteIsWrittenAfterAPauseInTyping()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    QTest::keyClicks(note, "kept");
    // Read straight after the keys, while the pause is still running: nothing may be in the file
    // yet. This test keeps the window's own timings, so the pause has to be longer than the typing
    // and shorter than the time QTRY_COMPARE waits.
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString());
    QTRY_COMPARE(storedNote(h.bookPath(), 1).toString(), QString("kept"));
    QCOMPARE(h.currentId(), 1);
}

void tst_NoteSafety::readOnlyBook_data()
{
    QTest::addColumn<QString>("where"); // the candidate folder of the book
    // One entry for each question the start is expected to ask. An empty list means no question at
    // all, and then exactly one message is expected instead.
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("copied");
    QTest::newRow("copy accepted") << "cwd" << QList<bool>{true} << true;
    QTest::newRow("copy refused") << "cwd" << QList<bool>{false} << false;
    QTest::newRow("already the first place") << "home/Vestorin" << QList<bool>{} << false;
}

void tst_NoteSafety::readOnlyBook()
{
    QFETCH(QString, where);
    QFETCH(QList<bool>, answers);
    QFETCH(bool, copied);
    MainWindowHarness h;
    const QString book = h.dir.filePath(where + "/Vestorin.mdb");
    QVERIFY(QDir().mkpath(h.dir.filePath(where)));
    QVERIFY(writeFixtureBook(book, plainSections(3)));
    QVERIFY(makeReadOnly(book, true));
    // Taken before the start and compared after the close: even when the reader accepts a copy and
    // writes a note, the read-only book has to keep the same bytes.
    const QByteArray before = fileBytes(book);
    h.prompter.answers = answers;

    QVERIFY(h.start());
    QCOMPARE(h.prompter.questions.size(), answers.size());
    QCOMPARE(h.prompter.messages.size(), answers.isEmpty() ? 1 : 0);
    const QString said =
        answers.isEmpty() ? h.prompter.messages.first().text : h.prompter.questions.first().text;
    QVERIFY2(
        said.startsWith("The book file " + QDir::toNativeSeparators(book) + " cannot be written"),
        qPrintable(said));

    auto *note = h.control<TextBox>("txtNote");
    QCOMPARE(note->isReadOnly(), !copied);
    // In the last row the read-only book itself lies at bookPath(), so a file exists there without
    // any copy. In the "cwd" rows a file there can only be the copy, and it must be missing when
    // the copy was refused.
    QCOMPARE(QFile::exists(h.bookPath()), copied || where != "cwd");
    if (copied) {
        note->setPlainText("in the copy");
        h.clickArrow("next");
        QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString("in the copy"));
    } else {
        QVERIFY(note->placeholderText().startsWith("Notes cannot be kept"));
        // Moving away and back gives the window a chance to try a save or to complain again. The
        // counts after the close show that it asked and told nothing more than at the start.
        h.clickArrow("next");
        h.clickArrow("previous");
    }
    QVERIFY(h.window->close());
    QVERIFY(h.prompter.questions.size() == answers.size());
    QCOMPARE(h.prompter.messages.size(), answers.isEmpty() ? 1 : 0);
    QCOMPARE(fileBytes(book), before);
}

void tst_NoteSafety::writeTriesAFreshConnection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, plainSections(2)));
    QVERIFY(makeReadOnly(path, true));
    QString error;
    const auto database = BookDatabase::open(path, &error);
    QVERIFY2(database, qPrintable(error));
    QVERIFY(database->isReadOnly());
    std::vector<BookRow> rows;
    QVERIFY(database->readAll(rows, &error));
    QVERIFY(!database->writeNote(rows[0].rowid, "refused", &error));

    QVERIFY(makeReadOnly(path, false));
    // The same BookDatabase object is used as for the refused write. A SQLite connection opened
    // read-only stays so when the file's permissions change, so this write can succeed only over a
    // connection opened anew.
    QVERIFY2(database->writeNote(rows[0].rowid, "accepted", &error), qPrintable(error));
    QCOMPARE(storedNote(path, 1).toString(), QString("accepted"));
}

void tst_NoteSafety::lockedBookKeepsTheNotePending()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(4)));
    OtherProgram other;
    // A program that is writing still lets the book be read.
    QVERIFY(other.lock(h.bookPath(), "IMMEDIATE"));
    QVERIFY(h.start());
    QVERIFY(h.prompter.messages.isEmpty());

    h.control<TextBox>("txtNote")->setPlainText("waiting");
    h.clickArrow("next");
    QCOMPARE(h.currentId(), 2);
    // Told in the window, once, without a box that would take the keys.
    auto *notice = h.control<NoticeBar>("noticeBar");
    QVERIFY2(notice->text().startsWith("Your note of section I is not saved in "),
             qPrintable(notice->text()));
    QVERIFY(notice->text().contains("yet: another program is using the book file. Orsavine keeps it"));
    // Hiding the bar leaves its text empty, so if one of the next two moves told of the pending
    // note again, the check for an empty text would fail.
    notice->hide();
    h.clickArrow("next");
    h.clickArrow("first");
    QVERIFY(notice->text().isEmpty());
    QVERIFY(h.prompter.messages.isEmpty());

    QVERIFY(other.release());
    // Has to follow the COMMIT, since the write would be refused while the other connection is in
    // its transaction. The note has been pending through three moves by now and must still reach
    // section 1.
    QVERIFY(h.window->saveNotes());
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString("waiting"));
}

void tst_NoteSafety::lockAtOpenIsNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, plainSections(2)));
    OtherProgram other;
    // EXCLUSIVE is needed here: under IMMEDIATE the book could still be read, and the open would
    // succeed.
    QVERIFY(other.lock(path, "EXCLUSIVE"));
    QString error;
    QVERIFY(!BookDatabase::open(path, &error));
    QVERIFY2(error.startsWith("another program holds it locked"), qPrintable(error));
}

namespace {

// Another program that holds the book's lock `how` for a few tens of milliseconds while it
// writes, then commits: far shorter than the wait for a lock.
class ShortWrite
{
public:
    // Returns only when the thread has the lock or has failed to get it, so a test that goes on
    // from here meets a transaction already begun. `path` and `how` are copied into the thread,
    // which runs on after the constructor has returned.
    ShortWrite(const QString &path, const QString &how)
    {
        std::promise<bool> locked;
        std::future<bool> held = locked.get_future();
        m_thread = std::thread([path, how, &locked] {
            SqliteConnection other;
            QString error;
            const bool ok =
                other.open(path, SQLITE_OPEN_READWRITE, &error)
                && other.exec("BEGIN " + how + "; UPDATE tblMain SET page = page", &error);
            // Sent on failure too. The constructor is blocked in held.get() and owns the promise,
            // so without a value it would wait forever.
            locked.set_value(ok);
            if (!ok)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            other.exec("COMMIT", nullptr);
        });
        // Set by the constructing thread, not by the writer, so locked() reads a member that no
        // other thread touches.
        m_locked = held.get();
    }
    // Waits for the COMMIT, so the lock is over once the object is gone. Without the join,
    // destroying a running std::thread would end the whole test program.
    ~ShortWrite() { m_thread.join(); }
    ShortWrite(const ShortWrite &) = delete;
    ShortWrite &operator=(const ShortWrite &) = delete;
    bool locked() const { return m_locked; }

private:
    std::thread m_thread;
    bool m_locked = false;
};

} // namespace

void tst_NoteSafety::shortLockIsWaitedFor_data()
{
    QTest::addColumn<QString>("how");
    // Only a transaction that takes the write lock at its start waits for a writer: a reading
    // one that asks for it later is refused at once.
    QTest::newRow("another program in the middle of a write") << "IMMEDIATE";
    // EXCLUSIVE shuts out readers too, as SQLite does while a commit writes its pages to a file
    // with a rollback journal. The move in the test then has to wait for its reads as well as its
    // write.
    QTest::newRow("another program committing") << "EXCLUSIVE";
}

// Nothing to tell the reader when another program's write is over in a moment.
void tst_NoteSafety::shortLockIsWaitedFor()
{
    QFETCH(QString, how);
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    // With both timers an hour away, the move is what saves the note, so the move itself must
    // outwait the lock.
    shortenTimings(h, 60 * 60 * 1000, 60 * 60 * 1000);
    h.control<TextBox>("txtNote")->setPlainText("mine");
    {
        // The inner block ends the other program before the checks: its destructor joins the
        // thread, and storedNote() then reads a book that is no longer locked.
        ShortWrite other(h.bookPath(), how);
        QVERIFY(other.locked());
        h.clickArrow("next");
    }
    QCOMPARE(h.currentId(), 2);
    QCOMPARE(h.prompter.texts(), QStringList());
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString("mine"));
}

// The maximum wait an hour away: the pause after the keys saves the note.
void tst_NoteSafety::onlyThePauseSaves()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(h.start());
    shortenTimings(h, 20, 60 * 60 * 1000);
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    QTest::keyClicks(note, "paused");
    QTRY_COMPARE(storedNote(h.bookPath(), 1).toString(), QString("paused"));
    QCOMPARE(h.currentId(), 1);
    QVERIFY(h.prompter.messages.isEmpty());
}

// The reader stays where they are: the note waits for the lock to end and is saved then.
void tst_NoteSafety::refusedAutosaveSavesByItself()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    shortenTimings(h);
    // Counts the refusals, so that the lock is released only after an automatic save has really
    // met it. Released earlier, the note could be saved at the first try and the test would show
    // nothing. More than one refusal is fine, as tries may repeat while the lock lasts.
    QSignalSpy refused(&h.set(), &RecordSet::noteWriteFailed);
    OtherProgram other;
    QVERIFY(other.lock(h.bookPath(), "EXCLUSIVE"));
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    QTest::keyClicks(note, "waiting");
    QTRY_VERIFY(refused.count() >= 1);
    QVERIFY(other.release());
    QTRY_COMPARE(storedNote(h.bookPath(), 1).toString(), QString("waiting"));
    QCOMPARE(h.currentId(), 1);
}

void tst_NoteSafety::refusedNoteIsWrittenByTheRetry()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(4)));
    QVERIFY(h.start());
    shortenTimings(h);
    OtherProgram other;
    // IMMEDIATE lets the move read section 2 while the write of section 1's note is refused. The
    // later write therefore has to reach a section that is no longer the one on show.
    QVERIFY(other.lock(h.bookPath(), "IMMEDIATE"));
    h.control<TextBox>("txtNote")->setPlainText("waiting");
    h.clickArrow("next");
    QVERIFY(!h.control<NoticeBar>("noticeBar")->text().isEmpty());

    QVERIFY(other.release());
    // Nothing but the retry writes it: no move, no save called.
    QTRY_COMPARE(storedNote(h.bookPath(), 1).toString(), QString("waiting"));
    QCOMPARE(h.currentId(), 2);
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_NoteSafety::unreadNoteCannotBeTyped()
{
    MainWindowHarness h;
    QList<FixtureSection> sections = plainSections(4);
    sections[1].note = "theirs";
    QVERIFY(h.writeBook(sections));
    QVERIFY(h.start());
    shortenTimings(h);
    OtherProgram other;
    // Locked after the start, so section 1 has been read already and section 2 is the first that
    // cannot be. EXCLUSIVE is what stops the reading.
    QVERIFY(other.lock(h.bookPath(), "EXCLUSIVE"));

    h.clickArrow("next");
    QCOMPARE(h.currentId(), 2);
    auto *note = h.control<TextBox>("txtNote");
    QVERIFY(note->isReadOnly());
    QCOMPARE(note->text(), QString());
    QCOMPARE(note->placeholderText(), kUnreadNote);
    QVERIFY2(h.page().startsWith("II. The text of this section cannot be read now"),
             qPrintable(h.page()));
    note->setFocus();
    // These keys must go nowhere. Had the box taken them, a later save could put "typed" in place
    // of "theirs", a note the reader has not seen yet.
    QTest::keyClicks(note, "typed");
    QCOMPARE(note->text(), QString());

    QVERIFY(other.release());
    QTRY_VERIFY(!note->isReadOnly());
    QCOMPARE(note->text(), QString("theirs"));
    QCOMPARE(h.page(), QString("II. Body of section 2.\r\n\r\n"));
    // Puts the cursor behind the text that has just arrived. The stored "theirs, mine" then shows
    // that typing builds on the note read from the file, with no trace of the keys refused
    // earlier.
    note->moveCursor(QTextCursor::End);
    QTest::keyClicks(note, ", mine");
    QTRY_COMPARE(storedNote(h.bookPath(), 2).toString(), QString("theirs, mine"));
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_NoteSafety::steadyTypingIsSaved()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(h.start());
    // Keys come far faster than the pause; only the maximum wait can save.
    shortenTimings(h, 60 * 60 * 1000, 20);
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    QTimer typist;
    connect(&typist, &QTimer::timeout, note, [note] {
        QTest::keyClick(note, Qt::Key_A);
    });
    typist.start(1);
    QTRY_VERIFY(!storedNote(h.bookPath(), 1).toString().isEmpty());
    typist.stop();
    // Keys typed since the last save are still on their way, so the file may hold only the
    // beginning of the box's text, such as "aaa" of "aaaaa". With the typist stopped, the next
    // save brings the two level, which the line below waits for.
    QVERIFY(note->text().startsWith(storedNote(h.bookPath(), 1).toString()));
    QTRY_COMPARE(storedNote(h.bookPath(), 1).toString(), note->text());
}

void tst_NoteSafety::noteChangedElsewhereIsShown()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    shortenTimings(h);
    // Section 2 is visited once before the other program changes it. The second visit then shows
    // whether the note is read again from the file or repeated from the first visit.
    h.clickArrow("next");
    h.clickArrow("previous");
    QVERIFY(executeSql(h.bookPath(), "UPDATE tblMain SET note = 'theirs' WHERE ID = 2"));

    h.clickArrow("next");
    auto *note = h.control<TextBox>("txtNote");
    QCOMPARE(note->text(), QString("theirs"));
    note->setFocus();
    note->moveCursor(QTextCursor::End);
    QTest::keyClicks(note, ", mine");
    // Joined without a marked line: the reader had no unsaved text when "theirs" was read, so this
    // is an ordinary edit and not a collision.
    QTRY_COMPARE(storedNote(h.bookPath(), 2).toString(), QString("theirs, mine"));
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_NoteSafety::noteChangedElsewhereWhileEditedKeepsBoth()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    shortenTimings(h);
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    // Comes after the window has read the empty note and before the first key. The edit thus
    // starts from a text the file no longer holds, which is what makes the save a collision.
    QVERIFY(executeSql(h.bookPath(), "UPDATE tblMain SET note = 'theirs' WHERE ID = 1"));
    QTest::keyClicks(note, "mine");

    const QString both = "mine\n\n-------- Written in the book file by another program "
                         "--------\ntheirs";
    QTRY_COMPARE(storedNote(h.bookPath(), 1).toString(), both);
    auto *notice = h.control<NoticeBar>("noticeBar");
    QVERIFY2(notice->text().startsWith("The note of section I was changed"),
             qPrintable(notice->text()));
    notice->hide();
    // The box shows both, and typing goes on where the reader was, the keys in the note.
    QCOMPARE(note->toPlainText(), QString(both));
    QVERIFY(note->hasFocus());
    QTest::keyClicks(note, "!");
    QTRY_VERIFY(storedNote(h.bookPath(), 1).toString().startsWith("mine!"));
    QVERIFY(storedNote(h.bookPath(), 1).toString().endsWith("theirs"));
    // The bar was hidden after the first notice. The second save found the file as the first had
    // left it, so it must neither tell of a change nor add another marked line.
    QVERIFY(notice->text().isEmpty());
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_NoteSafety::bothTextsAreKeptAsTheWindowGoes()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(h.start());
    shortenTimings(h, 60 * 60 * 1000, 60 * 60 * 1000);
    QTest::keyClicks(h.control<TextBox>("txtNote"), "mine");
    QVERIFY(executeSql(h.bookPath(), "UPDATE tblMain SET note = 'theirs' WHERE ID = 1"));
    // Destroys the window without calling close(). With the timers an hour away, this is the last
    // chance to write, and it must join the two texts as an ordinary save does.
    h.window.reset();
    QCOMPARE(storedNote(h.bookPath(), 1).toString(),
             QString("mine\n\n-------- Written in the book file by another program --------\n"
                     "theirs"));
    QVERIFY(h.prompter.messages.isEmpty());
}

// Another program changes the note while the reader edits it, once or again and again. `keys`
// are typed at the end of the note before each change; "<" is a backspace.
void tst_NoteSafety::collision_data()
{
    QTest::addColumn<QStringList>("keys");
    // Each entry is pasted into the UPDATE as an SQL expression, so plain text carries its own
    // quotes. An entry such as note || ' 2' adds to what the file holds then, not to what the box
    // shows.
    QTest::addColumn<QStringList>("theirs"); // SQL for the note after each run of keys
    QTest::addColumn<QString>("stored");     // once the reader typed "." at the end
    const QString mark = "\n\n-------- Written in the book file by another program --------\n";
    // "x" and then a backspace leave the note as it was read, so there is no edit to protect:
    // "theirs" is taken alone, without a marked line, and the final "." makes it "theirs."
    QTest::newRow("reader back to the text read")
        << QStringList{"x<"} << QStringList{"'theirs'"} << "theirs.";
    QTest::newRow("both wrote") << QStringList{"mine"} << QStringList{"'theirs'"}
                                << "mine" + mark + "theirs.";
    // The other program edits the whole note, marked line and all, three times: the reader's
    // words stay once, and each meeting adds only what is new.
    QTest::newRow("three meetings")
        << QStringList{"mine", " more", " most"}
        << QStringList{"'theirs'", "note || ' 2'", "note || ' 3'"}
        << "mine" + mark + "theirs more" + mark + "theirs 2 most" + mark + "theirs 2 3.";
}

// `keys` and `theirs` go in pairs and must be equally long. In the three meetings, the first
// leaves "theirs" last. The reader makes it "theirs more" while the file gets "theirs 2", so that
// is added below a second mark. Then "theirs 2 most" meets "theirs 2 3", added below a third.
void tst_NoteSafety::collision()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, theirs);
    QFETCH(QString, stored);
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(h.start());
    shortenTimings(h, 60 * 60 * 1000, 60 * 60 * 1000);
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    for (int i = 0; i < keys.size(); ++i) {
        note->moveCursor(QTextCursor::End);
        for (const QChar key : keys[i]) {
            if (key == u'<')
                QTest::keyClick(note, Qt::Key_Backspace);
            else
                QTest::keyClicks(note, QString(key));
        }
        QVERIFY(executeSql(h.bookPath(), "UPDATE tblMain SET note = " + theirs[i] + " WHERE ID = 1"));
        // The timers are an hour away, so this call is where the reader's text and the changed
        // file meet.
        QVERIFY(h.window->saveNotes());
        // The box shows what the file holds at once, so the next key cannot write over it.
        QCOMPARE(lf(note->text()), lf(storedNote(h.bookPath(), 1).toString()));
    }
    note->moveCursor(QTextCursor::End);
    QTest::keyClicks(note, ".");
    QVERIFY(h.window->saveNotes());
    QCOMPARE(lf(storedNote(h.bookPath(), 1).toString()), stored);
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_NoteSafety::typingThroughACollisionLosesNoKey()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(h.start());
    // Saves fall due about every 5 ms and a key comes every 2 ms, so saves, and the joining of
    // both texts, happen in the middle of the typing.
    shortenTimings(h, 5, 5);
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    QString typed;
    int count = 0;
    QTimer typist;
    connect(&typist, &QTimer::timeout, note, [&] {
        const QChar key(u'a' + count % 26);
        // Goes to the end before each key, so keys typed after the collision land behind "theirs"
        // and never inside the marked text.
        note->moveCursor(QTextCursor::End);
        QTest::keyClicks(note, QString(key));
        typed += key;
        // The change comes with the 40th key, and the test waits for 120, so typing goes on well
        // past the collision. QVERIFY in a lambda records a failure but returns from the lambda
        // only.
        if (++count == 40)
            QVERIFY(executeSql(h.bookPath(), "UPDATE tblMain SET note = 'theirs' WHERE ID = 1"));
    });
    typist.start(2);
    QTRY_VERIFY(count >= 120);
    typist.stop();
    QVERIFY(h.window->saveNotes());
    const QString kept = storedNote(h.bookPath(), 1).toString();
    QVERIFY2(kept.contains("theirs"), qPrintable(kept));
    // Every key is in the note, in order, wherever the marked text came between them.
    QString mine = lf(kept);
    // Removed as one piece. A key that had landed within the marked text would keep it from
    // matching, and the comparison with `typed` would fail.
    mine.remove("\n\n-------- Written in the book file by another program --------\ntheirs");
    QCOMPARE(mine, typed);
    QVERIFY(note->hasFocus());
}

// Any SQLite tool can make a book whose ID is not its rowid, and another program may rewrite its
// records: the reader's note still goes to the section it was typed for.
void tst_NoteSafety::noteGoesToItsSectionWhenRecordsWereRewritten()
{
    MainWindowHarness h;
    // SQLite can create a missing database file but not its folder, so the folder comes first.
    QVERIFY(QDir().mkpath(QFileInfo(h.bookPath()).path()));
    QVERIFY(executeSql(h.bookPath(),
                       "CREATE TABLE tblMain (ID INTEGER, page INTEGER, roman TEXT, body TEXT, "
                       "note TEXT);"
                       "INSERT INTO tblMain VALUES (1, 10, 'I', 'One.', NULL);"
                       "INSERT INTO tblMain VALUES (2, 12, 'II', 'Two.', NULL);"));
    QVERIFY(h.start());
    shortenTimings(h, 60 * 60 * 1000, 60 * 60 * 1000);
    QTest::keyClicks(h.control<TextBox>("txtNote"), "for section I");
    QVERIFY(executeSql(h.bookPath(), "CREATE TABLE t AS SELECT * FROM tblMain ORDER BY ID DESC;"
                                     "DELETE FROM tblMain; INSERT INTO tblMain SELECT * FROM t;"
                                     "DROP TABLE t;"));
    QVERIFY(h.window->saveNotes());
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString("for section I"));
    // An invalid QVariant stands for NULL: section II must be untouched, not merely hold an empty
    // text.
    QCOMPARE(storedNote(h.bookPath(), 2), QVariant());
}

void tst_NoteSafety::foreignHistoryIsToldOnceAndStopsNoNote()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(executeSql(h.bookPath(), "CREATE TABLE tblNoteHistory (section TEXT NOT NULL, "
                                     "text TEXT NOT NULL)"));
    QVERIFY(h.start());
    QCOMPARE(h.prompter.messages.size(), 1);
    QVERIFY2(h.prompter.messages.first().text.startsWith("Earlier versions of your notes are not "
                                                         "being kept"),
             qPrintable(h.prompter.messages.first().text));
    // The note is saved twice, as "one" by the move and as "one two" by saveNotes(). Neither save
    // may fail over the foreign table or repeat the message from the start.
    QTest::keyClicks(h.control<TextBox>("txtNote"), "one");
    h.clickArrow("next");
    h.clickArrow("previous");
    h.control<TextBox>("txtNote")->moveCursor(QTextCursor::End);
    QTest::keyClicks(h.control<TextBox>("txtNote"), " two");
    QVERIFY(h.window->saveNotes());
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString("one two"));
    QCOMPARE(h.prompter.messages.size(), 1);
}

void tst_NoteSafety::longNote_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("lineLength"); // 0: one unbroken line
    QTest::addColumn<bool>("editable");
    // Two limits apply, 10,000 characters to a line and 1,000,000 to a note. 200 kB unbroken is
    // one line of 204,800 and breaks the first; 10 MB in short lines is 10,485,760 and breaks the
    // second; 500 kB in short lines is 512,000 and keeps both.
    QTest::newRow("long line within the limit") << 9000 << 0 << true;
    QTest::newRow("200 kB unbroken") << 200 * 1024 << 0 << false;
    QTest::newRow("1 MB unbroken") << 1024 * 1024 << 0 << false;
    QTest::newRow("10 MB unbroken") << 10 * 1024 * 1024 << 0 << false;
    QTest::newRow("10 MB of short lines") << 10 * 1024 * 1024 << 80 << false;
    QTest::newRow("500 kB of short lines") << 500 * 1024 << 80 << true;
}

void tst_NoteSafety::longNote()
{
    QFETCH(int, length);
    QFETCH(int, lineLength);
    QFETCH(bool, editable);
    QString text(length, QChar('x'));
    // The test for lineLength > 0 also keeps a step of 0 from looping forever. With 80, line ends
    // replace the characters at 80, 160 and so on, so the total length stays the same and lines
    // after the first hold 79.
    for (int i = lineLength; lineLength > 0 && i < length; i += lineLength)
        text[i] = QChar('\n');
    MainWindowHarness h;
    QList<FixtureSection> sections = plainSections(2);
    sections[0].note = text;
    QVERIFY(h.writeBook(sections));
    QVERIFY(h.start());

    auto *note = h.control<TextBox>("txtNote");
    QVERIFY(!note->isReadOnly());
    QCOMPARE(note->isWholeOnly(), !editable);
    if (editable) {
        QCOMPARE(note->toPlainText(), text);
    } else {
        QVERIFY2(note->text().startsWith("This note "), qPrintable(note->text().left(200)));
        QVERIFY(note->text().contains("It is kept whole in the book file"));
        // Bounds what the box has to lay out: at most the 1,000,000 characters of the limit plus
        // the words around them, even for a note of 10 MB.
        QVERIFY(note->text().size() < 1100 * 1000);
        const QString shown = note->text();
        note->setFocus();
        QTest::keyClicks(note, "cut");
        QCOMPARE(note->text(), shown);
        // One message for each of the three keys of "cut", as each is refused by itself.
        QTRY_COMPARE(h.prompter.messages.size(), 3);
        QVERIFY(h.prompter.messages.first().text.startsWith("This note is too long to be edited"));
        h.prompter.messages.clear();
    }
    // The export takes the whole note, not what the box shows of it.
    const QString exported = h.dir.filePath("page.txt");
    h.dialogs.savePaths << exported;
    h.item("mnuFile(2)")->trigger();
    // The file has CR LF for each LF of the note and one more at its end. Only the end is
    // compared, as the page's text comes first. Latin-1 is enough for a note made of "x" and line
    // ends.
    QVERIFY(fileBytes(exported).endsWith(QString(text).replace("\n", "\r\n").toLatin1() + "\r\n"));
    // Leaves the section, returns and closes, each a chance to save. The shortened text of the box
    // must not replace the full note in the file.
    h.clickArrow("next");
    h.clickArrow("previous");
    QVERIFY(h.window->close());
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), text);
}

namespace {

// `total` characters in lines of `line` characters, each but the last ended by `lineEnd`.
QString linesOf(int total, int line, const QString &lineEnd = "\n")
{
    QString text;
    text.reserve(total);
    while (text.size() < total) {
        if (!text.isEmpty())
            text += lineEnd;
        text += QString(std::min<qsizetype>(line, total - text.size()), QChar('x'));
    }
    text.truncate(total);
    return text;
}

// One character to the reader but two QChars in a QString, and the limits count QChars: 9,998 + 2
// just fits a line of 10,000, while 9,999 + 2 does not.
const QString kFace = QString::fromUcs4(U"\U0001F600");

} // namespace

void tst_NoteSafety::noteLimitsAtTheirEdges_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("added");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a line to 10,000") << linesOf(9999, 10000) << "y" << false << true;
    QTest::newRow("a line to 10,001") << linesOf(10000, 10000) << "y" << false << false;
    QTest::newRow("a line to 10,000 with a character outside the basic plane")
        << linesOf(9998, 10000) << kFace << true << true;
    QTest::newRow("a line past 10,000 with a character outside the basic plane")
        << linesOf(9999, 10000) << kFace << true << false;
    QTest::newRow("a paste of a line of 10,001") << "" << linesOf(10001, 10001) << true << false;
    QTest::newRow("a note to 1,000,000") << linesOf(999999, 80) << "y" << false << true;
    QTest::newRow("a note to 1,000,001") << linesOf(1000000, 80) << "y" << false << false;
    // Both characters of each line end count. The text has 12,195 line ends, so a count that took
    // each as one would come out that much too low, and a box that gave back LF alone would change
    // the note.
    QTest::newRow("CR LF lines to 1,000,000")
        << linesOf(999999, 80, "\r\n") << "y" << false << true;
    // Were each LF written back as CR LF, the note would grow past the limit.
    QTest::newRow("LF lines near 1,000,000 stay LF") << linesOf(999990, 60) << "y" << false << true;
    // "\b" is the test's sign for a Backspace, not text to add. Joining makes one line of 6,000 +
    // 5,000 = 11,000 while the note gets a character shorter, so a check that looked only at
    // growing notes would miss it.
    QTest::newRow("a key that joins two lines past 10,000")
        << QString(6000, 'x') + "\n" + QString(5000, 'z') << "\b" << false << false;
}

// Counted as the file holds the note: what is refused leaves the note as it was, and editable.
void tst_NoteSafety::noteLimitsAtTheirEdges()
{
    QFETCH(QString, note);
    QFETCH(QString, added);
    QFETCH(bool, paste);
    QFETCH(bool, taken);
    MainWindowHarness h;
    QList<FixtureSection> sections = plainSections(2);
    // An empty note is stored as NULL, the state of a section that has no note, and not as an
    // empty text.
    sections[0].note = note.isEmpty() ? QVariant() : QVariant(note);
    QVERIFY(h.writeBook(sections));
    QVERIFY(h.start());
    auto *box = h.control<TextBox>("txtNote");
    QVERIFY(!box->isReadOnly() && !box->isWholeOnly());
    QCOMPARE(box->text(), note);
    box->setFocus();
    QString expected;
    if (added == "\b") {
        // Backspace at the start of the second line.
        box->select(int(note.indexOf('\n')) + 1, 0);
        QTest::keyClick(box, Qt::Key_Backspace);
        expected = QString(note).remove(note.indexOf('\n'), 1);
    } else {
        box->moveCursor(QTextCursor::End);
        // The clipboard brings the text in as one edit, so it is taken or refused whole. keyClicks
        // sends one QChar at a time and could not deliver a character made of two.
        if (paste) {
            QGuiApplication::clipboard()->setText(added);
            box->paste();
        } else {
            QTest::keyClicks(box, added);
        }
        expected = note + added;
    }
    if (taken) {
        QCOMPARE(box->text(), expected);
        h.clickArrow("next");
        QCOMPARE(storedNote(h.bookPath(), 1).toString(), expected);
        QVERIFY(h.prompter.messages.isEmpty());
        return;
    }
    QCOMPARE(box->text(), note);
    QTRY_COMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages.first().text, noteTooLongRefusal());
    QCOMPARE(h.prompter.messages.first().icon, Prompter::Icon::Exclamation);
    QVERIFY(!box->isReadOnly());
    // Still editable: a shorter edit is taken.
    box->moveCursor(QTextCursor::Start);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), note.mid(1));
    h.clickArrow("next");
    // In the row with an empty note, Delete has nothing to remove, and the field must still be
    // NULL after the move instead of becoming an empty text.
    QCOMPARE(storedNote(h.bookPath(), 1), note.isEmpty() ? QVariant() : QVariant(note.mid(1)));
}

void tst_NoteSafety::cutNoteShownAtACharacter_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("shown"); // -1: whole, not cut
    QTest::newRow("a line of 10,000") << linesOf(10000, 10000) << -1;
    QTest::newRow("a line of 10,001") << linesOf(10001, 10001) << 10000;
    QTest::newRow("1,000,000 characters") << linesOf(1000000, 100) << -1;
    QTest::newRow("1,000,001 characters") << linesOf(1000001, 100) << 1000000;
    // The pair occupies positions 9,999 and 10,000 counted from 0, so a cut after 10,000 QChars
    // would leave half a character. The cut moves back to 9,999.
    QTest::newRow("a character outside the basic plane at the cut")
        << linesOf(9999, 10000) + kFace << 9999;
}

void tst_NoteSafety::cutNoteShownAtACharacter()
{
    QFETCH(QString, note);
    QFETCH(int, shown);
    const NoteInBox inBox = noteInBox(note);
    QCOMPARE(inBox.cut, shown >= 0);
    // The two functions must agree: a note is cut exactly when it breaks a limit. Otherwise the
    // box could offer a shortened note for editing as if it were complete.
    QCOMPARE(fitsNoteLimits(note), shown < 0);
    if (shown < 0) {
        QCOMPARE(inBox.text, note);
        return;
    }
    const QString tail = QStringLiteral("\r\n[…]");
    QVERIFY(inBox.text.endsWith(tail));
    const QString kept = inBox.text.chopped(tail.size());
    // The box's text is an introduction, a blank line, the kept part and the tail. The first CR LF
    // CR LF ends the introduction, which therefore must not contain a blank line itself; the 4
    // skips those characters.
    QCOMPARE(kept.mid(kept.indexOf("\r\n\r\n") + 4), note.left(shown));
}

void tst_NoteSafety::cutNoteReplacedWhole_data()
{
    // Also the text expected in the box and in the file afterwards, which is why an empty string
    // can serve for the deletion.
    QTest::addColumn<QString>("typed"); // empty: Delete
    QTest::newRow("typed over") << "A new note";
    QTest::newRow("deleted") << "";
}

// A note too long for the box is replaced, or deleted, whole; a part of it is never changed.
void tst_NoteSafety::cutNoteReplacedWhole()
{
    QFETCH(QString, typed);
    MainWindowHarness h;
    QList<FixtureSection> sections = plainSections(2);
    const QString longNote = linesOf(20000, 20000);
    sections[0].note = longNote;
    QVERIFY(h.writeBook(sections));
    QVERIFY(h.start());
    auto *box = h.control<TextBox>("txtNote");
    QVERIFY(box->isWholeOnly());
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    // With nothing selected, Backspace would change only a part of the note, so it is refused with
    // a message and the file keeps all 20,000 characters.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTRY_COMPARE(h.prompter.texts(), QStringList{noteCutRefusal()});
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), longNote);

    // Ctrl+Home and Ctrl+Shift+End select everything shown, which is the condition for a change.
    // The first key then replaces the whole note and ends the whole-only state, so the remaining
    // letters of "A new note" are ordinary typing.
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    if (typed.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), typed);
    QVERIFY(!box->isWholeOnly());
    h.clickArrow("next");
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), typed);
    // Still the one message from the Backspace: replacing or deleting the whole note raises none.
    QCOMPARE(h.prompter.messages.size(), 1);
}

// Supplies main() with the application object that the widgets need. The moc include has to follow
// in this source because the Q_OBJECT class is defined here and not in a header.
QTEST_MAIN(tst_NoteSafety)
#include "tst_notesafety.moc"
