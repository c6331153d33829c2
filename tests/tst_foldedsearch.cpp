// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/foldedsearch.h"

#include <QTest>

// The case folding and substring searches used by find and query, against QString's own.
class tst_FoldedSearch : public QObject
{
    Q_OBJECT

private slots:
    void containsAsQStringDoes_data();
    void containsAsQStringDoes();
    void foldsAsQStringDoes_data();
    void foldsAsQStringDoes();
    void foldsPieceByPiece_data();
    void foldsPieceByPiece();
    void refusesInvalidUtf8_data();
    void refusesInvalidUtf8();
    void containsUtf8AsQStringDoes_data();
    void containsUtf8AsQStringDoes();
};

void tst_FoldedSearch::containsAsQStringDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    // An empty needle is contained in every text, as QString has it.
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
    // In this row and the next the uncommon letter sits at one edge of the needle. A search that
    // looks for that letter first has to step back by the right distance to check the rest.
    QTest::newRow("rare letter at the very start of the needle") << "a zeal"
                                                                 << "zeal";
    QTest::newRow("rare letter at the very end of the needle") << "a quiz"
                                                               << "quiz";
    QTest::newRow("near misses before the match") << "quie quiet"
                                                  << "quiet";
    QTest::newRow("only near misses") << "quie uiet qu iet"
                                      << "quiet";
    // The q stands at 1, but a match would need three characters and the text has two. The search
    // must give up without reading past the end.
    QTest::newRow("anchor found where the needle does not fit") << "xq"
                                                                << "xqz";
    // The units U+6500 and U+0165 share a byte with 'e' at an odd and an even place.
    QTest::newRow("shared byte at an odd place") << QString(QChar(0x6500)) + "x"
                                                 << "e";
    QTest::newRow("shared byte at an even place") << QString(QChar(0x0165)) + "x"
                                                  << "e";
    // No folding happens in this search, so the final sigma and the ordinary one are different
    // letters here.
    QTest::newRow("other scripts") << "σίσυφος and ς"
                                   << "σος";
    QTest::newRow("other scripts, found") << "σίσυφος and ς"
                                          << "υφος";
    // The needle starts with a character that takes two QChars.
    QTest::newRow("surrogate pair") << "emoji 😀 here"
                                    << "😀 h";
    QTest::newRow("blanks only") << "a  b"
                                 << "  ";
}

void tst_FoldedSearch::containsAsQStringDoes()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    // contains() is case-sensitive by default, so both sides compare the units as they stand. The
    // rows therefore hold text that is already folded.
    QCOMPARE(foldedContains(text, needle), text.contains(needle));
}

void tst_FoldedSearch::foldsAsQStringDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // The signs @ [ ` { are the direct neighbours of A, Z, a and z, so a letter range that is one
    // too wide would change them.
    QTest::newRow("ASCII across whole words") << "In The Beginning WAS the Word, @[`{ 0129";
    QTest::newRow("sharp s, small and capital") << "Straße STRAẞE";
    QTest::newRow("Turkish dotted and dotless i") << "İstanbul ıspanak Iİıi";
    QTest::newRow("combining marks") << "e\u0301 E\u0301 A\u030A \u212B";
    QTest::newRow("Greek final sigma") << "ΣΊΣΥΦΟΣ σίσυφος ς";
    // The Kelvin sign folds to k and the long s to s. Three bytes and two bytes of UTF-8 each
    // become one, so folded text can be shorter than its source.
    QTest::newRow("signs that fold to ASCII") << "\u212A elvin, \u017Fun";
    QTest::newRow("ligatures and titlecase") << "ﬁne ﬂowers ǅ ǆ Ǆ";
    QTest::newRow("other planes") << "Emoji 😀 𐐀𐐨 and more";
    QTest::newRow("byte-order mark at the start") << "\uFEFFWord";
    QTest::newRow("Cyrillic and Armenian") << "Привет МИР Ա Ֆ";
    // Runs of 1, 2, 3, 7, 8 and 17 capitals, each after a letter of more than one byte, so that
    // the runs start and end at many different offsets.
    QTest::newRow("ASCII runs of every length between others")
        << "éA éAB éABC éABCDEFG éABCDEFGH éABCDEFGHIJKLMNOPQ é";
}

void tst_FoldedSearch::foldsAsQStringDoes()
{
    QFETCH(QString, text);
    QByteArray folded;
    QVERIFY(foldUtf8(text.toUtf8(), folded));
    // Checked twice: against QString's folding, and byte for byte against foldedUtf8(), on which
    // other tests here rely for their expected values.
    QCOMPARE(QString::fromUtf8(folded), text.toCaseFolded());
    QCOMPARE(folded, foldedUtf8(text));
}

void tst_FoldedSearch::foldsPieceByPiece_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters of every length") << "aÁßẞ中😀\u212A zΣ";
    QTest::newRow("ASCII") << "Plain Text Only";
}

// Cut anywhere, even inside a character, the pieces fold to what the whole text folds to.
void tst_FoldedSearch::foldsPieceByPiece()
{
    QFETCH(QString, text);
    const QByteArray utf8 = text.toUtf8();
    // Cuts at 0 and at the full size are included, so an empty first or second piece is tried as
    // well.
    for (qsizetype cut = 0; cut <= utf8.size(); ++cut) {
        QByteArray folded;
        // The false says that more text follows. The piece may leave an unfinished character at
        // its end unused: with "aÁ" cut after two bytes, only the "a" is taken and the result is
        // 1.
        const qsizetype used = foldUtf8Piece(utf8.left(cut), folded, false);
        // A UTF-8 character has at most four bytes, so at most three can be waiting for the rest.
        QVERIFY(used >= 0 && used <= cut && cut - used < 4);
        // Resumes at the first unused byte and appends to the same buffer. As the last piece it
        // has to use everything that is left.
        QCOMPARE(foldUtf8Piece(utf8.mid(used), folded, true), utf8.size() - used);
        QCOMPARE(folded, foldedUtf8(text));
    }
}

void tst_FoldedSearch::refusesInvalidUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lone continuation byte") << QByteArray::fromHex("6162806364");
    QTest::newRow("sequence cut short") << QByteArray("ab\xc3");
    // In C++ a \x escape takes in every hex digit that follows it, so the plain letter after the
    // escape must be one that is not a hex digit.
    QTest::newRow("sequence cut by ASCII") << QByteArray("\xe2\x82z");
    QTest::newRow("overlong") << QByteArray("\xc0\xafx");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80");
}

void tst_FoldedSearch::refusesInvalidUtf8()
{
    QFETCH(QByteArray, bytes);
    QByteArray folded;
    // Only the refusal is checked. What the buffer holds after it is left open.
    QVERIFY(!foldUtf8(bytes, folded));
}

void tst_FoldedSearch::containsUtf8AsQStringDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::newRow("empty needle") << "abc"
                                  << "";
    QTest::newRow("capitals") << "The Lamp"
                              << "LAMP";
    // The capitals fold to "strasse", while the text keeps its ß, so there is no match.
    QTest::newRow("sharp s is not ss") << "straße"
                                       << "STRASSE";
    QTest::newRow("capital sharp s") << "straße"
                                     << "STRAẞE";
    QTest::newRow("Kelvin sign") << "\u212Aelvin"
                                 << "kel";
    QTest::newRow("final sigma") << "ΣΊΣΥΦΟΣ"
                                 << "σίσυφος";
    QTest::newRow("dotted capital I is its own letter") << "İstanbul"
                                                        << "istanbul";
    QTest::newRow("combining mark kept") << "cafe\u0301"
                                         << "CAFÉ";
    QTest::newRow("part of a character never matches") << "é"
                                                       << "e";
}

void tst_FoldedSearch::containsUtf8AsQStringDoes()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    const std::optional<QByteArray> folded = foldedNeedle(needle);
    // The needle comes back as an optional and must be checked before it is dereferenced below.
    QVERIFY(folded);
    // The text goes in already folded, as the needle does. The expected value folds both through
    // QString and compares the results exactly.
    QCOMPARE(foldedContainsUtf8(foldedUtf8(text), *folded),
             text.toCaseFolded().contains(needle.toCaseFolded()));
}

// Strings and bytes alone are tested, so no application object is created.
QTEST_APPLESS_MAIN(tst_FoldedSearch)
#include "tst_foldedsearch.moc"
