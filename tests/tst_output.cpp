// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settingcolor.h"
#include "data/sqlite.h"
#include "mainwindowharness.h"
#include "ui/main/textbox.h"
#include "ui/output/frmtempwindow.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

namespace {

using Harness = MainWindowHarness;

// Checks the ways the shown page leaves the main window: printing, export to a text file, copying
// and a separate text window. Each test writes a small book, starts the window through the
// harness, queues what dialogs should answer and then sends a shortcut or triggers a menu item.
// Results are read from the recorded printer pages, the saved file, the clipboard, the prompts and
// the text window itself. The clipboard outlives a single test, so init() puts this marker there,
// and finding it later means that nothing was copied. A second connection to the book makes a
// section unreadable for the last test.
const QString kUntouched = QStringLiteral("clipboard before");

// Menu shortcuts reach only the active window.
void press(QWidget *target, QKeyCombination keys)
{
    // QVERIFY returns from the function it stands in without a value, so this helper has to stay
    // void.
    QVERIFY(QTest::qWaitForWindowActive(target->window()));
    target->setFocus();
    QTest::keySequence(target, QKeySequence(keys));
}

// Gives null when no text window is open, which is also how a test shows that none came up.
frmTempWindow *textWindow(const Harness &h)
{
    return h.window->findChild<frmTempWindow *>("frmTempWindow");
}

template <typename T> T *in(QWidget *form, const char *name)
{
    return form->findChild<T *>(QString::fromLatin1(name));
}

// A second program's connection holding the book locked while it lives.
struct OtherProgram
{
    SqliteConnection connection;
    bool lock(const QString &path)
    {
        QString error;
        // Opening without the create flag needs an existing file, so the book is written first.
        // The transaction stays open after the return and ends in release(). The update sets each
        // page to its own value, so the commit leaves the content as it was.
        return connection.open(path, SQLITE_OPEN_READWRITE, &error)
               && connection.exec("BEGIN EXCLUSIVE; UPDATE tblMain SET page = page", &error);
    }
    bool release() { return connection.exec("COMMIT", nullptr); }
};

} // namespace

class tst_Output : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void print_data();
    void print();
    void exportHoldsThePageAsShown();
    void copy_data();
    void copy();
    void textWindowShowsThePageInTheDisplayFont();
    void textWindowReopensAfresh();
    void textWindowCopy();
    void textWindowReturn_data();
    void textWindowReturn();
    void textWindowCloses_data();
    void textWindowCloses();
    void nothingGoesOutWhileTheTextIsUnread_data();
    void nothingGoesOutWhileTheTextIsUnread();
};

// Runs before each test function and before each data row, so no row sees what an earlier one
// copied.
void tst_Output::init()
{
    QGuiApplication::clipboard()->setText(kUntouched);
}

void tst_Output::print_data()
{
    // One entry answers one print dialog with a number of copies; an empty list makes the dialog
    // count as cancelled.
    QTest::addColumn<QList<std::optional<int>>>("answers");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("message");
    QTest::newRow("two copies") << QList<std::optional<int>>{2} << "" << 2 << "";
    QTest::newRow("cancelled") << QList<std::optional<int>>{} << "" << 0 << "";
    // The printer's own reason has to appear word for word after the colon in the message. No page
    // is recorded, although the dialog was accepted.
    QTest::newRow("printer fails")
        << QList<std::optional<int>>{1} << "the printer Office cannot be started" << 0
        << "The page could not be printed: the printer Office cannot be started.";
}

void tst_Output::print()
{
    QFETCH(QList<std::optional<int>>, answers);
    QFETCH(QString, failure);
    QFETCH(int, copies);
    QFETCH(QString, message);
    Harness h;
    h.dialogs.copies = answers;
    h.printer.failure = failure;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    // Sent with the focus in the note box, so the shortcut must work from there as well as from
    // the page.
    press(h.control<TextBox>("txtNote"), Qt::CTRL | Qt::Key_P);

    QCOMPARE(h.dialogs.printDialogs, 1);
    // Several copies are one print job that carries the number, so two copies still give one
    // recorded page.
    QCOMPARE(h.printer.pages.size(), copies > 0 ? 1 : 0);
    if (copies > 0) {
        // The page text ends with its own blank line; two more line breaks set off the source line
        // with the page number.
        QCOMPARE(h.printer.pages.first().text,
                 QString("I. Body of section 1.\r\n\r\n\r\n\r\nOrsavine p.12"));
        QCOMPARE(h.printer.pages.first().copies, copies);
    }
    if (message.isEmpty()) {
        QVERIFY(h.prompter.messages.isEmpty());
    } else {
        QCOMPARE(h.prompter.messages.size(), 1);
        QCOMPARE(h.prompter.messages.first().text, message);
        QCOMPARE(h.prompter.messages.first().title, QString("Orsavine"));
        QCOMPARE(h.prompter.messages.first().icon, Prompter::Icon::Critical);
    }
}

// Two sections per page, on the second section, the note pane off and a note typed.
void tst_Output::exportHoldsThePageAsShown()
{
    Harness h;
    h.store.write("Settings", "ParagraphsPerPage", "2");
    QVERIFY(h.writeBook(plainSections(4)));
    QVERIFY(h.start());
    h.clickArrow("next");
    auto *note = h.control<TextBox>("txtNote");
    note->setFocus();
    QTest::keyClicks(note, "My note");
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClicks(note, "goes on");
    h.item("mnuView(2)")->trigger();
    // The pane has to be hidden at this point, or the test would not show that a hidden note is
    // still exported.
    QVERIFY(!h.state.displaySettings.ViewNote);

    const QString path = h.dir.filePath("page.txt");
    // The path is queued before the shortcut, because the save dialog takes its answer while the
    // key is being handled.
    h.dialogs.savePaths << path;
    press(h.control<TextBox>("txtMain"), Qt::CTRL | Qt::Key_T);

    QCOMPARE(h.dialogs.saveTitles, QStringList{"Save text (All)"});
    QCOMPARE(h.dialogs.saveTypedNames, QList{SystemDialogs::TypedName::GetsFilterSuffix});
    // Compared as bytes to pin the CRLF line ends, also within the note, where Return was typed.
    // "Your Note:" follows the page number with no break between.
    QCOMPARE(fileBytes(path), QByteArray("Orsavine - Section II  pp.14-18\r\n\r\n"
                                         "II. Body of section 2.\r\n\r\n"
                                         "III. Body of section 3.\r\n\r\n\r\n\r\n"
                                         "Orsavine p.14Your Note:\r\nMy note\r\ngoes on\r\n"));
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_Output::copy_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("nothing selected") << 0 << 0 << "txtMain" << kUntouched;
    // A single character counts as no selection: the user is asked to highlight text and the
    // clipboard stays as it was.
    QTest::newRow("one character, focus in the note") << 3 << 1 << "txtNote" << kUntouched;
    QTest::newRow("two characters, focus in the note") << 3 << 2 << "txtNote"
                                                       << "Bo";
    QTest::newRow("two characters, focus in the find box") << 3 << 2 << "txtFind"
                                                           << "Bo";
    // Positions count CR and LF separately: the eight characters from 19 are "1.", two CRLF pairs
    // and "II". On the clipboard each pair is a single line feed, which leaves six.
    QTest::newRow("across a line end") << 19 << 8 << "txtMain"
                                       << "1.\n\nII";
}

// Ctrl+C copies the page box's selection wherever the focus is.
void tst_Output::copy()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, focus);
    QFETCH(QString, clipboard);
    Harness h;
    h.store.write("Settings", "ParagraphsPerPage", "2");
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    // Selected before the focus moves, since the selection has to last while another box holds the
    // focus.
    h.control<TextBox>("txtMain")->select(start, length);
    press(h.control<QWidget>(focus), Qt::CTRL | Qt::Key_C);

    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    // The marker as the expected clipboard stands for a refused copy, which must come with exactly
    // one prompt.
    if (clipboard == kUntouched) {
        QCOMPARE(h.prompter.messages.size(), 1);
        QCOMPARE(h.prompter.messages.first().text, QString("Please highlight some text first"));
        QCOMPARE(h.prompter.messages.first().title, QString("Orsavine"));
        QCOMPARE(h.prompter.messages.first().icon, Prompter::Icon::Information);
    } else {
        QVERIFY(h.prompter.messages.isEmpty());
    }
}

void tst_Output::textWindowShowsThePageInTheDisplayFont()
{
    Harness h;
    h.store.write("Settings", "FontName", "DejaVu Sans");
    h.store.write("Settings", "FontSize", "17");
    h.store.write("Settings", "FontBold", "-1");
    h.store.write("Settings", "FontItalic", "-1");
    h.store.write("Settings", "ParagraphsPerPage", "2");
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    press(h.control<TextBox>("txtMain"), Qt::CTRL | Qt::Key_N);

    frmTempWindow *window = textWindow(h);
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Temporary Window"));
    auto *text = in<TextBox>(window, "txtTempWindow");
    QCOMPARE(text->text(), QString("I. Body of section 1.\r\n\r\nII. Body of section 2.\r\n\r\n"));
    QCOMPARE(text->font().family(), QString("DejaVu Sans"));
    QCOMPARE(text->font().pointSize(), 17);
    QVERIFY(text->font().bold());
    QVERIFY(text->font().italic());
    const DisplaySettings &display = h.state.displaySettings;
    // Only the font follows the display settings; the text window keeps colours of its own.
    QVERIFY(text->palette().color(QPalette::Base) != colorFromSetting(display.BackColor));
    QVERIFY(text->palette().color(QPalette::Text) != colorFromSetting(display.ForeColor));
    QVERIFY(!text->isReadOnly());
}

void tst_Output::textWindowReopensAfresh()
{
    Harness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    h.item("mnuView(0)")->trigger();
    QPointer<frmTempWindow> first = textWindow(h);
    QVERIFY(first);
    // Marks the first window's text, so that a window reused or refilled from it would be noticed
    // below.
    in<TextBox>(first, "txtTempWindow")->insertPlainText("edited ");
    h.clickArrow("next");
    h.item("mnuView(0)")->trigger();

    // Checked without waiting: the old window has to be gone by the time the menu item returns.
    QVERIFY(!first);
    QCOMPARE(h.window->findChildren<frmTempWindow *>().size(), 1);
    QCOMPARE(in<TextBox>(textWindow(h), "txtTempWindow")->text(),
             QString("II. Body of section 2.\r\n\r\n"));
    QCOMPARE(h.page(), QString("II. Body of section 2.\r\n\r\n"));
}

void tst_Output::textWindowCopy()
{
    Harness h;
    h.store.write("Settings", "ParagraphsPerPage", "2");
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    h.item("mnuView(0)")->trigger();
    frmTempWindow *window = textWindow(h);
    auto *text = in<TextBox>(window, "txtTempWindow");
    auto *copy = in<QPushButton>(window, "cmdTemp(1)");
    QVERIFY(copy->isDefault());
    QTRY_COMPARE(QApplication::activeWindow(), window);

    // One character is below the minimum of two, as in the main window, but this prompt has an
    // empty title.
    text->select(4, 1);
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), kUntouched);
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages.first().text, QString("Please highlight some test first"));
    QCOMPARE(h.prompter.messages.first().title, QString());
    QCOMPARE(h.prompter.messages.first().icon, Prompter::Icon::Information);

    // This button selects the whole text and hands the focus back to the box, so the next copy
    // takes everything.
    QTest::mouseClick(in<QPushButton>(window, "cmdTemp(2)"), Qt::LeftButton);
    QVERIFY(text->hasFocus());
    QTest::mouseClick(copy, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString("I. Body of section 1.\n\nII. Body of section 2.\n\n"));
    // Still the one prompt from the refused copy; the second copy raised none.
    QCOMPARE(h.prompter.messages.size(), 1);
}

void tst_Output::textWindowReturn_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    const QString page = "I. Body of section 1.\r\n\r\n";
    QTest::newRow("Return presses Copy") << QKeyCombination(Qt::Key_Return) << "Body" << page;
    QTest::newRow("Enter presses Copy")
        << QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter) << "Body" << page;
    // The selected "Body" is replaced by the break, which leaves the space after "I." and the one
    // before "of". Nothing reaches the clipboard.
    QTest::newRow("Ctrl+Return breaks the line")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_Return) << kUntouched
        << "I. \r\n of section 1.\r\n\r\n";
}

// Return in the text box goes to the default button, as on any form that has one.
void tst_Output::textWindowReturn()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    Harness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    h.item("mnuView(0)")->trigger();
    frmTempWindow *window = textWindow(h);
    QTRY_COMPARE(QApplication::activeWindow(), window);
    auto *box = in<TextBox>(window, "txtTempWindow");
    box->setFocus();
    // Positions 3 to 6 hold "Body", after the "I. " that opens the page.
    box->select(3, 4);
    QTest::keyClick(box, keys.key(), keys.keyboardModifiers());

    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(box->text(), text);
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_Output::textWindowCloses_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Cl&ose") << false;
    QTest::newRow("Esc") << true;
}

void tst_Output::textWindowCloses()
{
    QFETCH(bool, byEscape);
    Harness h;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    h.item("mnuView(0)")->trigger();
    QPointer<frmTempWindow> window = textWindow(h);
    QTRY_COMPARE(QApplication::activeWindow(), window.data());
    QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    // Esc goes to the text box, not to the form, so the box must not keep the key to itself.
    if (byEscape)
        QTest::keyClick(in<TextBox>(window, "txtTempWindow"), Qt::Key_Escape);
    else
        QTest::mouseClick(in<QPushButton>(window, "cmdTemp(0)"), Qt::LeftButton);
    // Closing deletes the window, perhaps only after events have run, hence the wait for null.
    QTRY_VERIFY(!window);
}

void tst_Output::nothingGoesOutWhileTheTextIsUnread_data()
{
    QTest::addColumn<int>("keys");
    // Serves twice: it completes the sentence in the prompt and picks the check made once the book
    // is free.
    QTest::addColumn<QString>("done");
    QTest::newRow("print") << (Qt::CTRL | Qt::Key_P).toCombined() << "printed";
    QTest::newRow("export") << (Qt::CTRL | Qt::Key_T).toCombined() << "exported";
    QTest::newRow("copy") << (Qt::CTRL | Qt::Key_C).toCombined() << "copied";
    QTest::newRow("text window") << (Qt::CTRL | Qt::Key_N).toCombined() << "shown in a window";
}

// The page's notice for a section that could not be read is not the book's text.
void tst_Output::nothingGoesOutWhileTheTextIsUnread()
{
    QFETCH(int, keys);
    QFETCH(QString, done);
    Harness h;
    // Answers are ready for both attempts, so a dialog that came up too early would go through and
    // be noticed instead of passing as cancelled.
    h.dialogs.copies = {1, 1};
    const QString path = h.dir.filePath("page.txt");
    h.dialogs.savePaths << path << path;
    QVERIFY(h.writeBook(plainSections(3)));
    QVERIFY(h.start());
    OtherProgram other;
    // Locked only after the start, which has to read the first section; the arrow then asks for
    // one that cannot be read.
    QVERIFY(other.lock(h.bookPath()));
    h.clickArrow("next");
    auto *page = h.control<TextBox>("txtMain");
    QVERIFY2(h.page().startsWith("II. The text of this section cannot be read now"),
             qPrintable(h.page()));
    // A selection is needed for the copy row, which could otherwise be refused merely because
    // nothing was highlighted.
    page->select(0, 20);
    press(page, QKeyCombination::fromCombined(keys));

    // Comparing the whole list also shows that no second prompt followed.
    QCOMPARE(h.prompter.texts(),
             QStringList{"The page cannot be " + done
                         + " now: another program holds the book locked, and part of the text of "
                           "this page could not be read yet. Nothing is lost. Try again once the "
                           "other program has let go of the book."});
    QCOMPARE(h.prompter.messages.first().icon, Prompter::Icon::Information);
    QCOMPARE(h.dialogs.printDialogs, 0);
    QVERIFY(h.printer.pages.isEmpty());
    QVERIFY(h.dialogs.saveTitles.isEmpty());
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QGuiApplication::clipboard()->text(), kUntouched);
    QVERIFY(!textWindow(h));

    // Once the book is free the same keys read it and go on.
    QVERIFY(other.release());
    // Emptied so that the copy row below sees only prompts from the second attempt.
    h.prompter.messages.clear();
    press(page, QKeyCombination::fromCombined(keys));
    // The key press itself made the page read the section again; no arrow was clicked in between.
    QCOMPARE(h.page(), QString("II. Body of section 2.\r\n\r\n"));
    const QString expected = "II. Body of section 2.";
    if (done == "printed")
        QVERIFY(h.printer.pages.first().text.startsWith(expected));
    else if (done == "exported")
        QVERIFY(fileBytes(path).contains(expected.toUtf8()));
    else if (done == "shown in a window")
        QVERIFY(in<TextBox>(textWindow(h), "txtTempWindow")->text().startsWith(expected));
    else
        // The page is shown afresh without the selection made on the notice.
        QCOMPARE(h.prompter.texts(), QStringList{"Please highlight some text first"});
}

// QTEST_MAIN supplies main() with a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(tst_Output)
#include "tst_output.moc"
