// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appstate.h"
#include "app/settings.h"
#include "data/recordset.h"
#include "fixturebook.h"
#include "memorysettingsstore.h"
#include "recordingprompter.h"
#include "ui/kit/datacontrol.h"
#include "ui/main/frmmain.h"
#include "mainwindowharness.h"
#include "ui/kit/textbox.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Compared as a whole by the scroll bar and bookmark tests, so a change of wording in the program
// has to be repeated here.
const QString kNoMoreText = QStringLiteral("No more text found with your attributes.");

// What a held press of the scroll bar repeats; Qt keeps it to subclasses.
struct RepeatOf : QScrollBar
{
    // The member pointer is named through RepeatOf, which satisfies the protected access check,
    // yet its type belongs to the base class. It can therefore be called on a plain QScrollBar
    // without casting the bar to RepeatOf.
    static SliderAction of(const QScrollBar *bar) { return (bar->*(&RepeatOf::repeatAction))(); }
};

using Harness = MainWindowHarness;

} // namespace

// Runs the main window against a book written for each test, with settings in memory and messages
// recorded instead of shown. A test first fills the settings store and writes the book, then calls
// start(), since both are read there, and afterwards works the controls by object name. Results
// are read from the page text, the title, the record set and the shared state, while notes are
// read back from the book file. Closing the window is what writes the settings, so tests that look
// at them close it first.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startShowsFirstPage();
    void missingBookEndsWithoutSettings();
    void unusableBookEndsWithoutTouchingIt_data();
    void unusableBookEndsWithoutTouchingIt();
    void arrowButtonsMoveOneSectionWithinTheBook();
    void noteIsWrittenBackWhenLeavingTheSection();
    void closingWritesNoteAndEverySetting();
    void exitShortcutWorksInsideTheNoteBox();
    void scrollBarMovesFromItsOwnPosition();
    void locatorFollowsTheDragAndGoesWhenItEnds();
    void scrollBarKeys_data();
    void scrollBarKeys();
    void messageDuringScrollPressStopsTheRepeat_data();
    void messageDuringScrollPressStopsTheRepeat();
    void sectionList();
    void queryGuards();
    void sectionsPerPage();
    void sectionsPerPageShortcuts();
    void fontSize_data();
    void fontSize();
    void sectionsPerPageCheckedAtStart_data();
    void sectionsPerPageCheckedAtStart();
    void menuShortcuts_data();
    void menuShortcuts();
    void separatorsAreDrawnWithoutText();
    void bookWithoutSectionsEndsLikeAnUnusableOne();
    void pageMoveRepositionsOnce();
    void bookmarks();
    void noteToggleKeepsTheBinding();
    void noteBarDrag();
    void emptyNoteGuard();
    void minimumSize();
    void nullFieldsCompose();
    void secondStartReadsTheSettingsBack();
    void helpMenu();
    void settingsThatCannotBeSavedAreReported();
};

void tst_MainWindow::startShowsFirstPage()
{
    Harness h;
    h.store.write("Settings", "ParagraphsPerPage", "4");
    // Stored on purpose with a value other than the 700 expected below: the saved note height is
    // not taken over at start.
    h.store.write("Settings", "NoteHeight", "1200");
    QVERIFY(h.writeBook(plainSections(165)));
    QVERIFY(h.start());

    // The last page number is that of the section after the ones shown. Sections 1 to 4 are on the
    // page, section 5 begins on book page 20, hence 12-20.
    QCOMPARE(h.window->windowTitle(), QString("Orsavine - Section I  pp.12-20"));
    QVERIFY(h.page().startsWith("I. Body of section 1.\r\n\r\nII. Body of section 2."));
    auto *list = h.control<QComboBox>("cmbGoto");
    QCOMPARE(list->count(), 165);
    // Numerals are padded with spaces to eight characters, the length of LXXXVIII, which is
    // section 88 at index 87.
    QCOMPARE(list->itemText(0), QString("I       "));
    QCOMPARE(list->itemText(87), QString("LXXXVIII"));
    QCOMPARE(list->currentIndex(), 0);
    QCOMPARE(h.state.displaySettings.NoteHeight, qint16(700));
    // Goes through all ten items, so that a second check mark left standing is noticed too.
    for (int n = 1; n <= 10; ++n)
        QCOMPARE(h.item(QString("mnuPara(%1)").arg(n))->isChecked(), n == 4);
    QVERIFY(h.item("mnuView(2)")->isChecked());
    // The layout counts in twips, 15 to the pixel: 700 / 15 = 46.67, rounded to 47.
    QCOMPARE(h.control<TextBox>("txtNote")->height(), qRound(700 / 15.0));
    QVERIFY(h.prompter.messages.isEmpty());

    const QSize screen = h.window->screen()->geometry().size();
    // The window takes nine tenths of the screen in both directions, which leaves a twentieth of
    // the width on the left. The integer divisions have to stay in this form to match to the
    // pixel.
    QCOMPARE(h.window->width(), screen.width() * 9 / 10);
    QCOMPARE(h.window->height(), screen.height() * 9 / 10);
    QCOMPARE(h.window->x(), screen.width() / 20);
}

void tst_MainWindow::missingBookEndsWithoutSettings()
{
    Harness h;
    QVERIFY(!h.start());
    QCOMPARE(h.prompter.messages.size(), 1);
    const auto &message = h.prompter.messages.first();
    QCOMPARE(message.icon, Prompter::Icon::Critical);
    QCOMPARE(message.title, QString("Orsavine"));
    // The fixed text comes first; the places looked in follow on further lines.
    QVERIFY2(message.text.startsWith("Unable to find: Vestorin.mdb\r\n\r\nPlease make sure it "
                                     "is in the same directory as this program.\r\n\r\n"),
             qPrintable(message.text));
    // The window is destroyed before the check, so that settings written during teardown would be
    // caught as well.
    h.window.reset();
    QVERIFY(h.store.writeOrder.isEmpty());
}

void tst_MainWindow::unusableBookEndsWithoutTouchingIt_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not a database") << QByteArray("This is a letter, not a book.\n");
    QTest::newRow("empty file") << QByteArray();
}

void tst_MainWindow::unusableBookEndsWithoutTouchingIt()
{
    QFETCH(QByteArray, content);
    Harness h;
    // QFile does not create missing folders, so the folder of the book has to exist before the
    // file is opened for writing.
    QVERIFY(QDir().mkpath(h.dir.filePath("home/Vestorin")));
    QFile file(h.bookPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Read after close(), when the content has reached the disk, and compared at the end to show
    // that the failed start changed no byte.
    const QByteArray before = fileBytes(h.bookPath());

    QVERIFY(!h.start());
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages.first().icon, Prompter::Icon::Critical);
    QCOMPARE(h.prompter.messages.first().title, QString("Orsavine"));
    QVERIFY(h.prompter.messages.first().text.contains(QDir::toNativeSeparators(h.bookPath())));
    h.window.reset();
    QVERIFY(h.store.writeOrder.isEmpty());
    QCOMPARE(fileBytes(h.bookPath()), before);
}

void tst_MainWindow::arrowButtonsMoveOneSectionWithinTheBook()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(4)));
    QVERIFY(h.start());

    h.clickArrow("next");
    QCOMPARE(h.currentId(), 2);
    QCOMPARE(h.window->windowTitle(), QString("Orsavine - Section II  pp.14-16"));
    QVERIFY(h.page().startsWith("II. Body of section 2."));
    QCOMPARE(h.control<QComboBox>("cmbGoto")->currentIndex(), 1);

    h.clickArrow("last");
    QCOMPARE(h.currentId(), 4);
    // Section 4 is the last one and has no successor to supply an end page, so the title has a
    // single page and "p." in place of "pp.".
    QCOMPARE(h.window->windowTitle(), QString("Orsavine - Section IV  p.18"));
    // At either end of the book an arrow stays where it is and gives no message, unlike a scroll
    // bar step past the last section.
    h.clickArrow("next");
    QCOMPARE(h.currentId(), 4);
    h.clickArrow("previous");
    QCOMPARE(h.currentId(), 3);
    h.clickArrow("first");
    h.clickArrow("previous");
    QCOMPARE(h.currentId(), 1);
    QVERIFY(h.page().startsWith("I. "));
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_MainWindow::noteIsWrittenBackWhenLeavingTheSection()
{
    Harness h;
    QList<FixtureSection> sections = plainSections(3);
    // Section 2 gets its own note, so a text written to the wrong section, or a box not reloaded
    // after the move, would be noticed.
    sections[1].note = "A note already there";
    QVERIFY(h.writeBook(sections));
    QVERIFY(h.start());
    auto *note = h.control<TextBox>("txtNote");
    QCOMPARE(note->text(), QString());

    note->setFocus();
    QTest::keyClicks(note, "Ruhi");
    // The apostrophe and the non-ASCII letter have to survive the way into the book and back.
    note->insertPlainText("'s thought, with í");
    h.clickArrow("next");
    // Read from the file itself rather than from the window, which proves that the move alone has
    // saved the note.
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString("Ruhi's thought, with í"));
    QCOMPARE(note->text(), QString("A note already there"));
    h.clickArrow("previous");
    QCOMPARE(note->text(), QString("Ruhi's thought, with í"));
}

void tst_MainWindow::closingWritesNoteAndEverySetting()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    // Moves off the first section, so that the note has to be stored with the current section and
    // not simply with the first.
    h.clickArrow("next");
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    QTest::keyClicks(note, "last words");
    h.window->close();

    QCOMPARE(storedNote(h.bookPath(), 2).toString(), QString("last words"));
    // A new setting changes this count, which exitShortcutWorksInsideTheNoteBox() checks too.
    // Bookmark keys are numbered from 0, so BookMarkID9 belongs to the tenth slot.
    QCOMPARE(h.store.writeOrder.size(), 50);
    QCOMPARE(h.store.writeOrder.first(), QString("ForeColor"));
    QVERIFY(h.store.writeOrder.contains("BookMarkID9"));
    QCOMPARE(h.store.read("Settings", "NoteHeight", ""), QString("700"));
}

void tst_MainWindow::exitShortcutWorksInsideTheNoteBox()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    // Qt delivers shortcuts only in an active window. Without this wait the key press could go by
    // without effect.
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    QTest::keyClicks(note, "typed");
    // In a text box Ctrl+X normally means Cut. Here the menu item has to win, so the window closes
    // and the note is saved with its text intact.
    QTest::keyClick(note, Qt::Key_X, Qt::ControlModifier);

    QVERIFY(!h.window->isVisible());
    QCOMPARE(note->text(), QString("typed"));
    QCOMPARE(storedNote(h.bookPath(), 1).toString(), QString("typed"));
    QCOMPARE(h.store.writeOrder.size(), 50);
}

void tst_MainWindow::scrollBarMovesFromItsOwnPosition()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(165)));
    QVERIFY(h.start());
    auto *bar = h.control<QScrollBar>("hsbMain");
    QCOMPARE(bar->value(), 1);

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(h.currentId(), 2);
    // A page step is five sections: from 2 to 7.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(h.currentId(), 7);

    // Another way of moving leaves the thumb where it was.
    h.control<QComboBox>("cmbGoto")->setCurrentIndex(19);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so
    // the test emits it itself. The other list tests do the same.
    emit h.control<QComboBox>("cmbGoto")->activated(19);
    QCOMPARE(h.currentId(), 20);
    QCOMPARE(bar->value(), 7);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The step starts from the thumb at 7 and leads to section 8, not to 21. The bar is not
    // brought into line with the current section.
    QCOMPARE(h.currentId(), 8);

    // Dragging shows the locator without moving the page; letting go moves it.
    auto *locator = h.control<QPushButton>("cmdLocate");
    QVERIFY(!locator->isVisible());
    bar->setSliderDown(true);
    // While the slider is held down, only its position changes. The value, and with it the
    // section, follows on release.
    bar->setSliderPosition(165);
    QVERIFY(locator->isVisible());
    QCOMPARE(locator->text(), QString("Section CLXV"));
    QCOMPARE(h.currentId(), 8);
    bar->setSliderDown(false);
    QVERIFY(!locator->isVisible());
    QCOMPARE(h.currentId(), 165);
    QCOMPARE(h.page(), QString("CLXV. Body of section 165.\r\n\r\n"));
}

void tst_MainWindow::locatorFollowsTheDragAndGoesWhenItEnds()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(165)));
    QVERIFY(h.start());
    auto *bar = h.control<QScrollBar>("hsbMain");
    auto *locator = h.control<QPushButton>("cmdLocate");
    const int frameLeft = h.control<QWidget>("famMove")->x();

    bar->setSliderDown(true);
    bar->setSliderPosition(165);
    QVERIFY(locator->isVisible());
    // The locator moves in proportion to the section, measured from the left edge of famMove. At
    // 165 of 165 that is 1380 * 1.15 = 1587 twips, or 106 pixels; at 66 it is 634.8 twips, or 42
    // pixels.
    QCOMPARE(locator->x() - frameLeft, qRound(1380 * 1.15 / 15));
    bar->setSliderPosition(66);
    QCOMPARE(locator->text(), QString("Section LXVI"));
    QCOMPARE(locator->x() - frameLeft, qRound(1380 * 1.15 * 66 / 165 / 15));

    // Let go where the drag began: no value change, and still no locator over the buttons.
    bar->setSliderPosition(1);
    // Position and value are both 1, so Qt reports no new value. Hiding the locator must therefore
    // hang on the end of the drag and not on a change of section.
    bar->setSliderDown(false);
    QVERIFY(!locator->isVisible());
    QCOMPARE(h.currentId(), 1);
}

void tst_MainWindow::scrollBarKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("section");
    QTest::newRow("Left") << int(Qt::Key_Left) << 49;
    QTest::newRow("Right") << int(Qt::Key_Right) << 51;
    QTest::newRow("Up") << int(Qt::Key_Up) << 49;
    QTest::newRow("Down") << int(Qt::Key_Down) << 51;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 45;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 55;
}

void tst_MainWindow::scrollBarKeys()
{
    QFETCH(int, key);
    QFETCH(int, section);
    Harness h;
    QVERIFY(h.writeBook(plainSections(165)));
    QVERIFY(h.start());
    auto *bar = h.control<QScrollBar>("hsbMain");
    // Qt gives a scroll bar no keyboard focus by default, so this policy is what lets a reader
    // reach these keys at all.
    QCOMPARE(bar->focusPolicy(), Qt::StrongFocus);
    // Starting from the middle leaves room in both directions, including the page step of five
    // down to 45 and up to 55.
    bar->setValue(50);
    QCOMPARE(h.currentId(), 50);

    QTest::keyClick(bar, Qt::Key(key));
    QCOMPARE(bar->value(), section);
    QCOMPARE(h.currentId(), section);
}

void tst_MainWindow::messageDuringScrollPressStopsTheRepeat_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("message");
    QTest::newRow("section not in the book") << false << kNoMoreText;
    QTest::newRow("during a query")
        << true
        << QString("Please press the UnQuery button to return all the paragraphs back before "
                   "using this tool.");
}

void tst_MainWindow::messageDuringScrollPressStopsTheRepeat()
{
    QFETCH(bool, query);
    QFETCH(QString, message);
    Harness h;
    QVERIFY(h.writeBook(plainSections(4)));
    QVERIFY(h.start());
    auto *bar = h.control<QScrollBar>("hsbMain");
    // Three pixels from each end is inside the arrow buttons; half the height keeps the click in
    // the middle of the bar.
    const QPoint leftArrow(3, bar->height() / 2);
    const QPoint rightArrow(bar->width() - 3, bar->height() / 2);

    // An ordinary press goes on repeating while it is held.
    bar->setValue(4);
    // The press makes one step at once, from 4 to 3, and leaves the repeat action set until the
    // button is released.
    QTest::mousePress(bar, Qt::LeftButton, {}, leftArrow);
    QCOMPARE(h.currentId(), 3);
    QCOMPARE(RepeatOf::of(bar), QAbstractSlider::SliderSingleStepSub);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, leftArrow);
    QVERIFY(h.prompter.messages.isEmpty());

    if (query) {
        // The query is set on the record set only. This test leaves h.state.QueryActive alone, and
        // the scroll bar still has to answer with the query message.
        h.set().setQuerySource(BodyQuery("Body"));
        QVERIFY(h.set().refresh());
    } else {
        // Back to the last of four sections: the bar goes on past the end of this short book, so
        // the next step asks for a section 5 that is not there.
        bar->setValue(4);
    }
    QTest::mousePress(bar, Qt::LeftButton, {}, rightArrow);
    QCOMPARE(h.prompter.texts(), QStringList{message});
    // The button is still down at this point. If the repeat action were left set, the held press
    // would bring up the same message again and again.
    QCOMPARE(RepeatOf::of(bar), QAbstractSlider::SliderNoAction);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, rightArrow);
    QCOMPARE(h.prompter.messages.size(), 1);
}

void tst_MainWindow::sectionList()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(165)));
    QVERIFY(h.start());
    auto *list = h.control<QComboBox>("cmbGoto");
    list->setCurrentIndex(36);
    emit list->activated(36);
    QCOMPARE(h.currentId(), 37);
    QCOMPARE(h.window->windowTitle(), QString("Orsavine - Section XXXVII  pp.84-86"));

    h.clickArrow("next");
    // The list follows the arrows, unlike the scroll bar. Its index is one less than the section
    // number.
    QCOMPARE(list->currentIndex(), 37);
}

void tst_MainWindow::queryGuards()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(165)));
    QVERIFY(h.start());
    RecordSet &set = h.set();
    // The test sets both marks of a running query by hand, the flag in the state and the source of
    // the record set, because it does not go through the query tool.
    h.state.QueryActive = true;
    set.setQuerySource(BodyQuery("section 1"));
    QVERIFY(set.refresh());
    const int before = h.currentId();
    QCOMPARE(h.window->windowTitle(), QString("Orsavine - Section I  p.12"));

    // The scroll bar and the list refuse with different texts and icons, so the two are checked
    // separately, each time with the section unchanged.
    h.control<QScrollBar>("hsbMain")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(h.currentId(), before);
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages.last().icon, Prompter::Icon::Information);
    QCOMPARE(h.prompter.messages.last().text,
             QString("Please press the UnQuery button to return all the paragraphs back before "
                     "using this tool."));

    auto *list = h.control<QComboBox>("cmbGoto");
    list->setCurrentIndex(50);
    emit list->activated(50);
    QCOMPARE(h.currentId(), before);
    QCOMPARE(h.prompter.messages.size(), 2);
    QCOMPARE(h.prompter.messages.last().icon, Prompter::Icon::Exclamation);
    QCOMPARE(h.prompter.messages.last().title, QString("Orsavine"));
    QCOMPARE(h.prompter.messages.last().text,
             QString("You can't use this tool in a query. Press the UnQuery button if need be."));
    // The refusal leaves the list on the chosen entry and does not set it back to the current
    // section.
    QCOMPARE(list->currentIndex(), 50);
}

void tst_MainWindow::sectionsPerPage()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(165)));
    QVERIFY(h.start());
    // Moves the record set directly, so that the new page has to start at the current section 10
    // and not at the beginning of the book.
    h.set().findFirst(IdEquals{10});

    h.item("mnuPara(5)")->trigger();
    QCOMPARE(h.state.displaySettings.ParagraphsPerPage, qint16(5));
    QString expected;
    for (int id : {10, 11, 12, 13, 14})
        expected += QString("%1. Body of section %2.\r\n\r\n")
                        .arg(h.state.SectionNumerals[id].trimmed())
                        .arg(id);
    QCOMPARE(h.page(), expected);
    QCOMPARE(h.window->windowTitle(), QString("Orsavine - Section X  pp.30-40"));
    for (int n = 1; n <= 10; ++n)
        QCOMPARE(h.item(QString("mnuPara(%1)").arg(n))->isChecked(), n == 5);

    // A checkable action toggles when it is triggered, so choosing the checked item again could
    // clear its mark. The mark, the page and the section all have to stay.
    h.item("mnuPara(5)")->trigger();
    QCOMPARE(h.page(), expected);
    QVERIFY(h.item("mnuPara(5)")->isChecked());
    QCOMPARE(h.currentId(), 10);
}

void tst_MainWindow::sectionsPerPageShortcuts()
{
    Harness h;
    // Twenty sections are enough to fill a page of ten from section 1.
    QVERIFY(h.writeBook(plainSections(20)));
    QVERIFY(h.start());
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();

    // Shift+F10 belongs to no item, so the count stays at 1. Ten sections per page are on
    // Shift+F11, which breaks the pattern of the other nine.
    QTest::keyClick(note, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(h.state.displaySettings.ParagraphsPerPage, qint16(1));
    QTest::keyClick(note, Qt::Key_F11, Qt::ShiftModifier);
    QCOMPARE(h.state.displaySettings.ParagraphsPerPage, qint16(10));
    QVERIFY(h.page().contains("X. Body of section 10."));
    QTest::keyClick(note, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(h.state.displaySettings.ParagraphsPerPage, qint16(3));
}

void tst_MainWindow::fontSize_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::newRow("Small") << 0 << 10;
    QTest::newRow("Medium") << 1 << 14;
    QTest::newRow("Large") << 2 << 17;
    QTest::newRow("Extra Large") << 3 << 24;
    QTest::newRow("Really too large") << 4 << 30;
}

void tst_MainWindow::fontSize()
{
    QFETCH(int, index);
    QFETCH(int, size);
    Harness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    // The font size at start matches none of the five choices, so no item is checked yet.
    for (int i = 0; i <= 4; ++i)
        QVERIFY(!h.item(QString("mnuFont(%1)").arg(i))->isChecked());
    // Another size first, so that the check mark has to move.
    h.item(QString("mnuFont(%1)").arg((index + 1) % 5))->trigger();

    h.item(QString("mnuFont(%1)").arg(index))->trigger();
    QCOMPARE(h.state.displaySettings.FontSize, qint16(size));
    QCOMPARE(h.control<TextBox>("txtMain")->font().pointSize(), size);
    QCOMPARE(h.control<TextBox>("txtNote")->font().pointSize(), size);
    for (int i = 0; i <= 4; ++i)
        QCOMPARE(h.item(QString("mnuFont(%1)").arg(i))->isChecked(), i == index);
}

void tst_MainWindow::sectionsPerPageCheckedAtStart_data()
{
    QTest::addColumn<int>("perPage");
    QTest::newRow("1") << 1;
    QTest::newRow("7") << 7;
    QTest::newRow("10") << 10;
}

void tst_MainWindow::sectionsPerPageCheckedAtStart()
{
    QFETCH(int, perPage);
    Harness h;
    h.store.write("Settings", "ParagraphsPerPage", QString::number(perPage));
    // Twelve sections are more than the largest count tested, so a short book cannot influence the
    // result.
    QVERIFY(h.writeBook(plainSections(12)));
    QVERIFY(h.start());
    for (int n = 1; n <= 10; ++n)
        QCOMPARE(h.item(QString("mnuPara(%1)").arg(n))->isChecked(), n == perPage);
}

void tst_MainWindow::menuShortcuts_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("keys");
    const auto row = [](const char *item, QKeySequence keys) {
        QTest::newRow(item) << QString(item) << keys;
    };
    row("mnuFile(0)", QKeySequence(Qt::CTRL | Qt::Key_P));
    row("mnuFile(2)", QKeySequence(Qt::CTRL | Qt::Key_T));
    row("mnuFile(4)", QKeySequence(Qt::CTRL | Qt::Key_X));
    row("mnuEdit(0)", QKeySequence(Qt::CTRL | Qt::Key_C));
    row("mnuView(0)", QKeySequence(Qt::CTRL | Qt::Key_N));
    row("mnuView(1)", QKeySequence(Qt::CTRL | Qt::Key_H));
    // Indexed by n - 1. F10 is left out, so item 10 gets F11.
    const Qt::Key paraKeys[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5,
                                Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F11};
    for (int n = 1; n <= 10; ++n) {
        // The byte array needs a name of its own to keep the characters behind constData() alive
        // during the call to row().
        const QByteArray name = QString("mnuPara(%1)").arg(n).toLatin1();
        row(name.constData(), QKeySequence(Qt::SHIFT | paraKeys[n - 1]));
    }
    row("mnuTools(1)", QKeySequence(Qt::CTRL | Qt::Key_O));
    row("mnuTools(3)", QKeySequence(Qt::CTRL | Qt::Key_Y));
    // Plain F5 and the Shift+F5 of mnuPara(5) differ only in the modifier, which is why the test
    // also watches that no other item reacts.
    row("mnuTools(4)", QKeySequence(Qt::Key_F5));
    row("mnuBookMark(0)", QKeySequence(Qt::CTRL | Qt::Key_A));
}

// Every shortcut of the menu, typed in the page box, reaches its item and no other.
void tst_MainWindow::menuShortcuts()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, keys);
    Harness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    QList<QAction *> withShortcut;
    for (QAction *action : h.window->findChildren<QAction *>())
        if (!action->shortcut().isEmpty() && action->objectName().startsWith("mnu"))
            withShortcut << action;
    // Equals the number of rows above: six for file, edit and view, ten for the section counts,
    // three for tools and one for bookmarks. An item given a new shortcut needs both a row and a
    // higher count here.
    QCOMPARE(withShortcut.size(), 20);
    QCOMPARE(h.item(item)->shortcut(), keys);

    QSignalSpy routed(h.item(item), &QAction::triggered);
    // QSignalSpy is a QObject and cannot be copied, so the list holds shared pointers to the
    // spies.
    QList<std::shared_ptr<QSignalSpy>> others;
    for (QAction *action : withShortcut)
        if (action->objectName() != item)
            others << std::make_shared<QSignalSpy>(action, &QAction::triggered);
    auto *page = h.control<TextBox>("txtMain");
    page->setFocus();
    QTest::keySequence(page, keys);
    QCOMPARE(routed.count(), 1);
    for (const auto &spy : others)
        QCOMPARE(spy->count(), 0);
}

void tst_MainWindow::separatorsAreDrawnWithoutText()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(1)));
    QVERIFY(h.start());
    for (const char *name : {"mnuFile(1)", "mnuFile(3)", "mnuView(3)", "mnuTools(2)", "mnuTools(5)",
                             "mnuBookMark(2)", "mnuHelp(3)"}) {
        QVERIFY2(h.item(name)->isSeparator(), name);
        QCOMPARE(h.item(name)->text(), QString());
    }
}

void tst_MainWindow::bookWithoutSectionsEndsLikeAnUnusableOne()
{
    Harness h;
    // A readable book with no rows, in contrast to the broken files of
    // unusableBookEndsWithoutTouchingIt(). It too has to end the start with one message and no
    // settings written.
    QVERIFY(h.writeBook({}));
    QVERIFY(!h.start());
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages.first().icon, Prompter::Icon::Critical);
    QCOMPARE(h.prompter.messages.first().text,
             QString("The book file %1 cannot be used: it holds no sections.")
                 .arg(QDir::toNativeSeparators(h.bookPath())));
    h.window.reset();
    QVERIFY(h.store.writeOrder.isEmpty());
}

void tst_MainWindow::pageMoveRepositionsOnce()
{
    Harness h;
    QList<FixtureSection> sections = plainSections(30);
    // Longer than the 31500 characters a page may hold, so the first page ends in the notice of
    // truncation. The move afterwards must produce a complete page again.
    sections[0].body = QString(40000, 'a');
    QVERIFY(h.writeBook(sections));
    h.store.write("Settings", "ParagraphsPerPage", "10");
    QVERIFY(h.start());
    QVERIFY(h.page().startsWith("I. aaa"));
    QVERIFY(h.page().endsWith("truncated to 31500 characters."));

    // Created after the start, so that only the click is counted. Composing a page reads ten
    // sections, but listeners may hear of one move only.
    QSignalSpy moves(&h.set(), &RecordSet::repositioned);
    h.clickArrow("next");
    QCOMPARE(moves.count(), 1);
    QVERIFY(h.page().startsWith("II. Body of section 2.\r\n\r\nIII."));
    QVERIFY(h.page().endsWith("XI. Body of section 11.\r\n\r\n"));
    // Ten sections from II reach XI, and section XII begins on page 34.
    QCOMPARE(h.window->windowTitle(), QString("Orsavine - Section II  pp.14-34"));
}

void tst_MainWindow::bookmarks()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(12)));
    for (int slot = 0; slot < 9; ++slot) {
        const QString n = QString::number(slot);
        h.store.write("Settings", "BookMarkText" + n, "Mark " + n);
        h.store.write("Settings", "BookMarkSection" + n, QString::number(slot + 2));
        // The ID is stored with a space on either side, which must not prevent it from being read
        // as a number.
        h.store.write("Settings", "BookMarkID" + n, QString(" %1 ").arg(slot + 2));
    }
    h.store.write("Settings", "BookMarkText1", "Love & unity");
    h.store.write("Settings", "BookMarkSection1", "III");
    h.store.write("Settings", "BookMarkID7", "abc");
    h.store.write("Settings", "BookMarkID8", "99");
    QVERIFY(h.start());

    QAction *second = h.item("mnuBookMark(4)");
    QVERIFY(second->isVisible());
    // Qt takes a single & in a menu text as the mark of an access key. It has to be doubled to
    // appear as a character.
    QCOMPARE(second->text(), QString("III Love && unity"));
    for (int index = 3; index <= 11; ++index)
        QVERIFY(h.item(QString("mnuBookMark(%1)").arg(index))->isVisible());

    for (int slot = 0; slot < 7; ++slot) {
        // Three fixed entries come before the bookmarks, so slot 0 is item 3, and it leads to
        // section 2. The loop ends on section 8, where both failed searches below have to leave
        // the reader.
        h.item(QString("mnuBookMark(%1)").arg(slot + 3))->trigger();
        QCOMPARE(h.currentId(), slot + 2);
    }
    QVERIFY(h.prompter.messages.isEmpty());

    h.item("mnuBookMark(10)")->trigger(); // an ID that is not a number
    QCOMPARE(h.currentId(), 8);
    QCOMPARE(h.prompter.texts(), QStringList{kNoMoreText});
    QVERIFY(h.page().startsWith("VIII. "));

    h.item("mnuBookMark(11)")->trigger(); // a section the book does not hold
    QCOMPARE(h.currentId(), 8);
    QCOMPARE(h.prompter.texts(), (QStringList{kNoMoreText, kNoMoreText}));

    // A failed search is reported once, not again by the moves after it.
    h.clickArrow("next");
    QCOMPARE(h.prompter.messages.size(), 2);

    // Slot 1 is the item held in second. An empty description hides the item, and the rebuild
    // reuses the same action, so the pointer stays valid.
    h.state.bookmarkTable[1].description.clear();
    h.window->RebuildBookmarkMenu();
    QVERIFY(!second->isVisible());
    QCOMPARE(second->text(), QString());
}

void tst_MainWindow::noteToggleKeepsTheBinding()
{
    Harness h;
    QList<FixtureSection> sections = plainSections(3);
    sections[1].note = "second";
    QVERIFY(h.writeBook(sections));
    QVERIFY(h.start());
    auto *note = h.control<TextBox>("txtNote");
    auto *page = h.control<TextBox>("txtMain");
    const int pageHeightWithNote = page->height();

    h.item("mnuView(2)")->trigger();
    QVERIFY(!h.state.displaySettings.ViewNote);
    QVERIFY(!h.item("mnuView(2)")->isChecked());
    // The boxes are moved off the window, not hidden. The layout's -20000 twips become -1333
    // pixels, with the fraction cut off as in the integer division here.
    QCOMPARE(note->x(), -20000 / 15);
    QCOMPARE(h.control<QPushButton>("cmdBar")->x(), -20000 / 15);
    QVERIFY(page->height() > pageHeightWithNote);

    h.clickArrow("next");
    QCOMPARE(note->text(), QString("second"));
    // The box off the window stays tied to the current section: it loaded the note of section 2,
    // and the next move has to save the change.
    note->setText("changed while hidden");
    h.clickArrow("next");
    QCOMPARE(storedNote(h.bookPath(), 2).toString(), QString("changed while hidden"));

    h.item("mnuView(2)")->trigger();
    QVERIFY(h.item("mnuView(2)")->isChecked());
    QCOMPARE(page->height(), pageHeightWithNote);
    QVERIFY(note->x() >= 0);
}

void tst_MainWindow::noteBarDrag()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    auto *bar = h.control<QPushButton>("cmdBar");
    auto *note = h.control<TextBox>("txtNote");
    // The y value counts from the top of the bar itself, so the same number means another place
    // once the bar has moved. A move event carries no button of its own, only the set of those
    // held.
    auto move = [bar](int y, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, QPointF(5, y), bar->mapToGlobal(QPointF(5, y)),
                          Qt::NoButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &event);
    };
    auto release = [bar](Qt::MouseButton button) {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(5, 5),
                          bar->mapToGlobal(QPointF(5, 5)), button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &event);
    };

    const int barTop = bar->y();
    // With the right button held, the pointer changes shape but bar and note height stay. The
    // release still hands the focus to the note box.
    move(-10, Qt::RightButton);
    QCOMPARE(bar->y(), barTop);
    QCOMPARE(bar->cursor().shape(), Qt::SizeVerCursor);
    release(Qt::RightButton);
    QCOMPARE(h.state.displaySettings.NoteHeight, qint16(700));
    QVERIFY(note->hasFocus());

    // The bar's top jumps to the pointer: a left-button move in place already gives the
    // note the 120 twips between the bar and the note box's bottom margin.
    move(0, Qt::LeftButton);
    QCOMPARE(h.state.displaySettings.NoteHeight, qint16(700 + 120));
    move(-20, Qt::LeftButton);
    QCOMPARE(bar->y(), barTop - 20);
    // 20 pixels up are 20 * 15 = 300 twips, added to the 820 of the first move: 1120. The state
    // already follows during the drag; the height of the box is compared after the release.
    QCOMPARE(h.state.displaySettings.NoteHeight, qint16(820 + 20 * 15));
    release(Qt::LeftButton);
    QCOMPARE(note->height(), qRound(1120 / 15.0));

    // Dropped low: the note keeps its 500-twip minimum.
    move(note->y() + note->height() - bar->y() + 30, Qt::LeftButton);
    release(Qt::LeftButton);
    QCOMPARE(h.state.displaySettings.NoteHeight, qint16(500));

    // Dropped high: at least 500 twips of the frame stay outside the note.
    move(-bar->y() - 50, Qt::LeftButton);
    release(Qt::LeftButton);
    // The frame height as the layout works it out: the client height in twips less the band of
    // 1095 and two gaps of 50.
    const int frameTwips = h.window->centralWidget()->height() * 15 - 1095 - 100;
    QCOMPARE(int(h.state.displaySettings.NoteHeight), frameTwips - 500);
    QCOMPARE(bar->cursor().shape(), Qt::ArrowCursor);
}

void tst_MainWindow::emptyNoteGuard()
{
    Harness h;
    QList<FixtureSection> sections = plainSections(2);
    // A null note, as opposed to an empty text; the check at the end insists that the field is
    // still null.
    sections[0].note = QVariant();
    QVERIFY(h.writeBook(sections));
    QVERIFY(h.start());
    auto *note = h.control<TextBox>("txtNote");
    QCOMPARE(note->text(), QString());
    QMouseEvent event(QEvent::MouseMove, QPointF(3, 3),
                      note->viewport()->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    // Mouse events of a scrolling text box arrive at its viewport, so the event is sent there and
    // not to the box. A move without any button is enough to put in the space.
    QCoreApplication::sendEvent(note->viewport(), &event);
    QCOMPARE(note->text(), QString(" "));

    // The guard's space is no note of the reader's: nothing is written.
    h.clickArrow("next");
    QVERIFY(storedNote(h.bookPath(), 1).isNull());
    QVERIFY(h.window->close());
    QVERIFY(h.prompter.questions.isEmpty());
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_MainWindow::minimumSize()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(h.start());
    h.window->resize(20, 400);
    // 1000 twips are 66.67 pixels, rounded to 67. The macro waits, because the window system may
    // apply the new size later. The height of 400 is above any limit and is taken as asked.
    QTRY_COMPARE(h.window->width(), qRound(1000 / 15.0));
    QCOMPARE(h.window->height(), 400);
}

void tst_MainWindow::nullFieldsCompose()
{
    Harness h;
    QVERIFY(h.writeBook({{1, QVariant(), QVariant(), QVariant(), QVariant()},
                         {2, 7, "II", "Second.", QVariant()}}));
    QVERIFY(h.start());
    // Null fields count as empty text: what remains is the dot and space between numeral and body,
    // then the blank line. In the title the section name drops out and the start page is empty,
    // while the end page 7 comes from section 2.
    QCOMPARE(h.page(), QString(". \r\n\r\n"));
    QCOMPARE(h.window->windowTitle(), QString("Orsavine  pp.-7"));
    h.clickArrow("next");
    QCOMPARE(h.window->windowTitle(), QString("Orsavine - Section II  p.7"));
}

void tst_MainWindow::secondStartReadsTheSettingsBack()
{
    MemorySettingsStore kept;
    {
        Harness h;
        QVERIFY(h.writeBook(plainSections(5)));
        QVERIFY(h.start());
        h.item("mnuPara(3)")->trigger();
        h.item("mnuFont(3)")->trigger();
        h.item("mnuView(2)")->trigger();
        h.state.bookmarkTable[0] = {"Unity", "IV", "18", "4"};
        h.window->close();
        // Copied after close(), which is what writes the settings. The inner block then ends the
        // first window before the second one starts.
        kept = h.store;
    }
    Harness h;
    h.store = kept;
    // The second harness writes its own fresh book, so whatever carries over can only have come
    // from the settings.
    QVERIFY(h.writeBook(plainSections(5)));
    QVERIFY(h.start());
    QVERIFY(h.item("mnuPara(3)")->isChecked());
    QVERIFY(h.page().contains("III. Body of section 3."));
    QCOMPARE(h.control<TextBox>("txtMain")->font().pointSize(), 24);
    QVERIFY(!h.item("mnuView(2)")->isChecked());
    QCOMPARE(h.control<TextBox>("txtNote")->x(), -20000 / 15);
    // The menu text is made of the numeral and the description. The last of the four values, the
    // ID 4, is what the jump uses.
    QCOMPARE(h.item("mnuBookMark(3)")->text(), QString("IV Unity"));
    h.item("mnuBookMark(3)")->trigger();
    QCOMPARE(h.currentId(), 4);
}

void tst_MainWindow::helpMenu()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(h.start());
    h.item("mnuHelp(2)")->trigger();
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages.first().icon, Prompter::Icon::Information);
    QCOMPARE(h.prompter.messages.first().title, QString("Orsavine"));

    h.item("mnuHelp(4)")->trigger();
    QWidget *about = h.window->findChild<QWidget *>("frmAbout");
    QVERIFY(about);
    QTRY_VERIFY(about->isVisible());
    h.item("mnuHelp(4)")->trigger();
    // A second choice of the item has to reuse the existing window; without that, one more would
    // pile up under the main window each time.
    QCOMPARE(h.window->findChildren<QWidget *>("frmAbout").size(), 1);
}

void tst_MainWindow::settingsThatCannotBeSavedAreReported()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(2)));
    QVERIFY(h.start());
    // Set only after the start, so that the failure falls on the saving at close. It must lead to
    // exactly one message, which names the file and the reason.
    h.store.flushFails = true;
    h.window->close();
    QCOMPARE(h.prompter.texts(), QStringList{"Your settings could not be saved.\r\n"
                                             "/nowhere/Vestorin.ini: its folder cannot be "
                                             "written"});
    QCOMPARE(h.prompter.messages.first().icon, Prompter::Icon::Critical);
}

// Unlike the layout tests, these need a full application object, because they create real widgets
// and wait for window events.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
