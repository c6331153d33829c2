// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/bodyquery.h"
#include "data/bookdatabase.h"
#include "data/sqlite.h"
#include "mainwindowharness.h"
#include "ui/kit/twips.h"
#include "ui/feast/frmfeast.h"
#include "ui/feast/frmfeastselect.h"
#include "ui/kit/datacontrol.h"
#include "ui/kit/textbox.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace {

// Compared byte for byte with the saved document, so its spelling is part of what the tests
// expect.
const QString kMarker = QStringLiteral(
    "---------INSERT PAGE BEARK HERE (HIGHLIGHT THIS LINE AND PRESS CTRL+ENTER)---------");
const QString kNoSections = QStringLiteral("Sorry, there were no sections containing your text.");

// Sections chosen for the theme searches; the rest of the book mentions none of the themes.
QList<FixtureSection> themeBook()
{
    QList<FixtureSection> sections = plainSections(12);
    sections[0].body = "Unity of mankind";
    sections[2].body = "the UNITY of God";
    sections[3].body = "a servant's heart";
    // The accented capital is there for the search for "ámen": SQLite's built-in LIKE folds only
    // ASCII letters, so a plain LIKE would miss it.
    sections[4].body = "Bahá'í unity, ÁMEN";
    // A decoy for the section after it: "axb" would match a_b, and "100 percent" would match 1%,
    // if the typed characters worked as SQL wildcards.
    sections[5].body = "axb and 100 percent";
    sections[6].body = "a_b and 1%";
    // A null body has to be passed over by each search without stopping it.
    sections[7].body = QVariant();
    // With a null page the section can still be found and chosen; its page number is simply left
    // blank in the list and in the writing.
    sections[8].page = QVariant();
    sections[8].body = "unity without a page";
    return sections;
}

// The selection dialog is modal: what the reader does in it runs once it is shown, for as
// long as this object lives. A dialog left open afterwards is closed as by its close box.
class InSelection : public QObject
{
public:
    // The filter goes on the whole application because the dialog does not exist yet: the wizard
    // creates it during the click that follows. An object of this class therefore has to be made
    // before that click. Qt drops the filter when the object is destroyed.
    explicit InSelection(std::function<void(frmFeastSelect &)> act)
        : m_act(std::move(act))
    {
        qApp->installEventFilter(this);
    }

    // Set by the show event itself, so it also tells a test that no dialog came up at all.
    bool shown = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<frmFeastSelect *>(watched);
        if (dialog && event->type() == QEvent::Show) {
            shown = true;
            // Queued, so that the action runs from the dialog's own event loop after the show
            // event has been delivered. The click that opened the dialog is still waiting further
            // up the stack at that time.
            QMetaObject::invokeMethod(
                this,
                [this, dialog] {
                    m_act(*dialog);
                    // An action that pressed OK has already hidden the dialog. In the other cases
                    // it must be closed here, or the modal loop would go on and the test's click
                    // would never return.
                    if (dialog->isVisible())
                        dialog->reject();
                },
                Qt::QueuedConnection);
        }
        // The event is only observed; returning true would keep it from the dialog.
        return false;
    }

private:
    std::function<void(frmFeastSelect &)> m_act;
};

// Adds the wizard to the main window harness: it writes a book, starts the window, opens the
// wizard from the menu and then works it through the object names of its controls. The helpers go
// through the wizard pointer, so none of them may be called once the wizard has closed.
struct FeastHarness : MainWindowHarness
{
    // Turns null when the wizard is deleted, which is how the tests tell a closed wizard from a
    // hidden one.
    QPointer<frmFeast> wizard;

    bool startWizard(const QList<FixtureSection> &sections = themeBook())
    {
        // The menu is touched only if both the book was written and the window started; otherwise
        // the test's QVERIFY reports the false.
        if (!writeBook(sections) || !start())
            return false;
        item("mnuTools(6)")->trigger();
        wizard = window->findChild<frmFeast *>();
        // Waits until the wizard is the active window, because hasFocus() and simulated keys
        // depend on that. Gives false if the menu created no wizard or if it does not become
        // active in time.
        return wizard && QTest::qWaitFor([this] {
                   return QApplication::activeWindow() == wizard;
               });
    }

    // Searches the whole tree below the wizard, so controls inside the step frames are found too.
    // An unknown name gives null, which the callers use without a check.
    template <class T> T *in(const QString &name) const { return wizard->findChild<T *>(name); }
    QString stepNumber() const { return in<QLabel>("lblStepNumber")->text(); }
    RecordSet &feastSet() const { return in<DataControl>("datFeast")->recordset(); }

    // A mouse click is delivered even where a reader could not make it, so the button must be in
    // view first. QVERIFY2 returns from this helper only: the test is marked as failed but its
    // next lines still run. If the click opens a modal dialog, it returns only after that dialog
    // has closed.
    void click(const QString &button) const
    {
        auto *target = in<QPushButton>(button);
        QVERIFY2(target->isVisible(), qPrintable(button + " is not in view"));
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // Steps 1 to 3 with what they hold, then the theme typed on step 4.
    void toStepFour(const QString &theme, int writings = 1) const
    {
        click("cmdNext(0)");
        click("cmdNext(1)");
        // The entries start at 1 while the index starts at 0: 5 writings are index 4.
        in<QComboBox>("cmbNumber")->setCurrentIndex(writings - 1);
        click("cmdNext(2)");
        in<QLineEdit>("txtConcept")->setText(theme);
    }

    // Searches `theme` and takes the lines `picked` (positions in the list) with OK.
    void choose(const QString &theme, const QList<int> &picked) const
    {
        toStepFour(theme);
        // The watcher is a local, so its filter is gone on return and cannot act on a dialog
        // opened later in the same test.
        InSelection selection([picked](frmFeastSelect &dialog) {
            auto *list = dialog.findChild<QListWidget *>("lstFeast");
            for (const int line : picked)
                list->item(line)->setSelected(true);
            QTest::mouseClick(dialog.findChild<QPushButton *>("cmdFeastSelect(1)"), Qt::LeftButton);
        });
        click("cmdNext(3)");
    }

    // Returns the lines of the selection dialog as shown. The action only reads, so the watcher
    // then rejects the dialog and the wizard stays on step 4. If nothing is found no dialog opens
    // and the list is empty.
    QStringList listOf(const QString &theme) const
    {
        QStringList lines;
        toStepFour(theme);
        InSelection selection([&lines](frmFeastSelect &dialog) {
            auto *list = dialog.findChild<QListWidget *>("lstFeast");
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
        });
        click("cmdNext(3)");
        return lines;
    }

    // Counts the step frames a reader can see: a frame that is hidden or moved to a negative x
    // does not count. A visible frame away from its proper place gives -1, so that a comparison
    // with 1 fails for a misplaced frame as well as for a wrong number of frames.
    int framesInView() const
    {
        int count = 0;
        for (int k = 0; k < 5; ++k) {
            auto *frame = in<QGroupBox>(QString("famFeast(%1)").arg(k));
            if (frame->isVisible() && frame->x() >= 0) {
                ++count;
                if (frame->pos() != twips::toPixels(QRect(1000, 105, 0, 0)).topLeft())
                    return -1;
            }
        }
        return count;
    }
};

// Objects released with deleteLater() go only when control returns to an event loop, which does
// not happen in the middle of a test. This deletes them at once, so a QPointer to a closed wizard
// can be checked on the next line.
void settleDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Follows the wizard from the menu through its five steps to print or save. Tests build their
// harness or seams as locals, so nothing carries over between them or between data rows. Dialog
// answers, clock and printer are scripted through the harness beforehand and read back afterwards.
// Two tests do without the main window: one needs a locked book behind the selection dialog, the
// other a file that is no book.
class tst_FeastWizard : public QObject
{
    Q_OBJECT

private slots:
    void opensAtStepOne();
    void layout_data();
    void layout();
    void instructionsFitAboveTheirInputs();
    void feastPreselectedByTheClock_data();
    void feastPreselectedByTheClock();
    void stepsKeepWhatWasChosen();
    void communityNameIsStoredOnLeavingStepOne();
    void emptyTheme_data();
    void emptyTheme();
    void themeSearch_data();
    void themeSearch();
    void noSectionFound();
    void bookStaysFreeAfterTheSearch();
    void fewerThanRequested_data();
    void fewerThanRequested();
    void searchLeavesTheMainWindowAlone();
    void selectionListsTheFoundSections();
    void selectionOnlyListsFiveHundred();
    void chosenWritingsFollowTheList();
    void nothingSelected();
    void writingLockedAwayIsNotTakenEmpty();
    void selectionCancelAndCloseBox();
    void printGivesOnePagePerWriting();
    void printCancelledOrFailing();
    void savedDocumentByteForByte();
    void saveOverExistingFile_data();
    void saveOverExistingFile();
    void cancelledSaveClosesTheWizard();
    void failingSaveKeepsTheWizard_data();
    void failingSaveKeepsTheWizard();
    void menuBringsTheOpenWizardForward();
    void bookThatCannotBeOpened();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
};

void tst_FeastWizard::opensAtStepOne()
{
    FeastHarness h;
    // Written before the start, so that the name is there when the wizard opens.
    h.store.write("Settings", "CommunityName", "Assembly of Lyon");
    QVERIFY(h.startWizard());
    QCOMPARE(h.wizard->windowTitle(), QString("19-Day Feast Preparation Wizard"));
    QCOMPARE(h.wizard->size(), twips::toPixels(QSize(4365, 2310)));
    QVERIFY(h.wizard->isVisible());
    QCOMPARE(h.in<QLabel>("lblStep")->text(), QString("Step"));
    QCOMPARE(h.stepNumber(), QString("1 of 5"));
    QCOMPARE(h.framesInView(), 1);
    QVERIFY(h.in<QGroupBox>("famFeast(0)")->isVisible());
    auto *community = h.in<TextBox>("txtCommunityName");
    QCOMPARE(community->text(), QString("Assembly of Lyon"));
    // "Assembly of Lyon" has 16 characters, so the cursor stands behind the last one, ready for
    // typing on.
    QCOMPARE(community->textCursor().position(), 16);
    QCOMPARE(h.in<QComboBox>("cmbFeastname")->count(), 19);
    QCOMPARE(h.in<QComboBox>("cmbNumber")->count(), 19);
    QCOMPARE(h.in<QComboBox>("cmbNumber")->currentText(), QString("5"));
    // The data control is never seen, but it carries the record set that the search works on.
    QVERIFY(!h.in<DataControl>("datFeast")->isVisible());
    QCOMPARE(h.feastSet().recordSource(), QString("tblMain"));
    // The whole book, including the section without a body and the one without a page.
    QCOMPARE(h.feastSet().recordCount(), 12);
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_FeastWizard::layout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QRect>("twipsRect");
    // The control's name also serves as the row name, so a failure names the control directly.
    const auto row = [](const char *control, const char *frame, QRect rect) {
        QTest::newRow(control) << QString(control) << QString(frame) << rect;
    };
    row("lblStep", "", {105, 210, 855, 435});
    row("lblStepNumber", "", {105, 630, 855, 435});
    row("lblInstruction(0)", "famFeast(0)", {105, 315, 3060, 630});
    row("lblInstruction(4)", "famFeast(4)", {105, 315, 3060, 630});
    row("txtCommunityName", "famFeast(0)", {105, 945, 2955, 540});
    row("cmdNext(0)", "famFeast(0)", {1995, 1575, 1065, 435});
    // The combo boxes are given a height of 0 because their height comes from the style and not
    // from the layout.
    row("cmbFeastname", "famFeast(1)", {630, 945, 2430, 0});
    // Previous buttons are numbered from the second step on, so cmdPrevious(0) sits in
    // famFeast(1). It ends at 840 + 1065 = 1905 twips, which leaves 90 to the next button at 1995.
    row("cmdPrevious(0)", "famFeast(1)", {840, 1575, 1065, 435});
    row("cmbNumber", "famFeast(2)", {840, 945, 1380, 0});
    row("txtConcept", "famFeast(3)", {210, 945, 2850, 330});
    row("cmdNext(3)", "famFeast(3)", {1995, 1575, 1065, 435});
    row("cmdOutput(0)", "famFeast(4)", {840, 1050, 1065, 435});
    row("cmdOutput(1)", "famFeast(4)", {1995, 1050, 1065, 435});
    row("cmdPrevious(3)", "famFeast(4)", {840, 1575, 1065, 435});
    row("cmdcancel", "famFeast(4)", {1995, 1575, 1065, 435});
}

// Places within the window or within the frame named; a height of 0 is the control's own.
void tst_FeastWizard::layout()
{
    QFETCH(QString, control);
    QFETCH(QString, frame);
    QFETCH(QRect, twipsRect);
    FeastHarness h;
    QVERIFY(h.startWizard());
    // Looked up as a plain QWidget, so that one test body serves labels, boxes and buttons alike.
    auto *widget = h.in<QWidget>(control);
    // An empty frame name stands for the wizard itself. The parent matters because geometry() is
    // relative to it: the right numbers in the wrong frame would be a different place.
    QCOMPARE(widget->parentWidget(), frame.isEmpty() ? h.wizard.data() : h.in<QWidget>(frame));
    QRect expected = twips::toPixels(twipsRect);
    if (twipsRect.height() == 0)
        expected.setHeight(widget->height());
    QCOMPARE(widget->geometry(), expected);
    for (int k = 0; k < 5; ++k)
        QCOMPARE(h.in<QWidget>(QString("famFeast(%1)").arg(k))->size(),
                 twips::toPixels(QSize(3270, 2115)));
}

// Each step's instruction, laid out whole in the wizard's face, ends above the first control
// below it. Run at the high-DPI factors too, and without the narrow face.
void tst_FeastWizard::instructionsFitAboveTheirInputs()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    for (int k = 0; k < 5; ++k) {
        auto *frame = h.in<QGroupBox>(QString("famFeast(%1)").arg(k));
        auto *instruction = frame->findChild<QLabel *>(QString("lblInstruction(%1)").arg(k));
        QVERIFY(instruction->wordWrap());
        // Starts at the bottom of the frame, the limit for a step that has nothing below its
        // instruction.
        int below = frame->height();
        // Direct children only: the inner parts of a combo box or text box have positions relative
        // to that control, and their small y values would be taken for inputs near the top of the
        // frame.
        for (QWidget *control :
             frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (control != instruction)
                below = std::min(below, control->y());
        // The height the wrapped text needs at the label's present width, in the font really in
        // use, which may differ from the height the label was given.
        const int needed = instruction->heightForWidth(instruction->width());
        QVERIFY2(instruction->y() + needed <= below,
                 qPrintable(QString("%1 in %2 needs %3 px from %4, the input is at %5")
                                .arg(instruction->text(), QFontInfo(instruction->font()).family())
                                .arg(needed)
                                .arg(instruction->y())
                                .arg(below)));
        // Ending above the input is not enough: a label lower than its text would cut off the last
        // line.
        QVERIFY(needed <= instruction->height());
    }
}

// Today's feast is chosen if there is one, otherwise the next to come: 21 March is a feast day
// itself, 10 February leads 20 days ahead to 2 March, and 1 January leads to 19 January.
void tst_FeastWizard::feastPreselectedByTheClock_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("feast");
    QTest::newRow("21 March") << QDate(2026, 3, 21) << "Splendor (March 21)";
    QTest::newRow("10 February") << QDate(2026, 2, 10) << "Loftiness (March 2)";
    QTest::newRow("1 January") << QDate(2027, 1, 1) << "Sovereignty (January 19)";
}

void tst_FeastWizard::feastPreselectedByTheClock()
{
    QFETCH(QDate, today);
    QFETCH(QString, feast);
    FeastHarness h;
    // Has to be set before the wizard opens, because the preselection is checked without any
    // further action.
    h.clock.date = today;
    QVERIFY(h.startWizard());
    QCOMPARE(h.in<QComboBox>("cmbFeastname")->currentText(), feast);
}

void tst_FeastWizard::stepsKeepWhatWasChosen()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.click("cmdNext(0)");
    QCOMPARE(h.stepNumber(), QString("2 of 5"));
    // Index 6 is the seventh feast, Words, and differs from what the clock preselects only if that
    // is another one; the check further down goes by the name.
    h.in<QComboBox>("cmbFeastname")->setCurrentIndex(6);
    h.click("cmdNext(1)");
    QCOMPARE(h.stepNumber(), QString("3 of 5"));
    h.in<QComboBox>("cmbNumber")->setCurrentIndex(2);
    h.click("cmdNext(2)");
    QCOMPARE(h.stepNumber(), QString("4 of 5"));
    QCOMPARE(h.framesInView(), 1);
    QVERIFY(h.in<QLineEdit>("txtConcept")->hasFocus());
    h.in<QLineEdit>("txtConcept")->setText("unity");

    // Each previous button belongs to the frame one further on, so from step 4 the way back is 2,
    // 1, 0.
    for (const char *back : {"cmdPrevious(2)", "cmdPrevious(1)", "cmdPrevious(0)"})
        h.click(back);
    QCOMPARE(h.stepNumber(), QString("1 of 5"));
    QCOMPARE(h.framesInView(), 1);
    for (const char *next : {"cmdNext(0)", "cmdNext(1)", "cmdNext(2)"})
        h.click(next);
    QCOMPARE(h.in<QComboBox>("cmbFeastname")->currentText(), QString("Words (July 13)"));
    QCOMPARE(h.in<QComboBox>("cmbNumber")->currentText(), QString("3"));
    QCOMPARE(h.in<QLineEdit>("txtConcept")->text(), QString("unity"));

    // Escape does nothing; the close box closes at any step.
    QTest::keyClick(h.in<QLineEdit>("txtConcept"), Qt::Key_Escape);
    QVERIFY(h.wizard->isVisible());
    // Closing must delete the wizard and not just hide it. The deletion is deferred, so it shows
    // only after settleDeletes().
    h.wizard->close();
    settleDeletes();
    QVERIFY(!h.wizard);
}

void tst_FeastWizard::communityNameIsStoredOnLeavingStepOne()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    auto *community = h.in<TextBox>("txtCommunityName");
    community->setFocus();
    QTest::keyClicks(community, "Lyon");
    QTest::keyClick(community, Qt::Key_Return);
    QTest::keyClicks(community, "(France) ");
    // The typed name lands behind the text the box already holds when no name is stored. The
    // Return key comes back as a carriage return and line feed, and the blank at the end is kept,
    // not trimmed.
    const QString typed = "The Local Spiritual Assembly of the Bahá'ís of Lyon\r\n(France) ";
    QCOMPARE(community->text(), typed);
    // Taken just before the click, so that exactly one flush can be put down to leaving the step.
    const int flushes = h.store.flushes;
    h.click("cmdNext(0)");
    // The name has to reach both the running state, which the headings use, and the settings
    // store.
    QCOMPARE(h.state.communityName, typed);
    QCOMPARE(h.store.read("Settings", "Communityname", "none"), typed);
    QCOMPARE(h.store.writeOrder.last(), QString("Communityname"));
    QCOMPARE(h.store.flushes, flushes + 1);

    h.click("cmdPrevious(0)");
    // An emptied box must replace the stored name with an empty one, not leave the earlier name in
    // place.
    community->setText(QString());
    h.click("cmdNext(0)");
    QCOMPARE(h.store.read("Settings", "Communityname", "none"), QString());
}

void tst_FeastWizard::emptyTheme_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("empty") << "";
    // Blanks alone count as no theme, just as blanks around a theme are ignored in the search.
    QTest::newRow("blanks") << "   ";
}

void tst_FeastWizard::emptyTheme()
{
    QFETCH(QString, theme);
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.toStepFour(theme);
    h.click("cmdNext(3)");
    QCOMPARE(h.prompter.texts(), QStringList{"Please enter a concept or theme for this Feast."});
    QCOMPARE(h.prompter.messages[0].title, QString("Orsavine"));
    QCOMPARE(h.stepNumber(), QString("4 of 5"));
    QVERIFY(h.in<QLineEdit>("txtConcept")->hasFocus());
    // The set still covers the whole table, which shows that no search was run for the missing
    // theme.
    QCOMPARE(h.feastSet().recordSource(), QString("tblMain"));
}

void tst_FeastWizard::themeSearch_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QStringList>("numerals");
    QTest::newRow("blanks around") << "  unity  " << QStringList{"I", "III", "V", "IX"};
    QTest::newRow("capitals") << "Unity" << QStringList{"I", "III", "V", "IX"};
    // The quote also delimits SQL text, so it must reach the query as data. Only section IV has
    // it.
    QTest::newRow("a single quote") << "servant's" << QStringList{"IV"};
    QTest::newRow("accented capitals") << "ámen" << QStringList{"V"};
    // As a wildcard the underscore would match "axb" as well and bring in section VI. The percent
    // sign in the next row would likewise find "100 percent".
    QTest::newRow("underscore is no wildcard") << "a_b" << QStringList{"VII"};
    QTest::newRow("percent is no wildcard") << "1%" << QStringList{"VII"};
    // Read as a wildcard the asterisk would find "axb" and "a_b"; taken literally it finds
    // nothing.
    QTest::newRow("asterisk is no wildcard") << "a*b" << QStringList{};
}

void tst_FeastWizard::themeSearch()
{
    QFETCH(QString, theme);
    QFETCH(QStringList, numerals);
    FeastHarness h;
    QVERIFY(h.startWizard());
    const QStringList lines = h.listOf(theme);
    QStringList found;
    // The numeral is what stands before the first blank: "IX         Page:" gives "IX".
    for (const QString &line : lines)
        found << line.section(QLatin1Char(' '), 0, 0);
    QCOMPARE(found, numerals);
    // A search with hits must be silent, since one writing is requested and at least one is found.
    QCOMPARE(h.prompter.texts(), numerals.isEmpty() ? QStringList{kNoSections} : QStringList{});
}

void tst_FeastWizard::noSectionFound()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.toStepFour("nowhere");
    h.click("cmdNext(3)");
    QCOMPARE(h.prompter.texts(), QStringList{kNoSections});
    QCOMPARE(h.prompter.messages[0].title, QString("Orsavine"));
    QCOMPARE(h.prompter.messages[0].icon, Prompter::Icon::Information);
    QCOMPARE(h.stepNumber(), QString("4 of 5"));
    QCOMPARE(h.in<QLineEdit>("txtConcept")->text(), QString("nowhere"));
    QVERIFY(h.in<QLineEdit>("txtConcept")->hasFocus());
    // After a search without hits the set goes back to all 12 sections instead of staying on an
    // empty result.
    QCOMPARE(h.feastSet().recordSource(), QString("tblMain"));
    QCOMPARE(h.feastSet().recordCount(), 12);
}

void tst_FeastWizard::bookStaysFreeAfterTheSearch()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    QCOMPARE(h.listOf("unity").size(), 4);
    QString error;
    // The wizard is still open with its results at this point. A SQLite query that is not finished
    // or reset keeps a read lock, and that would stop another program from writing the book.
    QVERIFY2(writableAtOnce(h.bookPath(), &error), qPrintable(error));
}

void tst_FeastWizard::fewerThanRequested_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("selectionOpens");
    // Four sections hold "unity", so asking for 4 is not yet too many. The answer is not used in
    // this row, since no question comes.
    QTest::newRow("as many as found") << 4 << false << false << true;
    QTest::newRow("more, then Yes") << 5 << true << true << true;
    QTest::newRow("more, then No") << 5 << false << true << false;
}

void tst_FeastWizard::fewerThanRequested()
{
    QFETCH(int, requested);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, selectionOpens);
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.toStepFour("unity", requested);
    h.prompter.answers = {answer};
    // The empty action leaves the dialog to the watcher, which closes it at once; only whether it
    // was shown matters here.
    InSelection selection([](frmFeastSelect &) {});
    h.click("cmdNext(3)");
    QCOMPARE(selection.shown, selectionOpens);
    QCOMPARE(h.prompter.questions.size(), asked ? 1 : 0);
    if (asked) {
        // The two blanks before the 5 belong to the expected text.
        QCOMPARE(h.prompter.questions[0].text,
                 QString("Only 4 Writings were found, while you requested  5\r\n\r\nContinue on?"));
        QCOMPARE(h.prompter.questions[0].title, QString("Orsavine"));
    }
    QCOMPARE(h.stepNumber(), QString("4 of 5"));
    // The found set stays in the wizard whether the reader went on or answered No.
    QCOMPARE(h.feastSet().recordCount(), 4);
}

// The wizard's set is its own: a query on the main window narrows nothing, and nothing moves.
void tst_FeastWizard::searchLeavesTheMainWindowAlone()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    // "servant" stands only in section IV, so the main window is left with one record, ID 4. The
    // wizard must still find four sections for "unity".
    h.set().setQuerySource(BodyQuery("servant"));
    QVERIFY(h.set().refresh());
    // Page, title and source are noted after the main window's own query and before the wizard's
    // search, so that any later difference comes from the search.
    const QString page = h.page();
    const QString caption = h.window->windowTitle();
    const QString source = h.set().recordSource();

    QCOMPARE(h.listOf("unity").size(), 4);
    QCOMPARE(h.set().recordSource(), source);
    QCOMPARE(h.set().recordCount(), 1);
    QCOMPARE(h.currentId(), 4);
    QCOMPARE(h.page(), page);
    QCOMPARE(h.window->windowTitle(), caption);
}

void tst_FeastWizard::selectionListsTheFoundSections()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.toStepFour("unity");
    QString caption;
    QStringList lines;
    int selected = -1;
    // The results are copied out and compared after the click, when the dialog is gone. A failing
    // QCOMPARE inside the action ends only the action, and the watcher still closes the dialog.
    InSelection selection([&](frmFeastSelect &dialog) {
        caption = dialog.windowTitle();
        auto *list = dialog.findChild<QListWidget *>("lstFeast");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        selected = static_cast<int>(list->selectedItems().size());
        QCOMPARE(list->geometry(), twips::toPixels(QRect(120, 240, 7560, 3960)));
        QCOMPARE(dialog.findChild<QWidget *>("cmdFeastSelect(1)")->geometry(),
                 twips::toPixels(QRect(5250, 4515, 1170, 435)));
        QCOMPARE(dialog.findChild<QWidget *>("cmdFeastSelect(0)")->geometry(),
                 twips::toPixels(QRect(6510, 4515, 1170, 435)));
        QCOMPARE(dialog.size(), twips::toPixels(QSize(7800, 5010)));
        QCOMPARE(list->selectionMode(), QAbstractItemView::MultiSelection);
    });
    h.click("cmdNext(3)");
    QCOMPARE(caption, QString("Select those Writtings for your Feast"));
    QCOMPARE(selected, 0);
    // The numeral is padded so that "Page:" starts in the same column: "I" gets 10 blanks, "III"
    // gets 8. A null page leaves nothing between "Page:" and the blanks before the text.
    QCOMPARE(lines, (QStringList{"I          Page: 12    Unity of mankind...",
                                 "III        Page: 16    the UNITY of God...",
                                 "V          Page: 20    Bahá'í unity, ÁMEN...",
                                 "IX         Page:     unity without a page..."}));
}

void tst_FeastWizard::selectionOnlyListsFiveHundred()
{
    FeastHarness h;
    // 501 sections are one more than the list takes, the smallest book that shows the limit and
    // the changed title.
    QVERIFY(h.startWizard(plainSections(501)));
    h.toStepFour("Body of section");
    QString caption;
    int count = 0;
    InSelection selection([&](frmFeastSelect &dialog) {
        caption = dialog.windowTitle();
        count = dialog.findChild<QListWidget *>("lstFeast")->count();
    });
    h.click("cmdNext(3)");
    QCOMPARE(caption, QString("Only 500 headers can be shown"));
    QCOMPARE(count, 500);
}

void tst_FeastWizard::chosenWritingsFollowTheList()
{
    FeastHarness h;
    h.store.write("Settings", "CommunityName", "Lyon");
    h.clock.date = QDate(2026, 4, 1);
    QVERIFY(h.startWizard());
    h.toStepFour("unity");
    InSelection selection([](frmFeastSelect &dialog) {
        auto *list = dialog.findChild<QListWidget *>("lstFeast");
        list->setFocus();
        for (const int line : {3, 0}) {
            const QRect place = list->visualItemRect(list->item(line));
            // Item views take mouse events in their viewport, and visualItemRect() is in viewport
            // coordinates too.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        }
        QTest::keyClick(list, Qt::Key_Return); // OK is the default button
    });
    h.click("cmdNext(3)");
    // Each writing is a complete page: heading, numeral with text, then the source, separated by
    // blank lines. On 1 April the next feast is Glory on 9 April. Section IX has no page, so its
    // source ends at "p.".
    QCOMPARE(h.state.ChosenWritings,
             (QStringList{"Lyon  -  The Feast of Glory (April 9)\r\n\r\nI  Unity of mankind\r\n\r\n"
                          "Orsavine p.12",
                          "Lyon  -  The Feast of Glory (April 9)\r\n\r\nIX  unity without a page"
                          "\r\n\r\nOrsavine p."}));
    QCOMPARE(h.stepNumber(), QString("5 of 5"));
    QCOMPARE(h.framesInView(), 1);
    // Collecting the writings moves the wizard's record set, which is left on the last one taken,
    // section IX.
    QCOMPARE(h.feastSet().field("ID").toInt(), 9);
}

void tst_FeastWizard::nothingSelected()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.state.ChosenWritings = {"earlier"};
    h.toStepFour("unity");
    bool stayedOpen = false;
    InSelection selection([&](frmFeastSelect &dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton *>("cmdFeastSelect(1)"), Qt::LeftButton);
        // Must be noted inside the action, because the watcher closes the dialog right after it.
        stayedOpen = dialog.isVisible();
    });
    h.click("cmdNext(3)");
    QVERIFY(stayedOpen);
    QCOMPARE(h.prompter.texts(), QStringList{"Please select at least one item please."});
    QCOMPARE(h.prompter.messages[0].title, QString("Orsavine"));
    // Pressing OK drops the earlier writings even when there is nothing to put in their place.
    QVERIFY(h.state.ChosenWritings.isEmpty());
    QCOMPARE(h.stepNumber(), QString("4 of 5"));
}

// The list is filled while another program holds the book: OK takes no writing without its
// text, and takes it once the book is free again.
void tst_FeastWizard::writingLockedAwayIsNotTakenEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    QVERIFY(writeFixtureBook(path, themeBook()));
    QString error;
    // The set reads through this connection and the dialog through the set, so they are declared
    // in that order and destroyed in reverse.
    const std::unique_ptr<BookDatabase> book = BookDatabase::open(path, &error);
    QVERIFY2(book, qPrintable(error));
    RecordSet set(*book);
    set.setQuerySource(BodyQuery("unity"));
    // The search has to be done before the lock is taken, or there would be no lines to choose
    // from.
    QVERIFY(set.refresh());
    SqliteConnection other;
    QVERIFY(other.open(path, SQLITE_OPEN_READWRITE, &error));
    // A second connection plays the other program. The exclusive transaction keeps other
    // connections from reading, and setting each page to itself changes no content.
    QVERIFY(other.exec("BEGIN EXCLUSIVE; UPDATE tblMain SET page = page", &error));

    AppState state;
    state.ChosenWritings = {"earlier"};
    RecordingPrompter prompter;
    frmFeastSelect dialog(state, set, prompter, "Lyon", "Glory (April 9)");
    // Shown without exec(), so the test can press OK, release the lock and press OK again in plain
    // sequence, with no watcher.
    dialog.show();
    dialog.findChild<QListWidget *>("lstFeast")->item(0)->setSelected(true);
    auto *ok = dialog.findChild<QPushButton *>("cmdFeastSelect(1)");
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(prompter.texts(),
             QStringList{"The writings cannot be taken now: another program holds the book "
                         "locked, and the text of section I could not be read yet. Nothing is "
                         "lost. Try again once the other program has let go of the book."});
    // The earlier writings are gone and no partial one has been added, so a failed attempt leaves
    // nothing that could be printed by mistake.
    QVERIFY(state.ChosenWritings.isEmpty());

    // Ends the lock. The dialog is still open with its line selected, so the same button now
    // succeeds without a new choice.
    QVERIFY(other.exec("COMMIT", &error));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(state.ChosenWritings,
             QStringList{"Lyon  -  The Feast of Glory (April 9)\r\n\r\nI  Unity of mankind\r\n\r\n"
                         "Orsavine p.12"});
}

void tst_FeastWizard::selectionCancelAndCloseBox()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.state.ChosenWritings = {"earlier"};
    h.toStepFour("unity");
    InSelection selection([](frmFeastSelect &dialog) {
        dialog.findChild<QListWidget *>("lstFeast")->item(0)->setSelected(true);
        dialog.close();
    });
    h.click("cmdNext(3)");
    // The close box leaves the earlier writings as they were, even though a line was selected.
    QCOMPARE(h.state.ChosenWritings, QStringList{"earlier"});
    QCOMPARE(h.stepNumber(), QString("4 of 5"));

    InSelection escape([](frmFeastSelect &dialog) {
        dialog.findChild<QListWidget *>("lstFeast")->item(0)->setSelected(true);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    h.click("cmdNext(3)");
    // Escape ends the dialog differently from the close box: the writings are emptied. The wizard
    // stays on step 4 in both cases.
    QVERIFY(h.state.ChosenWritings.isEmpty());
    QCOMPARE(h.stepNumber(), QString("4 of 5"));
}

void tst_FeastWizard::printGivesOnePagePerWriting()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.choose("unity", {0, 1, 2});
    QCOMPARE(h.state.ChosenWritings.size(), 3);
    // The scripted answer of the print dialog: two copies. With no answer in the list the dialog
    // counts as cancelled, as the next test uses it.
    h.dialogs.copies = {2};
    h.click("cmdOutput(0)");
    QCOMPARE(h.dialogs.printDialogs, 1);
    QCOMPARE(h.printer.pages.size(), 3);
    // Three writings are three pages of one job, not three jobs, and the number of copies is
    // carried by each page.
    QCOMPARE(h.printer.jobs, 1);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(h.printer.pages[i].text, h.state.ChosenWritings[i]);
        QCOMPARE(h.printer.pages[i].copies, 2);
    }
    // Printing leaves the wizard open on its last step, whereas saving closes it.
    QVERIFY(h.wizard->isVisible());
    QCOMPARE(h.stepNumber(), QString("5 of 5"));
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_FeastWizard::printCancelledOrFailing()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.choose("unity", {0, 1});
    h.click("cmdOutput(0)");
    // Cancelling prints nothing and is no error, so no message may appear.
    QVERIFY(h.printer.pages.isEmpty());
    QVERIFY(h.prompter.messages.isEmpty());

    // The printer's own words go into the message, which adds the introduction and the full stop.
    h.printer.failure = "the printer Office is out of paper";
    h.dialogs.copies = {1};
    h.click("cmdOutput(0)");
    QCOMPARE(h.prompter.texts(),
             QStringList{"The writings could not be printed: the printer Office is out of paper."});
    QCOMPARE(h.prompter.messages[0].title, QString("Orsavine"));
    QCOMPARE(h.prompter.messages[0].icon, Prompter::Icon::Critical);
    QVERIFY(h.wizard->isVisible());
}

void tst_FeastWizard::savedDocumentByteForByte()
{
    FeastHarness h;
    h.store.write("Settings", "CommunityName",
                  "The Local Spiritual Assembly of the Bahá'ís of Lyon");
    h.clock.date = QDate(2026, 3, 21);
    QVERIFY(h.startWizard());
    // Of the four hits these are the first, third and fourth: sections I, V and IX.
    h.choose("unity", {0, 2, 3});
    // Has no extension on purpose; the file must get exactly the name that was typed.
    const QString path = h.dir.filePath("Feast");
    h.dialogs.savePaths = {path};
    h.click("cmdOutput(1)");

    QCOMPARE(h.dialogs.saveTitles, QStringList{"Save Feast Writings"});
    QCOMPARE(h.dialogs.saveTypedNames, QList{SystemDialogs::TypedName::AsTyped});
    const QString heading = "The Local Spiritual Assembly of the Bahá'ís of Lyon  -  The Feast of "
                            "Splendor (March 21)\r\n\r\n";
    // Follows every writing, the last one included, so the document ends with the marker and a
    // blank line.
    const QString tail = "\r\n\r\n" + kMarker + "\r\n\r\n";
    const QString expected = heading + "I  Unity of mankind\r\n\r\nOrsavine p.12" + tail + heading
                             + "V  Bahá'í unity, ÁMEN\r\n\r\nOrsavine p.20" + tail + heading
                             + "IX  unity without a page\r\n\r\nOrsavine p." + tail;
    // Compares raw bytes: UTF-8 without a byte order mark, and line ends of carriage return and
    // line feed on any platform.
    QCOMPARE(fileBytes(path), expected.toUtf8()); // no extension is added
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages[0].text,
             "Done. Now exit this program and go to your copy of Microsoft Word, or Lotus Word "
             "Pro, or WordPerfect etc. and load the file: \r\n\r\n"
                 + QDir::toNativeSeparators(path) + " to edit it.");
    QCOMPARE(h.prompter.messages[0].title, QString("Orsavine"));
    QCOMPARE(h.prompter.messages[0].icon, Prompter::Icon::Information);
    settleDeletes();
    QVERIFY(!h.wizard);
    // Activation of the main window comes from the window system a little later, so the check is
    // repeated until it holds or times out.
    QTRY_COMPARE(QApplication::activeWindow(), h.window.get());
}

void tst_FeastWizard::saveOverExistingFile_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void tst_FeastWizard::saveOverExistingFile()
{
    QFETCH(bool, overwrite);
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.choose("servant", {0});
    const QString path = h.dir.filePath("feast.txt");
    {
        // The inner block closes the file, so its text is on disk before the wizard looks at it.
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier and much longer text that must go entirely");
    }
    h.dialogs.savePaths = {path};
    h.prompter.answers = {overwrite};
    h.click("cmdOutput(1)");
    QCOMPARE(h.prompter.questions.size(), 1);
    QCOMPARE(h.prompter.questions[0].text, QString("File Exists. Overwrite it?"));
    QCOMPARE(h.prompter.questions[0].title, QString("Orsavine"));
    // With No the earlier text must be untouched; with Yes nothing of its beginning may remain.
    QCOMPARE(fileBytes(path).startsWith("an earlier"), !overwrite);
    if (overwrite)
        QVERIFY(fileBytes(path).endsWith(kMarker.toLatin1() + "\r\n\r\n"));
    // The closing message appears only if something was written, yet the wizard ends after either
    // answer.
    QCOMPARE(h.prompter.messages.size(), overwrite ? 1 : 0);
    settleDeletes();
    QVERIFY(!h.wizard);
    QTRY_COMPARE(QApplication::activeWindow(), h.window.get());
}

// A cancelled save dialog writes nothing and ends the wizard; the picks stay in memory.
void tst_FeastWizard::cancelledSaveClosesTheWizard()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.choose("servant", {0});
    // A copy taken beforehand, since the wizard is gone when the two are compared; the state
    // belongs to the harness and outlives it.
    const QStringList chosen = h.state.ChosenWritings;
    h.click("cmdOutput(1)");
    QCOMPARE(h.dialogs.saveTitles, QStringList{"Save Feast Writings"});
    QVERIFY(h.prompter.messages.isEmpty());
    QVERIFY(h.prompter.questions.isEmpty());
    settleDeletes();
    QVERIFY(!h.wizard);
    QCOMPARE(h.state.ChosenWritings, chosen);
    QTRY_COMPARE(QApplication::activeWindow(), h.window.get());
}

void tst_FeastWizard::failingSaveKeepsTheWizard_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("folder that is a file") << false;
}

// The reader's picks are not lost to a folder that cannot be written: the wizard stays.
void tst_FeastWizard::failingSaveKeepsTheWizard()
{
    QFETCH(bool, readOnlyFolder);
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.choose("servant", {0});
    const QString folder = h.dir.filePath("locked");
    if (readOnlyFolder) {
        QVERIFY(QDir().mkpath(folder));
        // Without write permission no file can be created inside, while the execute bit still lets
        // the path be looked up.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Some accounts, such as root, are not bound by the permission bits. The failure cannot be
        // produced for them, so the row is skipped.
        if (QFile(folder + "/probe").open(QIODevice::WriteOnly))
            QSKIP("this user can write into a read-only folder");
    } else {
        // A plain file under the folder's name: no path below it can exist, whoever runs the test.
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString path = folder + "/feast.txt";
    h.dialogs.savePaths = {path};
    h.click("cmdOutput(1)");
    QVERIFY(!QFile::exists(path));
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.prompter.messages[0].icon, Prompter::Icon::Critical);
    QCOMPARE(h.prompter.messages[0].title, QString("Orsavine"));
    // Only the beginning is compared, because the reason after the colon depends on the system.
    QVERIFY(h.prompter.messages[0].text.startsWith("The file " + QDir::toNativeSeparators(path)
                                                   + " could not be written: "));
    QVERIFY(h.wizard->isVisible());
    QCOMPARE(h.stepNumber(), QString("5 of 5"));
    QCOMPARE(h.state.ChosenWritings.size(), 1);

    // The same wizard saves the same picks to a usable place, which shows that the failed attempt
    // lost nothing.
    const QString elsewhere = h.dir.filePath("feast.txt");
    h.dialogs.savePaths = {elsewhere};
    h.click("cmdOutput(1)");
    QVERIFY(fileBytes(elsewhere).startsWith(h.state.ChosenWritings[0].toUtf8()));
    // Gives the owner the write permission back before the harness and its directory go.
    if (readOnlyFolder)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_FeastWizard::menuBringsTheOpenWizardForward()
{
    FeastHarness h;
    QVERIFY(h.startWizard());
    h.toStepFour("unity");
    h.item("mnuTools(6)")->trigger();
    // Choosing the menu item again must reuse the open wizard with its step and theme, not add a
    // second one.
    QCOMPARE(h.window->findChildren<frmFeast *>().size(), 1);
    QCOMPARE(h.window->findChild<frmFeast *>(), h.wizard.data());
    QCOMPARE(h.stepNumber(), QString("4 of 5"));
    QCOMPARE(h.in<QLineEdit>("txtConcept")->text(), QString("unity"));
    QTRY_COMPARE(QApplication::activeWindow(), h.wizard.data());

    h.wizard->close();
    // The closed wizard has to be really gone first, or the search for a child below could find it
    // instead of the new one.
    settleDeletes();
    h.item("mnuTools(6)")->trigger();
    // The pointer became null with the old wizard, so it has to be set again before the helpers
    // can be used.
    h.wizard = h.window->findChild<frmFeast *>();
    QCOMPARE(h.stepNumber(), QString("1 of 5"));
    QCOMPARE(h.in<QLineEdit>("txtConcept")->text(), QString());
}

void tst_FeastWizard::bookThatCannotBeOpened()
{
    TestSeams seams;
    AppState state;
    InitFixedTables(state);
    QTemporaryDir dir;
    const QString path = dir.filePath("Vestorin.mdb");
    {
        // The file exists but is no SQLite database, so this is a book that cannot be read, not
        // one that is missing.
        QFile foreign(path);
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("not a book at all");
    }
    // The message comes from the constructor already, and the wizard must still be usable enough
    // to show its first step.
    frmFeast wizard(state, seams.seams(), path);
    QCOMPARE(seams.prompter.messages.size(), 1);
    QCOMPARE(seams.prompter.messages[0].icon, Prompter::Icon::Critical);
    QCOMPARE(seams.prompter.messages[0].title, QString("Orsavine"));
    QVERIFY(seams.prompter.messages[0].text.startsWith("The Feast wizard cannot open the book file "
                                                       + QDir::toNativeSeparators(path) + ": "));
    QCOMPARE(wizard.findChild<QLabel *>("lblStepNumber")->text(), QString("1 of 5"));

    // Goes straight to step 4. Steps count from 1, and the new number takes effect on the controls
    // only through ShowFeastStep().
    wizard.FeastStep = 4;
    wizard.ShowFeastStep();
    wizard.findChild<QLineEdit *>("txtConcept")->setText("unity");
    // click() is called on the button directly because this wizard is never shown, and a mouse
    // click through the harness asks for a visible button.
    wizard.findChild<QPushButton *>("cmdNext(3)")->click();
    // Searching without a book gives a second error message and leaves the reader on step 4.
    QCOMPARE(seams.prompter.messages.size(), 2);
    QCOMPARE(seams.prompter.messages[1].icon, Prompter::Icon::Critical);
    QCOMPARE(wizard.findChild<QLabel *>("lblStepNumber")->text(), QString("4 of 5"));
}

void tst_FeastWizard::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("stepAfter"); // 0: the wizard has closed
    QTest::addColumn<int>("printDialogs");
    QTest::addColumn<int>("saveDialogs");
    QTest::newRow("next") << 1 << "cmdNext(0)" << int(Qt::Key_Return) << 2 << 0 << 0;
    // The keypad's Enter has a key code of its own, so handling Return alone would not cover it.
    QTest::newRow("next, keypad") << 3 << "cmdNext(2)" << int(Qt::Key_Enter) << 4 << 0 << 0;
    QTest::newRow("previous") << 2 << "cmdPrevious(0)" << int(Qt::Key_Return) << 1 << 0 << 0;
    // No answers are scripted in this test, so both the print and the save dialog are cancelled:
    // printing stays on step 5, saving closes the wizard.
    QTest::newRow("print") << 5 << "cmdOutput(0)" << int(Qt::Key_Return) << 5 << 1 << 0;
    QTest::newRow("save to disk, cancelled")
        << 5 << "cmdOutput(1)" << int(Qt::Key_Return) << 0 << 0 << 1;
    QTest::newRow("cancel") << 5 << "cmdcancel" << int(Qt::Key_Return) << 0 << 0 << 0;
}

void tst_FeastWizard::enterPressesTheFocusedButton()
{
    QFETCH(int, step);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, stepAfter);
    QFETCH(int, printDialogs);
    QFETCH(int, saveDialogs);
    FeastHarness h;
    QVERIFY(h.startWizard());
    // Step 5 is reached the real way so that there are writings to print or save. The earlier
    // steps need nothing beforehand and are set directly.
    if (step == 5) {
        h.choose("servant", {0});
    } else {
        h.wizard->FeastStep = step;
        h.wizard->ShowFeastStep();
    }
    QCOMPARE(h.stepNumber(), QString("%1 of 5").arg(step));
    // Also once the selection dialog has closed: the keys are back in the wizard.
    QTRY_COMPARE(QApplication::activeWindow(), h.wizard.data());
    auto *target = h.in<QPushButton>(button);
    target->setFocus(Qt::TabFocusReason);
    // Makes sure that the key goes to the button under test and not to a control that kept the
    // focus.
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(h.dialogs.printDialogs, printDialogs);
    QCOMPARE(h.dialogs.saveTitles.size(), saveDialogs);
    settleDeletes();
    // Returns here because the step label can no longer be asked for once the wizard is deleted.
    if (stepAfter == 0) {
        QVERIFY(!h.wizard);
        return;
    }
    QVERIFY(h.wizard);
    QCOMPARE(h.stepNumber(), QString("%1 of 5").arg(stepAfter));
}

// Creates the QApplication that the widgets need and runs the private slots as tests. The moc
// output is included below because the test class is declared in this source file and not in a
// header.
QTEST_MAIN(tst_FeastWizard)
#include "tst_feastwizard.moc"
