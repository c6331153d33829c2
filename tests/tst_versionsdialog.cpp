// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/sqlite.h"
#include "fixturebook.h"
#include "mainwindowharness.h"
#include "sharedfixtures.h"
#include "ui/main/frmnoteversions.h"
#include "ui/main/textbox.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sqlite3.h>

namespace {

using Harness = MainWindowHarness;

// Keeps `note` as a version of section `id`, replaced at `saved`.
bool keepVersion(const QString &path, qint64 id, const QVariant &note, const QString &saved)
{
    // Without the create flag, a wrong path fails here and does not leave an empty database
    // behind.
    SqliteConnection connection;
    QString error;
    if (!connection.open(path, SQLITE_OPEN_READWRITE, &error)
        || !connection.exec("CREATE TABLE IF NOT EXISTS tblNoteHistory (ID INTEGER PRIMARY KEY, "
                            "section INTEGER, saved TEXT, note TEXT)",
                            &error))
        return false;
    SqliteStatement insert(connection,
                           "INSERT INTO tblNoteHistory (section, saved, note) VALUES (?, ?, ?)");
    // Parameters count from 1, in the order of the column list. ID is left to SQLite, which
    // numbers the rows upwards, so the order of the calls is the order of age that historyOf()
    // relies on.
    insert.bind(1, id);
    insert.bind(2, saved);
    insert.bind(3, note);
    insert.step();
    // An INSERT returns no row, so the step itself says little and success is read from the error
    // text.
    return insert.error().isEmpty();
}

// The texts kept for section `id`, oldest first.
QStringList historyOf(const QString &path, qint64 id)
{
    SqliteConnection connection;
    QString error;
    // A marker that no test stores as a note, so an unreadable book cannot pass for one without
    // versions.
    if (!connection.open(path, SQLITE_OPEN_READONLY, &error))
        return {"<unreadable>"};
    SqliteStatement select(connection,
                           "SELECT note FROM tblNoteHistory WHERE section = ? ORDER BY ID");
    select.bind(1, id);
    QStringList texts;
    while (select.step())
        texts << (select.column(0).isNull() ? QString("NULL") : select.column(0).toString());
    return texts;
}

// A book whose section 1 has the note "Third text" and three earlier versions, the first of
// them from before it had a note.
bool writeBookWithVersions(Harness &h)
{
    QList<FixtureSection> sections = plainSections(3);
    sections[0].note = "Third text";
    // The book has to exist before versions can be added, and && stops at the first failure.
    // Versions go in oldest first. The one for section 2 is there to show that the sections are
    // kept apart.
    return h.writeBook(sections)
           && keepVersion(h.bookPath(), 1, QVariant(), "2026-12-19T09:00:00.000Z")
           && keepVersion(h.bookPath(), 1, "First text\r\nwith a second line",
                          "2026-12-20T09:00:00.000Z")
           && keepVersion(h.bookPath(), 1, "Second text", "2026-12-21T09:00:00.000Z")
           && keepVersion(h.bookPath(), 2, "Of another section", "2026-12-22T09:00:00.000Z");
}

// The action returns while the dialog is still open, so the test can go on to work it. The dialog
// is a child of the window, and the result is null if none was opened.
frmNoteVersions *openVersions(Harness &h)
{
    h.item("mnuTools(8)")->trigger();
    return h.window->findChild<frmNoteVersions *>();
}

QStringList firstLines(const QTreeWidget *list)
{
    // Column 1 holds a version's first line, with "…" added when more lines follow.
    QStringList lines;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        lines << list->topLevelItem(row)->text(1);
    return lines;
}

} // namespace

// Each test starts the main window on a fixture book, triggers a menu item and checks both what
// the window shows and what the book file then holds. The merge tests queue a file for the open
// dialog and, where it matters, an answer for the prompter. With no answer queued the question
// counts as confirmed; with no file queued the dialog counts as cancelled.
class tst_VersionsDialog : public QObject
{
    Q_OBJECT

private slots:
    void toolsMenuKeepsItsItemsAndGainsTwo();
    void noteBoxMenuOffersTheVersions();
    void listsNewestFirstWithTheWholeText();
    void restoreKeepsTheReplacedNote();
    void unsavedTextIsSavedFirst();
    void copyPutsTheWholeTextOnTheClipboard();
    void mergeShowsWhatItWouldDoFirst();
    void mergeCancelledWritesNothing();
    void secondMergeChangesNothing();
    void damagedOtherFileIsToldAndNothingWritten_data();
    void damagedOtherFileIsToldAndNothingWritten();
    void accessBookIsReadAndLeftAlone();
};

void tst_VersionsDialog::toolsMenuKeepsItsItemsAndGainsTwo()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(h.start());
    // The action's parent is the menu itself, so its complete list of items is compared, including
    // their order and the separator.
    const QList<QAction *> items =
        qobject_cast<QMenu *>(h.item("mnuTools(1)")->parent())->actions();
    QStringList names;
    for (const QAction *item : items)
        names << item->objectName();
    QCOMPARE(names,
             QStringList({"mnuTools(1)", "mnuTools(2)", "mnuTools(3)", "mnuTools(4)", "mnuTools(5)",
                          "mnuTools(6)", "mnuTools(7)", "mnuTools(8)", "mnuTools(9)"}));
    QCOMPARE(h.item("mnuTools(6)")->text(), QString("&Feast Preparation Wizard..."));
    QVERIFY(h.item("mnuTools(7)")->isSeparator());
    QCOMPARE(h.item("mnuTools(8)")->text(), QString("Earlier &versions of this note..."));
    QCOMPARE(h.item("mnuTools(9)")->text(), QString("&Notes from another book file..."));
    // The added items must not take a key combination that may already have a use.
    QVERIFY(h.item("mnuTools(8)")->shortcut().isEmpty());
    QVERIFY(h.item("mnuTools(9)")->shortcut().isEmpty());
}

void tst_VersionsDialog::noteBoxMenuOffersTheVersions()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(h.start());
    auto *note = h.control<TextBox>("txtNote");
    QStringList offered;
    // The menu runs an event loop of its own, so sendEvent() below does not return while it is
    // open. The timer is set beforehand and fires inside that loop, where it notes the items and
    // closes the menu; otherwise the test would hang.
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (const QAction *action : menu->actions())
                offered << (action->isSeparator() ? QString("-") : action->objectName());
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            note->mapToGlobal(QPoint(5, 5)));
    // A text box receives context menu events at its viewport, not at the outer widget.
    QApplication::sendEvent(note->viewport(), &event);
    // More than two entries means the box's usual items are still there. It also fails cleanly
    // when no menu came up and the list is empty.
    QVERIFY(offered.size() > 2);
    QCOMPARE(offered.mid(offered.size() - 2), QStringList({"-", "mnuTools(8)"}));
}

void tst_VersionsDialog::listsNewestFirstWithTheWholeText()
{
    Harness h;
    QVERIFY(writeBookWithVersions(h));
    QVERIFY(h.start());
    frmNoteVersions *dialog = openVersions(h);
    QVERIFY(dialog);
    QVERIFY(dialog->isModal());
    auto *list = dialog->findChild<QTreeWidget *>("lstVersions");
    auto *text = dialog->findChild<TextBox *>("txtVersion");
    // Section 2's version is absent, and the NULL stored for the time before the first note reads
    // "(no note)".
    QCOMPARE(firstLines(list), QStringList({"Second text", "First text …", "(no note)"}));
    // The length counts the line break as two characters: 10 for "First text", 2 for CR LF and 18
    // for "with a second line" make 30.
    QCOMPARE(list->topLevelItem(1)->text(2), QString("30"));
    QCOMPARE(text->text(), QString("Second text"));
    QVERIFY(text->isReadOnly());
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(text->text(), QString("First text\r\nwith a second line"));
    QVERIFY(dialog->findChild<QPushButton *>("cmdCopy")->isEnabled());
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(text->text(), QString());
    // A version without a note offers nothing to copy, yet it can be restored, which makes the
    // note empty again.
    QVERIFY(!dialog->findChild<QPushButton *>("cmdCopy")->isEnabled());
    QVERIFY(dialog->findChild<QPushButton *>("cmdRestore")->isEnabled());
    QTest::keyClick(dialog, Qt::Key_Escape);
    // The closed dialog may be deleted a little later. It must be gone before the next
    // openVersions(), whose search could otherwise find the old one.
    QTRY_VERIFY(!h.window->findChild<frmNoteVersions *>());

    // A section without versions says so, and has nothing to restore.
    h.clickArrow("last");
    dialog = openVersions(h);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QTreeWidget *>("lstVersions")->topLevelItemCount(), 0);
    QCOMPARE(dialog->findChild<QLabel *>("lblStatus")->text(),
             QString("No earlier version of this note is kept."));
    QVERIFY(!dialog->findChild<QPushButton *>("cmdRestore")->isEnabled());
    QVERIFY(!dialog->findChild<QPushButton *>("cmdCopy")->isEnabled());
}

void tst_VersionsDialog::restoreKeepsTheReplacedNote()
{
    Harness h;
    QVERIFY(writeBookWithVersions(h));
    QVERIFY(h.start());
    frmNoteVersions *dialog = openVersions(h);
    QVERIFY(dialog);
    auto *list = dialog->findChild<QTreeWidget *>("lstVersions");
    // Row 1 is "First text …", the middle one of the three versions.
    list->setCurrentItem(list->topLevelItem(1));
    dialog->findChild<QPushButton *>("cmdRestore")->click();

    QCOMPARE(storedNote(h.bookPath(), 1), QVariant("First text\r\nwith a second line"));
    // Restoring adds "Third text", the note just replaced, at the end. The restored version stays
    // in its place, so no text is lost and the restore can itself be undone.
    QCOMPARE(historyOf(h.bookPath(), 1), QStringList({"NULL", "First text\r\nwith a second line",
                                                      "Second text", "Third text"}));
    QCOMPARE(historyOf(h.bookPath(), 2), QStringList{"Of another section"});
    // The replaced note is the newest version, and the note box shows the restored one.
    QCOMPARE(firstLines(list),
             QStringList({"Third text", "Second text", "First text …", "(no note)"}));
    QCOMPARE(h.control<TextBox>("txtNote")->text(), QString("First text\r\nwith a second line"));
    QVERIFY(h.prompter.messages.isEmpty());

    // It stays across a restart.
    dialog->close();
    // With the window gone, the text shown after the new start can come only from the file.
    h.window.reset();
    QVERIFY(h.start());
    QCOMPARE(h.control<TextBox>("txtNote")->text(), QString("First text\r\nwith a second line"));
}

void tst_VersionsDialog::unsavedTextIsSavedFirst()
{
    Harness h;
    QVERIFY(writeBookWithVersions(h));
    QVERIFY(h.start());
    h.control<TextBox>("txtNote")->setPlainText("Typed just now");
    frmNoteVersions *dialog = openVersions(h);
    QVERIFY(dialog);
    // Opening the dialog saves the typed text first, which turns "Third text" into a version. The
    // list therefore has four rows, and "First text …" moves from row 1 to row 2.
    QCOMPARE(storedNote(h.bookPath(), 1), QVariant("Typed just now"));
    auto *list = dialog->findChild<QTreeWidget *>("lstVersions");
    QCOMPARE(firstLines(list),
             QStringList({"Third text", "Second text", "First text …", "(no note)"}));
    list->setCurrentItem(list->topLevelItem(2));
    dialog->findChild<QPushButton *>("cmdRestore")->click();
    QCOMPARE(storedNote(h.bookPath(), 1), QVariant("First text\r\nwith a second line"));
    // The text typed just before is kept as the newest version, though it had been the note only
    // briefly.
    QCOMPARE(historyOf(h.bookPath(), 1).last(), QString("Typed just now"));
}

void tst_VersionsDialog::copyPutsTheWholeTextOnTheClipboard()
{
    Harness h;
    QVERIFY(writeBookWithVersions(h));
    QVERIFY(h.start());
    frmNoteVersions *dialog = openVersions(h);
    QVERIFY(dialog);
    auto *list = dialog->findChild<QTreeWidget *>("lstVersions");
    list->setCurrentItem(list->topLevelItem(1));
    dialog->findChild<QPushButton *>("cmdCopy")->click();
    // The clipboard gets plain LF line ends, while the book keeps CR LF. Copying leaves the stored
    // note alone.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("First text\nwith a second line"));
    QCOMPARE(storedNote(h.bookPath(), 1), QVariant("Third text"));
}

namespace {

// The open book: sections 1 to 4, notes on 1 and 2; the other: 1 the same, 2 another text,
// 3 a note the open book lacks, 9 a section the open book does not have.
bool writeTwoBooks(Harness &h, const QString &other)
{
    // Each of the four cases occurs exactly once, which is why every count in the merge question
    // is 1.
    QList<FixtureSection> mine = plainSections(4);
    mine[0].note = "Same in both";
    mine[1].note = "Mine";
    QList<FixtureSection> theirs = plainSections(4);
    theirs[0].note = "Same in both";
    theirs[1].note = "Theirs";
    theirs[2].note = "Only theirs";
    theirs.append({9, 30, "IX", "Body", "Nowhere here"});
    return h.writeBook(mine) && writeFixtureBook(other, theirs);
}

} // namespace

void tst_VersionsDialog::mergeShowsWhatItWouldDoFirst()
{
    Harness h;
    const QString other = h.dir.filePath("laptop.mdb");
    QVERIFY(writeTwoBooks(h, other));
    QVERIFY(h.start());
    // Taken before the merge to show afterwards that the other file was only read.
    const QByteArray otherBefore = fileBytes(other);
    h.dialogs.openPaths = {other};
    h.item("mnuTools(9)")->trigger();

    QCOMPARE(h.dialogs.openTitles, QStringList{"Notes from another book file"});
    // All four counts stand in a single question, asked before anything is written.
    QCOMPARE(h.prompter.questions.size(), 1);
    const QString question = h.prompter.questions[0].text;
    QVERIFY2(question.contains("1 note only in that file"), qPrintable(question));
    QVERIFY2(question.contains("1 note the same in both"), qPrintable(question));
    QVERIFY2(question.contains("1 note different"), qPrintable(question));
    QVERIFY2(question.contains("1 note of that file belong"), qPrintable(question));

    // Section 3 had no note, so the text is copied as it is. Section 2 had one, so both are kept,
    // the open book's first, with a line between them. The middle of that line is not compared,
    // only its beginning and end.
    QCOMPARE(storedNote(h.bookPath(), 3), QVariant("Only theirs"));
    QVERIFY(storedNote(h.bookPath(), 2).toString().startsWith("Mine\n\n-------- from "));
    QVERIFY(storedNote(h.bookPath(), 2).toString().endsWith(" --------\nTheirs"));
    // The note as it was before the merge becomes a version, so a merge can be taken back through
    // the versions dialog.
    QCOMPARE(historyOf(h.bookPath(), 2), QStringList{"Mine"});
    QCOMPARE(h.prompter.messages.size(), 1);
    QVERIFY2(h.prompter.messages[0].text.contains("1 note copied, 1 note kept together"),
             qPrintable(h.prompter.messages[0].text));
    QCOMPARE(fileBytes(other), otherBefore);
    // The page shown is section 1's; its note box shows the merged note once the reader is
    // on section 2.
    h.clickArrow("next");
    // The text box returns CR LF where the merged note is stored with LF, so the line ends are
    // made equal before comparing.
    QCOMPARE(h.control<TextBox>("txtNote")->text().replace("\r\n", "\n"),
             storedNote(h.bookPath(), 2).toString());
}

void tst_VersionsDialog::mergeCancelledWritesNothing()
{
    Harness h;
    const QString other = h.dir.filePath("laptop.mdb");
    QVERIFY(writeTwoBooks(h, other));
    QVERIFY(h.start());
    const QByteArray before = fileBytes(h.bookPath());
    h.dialogs.openPaths = {other};
    h.prompter.answers = {false};
    h.item("mnuTools(9)")->trigger();
    QCOMPARE(h.prompter.questions.size(), 1);
    QVERIFY(h.prompter.messages.isEmpty());
    // The whole file is compared, so even a write that left the notes as they were would show.
    QCOMPARE(fileBytes(h.bookPath()), before);

    // A cancelled file dialog asks nothing.
    h.item("mnuTools(9)")->trigger();
    // The first run used up the queued path, so this time the file dialog is cancelled. The count
    // stays at 1 because no second question was asked.
    QCOMPARE(h.prompter.questions.size(), 1);
    QCOMPARE(fileBytes(h.bookPath()), before);
}

void tst_VersionsDialog::secondMergeChangesNothing()
{
    Harness h;
    const QString other = h.dir.filePath("laptop.mdb");
    QVERIFY(writeTwoBooks(h, other));
    QVERIFY(h.start());
    // One path for each of the two runs.
    h.dialogs.openPaths = {other, other};
    h.item("mnuTools(9)")->trigger();
    const QByteArray merged = fileBytes(h.bookPath());
    h.item("mnuTools(9)")->trigger();
    // The second run finds nothing to do and says so without asking. Section 2 now holds "Mine"
    // and "Theirs" together and so differs from the other book, but the other text is already in
    // it and must not be added again.
    QCOMPARE(h.prompter.questions.size(), 1);
    QCOMPARE(h.prompter.messages.size(), 2);
    QVERIFY2(h.prompter.messages[1].text.contains("nothing to carry over"),
             qPrintable(h.prompter.messages[1].text));
    QCOMPARE(fileBytes(h.bookPath()), merged);
}

void tst_VersionsDialog::damagedOtherFileIsToldAndNothingWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told");
    QTest::newRow("no database") << QByteArray(4096, 'x')
                                 << "cannot be read: it is not a book database";
    // The length of 20 is given because the text begins with a zero byte, and without it the array
    // would end there: 4 bytes, 15 for the name and 1 closing zero. This start makes the file pass
    // as an Access book, whose rest is then unreadable.
    QTest::newRow("a damaged Access file")
        << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4096, 'x')
        << "is a Microsoft Access file that cannot be read";
}

void tst_VersionsDialog::damagedOtherFileIsToldAndNothingWritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    Harness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(h.start());
    const QString other = h.dir.filePath("damaged.mdb");
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the bytes to disk before the program opens the file.
    file.close();
    const QByteArray before = fileBytes(h.bookPath());
    h.dialogs.openPaths = {other};
    h.item("mnuTools(9)")->trigger();
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages[0].icon, Prompter::Icon::Critical);
    QVERIFY2(h.prompter.messages[0].text.contains(told), qPrintable(h.prompter.messages[0].text));
    // The error comes before any question, since there are no counts to show for a file that
    // cannot be read.
    QVERIFY(h.prompter.questions.isEmpty());
    QCOMPARE(fileBytes(h.bookPath()), before);
    QCOMPARE(fileBytes(other), bytes);
    // No temporary or converted file may stay beside the damaged one.
    QCOMPARE(entriesOf(h.dir.path()), QStringList({"cwd", "damaged.mdb", "home"}));
}

void tst_VersionsDialog::accessBookIsReadAndLeftAlone()
{
    const QString folder = accessFixtureFolder();
    if (folder.isEmpty())
        QSKIP(kNoAccessFixtures);
    const QString other = folder + "/book-jet4.mdb";
    // The fixture is shared, so both the folder's entries and the book's bytes are recorded to
    // show that reading leaves no trace.
    const QStringList entriesBefore = entriesOf(folder);
    const QByteArray otherBefore = fileBytes(other);
    Harness h;
    QList<FixtureSection> mine = plainSections(12);
    // Section 2 has a note in both books, so it takes the path where texts are joined, while
    // section 3 is empty here and takes the plain copy.
    mine[1].note = "Mine";
    QVERIFY(h.writeBook(mine));
    QVERIFY(h.start());
    h.dialogs.openPaths = {other};
    h.item("mnuTools(9)")->trigger();
    QCOMPARE(h.prompter.questions.size(), 1);
    QVERIFY2(h.prompter.questions[0].text.contains("3 notes only in that file"),
             qPrintable(h.prompter.questions[0].text));
    // Accents, curly quotes, the dash and the euro sign must come through the conversion from the
    // Access file unchanged.
    QCOMPARE(storedNote(h.bookPath(), 3), QVariant("Café — “quoted” €"));
    // The joined note has the same form as one merged from an SQLite book.
    QVERIFY(storedNote(h.bookPath(), 2).toString().endsWith(" --------\nFirst note"));
    QCOMPARE(fileBytes(other), otherBefore);
    QCOMPARE(entriesOf(folder), entriesBefore);
}

// The dialogs are widgets and need a QApplication, which this macro creates and the guiless one
// does not.
QTEST_MAIN(tst_VersionsDialog)
#include "tst_versionsdialog.moc"
