// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/sqlite.h"
#include "platform/twips.h"
#include "fixturebook.h"
#include "mainwindowharness.h"
#include "ui/main/textbox.h"
#include "ui/search/frmgoto.h"
#include "ui/search/frmheaders.h"
#include "ui/search/frmnotesearch.h"
#include "ui/search/frmquery.h"
#include "ui/search/headerline.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <sqlite3.h>

namespace {

// Drives the main window over a freshly written book, so a test can act through real controls and
// then compare what the reader shows. A test calls startWith first, opens a dialog through a menu
// item, button or key, fetches it with shown, and reaches its controls by object name with in and
// click. The dialogs share the reader's state and record set, so results are read back from state,
// set(), currentId() and prompter.
struct Harness : MainWindowHarness
{
    // The && chain fixes the order: the book is written before the window starts, and window is
    // only read once start() has succeeded. Waiting for activation matters because later checks
    // compare the active window and the focused widget.
    bool startWith(const QList<FixtureSection> &sections)
    {
        return writeBook(sections) && start() && QTest::qWaitForWindowActive(window.get());
    }
    // The window of that kind now open, if any.
    template <class T> T *shown() const
    {
        // findChildren searches the whole tree below the main window by class, so a dialog is
        // found only while it is a descendant of that window. Hidden ones are passed over, because
        // a closed dialog can still exist as an object.
        for (T *found : window->findChildren<T *>())
            if (found->isVisible())
                return found;
        return nullptr;
    }
    // Looks a control up by class and object name together; a right name with the wrong type also
    // gives null. QVERIFY can't be used here, as it returns without a value, so a miss is reported
    // by a warning that names the control.
    template <class T> T *in(QWidget *dialog, const QString &name) const
    {
        T *found = dialog->findChild<T *>(name);
        if (!found)
            qWarning("no control %s", qPrintable(name));
        return found;
    }
    // The click is delivered before this returns, so what the button's handler does directly can
    // be checked on the next line. Window activation comes later and needs a QTRY check.
    void click(QWidget *dialog, const QString &name) const
    {
        QTest::mouseClick(in<QPushButton>(dialog, name), Qt::LeftButton);
    }
    // Puts the reader into a query without the query window. The flag and the record source are
    // set together, because the tests read the two as a pair: QueryActive off goes with tblMain as
    // the source.
    void useQuery(const QString &term)
    {
        state.QueryActive = true;
        set().setQuerySource(BodyQuery(term));
        set().refresh();
    }
    // Checked after a headers list has been filled, to show that neither flag was left on by the
    // work.
    bool flagsClear() const { return !state.PageBusy && !state.Repositioning; }
};

// Six sections for the query: alpha AND beta OR gamma matches II, III and VI.
QList<FixtureSection> queryBook()
{
    // One word set per section, in ID order from 1, hence bodies[id - 1] below. "beta" alone
    // matches II, IV and VI; "gamma" matches III and VI; "delta" matches none.
    const char *bodies[] = {"alpha only", "alpha beta", "gamma",
                            "beta",       "nothing",    "beta gamma alpha"};
    QList<FixtureSection> sections;
    // Pages are ten times the ID, so section II is on page 20. This differs from plainSections,
    // where the page is 10 + 2 * ID.
    for (int id = 1; id <= 6; ++id)
        sections.append({id, 10 * id, romanNumeral(id), bodies[id - 1], QString()});
    return sections;
}

const QString kNoParagraphs = QStringLiteral(
    "There were no paragraphs with the text you chose. Try other text, or less text.");
const QString kPageNotFound =
    QStringLiteral("Sorry, either that page is a blank page in the book or does not exist. Try "
                   "again by pressing (F5).");
const QString kRangeMessage = QStringLiteral("Please enter or choose a number between 3 and 346");

// Counts the times a window is deactivated and activated again.
class Activations : public QObject
{
public:
    // The filter sees only events that arrive after it is installed. Tests therefore wait until
    // the dialog is active before creating this object; otherwise the dialog's first activation
    // could be counted too.
    explicit Activations(QWidget *window) { window->installEventFilter(this); }
    int deactivated = 0;
    int activated = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowDeactivate)
            ++deactivated;
        else if (event->type() == QEvent::WindowActivate)
            ++activated;
        // Returning false lets the event go on to the window, so counting doesn't alter how the
        // dialog reacts to losing or gaining activation.
        return false;
    }
};

} // namespace

// Tests the headers, query, go-to and note search dialogs through the main window. Qt Test runs
// each private slot as a test, and a slot ending in _data supplies the rows for its namesake.
// Every test builds its own Harness, so the book, state and recorded messages don't carry over
// from one test or row to the next.
class tst_SearchDialogs : public QObject
{
    Q_OBJECT

private slots:
    void shortcutsReachTheirDialogs_data();
    void shortcutsReachTheirDialogs();

    void headersFromTheCurrentPage();
    void headersOfAQuery();
    void headersStopAt500Rows();
    void choosingAHeader_data();
    void choosingAHeader();
    void headersDropAQueryOnABadId();
    void headersComeBackToTheFront();

    void queryTypedFromTheKeyboard();
    void queryNeedsTheFirstBox();
    void queryWithAnEmptyResult_data();
    void queryWithAnEmptyResult();
    void queryIntoTheHeadersIndex();
    void queryClearFormCancelAndReopen();
    void queryReloadsWhenTurnedAway();
    void failingQuery();
    void unQuery_data();
    void unQuery();

    void gotoOpensOnTheFirstListedPage();
    void gotoReadsThePage_data();
    void gotoReadsThePage();
    void gotoCancelClearsThePageWording();
    void gotoRangeMessageSelectsTheEntry();
    void gotoComesBackToTheFront();

    void noteSearchSteps();
    void noteSearchMessages();
    void noteSearchSwitchesTheNotePaneOn();

    void bookStaysFreeAfterEachAction_data();
    void bookStaysFreeAfterEachAction();
};

void tst_SearchDialogs::shortcutsReachTheirDialogs_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("dialog");
    // Three boxes times three shortcuts gives nine rows. The key and modifiers travel as plain int
    // columns and are cast back to the Qt types in the test.
    for (const char *box : {"txtMain", "txtNote", "txtFind"}) {
        QTest::addRow("F5 in %s", box) << box << int(Qt::Key_F5) << 0 << "frmGoto";
        QTest::addRow("Ctrl+H in %s", box)
            << box << int(Qt::Key_H) << int(Qt::ControlModifier) << "frmHeaders";
        QTest::addRow("Ctrl+Y in %s", box)
            << box << int(Qt::Key_Y) << int(Qt::ControlModifier) << "frmNoteSearch";
    }
}

void tst_SearchDialogs::shortcutsReachTheirDialogs()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, dialog);
    Harness h;
    QVERIFY(h.startWith(plainSections(5)));
    QWidget *widget = h.control<QWidget>(box);
    widget->setFocus();
    // The key goes to the text box itself and not to the main window, so the row fails if that box
    // swallows the shortcut.
    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Activation arrives through the event loop, so the test waits for the main window to stop
    // being the active one before it reads the dialog's name.
    QTRY_VERIFY(QApplication::activeWindow() != h.window.get());
    QCOMPARE(QApplication::activeWindow()->objectName(), dialog);
}

void tst_SearchDialogs::headersFromTheCurrentPage()
{
    Harness h;
    QVERIFY(h.startWith(plainSections(165)));
    // With 165 sections, starting at 160 leaves 160 to 165, which are the 6 rows expected below.
    h.set().findFirst(IdEquals{160});
    const QString page = h.page();
    QTest::mouseClick(h.control<QPushButton>("cmdGoTo"), Qt::LeftButton);

    auto *headers = h.shown<frmHeaders>();
    QVERIFY(headers);
    QTRY_COMPARE(QApplication::activeWindow(), headers);
    QCOMPARE(headers->windowTitle(), QString("All headers from current page onward (6 displayed)"));
    // Sizes are stated in twips, 1440 to the inch. At 96 dots per inch that is 15 twips to a
    // pixel, so 8025 by 5010 would be 535 by 334 pixels.
    QCOMPARE(headers->size(), twips::toPixels(QSize(8025, 5010)));
    auto *list = h.in<QListWidget>(headers, "lstAll");
    QCOMPARE(list->size(), twips::toPixels(QSize(7560, 3960)));
    QCOMPARE(list->count(), 6);
    // Page 330 is 10 + 2 * 160. The expected text is built with headerLine, so this checks which
    // section is in the row, not the layout of the line.
    QCOMPARE(list->item(0)->text(), headerLine("CLX", 330, "Body of section 160."));
    QCOMPARE(list->item(5)->text().left(4), QString("CLXV"));
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(list->item(0)->isSelected());
    QVERIFY(list->hasFocus());
    // Filling the list must leave the reader where it was: same section, same page text.
    QCOMPARE(h.currentId(), 160);
    QCOMPARE(h.page(), page);
    QVERIFY(h.flagsClear());

    // The menu item brings the same window forward without filling it again.
    list->addItem("marker");
    h.item("mnuView(1)")->trigger();
    QCOMPARE(h.shown<frmHeaders>(), headers);
    // The 6 rows plus the marker. A second fill would have dropped the marker or added the
    // sections again, and neither gives 7.
    QCOMPARE(list->count(), 7);

    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!headers->isVisible());
    QCOMPARE(h.currentId(), 160);
    QCOMPARE(h.page(), page);
}

void tst_SearchDialogs::headersOfAQuery()
{
    Harness h;
    QList<FixtureSection> sections = plainSections(165);
    // Marks sections 10, 20 and so on to 120, which makes 12 matches. The query term is "marked"
    // in lower case, so the match has to ignore case.
    for (int id = 10; id <= 120; id += 10)
        sections[id - 1].body = QString("Marked section %1.").arg(id);
    QVERIFY(h.startWith(sections));
    h.useQuery("marked");
    // Four steps from the first match, 10, lead to 50. Being in the middle of the result shows
    // that a query's headers are listed from its first match and not from the current one.
    for (int i = 0; i < 4; ++i)
        h.set().moveNext();
    QCOMPARE(h.currentId(), 50);

    h.item("mnuView(1)")->trigger();
    auto *headers = h.shown<frmHeaders>();
    QVERIFY(headers);
    QCOMPARE(headers->windowTitle(), QString("Headers from your 'Query' (12 displayed)"));
    auto *list = h.in<QListWidget>(headers, "lstAll");
    QCOMPARE(list->count(), 12);
    // Page 30 is 10 + 2 * 10, the page of the first marked section.
    QVERIFY(list->item(0)->text().startsWith("X          Page: 30    Marked section 10."));
    QCOMPARE(h.currentId(), 50);
    QVERIFY(h.flagsClear());
}

void tst_SearchDialogs::headersStopAt500Rows()
{
    Harness h;
    // From section 2 onward there are 519 sections, enough to pass the limit of 500 rows.
    QVERIFY(h.startWith(plainSections(520)));
    h.set().findFirst(IdEquals{2});
    h.item("mnuView(1)")->trigger();
    auto *headers = h.shown<frmHeaders>();
    QVERIFY(headers);
    QCOMPARE(headers->windowTitle(), QString("Only 500 headers can be shown"));
    auto *list = h.in<QListWidget>(headers, "lstAll");
    QCOMPARE(list->count(), 500);
    QCOMPARE(list->currentRow(), 0);
    // Row 499 holds section 2 + 499 = 501, which is DI. The blank after the numeral keeps DII or
    // DIV from passing.
    QVERIFY(list->item(499)->text().startsWith("DI "));
    QCOMPARE(h.currentId(), 2);
    QVERIFY(h.flagsClear());
}

void tst_SearchDialogs::choosingAHeader_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("double click") << "double click";
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Go to this text") << "button";
}

void tst_SearchDialogs::choosingAHeader()
{
    QFETCH(QString, how);
    Harness h;
    QVERIFY(h.startWith(plainSections(165)));
    // The list starts at section 20, so row 4 is section 24. All three ways of choosing must end
    // there.
    h.set().findFirst(IdEquals{20});
    h.item("mnuView(1)")->trigger();
    auto *headers = h.shown<frmHeaders>();
    QVERIFY(headers);
    auto *list = h.in<QListWidget>(headers, "lstAll");
    if (how == "double click") {
        // An item view takes mouse events on its viewport, and visualItemRect gives its result in
        // the viewport's coordinates, so the point can be used as it is.
        const QPoint at = list->visualItemRect(list->item(4)).center();
        // A plain click comes before the double click, as it would from a real mouse.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    } else if (how == "Enter") {
        list->setCurrentRow(4);
        QTest::keyClick(list, Qt::Key_Return);
    } else {
        list->setCurrentRow(4);
        h.click(headers, "cmdOk");
    }
    QVERIFY(!headers->isVisible());
    QCOMPARE(h.currentId(), 24);
    QVERIFY(h.page().startsWith("XXIV. "));
    // The combo box counts from 0, so section 24 is at index 23.
    QCOMPARE(h.control<QComboBox>("cmbGoto")->currentIndex(), 23);
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_SearchDialogs::headersDropAQueryOnABadId()
{
    Harness h;
    QList<FixtureSection> sections = plainSections(4);
    // This section matches the query "body" like the other four, but its ID is far outside theirs.
    sections.append({40000, 99, "XL", "Body of a section out of range.", QString()});
    QVERIFY(h.startWith(sections));
    h.useQuery("body");
    // Standing on the last record puts the reader on the bad ID before the list is filled. It also
    // makes the final check for section 1 mean that the reader was really moved.
    h.set().moveLast();
    QCOMPARE(h.currentId(), 40000);

    h.item("mnuView(1)")->trigger();
    auto *headers = h.shown<frmHeaders>();
    QVERIFY(headers);
    QCOMPARE(h.in<QListWidget>(headers, "lstAll")->count(), 4);
    QCOMPARE(headers->windowTitle(), QString("All Headers"));
    QVERIFY(!h.state.QueryActive);
    QCOMPARE(h.set().recordSource(), QString("tblMain"));
    QCOMPARE(h.currentId(), 1);
    QVERIFY(h.page().startsWith("I. "));
    QVERIFY(h.flagsClear());
    QVERIFY(h.prompter.messages.isEmpty());
}

void tst_SearchDialogs::headersComeBackToTheFront()
{
    Harness h;
    QVERIFY(h.startWith(plainSections(10)));
    h.item("mnuView(1)")->trigger();
    auto *headers = h.shown<frmHeaders>();
    QTRY_COMPARE(QApplication::activeWindow(), headers);
    Activations activations(headers);
    // Activating the main window takes the activation away from the dialog, which must then take
    // it back. One deactivation and one activation show a single round trip and no repeated
    // exchange between the windows.
    h.window->activateWindow();
    QTRY_COMPARE(activations.activated, 1);
    QCOMPARE(activations.deactivated, 1);
    QCOMPARE(QApplication::activeWindow(), headers);
    // Still 10 rows, so coming back to the front has not added the sections a second time.
    QCOMPARE(h.in<QListWidget>(headers, "lstAll")->count(), 10);
}

// Uses only the keyboard once the window is open, so it covers the focus on opening, the tab order
// and Return as the default action, besides the query itself.
void tst_SearchDialogs::queryTypedFromTheKeyboard()
{
    Harness h;
    QVERIFY(h.startWith(queryBook()));
    QTest::mouseClick(h.control<QPushButton>("cmdQuery(0)"), Qt::LeftButton);
    auto *query = h.shown<frmQuery>();
    QVERIFY(query);
    QTRY_COMPARE(QApplication::activeWindow(), query);

    const auto type = [](const QString &text) {
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    // Each call presses Tab once and gives the name of the box it landed in, so the comparisons
    // below are also the steps that move through the form.
    const auto tab = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget()->objectName();
    };
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("txtQuery(0)"));
    type("alpha");
    QCOMPARE(tab(), QString("cboAndOr(0)"));
    QCOMPARE(tab(), QString("txtQuery(1)"));
    type("beta");
    QCOMPARE(tab(), QString("cboAndOr(1)"));
    // The first combo box is left alone and the second is moved to OR, which gives alpha AND beta
    // OR gamma.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(h.in<QComboBox>(query, "cboAndOr(1)")->currentText(), QString("OR"));
    QCOMPARE(tab(), QString("txtQuery(2)"));
    type("gamma");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QVERIFY(!query->isVisible());
    QCOMPARE(h.prompter.messages.size(), 1);
    const auto &message = h.prompter.messages.first();
    QCOMPARE(message.text,
             QString("Query Results:\r\n\r\nThere were 3 paragraph/sections found.\r\n\r\nTo see a "
                     "nice list of their headers choose the VIEW menu then the HEADERS INDEX "
                     "option."));
    QCOMPARE(message.title, QString("Orsavine"));
    QCOMPARE(message.icon, Prompter::Icon::Information);
    QVERIFY(h.state.QueryActive);
    // The count depends on AND being grouped before OR. Read as alpha AND (beta OR gamma), the
    // query would match only II and VI.
    QCOMPARE(h.set().recordCount(), 3);
    QCOMPARE(h.currentId(), 2);
    QCOMPARE(h.window->windowTitle(), QString("Orsavine - Section II  p.20"));
    QCOMPARE(h.state.QueryTerms[0], QString("alpha"));
    QCOMPARE(h.state.QueryTerms[2], QString("gamma"));
}

void tst_SearchDialogs::queryNeedsTheFirstBox()
{
    Harness h;
    QVERIFY(h.startWith(queryBook()));
    h.set().findFirst(IdEquals{3});
    QTest::mouseClick(h.control<QPushButton>("cmdQuery(0)"), Qt::LeftButton);
    auto *query = h.shown<frmQuery>();
    QTRY_COMPARE(QApplication::activeWindow(), query);
    // Only the second box is filled. That must not count as a query: the window stays open, focus
    // goes to the first box, and the reader remains on section 3 of the whole table.
    h.in<QLineEdit>(query, "txtQuery(1)")->setText("beta");
    h.click(query, "cmdQuery(0)");

    QVERIFY(query->isVisible());
    QCOMPARE(h.prompter.texts(),
             QStringList("Please enter some text to look for in at least the first text box."));
    QCOMPARE(h.prompter.messages.first().title, QString());
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("txtQuery(0)"));
    QVERIFY(!h.state.QueryActive);
    QCOMPARE(h.set().recordSource(), QString("tblMain"));
    QCOMPARE(h.currentId(), 3);
}

void tst_SearchDialogs::queryWithAnEmptyResult_data()
{
    QTest::addColumn<bool>("headerIndex");
    QTest::newRow("count") << false;
    QTest::newRow("header index") << true;
}

void tst_SearchDialogs::queryWithAnEmptyResult()
{
    QFETCH(bool, headerIndex);
    Harness h;
    QVERIFY(h.startWith(queryBook()));
    // Starting on section 4 makes the return to section 1 visible: an empty result doesn't restore
    // the old position.
    h.set().findFirst(IdEquals{4});
    QTest::mouseClick(h.control<QPushButton>("cmdQuery(0)"), Qt::LeftButton);
    auto *query = h.shown<frmQuery>();
    h.in<QLineEdit>(query, "txtQuery(0)")->setText("delta");
    h.in<QCheckBox>(query, "chkHeader")->setChecked(headerIndex);
    h.click(query, "cmdQuery(0)");

    QVERIFY(!query->isVisible());
    QCOMPARE(h.prompter.texts(), QStringList(kNoParagraphs));
    QVERIFY(!h.state.QueryActive);
    QCOMPARE(h.set().recordSource(), QString("tblMain"));
    QCOMPARE(h.set().recordCount(), 6);
    QCOMPARE(h.currentId(), 1);
    QCOMPARE(h.window->windowTitle(), QString("Orsavine - Section I  pp.10-20"));
    // The term that found nothing is left in the main window's find box.
    QCOMPARE(h.control<QLineEdit>("txtFind")->text(), QString("delta"));
    auto *headers = h.shown<frmHeaders>();
    // The headers window opens just for the row that asked for it. As the query has been dropped
    // and the reader is on section I, it lists all 6 sections under the wording for a list without
    // a query.
    QCOMPARE(headers != nullptr, headerIndex);
    if (headers)
        QCOMPARE(headers->windowTitle(),
                 QString("All headers from current page onward (6 displayed)"));
}

void tst_SearchDialogs::queryIntoTheHeadersIndex()
{
    Harness h;
    QVERIFY(h.startWith(queryBook()));
    QTest::mouseClick(h.control<QPushButton>("cmdQuery(0)"), Qt::LeftButton);
    // The query window deletes itself once closed.
    QPointer<frmQuery> query = h.shown<frmQuery>();
    h.in<QLineEdit>(query, "txtQuery(0)")->setText("beta");
    h.in<QCheckBox>(query, "chkHeader")->setChecked(true);
    h.click(query, "cmdQuery(0)");

    // With the header index chosen, the list takes the place of the message that counts the
    // matches.
    QVERIFY(h.prompter.messages.isEmpty());
    auto *headers = h.shown<frmHeaders>();
    QVERIFY(headers);
    QCOMPARE(headers->windowTitle(), QString("Headers from your 'Query' (3 displayed)"));
    QTRY_COMPARE(QApplication::activeWindow(), headers);
    QCOMPARE(h.currentId(), 2);
    QVERIFY(!query || !query->isVisible());
}

void tst_SearchDialogs::queryClearFormCancelAndReopen()
{
    Harness h;
    QVERIFY(h.startWith(queryBook()));
    QTest::mouseClick(h.control<QPushButton>("cmdQuery(0)"), Qt::LeftButton);
    QPointer<frmQuery> query = h.shown<frmQuery>();
    // There are seven term boxes and six AND/OR boxes, one between each pair of neighbouring
    // terms.
    for (int i = 0; i < 7; ++i)
        h.in<QLineEdit>(query, QString("txtQuery(%1)").arg(i))->setText("term");
    h.click(query, "cmdQuery(1)");
    for (int i = 0; i < 7; ++i)
        QCOMPARE(h.in<QLineEdit>(query, QString("txtQuery(%1)").arg(i))->text(), QString());
    // Clearing the form sets the joins to OR, while a newly opened form, checked further down, has
    // them at AND.
    for (int k = 0; k < 6; ++k)
        QCOMPARE(h.in<QComboBox>(query, QString("cboAndOr(%1)").arg(k))->currentText(),
                 QString("OR"));

    h.in<QLineEdit>(query, "txtQuery(3)")->setText("kept");
    QTest::keyClick(query, Qt::Key_Escape);
    // The window is deleted through the event loop, so the test waits for the QPointer to turn
    // null before opening another.
    QTRY_VERIFY(!query);
    QTRY_COMPARE(QApplication::activeWindow(), h.window.get());
    // The term outlives the window because it is kept in the shared state. Escape saves it without
    // starting a query, and the next window fills its boxes from there.
    QCOMPARE(h.state.QueryTerms[3], QString("kept"));
    QVERIFY(!h.state.QueryActive);

    QTest::mouseClick(h.control<QPushButton>("cmdQuery(0)"), Qt::LeftButton);
    query = h.shown<frmQuery>();
    QTRY_COMPARE(QApplication::activeWindow(), query);
    QCOMPARE(h.in<QLineEdit>(query, "txtQuery(3)")->text(), QString("kept"));
    for (int k = 0; k < 6; ++k)
        QCOMPARE(h.in<QComboBox>(query, QString("cboAndOr(%1)").arg(k))->currentText(),
                 QString("AND"));
    // Coming into a box selects its term, so typing replaces it.
    auto *box = h.in<QLineEdit>(query, "txtQuery(3)");
    box->setFocus();
    QCOMPARE(box->selectedText(), QString("kept"));
}

void tst_SearchDialogs::queryReloadsWhenTurnedAway()
{
    Harness h;
    QVERIFY(h.startWith(queryBook()));
    QTest::mouseClick(h.control<QPushButton>("cmdQuery(0)"), Qt::LeftButton);
    auto *query = h.shown<frmQuery>();
    QTRY_COMPARE(QApplication::activeWindow(), query);
    // Changes a term, a join and the check box, since they fare differently: after the round trip
    // the term is still there, but the join is back at AND and the check box is clear.
    h.in<QLineEdit>(query, "txtQuery(0)")->setText("alpha");
    h.in<QComboBox>(query, "cboAndOr(0)")->setCurrentIndex(1);
    h.in<QCheckBox>(query, "chkHeader")->setChecked(true);

    Activations activations(query);
    h.window->activateWindow();
    QTRY_COMPARE(activations.activated, 1);
    QCOMPARE(QApplication::activeWindow(), query);
    QCOMPARE(h.in<QLineEdit>(query, "txtQuery(0)")->text(), QString("alpha"));
    QCOMPARE(h.in<QComboBox>(query, "cboAndOr(0)")->currentText(), QString("AND"));
    QVERIFY(!h.in<QCheckBox>(query, "chkHeader")->isChecked());
    QCOMPARE(h.state.QueryTerms[0], QString("alpha"));
}

void tst_SearchDialogs::failingQuery()
{
    Harness h;
    QVERIFY(h.startWith(queryBook()));
    QTest::mouseClick(h.control<QPushButton>("cmdQuery(0)"), Qt::LeftButton);
    auto *query = h.shown<frmQuery>();
    h.in<QLineEdit>(query, "txtQuery(0)")->setText("alpha");
    {
        // A second connection renames the table while the reader is running, so the reader's next
        // query fails inside SQLite. The block ends this connection's life before the button is
        // clicked.
        SqliteConnection other;
        QString error;
        QVERIFY(other.open(h.bookPath(), SQLITE_OPEN_READWRITE, &error));
        QVERIFY(other.exec("ALTER TABLE tblMain RENAME TO gone", &error));
    }
    h.click(query, "cmdQuery(0)");

    QVERIFY(query->isVisible());
    QCOMPARE(h.prompter.messages.size(), 1);
    const auto &message = h.prompter.messages.first();
    QVERIFY2(message.text.startsWith("Error in Displaying Query: \n\n"), qPrintable(message.text));
    // The fixed opening, with its two line breaks, is 29 characters long. Anything longer means
    // that an error text follows it.
    QVERIFY(message.text.size() > 29);
    QCOMPARE(message.icon, Prompter::Icon::None);
    QCOMPARE(message.title, QString());
    QVERIFY(h.state.QueryActive);
}

void tst_SearchDialogs::unQuery_data()
{
    QTest::addColumn<bool>("inQuery");
    QTest::newRow("after a query") << true;
    QTest::newRow("without a query") << false;
}

void tst_SearchDialogs::unQuery()
{
    QFETCH(bool, inQuery);
    Harness h;
    QVERIFY(h.startWith(queryBook()));
    if (inQuery)
        h.useQuery("gamma");
    // Moves off the first section, so that arriving on section 1 is the button's doing. Both rows
    // end in the same state, so the button also works as a return to the start when no query is
    // on.
    h.set().moveLast();
    QTest::mouseClick(h.control<QPushButton>("cmdQuery(1)"), Qt::LeftButton);
    QVERIFY(!h.state.QueryActive);
    QCOMPARE(h.set().recordSource(), QString("tblMain"));
    QCOMPARE(h.set().recordCount(), 6);
    QCOMPARE(h.currentId(), 1);
    QCOMPARE(h.window->windowTitle(), QString("Orsavine - Section I  pp.10-20"));
}

void tst_SearchDialogs::gotoOpensOnTheFirstListedPage()
{
    Harness h;
    QVERIFY(h.startWith(plainSections(165)));
    h.item("mnuTools(4)")->trigger();
    auto *dialog = h.shown<frmGoto>();
    QVERIFY(dialog);
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QCOMPARE(dialog->windowTitle(), QString("Go to page..."));
    auto *pages = h.in<QComboBox>(dialog, "cmbPage");
    // Pages 3 to 346 make 346 - 3 + 1 = 344 entries.
    QCOMPARE(pages->count(), 344);
    QCOMPARE(pages->itemText(0), QString("3"));
    QCOMPARE(pages->itemText(343), QString("346"));
    QCOMPARE(pages->currentText(), QString("3"));
    QVERIFY(pages->hasFocus());

    // Return accepts the preset page 3. The first section of this book is on page 12, so nothing
    // is found, the dialog closes and the reader stays on section 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(h.prompter.texts(), QStringList(kPageNotFound));
    QVERIFY(!h.state.GotoPending);
    QCOMPARE(h.currentId(), 1);
}

void tst_SearchDialogs::gotoReadsThePage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("id"); // pages are 10 + 2 * ID
    QTest::addColumn<QString>("message");
    // Page 120 gives (120 - 10) / 2 = 55, and "28abc" is read as 28, which gives 9. Page 121 is
    // odd, and this book has only even pages, so the lookup fails and the reader stays on section
    // 1.
    QTest::newRow("page") << "120" << 55 << "";
    QTest::newRow("spaces around") << " 12 " << 1 << "";
    QTest::newRow("letters after") << "28abc" << 9 << "";
    QTest::newRow("page 1 passes the check") << "1" << 1 << kPageNotFound;
    QTest::newRow("no such page") << "121" << 1 << kPageNotFound;
    QTest::newRow("zero") << "0" << 1 << kRangeMessage;
    QTest::newRow("past the last") << "347" << 1 << kRangeMessage;
    QTest::newRow("not a number") << "x" << 1 << kRangeMessage;
}

void tst_SearchDialogs::gotoReadsThePage()
{
    QFETCH(QString, typed);
    QFETCH(int, id);
    QFETCH(QString, message);
    Harness h;
    QVERIFY(h.startWith(plainSections(165)));
    QTest::keyClick(h.control<QWidget>("txtMain"), Qt::Key_F5);
    auto *dialog = h.shown<frmGoto>();
    QVERIFY(dialog);
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QTest::keyClicks(QApplication::focusWidget(), typed);
    // The box opens showing 3, so finding exactly the typed text proves that the preset entry was
    // selected and got replaced.
    QCOMPARE(h.in<QComboBox>(dialog, "cmbPage")->currentText(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QCOMPARE(h.currentId(), id);
    QCOMPARE(h.prompter.texts(), message.isEmpty() ? QStringList() : QStringList(message));
    // Only the range message leaves the dialog open for another try. A page that isn't found
    // closes it, just as a successful jump does.
    QCOMPARE(dialog->isVisible(), message == kRangeMessage);
    QVERIFY(!h.state.GotoPending);
    if (message != kRangeMessage)
        QTRY_COMPARE(QApplication::activeWindow(), h.window.get());
    if (message == kRangeMessage) {
        QCOMPARE(h.prompter.messages.first().title, QString("Orsavine"));
        QVERIFY(h.in<QComboBox>(dialog, "cmbPage")->hasFocus());
        // The refused entry has not been added to the list.
        QCOMPARE(h.in<QComboBox>(dialog, "cmbPage")->count(), 344);
    }
}

void tst_SearchDialogs::gotoCancelClearsThePageWording()
{
    Harness h;
    QVERIFY(h.startWith(plainSections(10)));
    h.item("mnuTools(4)")->trigger();
    auto *dialog = h.shown<frmGoto>();
    h.in<QComboBox>(dialog, "cmbPage")->setEditText("0");
    h.click(dialog, "cmdGoto(0)");
    h.click(dialog, "cmdGoto(1)");
    QVERIFY(!dialog->isVisible());
    QVERIFY(!h.state.GotoPending);

    // A failed text search after the cancelled go-to must speak of text and not of a blank page.
    // This is why cancelling has to leave GotoPending off.
    h.set().findFirst(BodyContains{"no such text"});
    QCOMPARE(h.prompter.texts(),
             QStringList({kRangeMessage, "No more text found with your attributes."}));
}

// After the range message the refused entry is selected: "0", then "9", reads 9.
void tst_SearchDialogs::gotoRangeMessageSelectsTheEntry()
{
    Harness h;
    QVERIFY(h.startWith(plainSections(10)));
    h.item("mnuTools(4)")->trigger();
    auto *dialog = h.shown<frmGoto>();
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    auto *pages = h.in<QComboBox>(dialog, "cmbPage");
    QTest::keyClicks(QApplication::focusWidget(), "0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(h.prompter.texts(), QStringList(kRangeMessage));
    QVERIFY(pages->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "9");
    // Had the refused entry not been selected, the box would now read "09".
    QCOMPARE(pages->currentText(), QString("9"));
}

void tst_SearchDialogs::gotoComesBackToTheFront()
{
    Harness h;
    QVERIFY(h.startWith(plainSections(10)));
    h.item("mnuTools(4)")->trigger();
    auto *dialog = h.shown<frmGoto>();
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    h.in<QComboBox>(dialog, "cmbPage")->setEditText("77");
    Activations activations(dialog);
    h.window->activateWindow();
    QTRY_COMPARE(activations.activated, 1);
    QCOMPARE(QApplication::activeWindow(), dialog);
    // Unlike the joins in the query window, the typed page is not reset when the dialog is turned
    // away and comes back.
    QCOMPARE(h.in<QComboBox>(dialog, "cmbPage")->currentText(), QString("77"));
}

void tst_SearchDialogs::noteSearchSteps()
{
    Harness h;
    QList<FixtureSection> sections = plainSections(30);
    // List positions are one below the IDs, so the notes belong to sections 5, 12 and 20. They
    // differ in letter case, and the second one has the word twice.
    sections[4].note = "the unity of mankind";
    sections[11].note = "Unity first, unity later";
    sections[19].note = "UNITY only";
    QVERIFY(h.startWith(sections));
    // Section 25 lies after all the matches, so reaching section 5 first shows that a new search
    // starts from the beginning of the book.
    h.set().findFirst(IdEquals{25});
    auto *note = h.control<TextBox>("txtNote");
    QTest::keyClick(note, Qt::Key_Y, Qt::ControlModifier);
    auto *search = h.shown<frmNoteSearch>();
    QVERIFY(search);
    QTRY_COMPARE(QApplication::activeWindow(), search);
    QVERIFY(h.in<QLineEdit>(search, "txtNoteSearch")->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "unity");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    const struct
    {
        const char *button;
        int id;
        // Offset of the match in the note. "the " puts it at 4 in section 5, and "Unity first, "
        // puts the second occurrence at 13 in section 12; that one is expected, not the one at 0.
        // The first step has no button because Return has already run it.
        int selStart;
    } steps[] = {{nullptr, 5, 4},
                 {"cmdNoteSearch(2)", 12, 13},
                 {"cmdNoteSearch(2)", 20, 0},
                 {"cmdNoteSearch(3)", 12, 13}};
    for (const auto &step : steps) {
        // The main window is active after each step, but the click is sent straight to the search
        // window's button, so the search window needn't be activated first.
        if (step.button)
            h.click(search, step.button);
        QCOMPARE(h.currentId(), step.id);
        QTRY_COMPARE(QApplication::activeWindow(), h.window.get());
        QVERIFY(note->hasFocus());
        QCOMPARE(note->selStart(), step.selStart);
        // The length of "unity".
        QCOMPARE(note->selLength(), 5);
    }
    // The last step went back to section 12, so the first click reaches 20 and the second finds
    // nothing further. The reader then stays on 20 and the search window stays open.
    h.click(search, "cmdNoteSearch(2)");
    h.click(search, "cmdNoteSearch(2)");
    QCOMPARE(h.currentId(), 20);
    QCOMPARE(h.prompter.messages.size(), 2);
    QCOMPARE(h.prompter.messages.last().text, QString("No more notes contain the text: \n\nunity"));
    QCOMPARE(h.prompter.messages.last().title, QString("Orsavine"));
    QVERIFY(search->isVisible());
}

void tst_SearchDialogs::noteSearchMessages()
{
    Harness h;
    QVERIFY(h.startWith(plainSections(3)));
    h.item("mnuTools(3)")->trigger();
    auto *search = h.shown<frmNoteSearch>();
    h.click(search, "cmdNoteSearch(0)");
    QCOMPARE(h.prompter.texts(), QStringList("Please enter text to search for."));
    QCOMPARE(h.prompter.messages.first().title, QString("Orsavine"));
    QVERIFY(search->isVisible());
    h.click(search, "cmdNoteSearch(1)");
    QVERIFY(!search->isVisible());
    // Still just the message from the empty search, so closing the window adds none.
    QCOMPARE(h.prompter.messages.size(), 1);
}

void tst_SearchDialogs::noteSearchSwitchesTheNotePaneOn()
{
    Harness h;
    QVERIFY(h.startWith(plainSections(3)));
    // Switches the note pane off, so that opening the search has to switch it on again and tick
    // the menu item.
    h.item("mnuView(2)")->trigger();
    QVERIFY(!h.state.displaySettings.ViewNote);
    h.item("mnuTools(3)")->trigger();
    QVERIFY(h.state.displaySettings.ViewNote);
    QVERIFY(h.item("mnuView(2)")->isChecked());
    auto *search = h.shown<frmNoteSearch>();
    QVERIFY(search);
    const QRect screen = search->screen()->geometry();
    // The frame is compared, not the client area, so the title bar and borders must also fit into
    // the top right corner of the screen.
    QCOMPARE(search->frameGeometry().right(), screen.right());
    QCOMPARE(search->frameGeometry().top(), screen.top());

    // A second time the pane stays on.
    h.item("mnuTools(3)")->trigger();
    QVERIFY(h.state.displaySettings.ViewNote);
    QCOMPARE(h.shown<frmNoteSearch>(), search);
}

void tst_SearchDialogs::bookStaysFreeAfterEachAction_data()
{
    QTest::addColumn<QString>("action");
    // "start" has no branch in the test: it checks the book right after the window has opened.
    for (const char *action : {"start", "go-to", "find", "query", "headers", "note search"})
        QTest::newRow(action) << action;
}

// Another program's write never waits on a lock left from the reader's last action.
void tst_SearchDialogs::bookStaysFreeAfterEachAction()
{
    QFETCH(QString, action);
    Harness h;
    QList<FixtureSection> sections = plainSections(8);
    sections[5].note = "a note to find";
    QVERIFY(h.startWith(sections));
    // Each branch also checks a result of its action, so the lock check can't pass merely because
    // nothing was done. Page 18, for instance, gives (18 - 10) / 2 = 4.
    if (action == "go-to") {
        h.item("mnuTools(4)")->trigger();
        auto *dialog = h.shown<frmGoto>();
        h.in<QComboBox>(dialog, "cmbPage")->setEditText("18");
        h.click(dialog, "cmdGoto(0)");
        QCOMPARE(h.currentId(), 4);
    } else if (action == "find") {
        h.control<QLineEdit>("txtFind")->setText("section 5");
        QTest::mouseClick(h.control<QPushButton>("cmdFind(0)"), Qt::LeftButton);
        QCOMPARE(h.currentId(), 5);
    } else if (action == "query") {
        QTest::mouseClick(h.control<QPushButton>("cmdQuery(0)"), Qt::LeftButton);
        auto *query = h.shown<frmQuery>();
        h.in<QLineEdit>(query, "txtQuery(0)")->setText("section 7");
        h.click(query, "cmdQuery(0)");
        QVERIFY(h.state.QueryActive);
    } else if (action == "headers") {
        QTest::mouseClick(h.control<QPushButton>("cmdGoTo"), Qt::LeftButton);
        auto *headers = h.shown<frmHeaders>();
        QVERIFY(headers);
        QCOMPARE(h.in<QListWidget>(headers, "lstAll")->count(), 8);
        headers->close();
    } else if (action == "note search") {
        QTest::keyClick(h.control<TextBox>("txtNote"), Qt::Key_Y, Qt::ControlModifier);
        auto *search = h.shown<frmNoteSearch>();
        QTRY_COMPARE(QApplication::activeWindow(), search);
        QTest::keyClicks(QApplication::focusWidget(), "to find");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(h.currentId(), 6);
    }
    QString error;
    // Runs while the reader still has the book open, because closing it would release its locks.
    // In SQLite, a read statement that is left unfinished keeps a lock that can hold up another
    // program's write.
    QVERIFY2(writableAtOnce(h.bookPath(), &error), qPrintable(error));
}

// QTEST_MAIN supplies main and the application object. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_SearchDialogs)
#include "tst_searchdialogs.moc"
