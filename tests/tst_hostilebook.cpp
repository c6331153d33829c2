// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bookdatabase.h"
#include "data/sqlite.h"
#include "fixturebook.h"
#include "tools/mergenotes.h"
#include "tools/notehistorycommands.h"
#include "data/notesbook.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// Checks that a book with unusual schema objects can neither lose notes nor stop one from being
// saved. Each test writes a fixture book into a temporary folder, adds triggers, a view or a
// history table by plain SQL, and then works on it through BookDatabase and the book tools. The
// helpers read the result back over read-only connections of their own, so what is compared is
// what reached the file. Section 3 is the one edited by the program, and the other notes serve as
// witnesses that nothing else changed.
constexpr int kSections = 7;

QList<FixtureSection> notedSections()
{
    QList<FixtureSection> sections = plainSections(kSections);
    for (FixtureSection &section : sections)
        section.note = QStringLiteral("Note ") + section.id.toString();
    return sections;
}

// Every record as "ID:note", in ID order.
QStringList recordsOf(const QString &path)
{
    SqliteConnection connection;
    QString error;
    // The error becomes the only entry, so a failed open shows its reason in the comparison
    // instead of passing for an empty book.
    if (!connection.open(path, SQLITE_OPEN_READONLY, &error))
        return {error};
    QStringList records;
    // The order makes list positions dependable: at(2) is section 3.
    SqliteStatement rows(connection, QStringLiteral("SELECT ID, note FROM tblMain ORDER BY ID"));
    while (rows.step())
        records << rows.column(0).toString() + u':' + rows.column(1).toString();
    return records;
}

QStringList expectedRecords(const QString &changedNote)
{
    QStringList records;
    // With "Mine" this gives "1:Note 1", "2:Note 2", "3:Mine" and so on up to 7, the form that
    // recordsOf() returns.
    for (int id = 1; id <= kSections; ++id)
        records << QString::number(id) + u':'
                       + (id == 3 ? changedNote : QStringLiteral("Note ") + QString::number(id));
    return records;
}

QString integrityOf(const QString &path)
{
    SqliteConnection connection;
    QString error;
    if (!connection.open(path, SQLITE_OPEN_READONLY, &error))
        return error;
    SqliteStatement check(connection, QStringLiteral("PRAGMA integrity_check"));
    // SQLite answers with the single row "ok" when it finds no damage. Otherwise the first
    // problem, or the statement's own error, is returned for the comparison to show.
    return check.step() ? check.column(0).toString() : check.error();
}

qint64 countOf(const QString &path, const QString &sql, const QVariant &value = QVariant())
{
    SqliteConnection connection;
    QString error;
    // -1 stands for a book that could not be opened. The last line gives the same when the query
    // yields no row, as when its table does not exist, and so differs from a true count of 0.
    if (!connection.open(path, SQLITE_OPEN_READONLY, &error))
        return -1;
    SqliteStatement count(connection, sql);
    // A null value means that the statement has no parameter to bind.
    if (!value.isNull())
        count.bind(1, value);
    return count.step() ? count.column(0).toLongLong() : -1;
}

} // namespace

class tst_HostileBook : public QObject
{
    Q_OBJECT

private slots:
    void triggersNeverRun_data();
    void triggersNeverRun();
    void aViewIsNoBook();
    void foreignHistoryNeverStopsANote_data();
    void foreignHistoryNeverStopsANote();
    void historyOfOursIsKept();
};

void tst_HostileBook::triggersNeverRun_data()
{
    QTest::addColumn<QString>("trigger");
    // If it ran, a single edit would leave only the edited section, and the comparison of all
    // seven records would show it.
    QTest::newRow("deletes the other sections")
        << "CREATE TRIGGER wipe AFTER UPDATE OF note ON tblMain BEGIN "
           "DELETE FROM tblMain WHERE ID <> NEW.ID; END";
    QTest::newRow("empties the other notes")
        << "CREATE TRIGGER wipe AFTER UPDATE ON tblMain BEGIN "
           "UPDATE tblMain SET note = NULL WHERE ID <> NEW.ID; END";
    // Brings its own history table with one old version in it, so that a wipe would show in the
    // count.
    QTest::newRow("empties the history")
        << "CREATE TABLE tblNoteHistory (ID INTEGER PRIMARY KEY, section INTEGER, saved TEXT, "
           "note TEXT); INSERT INTO tblNoteHistory VALUES (1, 1, '2020-01-01', 'Old 1'); "
           "CREATE TRIGGER wipe AFTER INSERT ON tblNoteHistory BEGIN "
           "DELETE FROM tblNoteHistory WHERE ID <> NEW.ID; END";
    // If this one ran, the update would be aborted and writeNote() would fail.
    QTest::newRow("refuses the note") << "CREATE TRIGGER wipe BEFORE UPDATE ON tblMain BEGIN "
                                         "SELECT RAISE(ABORT, 'no notes here'); END";
}

void tst_HostileBook::triggersNeverRun()
{
    QFETCH(QString, trigger);
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, notedSections()));
    QVERIFY(executeSql(path, trigger));
    // -1 where the trigger's row created no history table, which is why the later counts start
    // from max(kept, 0). That gives 1 after the first write, or 2 where one old version was there
    // before.
    const qint64 kept = countOf(path, "SELECT count(*) FROM tblNoteHistory");

    // The program's own write.
    QString error;
    {
        // The block closes the book before the helpers open the file again.
        const auto book = BookDatabase::open(path, &error);
        QVERIFY2(book, qPrintable(error));
        QVERIFY2(book->writeNote(3, "Mine", &error), qPrintable(error));
        QVERIFY(book->historyProblem().isEmpty());
    }
    QCOMPARE(recordsOf(path), expectedRecords("Mine"));
    // One more version: writing a note puts the text it replaces into the history.
    QCOMPARE(countOf(path, "SELECT count(*) FROM tblNoteHistory"), std::max<qint64>(kept, 0) + 1);
    QCOMPARE(integrityOf(path), QString("ok"));

    // The book tool's, from another book.
    const QString from = dir.filePath("A.mdb");
    QList<FixtureSection> other = notedSections();
    // Index 2 is section 3. The two books now differ only there, so the merge has one note to
    // change and adds one version, the second since kept was counted.
    other[2].note = "Theirs";
    QVERIFY(writeFixtureBook(from, other));
    QStringList lines;
    QVERIFY2(mergeNotes(from, path, &lines, &error), qPrintable(error));
    QCOMPARE(recordsOf(path).size(), kSections);
    // Asks only that their text is in the merged note, not that it is the whole of it.
    QVERIFY(recordsOf(path).at(2).contains("Theirs"));
    QCOMPARE(countOf(path, "SELECT count(*) FROM tblNoteHistory"), std::max<qint64>(kept, 0) + 2);
    QCOMPARE(integrityOf(path), QString("ok"));
}

void tst_HostileBook::aViewIsNoBook()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, notedSections()));
    // Its rows come from a table of another name: reading them would run the view's statement.
    QVERIFY(executeSql(path, "ALTER TABLE tblMain RENAME TO sections; "
                             "CREATE VIEW tblMain AS SELECT * FROM sections"));
    // Taken after the view is in place, so that the comparison at the end covers only what the two
    // refused openings did.
    const QByteArray before = fileBytes(path);

    QString error;
    QVERIFY(!BookDatabase::open(path, &error));
    // Both ways of opening a book must refuse with the same reason. The second puts the path in
    // front of it.
    QCOMPARE(error, QString("its tblMain is a view, and Orsavine reads a book only from a plain "
                            "table"));
    SqliteConnection connection;
    QVERIFY(!openNotesBook(connection, path, true, &error));
    QCOMPARE(error,
             path + ": its tblMain is a view, and Orsavine reads a book only from a plain table");
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(integrityOf(path), QString("ok"));
}

void tst_HostileBook::foreignHistoryNeverStopsANote_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("problem");
    QTest::newRow("other fields") << "CREATE TABLE tblNoteHistory (what TEXT, at TEXT)"
                                  << "it has other fields";
    // An insert that names only the four known fields would fail on this extra one, which may not
    // be null and has no default.
    QTest::newRow("one field more")
        << "CREATE TABLE tblNoteHistory (ID INTEGER PRIMARY KEY, section INTEGER, saved TEXT, "
           "note TEXT, who TEXT NOT NULL)"
        << "it has other fields";
    // The names and types are the usual ones. The constraints alone make it count as other fields.
    QTest::newRow("NOT NULL")
        << "CREATE TABLE tblNoteHistory (ID INTEGER PRIMARY KEY, section INTEGER NOT NULL, "
           "saved TEXT NOT NULL, note TEXT NOT NULL)"
        << "it has other fields";
    QTest::newRow("STRICT") << "CREATE TABLE tblNoteHistory (ID INTEGER PRIMARY KEY, section "
                               "INTEGER, saved TEXT, note TEXT) STRICT"
                            << "it is a STRICT table";
    // 'Note 3' is the text that the first edit of section 3 would put into the history, so this
    // check would reject that very version.
    QTest::newRow("CHECK") << "CREATE TABLE tblNoteHistory (ID INTEGER PRIMARY KEY, section "
                              "INTEGER, saved TEXT, note TEXT CHECK (note <> 'Note 3'))"
                           << "it checks what it is given";
    // One version of a section would still fit. The second edit of section 3 below is the one that
    // would break the rule.
    QTest::newRow("UNIQUE") << "CREATE TABLE tblNoteHistory (ID INTEGER PRIMARY KEY, section "
                               "INTEGER UNIQUE, saved TEXT, note TEXT)"
                            << "it refuses a second version of a section";
    // The aliases give the view the same column names as the real table, so names alone cannot
    // tell them apart.
    QTest::newRow("a view") << "CREATE VIEW tblNoteHistory AS SELECT ID, roman AS section, "
                               "page AS saved, note FROM tblMain"
                            << "it is a view, not a table";
    // SQLite ignores case in names and keeps tables and indexes in one namespace, so this index
    // blocks the creation of a history table.
    QTest::newRow("an index") << "CREATE INDEX TBLNOTEHISTORY ON tblMain (page)"
                              << "it is an index, not a table";
}

void tst_HostileBook::foreignHistoryNeverStopsANote()
{
    QFETCH(QString, table);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, notedSections()));
    QVERIFY(executeSql(path, table));
    // SQLite keeps the text of each CREATE statement in its schema table. Finding exactly one
    // object with the row's own text, before and after, shows that theirs was neither dropped nor
    // replaced.
    const QString inSchema = "SELECT count(*) FROM sqlite_master WHERE sql = ?";
    QCOMPARE(countOf(path, inSchema, table), 1);

    QString error;
    {
        const auto book = BookDatabase::open(path, &error);
        QVERIFY2(book, qPrintable(error));
        const QString told = book->historyProblem();
        // The user has to learn which book it is, what is wrong with the table, that no versions
        // are kept and that notes are still saved.
        QVERIFY2(told.contains(path) && told.contains(problem) && told.contains("not being kept")
                     && told.contains("saved as usual"),
                 qPrintable(told));
        QVERIFY2(book->writeNote(3, "Mine", &error), qPrintable(error));
        // A second write to the same section, which is what the UNIQUE row needs to be put to the
        // test.
        QVERIFY2(book->writeNote(3, "Mine again", &error), qPrintable(error));
    }
    QCOMPARE(recordsOf(path), expectedRecords("Mine again"));
    QCOMPARE(integrityOf(path), QString("ok"));

    // The book tool writes the note too, and says why it shows no versions.
    QStringList lines;
    const QString from = dir.filePath("A.mdb");
    QList<FixtureSection> other = notedSections();
    other[0].note = "Theirs";
    QVERIFY(writeFixtureBook(from, other));
    QVERIFY2(mergeNotes(from, path, &lines, &error), qPrintable(error));
    QVERIFY(recordsOf(path).at(0).contains("Theirs"));
    // Reading versions is refused where writing notes was not, and so is restoring one below. The
    // message names the same problem as historyProblem() did.
    QVERIFY(!listHistory(path, QString(), &lines, &error));
    QVERIFY2(error.startsWith(path + ": its table tblNoteHistory is not Orsavine's (" + problem),
             qPrintable(error));
    QVERIFY(!restoreNote(path, "III", 1, &lines, &error));
    QVERIFY2(error.contains("is not Orsavine's"), qPrintable(error));
    // Their table is as it was, and the same schema object is there.
    QCOMPARE(countOf(path, inSchema, table), 1);
    QCOMPARE(integrityOf(path), QString("ok"));
}

void tst_HostileBook::historyOfOursIsKept()
{
    // The same shape written another way is ours.
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, notedSections()));
    // Lower case, a quoted name and different spacing are only another way to write the same
    // table, and an index that is not unique refuses nothing. None of it may count as foreign.
    QVERIFY(executeSql(path, "CREATE TABLE \"tblnotehistory\"(id integer primary key,section "
                             "integer,saved text,note text); CREATE INDEX bySection ON "
                             "tblNoteHistory (section)"));
    QString error;
    const auto book = BookDatabase::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    QCOMPARE(book->historyProblem(), QString());
    QVERIFY2(book->writeNote(3, "Mine", &error), qPrintable(error));
    // The history holds the replaced text, not "Mine". The book is still open here, so the version
    // must already be committed for this second connection to see it.
    QCOMPARE(countOf(path, "SELECT count(*) FROM tblNoteHistory WHERE note = 'Note 3'"), 1);
}

QTEST_GUILESS_MAIN(tst_HostileBook)
#include "tst_hostilebook.moc"
