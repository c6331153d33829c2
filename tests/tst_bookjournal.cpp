// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bookdatabase.h"
#include "data/sqlite.h"
#include "fixturebook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// How the book file is kept on disk while notes are written into it.
class tst_BookJournal : public QObject
{
    Q_OBJECT

private slots:
    void bookIsKeptWithARollbackJournal_data();
    void bookIsKeptWithARollbackJournal();
};

namespace {

QString journalMode(const QString &path)
{
    SqliteConnection connection;
    QString error;
    if (!connection.open(path, SQLITE_OPEN_READONLY, &error))
        return error;
    SqliteStatement mode(connection, "PRAGMA journal_mode");
    return mode.step() ? mode.column(0).toString() : mode.error();
}

} // namespace

void tst_BookJournal::bookIsKeptWithARollbackJournal_data()
{
    QTest::addColumn<QString>("modeBefore");
    QTest::newRow("rollback journal") << "delete";
    // Of the three modes only WAL is recorded in the file and outlasts the connection that set it;
    // the other two are settings of a connection.
    QTest::newRow("write-ahead log") << "wal";
    QTest::newRow("kept journal") << "persist";
}

void tst_BookJournal::bookIsKeptWithARollbackJournal()
{
    QFETCH(QString, modeBefore);
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, plainSections(2)));
    {
        // The inner block closes this connection before the book is opened, so it holds no lock
        // and leaves no files of its own in use.
        SqliteConnection connection;
        QString error;
        QVERIFY2(connection.open(path, SQLITE_OPEN_READWRITE, &error), qPrintable(error));
        QVERIFY2(connection.exec("PRAGMA journal_mode = " + modeBefore, &error), qPrintable(error));
    }

    QString error;
    std::unique_ptr<BookDatabase> book = BookDatabase::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    std::vector<BookRow> rows;
    QVERIFY(book->readAll(rows, &error));
    QVERIFY(book->writeNote(rows.front().rowid, "kept", &error));

    // Committed and in the file itself, with nothing left beside it in the reader's folder.
    QCOMPARE(storedNote(path, 1).toString(), QString("kept"));
    // Checked while the book is still open, since closing it could itself remove such files.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QVERIFY2(!QFile::exists(path + suffix), suffix);
    // The book is closed first, so that a fresh connection reports what the file itself keeps: one
    // left in WAL mode would answer "wal".
    book.reset();
    QCOMPARE(journalMode(path), QString("delete"));
}

QTEST_GUILESS_MAIN(tst_BookJournal)
#include "tst_bookjournal.moc"
