// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bookcopy.h"
#include "data/booklocation.h"
#include "mainwindowharness.h"
#include "sharedfixtures.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

// Tests how the book file is found, judged and copied. The search is checked as pure logic, with a
// list of candidate paths and a predicate that stands in for the disk, while the checks on files,
// pipes, links and modes use real entries in temporary folders. One test starts the main window
// through its harness to see that an unsuitable book is refused with a message. The copy tests
// make sure that a name already taken is left alone and that the permissions carry over.
class tst_BookLocation : public QObject
{
    Q_OBJECT

private slots:
    void candidatesInOrder();
    void choice_data();
    void choice();
    void fileExists_data();
    void fileExists();
    void fileExistsWithoutReadPermission();
    void regularFile_data();
    void regularFile();
    void programRefusesWhatIsNotAPlainFile_data();
    void programRefusesWhatIsNotAPlainFile();
    void notFoundNamesThePlacesAndHowToMakeABook_data();
    void notFoundNamesThePlacesAndHowToMakeABook();
    void copyNeverReplaces_data();
    void copyNeverReplaces();
    void copyHasTheOriginalsMode();
};

namespace {

// The roots are the reader's home, the shared data folder and the current directory, in that
// order. Tests use them only to build path strings, so none of these folders has to exist.
const CandidateRoots kRoots{QStringLiteral("/home/reader"), QStringLiteral("/usr/share"),
                            QStringLiteral("/work/cwd")};

} // namespace

void tst_BookLocation::candidatesInOrder()
{
    // The plain folders come first, home before data; then the bare name and the current
    // directory; then the three further folders, each again home before data. The order decides
    // which of several books is opened.
    const QStringList expected = {
        "/home/reader/Vestorin/Vestorin.mdb",
        "/usr/share/Vestorin/Vestorin.mdb",
        "Vestorin.mdb",
        "/work/cwd/Vestorin.mdb",
        "/home/reader/talvek/Vestorin/Vestorin.mdb",
        "/usr/share/talvek/Vestorin/Vestorin.mdb",
        "/home/reader/morsind/Vestorin/Vestorin.mdb",
        "/usr/share/morsind/Vestorin/Vestorin.mdb",
        "/home/reader/quorel/Vestorin/Vestorin.mdb",
        "/usr/share/quorel/Vestorin/Vestorin.mdb",
    };
    QCOMPARE(bookDatabaseCandidates(kRoots), expected);
}

void tst_BookLocation::choice_data()
{
    QTest::addColumn<QString>("currentDir");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("chosen");

    // The bare name stands for a copy in the current directory.
    QTest::newRow("home and current directory")
        << "/work/cwd"
        << QStringList{"/home/reader/Vestorin/Vestorin.mdb", "Vestorin.mdb",
                       "/work/cwd/Vestorin.mdb"}
        << "/home/reader/Vestorin/Vestorin.mdb";
    // The bare name comes before the full path in the candidates, so it is the one returned
    // although both name the same file.
    QTest::newRow("only current directory")
        << "/work/cwd" << QStringList{"Vestorin.mdb", "/work/cwd/Vestorin.mdb"} << "Vestorin.mdb";
    QTest::newRow("only data quorel")
        << "/work/cwd" << QStringList{"/usr/share/quorel/Vestorin/Vestorin.mdb"}
        << "/usr/share/quorel/Vestorin/Vestorin.mdb";
    // A plain folder wins over a further one even when the latter lies in the reader's home: the
    // folder level counts before the root.
    QTest::newRow("data before talvek") << "/work/cwd"
                                        << QStringList{"/home/reader/talvek/Vestorin/Vestorin.mdb",
                                                       "/usr/share/Vestorin/Vestorin.mdb"}
                                        << "/usr/share/Vestorin/Vestorin.mdb";
    // Blanks and tabs around the current directory are cut off before the path is built. The bare
    // name is not among the present files, so only the trimmed path can match before morsind.
    QTest::newRow("current directory with blanks")
        << "  /work/cwd \t"
        << QStringList{"/work/cwd/Vestorin.mdb", "/home/reader/morsind/Vestorin/Vestorin.mdb"}
        << "/work/cwd/Vestorin.mdb";
    // A book outside the candidates is not found, and the result is then an empty string.
    QTest::newRow("nowhere") << "/work/cwd" << QStringList{"/elsewhere/Vestorin.mdb"} << QString();
}

void tst_BookLocation::choice()
{
    QFETCH(QString, currentDir);
    QFETCH(QStringList, present);
    QFETCH(QString, chosen);

    CandidateRoots roots = kRoots;
    roots.currentDir = currentDir;
    const QSet<QString> files(present.cbegin(), present.cend());
    QStringList tried;
    const QString result =
        chooseBookDatabase(bookDatabaseCandidates(roots), [&](const QString &path) {
            // Records each path asked for, so that the test can tell that nothing was tried after
            // the match.
            tried.append(path);
            return files.contains(path);
        });
    QCOMPARE(result, chosen);
    // The search stops at the first file found.
    if (!chosen.isEmpty())
        QCOMPARE(tried.constLast(), chosen);
}

void tst_BookLocation::fileExists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");

    QTest::newRow("file") << "Vestorin.mdb" << true;
    QTest::newRow("empty file") << "empty.mdb" << true;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("missing") << "missing.mdb" << false;
    // A path that goes on below a plain file cannot exist, and must give false rather than an
    // error.
    QTest::newRow("inside a file") << "Vestorin.mdb/Vestorin.mdb" << false;
    QTest::newRow("empty name") << QString() << false;
    // Passed on as a C string, this name would end at the NUL and wrongly match the existing
    // Vestorin.mdb.
    QTest::newRow("NUL in the name") << QStringLiteral("Vestorin.mdb") + QChar::Null + "x" << false;
}

void tst_BookLocation::fileExists()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile book(dir.filePath("Vestorin.mdb"));
    QVERIFY(book.open(QIODevice::WriteOnly));
    book.write("book");
    book.close();
    QFile empty(dir.filePath("empty.mdb"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY(QDir(dir.path()).mkdir("folder"));

    // An empty name is passed as an empty path; joined to the folder, it would test the folder
    // instead.
    const QString path = name.isEmpty() ? QString() : dir.path() + '/' + name;
    QCOMPARE(FileExists(path), exists);
}

void tst_BookLocation::fileExistsWithoutReadPermission()
{
#ifdef Q_OS_UNIX
    // Root can open the file whatever its mode, so the test would show nothing.
    if (::geteuid() == 0)
        QSKIP("permission bits deny nothing to root");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.mdb");
    QFile locked(path);
    QVERIFY(locked.open(QIODevice::WriteOnly));
    locked.close();
    // With all permission bits gone the file cannot be opened, yet it exists: the answer must not
    // depend on opening it.
    QVERIFY(locked.setPermissions({}));
    QVERIFY(FileExists(path));
}

namespace {

// Puts at `path` what a row names: a file, a folder, a pipe, or a link to one of them.
bool placeEntry(const QString &kind, const QString &path)
{
    // Links to a file or a pipe point to this neighbour, which the branches below create before
    // the link itself is made.
    const QString target = path + ".target";
    if (kind == "file" || kind == "link to a file") {
        QFile file(kind == "file" ? path : target);
        if (!file.open(QIODevice::WriteOnly) || file.write("SQLite format 3") < 0)
            return false;
    }
    if (kind == "folder")
        return QDir().mkdir(path);
    if (kind == "pipe" || kind == "link to a pipe") {
        // Creates the pipe without opening it, since opening one end would wait for the other.
        if (::mkfifo(QFile::encodeName(kind == "pipe" ? path : target).constData(), 0600) != 0)
            return false;
    }
    // Must come before the general branch for links, which would point to a target that nobody has
    // made.
    if (kind == "link to a device")
        return QFile::link("/dev/zero", path);
    if (kind.startsWith("link"))
        return QFile::link(target, path);
    return true;
}

} // namespace

void tst_BookLocation::regularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("regular");
    QTest::newRow("file") << "file" << true;
    // Links are followed: what counts is the kind of the entry at their end, so this one is
    // accepted while links to a pipe or a device are not.
    QTest::newRow("link to a file") << "link to a file" << true;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("pipe") << "pipe" << false;
    QTest::newRow("link to a pipe") << "link to a pipe" << false;
    QTest::newRow("link to a device") << "link to a device" << false;
}

void tst_BookLocation::regularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, regular);
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(placeEntry(kind, path));
    QCOMPARE(isRegularFile(path), regular);
}

void tst_BookLocation::programRefusesWhatIsNotAPlainFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to a pipe") << "link to a pipe";
    QTest::newRow("link to a device") << "link to a device";
}

// Opening a pipe waits for a writer for ever; a device never ends.
void tst_BookLocation::programRefusesWhatIsNotAPlainFile()
{
    QFETCH(QString, kind);
    MainWindowHarness h;
    QVERIFY(QDir().mkpath(h.dir.filePath("home/Vestorin")));
    QVERIFY(placeEntry(kind, h.bookPath()));
    // Listed after the entry is placed, so a link's target beside it is included and only files
    // added by the program would make a difference.
    const QStringList before = entriesOf(h.dir.filePath("home/Vestorin"));

    // The start has to fail by itself and with exactly one message; a program that opened the pipe
    // would hang here instead.
    QVERIFY(!h.start());
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages[0].icon, Prompter::Icon::Critical);
    QVERIFY2(h.prompter.messages[0].text.startsWith(
                 "The book file " + QDir::toNativeSeparators(h.bookPath())
                 + " is not a plain file but a pipe, a device or the like"),
             qPrintable(h.prompter.messages[0].text));
    QCOMPARE(entriesOf(h.dir.filePath("home/Vestorin")), before);
}

void tst_BookLocation::notFoundNamesThePlacesAndHowToMakeABook_data()
{
    QTest::addColumn<QString>("home");   // below the temporary folder, or the reader's own
    QTest::addColumn<QString>("target"); // as the message writes the first place
    QTest::newRow("the reader's home") << QString() << "~/Vestorin/Vestorin.mdb";
    // The temporary folder is not known when the rows are set up, so <dir> stands in for it until
    // the test replaces it.
    QTest::newRow("another folder") << "other"
                                    << "<dir>/other/Vestorin/Vestorin.mdb";
    // A path with blanks is put in quotes, so that the command can be pasted into a shell as one
    // argument.
    QTest::newRow("another folder, with blanks") << "my books"
                                                 << "\"<dir>/my books/Vestorin/Vestorin.mdb\"";
}

void tst_BookLocation::notFoundNamesThePlacesAndHowToMakeABook()
{
    QFETCH(QString, home);
    QFETCH(QString, target);
    QTemporaryDir dir;
    target.replace("<dir>", dir.path());
    // An empty name selects the reader's real home, the one case in which the message shortens the
    // path to "~" in its commands; the list of places still shows it in full.
    const QString homeFolder = home.isEmpty() ? QDir::homePath() : dir.filePath(home);
    const QString cwd = dir.filePath("cwd");
    // cwd differs from the directory the test runs in, so the bare name and the current directory
    // appear as two separate places in the message.
    const QStringList candidates = bookDatabaseCandidates({homeFolder, dir.filePath("data"), cwd});

    const QStringList lines = bookNotFoundMessage(candidates).split("\r\n");
    // The bare name is written out as a full path below the process's own directory, and the
    // commands at the end use the first place searched.
    const QStringList expected = {
        "Unable to find: Vestorin.mdb",
        "",
        "Please make sure it is in the same directory as this program.",
        "",
        "On this system that means one of these places, searched in this order:",
        homeFolder + "/Vestorin/Vestorin.mdb",
        dir.filePath("data/Vestorin/Vestorin.mdb"),
        QDir::currentPath() + "/Vestorin.mdb",
        cwd + "/Vestorin.mdb",
        homeFolder + "/talvek/Vestorin/Vestorin.mdb",
        dir.filePath("data/talvek/Vestorin/Vestorin.mdb"),
        homeFolder + "/morsind/Vestorin/Vestorin.mdb",
        dir.filePath("data/morsind/Vestorin/Vestorin.mdb"),
        homeFolder + "/quorel/Vestorin/Vestorin.mdb",
        dir.filePath("data/quorel/Vestorin/Vestorin.mdb"),
        "",
        "To make a book there, run",
        "orsavine-book sample " + target,
        "for a sample book, or",
        "orsavine-book import-text mybook.txt " + target,
        "for a book made from a text file of your own (see man orsavine-book).",
    };
    QCOMPARE(lines, expected);
}

void tst_BookLocation::copyNeverReplaces_data()
{
    QTest::addColumn<QString>("there"); // what stands at the copy's name beforehand
    QTest::newRow("nothing") << QString();
    QTest::newRow("a file") << "file";
    // A check that follows links would report this name as free, although it is taken.
    QTest::newRow("a link to nowhere") << "link";
}

void tst_BookLocation::copyNeverReplaces()
{
    QFETCH(QString, there);
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, plainSections(2)));
    QVERIFY(QDir().mkpath(dir.filePath("copy")));
    const QString copy = dir.filePath("copy/Vestorin.mdb");
    // One section against the two of the original, so a replaced file would differ in its bytes.
    if (there == "file")
        QVERIFY(writeFixtureBook(copy, plainSections(1)));
    if (there == "link")
        QVERIFY(QFile::link(dir.filePath("nowhere"), copy));
    const QByteArray before = fileBytes(copy);

    QString problem;
    // The copy may succeed only when the name was free beforehand.
    QCOMPARE(copyBookFile(book, copy, &problem), there.isEmpty());
    if (there.isEmpty()) {
        QCOMPARE(fileBytes(copy), fileBytes(book));
    } else {
        QCOMPARE(problem, QString("a file of that name is there already"));
        QCOMPARE(fileBytes(copy), before);
        // The link must still be a link, neither replaced by a file nor written through.
        QCOMPARE(QFileInfo(copy).isSymLink(), there == "link");
    }
    // Holds for success and refusal alike: no half-written or temporary file stays beside the
    // copy.
    QCOMPARE(entriesOf(dir.filePath("copy")), QStringList{"Vestorin.mdb"});
}

// Whatever the umask, a book kept private stays private; the owner may write notes into it.
void tst_BookLocation::copyHasTheOriginalsMode()
{
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, plainSections(2)));
    // The original is 0440, readable by owner and group and writable by nobody.
    QVERIFY(QFile::setPermissions(book, QFile::ReadOwner | QFile::ReadGroup));
    // With a umask of 0 the system masks no bits, so any permission the copy gives too freely
    // shows up. The variable hides the function of the same name, hence the :: in the calls.
    const mode_t umask = ::umask(0);
    // The folder "copy" does not exist yet, so copying has to create it as well.
    const QString copy = dir.filePath("copy/Vestorin.mdb");
    QString problem;
    const bool copied = copyBookFile(book, copy, &problem);
    ::umask(umask);
    // Checked only after the old umask is back, because a failed check returns from the test at
    // once and would leave 0 in force for the rest of the process.
    QVERIFY2(copied, qPrintable(problem));
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(copy).constData(), &info), 0);
    // The mask removes the file type from st_mode. What remains is the original's 0440 with write
    // permission added for the owner: 0440 | 0200 = 0640.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
}

QTEST_MAIN(tst_BookLocation)
#include "tst_booklocation.moc"
