// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bodyquery.h"
#include "data/bookdatabase.h"
#include "data/recordset.h"
#include "data/sqlite.h"
#include "fixturebook.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// The book is read once and kept; what another program changes in the file is read again.
class tst_BookReading : public QObject
{
    Q_OBJECT

private slots:
    // The rows vary the source, table or query, and whether the texts were already read when the
    // file changes.
    void changesByAnotherProgramAreSeen_data();
    void changesByAnotherProgramAreSeen();
    void ownNotesAreSeenWithoutRereading();
    void notesChangedElsewhereAreSeenAtTheNextMove();
    void refusedReadWaitsForTheNextMove();
};

namespace {

// Walks the whole set, which makes it read each section, and leaves it past the last record. An
// entry is "body|note", so a section without a note ends in the bar.
QStringList bodies(RecordSet &set)
{
    QStringList result;
    for (set.moveFirst(); !set.eof(); set.moveNext())
        result << set.field("body").toString() + "|" + set.field("note").toString();
    return result;
}

// A book of three plain sections with a record set on it, which has read every section or,
// without `readAll`, only the index.
struct ReadBook
{
    // The order of these members matters: path is built from dir, and on destruction the set goes
    // before the book it reads from, and the book before its folder.
    QTemporaryDir dir;
    QString path = dir.filePath("Vestorin.mdb");
    std::unique_ptr<BookDatabase> book;
    std::unique_ptr<RecordSet> set;

    // Returns false if the file cannot be written, opened or read, or if a full reading does not
    // give three sections.
    bool open(bool readAll = true)
    {
        QString error;
        if (writeFixtureBook(path, plainSections(3)))
            book = BookDatabase::open(path, &error);
        if (!book)
            return false;
        set = std::make_unique<RecordSet>(*book);
        // Without readAll the short circuit skips bodies(), so no section text has been asked for
        // yet.
        return set->refresh() && (!readAll || bodies(*set).size() == 3);
    }
};

} // namespace

void tst_BookReading::changesByAnotherProgramAreSeen_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<bool>("readBeforeChange");
    QTest::newRow("table, text read before") << false << true;
    QTest::newRow("table, text not read yet") << false << false;
    QTest::newRow("query") << true << true;
}

void tst_BookReading::changesByAnotherProgramAreSeen()
{
    QFETCH(bool, query);
    QFETCH(bool, readBeforeChange);
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, plainSections(3)));
    QString error;
    std::unique_ptr<BookDatabase> book = BookDatabase::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    RecordSet set(*book);
    if (query)
        set.setQuerySource(BodyQuery("section"));
    QVERIFY(set.refresh());
    if (readBeforeChange)
        QCOMPARE(bodies(set).size(), 3);

    // Works on the file by its path, past the open BookDatabase, as another program would. Section
    // 3 is deleted, so two entries remain.
    QVERIFY(executeSql(path, "UPDATE tblMain SET body = 'Changed section.', note = 'theirs' "
                             "WHERE ID = 2; DELETE FROM tblMain WHERE ID = 3"));
    // The same refresh has to replace texts already kept, change a note and drop the deleted
    // record.
    QVERIFY(set.refresh());
    QCOMPARE(bodies(set), QStringList({"Body of section 1.|", "Changed section.|theirs"}));
}

void tst_BookReading::ownNotesAreSeenWithoutRereading()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, plainSections(3)));
    QString error;
    std::unique_ptr<BookDatabase> book = BookDatabase::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    RecordSet set(*book);
    QVERIFY(set.refresh());
    QCOMPARE(bodies(set).size(), 3);
    set.moveFirst();
    set.setCurrentNote("mine");
    // The move is what stores the note; the file is checked right after it.
    set.moveNext();
    QCOMPARE(storedNote(path, 1).toString(), QString("mine"));

    // Only the first body contains "section 1", so one entry is expected, and it must already
    // carry the new note.
    set.setQuerySource(BodyQuery("section 1"));
    QVERIFY(set.refresh());
    QCOMPARE(bodies(set), QStringList({"Body of section 1.|mine"}));
    // Back to the table: the note has to be there too, whichever source the set uses.
    set.setTableSource();
    QVERIFY(set.refresh());
    QCOMPARE(bodies(set).first(), QString("Body of section 1.|mine"));
}

void tst_BookReading::notesChangedElsewhereAreSeenAtTheNextMove()
{
    ReadBook read;
    QVERIFY(read.open());
    RecordSet &set = *read.set;

    QVERIFY(executeSql(read.path, "UPDATE tblMain SET note = 'theirs' WHERE ID = 2"));
    // There is no refresh here; the move alone must notice the change in the file.
    set.moveFirst();
    // The second argument looks one record ahead, to section 2, without moving there.
    QCOMPARE(set.field("note", 1), QVariant("theirs"));
    // The search ignores case: "THEIRS" finds "theirs".
    set.findFirst(NoteContains{"THEIRS"});
    QVERIFY(!set.noMatch());
    QCOMPARE(set.field("ID").toInt(), 2);
}

void tst_BookReading::refusedReadWaitsForTheNextMove()
{
    ReadBook read;
    // Only the index is read, so the move below has to go to the file for the text.
    QVERIFY(read.open(false));
    RecordSet &set = *read.set;
    SqliteConnection other;
    QString error;
    QVERIFY(other.open(read.path, SQLITE_OPEN_READWRITE, &error));
    // The exclusive transaction keeps other connections from reading until COMMIT. Setting page to
    // itself writes to the file but leaves its values alone.
    QVERIFY(other.exec("BEGIN EXCLUSIVE; UPDATE tblMain SET page = page", &error));

    set.moveNext();
    QVERIFY(!set.isTextRead());
    // A refused reading is reported apart from an empty text, since the body is null meanwhile.
    QVERIFY(set.readRefused());
    QVERIFY(set.field("body").isNull());
    QVERIFY(other.exec("COMMIT", &error));
    // Within the same move the file is not asked again, so a page waits on the lock once.
    QVERIFY(!set.isTextRead(1));
    QVERIFY(!set.isTextRead());

    // Lifts the refusal, so the next question goes to the file again, where the lock is now gone.
    set.readAgain();
    QVERIFY(set.isTextRead());
    QCOMPARE(set.field("body"), QVariant("Body of section 2."));
    // The section after the current one can be read again as well.
    QVERIFY(set.isTextRead(1));
    QVERIFY(!set.readRefused());
}

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_BookReading)
#include "tst_bookreading.moc"
