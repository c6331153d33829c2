// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bookdatabase.h"
#include "data/notehistory.h"
#include "data/recordset.h"
#include "data/sqlite.h"
#include "fixturebook.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

// The texts kept for section `id`, oldest first; "NULL" for a note that had none.
QStringList historyOf(const QString &path, qint64 id)
{
    // Reads through a connection of its own, so it sees only what has been committed to the file.
    SqliteConnection connection;
    QString error;
    QStringList texts;
    // A file that cannot be opened gives a marker text, so that it is not mistaken for a section
    // without versions.
    if (!connection.open(path, SQLITE_OPEN_READONLY, &error))
        return {"<unreadable>"};
    // Some tests call this before tblNoteHistory exists; no row can come back then, and the list
    // stays empty.
    SqliteStatement select(connection, "SELECT note FROM tblNoteHistory WHERE section = ? "
                                       "ORDER BY ID");
    select.bind(1, id);
    // NULL and the empty text are kept apart, since a note can hold either and the history must
    // give back the right one.
    while (select.step())
        texts << (select.column(0).isNull() ? QString("NULL") : select.column(0).toString());
    return texts;
}

// Looks in the schema rather than at the rows, so an empty history table counts as present. False
// also stands for a file that could not be opened.
bool hasHistoryTable(const QString &path)
{
    SqliteConnection connection;
    QString error;
    if (!connection.open(path, SQLITE_OPEN_READONLY, &error))
        return false;
    SqliteStatement select(connection, "SELECT count(*) FROM sqlite_master WHERE name = "
                                       "'tblNoteHistory'");
    return select.step() && select.column(0).toInt() == 1;
}

// Section 1 starts with "first" and section 2 with NULL; section 3 keeps the note plainSections()
// gives it. The expected histories below are built on these values.
QList<FixtureSection> sectionsWithNotes()
{
    QList<FixtureSection> sections = plainSections(3);
    sections[0].note = "first";
    sections[1].note = QVariant(); // NULL
    return sections;
}

// Stands between the reader's text and the other program's when both are kept. The comparison is
// exact, line breaks included.
const QString kMarked = "\n\n-------- Written in the book file by another program --------\n";

} // namespace

// Every write of a note keeps the text it replaces, in the same transaction as the write.
class tst_NoteVersions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void versionsOfWrites_data();
    void versionsOfWrites();
    void failureBetweenTheStatementsLeavesNeither_data();
    void failureBetweenTheStatementsLeavesNeither();
    void bookWithoutHistoryStaysWithout();
    void autosaveRunIsOneVersion();
    void runGoesOn_data();
    void runGoesOn();
    void longOrEmptyingRunKeepsItsText_data();
    void longOrEmptyingRunKeepsItsText();
    void historyIsIndexedBySection();
    void changeElsewhereKeepsBoth_data();
    void changeElsewhereKeepsBoth();

private:
    bool openBook();
    qint64 rowidOf(qint64 id) const;

    // Declared before m_book, so it is destroyed after it: the book is closed before its directory
    // is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    // Null from init() until openBook() succeeds; rowidOf() needs it open.
    std::unique_ptr<BookDatabase> m_book;
};

// QTest runs this before each test function and again for each data row, so no row sees the notes
// or history another one left.
void tst_NoteVersions::init()
{
    // The book of the previous test is closed first, because replacing m_dir deletes the directory
    // its file lies in.
    m_book.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(m_path, sectionsWithNotes()));
}

bool tst_NoteVersions::openBook()
{
    QString error;
    m_book = BookDatabase::open(m_path, &error);
    if (!m_book)
        qWarning("%s", qPrintable(error));
    return m_book != nullptr;
}

// Tests name sections by ID, while writeNote() takes a rowid. The rows are read anew at each call
// and searched in order; -1 means that no row has the ID.
qint64 tst_NoteVersions::rowidOf(qint64 id) const
{
    std::vector<BookRow> rows;
    m_book->readAll(rows, nullptr, false);
    for (const BookRow &row : rows) {
        if (row.id.toLongLong() == id)
            return row.rowid;
    }
    return -1;
}

void tst_NoteVersions::versionsOfWrites_data()
{
    // Steps: "1=text" this program writes section 1, "2=text" section 2, "other=text"
    // another program writes section 1, "leave" the reader leaves the section.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("history"); // of section 1
    // The first write replaces "first", which is kept. "a" and "ab" are only stages of the same
    // run, so replacing them adds nothing.
    QTest::newRow("one run") << QStringList{"1=a", "1=ab", "1=abc"} << QStringList{"first"};
    // Leaving ends the run, so "a" counts as a finished text and is kept when "ab" replaces it.
    QTest::newRow("left between") << QStringList{"1=a", "leave", "1=ab"}
                                  << QStringList{"first", "a"};
    QTest::newRow("another section between")
        << QStringList{"1=a", "2=x", "1=ab"} << QStringList{"first", "a"};
    // The note found is "z", not the "a" this program last wrote, so the run is over and "z" is
    // kept. "a" was overwritten by plain SQL and never reaches the history.
    QTest::newRow("another program between")
        << QStringList{"1=a", "other=z", "1=ab"} << QStringList{"first", "z"};
    QTest::newRow("same text again") << QStringList{"1=first"} << QStringList{};
    // "first" equals the last text written, but that went to section 2. If only the texts were
    // compared, the write to section 1 would pass for a continued run and its "first" would be
    // lost.
    QTest::newRow("old note the text last written to another section")
        << QStringList{"2=first", "1=new"} << QStringList{"first"};
}

void tst_NoteVersions::versionsOfWrites()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, history);
    QVERIFY(openBook());
    for (const QString &step : steps) {
        // The part before the first "=" is the target and all the rest is the text, so a text may
        // itself contain "=". "leave" has no "=" and gives an empty text.
        const QString what = step.section('=', 0, 0);
        const QString text = step.section('=', 1);
        QString error;
        // The text of an "other" step is pasted into the SQL, so it must not contain a single
        // quote.
        if (what == "leave")
            m_book->endNoteRun();
        else if (what == "other")
            QVERIFY(executeSql(m_path, "UPDATE tblMain SET note = '" + text + "' WHERE ID = 1"));
        else
            QVERIFY2(m_book->writeNote(rowidOf(what.toInt()), text, &error), qPrintable(error));
    }
    QCOMPARE(historyOf(m_path, 1), history);
    // Takes the expected note from the last step, so each row has to end with a write to section
    // 1.
    QCOMPARE(storedNote(m_path, 1).toString(), steps.last().section('=', 1));
}

void tst_NoteVersions::failureBetweenTheStatementsLeavesNeither_data()
{
    QTest::addColumn<QString>("refuse");
    QTest::addColumn<bool>("historyBefore");
    // The update fails after the old text has gone into the history.
    QTest::newRow("update refused") << "update" << false;
    QTest::newRow("update refused, history present") << "update" << true;
    // Both statements succeed, and the commit cannot take the file.
    QTest::newRow("commit refused") << "commit" << false;
}

void tst_NoteVersions::failureBetweenTheStatementsLeavesNeither()
{
    QFETCH(QString, refuse);
    QFETCH(bool, historyBefore);
    QVERIFY(openBook());
    QString error;
    // Writing section 2 creates the history table and leaves section 1 without versions.
    if (historyBefore)
        QVERIFY(m_book->writeNote(rowidOf(2), "kept", &error));
    const QStringList before = historyOf(m_path, 1);

    // Declared outside the branch so that its open read lasts until the COMMIT below.
    SqliteConnection reader;
    if (refuse == "update") {
        // The condition is false for 'lost' alone, so the later write of "later" passes it.
        QVERIFY(executeSql(m_path, checkOnTblMain("note IS NOT 'lost'", "refused here")));
    } else {
        // A reader in the middle of a read keeps the commit from taking the file.
        QVERIFY(reader.open(m_path, SQLITE_OPEN_READONLY, &error));
        // BEGIN by itself takes no lock in SQLite; the SELECT does, and the transaction holds it
        // afterwards.
        QVERIFY(reader.exec("BEGIN; SELECT count(*) FROM tblMain", &error));
    }
    QVERIFY(!m_book->writeNote(rowidOf(1), "lost", &error));
    QVERIFY(!error.isEmpty());
    // Gives up the read lock, which would otherwise make the write of "later" fail as well.
    reader.exec("COMMIT", nullptr);

    QCOMPARE(storedNote(m_path, 1), QVariant("first"));
    QCOMPARE(historyOf(m_path, 1), before);
    // Creating the table belongs to the same transaction: where there was none before, the failed
    // write must not leave an empty one.
    QCOMPARE(hasHistoryTable(m_path), historyBefore);
    // The book is not left inside the failed transaction.
    QVERIFY2(m_book->writeNote(rowidOf(1), "later", &error), qPrintable(error));
    // "first" appears once. The refused attempt added no version, and "lost" does not count as the
    // text last written.
    QCOMPARE(historyOf(m_path, 1), before + QStringList{"first"});
}

void tst_NoteVersions::bookWithoutHistoryStaysWithout()
{
    QVERIFY(openBook());
    RecordSet set(*m_book);
    QVERIFY(set.refresh());
    // Goes through every section, so that reading notes and then flushing without an edit is shown
    // to write nothing.
    for (set.moveFirst(); !set.eof(); set.moveNext())
        QVERIFY(set.isTextRead());
    QVERIFY(set.flushNotes());
    QVERIFY(!hasHistoryTable(m_path));

    set.moveLast();
    set.setCurrentNote("third");
    QVERIFY(set.flushNotes());
    QVERIFY(hasHistoryTable(m_path));
    // The replaced note was empty but not NULL, and it still gets a version of its own.
    QCOMPARE(historyOf(m_path, 3), QStringList{""});
}

void tst_NoteVersions::autosaveRunIsOneVersion()
{
    QVERIFY(openBook());
    RecordSet set(*m_book);
    QVERIFY(set.refresh());
    // Each flush is a separate write to the file; together they still form one run, so only the
    // text from before it is kept.
    for (const char *typed : {"first a", "first ab", "first abc"}) {
        set.setCurrentNote(typed);
        QVERIFY(set.flushNotes());
    }
    QCOMPARE(historyOf(m_path, 1), QStringList{"first"});

    // Going to the next section and back ends the run even though nothing was edited there, so
    // "first abc" becomes a version at the next write.
    set.moveNext();
    set.movePrevious();
    set.setCurrentNote("first abcd");
    QVERIFY(set.flushNotes());
    QCOMPARE(historyOf(m_path, 1), QStringList({"first", "first abc"}));
    QCOMPARE(storedNote(m_path, 1), QVariant("first abcd"));
}

void tst_NoteVersions::runGoesOn_data()
{
    QTest::addColumn<qint64>("runMs");
    QTest::addColumn<QString>("lastSaved");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("goesOn");
    const qint64 minute = 60 * 1000;
    QTest::newRow("typing on") << minute << "A paragraph"
                               << "A paragraph and more" << true;
    QTest::newRow("a word taken back") << minute << "A paragraph"
                                       << "A paragr" << true;
    // Only "two" goes: "One " at the start and " three four" at the end remain, 15 of 18
    // characters. Counting the common beginning alone would give 4 of 18 and end the run.
    QTest::newRow("a word changed inside") << minute << "One two three four"
                                           << "One 2 three four" << true;
    // Four of eight characters remain; exactly half is still enough to go on.
    QTest::newRow("half removed") << minute << "abcdefgh"
                                  << "abcd" << true;
    QTest::newRow("most removed") << minute << "A paragraph typed"
                                  << "A " << false;
    QTest::newRow("typed over") << minute << "A paragraph typed"
                                << "Something else" << false;
    QTest::newRow("emptied") << minute << "A paragraph"
                             << "" << false;
    // The limit itself is excluded: 599999 ms goes on, 600000 ms does not.
    QTest::newRow("just short of ten minutes") << 10 * minute - 1 << "A paragraph"
                                               << "A paragraph." << true;
    QTest::newRow("ten minutes") << 10 * minute << "A paragraph"
                                 << "A paragraph." << false;
}

// The rule is a static function of the age and the two texts, so it is tested here without opening
// a book.
void tst_NoteVersions::runGoesOn()
{
    QFETCH(qint64, runMs);
    QFETCH(QString, lastSaved);
    QFETCH(QString, next);
    QFETCH(bool, goesOn);
    QCOMPARE(NoteHistory::runGoesOn(runMs, lastSaved, next), goesOn);
}

void tst_NoteVersions::longOrEmptyingRunKeepsItsText_data()
{
    QTest::addColumn<QString>("began"); // when the run's first version was kept, as SQL
    QTest::addColumn<QString>("next");
    QTest::addColumn<QStringList>("history");
    // The SQL expression "saved" sets the column to itself and leaves the time as it was; the
    // quoted date in the last row makes the run far older than ten minutes.
    QTest::newRow("typing on") << "saved"
                               << "first paragraph, and on" << QStringList{"first"};
    QTest::newRow("typed over") << "saved"
                                << "x" << QStringList({"first", "first paragraph"});
    QTest::newRow("after ten minutes")
        << "'2000-01-01T00:00:00.000Z'"
        << "first paragraph, and on" << QStringList({"first", "first paragraph"});
}

void tst_NoteVersions::longOrEmptyingRunKeepsItsText()
{
    QFETCH(QString, began);
    QFETCH(QString, next);
    QFETCH(QStringList, history);
    QVERIFY(openBook());
    RecordSet set(*m_book);
    QVERIFY(set.refresh());
    set.setCurrentNote("first paragraph");
    QVERIFY(set.flushNotes());
    // Changes the age of the run between its two writes. Only the row holding "first" exists by
    // now, so the missing WHERE does no more than that.
    QVERIFY(executeSql(m_path, "UPDATE tblNoteHistory SET saved = " + began));
    set.setCurrentNote(next);
    QVERIFY(set.flushNotes());
    QCOMPARE(historyOf(m_path, 1), history);
    QCOMPARE(storedNote(m_path, 1), QVariant(next));
}

void tst_NoteVersions::historyIsIndexedBySection()
{
    // Opens the file anew at each call, so the plan reflects the indexes present at that moment.
    const auto plan = [this] {
        SqliteConnection connection;
        QString error;
        if (!connection.open(m_path, SQLITE_OPEN_READONLY, &error))
            return QString("<unreadable>");
        SqliteStatement explain(connection, "EXPLAIN QUERY PLAN SELECT ID FROM tblNoteHistory "
                                            "WHERE section = 1 ORDER BY section, ID");
        QString steps;
        // Column 3 of EXPLAIN QUERY PLAN holds the readable description of each step.
        while (explain.step())
            steps += explain.column(3).toString() + ";";
        return steps;
    };
    // A table of an earlier run, without the index, gets it at its next write.
    QVERIFY(executeSql(m_path, "CREATE TABLE tblNoteHistory (ID INTEGER PRIMARY KEY, section "
                               "INTEGER, saved TEXT, note TEXT)"));
    QVERIFY2(!plan().contains("USING COVERING INDEX"), qPrintable(plan()));
    QVERIFY(openBook());
    QVERIFY(m_book->writeNote(rowidOf(1), "second", nullptr));
    // ID is the rowid, which SQLite stores in every index entry, so an index on section alone
    // answers the query without touching the table.
    QVERIFY2(plan().contains("USING COVERING INDEX tblNoteHistory_section (section=?)"),
             qPrintable(plan()));
    // Entries of one section already lie in ID order; a temporary B-tree would mean that SQLite
    // had to sort them.
    QVERIFY2(!plan().contains("TEMP B-TREE"), qPrintable(plan()));
}

void tst_NoteVersions::changeElsewhereKeepsBoth_data()
{
    QTest::addColumn<QString>("theirs"); // what another program writes, as SQL
    QTest::addColumn<QString>("mine");   // what the reader leaves in the box
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("told");
    // The reader's text comes first, then the marker, then the other program's text, and the
    // reader is told.
    QTest::newRow("both edited") << "'theirs'"
                                 << "first, mine"
                                 << "first, mine" + kMarked + "theirs" << true;
    // The box again holds what was read, so there is no edit to save and the other program's text
    // stands.
    QTest::newRow("reader back to the text read") << "'theirs'"
                                                  << "first"
                                                  << "theirs" << false;
    QTest::newRow("both wrote the same") << "'first, mine'"
                                         << "first, mine"
                                         << "first, mine" << false;
    // A NULL note has no text to preserve, so neither the marker nor a message is due.
    QTest::newRow("other program emptied it") << "NULL"
                                              << "first, mine"
                                              << "first, mine" << false;
}

void tst_NoteVersions::changeElsewhereKeepsBoth()
{
    QFETCH(QString, theirs);
    QFETCH(QString, mine);
    QFETCH(QString, stored);
    QFETCH(bool, told);
    QVERIFY(openBook());
    RecordSet set(*m_book);
    QSignalSpy keptBoth(&set, &RecordSet::notesKeptBoth);
    QVERIFY(set.refresh());
    QCOMPARE(set.field("note"), QVariant("first"));
    // Starts the edit while the file still holds "first", so the other program's write falls
    // between the reading and the saving.
    set.setCurrentNote("first, min");
    QVERIFY(executeSql(m_path, "UPDATE tblMain SET note = " + theirs + " WHERE ID = 1"));
    set.setCurrentNote(mine);

    // Moving away saves the pending note without a call to flushNotes().
    set.moveNext();
    QCOMPARE(storedNote(m_path, 1).toString(), stored);
    QCOMPARE(keptBoth.size(), told ? 1 : 0);
    if (told)
        QVERIFY(keptBoth.first().first().toString().startsWith("The note of section I was"));
    set.movePrevious();
    QCOMPARE(set.field("note").toString(), stored);
    // Once written, the next edit goes on from the note as it now stands.
    set.setCurrentNote(stored + "!");
    QVERIFY(set.flushNotes());
    QCOMPARE(storedNote(m_path, 1).toString(), stored + "!");
    // The second save starts from the joined text, so it is no new conflict: no second marker is
    // added and the signal is not sent again.
    QCOMPARE(keptBoth.size(), told ? 1 : 0);
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_NoteVersions)
#include "tst_noteversions.moc"
