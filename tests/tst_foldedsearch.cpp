#include "data/foldedsearch.h"

#include <QTest>

// The substring search used by find and query, against QString::contains.
class tst_FoldedSearch : public QObject
{
    Q_OBJECT

private slots:
    void containsAsQStringDoes_data();
    void containsAsQStringDoes();
};

void tst_FoldedSearch::containsAsQStringDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::newRow("empty needle") << "abc"
                                  << "";
    QTest::newRow("empty text") << ""
                                << "a";
    QTest::newRow("needle longer") << "ab"
                                   << "abc";
    QTest::newRow("whole text") << "quiet"
                                << "quiet";
    QTest::newRow("at the start") << "quiet heart"
                                  << "quiet";
    QTest::newRow("at the end") << "the heart"
                                << "heart";
    QTest::newRow("rare letter at the very start of the needle") << "a zeal"
                                                                 << "zeal";
    QTest::newRow("rare letter at the very end of the needle") << "a quiz"
                                                               << "quiz";
    QTest::newRow("near misses before the match") << "quie quiet"
                                                  << "quiet";
    QTest::newRow("only near misses") << "quie uiet qu iet"
                                      << "quiet";
    QTest::newRow("anchor found where the needle does not fit") << "xq"
                                                                << "xqz";
    // The units U+6500 and U+0165 share a byte with 'e' at an odd and an even place.
    QTest::newRow("shared byte at an odd place") << QString(QChar(0x6500)) + "x"
                                                 << "e";
    QTest::newRow("shared byte at an even place") << QString(QChar(0x0165)) + "x"
                                                  << "e";
    QTest::newRow("other scripts") << "σίσυφος and ς"
                                   << "σος";
    QTest::newRow("other scripts, found") << "σίσυφος and ς"
                                          << "υφος";
    QTest::newRow("surrogate pair") << "emoji 😀 here"
                                    << "😀 h";
    QTest::newRow("blanks only") << "a  b"
                                 << "  ";
}

void tst_FoldedSearch::containsAsQStringDoes()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QCOMPARE(foldedContains(text, needle), text.contains(needle));
}

QTEST_APPLESS_MAIN(tst_FoldedSearch)
#include "tst_foldedsearch.moc"
