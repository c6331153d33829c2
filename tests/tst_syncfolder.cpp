// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/singlecopy.h"
#include "data/bookdatabase.h"
#include "data/booklock.h"
#include "data/conflictcopies.h"
#include "data/recordset.h"
#include "data/sqlite.h"
#include "fixturebook.h"
#include "syncthingpair.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using Side = SyncthingPair::Side;

namespace {

// Side A is where init() creates the book and B gets it through syncthing. The tests change one
// side or both, call waitInSync(), and then compare what the two folders hold.
constexpr Side A = SyncthingPair::A;
constexpr Side B = SyncthingPair::B;

// Neither text contains the other, so a check can tell which computer a note came from, and
// counting one text in a merged note does not count the other.
const QString kMine = QStringLiteral("Typed on this computer.");
const QString kTheirs = QStringLiteral("Typed on the other computer.");
// An upper bound of 60 seconds, not a delay: the waits that use it end as soon as the condition
// holds or the process finishes.
constexpr int kWaitMs = 60 * 1000;

// Writes a note the way the program does, through a connection of its own.
bool writeNoteElsewhere(const QString &path, qint64 id, const QString &note)
{
    QString error;
    // The handle lives until this function returns, so the helper no longer holds the book open
    // when the caller starts to wait for syncthing.
    const auto database = BookDatabase::open(path, &error);
    std::vector<BookRow> rows;
    if (!database || !database->readAll(rows, &error)) {
        qWarning("%s: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    // Callers know a section by its ID, but writeNote() wants the rowid, so the row is looked up
    // first. An ID that is not in the book ends in a warning and false, never in a silent success.
    for (const BookRow &row : rows) {
        if (row.id.toLongLong() == id) {
            if (database->writeNote(row.rowid, note, &error))
                return true;
            qWarning("%s: %s", qPrintable(path), qPrintable(error));
            return false;
        }
    }
    qWarning("%s: no section %lld", qPrintable(path), id);
    return false;
}

// The notes that are not empty, as "ID: note", and SQLite's verdict on the file.
QStringList bookState(const QString &path)
{
    // Read-only, so looking at the state does not itself change a file that syncthing watches.
    SqliteConnection connection;
    QString error;
    // A book that cannot be opened yields a list of just the error text. That differs from the
    // expected lists, so the comparison fails and prints the reason.
    if (!connection.open(path, SQLITE_OPEN_READONLY, &error))
        return {error};
    QStringList state;
    // ORDER BY makes the lists of two books comparable. A NULL note is left out like an empty one,
    // because NULL <> '' is not true in SQL.
    SqliteStatement notes(connection, QStringLiteral("SELECT ID, note FROM tblMain WHERE "
                                                     "note <> '' ORDER BY ID"));
    while (notes.step())
        state << notes.column(0).toString() + QStringLiteral(": ") + notes.column(1).toString();
    // A sound file answers with the single row "ok", a damaged one with a row for each problem
    // found. The verdict comes after the notes, so last() on the result of a sound book is
    // "integrity: ok".
    SqliteStatement check(connection, QStringLiteral("PRAGMA integrity_check"));
    while (check.step())
        state << QStringLiteral("integrity: ") + check.column(0).toString();
    return state;
}

QStringList conflictCopies(const QString &folder)
{
    // Eight digits, six digits and seven letters or digits must follow in this order. The anchors
    // keep the book itself and the lock file from being taken for a copy.
    static const QRegularExpression syncthingName(
        QStringLiteral("^Vestorin\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}\\.mdb$"));
    QStringList copies;
    // Subfolders are not searched, so a copy that the merge has moved aside no longer counts here.
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        if (syncthingName.match(name).hasMatch())
            copies << QDir(folder).filePath(name);
    }
    return copies;
}

} // namespace

// The book in a folder that a real sync tool keeps equal on two computers, here two
// syncthing instances on the loopback.
class tst_SyncFolder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() and cleanupTestCase() once, and init() and cleanup() around
    // each test function. One running pair therefore serves all the tests, while each test starts
    // from a fresh book.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void replacedUnderOpenBook();
    void carriedLockKeepsNobodyOut();
    void conflictCopyMergedOnce();

private:
    // Each test function's book lies in a folder of its own, away from the others' leftovers.
    QString bookFolder(Side side) const;
    QString book(Side side) const { return bookFolder(side) + QStringLiteral("/Vestorin.mdb"); }

    // Declared before m_pair and so destroyed after it. XDG_CONFIG_HOME points into this folder
    // for the whole run.
    QTemporaryDir m_config;
    std::unique_ptr<SyncthingPair> m_pair;
};

QString tst_SyncFolder::bookFolder(Side side) const
{
    // Qt Test has already set the current function's name when it calls init(), so the folder made
    // there is the one the test body then uses.
    return m_pair->folder(side) + u'/' + QString::fromLatin1(QTest::currentTestFunction());
}

void tst_SyncFolder::initTestCase()
{
    // A skip in initTestCase() skips all the test functions, so none of them runs with a null
    // m_pair.
    if (!SyncthingPair::isInstalled())
        QSKIP("syncthing is not on PATH (Debian package syncthing)");
    // The program's settings lock, away from the other tests' running at the same time.
    QVERIFY(m_config.isValid());
    // Child processes inherit this too, so the merge tool started in carriedLockKeepsNobodyOut()
    // uses the same folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    m_pair = std::make_unique<SyncthingPair>(QStringLiteral(ORSAVINE_SYNCTHING_HOMES));
    QVERIFY2(m_pair->start(), qPrintable(m_pair->errorString()));
}

void tst_SyncFolder::init()
{
    QVERIFY(QDir().mkpath(bookFolder(A)));
    QVERIFY(writeFixtureBook(book(A), plainSections(4)));
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    // Equal bytes on B show that the pair really carries files before a test relies on it.
    QCOMPARE(fileBytes(book(B)), fileBytes(book(A)));
}

void tst_SyncFolder::cleanup()
{
    // A test that failed while the two were apart leaves them joined for the next.
    QVERIFY2(m_pair->resume(), qPrintable(m_pair->errorString()));
}

void tst_SyncFolder::cleanupTestCase()
{
    m_pair.reset();
}

// When B's change arrives, syncthing renames a new file over A's book while the program has it
// open. The open connection still refers to the old file, so the next note must find its way into
// the new one.
void tst_SyncFolder::replacedUnderOpenBook()
{
    QString error;
    auto database = BookDatabase::open(book(A), &error);
    QVERIFY2(database, qPrintable(error));
    auto set = std::make_unique<RecordSet>(*database);
    QVERIFY2(set->refresh(), qPrintable(set->lastError()));
    QCOMPARE(set->field("ID").toLongLong(), qint64(1));
    QCOMPARE(set->field("note").toString(), QString());
    const auto before = fileIdentity(book(A));

    QVERIFY(writeNoteElsewhere(book(B), 2, kTheirs));
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    QCOMPARE(storedNote(book(A), 2).toString(), kTheirs);
    // This is the precondition of the test: had the file been changed in place, the write below
    // would not meet a replaced book.
    QVERIFY2(fileIdentity(book(A)) != before,
             "syncthing wrote into the open book instead of renaming a new file over it");

    QSignalSpy failures(set.get(), &RecordSet::noteWriteFailed);
    set->setCurrentNote(kMine);
    // Kept in a variable because the failure message reads the spy, which is filled during this
    // call. The note goes to section 1, the current record checked above.
    const bool written = set->flushNotes();
    QVERIFY2(written, failures.isEmpty() ? "" : qPrintable(failures.first().first().toString()));
    // The program closed.
    set.reset();
    // The record set was built on *database, so it has to be gone before the database is closed.
    database.reset();

    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    // Both notes must survive. A write into the replaced file would lose "1: …", and putting the
    // old file back over the new one would lose "2: …".
    const QStringList expected{"1: " + kMine, "2: " + kTheirs, "integrity: ok"};
    QCOMPARE(bookState(book(A)), expected);
    QCOMPARE(bookState(book(B)), expected);
}

// The lock file lies in the synced folder, so B receives a copy of it although no program has B's
// book open. The lock is the kernel's hold on A's file, not the mere presence of a file, so a
// merge on B must still go through.
void tst_SyncFolder::carriedLockKeepsNobodyOut()
{
#ifdef ORSAVINE_PLAIN_PLATFORM
    QSKIP("the kernel's lock is the Linux platform code's; the plain one keeps a QLockFile");
#endif
    SingleCopy program;
    QVERIFY(program.claim(book(A)));
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    QVERIFY2(QFile::exists(bookLockPath(book(B))), "syncthing did not carry the lock file over");

    QTemporaryDir other;
    const QString notes = other.filePath("Vestorin.mdb");
    QList<FixtureSection> sections = plainSections(4);
    // Index 1 is the section with ID 2, hence "2: …" in the expected state.
    sections[1].note = kTheirs;
    QVERIFY(writeFixtureBook(notes, sections));
    QProcess tool;
    // The tool runs as a process of its own, as on a second computer, while this process keeps its
    // claim on A's book.
    tool.start(QStringLiteral(ORSAVINE_BOOK_TOOL), {QStringLiteral("merge-notes"), notes, book(B)});
    QVERIFY2(tool.waitForFinished(kWaitMs), "orsavine-book merge-notes did not end");
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
             tool.readAllStandardError().constData());

    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    const QStringList expected{"2: " + kTheirs, "integrity: ok"};
    QCOMPARE(bookState(book(A)), expected);
    QCOMPARE(bookState(book(B)), expected);
}

// Both sides change section 3 while apart, so neither file is a successor of the other. Syncthing
// keeps one as the book and renames the other to a conflict copy.
void tst_SyncFolder::conflictCopyMergedOnce()
{
    QVERIFY2(m_pair->pause(), qPrintable(m_pair->errorString()));
    QVERIFY(writeNoteElsewhere(book(A), 3, kMine));
    QVERIFY(writeNoteElsewhere(book(B), 3, kTheirs));
    // Both changes known before the two meet again, as after days apart.
    QVERIFY2(m_pair->rescan(), qPrintable(m_pair->errorString()));
    QVERIFY2(m_pair->resume(), qPrintable(m_pair->errorString()));
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    // Either side may lose the conflict, so the copy is looked for on both.
    QTRY_VERIFY_WITH_TIMEOUT(!conflictCopies(bookFolder(A)).isEmpty()
                                 || !conflictCopies(bookFolder(B)).isEmpty(),
                             kWaitMs);
    // The copy is a file like any other: it reaches the side that did not make it.
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));

    for (Side side : {A, B}) {
        const QStringList copies = conflictCopies(bookFolder(side));
        QCOMPARE(copies.size(), 1);
        QCOMPARE(bookState(copies.first()).last(), QString("integrity: ok"));
        // One side's text is the book, the other's the copy, named after one of the two.
        QCOMPARE(QSet<QString>({storedNote(book(side), 3).toString(),
                                storedNote(copies.first(), 3).toString()}),
                 QSet<QString>({kMine, kTheirs}));
        // For a name ending in "-ABCDEFG.mdb" the part after the last hyphen is "ABCDEFG.mdb", and
        // cutting at the first dot leaves "ABCDEFG". Hyphens earlier in the path do not matter.
        const QString device = copies.first().section(u'-', -1).section(u'.', 0, 0);
        QVERIFY2(device == m_pair->deviceId(A).left(7) || device == m_pair->deviceId(B).left(7),
                 qPrintable(copies.first()));
    }
    QCOMPARE(bookState(book(A)), bookState(book(B)));

    // The next start on one side merges the copy into the book and moves it aside; the sync
    // tool carries both to the other side, where nothing is left to merge.
    {
        // The inner scope closes the book before the wait that follows.
        QString error;
        auto database = BookDatabase::open(book(A), &error);
        QVERIFY2(database, qPrintable(error));
        const ConflictMerge merged = mergeConflictCopies(*database);
        QCOMPARE(merged.merged.size(), 1);
        QCOMPARE(merged.sections, QStringList{"III"});
        QVERIFY(merged.unusable.isEmpty());
    }
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    // Nothing on B merges, so its copy disappears only when syncthing carries over the move made
    // on A. The second wait lets the moved file and the merged book arrive as well.
    QTRY_VERIFY_WITH_TIMEOUT(conflictCopies(bookFolder(B)).isEmpty(), kWaitMs);
    QVERIFY2(m_pair->waitInSync(), qPrintable(m_pair->errorString()));
    for (Side side : {A, B}) {
        QVERIFY(conflictCopies(bookFolder(side)).isEmpty());
        QCOMPARE(QDir(mergedCopiesFolder(book(side))).entryList(QDir::Files).size(), 1);
        const QString note = storedNote(book(side), 3).toString();
        // Exactly one occurrence, since a copy merged twice would repeat a text. The merge called
        // again below must find nothing on either side, or the two computers could go on adding to
        // each other's book.
        QCOMPARE(note.count(kMine), 1);
        QCOMPARE(note.count(kTheirs), 1);
        QString error;
        auto database = BookDatabase::open(book(side), &error);
        QVERIFY2(database, qPrintable(error));
        QVERIFY(mergeConflictCopies(*database).isEmpty());
    }
    QCOMPARE(bookState(book(A)), bookState(book(B)));
}

QTEST_GUILESS_MAIN(tst_SyncFolder)
#include "tst_syncfolder.moc"
