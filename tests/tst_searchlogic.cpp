// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bookdatabase.h"
#include "data/foldedsearch.h"
#include "data/recordset.h"
#include "fixturebook.h"
#include "ui/search/headerline.h"
#include "ui/search/pagenumber.h"
#include "ui/search/querybuild.h"
#include "ui/search/textsearch.h"

#include <QTemporaryDir>
#include <QTest>

using Connector = BodyQuery::Connector;
using Terms = std::array<QString, kQueryTermCount>;
using Connectors = std::array<Connector, kQueryTermCount - 1>;

// Checks the search functions on plain strings and variants: where a hit starts, how a header line
// is laid out, and how typed terms become a query. Two tests also write a small book to a
// temporary folder and read it through a record set, so that reading part of a body, or a very
// long one, is held to the same results. Qt Test runs each slot ending in _data first, then its
// namesake once per row, where QFETCH looks the columns up by name and type. The slots share no
// state, so their order doesn't matter.
class tst_SearchLogic : public QObject
{
    Q_OBJECT

private slots:
    void nextOccurrenceInPage_data();
    void nextOccurrenceInPage();
    void foundTextSelectionStart_data();
    void foundTextSelectionStart();
    void noteSelectionStart_data();
    void noteSelectionStart();
    void headerLine_data();
    void headerLine();
    void headerLineFromBodyStart_data();
    void headerLineFromBodyStart();
    void longBodiesAreSearchedWhole();
    void headerId_data();
    void headerId();
    void queryStatement_data();
    void queryStatement();
    void queryMatching_data();
    void queryMatching();
    void queryResultCount();
    void leadingNumber_data();
    void leadingNumber();
};

void tst_SearchLogic::nextOccurrenceInPage_data()
{
    // Offsets are zero-based and count UTF-16 units, with line ends as two. selStart is where the
    // current hit begins, and -1 as the expected value means that there is no further hit.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("expected");

    const QString page = "I. The lamb and the Lamb.\r\n\r\nII. lamb";
    // Zero means that nothing is selected, so the answer is -1 although "lamb" stands at 7.
    QTest::newRow("nothing current") << page << "lamb" << 0 << -1;
    QTest::newRow("second, other case") << page << "lamb" << 7 << 20;
    QTest::newRow("third, past a line end") << page << "LAMB" << 20 << 33;
    // The search stops at the end of the page and doesn't wrap to the hit at 7.
    QTest::newRow("after the last") << page << "lamb" << 33 << -1;
    // The hit at 3 covers 3 and 4, and the next one may begin on its last character. Going on
    // behind the whole hit would give 5 instead of 4.
    QTest::newRow("overlap by the last character") << "I. aaaa"
                                                   << "aa" << 3 << 4;
    // With one character, the last character of the hit is also its first, so the search still has
    // to move on by one or it would find offset 3 again.
    QTest::newRow("one character") << "I. a.a"
                                   << "a" << 3 << 5;
    QTest::newRow("accented capitals") << "I. árbol ÁRBOL"
                                       << "Árbol" << 3 << 9;
    // As a pattern, a*b would also match the a?b at 7. The literal text comes next at 11.
    QTest::newRow("wildcards stand for themselves") << "I. a*b a?b a*b"
                                                    << "a*b" << 3 << 11;
    QTest::newRow("apostrophe") << "I. Bahá'u'lláh, Bahá'u'lláh"
                                << "'u'" << 7 << 20;
}

void tst_SearchLogic::nextOccurrenceInPage()
{
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, expected);
    // The leading :: is needed here and in the slots below that share a name with the function
    // they test: inside the class the plain name means the slot itself.
    QCOMPARE(::nextOccurrenceInPage(page, text, selStart), expected);
}

void tst_SearchLogic::foundTextSelectionStart_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    // The prefix "II. " takes offsets 0 to 3, so the text proper begins at 4.
    QTest::newRow("first occurrence") << "II. love and love"
                                      << "LOVE" << 4;
    QTest::newRow("one character") << "II. love"
                                   << "v" << 6;
    // A first hit at offset 0 counts as not found, and the second "II" at 9 isn't tried in its
    // place.
    QTest::newRow("at the very start") << "II. love II"
                                       << "ii" << -1;
    QTest::newRow("absent") << "II. love"
                            << "hate" << -1;
    // The blank belongs to the search text, so the hit begins at 3, not at the l at 4.
    QTest::newRow("blanks kept") << "II. love "
                                 << " love" << 3;
}

void tst_SearchLogic::foundTextSelectionStart()
{
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(::foundTextSelectionStart(page, text), expected);
}

void tst_SearchLogic::noteSelectionStart_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("same case") << "my unity note"
                               << "unity" << 3;
    // Notes are matched with case, unlike pages. Without an exact match the result is 0 rather
    // than -1, so a caller can't tell it from a hit at the very start.
    QTest::newRow("only other case") << "my Unity note"
                                     << "unity" << 0;
    // The "Unity" at 0 is passed over for the exact match at 10.
    QTest::newRow("same case after other case") << "Unity and unity"
                                                << "unity" << 10;
}

void tst_SearchLogic::noteSelectionStart()
{
    QFETCH(QString, note);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(::noteSelectionStart(note, text), expected);
}

void tst_SearchLogic::headerLine_data()
{
    // The inputs are variants so that a row can pass NULL, a number or text, as a database field
    // may.
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QVariant>("body");
    QTest::addColumn<QString>("expected");

    const QString seventy = QString(70, 'x');
    // The numeral's own padding is dropped and the field filled up again: "Page:" begins at column
    // 11 for XII and LXXXVIII alike. The dots are added to the full stop of the body, which makes
    // four.
    QTest::newRow("3-character numeral")
        << QVariant("XII     ") << QVariant(23) << QVariant("Short text.")
        << "XII        Page: 23    Short text....";
    // Blanks around the page and the body are trimmed before the line is put together.
    QTest::newRow("8-character numeral")
        << QVariant("LXXXVIII") << QVariant(" 190 ") << QVariant("  Body  ")
        << "LXXXVIII   Page: 190    Body...";
    // A page of blanks and a NULL page are different cases: the blank one leaves a wider gap
    // before the body.
    QTest::newRow("empty page") << QVariant("I") << QVariant("  ") << QVariant("b")
                                << "I          Page:            b...";
    QTest::newRow("NULL page") << QVariant("I") << QVariant() << QVariant("b")
                               << "I          Page:      b...";
    QTest::newRow("20-character body")
        << QVariant("V") << QVariant(5) << QVariant("Twenty characters ok")
        << "V          Page: 5    Twenty characters ok...";
    // The body is 72 characters long, and the last two, "yz", are dropped. The dots come on top of
    // the 70 and also follow bodies that weren't cut.
    QTest::newRow("body cut at 70") << QVariant("V") << QVariant(5) << QVariant(seventy + "yz")
                                    << "V          Page: 5    " + seventy + "...";
    QTest::newRow("NULL numeral and body")
        << QVariant() << QVariant(1) << QVariant() << "           Page: 1    ...";
    // A numeral of 12 characters is kept whole and pushes the rest to the right, with one blank
    // left as a separator.
    QTest::newRow("numeral wider than its field")
        << QVariant("ABCDEFGHIJKL") << QVariant(1) << QVariant("b")
        << "ABCDEFGHIJKL Page: 1    b...";
}

void tst_SearchLogic::headerLine()
{
    QFETCH(QVariant, roman);
    QFETCH(QVariant, page);
    QFETCH(QVariant, body);
    QFETCH(QString, expected);
    QCOMPARE(::headerLine(roman, page, body), expected);
}

void tst_SearchLogic::headerLineFromBodyStart_data()
{
    QTest::addColumn<QVariant>("body");
    const QString words = QString("Words of a long section, ").repeated(400);
    QTest::newRow("long body") << QVariant(words);
    QTest::newRow("long body after leading spaces") << QVariant(QString(30, ' ') + words);
    // The blanks alone are far longer than the 70 characters shown, so a start counted before
    // trimming would hold no text at all.
    QTest::newRow("long blanks before the text") << QVariant(QString(5000, ' ') + words);
    // The limit of 70 falls two blanks into the run of 40, which shows whether both ways treat
    // blanks at the cut alike.
    QTest::newRow("spaces where the line is cut")
        << QVariant(QString(68, 'a') + QString(40, ' ') + words);
    QTest::newRow("spaces to the end after a short text") << QVariant("short" + QString(9000, ' '));
    // Counting bytes as characters would cut too early here or split a letter. The last symbol
    // also takes two QChars.
    QTest::newRow("letters of two, three and four bytes")
        << QVariant(QString("ÁáΣς中文😀 ").repeated(300));
    QTest::newRow("byte-order mark first") << QVariant(QString(QChar(0xFEFF)) + words);
    QTest::newRow("short body") << QVariant(QString("A short body.  "));
    QTest::newRow("empty body") << QVariant(QString(""));
    QTest::newRow("NULL body") << QVariant();
    // A body need not be stored as text: this row and the next put a number and raw bytes in the
    // field.
    QTest::newRow("number as body") << QVariant(qint64(1234567));
    QTest::newRow("bytes as body") << QVariant(QByteArray("raw ").repeated(500));
}

void tst_SearchLogic::headerLineFromBodyStart()
{
    QFETCH(QVariant, body);
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, {{1, 10, "I", body, "A note."}}));
    QString error;
    const std::unique_ptr<BookDatabase> book = BookDatabase::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    RecordSet starts(*book);
    QVERIFY(starts.refresh());
    // One line is built from the start of the body and the other from the whole field, each from
    // its own record set. The test compares the two and names no expected text, so the layout
    // itself is left to the headerLine rows.
    const QString fromStart = ::headerLine("I", 10, starts.bodyStart(kHeaderBodyLength));
    RecordSet whole(*book);
    QVERIFY(whole.refresh());
    QCOMPARE(fromStart, ::headerLine("I", 10, whole.field("body")));
}

// A body read in pieces: a word across the pieces' border, with letters cut there, is found
// by a find and by a query as in the text as a whole.
void tst_SearchLogic::longBodiesAreSearchedWhole()
{
    // In UTF-8 the x's fill bytes 0 to 65534, so the first É, two bytes long, has one byte on each
    // side of the 64 KiB mark.
    const QString border = QString(64 * 1024 - 1, 'x') + "ÉTÉ 中文";
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, {{1, 10, "I", "Short.", ""},
                                    {2, 11, "II", border + QString(70000, 'y') + " End", ""},
                                    {3, 12, "III", QString(200000, 'z'), ""}}));
    QString error;
    const std::unique_ptr<BookDatabase> book = BookDatabase::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    RecordSet set(*book);
    QVERIFY(set.refresh());
    // The three texts lie across the mark, at the very end of the second body, and in the third
    // body, each in other capitals than stored.
    for (const QString &text : {QString("xété 中"), QString("YYY END"), QString("Z")}) {
        set.findFirst(BodyContains{text});
        QVERIFY2(!set.noMatch(), qPrintable(text));
    }
    // In the book a blank follows "ÉTÉ", so joining the pieces must not produce this text.
    set.findFirst(BodyContains{"xétéx"});
    QVERIFY(set.noMatch());
    // In the second body 文 is followed by y, so this term matches nothing and the one hit must
    // come from the OR term, in section 3.
    BodyQuery query("文 X");
    query.add(BodyQuery::Connector::Or, "zzZ");
    set.setQuerySource(query);
    QVERIFY(set.refresh());
    QCOMPARE(set.recordCount(), 1);
    QCOMPARE(set.field("ID").toInt(), 3);
}

void tst_SearchLogic::headerId_data()
{
    QTest::addColumn<QVariant>("id");
    QTest::addColumn<int>("expected"); // -1: not kept
    QTest::newRow("number") << QVariant(qint64(165)) << 165;
    QTest::newRow("largest") << QVariant(qint64(32767)) << 32767;
    // The result is a qint16, so 40000 is refused rather than wrapped to a negative number.
    QTest::newRow("too large") << QVariant(qint64(40000)) << -1;
    QTest::newRow("number as text") << QVariant(" 12 ") << 12;
    QTest::newRow("NULL") << QVariant() << -1;
    QTest::newRow("fraction") << QVariant(2.5) << -1;
}

void tst_SearchLogic::headerId()
{
    QFETCH(QVariant, id);
    QFETCH(int, expected);
    const std::optional<qint16> kept = ::headerId(id);
    // -1 stands for an empty optional, so a row can't use it to expect a kept -1.
    QCOMPARE(kept ? int(*kept) : -1, expected);
}

void tst_SearchLogic::queryStatement_data()
{
    QTest::addColumn<Terms>("terms");
    QTest::addColumn<Connectors>("connectors");
    QTest::addColumn<QString>("expected"); // empty: no statement

    const Connector A = Connector::And;
    const Connector O = Connector::Or;
    QTest::newRow("one term") << Terms{"love"} << Connectors{} << "body LIKE '*love*'";
    // The first box decides: when it is empty there is no query, even if later boxes are filled.
    QTest::newRow("empty first box") << Terms{"", "love", "unity"} << Connectors{} << "";
    QTest::newRow("all seven, alternating")
        << Terms{"a", "b", "c", "d", "e", "f", "g"} << Connectors{A, O, A, O, A, O}
        << "body LIKE '*a*' AND body LIKE '*b*' OR body LIKE '*c*' AND body LIKE '*d*' OR "
           "body LIKE '*e*' AND body LIKE '*f*' OR body LIKE '*g*'";
    // connectors[i] stands before terms[i + 1]. The e is term 4, so it is joined by connectors[3],
    // the AND, and those of the empty boxes are dropped.
    QTest::newRow("empty box skipped with its connector")
        << Terms{"a", "", "", "", "e"} << Connectors{O, O, O, A, O}
        << "body LIKE '*a*' AND body LIKE '*e*'";
    // Blanks and wildcard signs go into the text unchanged. The apostrophe is doubled, since a
    // single one would end the SQL string.
    QTest::newRow("terms as typed") << Terms{" it's ", "50%_*?"} << Connectors{O}
                                    << "body LIKE '* it''s *' OR body LIKE '*50%_*?*'";
}

void tst_SearchLogic::queryStatement()
{
    QFETCH(Terms, terms);
    QFETCH(Connectors, connectors);
    QFETCH(QString, expected);
    const std::optional<BodyQuery> query = BuildQuerySql(terms, connectors);
    // Both may be empty, as in the row with the empty first box, so the statement is read only
    // behind the check below.
    QCOMPARE(query.has_value(), !expected.isEmpty());
    if (query)
        QCOMPARE(query->text(), "SELECT * FROM tblMain WHERE " + expected);
}

void tst_SearchLogic::queryMatching_data()
{
    QTest::addColumn<Terms>("terms");
    QTest::addColumn<Connectors>("connectors");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("matches");

    const Connector A = Connector::And;
    const Connector O = Connector::Or;
    // a OR b AND c: a section with a, or with both b and c.
    const Terms abc{"a", "b", "c"};
    QTest::newRow("a OR b AND c: a alone") << abc << Connectors{O, A} << "xax" << true;
    QTest::newRow("a OR b AND c: b alone") << abc << Connectors{O, A} << "xbx" << false;
    QTest::newRow("a OR b AND c: b and c") << abc << Connectors{O, A} << "xbcx" << true;
    QTest::newRow("a AND b OR c: c alone") << abc << Connectors{A, O} << "xcx" << true;
    // AND binds more tightly than OR, so this reads (a AND b) OR c, and a alone isn't enough.
    QTest::newRow("a AND b OR c: a alone") << abc << Connectors{A, O} << "xax" << false;
    // The c keeps its AND. Had it taken the OR of the skipped box, a alone would match.
    QTest::newRow("skipped box keeps the next connector")
        << Terms{"a", "", "c"} << Connectors{O, A} << "xax" << false;
    QTest::newRow("trailing space counts") << Terms{"love "} << Connectors{} << "love." << false;
    QTest::newRow("case and accents ignored") << Terms{"ÁRBOL"} << Connectors{} << "árbol" << true;
    QTest::newRow("wildcard is literal") << Terms{"l*e"} << Connectors{} << "love" << false;
    // Every term is folded, not the first alone.
    QTest::newRow("later AND term in other capitals")
        << Terms{"river", "HEART", "Quiet"} << Connectors{A, A} << "river, heart, quiet" << true;
    QTest::newRow("later OR term in other capitals")
        << Terms{"absent", "ÁRBOL"} << Connectors{O} << "el árbol" << true;
    // Folding must bring ẞ and ß to the same form.
    QTest::newRow("later term with a capital sharp s")
        << Terms{"weg", "STRAẞE"} << Connectors{A} << "weg, straße" << true;
}

void tst_SearchLogic::queryMatching()
{
    QFETCH(Terms, terms);
    QFETCH(Connectors, connectors);
    QFETCH(QString, body);
    QFETCH(bool, matches);
    const std::optional<BodyQuery> query = BuildQuerySql(terms, connectors);
    QVERIFY(query);
    // The query folds its own terms but expects the body to be folded already, so the caller does
    // that first.
    QCOMPARE(query->matchesFolded(foldedUtf8(body)), matches);
}

void tst_SearchLogic::queryResultCount()
{
    QCOMPARE(queryResultCountText(12),
             QString("Query Results:\r\n\r\nThere were 12 paragraph/sections found.\r\n\r\n"
                     "To see a nice list of their headers choose the VIEW menu then the HEADERS "
                     "INDEX option."));
}

void tst_SearchLogic::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("inRange");
    QTest::newRow("plain") << "120" << qint64(120) << true;
    QTest::newRow("spaces around") << " 12 " << qint64(12) << true;
    QTest::newRow("letters after") << "27abc" << qint64(27) << true;
    QTest::newRow("no number") << "x" << qint64(0) << false;
    QTest::newRow("empty") << "" << qint64(0) << false;
    // The lower bound is 1: this value passes and 0 doesn't.
    QTest::newRow("below the list") << "1" << qint64(1) << true;
    QTest::newRow("zero") << "0" << qint64(0) << false;
    QTest::newRow("last") << "346" << qint64(346) << true;
    QTest::newRow("past the last") << "347" << qint64(347) << false;
    QTest::newRow("negative") << "-5" << qint64(-5) << false;
    QTest::newRow("fraction stops") << "12.9" << qint64(12) << true;
    // The value is 9223372036854775807 / 10, rounded down: too many digits end in this limit, not
    // in an overflow, and the range check then refuses it.
    QTest::newRow("huge") << "99999999999999999999999" << qint64(922337203685477580) << false;
}

void tst_SearchLogic::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QFETCH(bool, inRange);
    QCOMPARE(::leadingNumber(text), value);
    // Text without a number gives 0, which is out of range, so callers need no separate error
    // check.
    QCOMPARE(pageInRange(::leadingNumber(text)), inRange);
}

// The tests run with a core application and need no display.
QTEST_GUILESS_MAIN(tst_SearchLogic)
#include "tst_searchlogic.moc"
