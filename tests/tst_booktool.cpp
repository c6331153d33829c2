#include "fixturebook.h"
#include "sharedfixtures.h"
#include "tools/notesexport.h"
#include "tools/textimport.h"

#include "app/fixedtables.h"
#include "data/bookdatabase.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The example of the README, as a reader would type it.
const QByteArray kExample = "I 3\n"
                            "O friends of the heart! Hear a word about patience.\n"
                            "\n"
                            "Let your heart be a lamp.\n"
                            "\n"
                            "II 5\n"
                            "Reflect, O wayfarer, upon the meaning of kindness.\n"
                            "\n"
                            "III -\n"
                            "A section whose printed page is not known.\n";

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList &arguments, const QString &folder)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.start(QStringLiteral(ORSAVINE_BOOK_TOOL), arguments);
    Run run;
    if (tool.waitForFinished() && tool.exitStatus() == QProcess::NormalExit)
        run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::NewOnly) && file.write(contents) == contents.size();
}

} // namespace

class tst_BookTool : public QObject
{
    Q_OBJECT

private slots:
    void helpShowsUsage_data();
    void helpShowsUsage();
    void refusesWrongArguments_data();
    void refusesWrongArguments();
    void neverOverwritesOut_data();
    void neverOverwritesOut();
    void damagedAccessFileGetsOneLine();
    void importsTheReadmeExample();
    void textFormatErrors_data();
    void textFormatErrors();
    void notesText();
    void exportsNotes();
};

void tst_BookTool::helpShowsUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage");
    QTest::newRow("tool") << QStringList{"--help"} << "usage: orsavine-book COMMAND";
    QTest::newRow("import-access")
        << QStringList{"import-access", "--help"} << "usage: orsavine-book import-access FILE OUT";
    QTest::newRow("import-text") << QStringList{"import-text", "-h"}
                                 << "usage: orsavine-book import-text FILE OUT";
    QTest::newRow("export-notes") << QStringList{"export-notes", "a", "--help"}
                                  << "usage: orsavine-book export-notes BOOK OUT";
    QTest::newRow("sample") << QStringList{"sample", "--help"}
                            << "usage: orsavine-book sample OUT [--scale N]";
}

void tst_BookTool::helpShowsUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    QTemporaryDir dir;
    const Run run = runTool(arguments, dir.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(usage.toUtf8()), run.out.constData());
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

void tst_BookTool::refusesWrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate", "out.mdb"};
    QTest::newRow("OUT like an option") << QStringList{"sample", "--halp"};
    QTest::newRow("OUT missing") << QStringList{"import-text", "book.txt"};
    QTest::newRow("one too many") << QStringList{"sample", "a.mdb", "b.mdb"};
    QTest::newRow("scale zero") << QStringList{"sample", "a.mdb", "--scale", "0"};
    QTest::newRow("scale not a number") << QStringList{"sample", "a.mdb", "--scale", "x"};
}

void tst_BookTool::refusesWrongArguments()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const Run run = runTool(arguments, dir.path());
    QCOMPARE(run.exitCode, 64);
    QVERIFY2(run.err.startsWith("orsavine-book: ") && run.err.count('\n') == 1,
             run.err.constData());
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

void tst_BookTool::neverOverwritesOut_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("import-text") << QStringList{"import-text", "book.txt", "out"};
    QTest::newRow("export-notes") << QStringList{"export-notes", "book.mdb", "out"};
    QTest::newRow("sample") << QStringList{"sample", "out", "--scale", "2"};
    if (!accessFixtureFolder().isEmpty())
        QTest::newRow("import-access")
            << QStringList{"import-access", accessFixtureFolder() + "/book-jet4.mdb", "out"};
}

void tst_BookTool::neverOverwritesOut()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("book.txt"), kExample));
    QVERIFY(writeFixtureBook(dir.filePath("book.mdb"), plainSections(3)));
    QVERIFY(writeFile(dir.filePath("out"), "my own notes\r\n"));
    const QStringList entries = entriesOf(dir.path());

    const Run run = runTool(arguments, dir.path());
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QByteArray("orsavine-book: out already exists; it was left as it is.\n"));
    QCOMPARE(fileBytes(dir.filePath("out")), QByteArray("my own notes\r\n"));
    QCOMPARE(entriesOf(dir.path()), entries);
}

void tst_BookTool::damagedAccessFileGetsOneLine()
{
    QTemporaryDir dir;
    QByteArray bytes("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24);
    bytes += QByteArray(8 * 4096, '\x5a');
    QVERIFY(writeFile(dir.filePath("Vestorin.mdb"), bytes));
    const Run run = runTool({"import-access", "Vestorin.mdb", "out.mdb"}, dir.path());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QByteArray("orsavine-book: Vestorin.mdb: it is damaged, encrypted or not an "
                                 "Access database\n"));
    QCOMPARE(entriesOf(dir.path()), QStringList{"Vestorin.mdb"});
}

void tst_BookTool::importsTheReadmeExample()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("book.txt"), kExample));
    const Run run = runTool({"import-text", "book.txt", "Vestorin.mdb"}, dir.path());
    QCOMPARE(run.exitCode, 0);

    QString error;
    const auto book = BookDatabase::open(dir.filePath("Vestorin.mdb"), &error);
    QVERIFY2(book, qPrintable(error));
    std::vector<BookRow> rows;
    QVERIFY(book->readAll(rows, &error));
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(rows[0].id.toInt(), 1);
    QCOMPARE(rows[0].page.toInt(), 3);
    QCOMPARE(rows[0].roman.toString(), QString("I"));
    QCOMPARE(rows[0].body.toString(), QString("O friends of the heart! Hear a word about "
                                              "patience.\r\n\r\nLet your heart be a lamp."));
    QCOMPARE(rows[0].note.toString(), QString(""));
    QCOMPARE(rows[1].body.toString(),
             QString("Reflect, O wayfarer, upon the meaning of kindness."));
    QVERIFY(rows[2].page.isNull());
    QCOMPARE(rows[2].roman.toString(), QString("III"));
}

void tst_BookTool::textFormatErrors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("text before the first section")
        << QByteArray("\nA title\nI 3\nBody\n")
        << "line 2: text before the first section line (a line such as \"I 3\")";
    QTest::newRow("numeral out of order")
        << QByteArray("I 3\nBody\nIII 4\nBody\n") << "line 3: section II is expected here, not III";
    QTest::newRow("section without text")
        << QByteArray("I 3\nBody\nII 4\n\n\nIII 5\nBody\n") << "line 3: section II has no text";
    QTest::newRow("last section without text")
        << QByteArray("I 3\r\nBody\r\nII 4\r\n") << "line 3: section II has no text";
    QTest::newRow("page zero") << QByteArray("I 0\nBody\n")
                               << "line 1: the page 0 is not between 1 and 32767";
    QTest::newRow("not UTF-8") << QByteArray("I 3\nBody\nCaf\xe9\n")
                               << "line 3: this is not UTF-8 text";
    QTest::newRow("no section at all") << QByteArray("\n\n")
                                       << "line 1: no section line (a line such as \"I 3\") in "
                                          "the file";
    QByteArray tooMany;
    for (int id = 1; id <= 166; ++id)
        tooMany += romanNumeral(id).toLatin1() + " 9\nText\n";
    QTest::newRow("too many sections")
        << tooMany << "line 331: the book has room for 165 sections only";
}

void tst_BookTool::textFormatErrors()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QList<BookSection> sections;
    QString reason;
    QVERIFY(!parseBookText(text, sections, &reason));
    QCOMPARE(reason, error);
}

void tst_BookTool::notesText()
{
    std::vector<BookRow> rows = {
        {1, 1, 3, "I", "One two three four five six seven eight nine ten.", ""},
        {2, 2, QVariant(), "IV ", "Short body.", "Line one\r\nline two"},
        {3, 3, 9, "V", "Body.", QVariant()},
        {4, 4, 12, "VI", "Body\r\nwith lines.", "  \r\n "},
        {5, 5, 13, "VII", "Café au lait", "Notiz “mit” €"},
    };
    QCOMPARE(::notesText(rows), QString("IV, no page: Short body.\r\n"
                                        "Line one\r\nline two\r\n\r\n"
                                        "VII, page 13: Café au lait\r\n"
                                        "Notiz “mit” €\r\n\r\n"));
    rows[0].note = "A note\nwith a bare line feed";
    QVERIFY(::notesText(rows).startsWith("I, page 3: One two three four five six seven eight …\r\n"
                                         "A note\r\nwith a bare line feed\r\n\r\n"));
    QCOMPARE(::notesText({}), QString("No section has a note.\r\n"));
}

void tst_BookTool::exportsNotes()
{
    QTemporaryDir dir;
    QList<FixtureSection> sections = plainSections(3);
    sections[1].note = "Mein Gedanke, mit í";
    QVERIFY(writeFixtureBook(dir.filePath("Vestorin.mdb"), sections));
    const Run run = runTool({"export-notes", "Vestorin.mdb", "notes.txt"}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(fileBytes(dir.filePath("notes.txt"))),
             QString("II, page 14: Body of section 2.\r\nMein Gedanke, mit í\r\n\r\n"));
    QCOMPARE(entriesOf(dir.path()), (QStringList{"Vestorin.mdb", "notes.txt"}));
}

QTEST_GUILESS_MAIN(tst_BookTool)
#include "tst_booktool.moc"
