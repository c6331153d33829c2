// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kit/settingcolor.h"
#include "mainwindowharness.h"
#include "ui/kit/textbox.h"
#include "ui/options/frmoptions.h"
#include "ui/options/workingsettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

using Harness = MainWindowHarness;

// Runs the options dialog inside a full main window and checks what it shows, what closes it and
// what OK carries over. OptionsHarness starts the window and opens the dialog; a test then works
// its controls as a user would, with the answers of the font and colour dialogs queued beforehand.
// Results are read from the display settings in the harness state, the main window's controls and
// the record of what the system dialogs were shown with. The dialog is deleted when it closes, so
// tests that expect it gone wait for its guarded pointer to turn null.
constexpr qint32 kRed = 0x0000FF;
// Red sits in the lowest byte and green in the next, so 0x00FFFF is red plus green and reads back
// as Qt::yellow.
constexpr qint32 kYellow = 0x00FFFF;

// The main window over six sections with the options dialog opened by its shortcut.
struct OptionsHarness : Harness
{
    QPointer<frmoptions> dialog;

    // Stops at the first step that fails. It also starts the window, so settings meant for a test
    // have to be in the store before the call.
    bool open()
    {
        if (!writeBook(plainSections(6)) || !start() || !QTest::qWaitForWindowActive(window.get()))
            return false;
        control<TextBox>("txtMain")->setFocus();
        QTest::keySequence(control<TextBox>("txtMain"), QKeySequence(Qt::CTRL | Qt::Key_O));
        dialog = window->findChild<frmoptions *>("frmoptions");
        return dialog && dialog->isVisible();
    }
    // The object name has to match in full, index included, as in "cmdOptions(0)"; callers count
    // on the control being there.
    template <typename T> T *option(const char *name) const
    {
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }
    void click(const char *name) const
    {
        QTest::mouseClick(option<QPushButton>(name), Qt::LeftButton);
    }
    // Chooses a font, both colours and three sections per page in the dialog.
    void changeEverything()
    {
        // Answers are queued before the clicks that use them up. Colours go in click order: red to
        // the text, yellow to the background.
        dialogs.fonts << SystemDialogs::Font{"DejaVu Sans", 11.5, true, false};
        dialogs.colors << kRed << kYellow;
        click("cmdChangeFont");
        click("cmdColor");
        click("cmdBackColor");
        auto *list = option<QComboBox>("cboParagraphsPerPage");
        list->setFocus();
        // Each Down moves one entry on, so two of them lead from the default 1 to 3; from a stored
        // 4 they would lead to 6.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
    }
};

} // namespace

class tst_Options : public QObject
{
    Q_OBJECT

private slots:
    void fontSizeRoundsHalfToEven_data();
    void fontSizeRoundsHalfToEven();
    void opensWithTheDisplaySettings();
    void sampleShowsTheChoices();
    void cancelledSystemDialogsChangeNothing();
    void dismissedLeavesTheWindowAsItWas_data();
    void dismissedLeavesTheWindowAsItWas();
    void ownDialogsDoNotDismissIt();
    void otherWindowActivatedDismissesIt_data();
    void otherWindowActivatedDismissesIt();
    void okAppliesTheChoices();
    void okWithoutChangesShowsThePageAgain();
};

void tst_Options::fontSizeRoundsHalfToEven_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("whole");
    // A tie goes to the even neighbour: 10.5 gives 10, but 11.5 gives 12. Other fractions go to
    // the nearest whole number.
    QTest::newRow("10.5") << 10.5 << 10;
    QTest::newRow("11.5") << 11.5 << 12;
    QTest::newRow("9.75") << 9.75 << 10;
    QTest::newRow("12.25") << 12.25 << 12;
    QTest::newRow("12") << 12.0 << 12;
    // Half to even alone would turn 0.5 into 0; this row pins the lift to 1.
    QTest::newRow("0.5 is still a size") << 0.5 << 1;
}

void tst_Options::fontSizeRoundsHalfToEven()
{
    QFETCH(double, points);
    QFETCH(int, whole);
    QCOMPARE(roundFontSize(points), qint16(whole));
}

void tst_Options::opensWithTheDisplaySettings()
{
    OptionsHarness h;
    h.store.write("Settings", "ParagraphsPerPage", "4");
    QVERIFY(h.open());
    QTRY_COMPARE(QApplication::activeWindow(), h.dialog.data());
    QCOMPARE(h.dialog->windowTitle(), QString("Options"));
    // With no close button asked for, the dialog is left by its buttons, by Esc or by turning to
    // another window.
    QVERIFY(!(h.dialog->windowFlags() & Qt::WindowCloseButtonHint));
    auto *list = h.option<QComboBox>("cboParagraphsPerPage");
    QCOMPARE(list->count(), 10);
    QCOMPARE(list->itemText(9), QString("10"));
    QCOMPARE(list->currentText(), QString("4"));
    QCOMPARE(h.option<QLineEdit>("txtSample")->text(), QString("Sample"));
    QVERIFY(h.option<QPushButton>("cmdOptions(0)")->isDefault());
}

void tst_Options::sampleShowsTheChoices()
{
    OptionsHarness h;
    QVERIFY(h.open());
    auto *sample = h.option<QLineEdit>("txtSample");
    QCOMPARE(sample->font().family(), QString("Times New Roman"));
    QCOMPARE(sample->palette().color(QPalette::Base), colorFromSetting(16711680));
    h.changeEverything();

    QCOMPARE(h.dialogs.fontsShown.size(), 1);
    QCOMPARE(h.dialogs.fontsShown.first().name, QString("Times New Roman"));
    QCOMPARE(h.dialogs.fontsShown.first().size, 12.0);
    // The colour dialogs open on the present colours, text first: 16777215 is 0xFFFFFF, white, and
    // 16711680 is 0xFF0000, blue in this byte order.
    QCOMPARE(h.dialogs.colorsShown, (QList<qint32>{16777215, 16711680}));
    QCOMPARE(sample->font().family(), QString("DejaVu Sans"));
    // The 11.5 points chosen arrive as 12, the even neighbour.
    QCOMPARE(sample->font().pointSize(), 12);
    QVERIFY(sample->font().bold());
    QVERIFY(!sample->font().italic());
    QCOMPARE(sample->palette().color(QPalette::Text), QColor(Qt::red));
    QCOMPARE(sample->palette().color(QPalette::Base), QColor(Qt::yellow));
    QCOMPARE(sample->text(), QString("Sample"));
    QCOMPARE(h.option<QComboBox>("cboParagraphsPerPage")->currentText(), QString("3"));
}

void tst_Options::cancelledSystemDialogsChangeNothing()
{
    OptionsHarness h;
    QVERIFY(h.open());
    // No answers are queued, so the font dialog and both colour dialogs count as cancelled.
    h.click("cmdChangeFont");
    h.click("cmdColor");
    h.click("cmdBackColor");
    h.click("cmdOptions(0)");
    QCOMPARE(h.dialogs.fontsShown.size(), 1);
    QCOMPARE(h.dialogs.colorsShown.size(), 2);
    QCOMPARE(h.state.displaySettings, DisplaySettings{.NoteHeight = 700});
}

void tst_Options::dismissedLeavesTheWindowAsItWas_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("the main window activated") << "deactivate";
}

void tst_Options::dismissedLeavesTheWindowAsItWas()
{
    QFETCH(QString, how);
    OptionsHarness h;
    QVERIFY(h.open());
    // Only a window that was active can be deactivated, so this wait has to come before the row
    // that activates the main window.
    QTRY_COMPARE(QApplication::activeWindow(), h.dialog.data());
    const DisplaySettings before = h.state.displaySettings;
    auto *page = h.control<TextBox>("txtMain");
    const QFont font = page->font();
    const QString text = h.page();
    // Each choice differs from its starting value, so one that slipped through would show in the
    // checks below.
    h.changeEverything();
    if (how == "cancel")
        h.click("cmdOptions(1)");
    else if (how == "escape")
        QTest::keyClick(h.option<QComboBox>("cboParagraphsPerPage"), Qt::Key_Escape);
    else
        h.window->activateWindow();

    QTRY_VERIFY(!h.dialog);
    QCOMPARE(h.state.displaySettings, before);
    QCOMPARE(page->font(), font);
    QCOMPARE(h.page(), text);
    QVERIFY(h.item("mnuPara(1)")->isChecked());
    QVERIFY(!h.item("mnuPara(3)")->isChecked());
}

// The font and colour dialogs, modal over it, leave it open.
void tst_Options::ownDialogsDoNotDismissIt()
{
    OptionsHarness h;
    QVERIFY(h.open());
    QTRY_COMPARE(QApplication::activeWindow(), h.dialog.data());
    auto *own = new QDialog(h.dialog);
    // An application modal child takes activation away from the options dialog, just as turning to
    // another window would.
    own->setWindowModality(Qt::ApplicationModal);
    own->show();
    QTRY_COMPARE(QApplication::activeWindow(), own);
    delete own;
    // A dismissal may so far have posted only a deferred delete. Running those now turns the
    // pointer null if the dialog was on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(h.dialog && h.dialog->isVisible());
}

void tst_Options::otherWindowActivatedDismissesIt_data()
{
    QTest::addColumn<QString>("opener"); // the menu item or button that opens the other window
    QTest::addColumn<QString>("name");
    QTest::newRow("go to page") << "mnuTools(4)"
                                << "frmGoto";
    QTest::newRow("headers index") << "mnuView(1)"
                                   << "frmHeaders";
    QTest::newRow("query") << "cmdQuery(0)"
                           << "frmQuery";
}

// A window that was open before the dialog, turned to again; it stays in front.
void tst_Options::otherWindowActivatedDismissesIt()
{
    QFETCH(QString, opener);
    QFETCH(QString, name);
    OptionsHarness h;
    QVERIFY(h.writeBook(plainSections(6)));
    QVERIFY(h.start());
    QVERIFY(QTest::qWaitForWindowActive(h.window.get()));
    // The prefix tells menu items from push buttons, which need a different way of being set off.
    if (opener.startsWith("mnu"))
        h.item(opener)->trigger();
    else
        QTest::mouseClick(h.control<QPushButton>(opener), Qt::LeftButton);
    QWidget *other = h.window->findChild<QWidget *>(name);
    QVERIFY(other);
    QTRY_COMPARE(QApplication::activeWindow(), other);
    // Opened from the menu because open() would write the book and start the window a second time.
    h.item("mnuTools(1)")->trigger();
    h.dialog = h.window->findChild<frmoptions *>("frmoptions");
    QVERIFY(h.dialog);
    QTRY_COMPARE(QApplication::activeWindow(), h.dialog.data());
    const DisplaySettings before = h.state.displaySettings;
    h.changeEverything();

    other->activateWindow();
    QTRY_VERIFY(!h.dialog);
    // Closing the dialog must not bring the main window forward in place of the one turned to.
    QCOMPARE(QApplication::activeWindow(), other);
    QVERIFY(other->isVisible());
    QCOMPARE(h.state.displaySettings, before);
}

void tst_Options::okAppliesTheChoices()
{
    OptionsHarness h;
    QVERIFY(h.open());
    const qint16 noteHeight = h.state.displaySettings.NoteHeight;
    h.changeEverything();
    // Whatever happens to these meanwhile, OK hands back what they were at the opening.
    h.state.displaySettings.NoteHeight = 1234;
    h.state.displaySettings.ViewNote = false;
    h.click("cmdOptions(0)");

    QTRY_VERIFY(!h.dialog);
    DisplaySettings expected;
    expected.FontName = "DejaVu Sans";
    expected.FontSize = 12;
    // The settings hold flags as -1 for true and 0 for false.
    expected.FontBold = -1;
    expected.FontItalic = 0;
    expected.ParagraphsPerPage = 3;
    expected.ForeColor = kRed;
    expected.BackColor = kYellow;
    expected.NoteHeight = noteHeight;
    expected.ViewNote = true;
    QCOMPARE(h.state.displaySettings, expected);
    for (int n = 1; n <= 10; ++n)
        QCOMPARE(h.item(QString("mnuPara(%1)").arg(n))->isChecked(), n == 3);
    auto *page = h.control<TextBox>("txtMain");
    QCOMPARE(page->font().family(), QString("DejaVu Sans"));
    QCOMPARE(page->font().pointSize(), 12);
    QVERIFY(page->font().bold());
    QCOMPARE(page->palette().color(QPalette::Text), QColor(Qt::red));
    QCOMPARE(page->palette().color(QPalette::Base), QColor(Qt::yellow));
    QCOMPARE(h.control<TextBox>("txtNote")->palette().color(QPalette::Base), QColor(Qt::yellow));
    QCOMPARE(h.page(), QString("I. Body of section 1.\r\n\r\nII. Body of section 2.\r\n\r\n"
                               "III. Body of section 3.\r\n\r\n"));
    // OK changes the settings in memory; up to here nothing has been written to the store.
    QCOMPARE(h.store.writeOrder.size(), 0);
}

void tst_Options::okWithoutChangesShowsThePageAgain()
{
    OptionsHarness h;
    QVERIFY(h.open());
    auto *page = h.control<TextBox>("txtMain");
    // Text and font are changed directly on the box, without touching the settings, so only
    // showing the page afresh can undo them.
    page->setPlainText("stale");
    page->setFont(QFont("DejaVu Sans", 30));
    // Return in the list reaches the default button, which is OK.
    QTest::keyClick(h.option<QComboBox>("cboParagraphsPerPage"), Qt::Key_Return);

    QTRY_VERIFY(!h.dialog);
    QCOMPARE(h.page(), QString("I. Body of section 1.\r\n\r\n"));
    QCOMPARE(page->font().family(), QString("Times New Roman"));
    QCOMPARE(page->font().pointSize(), 12);
}

// The test class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(tst_Options)
#include "tst_options.moc"
