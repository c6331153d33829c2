// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/singlecopy.h"
#include "data/booklocation.h"
#include "data/booklock.h"
#include "fixturebook.h"
#include "recordingprompter.h"
#include "ui/main/bookopener.h"
#include "ui/kit/datacontrol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Opening the book at start, without the main window: what the reader is told, and what is
// open once it is done.
class tst_BookOpener : public QObject
{
    Q_OBJECT

private slots:
    // Each failure must end in exactly one critical message and leave no book open.
    void tellsWhyTheBookDoesNotOpen_data();
    void tellsWhyTheBookDoesNotOpen();
    void opensTheFirstBookFound();
};

namespace {

// Search roots inside a temporary folder, so the books on the machine running the test play no
// part.
struct Folders
{
    // Declared before `roots`, which is built from it. The folder and its content are removed with
    // this object.
    QTemporaryDir dir;
    CandidateRoots roots{dir.filePath("home"), dir.filePath("data"), dir.filePath("current")};
    // The first place looked in.
    QString book() const { return bookDatabaseCandidates(roots).constFirst(); }
    // Messages name the file with the separators of the platform, so expected texts need this form
    // and file operations use book().
    QString shownBook() const { return QDir::toNativeSeparators(book()); }
};

} // namespace

void tst_BookOpener::tellsWhyTheBookDoesNotOpen_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("told"); // %1 the book's full name; empty: the not-found message
    QTest::newRow("none") << "none" << QString();
    QTest::newRow("a pipe") << "fifo"
                            << "The book file %1 is not a plain file but a pipe, a device or the "
                               "like, so Orsavine does not open it.\r\n\r\nPlease put your book "
                               "file in its place and start Orsavine again.";
    QTest::newRow("held") << "held"
                          << "Orsavine is already running, or the book tool is changing the "
                             "book. Use the window that is open, or close it and start again: "
                             "two copies would overwrite each other's notes in %1.";
    QTest::newRow("not a book") << "text"
                                << "The book file %1 cannot be used: it is not a book database "
                                   "(file is not a database).";
}

void tst_BookOpener::tellsWhyTheBookDoesNotOpen()
{
    QFETCH(QString, book);
    QFETCH(QString, told);
    Folders folders;
    // The folder is made in each case; for "none" it stays empty.
    QVERIFY(QDir().mkpath(QFileInfo(folders.book()).path()));
    // Declared out here so that the lock is still held when the opener runs.
    std::unique_ptr<BookLock> other;
    if (book == "fifo") {
        // Opening a pipe that has no writer can block, so the opener has to recognise the file
        // type and report it.
        QVERIFY(::mkfifo(qPrintable(folders.book()), 0600) == 0);
    } else if (book == "text") {
        QFile text(folders.book());
        // Filled with text because SQLite accepts an empty file as an empty database, which would
        // not give the expected error.
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write(QByteArray(4096, 'x')) == 4096);
    } else if (book == "held") {
        // The book itself is sound, so the lock alone keeps it from opening.
        QVERIFY(writeFixtureBook(folders.book(), plainSections(3)));
        other = std::make_unique<BookLock>(folders.book(), BookLock::Holder::Program);
        QVERIFY(other->tryLock());
    }

    RecordingPrompter prompter;
    SingleCopy guard;
    const bool cancelled = false;
    BookOpener opener(prompter, folders.roots, &guard, QString(), cancelled);
    DataControl data{QString()};
    QVERIFY(!opener.open(data));
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages[0].icon, Prompter::Icon::Critical);
    QCOMPARE(prompter.messages[0].title, QString("Orsavine"));
    // The not-found message names the candidate places, so it is built from the same list the
    // opener searches.
    const QString expected = told.isEmpty()
                                 ? bookNotFoundMessage(bookDatabaseCandidates(folders.roots))
                                 : told.arg(folders.shownBook());
    // The lock's holder, where it is known, follows the fixed text.
    QVERIFY2(prompter.messages[0].text.startsWith(expected), qPrintable(prompter.messages[0].text));
    QVERIFY(prompter.questions.isEmpty());
    // After a failure the data control must not carry the name of the book that was refused.
    QVERIFY(data.databaseName().isEmpty());
}

void tst_BookOpener::opensTheFirstBookFound()
{
    Folders folders;
    // The order of this list is the order of the search.
    const QStringList candidates = bookDatabaseCandidates(folders.roots);
    // The fourth place and the fifth: the fourth is taken.
    for (const QString &place : {candidates[3], candidates[4]}) {
        // Both places receive a good book, so only the order decides between them.
        QVERIFY(QDir().mkpath(QFileInfo(place).path()));
        QVERIFY(writeFixtureBook(place, plainSections(3)));
    }
    RecordingPrompter prompter;
    SingleCopy guard;
    const bool cancelled = false;
    BookOpener opener(prompter, folders.roots, &guard, QString(), cancelled);
    DataControl data{QString()};
    QVERIFY(opener.open(data));
    QCOMPARE(prompter.texts(), QStringList());
    // Absolute paths are compared, so a different spelling of the same place does not matter.
    QCOMPARE(QFileInfo(data.databaseName()).absoluteFilePath(),
             QFileInfo(candidates[3]).absoluteFilePath());
    QVERIFY(!data.isReadOnly());
    // The book is locked against a second copy.
    BookLock second(candidates[3], BookLock::Holder::Program);
    // The opener's lock must outlast open(), and it holds against a second BookLock even within
    // the same process.
    QVERIFY(!second.tryLock());
}

// The tests use a widget-capable application object, though no main window is shown.
QTEST_MAIN(tst_BookOpener)
#include "tst_bookopener.moc"
