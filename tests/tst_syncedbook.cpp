// SPDX-License-Identifier: GPL-3.0-or-later
// The book in a folder that a sync tool keeps: the file replaced, deleted and put back under the
// open program, lock files that travel, and conflict copies.
#include "data/booklock.h"
#include "data/conflictcopies.h"
#include "data/notehistory.h"
#include "data/sqlite.h"
#include "fixturebook.h"
#include "mainwindowharness.h"
#include "platform/fileidentity.h"
#include "ui/kit/datacontrol.h"
#include "ui/main/noticebar.h"
#include "ui/kit/textbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Stands between the reader's text and the other program's when both changed a note: "mine" and
// "theirs" are stored as "mine", this divider, then "theirs". It is spelled out here so that a
// change of the stored wording fails the test.
constexpr char kMarked[] = "\n\n-------- Written in the book file by another program --------\n";

// As a sync tool saves: the other computer's version written beside, then renamed over.
bool replaceByRename(const QString &path, const QList<FixtureSection> &sections)
{
    // Written in the book's own folder, so the rename stays within one file system and swaps the
    // file in a single step.
    const QString temporary = QFileInfo(path).absolutePath() + "/.syncthing.Vestorin.mdb.tmp";
    // std::rename replaces an existing file, which QFile::rename refuses to do. If the writing
    // fails, the book is left as it was.
    return writeFixtureBook(temporary, sections)
           && std::rename(QFile::encodeName(temporary), QFile::encodeName(path)) == 0;
}

// The keys are section numbers from 1, while the list counts from 0: {2, "here"} sets sections[1].
// A key has to lie between 1 and count; sections without a key keep what plainSections() gave
// them.
QList<FixtureSection> withNotes(int count, const QMap<int, QString> &notes)
{
    QList<FixtureSection> sections = plainSections(count);
    for (auto note = notes.cbegin(); note != notes.cend(); ++note)
        sections[note.key() - 1].note = note.value();
    return sections;
}

// Called after start() and before any typing, so that typed text is still unsaved when the test
// replaces, removes or locks the book.
void slowTimings(const MainWindowHarness &h)
{
    // Nothing is written until the test says so.
    h.control<DataControl>("datMain")->setNoteTimings({3600000, 3600000, 20});
}

QString notice(const MainWindowHarness &h)
{
    return h.control<NoticeBar>("noticeBar")->text();
}

// The versions kept in the file; none where it has no history table yet.
int historyRows(const QString &path)
{
    // Gives -1 when the file cannot be opened or asked, which keeps a failure apart from a true
    // count of 0. Opened read-only, so counting cannot create the table or alter the book under
    // the running window.
    SqliteConnection connection;
    if (!connection.open(path, SQLITE_OPEN_READONLY, nullptr))
        return -1;
    // hasTable() returns whether the question could be answered; the answer itself comes back in
    // present.
    bool present = false;
    if (!NoteHistory::hasTable(connection, present, nullptr))
        return -1;
    if (!present)
        return 0;
    SqliteStatement rows(connection, "SELECT count(*) FROM tblNoteHistory");
    // count(*) yields one row even for an empty table, so a step without a row is an error.
    return rows.step() ? rows.column(0).toInt() : -1;
}

} // namespace

// Each test makes its own temporary folder or harness, so nothing carries over between them. Most
// drive the whole window; the lock tests work on BookLock alone, and conflictNames() on the search
// of the folder.
class tst_SyncedBook : public QObject
{
    Q_OBJECT

private slots:
    void replacedFileIsFollowed_data();
    void replacedFileIsFollowed();
    void replacementSeenByTheWatchTellsOfTheEdit();
    void replacementWhileReadingIsTakenQuietly();
    void goneBookKeepsTheNotesUntilItIsBack();
    void goneBookAtExitKeepsTheNotesInATextFile();
    void unsavableNoteAtExitIsKeptOnlyWhenAsked();
    void lockOfAProcessThatIsGoneKeepsNobodyOut();
    void carriedLockFileKeepsNobodyOut();
    void lockIsSharedByEveryNameOfTheBook();
    void conflictNames_data();
    void conflictNames();
    void conflictCopyIsMergedOnceAndMovedAside();
    void damagedConflictCopyIsLeftAndToldOnce();
};

// The reader's unsaved text goes into the file now under the name, by the rule for a note that
// another program changed meanwhile.
void tst_SyncedBook::replacedFileIsFollowed_data()
{
    // In the first row the new file's note is empty, as it was when the page was loaded, so the
    // reader's text simply goes in. In the second both sides wrote, and both texts are kept. In
    // the third the texts agree, so nothing is added.
    QTest::addColumn<QString>("theirs"); // section 1's note in the file that replaces the book
    QTest::addColumn<QString>("stored");
    QTest::newRow("they left it") << ""
                                  << "mine";
    QTest::newRow("they wrote it too") << "theirs" << QString("mine") + kMarked + "theirs";
    QTest::newRow("they wrote the same") << "mine"
                                         << "mine";
}

void tst_SyncedBook::replacedFileIsFollowed()
{
    QFETCH(QString, theirs);
    QFETCH(QString, stored);
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    slowTimings(h);
    // Taken before the swap, to prove below that another file now has the book's name; without
    // that the test would only cover an ordinary save.
    const FileIdentity before = fileIdentity(h.bookPath());
    QTest::keyClicks(h.control<TextBox>("txtNote"), "mine");
    QVERIFY(replaceByRename(h.bookPath(), withNotes(3, {{1, theirs}, {2, "from the laptop"}})));
    QVERIFY(fileIdentity(h.bookPath()) != before);

    QVERIFY(h.window->saveNotes());
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), stored);
    // The reader never touched section 2, so the note that came with the new file has to survive
    // the save.
    QCOMPARE(storedNote(h.bookPath(), 2).toString(), QString("from the laptop"));
    QVERIFY2(notice(h).contains("was replaced by another program"), qPrintable(notice(h)));
    // The space after the numeral matters: without it the text "section II" would match as well.
    QVERIFY(notice(h).contains("section I "));
    QVERIFY(h.prompter.messages.isEmpty());
    // Moving on shows the new file's notes.
    h.clickArrow("next");
    QCOMPARE(h.control<TextBox>("txtNote")->text(), QString("from the laptop"));
    // A save that changes the file's note adds one version to the history, even where that note
    // was empty; equal texts change nothing and add none.
    QCOMPARE(historyRows(h.bookPath()), theirs == "mine" ? 0 : 1);
}

void tst_SyncedBook::replacementSeenByTheWatchTellsOfTheEdit()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    slowTimings(h);
    // The text stays unsaved at this point, so the edit can reach the new file only through the
    // program's own reaction to the swap.
    QTest::keyClicks(h.control<TextBox>("txtNote"), "mine");
    QVERIFY(replaceByRename(h.bookPath(), withNotes(3, {{2, "from the laptop"}})));
    // No save is asked for: the watch of the folder follows the file and writes the edit.
    QTRY_COMPARE(storedNote(h.bookPath(), 1).toString(), QString("mine"));
    // Read without waiting: the notice has to be up by the time the note is found in the file.
    QVERIFY2(notice(h).contains("was replaced by another program"), qPrintable(notice(h)));
    QCOMPARE(storedNote(h.bookPath(), 2).toString(), QString("from the laptop"));
}

void tst_SyncedBook::replacementWhileReadingIsTakenQuietly()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    QVERIFY(replaceByRename(h.bookPath(), withNotes(3, {{1, "from the laptop"}})));
    // The folder is watched: the note box shows the new file's note by itself.
    QTRY_COMPARE(h.control<TextBox>("txtNote")->text(), QString("from the laptop"));
    // Nothing was typed before the swap, so there is no edit to tell of, and neither the notice
    // bar nor a box speaks.
    QVERIFY(notice(h).isEmpty());
    QVERIFY(h.prompter.messages.isEmpty());
    // Typed text goes in at the cursor, so it is moved to the end for the "!" to follow the new
    // note.
    h.control<TextBox>("txtNote")->moveCursor(QTextCursor::End);
    QTest::keyClicks(h.control<TextBox>("txtNote"), "!");
    // Saving after a quiet swap has to write to the new file, on top of the note it brought.
    QVERIFY(h.window->saveNotes());
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString("from the laptop!"));
}

void tst_SyncedBook::goneBookKeepsTheNotesUntilItIsBack()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    slowTimings(h);
    const QString aside = h.dir.filePath("aside.mdb");
    // The renamed file is still the one the program has open, so a write through the old
    // connection would land in aside.mdb unseen; the check of that file below looks for this.
    QVERIFY(QFile::rename(h.bookPath(), aside));
    QTRY_VERIFY(h.control<DataControl>("datMain")->isBookGone());
    QVERIFY2(notice(h).contains("is no longer there"), qPrintable(notice(h)));

    QTest::keyClicks(h.control<TextBox>("txtNote"), "kept");
    // False tells the caller that the note is not in the book; the text is held until the book
    // returns.
    QVERIFY(!h.window->saveNotes());
    // The page stays readable, and nothing went into the file no name reaches.
    h.clickArrow("next");
    // Section 2 can still be read through the open file, though no book stands under its name.
    QCOMPARE(h.page(), QString("II. Body of section 2.\r\n\r\n"));
    QCOMPARE(storedNote(aside, 1).toString(), QString());
    QVERIFY(h.prompter.messages.isEmpty());

    QVERIFY(QFile::rename(aside, h.bookPath()));
    // No save is asked for after the book returns: the note typed while it was gone, on a page
    // already left, is written by itself.
    QTRY_COMPARE(storedNote(h.bookPath(), 1).toString(), QString("kept"));
    QTRY_VERIFY(!h.control<DataControl>("datMain")->isBookGone());
    QVERIFY(notice(h).contains("is back"));
}

void tst_SyncedBook::goneBookAtExitKeepsTheNotesInATextFile()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    slowTimings(h);
    QTest::keyClicks(h.control<TextBox>("txtNote"), "my words");
    // Removed with the note still unsaved, so closing is the last chance to keep the text.
    QVERIFY(QFile::remove(h.bookPath()));

    // Closing goes through without a question, since no answer could bring the book back; the
    // single message tells where the words went.
    QVERIFY(h.window->close());
    QCOMPARE(h.prompter.questions.size(), 0);
    QCOMPARE(h.prompter.messages.size(), 1);
    const QString said = h.prompter.messages.first().text;
    QVERIFY2(said.contains("is still gone"), qPrintable(said));
    // Part of the file name varies, hence the pattern. The message must contain the exact name, or
    // the reader could not find the file.
    const QStringList kept =
        QDir(h.dir.filePath("home/Vestorin")).entryList({"Vestorin unsaved notes *.txt"});
    QCOMPARE(kept.size(), 1);
    QVERIFY(said.contains(kept.first()));
    const QString text =
        QString::fromUtf8(fileBytes(h.dir.filePath("home/Vestorin/" + kept.first())));
    // Each note follows a heading with its section's numeral and ends with a line break.
    QVERIFY(text.contains("==== Section I ====\nmy words\n"));
}

// A book another program keeps locked: one Return keeps the program open with the note; only
// a Yes writes the note to a text file and closes.
void tst_SyncedBook::unsavableNoteAtExitIsKeptOnlyWhenAsked()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(h.start());
    slowTimings(h);
    QTest::keyClicks(h.control<TextBox>("txtNote"), "waiting");
    SqliteConnection other;
    QVERIFY(other.open(h.bookPath(), SQLITE_OPEN_READWRITE, nullptr));
    // The exclusive transaction keeps other connections from writing for as long as this one
    // lives, so it stays open through both attempts to close.
    QVERIFY(other.exec("BEGIN EXCLUSIVE", nullptr));

    // The prompter gives this as the answer to the next question: false is No, true is Yes.
    h.prompter.answers = {false};
    QVERIFY(!h.window->close());
    QCOMPARE(h.prompter.questions.size(), 1);
    QVERIFY(h.prompter.questions.first().text.contains("No keeps Orsavine open"));
    QVERIFY(h.window->isVisible());
    // A No must leave no text file behind, as the note is still in the open window.
    QVERIFY(QDir(h.dir.filePath("home/Vestorin")).entryList({"*.txt"}).isEmpty());

    h.prompter.answers = {true};
    QVERIFY(h.window->close());
    const QStringList kept = QDir(h.dir.filePath("home/Vestorin")).entryList({"*.txt"});
    QCOMPARE(kept.size(), 1);
    QVERIFY(fileBytes(h.dir.filePath("home/Vestorin/" + kept.first())).contains("waiting"));
    QVERIFY(h.prompter.messages.last().text.contains(kept.first()));
}

void tst_SyncedBook::lockOfAProcessThatIsGoneKeepsNobodyOut()
{
#ifdef ORSAVINE_PLAIN_PLATFORM
    QSKIP("the kernel's lock is the Linux platform code's; the plain one keeps a QLockFile");
#endif
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, plainSections(1)));
    // The pipe makes the parent wait until the child has tried the lock; without it the parent
    // might get there first.
    int ready[2];
    QVERIFY(::pipe(ready) == 0);
    // A real second process is needed, because the kernel drops a lock when its holder dies. The
    // child ends by a kill or by _exit, so its copy of the temporary folder object never deletes
    // the folder the parent still uses.
    const pid_t child = ::fork();
    if (child == 0) {
        // Takes the lock, says so, and is killed holding it: nothing of the child's cleanup runs.
        BookLock held(book, BookLock::Holder::Program);
        // The result is sent as a letter, so a child that failed to get the lock fails the test
        // instead of leaving it waiting.
        const char answer = held.tryLock() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    // Blocks until the child's byte arrives.
    QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
    QCOMPARE(answer, 'y');
    // However old its lock file, a live holder's lock is never taken.
    QFile lockFile(bookLockPath(book));
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    QVERIFY(lockFile.setFileTime(QDateTime(QDate(1990, 1, 1), QTime(0, 0)),
                                 QFileDevice::FileModificationTime));
    lockFile.close();
    BookLock mine(book, BookLock::Holder::Program);
    QVERIFY(!mine.tryLock());
    // After a refused try holder() describes who has the lock; the child's process number shows
    // that the text comes from the real holder.
    QVERIFY2(mine.holder().startsWith("Orsavine, process " + QString::number(child)),
             qPrintable(mine.holder()));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // The killed child could not remove its lock file, so the file outlives the lock. That
    // leftover must not count: after waitpid() the process is gone, and the same BookLock object
    // may try again.
    QVERIFY(QFileInfo::exists(bookLockPath(book)));
    QVERIFY(mine.tryLock());
}

void tst_SyncedBook::carriedLockFileKeepsNobodyOut()
{
#ifdef ORSAVINE_PLAIN_PLATFORM
    QSKIP("the kernel's lock is the Linux platform code's; the plain one keeps a QLockFile");
#endif
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, plainSections(1)));
    // What a sync tool brings from the other computer, or a restore from a backup.
    QFile carried(bookLockPath(book));
    QVERIFY(carried.open(QIODevice::WriteOnly));
    // Names a process and a computer as a real holder would, yet no process here has the file
    // locked, so its text alone must not refuse anyone.
    carried.write("4242\norsavine\nthe-other-computer\n");
    carried.close();
    BookLock mine(book, BookLock::Holder::Program);
    QVERIFY(mine.tryLock());
}

// A hard link from another folder (another account's, say) is the same book.
void tst_SyncedBook::lockIsSharedByEveryNameOfTheBook()
{
#ifdef ORSAVINE_PLAIN_PLATFORM
    QSKIP("the kernel's lock is the Linux platform code's; the plain one keeps a QLockFile");
#endif
    QTemporaryDir dir;
    const QString book = dir.filePath("mine/Vestorin.mdb");
    const QString link = dir.filePath("theirs/Vestorin.mdb");
    // Both folders lie in one temporary folder, because a hard link cannot cross file systems.
    QVERIFY(QDir().mkpath(dir.filePath("mine")) && QDir().mkpath(dir.filePath("theirs")));
    QVERIFY(writeFixtureBook(book, plainSections(1)));
    QVERIFY(::link(QFile::encodeName(book), QFile::encodeName(link)) == 0);
    BookLock first(book, BookLock::Holder::Program);
    QVERIFY(first.tryLock());
    BookLock second(link, BookLock::Holder::Program);
    // The two names have different folders, so a lock file beside each would not reveal the other.
    // Both objects also live in this one process, and the second must be refused even so.
    QVERIFY(!second.tryLock());
}

void tst_SyncedBook::conflictNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("conflict");
    // A name counts when it starts with the book's base name, carries a sync tool's mark and keeps
    // the book's ending. The lock file's copy fails on the ending, the other book on the base
    // name, and the copy by hand on the mark.
    QTest::newRow("Syncthing") << "Vestorin.sync-conflict-20261225-193000-ABCDEFG.mdb" << true;
    QTest::newRow("Nextcloud") << "Vestorin (conflicted copy 2026-12-25 193000).mdb" << true;
    QTest::newRow("Dropbox") << "Vestorin (Anna's conflicted copy 2026-12-25).mdb" << true;
    QTest::newRow("Dropbox, second")
        << "Vestorin (Anna's conflicted copy 2026-12-25) (1).mdb" << true;
    QTest::newRow("the lock file's")
        << "Vestorin.mdb.sync-conflict-20261225-193000-ABCDEFG.lock" << false;
    QTest::newRow("another book's") << "Other.sync-conflict-20261225-193000-ABCDEFG.mdb" << false;
    QTest::newRow("a copy by hand") << "Vestorin copy.mdb" << false;
    QTest::newRow("the book") << "Vestorin.mdb" << false;
}

void tst_SyncedBook::conflictNames()
{
    QFETCH(QString, name);
    QFETCH(bool, conflict);
    QTemporaryDir dir;
    // The file stays empty and, but for the last row, there is no book beside it, so the name
    // alone decides. With a fresh folder for each row the count can only be 0 or 1.
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(conflictCopiesOf(dir.filePath("Vestorin.mdb")).size(), conflict ? 1 : 0);
}

void tst_SyncedBook::conflictCopyIsMergedOnceAndMovedAside()
{
    MainWindowHarness h;
    // The three sections cover the three cases: the same note on both sides, different notes, and
    // a note only in the copy.
    QVERIFY(h.writeBook(withNotes(3, {{1, "both"}, {2, "here"}})));
    const QString copy =
        h.dir.filePath("home/Vestorin/Vestorin.sync-conflict-20261225-193000-ABC.mdb");
    QVERIFY(writeFixtureBook(copy, withNotes(3, {{1, "both"}, {2, "there"}, {3, "only there"}})));
    QVERIFY(h.start());
    QCOMPARE(h.prompter.messages.size(), 1);
    const QString said = h.prompter.messages.first().text;
    QVERIFY2(said.contains("Vestorin.sync-conflict-20261225-193000-ABC.mdb"), qPrintable(said));
    QVERIFY(said.contains("sections II, III"));
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString("both"));
    // The book's own text comes first, then the divider, then the copy's text. Start and end are
    // checked apart because the divider goes on with wording that is not compared here.
    QVERIFY(storedNote(h.bookPath(), 2)
                .toString()
                .startsWith("here\n\n-------- from the conflict copy"));
    QVERIFY(storedNote(h.bookPath(), 2).toString().endsWith("--------\nthere"));
    QCOMPARE(storedNote(h.bookPath(), 3).toString(), QString("only there"));
    QVERIFY(!QFileInfo::exists(copy));
    // The copy is moved to a folder of its own rather than deleted: its text is kept, and the next
    // look does not merge it again.
    QVERIFY(QFileInfo::exists(h.dir.filePath(
        "home/Vestorin/Vestorin merged copies/Vestorin.sync-conflict-20261225-193000-ABC.mdb")));
    // One version for each note the merge changed, sections 2 and 3.
    QCOMPARE(historyRows(h.bookPath()), 2);
    h.clickArrow("next");
    QVERIFY(h.control<TextBox>("txtNote")->text().endsWith("there"));

    // One that appears while the book is open is merged too, and told in the window.
    const QString later =
        h.dir.filePath("home/Vestorin/Vestorin (conflicted copy 2026-12-25 200000).mdb");
    QVERIFY(writeFixtureBook(later, withNotes(3, {{1, "later"}})));
    // Once the copy has left the folder the merged note is read without waiting, so it must be
    // stored before the copy is moved.
    QTRY_VERIFY(!QFileInfo::exists(later));
    QVERIFY(storedNote(h.bookPath(), 1).toString().endsWith("--------\nlater"));
    QVERIFY2(notice(h).contains("conflicted copy"), qPrintable(notice(h)));
    // Still the one message from the start: a merge while the window is open uses the notice bar
    // and does not interrupt with a box.
    QCOMPARE(h.prompter.messages.size(), 1);
}

void tst_SyncedBook::damagedConflictCopyIsLeftAndToldOnce()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(2)));
    const QString copy =
        h.dir.filePath("home/Vestorin/Vestorin (Anna's conflicted copy 2026-12-25).mdb");
    QFile damaged(copy);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // Has the right name but lacks the header of an SQLite file, so it is found as a copy and then
    // cannot be read.
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    const QByteArray before = fileBytes(h.bookPath());
    QVERIFY(h.start());
    QCOMPARE(h.prompter.messages.size(), 1);
    QVERIFY(h.prompter.messages.first().text.contains("could not be merged"));
    // An unreadable copy stays where it is, since moving it aside would suggest that its notes had
    // been taken over.
    QVERIFY(QFileInfo::exists(copy));
    // Another look at the folder tells nothing more.
    h.control<DataControl>("datMain")->checkBookFile();
    // The copy still lies there and is found again, so the program has to remember that it was
    // already told of.
    QVERIFY(notice(h).isEmpty());
    QCOMPARE(h.prompter.messages.size(), 1);
}

QTEST_MAIN(tst_SyncedBook)
#include "tst_syncedbook.moc"
