// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appstate.h"
#include "app/settings.h"
#include "app/startsequence.h"
#include "data/booklock.h"
#include "fixturebook.h"
#include "sharedfixtures.h"
#include "platform/qtsettingsstore.h"
#include "platform/windowsystem.h"
#include "testseams.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <functional>

namespace {

// The run the guard of runUntilShown ended: the program never closed on its own.
constexpr int kGuardEnded = 77;
// Given as the only argument, the test program runs as the child of exitEndsAsExitDoes.
const char kExitChild[] = "--exit-child";

// Runs the program and calls `shown` once its main window is up (the start runs events itself
// before that). Should the program never end, the guard ends the event loop without closing any
// window (quit() would close them as File > Exit does) and gives kGuardEnded.
int runUntilShown(const Seams &seams, const std::function<void(QWidget *)> &shown)
{
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == "frmMain" && window->isVisible()) {
                watcher.stop();
                shown(window);
                return;
            }
        }
    });
    watcher.start(10);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        QCoreApplication::exit(kGuardEnded);
    });
    guard.start(20000);
    return runProgram(seams);
}

// Types a note and adds a bookmark, then ends the process as Qt does when the display is lost.
int runExitChild()
{
    TestSeams test;
    QtSettingsStore settings;
    return runUntilShown({test.prompter, settings, test.dialogs, test.printer, test.clock},
                         [](QWidget *main) {
                             main->findChild<QPlainTextEdit *>("txtNote")->setPlainText(
                                 "typed before the display went");
                             main->findChild<QAction *>("mnuBookMark(0)")->trigger();
                             QWidget *add = main->findChild<QWidget *>("frmAddBookMark");
                             add->findChild<QLineEdit *>("txtAddBookMark")->setText("Kept");
                             add->findChild<QPushButton *>("cmdAddBookMark(0)")->click();
                             std::exit(1);
                         });
}

} // namespace

// The whole start, run and stop of the program, with its book looked for in a temporary home.
class tst_StartSequence : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowSystem_data();
    void windowSystem();
    void startsShowsTheBookAndSavesOnClose();
    void missingBookEndsWithoutSettings();
    void terminationSignalEndsAsExitDoes_data();
    void terminationSignalEndsAsExitDoes();
    void lostDisplayWritesNotesAndSettings();
    void secondCopyIsRefusedNamingTheBook();
    void copyWithOtherSettingsOnTheSameBookIsRefused();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
};

void tst_StartSequence::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath("home")));
    QVERIFY(QDir().mkpath(m_dir->filePath("cwd")));
    qputenv("HOME", m_dir->filePath("home").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_dir->filePath("home/.config").toLocal8Bit());
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_dir->filePath("cwd"));
}

void tst_StartSequence::cleanup()
{
    QDir::setCurrent(m_previousDir);
}

void tst_StartSequence::startsShowsTheBookAndSavesOnClose()
{
    QVERIFY(writeFixtureBook(m_dir->filePath("cwd/Vestorin.mdb"), plainSections(3)));
    TestSeams test;
    RecordingPrompter &prompter = test.prompter;
    MemorySettingsStore &store = test.store;
    store.write("Settings", "ParagraphsPerPage", "2");
    store.writeOrder.clear();

    QString shownTitle;
    bool splashWhileMainShown = false;
    const int code = runUntilShown(test.seams(), [&](QWidget *main) {
        for (QWidget *window : QApplication::topLevelWidgets())
            splashWhileMainShown |= window->objectName() == "frmSplash";
        shownTitle = main->windowTitle();
        main->close();
    });
    QCOMPARE(code, 0);
    QCOMPARE(shownTitle, QString("Orsavine - Section I  pp.12-16"));
    QVERIFY(!splashWhileMainShown);
    QVERIFY(prompter.messages.isEmpty());
    QCOMPARE(store.writeOrder.size(), 50);
    QCOMPARE(store.read("Settings", "ParagraphsPerPage", ""), QString("2"));
    // A copy started next finds the way free.
    FileLock next(m_dir->filePath("home/.config/Vestorin/Vestorin.lock"), FileLock::Kind::LockFile);
    QCOMPARE(next.tryLock(), FileLock::Outcome::Locked);
    BookLock nextOnTheBook(m_dir->filePath("cwd/Vestorin.mdb"), BookLock::Holder::Program);
    QVERIFY(nextOnTheBook.tryLock());
}

void tst_StartSequence::missingBookEndsWithoutSettings()
{
    TestSeams test;
    RecordingPrompter &prompter = test.prompter;
    MemorySettingsStore &store = test.store;
    QCOMPARE(runProgram(test.seams()), 1);
    QCOMPARE(prompter.messages.size(), 1);
    QVERIFY(prompter.messages.first().text.startsWith("Unable to find: Vestorin.mdb"));
    QVERIFY(store.writeOrder.isEmpty());
    QCOMPARE(store.flushes, 0);
}

void tst_StartSequence::terminationSignalEndsAsExitDoes_data()
{
    QTest::addColumn<int>("signal");
#if defined(Q_OS_UNIX) && !defined(ORSAVINE_PLAIN_PLATFORM)
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
#else
    QSKIP("the termination signals are caught by the Linux platform code only");
#endif
}

// A logout or a shutdown: the note just typed and the settings are written, then it ends.
void tst_StartSequence::terminationSignalEndsAsExitDoes()
{
    QFETCH(int, signal);
    const QString book = m_dir->filePath("cwd/Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, plainSections(3)));
    TestSeams test;

    const int code = runUntilShown(test.seams(), [&](QWidget *main) {
        main->findChild<QPlainTextEdit *>("txtNote")->setPlainText("typed just before");
        ::raise(signal);
    });
    QCOMPARE(code, 0);
    QCOMPARE(storedNote(book, 1).toString(), QString("typed just before"));
    QCOMPARE(test.store.writeOrder.size(), 50);
    QCOMPARE(test.store.flushes, 1);
    QVERIFY(test.prompter.messages.isEmpty());
}

// Qt ends the process with exit() when the connection to the X server breaks.
void tst_StartSequence::lostDisplayWritesNotesAndSettings()
{
    const QString book = m_dir->filePath("cwd/Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, plainSections(3)));
    QProcess child;
    child.setWorkingDirectory(m_dir->filePath("cwd"));
    // exit() ends the child with its application alive, so what that holds is never freed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString sanitizer = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS",
                       sanitizer + (sanitizer.isEmpty() ? "" : ":") + "detect_leaks=0");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {kExitChild});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);

    QCOMPARE(storedNote(book, 1).toString(), QString("typed before the display went"));
    QtSettingsStore settings;
    AppState state;
    LoadSettings(settings, state);
    QCOMPARE(state.bookmarkTable[0].description, QString("Kept"));
    QCOMPARE(state.bookmarkTable[0].id, QString("1"));
}

void tst_StartSequence::secondCopyIsRefusedNamingTheBook()
{
    const QString book = m_dir->filePath("cwd/Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, plainSections(3)));
    QVERIFY(QDir().mkpath(m_dir->filePath("home/.config/Vestorin")));
    FileLock first(m_dir->filePath("home/.config/Vestorin/Vestorin.lock"), FileLock::Kind::LockFile);
    QCOMPARE(first.tryLock(), FileLock::Outcome::Locked);

    TestSeams test;
    // A copy that ignored the lock would run on: its window is closed, and the test fails.
    bool shown = false;
    const int code = runUntilShown(test.seams(), [&shown](QWidget *main) {
        shown = true;
        main->close();
    });
    QVERIFY2(!shown, "the second copy opened its window");
    QCOMPARE(code, 1);
    QCOMPARE(test.prompter.messages.size(), 1);
    QCOMPARE(test.prompter.messages.first().icon, Prompter::Icon::Critical);
    QVERIFY(test.prompter.messages.first().text.contains(QDir::toNativeSeparators(book)));
    QVERIFY(test.store.writeOrder.isEmpty());
    QCOMPARE(test.store.flushes, 0);
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(!window->isVisible());
}

// Another user's copy, or one with its own settings folder, holds the book: this one is refused
// before it changes anything, even where it would offer to copy a read-only book.
void tst_StartSequence::copyWithOtherSettingsOnTheSameBookIsRefused()
{
    const QString book = m_dir->filePath("cwd/Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, plainSections(3)));
    QVERIFY(QFile::setPermissions(book, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = fileBytes(book);
    BookLock other(book, BookLock::Holder::Program);
    QVERIFY(other.tryLock());

    TestSeams test;
    const int code = runUntilShown(test.seams(), [](QWidget *main) {
        main->close();
    });
    QCOMPARE(code, 1);
    QCOMPARE(test.prompter.messages.size(), 1);
    QCOMPARE(test.prompter.messages.first().icon, Prompter::Icon::Critical);
    QVERIFY2(test.prompter.messages.first().text.startsWith("Orsavine is already running"),
             qPrintable(test.prompter.messages.first().text));
    QVERIFY(test.prompter.messages.first().text.contains(QDir::toNativeSeparators(book)));
    QVERIFY(test.prompter.questions.isEmpty());
    QVERIFY(test.store.writeOrder.isEmpty());
    QCOMPARE(fileBytes(book), before);
    QCOMPARE(entriesOf(m_dir->filePath("cwd")), (QStringList{"Vestorin.mdb", "Vestorin.mdb.lock"}));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("home/Vestorin")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("home/.config/Vestorin")));
}

void tst_StartSequence::windowSystem_data()
{
    QTest::addColumn<QByteArray>("asked");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("x11");
    QTest::addColumn<QByteArray>("chosen");
    QTest::newRow("X11 desktop") << QByteArray() << QByteArray() << QByteArray(":0")
                                 << QByteArray();
    QTest::newRow("Wayland desktop running X11 programs")
        << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb;wayland");
    QTest::newRow("Wayland alone")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray();
    QTest::newRow("named by the reader") << QByteArray("wayland") << QByteArray("wayland-0")
                                         << QByteArray(":0") << QByteArray("wayland");
}

void tst_StartSequence::windowSystem()
{
    QFETCH(QByteArray, asked);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, x11);
    QFETCH(QByteArray, chosen);
    QCOMPARE(windowSystemToAsk(asked, wayland, x11), chosen);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], kExitChild) == 0)
        return runExitChild();
    tst_StartSequence test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startsequence.moc"
