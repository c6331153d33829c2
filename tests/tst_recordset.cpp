// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bodyquery.h"
#include "data/bookdatabase.h"
#include "data/criteria.h"
#include "data/recordset.h"
#include "data/sqlite.h"
#include "fixturebook.h"
#include "sharedfixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

using IdList = QList<qint64>;

// Drives a RecordSet over small book files written to a temporary folder, and checks where the set
// stands, what it reports and what reaches the file. A test builds a book, opens it through
// BookDatabase, moves or searches the set, then compares the current ID, the flags and the count
// of repositioned signals. Notes are also read back from the file by path, so a note held only in
// memory does not pass for a written one. The set works on the database object and writes a
// pending note as it is destroyed, so it has to go first, then the database, then the folder.
class tst_RecordSet : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again before every data row, so no row sees
    // the file or the pending note of another.
    void init();

    void finds_data();
    void finds();
    void numericCriteria_data();
    void numericCriteria();
    void noMatchSurvivesPlainMoves();
    void specialCharactersMatchLiterally_data();
    void specialCharactersMatchLiterally();
    void fieldsByName();
    void walkPastTheEnds();
    void emptySet();
    void bookmarks();
    void recordSource();
    void andBindsBeforeOr_data();
    void andBindsBeforeOr();
    void noteWrittenBeforeTheNextRecord();
    void noteSearchReadsNotesFromTheFile();
    void noteWrittenWhenTheSetGoes();
    void textsReadBackWithEveryCharacter();
    void refusedNoteStaysPending_data();
    void refusedNoteStaysPending();
    void openRefusesUnusableFiles_data();
    void openRefusesUnusableFiles();

private:
    // Writes the book and opens it with a set refreshed to its first record.
    void openBook(const QList<FixtureSection> &sections);

    // Members are destroyed in reverse order of declaration: the set goes while its database is
    // still open, and the folder goes last, after the file is closed. Keep this order when adding
    // members.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<BookDatabase> m_database;
    std::unique_ptr<RecordSet> m_set;
};

namespace {

// Bodies and notes chosen so that each find case has one right answer.
QList<FixtureSection> searchSections()
{
    return {
        {1, 10, "I", "Unity and love.", "first note"},
        {2, 12, "II", QVariant(), QVariant()},
        {3, 12, "III", "Love is a light.", ""},
        {4, 14, "IV", "Ásbjörn ÁRVAK unity", "Love letters"},
        {5, 16, "V", "Nothing here.", "LOVE"},
    };
}

// Gives 0 when no record is current, because the field is then null and a null QVariant converts
// to 0. No fixture record has ID 0, so 0 cannot be mistaken for one.
qint64 currentId(const RecordSet &set)
{
    return set.field("ID").toLongLong();
}

// Walks the set itself, not a copy, and leaves it past the last record. Checks on position or
// signal count must therefore come before this call. An empty set is at its end right after
// moveFirst, so the list comes back empty.
IdList idsOf(RecordSet &set)
{
    IdList ids;
    for (set.moveFirst(); !set.eof(); set.moveNext())
        ids.append(currentId(set));
    return ids;
}

// "alpha OR beta AND gamma" as a query: terms and connectors alternate.
BodyQuery queryOf(const QString &text)
{
    const QStringList words = text.split(' ');
    BodyQuery query(words.first());
    // Terms sit at even places and connectors at odd ones. For "alpha OR beta AND gamma" the query
    // starts with alpha, i = 1 adds Or with beta and i = 3 adds And with gamma. A connector with
    // no term after it is dropped, and a word other than AND in a connector's place counts as Or.
    for (qsizetype i = 1; i + 1 < words.size(); i += 2)
        query.add(words[i] == "AND" ? BodyQuery::Connector::And : BodyQuery::Connector::Or,
                  words[i + 1]);
    return query;
}

} // namespace

void tst_RecordSet::init()
{
    // The old set may still write a note while it is destroyed, so it goes before the database it
    // refers to. Both go before the assignment below deletes the previous folder with the file in
    // it.
    m_set.reset();
    m_database.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath("Vestorin.mdb");
}

// The file must be written before it is opened, since opening refuses a book without tblMain or
// without sections. The set shows no records of its own accord: the refresh loads them and puts it
// on the first.
void tst_RecordSet::openBook(const QList<FixtureSection> &sections)
{
    QVERIFY(writeFixtureBook(m_path, sections));
    QString error;
    m_database = BookDatabase::open(m_path, &error);
    QVERIFY2(m_database, qPrintable(error));
    m_set = std::make_unique<RecordSet>(*m_database);
    QVERIFY2(m_set->refresh(), qPrintable(m_set->lastError()));
}

// Each row starts on startId and names the record the find must land on. The literals end in ll
// because Qt Test checks the type of a value against its column, here qint64.
void tst_RecordSet::finds_data()
{
    QTest::addColumn<qint64>("startId");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("foundId"); // 0: nothing found

    // The search starts at record 5 and still finds 1, so findFirst looks from the beginning of
    // the set and not from the current record.
    QTest::newRow("first body") << 5ll << "first"
                                << "body"
                                << "love" << 1ll;
    // Record 1 contains "love" itself, but findNext begins after the current record. It skips the
    // NULL body of 2 and stops at 3.
    QTest::newRow("next body") << 1ll << "next"
                               << "body"
                               << "LOVE" << 3ll;
    // After record 3 no body has "love". The search does not wrap round to record 1, so nothing is
    // found.
    QTest::newRow("next body, none left") << 3ll << "next"
                                          << "body"
                                          << "love" << 0ll;
    QTest::newRow("previous body") << 5ll << "previous"
                                   << "body"
                                   << "love" << 3ll;
    // Record 1 contains "Unity", yet it is the current record and nothing comes before it, so
    // findPrevious fails.
    QTest::newRow("previous body, none left") << 1ll << "previous"
                                              << "body"
                                              << "unity" << 0ll;
    QTest::newRow("last body") << 1ll << "last"
                               << "body"
                               << "UNITY" << 4ll;
    // SQLite's built-in LIKE and lower() fold only ASCII letters. This row and the next need
    // "árvak" to match "ÁRVAK" and "ÁSBJÖRN" to match "Ásbjörn", so a plain LIKE would not do.
    QTest::newRow("accent, other case") << 1ll << "first"
                                        << "body"
                                        << "árvak" << 4ll;
    QTest::newRow("accent, upper case") << 1ll << "first"
                                        << "body"
                                        << "ÁSBJÖRN" << 4ll;
    // Empty text is contained in every text, but NULL is not a text. From record 1 the find passes
    // over 2, whose body is NULL, and lands on 3.
    QTest::newRow("empty text skips NULL body") << 1ll << "next"
                                                << "body"
                                                << "" << 3ll;
    QTest::newRow("first note") << 1ll << "first"
                                << "note"
                                << "love" << 4ll;
    QTest::newRow("next note") << 4ll << "next"
                               << "note"
                               << "love" << 5ll;
    QTest::newRow("note in other case") << 1ll << "first"
                                        << "note"
                                        << "LOVE LETTERS" << 4ll;
    QTest::newRow("previous note, none left") << 4ll << "previous"
                                              << "note"
                                              << "love" << 0ll;
    // An empty note is a text and a NULL note is not: record 2 is skipped, and record 3 matches
    // although its note is "".
    QTest::newRow("empty text skips NULL note") << 1ll << "next"
                                                << "note"
                                                << "" << 3ll;
    // Records 2 and 3 share page 12. The first, next and last finds have to tell them apart by
    // their place in the set, giving 2, 3 and 3.
    QTest::newRow("first page") << 5ll << "first"
                                << "page"
                                << "12" << 2ll;
    QTest::newRow("next page") << 2ll << "next"
                               << "page"
                               << "12" << 3ll;
    QTest::newRow("last page") << 1ll << "last"
                               << "page"
                               << "12" << 3ll;
    QTest::newRow("page nobody has") << 1ll << "first"
                                     << "page"
                                     << "13" << 0ll;
    QTest::newRow("id") << 1ll << "first"
                        << "ID"
                        << "4" << 4ll;
}

void tst_RecordSet::finds()
{
    QFETCH(qint64, startId);
    QFETCH(QString, direction);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(qint64, foundId);

    openBook(searchSections());
    // Puts the set on the starting record and checks that it got there. Without the check, a
    // failed start could look like a find that stayed where it was.
    m_set->findFirst(IdEquals{startId});
    QCOMPARE(currentId(*m_set), startId);

    Criterion criterion = BodyContains{text};
    if (field == "note")
        criterion = NoteContains{text};
    else if (field == "page")
        criterion = PageEquals{text.toLongLong()};
    else if (field == "ID")
        criterion = idEqualsText(text);

    // The spy is made after the starting move, so it counts signals of the find under test alone.
    QSignalSpy spy(m_set.get(), &RecordSet::repositioned);
    if (direction == "first")
        m_set->findFirst(criterion);
    else if (direction == "next")
        m_set->findNext(criterion);
    else if (direction == "previous")
        m_set->findPrevious(criterion);
    else
        m_set->findLast(criterion);

    // A find signals once whether or not it succeeds. When it fails, the set stays on the record
    // it started from: "next body, none left" starts on 3 and must still be on 3.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_set->noMatch(), foundId == 0);
    QCOMPARE(m_set->findFailed(), foundId == 0);
    QCOMPARE(currentId(*m_set), foundId == 0 ? startId : foundId);
}

// The values here meet a table whose columns have no type, so the same number may be stored as
// text, as a real or as an integer. IDs are given as typed text, which may not be a number at all.
void tst_RecordSet::numericCriteria_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("foundId"); // 0: nothing found

    QTest::newRow("page held as text") << "page"
                                       << "23" << 1ll;
    QTest::newRow("page held as real") << "page"
                                       << "25" << 2ll;
    QTest::newRow("page held as whole number") << "page"
                                               << "7" << 5ll;
    // Record 3 has the page 'xx' and record 4 has NULL. An SQL cast would turn 'xx' into 0, so
    // this row fails if pages are compared through such a cast.
    QTest::newRow("no page is 0") << "page"
                                  << "0" << 0ll;
    // Blanks around the number and a leading plus sign are accepted, so " 2 " finds 2 and "+3"
    // finds 3. Text after the digits is not: "2x" and "2.0" find nothing instead of record 2.
    QTest::newRow("id with blanks") << "ID"
                                    << " 2 " << 2ll;
    QTest::newRow("id with sign") << "ID"
                                  << "+3" << 3ll;
    QTest::newRow("id held as text") << "ID"
                                     << "4" << 4ll;
    QTest::newRow("id not a number") << "ID"
                                     << "2x" << 0ll;
    QTest::newRow("id fraction") << "ID"
                                 << "2.0" << 0ll;
    QTest::newRow("id empty") << "ID"
                              << "" << 0ll;
    // Twenty digits exceed the largest qint64, 9223372036854775807. Such an ID must match nothing,
    // and must not wrap or be cut down to some other number.
    QTest::newRow("id too large") << "ID"
                                  << "99999999999999999999" << 0ll;
}

void tst_RecordSet::numericCriteria()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(qint64, foundId);

    // A table made by another tool, its fields without declared types.
    QVERIFY(executeSql(m_path, "CREATE TABLE tblMain (ID, page, roman, body, note);"
                               "INSERT INTO tblMain VALUES (1, '23', 'I', 'a', NULL),"
                               " (2, 25.0, 'II', 'b', NULL), (3, 'xx', 'III', 'c', NULL),"
                               " ('4', NULL, 'IV', 'd', NULL), (5, 7, 'V', 'e', NULL)"));
    QString error;
    m_database = BookDatabase::open(m_path, &error);
    QVERIFY2(m_database, qPrintable(error));
    RecordSet set(*m_database);
    QVERIFY(set.refresh());
    set.moveLast();
    // The last ID is read from the set because the order is not obvious here: SQLite sorts text
    // after numbers, and one ID is the text '4'. Starting on the last record also shows that a
    // failed find does not move.
    const qint64 lastId = currentId(set);

    // Both branches are made a Criterion, as the two sides of the conditional need a common type.
    set.findFirst(field == "page" ? Criterion(PageEquals{value.toLongLong()})
                                  : Criterion(idEqualsText(value)));
    QCOMPARE(set.noMatch(), foundId == 0);
    QCOMPARE(currentId(set), foundId == 0 ? lastId : foundId);
}

// noMatch keeps the result of the latest find through moves and refreshes, while findFailed is
// already false again after them. The next find sets noMatch anew.
void tst_RecordSet::noMatchSurvivesPlainMoves()
{
    openBook(plainSections(3));
    m_set->findFirst(BodyContains{"absent"});
    QVERIFY(m_set->noMatch());
    m_set->moveNext();
    m_set->refresh();
    QVERIFY(m_set->noMatch());
    // Only the find itself reports its failure.
    QVERIFY(!m_set->findFailed());
    m_set->findNext(BodyContains{"section"});
    QVERIFY(!m_set->noMatch());
    // The refresh took the set back to record 1, so the next match is 2. Had it stayed on 2, where
    // moveNext had put it, the find would have gone on to a later record.
    QCOMPARE(currentId(*m_set), 2);
}

// These characters are quotes or wildcards in SQL or in Access patterns. In a search text they
// stand for themselves.
void tst_RecordSet::specialCharactersMatchLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("foundId");

    QTest::newRow("quote") << "it's" << 1ll;
    QTest::newRow("percent") << "100%" << 2ll;
    QTest::newRow("underscore") << "a_b" << 3ll;
    QTest::newRow("star") << "star*" << 4ll;
    QTest::newRow("question mark") << "why?" << 5ll;
    QTest::newRow("bracket") << "[x]" << 6ll;
    // With any wildcard meaning left, this text could match other text. Taken literally, it occurs
    // in no body, so the find fails and the query gives an empty set.
    QTest::newRow("wildcards alone") << "%_*?[" << 0ll;
}

void tst_RecordSet::specialCharactersMatchLiterally()
{
    QFETCH(QString, text);
    QFETCH(qint64, foundId);

    // Section 7 holds every text above with the special character left out or replaced.
    openBook({{1, 1, "I", "so it's said", ""},
              {2, 2, "II", "fully 100% so", ""},
              {3, 3, "III", "a_b here", ""},
              {4, 4, "IV", "a star* here", ""},
              {5, 5, "V", "and why? then", ""},
              {6, 6, "VI", "see [x] there", ""},
              {7, 7, "VII", "its its 1000 aXb star starry why!  x] [ y", ""}});

    m_set->findFirst(BodyContains{text});
    QCOMPARE(m_set->noMatch(), foundId == 0);
    if (foundId != 0) {
        QCOMPARE(currentId(*m_set), foundId);
        // The second find must fail, which shows that section 7 does not match. If the underscore
        // in "a_b" were a wildcard, "aXb" in section 7 would be found here.
        m_set->findNext(BodyContains{text});
        QVERIFY(m_set->noMatch());
    }

    // Runs the same text through the query source, which must select exactly the record the find
    // stopped at. The refresh is needed for the new source to take effect.
    m_set->setQuerySource(BodyQuery(text));
    QVERIFY(m_set->refresh());
    QCOMPARE(idsOf(*m_set), foundId == 0 ? IdList{} : IdList{foundId});
}

// Field names are matched without regard to case. A NULL value and an unknown name both give a
// null QVariant, so a caller cannot tell a misspelt name from an empty field. The blank at the end
// of "I " must survive the reading.
void tst_RecordSet::fieldsByName()
{
    openBook({{1, QVariant(), "I ", QVariant(), QVariant()}, {2, 4, "II", "Two", "Mine"}});
    QCOMPARE(m_set->field("roman"), QVariant("I "));
    QCOMPARE(m_set->field("id"), QVariant(1ll));
    QVERIFY(m_set->field("page").isNull());
    QVERIFY(m_set->field("body").isNull());
    QVERIFY(m_set->field("note").isNull());
    QVERIFY(m_set->field("unknown").isNull());
    m_set->moveNext();
    QCOMPARE(m_set->field("Page"), QVariant(4ll));
    QCOMPARE(m_set->field("ROMAN"), QVariant("II"));
    QCOMPARE(m_set->field("Body"), QVariant("Two"));
    QCOMPARE(m_set->field("NOTE"), QVariant("Mine"));
}

void tst_RecordSet::walkPastTheEnds()
{
    openBook(plainSections(3));
    QSignalSpy spy(m_set.get(), &RecordSet::repositioned);
    QCOMPARE(m_set->recordCount(), 3);

    m_set->movePrevious();
    QVERIFY(m_set->bof());
    QVERIFY(!m_set->eof());
    QVERIFY(m_set->field("ID").isNull());
    QCOMPARE(m_set->absolutePosition(), -1);
    // A second step back does not go further out: the set stays at bof, and a single moveNext
    // brings back record 1. The end works the same way, where one movePrevious after two steps
    // past it returns to record 3.
    m_set->movePrevious();
    QVERIFY(m_set->bof());
    m_set->moveNext();
    QCOMPARE(currentId(*m_set), 1);

    m_set->moveLast();
    QCOMPARE(currentId(*m_set), 3);
    QCOMPARE(m_set->absolutePosition(), 2);
    m_set->moveNext();
    QVERIFY(m_set->eof());
    QVERIFY(!m_set->bof());
    m_set->moveNext();
    QVERIFY(m_set->eof());
    // A note typed while no record is current belongs nowhere.
    m_set->setCurrentNote("lost");
    m_set->movePrevious();
    QCOMPARE(currentId(*m_set), 3);
    QCOMPARE(storedNote(m_path, 3), QVariant(""));

    // Seven moves give seven signals, including the two made while the set was already beyond an
    // end. Setting a note does not count as a move.
    QCOMPARE(spy.count(), 7);
}

// An empty set is at both ends at once, and no move or find changes that. Code that tests for eof
// alone cannot tell an empty set from one that was walked to its end.
void tst_RecordSet::emptySet()
{
    openBook(plainSections(3));
    m_set->setQuerySource(BodyQuery("nowhere in the book"));
    QSignalSpy spy(m_set.get(), &RecordSet::repositioned);
    QVERIFY(m_set->refresh());
    QCOMPARE(spy.count(), 1);
    QVERIFY(m_set->eof() && m_set->bof());
    QCOMPARE(m_set->recordCount(), 0);

    m_set->moveFirst();
    QVERIFY(m_set->eof() && m_set->bof());
    m_set->moveLast();
    QVERIFY(m_set->eof() && m_set->bof());
    m_set->moveNext();
    m_set->movePrevious();
    QVERIFY(m_set->eof() && m_set->bof());
    m_set->findLast(BodyContains{""});
    QVERIFY(m_set->noMatch());
    QVERIFY(m_set->field("ID").isNull());
    // A bookmark taken with no current record leads nowhere, so going to it is refused.
    QVERIFY(!m_set->setBookmark(m_set->bookmark()));
    // The refresh, the four moves and the find signal once each, which makes 6. The refused
    // bookmark adds none.
    QCOMPARE(spy.count(), 6);
}

// A bookmark holds until the next refresh. A refused one leaves the position alone and sends no
// signal.
void tst_RecordSet::bookmarks()
{
    openBook(plainSections(4));
    m_set->findFirst(IdEquals{3});
    const RecordBookmark third = m_set->bookmark();
    m_set->moveFirst();

    QSignalSpy spy(m_set.get(), &RecordSet::repositioned);
    QVERIFY(m_set->setBookmark(third));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(currentId(*m_set), 3);

    m_set->moveLast();
    m_set->moveNext();
    const RecordBookmark pastTheEnd = m_set->bookmark();
    m_set->moveFirst();
    QVERIFY(!m_set->setBookmark(pastTheEnd));
    QCOMPARE(currentId(*m_set), 1);

    // Record 3 is still in the book after this refresh, yet its earlier bookmark is refused, so
    // callers that want to return after a refresh should search by ID.
    QVERIFY(m_set->refresh());
    m_set->moveLast();
    spy.clear();
    QVERIFY(!m_set->setBookmark(third));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(currentId(*m_set), 4);
}

void tst_RecordSet::recordSource()
{
    openBook(plainSections(3));
    QCOMPARE(m_set->recordSource(), QString("tblMain"));

    // The quote in the first term must come out doubled in the text, and the blanks around "love"
    // must be kept because they are part of the term.
    BodyQuery query("it's");
    query.add(BodyQuery::Connector::And, " love ");
    query.add(BodyQuery::Connector::Or, "section 2");
    m_set->setQuerySource(query);
    QCOMPARE(m_set->recordSource(),
             QString("SELECT * FROM tblMain WHERE body LIKE '*it''s*' AND body LIKE '* love *' "
                     "OR body LIKE '*section 2*'"));
    // The new source waits for the refresh.
    QCOMPARE(m_set->recordCount(), 3);
    QVERIFY(m_set->refresh());
    // AND is taken first, so a body needs both "it's" and " love ", or else "section 2". Only
    // record 2 satisfies the second part and none the first.
    QCOMPARE(idsOf(*m_set), IdList{2});

    m_set->setTableSource();
    QCOMPARE(m_set->recordSource(), QString("tblMain"));
    QVERIFY(m_set->refresh());
    QCOMPARE(m_set->recordCount(), 3);
}

void tst_RecordSet::andBindsBeforeOr_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<IdList>("ids");

    // Alpha is in 1 and 5, beta in 2 and 4, gamma in 3, 4 and 5. Beta AND gamma leaves 4, and
    // alpha adds 1 and 5. Working from left to right would give only 4 and 5.
    QTest::newRow("a OR b AND c") << "alpha OR beta AND gamma" << IdList{1, 4, 5};
    // Alpha AND gamma leaves 5, and beta adds 2 and 4. With OR taken first, only 5 would remain.
    QTest::newRow("a AND c OR b") << "alpha AND gamma OR beta" << IdList{2, 4, 5};
    // Gamma AND alpha leaves 5, alpha adds 1 and beta adds 2 and 4. From left to right, the
    // closing AND would cut the result to 1 and 5.
    QTest::newRow("a OR b OR c AND a") << "alpha OR beta OR gamma AND alpha" << IdList{1, 2, 4, 5};
    QTest::newRow("a AND b: nothing") << "alpha AND beta" << IdList{};
}

void tst_RecordSet::andBindsBeforeOr()
{
    QFETCH(QString, query);
    QFETCH(IdList, ids);

    openBook({{1, 1, "I", "Alpha", ""},
              {2, 2, "II", "beta", ""},
              {3, 3, "III", "gamma", ""},
              {4, 4, "IV", "beta gamma", ""},
              {5, 5, "V", "alpha gamma", ""},
              {6, 6, "VI", QVariant(), ""}});
    m_set->setQuerySource(queryOf(query));
    QSignalSpy spy(m_set.get(), &RecordSet::repositioned);
    QVERIFY(m_set->refresh());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m_set->eof() && m_set->bof(), ids.isEmpty());
    QCOMPARE(m_set->recordCount(), ids.size());
    // Comes last because idsOf moves the set, which would spoil the signal count and the check for
    // an empty set above.
    QCOMPARE(idsOf(*m_set), ids);
}

// Index 1 of the list is the record with ID 2, and so on. The notes thus cover NULL in 2, accents
// and a quote in 3, and empty text in 4.
void tst_RecordSet::noteSearchReadsNotesFromTheFile()
{
    QList<FixtureSection> sections = plainSections(4);
    sections[1].note = QVariant();
    sections[2].note = "Ásbjörn's note";
    sections[3].note = "";
    openBook(sections);
    m_set->findFirst(NoteContains{"SBJÖRN'S"});
    QCOMPARE(currentId(*m_set), 3);
    // Case is folded but accents are not, so "asbjorn" does not match "Ásbjörn".
    m_set->findFirst(NoteContains{"asbjorn"});
    QVERIFY(m_set->noMatch());
    // What another program writes into a note not yet read is found.
    QVERIFY(executeSql(m_path, "UPDATE tblMain SET note = 'Written elsewhere' WHERE ID = 4"));
    // There is no refresh between the outside update and this find, so the search has to look in
    // the file and not in what the set loaded earlier.
    m_set->findFirst(NoteContains{"ELSEWHERE"});
    QCOMPARE(currentId(*m_set), 4);
}

void tst_RecordSet::noteWrittenBeforeTheNextRecord()
{
    openBook(plainSections(3));
    m_set->moveNext();
    m_set->findFirst(NoteContains{"zebra"});
    QVERIFY(m_set->noMatch());
    m_set->setCurrentNote("Zebra crossing");
    // The note has been typed but the set has not moved yet. The find must still see it, or a
    // reader would miss their own latest words.
    m_set->findFirst(NoteContains{"zebra"});
    QVERIFY(!m_set->noMatch());
    QCOMPARE(currentId(*m_set), 2);
    m_set->moveNext();
    QCOMPARE(storedNote(m_path, 2), QVariant("Zebra crossing"));

    // The quote, percent sign, brackets and semicolons must be stored as plain text. If the note
    // were pasted into an SQL statement, its quote would end the string early.
    m_set->setCurrentNote("It's 100% [mine]; DROP TABLE tblMain;");
    m_set->movePrevious();
    QCOMPARE(m_set->field("note"), QVariant("Zebra crossing"));
    QCOMPARE(storedNote(m_path, 3), QVariant("It's 100% [mine]; DROP TABLE tblMain;"));
    QCOMPARE(storedNote(m_path, 1), QVariant(""));
}

void tst_RecordSet::noteWrittenWhenTheSetGoes()
{
    openBook(plainSections(2));
    m_set->setCurrentNote("Kept");
    // Only the set is destroyed here. The database stays open, which the last write needs.
    m_set.reset();
    QCOMPARE(storedNote(m_path, 1), QVariant("Kept"));
}

// A text may begin with a byte-order mark; reading it back must not drop it.
void tst_RecordSet::textsReadBackWithEveryCharacter()
{
    // The mark is added as a QChar because QString::fromUtf8 skips one at the start of its input.
    // The line break and the no-break space must come back unchanged too.
    const QString marked = QString(QChar(0xFEFF)) + QString::fromUtf8("Bahá'í\r\n\u00a0end");
    openBook({{1, 3, "I", marked, QVariant()}, {2, 5, "II", "Body", QVariant()}});
    QCOMPARE(m_set->field("body").toString(), marked);
    m_set->setCurrentNote(marked);
    m_set->moveNext();
    // The move writes the note and the refresh loads the records again, so the comparison below
    // sees what came from the file. The refresh also returns to record 1.
    QVERIFY(m_set->refresh());
    QCOMPARE(m_set->field("note").toString(), marked);
}

// Each row gives SQL that makes the write fail, SQL that lets it succeed later, and part of the
// expected message. rowReloaded tells whether record 2 is still there for a refresh to load.
void tst_RecordSet::refusedNoteStaysPending_data()
{
    QTest::addColumn<QString>("refuse");
    QTest::addColumn<QString>("allow");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("rowReloaded");
    QTest::addColumn<QString>("written");

    QTest::newRow("write refused")
        << checkOnTblMain("note IS NOT 'Typed'", "refused here") << checkOnTblMain(QString())
        << "refused here" << true << "Typed";
    // The record came back with another program's note, which stays beside the reader's.
    QTest::newRow("record gone") << "DELETE FROM tblMain WHERE ID = 2"
                                 << "INSERT INTO tblMain VALUES (2, 14, '2', 'Back.', 'old')"
                                 << "no longer" << false
                                 << "Typed\n\n-------- Written in the book file by another "
                                    "program --------\nold";
}

// A note that cannot be written is reported once, does not hold up the move, and is kept until a
// later flushNotes succeeds.
void tst_RecordSet::refusedNoteStaysPending()
{
    QFETCH(QString, refuse);
    QFETCH(QString, allow);
    QFETCH(QString, reason);
    QFETCH(bool, rowReloaded);
    QFETCH(QString, written);

    openBook(plainSections(3));
    QSignalSpy failures(m_set.get(), &RecordSet::noteWriteFailed);
    m_set->moveNext();
    QVERIFY(executeSql(m_path, refuse));
    m_set->setCurrentNote("Typed");

    m_set->moveNext();
    QCOMPARE(failures.count(), 1);
    // takeFirst also empties the spy, so the later count of 0 means that neither the refresh nor
    // the retry reported the failure again.
    const QString message = failures.takeFirst().constFirst().toString();
    QVERIFY2(message.contains(m_path) && message.contains(reason), qPrintable(message));
    // The move goes on.
    QCOMPARE(currentId(*m_set), 3);

    // Reloading keeps what was typed over the record read back; the retries stay quiet.
    QVERIFY(m_set->refresh());
    m_set->findFirst(IdEquals{2});
    QCOMPARE(m_set->noMatch(), !rowReloaded);
    if (rowReloaded)
        QCOMPARE(m_set->field("note"), QVariant("Typed"));
    // The cause is still there, so the retry has to return false. The signal stays silent, which
    // leaves the return value as the way to learn of it.
    QVERIFY(!m_set->flushNotes());
    QCOMPARE(failures.count(), 0);

    QVERIFY(executeSql(m_path, allow));
    QVERIFY(m_set->flushNotes());
    QCOMPARE(storedNote(m_path, 2), QVariant(written));
}

void tst_RecordSet::openRefusesUnusableFiles_data()
{
    QTest::addColumn<QString>("file");     // "made", "missing" or "access"
    QTest::addColumn<QByteArray>("bytes"); // what a made file holds, unless sql builds it
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("problem"); // empty: the file opens

    // The length is given because the text holds zero bytes, at which QByteArray would otherwise
    // stop. The 29 bytes are 28 characters and the closing zero, and 200 copies make 5800 bytes,
    // well beyond the 100-byte header SQLite reads.
    const QByteArray foreign = QByteArray("Standard Jet DB\0\0 not SQLite", 29).repeated(200);
    QTest::newRow("not a database") << "made" << foreign << ""
                                    << "it is not a book database (file is not a database)";
    // SQLite takes a file of zero bytes for a valid, empty database. The refusal therefore comes
    // from the missing table and not from the file format.
    QTest::newRow("empty file") << "made" << QByteArray() << ""
                                << "it has no table tblMain";
    QTest::newRow("no tblMain") << "made" << QByteArray() << "CREATE TABLE other (x)"
                                << "it has no table tblMain";
    QTest::newRow("no note") << "made" << QByteArray()
                             << "CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, page, roman, body)"
                             << "the table tblMain has no field note";
    // Table and field names may differ in case. This is the one row whose file opens, and its
    // single record is what the row count at the end expects.
    QTest::newRow("fields in other case")
        << "made" << QByteArray()
        << "CREATE TABLE TBLMAIN (id INTEGER PRIMARY KEY, PAGE, Roman, BODY, Note);"
           "INSERT INTO TBLMAIN (id) VALUES (1)"
        << "";
    QTest::newRow("no sections")
        << "made" << QByteArray()
        << "CREATE TABLE tblMain (ID INTEGER PRIMARY KEY, page, roman, body, note)"
        << "it holds no sections";
    QTest::newRow("missing") << "missing" << QByteArray() << ""
                             << "it cannot be opened (unable to open database file)";
    QTest::newRow("Access file") << "access" << QByteArray() << ""
                                 << "it is not a book database (file is not a database)";
}

void tst_RecordSet::openRefusesUnusableFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, sql);
    QFETCH(QString, problem);

    QString path = m_path;
    // The order of the branches matters: rows with SQL also say "made", so the SQL is tested
    // before the plain bytes. A "missing" row matches no branch and leaves the path without a
    // file.
    if (file == "access") {
        if (accessFixtureFolder().isEmpty())
            QSKIP(kNoAccessFixtures);
        path = accessFixtureFolder() + "/nwind.mdb";
    } else if (!sql.isEmpty()) {
        QVERIFY(executeSql(path, sql));
    } else if (file == "made") {
        // The file is closed at the end of this block, so its bytes are on disk before they are
        // read for comparison.
        QFile made(path);
        QVERIFY(made.open(QIODevice::WriteOnly));
        QCOMPARE(made.write(bytes), bytes.size());
    }
    const QByteArray before = fileBytes(path);

    QString error;
    const std::unique_ptr<BookDatabase> database = BookDatabase::open(path, &error);
    QCOMPARE(error, problem);
    QCOMPARE(database == nullptr, !problem.isEmpty());
    // Opening must not alter the file, even one it refuses. For the missing file, the next check
    // makes sure that the attempt did not create it.
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(QFile::exists(path), file != "missing");
    if (database) {
        std::vector<BookRow> rows;
        QVERIFY(database->readAll(rows, &error));
        QCOMPARE(rows.size(), size_t(1));
    }
}

QTEST_GUILESS_MAIN(tst_RecordSet)
#include "tst_recordset.moc"
