#include "data/bookdatabase.h"
#include "data/sqlite.h"
#include "mainwindowharness.h"
#include "ui/main/textbox.h"

#include <QDir>
#include <QFile>
#include <QTest>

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
    QCOMPARE(h.prompter.messages.size(), 1);
    QVERIFY(h.prompter.messages.first().text.contains("database is locked"));
    h.clickArrow("next");
    h.clickArrow("first");
    QCOMPARE(h.prompter.messages.size(), 1);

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

QTEST_MAIN(tst_NoteSafety)
#include "tst_notesafety.moc"
