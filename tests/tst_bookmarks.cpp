// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindowharness.h"
#include "ui/bookmarks/bookmarkslots.h"
#include "ui/bookmarks/frmaddbookmark.h"
#include "ui/bookmarks/frmbookmark.h"
#include "platform/twips.h"
#include "ui/main/contrast.h"
#include "ui/main/textbox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Compared as a whole, so wording and punctuation have to match what the add dialog shows.
const QString kNoFreeSpace = QStringLiteral(
    "There are no more free spaces for your bookmarks. Use the BOOKMARK menu to delete one.");
// The leading blank belongs to the expected text; the comparison is exact.
const QString kNoBookmarks =
    QStringLiteral(" There are no Bookmarks to edit/remove. Please add at least one.");

// Takes the fields in the order description, section, page, ID. Only the description is read as
// UTF-8, so it alone may hold characters beyond Latin-1.
Bookmark mark(const char *description, const char *section, const char *page, const char *id)
{
    return {QString::fromUtf8(description), QString::fromLatin1(section), QString::fromLatin1(page),
            QString::fromLatin1(id)};
}

// What compactBookmarks leaves in a slot that no kept row fills: three empty texts and the ID -1,
// which isEditableBookmark turns down.
const Bookmark kEmptied = mark("", "", "", "-1");

// A main window over twelve sections with the first `count` slots bookmarked (slot k on
// section k + 2).
struct BookmarkHarness : MainWindowHarness
{
    // Writes the book and the settings first and starts the window last, because the bookmarks are
    // taken from the store at start. Slot 3, for example, becomes "Mark 3" on section V, page 20,
    // ID 5. Settings a test wrote beforehand for slots from `count` on are left as they are.
    // Returns false if the book cannot be written or the window does not start.
    bool startWith(int count)
    {
        if (!writeBook(plainSections(12)))
            return false;
        for (int slot = 0; slot < count; ++slot) {
            const QString n = QString::number(slot);
            store.write("Settings", "BookMarkText" + n, "Mark " + n);
            store.write("Settings", "BookMarkSection" + n, romanNumeral(slot + 2));
            store.write("Settings", "BookMarkPage" + n, QString::number(14 + 2 * slot));
            store.write("Settings", "BookMarkID" + n, QString::number(slot + 2));
        }
        return start();
    }

    // Triggers a menu item and returns the dialog of the given type found under the main window,
    // or null if there is none. A closed dialog that still waits for its deletion can be found
    // too, so call settleDeletes() before opening the same kind again.
    template <class Dialog> Dialog *open(const char *item)
    {
        // The parameter hides the harness function of the same name, hence the explicit this.
        this->item(item)->trigger();
        return window->findChild<Dialog *>();
    }

    // Returns the captions of the visible bookmark entries in menu order, so its size is also the
    // number of bookmarks on the menu.
    QStringList menuCaptions() const
    {
        QStringList captions;
        // Nine entries, one for each slot a bookmark can take.
        for (int index = 3; index <= 11; ++index) {
            QAction *entry = item(QString("mnuBookMark(%1)").arg(index));
            // The action is asked, not the menu, so the menu need not be open.
            if (entry->isVisible())
                captions << entry->text();
        }
        return captions;
    }
};

// Finds a control by type and object name, where the name carries the index, as in
// "txtBookmark(0)". The result is null if either does not match, and callers use it unchecked.
// Asking for QWidget finds a control of whatever kind.
template <class T> T *in(QWidget *dialog, const QString &name)
{
    return dialog->findChild<T *>(name);
}

// Press and release are delivered before this returns, so the effect of the button can be checked
// on the next line.
void click(QWidget *dialog, const QString &button)
{
    QTest::mouseClick(in<QPushButton>(dialog, button), Qt::LeftButton);
}

// A dialog released with deleteLater() goes away only when its deferred delete event is handled.
// Sending these events here, for all receivers, lets a QPointer show at once whether the dialog
// was deleted or merely hidden.
void settleDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// The first three tests call the slot functions on tables of their own, and editLayout builds a
// dialog by itself. The others run a whole main window: bookmarks come from the store into
// state.bookmarkTable at start, the dialogs change that table, the menu shows it, and closing the
// window writes it back to the store.
class tst_Bookmarks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test fills the rows from the slot ending in _data and then runs its namesake once for
    // each row.
    void freeSlot_data();
    void freeSlot();
    void editableSlot_data();
    void editableSlot();
    void compaction_data();
    void compaction();

    void addShortcutFromEveryTextBox_data();
    void addShortcutFromEveryTextBox();
    void addCaptionAtLoadRecordAtOk();
    void addRefusesAnEmptyDescription();
    void addStoresBlanksOnlyAsAFreeSlot();
    void tenthAddIsRefused();
    void addCancelAndEscape();
    void menuItemBringsTheOpenDialogForward();

    void editShowsRowsWithAnId();
    void editWithoutBookmarks();
    void clearRowsZeroAndTwo();
    void clearThenCancelChangesNothing();
    void nineBookmarksKeptThroughEditAndOk();
    void editedDescriptionIsStoredUntrimmed();
    void editIgnoresEscape();
    void editKeepsABookmarkAddedMeanwhile_data();
    void editKeepsABookmarkAddedMeanwhile();
    void editLayout_data();
    void editLayout();
};

// Slots are taken from 0 upwards without gaps, so the first free one equals the number taken,
// until all nine are full and the answer is -1.
void tst_Bookmarks::freeSlot_data()
{
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("free");
    QTest::newRow("none taken") << 0 << 0;
    QTest::newRow("four taken") << 4 << 4;
    QTest::newRow("eight taken") << 8 << 8;
    QTest::newRow("nine taken") << 9 << -1;
}

void tst_Bookmarks::freeSlot()
{
    QFETCH(int, taken);
    QFETCH(int, free);
    BookmarkTable table;
    for (int slot = 0; slot < taken; ++slot)
        table[slot] = mark("x", "I", "12", "1");
    // The table has ten entries, but only 0 to 8 are slots. Entry 9 is filled in each row and must
    // not affect the answer.
    table[9] = mark("entry nine is no slot", "", "", "");
    QCOMPARE(firstFreeSlot(table), free);
}

// An ID makes a bookmark editable if it reads as a number above zero, blanks around it allowed: "
// 42 " counts, while "0", "-1" and "abc" do not.
void tst_Bookmarks::editableSlot_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("editable");
    QTest::newRow("never used") << "" << false;
    QTest::newRow("emptied") << "-1" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("one") << "1" << true;
    QTest::newRow("blanks around") << " 42 " << true;
    QTest::newRow("not a number") << "abc" << false;
}

void tst_Bookmarks::editableSlot()
{
    QFETCH(QString, id);
    QFETCH(bool, editable);
    // The other three fields stay filled, so the result depends on the ID alone.
    QCOMPARE(isEditableBookmark({"a", "I", "12", id}), editable);
}

// `kept` lists the old slot numbers in their new order. With rows 0 and 2 cleared, old slot 1
// moves to slot 0 and old slot 3 to slot 1.
void tst_Bookmarks::compaction_data()
{
    QTest::addColumn<QList<int>>("cleared");
    QTest::addColumn<QList<int>>("kept");
    QTest::newRow("rows 0 and 2 of four") << QList<int>{0, 2} << QList<int>{1, 3};
    QTest::newRow("nothing cleared") << QList<int>{} << QList<int>{0, 1, 2, 3};
    QTest::newRow("all cleared") << QList<int>{0, 1, 2, 3} << QList<int>{};
}

void tst_Bookmarks::compaction()
{
    QFETCH(QList<int>, cleared);
    QFETCH(QList<int>, kept);
    BookmarkTable table;
    BookmarkRows rows;
    // Only four of the nine slots are filled. The rest keep their default content and must come
    // out as kEmptied as well, even if nothing was cleared.
    for (int r = 0; r < 4; ++r) {
        const QString n = QString::number(r);
        table[r] = {"Mark " + n, romanNumeral(r + 2), QString::number(14 + 2 * r),
                    QString::number(r + 2)};
        // A cleared row is empty in all four fields, the ID included.
        rows[r] = cleared.contains(r) ? Bookmark{"", "", "", ""} : table[r];
    }
    const Bookmark nine = mark("nine", "IX", "30", "9");
    table[9] = nine;
    // compactBookmarks changes the table in place, so the expected values have to come from a copy
    // taken before.
    const BookmarkTable before = table;
    compactBookmarks(table, rows);

    // The size is tested before kept[slot] is read, which keeps the index in range. For {1, 3},
    // slot 1 is compared with old slot 3, and slots 2 to 8 with kEmptied.
    for (int slot = 0; slot < 9; ++slot)
        QCOMPARE(table[slot], slot < kept.size() ? before[kept[slot]] : kEmptied);
    // Entry 9 lies outside the slots, so compaction must neither move nor empty it.
    QCOMPARE(table[9], nine);
}

void tst_Bookmarks::addShortcutFromEveryTextBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("page") << "txtMain";
    QTest::newRow("note") << "txtNote";
    QTest::newRow("find") << "txtFind";
}

// Text boxes take Ctrl+A as select-all for themselves; the menu's shortcut must win.
void tst_Bookmarks::addShortcutFromEveryTextBox()
{
    QFETCH(QString, box);
    BookmarkHarness h;
    QVERIFY(h.startWith(0));
    // Shortcuts and keyboard focus work only in an active window, and the window system grants
    // activation with a delay.
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    // On to section 2, so the bookmark recorded below is II, page 14, ID 2.
    h.clickArrow("next");
    auto *target = h.control<QWidget>(box);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);

    auto *dialog = h.window->findChild<frmAddBookMark *>();
    QVERIFY(dialog);
    // Activation arrives later than the dialog itself, so this waits for it before typing.
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QTest::keyClicks(in<QLineEdit>(dialog, "txtAddBookMark"), "From the keyboard");
    // Return in the text box does the work of the OK button.
    QTest::keyClick(in<QLineEdit>(dialog, "txtAddBookMark"), Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(h.state.bookmarkTable[0], mark("From the keyboard", "II", "14", "2"));
    QCOMPARE(h.menuCaptions(), QStringList{"II From the keyboard"});
    // The keys go back to the main window, ready for the next bookmark.
    QTRY_COMPARE(QApplication::activeWindow(), h.window.get());
}

// The title is made when the dialog opens, while the section recorded is the one showing when OK
// is pressed.
void tst_Bookmarks::addCaptionAtLoadRecordAtOk()
{
    BookmarkHarness h;
    // The first section name has blanks around it, which the title must drop. The second section
    // has a null page, which must be stored as an empty text.
    QVERIFY(h.writeBook({{1, 12, " XIV ", "Body", QString()}, {2, QVariant(), "XV", "Body", {}}}));
    QVERIFY(h.start());
    auto *dialog = h.open<frmAddBookMark>("mnuBookMark(0)");
    QCOMPARE(dialog->windowTitle(), QString("Add BookMark to Section: XIV, page 12"));
    QVERIFY(dialog->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    QCOMPARE(dialog->size(), QSize(398, 103));

    // The main window moves to the second section with the dialog still open, so title and record
    // now refer to different sections.
    h.clickArrow("next");
    in<QLineEdit>(dialog, "txtAddBookMark")->setText("  Around  ");
    click(dialog, "cmdAddBookMark(0)");
    // The description was trimmed from "  Around  ", and section, page and ID come from the second
    // record.
    QCOMPARE(h.state.bookmarkTable[0], mark("Around", "XV", "", "2"));
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_Bookmarks::addRefusesAnEmptyDescription()
{
    BookmarkHarness h;
    QVERIFY(h.startWith(0));
    auto *dialog = h.open<frmAddBookMark>("mnuBookMark(0)");
    click(dialog, "cmdAddBookMark(0)");
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages[0].text,
             QString("Please enter a description for this section's bookmark."));
    QCOMPARE(h.prompter.messages[0].title, QString("Orsavine"));
    QCOMPARE(h.prompter.messages[0].icon, Prompter::Icon::Information);
    // The refusal leaves the dialog open, so the reader can type a description and try again.
    QVERIFY(dialog->isVisible());
    QCOMPARE(h.state.bookmarkTable[0], Bookmark{});
}

// Blanks pass the empty test and are stored trimmed: the slot stays free and off the menu,
// yet its ID lists it in the edit dialog, whose OK drops it.
void tst_Bookmarks::addStoresBlanksOnlyAsAFreeSlot()
{
    BookmarkHarness h;
    QVERIFY(h.startWith(0));
    auto *dialog = h.open<frmAddBookMark>("mnuBookMark(0)");
    in<QLineEdit>(dialog, "txtAddBookMark")->setText("   ");
    click(dialog, "cmdAddBookMark(0)");
    QVERIFY(h.prompter.messages.isEmpty());
    // Only the description ends up empty; section, page and ID are recorded as for any other
    // bookmark.
    QCOMPARE(h.state.bookmarkTable[0], mark("", "I", "12", "1"));
    QVERIFY(h.menuCaptions().isEmpty());
    // A slot counts as free by its empty description, even though this one holds the ID 1.
    QCOMPARE(firstFreeSlot(h.state.bookmarkTable), 0);

    auto *edit = h.open<frmBookMark>("mnuBookMark(1)");
    QVERIFY(h.prompter.messages.isEmpty());
    // isVisibleTo tells whether the row itself is hidden, apart from whether the dialog is on
    // screen.
    QVERIFY(in<QLineEdit>(edit, "txtBookmark(0)")->isVisibleTo(edit));
    QCOMPARE(in<QLineEdit>(edit, "txtBookmark(0)")->text(), QString());
    QCOMPARE(in<QLabel>(edit, "lblSection(0)")->text(), QString("I"));
    // Button 1 of the edit dialog is OK and button 0 is Cancel.
    click(edit, "cmdBookmark(1)");
    QCOMPARE(h.state.bookmarkTable[0], kEmptied);
}

void tst_Bookmarks::tenthAddIsRefused()
{
    BookmarkHarness h;
    QVERIFY(h.startWith(9));
    const BookmarkTable before = h.state.bookmarkTable;
    // The dialog opens even with all nine slots taken; the table is checked only on OK.
    auto *dialog = h.open<frmAddBookMark>("mnuBookMark(0)");
    in<QLineEdit>(dialog, "txtAddBookMark")->setText("Tenth");
    click(dialog, "cmdAddBookMark(0)");
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages[0].text, kNoFreeSpace);
    QCOMPARE(h.prompter.messages[0].title, QString()); // the application title
    QVERIFY(dialog->isVisible());
    // No existing bookmark gives way to the tenth.
    QCOMPARE(h.state.bookmarkTable, before);
    QCOMPARE(h.menuCaptions().size(), 9);
}

void tst_Bookmarks::addCancelAndEscape()
{
    BookmarkHarness h;
    QVERIFY(h.startWith(0));
    // A QPointer turns null when its object is deleted, which tells a deleted dialog from a hidden
    // one.
    QPointer<frmAddBookMark> dialog = h.open<frmAddBookMark>("mnuBookMark(0)");
    in<QLineEdit>(dialog, "txtAddBookMark")->setText("Not kept");
    click(dialog, "cmdAddBookMark(1)");
    // Needed before the next open(), which could otherwise find the dialog just cancelled.
    settleDeletes();
    QVERIFY(!dialog);

    dialog = h.open<frmAddBookMark>("mnuBookMark(0)");
    QTRY_COMPARE(QApplication::activeWindow(), dialog.data());
    in<QLineEdit>(dialog, "txtAddBookMark")->setText("Not kept either");
    QTest::keyClick(in<QLineEdit>(dialog, "txtAddBookMark"), Qt::Key_Escape);
    settleDeletes();
    QVERIFY(!dialog);
    QCOMPARE(h.state.bookmarkTable[0], Bookmark{});
}

// A second trigger of the menu item must return the same dialog with its typed text, neither a new
// one nor one filled afresh.
void tst_Bookmarks::menuItemBringsTheOpenDialogForward()
{
    BookmarkHarness h;
    QVERIFY(h.startWith(2));
    auto *add = h.open<frmAddBookMark>("mnuBookMark(0)");
    in<QLineEdit>(add, "txtAddBookMark")->setText("typed");
    h.clickArrow("next");
    QCOMPARE(h.open<frmAddBookMark>("mnuBookMark(0)"), add);
    QCOMPARE(h.window->findChildren<frmAddBookMark *>().size(), 1);
    QCOMPARE(in<QLineEdit>(add, "txtAddBookMark")->text(), QString("typed"));
    // Still section I, although the main window has moved on: the title is not renewed when the
    // dialog comes forward.
    QCOMPARE(add->windowTitle(), QString("Add BookMark to Section: I, page 12"));

    auto *edit = h.open<frmBookMark>("mnuBookMark(1)");
    in<QLineEdit>(edit, "txtBookmark(0)")->setText("renamed");
    QCOMPARE(h.open<frmBookMark>("mnuBookMark(1)"), edit);
    QCOMPARE(in<QLineEdit>(edit, "txtBookmark(0)")->text(), QString("renamed"));
}

void tst_Bookmarks::editShowsRowsWithAnId()
{
    BookmarkHarness h;
    // Slots 1 and 3 get a description but no usable ID, so their rows must stay hidden.
    h.store.write("Settings", "BookMarkText1", "No ID");
    h.store.write("Settings", "BookMarkID1", "");
    h.store.write("Settings", "BookMarkText3", "Emptied");
    h.store.write("Settings", "BookMarkID3", "-1");
    QVERIFY(h.startWith(0));
    for (const int slot : {0, 2, 4}) {
        const QString n = QString::number(slot);
        // Put straight into the table after the start, which works because the dialog reads the
        // table when it opens. Slot 2 becomes "Mark 2", section III, page 16, ID 3.
        h.state.bookmarkTable[slot] = {"Mark " + n, romanNumeral(slot + 1),
                                       QString::number(12 + 2 * slot), QString::number(slot + 1)};
    }
    auto *edit = h.open<frmBookMark>("mnuBookMark(1)");
    QVERIFY(h.prompter.messages.isEmpty());
    for (int r = 0; r < 9; ++r) {
        const bool shown = r == 0 || r == 2 || r == 4;
        // Box, both labels and button of a row must show or hide together; QWidget as the type
        // covers all of them.
        for (const char *name : {"txtBookmark", "lblSection", "Label1", "cmdClear"})
            QCOMPARE(in<QWidget>(edit, QString("%1(%2)").arg(name).arg(r))->isVisibleTo(edit),
                     shown);
    }
    QCOMPARE(in<QLineEdit>(edit, "txtBookmark(2)")->text(), QString("Mark 2"));
    QCOMPARE(in<QLabel>(edit, "lblSection(2)")->text(), QString("III"));
    QCOMPARE(in<QLabel>(edit, "Label1(2)")->text(), QString("16"));
    QCOMPARE(in<QLabel>(edit, "txtID(2)")->text(), QString("3"));
    // The ID is kept in a label that stays hidden even in a row that is shown.
    QVERIFY(!in<QLabel>(edit, "txtID(2)")->isVisibleTo(edit));
}

void tst_Bookmarks::editWithoutBookmarks()
{
    BookmarkHarness h;
    QVERIFY(h.startWith(0));
    // With nothing to edit the dialog still opens after the message, with no row showing.
    auto *edit = h.open<frmBookMark>("mnuBookMark(1)");
    QCOMPARE(h.prompter.texts(), QStringList{kNoBookmarks});
    QCOMPARE(h.prompter.messages[0].title, QString());
    QCOMPARE(h.prompter.messages[0].icon, Prompter::Icon::Information);
    QVERIFY(edit->isVisible());
    for (int r = 0; r < 9; ++r)
        QVERIFY(!in<QWidget>(edit, QString("txtBookmark(%1)").arg(r))->isVisibleTo(edit));
}

void tst_Bookmarks::clearRowsZeroAndTwo()
{
    BookmarkHarness h;
    QVERIFY(h.startWith(4));
    const BookmarkTable before = h.state.bookmarkTable;
    auto *edit = h.open<frmBookMark>("mnuBookMark(1)");
    for (const char *row : {"cmdClear(0)", "cmdClear(2)"})
        click(edit, row);
    QVERIFY(!in<QWidget>(edit, "txtBookmark(0)")->isVisibleTo(edit));
    QVERIFY(!in<QWidget>(edit, "cmdClear(0)")->isVisibleTo(edit));
    // Clearing hides the box and the button of the row, but its labels stay visible with their
    // text removed.
    QVERIFY(in<QLabel>(edit, "lblSection(0)")->isVisibleTo(edit));
    QCOMPARE(in<QLabel>(edit, "lblSection(0)")->text(), QString());
    QCOMPARE(in<QLabel>(edit, "Label1(0)")->text(), QString());
    // Clearing changes the dialog only; the table waits for OK.
    QCOMPARE(h.state.bookmarkTable, before);

    click(edit, "cmdBookmark(1)");
    // Rows 1 and 3 remain and close up into slots 0 and 1, keeping their order.
    QCOMPARE(h.state.bookmarkTable[0], before[1]);
    QCOMPARE(h.state.bookmarkTable[1], before[3]);
    for (int slot = 2; slot < 9; ++slot)
        QCOMPARE(h.state.bookmarkTable[slot], kEmptied);
    // The section goes with its bookmark: old slot 1 was on section III and old slot 3 on section
    // V.
    QCOMPARE(h.menuCaptions(), (QStringList{"III Mark 1", "V Mark 3"}));

    // Emptied slots are stored with ID -1 when the program ends.
    h.window->close();
    QCOMPARE(h.store.read("Settings", "BookMarkID2", "x"), QString("-1"));
    QCOMPARE(h.store.read("Settings", "BookMarkText1", "x"), QString("Mark 3"));
}

void tst_Bookmarks::clearThenCancelChangesNothing()
{
    BookmarkHarness h;
    QVERIFY(h.startWith(3));
    const BookmarkTable before = h.state.bookmarkTable;
    QPointer<frmBookMark> edit = h.open<frmBookMark>("mnuBookMark(1)");
    click(edit, "cmdClear(1)");
    // Cancel drops the cleared row together with the dialog, so all three bookmarks remain.
    click(edit, "cmdBookmark(0)");
    settleDeletes();
    QVERIFY(!edit);
    QCOMPARE(h.state.bookmarkTable, before);
    QCOMPARE(h.menuCaptions().size(), 3);
}

// The last row is as much a bookmark as the first.
void tst_Bookmarks::nineBookmarksKeptThroughEditAndOk()
{
    BookmarkHarness h;
    QVERIFY(h.startWith(9));
    const BookmarkTable before = h.state.bookmarkTable;
    const QStringList captions = h.menuCaptions();
    QCOMPARE(captions.size(), 9);
    auto *edit = h.open<frmBookMark>("mnuBookMark(1)");
    QVERIFY(in<QWidget>(edit, "txtBookmark(8)")->isVisibleTo(edit));
    click(edit, "cmdBookmark(1)");
    // OK without a change must give back the same table, with the last slot, 8, included.
    QCOMPARE(h.state.bookmarkTable, before);
    QCOMPARE(h.menuCaptions(), captions);
    // Closing the window writes the bookmarks to the store, which is read next.
    h.window->close();
    QCOMPARE(h.store.read("Settings", "BookMarkText8", "x"), before[8].description);
    QCOMPARE(h.store.read("Settings", "BookMarkID8", "x"), before[8].id);
}

void tst_Bookmarks::editedDescriptionIsStoredUntrimmed()
{
    BookmarkHarness h;
    QVERIFY(h.startWith(2));
    auto *edit = h.open<frmBookMark>("mnuBookMark(1)");
    auto *box = in<QLineEdit>(edit, "txtBookmark(1)");
    box->setFocus();
    // With everything selected, the typed text replaces the old description instead of adding to
    // it.
    box->selectAll();
    QTest::keyClicks(box, " Love & unity ");
    QTest::keyClick(box, Qt::Key_Return); // OK is the default button
    QVERIFY(!edit->isVisible());
    // The blanks at both ends survive here, whereas the add dialog trims its description.
    QCOMPARE(h.state.bookmarkTable[1], mark(" Love & unity ", "III", "16", "3"));
    // A single ampersand in a menu caption would mark a shortcut letter, so the menu doubles it;
    // the table keeps one. The two blanks after III are the separator and the description's own
    // first blank.
    QCOMPARE(h.menuCaptions(), (QStringList{"II Mark 0", "III  Love && unity "}));
}

void tst_Bookmarks::editIgnoresEscape()
{
    BookmarkHarness h;
    QVERIFY(h.startWith(1));
    auto *edit = h.open<frmBookMark>("mnuBookMark(1)");
    // The dialog has to be active first, so that the key is tried on a window that really has the
    // keyboard.
    QTRY_COMPARE(QApplication::activeWindow(), edit);
    QTest::keyClick(in<QLineEdit>(edit, "txtBookmark(0)"), Qt::Key_Escape);
    QVERIFY(edit->isVisible());
}

// The expected menu after OK. A cleared first row makes the later bookmarks move up, the one added
// meanwhile included.
void tst_Bookmarks::editKeepsABookmarkAddedMeanwhile_data()
{
    QTest::addColumn<bool>("clearFirst");
    QTest::addColumn<QStringList>("menu");
    QTest::newRow("first renamed")
        << false << QStringList{"II Renamed", "III Mark 1", "V Added meanwhile"};
    QTest::newRow("first cleared") << true << QStringList{"III Mark 1", "V Added meanwhile"};
}

// Ctrl+A in the main window while the edit dialog is open: OK applies the reader's edits and
// keeps the new bookmark.
void tst_Bookmarks::editKeepsABookmarkAddedMeanwhile()
{
    QFETCH(bool, clearFirst);
    QFETCH(QStringList, menu);
    BookmarkHarness h;
    QVERIFY(h.startWith(2));
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    auto *edit = h.open<frmBookMark>("mnuBookMark(1)");
    if (clearFirst)
        click(edit, "cmdClear(0)");
    else
        in<QLineEdit>(edit, "txtBookmark(0)")->setText("Renamed");

    // Four steps from section 1 lead to section 5, hence V, page 20, ID 5 below.
    for (int i = 0; i < 4; ++i)
        h.clickArrow("next");
    // The edit dialog does not block the main window, which can therefore take the keyboard back
    // and open the add dialog.
    h.window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), h.window.get());
    QTest::keyClick(h.control<QWidget>("txtMain"), Qt::Key_A, Qt::ControlModifier);
    auto *add = h.window->findChild<frmAddBookMark *>();
    QVERIFY(add);
    QTRY_COMPARE(QApplication::activeWindow(), add);
    QTest::keyClicks(in<QLineEdit>(add, "txtAddBookMark"), "Added meanwhile");
    QTest::keyClick(in<QLineEdit>(add, "txtAddBookMark"), Qt::Key_Return);
    // Slot 2 in both cases: a row cleared in the edit dialog still occupies its slot in the table
    // until OK.
    QCOMPARE(h.state.bookmarkTable[2], mark("Added meanwhile", "V", "20", "5"));

    click(edit, "cmdBookmark(1)");
    QCOMPARE(h.menuCaptions(), menu);
}

// Each rectangle is left, top, width and height in twips, relative to the control's parent. Rows
// are 420 twips apart, so the box of row 8 lies at 525 + 8 * 420 = 3885. The labels sit 45 twips
// lower than the box.
void tst_Bookmarks::editLayout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("twipsRect");
    QTest::newRow("frame") << "famBookMark" << QRect(105, 105, 7575, 4425);
    QTest::newRow("row 0 box") << "txtBookmark(0)" << QRect(1680, 525, 4900, 330);
    QTest::newRow("row 8 box") << "txtBookmark(8)" << QRect(1680, 3885, 4900, 330);
    QTest::newRow("row 8 section") << "lblSection(8)" << QRect(105, 3930, 750, 225);
    QTest::newRow("row 8 page") << "Label1(8)" << QRect(945, 3930, 675, 225);
    QTest::newRow("row 8 clear") << "cmdClear(8)" << QRect(6720, 3885, 750, 330);
    QTest::newRow("ok") << "cmdBookmark(1)" << QRect(5460, 4620, 1065, 435);
    QTest::newRow("cancel") << "cmdBookmark(0)" << QRect(6615, 4620, 1065, 435);
}

void tst_Bookmarks::editLayout()
{
    QFETCH(QString, control);
    QFETCH(QRect, twipsRect);
    AppState state;
    RecordingPrompter prompter;
    // The dialog is never shown, so its layout and colours must be complete once it is
    // constructed.
    frmBookMark edit(state, prompter);
    QCOMPARE(edit.windowTitle(), QString("Bookmarks"));
    QCOMPARE(in<QWidget>(&edit, control)->geometry(), twips::toPixels(twipsRect));
    // Red, deep enough to read on the frame's grey.
    const QColor red = in<QLabel>(&edit, "lblSection(0)")->palette().color(QPalette::WindowText);
    // Grey has no hue and reports -1, so hue 0 with equal green and blue means a true red, light
    // or dark.
    QCOMPARE(red.hsvHue(), 0);
    QCOMPARE(red.green(), red.blue());
    QVERIFY(contrastRatio(red, QColor(0xC0, 0xC0, 0xC0)) >= kReadableContrast);
}

// Creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(tst_Bookmarks)
#include "tst_bookmarks.moc"
