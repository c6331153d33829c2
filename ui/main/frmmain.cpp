// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/frmmain.h"

#include "app/appstate.h"
#include "ui/kit/buttonarray.h"
#include "ui/kit/settingcolor.h"
#include "app/settings.h"
#include "app/singlecopy.h"
#include "app/titles.h"
#include "ui/main/bookopener.h"
#include "data/accessbook.h"
#include "data/notesbook.h"
#include "data/recordset.h"
#include "ui/kit/busycursor.h"
#include "platform/prompter.h"
#include "platform/systemdialogs.h"
#include "ui/kit/twips.h"
#include "ui/bookmarks/frmaddbookmark.h"
#include "ui/bookmarks/frmbookmark.h"
#include "ui/feast/frmfeast.h"
#include "ui/kit/contrast.h"
#include "ui/kit/datacontrol.h"
#include "ui/kit/dialogbehaviour.h"
#include "ui/kit/displayfont.h"
#include "ui/kit/formcontrols.h"
#include "ui/main/frmabout.h"
#include "ui/main/firstwindowfonts.h"
#include "ui/main/frmnoteversions.h"
#include "ui/main/notebar.h"
#include "ui/main/notesfromfile.h"
#include "ui/main/noticebar.h"
#include "ui/main/pagecomposition.h"
#include "ui/kit/scrollbar.h"
#include "ui/kit/shortcutfilter.h"
#include "ui/kit/textbox.h"
#include "ui/search/frmgoto.h"
#include "ui/search/frmheaders.h"
#include "ui/search/frmnotesearch.h"
#include "ui/search/frmquery.h"
#include "ui/search/textsearch.h"
#include "ui/options/frmoptions.h"
#include "ui/output/copytext.h"
#include "ui/output/frmtempwindow.h"
#include "ui/output/pagetexts.h"
#include "ui/output/printtext.h"
#include "ui/output/textfile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QScrollBar>

namespace {

// Inside the bottom frames, in twips.
const QRect kTxtFind(120, 270, 3270, 315);
// With a width of 795, a step of 825 leaves 30 twips between buttons. The fourth starts at 120 +
// 2475 = 2595 and ends at 3390, which is also the right edge of kTxtFind (120 + 3270), so a change
// to one width needs a change to the others.
const QRect kCmdFindFirst(120, 660, 795, 330); // the others follow every 825 twips
const QRect kDatMain(60, 240, 3270, 375);
const QRect kHsbMain(60, 690, 3270, 255);
const QRect kCmdQuery0(90, 255, 930, 345);
const QRect kCmdQuery1(90, 645, 930, 345);
const QRect kCmbGoto(90, 255, 990, 315);
const QRect kCmdGoTo(90, 645, 990, 345);
// Only a size, because hsbMainScroll works out the place of cmdLocate anew for each position of
// the scroll bar.
const QSize kCmdLocate(1380, 330);

// Indexed by the position of the item in mnuFont, so the order here must follow the menu, and the
// menu can have no more items than there are sizes.
constexpr int kFontSizes[] = {10, 14, 17, 24, 30};

// Qt takes a single ampersand in a menu text as the mark of an access key and hides it. Doubled,
// it is shown as typed: "Q&A" goes in as "Q&&A" and reads "Q&A" in the menu.
QString menuCaption(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QGroupBox *frame(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    box->setFont(frameFont(box->font()));
    return box;
}

} // namespace

// The window is complete but has no book yet: Load opens one. The order matters here, since
// connectControls and applyLayout use the widgets and the menu that buildControls makes. The first
// layout comes from initialMainLayout, until a resize computes one from the real client area.
frmMain::frmMain(AppState &state, const Seams &seams, CandidateRoots roots, QWidget *parent)
    : QMainWindow(parent)
    , m_state(state)
    , m_seams(seams)
    , m_roots(std::move(roots))
    , m_bookTool(installedBookTool())
    , m_layout(initialMainLayout())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(programTitle());
    buildControls();
    connectControls();
    applyLayout();
    finishControls(centralWidget());
}

// Pending notes are written while the window can still report a failure.
frmMain::~frmMain()
{
    // As a child of famMove it would otherwise be deleted by the base class destructor, after
    // m_singleCopy, which its relock callback reads, is already gone. Deleting a child takes it
    // out of its parent, so it is not deleted twice.
    delete datMain;
}

// Makes the widgets and gives each a parent, which owns it. Frames and boxes get no size here that
// depends on the window; applyLayout does that. The menu comes near the end because the shortcut
// filter needs it and the boxes it is installed on.
void frmMain::buildControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    famPage = new QFrame(client);
    famPage->setObjectName(QStringLiteral("famPage"));
    txtMain = new TextBox(famPage);
    txtMain->setObjectName(QStringLiteral("txtMain"));
    txtMain->setReadOnly(true);
    // Selecting by keyboard gives the read-only page a caret. FindInPage starts from that caret,
    // so the page needs one even though nothing can be typed in it.
    txtMain->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    cmdBar = new QPushButton(QStringLiteral("Enter note here"), famPage);
    cmdBar->setObjectName(QStringLiteral("cmdBar"));
    cmdBar->setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events come only while a button is held. The bar needs them on a mere
    // hover, so that cmdBarMouseMove can show the sizing cursor before a drag starts.
    cmdBar->setMouseTracking(true);
    txtNote = new TextBox(famPage);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setText(QStringLiteral("Enter Your Note Here\r\n"));
    // The mouse passing over the note box, with no button held, is one of the two moments at which
    // guardEmptyNote looks at the box.
    txtNote->viewport()->setMouseTracking(true);
    txtMain->setAccessibleName(QStringLiteral("Page"));
    txtNote->setAccessibleName(cmdBar->text());
    // The bar's caption names the note box; what the bar itself does is drag.
    cmdBar->setAccessibleName(QStringLiteral("Drag to change the note box's height"));
    m_notice = new NoticeBar(famPage);

    famTextToLookFor =
        frame(QStringLiteral("famTextToLookFor"), QStringLiteral("Text to look for"), client);
    txtFind = new QLineEdit(famTextToLookFor);
    placeControl(txtFind, QStringLiteral("txtFind"), kTxtFind);
    // The first number of each entry is what cmdFindClick receives. Its switch names 0, 1 and 2
    // and takes the rest as Last, so a fifth button would need a case of its own.
    makeButtonArray(cmdFind, QStringLiteral("cmdFind"),
                    {{0, "&Next", kCmdFindFirst},
                     {1, "&Previous", kCmdFindFirst.translated(825, 0)},
                     {2, "&First", kCmdFindFirst.translated(1650, 0)},
                     {3, "&Last", kCmdFindFirst.translated(2475, 0)}},
                    famTextToLookFor, [this](int i) {
                        cmdFindClick(i);
                    });

    famMove = frame(QStringLiteral("famMove"), QStringLiteral("Moving between pages"), client);
    datMain = new DataControl(QStringLiteral("Click here to move around"), famMove);
    placeControl(datMain, QStringLiteral("datMain"), kDatMain);
    hsbMain = new ScrollBar(famMove);
    placeControl(hsbMain, QStringLiteral("hsbMain"), kHsbMain);
    // The bar's value is a section's ID, so it runs from 1 and not from 0. A new bar stands at 0,
    // and this call moves it to 1; no search starts from that, because valueChanged is not
    // connected until connectControls.
    hsbMain->setRange(1, kSectionCount);
    hsbMain->setSingleStep(1);
    hsbMain->setPageStep(5);
    // With tracking off, a drag reports valueChanged only when the slider is let go. The book is
    // then searched once for each drag, not for each section passed on the way.
    hsbMain->setTracking(false);
    hsbMain->setFocusPolicy(Qt::StrongFocus);

    // A button used as a moving label: it is shown only while the slider is dragged, and it takes
    // no focus, so it cannot draw the keys away from the scroll bar.
    cmdLocate = new QPushButton(QStringLiteral("LOCATE"), client);
    placeControl(cmdLocate, QStringLiteral("cmdLocate"), QRect(QPoint(0, 0), kCmdLocate));
    cmdLocate->setFocusPolicy(Qt::NoFocus);
    cmdLocate->hide();

    famQuery = frame(QStringLiteral("famQuery"), QStringLiteral("Query"), client);
    makeButtonArray(cmdQuery, QStringLiteral("cmdQuery"),
                    {{0, "&Query", kCmdQuery0}, {1, "&UnQuery", kCmdQuery1}}, famQuery,
                    [this](int i) {
                        cmdQueryClick(i);
                    });

    famGoTo = frame(QStringLiteral("famGoTo"), QStringLiteral("Go To..."), client);
    cmbGoto = new QComboBox(famGoTo);
    placeControl(cmbGoto, QStringLiteral("cmbGoto"), kCmbGoto);
    cmbGoto->setFont(numeralsFont());
    cmdGoTo = new QPushButton(QStringLiteral("&Headers"), famGoTo);
    placeControl(cmdGoTo, QStringLiteral("cmdGoTo"), kCmdGoTo);

    // The note box is watched twice, since mouse moves go to its viewport while the loss of focus
    // goes to the box itself. The client widget is watched for its resizes, as the layout is
    // computed from its area and not from the window's.
    for (QObject *watched :
         {static_cast<QObject *>(client), static_cast<QObject *>(cmdBar),
          static_cast<QObject *>(txtNote), static_cast<QObject *>(txtNote->viewport())})
        watched->installEventFilter(this);

    m_menu = buildMainMenu(menuBar());
    leaveMenuLettersToMenus(m_menu, this);
    // The filter is built from the shortcuts of m_menu, so buildMainMenu must have run. One filter
    // serves the three text boxes and is owned by the window.
    auto *filter = new ShortcutFilter(m_menu.shortcuts(), this);
    for (QWidget *box : {static_cast<QWidget *>(txtMain), static_cast<QWidget *>(txtNote),
                         static_cast<QWidget *>(txtFind)})
        box->installEventFilter(filter);
}

// Runs once, before a book is open. The signals of the record set are not connected here but in
// Load, after the opener has succeeded.
void frmMain::connectControls()
{
    connect(datMain, &DataControl::reposition, this, &frmMain::datMainReposition);
    connect(datMain, &DataControl::textReadAgain, this, &frmMain::showTextReadAgain);
    connect(datMain, &DataControl::bookFileGone, this, [this] {
        m_notice->showNotice(
            QStringLiteral("The book file %1 is no longer there: it was deleted, or its folder "
                           "was moved or renamed. The page stays readable. Orsavine keeps your "
                           "notes and writes them into the book file as soon as it is back.")
                .arg(QDir::toNativeSeparators(datMain->databaseName())));
    });
    connect(datMain, &DataControl::bookFileBack, this, [this] {
        m_notice->showNotice(QStringLiteral("The book file %1 is back: Orsavine reads it and "
                                            "keeps your notes in it again.")
                                 .arg(QDir::toNativeSeparators(datMain->databaseName())));
    });
    connect(datMain, &DataControl::conflictCopiesMerged, m_notice, &NoticeBar::showNotice);
    // m_singleCopy is looked at when the callback runs, not now, because Load hands it to the
    // opener only later. With no such object there is nothing to follow, and the answer is true.
    datMain->setRelock([this] {
        return !m_singleCopy || m_singleCopy->followBook();
    });
    // A file replaced while the window was in the background is followed before the reader
    // reads on.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // The application also becomes active before a book is open, for instance while
                // Load waits on a message. The name is empty then, and there is no file to check.
                if (state == Qt::ApplicationActive && !datMain->databaseName().isEmpty())
                    datMain->checkBookFile();
            });
    datMain->bindNote(txtNote);
    txtNote->setContextActions({m_menu.mnuTools[MenuIndex::NoteVersions]});
    // Told once the key or paste has returned: a box inside the edit would take its keys.
    connect(
        txtNote, &TextBox::editRefused, this,
        [this](const QString &why) {
            m_seams.prompter.message(Prompter::Icon::Exclamation, why, programTitle());
        },
        Qt::QueuedConnection);
    // A drag works in two stages: sliderMoved only moves the locator and names the section, and
    // valueChanged, which comes on release, goes to that section.
    connect(hsbMain, &QScrollBar::sliderMoved, this, &frmMain::hsbMainScroll);
    connect(hsbMain, &QScrollBar::valueChanged, this, &frmMain::hsbMainChange);
    // A drag let go where it started changes nothing, and the locator must still go.
    connect(hsbMain, &QScrollBar::sliderReleased, cmdLocate, &QWidget::hide);
    // Qt sends activated only when the reader picks an item. The setCurrentIndex in
    // datMainReposition therefore does not come back here as a choice and start a second search.
    connect(cmbGoto, &QComboBox::activated, this, &frmMain::cmbGotoClick);

    // The place of an action in its array is the number its handler gets, so the arrays and the
    // MenuIndex values must keep the same numbering. Empty places in an array are skipped, and the
    // numbers after them do not shift.
    auto route = [this](const auto &actions, void (frmMain::*handler)(int)) {
        for (int i = 0; i < static_cast<int>(actions.size()); ++i)
            if (actions[i])
                connect(actions[i], &QAction::triggered, this, [this, handler, i] {
                    (this->*handler)(i);
                });
    };
    route(m_menu.mnuFile, &frmMain::mnuFileClick);
    route(m_menu.mnuView, &frmMain::mnuViewClick);
    route(m_menu.mnuPara, &frmMain::mnuParaClick);
    route(m_menu.mnuFont, &frmMain::mnuFontClick);
    route(m_menu.mnuBookMark, &frmMain::mnuBookMarkClick);
    route(m_menu.mnuHelp, &frmMain::mnuHelpClick);
    route(m_menu.mnuTools, &frmMain::mnuToolsClick);
    route(m_menu.mnuEdit, &frmMain::mnuEditClick);

    // Qt runs the filter installed last first. On txtFind the window therefore sees a key before
    // the shortcut filter from buildControls does; on txtNote the order is the other way round.
    txtFind->installEventFilter(this);
    connect(cmdGoTo, &QPushButton::clicked, this, &frmMain::showHeaders);
}

// Returns false when no book was opened or the load was cancelled, and the window is then not set
// up. Otherwise it fills the controls that depend on the tables and settings, sizes the window and
// colours the boxes.
bool frmMain::Load()
{
    // The tables come first because SectionNumerals, read below for the Go To list, is part of the
    // state they fill.
    InitFixedTables(m_state);
    // The cancel flag goes to the opener and is tested again after open returns, since cancelLoad
    // can set it while a message or the conversion is still waiting inside that call.
    BookOpener opener(m_seams.prompter, m_roots, m_singleCopy, m_bookTool, m_loadCancelled);
    if (!opener.open(*datMain) || m_loadCancelled)
        return false;
    // Told without taking the keys: these come while the reader types.
    for (auto told :
         {&RecordSet::noteWriteFailed, &RecordSet::notesKeptBoth, &RecordSet::bookFileFollowed})
        connect(&datMain->recordset(), told, m_notice, &NoticeBar::showNotice);

    // Section n becomes item n - 1 of the list: section 1 is item 0. cmbGotoClick adds the 1 back
    // and datMainReposition takes it off, so no item may be put in front of these.
    for (int n = 1; n <= kSectionCount; ++n)
        cmbGoto->addItem(m_state.SectionNumerals[n]);
    // In twips, and set before sizeToScreen, whose layout already divides the page between text
    // and note by this height.
    m_state.displaySettings.NoteHeight = 700;
    m_menu.mnuView[MenuIndex::NoteWindow]->setChecked(m_state.displaySettings.ViewNote);
    RebuildBookmarkMenu();
    hsbMain->setRange(1, kSectionCount);
    const int perPage = m_state.displaySettings.ParagraphsPerPage;
    // The menu has an item for 1 to 10 paragraphs, with the count as its index. A stored count
    // outside that range, such as 0 or 12, ticks nothing instead of reading outside those items.
    if (perPage >= 1 && perPage <= 10)
        m_menu.mnuPara[perPage]->setChecked(true);
    sizeToScreen();
    applyDisplaySettingsToBoxes();
    return true;
}

// The flag is set before the waiting window is closed. Closing it lets the open call in Load
// return, and Load must find the flag already set to give up.
void frmMain::cancelLoad()
{
    m_loadCancelled = true;
    // The window Load waits on (the conversion's, or a message) closes as if the reader had
    // cancelled it.
    if (QWidget *waiting = QApplication::activeModalWidget())
        waiting->close();
}

// Reads the rows of the current source anew. A failure is told to the reader with the reason from
// the record set, and nothing is returned, so a caller cannot tell whether it worked.
void frmMain::openBook()
{
    RecordSet &set = datMain->recordset();
    if (!set.refresh())
        m_seams.prompter.critical(
            QStringLiteral("The book file %1 cannot be read: %2.")
                .arg(QDir::toNativeSeparators(datMain->databaseName()), set.lastError()),
            programTitle());
}

// With no book open there is nothing to save, and this counts as success. Otherwise a window whose
// book was never opened would be held back at closing.
bool frmMain::saveNotes()
{
    return datMain->databaseName().isEmpty() || datMain->saveNotes();
}

// Takes nine tenths of the screen each way and a twentieth as the margin before it. On a screen of
// 1920 by 1080 this gives 1728 by 972 at 96, 54, which leaves equal margins on the far sides.
void frmMain::sizeToScreen()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize screenSize = screen->geometry().size();
    resize(screenSize.width() * 9 / 10, height());
    move(screenSize.width() / 20, y());
    move(x(), screenSize.height() / 20);
    resize(width(), screenSize.height() * 9 / 10);
    // Not shown yet, the window has no size events: it is laid out now, so that the first page
    // is laid out in the boxes it is shown in.
    if (!isVisible()) {
        // The main window's layout is made to run first, because it gives the client widget its
        // size. resizeHandler then computes from that size; without this step it would use the one
        // from before the resize.
        layout()->activate();
        resizeHandler();
    }
}

// Sets font and colours without composing a page, so Load can call it at a point where the page is
// not to be shown. ApplyDisplaySettings adds the page.
void frmMain::applyDisplaySettingsToBoxes()
{
    const DisplaySettings &settings = m_state.displaySettings;
    for (TextBox *box : {txtMain, txtNote}) {
        box->setFont(displayFont(settings, box->font()));
        QPalette palette = box->palette();
        const QColor fore = colorFromSetting(settings.ForeColor);
        const QColor back = colorFromSetting(settings.BackColor);
        palette.setColor(QPalette::Text, fore);
        // Fainter than a note, yet readable on the reader's own back colour.
        palette.setColor(QPalette::PlaceholderText, readableOn(mixed(fore, back, 0.6), back));
        palette.setColor(QPalette::Base, back);
        box->setPalette(palette);
    }
}

// The boxes are done before the page, so that new text is laid out once, in the new font. ShowPage
// is needed as well because the number of paragraphs on a page is one of these settings.
void frmMain::ApplyDisplaySettings()
{
    applyDisplaySettingsToBoxes();
    ShowPage();
}

// Composes the page from the current record, puts it in the box, sets the caption and then
// highlights the text in txtFind if the page has it. The other methods show a page through here.
void frmMain::ShowPage()
{
    // A call that arrives while a page is being composed is dropped, not queued. datMainReposition
    // tests the same flag for the same reason.
    if (m_state.PageBusy)
        return;
    m_state.PageBusy = true;
    const ComposedPage page =
        composePage(datMain->recordset(), m_state.displaySettings.ParagraphsPerPage);
    // The page shown again (a failed find goes back to it) keeps its layout; only a new one
    // is laid out, under the hourglass.
    if (page.text == txtMain->text()) {
        txtMain->showFromStart();
    } else {
        // The hourglass lasts as long as this object, so it ends with the block, after the text
        // has been set.
        BusyCursor busy;
        txtMain->setText(page.text);
    }
    SetPageCaption(page.firstPage, page.lastPage);
    m_state.PageBusy = false;
    // A start of 0 or less means there is nothing to select, and the focus then stays where it
    // was. A selection takes the focus to the page, which is why showTextReadAgain has to give it
    // back.
    const QString findText = txtFind->text();
    const int start = findTextSelectionStart(txtMain->text(), findText);
    if (start > 0) {
        txtMain->setFocus();
        txtMain->select(start, static_cast<int>(findText.size()));
    }
}

// The section's numeral comes from the current record, while the page numbers come from the
// composed page, which can reach over several paragraphs. The caption also depends on whether a
// query is active.
void frmMain::SetPageCaption(const QVariant &firstPage, const QString &lastPage)
{
    setWindowTitle(pageCaption(datMain->recordset().field(QStringLiteral("roman")), firstPage,
                               lastPage, m_state.QueryActive));
}

// Only a page that showed text as unread is shown again, and the reader keeps the focus and,
// on any other page, the place they were reading.
void frmMain::showTextReadAgain()
{
    // The page is composed here only to be compared with the one on screen. If they differ,
    // ShowPage composes it again and does the showing.
    const ComposedPage page =
        composePage(datMain->recordset(), m_state.displaySettings.ParagraphsPerPage);
    if (page.text == txtMain->text())
        return;
    // A guarded pointer, because the widget could be destroyed before the focus is returned. It is
    // null too when no widget had the focus.
    QPointer<QWidget> focus = QApplication::focusWidget();
    ShowPage();
    if (focus)
        focus->setFocus();
}

// Runs when the record set has moved or a search has ended. Messages come first, then the case of
// no rows, then the page, and last the Go To list is brought into line. After a failed search in a
// set with rows it goes on and shows the current page again.
void frmMain::datMainReposition()
{
    RecordSet &set = datMain->recordset();
    // Being at the end and the beginning at once means that the set has no rows. In these cases a
    // message can follow, and the bar's press is ended before it, because the message box would
    // get the mouse release in its place.
    if (set.findFailed() || (set.eof() && set.bof()))
        hsbMain->releasePress();
    if (set.findFailed())
        m_seams.prompter.information(
            m_state.GotoPending ? QStringLiteral("Sorry, either that page is a blank page in "
                                                 "the book or does not exist. Try again by "
                                                 "pressing (F5).")
                                : QStringLiteral("No more text found with your attributes."),
            programTitle());
    if (set.eof() && set.bof()) {
        // An empty book has nothing to fall back to.
        if (set.recordSource() == QLatin1String(RecordSet::kTableSource)) {
            txtMain->clear();
            setWindowTitle(programTitle());
            return;
        }
        m_seams.prompter.information(
            QStringLiteral("There were no paragraphs with the text you chose. "
                           "Try other text, or less text."),
            programTitle());
        // A query that found nothing is given up, and the source goes back to the whole table.
        // This comes after the message, so the reader knows why the query's rows are not shown.
        set.setTableSource();
        // Back to the whole book; a file that refuses leaves the set as it is.
        static_cast<void>(set.refresh());
        return;
    }
    if (m_state.PageBusy)
        return;
    ShowPage();
    // While this is set, cmbGotoClick ignores the Go To list, so bringing the list into line with
    // the page cannot be taken for a wish to go somewhere.
    m_state.Repositioning = true;
    if (!set.eof()) {
        bool isNumber = false;
        const qint64 id = set.field(QStringLiteral("ID")).toLongLong(&isNumber);
        // ID 1 is item 0. An ID that is no number, or is outside the list, leaves the list as it
        // stands.
        if (isNumber && id >= 1 && id <= cmbGoto->count())
            cmbGoto->setCurrentIndex(static_cast<int>(id - 1));
    }
    m_state.Repositioning = false;
}

// All nine items are emptied and hidden first, so a bookmark that was removed leaves nothing
// behind. The dialogs call this through bookmarksChanged, and Load calls it once at the start.
void frmMain::RebuildBookmarkMenu()
{
    for (int index = 3; index <= 11; ++index) {
        m_menu.mnuBookMark[index]->setText(QString());
        m_menu.mnuBookMark[index]->setVisible(false);
    }
    for (int slot = 0; slot < kBookmarkSlots; ++slot) {
        const Bookmark &mark = m_state.bookmarkTable[slot];
        if (mark.description.isEmpty())
            continue;
        // Each slot keeps its own item: with only slots 0 and 2 filled, items 3 and 5 are shown
        // and 4 stays hidden. mnuBookMarkClick gets the slot back by taking off FirstBookmark, so
        // that value and this 3 must agree.
        QAction *item = m_menu.mnuBookMark[slot + 3];
        item->setText(menuCaption(mark.section + QLatin1Char(' ') + mark.description));
        item->setVisible(true);
    }
}

// It only looks on: each branch does its work and the event then goes to the base class, so the
// watched widget still gets it. A branch that returned true would stop, for instance, typing in
// txtFind.
bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        resizeHandler();
    else if (watched == cmdBar && event->type() == QEvent::MouseMove)
        cmdBarMouseMove(static_cast<QMouseEvent *>(event));
    else if (watched == cmdBar && event->type() == QEvent::MouseButtonRelease)
        cmdBarMouseUp(static_cast<QMouseEvent *>(event));
    else if (watched == txtFind && event->type() == QEvent::KeyPress)
        txtFindKeyDown(static_cast<QKeyEvent *>(event));
    else if ((watched == txtNote->viewport() && event->type() == QEvent::MouseMove)
             || (watched == txtNote && event->type() == QEvent::FocusOut))
        guardEmptyNote();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::resizeHandler()
{
    if (isMinimized())
        return;
    // Below 1000 twips either way the window is made larger and nothing is laid out. That resize
    // brings a new event from the client widget, and the layout is done when it arrives.
    const int minimum = twips::toPixels(1000);
    if (width() < minimum || height() < minimum) {
        resize(qMax(width(), minimum), qMax(height(), minimum));
        return;
    }
    LayoutMainWindow();
}

void frmMain::LayoutMainWindow()
{
    if (isMinimized())
        return;
    const DisplaySettings &settings = m_state.displaySettings;
    // The old layout goes in together with the new client area, so the result replaces m_layout
    // and is the input of the next call. It is kept in twips; pixels come in only when applyLayout
    // places the widgets.
    m_layout = computeMainLayout(m_layout, {twips::fromPixels(centralWidget()->rect()),
                                            settings.NoteHeight, settings.ViewNote});
    applyLayout();
}

void frmMain::applyLayout()
{
    famTextToLookFor->setGeometry(twips::toPixels(m_layout.famTextToLookFor));
    famMove->setGeometry(twips::toPixels(m_layout.famMove));
    famQuery->setGeometry(twips::toPixels(m_layout.famQuery));
    famGoTo->setGeometry(twips::toPixels(m_layout.famGoTo));
    famPage->setGeometry(twips::toPixels(m_layout.famPage));
    txtMain->setGeometry(twips::toPixels(m_layout.txtMain));
    cmdBar->setGeometry(twips::toPixels(m_layout.cmdBar));
    txtNote->setGeometry(twips::toPixels(m_layout.txtNote));
    // Placed after txtMain has its new geometry, since the notice bar follows the edges of that
    // box.
    m_notice->placeAlong(txtMain->geometry());
    // Out of sight, the note box stays bound but out of reach of Tab, so no key edits it unseen.
    const bool noteShown = m_state.displaySettings.ViewNote;
    txtNote->setFocusPolicy(noteShown ? Qt::StrongFocus : Qt::NoFocus);
    // A change of focus policy does not take the focus from a box that has it already, so it is
    // moved to the page explicitly.
    if (!noteShown && txtNote->hasFocus())
        txtMain->setFocus();
}

void frmMain::cmdBarMouseMove(QMouseEvent *event)
{
    cmdBar->setCursor(Qt::SizeVerCursor);
    // Tracking sends moves without a button too, and these only set the cursor. The test asks for
    // the left button alone: with a second button held as well, the bar stays where it is.
    if (event->buttons() != Qt::LeftButton)
        return;
    // During a drag only the bar moves, and the two boxes keep their old sizes until the release.
    // The bar has to lie above them, or it would vanish behind one of them.
    txtMain->lower();
    txtNote->lower();
    cmdBar->raise();
    // The event gives the pointer's place inside the bar, so y is also how far the bar must move
    // for its top to reach the pointer. At y = 8 it goes down 8 pixels, and a negative y takes it
    // up.
    m_layout.cmdBar.moveTop(m_layout.cmdBar.top()
                            + twips::fromPixels(qRound(event->position().y())));
    cmdBar->setGeometry(twips::toPixels(m_layout.cmdBar));
    // The height is taken from where the bar now stands, so that cmdBarMouseUp finds the result of
    // the drag in the settings.
    m_state.displaySettings.NoteHeight = static_cast<qint16>(noteHeightWhileDragging(
        m_layout.famPage.height(), m_layout.txtMain.top(), m_layout.cmdBar.top()));
    cmdBar->setCursor(Qt::SizeVerCursor);
}

void frmMain::cmdBarMouseUp(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        DisplaySettings &settings = m_state.displaySettings;
        // The height from the drag is fitted to the height of the page before it is used. Then
        // resizeHandler lays out the page, and this is when the two boxes get their new sizes.
        settings.NoteHeight = static_cast<qint16>(
            noteHeightOnRelease(settings.NoteHeight, m_layout.famPage.height()));
        cmdBar->setCursor(Qt::ArrowCursor);
        resizeHandler();
    }
    txtNote->setFocus();
}

// An empty note that can be edited gets a single blank, and a read-only box is left as it is. The
// blank is put in through datMain, which the box is bound to, and not directly into the box.
void frmMain::guardEmptyNote()
{
    if (txtNote->text().isEmpty() && !txtNote->isReadOnly())
        datMain->fillNoteBox(QStringLiteral(" "));
}

void frmMain::toggleNoteWindow()
{
    DisplaySettings &settings = m_state.displaySettings;
    settings.ViewNote = !settings.ViewNote;
    // The tick follows the setting and not the click, because mnuToolsClick also calls this
    // without a click on the View item. Setting it in code does not send triggered, so this method
    // is not called again.
    m_menu.mnuView[MenuIndex::NoteWindow]->setChecked(settings.ViewNote);
    resizeHandler();
}

void frmMain::hsbMainScroll(int value)
{
    if (!cmdLocate->isVisible())
        cmdLocate->show();
    // The locator goes 1.15 times its own width over the whole range: at the last section it
    // stands 1380 * 1.15 = 1587 twips right of the frame's left edge, and halfway at 793.5. The
    // factor makes this a floating-point division, so small values are not cut to 0.
    const double left =
        m_layout.famMove.left() + kCmdLocate.width() * (1.15 * value / hsbMain->maximum());
    // This comes to 690 - 330 + 20 = 380 twips below the top of the frame, so the locator covers
    // the upper 20 twips of the scroll bar.
    const int top = m_layout.famMove.top() + kHsbMain.top() - kCmdLocate.height() + 20;
    cmdLocate->move(twips::toPixels(left), twips::toPixels(top));
    cmdLocate->raise();
    cmdLocate->setText(QStringLiteral("Section ") + m_state.SectionNumerals[value].trimmed());
}

void frmMain::hsbMainChange(int value)
{
    cmdLocate->hide();
    RecordSet &set = datMain->recordset();
    // In a query the set holds only the rows it found, and a search by ID could miss a section
    // that the book has. The reader is asked to go back to the whole book first.
    if (set.recordSource() != QLatin1String(RecordSet::kTableSource)) {
        hsbMain->releasePress();
        m_seams.prompter.information(QStringLiteral("Please press the UnQuery button to return all "
                                                    "the paragraphs back before using this tool."),
                                     programTitle());
        return;
    }
    set.findFirst(IdEquals{value});
}

void frmMain::cmbGotoClick(int index)
{
    if (m_state.Repositioning)
        return;
    if (m_state.QueryActive) {
        m_seams.prompter.exclamation(QStringLiteral("You can't use this tool in a query. Press the "
                                                    "UnQuery button if need be."),
                                     programTitle());
        return;
    }
    // The list counts from 0 and the IDs from 1. The page itself is shown by datMainReposition
    // once the set has moved.
    datMain->recordset().findFirst(IdEquals{index + 1});
}

// Exit goes through close(), so notes and settings are saved by closeEvent just as when the window
// is closed in another way.
void frmMain::mnuFileClick(int index)
{
    if (index == MenuIndex::Print)
        printCurrentPage();
    else if (index == MenuIndex::Export)
        ExportPage();
    else if (index == MenuIndex::Exit)
        close();
}

void frmMain::mnuViewClick(int index)
{
    if (index == MenuIndex::TextWindow)
        showTextWindow();
    else if (index == MenuIndex::HeadersIndex)
        showHeaders();
    else if (index == MenuIndex::NoteWindow)
        toggleNoteWindow();
}

// The index is itself the number of paragraphs: item 5 gives pages of five. Repositioning stays
// set while the page is composed anew, so the Go To list is not acted on in that time.
void frmMain::mnuParaClick(int index)
{
    m_state.Repositioning = true;
    for (int n = 1; n <= 10; ++n)
        m_menu.mnuPara[n]->setChecked(false);
    m_state.displaySettings.ParagraphsPerPage = static_cast<qint16>(index);
    m_menu.mnuPara[index]->setChecked(true);
    ApplyDisplaySettings();
    m_state.Repositioning = false;
}

// The index picks the size from kFontSizes, so item 2 gives 17. The loop uses each entry of
// mnuFont without a test, so that array may have no empty places, unlike those that route goes
// through.
void frmMain::mnuFontClick(int index)
{
    for (QAction *item : m_menu.mnuFont)
        item->setChecked(false);
    m_state.displaySettings.FontSize = static_cast<qint16>(kFontSizes[index]);
    m_menu.mnuFont[index]->setChecked(true);
    ApplyDisplaySettings();
}

void frmMain::mnuBookMarkClick(int index)
{
    if (index == MenuIndex::AddBookmark) {
        showModeless(m_addBookmark, [this] {
            auto *dialog =
                new frmAddBookMark(m_state, datMain->recordset(), m_seams.prompter, this);
            // Connected where the dialog is made, so each new dialog brings its own connection and
            // the menu follows its changes while it stays open.
            connect(dialog, &frmAddBookMark::bookmarksChanged, this, &frmMain::RebuildBookmarkMenu);
            return dialog;
        });
        return;
    }
    if (index == MenuIndex::EditBookmarks) {
        showModeless(m_editBookmarks, [this] {
            auto *dialog = new frmBookMark(m_state, m_seams.prompter, this);
            connect(dialog, &frmBookMark::bookmarksChanged, this, &frmMain::RebuildBookmarkMenu);
            return dialog;
        });
        return;
    }
    // An index below the first bookmark is not a bookmark. Without this test it would give a
    // negative place in bookmarkTable.
    if (index < MenuIndex::FirstBookmark)
        return;
    datMain->recordset().findFirst(
        idEqualsText(m_state.bookmarkTable[index - MenuIndex::FirstBookmark].id));
}

void frmMain::mnuHelpClick(int index)
{
    if (index == MenuIndex::OtherSoftware) {
        m_seams.prompter.information(
            QStringLiteral("Other Bahá'í study software you can get:\r\n\r\n"
                           "- a concordance of the Writings, to find every use of a word\r\n"
                           "- a prayer book with daily readings\r\n"
                           "- a calendar of the Feasts and Holy Days with reminders\r\n"
                           "- a memorisation aid for favourite passages\r\n\r\n"
                           "Ask at your community's library or bookshop."),
            programTitle());
    } else if (index == MenuIndex::About) {
        // A box that still exists is used again. It may be lying behind the main window, so it is
        // raised and made active as well as shown.
        if (!m_about)
            m_about = new frmAbout(this);
        m_about->show();
        m_about->raise();
        m_about->activateWindow();
    }
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded) {
        // The file is checked before the notes are saved, so that a book that has come back in the
        // meantime can still take them.
        if (!datMain->databaseName().isEmpty())
            datMain->checkBookFile();
        // The text file is tried only if the book did not take the notes. If that is refused too,
        // the event is ignored and the program goes on with the note still in the box.
        if (!saveNotes() && !keepNotesAtExit()) {
            event->ignore();
            return;
        }
        // Set before the settings are saved, because the message and processEvents below can let
        // in a second close event. That one then skips the saving and is accepted at once.
        m_unloaded = true;
        QString problem;
        // A failure here is told but does not stop the closing, unlike a note that could not be
        // saved.
        if (!SaveSettings(m_seams.settings, m_state, &problem))
            m_seams.prompter.critical(
                QStringLiteral("Your settings could not be saved.\r\n") + problem, programTitle());
        QCoreApplication::processEvents();
    }
    event->accept();
    QCoreApplication::quit();
}

// The book file would not take a note: it goes into a text file the reader is told of, and the
// program closes only once the note is kept there or the reader has said to let it go.
bool frmMain::keepNotesAtExit()
{
    const QString book = QDir::toNativeSeparators(datMain->databaseName());
    // Asked once and kept, so that the question and the closing message speak of the same state.
    // With the book gone no question is put, and the notes go straight to the text file.
    const bool gone = datMain->isBookGone();
    if (!gone
        && !m_seams.prompter.askNoYes(
            QStringLiteral("Your note could not be saved in the book file ") + book
                + QStringLiteral(" yet.\r\n\r\nKeep it in a text file beside the book and close "
                                 "Orsavine? No keeps Orsavine open, with your note, which it "
                                 "saves by itself as soon as the file lets it."),
            programTitle()))
        return false;
    QString problem;
    const QString kept = keepUnsavedNotes(&problem);
    // An empty path means that no text file was written. The answer then decides: yes closes and
    // loses the note, no returns false and keeps the window open.
    if (kept.isEmpty())
        return m_seams.prompter.askNoYes(
            QStringLiteral("Your note could not be kept in a text file either: ") + problem
                + QStringLiteral(".\r\n\r\nClose Orsavine anyway and lose it?"),
            programTitle());
    m_seams.prompter.information(
        (gone ? QStringLiteral("The book file ") + book
                    + QStringLiteral(" is still gone, so your notes could not be written into "
                                     "it. They are kept in the text file ")
              : QStringLiteral("Your note is not in the book file ") + book
                    + QStringLiteral(". It is kept in the text file "))
            + QDir::toNativeSeparators(kept) + QStringLiteral("."),
        programTitle());
    return true;
}

// Returns the path of the file written, or an empty string if there was no unsaved note.
QString frmMain::keepUnsavedNotes(QString *error)
{
    const QList<UnsavedNote> notes = datMain->recordset().unsavedNotes();
    if (notes.isEmpty())
        return {};
    // The leading colons are needed: inside the class the plain name means this method and hides
    // the free function. The function gets the book's path and a folder in the user's data
    // location.
    return ::keepUnsavedNotes(datMain->databaseName(),
                              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                  + QStringLiteral("/Vestorin"),
                              notes, error);
}

void frmMain::mnuToolsClick(int index)
{
    if (index == MenuIndex::Options) {
        showOptions();
    } else if (index == MenuIndex::FindNote) {
        // The search dialog works on txtNote, so the note box is brought into sight first if the
        // reader has hidden it.
        if (!m_menu.mnuView[MenuIndex::NoteWindow]->isChecked())
            toggleNoteWindow();
        showModeless(m_noteSearch, [this] {
            return new frmNoteSearch(datMain->recordset(), *txtNote, m_seams.prompter, this);
        });
    } else if (index == MenuIndex::GotoPage) {
        showModeless(m_goto, [this] {
            return new frmGoto(m_state, datMain->recordset(), m_seams.prompter, this);
        });
    } else if (index == MenuIndex::FeastWizard) {
        showModeless(m_feast, [this] {
            return new frmFeast(m_state, m_seams, datMain->databaseName(), this);
        });
    } else if (index == MenuIndex::NoteVersions) {
        showNoteVersions();
    } else if (index == MenuIndex::NotesFromFile) {
        mergeNotesFromOtherFile();
    }
}

void frmMain::showNoteVersions()
{
    RecordSet &set = datMain->recordset();
    // With no book open, or with the set before its first or past its last row, there is no
    // section whose versions could be listed.
    if (datMain->databaseName().isEmpty() || set.eof() || set.bof())
        return;
    // Saved first, so that the note Restore replaces is among the versions.
    if (!saveNotes()) {
        m_seams.prompter.critical(QStringLiteral("Your note could not be saved just now, so its "
                                                 "earlier versions are not shown. Please try "
                                                 "again in a moment."),
                                  programTitle());
        return;
    }
    const NoteSection section{0,
                              set.field(QStringLiteral("ID")),
                              set.field(QStringLiteral("roman")).toString().trimmed(),
                              {}};
    auto *versions = new frmNoteVersions(set.database().connection(), datMain->databaseName(),
                                         section.id, sectionName(section), m_seams.prompter, this);
    // The dialog works on the database connection and not through the record set, so datMain has
    // to be told when a version has been put back.
    connect(versions, &frmNoteVersions::restored, datMain, &DataControl::showWrittenElsewhere);
    versions->show();
}

void frmMain::mergeNotesFromOtherFile()
{
    if (datMain->databaseName().isEmpty())
        return;
    // Tested before the save, so a book that cannot be written gets the message that names the
    // cause and not the one asking the reader to try again.
    if (datMain->isReadOnly()) {
        m_seams.prompter.information(QStringLiteral("Notes cannot be kept in this book file: it "
                                                    "cannot be written."),
                                     programTitle());
        return;
    }
    if (!saveNotes()) {
        m_seams.prompter.critical(QStringLiteral("Your note could not be saved just now, so no "
                                                 "notes are carried over. Please try again in a "
                                                 "moment."),
                                  programTitle());
        return;
    }
    // The notes go into the database directly, past the record set. The callback has datMain show
    // what was written there.
    mergeNotesFromFile(m_seams, datMain->recordset().database(), m_bookTool, [this] {
        datMain->showWrittenElsewhere();
    });
}

void frmMain::showHeaders()
{
    showModeless(m_headers, [this] {
        return new frmHeaders(m_state, datMain->recordset(), this);
    });
}

void frmMain::cmdQueryClick(int index)
{
    if (index == 0) {
        showModeless(m_query, [this] {
            auto *query = new frmQuery(m_state, m_seams, datMain->recordset(), *this);
            connect(query, &frmQuery::headersWanted, this, &frmMain::showHeaders);
            connect(query, &frmQuery::pageWanted, this, [this](const QString &findText) {
                // The text goes into the find box before ShowPage runs, because ShowPage
                // highlights what it finds there.
                txtFind->setText(findText);
                show();
                repaint();
                ShowPage();
            });
            return query;
        });
        return;
    }
    // The flag is cleared before the rows are read again, since the page shown as a result takes
    // its caption from it.
    m_state.QueryActive = false;
    datMain->recordset().setTableSource();
    openBook();
}

void frmMain::cmdFindClick(int index)
{
    const QString text = txtFind->text();
    // Blanks alone would match every section.
    if (text.trimmed().isEmpty()) {
        m_seams.prompter.information(QStringLiteral("Please enter some text to first look for."),
                                     programTitle());
        return;
    }
    RecordSet &set = datMain->recordset();
    txtMain->setFocus();
    // The book is searched for the text without blanks at its ends, while the page is searched for
    // the text as typed.
    const BodyContains criterion{text.trimmed()};
    switch (index) {
    case 0:
        // Next first goes on within the page shown, from the caret. The set moves only when the
        // rest of the page has no further occurrence; the other three buttons go straight to the
        // set.
        if (FindInPage(text))
            return;
        set.findNext(criterion);
        break;
    case 1:
        set.findPrevious(criterion);
        break;
    case 2:
        set.findFirst(criterion);
        break;
    default:
        set.findLast(criterion);
        break;
    }
    // A find that finds nothing leaves the set where it was, its page shown again.
    if (set.noMatch()) {
        m_seams.prompter.information(
            QStringLiteral("There were no more paragraphs found containing your search text."));
        return;
    }
    // This looks in the text on screen, so the page of the found section must be there already. It
    // is shown by datMainReposition while the search above runs.
    const int at = foundTextSelectionStart(txtMain->text(), text);
    if (at > 0) {
        txtMain->setFocus();
        txtMain->select(at, static_cast<int>(text.size()));
    }
}

bool frmMain::FindInPage(const QString &text)
{
    // The search starts at the selection, and a hit is then selected, so repeated calls walk
    // through the page. Here 0 is a valid place, and a negative number means no further hit.
    const int at = nextOccurrenceInPage(txtMain->text(), text, txtMain->selStart());
    if (at < 0)
        return false;
    txtMain->select(at, static_cast<int>(text.size()));
    txtMain->setFocus();
    return true;
}

void frmMain::txtFindKeyDown(const QKeyEvent *event)
{
    // Ctrl held down for Ctrl+C is no typing: the page's selection must stay to be copied.
    const int key = event->key();
    if (key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr)
        return;
    // The click takes the same way as the mouse, with the test for blank text included.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        cmdFind[0]->click();
    // The caret keeps the find position for the next "&Next", without the highlight.
    txtMain->select(txtMain->selStart(), 0);
}

void frmMain::mnuEditClick(int index)
{
    if (index == MenuIndex::Copy)
        copyPageSelection();
}

// Guards printing, export, copying and the text window against a page with text that could not be
// read. False means the reader has been told and the caller must stop; the argument is the word
// for the action in that message.
bool frmMain::pageTextIsWhole(const QString &done)
{
    RecordSet &set = datMain->recordset();
    const int perPage = m_state.displaySettings.ParagraphsPerPage;
    if (composePage(set, perPage).complete)
        return true;
    // One more reading is tried before giving up. If it brings the whole text, the page on screen
    // is renewed too, because the callers take their text from txtMain.
    set.readAgain();
    if (composePage(set, perPage).complete) {
        showTextReadAgain();
        return true;
    }
    m_seams.prompter.information(pageUnreadMessage(done), programTitle());
    return false;
}

void frmMain::printCurrentPage()
{
    if (!pageTextIsWhole(QStringLiteral("printed")))
        return;
    const std::optional<int> copies = m_seams.dialogs.showPrinter();
    // No number of copies means that the dialog was cancelled, so nothing is printed and no
    // message is shown.
    if (!copies)
        return;
    const QString text =
        pagePrintText(txtMain->text(), datMain->recordset().field(QStringLiteral("page")));
    QString error;
    if (!PrintText(m_seams.printer, text, *copies, &error))
        m_seams.prompter.critical(printFailureMessage(error), programTitle());
}

void frmMain::ExportPage()
{
    if (!pageTextIsWhole(QStringLiteral("exported")))
        return;
    // The file gets the caption of the window, the page as shown, its page number and the note
    // that goes with it.
    saveTextAs(m_seams.dialogs, m_seams.prompter, QStringLiteral("Save text (All)"),
               SystemDialogs::TypedName::GetsFilterSuffix,
               pageExportText(windowTitle(), txtMain->text(),
                              datMain->recordset().field(QStringLiteral("page")),
                              datMain->noteText()));
}

void frmMain::copyPageSelection()
{
    if (!pageTextIsWhole(QStringLiteral("copied")))
        return;
    copySelection(m_seams.prompter, txtMain->selText(),
                  QStringLiteral("Please highlight some text first"), programTitle());
}

// Each opening shows the page afresh; edits made in the window are dropped.
void frmMain::showTextWindow()
{
    if (!pageTextIsWhole(QStringLiteral("shown in a window")))
        return;
    // The old window is deleted and not reused, which also closes it if it is still open. Deleting
    // a null pointer does nothing, so the first opening needs no test.
    delete m_tempWindow.data();
    m_tempWindow =
        new frmTempWindow(m_state.displaySettings, txtMain->text(), m_seams.prompter, this);
    bringToFront(m_tempWindow);
}

void frmMain::showOptions()
{
    showModeless(m_options, [this] {
        auto *dialog = new frmoptions(m_state, m_seams.dialogs, this);
        connect(dialog, &frmoptions::applied, this, &frmMain::optionsApplied);
        return dialog;
    });
}

void frmMain::optionsApplied()
{
    // The page is composed anew with all the chosen settings, and the menu is brought into line
    // after that.
    ApplyDisplaySettings();
    const int perPage = m_state.displaySettings.ParagraphsPerPage;
    // Ticks the item equal to the count and clears the others in one pass; a count outside 1 to 10
    // leaves them all clear. Ticking in code does not send triggered, so mnuParaClick does not
    // run.
    for (int n = 1; n <= 10; ++n)
        m_menu.mnuPara[n]->setChecked(n == perPage);
}
