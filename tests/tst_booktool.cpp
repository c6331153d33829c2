// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversionrun.h"
#include "filesizelimit.h"
#include "fixturebook.h"
#include "sharedfixtures.h"
#include "tools/inputfile.h"
#include "tools/notesexport.h"
#include "tools/textimport.h"

#include "app/fixedtables.h"
#include "data/accessbook.h"
#include "data/bookdatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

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

// Holds what one run of a tool left behind. The exit code stays -1 when the program did not start,
// crashed or ran too long, so a comparison with a real exit code then fails and the test need not
// ask separately.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program to its end and collects its answer. The folder becomes the working directory,
// so a test can pass relative names such as "out", and the messages it compares contain no path of
// the temporary folder.
Run runTool(const QStringList &arguments, const QString &folder,
            const QString &program = QStringLiteral(ORSAVINE_BOOK_TOOL))
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    // No window system: what is tested here needs none.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt has no platform plugin of this name, so a program that tried to set up a GUI would fail
    // here even on a machine with a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("none"));
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    Run run;
    // The wait has Qt's default limit of 30 seconds, so a tool that hangs makes a test fail rather
    // than block the whole run. A crash is told apart by the exit status, as the exit code means
    // nothing then.
    if (tool.waitForFinished() && tool.exitStatus() == QProcess::NormalExit)
        run.exitCode = tool.exitCode();
    // QProcess buffers both channels while it waits, so they can be read after the end without the
    // tool blocking on a full pipe.
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

// Creates a file with exactly these bytes. NewOnly makes the call fail when the file exists, so a
// test cannot replace one of its own fixtures unnoticed. A short write also gives false.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::NewOnly) && file.write(contents) == contents.size();
}

// The length is passed because the bytes contain zeros: 4 + 15 + 5 = 24. Taken as a C string, the
// array would end before its first byte.
const QByteArray kJetHeader("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24);

// The permission bits of a file, as ls shows them in octal.
int modeOf(const QString &path)
{
    // The word struct is needed, since the function stat has the same name and hides the type.
    struct stat info
    {
    };
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. A
    // file that cannot be examined gives -1, which equals no expected mode.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The process's umask for as long as it lives; the tool started meanwhile inherits it.
class Umask
{
public:
    // The system call sets the new mask and returns the former one, so one call does both.
    explicit Umask(mode_t mask)
        : m_saved(::umask(mask))
    {}
    // The destructor restores the mask on every way out of the scope, also when a failed check
    // returns early. Later tests therefore create their files under the usual mask.
    ~Umask() { ::umask(m_saved); }
    // A copy would restore the mask a second time, perhaps after another Umask had set its own.
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_saved;
};

} // namespace

// Tests the command line tool from outside, as a separate process, and its parser and notes text
// by direct calls. A test that runs the tool works in a fresh temporary folder, then checks the
// exit code, the messages and, in many cases, which entries the folder holds, so that a forgotten
// temporary file shows up. The exit codes expected are 0 for success, 64 for wrong arguments, 2
// for an OUT that exists and 1 for other failures. Qt Test runs a slot once for each row that its
// partner ending in _data adds.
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
    void importsTheReadmeExample_data();
    void importsTheReadmeExample();
    void answersVersion_data();
    void answersVersion();
    void blankLinesAroundABodyAreDropped_data();
    void blankLinesAroundABodyAreDropped();
    void textFormatErrors_data();
    void textFormatErrors();
    void notesText();
    void exportsNotes();
    void refusesWhatIsNotAFile_data();
    void refusesWhatIsNotAFile();
    void refusesAFileLargerThanAnyBook();
    void makesTheFolderOfOut();
    void fullDiskIsAFailure_data();
    void fullDiskIsAFailure();
    void newFilesGetTheirMode_data();
    void newFilesGetTheirMode();
    void buildWithoutAccessSaysWhereToConvert();
};

// Help must win over the check for missing arguments: none of the import and export rows gives
// both file names.
void tst_BookTool::helpShowsUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("usage");
    QTest::newRow("tool") << QStringList{"--help"} << "usage: orsavine-book COMMAND";
    QTest::newRow("import-access")
        << QStringList{"import-access", "--help"} << "usage: orsavine-book import-access FILE OUT";
    QTest::newRow("import-text") << QStringList{"import-text", "-h"}
                                 << "usage: orsavine-book import-text FILE OUT";
    // Here the option follows a first file name, so it has to be looked for beyond the first place
    // after the command.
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
    // Only the start is compared, which leaves the rest of the help text free to change.
    QVERIFY2(run.out.startsWith(usage.toUtf8()), run.out.constData());
    // In the sample row "--help" stands where OUT would, so an entry in the folder would mean it
    // was taken as a file name.
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

void tst_BookTool::refusesWrongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate", "out.mdb"};
    // A name with leading dashes is refused as a mistyped option; otherwise a file called "--halp"
    // would be made.
    QTest::newRow("OUT like an option") << QStringList{"sample", "--halp"};
    QTest::newRow("OUT missing") << QStringList{"import-text", "book.txt"};
    QTest::newRow("one too many") << QStringList{"sample", "a.mdb", "b.mdb"};
    // Zero is a number but no usable scale, while "x" in the next row is no number at all. Both
    // must end as wrong usage.
    QTest::newRow("scale zero") << QStringList{"sample", "a.mdb", "--scale", "0"};
    QTest::newRow("scale not a number") << QStringList{"sample", "a.mdb", "--scale", "x"};
}

void tst_BookTool::refusesWrongArguments()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const Run run = runTool(arguments, dir.path());
    QCOMPARE(run.exitCode, 64);
    // The complaint is a single line with the tool's name in front, not the whole help text.
    QVERIFY2(run.err.startsWith("orsavine-book: ") && run.err.count('\n') == 1,
             run.err.constData());
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

// The inputs named here exist when the tool runs, so the existing OUT is the only obstacle.
void tst_BookTool::neverOverwritesOut_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("import-text") << QStringList{"import-text", "book.txt", "out"};
    QTest::newRow("export-notes") << QStringList{"export-notes", "book.mdb", "out"};
    QTest::newRow("sample") << QStringList{"sample", "out", "--scale", "2"};
    // This row reads a real Access file. Without the fixture folder it is left out, since the
    // missing input would cause a different error.
    if (!accessFixtureFolder().isEmpty())
        QTest::newRow("import-access")
            << QStringList{"import-access", accessFixtureFolder() + "/book-jet4.mdb", "out"};
}

void tst_BookTool::neverOverwritesOut()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    // Both inputs are made for every row, and each command picks the one it needs.
    QVERIFY(writeFile(dir.filePath("book.txt"), kExample));
    QVERIFY(writeFixtureBook(dir.filePath("book.mdb"), plainSections(3)));
    QVERIFY(writeFile(dir.filePath("out"), "my own notes\r\n"));
    // The list is taken just before the run, so anything the tool adds, removes or renames makes
    // the later comparison fail.
    const QStringList entries = entriesOf(dir.path());

    const Run run = runTool(arguments, dir.path());
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err, QByteArray("orsavine-book: out already exists; it was left as it is.\n"));
    // The content is no book and has a CR LF ending, so a rewrite or a change of line ends would
    // show in the bytes.
    QCOMPARE(fileBytes(dir.filePath("out")), QByteArray("my own notes\r\n"));
    QCOMPARE(entriesOf(dir.path()), entries);
}

void tst_BookTool::damagedAccessFileGetsOneLine()
{
    // Without the Access import the tool gives another answer, which
    // buildWithoutAccessSaysWhereToConvert checks.
    if (!kAccessImportBuilt)
        QSKIP(kNoAccessFixtures);
    QTemporaryDir dir;
    // The header makes the file look like an Access database, while the 32768 bytes after it are
    // one repeated filler, so the failure comes after the file's kind has been recognised.
    const QByteArray bytes = kJetHeader + QByteArray(8 * 4096, '\x5a');
    QVERIFY(writeFile(dir.filePath("Vestorin.mdb"), bytes));
    const Run run = runTool({"import-access", "Vestorin.mdb", "out.mdb"}, dir.path());
    QCOMPARE(run.exitCode, 1);
    // The whole error output is compared, so a further line, for instance from a library, fails
    // the test.
    QCOMPARE(run.err, QByteArray("orsavine-book: Vestorin.mdb: it is damaged, encrypted or not an "
                                 "Access database\n"));
    // Neither a partial out.mdb nor a temporary file may stay behind.
    QCOMPARE(entriesOf(dir.path()), QStringList{"Vestorin.mdb"});
}

void tst_BookTool::importsTheReadmeExample_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("LF") << kExample;
    // The constant is copied first because replace works in place. Both rows share the same
    // expected values, so the line ends of the input must not reach the book.
    QTest::newRow("CR LF") << QByteArray(kExample).replace("\n", "\r\n");
}

void tst_BookTool::importsTheReadmeExample()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("book.txt"), text));
    const Run run = runTool({"import-text", "book.txt", "Vestorin.mdb"}, dir.path());
    QCOMPARE(run.exitCode, 0);

    QString error;
    // The result is read back through the book's own class, which also shows that the tool writes
    // a file that this class accepts.
    const auto book = BookDatabase::open(dir.filePath("Vestorin.mdb"), &error);
    QVERIFY2(book, qPrintable(error));
    std::vector<BookRow> rows;
    QVERIFY(book->readAll(rows, &error));
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(rows[0].id.toInt(), 1);
    QCOMPARE(rows[0].page.toInt(), 3);
    QCOMPARE(rows[0].roman.toString(), QString("I"));
    // The blank line between the paragraphs stays and becomes CR LF twice, even for LF input. The
    // one before "II 5" is not part of the body.
    QCOMPARE(rows[0].body.toString(), QString("O friends of the heart! Hear a word about "
                                              "patience.\r\n\r\nLet your heart be a lamp."));
    // An empty note, not NULL, read straight from the file.
    for (qint64 id = 1; id <= 3; ++id) {
        const QVariant note = storedNote(dir.filePath("Vestorin.mdb"), id);
        // QString treats null and empty as equal in a comparison, so only this check tells a
        // stored empty note from NULL.
        QVERIFY(!note.isNull());
        QCOMPARE(note.toString(), QString(""));
    }
    QCOMPARE(rows[1].body.toString(),
             QString("Reflect, O wayfarer, upon the meaning of kindness."));
    // The "-" in "III -" stands for an unknown page and is stored as NULL, not as 0.
    QVERIFY(rows[2].page.isNull());
    QCOMPARE(rows[2].roman.toString(), QString("III"));
}

// The same test covers the book tool and the main program, which must answer in the same form.
void tst_BookTool::answersVersion_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("book tool") << ORSAVINE_BOOK_TOOL << QByteArray("orsavine-book");
    QTest::newRow("program") << ORSAVINE_PROGRAM << QByteArray("orsavine");
}

void tst_BookTool::answersVersion()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    // The main program is also started with the platform "none", so it has to answer before it
    // needs a window.
    const Run run = runTool({"--version"}, dir.path(), program);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QList<QByteArray> lines = run.out.split('\n');
    // The first line is compared whole, so nothing may follow the version on it.
    QCOMPARE(lines.first(), name + ' ' + ORSAVINE_VERSION);
    QVERIFY(run.out.contains("GNU GPL version 3 or later"));
    QVERIFY(run.out.contains("NO WARRANTY"));
}

void tst_BookTool::blankLinesAroundABodyAreDropped_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("body");
    QTest::newRow("before") << QByteArray("I 3\n\n\nText\n") << "Text";
    // A line made only of spaces or tabs counts as blank, also when it ends in CR LF.
    QTest::newRow("before, of blanks") << QByteArray("I 3\r\n  \r\n\t\r\nText\r\n") << "Text";
    QTest::newRow("after") << QByteArray("I 3\nText\n\n \n") << "Text";
    // Blank lines within the body are content: two of them between One and Two give three CR LF in
    // a row.
    QTest::newRow("inside kept") << QByteArray("I 3\n\nOne\n\n\nTwo\n\n") << "One\r\n\r\n\r\nTwo";
    QTest::newRow("before the next section") << QByteArray("I 3\n\nText\n\nII 4\nMore\n") << "Text";
}

// Calls the parser directly, without a process or files, as only the text matters here.
void tst_BookTool::blankLinesAroundABodyAreDropped()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, body);
    QList<BookSection> sections;
    QString reason;
    QVERIFY2(parseBookText(text, sections, &reason), qPrintable(reason));
    // Only the first section is compared; the second one in the last row is there just to end it.
    QCOMPARE(sections.first().body.toString(), body);
}

// The expected messages carry line numbers that start at 1 and count blank lines too, so a reader
// can find the place in an editor.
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
    // No later section line reveals the gap here, so the parser must also check the last section
    // at the end of the text.
    QTest::newRow("last section without text")
        << QByteArray("I 3\r\nBody\r\nII 4\r\n") << "line 3: section II has no text";
    QTest::newRow("page zero") << QByteArray("I 0\nBody\n")
                               << "line 1: the page 0 is not between 1 and 32767";
    // The byte E9 announces a longer UTF-8 sequence, but a line feed follows, so the text cannot
    // be decoded. The error still names the line.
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

// Notes that are empty, NULL or only white space are passed over: of these five rows only the
// second and the fifth appear. The second also shows a numeral being trimmed and a missing page
// being named.
void tst_BookTool::notesText()
{
    std::vector<BookRow> rows = {
        {1, 1, 3, "I", "One two three four five six seven eight nine ten.", ""},
        {2, 2, QVariant(), "IV ", "Short body.", "Line one\r\nline two"},
        {3, 3, 9, "V", "Body.", QVariant()},
        {4, 4, 12, "VI", "Body\r\nwith lines.", "  \r\n "},
        {5, 5, 13, "VII", "Café au lait", "Notiz “mit” €"},
    };
    // The leading colons are needed because this test has the same name as the function and would
    // hide it.
    QCOMPARE(::notesText(rows), QString("IV, no page: Short body.\r\n"
                                        "Line one\r\nline two\r\n\r\n"
                                        "VII, page 13: Café au lait\r\n"
                                        "Notiz “mit” €\r\n\r\n"));
    // The first row now has a note, so its heading shows the cut: eight of the ten words, then an
    // ellipsis. The bare line feed comes out as CR LF. The other two notes follow, hence the
    // comparison of the start only.
    rows[0].note = "A note\nwith a bare line feed";
    QVERIFY(::notesText(rows).startsWith("I, page 3: One two three four five six seven eight …\r\n"
                                         "A note\r\nwith a bare line feed\r\n\r\n"));
    // With nothing to export the text says so instead of being empty.
    QCOMPARE(::notesText({}), QString("No section has a note.\r\n"));
}

void tst_BookTool::exportsNotes()
{
    QTemporaryDir dir;
    QList<FixtureSection> sections = plainSections(3);
    // Only the second section gets a note here, and the expected file holds that section alone.
    // The accented letter checks that the file is written as UTF-8.
    sections[1].note = "Mein Gedanke, mit í";
    QVERIFY(writeFixtureBook(dir.filePath("Vestorin.mdb"), sections));
    const Run run = runTool({"export-notes", "Vestorin.mdb", "notes.txt"}, dir.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(fileBytes(dir.filePath("notes.txt"))),
             QString("II, page 14: Body of section 2.\r\nMein Gedanke, mit í\r\n\r\n"));
    QCOMPARE(entriesOf(dir.path()), (QStringList{"Vestorin.mdb", "notes.txt"}));
}

void tst_BookTool::refusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    // The rows for pipes, links and devices share this reason, whichever command reads the file.
    const QString notRegular = "it is not a regular file but a device, a pipe or a socket; the "
                               "book tool reads regular files only";
    QTest::newRow("import-text, a pipe") << "import-text"
                                         << "fifo" << notRegular;
    // The link itself is an ordinary entry, so the check must look at what it points to.
    QTest::newRow("import-text, a link to a pipe") << "import-text"
                                                   << "link" << notRegular;
    QTest::newRow("import-text, /dev/zero") << "import-text"
                                            << "/dev/zero" << notRegular;
    QTest::newRow("import-text, a folder") << "import-text"
                                           << "folder"
                                           << "it is a folder, not a file";
    QTest::newRow("import-access, a pipe") << "import-access"
                                           << "fifo" << notRegular;
    QTest::newRow("import-access, a folder") << "import-access"
                                             << "folder"
                                             << "it is a folder, not a file";
    QTest::newRow("export-notes, a pipe") << "export-notes"
                                          << "fifo" << notRegular;
}

// Opening a pipe waits for a writer and /dev/zero never ends: neither is opened.
void tst_BookTool::refusesWhatIsNotAFile()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Nothing ever writes to this pipe. A tool that opened it for reading would wait until runTool
    // gives up, and the exit code would be -1.
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600) == 0);
    QVERIFY(QFile::link(dir.filePath("fifo"), dir.filePath("link")));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const QStringList entries = entriesOf(dir.path());

    const Run run = runTool({command, file, "out"}, dir.path());
    QCOMPARE(run.exitCode, 1);
    // The name is shown as it was typed, relative or absolute.
    QCOMPARE(QString::fromUtf8(run.err), "orsavine-book: " + file + ": " + reason + '\n');
    QCOMPARE(entriesOf(dir.path()), entries);
}

void tst_BookTool::refusesAFileLargerThanAnyBook()
{
    QTemporaryDir dir;
    QFile big(dir.filePath("book.txt"));
    QVERIFY(big.open(QIODevice::NewOnly));
    // The file starts as a valid book text, so its size is the first thing that can be wrong with
    // it.
    big.write(kExample);
    // Sparse: it takes no room on the disk.
    QVERIFY(big.resize(kMaxInputBytes + 1));
    // The file is closed before the tool looks at it, so the text and the new size are in place.
    big.close();

    const Run run = runTool({"import-text", "book.txt", "out"}, dir.path());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QByteArray("orsavine-book: book.txt: it is larger than 512 MiB, far more "
                                 "than any book, so it is not read\n"));
    QCOMPARE(entriesOf(dir.path()), QStringList{"book.txt"});
}

// As on a new account: orsavine-book import-text mybook.txt ~/Vestorin/Vestorin.mdb.
void tst_BookTool::makesTheFolderOfOut()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("mybook.txt"), kExample));
    // Neither "home" nor "home/Vestorin" exists yet, so two levels of folders have to be made.
    const Run run = runTool(
        {"import-text", "mybook.txt", dir.filePath("home/Vestorin/Vestorin.mdb")}, dir.path());
    QCOMPARE(run.exitCode, 0);
    // The new folder holds the book alone, without a leftover from writing it.
    QCOMPARE(entriesOf(dir.filePath("home/Vestorin")), QStringList{"Vestorin.mdb"});
    QString error;
    QVERIFY2(BookDatabase::open(dir.filePath("home/Vestorin/Vestorin.mdb"), &error),
             qPrintable(error));
}

// OUT lies in a folder that does not exist, so the tool must make "new" first and remove it after
// the failure. The expected texts end at the colon because the system's own reason follows.
void tst_BookTool::fullDiskIsAFailure_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("import-text") << QStringList{"import-text", "book.txt", "new/out"}
                                 << "Cannot write the book file new/out: ";
    QTest::newRow("sample") << QStringList{"sample", "new/out"}
                            << "Cannot write the book file new/out: ";
    QTest::newRow("export-notes") << QStringList{"export-notes", "book.mdb", "new/out"}
                                  << "Cannot write new/out: ";
}

// A full disk: the tool says so, and leaves neither a file nor the folder it made for it.
void tst_BookTool::fullDiskIsAFailure()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QByteArray text = kExample;
    // The example ends with section III, so this one must be IV. Its body of 32 KiB makes the
    // imported book larger than the 16 KiB allowed below.
    text += QByteArray("IV 7\n") + QByteArray(32 * 1024, 'w') + '\n';
    QVERIFY(writeFile(dir.filePath("book.txt"), text));
    QList<FixtureSection> sections = plainSections(3);
    // This note does the same for the export, which writes little besides notes. The sample
    // command has no input and relies on its own size.
    sections[1].note = QString(32 * 1024, 'n');
    // Both inputs are larger than the limit, so they have to be written before it is set.
    QVERIFY(writeFixtureBook(dir.filePath("book.mdb"), sections));
    const QStringList entries = entriesOf(dir.path());

    // Declared outside the block so that the result outlives the limit.
    Run run;
    {
        FileSizeLimit limit(16 * 1024);
        // If the limit were not in force, the tool would succeed and the test would fail for a
        // misleading reason.
        QVERIFY(limit.active());
        run = runTool(arguments, dir.path());
    }
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("orsavine-book: " + error.toUtf8()), run.err.constData());
    // The list equals the one from before the run only if "new" is gone as well.
    QCOMPARE(entriesOf(dir.path()), entries);
}

// The numbers are octal. For a file without an original the mode is 0666 less the bits of the
// umask: 027 gives 0640 and 022 gives 0644. The third column plays no part in these rows, as their
// commands do not read the file "original".
void tst_BookTool::newFilesGetTheirMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("original");
    QTest::addColumn<int>("mode");
    // The notes export and the sample have no original: the umask decides.
    QTest::newRow("export-notes, umask 077")
        << QStringList{"export-notes", "book.mdb", "out"} << 077 << 0644 << 0600;
    QTest::newRow("export-notes, umask 027")
        << QStringList{"export-notes", "book.mdb", "out"} << 027 << 0644 << 0640;
    QTest::newRow("sample, umask 077") << QStringList{"sample", "out"} << 077 << 0644 << 0600;
    QTest::newRow("sample, umask 022") << QStringList{"sample", "out"} << 022 << 0644 << 0644;
    // A converted book keeps its original's mode, and its owner can always write its notes.
    QTest::newRow("import-text, 0600")
        << QStringList{"import-text", "original", "out"} << 022 << 0600 << 0600;
    // The group keeps its access although the umask would take it away, so the mode has to be set
    // explicitly after the file is created.
    QTest::newRow("import-text, 0664 under umask 077")
        << QStringList{"import-text", "original", "out"} << 077 << 0664 << 0664;
    // The owner's write bit is added to 0444, which gives 0644; nothing else changes.
    QTest::newRow("import-text, read-only")
        << QStringList{"import-text", "original", "out"} << 022 << 0444 << 0644;
    if (!accessFixtureFolder().isEmpty())
        QTest::newRow("import-access, 0600")
            << QStringList{"import-access", "original", "out"} << 022 << 0600 << 0600;
}

void tst_BookTool::newFilesGetTheirMode()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, mask);
    QFETCH(int, original);
    QFETCH(int, mode);
    QTemporaryDir dir;
    QVERIFY(writeFixtureBook(dir.filePath("book.mdb"), plainSections(3)));
    const QString source = dir.filePath("original");
    // Only this command needs a real Access file; the text import reads the example.
    if (arguments.first() == "import-access")
        QVERIFY(copyFile(accessFixtureFolder() + "/book-jet4.mdb", source));
    else
        QVERIFY(writeFile(source, kExample));
    // The mode is set after writing, because the umask of the test would otherwise shape it and a
    // read-only file could not be filled.
    QVERIFY(::chmod(QFile::encodeName(source).constData(), mode_t(original)) == 0);

    Run run;
    {
        // The mask covers only the run, so the fixtures above are made under the usual one.
        const Umask scoped(static_cast<mode_t>(mask));
        run = runTool(arguments, dir.path());
    }
    QCOMPARE(run.exitCode, 0);
    // Both modes are compared as octal text so that a failure shows 600 and 644 rather than
    // decimal numbers.
    QCOMPARE(QString::number(modeOf(dir.filePath("out")), 8), QString::number(mode, 8));
}

void tst_BookTool::buildWithoutAccessSaysWhereToConvert()
{
    // The opposite condition to damagedAccessFileGetsOneLine: in a given build one of the two
    // tests runs and the other is skipped.
    if (kAccessImportBuilt)
        QSKIP("this build converts Access files");
    const QString reason = "this build of Orsavine cannot convert Access files; on a computer "
                           "whose Orsavine can, convert it with \"orsavine-book import-access "
                           "FILE OUT\" and put OUT in its place";
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    // The header is enough for the tool to recognise an Access file, and this build gets no
    // further than that.
    QVERIFY(writeFile(book, kJetHeader + QByteArray(8 * 4096, '\x5a')));
    const Run run = runTool({"import-access", "Vestorin.mdb", "out.mdb"}, dir.path());
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromUtf8(run.err), "orsavine-book: Vestorin.mdb: " + reason + '\n');

    // The program shows the tool's answer when it meets an Access book.
    const AccessConversion conversion = convertAccessBook(book, QStringLiteral(ORSAVINE_BOOK_TOOL));
    QVERIFY(!conversion.converted);
    // The program puts the tool's reason into its own message and ends it with a full stop, so the
    // wording reaches the reader unchanged.
    QVERIFY2(conversion.message.contains(": " + reason + '.'), qPrintable(conversion.message));
    // Checked after both attempts: neither may leave a file beside the book.
    QCOMPARE(entriesOf(dir.path()), QStringList{"Vestorin.mdb"});
}

// This main creates a QCoreApplication, enough for QProcess, so the tests need no display either.
QTEST_GUILESS_MAIN(tst_BookTool)
#include "tst_booktool.moc"
