// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bookdatabase.h"
#include "data/sqlite.h"
#include "mainwindowharness.h"
#include "ui/main/datacontrol.h"
#include "ui/main/noticebar.h"
#include "ui/main/textbox.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

bool makeReadOnly(const QString &path, bool readOnly)
{
    return QFile::setPermissions(path, readOnly ? QFile::ReadOwner | QFile::ReadGroup
                                                : QFile::ReadOwner | QFile::WriteOwner);
}

// A second program's connection to the book, holding a lock while it lives.
struct OtherProgram
{
    SqliteConnection connection;

    bool lock(const QString &path, const char *how)
    {
        QString error;
        return connection.open(path, SQLITE_OPEN_READWRITE, &error)
               && connection.exec(QString("BEGIN %1; UPDATE tblMain SET page = page").arg(how),
                                  &error);
    }
    bool release() { return connection.exec("COMMIT", nullptr); }
};

const QString kUnreadNote =
    "The note of this section cannot be read now: another program holds the book locked.";

// Timings short enough that a test waits on them with QTRY_*, and never on the real ones.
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
    void initTestCase();
    void noteIsWrittenAfterAPauseInTyping();
    void readOnlyBook_data();
    void readOnlyBook();
    void writeTriesAFreshConnection();
    void lockedBookKeepsTheNotePending();
    void lockAtOpenIsNamed();
    void refusedNoteIsWrittenByTheRetry();
    void unreadNoteCannotBeTyped();
    void steadyTypingIsSaved();
    void noteChangedElsewhereIsShown();
    void noteChangedElsewhereWhileEditedKeepsBoth();
    void bothTextsAreKeptAsTheWindowGoes();
    void longNote_data();
    void longNote();
};

void tst_NoteSafety::initTestCase()
{
    // Root writes any file whatever its permissions; the reader does not.
#ifdef Q_OS_UNIX
    if (::geteuid() == 0)
        QVERIFY(::setgid(65534) == 0 && ::setuid(65534) == 0);
#endif
}

void tst_NoteSafety::noteIsWrittenAfterAPauseInTyping()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    QTest::keyClicks(note, "kept");
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString());
    QTRY_COMPARE(storedNote(h.bookPath(), 1).toString(), QString("kept"));
    QCOMPARE(h.currentId(), 1);
}

void tst_NoteSafety::readOnlyBook_data()
{
    QTest::addColumn<QString>("where"); // the candidate folder of the book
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
    QCOMPARE(QFile::exists(h.bookPath()), copied || where != "cwd");
    if (copied) {
        note->setPlainText("in the copy");
        h.clickArrow("next");
        QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString("in the copy"));
    } else {
        QVERIFY(note->placeholderText().startsWith("Notes cannot be kept"));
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
    QVERIFY2(notice->text().contains("database is locked"), qPrintable(notice->text()));
    notice->hide();
    h.clickArrow("next");
    h.clickArrow("first");
    QVERIFY(notice->text().isEmpty());
    QVERIFY(h.prompter.messages.isEmpty());

    QVERIFY(other.release());
    QVERIFY(h.window->saveNotes());
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString("waiting"));
}

void tst_NoteSafety::lockAtOpenIsNamed()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, plainSections(2)));
    OtherProgram other;
    QVERIFY(other.lock(path, "EXCLUSIVE"));
    QString error;
    QVERIFY(!BookDatabase::open(path, &error));
    QVERIFY2(error.startsWith("another program holds it locked"), qPrintable(error));
}

void tst_NoteSafety::refusedNoteIsWrittenByTheRetry()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(4)));
    QVERIFY(h.start());
    shortenTimings(h);
    OtherProgram other;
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
    QTest::keyClicks(note, "typed");
    QCOMPARE(note->text(), QString());

    QVERIFY(other.release());
    QTRY_VERIFY(!note->isReadOnly());
    QCOMPARE(note->text(), QString("theirs"));
    QCOMPARE(h.page(), QString("II. Body of section 2.\r\n\r\n"));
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
    QVERIFY(note->text().startsWith(storedNote(h.bookPath(), 1).toString()));
    QTRY_COMPARE(storedNote(h.bookPath(), 1).toString(), note->text());
}

void tst_NoteSafety::noteChangedElsewhereIsShown()
{
    MainWindowHarness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    shortenTimings(h);
    h.clickArrow("next");
    h.clickArrow("previous");
    QVERIFY(executeSql(h.bookPath(), "UPDATE tblMain SET note = 'theirs' WHERE ID = 2"));

    h.clickArrow("next");
    auto *note = h.control<TextBox>("txtNote");
    QCOMPARE(note->text(), QString("theirs"));
    note->setFocus();
    note->moveCursor(QTextCursor::End);
    QTest::keyClicks(note, ", mine");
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
    h.window.reset();
    QCOMPARE(storedNote(h.bookPath(), 1).toString(),
             QString("mine\n\n-------- Written in the book file by another program --------\n"
                     "theirs"));
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_NoteSafety::longNote_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("lineLength"); // 0: one unbroken line
    QTest::addColumn<bool>("editable");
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
    for (int i = lineLength; lineLength > 0 && i < length; i += lineLength)
        text[i] = QChar('\n');
    MainWindowHarness h;
    QList<FixtureSection> sections = plainSections(2);
    sections[0].note = text;
    QVERIFY(h.writeBook(sections));
    QVERIFY(h.start());

    auto *note = h.control<TextBox>("txtNote");
    QCOMPARE(note->isReadOnly(), !editable);
    if (editable) {
        QCOMPARE(note->toPlainText(), text);
    } else {
        QVERIFY2(note->text().startsWith("This note "), qPrintable(note->text().left(200)));
        QVERIFY(note->text().contains("It is kept whole in the book file"));
        QVERIFY(note->text().size() < 1100 * 1000);
        note->setFocus();
        QTest::keyClicks(note, "cut");
    }
    // The export takes the whole note, not what the box shows of it.
    const QString exported = h.dir.filePath("page.txt");
    h.dialogs.savePaths << exported;
    h.item("mnuFile(2)")->trigger();
    QVERIFY(fileBytes(exported).endsWith(QString(text).replace("\n", "\r\n").toLatin1() + "\r\n"));
    h.clickArrow("next");
    h.clickArrow("previous");
    QVERIFY(h.window->close());
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), text);
}

QTEST_MAIN(tst_NoteSafety)
#include "tst_notesafety.moc"
