// SPDX-License-Identifier: GPL-3.0-or-later
#include "asnobody.h"
#include "filesizelimit.h"
#include "fixturebook.h"
#include "recordingdialogs.h"
#include "recordingprompter.h"
#include "ui/output/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace {

// A failed check here leaves only this helper. The test is marked as failed, but the calling
// function carries on. The file is opened without text mode, so the bytes land unchanged.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// Each test queues the path for the save dialog and the answer to the overwrite question, calls
// saveTextAs(), and then looks at the bytes on disk, the questions asked and the messages shown.
// Nothing waits for a user, because the recording classes stand in for the real dialogs.
class tst_TextFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesNewFileInUtf8();
    void cancelWritesNothing();
    void existingFile_data();
    void existingFile();
    void unwritablePathIsReported_data();
    void unwritablePathIsReported();
    void fullDiskKeepsTheOldFile();
    void folderThatCannotBeWritten_data();
    void folderThatCannotBeWritten();
};

void tst_TextFile::initTestCase()
{
    // Root may write regardless of permission bits, which would make the read-only cases succeed.
    // The change of user comes before any test makes its temporary folder, so those folders belong
    // to the user who then writes in them.
    const QString why = becomeNobodyWhenRoot();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
}

void tst_TextFile::writesNewFileInUtf8()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.txt");
    RecordingDialogs dialogs;
    RecordingPrompter prompter;
    dialogs.savePaths << path;
    saveTextAs(dialogs, prompter, "Save text (All)", SystemDialogs::TypedName::GetsFilterSuffix,
               QString::fromUtf8("Bahá'í\r\n"));

    QCOMPARE(dialogs.saveTitles, QStringList{"Save text (All)"});
    // In UTF-8 á is C3 A1 and í is C3 AD. Comparing all the bytes also rules out a byte order mark
    // and a changed line ending.
    QCOMPARE(fileBytes(path), QByteArray("Bah\xc3\xa1'\xc3\xad\r\n"));
    QVERIFY(prompter.questions.isEmpty());
    QVERIFY(prompter.messages.isEmpty());
}

void tst_TextFile::cancelWritesNothing()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    RecordingPrompter prompter;
    // No path was queued, which the recording dialog treats as a cancelled dialog. It was still
    // shown once, as the title count confirms.
    saveTextAs(dialogs, prompter, "Save text (All)", SystemDialogs::TypedName::GetsFilterSuffix,
               "text");
    QCOMPARE(dialogs.saveTitles.size(), 1);
    QVERIFY(QDir(dir.path()).isEmpty());
    QVERIFY(prompter.questions.isEmpty());
    QVERIFY(prompter.messages.isEmpty());
}

void tst_TextFile::existingFile_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QByteArray>("expected");
    // The old content has 22 bytes and the new 5, so a write that did not shorten the file would
    // leave 17 old bytes at its end.
    QTest::newRow("Yes replaces it whole") << true << QByteArray("new\r\n");
    QTest::newRow("No leaves it") << false << QByteArray("a longer old content\r\n");
}

void tst_TextFile::existingFile()
{
    QFETCH(bool, overwrite);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.txt");
    writeRaw(path, "a longer old content\r\n");
    RecordingDialogs dialogs;
    RecordingPrompter prompter;
    dialogs.savePaths << path;
    prompter.answers << overwrite;
    saveTextAs(dialogs, prompter, "Save text (All)", SystemDialogs::TypedName::GetsFilterSuffix,
               "new\r\n");

    QCOMPARE(prompter.questions.size(), 1);
    QCOMPARE(prompter.questions.first().text, QString("File Exists. Overwrite it?"));
    QCOMPARE(prompter.questions.first().title, QString("Orsavine"));
    QCOMPARE(fileBytes(path), expected);
    QVERIFY(prompter.messages.isEmpty());
    // After either answer no other file may be left beside the page.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.txt"});
}

void tst_TextFile::unwritablePathIsReported_data()
{
    QTest::addColumn<QString>("relativePath");
    // The two rows fail differently: one path has no parent folder, the other names an existing
    // folder. The second must not lead to the overwrite question.
    QTest::newRow("missing folder") << "no such folder/page.txt";
    QTest::newRow("a folder") << "folder.txt";
}

void tst_TextFile::unwritablePathIsReported()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    // Made for both rows, so the folder listing at the end is the same for both.
    QVERIFY(QDir(dir.path()).mkdir("folder.txt"));
    const QString path = dir.filePath(relativePath);
    RecordingDialogs dialogs;
    RecordingPrompter prompter;
    dialogs.savePaths << path;
    saveTextAs(dialogs, prompter, "Save text (All)", SystemDialogs::TypedName::GetsFilterSuffix,
               "text\r\n");

    QVERIFY(prompter.questions.isEmpty());
    QCOMPARE(prompter.messages.size(), 1);
    const RecordingPrompter::Message &message = prompter.messages.first();
    QCOMPARE(message.title, QString("Orsavine"));
    QCOMPARE(message.icon, Prompter::Icon::Critical);
    QVERIFY2(message.text.startsWith(QString("The file %1 could not be written: ").arg(path)),
             qPrintable(message.text));
    // The text with an empty reason is the shortest possible message, so anything longer carries a
    // reason. Its wording is left open because it differs between the rows.
    QVERIFY2(message.text.size() > QString("The file %1 could not be written: .").arg(path).size(),
             "no reason given");
    // Folders are listed too, so a missing parent folder created on the way would show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"folder.txt"});
}

void tst_TextFile::fullDiskKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("page.txt");
    writeRaw(path, "old content\r\n");
    RecordingDialogs dialogs;
    RecordingPrompter prompter;
    dialogs.savePaths << path;
    // Without a yes to overwriting, the write that has to fail would never start.
    prompter.answers << true;
    {
        // A cap on file size plays the full disk. The 100000 letters take 100000 bytes in UTF-8,
        // far above 4096, so the write breaks off partway. The scope lifts the cap before the
        // results are read.
        FileSizeLimit limit(4096);
        QVERIFY(limit.active());
        saveTextAs(dialogs, prompter, "Save text (All)", SystemDialogs::TypedName::GetsFilterSuffix,
                   QString(100000, 'x'));
    }
    // The old text can survive only if the new one is not written straight over it, and the
    // listing shows that the unfinished attempt is gone as well.
    QCOMPARE(fileBytes(path), QByteArray("old content\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.txt"});
    QCOMPARE(prompter.messages.size(), 1);
    // The reason is EFBIG, "file too large", because a size limit stops the write here and not a
    // lack of space.
    QCOMPARE(prompter.messages.first().text,
             QString("The file %1 could not be written: %2.").arg(path, qt_error_string(EFBIG)));
}

void tst_TextFile::folderThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<QByteArray>("expected");
    // No new file can be created in the folder, so replacing the page by renaming another file
    // over it is impossible. A writable page can still be rewritten in place; a read-only one must
    // stay as it is and be reported.
    QTest::newRow("writable file is replaced") << true << QByteArray("new\r\n");
    QTest::newRow("read-only file stays") << false << QByteArray("a longer old content\r\n");
}

void tst_TextFile::folderThatCannotBeWritten()
{
    QFETCH(bool, fileWritable);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString folder = dir.filePath("shared");
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + "/page.txt";
    writeRaw(path, "a longer old content\r\n");
    QFile::Permissions mode = QFile::ReadOwner;
    if (fileWritable)
        mode |= QFile::WriteOwner;
    QVERIFY(QFile::setPermissions(path, mode));
    // Read and search permission let the page be listed and opened, but no entry can be added,
    // renamed or removed. This has to follow writeRaw(), which creates the page.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    RecordingDialogs dialogs;
    RecordingPrompter prompter;
    dialogs.savePaths << path;
    prompter.answers << true;
    saveTextAs(dialogs, prompter, "Save text (All)", SystemDialogs::TypedName::GetsFilterSuffix,
               "new\r\n");
    // Hidden files are included, so a leftover temporary file with a leading dot would be seen.
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Given back before the first check, because a failing check returns at once and the temporary
    // folder could then not delete its content.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QCOMPARE(fileBytes(path), expected);
    QCOMPARE(left, QStringList{"page.txt"});
    QCOMPARE(prompter.messages.size(), fileWritable ? 0 : 1);
    if (!fileWritable)
        QVERIFY2(prompter.messages.first().text.startsWith(
                     QString("The file %1 could not be written: ").arg(path)),
                 qPrintable(prompter.messages.first().text));
}

QTEST_GUILESS_MAIN(tst_TextFile)
#include "tst_textfile.moc"
