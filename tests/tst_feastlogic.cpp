// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appstate.h"
#include "ui/feast/feastpreselection.h"
#include "ui/feast/feasttexts.h"

#include <QTest>

namespace {

// Gives a state whose fixed tables are filled, among them the feast calendar that the preselection
// reads.
AppState filledState()
{
    AppState state;
    InitFixedTables(state);
    return state;
}

} // namespace

// Tests the date rules and the texts of the feast windows as plain functions, without opening a
// window. The texts are compared whole, so every space and CR LF in the expected strings counts.
class tst_FeastLogic : public QObject
{
    Q_OBJECT

private slots:
    void startDate_data();
    void startDate();
    void preselection_data();
    void preselection();
    void listLine_data();
    void listLine();
    void entryText_data();
    void entryText();
    void documentOfThreeWritings();
    void fewerWritingsQuestion();
};

// Text that does not name a real day gives an invalid QDate, not a nearby date: "February 30" does
// not roll over into March.
void tst_FeastLogic::startDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("March 21") << "March 21" << QDate(2027, 3, 21);
    QTest::newRow("December 31") << "December 31" << QDate(2027, 12, 31);
    QTest::newRow("no day") << "March" << QDate();
    QTest::newRow("no month") << "Marsh 2" << QDate();
    QTest::newRow("no such day") << "February 30" << QDate();
}

void tst_FeastLogic::startDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // The text has no year, so the caller supplies it.
    QCOMPARE(feastStartDate(text, 2027), date);
}

// The feast chosen is the first that begins today or within the next 18 days. From 3 March to 21
// March is exactly 18 days, so that feast is taken; on 2 March the feast of that day still wins,
// at a distance of 0.
void tst_FeastLogic::preselection_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("feast");
    // Turns the plain string into a QString, because the type of the data must match the column's.
    const auto row = [](const char *name, QDate today, const char *feast) {
        QTest::newRow(name) << today << QString(feast);
    };
    row("21 March", QDate(2026, 3, 21), "Splendor (March 21)");
    row("22 March", QDate(2026, 3, 22), "Glory (April 9)");
    row("3 March", QDate(2026, 3, 3), "Splendor (March 21)");
    row("2 March", QDate(2026, 3, 2), "Loftiness (March 2)");
    row("31 December", QDate(2026, 12, 31), "Honour (December 31)");
    row("13 December", QDate(2026, 12, 13), "Honour (December 31)");
    // Honour is 19 days away here; a day later, in the row above, it comes within reach.
    row("12 December", QDate(2026, 12, 12), "Questions (December 12)");
    row("1 January, 18 days ahead", QDate(2027, 1, 1), "Sovereignty (January 19)");
    row("7 February", QDate(2027, 2, 7), "Dominion (February 7)");
    // None begins within 18 days: the fallback is the next one, 2 March.
    row("8 February", QDate(2027, 2, 8), "Loftiness (March 2)");
    row("10 February", QDate(2027, 2, 10), "Loftiness (March 2)");
    row("11 February", QDate(2027, 2, 11), "Loftiness (March 2)");
    row("12 February", QDate(2027, 2, 12), "Loftiness (March 2)");
    // The leap day makes 2 March 19 days away instead of 18, so this row reaches the same feast by
    // the fallback.
    row("12 February of a leap year", QDate(2028, 2, 12), "Loftiness (March 2)");
    row("29 February", QDate(2028, 2, 29), "Loftiness (March 2)");
    row("1 March of a leap year", QDate(2028, 3, 1), "Loftiness (March 2)");
    row("3 March of a leap year", QDate(2028, 3, 3), "Splendor (March 21)");
}

void tst_FeastLogic::preselection()
{
    QFETCH(QDate, today);
    QFETCH(QString, feast);
    const AppState state = filledState();
    // The function counts feasts from 0 while the table is read from 1, hence the added one.
    QCOMPARE(feastItemText(state.FeastCalendar[preselectedFeast(state.FeastCalendar, today) + 1]),
             feast);
}

// The numeral is trimmed and padded to 8 columns, three spaces follow, and so "Page:" starts at
// the same column in each line. The three dots are added even when the body is not cut, which is
// why "Short." ends in four.
void tst_FeastLogic::listLine_data()
{
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QVariant>("body");
    QTest::addColumn<QString>("line");
    // The z marks the 70th character, so a cut one place too early or too late changes the line.
    const QString seventy = QString(69, QLatin1Char('a')) + QLatin1Char('z');
    QTest::newRow("I") << QVariant("I       ") << QVariant(12) << QVariant("Short.")
                       << "I          Page: 12    Short....";
    QTest::newRow("CXXXVIII") << QVariant("CXXXVIII") << QVariant(" 301 ") << QVariant("Text")
                              << "CXXXVIII   Page: 301    Text...";
    QTest::newRow("XIV") << QVariant(" XIV") << QVariant(31) << QVariant("Body")
                         << "XIV        Page: 31    Body...";
    // The blanks around the body are removed before it is cut. In the other order the two leading
    // ones would push out the end of the text.
    QTest::newRow("70 characters")
        << QVariant("II") << QVariant(14) << QVariant("  " + seventy + "  ")
        << "II         Page: 14    " + seventy + "...";
    QTest::newRow("longer body") << QVariant("II") << QVariant(14) << QVariant(seventy + "tail")
                                 << "II         Page: 14    " + seventy + "...";
    // Null values leave their places empty, and the line keeps its layout.
    QTest::newRow("no values") << QVariant() << QVariant() << QVariant()
                               << "           Page:     ...";
}

void tst_FeastLogic::listLine()
{
    QFETCH(QVariant, roman);
    QFETCH(QVariant, page);
    QFETCH(QVariant, body);
    QFETCH(QString, line);
    QCOMPARE(feastListLine(roman, page, body), line);
}

void tst_FeastLogic::entryText_data()
{
    QTest::addColumn<QString>("community");
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QString>("entry");
    QTest::newRow("one line") << "The Assembly of Lyon" << QVariant(42)
                              << "The Assembly of Lyon  -  The Feast of Glory (April 9)\r\n\r\n"
                                 "XIV  Body\r\nsecond line\r\n\r\nOrsavine p.42";
    // A line break typed into the community's name is kept as it is.
    QTest::newRow("line break in the community")
        << "The Assembly\r\nof Lyon" << QVariant(42)
        << "The Assembly\r\nof Lyon  -  The Feast of Glory (April 9)\r\n\r\n"
           "XIV  Body\r\nsecond line\r\n\r\nOrsavine p.42";
    // Without a page the last line ends after "p." and the rest of the entry is unchanged.
    QTest::newRow("no page") << "A" << QVariant()
                             << "A  -  The Feast of Glory (April 9)\r\n\r\n"
                                "XIV  Body\r\nsecond line\r\n\r\nOrsavine p.";
}

void tst_FeastLogic::entryText()
{
    QFETCH(QString, community);
    QFETCH(QVariant, page);
    QFETCH(QString, entry);
    // The numeral arrives padded on both sides and is trimmed for the entry, while the body keeps
    // its line break.
    QCOMPARE(feastEntryText(community, "Glory (April 9)", QVariant(" XIV    "),
                            QVariant("Body\r\nsecond line"), page),
             entry);
}

void tst_FeastLogic::documentOfThreeWritings()
{
    // The text is compared letter by letter and must match the document's marker exactly.
    const QString marker = QStringLiteral(
        "---------INSERT PAGE BEARK HERE (HIGHLIGHT THIS LINE AND PRESS CTRL+ENTER)---------");
    const QStringList entries = {"one", "two\r\nlines", "three"};
    // Every writing is followed by the marker, the last one too, so the document ends with a
    // marker and a blank line.
    QCOMPARE(feastDocumentText(entries), "one\r\n\r\n" + marker + "\r\n\r\ntwo\r\nlines\r\n\r\n"
                                             + marker + "\r\n\r\nthree\r\n\r\n" + marker
                                             + "\r\n\r\n");
    // An empty list gives no text at all, not a lone marker.
    QCOMPARE(feastDocumentText({}), QString());
}

void tst_FeastLogic::fewerWritingsQuestion()
{
    // The colons select the function, which this test's own name would hide. The first number is
    // what was found, the second what was requested.
    QCOMPARE(::fewerWritingsQuestion(3, 5),
             QString("Only 3 Writings were found, while you requested  5\r\n\r\nContinue on?"));
    QCOMPARE(::fewerWritingsQuestion(1, 19),
             QString("Only 1 Writings were found, while you requested  19\r\n\r\nContinue on?"));
}

QTEST_MAIN(tst_FeastLogic)
#include "tst_feastlogic.moc"
