// SPDX-License-Identifier: GPL-3.0-or-later
#include "filesizelimit.h"
#include "fixturebook.h"
#include "tools/newfile.h"
#include "tools/samplebook.h"

#include "app/fixedtables.h"
#include "data/sqlite.h"
#include "sharedfixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace {

// One row of tblMain as read back from the file. Rows are filled by position from the SELECT in
// initTestCase, so the order of the fields must follow its columns: swapping id and page would
// still compile.
struct StoredSection
{
    qint64 id;
    qint64 page;
    QString roman;
    QString body;
};

// What already occupies the target name. A dangling link is a case of its own because
// QFile::exists follows links and returns false for it, although the name is taken.
enum class Existing { Book, OtherFile, DanglingLink };

} // namespace

// Writes the sample book once, reads its sections into memory and checks them for numbering,
// pages, lengths and characters. Further tests write books of their own in separate folders and
// compare them with the first, or make the writing fail and check what is left behind. The shared
// book and its sections are only read after initTestCase, so the tests do not depend on each
// other's order.
class tst_SampleBook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sectionsAreNumbered();
    void numerals_data();
    void numerals();
    void fieldsAreStoredAsText();
    void pagesRiseWithSharedPagesAndGaps();
    void bodyLengthsVary();
    void paragraphsAreSeparatedByBlankLines();
    void bookContains_data();
    void bookContains();
    void sameBookEveryTime();
    void scaledBodiesRepeatTheText();
    void neverReplacesWhatIsThere_data();
    void neverReplacesWhatIsThere();
    void nameTakenMeanwhileIsKept_data();
    void nameTakenMeanwhileIsKept();
    void makesMissingFolders();
    void fullDiskLeavesNothing();
    void folderThatCannotBeMadeLeavesNothing();

private:
    // The folder is declared before the connection, so the connection is closed first and the
    // folder can then be removed.
    QTemporaryDir m_dir;
    QString m_book;
    SqliteConnection m_db;
    QList<StoredSection> m_sections;
};

// Runs once before the tests, and if it fails Qt Test does not run them. The listing after the
// write shows that no temporary file stays beside the book.
void tst_SampleBook::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_book = m_dir.filePath(QStringLiteral("Vestorin.mdb"));
    QString error;
    QVERIFY2(writeSampleBook(m_book, 1, &error), qPrintable(error));
    QCOMPARE(entriesOf(m_dir.path()), QStringList{QStringLiteral("Vestorin.mdb")});

    QVERIFY2(m_db.open(m_book, SQLITE_OPEN_READONLY, &error), qPrintable(error));
    SqliteStatement rows(m_db,
                         QStringLiteral("SELECT ID, page, roman, body FROM tblMain ORDER BY ID"));
    QVERIFY2(rows.isValid(), qPrintable(rows.error()));
    while (rows.step()) {
        m_sections.append({rows.column(0).toLongLong(), rows.column(1).toLongLong(),
                           rows.column(2).toString(), rows.column(3).toString()});
    }
    // step() returns false at the end of the rows and after an error alike, so the error is
    // checked to tell a full reading from one cut short.
    QVERIFY2(rows.error().isEmpty(), qPrintable(rows.error()));
}

void tst_SampleBook::sectionsAreNumbered()
{
    QCOMPARE(m_sections.size(), kSectionCount);
    for (int i = 0; i < kSectionCount; ++i) {
        QCOMPARE(m_sections.at(i).id, i + 1);
        QCOMPARE(m_sections.at(i).roman, romanNumeral(i + 1));
    }
}

void tst_SampleBook::numerals_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("roman");
    QTest::newRow("first") << 1 << "I";
    // The expected numerals are written out here, since sectionsAreNumbered relies on
    // romanNumeral. 49 is XL and IX, not IL.
    QTest::newRow("subtractive") << 49 << "XLIX";
    QTest::newRow("middle") << 144 << "CXLIV";
    QTest::newRow("last") << 165 << "CLXV";
}

void tst_SampleBook::numerals()
{
    QFETCH(int, id);
    QFETCH(QString, roman);
    // value() gives an empty section when the index is out of range, so a book that is too short
    // fails the comparison instead of stopping the program.
    QCOMPARE(m_sections.value(id - 1).roman, roman);
}

void tst_SampleBook::fieldsAreStoredAsText()
{
    SqliteStatement encoding(m_db, QStringLiteral("PRAGMA encoding"));
    QVERIFY(encoding.step());
    QCOMPARE(encoding.column(0).toString(), QStringLiteral("UTF-8"));

    // Counts the rows that meet all conditions at once: the page an integer, the other fields
    // text, and the note empty but not NULL. One row that differs lowers the count below
    // kSectionCount.
    SqliteStatement typed(
        m_db, QStringLiteral("SELECT count(*) FROM tblMain WHERE typeof(page) = 'integer' AND "
                             "typeof(roman) = 'text' "
                             "AND typeof(body) = 'text' AND typeof(note) = 'text' AND note = ''"));
    QVERIFY(typed.step());
    QCOMPARE(typed.column(0).toInt(), kSectionCount);
}

void tst_SampleBook::pagesRiseWithSharedPagesAndGaps()
{
    QCOMPARE(m_sections.first().page, 3);
    QVERIFY(m_sections.last().page <= 346);
    bool shared = false;
    bool gap = false;
    for (int i = 1; i < m_sections.size(); ++i) {
        // Pages may repeat or jump but not fall. Pages 5, 5, 8 would give the steps 0 and 3: the
        // first counts as a shared page, the second as a gap, and a step of 1 as neither.
        const qint64 step = m_sections.at(i).page - m_sections.at(i - 1).page;
        QVERIFY2(step >= 0, qPrintable(QStringLiteral("section %1").arg(i + 1)));
        shared = shared || step == 0;
        gap = gap || step >= 2;
    }
    QVERIFY(shared);
    QVERIFY(gap);
}

void tst_SampleBook::bodyLengthsVary()
{
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    qsizetype longest = 0;
    qsizetype longestRun = 0;
    for (int i = 0; i < m_sections.size(); ++i) {
        shortest = std::min(shortest, m_sections.at(i).body.size());
        longest = std::max(longest, m_sections.at(i).body.size());
        qsizetype run = 0;
        // Sums up to ten sections starting at i. Near the end fewer are left, and the bound keeps
        // j inside the list. The cast gives std::min two arguments of one type.
        for (int j = i; j < std::min(i + 10, int(m_sections.size())); ++j)
            run += m_sections.at(j).body.size();
        longestRun = std::max(longestRun, run);
    }
    QVERIFY2(shortest <= 1000, qPrintable(QString::number(shortest)));
    QVERIFY2(longest >= 10000, qPrintable(QString::number(longest)));
    // More than one page of ten sections can show.
    QVERIFY2(longestRun > 31500, qPrintable(QString::number(longestRun)));
}

void tst_SampleBook::paragraphsAreSeparatedByBlankLines()
{
    for (const StoredSection &section : std::as_const(m_sections)) {
        // An empty piece means a break at the start or end of the body, or two breaks in a row:
        // "a", two breaks and "b" split into "a", "" and "b". A single line break within a
        // paragraph is caught by the last check.
        const QStringList paragraphs = section.body.split(QStringLiteral("\r\n\r\n"));
        for (const QString &paragraph : paragraphs) {
            const QString where = QStringLiteral("section %1: %2").arg(section.id).arg(paragraph);
            QVERIFY2(!paragraph.isEmpty(), qPrintable(where));
            QVERIFY2(paragraph == paragraph.trimmed(), qPrintable(where));
            QVERIFY2(!paragraph.contains(u'\r') && !paragraph.contains(u'\n'), qPrintable(where));
        }
    }
}

void tst_SampleBook::bookContains_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("paragraph break") << "\r\n\r\n";
    QTest::newRow("a acute") << "á";
    QTest::newRow("i acute") << "í";
    QTest::newRow("apostrophe") << "'";
    QTest::newRow("double quote") << "\"";
}

void tst_SampleBook::bookContains()
{
    QFETCH(QString, text);
    // One section with the text is enough. The characters are there so that the sample exercises
    // accents, quotes and paragraph breaks.
    QVERIFY(std::any_of(m_sections.cbegin(), m_sections.cend(), [&](const StoredSection &section) {
        return section.body.contains(text);
    }));
}

// Compares whole files byte by byte, so nothing that changes from run to run, such as the time or
// a random number, may get into the book.
void tst_SampleBook::sameBookEveryTime()
{
    QTemporaryDir dir;
    const QString again = dir.filePath(QStringLiteral("Vestorin.mdb"));
    QString error;
    QVERIFY2(writeSampleBook(again, 1, &error), qPrintable(error));
    QCOMPARE(fileBytes(again), fileBytes(m_book));
}

void tst_SampleBook::scaledBodiesRepeatTheText()
{
    QTemporaryDir dir;
    const QString scaled = dir.filePath(QStringLiteral("Vestorin.mdb"));
    QString error;
    QVERIFY2(writeSampleBook(scaled, 3, &error), qPrintable(error));
    SqliteConnection db;
    QVERIFY2(db.open(scaled, SQLITE_OPEN_READONLY, &error), qPrintable(error));
    SqliteStatement rows(db, QStringLiteral("SELECT ID, page, body FROM tblMain ORDER BY ID"));
    int count = 0;
    while (rows.step()) {
        // count is both the index of the matching plain section and the number of rows read.
        // Comparing it afterwards catches a loop that ended early.
        const StoredSection &plain = m_sections.at(count++);
        QCOMPARE(rows.column(0).toLongLong(), plain.id);
        QCOMPARE(rows.column(1).toLongLong(), plain.page);
        // A scale of 3 gives the body three times with a blank line between the copies, so body A
        // becomes A, A, A as separate paragraphs. ID and page do not change.
        QCOMPARE(rows.column(2).toString(),
                 QStringList(3, plain.body).join(QStringLiteral("\r\n\r\n")));
    }
    QCOMPARE(count, kSectionCount);
}

void tst_SampleBook::neverReplacesWhatIsThere_data()
{
    QTest::addColumn<Existing>("existing");
    QTest::newRow("sample book") << Existing::Book;
    QTest::newRow("other file") << Existing::OtherFile;
    QTest::newRow("link to nothing") << Existing::DanglingLink;
}

// Writing to a taken name must fail, name the path in the error, and leave the folder as it was,
// with no temporary file added.
void tst_SampleBook::neverReplacesWhatIsThere()
{
    QFETCH(Existing, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vestorin.mdb"));
    const QString linkTarget = dir.filePath(QStringLiteral("elsewhere.mdb"));
    QString error;
    switch (existing) {
    case Existing::Book:
        QVERIFY2(writeSampleBook(path, 1, &error), qPrintable(error));
        break;
    case Existing::OtherFile: {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("my own notes\r\n");
        break;
    }
    case Existing::DanglingLink:
        QVERIFY(QFile::link(linkTarget, path));
        break;
    }
    const QByteArray before = fileBytes(path);
    const QStringList entries = entriesOf(dir.path());

    QVERIFY(!writeSampleBook(path, 1, &error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(entriesOf(dir.path()), entries);
    // Writing through the link would create its target, which a look at the link's own name could
    // miss.
    QVERIFY(!QFile::exists(linkTarget));
}

void tst_SampleBook::nameTakenMeanwhileIsKept_data()
{
    QTest::addColumn<Existing>("existing");
    QTest::newRow("other file") << Existing::OtherFile;
    QTest::newRow("link to nothing") << Existing::DanglingLink;
}

// Another program takes the name while the file is written: what it put there stays, whichever
// way this build puts a file in place.
void tst_SampleBook::nameTakenMeanwhileIsKept()
{
    QFETCH(Existing, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    const QString linkTarget = dir.filePath(QStringLiteral("elsewhere.txt"));
    // Stands in for the code that writes the contents. It fills the temporary file and then takes
    // the final name, so the clash arises after any check made beforehand. It returns true only if
    // both steps worked, so the failure expected below has to come from putting the file in place.
    const auto takeTheName = [&](const QString &temporaryPath, QString *) {
        QFile mine(temporaryPath);
        QFile theirs(path);
        return mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4
               && (existing == Existing::DanglingLink
                       ? QFile::link(linkTarget, path)
                       : theirs.open(QIODevice::NewOnly) && theirs.write("theirs") == 6);
    };
    QString error;
    QVERIFY(!createNewFile(path, takeTheName, &error));
    QCOMPARE(error, alreadyExists(path));
    if (existing == Existing::DanglingLink) {
        QCOMPARE(QFileInfo(path).symLinkTarget(), linkTarget);
        QVERIFY(!QFile::exists(linkTarget));
    } else {
        QCOMPARE(fileBytes(path), QByteArray("theirs"));
    }
    // Only the other program's entry is left, so the temporary file with "mine" has been removed.
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("notes.txt")});
}

void tst_SampleBook::makesMissingFolders()
{
    QTemporaryDir dir;
    // Two levels of folders are missing, and both have to be made.
    const QString path = dir.filePath(QStringLiteral("Vestorin/books/Vestorin.mdb"));
    QString error;
    QVERIFY2(writeSampleBook(path, 1, &error), qPrintable(error));
    QCOMPARE(fileBytes(path), fileBytes(m_book));
    QCOMPARE(entriesOf(dir.filePath(QStringLiteral("Vestorin/books"))),
             QStringList{QStringLiteral("Vestorin.mdb")});
}

void tst_SampleBook::fullDiskLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vestorin/Vestorin.mdb"));
    QString error;
    {
        // 64 * 1024 is 65536 bytes, less than the book needs, so the write fails partway. This
        // imitates a full disk without filling one.
        FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.active());
        QVERIFY(!writeSampleBook(path, 1, &error));
    }
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write the book file ") + path),
             qPrintable(error));
    // The folder made for it goes too.
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

void tst_SampleBook::folderThatCannotBeMadeLeavesNothing()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing"));
    // Creates a plain file where a folder would be needed. The unnamed QFile closes it at the end
    // of the statement.
    QVERIFY(QFile(file).open(QIODevice::NewOnly));
    QString error;
    QVERIFY(!writeSampleBook(file + QStringLiteral("/Vestorin.mdb"), 1, &error));
    QVERIFY2(error.contains(file), qPrintable(error));
    // The file in the way must remain, and nothing may be added beside it.
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("missing")});
}

QTEST_GUILESS_MAIN(tst_SampleBook)
#include "tst_samplebook.moc"
