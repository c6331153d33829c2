// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/output/pagetexts.h"

#include <QTest>

// Checks the texts that `pagePrintText` and `pageExportText` build for printing and for saving to
// a file, comparing them character by character, line ends included. Each test takes its inputs
// and the whole expected string from the table of the same name, so a new case needs only a new
// row. The print text is the page text followed by a reference to its page, and the export text
// adds the caption in front and the reader's note at the end.
class tst_PageTexts : public QObject
{
    Q_OBJECT

private slots:
    void printText_data();
    void printText();
    void exportText_data();
    void exportText();
};

void tst_PageTexts::printText_data()
{
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QString>("expected");
    // The page text keeps its own closing blank line, and two more line ends come before the
    // reference.
    QTest::newRow("one section") << "I. Body.\r\n\r\n"
                                 << QVariant(12) << "I. Body.\r\n\r\n\r\n\r\nOrsavine p.12";
    // A null page leaves the reference without a number instead of dropping it.
    QTest::newRow("NULL page") << "I. Body.\r\n\r\n"
                               << QVariant() << "I. Body.\r\n\r\n\r\n\r\nOrsavine p.";
    QTest::newRow("empty page text") << "" << QVariant(7) << "\r\n\r\nOrsavine p.7";
}

void tst_PageTexts::printText()
{
    QFETCH(QString, pageText);
    QFETCH(QVariant, page);
    QFETCH(QString, expected);
    QCOMPARE(pagePrintText(pageText, page), expected);
}

void tst_PageTexts::exportText_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<QVariant>("page");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("expected");

    const QString caption = "Orsavine - Section I  p.12";
    const QString one = "I. Body of section 1.\r\n\r\n";
    QTest::newRow("no note") << caption << one << QVariant(12) << ""
                             << "Orsavine - Section I  p.12\r\n\r\n"
                                "I. Body of section 1.\r\n\r\n\r\n\r\n"
                                "Orsavine p.12\r\n";
    // A note of one space counts as no note, so the result equals that of the row before.
    QTest::newRow("the empty note's single space")
        << caption << one << QVariant(12) << " "
        << "Orsavine - Section I  p.12\r\n\r\nI. Body of section 1.\r\n\r\n\r\n\r\n"
           "Orsavine p.12\r\n";
    // Two characters are already enough for a note to be exported.
    QTest::newRow("two-character note")
        << caption << one << QVariant(12) << "ab"
        << "Orsavine - Section I  p.12\r\n\r\nI. Body of section 1.\r\n\r\n\r\n\r\n"
           "Orsavine p.12Your Note:\r\nab\r\n";
    // The note's own last line end is kept and another follows it.
    QTest::newRow("note of several lines")
        << caption << one << QVariant(12) << "First line\r\nsecond line\r\n"
        << "Orsavine - Section I  p.12\r\n\r\nI. Body of section 1.\r\n\r\n\r\n\r\n"
           "Orsavine p.12Your Note:\r\nFirst line\r\nsecond line\r\n\r\n";
    // The reference names only the page passed in, 14, although the caption gives a range.
    QTest::newRow("several sections, the first page")
        << "Orsavine - Section II  pp.14-18"
        << "II. Two.\r\n\r\nIII. Three.\r\n\r\nIV. Four.\r\n\r\n"
        << QVariant(14) << ""
        << "Orsavine - Section II  pp.14-18\r\n\r\n"
           "II. Two.\r\n\r\nIII. Three.\r\n\r\nIV. Four.\r\n\r\n\r\n\r\n"
           "Orsavine p.14\r\n";
    // Lone LF and CR each become CR LF, in the page text and in the note, while pairs already
    // complete are not doubled.
    QTest::newRow("lone line ends become CR LF")
        << caption << "I. One\nline\rmore.\r\n\r\n"
        << QVariant(12) << "a\nb"
        << "Orsavine - Section I  p.12\r\n\r\nI. One\r\nline\r\nmore.\r\n\r\n\r\n\r\n"
           "Orsavine p.12Your Note:\r\na\r\nb\r\n";
}

void tst_PageTexts::exportText()
{
    QFETCH(QString, caption);
    QFETCH(QString, pageText);
    QFETCH(QVariant, page);
    QFETCH(QString, note);
    QFETCH(QString, expected);
    QCOMPARE(pageExportText(caption, pageText, page, note), expected);
}

// These functions only build strings, so the test runs without an application object.
QTEST_APPLESS_MAIN(tst_PageTexts)
#include "tst_pagetexts.moc"
