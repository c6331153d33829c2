// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixturebook.h"
#include "app/fixedtables.h"
#include "mainwindowharness.h"
#include "platform/twips.h"
#include "ui/feast/frmfeast.h"
#include "ui/feast/frmfeastselect.h"
#include "ui/main/datacontrol.h"
#include "ui/main/contrast.h"
#include "ui/main/formcontrols.h"
#include "ui/main/frmsplash.h"
#include "platform/twips.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QScopeGuard>
#include <QTest>

#include <cmath>
#include <memory>
#include <tuple>
#include <utility>

using AccessibleNames = QList<std::pair<QString, QString>>;

namespace {

// Ids run from 1 to 4 without a gap, and the page is ten times the id, so section 3 is on page 30
// with the numeral III. The tests build on these numbers: dataControlAnswersArrowKeys expects the
// ids 1 and 4 at the ends, and the bookmarks that begin() writes quote the numerals and pages.
QList<FixtureSection> book()
{
    QList<FixtureSection> sections;
    for (int id = 1; id <= 4; ++id)
        sections.append({id, 10 * id, romanNumeral(id),
                         QStringLiteral("The text of section %1.").arg(id), QString()});
    return sections;
}

// The main window over a small book, with whichever of its forms a test opens.
struct Forms : MainWindowHarness
{
    // Owns the two forms that open() constructs itself, frmFeastSelect and frmSplash; the others
    // are found among the main window's children. As a member of the derived struct it is
    // destroyed before the harness it borrows `state` from, so a form still open at the end of a
    // test goes first.
    std::unique_ptr<QWidget> own;

    bool begin()
    {
        // The order matters: the book has to be on disk before start(), and there is a window to
        // wait for only after it. The wait for activation is part of success because focus and key
        // presses in the tests depend on an active window.
        if (!writeBook(book()) || !start() || !QTest::qWaitForWindowActive(window.get()))
            return false;
        // The two rows carry the numeral, page and id of sections 1 and 3 from book(). They make
        // two rows show in frmBookMark, whose expected names, such as "Clear bookmark 2, section
        // III, page 30", are built from these values together with the row's position plus one.
        state.bookmarkTable[0] = {QStringLiteral("First mark"), romanNumeral(1),
                                  QStringLiteral("10"), QStringLiteral("1")};
        state.bookmarkTable[1] = {QStringLiteral("Second mark"), romanNumeral(3),
                                  QStringLiteral("30"), QStringLiteral("3")};
        return true;
    }

    template <class T> T *shown() const
    {
        for (T *found : window->findChildren<T *>())
            if (found->isVisible())
                return found;
        return nullptr;
    }

    // Opens the form as the reader does and answers it, or null when it did not open.
    QWidget *open(const QString &form, int feastStep)
    {
        // Pairs a form's name with the menu item that opens it. The forms missing from this table
        // are dealt with separately below: the main window, the query form, the feast selection
        // and the splash.
        const std::pair<const char *, const char *> menuItems[] = {
            {"frmAbout", "mnuHelp(4)"},           {"frmHeaders", "mnuView(1)"},
            {"frmGoto", "mnuTools(4)"},           {"frmNoteSearch", "mnuTools(3)"},
            {"frmTempWindow", "mnuView(0)"},      {"frmoptions", "mnuTools(1)"},
            {"frmAddBookMark", "mnuBookMark(0)"}, {"frmBookMark", "mnuBookMark(1)"},
            {"frmFeast", "mnuTools(6)"},
        };
        if (form == QLatin1String("frmMain"))
            return window.get();
        // Goes on to the search at the end instead of returning, since the click leaves the new
        // form among the main window's children just as a menu item does.
        if (form == QLatin1String("frmQuery"))
            QTest::mouseClick(control<QPushButton>("cmdQuery(0)"), Qt::LeftButton);
        if (form == QLatin1String("frmFeastSelect")) {
            // Built directly with a feast already chosen, so a test need not walk through the
            // wizard to reach it. It uses the harness's `state` and must not outlive it. Another
            // call that builds a form replaces what `own` held, and pointers to the earlier form
            // then dangle.
            own = std::make_unique<frmFeastSelect>(state, set(), prompter, state.communityName,
                                                   QStringLiteral("Splendor (March 21)"));
            own->show();
            return own.get();
        }
        if (form == QLatin1String("frmSplash")) {
            own = std::make_unique<frmSplash>();
            own->show();
            return own.get();
        }
        // `this->` is needed because the loop's binding `item` hides the harness's function of the
        // same name. A form that is not in the table triggers nothing, and the search below then
        // decides the answer.
        for (const auto &[name, item] : menuItems)
            if (form == QLatin1String(name))
                this->item(QString::fromLatin1(item))->trigger();
        QWidget *opened = nullptr;
        // Dialogs opened from the main window stay its children in the object tree although they
        // are windows of their own. Asking for a visible window passes over a hidden form of that
        // name, and with several matches the last one wins.
        for (QWidget *w : window->findChildren<QWidget *>(form))
            if (w->isWindow() && w->isVisible())
                opened = w;
        // Jumps straight to the wanted step instead of pressing the Next buttons. The field has to
        // be set before ShowFeastStep(), which takes no argument. For step 1 the wizard is left as
        // it opened, and forms other than the wizard ignore feastStep.
        if (auto *wizard = qobject_cast<frmFeast *>(opened); wizard && feastStep > 1) {
            wizard->FeastStep = feastStep;
            wizard->ShowFeastStep();
        }
        return opened;
    }

    // The list `list` of the form, once the form is the active window; null when it is not.
    QListWidget *activeList(const QString &form, const QString &list)
    {
        QWidget *window = open(form, 1);
        // Key presses and focus need the form to be active, and activation arrives through the
        // event loop, so this waits for it and gives up with null on a timeout. The local `window`
        // hides the main window of the harness; null is also the answer when the form has no list
        // of that name.
        if (!window || !QTest::qWaitFor([window] {
                return QApplication::activeWindow() == window;
            }))
            return nullptr;
        return window->findChild<QListWidget *>(list);
    }
};

// The control that has the keys, by its own name: an editable combo box's line edit answers
// for its box.
QString focusName()
{
    QWidget *w = QApplication::focusWidget();
    // Climbs past unnamed widgets and Qt's own inner parts, whose names start with "qt_", such as
    // a scroll area's viewport, to the nearest widget with a name of its own. The result is empty
    // when nothing has the focus or no ancestor is named.
    while (w && (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))))
        w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// On Linux the bridge gives a combo box its value as name and its label as the control that
// labels it, which screen readers read together.
QString accessibleName(QWidget *control)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
    if (!face)
        return QStringLiteral("<none>");
    if (face->role() == QAccessible::ComboBox) {
        // Each relation is a pair of the related interface and the kind of relation, so
        // `.first().first` is the first label's interface. A combo box without a label falls back
        // on the accessible name set on the widget itself.
        const auto labels = face->relations(QAccessible::Label);
        return labels.isEmpty() ? control->accessibleName()
                                : labels.first().first->text(QAccessible::Name);
    }
    return face->text(QAccessible::Name);
}

// A dark desktop scheme's colours, as a desktop sets them for Qt.
QPalette darkPalette()
{
    const QColor window(0x31, 0x36, 0x3B);
    const QColor base(0x23, 0x26, 0x29);
    const QColor text(0xEF, 0xF0, 0xF1);
    // The constructor takes window text, button, light, dark, mid, text, bright text, base and
    // window in that order. Buttons and windows therefore share one ground here, while inputs get
    // the darker base.
    QPalette palette(text, window, window.lighter(), window.darker(), window, text, text, base,
                     window);
    // Placeholder and highlight colours are not among the constructor's arguments and would
    // otherwise not belong to this scheme. The placeholder colour counts in the contrast test,
    // because inksOf() reads it for plain text edits.
    palette.setColor(QPalette::PlaceholderText, QColor(0xA1, 0xA9, 0xB1));
    palette.setColor(QPalette::Highlight, QColor(0x3D, 0xAE, 0xE9));
    palette.setColor(QPalette::HighlightedText, text);
    return palette;
}

// One pair of colours to be compared: inksOf() fills it from a control's palette and
// textsStandOut() measures the contrast between the two.
struct Ink
{
    QColor text;
    QColor behind;
};

// The colours a control's text is drawn in and on: inputs and buttons paint their own ground,
// a label, a check box or a frame's title stands on what the nearest filled parent paints.
QList<Ink> inksOf(QWidget *control)
{
    // Colours are taken from the palette's current group, which Qt sets from the widget's state,
    // so a disabled control is judged in its disabled colours.
    const QPalette &palette = control->palette();
    if (qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control)
        || qobject_cast<QAbstractScrollArea *>(control)) {
        // Lists and plain text edits arrive here too, as scroll areas. A plain text edit yields
        // two inks, its typed text and its placeholder, which are both drawn on the base colour;
        // the others yield one.
        QList<Ink> inks{{palette.color(QPalette::Text), palette.color(QPalette::Base)}};
        if (qobject_cast<QPlainTextEdit *>(control))
            inks.append({palette.color(QPalette::PlaceholderText), palette.color(QPalette::Base)});
        return inks;
    }
    if (qobject_cast<QPushButton *>(control) || qobject_cast<QToolButton *>(control))
        return {{palette.color(QPalette::ButtonText), palette.color(QPalette::Button)}};
    // The climb ends at the window at the latest, and a widget without a parent is a window, so
    // `under` does not become null. The ground is then read with that widget's own background
    // role, while the text keeps the role and palette of the control itself.
    QWidget *under = control;
    while (!under->isWindow() && !under->autoFillBackground())
        under = under->parentWidget();
    const QColor behind = under->palette().color(under->backgroundRole());
    return {{palette.color(control->foregroundRole()), behind}};
}

// Labels, buttons and frames count only when they have a caption, so a button with just an icon is
// left out of the contrast test. Inputs and lists count even when empty, since text may appear in
// them later. Other widgets, such as scroll bars, answer false.
bool showsText(const QWidget *control)
{
    if (auto *label = qobject_cast<const QLabel *>(control))
        return !label->text().isEmpty();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return !button->text().isEmpty();
    if (auto *frame = qobject_cast<const QGroupBox *>(control))
        return !frame->title().isEmpty();
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QComboBox *>(control)
           || qobject_cast<const QPlainTextEdit *>(control)
           || qobject_cast<const QListWidget *>(control);
}

// Joiner k - 1 stands between terms k - 1 and k, so the walk runs txtQuery(0), cboAndOr(0),
// txtQuery(1) and on to cboAndOr(5), txtQuery(6). With the check box and the three buttons that
// makes 1 + 12 + 4 = 17 stops.
QStringList queryOrder()
{
    QStringList order{QStringLiteral("txtQuery(0)")};
    for (int k = 1; k < 7; ++k)
        order << arrayName(QStringLiteral("cboAndOr"), k - 1)
              << arrayName(QStringLiteral("txtQuery"), k);
    return order << QStringLiteral("chkHeader") << QStringLiteral("cmdQuery(0)")
                 << QStringLiteral("cmdQuery(1)") << QStringLiteral("cmdQuery(2)");
}

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot it is named after, so the two must be renamed together. Tests that need a window build
// their own Forms for each row, which keeps one row's focus, settings and open dialogs from
// reaching the next. Font and palette belong to the whole application, so the tests that change
// them put them back.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void tabWalksInReadingOrder_data();
    void tabWalksInReadingOrder();
    void controlsAreNamed_data();
    void controlsAreNamed();
    void rolesSayWhatControlsAre_data();
    void rolesSayWhatControlsAre();
    void enterAndEsc_data();
    void enterAndEsc();
    void dataControlAnswersArrowKeys();
    void hiddenNoteBoxIsOutOfTabReach();
    void altAndALetter_data();
    void altAndALetter();
    void captionsLoseTheirMnemonic_data();
    void captionsLoseTheirMnemonic();
    void controlsStayInsideTheirWindow_data();
    void controlsStayInsideTheirWindow();
    void textsStandOut_data();
    void textsStandOut();
    void listsReachWholeLines_data();
    void listsReachWholeLines();
    void leftAndRightScrollSideways_data();
    void leftAndRightScrollSideways();
};

void TestKeyboard::tabWalksInReadingOrder_data()
{
    // Column names and types have to match the QFETCH lines of the test, and the values of a row
    // follow the order of the columns. feastStep matters to the wizard alone; the other rows pass
    // 0.
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("feastStep");
    QTest::addColumn<QStringList>("order");

    // datMain is a single stop: its inner buttons first, previous, next and last are left out
    // here, since the arrow keys do their work.
    QTest::newRow("main window") << "frmMain" << 0
                                 << QStringList{"txtMain",     "txtNote",     "txtFind",
                                                "cmdFind(0)",  "cmdFind(1)",  "cmdFind(2)",
                                                "cmdFind(3)",  "datMain",     "hsbMain",
                                                "cmdQuery(0)", "cmdQuery(1)", "cmbGoto",
                                                "cmdGoTo"};
    QTest::newRow("about") << "frmAbout" << 0 << QStringList{"cmdClose"};
    QTest::newRow("headers") << "frmHeaders" << 0 << QStringList{"lstAll", "cmdOk", "cmdAll"};
    // The query form's seventeen stops are generated, because its terms and joiners alternate by
    // index.
    QTest::newRow("query") << "frmQuery" << 0 << queryOrder();
    QTest::newRow("go to page") << "frmGoto" << 0
                                << QStringList{"cmbPage", "cmdGoto(0)", "cmdGoto(1)"};
    // The stops follow the layout and not the index: Close is cmdNoteSearch(1) but comes last,
    // after 2 and 3. The text window and the feast selection likewise end on the button with index
    // 0.
    QTest::newRow("note search") << "frmNoteSearch" << 0
                                 << QStringList{"txtNoteSearch", "cmdNoteSearch(0)",
                                                "cmdNoteSearch(2)", "cmdNoteSearch(3)",
                                                "cmdNoteSearch(1)"};
    QTest::newRow("text window") << "frmTempWindow" << 0
                                 << QStringList{"txtTempWindow", "cmdTemp(1)", "cmdTemp(2)",
                                                "cmdTemp(0)"};
    QTest::newRow("options") << "frmoptions" << 0
                             << QStringList{"cboParagraphsPerPage", "txtSample",
                                            "cmdChangeFont",        "cmdColor",
                                            "cmdBackColor",         "cmdOptions(0)",
                                            "cmdOptions(1)"};
    QTest::newRow("add bookmark") << "frmAddBookMark" << 0
                                  << QStringList{"txtAddBookMark", "cmdAddBookMark(0)",
                                                 "cmdAddBookMark(1)"};
    // Only the rows that hold a bookmark are shown.
    QTest::newRow("bookmarks") << "frmBookMark" << 0
                               << QStringList{"txtBookmark(0)", "cmdClear(0)",    "txtBookmark(1)",
                                              "cmdClear(1)",    "cmdBookmark(1)", "cmdBookmark(0)"};
    QTest::newRow("feast step 1") << "frmFeast" << 1
                                  << QStringList{"txtCommunityName", "cmdNext(0)"};
    // A step lists its own controls and none from the other steps. The indices of the two buttons
    // are offset: step n has cmdPrevious(n - 2) and cmdNext(n - 1), so step 2 shows cmdPrevious(0)
    // beside cmdNext(1).
    QTest::newRow("feast step 2") << "frmFeast" << 2
                                  << QStringList{"cmbFeastname", "cmdPrevious(0)", "cmdNext(1)"};
    QTest::newRow("feast step 3") << "frmFeast" << 3
                                  << QStringList{"cmbNumber", "cmdPrevious(1)", "cmdNext(2)"};
    QTest::newRow("feast step 4") << "frmFeast" << 4
                                  << QStringList{"txtConcept", "cmdPrevious(2)", "cmdNext(3)"};
    // The last step has no Next button and is the one where cmdcancel is a stop.
    QTest::newRow("feast step 5") << "frmFeast" << 5
                                  << QStringList{"cmdOutput(0)", "cmdOutput(1)", "cmdPrevious(3)",
                                                 "cmdcancel"};
    QTest::newRow("feast selection")
        << "frmFeastSelect" << 0
        << QStringList{"lstFeast", "cmdFeastSelect(1)", "cmdFeastSelect(0)"};
}

// From the first control, where the form opens, Tab visits every control once in order and
// comes back to the first: no control keeps the keys.
void TestKeyboard::tabWalksInReadingOrder()
{
    QFETCH(QString, form);
    QFETCH(int, feastStep);
    QFETCH(QStringList, order);
    Forms forms;
    QVERIFY(forms.begin());
    QWidget *window = forms.open(form, feastStep);
    QVERIFY(window);
    // Until the form is the active window, the focus widget may be null or belong to another
    // window, so the wait must come before the first look at the focus.
    QTRY_COMPARE(QApplication::activeWindow(), window);
    // Each form opens with the keys in its first control.
    QCOMPARE(focusName(), order.first());
    QStringList walked{focusName()};
    // As many presses as there are controls bring the walk back to its start, so `walked` ends one
    // longer than `order`. For the about box, with its one button, a single press gives cmdClose
    // twice.
    for (qsizetype i = 0; i < order.size(); ++i) {
        // The focus widget is looked up afresh for each press, since the press before has moved
        // it. A control that swallowed Tab would show as the same name twice in a row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << focusName();
    }
    QCOMPARE(walked, order + QStringList{order.first()});
}

void TestKeyboard::controlsAreNamed_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<AccessibleNames>("names");

    // A frame and the input inside it may share a name, as famTextToLookFor and txtFind do. The
    // search for doubles in controlsAreNamed() looks at controls that take Tab focus and compares
    // roles as well as names.
    QTest::newRow("main window") << "frmMain"
                                 << AccessibleNames{
                                        {"txtMain", "Page"},
                                        {"txtNote", "Enter note here"},
                                        {"cmdBar", "Drag to change the note box's height"},
                                        {"famTextToLookFor", "Text to look for"},
                                        {"txtFind", "Text to look for"},
                                        {"cmdFind(0)", "Next"},
                                        {"cmdFind(1)", "Previous"},
                                        {"cmdFind(2)", "First"},
                                        {"cmdFind(3)", "Last"},
                                        {"famMove", "Moving between pages"},
                                        {"datMain", "Click here to move around"},
                                        {"first", "First"},
                                        {"previous", "Previous"},
                                        {"next", "Next"},
                                        {"last", "Last"},
                                        {"hsbMain", "Moving between pages"},
                                        {"famQuery", "Query"},
                                        {"cmdQuery(0)", "Query"},
                                        {"cmdQuery(1)", "UnQuery"},
                                        {"famGoTo", "Go To..."},
                                        {"cmbGoto", "Go To..."},
                                        {"cmdGoTo", "Headers"}};
    QTest::newRow("about") << "frmAbout"
                           << AccessibleNames{{"lblTitle", "Orsavine: Study Tool"},
                                              {"cmdClose", "Close"}};
    QTest::newRow("splash") << "frmSplash" << AccessibleNames{{"lblTitle", "Orsavine"}};
    QTest::newRow("headers") << "frmHeaders"
                             << AccessibleNames{
                                    {"famHeaders", "Double-Click the Paragraph to View"},
                                    {"lstAll", "Double-Click the Paragraph to View"},
                                    {"cmdOk", "Go to this text"},
                                    {"cmdAll", "Close"}};
    // A sample from both ends of the arrays stands for the rest. Spoken numbers are one more than
    // the index, so cboAndOr(5), between txtQuery(5) and txtQuery(6), joins search terms 6 and 7.
    QTest::newRow("query") << "frmQuery"
                           << AccessibleNames{
                                  {"famTerms", "Enter text(s) to search for"},
                                  {"txtQuery(0)", "Search term 1"},
                                  {"cboAndOr(0)", "Joins search terms 1 and 2"},
                                  {"txtQuery(1)", "Search term 2"},
                                  {"cboAndOr(5)", "Joins search terms 6 and 7"},
                                  {"txtQuery(6)", "Search term 7"},
                                  {"chkHeader", "View results in a header index (Like a list)"},
                                  {"cmdQuery(0)", "OK"},
                                  {"cmdQuery(1)", "Clear Form"},
                                  {"cmdQuery(2)", "Cancel"}};
    QTest::newRow("go to page") << "frmGoto"
                                << AccessibleNames{{"cmbPage", "Page:"},
                                                   {"cmdGoto(0)", "Go!"},
                                                   {"cmdGoto(1)", "Cancel"}};
    QTest::newRow("note search") << "frmNoteSearch"
                                 << AccessibleNames{{"lblNoteSearch", "Find what:"},
                                                    {"txtNoteSearch", "Find what:"},
                                                    {"cmdNoteSearch(0)", "Find First"},
                                                    {"cmdNoteSearch(2)", "Find Next"},
                                                    {"cmdNoteSearch(3)", "Find Previous"},
                                                    {"cmdNoteSearch(1)", "Close"}};
    QTest::newRow("text window") << "frmTempWindow"
                                 << AccessibleNames{{"txtTempWindow", "Temporary Window"},
                                                    {"cmdTemp(1)", "Copy"},
                                                    {"cmdTemp(2)", "Select All"},
                                                    {"cmdTemp(0)", "Close"}};
    QTest::newRow("options") << "frmoptions"
                             << AccessibleNames{
                                    {"famGeneral", "General settings"},
                                    {"cboParagraphsPerPage", "# of sections to display per page"},
                                    {"famFont", "Display font"},
                                    {"txtSample", "Display font"},
                                    {"cmdChangeFont", "Font"},
                                    {"cmdColor", "Text Color"},
                                    {"cmdBackColor", "Back Color"},
                                    {"cmdOptions(0)", "Ok"},
                                    {"cmdOptions(1)", "Cancel"}};
    QTest::newRow("add bookmark") << "frmAddBookMark"
                                  << AccessibleNames{{"famAddBookMark", "Describe your bookmark"},
                                                     {"txtAddBookMark", "Describe your bookmark"},
                                                     {"cmdAddBookMark(0)", "Ok"},
                                                     {"cmdAddBookMark(1)", "Cancel"}};
    // These names come from the bookmarks that Forms::begin() puts in rows 0 and 1: row 1 holds
    // III and 30, and is spoken as "bookmark 2, section III, page 30". A change to either place
    // needs the same change in the other.
    QTest::newRow("bookmarks")
        << "frmBookMark"
        << AccessibleNames{{"famBookMark", "Edit/Remove your bookmark"},
                           {"lblTitleSection(2)", "Description:"},
                           {"txtBookmark(0)", "Description of bookmark 1, section I, page 10"},
                           {"cmdClear(0)", "Clear bookmark 1, section I, page 10"},
                           {"txtBookmark(1)", "Description of bookmark 2, section III, page 30"},
                           {"cmdClear(1)", "Clear bookmark 2, section III, page 30"},
                           {"cmdBookmark(1)", "Ok"},
                           {"cmdBookmark(0)", "Cancel"}};
    // The wizard is opened at step 1, yet controls of later steps are named here as well. That
    // works because findChild() also finds hidden widgets, and it requires the wizard to have
    // created the controls of those steps by then.
    QTest::newRow("feast") << "frmFeast"
                           << AccessibleNames{{"lblStep", "Step"},
                                              {"lblStepNumber", "1 of 5"},
                                              {"famFeast(0)", "Community Name"},
                                              {"txtCommunityName", "Community Name"},
                                              {"cmbFeastname", "Feast Name"},
                                              {"cmbNumber", "How Many Writings to Use"},
                                              {"txtConcept", "Topic for this Feast"},
                                              {"cmdNext(0)", ">> Next"},
                                              {"cmdPrevious(0)", "<< Previous"},
                                              {"cmdOutput(0)", "Print"},
                                              {"cmdOutput(1)", "Save to Disk"},
                                              {"cmdcancel", "Cancel"}};
    QTest::newRow("feast selection")
        << "frmFeastSelect"
        << AccessibleNames{{"famFeast", "Click on those Writings you would like."},
                           {"lstFeast", "Click on those Writings you would like."},
                           {"cmdFeastSelect(1)", "Ok"},
                           {"cmdFeastSelect(0)", "Cancel"}};
}

// What a screen reader says for each control, and that no control the keys reach goes unnamed.
void TestKeyboard::controlsAreNamed()
{
    QFETCH(QString, form);
    // The alias is needed here: QFETCH is a macro, and the comma inside the pair's template
    // arguments would split the type into two macro arguments.
    QFETCH(AccessibleNames, names);
    Forms forms;
    QVERIFY(forms.begin());
    QWidget *window = forms.open(form, 1);
    QVERIFY(window);

    for (const auto &[objectName, name] : names) {
        auto *control = window->findChild<QWidget *>(objectName);
        QVERIFY2(control, qPrintable(objectName));
        QCOMPARE(accessibleName(control), name);
    }
    // Nor do two controls in sight share a name and a role: a reader could not tell them apart.
    QHash<std::pair<int, QString>, QString> heard;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // Open dialogs are children of the main window too, so the first condition keeps to
        // controls of the window under test. Unnamed widgets and Qt's "qt_" parts are passed over
        // because a failure message could not point to them.
        if (control->window() != window || !(control->focusPolicy() & Qt::TabFocus)
            || control->objectName().isEmpty() || control->objectName().startsWith("qt_"))
            continue;
        const QString name = accessibleName(control);
        // Checked before the test for visibility, so a control on a hidden wizard step must have a
        // name as well.
        QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
        // Sharing a name matters only for controls that are in sight together. Hidden ones may
        // repeat a name, and an empty visible region also leaves out controls that are clipped
        // away entirely, for example by a scroll area.
        if (!control->isVisible() || control->visibleRegion().isEmpty())
            continue;
        // The role is part of the key because a screen reader speaks it along with the name: an
        // input and a button of the same name can be told apart, two buttons cannot.
        const std::pair<int, QString> key{QAccessible::queryAccessibleInterface(control)->role(),
                                          name};
        QVERIFY2(!heard.contains(key),
                 qPrintable(heard.value(key) + QStringLiteral(" and ") + control->objectName()
                            + QStringLiteral(": ") + name));
        heard.insert(key, control->objectName());
    }
}

void TestKeyboard::rolesSayWhatControlsAre_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control"); // empty: the window
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("description");
    QTest::newRow("wizard") << "frmFeast" << QString() << int(QAccessible::Dialog) << QString();
    QTest::newRow("data control")
        << "frmMain"
        << "datMain" << int(QAccessible::ToolBar)
        << "Left and Right move to the previous and next section, Home and End to the first and "
           "last.";
}

// What a screen reader announces a window or control as, and what it adds on how to use it.
void TestKeyboard::rolesSayWhatControlsAre()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, description);
    Forms forms;
    QVERIFY(forms.begin());
    QWidget *window = forms.open(form, 1);
    QVERIFY(window);
    // An empty control name selects the window itself, which is how the wizard's role as a dialog
    // is tested.
    QWidget *target = control.isEmpty() ? window : window->findChild<QWidget *>(control);
    QVERIFY(target);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(target);
    QVERIFY(face);
    QCOMPARE(int(face->role()), role);
    QCOMPARE(face->text(QAccessible::Description), description);
}

void TestKeyboard::enterAndEsc_data()
{
    // An empty defaultButton means that no button of the form may be the default, which is the
    // case for the wizard.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<bool>("escCloses");

    QTest::newRow("about") << "frmAbout"
                           << "cmdClose" << true;
    QTest::newRow("headers") << "frmHeaders"
                             << "cmdOk" << true;
    QTest::newRow("query") << "frmQuery"
                           << "cmdQuery(0)" << true;
    QTest::newRow("go to page") << "frmGoto"
                                << "cmdGoto(0)" << true;
    QTest::newRow("note search") << "frmNoteSearch"
                                 << "cmdNoteSearch(0)" << true;
    QTest::newRow("text window") << "frmTempWindow"
                                 << "cmdTemp(1)" << true;
    QTest::newRow("options") << "frmoptions"
                             << "cmdOptions(0)" << true;
    QTest::newRow("add bookmark") << "frmAddBookMark"
                                  << "cmdAddBookMark(0)" << true;
    // The edit dialog's Cancel is no Esc button: the reader's edits are not lost to a key.
    QTest::newRow("bookmarks") << "frmBookMark"
                               << "cmdBookmark(1)" << false;
    // Enter starts a line in the community name, and Esc leaves the wizard as it is.
    QTest::newRow("feast") << "frmFeast" << QString() << false;
    QTest::newRow("feast selection") << "frmFeastSelect"
                                     << "cmdFeastSelect(1)" << true;
}

// Enter presses the default button from an input; Esc closes exactly the dialogs that have a
// cancel button.
void TestKeyboard::enterAndEsc()
{
    QFETCH(QString, form);
    QFETCH(QString, defaultButton);
    QFETCH(bool, escCloses);
    Forms forms;
    QVERIFY(forms.begin());
    // A guarded pointer, because a dialog may delete itself when it closes. It then turns null,
    // where a plain pointer would dangle at the check after Esc.
    QPointer<QWidget> window = forms.open(form, 1);
    QVERIFY(window);
    QTRY_COMPARE(QApplication::activeWindow(), window.data());

    QStringList defaults;
    // Collects every default button instead of stopping at the first, so a second one by mistake
    // makes the lists differ just as a missing one does.
    for (const QPushButton *button : window->findChildren<QPushButton *>())
        if (button->isDefault())
            defaults << button->objectName();
    QCOMPARE(defaults, defaultButton.isEmpty() ? QStringList() : QStringList{defaultButton});

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Deleted and hidden both count as closed. With escCloses false the form has to be there and
    // visible after the key.
    QCOMPARE(!window || !window->isVisible(), escCloses);
}

void TestKeyboard::dataControlAnswersArrowKeys()
{
    Forms forms;
    QVERIFY(forms.begin());
    auto *datMain = forms.control<DataControl>("datMain");
    datMain->setFocus(Qt::TabFocusReason);
    // The steps form one chain that starts on section 1, so their order matters: Right goes to 2,
    // End to 4, Right at the last section stays on 4, Left goes to 3, Home to 1, and Left at the
    // first stays on 1. The repeated 4 and 1 show that the control does not wrap around.
    const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Right, 2}, {Qt::Key_End, 4},
                                             {Qt::Key_Right, 4}, {Qt::Key_Left, 3},
                                             {Qt::Key_Home, 1},  {Qt::Key_Left, 1}};
    for (const auto &[key, id] : steps) {
        QTest::keyClick(datMain, key);
        QCOMPARE(forms.currentId(), id);
    }
}

void TestKeyboard::hiddenNoteBoxIsOutOfTabReach()
{
    Forms forms;
    QVERIFY(forms.begin());
    auto *txtMain = forms.control<QWidget>("txtMain");
    // The menu item toggles the note box, which is on at the start. The first trigger hides it,
    // and Tab from the page must skip to txtFind; the second brings it back, and Tab must land in
    // txtNote again. A different initial setting would fail the check of ViewNote right after the
    // trigger.
    const std::pair<bool, const char *> steps[] = {{false, "txtFind"}, {true, "txtNote"}};
    for (const auto &[shown, next] : steps) {
        forms.item("mnuView(2)")->trigger();
        QCOMPARE(forms.state.displaySettings.ViewNote, shown);
        txtMain->setFocus(Qt::TabFocusReason);
        QTest::keyClick(txtMain, Qt::Key_Tab);
        QCOMPARE(focusName(), QString::fromLatin1(next));
    }
}

void TestKeyboard::altAndALetter_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("menu");    // the menu that opens, or none
    QTest::addColumn<QString>("pressed"); // the button that takes the key, or none
    // F and H are the letters that cmdFind(2), "&First", and cmdGoTo, "&Headers", underline too.
    // They are tried from the page, a line edit and a button, as a focused widget sees the key
    // first and may treat it in its own way.
    for (const char *from : {"txtMain", "txtFind", "cmdQuery(0)"}) {
        QTest::addRow("F from %s", from) << from << QChar('F') << "mnuMain(0)" << QString();
        QTest::addRow("H from %s", from) << from << QChar('H') << "mnuMain(5)" << QString();
    }
    QTest::newRow("E") << "txtFind" << QChar('E') << "mnuMain(1)" << QString();
    QTest::newRow("B") << "txtFind" << QChar('B') << "mnuMain(4)" << QString();
    // The buttons whose letters no menu has keep them.
    QTest::newRow("N") << "txtFind" << QChar('N') << QString() << "cmdFind(0)";
    QTest::newRow("L") << "txtFind" << QChar('L') << QString() << "cmdFind(3)";
    QTest::newRow("U") << "txtFind" << QChar('U') << QString() << "cmdQuery(1)";
}

// Alt and a menu's letter opens the menu at once, wherever the keys are, though a button
// underlines the same letter; the buttons' other letters still press them.
void TestKeyboard::altAndALetter()
{
    QFETCH(QString, from);
    QFETCH(QChar, letter);
    QFETCH(QString, menu);
    QFETCH(QString, pressed);
    Forms forms;
    QVERIFY(forms.begin());
    forms.control<QWidget>(from)->setFocus();
    // The spy needs a button in either case. Rows that expect a menu name none, so cmdFind(0)
    // stands in and must end with no clicks; the other rows watch the button that the letter
    // should press.
    QSignalSpy clicks(forms.control<QPushButton>(pressed.isEmpty() ? "cmdFind(0)" : pressed),
                      &QPushButton::clicked);
    // For capital letters Qt's key codes equal the character codes, 'F' being 0x46 in both, so the
    // cast gives the right key. The letters in the table must therefore be capitals.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(letter.unicode()), Qt::AltModifier);
    if (!menu.isEmpty()) {
        QMenu *opened = forms.control<QMenu>(menu);
        QTRY_VERIFY(opened->isVisible());
        // Being visible is not enough: the menu must also be the popup that receives the keys, or
        // the Esc that follows would go elsewhere.
        QCOMPARE(QApplication::activePopupWidget(), opened);
        // Esc twice leaves the menu and then the menu bar, and the keys are back where they were.
        QTest::keyClick(opened, Qt::Key_Escape);
        QTRY_VERIFY(!opened->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(focusName(), from);
        QCOMPARE(clicks.size(), 0);
    } else {
        // A shortcut presses a button with a short animation, and clicked is emitted at its end,
        // so the count is waited for and not read at once.
        QTRY_COMPARE(clicks.size(), 1);
    }
    // The menus must win without the buttons giving up their underlined letters, so both captions
    // have to hold their ampersands still.
    QCOMPARE(forms.control<QPushButton>("cmdFind(2)")->text(), QStringLiteral("&First"));
    QCOMPARE(forms.control<QPushButton>("cmdGoTo")->text(), QStringLiteral("&Headers"));
}

void TestKeyboard::captionsLoseTheirMnemonic_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("spoken");
    // The rows cover the forms an ampersand can take: one before a letter disappears, a doubled
    // one becomes a single real ampersand, and one at the very end stays, as no letter follows for
    // it to mark.
    QTest::newRow("mnemonic") << "&Next"
                              << "Next";
    QTest::newRow("inside") << "Text C&olor"
                            << "Text Color";
    QTest::newRow("ampersand") << "Salt && Light"
                               << "Salt & Light";
    QTest::newRow("none") << "Go To..."
                          << "Go To...";
    QTest::newRow("last") << "Odd&"
                          << "Odd&";
}

void TestKeyboard::captionsLoseTheirMnemonic()
{
    QFETCH(QString, caption);
    QFETCH(QString, spoken);
    QCOMPARE(captionWithoutMnemonic(caption), spoken);
}

void TestKeyboard::controlsStayInsideTheirWindow_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("feastStep");
    QTest::addColumn<int>("feastItem"); // -1: as preselected
    QTest::addColumn<double>("points"); // the desktop's font size; 0: as the platform has it
    const char *forms[] = {"frmMain",       "frmSplash",      "frmAbout",      "frmHeaders",
                           "frmQuery",      "frmGoto",        "frmNoteSearch", "frmTempWindow",
                           "frmoptions",    "frmAddBookMark", "frmBookMark",   "frmFeast",
                           "frmFeastSelect"};
    // With -1 and 0.0 these rows leave the wizard's feast and the desktop's font alone. A size of
    // 0 also skips the comparison with kTwipSizes, which holds only for a known font size.
    for (const char *form : forms)
        QTest::newRow(form) << form << 1 << -1 << 0.0;
    // Starts at 2 because the plain frmFeast row already covers step 1; the loop for the larger
    // fonts does the same.
    for (int step = 2; step <= 5; ++step)
        QTest::addRow("frmFeast step %d", step) << "frmFeast" << step << -1 << 0.0;
    // Each Feast as the list shows it when chosen.
    for (int item = 0; item < kFeastCount; ++item)
        QTest::addRow("frmFeast item %d", item + 1) << "frmFeast" << 2 << item << 0.0;
    // The design font, and the larger ones readers set on their desktops, on a screen that
    // holds the main window's foot at 16 points.
    if (QGuiApplication::primaryScreen()->availableGeometry().width() < 1280)
        return;
    for (const double points : {twips::designPointSize, 10.0, 12.0, 14.0, 16.0}) {
        for (const char *form : forms)
            QTest::addRow("%s at %g pt", form, points) << form << 1 << -1 << points;
        for (int step = 2; step <= 5; ++step)
            QTest::addRow("frmFeast step %d at %g pt", step, points)
                << "frmFeast" << step << -1 << points;
    }
}

// The sizes in twips of the forms and frames whose size the forms do not widen for their lines.
const std::tuple<const char *, const char *, QSize> kTwipSizes[] = {
    {"frmMain", "famTextToLookFor", {3510, 1095}},
    {"frmMain", "famMove", {3390, 1095}},
    {"frmMain", "famQuery", {1110, 1095}},
    {"frmMain", "famGoTo", {1170, 1095}},
    {"frmSplash", "", {4635, 1815}},
    {"frmAbout", "", {4830, 3855}},
    {"frmQuery", "", {6180, 4155}},
    {"frmGoto", "", {2580, 1230}},
    {"frmNoteSearch", "", {4530, 990}},
    {"frmTempWindow", "", {7905, 5100}},
    {"frmoptions", "", {5475, 2310}},
    {"frmAddBookMark", "", {5970, 1545}},
    {"frmBookMark", "", {7740, 5130}},
};

// Run at several scale factors and desktop fonts: the window lies on the screen, every control
// shown inside its parent and clear of the other controls and frames beside it, and every
// caption fits its control in the font it is drawn with. The forms are their twips' size at the
// design font and grow with a larger one in proportion.
void TestKeyboard::controlsStayInsideTheirWindow()
{
    QFETCH(QString, form);
    QFETCH(int, feastStep);
    QFETCH(int, feastItem);
    QFETCH(double, points);
    const QFont desktop = QApplication::font();
    // The guard also runs when a failed check returns early, so a changed font does not leak into
    // later rows. `forms` is declared after it and is therefore destroyed before the font is
    // restored.
    const auto restore = qScopeGuard([&desktop] {
        QApplication::setFont(desktop);
    });
    // The font is set before begin(), so that the windows are built and laid out with it from the
    // start and not resized afterwards.
    if (points > 0) {
        QFont larger = desktop;
        larger.setPointSizeF(points);
        QApplication::setFont(larger);
    }
    Forms forms;
    QVERIFY(forms.begin());
    QWidget *window = forms.open(form, feastStep);
    QVERIFY(window);
    const auto where = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // The frame is measured, title bar and borders included, against the full area of the screen.
    // An edge that sticks out by one pixel fails.
    QVERIFY2(window->screen()->geometry().contains(window->frameGeometry()),
             qPrintable(where(window->frameGeometry()) + QStringLiteral(" not on ")
                        + where(window->screen()->geometry())));
    if (points > 0) {
        // Forms grow with a larger font but do not shrink below their design size: at twice the
        // design size the factor is 2, at half of it the factor is still 1.
        const double grown = std::max(1.0, points / twips::designPointSize);
        for (const auto &[name, part, size] : kTwipSizes) {
            if (form != QLatin1String(name))
                continue;
            // An empty part in the table means the form itself; otherwise it names a frame inside
            // the form.
            QWidget *sized = *part ? window->findChild<QWidget *>(part) : window;
            QVERIFY(sized);
            // Scaling comes before the division and rounding is done once at the end, so the
            // comparison below can ask for the exact pixel size. A form that rounded in a
            // different order could be one pixel off.
            const auto pixels = [grown](int twipCount) {
                return static_cast<int>(std::lround(twipCount * grown / twips::perPixel));
            };
            QCOMPARE(sized->size(), QSize(pixels(size.width()), pixels(size.height())));
        }
    }
    // Chosen before the controls are measured, so the loop below sees the wizard as it looks with
    // this feast. At -1 the preselected entry stays.
    if (feastItem >= 0)
        window->findChild<QComboBox *>("cmbFeastname")->setCurrentIndex(feastItem);

    // Controls of other windows and hidden ones, such as those of the other wizard steps, are
    // passed over; the rest go through all the checks below.
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->window() != window || !control->isVisible())
            continue;
        const QString name = control->objectName();
        // A child's geometry is given in its parent's coordinates, which is why it can be compared
        // with the parent's rect() directly, without mapping.
        const QRect inside = control->parentWidget()->rect();
        QVERIFY2(inside.contains(control->geometry()),
                 qPrintable(QStringLiteral("%1 %2,%3 %4x%5 outside %6x%7")
                                .arg(name)
                                .arg(control->x())
                                .arg(control->y())
                                .arg(control->width())
                                .arg(control->height())
                                .arg(inside.width())
                                .arg(inside.height())));
        for (QWidget *sibling : control->parentWidget()->findChildren<QWidget *>(
                 QString(), Qt::FindDirectChildrenOnly)) {
            // Only controls that take Tab focus and frames have to keep clear of one another;
            // labels and other passive widgets may lie under or over a neighbour. Controls that
            // merely touch pass: one at x 0 with width 10 ends at pixel 9, and its neighbour may
            // start at 10.
            const auto solid = [](const QWidget *w) {
                return (w->focusPolicy() & Qt::TabFocus) || qobject_cast<const QGroupBox *>(w);
            };
            if (sibling != control && sibling->isVisible() && solid(sibling) && solid(control))
                QVERIFY2(!sibling->geometry().intersects(control->geometry()),
                         qPrintable(name + QStringLiteral(" overlaps ") + sibling->objectName()));
        }
        // Readable at scale 1: no text below 8 points.
        QVERIFY2(control->font().pointSizeF() >= 8,
                 qPrintable(name + QStringLiteral(" at %1 pt").arg(control->font().pointSizeF())));
        // A wrapped label is judged by height: the text is laid out again at the width the label
        // has, and the lines that result must fit. Labels without word wrap are judged by width
        // further down.
        if (auto *label = qobject_cast<QLabel *>(control); label && label->wordWrap())
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                     qPrintable(name
                                + QStringLiteral(": %1 lines need %2 px, it has %3")
                                      .arg(label->text())
                                      .arg(label->heightForWidth(label->width()))
                                      .arg(label->height())));
        // The style says how much room is left beside the arrow. Every entry is measured and not
        // just the current one, because any of them may be chosen later. Editable boxes are left
        // out, since their text can be scrolled in the line edit.
        if (auto *box = qobject_cast<QComboBox *>(control); box && !box->isEditable()) {
            QStyleOptionComboBox option;
            option.initFrom(box);
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, box);
            // The style draws the entry shown one pixel inside the field on either side.
            for (int i = 0; i < box->count(); ++i)
                QVERIFY2(box->fontMetrics().horizontalAdvance(box->itemText(i).trimmed())
                             <= field.width() - 2,
                         qPrintable(name + QStringLiteral(": ") + box->itemText(i)));
        }
        QString caption;
        // Measures what is drawn, not the raw string. A label treats an ampersand as a mnemonic
        // only when it has a buddy; without one the character is drawn and has to be counted.
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            caption = captionWithoutMnemonic(button->text());
        else if (auto *label = qobject_cast<QLabel *>(control); label && !label->wordWrap())
            caption = label->buddy() ? captionWithoutMnemonic(label->text()) : label->text();
        // The width is measured as a single line, so a caption with a line break would be judged
        // too wide and is left out, as are wrapped labels, which leave `caption` empty.
        if (!caption.isEmpty() && !caption.contains(QLatin1Char('\n'))) {
            // Inside a push button's bevel, beside a check box's box, or the label's width; and
            // the letters' height.
            QRect room = control->rect();
            // The style's contents rectangle leaves out what the control paints around its text. A
            // control that is neither a push button nor a check box keeps its whole rectangle as
            // room.
            if (auto *button = qobject_cast<QPushButton *>(control)) {
                QStyleOptionButton option;
                option.initFrom(button);
                room =
                    button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
                QStyleOptionButton option;
                option.initFrom(box);
                room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            }
            const QFontMetrics metrics = control->fontMetrics();
            // The height of the ink in these very letters, which can be less than the font's line
            // height. A caption without descenders therefore fits a low control that the full line
            // height would reject.
            const int inked = metrics.tightBoundingRect(caption).height();
            QVERIFY2(metrics.horizontalAdvance(caption) <= room.width() && inked <= room.height(),
                     qPrintable(QStringLiteral("%1: %2 needs %3x%4, has %5x%6")
                                    .arg(name, caption)
                                    .arg(metrics.horizontalAdvance(caption))
                                    .arg(inked)
                                    .arg(room.width())
                                    .arg(room.height())));
        }
    }
}

void TestKeyboard::textsStandOut_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("dark");
    // Two passes over thirteen forms give 26 rows. The "light" rows do not set a palette but use
    // the one the application started with.
    for (const bool dark : {false, true})
        for (const char *form : {"frmMain", "frmSplash", "frmAbout", "frmHeaders", "frmQuery",
                                 "frmGoto", "frmNoteSearch", "frmTempWindow", "frmoptions",
                                 "frmAddBookMark", "frmBookMark", "frmFeast", "frmFeastSelect"})
            QTest::addRow("%s %s", form, dark ? "dark" : "light") << form << dark;
}

// Every text of every form stands out at least 4.5 times against what lies behind it, on a
// light and on a dark desktop, whatever colours a form fixes for itself.
void TestKeyboard::textsStandOut()
{
    QFETCH(QString, form);
    QFETCH(bool, dark);
    const QPalette desktop = QApplication::palette();
    // Puts the palette back even when a check fails and returns early, so that a dark row does not
    // colour the rows and tests after it.
    const auto restore = qScopeGuard([&desktop] {
        QApplication::setPalette(desktop);
    });
    // Set before the forms are built, so that colours a form derives from the palette while it is
    // constructed come from the dark scheme.
    if (dark)
        QApplication::setPalette(darkPalette());
    Forms forms;
    QVERIFY(forms.begin());
    QWidget *window = forms.open(form, 1);
    QVERIFY(window);
    int measured = 0;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->window() != window || !control->isVisible() || !showsText(control))
            continue;
        // A control may have more than one ink, and each has to reach the limit: in a plain text
        // edit the placeholder is measured as well as the text.
        for (const Ink &ink : inksOf(control)) {
            const double ratio = contrastRatio(ink.text, ink.behind);
            QVERIFY2(ratio >= kReadableContrast,
                     qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                    .arg(control->objectName(), ink.text.name(), ink.behind.name())
                                    .arg(ratio, 0, 'f', 2)));
            ++measured;
        }
    }
    // Guards against an empty pass: if the filters above matched no control, the loop would check
    // nothing and the row would succeed.
    QVERIFY(measured > 0);
}

void TestKeyboard::listsReachWholeLines_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("list");
    QTest::newRow("headers index") << "frmHeaders"
                                   << "lstAll";
    QTest::newRow("feast selection") << "frmFeastSelect"
                                     << "lstFeast";
}

// The list keeps its own width; a line of 97 characters (a section on a three-digit page with
// a full opening) is reached whole by scrolling sideways.
void TestKeyboard::listsReachWholeLines()
{
    QFETCH(QString, form);
    QFETCH(QString, list);
    Forms forms;
    QVERIFY(forms.begin());
    QListWidget *lines = forms.activeList(form, list);
    QVERIFY(lines);
    // Both lists have the same size in twips. It is checked before the long line goes in, and it
    // fails if a form starts to widen its list for its contents.
    QCOMPARE(lines->size(), twips::toPixels(QSize(7560, 3960)));
    lines->addItem(QString(97, QLatin1Char('M')));
    // Read after the long line is added, so it is the width which the widest entry asks for.
    const int wholeLine = lines->sizeHintForColumn(0);
    QScrollBar *sideways = lines->horizontalScrollBar();
    // The list works out its scroll range when it lays its items out, which happens after
    // addItem() has returned, so the range is waited for.
    QTRY_VERIFY(sideways->maximum() > 0);
    // Scrolled fully to the right, the view ends at the maximum plus the width of the viewport. A
    // line of 1000 pixels in a viewport of 400 thus needs a maximum of at least 600, or its end
    // could not be seen.
    QVERIFY2(sideways->maximum() + lines->viewport()->width() >= wholeLine,
             qPrintable(QStringLiteral("%1 + %2 < %3")
                            .arg(sideways->maximum())
                            .arg(lines->viewport()->width())
                            .arg(wholeLine)));
}

void TestKeyboard::leftAndRightScrollSideways_data()
{
    // Uses the same columns and rows, so a list added there is tested here too. Both tests fetch
    // `form` and `list` by name.
    listsReachWholeLines_data();
}

// Where a list is narrower than its lines (a small screen at a large scale), Right and Left
// scroll it sideways and leave the line chosen as it was.
void TestKeyboard::leftAndRightScrollSideways()
{
    QFETCH(QString, form);
    QFETCH(QString, list);
    Forms forms;
    QVERIFY(forms.begin());
    QListWidget *lines = forms.activeList(form, list);
    QVERIFY(lines);
    // A quarter of the width makes the lines already in the list too long for it, so no long line
    // has to be added.
    lines->setFixedWidth(lines->width() / 4);
    lines->setFocus();
    // The second row is chosen because a move to the row above would then show in the last check;
    // from the first row such a move could go unnoticed.
    lines->setCurrentRow(1);
    QScrollBar *sideways = lines->horizontalScrollBar();
    // Until the range has been worked out the maximum is 0 and the keys could not scroll, so the
    // presses have to wait for it. The next check makes sure that choosing the row did not scroll
    // sideways already.
    QTRY_VERIFY(sideways->maximum() > 0);
    QCOMPARE(sideways->value(), 0);
    QTest::keyClick(lines, Qt::Key_Right);
    QVERIFY(sideways->value() > 0);
    QTest::keyClick(lines, Qt::Key_Right);
    // The second Right may be stopped by the end of the range, so nothing is asked of this value
    // itself; it serves as the mark that the next Left has to fall below.
    const int further = sideways->value();
    QTest::keyClick(lines, Qt::Key_Left);
    QVERIFY(sideways->value() < further);
    QTest::keyClick(lines, Qt::Key_Left);
    // Two presses to the left must undo two to the right and end exactly at the edge.
    QCOMPARE(sideways->value(), 0);
    QCOMPARE(lines->currentRow(), 1);
}

// Supplies main() with an application object and runs the test class. The moc file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
