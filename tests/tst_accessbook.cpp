// SPDX-License-Identifier: GPL-3.0-or-later
#include "conversionrun.h"
#include "mainwindowharness.h"
#include "sharedfixtures.h"

#include "data/accessbook.h"
#include "data/booklock.h"
#include "ui/kit/textbox.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests the conversion of a Microsoft Access book into the program's own book format, done in
// place, with the original kept beside it under another name. Helpers place a real, damaged or
// random book in a temporary folder and write shell scripts that act as a misbehaving book tool.
// The tests then call the conversion functions directly, or start the whole program through
// MainWindowHarness. They judge the outcome by the message, the files' bytes and the exact listing
// of the folder. Tests that need the real Access fixtures skip themselves when that folder is not
// there.
const QString kTool = QStringLiteral(ORSAVINE_BOOK_TOOL);
// The length is given because the header begins with a zero byte: taken as a plain C string it
// would be empty. It counts 4 lead bytes, 15 of the name and 5 after it, 24 in all.
const QByteArray kJetHeader("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24);

// Truncated keeps the first half of the fixture; RandomAfterHeader takes nothing from the fixture,
// so tests that use it can run without the Access files.
enum class Damage { None, Truncated, RandomAfterHeader };

// Puts a copy of a fixture (damaged on request) at `to`; false when it cannot.
bool placeBook(const QString &fixture, Damage damage, const QString &to)
{
    // An empty result doubles as the sign of failure: a fixture that yields no bytes makes the
    // function return false at the end instead of placing an empty book.
    QByteArray bytes = damage == Damage::RandomAfterHeader ? QByteArray() : fileBytes(fixture);
    if (damage == Damage::Truncated)
        bytes.truncate(bytes.size() / 2);
    if (damage == Damage::RandomAfterHeader) {
        // The fixed seed gives the same bytes on every run, so a failure can be repeated. The file
        // comes to 24 + 65536 = 65560 bytes, recognisable as Access by its header and senseless
        // after it.
        QRandomGenerator random(7);
        bytes = kJetHeader;
        for (int i = 0; i < 64 * 1024; ++i)
            bytes += char(random.bounded(256));
    }
    QFile file(to);
    // NewOnly refuses a path that already exists, so a test cannot overwrite a book it placed
    // earlier without noticing.
    return !bytes.isEmpty() && file.open(QIODevice::NewOnly) && file.write(bytes) == bytes.size();
}

// A stand-in for the book tool: a shell script run as `tool import-access IN OUT`.
QString writeTool(const QString &path, const QByteArray &script)
{
    // In the script `$1` is import-access, `$2` the book to read and `$3` the file to write. An
    // empty path comes back when the script cannot be written.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + script) < 0)
        return {};
    // Closed before anyone runs it: the text may still be in QFile's buffer, and Linux refuses to
    // execute a file that is open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A tool that writes part of its file, leaves its process id in `pidFile` and waits until it is
// killed.
QString writeHangingTool(const QString &path, const QString &pidFile)
{
    // The process id is written before the partial output, so whoever sees the output can rely on
    // the id being there. `exec` lets sleep take over the shell's process, so that the id stays
    // right and killing it leaves no child sleeping on.
    return writeTool(path, "echo $$ > '" + QFile::encodeName(pidFile)
                               + "'\necho partial > \"$3\"\nexec sleep 1000\n");
}

// Signal 0 delivers nothing and only asks whether the process exists; ESRCH is the answer that it
// does not. A killed process that its parent has not yet waited for still exists, so this also
// checks that the tool was reaped. An id that is missing or not a number reads as 0 and gives
// false, since kill would take 0 as the caller's own process group.
bool processGone(const QString &pidFile)
{
    const pid_t pid = fileBytes(pidFile).trimmed().toInt();
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// The converted file a conversion is writing in its hidden folder beside `book`.
bool conversionUnderWay(const QString &folder)
{
    // A size above zero means that the tool has started writing, not merely that the work folder
    // was made. A file that does not exist has size 0 too.
    for (const QString &entry : entriesOf(folder)) {
        if (entry.startsWith(".Vestorin-convert-")
            && QFileInfo(folder + '/' + entry + "/Vestorin.mdb").size() > 0)
            return true;
    }
    return false;
}

// What a conversion leaves when it is broken off: the original under its kept name (unless
// `renamed` is false), and in the hidden folder the markers and the converted file.
bool leaveInterruptedConversion(const QString &folder, bool renamed, bool convertedWhole)
{
    // The work folder's marker `book` holds the name the book should have, and `kept` the name the
    // original was moved to. `kept` is written only when `renamed` is true, so its absence goes
    // with an original that still has its own name.
    const QString work = folder + "/.Vestorin-convert-AbC123";
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // The steps run left to right and stop at the first failure, so the work folder exists before
    // anything is written into it. The converted file is either a real book of three sections or
    // the seven bytes of "partial".
    return placeBook(QString(), Damage::RandomAfterHeader,
                     folder + (renamed ? "/Vestorin-access.mdb" : "/Vestorin.mdb"))
           && QDir().mkpath(work) && write(work + "/book", "Vestorin.mdb")
           && (!renamed || write(work + "/kept", "Vestorin-access.mdb"))
           && (convertedWhole ? writeFixtureBook(work + "/Vestorin.mdb", plainSections(3))
                              : write(work + "/Vestorin.mdb", "partial"));
}

// Runs the real book tool to its end and drops its standard output. The exit status is looked at
// before the exit code because the code means something only after a normal exit; a tool that
// cannot be started or outlasts the default wait of 30 seconds gives false as well.
bool runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.start(kTool, arguments);
    return tool.waitForFinished() && tool.exitStatus() == QProcess::NormalExit
           && tool.exitCode() == 0;
}

// Reads the notes of sections 1 to 12 in order of their ids. The list always has twelve entries,
// so it can equal expectedNotes() only if the fixture's JSON lists twelve rows in that same order.
QStringList bookNotes(const QString &path)
{
    QStringList notes;
    for (qint64 id = 1; id <= 12; ++id)
        notes.append(storedNote(path, id).toString());
    return notes;
}

// Takes the `note` of each row in the JSON array that goes with the fixtures. A file that cannot
// be parsed gives an empty list, which then fails the comparison with the twelve of bookNotes().
QStringList expectedNotes(const QString &folder)
{
    QStringList notes;
    const QJsonArray rows =
        QJsonDocument::fromJson(fileBytes(folder + "/book-expected.json")).array();
    for (const QJsonValue &row : rows)
        notes.append(row.toObject()["note"].toString());
    return notes;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in `_data`, which supply the rows
// for the slot of the same name. No state is kept between tests: each makes its own temporary
// folders or harness, so they can be run singly and in any order.
class tst_AccessBook : public QObject
{
    Q_OBJECT

private slots:
    void recognisesAccessHeaders_data();
    void recognisesAccessHeaders();
    void convertsInPlace_data();
    void convertsInPlace();
    void keepsTheOriginalUnderAFreeName_data();
    void keepsTheOriginalUnderAFreeName();
    void convertedBookHasTheOriginalsMode();
    void toolThatMakesNoBookLeavesTheBook_data();
    void toolThatMakesNoBookLeavesTheBook();
    void cancelStopsTheToolAndLeavesNothing();
    void programCancelsTheConversion_data();
    void programCancelsTheConversion();
    void interruptedConversionIsPutRight_data();
    void interruptedConversionIsPutRight();
    void programFinishesAnInterruptedConversion();
    void linkNamedLikeAWorkFolderIsLeftAlone();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void missingToolLeavesTheBook();
    void crashingToolLeavesTheBook();
    void readOnlyFolderLeavesTheBook();
    void programOpensConvertedBook_data();
    void programOpensConvertedBook();
    void programRefusesUnreadableBook_data();
    void programRefusesUnreadableBook();
    void programOpensImportedText();
};

// Both the lead bytes and the name have to match: one row has the name without the bytes before
// it, and another stops after 12 bytes, the 4 lead bytes and the word "Standard". The rest of 4096
// bytes makes the other files longer than their header.
void tst_AccessBook::recognisesAccessHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("access");
    const QByteArray rest(4096, 'x');
    QTest::newRow("Jet") << kJetHeader + rest << true;
    QTest::newRow("ACE") << QByteArray("\x00\x01\x00\x00Standard ACE DB\x00\x02", 21) + rest
                         << true;
    QTest::newRow("SQLite") << QByteArray("SQLite format 3\x00", 16) + rest << false;
    QTest::newRow("name without the lead bytes")
        << QByteArray("Standard Jet DB\x00", 16) + rest << false;
    QTest::newRow("header cut short") << kJetHeader.left(12) << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_AccessBook::recognisesAccessHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, access);
    QTemporaryDir dir;
    QFile file(dir.filePath("Vestorin.mdb"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what QFile still buffers; isAccessDatabase() opens the file by its name
    // and would otherwise find it empty or short.
    file.close();
    QCOMPARE(isAccessDatabase(file.fileName()), access);
}

void tst_AccessBook::convertsInPlace_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("Jet 4") << "book-jet4.mdb";
    QTest::newRow("ACE") << "book-ace.accdb";
}

// The book keeps its name whichever Access format it had, so the ACE fixture is placed as
// Vestorin.mdb as well. Success means three things together: the original is unchanged under the
// kept name, the book's name now leads to a file that is not Access, and the notes have come
// across.
void tst_AccessBook::convertsInPlace()
{
    QFETCH(QString, fixture);
    const QString folder = accessFixtureFolder();
    if (folder.isEmpty())
        QSKIP(kNoAccessFixtures);
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(placeBook(folder + '/' + fixture, Damage::None, book));

    const AccessConversion conversion = convertAccessBook(book, kTool);
    QVERIFY2(conversion.converted, qPrintable(conversion.message));
    QCOMPARE(conversion.keptAs, dir.filePath("Vestorin-access.mdb"));
    QCOMPARE(fileBytes(conversion.keptAs), fileBytes(folder + '/' + fixture));
    // The comparison is of the whole listing, so a work folder or lock file left behind fails it
    // too.
    QCOMPARE(entriesOf(dir.path()), (QStringList{"Vestorin-access.mdb", "Vestorin.mdb"}));
    QVERIFY(!isAccessDatabase(book));
    QCOMPARE(bookNotes(book), expectedNotes(folder));
    QVERIFY2(conversion.message.contains(book) && conversion.message.contains(conversion.keptAs),
             qPrintable(conversion.message));
}

void tst_AccessBook::keepsTheOriginalUnderAFreeName_data()
{
    QTest::addColumn<QString>("name"); // of the book's folder
    QTest::newRow("plain folder") << "books";
    // Guards the message text: if the paths were put in by chained QString::arg() calls, a %1 or
    // %2 inside the first path would be replaced by the next argument and the reader would see a
    // wrong path.
    QTest::newRow("folder named with %1 and %2") << "my %2 books %1";
}

void tst_AccessBook::keepsTheOriginalUnderAFreeName()
{
    QFETCH(QString, name);
    const QString folder = accessFixtureFolder();
    if (folder.isEmpty())
        QSKIP(kNoAccessFixtures);
    QTemporaryDir parent;
    QVERIFY(QDir().mkpath(parent.filePath(name)));
    const QDir dir(parent.filePath(name));
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(placeBook(folder + "/book-jet4.mdb", Damage::None, book));
    // Another file already has the first choice of kept name. It is a different database from the
    // book, so the comparisons below can tell whether it was overwritten; the original has to go
    // to Vestorin-access-2.mdb instead.
    QVERIFY(placeBook(folder + "/nwind.mdb", Damage::None, dir.filePath("Vestorin-access.mdb")));

    const AccessConversion conversion = convertAccessBook(book, kTool);
    QVERIFY2(conversion.converted, qPrintable(conversion.message));
    QCOMPARE(conversion.keptAs, dir.filePath("Vestorin-access-2.mdb"));
    QCOMPARE(fileBytes(conversion.keptAs), fileBytes(folder + "/book-jet4.mdb"));
    QCOMPARE(fileBytes(dir.filePath("Vestorin-access.mdb")), fileBytes(folder + "/nwind.mdb"));
    // Looks at the parent, not the book's folder: a path garbled by its percent signs could have
    // created a second folder here.
    QCOMPARE(entriesOf(parent.path()), QStringList{name});
    QVERIFY2(conversion.message.contains(conversion.keptAs), qPrintable(conversion.message));
}

// The reader's own book stays as private as the original was, whatever the tool's umask.
void tst_AccessBook::convertedBookHasTheOriginalsMode()
{
    const QString folder = accessFixtureFolder();
    if (folder.isEmpty())
        QSKIP(kNoAccessFixtures);
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(placeBook(folder + "/book-jet4.mdb", Damage::None, book));
    // Owner read and write plus group read is 0400 + 0200 + 0040 = 0640, a mode that a new file
    // does not get under the common umask of 022, which would give 0644.
    QVERIFY(QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    const AccessConversion conversion = convertAccessBook(book, kTool);
    QVERIFY2(conversion.converted, qPrintable(conversion.message));
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(book).constData(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the permissions along with the
    // setuid, setgid and sticky bits, so none of those may have been added.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
}

// Each script ends with status 0 and fails in a different way: no output file, a file of plain
// text, and the bare 16 bytes that begin an SQLite file. The last shows that a look at the header
// alone would not be enough to accept the result.
void tst_AccessBook::toolThatMakesNoBookLeavesTheBook_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("writes nothing") << QByteArray("exit 0\n");
    QTest::newRow("writes text") << QByteArray("echo 'not a book' > \"$3\"\n");
    QTest::newRow("writes an empty database")
        << QByteArray("printf 'SQLite format 3\\000' > \"$3\"\n");
}

// Exit status 0 alone never moves the original.
void tst_AccessBook::toolThatMakesNoBookLeavesTheBook()
{
    QFETCH(QByteArray, script);
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(placeBook(QString(), Damage::RandomAfterHeader, book));
    const QByteArray before = fileBytes(book);
    // The tool lives in a folder of its own, so the listing of the book's folder below shows only
    // what the conversion left there.
    QTemporaryDir tools;
    const QString tool = writeTool(tools.filePath("tool"), script);

    const AccessConversion conversion = convertAccessBook(book, tool);
    QVERIFY(!conversion.converted);
    QVERIFY2(conversion.message.contains("the book tool did not make a book file of it"),
             qPrintable(conversion.message));
    QCOMPARE(fileBytes(book), before);
    QCOMPARE(entriesOf(dir.path()), QStringList{"Vestorin.mdb"});
}

// Drives AccessConverter without the program around it. start() returns while the tool is still
// running, and the test cancels only once partial output exists, so there is something to clean
// up. When cancel() returns, the result must be set, the tool gone and the work folder removed; no
// further wait is allowed for these.
void tst_AccessBook::cancelStopsTheToolAndLeavesNothing()
{
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(placeBook(QString(), Damage::RandomAfterHeader, book));
    const QByteArray before = fileBytes(book);
    QTemporaryDir tools;
    const QString pid = tools.filePath("pid");
    AccessConverter converter(book, writeHangingTool(tools.filePath("tool"), pid));
    QSignalSpy finished(&converter, &AccessConverter::finished);

    converter.start();
    QTRY_VERIFY_WITH_TIMEOUT(conversionUnderWay(dir.path()), 60000);
    converter.cancel();
    QVERIFY(converter.isFinished());
    QVERIFY(converter.result().cancelled);
    QVERIFY(!converter.result().converted);
    QVERIFY(processGone(pid));
    QCOMPARE(entriesOf(dir.path()), QStringList{"Vestorin.mdb"});
    QCOMPARE(fileBytes(book), before);
    // Waited for, unlike the checks above, because the signal may arrive only after cancel() has
    // returned. The count must be one: a cancelled conversion reports its end too.
    QTRY_COMPARE(finished.size(), 1);
}

void tst_AccessBook::programCancelsTheConversion_data()
{
    QTest::addColumn<bool>("byReader"); // Cancel pressed, else a termination signal
    QTest::newRow("Cancel pressed") << true;
    QTest::newRow("termination signal") << false;
}

// The start waits on the tool with its event loop running, so Cancel and signals are heard.
void tst_AccessBook::programCancelsTheConversion()
{
    QFETCH(bool, byReader);
    MainWindowHarness h;
    const QString folder = h.dir.filePath("home/Vestorin");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(placeBook(QString(), Damage::RandomAfterHeader, h.bookPath()));
    const QByteArray before = fileBytes(h.bookPath());
    QTemporaryDir tools;
    const QString pid = tools.filePath("pid");
    const QString tool = writeHangingTool(tools.filePath("tool"), pid);

    // h.start() does not return while the tool hangs, so the cancelling has to come from a timer
    // that fires in the event loop running inside it. Every 10 ms it looks for a visible progress
    // window and for partial output, and acts only when both are there.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() != "frmProgress" || !window->isVisible()
                || !conversionUnderWay(folder))
                continue;
            // Stopped before the action so that a timeout handled during the click cannot cancel a
            // second time. It also leaves the mark that the test reads afterwards.
            watcher.stop();
            if (byReader)
                window->findChild<QPushButton *>("cmdCancel")->click();
            else
                h.window->cancelLoad();
        }
    });
    watcher.start(10);
    h.bookTool = tool;
    QVERIFY(!h.start());

    // An inactive timer proves that the cancelling took place; without this check a start that
    // failed for some other reason could look like a cancelled one.
    QVERIFY(!watcher.isActive());
    QVERIFY(processGone(pid));
    QCOMPARE(entriesOf(folder), QStringList{"Vestorin.mdb"});
    QCOMPARE(fileBytes(h.bookPath()), before);
    // A reader who pressed Cancel is told that the book was not converted. After a termination
    // signal no message may appear, since it would hold up the program's end.
    if (byReader) {
        QCOMPARE(h.prompter.messages.size(), 1);
        QCOMPARE(h.prompter.messages[0].icon, Prompter::Icon::Information);
        QVERIFY2(h.prompter.messages[0].text.contains(h.bookPath() + " was not converted"),
                 qPrintable(h.prompter.messages[0].text));
    } else {
        QVERIFY(h.prompter.messages.isEmpty());
    }
}

// Each row is a moment at which a conversion may have broken off. With the original already moved,
// a whole converted file is given the book's name, while a damaged one is dropped and the original
// gets its name back. With the original not yet moved, even a whole converted file is dropped.
// With the lock held elsewhere, everything stays as it was, and the lock file shows in the
// listing.
void tst_AccessBook::interruptedConversionIsPutRight_data()
{
    QTest::addColumn<bool>("renamed"); // the original already under its kept name
    QTest::addColumn<bool>("convertedWhole");
    QTest::addColumn<bool>("locked"); // another program holds the book's lock
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("finished"); // the converted book took the book's name
    QTest::newRow("between the renames")
        << true << true << false << QStringList{"Vestorin-access.mdb", "Vestorin.mdb"} << true;
    QTest::newRow("between the renames, converted file damaged")
        << true << false << false << QStringList{"Vestorin.mdb"} << false;
    QTest::newRow("before the first rename")
        << false << true << false << QStringList{"Vestorin.mdb"} << false;
    QTest::newRow("lock held by another program")
        << true << true << true
        << QStringList{".Vestorin-convert-AbC123", "Vestorin-access.mdb", "Vestorin.mdb.lock"}
        << false;
}

void tst_AccessBook::interruptedConversionIsPutRight()
{
    QFETCH(bool, renamed);
    QFETCH(bool, convertedWhole);
    QFETCH(bool, locked);
    QFETCH(QStringList, after);
    QFETCH(bool, finished);
    QTemporaryDir dir;
    QVERIFY(leaveInterruptedConversion(dir.path(), renamed, convertedWhole));
    const QString book = dir.filePath("Vestorin.mdb");
    const QString kept = dir.filePath("Vestorin-access.mdb");
    // Read before the repair, from whichever name the original has at this point, because the
    // repair may move it.
    const QByteArray original = fileBytes(renamed ? kept : book);
    BookLock other(book, BookLock::Holder::Program);
    if (locked)
        QVERIFY(other.tryLock());

    const QString notice = finishInterruptedConversion(book);
    QCOMPARE(entriesOf(dir.path()), after);
    // A notice is due only when the converted book took its place; putting the original back, or
    // doing nothing because of the lock, is silent.
    QCOMPARE(notice.isEmpty(), !finished);
    if (finished) {
        QCOMPARE(fileBytes(kept), original);
        // Section 3 is the last of the fixture's three and its note is empty. Reading it shows
        // that the book's name now leads to the converted file and not to the random bytes of the
        // original.
        QCOMPARE(storedNote(book, 3), QVariant(QString()));
        QVERIFY2(notice.contains(book) && notice.contains(kept), qPrintable(notice));
    } else if (!locked) {
        QCOMPARE(fileBytes(book), original);
    }
}

void tst_AccessBook::linkNamedLikeAWorkFolderIsLeftAlone()
{
    // A folder of the reader's elsewhere, reached from the book's folder by a link that only
    // looks like a conversion's work folder: nothing in it is put right or removed.
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QVERIFY(writeFixtureBook(dir.filePath("Vestorin.mdb"), plainSections(3)));
    // The marker `book` names the right book, so the folder behind the link passes for a real work
    // folder by its contents as well as its name. Only its being a link sets it apart.
    for (const auto &[name, bytes] : {std::pair{"book", QByteArray("Vestorin.mdb")},
                                      std::pair{"letter.txt", QByteArray("mine")}}) {
        QFile file(elsewhere.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    const QString link = dir.filePath(".Vestorin-convert-XyZ987");
    QVERIFY(QFile::link(elsewhere.path(), link));

    QCOMPARE(finishInterruptedConversion(dir.filePath("Vestorin.mdb")), QString());
    QCOMPARE(fileBytes(elsewhere.filePath("letter.txt")), QByteArray("mine"));
    QVERIFY(QFileInfo(link).isSymLink());
}

// The same repair as in the first row of interruptedConversionIsPutRight(), but reached by
// starting the program: the reader gets one message naming the kept file, and the book then opens
// at section 1 as usual.
void tst_AccessBook::programFinishesAnInterruptedConversion()
{
    MainWindowHarness h;
    const QString folder = h.dir.filePath("home/Vestorin");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(leaveInterruptedConversion(folder, true, true));

    QVERIFY(h.start());
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages[0].icon, Prompter::Icon::Information);
    QVERIFY(h.prompter.messages[0].text.contains(folder + "/Vestorin-access.mdb"));
    QTRY_COMPARE(h.currentId(), 1);
    QVERIFY2(h.page().contains("Body of section 1."), qPrintable(h.page()));
    QCOMPARE(entriesOf(folder), (QStringList{"Vestorin-access.mdb", "Vestorin.mdb"}));
}

// The first three are sound databases, one for each format, that simply hold no book, and their
// message names the table they lack. The damaged ones share a broader reason. The last row's
// fixture name is not used, as placeBook() makes up those bytes itself.
void tst_AccessBook::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("Jet 3 without tblMain")
        << "nwind.mdb" << Damage::None << "it has no table tblMain";
    QTest::newRow("Jet 4 without tblMain")
        << "DateTestDatabase.mdb" << Damage::None << "it has no table tblMain";
    QTest::newRow("ACE without tblMain")
        << "ASampleDatabase.accdb" << Damage::None << "it has no table tblMain";
    QTest::newRow("truncated") << "book-jet4.mdb" << Damage::Truncated
                               << "it is damaged, encrypted or not an Access database";
    QTest::newRow("random bytes after a Jet header")
        << "book-jet4.mdb" << Damage::RandomAfterHeader
        << "it is damaged, encrypted or not an Access database";
}

void tst_AccessBook::refusesWhatItCannotRead()
{
    QFETCH(QString, fixture);
    QFETCH(Damage, damage);
    QFETCH(QString, reason);
    const QString folder = accessFixtureFolder();
    if (folder.isEmpty())
        QSKIP(kNoAccessFixtures);
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(placeBook(folder + '/' + fixture, damage, book));
    const QByteArray before = fileBytes(book);

    const AccessConversion conversion = convertAccessBook(book, kTool);
    QVERIFY(!conversion.converted);
    QVERIFY2(conversion.message.startsWith("The book file " + book
                                           + " is a Microsoft Access file that cannot be "
                                             "converted: "),
             qPrintable(conversion.message));
    QVERIFY2(conversion.message.contains(reason), qPrintable(conversion.message));
    QVERIFY(conversion.message.contains("The file has been left as it is."));
    QCOMPARE(fileBytes(book), before);
    QCOMPARE(entriesOf(dir.path()), QStringList{"Vestorin.mdb"});
}

// A tool that cannot be started has its own message with the tool's path, distinct from that of a
// tool that ran and failed. The work folder must be gone in this case too.
void tst_AccessBook::missingToolLeavesTheBook()
{
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(placeBook(QString(), Damage::RandomAfterHeader, book));
    const AccessConversion conversion = convertAccessBook(book, dir.filePath("no-such-tool"));
    QVERIFY(!conversion.converted);
    QVERIFY2(conversion.message.contains("the book tool " + dir.filePath("no-such-tool")
                                         + " cannot be started"),
             qPrintable(conversion.message));
    QCOMPARE(entriesOf(dir.path()), QStringList{"Vestorin.mdb"});
}

void tst_AccessBook::crashingToolLeavesTheBook()
{
    QTemporaryDir dir;
    const QString book = dir.filePath("Vestorin.mdb");
    QVERIFY(placeBook(QString(), Damage::RandomAfterHeader, book));
    const QByteArray before = fileBytes(book);
    // A reader that falls over half-way through writing its output.
    const QString tool = dir.filePath("crashing-tool");
    QFile script(tool);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script sends itself SIGSEGV, so QProcess reports a crash and not an exit code. It writes
    // partial output first, to give the conversion something to remove.
    script.write("#!/bin/sh\necho partial > \"$3\"\nkill -SEGV $$\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const AccessConversion conversion = convertAccessBook(book, tool);
    QVERIFY(!conversion.converted);
    QVERIFY2(conversion.message.contains("reading it stopped the book tool; it is probably "
                                         "damaged"),
             qPrintable(conversion.message));
    QCOMPARE(fileBytes(book), before);
    // The tool stands beside the book in this test, so it belongs in the expected listing.
    QCOMPARE(entriesOf(dir.path()), (QStringList{"Vestorin.mdb", "crashing-tool"}));
}

void tst_AccessBook::readOnlyFolderLeavesTheBook()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("books");
    QVERIFY(QDir().mkpath(folder));
    const QString book = folder + "/Vestorin.mdb";
    QVERIFY(placeBook(QString(), Damage::RandomAfterHeader, book));
    const QByteArray before = fileBytes(book);
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Asks the system whether the folder can be written instead of trusting the bits just set:
    // root may write in spite of them, and the test would then prove nothing. The bits are put
    // back before skipping so that the temporary folder can be removed.
    const bool denied = ::access(QFile::encodeName(folder).constData(), W_OK) != 0;
    if (!denied) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSKIP("permission bits deny nothing to root");
    }

    const AccessConversion conversion = convertAccessBook(book, kTool);
    // Restored before the first check, because a failing QVERIFY returns at once and the temporary
    // folder could then not delete what is in here.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!conversion.converted);
    QVERIFY2(conversion.message.contains("the folder " + folder + " cannot be written"),
             qPrintable(conversion.message));
    QVERIFY2(
        conversion.message.contains("Please copy the file into " + QDir::homePath() + "/Vestorin/"),
        qPrintable(conversion.message));
    QCOMPARE(fileBytes(book), before);
    QCOMPARE(entriesOf(folder), QStringList{"Vestorin.mdb"});
}

void tst_AccessBook::programOpensConvertedBook_data()
{
    convertsInPlace_data();
}

// Follows the reader's path after a conversion: one message, the first section shown, a note typed
// and the next section opened. The typed note must be in the converted book once the arrow has
// been clicked, while the kept original still equals the fixture byte for byte.
void tst_AccessBook::programOpensConvertedBook()
{
    QFETCH(QString, fixture);
    const QString folder = accessFixtureFolder();
    if (folder.isEmpty())
        QSKIP(kNoAccessFixtures);
    MainWindowHarness h;
    QVERIFY(QDir().mkpath(h.dir.filePath("home/Vestorin")));
    QVERIFY(placeBook(folder + '/' + fixture, Damage::None, h.bookPath()));

    QVERIFY(h.start());
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages[0].icon, Prompter::Icon::Information);
    QCOMPARE(h.prompter.messages[0].title, QString("Orsavine"));
    const QString kept = h.dir.filePath("home/Vestorin/Vestorin-access.mdb");
    QVERIFY(h.prompter.messages[0].text.contains(kept));
    QCOMPARE(fileBytes(kept), fileBytes(folder + '/' + fixture));

    QTRY_COMPARE(h.currentId(), 1);
    const QString firstBody = QJsonDocument::fromJson(fileBytes(folder + "/book-expected.json"))
                                  .array()[0]
                                  .toObject()["body"]
                                  .toString();
    QVERIFY2(h.page().contains(firstBody.left(200)), qPrintable(h.page().left(200)));
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    QTest::keyClicks(note, "typed after the conversion");
    h.clickArrow("next");
    QCOMPARE(h.currentId(), 2);
    // The second section shows its own note from the fixture, so the typed text did not carry over
    // into it.
    QCOMPARE(note->text(), QString("First note"));
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString("typed after the conversion"));
    QCOMPARE(fileBytes(kept), fileBytes(folder + '/' + fixture));
}

void tst_AccessBook::programRefusesUnreadableBook_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<Damage>("damage");
    QTest::newRow("no tblMain") << "nwind.mdb" << Damage::None;
    QTest::newRow("truncated") << "book-jet4.mdb" << Damage::Truncated;
}

// Unlike a conversion cancelled by the reader, which is reported as information, an unreadable
// book is a critical message. In both cases start() returns false and the book stays as it was.
void tst_AccessBook::programRefusesUnreadableBook()
{
    QFETCH(QString, fixture);
    QFETCH(Damage, damage);
    const QString folder = accessFixtureFolder();
    if (folder.isEmpty())
        QSKIP(kNoAccessFixtures);
    MainWindowHarness h;
    QVERIFY(QDir().mkpath(h.dir.filePath("home/Vestorin")));
    QVERIFY(placeBook(folder + '/' + fixture, damage, h.bookPath()));
    const QByteArray before = fileBytes(h.bookPath());

    QVERIFY(!h.start());
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages[0].icon, Prompter::Icon::Critical);
    QCOMPARE(h.prompter.messages[0].title, QString("Orsavine"));
    QVERIFY(h.prompter.messages[0].text.contains(h.bookPath()));
    QCOMPARE(fileBytes(h.bookPath()), before);
    QCOMPARE(entriesOf(h.dir.filePath("home/Vestorin")), QStringList{"Vestorin.mdb"});
}

void tst_AccessBook::programOpensImportedText()
{
    MainWindowHarness h;
    QVERIFY(QDir().mkpath(h.dir.filePath("home/Vestorin")));
    const QString text = h.dir.filePath("book.txt");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each section begins with a line of its name and page, as in "I 3", followed by its text; a
    // blank line parts it from the next.
    file.write("I 3\nThe first section, typed by hand.\n\nII 4\nThe second one.\n");
    file.close();
    QVERIFY(runTool({"import-text", text, h.bookPath()}));

    QVERIFY(h.start());
    QTRY_COMPARE(h.currentId(), 1);
    QVERIFY(h.page().contains("The first section, typed by hand."));
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    QTest::keyClicks(note, "my note");
    // Leaving the section is what stores the note. The export below runs as a separate process
    // while the program still has the book open, so the note has to be in the file by then.
    h.clickArrow("next");
    QCOMPARE(h.currentId(), 2);

    const QString notes = h.dir.filePath("notes.txt");
    QVERIFY(runTool({"export-notes", h.bookPath(), notes}));
    QCOMPARE(QString::fromUtf8(fileBytes(notes)),
             QString("I, page 3: The first section, typed by hand.\r\nmy note\r\n\r\n"));
}

// Supplies main() with the application object that the widgets need. The include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_AccessBook)
#include "tst_accessbook.moc"
