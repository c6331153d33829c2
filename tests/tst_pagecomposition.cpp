// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bookdatabase.h"
#include "data/recordset.h"
#include "fixturebook.h"
#include "ui/main/pagecomposition.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A fixture book opened with its record set on the first record.
struct OpenBook
{
    // A fixture that cannot be written or opened leaves both pointers null, and a set that cannot
    // be read is dropped again, so one check of `set` in a test covers every step that can fail
    // here.
    explicit OpenBook(const QList<FixtureSection> &sections)
    {
        const QString path = dir.filePath("Vestorin.mdb");
        if (!writeFixtureBook(path, sections))
            return;
        QString error;
        database = BookDatabase::open(path, &error);
        if (database) {
            // A set that cannot be read is none: the tests find it missing.
            set = std::make_unique<RecordSet>(*database);
            if (!set->refresh())
                set.reset();
        }
    }

    // The order of these members matters: they are destroyed from the last up, so the record set
    // goes before the database it was made from, and the database before the folder that holds its
    // file.
    QTemporaryDir dir;
    std::unique_ptr<BookDatabase> database;
    std::unique_ptr<RecordSet> set;
};

} // namespace

// Each slot with a `_data` partner runs once per row of that table. The text and caption tests
// pass plain values, while the `composePage` tests need a real book file, because the function
// under test walks a record set.
class tst_PageComposition : public QObject
{
    Q_OBJECT

private slots:
    void sectionText_data();
    void sectionText();
    void lengthLimit_data();
    void lengthLimit();
    void caption_data();
    void caption();
    void findSelection_data();
    void findSelection();
    void composePage_data();
    void composePage();
    void composePageWithoutCurrentRecord();
};

void tst_PageComposition::sectionText_data()
{
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("trimmed numeral")
        << QVariant(" XII  ") << QVariant("Text.") << "XII. Text.\r\n\r\n";
    // Null fields count as empty text, yet the separator and the blank line stay, so the result is
    // never an empty string.
    QTest::newRow("null fields") << QVariant() << QVariant() << ". \r\n\r\n";
    QTest::newRow("empty body") << QVariant("I") << QVariant("") << "I. \r\n\r\n";
}

void tst_PageComposition::sectionText()
{
    QFETCH(QVariant, roman);
    QFETCH(QVariant, body);
    QFETCH(QString, expected);
    // The leading `::` is needed: inside the class the plain name finds the test slot, which hides
    // the function under test.
    QCOMPARE(::sectionText(roman, body), expected);
}

void tst_PageComposition::lengthLimit_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << 100 << false;
    // 31500 characters are still shown whole; the first length to be cut is 31501.
    QTest::newRow("exactly at the limit") << 31500 << false;
    QTest::newRow("one over the limit") << 31501 << true;
}

void tst_PageComposition::lengthLimit()
{
    QFETCH(int, length);
    QFETCH(bool, cut);
    QString page;
    // Changing letters let the comparison notice a wrong stretch of text as well as a wrong
    // length. Index 31499 gives 'n', the last character kept, and index 31500 gives 'o', the one
    // that is cut.
    for (int i = 0; i < length; ++i)
        page += QChar(u'a' + i % 26);
    const QString shown = limitPageLength(page);
    if (!cut) {
        QCOMPARE(shown, page);
        return;
    }
    // The warning comes on top of the 31500 characters kept, so a cut page ends up longer than the
    // limit itself.
    QCOMPARE(shown, page.left(31500)
                        + "\r\n\r\n-----------------\r\nWARNING: You requested more than 32,000 "
                          "characters, which is more than can be displayed. This output has been "
                          "truncated to 31500 characters.");
}

void tst_PageComposition::caption_data()
{
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("firstPage");
    QTest::addColumn<QString>("lastPage");
    QTest::addColumn<bool>("queryActive");
    QTest::addColumn<QString>("expected");
    QTest::newRow("same page") << QVariant("XII") << QVariant(23) << "23" << false
                               << "Orsavine - Section XII  p.23";
    QTest::newRow("page range") << QVariant("XII") << QVariant(23) << "25" << false
                                << "Orsavine - Section XII  pp.23-25";
    // With a query active the last page is ignored: 23 and 25 give "p.23", where the row before
    // gives "pp.23-25".
    QTest::newRow("query shows first page only")
        << QVariant("XII") << QVariant(23) << "25" << true << "Orsavine - Section XII  p.23";
    // Unlike `sectionText`, the caption does not trim the numeral: its own trailing space and the
    // two before "p." make three.
    QTest::newRow("numeral as stored")
        << QVariant("XII ") << QVariant(23) << "23" << false << "Orsavine - Section XII   p.23";
    // Without a numeral the whole " - Section " part goes, not just the number.
    QTest::newRow("empty numeral")
        << QVariant("") << QVariant(23) << "24" << false << "Orsavine  pp.23-24";
    // A null first page and an empty last page count as the same page, which gives the single "p."
    // form with nothing after it.
    QTest::newRow("null numeral and pages")
        << QVariant() << QVariant() << "" << false << "Orsavine  p.";
}

void tst_PageComposition::caption()
{
    QFETCH(QVariant, roman);
    QFETCH(QVariant, firstPage);
    QFETCH(QString, lastPage);
    QFETCH(bool, queryActive);
    QFETCH(QString, expected);
    QCOMPARE(pageCaption(roman, firstPage, lastPage, queryActive), expected);
}

void tst_PageComposition::findSelection_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("findText");
    QTest::addColumn<int>("start");
    // The search ignores case, so "Love" at index 3 is found before "love" at index 12.
    QTest::newRow("first occurrence") << "I. Love and love"
                                      << "love" << 3;
    // A search text of one character selects nothing, although "L" stands at index 3.
    QTest::newRow("one character") << "I. Love"
                                   << "L" << -1;
    // A match at index 0 is reported as -1, just like no match.
    QTest::newRow("at the very start") << "I. Love, I say"
                                       << "I." << -1;
    QTest::newRow("absent") << "I. Love"
                            << "hope" << -1;
    QTest::newRow("accented, other case") << "I. ÁRBOL"
                                          << "árbol" << 3;
}

void tst_PageComposition::findSelection()
{
    QFETCH(QString, page);
    QFETCH(QString, findText);
    QFETCH(int, start);
    QCOMPARE(findTextSelectionStart(page, findText), start);
}

void tst_PageComposition::composePage_data()
{
    QTest::addColumn<int>("startId");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("firstPage");
    QTest::addColumn<QString>("lastPage");
    // Pages of sections 1 to 5: 3, 3, 5, 8, 8.
    QTest::newRow("next section on the same page") << 1 << 1 << "I. One\r\n\r\n"
                                                   << "3"
                                                   << "3";
    // The last page is that of the section after the ones shown: section 2 is on page 3, but
    // section 3 starts on page 5, so the range ends at 5.
    QTest::newRow("last page is the next section's") << 2 << 1 << "II. Two\r\n\r\n"
                                                     << "3"
                                                     << "5";
    QTest::newRow("two sections") << 1 << 2 << "I. One\r\n\r\nII. Two\r\n\r\n"
                                  << "3"
                                  << "5";
    // Three sections are asked for and two are left. With no following section, the last page is
    // that of section 5.
    QTest::newRow("stops at the end of the book") << 4 << 3 << "IV. Four\r\n\r\nV. Five\r\n\r\n"
                                                  << "8"
                                                  << "8";
    QTest::newRow("last section alone") << 5 << 10 << "V. Five\r\n\r\n"
                                        << "8"
                                        << "8";
}

void tst_PageComposition::composePage()
{
    QFETCH(int, startId);
    QFETCH(int, perPage);
    QFETCH(QString, text);
    QFETCH(QString, firstPage);
    QFETCH(QString, lastPage);

    const char *names[] = {"One", "Two", "Three", "Four", "Five"};
    const int pages[] = {3, 3, 5, 8, 8};
    const char *numerals[] = {"I", "II", "III", "IV", "V"};
    QList<FixtureSection> sections;
    // The three arrays run in parallel, and the entry at index i becomes the section with ID i +
    // 1, which is what `startId` refers to.
    for (int i = 0; i < 5; ++i)
        sections.append({i + 1, pages[i], numerals[i], names[i], QVariant()});
    OpenBook book(sections);
    QVERIFY(book.set);
    RecordSet &set = *book.set;
    // Composing starts at the set's current record, so the set has to be placed first.
    set.findFirst(IdEquals{startId});

    const ComposedPage page = ::composePage(set, perPage);
    QCOMPARE(page.text, text);
    QCOMPARE(page.firstPage.toString(), firstPage);
    QCOMPARE(page.lastPage, lastPage);
    // Composing moves through the set to gather sections and the next page number, and must put
    // the current record back where it was.
    QCOMPARE(set.field("ID").toInt(), startId);
}

void tst_PageComposition::composePageWithoutCurrentRecord()
{
    OpenBook book(plainSections(2));
    QVERIFY(book.set);
    RecordSet &set = *book.set;
    // Stepping on from the last record leaves the set at its end with no current record.
    set.moveLast();
    set.moveNext();
    QVERIFY(set.eof());
    QCOMPARE(::composePage(set, 3).text, QString());
    // The end position must survive as well: composing may not leave the set on some record.
    QVERIFY(set.eof());
}

// Nothing here opens a window, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_PageComposition)
#include "tst_pagecomposition.moc"
