#include "app/startsequence.h"
#include "fixturebook.h"
#include "testseams.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <QTimer>

#include <csignal>
#include <functional>

namespace {

// Runs the program and calls `shown` once its main window is up (the start runs events itself
// before that). Should the window never come up, the run still ends and the caller's checks fail.
int runUntilShown(TestSeams &test, const std::function<void(QWidget *)> &shown)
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
    QObject::connect(&guard, &QTimer::timeout, qApp, &QCoreApplication::quit);
    guard.start(20000);
    return runProgram(test.seams());
}

} // namespace

// The whole start, run and stop of the program, with its book looked for in a temporary home.
class tst_StartSequence : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsShowsTheBookAndSavesOnClose();
    void missingBookEndsWithoutSettings();
    void terminationSignalEndsAsExitDoes_data();
    void terminationSignalEndsAsExitDoes();
    void secondCopyIsRefusedNamingTheBook();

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
    const int code = runUntilShown(test, [&](QWidget *main) {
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
    QLockFile next(m_dir->filePath("home/.config/Vestorin/Vestorin.lock"));
    QVERIFY(next.tryLock());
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

    const int code = runUntilShown(test, [&](QWidget *main) {
        main->findChild<QPlainTextEdit *>("txtNote")->setPlainText("typed just before");
        ::raise(signal);
    });
    QCOMPARE(code, 0);
    QCOMPARE(storedNote(book, 1).toString(), QString("typed just before"));
    QCOMPARE(test.store.writeOrder.size(), 50);
    QCOMPARE(test.store.flushes, 1);
    QVERIFY(test.prompter.messages.isEmpty());
}

void tst_StartSequence::secondCopyIsRefusedNamingTheBook()
{
    const QString book = m_dir->filePath("cwd/Vestorin.mdb");
    QVERIFY(writeFixtureBook(book, plainSections(3)));
    QVERIFY(QDir().mkpath(m_dir->filePath("home/.config/Vestorin")));
    QLockFile first(m_dir->filePath("home/.config/Vestorin/Vestorin.lock"));
    QVERIFY(first.tryLock());

    TestSeams test;
    QCOMPARE(runProgram(test.seams()), 1);
    QCOMPARE(test.prompter.messages.size(), 1);
    QCOMPARE(test.prompter.messages.first().icon, Prompter::Icon::Critical);
    QVERIFY(test.prompter.messages.first().text.contains(QDir::toNativeSeparators(book)));
    QVERIFY(test.store.writeOrder.isEmpty());
    QCOMPARE(test.store.flushes, 0);
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY(!window->isVisible());
}

QTEST_MAIN(tst_StartSequence)
#include "tst_startsequence.moc"
